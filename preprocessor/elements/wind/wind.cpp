// wind: code tables, wind pressure, windward faces and the wind project section.
#include "wind/wind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodeloads.h"
#include "model/othersections.h"
#include "model/prjfields.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"
#include "wall/wallelement.h"

namespace {

// Computes static wind pressure from the load code's tables and keeps the windward faces that
// members refer to by number. WindPressure turns a model point into metres above ground, takes the
// height factor, then multiplies by either the gust factor or the vibration factor, which combines
// pulsation, mode shape and influence. AssignWindFaces writes face numbers into members, and
// during an export VisitWindEdges turns those numbers back into band heights and coefficients.
// Both halves share the parameters in WindData() and the face list in Model(). InstallWind must
// run first, since it connects these functions to the project section, the unit scaling and the
// export hooks.
constexpr double kDeg = std::numbers::pi / 180.0;

// Height factor μz, heights in metres; rows A .. D.
constexpr double kMuZHeights[19] = {5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 250, 300, 350, 400, 450};
// The row is the terrain value and the columns follow kMuZHeights. The low end of a row can be
// flat: class D stays at 0.62 from 5 m to 30 m.
constexpr double kMuZ[4][19] = {
    {1.17, 1.38, 1.52, 1.63, 1.80, 1.92, 2.03, 2.12, 2.20, 2.27, 2.34, 2.40, 2.64, 2.83, 2.99, 3.12, 3.12, 3.12, 3.12},
    {1.00, 1.00, 1.14, 1.25, 1.42, 1.56, 1.67, 1.77, 1.86, 1.95, 2.02, 2.09, 2.38, 2.61, 2.80, 2.97, 3.12, 3.12, 3.12},
    {0.74, 0.74, 0.74, 0.84, 1.00, 1.13, 1.25, 1.35, 1.45, 1.54, 1.62, 1.70, 2.03, 2.30, 2.54, 2.75, 2.94, 3.12, 3.12},
    {0.62, 0.62, 0.62, 0.62, 0.62, 0.73, 0.84, 0.93, 1.02, 1.11, 1.19, 1.27, 1.61, 1.92, 2.19, 2.45, 2.68, 2.91, 3.12},
};

// Gust factor βgz.
constexpr double kGustHeights[16] = {5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 250, 300};
// Rows are terrain classes as in kMuZ, but the heights are the shorter list kGustHeights, so the
// two tables cannot share a column index.
constexpr double kGust[4][16] = {
    {1.69, 1.63, 1.60, 1.58, 1.54, 1.52, 1.51, 1.49, 1.48, 1.47, 1.47, 1.46, 1.43, 1.42, 1.40, 1.39},
    {1.88, 1.78, 1.72, 1.69, 1.64, 1.60, 1.58, 1.56, 1.54, 1.53, 1.52, 1.51, 1.47, 1.44, 1.42, 1.41},
    {2.30, 2.10, 1.99, 1.92, 1.83, 1.77, 1.73, 1.69, 1.66, 1.64, 1.62, 1.60, 1.54, 1.50, 1.46, 1.44},
    {3.21, 2.76, 2.54, 2.39, 2.21, 2.09, 2.01, 1.94, 1.89, 1.85, 1.81, 1.78, 1.67, 1.60, 1.55, 1.51},
};

// Pulsation amplification ξ over w0·T1² (kN·s²/m²), by structure kind.
constexpr double kXiX[18] = {0.01, 0.02, 0.04, 0.06, 0.08, 0.10, 0.20, 0.40, 0.60,
                             0.80, 1.00, 2.00, 4.00, 6.00, 8.00, 10.0, 20.0, 30.0};
// The row is structureKind, 0 to 2; PulsationFactor limits the index to 2 to stay inside the
// table.
constexpr double kXi[3][18] = {
    {1.47, 1.57, 1.69, 1.77, 1.83, 1.88, 2.04, 2.24, 2.36, 2.46, 2.53, 2.80, 3.09, 3.28, 3.42, 3.54, 3.91, 4.14},
    {1.26, 1.32, 1.39, 1.44, 1.47, 1.50, 1.61, 1.73, 1.81, 1.88, 1.93, 2.10, 2.30, 2.43, 2.52, 2.60, 2.85, 3.01},
    {1.11, 1.14, 1.17, 1.19, 1.21, 1.23, 1.28, 1.34, 1.38, 1.42, 1.44, 1.54, 1.65, 1.72, 1.77, 1.82, 1.96, 2.06},
};

// Pulsation influence ν of high-rise structures: [H/B column][terrain class] over the heights.
constexpr double kNuRatio[6] = {0.5, 1, 2, 3, 5, 8};
constexpr double kNuHeights[8] = {30, 40, 100, 150, 200, 250, 300, 350};
// The first index is the H/B column of kNuRatio and the second the terrain class, so one lookup
// over the heights is needed for each of the six ratios before the ratio itself can be looked up.
constexpr double kNu[6][4][8] = {
    {{0.44, 0.42, 0.33, 0.27, 0.24, 0.21, 0.19, 0.17},
     {0.42, 0.41, 0.33, 0.28, 0.25, 0.22, 0.20, 0.18},
     {0.40, 0.40, 0.34, 0.29, 0.27, 0.23, 0.22, 0.20},
     {0.36, 0.37, 0.34, 0.30, 0.27, 0.25, 0.24, 0.22}},
    {{0.48, 0.47, 0.41, 0.35, 0.31, 0.27, 0.26, 0.24},
     {0.46, 0.46, 0.42, 0.36, 0.36, 0.29, 0.27, 0.26},
     {0.43, 0.44, 0.42, 0.37, 0.34, 0.31, 0.29, 0.28},
     {0.39, 0.42, 0.42, 0.38, 0.36, 0.33, 0.32, 0.31}},
    {{0.50, 0.51, 0.46, 0.42, 0.38, 0.35, 0.33, 0.31},
     {0.48, 0.50, 0.47, 0.42, 0.40, 0.36, 0.35, 0.33},
     {0.45, 0.49, 0.48, 0.44, 0.42, 0.38, 0.38, 0.36},
     {0.41, 0.46, 0.48, 0.46, 0.46, 0.44, 0.42, 0.39}},
    {{0.53, 0.51, 0.49, 0.42, 0.41, 0.38, 0.38, 0.36},
     {0.51, 0.50, 0.49, 0.46, 0.43, 0.40, 0.40, 0.38},
     {0.48, 0.49, 0.49, 0.48, 0.46, 0.43, 0.43, 0.41},
     {0.43, 0.46, 0.49, 0.49, 0.48, 0.47, 0.46, 0.45}},
    {{0.52, 0.53, 0.51, 0.49, 0.46, 0.44, 0.42, 0.39},
     {0.50, 0.53, 0.52, 0.50, 0.48, 0.45, 0.44, 0.42},
     {0.47, 0.50, 0.52, 0.52, 0.50, 0.48, 0.47, 0.45},
     {0.43, 0.48, 0.52, 0.53, 0.53, 0.52, 0.51, 0.50}},
    {{0.53, 0.54, 0.53, 0.51, 0.48, 0.46, 0.43, 0.42},
     {0.51, 0.53, 0.54, 0.52, 0.50, 0.49, 0.46, 0.44},
     {0.48, 0.51, 0.54, 0.53, 0.52, 0.52, 0.50, 0.48},
     {0.43, 0.48, 0.54, 0.53, 0.55, 0.55, 0.54, 0.53}},
};

// Pulsation influence of towering structures (H/B above 8).
constexpr double kTowerHeights[17] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 250, 300, 350, 400, 450};
constexpr double kTowerNu[4][17] = {
    {0.78, 0.83, 0.86, 0.87, 0.88, 0.89, 0.89, 0.89, 0.89, 0.89, 0.87, 0.84, 0.82, 0.79, 0.79, 0.79, 0.79},
    {0.72, 0.79, 0.83, 0.85, 0.87, 0.88, 0.89, 0.89, 0.90, 0.90, 0.89, 0.88, 0.86, 0.84, 0.83, 0.83, 0.83},
    {0.64, 0.73, 0.78, 0.82, 0.85, 0.87, 0.88, 0.90, 0.91, 0.91, 0.93, 0.93, 0.92, 0.91, 0.90, 0.89, 0.91},
    {0.53, 0.65, 0.72, 0.77, 0.81, 0.84, 0.87, 0.89, 0.91, 0.92, 0.97, 1.00, 1.01, 1.01, 1.01, 1.00, 1.00},
};

