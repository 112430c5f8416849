// selection: the pick order over the element kinds, nodes, regions and axis grids.
#include "interaction/selection.h"

#include <array>
#include <vector>

#include "view/axisgrid.h"
#include "view/axisgriddraw.h"
#include "common/elementpick.h"
#include "frame/framepick.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallpick.h"
#include "interaction/inputoperation.h"
#include "model/modelkinds.h"
#include "model/nodecommands.h"
#include "model/nodes.h"
#include "model/selectfilter.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "msg/CWnd.h"
#include "view/viewtransform.h"

bool NodeViewPosition(const ModelNode& n, double& sx, double& sy) {
  const double p[3] = {n.x, n.y, n.z};
  VekView().transform.WorldToViewXY(p, sx, sy, nullptr);
  return true;
}

namespace {
bool Toggle() { return !(GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0); }
bool DefaultSelection() { return CurrentOperationCode() == kOpDefaultSelection; }
bool StoreyPlan() { return Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1; }

// The frame kind the filter asks for: 'F' both (or the default selection), 'B', 'C', 0 none.
char FrameKind(const SelectFilter& f) {
  if (DefaultSelection() || (f.beams && f.columns)) return 'F';
  if (f.beams) return 'B';
  if (f.columns) return 'C';
  return 0;
}

// Axis lines (one line) or whole grids (any line of a grid) at the pixel: the first grid hit.
bool PickAxisGrid(int x, int y, bool wholeGrid, bool toggle) {
  for (auto& g : AxisGrids().grids) {
    int family, index;
    if (!g->visible || !HitTestAxisGrid(*g, x, y, family, index)) continue;
    if (wholeGrid) {
      if (g->selectState == 'A' && !toggle) return false;
      g->selectState = g->selectState == 'A' ? 'B' : 'A';
    } else {
      AxisLine& l = (family == 0 ? g->lines1 : g->lines2)[(size_t)index];
      if (l.selected && !toggle) return false;
      l.selected = l.selected ? 0 : 1;
    }
    return true;
  }
  return false;
}

bool NodesInPolygon(int n, const int* xs, const int* ys, bool toggle, bool acrossStoreys) {
  bool hit = false;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode* m = Model().nodes.GetAt(p);
    double sx, sy;
    if (!m->IsShown(true, acrossStoreys) || !NodeViewPosition(*m, sx, sy)) continue;
    if (!InScreenPolygon(n, xs, ys, sx, sy)) continue;
    hit = PickToggle(*m, toggle) || hit;
  }
  return hit;
}

// A pick that changed the selection shows it at once: the next picture draws the selected objects
// in the selection colour, before the command applies anything to them.
bool Shown(bool any) {
  if (any && VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
  return any;
}
}  // namespace

bool SelectAtPoint(int x, int y, bool across) {
  const SelectFilter& f = SelectionFilter();
  const bool all = DefaultSelection(), toggle = Toggle();
  bool any = false, memberHit = false;
  if (StoreyPlan()) {
    // A column hit on the plan does not keep the shells and solids from being tried.
    if ((all || f.columns) && PickFrameAtPoint(x, y, toggle, across, 'C'))
      any = true;
    else if ((all || f.beams) && PickFrameAtPoint(x, y, toggle, across, 'B'))
      any = memberHit = true;
    else if ((all || f.walls) && PickWall(x, y, toggle, across))
      any = memberHit = true;
  } else {
    const char k = FrameKind(f);
    if (k && PickFrameAtPoint(x, y, toggle, across, k))
      any = memberHit = true;
    else if ((all || f.walls) && PickWall(x, y, toggle, across))
      any = true;  // a wall hit without storeys still lets shells and solids be tried
  }
  if ((all || f.nodes) && PickNode(x, y, toggle, VekView().pickTolerance)) any = true;
  if (!memberHit) {
    if ((all || f.shells) && PickShell(x, y, toggle, across)) any = true;
    if ((all || f.solids) && PickSolid(x, y, toggle, across)) any = true;
    if (f.smallRegions && SelectSmallRegionsAt(x, y, toggle, across)) any = true;
  }
  if (!all) {
    if (f.axisLines && PickAxisGrid(x, y, false, toggle)) any = true;
    if (f.gridLines && PickAxisGrid(x, y, true, toggle)) any = true;
    if (f.regions && SelectRegionsAt(x, y, toggle, across)) any = true;
  }
  return Shown(any);
}

