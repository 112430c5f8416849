// cabledlg: the prestress-cable panel.
#include "modeldlg/cabledlg.h"

#include <cmath>

#include "model/vekstore.h"

// Binds the panel's fields directly to the model's current cable input, while the add or delete
// radio goes through m_action, which is the stored mode less one.
CCableDlg::CCableDlg(CWnd* parent)
    : CInputPanel(&kCableTpl, parent, {{EN_KILLFOCUS, kCableTi, kCableT1}, {BN_CLICKED, kCableAdd, kCableDelete}}),
      m_action(Model().cableInput.mode - 1) {}

void CCableDlg::DoDataExchange(CDataExchange* pDX) {
  CableInput& in = Model().cableInput;
  DDX_Radio(pDX, kCableAdd, m_action);
  DDX_Text(pDX, kCableTc, in.cable.Dc);
  DDX_Text(pDX, kCableTi, in.cable.Di);
  DDX_Text(pDX, kCableTj, in.cable.Dj);
  DDX_Text(pDX, kCableT1, in.cable.T);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    // With no radio selected m_action is -1, and the stored mode stays.
    if (m_action >= 0) in.mode = static_cast<uint8_t>(m_action + 1);
    if (in.cable.T < -1e-7f) in.cable.T = std::fabs(in.cable.T);  // a tension is positive
  }
}
