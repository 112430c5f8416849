// cabledlg: the panel of the prestress-cable command (template 134 "钢索的施加与删除"). It edits
// the command's current cable input in place, so every change holds for the next pick: the sags
// at the two picked points and at the middle, the tension, and whether the pick adds the cable or
// removes every cable of the picked beam-columns.
#pragma once

#include "desktop/dialogbases.h"
#include "modeldlg/modeldlgids.h"

class CCableDlg : public CModelessDialog {
 public:
  explicit CCableDlg(CWnd* parent = nullptr);
  BOOL Create(CWnd* parent) { return CModelessDialog::Create(m_pTemplate, parent); }
  void DoDataExchange(CDataExchange* pDX) override;
  void OnStore(UINT id) { StoreAndRedisplay(this); }
  int m_action;  // 0 add, 1 delete

 protected:
  DECLARE_MESSAGE_MAP()
};
