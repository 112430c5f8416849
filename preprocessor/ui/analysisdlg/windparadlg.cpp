// windparadlg: the wind parameter dialog.
#include "analysisdlg/windparadlg.h"

#include <cmath>

#include "base/paths.h"
#include "kavellib/kavelfunc.h"

using namespace dlgitems;

namespace {
const char* const kColumns[5] = {"点坐标X", "点坐标Y", "点坐标Z", "X向振型值", "Y向振型值"};
}  // namespace

const DlgTemplate kWindParaTpl = [] {
  DlgTemplate t{"风载参数对话框(板壳上的体型系数转换成面荷载时采用1风向的参数)", 420, 330, {}};
  auto& it = t.items;
  it.push_back(Lbl("1风向", 150, 2, 40));
  it.push_back(Lbl("2风向", 200, 2, 40));
  const struct {
    const char* label;
    UINT a, b;
  } pairs[] = {{"基本风压(压强单位):", kWdPressure1, kWdPressure2},
               {"方向角度(0-360):", kWdAngle1, kWdAngle2},
               {"结构底部迎风面宽度:", kWdBase1, kWdBase2},
               {"结构顶部迎风面宽度:", kWdTop1, kWdTop2}};
  for (int i = 0; i < 4; ++i) {
    it.push_back(Lbl(pairs[i].label, 8, 14 + 14 * i, 140));
    it.push_back(Edt(pairs[i].a, 150, 14 + 14 * i, 44));
    it.push_back(Edt(pairs[i].b, 200, 14 + 14 * i, 44));
  }
  const struct {
    const char* label;
    UINT id;
  } singles[] = {{"地面以上结构总高度:", kWdHeight},
                 {"地面高度在本计算模型中对应的Z坐标:", kWdGroundZ},
                 {"基本自振周期T1(可采用估算值或计算值):", kWdPeriod},
                 {"风压高度变化系数的修正值η:", kWdEta}};
  for (int i = 0; i < 4; ++i) {
    it.push_back(Lbl(singles[i].label, 8, 72 + 14 * i, 160));
    it.push_back(Edt(singles[i].id, 170, 72 + 14 * i, 44));
  }
  it.push_back({WndKind::GroupBox, kStatic, "结构类型", 250, 2, 164, 48, false, {}});
  it.push_back(Rad(kWdSteel, "钢结构", 256, 12, 150, true));
  it.push_back(Rad(kWdSteelInfill, "有填充墙的房屋钢结构", 256, 24, 150, false));
  it.push_back(Rad(kWdConcrete, "钢筋混凝土及砌体结构", 256, 36, 150, false));
  it.push_back({WndKind::GroupBox, kStatic, "地面粗糙度", 250, 52, 164, 24, false, {}});
  it.push_back(Rad(kWdTerrainA, "A类场地", 254, 62, 38, true));
  it.push_back(Rad(kWdTerrainB, "B类场地", 294, 62, 38, false));
  it.push_back(Rad(kWdTerrainC, "C类场地", 334, 62, 38, false));
  it.push_back(Rad(kWdTerrainD, "D类场地", 374, 62, 38, false));
  it.push_back({WndKind::GroupBox, kStatic, "结构用途", 250, 78, 164, 24, false, {}});
  it.push_back(Rad(kWdMain, "主要承重结构", 256, 88, 70, true));
  it.push_back(Rad(kWdCladding, "维护结构", 330, 88, 70, false));
  it.push_back(Chk(kWdTower, "高耸结构", 250, 106, 60));
  it.push_back(Chk(kWdVibration, "考虑风振系数βz", 320, 106, 90));
  it.push_back(Chk(kWdConvert1, "生成数据时转换由\"1风向的迎[背]风面单元\"指定的体型系数(放入工况3)", 8, 132, 400));
  it.push_back(Chk(kWdConvert2, "生成数据时转换由\"2风向的迎[背]风面单元\"指定的体型系数(放入工况4)", 8, 144, 400));
  it.push_back(Chk(kWdCodeShape, "采用近似方法计算振型系数(规范GB5009-2001附录F)", 8, 158, 260));
  it.push_back(Chk(kWdChain, "沿高度变化的一串点(糖葫芦串式)，不选中这表示随机的点集", 8, 170, 300));
  it.push_back({WndKind::Button, kWdImport, "从文件导入(一行5列,各列之间用空格隔开)", 8, 184, 180, 14, false, {}});
  it.push_back({WndKind::Frame3D, kWdTable, "", 8, 202, 300, 120, false, {}});
  it.push_back({WndKind::Button, IDOK, "确定", 356, 288, 56, 14, true, {}});
  it.push_back({WndKind::Button, IDCANCEL, "取消", 356, 306, 56, 14, false, {}});
  return t;
}();

