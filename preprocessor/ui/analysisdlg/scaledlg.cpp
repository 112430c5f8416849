// scaledlg: the scale parameter panel.
#include "analysisdlg/scaledlg.h"

#include "modeldlg/modeldlghooks.h"
#include "view/geometry.h"

using namespace dlgitems;

namespace {
// Edits the model's scale parameters directly, with no working copy. Typed values and radio clicks
// reach the record through the data exchange; picked points reach it through static callbacks,
// which then refresh the panel if one is registered here. The function returns a reference to the
// pointer in the model's session part, so the constructor and destructor can assign through it.
CScaleDlg*& Panel() { return Model().part<ScalePanelPart>().panel; }
}  // namespace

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
  // Only the registered panel clears the entry; if a newer panel has taken it over, that
  // registration must survive.
  if (Panel() == this) Panel() = nullptr;
}

BOOL CScaleDlg::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

// Saving writes straight into the model, so there is nothing to take back on closing. The radio
// index is the centre kind itself: 0 point, 1 line, 2 plane.
void CScaleDlg::DoDataExchange(CDataExchange* pDX) {
  ScaleParamsRecord& s = Model().scaleParams;
  DDX_Text(pDX, kScFactor, s.factor);
  DDX_Radio(pDX, kScPoint, s.centerKind);
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScCentre + i, s.center[i]);
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScP1 + i, s.axisP1[i]);
  // The second point uses the three ids after the first one's, so the six edits from kScP1 on must
  // stay consecutive.
  for (UINT i = 0; i < 3; ++i) DDX_Text(pDX, kScP1 + 3 + i, s.axisP2[i]);
  for (UINT i = 0; i < 4; ++i) DDX_Text(pDX, kScPlaneA + i, s.plane[i]);
}

// Goes by the kind stored in the model, not by the radios, so a new choice has to be stored first,
// as OnKind does.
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

// The second argument matches the number of points the callback requires: 1, 2 or 3. The callbacks
// are static and look the panel up when called, so a pick can finish after the panel has closed.
void CScaleDlg::OnPickPoint() { StartPointPick(408, 1, 162, PickedPoint); }
void CScaleDlg::OnPickLine() { StartPointPick(408, 2, 163, PickedLine); }
void CScaleDlg::OnPickPlane() { StartPointPick(408, 3, 164, PickedPlane); }

void CScaleDlg::PickedPoint(const double (*p)[3], int n) {
  if (n < 1) return;
  for (int i = 0; i < 3; ++i) Model().scaleParams.center[i] = p[0][i];
  if (Panel()) Panel()->UpdateData(FALSE);
}

void CScaleDlg::PickedLine(const double (*p)[3], int n) {
  // With fewer than two points the stored line stays as it was; p[1] may be read only after this
  // test.
  if (n < 2) return;
  for (int i = 0; i < 3; ++i) Model().scaleParams.axisP1[i] = p[0][i], Model().scaleParams.axisP2[i] = p[1][i];
  if (Panel()) Panel()->UpdateData(FALSE);
}

void CScaleDlg::PickedPlane(const double (*p)[3], int n) {
  if (n < 3) return;
  // The plane is computed into a local, so the four stored coefficients change together or not at
  // all.
  double plane[4];
  // The panel's own message box tells of collinear points (the plane is kept).
  if (PlaneFromThreePoints(p[0], p[1], p[2], plane, false))
    for (int i = 0; i < 4; ++i) Model().scaleParams.plane[i] = plane[i];
  else
    AfxMessageBox("给定的点在一条线上, 无法形成一个平面!");
  if (Panel()) Panel()->UpdateData(FALSE);
}
