// cabledlg: the prestress-cable panel.
#include "modeldlg/cabledlg.h"

#include <cmath>

#include "model/vekstore.h"

namespace {
constexpr WndKind S = WndKind::Static, G = WndKind::GroupBox, R = WndKind::Radio, E = WndKind::Edit;
}  // namespace

const DlgTemplate kCableTpl = {
    "钢索的施加与删除",
    106,
    208,
    {{S, 0xFFFF, "", 2, 1, 101, 39, false, {}},
     {S,
      0xFFFF,
      "说明：作用的单元处在捕捉的两点之间，钢索长度由捕捉的两点确定。放置的工况在选项设置对话框中输入。",
      1,
      41,
      103,
      35,
      false,
      {}},
     {G, 0xFFFF, "钢索参数", 1, 79, 103, 92, false, {}},
     {S, 0xFFFF, "始端(第一个捕捉点)悬距Ti:", 4, 92, 62, 16, false, {}},
     {E, kCableTi, "", 67, 92, 33, 12, true, {}},
     {S, 0xFFFF, "中点悬距(沿2方向为正)Tc:", 4, 112, 62, 16, false, {}},
     {E, kCableTc, "", 67, 112, 33, 12, true, {}},
     {S, 0xFFFF, "终端(第二个捕捉点)悬距Tj:", 4, 133, 62, 16, false, {}},
     {E, kCableTj, "", 67, 133, 33, 12, true, {}},
     {S, 0xFFFF, "钢索拉力(必须为正数)T1:", 4, 154, 62, 16, false, {}},
     {E, kCableT1, "", 67, 154, 33, 12, true, {}},
     {G, 0xFFFF, "作用方式", 1, 174, 103, 32, false, {}},
     {R, kCableAdd, "添加上面输入的钢索", 5, 184, 84, 8, true, {}},
     {R, kCableDelete, "删除单元所有钢索", 5, 195, 84, 8, false, {}}}};

BEGIN_MESSAGE_MAP(CCableDlg, CModelessDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, kCableTi, kCableT1, OnStore)
ON_CONTROL_RANGE(BN_CLICKED, kCableAdd, kCableDelete, OnStore)
END_MESSAGE_MAP()

CCableDlg::CCableDlg(CWnd* parent) : CModelessDialog(&kCableTpl, parent), m_action(Model().cableInput.mode - 1) {}

void CCableDlg::DoDataExchange(CDataExchange* pDX) {
  CableInput& in = Model().cableInput;
  DDX_Radio(pDX, kCableAdd, m_action);
  DDX_Text(pDX, kCableTc, in.cable.Dc);
  DDX_Text(pDX, kCableTi, in.cable.Di);
  DDX_Text(pDX, kCableTj, in.cable.Dj);
  DDX_Text(pDX, kCableT1, in.cable.T);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    if (m_action >= 0) in.mode = static_cast<uint8_t>(m_action + 1);
    if (in.cable.T < -1e-7f) in.cable.T = std::fabs(in.cable.T);  // a tension is positive
  }
}
