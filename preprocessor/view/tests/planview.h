// A plan view of a square viewport for drawing tests: the view transform fitted to the given
// nodes (the hook that lists the shown nodes reads them), work plane 1 at height 0.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "view/viewtransform.h"

inline void SetUpPlanView(int size, const std::vector<std::array<double, 3>>& nodes) {
  VekView().transform = ViewTransform();
  VekView().viewport = {0, 0, size, size};
  VekView().workPlaneKind = 1;
  VekView().planPlatformHeight = 0;
  Model().elevations.current.Clear();
  VekView().hooks = ViewHooks();
  VekView().hooks.forEachShownNode = [&nodes](const std::function<void(const double*)>& f) {
    for (auto& n : nodes) f(n.data());
  };
  VekView().transform.Refresh(true, true, true);
}
