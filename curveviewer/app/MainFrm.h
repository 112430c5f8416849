// CMainFrame: the curve viewer's main window: dialog bar, menus, status bar, and the
// receiver of the node hand-over from the post-processor ("ARE_YOU_TRACEL",
// WM_COPYDATA with the job's system file, "TRACELACCEPTNODE").
#pragma once
#include "ui/afxwin.h"

extern UINT g_msgAreYouTracel;
extern UINT g_msgAcceptNode;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  int OnCreate(CREATESTRUCT* cs);
  LRESULT OnAreYouTracel(WPARAM wParam, LPARAM lParam);
  LRESULT OnAcceptNode(WPARAM wParam, LPARAM lParam);
  BOOL OnCopyData(HWND from, COPYDATASTRUCT* cds);

 protected:
  DECLARE_MESSAGE_MAP()
};

const DlgTemplate& DialogBarTemplate();
