// elementsort: the order of the element sort command, shared by every element kind.
//
// Each element gives its number, a group (its layer when sorting by layer or without storeys,
// else its storey) and a reference point (its centroid). Sort modes 1 .. 6 order by the
// coordinates in the mode's axis order (coordinates within the node spacing of the first of a
// run count as equal, so the order is a strict weak order whatever the data), modes 7 and 8 by
// group (elements without a group last), mode 20 (the export's order of beam-column groups) by
// group as well; the number decides last.
#pragma once

#include <vector>

struct ElementSortKey {
  int number = 0;
  int group = 0;
  double point[3] = {};
};

// Sorts the keys in place in the order of the sort mode.
void SortElementKeys(std::vector<ElementSortKey>& keys, int mode, double tol);
