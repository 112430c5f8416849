// inputpanel: the store notifications of the input panels.
#include "modeldlg/inputpanel.h"

bool CInputPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD((LPARAM)wParam), code = HIWORD((LPARAM)wParam);
  for (const StoreRange& r : m_stores)
    if (r.code == code && id >= r.first && id <= r.last) {
      StoreAndRedisplay(this);
      return true;
    }
  return CModelessDialog::OnCommand(wParam, lParam);
}
