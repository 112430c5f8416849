// shelldraw: shell faces, marks, labels and loads.
#include "shell/shelldraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "view/drawhelpers.h"
#include "view/dxfdraw.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/nodedraw.h"
#include "view/scene.h"
#include "view/viewtransform.h"
#include "common/tower.h"

// Draws shells on screen or into a DXF file, from the registered entry points at the end down to
// single load symbols. For each shell DrawShell projects the corners, paints or exports the face,
// then adds the orientation mark, the labels, the wind coefficient arrow and finally the loads.
// The draw options decide which of these appear, and loads and coefficients are those of the
// project's current load case. Shells whose corners cannot be obtained are skipped.
// LargestShellLoad looks at the whole load list instead, whatever the case, to give the symbols a
// common scale.
void DrawShellLoads(CDC& dc, const ShellElement& s, COLORREF colour) {
  const ShellLoad* load = CaseRecord(s.loads, Model().project.currentLoadCase, ShellData().loads);
  if (!load) return;
  const ShellLoad& L = *load;
  double c[4][3];
  if (!s.GetCorners(c)) return;
  const int n = s.CornerCount();
  double e[4][3], nrm[3], minusN[3];
  for (int i = 0; i < n; ++i) {
    SubVector(c[(i + 1) % n], c[i], e[i]);
    NormalizeVector(e[i]);
  }
  // The first two edges give the normal; if they are parallel there is none, and no load is drawn.
  CrossProduct(e[0], e[1], nrm);
  if (!NormalizeVector(nrm)) return;
  CopyVector(minusN, nrm);
  ScaleVector(minusN, -1);
  const double* V = VekView().transform.viewDir;
  DxfLoadLayer layer("SHELLLOAD");
  // PD acts along the load's own direction vector; when that is zero it cannot be normalized and
  // PD is left out.
  double dir[3] = {L.dir[0], L.dir[1], L.dir[2]};
  const bool haveDir = NormalizeVector(dir);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // P and PD are corner values, so the edge from corner i takes entries i and j; T, Q, B and S
    // have a pair of their own per edge. For the last edge of a quadrilateral (i = 3, j = 0) that
    // is P[3] and P[0], but T[6] and T[7].
    DrawDistributedLoad(dc, c[i], c[j], L.P[i], L.P[j], minusN, V, colour, false, true, false);
    if (haveDir) DrawDistributedLoad(dc, c[i], c[j], L.PD[i], L.PD[j], dir, V, colour, false, true, false);
    double inPlane[3];
    // Normal times edge lies in the face, at right angles to the edge, and points inwards for a
    // flat convex shell.
    CrossProduct(nrm, e[i], inPlane);
    DrawDistributedLoad(dc, c[i], c[j], L.T[2 * i], L.T[2 * i + 1], e[i], V, colour, true, true, false);
    DrawDistributedLoad(dc, c[i], c[j], L.Q[2 * i], L.Q[2 * i + 1], nrm, V, colour, true, true, false);
    DrawDistributedLoad(dc, c[i], c[j], L.B[2 * i], L.B[2 * i + 1], e[i], V, colour, true, true, true);
    DrawDistributedLoad(dc, c[i], c[j], L.S[2 * i], L.S[2 * i + 1], inPlane, V, colour, true, true, false);
  }
  if (std::fabs(L.G) > 1e-5) DrawHydrostaticSymbol(dc, L.C, L.N, L.G, c, n, colour);
}

double LargestShellLoad() {
  double m = 0;
  const auto& loads = ShellData().loads;
  for (int i = 0; i < loads.GetCount(); ++i) {
    const ShellLoad& L = loads.GetAt(i);
    const float* v = L.Values();
    // Relies on Values() starting with the four P and then the four PD values; a change of that
    // order would change the scale.
    for (int k = 0; k < 4 + 4; ++k) m = std::max(m, (double)std::fabs(v[k]));  // P, PD
    for (int k = 0; k < 8; ++k)
      m = std::max({m, (double)std::fabs(L.S[k]), (double)std::fabs(L.T[k]), (double)std::fabs(L.Q[k]),
                    (double)std::fabs(L.B[k])});
  }
  return m;
}

