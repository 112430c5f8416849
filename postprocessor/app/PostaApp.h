// CPostaApp: start-up of the post-processor: the settings file, the single document template,
// the job named on the command line and the maximised main window showing its view.
#pragma once

#include "ui/afxwin.h"

class CPostaApp : public CWinApp {
public:
  CPostaApp();
  BOOL InitInstance() override;
};

// The document of the window program: opens a job into the model store (CPostaDoc).
class CPostaDocument : public CDocument {
  DECLARE_DYNCREATE(CPostaDocument)
public:
  BOOL OnOpenDocument(const char* path) override;
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
};

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  int OnCreate(CREATESTRUCT* cs);

protected:
  DECLARE_MESSAGE_MAP()
};
