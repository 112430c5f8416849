// postprocessor/doc/MemberLoads: member weights and the load sums of members and nodes.
#include "doc/MemberLoads.h"

#include <algorithm>
#include <cmath>

#include "doc/ModelGeometry.h"
#include "doc/Settings.h"

namespace {

const double kSteelWeight = 76.9;  // kN per cubic metre
const double kSteelMass = 7.847;   // tonnes per cubic metre

// Trapezoid integral of a distributed load over its stations; -t positions are fractions of len.
double Integrate(const DLoadPoints& p, double len) {
  // The smaller of the two counts bounds the loop, so val is not read past its end; fewer than two
  // stations give 0.
  const int n = std::min(p.GetCount(), static_cast<int>(p.val.size()));
  double s = 0;
  auto x = [&](int j) { return p.pos[size_t(j)] < 0 ? -p.pos[size_t(j)] * len : double(p.pos[size_t(j)]); };
  // Values 10 and 20 at stations 0 and -1 on a length of 6 lie at x = 0 and 6 and give (10 + 20) /
  // 2 * 6 = 90.
  for (int j = 1; j < n; ++j) s += (p.val[size_t(j - 1)] + p.val[size_t(j)]) / 2.0 * (x(j) - x(j - 1));
  return s;
}

}  // namespace

// ref is normalised but not turned square to the member, so the axes are orthogonal only when the
// caller's ref is perpendicular to I->J. A missing node leaves e[0] and e[2] zero.
double LocalAxes(const PostaModelStore& m, int nodeI, int nodeJ, const float ref[3], double e[3][3]) {
  const ViewNode* a = m.nodes.Lookup(nodeI);
  const ViewNode* b = m.nodes.Lookup(nodeJ);
  for (int i = 0; i < 3; ++i) e[0][i] = (a && b) ? b->xyz[size_t(i)] - a->xyz[size_t(i)] : 0, e[1][i] = ref[i];
  const double len = std::sqrt(e[0][0] * e[0][0] + e[0][1] * e[0][1] + e[0][2] * e[0][2]);
  if (len > 1e-10)
    for (double& v : e[0]) v /= len;
  const double n2 = std::sqrt(e[1][0] * e[1][0] + e[1][1] * e[1][1] + e[1][2] * e[1][2]);
  if (n2 > 1e-10)
    for (double& v : e[1]) v /= n2;
  e[2][0] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
  e[2][1] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
  e[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
  // The cross product of two unit vectors is as long as the sine of their angle, hence this
  // normalisation; the test avoids dividing by zero when ref runs along the member.
  const double n3 = std::sqrt(e[2][0] * e[2][0] + e[2][1] * e[2][1] + e[2][2] * e[2][2]);
  if (n3 > 1e-10)
    for (double& v : e[2]) v /= n3;
  return len;
}

double SumValues(const DLoadPoints& p) {
  double s = 0;
  for (float v : p.val) s += v;
  return s;
}

// The rows of e are the axes, so local component k is spread along e[k]: with e[0] = (0, 0, 1), an
// axial force of 5 adds 5 to sum[2].
void AddLocal(double* sum, const double local[2][3], const double e[3][3]) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) sum[i] += local[0][k] * e[k][i], sum[3 + i] += local[1][k] * e[k][i];
}

MemberWeight WeighMember(const PostaModelStore& m, int nodeI, int nodeJ, const double* area, int material, bool steel) {
  MemberWeight r;
  const ViewNode* a = m.nodes.Lookup(nodeI);
  const ViewNode* b = m.nodes.Lookup(nodeJ);
  for (int i = 0; i < 3; ++i) r.centre[i] = ((a ? a->xyz[size_t(i)] : 0) + (b ? b->xyz[size_t(i)] : 0)) / 2;
  if (!area) return r;
  const int unit = PostaSettings().options.unit;
  double w = 0, mv = 0;
  if (const DMaterial* mat = m.materials.Lookup(material)) w = mat->GetVolWeight(unit), mv = mat->GetVolMass(unit);
  if (steel) {
    // The steel constants are per cubic metre, so they are divided by the cube of the length
    // factor: a factor of 100 turns 76.9 into 7.69e-5 times the force factor.
    const double d3 = std::pow(DCommonData::DimensionFactor(unit), 3);
    if (w < 1e-7) w = kSteelWeight * DCommonData::ForceFactor(unit) / d3;
    if (mv < 1e-7) mv = kSteelMass * DCommonData::MassFactor(unit) / d3;
  }
  const double al = *area * GetNodeDistance(nodeI, nodeJ);
  r.weight = al * w, r.mass = al * mv;
  return r;
}

void SumMemberGravityLoad(const PostaModelStore& m, int nodeI, int nodeJ, const float refAxis[3],
                          const DElementLoad& loads, StoreTable<DFrameLoad>& table, double (*sums)[6], int caseCount) {
  if (loads.Entries() == 0) return;
  double e[3][3];
  const double len = LocalAxes(m, nodeI, nodeJ, refAxis, e);
  for (int i = 0; i < loads.Entries(); ++i) {
    const int c = loads[i].loadCase, r = loads[i].number;
    // sums is indexed by c - 1, so a case outside 1..caseCount would write outside the array.
    if (c < 1 || r < 1 || c > caseCount) continue;
    DFrameLoad* l = table.Lookup(r);
    if (!l) continue;
    double* sum = sums[c - 1];
    double local[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
      // Lists 0..2 are global directions and go straight into the sum; lists 3..5 are local and
      // wait in `local` for AddLocal. In-span forces are added without their positions, so they
      // contribute no moment.
      sum[k] += Integrate(l->List(DFrameLoad::kDistributed, k), len) + SumValues(l->List(DFrameLoad::kForces, k));
      sum[3 + k] += SumValues(l->List(DFrameLoad::kMoments, k));
      local[0][k] =
          Integrate(l->List(DFrameLoad::kDistributed, 3 + k), len) + SumValues(l->List(DFrameLoad::kForces, 3 + k));
      local[1][k] = SumValues(l->List(DFrameLoad::kMoments, 3 + k));
    }
    AddLocal(sum, local, e);
  }
}

void SumNodeLoads(const PostaModelStore& m, const ViewNode& node, double (*sums)[6], int caseCount) {
  for (int i = 0; i < node.loads.Entries(); ++i) {
    const int c = node.loads[i].loadCase, r = node.loads[i].number;
    if (c < 1 || r < 1 || c > caseCount) continue;
    if (const DNodeLoad* l = m.nodeLoads.Lookup(r))
      for (int k = 0; k < 6; ++k) sums[c - 1][k] += l->value[size_t(k)];
  }
}
