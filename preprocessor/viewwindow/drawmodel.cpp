// drawmodel: the model drawing pass.
#include "viewwindow/drawmodel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "view/axisgrid.h"
#include "view/axisgriddraw.h"
#include "view/coloroptions.h"
#include "region/regiondraw.h"
#include "wind/winddraw.h"
#include "view/loadsymbols.h"
#include "model/interaction.h"
#include "model/modelkinds.h"
#include "view/nodedraw.h"
#include "view/scene.h"
#include "viewwindow/viewinputhooks.h"
#include "view/viewtransform.h"

// Paints the whole model into a lent device context. FitViewToModel puts the viewport, work plane
// and transform into the shared view state; DrawModel reads that state, so the view must be set
// up, by this call or by the caller, before a pass starts. The pass turns the largest load into
// the symbol scale, then runs the draw hooks of the element kinds. Without the depth buffer, later
// items paint over earlier ones, so the order of steps matters.
double LargestModelLoad() {
  double m = 0;
  const NodeLoadArray& N = Model().nodeLoadVectors;
  for (int i = 0; i < N.GetCount(); ++i)
    for (double v : N.GetAt(i).v) m = std::max(m, std::fabs(v));
  // The hook's figure is taken without fabs, so it must be a magnitude: a negative one would lose
  // to m, which starts at 0.
  for (const ElementKindHooks& h : ElementKinds())
    if (h.largestLoad) m = std::max(m, h.largestLoad());
  return m;
}

namespace {
// Whether every point of a meshing boundary lies on the current work plane.
bool BoundaryOnWorkPlane(const std::vector<std::array<double, 3>>& b) {
  const int kind = VekView().workPlaneKind;
  if (kind == 3) return true;
  for (const auto& p : b) {
    if (kind == 1 && std::fabs(p[2] - VekView().planPlatformHeight) > Model().planeTolerance) return false;
    if (kind == 2 && !Model().elevations.current.Contains(p.data())) return false;
  }
  return true;
}
}  // namespace

void DrawModel(CDC& dc, bool fast) {
  UI().ShowStatusText("正在形成图形...");
  const ColorOptions& colours = ViewColors();
  ComputeLoadSymbolScale(LargestModelLoad());
  if (!WindwardMarks().draw) InstallWindwardMarks();
  Depth().background = (COLORREF)colours.back;
  const int kind = VekView().workPlaneKind;
  const DrawOptions& o = Model().drawOptions;
  const bool storeyModel = Model().storeyConfig.storeyCount > 0;
  // Depths left from the previous picture would hide parts of this one. The grids sit in the else
  // branch, so a hidden-line picture has none.
  if (HiddenLineView()) {
    Depth().buffer.Clear();
  } else if ((kind == 1 || (kind == 2 && AxisGrids().validInElevations)) && o.showAxisGrids && AxisGrids().shown) {
    for (size_t g = 0; g < AxisGrids().grids.size(); ++g)
      if (AxisGrids().grids[g]->visible) DrawAxisGrid(dc, *AxisGrids().grids[g], (int)g);
  }
  // The element kinds in the painter's order, the floor regions at their place among them.
  std::vector<const ElementKindHooks*> painted;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.draw) painted.push_back(&h);
  std::stable_sort(painted.begin(), painted.end(),
                   [](const ElementKindHooks* a, const ElementKindHooks* b) { return a->paintRank < b->paintRank; });
  bool regionsDrawn = false;
  auto drawRegions = [&] {
    regionsDrawn = true;
    if (o.showRegions)
      for (const FloorRegion& r : RegionData().regions)
        if (IsRegionInView(r, false)) DrawRegion(dc, r);
  };
  for (const ElementKindHooks* h : painted) {
    // Regions go in just before the first kind ranked above kPaintRegions; a kind of exactly that
    // rank is painted before them.
    if (!regionsDrawn && h->paintRank > kPaintRegions) drawRegions();
    h->draw(dc);
  }
  if (!regionsDrawn) drawRegions();
  if (o.showNodes) {
    auto& T = Model().nodes;
    // Whole-number division sets the step: 12000 nodes give 2, so 6000 are visited, while 9999
    // give 1 and all are.
    const int n = T.GetCount();
    // The fast form thins out the node table (not the storey lists of a storey model's plan).
    const int step = fast && !(kind == 1 && storeyModel) && n / 5000 > 1 ? n / 5000 : 1;
    for (int p = 0; p < n; p += step)
      if (const ModelNode& m = *T.GetAt(p); m.IsShown(true, false)) DrawNode(dc, m);
    auto& S = Model().springs;
    for (int p = 0; p < S.GetCount(); ++p) {
      const NodeSpring& s = *S.GetAt(p);
      const ModelNode* a = Model().nodes.GetByID(s.node1);
      const ModelNode* b = s.node2 > 0 ? Model().nodes.GetByID(s.node2) : nullptr;
      // One hidden end drops the spring; an end that is not found, or a node2 of 0 or less, does
      // not count as hidden.
      if (a && !a->IsShown(true, false)) continue;
      if (b && !b->IsShown(true, false)) continue;
      DrawSpring(dc, s);
    }
  }
  const COLORREF boundary = (COLORREF)colours.items[33];
  for (const auto& b : Model().meshBoundaries) {
    if (b.size() < 2 || !BoundaryOnWorkPlane(b)) continue;
    std::vector<CPoint> pts;
    for (const auto& q : b) {
      const PixelPt p = ProjectPoint(q.data());
      pts.emplace_back(p.x, p.y);
    }
    pts.push_back(pts.front());
    ScopedPenBrush pb(dc, PS_SOLID, 1, boundary, boundary, true);
    dc.Polyline(pts.data(), (int)pts.size());
  }
  if (ViewInput().collectSnapCandidates) ViewInput().collectSnapCandidates();
  UI().ShowStatusText("");
}

void FitViewToModel(int width, int height, int workPlaneKind, bool keepView) {
  VekViewState& v = VekView();
  v.viewport = {0, 0, width, height};
  v.clip = v.viewport;
  v.workPlaneKind = workPlaneKind;
  // Captures nothing and looks the nodes up at each call, so it can stay installed after this
  // function returns. Refresh below fits the view to these nodes.
  v.hooks.forEachShownNode = [](const std::function<void(const double p[3])>& f) {
    auto& T = Model().nodes;
    for (int p = 0; p < T.GetCount(); ++p)
      if (const ModelNode& n = *T.GetAt(p); n.IsShown(false, false)) {
        const double q[3] = {n.x, n.y, n.z};
        f(q);
      }
  };
  v.transform.Refresh(true, !keepView, !keepView);
  // A failed allocation turns the scene's own switch off, and it stays off until a caller sets it
  // again.
  if (Scene().depthBufferEnabled && !Depth().buffer.Allocate()) Scene().depthBufferEnabled = 0;
}
