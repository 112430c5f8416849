// framepick: selection of beam-columns on the screen.
#include "frame/framepick.h"

#include <cmath>
#include <vector>

#include "model/selectfilter.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "view/geometry.h"
#include "common/elementpick.h"
#include "frame/frameelement.h"

namespace {

// 'F', like any letter other than 'B' and 'C', lets every element through. 'C' takes whatever is
// not horizontal, so a sloping member counts with the columns.
bool OfKind(const FrameElement& e, char kind) {
  if (kind == 'B') return e.IsHorizontal();
  if (kind == 'C') return !e.IsHorizontal();
  return true;
}

// The screen ends of a shown element of the kind asked for.
bool Screen(const FrameElement& e, char kind, bool storeyRange, ScreenPoint& a, ScreenPoint& b) {
  NodePoint I, J;
  // a and b are set only when this returns true, so callers must test the result before they use
  // them.
  if (!OfKind(e, kind) || !e.IsShown(true, storeyRange) || !e.GetEnds(I, J)) return false;
  a = ToScreen(I), b = ToScreen(J);
  return true;
}

template <class Match>
bool SelectWhere(bool toggle, bool storeyRange, char kind, Match match) {
  // Without storeys 'B' and 'C' stop here, before the table is searched.
  if (kind != 'F' && Model().storeyConfig.storeyCount <= 0) return false;
  return SelectMatching(FrameData().table, toggle, [&](const FrameElement& e) {
    ScreenPoint a, b;
    return Screen(e, kind, storeyRange, a, b) && match(a, b);
  });
}

}  // namespace

bool FrameTraits::Addressed(const FrameElement& e) {
  const SelectFilter& f = SelectionFilter();
  // Equal flags make no distinction: with both beams and columns off, every element is addressed,
  // just as with both on.
  if (Model().storeyConfig.storeyCount <= 0 || f.beams == f.columns) return true;
  return OfKind(e, f.beams ? 'B' : 'C');
}

bool SelectFramesInRect(int l, int t, int r, int b, bool toggle, bool storeyRange, char kind) {
  auto inside = [&](ScreenPoint p) { return IsStrictlyInsideBox(p.x, p.y, l, t, r, b); };
  // Both ends must lie inside; a member that merely passes through the rectangle is not taken.
  return SelectWhere(toggle, storeyRange, kind, [&](ScreenPoint p, ScreenPoint q) { return inside(p) && inside(q); });
}

bool SelectFramesOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange, char kind) {
  const ScreenPoint u{double(x1), double(y1)}, v{double(x2), double(y2)};
  return SelectWhere(toggle, storeyRange, kind,
                     [&](ScreenPoint p, ScreenPoint q) { return SegmentsCross(u, v, p, q); });
}

bool SelectFramesInPolygon(int n, const int* xs, const int* ys, bool toggle, bool storeyRange, char kind) {
  if (n < 3) return false;
  return SelectWhere(toggle, storeyRange, kind, [&](ScreenPoint p, ScreenPoint q) {
    // Only the ends are tested, so in a concave polygon a member whose middle runs outside still
    // matches.
    return InScreenPolygon(n, xs, ys, p.x, p.y) && InScreenPolygon(n, xs, ys, q.x, q.y);
  });
}

bool PickFrameAtPoint(int x, int y, bool toggle, bool storeyRange, char kind) {
  if (kind != 'F' && Model().storeyConfig.storeyCount <= 0) return false;
  // d is filled only for candidates that return true.
  FrameElement* best = NearestOnScreen(FrameData().table, true, [&](const FrameElement& e, double& d) {
    ScreenPoint a, b;
    if (!Screen(e, kind, storeyRange, a, b)) return false;
    d = DistanceToSegment(a, b, x, y);
    return true;
  });
  if (!best) return false;
  PickToggle(*best, toggle);  // with Shift or Control held a selected member stays selected
  // In the plan of a storey model the same member on the other storeys of the range goes along.
  if (Model().viewSettings.viewMode == 1 && Model().storeyConfig.storeyCount > 0 && storeyRange) {
    NodePoint I, J;
    // The result needs no test: best passed Screen, which requires GetEnds to succeed.
    best->GetEnds(I, J);
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      FrameElement& e = *FrameData().table.GetAt(p);
      NodePoint a, b;
      if (&e == best || e.storey == best->storey || !OfKind(e, kind) || !e.IsShown(true, true) || !e.GetEnds(a, b))
        continue;
      // Compares plan position exactly and ignores z, with no tolerance for rounding.
      auto over = [](const NodePoint& u, const NodePoint& v) { return u.x == v.x && u.y == v.y; };
      // Either end order matches: a beam (0,0,3)-(6,0,3) takes along (6,0,6)-(0,0,6), and a column
      // (0,0,0)-(0,0,3) takes (0,0,3)-(0,0,6).
      if ((over(a, I) && over(b, J)) || (over(a, J) && over(b, I))) PickToggle(e, toggle);
    }
  }
  return true;
}
