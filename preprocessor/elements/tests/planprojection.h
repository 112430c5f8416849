// planprojection: the plan projection that the picking tests put in place of the view's: ten
// pixels a unit, x to the right, model y up the screen (negative pixel rows).
#pragma once
#include <cmath>

#include "common/elementpick.h"
#include "model/noncopyable.h"

inline void PlanProjection(const double p[3], int& x, int& y) {
  x = static_cast<int>(std::lround(p[0] * 10));
  y = static_cast<int>(std::lround(-p[1] * 10));
}

// While one lives, picking projects through PlanProjection; the projection it found comes back
// when it goes.
class ScopedPlanProjection : NonCopyable {
 public:
  ScopedPlanProjection() : saved(PickHooks().modelToScreen) { PickHooks().modelToScreen = PlanProjection; }
  ~ScopedPlanProjection() { PickHooks().modelToScreen = saved; }

 private:
  void (*saved)(const double[3], int&, int&);
};
