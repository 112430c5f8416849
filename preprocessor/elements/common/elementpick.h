// elementpick: selection of elements on the screen, shared by the element kinds.
//
// An element is taken by the pixels of its nodes, projected by the current view's transform
// (or by PickHooks().modelToScreen where a test puts its own). A picked element becomes selected; a selected one is
// unselected only with toggle.
#pragma once

#include "model/modelkinds.h"
#include "model/nodes.h"
#include "model/vekstore.h"

// The picking's part of the model store.
struct ElementPickHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // The projection of a model point to a view pixel; null: the view's transform.
  void (*modelToScreen)(const double p[3], int& x, int& y) = nullptr;
};
inline ElementPickHooks& PickHooks() { return Model().part<ElementPickHooks>(); }

struct ScreenPoint {
  double x, y;
};
ScreenPoint ToScreen(const NodePoint& p);

// Whether segments p1-p2 and q1-q2 cross properly (touching at an end does not count).
bool SegmentsCross(ScreenPoint p1, ScreenPoint p2, ScreenPoint q1, ScreenPoint q2);
// Whether (x, y) lies inside the polygon of n pixels (even-odd rule).
bool InScreenPolygon(int n, const int* xs, const int* ys, double x, double y);
// The distance of (x, y) from the segment a-b.
double DistanceToSegment(ScreenPoint a, ScreenPoint b, double x, double y);

// Pixels from the click within which an element is hit.
constexpr double kHitDistance = 200;

// True when the element's selection changed.
template <class Element>
bool PickToggle(Element& e, bool toggle) {
  if (!e.selected) {
    e.selected = 1;
    return true;
  }
  if (toggle) {
    e.selected = 0;
    return true;
  }
  return false;
}

// Picks every element of the table that match(e) takes; true when any selection changed.
template <class Table, class Match>
bool SelectMatching(Table& t, bool toggle, Match match) {
  bool changed = false;
  for (int p = 0; p < t.GetCount(); ++p) {
    auto& e = *t.GetAt(p);
    if (match(e)) changed = PickToggle(e, toggle) || changed;
  }
  return changed;
}

// The element nearest the click: distance(e, d) gives false for an element out of the question,
// else its distance d in pixels; only elements within kHitDistance count. Of equal distances the
// first in table order wins, or the last with lastOfEqual. Null when none.
template <class Table, class Distance>
auto NearestOnScreen(Table& t, bool lastOfEqual, Distance distance) -> decltype(t.GetAt(0)) {
  decltype(t.GetAt(0)) best = nullptr;
  double bestD = kHitDistance;
  for (int p = 0; p < t.GetCount(); ++p) {
    auto* e = t.GetAt(p);
    double d = 0;
    if (!distance(*e, d)) continue;
    if (d < bestD || (lastOfEqual && d == bestD)) best = e, bestD = d;
  }
  return best;
}

// The registry's pick hooks (PickRun, modelkinds.h) of a kind from its own area selections,
// each taking (..., toggle, storey range) last; a kind's hook struct derives from it.
template <auto InRect, auto InPolygon, auto OnLine>
struct AreaPickHooks {
  static bool PickInRect(int l, int t, int r, int b, const PickRun& run) {
    return InRect(l, t, r, b, run.toggle, run.across);
  }
  static bool PickInPolygon(int n, const int* xs, const int* ys, const PickRun& run) {
    return InPolygon(n, xs, ys, run.toggle, run.across);
  }
  static bool PickOnLine(int x1, int y1, int x2, int y2, const PickRun& run) {
    return OnLine(x1, y1, x2, y2, run.toggle, run.across);
  }
};
// The same with the click of an area kind, tried after the line members and the nodes.
template <auto At, auto InRect, auto InPolygon, auto OnLine>
struct AreaKindPickHooks : AreaPickHooks<InRect, InPolygon, OnLine> {
  static bool PickAt(int x, int y, const PickRun& run) { return At(x, y, run.toggle, run.across); }
};
