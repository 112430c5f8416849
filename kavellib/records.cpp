// kavellib/records: record operations that are not field lists.
#include "kavellib/records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kavellib/steelstr.h"
#include "kavellib/units.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// ---------------------------------------------------------------------------------------------
// Companions

void DLoadPoints::SetPoints(int n, const float* positions, const float* values) {
  // A negative count becomes 0, so the ranges below are empty instead of running backwards. Both
  // lists always get the same length, because Fields writes them under one shared count.
  if (n < 0) n = 0;
  pos.assign(positions, positions + n);
  val.assign(values, values + n);
}

void DLoadPoints::SetPoints(int n, const double* positions, const double* values) {
  if (n < 0) n = 0;
  pos.resize(static_cast<size_t>(n));
  val.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    pos[static_cast<size_t>(i)] = static_cast<float>(positions[i]);
    val[static_cast<size_t>(i)] = static_cast<float>(values[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Unit factors: job units in one kN and in one metre.

double DCommonData::ForceFactor(int unit) { return kavel::UnitForceFactor(unit); }
double DCommonData::DimensionFactor(int unit) { return kavel::UnitLengthFactor(unit); }

// ---------------------------------------------------------------------------------------------
// Materials

double DMaterial::GetElasticModuleFromConcret(double grade, int unit) {
  // Modulus of concrete by strength grade, 1e4 N/mm2 (concrete design code table).
  static const double G[] = {15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80};
  static const double Ec[] = {2.20, 2.55, 2.80, 3.00, 3.15, 3.25, 3.35, 3.45, 3.55, 3.60, 3.65, 3.70, 3.75, 3.80};
  const int n = sizeof G / sizeof G[0];
  double e;
  // Written as a negated comparison so that a NaN grade also takes the first table value and never
  // reaches the search below.
  if (!(grade > G[0]))
    e = Ec[0];
  else if (grade >= G[n - 1])
    e = Ec[n - 1];
  else {
    // Here 15 < grade < 80, so the search stops at i = 12 at the latest and i + 1 stays inside the
    // table. Grade 32 stops at i = 3 and gives 3.00 + 0.15 * 2 / 5 = 3.06.
    int i = 0;
    while (grade > G[i + 1]) ++i;
    e = Ec[i] + (Ec[i + 1] - Ec[i]) * (grade - G[i]) / (G[i + 1] - G[i]);
  }
  // 1e4 N/mm2 = 1e7 kN/m2, then into the job's force / length^2.
  double kNm2 = e * 1.0e7;
  // The factors count job units per kN and per metre, so the area in the denominator takes the
  // length factor twice. For grade 32 in newtons and millimetres: 3.06e7 * 1000 / 1000^2 = 30600
  // N/mm2.
  double L = DCommonData::DimensionFactor(unit);
  return kNm2 * DCommonData::ForceFactor(unit) / (L * L);
}

double DMaterial::GetVolWeight(int) const { return W; }
double DMaterial::GetVolMass(int) const { return M; }

// ---------------------------------------------------------------------------------------------
// Sections

double SectionKindArea(int kind, const float* B) {
  // All six dimensions are read whatever the kind, so B must point to at least six floats.
  double b1 = B[0], b2 = B[1], b3 = B[2], b4 = B[3], b5 = B[4], b6 = B[5];
  switch (kind) {
    case 1: return b1 * b2;
    case 2: return b1 * b4 + b2 * b5 + b3 * b6;
    case 3:
    case 4: return b1 * b3 + b2 * b4;
    // Both legs contain the b3 x b3 corner square, so it is taken off once: 100, 80, 10 gives 10 *
    // 170 = 1700.
    case 5: return b3 * (b1 + b2 - b3);
    case 6: return b4 * (b1 + b2 + b3);
    case 7: return kPi * (b2 * b2 - b1 * b1);
    case 8: return 0.5 * b2 * b3 * (2 * b1 + b2);
    // The webs stand between the two b1 x b3 plates, hence b2 - 2 * b3. With 200, 400, 20, 10 the
    // area is 2 * (4000 + 3600) = 15200.
    case 9: return 2 * (b1 * b3 + b4 * (b2 - 2 * b3));
    case 10: return 2 * b1 * b4 + b3 * (b2 - 2 * b4);
    case 11: return b1;
    default: return 0.0;
  }
}

void DSframeSect::SetDesignation(const std::string& d) {
  // Zeroing first removes the tail of a longer earlier text, and since at most 183 bytes are
  // copied, the last byte stays NUL. The same bytes hold the user values and shape codes of a kind
  // 2 section, which are lost here.
  data.fill(0);
  std::memcpy(data.data(), d.data(), std::min(d.size(), data.size() - 1));
}

std::string DSframeSect::GetDesignation() const {
  const char* p = data.data();
  // The length is bounded by the array, so data filled from a file without a NUL is not read past
  // its end.
  return std::string(p, strnlen(p, data.size()));
}

float DSframeSect::GetUserValue(int i) const {
  // The 44 floats fill bytes 0 to 175; the last 8 bytes belong to the shape codes and must not be
  // reached through this index.
  if (i < 0 || i >= 44) return 0;
  unsigned char b[4];
  std::memcpy(b, data.data() + 4 * i, 4);
  return kavel::detail::DecodeScalar<float>(b);
}

void DSframeSect::SetUserValue(int i, float v) {
  if (i < 0 || i >= 44) return;
  unsigned char b[4];
  kavel::detail::EncodeScalar<float>(b, v);
  std::memcpy(data.data() + 4 * i, b, 4);
}

double DSframeSect::GetSectArea(int unit) const {
  if (kind == 1) return DSteelStrManager::GetSteelArea(GetDesignation().c_str(), unit);
  if (kind == 2) {
    double a = GetUserValue(15);
    // Zeroed data reads as 0, so a P15 this close to zero counts as not given. Either result is
    // returned as stored, without using unit.
    if (std::fabs(a) >= 1e-10) return a;
    return static_cast<double>(A3) + A2;
  }
  return 0.0;
}

double DPipeSect::GetSectArea() const {
  if (area > 0) return area;
  // The wall is capped at the radius so that the inner diameter cannot turn negative, which would
  // subtract a false hole once squared. Diameter 100 with thickness 60 gives t = 50, di = 0 and a
  // full circle.
  double d = diameter, t = std::min<double>(thickness, 0.5 * diameter);
  double di = d - 2 * t;
  return 0.25 * kPi * (d * d - di * di);
}

// ---------------------------------------------------------------------------------------------
// Shells, plane elements, solids

void DShellBase::SetThick(double t1, double t2) {
  for (int c = 0; c < 4; ++c) {
    thick[static_cast<size_t>(2 * c)] = static_cast<float>(t1);
    thick[static_cast<size_t>(2 * c + 1)] = static_cast<float>(t2);
  }
}

void DShellBase::GetAverageThick(double& t1, double& t2) const {
  // GetNodeNum gives 3 or 4, so the divisions below never meet zero, and a triangle's unused
  // fourth pair stays out of the mean.
  int n = GetNodeNum();
  t1 = t2 = 0;
  for (int c = 0; c < n; ++c) {
    t1 += thick[static_cast<size_t>(2 * c)];
    t2 += thick[static_cast<size_t>(2 * c + 1)];
  }
  t1 /= n;
  t2 /= n;
}

void DPlaneBase::SetQuadNodes(const int* slots9) {
  for (int i = 0; i < 9; ++i) nodes[static_cast<size_t>(i)] = slots9[i];
}

int DPlaneBase::GetVertex(int* corners) const {
  if (nodes[8] <= 0) {
    corners[0] = nodes[0], corners[1] = nodes[1], corners[2] = nodes[2];
    return 3;
  }
  // The slots are taken around the outline, along the first grid row and back along the last; with
  // 6 before 8 the outline would cross itself. The caller's array needs room for four corners.
  corners[0] = nodes[0], corners[1] = nodes[2], corners[2] = nodes[8], corners[3] = nodes[6];
  return 4;
}

void DSol21Base::SetNodes(const int* list, int count, int k) {
  // The clamp keeps the copy inside the 21 slots, and the fill clears nodes left over from a
  // longer earlier list.
  count = std::clamp(count, 0, 21);
  nodes.fill(0);
  for (int i = 0; i < count; ++i) nodes[static_cast<size_t>(i)] = list[i];
  nodeCount = static_cast<uint8_t>(count);
  kind = static_cast<uint8_t>(k);
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool DSpectrum::operator==(const DSpectrum& o) const {
  // The fields are compared by hand because `valid` is left out: a record that was read equals one
  // built in code with the same payload. A field added to Fields has to be added here too.
  return grade == o.grade && hasDirection == o.hasDirection && intensity == o.intensity && frequency == o.frequency &&
         alphaMax == o.alphaMax && siteCategory == o.siteCategory && designGroup == o.designGroup && Tg == o.Tg &&
         periodReduction == o.periodReduction && curveKind == o.curveKind && combination == o.combination &&
         beta == o.beta && Ck == o.Ck && Cm == o.Cm && damping == o.damping;
}

void DSpectrumCurve::SetCurve(int n, const float* periods, const float* values) {
  if (n < 0) n = 0;
  period.assign(periods, periods + n);
  value.assign(values, values + n);
}

void DSpectrumCurve::SetCurve(int n, const double* periods, const double* values) {
  if (n < 0) n = 0;
  period.resize(static_cast<size_t>(n));
  value.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    period[static_cast<size_t>(i)] = static_cast<float>(periods[i]);
    value[static_cast<size_t>(i)] = static_cast<float>(values[i]);
  }
}

void DHistoryCurve::SetCurveBuffer(int n) {
  if (n < 0) n = 0;
  // Assigning, unlike resizing, also zeroes the points that were already there.
  time.assign(static_cast<size_t>(n), 0.0f);
  value.assign(static_cast<size_t>(n), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Result records

void DWallForce::SetBlock(int r, const double* v) {
  if (r < 0 || r >= kBlocks) return;
  if (!v) {
    // Clearing the bit is enough to remove the block: GetBlock then returns null and Fields skips
    // it, though the old numbers stay in the array.
    present = static_cast<uint8_t>(present & ~(1u << r));
    return;
  }
  present = static_cast<uint8_t>(present | (1u << r));
  std::copy(v, v + 12, blocks[static_cast<size_t>(r)].begin());
}

namespace {

std::array<double, 7> station(double x, const double* six) {
  return {x, six[0], six[1], six[2], six[3], six[4], six[5]};
}

}  // namespace

int DFrameForce::CopyFrom(const DTrussForce& r, double length) {
  number = r.number;
  const double f[6] = {r.force, 0, 0, 0, 0, 0};
  sections = {station(0.0, f), station(length, f)};
  return 1;
}

int DFrameForce::CopyFrom(const DCframeForce& r, double length) {
  number = r.number;
  sections = {station(0.0, &r.force[0]), station(length, &r.force[6])};
  return 1;
}

int DFrameForce::CopyFrom(const DPipeForce& r, double length) {
  number = r.number;
  sections.clear();
  sections.push_back(station(0.0, &r.force[0]));
  // End J is at index 12 even for a straight pipe, whose unused middle values still occupy 6 to
  // 11.
  if (r.threeSections) sections.push_back(station(length / 2, &r.force[6]));
  sections.push_back(station(length, &r.force[12]));
  return 1;
}

int DFrameForce::CopyFrom(const DWallForce& r, double length) {
  number = r.number;
  // Emptied before the test below, so that a refused wall leaves no stations of an earlier member
  // behind.
  sections.clear();
  const double* w = r.GetBlock(DWallForce::kWhole);
  // Bit 0 is the whole wall and any higher bit a region around an opening: mask 1 passes, mask 3
  // is refused.
  if (!w || (r.present & ~1u)) return 0;
  // The block keeps M11, M12, Q33 of each end after the first six values, while a station wants
  // the second shear before its moment and torsion last. Q33 (index 8 or 11) therefore moves ahead
  // of M11 and M12.
  const double lower[6] = {w[0], w[1], w[2], w[8], w[6], w[7]};
  const double upper[6] = {w[3], w[4], w[5], w[11], w[9], w[10]};
  sections = {station(0.0, lower), station(length, upper)};
  return 1;
}
