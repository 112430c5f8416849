// NamedElevationDlg: the editor of the named elevations ("有名称立面的编辑对话框"): one grid row
// per elevation with its name and the plane coefficients A, B, C, D of A x + B y + C z + D = 0,
// rows added and removed with the grid's "+" and "-". OK replaces the list by the valid rows.
#pragma once

#include <memory>

#include "desktop/dialogbases.h"
#include "desktop/tablewnd.h"

enum { kNamedElevationFrame = 1163 };
extern const DlgTemplate kPostaNamedElevationTemplate;

class CNamedElevationDlg : public CMyDialog {
 public:
  explicit CNamedElevationDlg(CWnd* parent = nullptr);
  ~CNamedElevationDlg() override;
  BOOL OnInitDialog() override;
  // Rows without a name and rows whose A, B and C are all (nearly) zero are each reported by
  // their own message and dropped; the others, names kept whole, become the list.
  void OnOK() override;
  std::unique_ptr<CTableWnd> m_grid;
};
