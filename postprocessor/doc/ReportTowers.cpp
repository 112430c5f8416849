// postprocessor/doc/ReportTowers: tower of a member or an element from its nodes' heights.
#include "doc/ReportTowers.h"

#include <algorithm>
#include <cmath>

#include "doc/ModelStore.h"
#include "kavellib/records.h"

double AddLoads(const double (*sums)[6], double (*block)[6], int caseCount, const DNumFactors& factors) {
  for (int c = 0; c < caseCount; ++c)
    for (int k = 0; k < 6; ++k) block[c][k] += sums[c][k];
  double g = 0;
  for (int i = 0; i < factors.Entries(); ++i) {
    const int c = factors[i].index;
    if (c >= 1 && c <= caseCount && sums[c - 1][2] < 0) g += factors[i].value * -sums[c - 1][2];
  }
  return g;
}
