// ValueEditDlg: a modal dialog that asks for a handful of values. The caller gives a caption,
// one prompt per value and the values; the dialog builds one row (prompt and edit box) per
// value at run time and sizes itself to fit. Each program gives it its own template and the
// control id of the first edit.
#pragma once
#include <memory>
#include <vector>
#include "ui/afxwin.h"

struct ValueEditResources {
  const DlgTemplate* tpl;
  UINT firstEditId;  // the edit of row i has this id + i
};

// Kinds of the values: a real number (double), a 32-bit integer in the first four bytes of
// its slot, or a text: the slot holds a pointer to the caller's CString.
enum ValueKind : BYTE { kValueReal = 0, kValueInt = 1, kValueText = 2 };

class CValueEditDlg : public CDialog {
  DECLARE_DYNAMIC(CValueEditDlg)
 public:
  CValueEditDlg(CWnd* parent, const ValueEditResources& res);
  // values: count slots of 8 bytes; kinds: count bytes or null (all real). All borrowed.
  void SetFields(void* values, const BYTE* kinds, int count, const char* caption, const char** prompts);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  // The window's outer size as laid out (width, height including the caption bar).
  CSize m_windowSize;

  int m_count = 0;
  const char** m_prompts = nullptr;
  const BYTE* m_kinds = nullptr;
  unsigned char* m_values = nullptr;
  const char* m_caption = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_edits, m_labels;

 private:
  ValueEditResources m_res;
};

// One line of text asked in the value dialog under its caption and prompt; text is the answer on
// OK (it starts as the field's value) and stays as it was on Cancel.
bool AskTextByValueEdit(CWnd* parent, const ValueEditResources& res, const char* caption, const char* prompt,
                        CString& text);
