// cabledlg: the panel of the prestress-cable command (template 134 "钢索的施加与删除"). It edits
// the command's current cable input in place, so every change holds for the next pick: the sags
// at the two picked points and at the middle, the tension, and whether the pick adds the cable or
// removes every cable of the picked beam-columns.
#pragma once

#include "modeldlg/inputpanel.h"
#include "modeldlg/modeldlgids.h"

class CCableDlg : public CInputPanel {
 public:
  explicit CCableDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_action;  // 0 add, 1 delete
};
