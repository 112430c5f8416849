// ResponseTypeDlg: direction and kind of the responses handed to the curve viewer.
#include "app/ResponseTypeDlg.h"

#include "app/TracelHandOver.h"

const DlgTemplate kResponseTypeTemplate = {
    "响应输出类型",
    150,
    150,
    {{WndKind::GroupBox, 0xFFFF, "方向", 4, 4, 142, 98, false, {}},
     {WndKind::Radio, kRespDirX, "X方向平动", 10, 16, 130, 11, true, {}},
     {WndKind::Radio, kRespDirY, "Y方向平动", 10, 28, 130, 11, false, {}},
     {WndKind::Radio, kRespDirZ, "Z方向平动", 10, 40, 130, 11, false, {}},
     {WndKind::Radio, kRespRotX, "X方向转动", 10, 52, 130, 11, false, {}},
     {WndKind::Radio, kRespRotY, "Y方向转动", 10, 64, 130, 11, false, {}},
     {WndKind::Radio, kRespRotZ, "Z方向转动", 10, 76, 130, 11, false, {}},
     {WndKind::Radio, kRespDirSrss, "X、Y、Z方向平动的平方和开方", 10, 88, 134, 11, false, {}},
     {WndKind::GroupBox, 0xFFFF, "类型", 4, 106, 142, 40, false, {}},
     {WndKind::Radio, kRespDisp, "位移", 10, 118, 40, 11, true, {}},
     {WndKind::Radio, kRespVel, "速度", 54, 118, 40, 11, false, {}},
     {WndKind::Radio, kRespAcc, "加速度", 98, 118, 44, 11, false, {}}}};

ResponseTypeDlg::ResponseTypeDlg(int historyFlags, CWnd* owner)
    : posta::CModelessDialog(&kResponseTypeTemplate, owner), m_flags(historyFlags) {
  ResponseChoice& c = TheResponseChoice();
  c.kind = static_cast<int16_t>(AdjustResponseKind(c.kind, historyFlags));
  m_direction = c.direction;
  m_kind = c.kind - 1;
}

BOOL ResponseTypeDlg::OnInitDialog() {
  posta::CModelessDialog::OnInitDialog();
  const UINT kinds[3] = {kRespDisp, kRespVel, kRespAcc};
  for (int k = 0; k < 3; ++k)
    if (CWnd* b = GetDlgItem(kinds[k])) b->EnableWindow((m_flags & (1 << k)) != 0);
  return TRUE;
}

void ResponseTypeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kRespDirX, m_direction);
  DDX_Radio(pDX, kRespDisp, m_kind);
  if (pDX->m_bSaveAndValidate && m_direction >= 0 && m_kind >= 0) {
    ResponseChoice& c = TheResponseChoice();
    c.direction = static_cast<int16_t>(m_direction);
    c.kind = static_cast<int16_t>(m_kind + 1);
  }
}

void ResponseTypeDlg::OnButton() { UpdateData(TRUE); }

bool ResponseTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const bool radio = (id >= kRespDirX && id <= kRespDirSrss && id != 1167) || (id >= kRespDisp && id <= kRespAcc);
  const bool handled = posta::CModelessDialog::OnCommand(wParam, lParam);
  if (radio && HIWORD(wParam) == BN_CLICKED) OnButton();
  return handled || radio;
}
