// inputpanel: the base of the modeless panels that edit a running command's input in place.
// Each panel names the controls whose notifications store its values (an edit losing the
// focus, a check box or radio click, a combo change); such a notification stores the controls
// into the values and shows the values again as stored, so the command always reads the
// current input. The table is walked before the panel's message map, which keeps the handlers
// that do more than store.
#pragma once

#include <vector>

#include "desktop/dialogbases.h"

// A notification code and the range of control ids it comes from.
struct StoreRange {
  UINT code, first, last;
};

class CInputPanel : public CModelessDialog {
 public:
  CInputPanel(const DlgTemplate* tpl, CWnd* parent, std::vector<StoreRange> stores)
      : CModelessDialog(tpl, parent), m_stores(std::move(stores)) {}
  // The panel's window on its own template.
  using CModelessDialog::Create;
  BOOL Create(CWnd* parent = nullptr) { return CModelessDialog::Create(m_pTemplate, parent); }

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<StoreRange> m_stores;
};
