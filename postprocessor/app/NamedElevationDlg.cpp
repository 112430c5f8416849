// NamedElevationDlg: the named elevations in a grid.
#include "app/NamedElevationDlg.h"

#include <cmath>
#include <cstdio>

#include "doc/PostaObjects.h"
#include "doc/Settings.h"

// Copies the settings' named elevations into a grid when the dialog opens and builds a new list
// from the grid on OK. Row 0 holds the headings and elevation i sits in row i + 1, name in column
// 1 and coefficients in columns 2 to 5, so the grid is made one row larger than the list. OK
// gathers the valid rows first and replaces the settings' list in one step at the end.
CNamedElevationDlg::CNamedElevationDlg(CWnd* parent)
    : CMyDialog(&kPostaNamedElevationTemplate, parent),
      m_grid(std::make_unique<CTableWnd>(static_cast<int>(PostaSettings().elevation.named.size()) + 1, 6)) {}

CNamedElevationDlg::~CNamedElevationDlg() = default;

BOOL CNamedElevationDlg::OnInitDialog() {
  CRect r = GetItemRect(kNamedElevationFrame);
  r.DeflateRect(1, 1);
  if (!m_grid || !m_grid->CreateGrid(r, this, 502)) {
    AfxMessageBox("内存不够, 无法继续!", MB_OK);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  const char* heads[5] = {"立面名称", "A", "B", "C", "D"};
  for (int c = 0; c < 5; ++c) m_grid->SetCellText(0, c + 1, heads[c]);
  const auto& named = PostaSettings().elevation.named;
  char text[64];
  for (size_t i = 0; i < named.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    m_grid->SetCellText(row, 1, named[i].name.c_str());
    const double v[4] = {named[i].A, named[i].B, named[i].C, named[i].D};
    for (int k = 0; k < 4; ++k) {
      std::snprintf(text, sizeof text, "%g", v[k]);
      m_grid->SetCellText(row, 2 + k, text);
    }
  }
  return CMyDialog::OnInitDialog();
}

void CNamedElevationDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::vector<NamedElevation> list;
  char text[96];
  for (int row = 1; row < m_grid->GetRowCount(); ++row) {
    const char* name = m_grid->GetCellTextPtr(row, 1);
    if (!name || !*name) {
      std::snprintf(text, sizeof text, "第%d行1列的立面名称输入错误，该行对应的立面无效。", row);
      AfxMessageBox(text, MB_OK);
      continue;
    }
    double v[4];
    for (int k = 0; k < 4; ++k) {
      const char* t = m_grid->GetCellTextPtr(row, 2 + k);
      // A blank coefficient counts as 0, so a row with only C filled in as 1 gives 0, 0, 1, 0, the
      // plane z = 0.
      v[k] = t && *t ? StrToDoubleC(t, nullptr) : 0.0;
    }
    // D is left out of the test because it only shifts the plane: 0, 0, 0, 5 has no normal and is
    // dropped.
    if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < 1e-6) {
      std::snprintf(text, sizeof text, "第%d行的ABC三个数全为0，该行对应的立面无效。", row);
      AfxMessageBox(text, MB_OK);
      continue;
    }
    NamedElevation e;
    e.name = name;
    e.A = v[0], e.B = v[1], e.C = v[2], e.D = v[3];
    list.push_back(e);
  }
  PostaSettings().elevation.named = list;
  EndDialog(IDOK);
}
