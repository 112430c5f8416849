// DialogBases: the bases every dialog of the window programs derives from. They fix how a
// grid window inside a dialog gets its keys, how modeless dialogs live and die and resize,
// and the resizable parameter display panel.
#pragma once
#include "ui/afxwin.h"

class AutoHeightEdit;

// The modal dialog base. Inside a grid window (or its cell editor) Tab, Enter, Esc, Up and
// Down belong to the grid: the dialog's own navigation does not see them.
class CMyDialog : public CDialog {
  DECLARE_DYNAMIC(CMyDialog)
 public:
  CMyDialog(const DlgTemplate* tpl, CWnd* parent) : CDialog(tpl, parent) {}
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // OK first commits an entry still open in a grid's cell editor, so the dialog's OnOK reads
  // what the user typed however OK was reached (button, Enter, a script).
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

// The key rule of the dialog bases: when the focus is on a grid window, or a key-down of Tab,
// Enter, Esc, Up or Down goes to a grid's cell editor, the grid's own filter decides (result)
// and true is returned; otherwise false, and the dialog's navigation applies.
bool GridKeyRule(UINT message, WPARAM wParam, LPARAM lParam, BOOL& result);

// The modeless dialog base: allocated with new, shown with Create, deleted by itself once its
// window is gone. Enter, Esc and the system menu's close, minimise and maximise do nothing.
class CModelessDialog : public CDialog {
  DECLARE_DYNAMIC(CModelessDialog)
 public:
  CModelessDialog(const DlgTemplate* tpl, CWnd* parent) : CDialog(tpl, parent) {}
  // Makes the window (a WM_SIZE with the first client size follows at once).
  BOOL Create(const DlgTemplate* tpl, CWnd* parent);
  void PostNcDestroy() override { delete this; }
  void OnOK() override {}
  void OnCancel() override {}

  int m_resizable = 0;
  int m_initWidth = 0, m_initHeight = 0, m_lastWidth = 0, m_lastHeight = 0;

  void OnShowWindow(BOOL show, UINT status);
  void OnSize(UINT type, int cx, int cy);
  void OnSysCommand(UINT id, LPARAM lParam);
  LRESULT OnNcActivate(WPARAM active, LPARAM);

 protected:
  DECLARE_MESSAGE_MAP()
};

// Closes a modeless dialog: DestroyWindow when the object still has a window.
void DestroyIfWindow(CWnd* w);
// The handler modeless panels bind to their edits' focus loss, check boxes and radio buttons:
// store the controls into the panel's values, then show the values as stored.
void StoreAndRedisplay(CDialog* panel);

// The resizable parameter display: a button across the top and a read-only text pane.
class CParaDispDlg : public CModelessDialog {
  DECLARE_DYNAMIC(CParaDispDlg)
 public:
  typedef int (*ButtonProc)(CParaDispDlg* dlg, int value);
  explicit CParaDispDlg(CWnd* parent);
  ~CParaDispDlg() override;
  virtual BOOL Create(CWnd* parent);
  // Returns 0 when the window does not exist (the values are kept for it).
  int SetButton(ButtonProc callback, const char* caption, int value);
  void SetText(const char* text);
  void SetText2(const CString& text) { SetText(text); }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnButton();
  void OnUpdateButton(CCmdUI* ui);
  // Scales the controls as every resizable modeless dialog does, then refits the text pane.
  void OnSize(UINT type, int cx, int cy);

  AutoHeightEdit* m_edit;
  CString m_text;
  CString m_caption;
  int m_value = 0;
  ButtonProc m_callback = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kParaDispTemplate;  // 133
