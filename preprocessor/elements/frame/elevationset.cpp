// elevationset: normalisation, membership and scaling of the current elevation plane.
#include "elements/frame/elevationset.h"

#include <cmath>

#include "app/othersections.h"
#include "app/projectfile.h"
#include "elements/frame/frameelement.h"

// A plane whose normal is a unit vector already is kept bit for bit: dividing by a norm that
// differs from 1 in the last place would change the coefficients at every save and read, so a
// project would not read back to the bytes it was written from.
void NormalizeElevation(double P[4]) {
  double n = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
  if (n > 1e-10 && std::fabs(n - 1) > 1e-12)
    for (int i = 0; i < 4; ++i) P[i] /= n;
}

void ElevationOrigin(double out[3]) {
  const double* P = g_Elevations.plane;
  for (int i = 0; i < 3; ++i) out[i] = -P[3] * P[i];
}

bool ElevationContains(const NodePoint& p) {
  const double* P = g_Elevations.plane;
  return std::fabs(P[0] * p.x + P[1] * p.y + P[2] * p.z + P[3]) < g_Elevations.tolerance;
}

bool ElevationContainsFrame(const FrameElement& e) {
  NodePoint I, J;
  return e.GetEnds(I, J) && ElevationContains(I) && ElevationContains(J);
}

void ScaleElevations(double s) {
  g_Elevations.plane[3] *= s;
  g_Elevations.tolerance *= s;
}

namespace {
int (*g_readElevations)(PrjReader&, int) = nullptr;
// The stored plane is normalised after reading, so that its origin and the membership test
// work in length units whatever coefficients the file holds.
int ReadAndNormalize(PrjReader& r, int version) {
  int ok = g_readElevations ? g_readElevations(r, version) : 0;
  if (ok) NormalizeElevation(g_Elevations.plane);
  return ok;
}
}  // namespace

void InstallElevationSet() {
  ProjectSection& s = ProjectSectionSlot(13);
  if (s.read != ReadAndNormalize) {
    g_readElevations = s.read;
    s.read = ReadAndNormalize;
  }
  double* P = g_Elevations.plane;
  if (P[0] == 0 && P[1] == 0 && P[2] == 0 && P[3] == 0) P[1] = 1;
}
