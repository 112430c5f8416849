// Prestress cables on frame members (PRE=, the cable lines, MPL=) against closed forms: a simply
// supported beam with a draped cable cambers and shortens, and its members carry nothing with their
// cable; a beam held at both ends with a straight cable carries the cable's pull; bad cable input stops
// with a coded message.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame_group.h"
#include "kavelcore/tests/helpers.h"
#include "kavelcore/jobwrite.h"

namespace {

const double E = 3.0e7, A = 0.18, I3 = 5.4e-3, L = 8.0, T = 900.0;

// Beam along X over nodes 1 (x = 0), 2 (L/2), 3 (L), axis 2 up, two members on one cable of the
// given offsets at its start, middle and end, pulling in the load cases of `pvector`.
std::string beam(const char* restraints, const char* sags, const char* pvector = "P=1 0") {
  char b[2048];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=3 L=2 U=1 0 UNIT=0\n\nRESTRAINT\n%s\n\nJOINT\n1 C=0 0 0\n2 C=%g 0 0\n3 C=%g 0 0\n\n"
                "FRAME\n1 0 0 O=2 PRE=1 %s\n1 A=%g J=1E-2 I=%g 2E-3 E=%g G=1.2E7 C=1E-5\n"
                "1 D=%s T=%g L=%g\n"
                "1 1 2 M=1 DIR2=0 0 1 T=1 E=0 0 R=0 0 0 0 0 0 MPL=1 0 %g L=0 0 ACT=1\n"
                "2 3 2 M=1 DIR2=0 0 1 T=1 E=0 0 R=0 0 0 0 0 0 MPL=1 %g %g L=0 0 ACT=1\n\n",
                restraints, L / 2, L, pvector, A, I3, E, sags, T, L, L / 2, L, L / 2);
  return b;
}

// End forces at I of every member as the frame recovery forms them from the element file (stress
// rows times displacements plus the span values), and its section forces at x: N, V2, M3 (sagging
// positive) from those and the uniform span load.
struct Sections {
  double N, V, M;
};
std::vector<Sections> recovered(const kcore::Model& m, const kcore::Assembly& a, const std::vector<double>& x, int c,
                                double at) {
  std::vector<Sections> out;
  for (const kcore::MemberCalc* mc : kcore::frame_members(a)) {
    const std::array<double, 6> Z = kt::stress_row_forces(*mc, x);
    const std::vector<double> P = kcore::member_span_values(m, a, *mc, c);
    const double l = mc->fm.length();
    const double E1 = Z[2] + P[0], E2 = (Z[0] + Z[1]) / l - P[1], E3 = -Z[0] + P[5];
    out.push_back({E1 - at * P[6], E2 + at * P[7], E3 + at * E2 + 0.5 * at * at * P[7]});
  }
  return out;
}

// The draped cable (0 at the ends, -d at midspan) presses the beam up with w = 8 T d / L^2: the beam,
// free to shorten and turn, cambers by 5 w L^4 / 384 EI at midspan, turns its ends by w L^3 / 24 EI and
// shortens by T L / EA. The members with their cable carry no force at any section.
TEST(FrameCables, DrapedCableCambersASimpleBeamAndLeavesNoMemberForce) {
  const double d = 0.25, w = 8 * T * d / (L * L);
  kcore::Model m;
  kcore::Assembly a;
  kt::load(beam("1 R=1 1 1 1 0 0\n3 R=0 1 1 0 0 0", "0 -0.25 0"), m, a);
  const auto x = kt::dense_solve(a);
  const auto u = kcore::node_displacements(m, a, x[0], 0);
  EXPECT_LT(kt::rel(u[2][2], 5 * w * L * L * L * L / (384 * E * I3)), 1e-9);
  EXPECT_LT(kt::rel(u[1][4], -w * L * L * L / (24 * E * I3)), 1e-9);
  EXPECT_LT(kt::rel(u[3][0], -T * L / (E * A)), 1e-9);
  const auto bal = kcore::static_balance(m, a, x);
  for (const auto& s : bal[0].supports)
    for (double f : s.f) EXPECT_NEAR(f, 0.0, 1e-9 * T);
  for (double at : {0.0, 1.0, L / 2})
    for (const Sections& s : recovered(m, a, x[0], 0, at)) {
      EXPECT_NEAR(s.N, 0.0, 1e-9 * T) << at;
      EXPECT_NEAR(s.V, 0.0, 1e-9 * T) << at;
      EXPECT_NEAR(s.M, 0.0, 1e-9 * T) << at;
    }
  // Load case 2 has no cable (P=1 0): nothing moves.
  const auto u2 = kcore::node_displacements(m, a, x[1], 1);
  for (int n = 1; n <= 3; ++n)
    for (double v : u2[n]) EXPECT_EQ(v, 0.0);
}

