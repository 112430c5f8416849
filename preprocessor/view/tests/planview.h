// A plan view of a square viewport for drawing tests: the view transform fitted to the given
// nodes (the hook that lists the shown nodes reads them), work plane 1 at height 0.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "viewtransform.h"

inline void SetUpPlanView(int size, const std::vector<std::array<double, 3>>& nodes) {
  g_viewTransform = ViewTransform();
  ViewportRect = {0, 0, size, size};
  WorkPlaneKind = 1;
  PlanPlatformHeight = 0;
  CurrentElevation.Clear();
  g_viewHooks = ViewHooks();
  g_viewHooks.forEachShownNode = [&nodes](const std::function<void(const double*)>& f) {
    for (auto& n : nodes) f(n.data());
  };
  g_viewTransform.Refresh(true, true, true);
}
