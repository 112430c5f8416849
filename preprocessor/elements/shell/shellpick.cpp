// shellpick: selection of shells on the screen, by the screen points of their corners.
#include <cmath>
#include <vector>

#include "model/vekstore.h"
#include "view/geometry.h"
#include "common/elementpick.h"
#include "polygon/screenpolygon.h"
#include "shell/shell.h"

namespace {

// The integer screen points of a shown shell's corners; false for a shell not shown or one
// whose corner is missing.
bool Corners(const ShellElement& e, bool storeyRange, int& n, ScreenPoint P[4]) {
  if (!e.IsShown(true, storeyRange)) return false;
  n = e.CornerCount();
  for (int k = 0; k < n; ++k) {
    if (!Model().nodes.IsValidID(e.nodes[k])) return false;
    NodePoint p;
    Model().nodes.GetByID(e.nodes[k])->GetPoint(p);
    P[k] = ToScreen(p);
  }
  return true;
}

template <class Match>
bool SelectWhere(bool toggle, bool storeyRange, Match match) {
  return SelectMatching(ShellData().table, toggle, [&](const ShellElement& e) {
    int n = 0;
    ScreenPoint P[4];
    return Corners(e, storeyRange, n, P) && match(n, P);
  });
}

}  // namespace

int ShellPickDistance(const ShellElement& e, int x, int y) {
  int n = 0, xs[4], ys[4];
  double cx = 0, cy = 0;
  for (int k = 0; k < e.CornerCount(); ++k, ++n) {
    if (!Model().nodes.IsValidID(e.nodes[k])) return 0;
    NodePoint p;
    Model().nodes.GetByID(e.nodes[k])->GetPoint(p);
    const ScreenPoint s = ToScreen(p);
    xs[k] = static_cast<int>(s.x), ys[k] = static_cast<int>(s.y);
    cx += xs[k], cy += ys[k];
  }
  const ScreenPolygon poly(n, xs, ys);
  if (!poly.Contains(x, y)) return 0;
  return static_cast<int>(std::hypot(x - cx / n, y - cy / n)) + 1;
}

bool SelectShellsInRect(int l, int t, int r, int b, bool toggle, bool storeyRange) {
  return SelectWhere(toggle, storeyRange, [&](int n, const ScreenPoint* P) {
    for (int k = 0; k < n; ++k)
      if (!IsStrictlyInsideBox(P[k].x, P[k].y, l, t, r, b)) return false;
    return true;
  });
}

bool SelectShellsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange) {
  const ScreenPoint u{double(x1), double(y1)}, v{double(x2), double(y2)};
  return SelectWhere(toggle, storeyRange, [&](int n, const ScreenPoint* P) {
    for (int k = 0; k < n; ++k)
      if (SegmentsCross(u, v, P[k], P[(k + 1) % n])) return true;
    return false;
  });
}

bool SelectShellsInPolygon(int count, const int* xs, const int* ys, bool toggle, bool storeyRange) {
  if (count < 3) return false;
  const ScreenPolygon poly(count, xs, ys);
  return SelectWhere(toggle, storeyRange, [&](int n, const ScreenPoint* P) {
    for (int k = 0; k < n; ++k)
      if (!poly.Contains(static_cast<int>(P[k].x), static_cast<int>(P[k].y))) return false;
    return true;
  });
}

bool PickShell(int x, int y, bool toggle, bool storeyRange) {
  // In the plan of a storey model the shells of the storeys shown lie on one another: every one
  // under the cursor is taken. Elsewhere the nearest centre within 100 pixels.
  const bool all = Model().viewSettings.viewMode == 1 && Model().storeyConfig.storeyCount > 0;
  ShellElement* best = nullptr;
  int bestD = 100;
  bool changed = false;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement& e = *ShellData().table.GetAt(p);
    if (!e.IsShown(true, storeyRange)) continue;
    const int d = ShellPickDistance(e, x, y);
    if (d == 0) continue;
    if (all)
      changed = PickToggle(e, toggle) || changed;
    else if (d < bestD)
      best = &e, bestD = d;
  }
  if (best) changed = PickToggle(*best, toggle);
  return changed;
}