bool SelectInRect(int x1, int y1, int x2, int y2, bool across) {
  const SelectFilter& f = SelectionFilter();
  const bool all = DefaultSelection(), toggle = Toggle();
  const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  bool any = false;
  if ((all || f.shells) && SelectShellsInRect(l, t, r, b, toggle, across)) any = true;
  if ((all || f.solids) && SelectSolidsInRect(l, t, r, b, toggle, across)) any = true;
  if (const char k = FrameKind(f); k && SelectFramesInRect(l, t, r, b, toggle, across, k)) any = true;
  if ((all || f.walls) && SelectWallsInRect(l, t, r, b, toggle, across)) any = true;
  if ((all || f.nodes) && SelectNodesInRect(l, t, r, b, toggle, across)) any = true;
  if (!all && f.smallRegions && SelectSmallRegionsInRect(l, t, r, b, toggle, across)) any = true;
  return Shown(any);
}

bool SelectInPolygon(int n, const int* xs, const int* ys, bool across) {
  const SelectFilter& f = SelectionFilter();
  const bool all = DefaultSelection(), toggle = Toggle();
  bool any = false;
  if ((all || f.shells) && SelectShellsInPolygon(n, xs, ys, toggle, across)) any = true;
  if ((all || f.solids) && SelectSolidsInPolygon(n, xs, ys, toggle, across)) any = true;
  if ((all || f.walls) && SelectWallsInPolygon(n, xs, ys, toggle, across)) any = true;
  if (const char k = FrameKind(f); k && SelectFramesInPolygon(n, xs, ys, toggle, across, k)) any = true;
  if ((all || f.nodes) && NodesInPolygon(n, xs, ys, toggle, across)) any = true;
  if (!all && f.smallRegions && SelectSmallRegionsInPolygon(n, xs, ys, toggle, across)) any = true;
  return Shown(any);
}

bool SelectOnLine(int x1, int y1, int x2, int y2, bool across) {
  const SelectFilter& f = SelectionFilter();
  const bool all = DefaultSelection(), toggle = Toggle();
  bool any = false;
  if ((all || f.shells) && SelectShellsOnLine(x1, y1, x2, y2, toggle, across)) any = true;
  if ((all || f.solids) && SelectSolidsOnLine(x1, y1, x2, y2, toggle, across)) any = true;
  if (const char k = FrameKind(f); k && SelectFramesOnLine(x1, y1, x2, y2, toggle, across, k)) any = true;
  if ((all || f.walls) && SelectWallsOnLine(x1, y1, x2, y2, toggle, across)) any = true;
  if (!all && f.smallRegions && SelectSmallRegionsOnLine(x1, y1, x2, y2, toggle, across)) any = true;
  return Shown(any);
}

void ClearSelection(bool onlyEnabled) {
  const SelectFilter& f = SelectionFilter();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.clearSelection && (!onlyEnabled || (h.filtered && h.filtered(f)))) h.clearSelection();
  if (f.nodes || !onlyEnabled)
    for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->selected = 0;
  if (f.axisLines || f.gridLines || !onlyEnabled)
    for (auto& g : AxisGrids().grids) {
      if (f.gridLines || !onlyEnabled) g->selectState = 'B';
      if (f.axisLines || !onlyEnabled)
        for (auto* fam : {&g->lines1, &g->lines2})
          for (AxisLine& l : *fam) l.selected = 0;
    }
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

bool HasSelection(bool allKinds) {
  const SelectFilter& f = SelectionFilter();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.anySelected && (allKinds || (h.filtered && h.filtered(f))) && h.anySelected()) return true;
  if (f.nodes || allKinds)
    for (int p = 0; p < Model().nodes.GetCount(); ++p)
      if (Model().nodes.GetAt(p)->selected) return true;
  // The axis grids: a picked line, or a whole grid picked by one of its lines.
  if (f.axisLines || f.gridLines || allKinds)
    for (const auto& g : AxisGrids().grids) {
      if ((f.gridLines || allKinds) && g->selectState == 'A') return true;
      if (f.axisLines || allKinds)
        for (const auto* fam : {&g->lines1, &g->lines2})
          for (const AxisLine& l : *fam)
            if (l.selected) return true;
    }
  return false;
}