// Width correction θB over the top-to-base width ratio.
constexpr double kTenths[10] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
// A structure of constant width has ratio 1 and factor 1.0; one whose top is half its base has
// ratio 0.5 and factor 1.75.
constexpr double kThetaB[10] = {5.6, 3.3, 2.53, 2.08, 1.75, 1.5, 1.32, 1.2, 1.1, 1.0};

// First-mode shape φ over z/H; towering structures replace the first nine values by rows over
// the top-to-base width ratio.
constexpr double kPhi[10] = {0.02, 0.08, 0.17, 0.27, 0.38, 0.45, 0.67, 0.74, 0.86, 1.00};
constexpr double kTowerRatio[5] = {0.2, 0.4, 0.6, 0.8, 1.0};
constexpr double kTowerPhi[9][5] = {
    {0.01, 0.01, 0.01, 0.02, 0.02}, {0.03, 0.04, 0.05, 0.06, 0.06}, {0.07, 0.09, 0.11, 0.12, 0.14},
    {0.13, 0.16, 0.19, 0.21, 0.23}, {0.21, 0.26, 0.29, 0.32, 0.34}, {0.31, 0.37, 0.41, 0.44, 0.46},
    {0.45, 0.51, 0.55, 0.57, 0.59}, {0.61, 0.66, 0.69, 0.71, 0.79}, {0.80, 0.83, 0.85, 0.86, 0.86},
};

