// nodedraw: nodes and springs.
#include "view/nodedraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "view/coloroptions.h"
#include "view/dxfdraw.h"
#include "kavellib/kavelfunc.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {

int ViewWidth() {
  const ViewRect& r = VekView().viewport;
  // The minimum of 1 matters because DrawSpringSymbol divides by this width.
  return std::max(r.right - r.left, 1);
}
double Zoom() { return VekView().transform.zoom; }

// Screen direction of a model direction (unit, y down); false when it points at the viewer.
bool ScreenDir(const double v[3], double& dx, double& dy) {
  double s[3] = {v[0], v[1], v[2]};
  // ScreenDirection overwrites its argument, so it works on a copy. The y component is negated
  // because pixel rows grow downwards.
  if (!ScreenDirection(s)) return false;
  dx = s[0], dy = -s[1];
  return true;
}
}  // namespace

COLORREF LayerColour(int layer, COLORREF fallback) {
  if (!ViewColors().toLayer) return fallback;
  const auto& L = Model().layers.layers;
  // Layer indices count from 0; a node with an index outside the table keeps the fallback colour.
  if (layer < 0 || layer >= L.GetCount()) return fallback;
  return (COLORREF)L.GetAt(layer).colour;
}

int NodeDiscRadius() {
  const double z = Zoom();
  // The divisor falls in steps as the zoom rises, so discs grow more slowly than the model. A
  // window 1400 wide gives radius 4 at zoom 1 and 9 at zoom 5. The limit 0.999999 lets a zoom a
  // rounding error below 1 count as 1.
  const int f = z < 0.999999 ? 350 : z < 2 ? 300 : z < 3 ? 250 : z < 4 ? 200 : 150;
  return std::max(ViewWidth() / f, 1);
}

void DrawNode(CDC& dc, const ModelNode& n) {
  const ColorOptions& c = ViewColors();
  COLORREF colour = LayerColour(n.layer, (COLORREF)c.items[1]);
  // The order sets the priority: selection overrides the background colour of a node not shown,
  // which overrides the layer colour. Drawing in the background colour is what erases a node.
  if (!n.shown) colour = (COLORREF)c.back;
  if (n.selected == 1) colour = (COLORREF)c.items[0];
  const double p[3] = {n.x, n.y, n.z};
  DrawNodeAt(dc, n, p, colour);
}

void DrawNodeAt(CDC& dc, const ModelNode& n, const double p[3], COLORREF colour) {
  const ColorOptions& c = ViewColors();
  double depth = 0;
  const PixelPt q = ProjectPoint(p, &depth);
  const int r = NodeDiscRadius();
  const bool dxf = DxfRunning();
  // Nodes outside the window are skipped on the screen only; an export must still write them. The
  // depth test that follows applies to both.
  if (!dxf && IsOutsideView(q.x, q.y)) return;
  if (HiddenLineView() && !DepthMarkVisible(q.x, q.y, depth, !n.shown)) return;
  // In a DXF export the disc is a circle of its pixel radius in model units, facing the viewer.
  if (dxf && VekView().transform.PixelsPerUnit() > 0)
    g_dxfWriter.Circle(p, r / VekView().transform.PixelsPerUnit(), VekView().transform.viewDir,
                       DxfOutlineLayer("NODE", n.layer));
  {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    // At radius 1 or less a single pixel replaces the ellipse.
    if (r <= 1)
      dc.SetPixel(q.x, q.y, colour);
    else
      dc.Ellipse(q.x - r, q.y - r, q.x + r + 1, q.y + r + 1);
  }
  const DrawOptions& o = Model().drawOptions;
  if (o.showSupports == 1) DrawNodeAttributes(dc, n, q.x, q.y, r);
  if (o.showLoads) {
    COLORREF lc = (COLORREF)c.items[16];
    if (!n.shown) lc = (COLORREF)c.back;
    if (n.selected == 1) lc = (COLORREF)c.items[0];
    DrawNodeLoads(dc, n, lc);
  }
  COLORREF tc = (COLORREF)c.items[10];
  if (!n.shown) tc = (COLORREF)c.back;
  if (n.selected == 1) tc = (COLORREF)c.items[0];
  std::vector<CString> lines;
  std::vector<const char*> layers;
  CString t;
  // A text and its layer are pushed together, since DrawElementLabel pairs them by index;
  // switching one kind of line off then leaves the others on their own layers.
  if (o.showNodeNumbers == 1) t.Format("%1d", n.number), lines.push_back(t), layers.push_back("NODENUM");
  if (o.showTowerNumbers) t.Format("塔%d", n.tower), lines.push_back(t), layers.push_back("0");
  // A temperature is written only when showLoads is exactly 1, while the arrows above appear for
  // any nonzero setting.
  if (o.showLoads == 1 && std::fabs(n.temperature) >= 1e-5) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", n.temperature);
    lines.push_back(CompressFloatString(buf, 1)), layers.push_back("NODETEMPERATURE");
  }
  if (!lines.empty()) DrawElementLabel(dc, p, lines, tc, 0, TA_LEFT | TA_BOTTOM, nullptr, layers, true);
}