// The wind shape coefficient of the current load case: an arrow at the centroid along the face
// normal (corner 3 - corner 2) x (corner 2 - corner 1), turned against it for a negative
// (suction) coefficient, 30 pixels long on the screen, and the label "体:" with the value,
// followed by "转" once the coefficient was turned into a face load. Seen along the normal the
// arrow has no length and only the label is drawn.
static void DrawShellWindCoefficient(CDC& dc, const ShellElement& s, const double c[4][3], const double centroid[3],
                                     COLORREF colour) {
  const ShellCaseItem* item = s.shapeCoefs.FindCase(Model().project.currentLoadCase);
  if (!item || !item->IsSet()) return;
  double a[3], b[3], n[3];
  SubVector(c[2], c[1], a);
  SubVector(c[1], c[0], b);
  CrossProduct(a, b, n);
  if (!NormalizeVector(n)) return;
  const double ppu = VekView().transform.PixelsPerUnit();
  double tip[3];
  CopyVector(tip, n);
  // Dividing by pixels per unit keeps the arrow's size when zooming: at 15 pixels per unit its
  // length is 2 model units. A scale near zero is replaced by 1 to avoid the division.
  ScaleVector(tip, (item->coef < 0 ? -30.0 : 30.0) / (ppu > 1e-12 ? ppu : 1.0));
  AddVector(tip, centroid, tip);
  const PixelPt from = ProjectPoint(centroid), to = ProjectPoint(tip);
  {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    DrawArrowBetween(dc, from, to);
  }
  CString t;
  t.Format("体:%.5g", item->coef);
  if (item->converted) t += "转";
  DrawElementLabel(dc, tip, {t}, colour, 0, TA_CENTER | TA_BOTTOM, nullptr, {"0"}, true);
}