// N is deduced from both arrays, so an abscissa list and a value row of different lengths fail to
// compile.
template <size_t N>
double Lookup(double x, const double (&xs)[N], const double (&ys)[N], int left, int right) {
  return GetYToXOnSomeData(x, xs, ys, static_cast<int>(N), left, right);
}

// Read from the project at each call, so a change of unit system takes effect with the next
// pressure.
double LengthFactor() { return DCommonData::DimensionFactor(Model().project.unitSystem); }
double ForceFactor() { return DCommonData::ForceFactor(Model().project.unitSystem); }
// Array index of a direction: 2 gives 1, and any other number falls back to the first direction.
int Dir(int d) { return d == 2 ? 1 : 0; }

}  // namespace

// Projects the mode displacement onto the wind direction; at 90° practically only phiY remains.
// The result is negative when the displacement points against the wind.
double ModeShapePoint::Directional(double a) const { return phiX * std::cos(a) + phiY * std::sin(a); }

// Not const because a missing or near-zero η is reset to 1 in the stored parameters, which would
// otherwise cancel the whole pressure. This is also why WindPressure is not const.
double WindParams::HeightFactor(double z) {
  if (heightCorrection < 0.00001f) heightCorrection = 1;
  return Lookup(z, kMuZHeights, kMuZ[std::min<int>(terrain, 3)], 1, 0) * heightCorrection;
}

double WindParams::GustFactor(double z) const {
  return Lookup(z, kGustHeights, kGust[std::min<int>(terrain, 3)], 1, 1);
}