void DrawNodeAttributes(CDC& dc, const ModelNode& n, int x, int y, int nodeRadius) {
  const ColorOptions& c = ViewColors();
  COLORREF colour = (COLORREF)c.items[24];
  if (!n.shown) colour = (COLORREF)c.back;
  if (n.selected == 1) colour = (COLORREF)c.items[0];
  const int w = ViewWidth();
  const double z = Zoom();
  // g is the length of a restraint line and q the radius of its end circle, both in pixels. At
  // width 1400 and zoom 1, g is 36 (capped at 155) and q is the larger of 6 and 8.
  const int g = std::min((int)((z + 0.8) * w / 70), w / 9);
  const int q = std::max(g / 6, w / 164);
  ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour, true);
  // Bits 0 to 5 are the six restraints, two per axis; higher bits are ignored.
  if (n.restraint & 63) {
    double dir[3][2] = {};
    bool ok[3];
    for (int a = 0; a < 3; ++a) {
      double v[3] = {0, 0, 0};
      v[a] = 1;
      ok[a] = ScreenDir(v, dir[a][0], dir[a][1]);
    }
    for (int j = 0; j < 6; ++j) {
      // Bits j and j + 3 share an axis. An axis pointing at the viewer has no screen direction and
      // is left out.
      if (!(n.restraint & (1 << j)) || !ok[j % 3]) continue;
      // The upper three bits are drawn the opposite way and end in a circle, so both restraints of
      // an axis stay visible. A value of 9 (bits 0 and 3) gives a plain line along +x and a line
      // with a circle along -x.
      const double s = j < 3 ? 1 : -1;
      const PixelPt e = {x + (int)std::lround(s * g * dir[j % 3][0]), y + (int)std::lround(s * g * dir[j % 3][1])};
      DrawPixelLine(dc, {x, y}, e);
      if (j >= 3) dc.Ellipse(e.x - q, e.y - q, e.x + q + 1, e.y + q + 1);
    }
  }
  if (n.massIndex > 0) {
    // Adding the node's radius keeps the mass ring from shrinking inside the disc.
    const int R = (int)(std::min(z, w / 100.0) * w / 300) + nodeRadius;
    dc.Ellipse(x - R, y - R, x + R + 1, y + R + 1);
  }
  const auto& D = Model().nodeDisps;
  for (int i = 0; i < D.GetCount(); ++i) {
    const NodeDisplacement& d = D.GetAt(i);
    // The scan goes on after a match, so a node with several displacement records gets a symbol
    // for each that has a screen direction.
    if (d.node != n.number) continue;
    double dx, dy;
    const double dir[3] = {d.direction[0], d.direction[1], d.direction[2]};
    if (!ScreenDir(dir, dx, dy)) continue;
    // The stem is 2g long, twice a restraint line, so its crossbar stays clear of a restraint on
    // the same axis.
    const PixelPt e = {x + (int)std::lround(2 * g * dx), y + (int)std::lround(2 * g * dy)};
    DrawPixelLine(dc, {x, y}, e);
    // (-dy, dx) is the stem turned by 90 degrees; half of g to each side makes the bar g long.
    const int hx = (int)std::lround(-dy * g / 2), hy = (int)std::lround(dx * g / 2);
    DrawPixelLine(dc, {e.x - hx, e.y - hy}, {e.x + hx, e.y + hy});
    if (d.kind != 1) dc.Ellipse(e.x - q, e.y - q, e.x + q + 1, e.y + q + 1);
  }
}

void DrawNodeLoads(CDC& dc, const ModelNode& n, COLORREF colour) {
  const Vector6* load = CaseRecord(n.loads, Model().project.currentLoadCase, Model().nodeLoadVectors);
  // Without a record for the current load case nothing is drawn.
  if (!load) return;
  const Vector6& v = *load;
  const double P[3] = {n.x, n.y, n.z};
  const double* N = VekView().transform.viewDir;
  // This must live until the loop ends: DrawLoadArrow reads the layer at the time it exports, and
  // the destructor restores the previous one.
  DxfLoadLayer layer("NODELOAD");
  for (int j = 0; j < 6; ++j) {
    double D[3] = {0, 0, 0};
    D[j % 3] = 1;
    // Components 3 to 5 use the same axes as 0 to 2 but are drawn as moments. Zero components need
    // no test here, since DrawLoadArrow skips them.
    DrawLoadArrow(dc, P, D, v.v[j], N, colour, j >= 3, true, nullptr);
  }
}

