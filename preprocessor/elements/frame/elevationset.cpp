// elevationset: normalisation, membership and scaling of the current elevation plane.
#include "frame/elevationset.h"

#include <cmath>

#include "model/othersections.h"
#include "model/projectfile.h"
#include "model/vekstore.h"

bool ElevationContains(const NodePoint& p) { return Model().elevations.Contains(p.x, p.y, p.z); }

void ScaleElevations(double s) { Model().elevations.current.Scale(s); }

namespace {
int (*g_readElevations)(PrjReader&, int) = nullptr;
// The stored plane is normalised after reading, so that its origin and the membership test
// work in length units whatever coefficients the file holds.
int ReadAndNormalize(PrjReader& r, int version) {
  int ok = g_readElevations ? g_readElevations(r, version) : 0;
  if (ok) Model().elevations.current.Normalize();
  return ok;
}
}  // namespace

void InstallElevationSet() {
  ProjectSection& s = ProjectSectionSlot(Model(), 13);
  if (s.read != ReadAndNormalize) {
    g_readElevations = s.read;
    s.read = ReadAndNormalize;
  }
  ElevationPlane& P = Model().elevations.current;
  if (P.a == 0 && P.b == 0 && P.c == 0 && P.d == 0) P.b = 1;
  P.Normalize();
}