void DrawShell(CDC& dc, const ShellElement& s) {
  double c[4][3];
  if (!s.GetCorners(c)) return;
  const int n = s.CornerCount();
  // A triangle repeats its third corner, so that the steps below that take four points have a
  // defined fourth one.
  if (n == 3) CopyVector(c[3], c[2]);
  const ColorOptions& co = ViewColors();
  const COLORREF back = (COLORREF)co.back;
  COLORREF outline = LayerColour(s.layer, (COLORREF)co.items[6]), fill = (COLORREF)co.items[7];
  // A shell that is not live is painted in the background colour; selection is applied afterwards
  // and so still shows in its outline.
  if (!s.live) outline = fill = back;
  if (s.selected) outline = (COLORREF)co.items[0];
  PixelPt p[4];
  double depth[4], centreDepth = 0;
  for (int i = 0; i < 4; ++i) p[i] = ProjectPoint(c[i], &depth[i]);
  // Averages over the n real corners, not 4, so the repeated corner of a triangle does not count
  // twice.
  for (int i = 0; i < n; ++i) centreDepth += depth[i] / n;
  const bool dxf = DxfRunning();
  // The off-view test is skipped during DXF output, so the export also holds faces outside the
  // current view.
  if (dxf)
    g_dxfWriter.Face(c[0], c[1], c[2], c[3], DxfOutlineLayer("SHELL", s.layer), 5);
  else if (IsQuadOffView(p))
    return;
  double centroid[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) centroid[k] += c[i][k] / n;
  const PixelPt m = ProjectPoint(centroid);
  if (HiddenLineView()) {
    if (n == 4)
      DrawQuadFace(dc, c, outline, fill);
    else
      DrawTriangleFace(dc, c, outline, fill);
    // With hidden lines, marks, labels and loads depend on the centroid: if it is out of view or
    // fails the depth test, only the face is drawn.
    if (IsOutsideView(m.x, m.y) || !DepthMarkVisible(m.x, m.y, centreDepth, !s.live)) return;
  } else {
    ScopedPenBrush pb(dc, PS_SOLID, 1, outline, fill, VekView().workPlaneKind == 3);
    const CPoint pts[4] = {CPoint(p[0].x, p[0].y), CPoint(p[1].x, p[1].y), CPoint(p[2].x, p[2].y),
                           CPoint(p[3].x, p[3].y)};
    dc.Polygon(pts, n);
  }
  const DrawOptions& o = Model().drawOptions;
  auto marked = [&](int item) {
    if (!s.live) return back;
    return s.selected ? (COLORREF)co.items[0] : (COLORREF)co.items[item];
  };
  if (o.showOrientation) {
    // Each end lies halfway between a corner and the middle of the diagonal joining its
    // neighbours. For corners (0,0), (100,0), (100,100), (0,100) the mark runs from (25,25) to
    // (75,25), along the edge from corner 1 to corner 2, so it shows where the numbering starts.
    const PixelPt a = {(p[0].x + (p[1].x + p[3].x) / 2) / 2, (p[0].y + (p[1].y + p[3].y) / 2) / 2};
    const PixelPt b = {(p[1].x + (p[0].x + p[2].x) / 2) / 2, (p[1].y + (p[0].y + p[2].y) / 2) / 2};
    ScopedPenBrush pb(dc, PS_SOLID, 1, marked(31), marked(31));
    DrawPixelLine(dc, a, b);
  }
  // lines and layers run in parallel: each text pushed needs its DXF layer name pushed at the same
  // place.
  std::vector<CString> lines;
  std::vector<const char*> layers;
  CString t;
  if (o.showElementNumbers == 1) t.Format("%1d", s.number), lines.push_back(t), layers.push_back("SHELLNUM");
  if (o.showThickness) {
    const float* h = s.thickness;
    // One value is printed when the other three lie within 1e-4 of the first, otherwise all four.
    if (std::fabs(h[0] - h[1]) < 1e-4 && std::fabs(h[0] - h[2]) < 1e-4 && std::fabs(h[0] - h[3]) < 1e-4)
      t.Format("h=%.4g", h[0]);
    else
      t.Format("h=%.4g %.4g %.4g %.4g", h[0], h[1], h[2], h[3]);
    lines.push_back(t), layers.push_back("SHELLTHICKNESS");
  }
  // Material numbers are 1-based; one outside the table gives no label line.
  if (o.showMaterials == 1 && s.material >= 1 && s.material <= Model().materials.GetCount()) {
    const MaterialRecord& mat = Model().materials.GetAt(s.material - 1);
    lines.push_back(o.sectionLabelMode ? CString(MaterialGroupText(mat, o.sectionLabelMode).c_str())
                                       : CString(mat.name.c_str()));
    layers.push_back("SHELLMATERIAL");
  }
  if (!lines.empty())
    DrawElementLabel(dc, centroid, lines, marked(13), 0, TA_CENTER | TA_BOTTOM, nullptr, layers, true);
  if (o.showShellWindCoefficients) DrawShellWindCoefficient(dc, s, c, centroid, marked(26));
  if (o.showLoads) DrawShellLoads(dc, s, marked(19));
}

static void DrawShells(CDC& dc) {
  if (Model().drawOptions.showShells) DrawShownRecords(dc, ShellData().table, DrawShell);
}

// The shells of tower t (the tower display).
static int DrawShellTower(CDC* dc, int t) {
  return DrawTowerRecords(
      ShellData().table, t, dc, [](const ShellElement& e) { return NodeListTower(e.nodes, 4); }, DrawShell);
}

// DrawShells and DrawShellTower are static, so other code reaches them only through the pointers
// set here.
void InstallShellDrawing() {
  SetElementKindDrawing(kKindShells, DrawShells, LargestShellLoad, kPaintShells, DrawShellTower);
}
