// regiondraw: region outlines and small regions.
#include "region/regiondraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "region/regionexport.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {
// Gives a node's model coordinates in P and its projected pixel in p. Both are left untouched when
// the node is not found, so callers must test the result.
bool NodePixel(int number, PixelPt& p, double P[3]) {
  const ModelNode* n = Model().nodes.GetByID(number);
  if (!n) return false;
  P[0] = n->x, P[1] = n->y, P[2] = n->z;
  p = ProjectPoint(P);
  return true;
}

bool StoreyDisplayed(int storey) {
  // The flags are shifted by one: storey -1 uses slot 0 and storey 200 uses slot 201, the last one
  // accepted. Other storeys count as not displayed.
  const int flag = storey + 1;
  return flag >= 0 && flag < 202 && Model().storeyConfig.storeyShown[flag];
}

bool RightAngled(const std::vector<std::array<double, 3>>& c) {
  if (c.size() != 4) return false;
  // Each corner is tested between its neighbours; (i + 3) % 4 is the one before, so corner 0 is
  // checked between corners 3 and 1.
  for (int i = 0; i < 4; ++i)
    if (!IsRightAngle(c[(i + 3) % 4].data(), c[i].data(), c[(i + 1) % 4].data())) return false;
  return true;
}
}  // namespace

bool IsRegionInView(const FloorRegion& r, bool useStoreyRange) {
  if (!Model().drawOptions.showRegions || !StoreyDisplayed(r.storey)) return false;
  if (VekView().workPlaneKind == 1 && Model().storeyConfig.storeyCount > 0)
    return useStoreyRange ? Model().storeyRange.Contains(r.storey) : r.storey == Model().storeyConfig.currentStorey;
  return true;
}

void DrawRegion(CDC& dc, const FloorRegion& r) {
  const std::vector<int32_t>& N = r.outline.nodes;
  if (N.size() < 3) return;
  const ColorOptions& co = ViewColors();
  COLORREF colour = (COLORREF)co.items[r.kind == 1 ? 30 : 29];
  // Hidden regions are still drawn, in the background colour, and this takes precedence over the
  // selection colour.
  if (!r.shown)
    colour = (COLORREF)co.back;
  else if (r.selected == 1)
    colour = (COLORREF)co.items[0];
  const ViewRect& v = VekView().viewport;
  // The line width follows the viewport height and the zoom, held between 2 and 2 * b. At a height
  // of 780, b is 6: zoom 1 gives 6, zoom 3 gives 18 cut to 12, and a tiny zoom gives 2. The inner
  // max keeps the upper bound of clamp from falling below the lower one.
  const int b = (v.bottom - v.top) / 130;
  int w = (int)(b * VekView().transform.zoom);
  w = b == 0 ? 2 : std::clamp(w, 2, std::max(2 * b, 2));
  std::vector<CPoint> pts;
  for (int32_t n : N) {
    PixelPt p;
    double P[3];
    // One missing node drops the whole drawing of the region, its small regions included, as
    // nothing has been drawn yet.
    if (!NodePixel(n, p, P)) return;
    pts.emplace_back(p.x, p.y);
  }
  pts.push_back(pts.front());
  {
    ScopedPenBrush pb(dc, PS_SOLID, w, colour, colour, true);
    dc.Polyline(pts.data(), (int)pts.size());
  }
  if (Model().drawOptions.showSmallRegions)
    for (const SmallRegion& s : r.smallRegions) DrawSmallRegion(dc, r, s);
}