// The table argument is w0·T1² in kN·s²/m², weighted by terrain. With the default 0.4 and 1.5 s,
// and both unit factors 1, it is 0.4 · 2.25 = 0.9 for class B, between the 0.80 and 1.00 columns.
double WindParams::PulsationFactor(int d) const {
  const double D = LengthFactor(), F = ForceFactor();
  double x = basicPressure[Dir(d)] * period * period * D * D / F;
  static constexpr double kTerrain[4] = {1.38, 1.0, 0.62, 0.32};
  x *= kTerrain[std::min<int>(terrain, 3)];
  return Lookup(x, kXiX, kXi[std::min<int>(structureKind, 2)], 1, 1);
}

// The height z matters only through the width Bz there; the tables are read at the total height H.
// A tapering structure can therefore change branch on its way up: with H = 80, base 20 and top 5,
// H/Bz is 4 at the ground and 16 at the top, passing 8 where Bz = 10.
double WindParams::PulsationInfluence(int d, double z) const {
  const double D = LengthFactor();
  const double H = height / D, B0 = baseWidth[Dir(d)] / D, Bt = topWidth[Dir(d)] / D;
  // Without a height or base width there is no ratio to look up. Zero makes the vibration factor 1
  // and prevents the divisions below.
  if (H <= 0 || B0 <= 0) return 0;
  const double Bz = B0 + (Bt - B0) * z / H;
  const int t = std::min<int>(terrain, 3);
  if (Bz > 0 && H / Bz <= 8) {
    double atH[6];
    // First step: one value per H/B column at the total height. The second step looks up the
    // actual ratio among these six.
    for (int k = 0; k < 6; ++k) atH[k] = Lookup(H, kNuHeights, kNu[k][t], 0, 1);
    return Lookup(H / Bz, kNuRatio, atH, 0, 1);
  }
  const double nuH = Lookup(H, kTowerHeights, kTowerNu[t], 1, 1);
  // With equal top and base widths both θB and Bz/B0 are 1, leaving the table value nuH unchanged.
  const double thetaB = Lookup(Bt / B0, kTenths, kThetaB, 0, 0);
  return thetaB * nuH * Bz / B0;
}

// φ comes from the code table, from the tower rows or from the user's mode points. The point p is
// in model units, unlike the z in metres passed to the other factors.
double WindParams::ModeShape(int d, const double p[3]) const {
  if (codeModeShape) {
    double phi[10];
    // Works on a copy because the tower rows overwrite the first nine values; phi[9] keeps the
    // 1.00 at the top.
    std::copy(std::begin(kPhi), std::end(kPhi), phi);
    if (tower) {
      const double B0 = baseWidth[Dir(d)];
      // Both widths are in model units, so the length factor cancels. A zero base width counts as
      // a structure of constant width.
      const double ratio = B0 > 0 ? topWidth[Dir(d)] / B0 : 1;
      for (int k = 0; k < 9; ++k) phi[k] = Lookup(ratio, kTowerRatio, kTowerPhi[k], 1, 1);
    }
    // Height and ground level are both in model units, so no conversion is needed. A point halfway
    // up gives 0.5, where the plain table holds 0.38.
    const double zr = height > 0 ? (p[2] - groundZ) / height : 0;
    return Lookup(zr, kTenths, phi, 1, 0);
  }
  // Two points are needed for the weighting below. This check also guarantees that i1 and i2 are
  // both set after the loop, as the second point fills i2 at the latest.
  if (modePoints.size() < 2) return 1;
  // Mode points hold z above the ground, so only z is shifted; x and y are compared as they are.
  const double x = p[0], y = p[1], z = p[2] - groundZ;
  int i1 = -1, i2 = -1;
  double d1 = 0, d2 = 0;
  for (int i = 0; i < static_cast<int>(modePoints.size()); ++i) {
    const ModeShapePoint& m = modePoints[static_cast<size_t>(i)];
    double dist = std::fabs(z - m.z);
    // Scattered points are ranked by the sum of the coordinate differences, not by the
    // straight-line distance. A chain ignores the plan position altogether.
    if (!pointChain) dist += std::fabs(x - m.x) + std::fabs(y - m.y);
    if (i1 < 0 || dist < d1) {
      // The former nearest point becomes the second nearest, so it must be moved before i1 and d1
      // are overwritten.
      i2 = i1, d2 = d1;
      i1 = i, d1 = dist;
    } else if (i2 < 0 || dist < d2) {
      i2 = i, d2 = dist;
    }
  }
  const double a = angle[Dir(d)] * kDeg;
  const double f1 = modePoints[static_cast<size_t>(i1)].Directional(a);
  // Each value is weighted by the distance of the other point: with d1 = 1 and d2 = 3 the result
  // is (3·f1 + f2) / 4. It stays between f1 and f2 even when p lies beyond both points, so the
  // shape is not extrapolated.
  const double f2 = modePoints[static_cast<size_t>(i2)].Directional(a);
  // On a mode point itself (or between two points at one distance) the weights meet.
  const double phi = d1 + d2 > 0 ? (f1 * d2 + f2 * d1) / (d1 + d2) : f1;
  // The user's shape is scaled so that its largest value along the direction is 1, as the
  // code's table is.
  return phi * modeScale[Dir(d)];
}

