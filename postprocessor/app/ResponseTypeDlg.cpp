// ResponseTypeDlg: direction and kind of the responses handed to the curve viewer.
#include "app/ResponseTypeDlg.h"

#include "app/TracelHandOver.h"

// Keeps the shared response choice in step with two radio groups. The constructor moves the stored
// kind to one the history flags allow, and each click runs a data exchange that writes both groups
// back at once; kinds are stored from 1 but shown from 0.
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
  // Bit k enables kind k: flags 5 leave displacement and acceleration available and velocity
  // disabled.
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
  // 1167 lies within the direction range but is not one of its buttons.
  const bool radio = (id >= kRespDirX && id <= kRespDirSrss && id != 1167) || (id >= kRespDisp && id <= kRespAcc);
  const bool handled = posta::CModelessDialog::OnCommand(wParam, lParam);
  if (radio && HIWORD(wParam) == BN_CLICKED) OnButton();
  return handled || radio;
}