void DrawSmallRegion(CDC& dc, const FloorRegion& r, const SmallRegion& s) {
  if (VekView().workPlaneKind == 3 && !StoreyDisplayed(s.storey)) return;
  const ColorOptions& co = ViewColors();
  auto marked = [&](int item) {
    if (!s.shown) return (COLORREF)co.back;
    return s.selected == 1 ? (COLORREF)co.items[0] : (COLORREF)co.items[item];
  };
  // AreaAndCentroid is given a copy because s is const here; of its results only the centroid C is
  // used, to place the labels and the mode 4 symbol.
  SmallRegion copy = s;
  double area = 0, C[3] = {0, 0, 0};
  AreaAndCentroid(copy, r, area, C);
  CString number;
  number.Format("%d", s.number);
  DrawElementLabel(dc, C, {number}, marked(15), 0, TA_CENTER | TA_TOP, nullptr, {"0"}, true);
  if (!Model().drawOptions.showLoads || s.loads.items.empty()) return;
  const COLORREF colour = marked(21);
  std::vector<std::array<double, 3>> c;
  std::vector<PixelPt> px;
  for (int32_t n : s.nodes) {
    PixelPt p;
    double P[3];
    // The number is already drawn at this point, so a missing node costs only the transfer symbol
    // and the load text.
    if (!NodePixel(n, p, P)) return;
    c.push_back({P[0], P[1], P[2]}), px.push_back(p);
  }
  {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    const PixelPt pc = ProjectPoint(C);
    // Both helpers wrap at 4 and so need exactly four corners; they are called only after
    // RightAngled has confirmed that.
    auto mid = [&](int i) { return PixelPt{(px[i].x + px[(i + 1) % 4].x) / 2, (px[i].y + px[(i + 1) % 4].y) / 2}; };
    auto side = [&](int i) {
      double d[3];
      SubVector(c[(i + 1) % 4].data(), c[i].data(), d);
      return VectorLength(d);
    };
    if ((s.mode == 1 || s.mode == 2) && RightAngled(c)) {
      // The two sides that receive no load: the longer pair for one-way spanning (mode 1), the
      // shorter pair otherwise.
      const bool firstLonger = side(0) >= side(1);
      // For a panel with side 0 of 6 and side 1 of 3, mode 1 gives i = 1 and joins the midpoints
      // of the two short sides, while mode 2 gives i = 0 and joins those of the long sides. A
      // square counts as firstLonger.
      const int i = (s.mode == 1) == firstLonger ? 1 : 0;
      DrawPixelLine(dc, mid(i), mid(i + 2));
    } else if (s.mode == 3 && RightAngled(c)) {
      const int i = side(0) <= side(1) ? 0 : 1;  // the short sides are i and i + 2
      const double Lmin = std::min(side(0), side(1)), Lmax = std::max(side(0), side(1));
      double H[3], I[3], J[3], R1[3], R2[3];
      for (int k = 0; k < 3; ++k) {
        H[k] = (c[i][k] + c[(i + 1) % 4][k]) / 2, I[k] = (c[(i + 2) % 4][k] + c[(i + 3) % 4][k]) / 2;
        // J points from one short side to the other with length Lmin / 2, which puts the ridge
        // ends where the 45 degree lines from the corners meet. A 6 by 4 panel has them 2 in from
        // each short side, leaving a ridge of 2; in a square they coincide at the centre.
        J[k] = Lmin / (2 * Lmax) * (I[k] - H[k]);
        R1[k] = H[k] + J[k], R2[k] = I[k] - J[k];
      }
      const PixelPt r1 = ProjectPoint(R1), r2 = ProjectPoint(R2);
      DrawPixelLine(dc, px[i], r1), DrawPixelLine(dc, px[(i + 1) % 4], r1);
      DrawPixelLine(dc, px[(i + 2) % 4], r2), DrawPixelLine(dc, px[(i + 3) % 4], r2);
      DrawPixelLine(dc, r1, r2);
    } else if (s.mode == 4) {
      // This symbol works for any number of corners, so it has no right angle test.
      for (const PixelPt& p : px) DrawPixelLine(dc, p, pc);
    }
  }
  std::vector<CString> lines;
  std::vector<const char*> layers;
  // Lines come out in reverse order of the stored loads, each as key and value with four
  // significant digits, so 12.3456 under key 1 reads 1:12.35. The layers list grows in step, one
  // entry per line.
  for (auto it = s.loads.items.rbegin(); it != s.loads.items.rend(); ++it) {
    CString t;
    t.Format("%d:%.4g", it->first, it->second);
    lines.push_back(t), layers.push_back("STIFFLOAD");
  }
  DrawElementLabel(dc, C, lines, colour, 0, TA_CENTER | TA_TOP, nullptr, layers, true);
}
