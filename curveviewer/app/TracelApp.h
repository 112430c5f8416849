// CTracelApp: start-up of the curve viewer: settings file, recent files, the single
// document template, the command line, the hand-over socket and the maximised main window.
#pragma once
#include "ipc/ipc.h"
#include "ui/afxwin.h"

class CTracelApp : public CWinApp {
 public:
  CTracelApp();
  ~CTracelApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(const char* path) override;
  CIpcServer m_ipc;

 private:
  void StopListening();
};
