// ResponseTypeDlg: "响应输出类型", the window beside the node pick for the curve viewer. It chooses
// the direction (X, Y, Z translation, rotation about X, Y, Z, or the root of the sum of the
// squared translations) and the kind (displacement, velocity, acceleration) of the response the
// picked nodes are handed over with; kinds the job has no histories of are disabled. Every click
// stores the choice at once, so the next picked node goes with it.
#pragma once

#include "app/PostaApp.h"

enum {
  kRespDirX = 1164,
  kRespDirY = 1165,
  kRespDirZ = 1166,
  kRespRotX = 1168,
  kRespRotY = 1169,
  kRespRotZ = 1170,
  kRespDirSrss = 1171,
  kRespDisp = 1228,
  kRespVel = 1229,
  kRespAcc = 1230
};
extern const DlgTemplate kResponseTypeTemplate;

class ResponseTypeDlg : public posta::CModelessDialog {
 public:
  // The kind group takes the stored kind moved to one the job holds (history flags).
  ResponseTypeDlg(int historyFlags, CWnd* owner);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // A click on any of the ten buttons: both groups back into the hand-over parameters.
  void OnButton();
  int m_direction = 0, m_kind = 0;  // group indices: direction value, kind - 1

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int m_flags;
};