// Returns 1 when vibration is off or μz is not positive, which also prevents a division by zero.
// For example, ξ = 1.4, φ = 0.5, ν = 0.45 and μz = 1.5 give 1 + 0.315 / 1.5 = 1.21.
double WindParams::VibrationFactor(int d, const double p[3], double z, double muZ) const {
  if (!vibration) return 1;
  if (muZ <= 0) return 1;
  return 1 + PulsationFactor(d) * ModeShape(d, p) * PulsationInfluence(d, z) / muZ;
}

// The basic pressure stays in model units, so the result does too; only z is converted for the
// tables. A negative mus gives a negative pressure.
double WindParams::WindPressure(int d, const double p[3], double mus) {
  const double D = LengthFactor();
  const double z = (p[2] - groundZ) / D;
  if (z < 0) return 0;
  // Taken before β because VibrationFactor divides by this same value, η included. In the product,
  // μz then cancels from the pulsation term.
  const double muZ = HeightFactor(z);
  const double beta = cladding == 1 ? GustFactor(z) : VibrationFactor(d, p, z, muZ);
  return beta * (basicPressure[Dir(d)] * muZ) * mus;
}

// ModeShape only reads the stored scales, so this must run again after a change of the angles or
// mode points. A largest value of 2.5 along a direction gives the scale 0.4.
void WindParams::NormalizeModeShapes() {
  modeScale[0] = modeScale[1] = 1;
  if (modePoints.empty()) return;
  for (int k = 0; k < 2; ++k) {
    const double a = angle[k] * kDeg;
    double top = 0;
    for (const ModeShapePoint& m : modePoints) top = std::max(top, std::fabs(m.Directional(a)));
    // A shape with practically no displacement along this direction keeps the scale 1 instead of
    // dividing by almost zero.
    if (top >= 1e-9) modeScale[k] = static_cast<float>(1 / top);
  }
}

void WindParams::Scale(double f, double l) {
  // Pressure is force over length squared: with f = 1000 and l = 1000, 0.4 becomes 0.4 · 1000 /
  // 1000000 = 0.0004. Angles, period, η and mode values do not depend on these units, so modeScale
  // stays valid as well.
  for (float& w : basicPressure) w = static_cast<float>(w * f / (l * l));
  height = static_cast<float>(height * l);
  for (int k = 0; k < 2; ++k) {
    baseWidth[k] = static_cast<float>(baseWidth[k] * l);
    topWidth[k] = static_cast<float>(topWidth[k] * l);
  }
  groundZ = static_cast<float>(groundZ * l);
  for (ModeShapePoint& m : modePoints) {
    m.x = static_cast<float>(m.x * l);
    m.y = static_cast<float>(m.y * l);
    m.z = static_cast<float>(m.z * l);
  }
}

