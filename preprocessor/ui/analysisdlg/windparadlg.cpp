// windparadlg: the wind parameter dialog.
#include "analysisdlg/windparadlg.h"

#include <cmath>

#include "kavellib/kavelfunc.h"

using namespace dlgitems;

namespace {
// The order of these headings is also the order of the five values written to and read from grid
// columns 1 to 5, so the three lists have to change together.
const char* const kColumns[5] = {"点坐标X", "点坐标Y", "点坐标Z", "X向振型值", "Y向振型值"};
}  // namespace

BEGIN_MESSAGE_MAP(CWindParaDlg, CMyDialog)
ON_BN_CLICKED(kWdCodeShape, UpdateEnabling)
ON_BN_CLICKED(kWdImport, OnImport)
END_MESSAGE_MAP()

CWindParaDlg::CWindParaDlg(CWnd* parent)
    : CRecordDlg(&kWindParaTpl, parent, WindData().params),
      m_convert{Model().project.windConvertDir1, Model().project.windConvertDir2},
      m_table((int)WindData().params.modePoints.size() + 1, 6) {}

// Creates the grid before calling the base class, because the initial data exchange there writes
// the stored points into it. If the grid cannot be created, the dialog ends as cancelled.
BOOL CWindParaDlg::OnInitDialog() {
  CRect r = GetItemRect(kWdTable);
  r.DeflateRect(1, 1);
  if (!m_table.CreateGrid(r, this, 502)) {
    AfxMessageBox(kOutOfMemoryText);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  for (int c = 0; c < 5; ++c) m_table.SetCellText(0, c + 1, kColumns[c]);
  CMyDialog::OnInitDialog();
  // This reads the check state of kWdCodeShape, so it has to follow the exchange that sets it.
  UpdateEnabling();
  return TRUE;
}

// The radio and check exchanges work on int variables while the record keeps bytes, so the choices
// pass through locals and are narrowed only after a successful save.
void CWindParaDlg::DoDataExchange(CDataExchange* pDX) {
  WindParams& w = m_rec;
  int kind = w.structureKind, terrain = w.terrain, use = w.cladding ? 1 : 0;
  int tower = w.tower, vibration = w.vibration, code = w.codeModeShape, chain = w.pointChain;
  if (!pDX->m_bSaveAndValidate) {
    // Row 0 holds the headings, so n points need n + 1 rows and point i sits in row i + 1.
    m_table.SetRowCount((int)w.modePoints.size() + 1);
    for (size_t i = 0; i < w.modePoints.size(); ++i) {
      const ModeShapePoint& p = w.modePoints[i];
      const float v[5] = {p.x, p.y, p.z, p.phiX, p.phiY};
      for (int c = 0; c < 5; ++c) m_table.SetCellText((int)i + 1, c + 1, FormatG(v[c]).c_str());
    }
  }
  DDX_Text(pDX, kWdPressure1, w.basicPressure[0]);
  DDX_Text(pDX, kWdPressure2, w.basicPressure[1]);
  DDX_Text(pDX, kWdAngle1, w.angle[0]);
  DDX_Text(pDX, kWdAngle2, w.angle[1]);
  DDX_Text(pDX, kWdBase1, w.baseWidth[0]);
  DDX_Text(pDX, kWdTop1, w.topWidth[0]);
  DDX_Text(pDX, kWdBase2, w.baseWidth[1]);
  DDX_Text(pDX, kWdTop2, w.topWidth[1]);
  DDX_Text(pDX, kWdHeight, w.height);
  DDX_Text(pDX, kWdGroundZ, w.groundZ);
  DDX_Text(pDX, kWdPeriod, w.period);
  DDX_Text(pDX, kWdEta, w.heightCorrection);
  DDX_Radio(pDX, kWdSteel, kind);
  DDX_Radio(pDX, kWdTerrainA, terrain);
  DDX_Radio(pDX, kWdMain, use);
  DDX_Check(pDX, kWdTower, tower);
  DDX_Check(pDX, kWdVibration, vibration);
  DDX_Check(pDX, kWdCodeShape, code);
  DDX_Check(pDX, kWdChain, chain);
  DDX_Check(pDX, kWdConvert1, m_convert[0]);
  DDX_Check(pDX, kWdConvert2, m_convert[1]);
  // A failed exchange stops here, before the point list is cleared and rebuilt.
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // A radio group with nothing chosen yields -1, which becomes structure kind 2 here and terrain 1
  // below.
  w.structureKind = (uint8_t)(kind < 0 ? 2 : kind);
  w.terrain = (uint8_t)(terrain < 0 ? 1 : terrain);
  w.cladding = (uint8_t)(use == 1);
  w.tower = (uint8_t)tower, w.vibration = (uint8_t)vibration, w.codeModeShape = (uint8_t)code;
  w.pointChain = (uint8_t)chain;
  // Every row is kept, even under the code's approximate shape; a row whose two mode values
  // are zero is kept too, after a warning.
  w.modePoints.clear();
  for (int r = 1; r < m_table.GetRowCount(); ++r) {
    double v[5];
    for (int c = 0; c < 5; ++c) {
      const char* t = m_table.GetCellTextPtr(r, c + 1);
      // A cell without text counts as 0.
      v[c] = t ? StrToDoubleC(t, nullptr) : 0.0;
    }
    ModeShapePoint p;
    p.x = (float)v[0], p.y = (float)v[1], p.z = (float)v[2], p.phiX = (float)v[3], p.phiY = (float)v[4];
    // The absolute values are added so that opposite signs cannot cancel: 0.5 and -0.5 give 1 and
    // no warning. The number shown is the grid row, which equals the point's number counted from
    // 1.
    if (std::fabs(v[3]) + std::fabs(v[4]) < 1e-6)
      AfxMessageBox(FormatC("第%d行的振型数值都等于0，请确保是您所希望的值。", r).c_str());
    w.modePoints.push_back(p);
  }
  // The scales depend on the points and the wind angles, so this comes last. With a largest point
  // of (1.0, 0.8) and an angle of 45 degrees, the component is 1.8 / sqrt 2 = 1.273 and the scale
  // 0.786.
  w.NormalizeModeShapes();
}

void CWindParaDlg::UpdateEnabling() {
  const BOOL table = GetDlgItem(kWdCodeShape)->m_check == 0;
  GetDlgItem(kWdChain)->EnableWindow(table);
  GetDlgItem(kWdImport)->EnableWindow(table);
  m_table.EnableWindow(table);
}

// Fills only the grid; the rows reach the record when the dialog saves. A cancelled or failed
// import returns before the grid is touched.
void CWindParaDlg::OnImport() {
  CFileDialog fd(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                 "振型系数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||", this);
  if (fd.DoModal() != IDOK) return;
  std::vector<std::array<std::string, 5>> rows;
  if (!ImportModeShapeRows(fd.GetPathName(), rows)) return;
  // The imported rows replace the old ones instead of being appended: three rows give a row count
  // of 4.
  m_table.SetRowCount((int)rows.size() + 1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) m_table.SetCellText((int)r + 1, c + 1, rows[r][(size_t)c].c_str());
  m_table.Invalidate(TRUE);
}

// The two conversion switches belong to the project and not to the edited record, so they are
// stored separately after the base class has committed the record.
void CWindParaDlg::Commit() {
  CRecordDlg::Commit();
  Model().project.windConvertDir1 = m_convert[0];
  Model().project.windConvertDir2 = m_convert[1];
}

bool EditWindParameters(CWnd* parent) {
  CWindParaDlg dlg(parent);
  return ModalModifies(dlg);
}
