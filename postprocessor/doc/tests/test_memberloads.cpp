// Member weights and load sums against hand values on a column and a beam of known section,
// material and loads.
#include <gtest/gtest.h>

#include "doc/MemberLoads.h"
#include "doc/Settings.h"
#include "doc/tests/storefixture.h"

namespace {

using fx::AddNode;

void AddMaterial(int n, float w, float m) {
  DMaterial mat;
  mat.number = static_cast<int16_t>(n);
  mat.W = w, mat.M = m;
  ModelStore().materials.Add(mat);
}

// Column 1-2 (2 m high) and beam 2-3 (4 m along X), kN-m-t units. Material 1 gives no unit
// weight or mass; material 2 is concrete (25 kN/m3, 2.5 t/m3). Sections: area 0.01 (steel,
// frame 1), 0.1 (frame 2).
void BuildFixture(int unit = 0, double scale = 1) {
  ClearModelStore();
  PostaSettings().options.unit = static_cast<uint8_t>(unit);
  AddNode(1, 0, 0, 0), AddNode(2, 0, 0, 2 * scale), AddNode(3, 4 * scale, 0, 2 * scale);
  AddMaterial(1, 0, 0), AddMaterial(2, 25, 2.5);
  ViewSframeSect ss;
  ss.number = 1, ss.area = 0.01 * scale * scale;
  SectionTable<ViewSframe>(ModelStore()).Add(ss);
  ViewFrameSect fs;
  fs.number = 1, fs.area = 0.01;
  SectionTable<ViewFrame>(ModelStore()).Add(fs);
  fs.number = 2, fs.area = 0.1;
  SectionTable<ViewFrame>(ModelStore()).Add(fs);
}

template <class R>
R Member(int i, int j, int section, int material) {
  R r;
  r.number = 1, r.nodeI = i, r.nodeJ = j;
  r.section = static_cast<int16_t>(section), r.material = static_cast<int16_t>(material);
  return r;
}

void SetList(DLoadPoints& p, std::initializer_list<float> pos, std::initializer_list<float> val) {
  p.pos = pos, p.val = val;
}

}  // namespace

TEST(MemberWeight, SteelDefaultsAndPlainMembers) {
  BuildFixture();
  // Steel column without unit weight: 76.9 kN/m3 x 0.01 m2 x 2 m, 7.847 t/m3 x 0.01 x 2.
  MemberWeight w = GetWeight(ModelStore(), Member<ViewSframe>(1, 2, 1, 1));
  EXPECT_NEAR(w.weight, 1.538, 1e-12);
  EXPECT_NEAR(w.mass, 0.15694, 1e-12);
  EXPECT_DOUBLE_EQ(w.centre[2], 1);
  // A missing material gets the steel defaults as well.
  EXPECT_NEAR(GetWeight(ModelStore(), Member<ViewSframe>(1, 2, 1, 9)).weight, 1.538, 1e-12);
  // The same data on a frame member weighs nothing: no default for other kinds.
  w = GetWeight(ModelStore(), Member<ViewFrame>(1, 2, 1, 1));
  EXPECT_EQ(w.weight, 0);
  EXPECT_EQ(w.mass, 0);
  // Concrete beam 0.1 m2 x 4 m: 10 kN and 1 t, centre at mid-span.
  w = GetWeight(ModelStore(), Member<ViewFrame>(2, 3, 2, 2));
  EXPECT_NEAR(w.weight, 10, 1e-6);
  EXPECT_NEAR(w.mass, 1, 1e-6);
  EXPECT_DOUBLE_EQ(w.centre[0], 2);
  EXPECT_DOUBLE_EQ(w.centre[2], 2);
  // No section record: nothing, but the centre is still given.
  w = GetWeight(ModelStore(), Member<ViewFrame>(2, 3, 7, 2));
  EXPECT_EQ(w.weight, 0);
  EXPECT_DOUBLE_EQ(w.centre[0], 2);
  EXPECT_EQ(GetWeight(ModelStore(), Member<ViewTruss>(2, 3, 3, 2)).weight, 0);  // truss table is empty
}

TEST(MemberWeight, SteelDefaultInNewtonMillimetre) {
  // N-mm-t: 76.9 x 1000 / 1000^3 = 7.69e-5 N/mm3; column 2000 mm, area 1e4 mm2 -> 1538 N, 0.15694 t.
  BuildFixture(4, 1000);
  const MemberWeight w = GetWeight(ModelStore(), Member<ViewSframe>(1, 2, 1, 1));
  EXPECT_NEAR(w.weight, 1538, 1e-6);
  EXPECT_NEAR(w.mass, 0.15694, 1e-9);
  PostaSettings().options.unit = 0;
}