// 11 float32 (angles, pressures, height, widths, period, η), uint8 terrain, uint8 vibration,
// float32 ground, five uint8 switches, int32 n and n x 5 float32 mode points, 2 float32 scales.
// Before 600: 36 bytes (37 from 470, 46 from 520) that are no longer used.
template <class A>
void WindParams::Fields(A& a, int V) {
  // The old bytes are passed over and the parameters keep the values they had before the call.
  if (V < 600) {
    a.Unused(V < 470 ? 36 : V < 520 ? 37 : 46);
    return;
  }
  a.Field(angle), a.Field(basicPressure), a.Field(height), a.Field(baseWidth), a.Field(topWidth);
  a.Field(period), a.Field(heightCorrection), a.Field(terrain), a.Field(vibration), a.Field(groundZ);
  a.Field(cladding), a.Field(structureKind), a.Field(tower), a.Field(codeModeShape), a.Field(pointChain);
  // The same body serves saving and loading, so the order of the calls is the file format. When
  // loading, n is replaced by the count in the file and the vector must be sized before the loop
  // reads into its points; 20 is five float32 values.
  int32_t n = static_cast<int32_t>(modePoints.size());
  a.Count(n, 20);
  if constexpr (A::kLoading) modePoints.assign(static_cast<size_t>(n), ModeShapePoint{});
  for (ModeShapePoint& m : modePoints)
    for (float* v : {&m.x, &m.y, &m.z, &m.phiX, &m.phiY}) a.Field(*v);
  a.Field(modeScale);
}
PRJ_RECORD_FIELDS(WindParams)

