// CPostaApp: start-up of the post-processor: the settings file, the single document template,
// the job named on the command line and the maximised main window showing its view.
#pragma once

#include <vector>

#include "desktop/dialogbases.h"
#include "ui/afxwin.h"

class CPostaApp : public CWinApp {
 public:
  CPostaApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// The document of the window program: opens a job into the model store (CPostaDoc), and holds
// the commands that reach outside the view: the menu "结果文件" (a job file of the open job in
// the desktop's text editor, enabled while the file exists), the tools of "结果分析" (a sibling
// program started on the job, enabled while it exists and the model has the members it checks)
// and the distance between two picked points (ticked while its pick runs).
class CPostaDocument : public CDocument {
  DECLARE_DYNCREATE(CPostaDocument)
 public:
  BOOL OnOpenDocument(const char* path) override;
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;

 protected:
  void OnJobFile(UINT id);
  void OnUpdateJobFile(CCmdUI* pCmdUI);
  void OnTool(UINT id);
  void OnUpdateTool(CCmdUI* pCmdUI);
  void OnPointDistance();
  void OnUpdatePointDistance(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class ParamPanel;
class CPostaView;
// The panel of the current parameters (null before the application made it).
ParamPanel* TheParamPanel();
// Makes the panel over the view's bottom left corner (minimised when the view has almost no
// height), closing one open before; null when its window cannot be made. The start makes it.
ParamPanel* OpenParamPanel(CPostaView* view);

// The view of the main frame (null before the frame has one).
CPostaView* GetPostaView();

// WM_USER + 1 to the view: cancel the running pick operation (Esc, the Cancel of every modeless
// window of Posta).
enum { WM_CANCEL_OPERATION = 0x401 };

namespace posta {
// The modeless window base of Posta: created with new, deleted by itself when its window is gone;
// Enter does nothing, Esc and the close box cancel the view's running operation (which closes
// the operation's windows when the pick stack empties), and a window that closes keeps the last
// choices of its controls.
class CModelessDialog : public ::CModelessDialog {
 public:
  CModelessDialog(const DlgTemplate* tpl, CWnd* parent) : ::CModelessDialog(tpl, parent) {}
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
}  // namespace posta

// An information window: the text of a picked object, in the pick stack's window list, closed
// when the picking ends. A new one takes the place of an open one.
class CInfoDispDlg : public posta::CModelessDialog {
 public:
  explicit CInfoDispDlg(const CString& text);
  BOOL OnInitDialog() override;
  void SetText(const CString& text);
  void PostNcDestroy() override;
  CString m_text;
};
// The information windows open now (oldest first), and closing them all.
std::vector<CInfoDispDlg*> InfoWindows();
void CloseInfoWindows();
