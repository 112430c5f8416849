// cmdui: the command-update request of one control, for the bars and dialogs that run their
// controls' update handlers.
#pragma once
#include "msg/CWnd.h"

// Applies a command-update result to a control: enabling and checking act on the control.
class CControlCmdUI : public CCmdUI {
 public:
  CWnd* m_ctrl = nullptr;
  void Enable(BOOL on) override;
  void SetCheck(int c) override;
};
