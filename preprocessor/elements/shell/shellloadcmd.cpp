// shellloadcmd: the load command: a load definition applied to the selected shells, each
// shell's load list changed through one undo group.
#include <cmath>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "view/geometry.h"

// The factor of a load given on the projected area: |unit normal . direction|, or 1.
static double ProjectionFactor(const ShellElement& e, const ShellLoadDef& d) {
  if (!d.projected) return 1;
  // GetNormal does not return a unit vector, so its length is divided out here. The direction is
  // used as entered, which makes the factor a cosine only if that has length 1: a shell tilted by
  // 60 degrees under a vertical unit direction gives 0.5.
  double nrm[3];
  e.GetNormal(nrm);
  double L = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
  // A shell without a usable normal takes the load unreduced, which also avoids a division by
  // zero.
  if (L < 1e-12) return 1;
  return std::fabs((nrm[0] * d.values[4] + nrm[1] * d.values[5] + nrm[2] * d.values[6]) / L);
}

static void Combine(float& x, double v, int mode) {
  // Mode 1 adds, 2 replaces and any other value clears: 3 combined with 2 gives 5, 2 or 0.
  x = mode == 1 ? static_cast<float>(x + v) : mode == 2 ? static_cast<float>(v) : 0.0f;
}

// The work load W of one shell changed by the definition.
static void ApplyDefinition(const ShellElement& e, const ShellLoadDef& d, ShellLoad& W) {
  const int n = e.CornerCount();
  const double* v = d.values;
  // Corner values interpolated over the four points; false when a corner lies outside.
  auto interpolate = [&](double out[4]) {
    // Results go to the caller's own array, so when one corner lies outside the four points the
    // shell's load keeps its old values at all corners.
    double c[4][3];
    if (!e.GetCorners(c)) return false;
    for (int k = 0; k < n; ++k)
      if (!InterpolateFourPoints(d.points[0], d.points[1], d.points[2], d.points[3], v, c[k], out[k])) return false;
    if (n == 3) out[3] = 0;
    return true;
  };
  switch (d.kind) {
    case 1:
      for (int k = 0; k < n; ++k) Combine(W.P[k], v[k], d.mode);
      break;
    case 2: {
      const double f = ProjectionFactor(e, d);
      for (int k = 0; k < n; ++k) Combine(W.PD[k], f * v[k], d.mode);
      // A load has a single direction for all its PD values, so the definition's direction takes
      // over in each mode.
      for (int i = 0; i < 3; ++i) W.dir[i] = static_cast<float>(v[4 + i]);
      break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
      float* a = d.kind == 3 ? W.S : d.kind == 4 ? W.T : d.kind == 5 ? W.Q : W.B;
      for (int i = 0; i < 8; ++i) Combine(a[i], v[i], d.mode);
      break;
    }
    case 7:
      // Hydrostatic loads are not added up: modes 1 and 2 both set new points and weight. Deletion
      // needs only G = 0, since C and N have no effect without it.
      if (d.mode == 3) {
        W.G = 0;
      } else {
        for (int i = 0; i < 3; ++i) W.C[i] = static_cast<float>(v[i]), W.N[i] = static_cast<float>(v[3 + i]);
        W.G = static_cast<float>(v[6]);
      }
      break;
    case 8: {
      if (d.mode == 3) {
        // Deletion does not interpolate, so corners outside the four points are cleared as well.
        for (float& x : W.P) x = 0;
        break;
      }
      double val[4];
      if (!interpolate(val)) break;
      for (int k = 0; k < n; ++k) W.P[k] = static_cast<float>(d.mode == 1 ? W.P[k] + val[k] : val[k]);
      break;
    }
    case 9: {
      if (d.mode == 3) {
        for (float& x : W.PD) x = 0;
        for (float& x : W.dir) x = 0;
        break;
      }
      double val[4];
      if (!interpolate(val)) break;
      const double f = ProjectionFactor(e, d);
      for (int k = 0; k < n; ++k) W.PD[k] = static_cast<float>(d.mode == 1 ? W.PD[k] + f * val[k] : f * val[k]);
      for (int i = 0; i < 3; ++i) W.dir[i] = static_cast<float>(v[4 + i]);
      break;
    }
    default: break;
  }
  // A triangle has no fourth corner or edge. Zeroing those places matters because loads are
  // compared over all their values, and leftovers would make equal triangle loads look different.
  if (n == 3) {
    W.P[3] = W.PD[3] = 0;
    for (float* a : {W.S, W.T, W.Q, W.B}) a[6] = a[7] = 0;
  }
}

void ApplyShellLoad() {
  const int32_t showLoads = Model().drawOptions.showLoads;
  // Load display is switched on for the duration of the edit and the user's setting is put back
  // afterwards.
  Model().drawOptions.showLoads = 1;
  const ShellLoadDef& d = ShellData().settings.loadDef;
  Shells::EditSelectedLoads(
      [&](ShellElement& e, ShellLoad& W) {
        ApplyDefinition(e, d, W);
        return true;
      },
      FindOrAddShellLoad);
  Model().drawOptions.showLoads = showLoads;
  UI().SetModelModified(true);
}