BEGIN_MESSAGE_MAP(CWindParaDlg, CMyDialog)
ON_BN_CLICKED(kWdCodeShape, UpdateEnabling)
ON_BN_CLICKED(kWdImport, OnImport)
END_MESSAGE_MAP()

CWindParaDlg::CWindParaDlg(CWnd* parent)
    : CRecordDlg(&kWindParaTpl, parent, WindData().params),
      m_convert{Model().project.windConvertDir1, Model().project.windConvertDir2},
      m_table((int)WindData().params.modePoints.size() + 1, 6) {}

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
  UpdateEnabling();
  return TRUE;
}

void CWindParaDlg::DoDataExchange(CDataExchange* pDX) {
  WindParams& w = m_rec;
  int kind = w.structureKind, terrain = w.terrain, use = w.cladding ? 1 : 0;
  int tower = w.tower, vibration = w.vibration, code = w.codeModeShape, chain = w.pointChain;
  if (!pDX->m_bSaveAndValidate) {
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
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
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
      v[c] = t ? StrToDoubleC(t, nullptr) : 0.0;
    }
    ModeShapePoint p;
    p.x = (float)v[0], p.y = (float)v[1], p.z = (float)v[2], p.phiX = (float)v[3], p.phiY = (float)v[4];
    if (std::fabs(v[3]) + std::fabs(v[4]) < 1e-6)
      AfxMessageBox(FormatC("第%d行的振型数值都等于0，请确保是您所希望的值。", r).c_str());
    w.modePoints.push_back(p);
  }
  w.NormalizeModeShapes();
}

void CWindParaDlg::UpdateEnabling() {
  const BOOL table = GetDlgItem(kWdCodeShape)->m_check == 0;
  GetDlgItem(kWdChain)->EnableWindow(table);
  GetDlgItem(kWdImport)->EnableWindow(table);
  m_table.EnableWindow(table);
}

void CWindParaDlg::OnImport() {
  CFileDialog fd(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                 "振型系数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||", this);
  if (fd.DoModal() != IDOK) return;
  FILE* f = OpenFileGbk(fd.GetPathName(), "r");
  if (!f) {
    AfxMessageBox("无法打开选择的文件！");
    return;
  }
  // Lines of five numbers become rows; headers and short lines are passed over.
  char line[1001];
  int rows = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strlen(line) > 5) ++rows;
  m_table.SetRowCount(rows + 1);
  std::rewind(f);
  int filled = 0;
  while (std::fgets(line, sizeof line, f) && filled < rows) {
    double v[5];
    if (ExtractDoubles(line, 5, nullptr, v) != 5) continue;
    ++filled;
    for (int c = 0; c < 5; ++c) m_table.SetCellText(filled, c + 1, FormatG(v[c]).c_str());
  }
  m_table.SetRowCount(filled + 1);
  m_table.Invalidate(TRUE);
  std::fclose(f);
}

void CWindParaDlg::Commit() {
  CRecordDlg::Commit();
  Model().project.windConvertDir1 = m_convert[0];
  Model().project.windConvertDir2 = m_convert[1];
}

bool EditWindParameters(CWnd* parent) {
  CWindParaDlg dlg(parent);
  return ModalModifies(dlg);
}