// A straight cable e above the axis of a beam held at both ends, pulling in load case 2 only: the
// beam cannot shorten or bend, so the supports hold the cable's pull and the members carry it: the
// tension T at e above the axis, N = T and the hogging moment -T e at every section, no shear.
TEST(FrameCables, StraightCableInAHeldBeamIsCarriedByTheSupports) {
  const double e = 0.2;
  kcore::Model m;
  kcore::Assembly a;
  kt::load(beam("1 R=1 1 1 1 1 1\n3 R=1 1 1 1 1 1", "0.2 0.2 0.2", "P=0 1"), m, a);
  const auto x = kt::dense_solve(a);
  for (int n = 1; n <= 3; ++n)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(kcore::node_displacements(m, a, x[1], 1)[n][k], 0.0, 1e-15);
  for (double at : {0.0, 1.5, L / 2})
    for (const Sections& s : recovered(m, a, x[1], 1, at)) {
      EXPECT_NEAR(s.N, T, 1e-9 * T) << at;
      EXPECT_NEAR(s.V, 0.0, 1e-9 * T) << at;
      EXPECT_NEAR(s.M, -T * e, 1e-9 * T) << at;
    }
  const auto bal = kcore::static_balance(m, a, x);
  ASSERT_EQ(bal[1].supports.size(), 2u);
  // The cable pushes the end at node 1 along +X, e above the axis (a moment T e about +Y there), and the
  // end at node 3 the other way: the supports hold both.
  const double want[2][6] = {{-T, 0, 0, 0, -T * e, 0}, {T, 0, 0, 0, T * e, 0}};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(bal[1].supports[s].f[k], want[s][k], 1e-9 * T) << s << " " << k;
}

TEST(FrameCables, BadCableInputStopsWithCodedMessage) {
  const std::string t = beam("1 R=1 1 1 1 0 0\n3 R=0 1 1 0 0 0", "0 -0.25 0");
  ASSERT_EQ(kt::refusal_code(t), "");
  struct Case {
    const char* from;
    const char* to;
    const char* code;
  } cases[] = {
      {"MPL=1 0 4 ", "MPL=1 0 ", "CORE-25"},       // not a triple
      {"MPL=1 0 4 ", "MPL=2 0 4 ", "CORE-09"},     // no cable 2
      {"MPL=1 0 4 ", "MPL=1 0 3 ", "CORE-25"},     // shorter than the member
      {"MPL=1 8 4 ", "MPL=1 10 6 ", "CORE-25"},    // runs off the cable's end
      {"T=900 L=8\n", "T=900 L=0\n", "CORE-07"},   // no length
      {"T=900 L=8\n", "T=-900 L=8\n", "CORE-07"},  // pushing
      {"PRE=1", "PRE=9", "CORE-01"},               // fewer lines than the cables announced
  };
  for (const Case& c : cases) EXPECT_EQ(kt::refusal_code(t, c.from, c.to), c.code) << c.from << " -> " << c.to;
  // A second line for cable 1.
  std::string twice = t;
  twice.replace(twice.find("PRE=1"), 5, "PRE=2");
  twice.replace(twice.find("1 D="), 0, "1 D=0 0 0 T=1 L=8\n");
  EXPECT_EQ(kt::refusal_code(twice), "CORE-11");
}

}  // namespace
