// Model-store fixtures of the document tests: records placed straight into the store, for geometry,
// weight and section tests that need no job file.
#pragma once

#include <cstdint>

#include "doc/ModelStore.h"

namespace fx {

// Adds node `number` at (x, y, z) in model units, on storey `storey` (0: none).
inline void AddNode(int number, double x, double y, double z, int storey = 0) {
  ViewNode v;
  v.number = number;
  v.storey = static_cast<int16_t>(storey);
  v.xyz = {x, y, z};
  ModelStore().nodes.Add(v);
}

}  // namespace fx
