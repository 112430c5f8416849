// smalldlgs: the small modal questions of the model store and the import: the library import
// choice (CLibImportDlg), the storey copy targets (CStoreyCopyDlg), the sort order
// (CSortModeDlg), a line of text (CLoadCaseNumberDlg), the four-answer merge question
// (CForceMergeDlg) and the two-button question of the mesher (CQuestionDlg). Each only collects
// the answer; the caller checks it and changes the model.
#pragma once

#include <memory>
#include <vector>

#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"

// A list of check boxes laid out in columns over the frame of a placeholder control, each
// column as wide as the widest text (at least 10 pixels); the check boxes get ids from firstId.
class CCheckList {
 public:
  void Create(CDialog* dlg, UINT frameId, UINT firstId, const std::vector<CString>& texts);
  int GetCount() const { return static_cast<int>(m_boxes.size()); }
  int GetCheck(int i) const { return m_boxes[static_cast<size_t>(i)]->m_check; }
  void SetCheck(int i, int c) {
    m_boxes[static_cast<size_t>(i)]->m_check = c;
    m_boxes[static_cast<size_t>(i)]->NotifyState();
  }
  CString GetText(int i) const { return m_boxes[static_cast<size_t>(i)]->GetWindowText(); }
  int ColumnWidth() const { return m_columnWidth; }
  void Clear() { m_boxes.clear(); }

 private:
  std::vector<std::unique_ptr<CWnd>> m_boxes;
  int m_columnWidth = 10;
};

class CLibImportDlg : public CDialog {
 public:
  explicit CLibImportDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  std::vector<CString> m_names;  // filled by the caller before DoModal
  std::vector<int> m_checked;    // one 0/1 per name on OK, in list order
  CCheckList m_list;
};

class CStoreyCopyDlg : public CDialog {
 public:
  CStoreyCopyDlg(int storeyCount, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAll();
  void OnInvert();
  void OnNone();
  void OnRange();
  int m_keepSpan = 1;              // storey-spanning walls and columns keep their span
  std::vector<uint8_t> m_targets;  // storeys 0 .. count: 1 copies to it
  CCheckList m_list;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSortModeDlg : public CDialog {
 public:
  explicit CSortModeDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_sortMode = 0;  // the numbering order of the project settings, 1 .. 8
  int m_objects = 0;   // 0 nodes, 1 elements
};

class CLoadCaseNumberDlg : public CDialog {
 public:
  explicit CLoadCaseNumberDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_prompt, m_answer;
};

class CForceMergeDlg : public CDialog {
 public:
  CForceMergeDlg(const CString& message, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnAnswer(UINT id);
  CString m_message;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CQuestionDlg : public CDialog {
 public:
  CQuestionDlg(const CString& caption, const CString& message, const CString& ok, const CString& cancel,
               CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  CString m_caption, m_message, m_ok, m_cancel;
};

// The model store's questions answered by these dialogs (for the window shell's interaction):
// the import choice (true on OK, checked filled), the merge question (1 .. 4) and a text line.
bool ChooseItemsByDialog(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked);
int AskForceMergeByDialog(const CString& text);
bool InputTextByDialog(const CString& prompt, CString& text);
