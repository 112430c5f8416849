// displayfilter: the layer, storey and number-range filters of the views.
#include "model/displayfilter.h"

#include <iterator>

#include "model/vekstore.h"

// Applies the layer, storey and number tests in turn, stopping at the first failure; a storey
// outside the flag table hides the object, unlike an unknown layer.
bool PassesDisplayFilter(const VekStore& store, int layer, int storey, int range, int number) {
  const auto& layers = store.layers.layers;
  if (layer >= 0 && layer < layers.GetCount() && layers.GetAt(layer).shown != 'Y') return false;
  const int flag = storey + 1;
  const auto& shown = store.storeyConfig.storeyShown;
  if (flag < 0 || flag >= static_cast<int>(std::size(shown)) || !shown[flag]) return false;
  return store.elementFilter.ranges[range].Contains(number);
}

// Without inRange the ground can match, when it is the current storey.
bool InPlanStorey(const VekStore& store, int storey, bool inRange) {
  return inRange ? storey >= 0 && store.storeyRange.Contains(storey) : storey == store.storeyConfig.currentStorey;
}
