// Two project images compared byte for byte, telling where they part.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/modelstore.h"
#include "model/prjio.h"

// Equal byte images, or where they part: the sizes, the first differing byte and the section
// of a newest-version project image it falls in.
inline testing::AssertionResult SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return testing::AssertionSuccess();
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  PrjWriter w;
  w.Bytes("VEKPRJ685", 9);
  int section = 0;
  for (int n = 1; n <= ProjectSectionCount(Model()) && w.Size() <= i; ++n) {
    section = n;
    if (ProjectSectionSlot(Model(), n).write) ProjectSectionSlot(Model(), n).write(w);
  }
  return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at " << i
                                     << " (section " << section << " of a project image)";
}
