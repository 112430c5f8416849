// scaledlg: the scale parameter panel.
#include "analysisdlg/scaledlg.h"

#include "modeldlg/modeldlghooks.h"
#include "view/geometry.h"

using namespace dlgitems;

namespace {
CScaleDlg*& Panel() { return Model().part<ScalePanelPart>().panel; }
}  // namespace

const DlgTemplate kScaleTpl = [] {
  DlgTemplate t{"按比例缩放参数", 200, 196, {}};
  auto& it = t.items;
  it.push_back(Lbl("缩放比例：", 6, 4, 50));
  it.push_back(Edt(kScFactor, 58, 4, 40));
  it.push_back({WndKind::GroupBox, kStatic, "缩放的中心", 4, 18, 192, 22, false, {}});
  it.push_back({WndKind::Radio, kScPoint, "点", 10, 27, 30, 10, true, {}});
  it.push_back({WndKind::Radio, kScLine, "线", 60, 27, 30, 10, false, {}});
  it.push_back({WndKind::Radio, kScPlane, "面", 110, 27, 30, 10, false, {}});
  it.push_back({WndKind::GroupBox, kStatic, "中心点坐标", 4, 42, 192, 36, false, {}});
  const char* xyz[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    it.push_back(Lbl(xyz[i], 8 + 62 * i, 52, 10));
    it.push_back(Edt(kScCentre + (UINT)i, 20 + 62 * i, 52, 40));
  }
  it.push_back({WndKind::Button, kScPickPoint, "捕捉点", 8, 64, 60, 12, false, {}});
  it.push_back({WndKind::GroupBox, kStatic, "中心线上两点的坐标", 4, 80, 192, 50, false, {}});
  const char* pts[6] = {"P1x", "P1y", "P1z", "P2x", "P2y", "P2z"};
  for (int i = 0; i < 6; ++i) {
    it.push_back(Lbl(pts[i], 8 + 62 * (i % 3), 90 + 14 * (i / 3), 14));
    it.push_back(Edt(kScP1 + (UINT)i, 24 + 62 * (i % 3), 90 + 14 * (i / 3), 40));
  }
  it.push_back({WndKind::Button, kScPickLine, "捕捉中心线上两个点", 8, 116, 90, 12, false, {}});
  it.push_back({WndKind::GroupBox, kStatic, "中心面参数", 4, 132, 192, 60, false, {}});
  it.push_back(Lbl("平面:A*X+B*Y+C*Z+D=0", 8, 140, 120));
  const char* abcd[4] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    it.push_back(Lbl(abcd[i], 8 + 94 * (i % 2), 154 + 14 * (i / 2), 10));
    it.push_back(Edt(kScPlaneA + (UINT)i, 20 + 94 * (i % 2), 154 + 14 * (i / 2), 40));
  }
  it.push_back({WndKind::Button, kScPickPlane, "捕捉平面上三个点", 8, 180, 90, 12, false, {}});
  return t;
}();

BEGIN_MESSAGE_MAP(CScaleDlg, CModelessDialog)
ON_BN_CLICKED(kScPoint, OnKind)
ON_BN_CLICKED(kScLine, OnKind)
ON_BN_CLICKED(kScPlane, OnKind)
ON_BN_CLICKED(kScPickPoint, OnPickPoint)
ON_BN_CLICKED(kScPickLine, OnPickLine)
ON_BN_CLICKED(kScPickPlane, OnPickPlane)
// Every edit stores on leaving: the factor, the centre's three coordinates, the two line points'
// six and the plane's four coefficients.
ON_CONTROL_RANGE(EN_KILLFOCUS, kScFactor, kScFactor, OnStore)
ON_CONTROL_RANGE(EN_KILLFOCUS, kScCentre, kScCentre + 2, OnStore)
ON_CONTROL_RANGE(EN_KILLFOCUS, kScP1, kScP1 + 5, OnStore)
ON_CONTROL_RANGE(EN_KILLFOCUS, kScPlaneA, kScPlaneA + 3, OnStore)
END_MESSAGE_MAP()

CScaleDlg::CScaleDlg(CWnd* parent) : CModelessDialog(&kScaleTpl, parent) { Panel() = this; }

CScaleDlg::~CScaleDlg() {
  if (Panel() == this) Panel() = nullptr;
}

BOOL CScaleDlg::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

void CScaleDlg::DoDataExchange(CDataExchange* pDX) {
  ScaleParamsRecord& s = Model().scaleParams;
  DDX_Text(pDX, kScFactor, s.factor);
  DDX_Radio(pDX, kScPoint, s.centerKind);
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScCentre + i, s.center[i]);
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScP1 + i, s.axisP1[i]);
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScP1 + 3 + i, s.axisP2[i]);
  for (UINT i = 0; i < 4; ++i) DDX_Text(pDX, kScPlaneA + i, s.plane[i]);
}

void CScaleDlg::UpdateEnabling() {
  const int kind = Model().scaleParams.centerKind;
  for (UINT i = 0; i < 3; ++i) GetDlgItem(kScCentre + i)->EnableWindow(kind == 0);
  for (UINT i = 0; i < 6; ++i) GetDlgItem(kScP1 + i)->EnableWindow(kind == 1);
  for (UINT i = 0; i < 4; ++i) GetDlgItem(kScPlaneA + i)->EnableWindow(kind == 2);
  GetDlgItem(kScPickPoint)->EnableWindow(kind == 0);
  GetDlgItem(kScPickLine)->EnableWindow(kind == 1);
  GetDlgItem(kScPickPlane)->EnableWindow(kind == 2);
}

void CScaleDlg::OnKind() {
  StoreAndRedisplay(this);
  UpdateEnabling();
}

void CScaleDlg::OnPickPoint() { StartPointPick(408, 1, 162, PickedPoint); }
void CScaleDlg::OnPickLine() { StartPointPick(408, 2, 163, PickedLine); }
void CScaleDlg::OnPickPlane() { StartPointPick(408, 3, 164, PickedPlane); }

void CScaleDlg::PickedPoint(const double (*p)[3], int n) {
  if (n < 1) return;
  for (int i = 0; i < 3; ++i) Model().scaleParams.center[i] = p[0][i];
  if (Panel()) Panel()->UpdateData(FALSE);
}

void CScaleDlg::PickedLine(const double (*p)[3], int n) {
  if (n < 2) return;
  for (int i = 0; i < 3; ++i) Model().scaleParams.axisP1[i] = p[0][i], Model().scaleParams.axisP2[i] = p[1][i];
  if (Panel()) Panel()->UpdateData(FALSE);
}

void CScaleDlg::PickedPlane(const double (*p)[3], int n) {
  if (n < 3) return;
  double plane[4];
  // The panel's own message box tells of collinear points (the plane is kept).
  if (PlaneFromThreePoints(p[0], p[1], p[2], plane, false))
    for (int i = 0; i < 4; ++i) Model().scaleParams.plane[i] = plane[i];
  else
    AfxMessageBox("给定的点在一条线上, 无法形成一个平面!");
  if (Panel()) Panel()->UpdateData(FALSE);
}
