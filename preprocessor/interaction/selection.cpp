// selection: the pick order over the element kinds, nodes, regions and axis grids.
#include "interaction/selection.h"

#include <array>
#include <vector>

#include "view/axisgrid.h"
#include "view/axisgriddraw.h"
#include "common/elementpick.h"
#include "region/region.h"
#include "interaction/inputoperation.h"
#include "model/modelkinds.h"
#include "model/nodecommands.h"
#include "model/nodes.h"
#include "model/selectfilter.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "msg/CWnd.h"
#include "view/viewtransform.h"

// Turns a point, rectangle, polygon or line given in view pixels into changes of selection flags.
// An entry point builds one PickRun from the filter, the modifier keys and the view. It passes
// that run to the registered element kinds that have the matching hook and are enabled, then tries
// nodes and small regions. Point picks go on to axis grids and regions. The combined result ends
// in Shown, which asks for a new picture when something changed. ClearSelection and HasSelection
// walk the same stores but read the filter directly.
bool NodeViewPosition(const ModelNode& n, double& sx, double& sy) {
  const double p[3] = {n.x, n.y, n.z};
  VekView().transform.WorldToViewXY(p, sx, sy, nullptr);
  return true;
}

namespace {
// GetKeyState is negative while a key is down, so either modifier turns toggling off.
bool Toggle() { return !(GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0); }
bool DefaultSelection() { return CurrentOperationCode() == kOpDefaultSelection; }
bool StoreyPlan() { return Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1; }

// The pick as the kinds see it, and whether it addresses a kind.
PickRun Run(bool across) {
  // The keys are read once per pick, so the kinds visited in one run follow the same toggle rule.
  // The filter is held by pointer, not copied.
  PickRun run;
  run.filter = &SelectionFilter();
  run.all = DefaultSelection(), run.toggle = Toggle(), run.across = across, run.storeyPlan = StoreyPlan();
  return run;
}
// A kind without a filtered hook can be picked under the default selection only.
bool Enabled(const ElementKindHooks& h, const PickRun& run) {
  return run.all || (h.filtered && h.filtered(*run.filter));
}

// Axis lines (one line) or whole grids (any line of a grid) at the pixel: the first grid hit.
bool PickAxisGrid(int x, int y, bool wholeGrid, bool toggle) {
  // The first visible grid that is hit decides the result. If its line or grid is already selected
  // and toggling is off, the answer is false and later grids are not tried.
  for (auto& g : AxisGrids().grids) {
    int family, index;
    if (!g->visible || !HitTestAxisGrid(*g, x, y, family, index)) continue;
    // 'A' marks a grid selected as a whole, 'B' one that is not. This state is separate from the
    // selected flags of its lines.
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

// Tests the projected position of each shown node, so depth plays no part: nodes behind one
// another in the view are taken together.
bool NodesInPolygon(int n, const int* xs, const int* ys, bool toggle, bool acrossStoreys) {
  bool hit = false;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode* m = Model().nodes.GetAt(p);
    double sx, sy;
    if (!m->IsShown(true, acrossStoreys) || !NodeViewPosition(*m, sx, sy)) continue;
    if (!InScreenPolygon(n, xs, ys, sx, sy)) continue;
    // PickToggle stands before || so that it still runs after the first hit. With the operands
    // swapped, the remaining nodes would be skipped.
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
  const PickRun run = Run(across);
  // memberHit is narrower than any: it is set just for the result kPickMember. Another nonzero
  // result also ends the member loop but lets the picks below run.
  bool any = false, memberHit = false;
  // The line members in the registry's order (beam-columns before walls): the first hit wins.
  for (const ElementKindHooks& h : ElementKinds())
    if (h.pickMemberAt && Enabled(h, run))
      if (const int hit = h.pickMemberAt(x, y, run)) {
        any = true, memberHit = hit == kPickMember;
        break;
      }
  // Nodes are tried even after a member hit, so one click can change both a member and a node.
  if ((run.all || run.filter->nodes) && PickNode(Model(), x, y, run.toggle, VekView().pickTolerance)) any = true;
  // A member hit keeps the click from also reaching the pickAt hooks and small regions.
  if (!memberHit) {
    for (const ElementKindHooks& h : ElementKinds())
      if (h.pickAt && Enabled(h, run) && h.pickAt(x, y, run)) any = true;
    if (run.filter->smallRegions && SelectSmallRegionsAt(x, y, run.toggle, across)) any = true;
  }
  if (!run.all) {
    const SelectFilter& f = *run.filter;
    if (f.axisLines && PickAxisGrid(x, y, false, run.toggle)) any = true;
    if (f.gridLines && PickAxisGrid(x, y, true, run.toggle)) any = true;
    if (f.regions && SelectRegionsAt(x, y, run.toggle, across)) any = true;
  }
  return Shown(any);
}

// The area picks take each kind's elements by themselves: the order of the kinds does not
// change what is selected.
bool SelectInRect(int x1, int y1, int x2, int y2, bool across) {
  const PickRun run = Run(across);
  // The corners may come in any order: a drag from (200, 90) to (120, 50) gives l = 120, r = 200,
  // t = 50, b = 90.
  const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  bool any = false;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.pickInRect && Enabled(h, run) && h.pickInRect(l, t, r, b, run)) any = true;
  if ((run.all || run.filter->nodes) && SelectNodesInRect(Model(), l, t, r, b, run.toggle, across)) any = true;
  if (!run.all && run.filter->smallRegions && SelectSmallRegionsInRect(l, t, r, b, run.toggle, across)) any = true;
  return Shown(any);
}

bool SelectInPolygon(int n, const int* xs, const int* ys, bool across) {
  const PickRun run = Run(across);
  bool any = false;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.pickInPolygon && Enabled(h, run) && h.pickInPolygon(n, xs, ys, run)) any = true;
  if ((run.all || run.filter->nodes) && NodesInPolygon(n, xs, ys, run.toggle, across)) any = true;
  if (!run.all && run.filter->smallRegions && SelectSmallRegionsInPolygon(n, xs, ys, run.toggle, across)) any = true;
  return Shown(any);
}

// The end points go to the hooks in the order given, without the sorting SelectInRect does.
bool SelectOnLine(int x1, int y1, int x2, int y2, bool across) {
  const PickRun run = Run(across);
  bool any = false;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.pickOnLine && Enabled(h, run) && h.pickOnLine(x1, y1, x2, y2, run)) any = true;
  if (!run.all && run.filter->smallRegions && SelectSmallRegionsOnLine(x1, y1, x2, y2, run.toggle, across)) any = true;
  return Shown(any);
}

// With onlyEnabled, a kind lacking a filtered hook keeps its selection. The default selection has
// no influence here, since no PickRun is built.
void ClearSelection(bool onlyEnabled) {
  const SelectFilter& f = SelectionFilter();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.clearSelection && (!onlyEnabled || (h.filtered && h.filtered(f)))) h.clearSelection();
  if (f.nodes || !onlyEnabled)
    for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->selected = 0;
  if (f.axisLines || f.gridLines || !onlyEnabled)
    for (auto& g : AxisGrids().grids) {
      // Whole-grid state and line flags follow their own filter switches, so clearing one can
      // leave the other standing.
      if (f.gridLines || !onlyEnabled) g->selectState = 'B';
      if (f.axisLines || !onlyEnabled)
        for (auto* fam : {&g->lines1, &g->lines2})
          for (AxisLine& l : *fam) l.selected = 0;
    }
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

// Stops at the first selected object found. Without allKinds, selected objects of disabled kinds
// do not count.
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