// (dx, dy) must be a unit vector in pixel space and L a length in pixels, as they are multiplied
// directly.
void DrawSpringSymbol(CDC& dc, int x, int y, double dx, double dy, double L, bool torsional, bool between) {
  const int w = ViewWidth();
  // Longer springs get more zigzag steps: 140 pixels in a window 1400 wide give 6, and short ones
  // keep 5.
  int n = (int)(L * 60 / w);
  if (n < 5) n = 5;
  const double s = L / n, c = L / (n + 1);
  // Along the axis (dx, dy) and across it (-dy, dx); a torsional spring starts on the other side.
  const double side0 = torsional ? -0.5 : 0.5;
  std::vector<CPoint> pts{CPoint(x, y)};
  for (int k = 1; k <= n; ++k) {
    // Points alternate half a step to either side; the last has no offset, so the symbol ends
    // exactly on the axis at L.
    const double along = k * s, across = k == n ? 0 : s * ((k % 2) ? side0 : -side0);
    pts.emplace_back(x + (int)std::lround(along * dx - across * dy), y + (int)std::lround(along * dy + across * dx));
  }
  dc.Polyline(pts.data(), (int)pts.size());
  if (torsional) {
    // The circle sits halfway along a spring between two nodes and at the free end of one with a
    // single node.
    const double at = between ? L / 2 : L;
    const int cx = x + (int)std::lround(at * dx), cy = y + (int)std::lround(at * dy), r = (int)std::lround(c);
    CBrush hollow;
    // A null brush leaves the circle unfilled, so the zigzag under it stays visible.
    hollow.m_null = true;
    CBrush* old = dc.SelectObject(&hollow);
    dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    dc.SelectObject(old);
  }
}

void DrawLinkSpring(CDC& dc, int ax, int ay, int bx, int by, bool torsional, bool between) {
  const double L = std::hypot(double(bx - ax), double(by - ay));
  // Two nodes projected onto the same pixel would otherwise divide by zero.
  if (L < 0.5) return;
  DrawSpringSymbol(dc, ax, ay, (bx - ax) / L, (by - ay) / L, L, torsional, between);
}

void DrawSpring(CDC& dc, const NodeSpring& s) {
  if (s.IsNull()) return;
  const ColorOptions& c = ViewColors();
  COLORREF colour = (COLORREF)c.items[24];
  if (s.drawState != 'A') colour = (COLORREF)c.back;
  if (s.selectState == 'A') colour = (COLORREF)c.items[0];
  const ModelNode* a = Model().nodes.GetByID(s.node1);
  if (!a) return;
  const int w = ViewWidth();
  const double z = Zoom();
  // At width 1400 and zoom 1 this is 19 pixels, capped at 127 when zoomed in. A spring with one
  // node adds w / 60 below, making 42.
  double L = std::min((int)(w * z / 73), w / 11);
  const bool erasing = s.drawState != 'A';
  double da = 0;
  const double pa[3] = {a->x, a->y, a->z};
  const PixelPt A = ProjectPoint(pa, &da);
  PixelPt textAt = A;
  ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
  if (s.node2 <= 0) {
    L += w / 60;
    double dx, dy;
    if (HiddenLineView() && !DepthMarkVisible(A.x, A.y, da, erasing)) return;
    // A direction towards the viewer has no length on the screen, so the symbol is drawn to the
    // right instead of vanishing.
    if (!ScreenDir(s.direction, dx, dy)) dx = 1, dy = 0;
    // A spring of negligible stiffness gets no symbol, but its label is still drawn below.
    if (s.stiffness > 1e-8) DrawSpringSymbol(dc, A.x, A.y, dx, dy, L, s.kind != 0, false);
    textAt = {A.x + (int)std::lround(L * dx / 2), A.y + (int)std::lround(L * dy / 2)};
  } else {
    const ModelNode* b = Model().nodes.GetByID(s.node2);
    if (!b) return;
    double db = 0;
    const double pbp[3] = {b->x, b->y, b->z};
    const PixelPt B = ProjectPoint(pbp, &db);
    // Both ends must pass the depth test; one covered node hides the whole spring and its label.
    if (HiddenLineView() && (!DepthMarkVisible(A.x, A.y, da, erasing) || !DepthMarkVisible(B.x, B.y, db, erasing)))
      return;
    if (s.stiffness > 1e-8) DrawLinkSpring(dc, A.x, A.y, B.x, B.y, s.kind != 0, true);
    textAt = {(A.x + B.x) / 2, (A.y + B.y) / 2};
  }
  CString text;
  const DrawOptions& o = Model().drawOptions;
  if (o.showElementNumbers == 1) text.Format("%d", s.number);
  if (o.showReleases && s.oneWay > 0) {
    if (!text.IsEmpty()) text += " ";
    // 1 gives the first sign, any larger value the second; 0 adds nothing because of the test
    // above.
    text += s.oneWay == 1 ? "拉" : "压";
  }
  if (!text.IsEmpty()) DrawLoadText(dc, textAt.x, textAt.y, text, colour, 0, TA_CENTER | TA_BOTTOM);
}
