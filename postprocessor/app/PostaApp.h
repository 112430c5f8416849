// CPostaApp: start-up of the post-processor: the settings file, the single document template,
// the job named on the command line and the maximised main window showing its view.
#pragma once

#include <vector>

#include "ui/afxwin.h"

class CPostaApp : public CWinApp {
public:
  CPostaApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// The document of the window program: opens a job into the model store (CPostaDoc).
class CPostaDocument : public CDocument {
  DECLARE_DYNCREATE(CPostaDocument)
public:
  BOOL OnOpenDocument(const char* path) override;
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
};

class ParamPanel;
// The panel of the current parameters (null before the application made it).
ParamPanel* TheParamPanel();

// An information window: the text of a picked object, closed when the picking ends.
class CInfoDispDlg : public CDialog {
public:
  explicit CInfoDispDlg(const CString& text);
  BOOL OnInitDialog() override;
  void SetText(const CString& text);
  void OnCancel() override;
  void PostNcDestroy() override { delete this; }
  CString m_text;
};
// The information windows open now (oldest first), and closing them all.
const std::vector<CInfoDispDlg*>& InfoWindows();
void CloseInfoWindows();