void CheckWindParams() {
  // The tower, codeModeShape and pointChain bytes are only tested for zero or nonzero, so they
  // need no limit here. A size of zero passes this check; the factor functions deal with it
  // themselves.
  WindParams& w = WindData().params;
  w.terrain = std::min<uint8_t>(w.terrain, 3);
  w.vibration = std::min<uint8_t>(w.vibration, 1);
  w.cladding = std::min<uint8_t>(w.cladding, 1);
  w.structureKind = std::min<uint8_t>(w.structureKind, 2);
  if (w.height < 0 || w.baseWidth[0] < 0 || w.baseWidth[1] < 0 || w.topWidth[0] < 0 || w.topWidth[1] < 0) {
    UI().ShowMessageBox("风荷载数据中的结构高度和宽度不能输成负数，程序将按缺省值对它们进行修改！");
    if (w.height < 0) w.height = 70;
    for (float* b : {&w.baseWidth[0], &w.baseWidth[1], &w.topWidth[0], &w.topWidth[1]})
      if (*b < 0) *b = 30;
  }
  if (w.heightCorrection < 0.00001f) {
    UI().ShowMessageBox("风压高度变化系数的修正系数η必须大于0，程序将把它改成1！");
    w.heightCorrection = 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Windward faces

bool WindFace::IsEmpty() const { return storeys == 0 || std::fabs(shapeCoef) < 0.001f; }
// The coefficient has a tolerance, so a face of 1.3005 equals a stored 1.3 with the same number of
// storeys, and FindOrAddWindFace returns the stored one's number.
bool WindFace::operator==(const WindFace& o) const {
  return storeys == o.storeys && std::fabs(shapeCoef - o.shapeCoef) <= 0.001f;
}

// A face of 2 storeys on a member of storey 5 spans from storey 3 to 5; one of 3 storeys on storey
// 1 stops at level 0. Callers must test the result, since h and coefficient are left untouched on
// the early return and are set even when the span turns out empty.
int WindFace::GetSpan(int s, double& h, double& coefficient) const {
  if (s < 0 || IsEmpty()) return 0;
  const int count = Model().storeyConfig.storeyCount;
  const int lower = std::clamp(s - static_cast<int>(storeys), 0, count);
  h = Model().storeyConfig.GetElevation(s) - Model().storeyConfig.GetElevation(lower);
  coefficient = shapeCoef;
  // A member at level 0 has nothing below it, so its band is empty.
  return lower != s ? 1 : 0;
}

// Byte 0 is the storey count and bytes 1 to 4 the coefficient as written by PrjWriter. Unpack
// reads it back with PrjReader, so the two must change together.
std::array<uint8_t, 5> WindFace::Pack() const {
  std::array<uint8_t, 5> b{};
  b[0] = storeys;
  PrjWriter w;
  w.F32(shapeCoef);
  std::memcpy(b.data() + 1, w.Begin(), 4);
  return b;
}

WindFace WindFace::Unpack(const std::array<uint8_t, 5>& b) {
  WindFace f;
  f.storeys = b[0];
  PrjReader r(b.data() + 1, 4);
  f.shapeCoef = r.F32();
  return f;
}

WindFace WindFaceAt(int k) {
  // The test for k below 1 comes first, as a negative number cast to size_t would become huge.
  if (k < 1 || static_cast<size_t>(k) > Model().windwardList.size()) return WindFace{0, 0};
  return WindFace::Unpack(Model().windwardList[static_cast<size_t>(k - 1)]);
}

// Members store the returned position, so removing or reordering entries of the list would give
// them other faces.
int FindOrAddWindFace(const WindFace& f) {
  if (f.IsEmpty()) return 0;
  for (size_t i = 0; i < Model().windwardList.size(); ++i)
    if (WindFace::Unpack(Model().windwardList[i]) == f) return static_cast<int>(i + 1);
  if (Model().windwardList.size() >= 32767) return 0;  // face numbers are int16 in the members
  Model().windwardList.push_back(f.Pack());
  return static_cast<int>(Model().windwardList.size());
}

WindFace CurrentWindFace() { return WindFace::Unpack(Model().currentWindFace); }
void SetCurrentWindFace(const WindFace& f) { Model().currentWindFace = f.Pack(); }

namespace {

// The face number of one member for one direction before an assignment.
class WindFaceUndo : public UndoRecord {
 public:
  // Keeps the member's number rather than a pointer and looks the member up again at each undo or
  // redo.
  WindFaceUndo(bool wall, int number, int16_t old, int d) : m_wall(wall), m_number(number), m_value(old), m_dir(d) {}
  int Undo() override { return Swap(); }
  int Redo() override { return Swap(); }

 private:
  // One exchange serves both ways. If face 2 was replaced by 5, the record holds 2; undo puts 2
  // back and keeps 5, and redo reverses that. A member no longer in its table is skipped.
  int Swap() {
    int16_t* slot = nullptr;
    if (m_wall) {
      if (WallElement* w = WallData().table.GetByID(m_number)) slot = m_dir == 1 ? &w->windward1 : &w->windward2;
    } else if (FrameElement* e = FrameData().table.GetByID(m_number)) {
      slot = m_dir == 1 ? &e->windward1 : &e->windward2;
    }
    if (slot) std::swap(*slot, m_value);
    return 0;  // the member redraws itself; no full redraw
  }
  bool m_wall;
  int m_number;
  int16_t m_value;
  int m_dir;
};

}  // namespace

void AssignWindFaces(int d) {
  if (d != 1 && d != 2) return;
  // A reference to the display switch of this direction. It is on during the assignment and
  // restored at the end, so a new early return in between would leave it on.
  uint8_t& show = d == 1 ? Model().drawOptions.showWindDir1 : Model().drawOptions.showWindDir2;
  const uint8_t wasShown = show;
  show = 1;
  // Looked up once for all members. An empty current face gives 0, so assigning it clears the
  // selected members' face. Undo does not take an added face out of the list, which redo relies
  // on.
  const int16_t face = static_cast<int16_t>(FindOrAddWindFace(CurrentWindFace()));
  Model().undo.BeginGroup();
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    // Members that are skipped, such as columns, stay selected.
    if (!e->selected || e->storey < 0 || !e->IsHorizontal()) continue;
    e->selected = 0;
    int16_t& slot = d == 1 ? e->windward1 : e->windward2;
    // The record must be made before the slot is overwritten, as it takes the old number from it.
    Model().undo.Add(new WindFaceUndo(false, e->number, slot, d));
    slot = face;
  }
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    WallElement* w = WallData().table.GetAt(p);
    if (!w->selected || w->storey < 0) continue;
    w->selected = 0;
    int16_t& slot = d == 1 ? w->windward1 : w->windward2;
    Model().undo.Add(new WindFaceUndo(true, w->number, slot, d));
    slot = face;
  }
  Model().undo.EndGroup();
  show = wasShown;
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------

static void WriteWindSection(PrjWriter& w) { SaveRecord(w, WindData().params); }
static int ReadWindSection(PrjReader& r, int V) { return LoadRecord(r, V, WindData().params) ? 1 : 0; }
// The moment factor is ignored because no wind parameter contains a moment.
static void ScaleWind(double F, double, double L) { WindData().params.Scale(F, L); }

// The windward edges of the export: beam-columns (ends I, J), then walls (upper corners N3, N4),
// for the directions whose conversion switch is on.
static void VisitWindEdges(const std::function<void(int, int, int, double, double)>& fn) {
  const bool on[2] = {Model().project.windConvertDir1 != 0, Model().project.windConvertDir2 != 0};
  // A member can carry a face for both directions and is then reported twice, once per direction.
  auto edge = [&](int storey, const int16_t faces[2], int a, int b) {
    for (int d = 1; d <= 2; ++d) {
      if (!on[d - 1] || faces[d - 1] <= 0) continue;
      double h = 0, c = 0;
      // Members without a band, such as those at level 0 or with a negative storey, are dropped
      // here.
      if (WindFaceAt(faces[d - 1]).GetSpan(storey, h, c)) fn(d, a, b, h, c);
    }
  };
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    // Orientation is not tested here; the restriction to horizontal members is made when
    // AssignWindFaces gives out the numbers.
    const FrameElement* e = FrameData().table.GetAt(p);
    const int16_t faces[2] = {e->windward1, e->windward2};
    edge(e->storey, faces, e->nodeI, e->nodeJ);
  }
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement* w = WallData().table.GetAt(p);
    const int16_t faces[2] = {w->windward1, w->windward2};
    edge(w->storey, faces, w->nodes[2], w->nodes[3]);
  }
}
// A new model, and a project whose reading failed, start from the default wind parameters.
static void DefaultWindParams() { WindData().params = WindParams(); }
// The hooks look up WindData() at each call, so they follow parameters replaced by a load or
// reset.
static double ExportPressure(int d, const double p[3], double mus) { return WindData().params.WindPressure(d, p, mus); }
// Returns degrees, as stored, not radians.
static double ExportAngle(int d) { return WindData().params.angle[d == 2 ? 1 : 0]; }

void InstallWind() {
  ProjectSectionSlot(Model(), 11) = {"wind", WriteWindSection, ReadWindSection};
  RegisterUnitScaler(Model(), [](VekStore&, double F, double M, double L) { ScaleWind(F, M, L); });
  WindExportHooks& h = WindHooks();
  h.visitWindEdges = VisitWindEdges;
  h.pressure = ExportPressure;
  h.angle = ExportAngle;
  Model().hooks.checkWindParams = CheckWindParams;
  // Assigning a fresh WindParams also drops the mode points and their scales.
  RegisterDefaultSettingsHook(Model(), [](VekStore&) { DefaultWindParams(); });
}