TEST(LoadSums, FrameMemberCurvedBeamAndNodes) {
  BuildFixture();
  // Beam 2-3 along X with reference vector +Z: local 1 = +X, 2 = +Z, 3 = 1 x 2 = -Y.
  DFrameLoad l;
  l.number = 1;
  SetList(l.List(DFrameLoad::kDistributed, 2), {-0.0f, -1.0f}, {-10, -10});  // global Z, fractions
  SetList(l.List(DFrameLoad::kDistributed, 0), {0, 1, 4}, {0, 2, 2});        // global X, trapezoids: 1 + 6
  SetList(l.List(DFrameLoad::kForces, 0), {1}, {3});                         // global X force
  SetList(l.List(DFrameLoad::kForces, 4), {-0.5f}, {-5});                    // local 2 force
  SetList(l.List(DFrameLoad::kMoments, 5), {-0.5f}, {2});                    // local 3 moment
  SetList(l.List(DFrameLoad::kMoments, 1), {1, 2}, {1.5f, 0.5f});            // global Y moments
  LoadTable<ViewFrame>(ModelStore()).Add(l);
  ViewFrame beam = Member<ViewFrame>(2, 3, 2, 2);
  beam.axis = {0, 0, 3};  // normalised
  beam.loads.Insert(1, 1);
  beam.loads.Insert(0, 1);  // no load case: ignored
  beam.loads.Insert(2, 0);  // no record: ignored
  beam.loads.Insert(2, 1);
  beam.loads.Insert(5, 1);  // beyond the caller's cases: ignored
  double sums[2][6] = {{100, 0, 0, 0, 0, 0}, {}};
  GetGravityLoad(ModelStore(), beam, sums, 2);
  const double expect[6] = {7 + 3, 0, -40 - 5, 0, 2 - 2, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(sums[0][k], expect[k] + (k == 0 ? 100 : 0), 1e-9) << k;
    EXPECT_NEAR(sums[1][k], expect[k], 1e-9) << k;
  }
  // The steel and tapered tables are separate: the same entries find nothing there.
  double none[2][6] = {};
  ViewSframe s;
  s.nodeI = 2, s.nodeJ = 3, s.axis = {0, 0, 1}, s.loads = beam.loads;
  GetGravityLoad(ModelStore(), s, none, 2);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(none[0][k], 0);

  // Curved beam on the same chord: uniform local 2 of -1 over the 4 m chord, a local 1 force of 7
  // and a local 2 moment of 1.
  DCframeLoad cl;
  cl.number = 1;
  cl.uniform = {0, -1, 0};
  SetList(cl.second[0], {-0.5f}, {7});
  SetList(cl.first[1], {-0.5f}, {1});
  LoadTable<ViewCframe>(ModelStore()).Add(cl);
  ViewCframe cb;
  cb.nodeI = 2, cb.nodeJ = 3, cb.axis = {0, 0, 1};
  cb.loads.Insert(1, 1);
  double cs[1][6] = {};
  GetLoadPoints(ModelStore(), cb, cs, 1);
  const double cexpect[6] = {7, 0, -4, 0, 0, 1};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cs[0][k], cexpect[k], 1e-9) << k;

  // Node loads: two records in case 1, one in case 2, a case-0 entry ignored.
  DNodeLoad nl;
  nl.number = 1, nl.value = {1, 2, -30, 0, 0, 4};
  ModelStore().nodeLoads.Add(nl);
  nl.number = 2, nl.value = {0, 0, -5, 1, 0, 0};
  ModelStore().nodeLoads.Add(nl);
  ViewNode n;
  n.loads.Insert(1, 1), n.loads.Insert(1, 2), n.loads.Insert(2, 2), n.loads.Insert(0, 1), n.loads.Insert(1, 9);
  double ns[2][6] = {};
  SumNodeLoads(ModelStore(), n, ns, 2);
  const double n1[6] = {1, 2, -35, 1, 0, 4}, n2[6] = {0, 0, -5, 1, 0, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_DOUBLE_EQ(ns[0][k], n1[k]);
    EXPECT_DOUBLE_EQ(ns[1][k], n2[k]);
  }
}
