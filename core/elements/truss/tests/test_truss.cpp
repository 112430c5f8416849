// The bars of the TRUSS group against the closed forms of pin-jointed structures: the three-bar truss
// (statically indeterminate), the support reactions of a truss under its own weight, and the refusal
// of segments that cannot describe a truss. Reference solve: a dense factorization of the assembled
// stiffness (Eigen).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "kavelcore/tests/helpers.h"
#include "truss/truss_group.h"

namespace {

constexpr double kE = 2.0e8, kA = 0.002, kH = 4.0, kHalfSpan = 3.0, kP = 90.0;

// Node 4 hangs from three fixed points on a line 4 m above it: straight up (bar 2, 4 m) and 3 m to
// either side (bars 1 and 3, 5 m, at cos = 0.8 to the vertical). Node 4 moves in X and Z only.
std::string three_bar(const char* header, const char* extra = "") {
  std::ostringstream f;
  f << "SYSTEM\nN=4 L=2\n\nJOINT\n1 C=" << -kHalfSpan << " 0 " << kH << "\n2 C=0 0 " << kH << "\n3 C=" << kHalfSpan
    << " 0 " << kH << "\n4 C=0 0 0\n\nRESTRAINT\n1 3 1 R=1 1 1 1 1 1\n4 R=0 1 0 1 1 1\n\nLOADS\n4 L=1 F=0 0 " << -kP
    << " 0 0 0\n4 L=2 F=" << kP << " 0 0 0 0 0\n\nTRUSS\n"
    << header << "\nA=" << kA << " E=" << kE << " W=78.5\n1 1 4 M=1\n2 2 4 M=1\n3 3 4 M=1\n"
    << extra << "\n";
  return f.str();
}

struct Solved {
  kcore::Model m;
  kcore::Assembly a;
  std::vector<std::vector<double>> x;
  const ktruss::TrussElements* bars = nullptr;
};

void solve(const std::string& text, Solved& s) {
  kt::load(text, s.m, s.a);
  s.x = kt::dense_solve(s.a);
  ASSERT_EQ(s.a.groups.size(), 1u);
  s.bars = dynamic_cast<const ktruss::TrussElements*>(s.a.groups[0].get());
  ASSERT_NE(s.bars, nullptr);
}

}  // namespace

// Vertical load P: compatibility of the three bars gives N2 = P / (1 + 2 c^3) in the vertical bar and
// N1 = N3 = P c^2 / (1 + 2 c^3) in the inclined ones (c = 0.8), and node 4 drops by N2 H / EA.
// Horizontal load P along +X: the vertical bar is not strained to first order; bar 1 stretches and
// bar 3 shortens by the same, P / (2 s) each, s = 0.6, and node 4 moves by P / (2 EA s^2 / L) along X.
TEST(Truss, ThreeBarTrussSharesTheLoadByCompatibility) {
  Solved s;
  ASSERT_NO_FATAL_FAILURE(solve(three_bar("1 O=2"), s));
  const double c = 0.8, sn = 0.6, L = 5.0, EA = kE * kA;
  const double N2 = kP / (1 + 2 * c * c * c), N1 = kP * c * c / (1 + 2 * c * c * c);
  const double want[2][3] = {{N1, N2, N1}, {kP / (2 * sn), 0.0, -kP / (2 * sn)}};
  for (int lc = 0; lc < 2; ++lc)
    for (size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(s.bars->axial_force(s.a, k, s.x[lc], lc), want[lc][k], 1e-9 * kP)
          << "case " << lc + 1 << " bar " << k + 1;
  const auto u1 = kcore::node_displacements(s.m, s.a, s.x[0], 0)[4];
  const auto u2 = kcore::node_displacements(s.m, s.a, s.x[1], 1)[4];
  EXPECT_NEAR(u1[2], -N2 * kH / EA, 1e-12);
  EXPECT_NEAR(u2[0], kP / (2 * EA * sn * sn / L), 1e-12);
  // The supports carry the load back.
  const auto bal = kcore::static_balance(s.m, s.a, s.x);
  EXPECT_NEAR(bal[0].reaction[2], kP, 1e-9 * kP);
  EXPECT_NEAR(bal[1].reaction[0], -kP, 1e-9 * kP);
}

// Z=-1: half of each bar's weight W A L goes to each end in load case 1 only; the supports take the
// whole weight W A (5 + 4 + 5) plus the node load, and node 4 is loaded by half of it.
TEST(Truss, SelfWeightGoesToTheEndsInTheFirstCase) {
  Solved s;
  ASSERT_NO_FATAL_FAILURE(solve(three_bar("1 Z=-1 O=2"), s));
  const double weight = 78.5 * kA * (5 + 4 + 5);
  const auto bal = kcore::static_balance(s.m, s.a, s.x);
  EXPECT_NEAR(bal[0].load[2], -kP - weight, 1e-9);
  EXPECT_NEAR(bal[0].reaction[2], kP + weight, 1e-9);
  EXPECT_NEAR(bal[1].load[2], 0.0, 1e-12);
  Solved plain;
  ASSERT_NO_FATAL_FAILURE(solve(three_bar("1 O=2"), plain));
  const double at_node4 = 78.5 * kA * (5 + 4 + 5) / 2;
  // Linear: the weight's share at node 4 acts as an added node load of W A (5 + 4 + 5) / 2.
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(s.bars->axial_force(s.a, k, s.x[0], 0),
                plain.bars->axial_force(plain.a, k, plain.x[0], 0) * (kP + at_node4) / kP, 1e-9);
}

// The support of the vertical bar rises by d in case 2: node 4 follows by w, so the vertical bar
// stretches by d - w and the inclined ones shorten by c w; equilibrium of node 4, N2 + 2 c N1 = 0,
// gives w = k2 d / (k2 + 2 c^2 k1) with k = EA / L. The settlement adds no load, so it adds forces
// that balance among the supports; measured against the same truss without it.
TEST(Truss, SettlingSupportStrainsTheIndeterminateTruss) {
  Solved s, plain;
  ASSERT_NO_FATAL_FAILURE(solve(three_bar("1 O=2", "\nDISPLACEMENT\n2 DIR1=0 0 1 T=1 U=0 0.001\n"), s));
  ASSERT_NO_FATAL_FAILURE(solve(three_bar("1 O=2"), plain));
  auto added = [&](size_t k) {
    return s.bars->axial_force(s.a, k, s.x[1], 1) - plain.bars->axial_force(plain.a, k, plain.x[1], 1);
  };
  const double c = 0.8, d = 0.001, EA = kE * kA, k1 = EA / 5.0, k2 = EA / kH;
  const double w = k2 * d / (k2 + 2 * c * c * k1);
  EXPECT_NEAR(added(1), k2 * (d - w), 1e-9 * k2 * d);
  EXPECT_NEAR(added(0), -k1 * c * w, 1e-9 * k2 * d);
  EXPECT_NEAR(added(2), -k1 * c * w, 1e-9 * k2 * d);
  EXPECT_NEAR(kcore::node_displacements(s.m, s.a, s.x[1], 1)[4][2] -
                  kcore::node_displacements(plain.m, plain.a, plain.x[1], 1)[4][2],
              w, 1e-12);
  const auto bal = kcore::static_balance(s.m, s.a, s.x), bal0 = kcore::static_balance(plain.m, plain.a, plain.x);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(bal[1].reaction[k], bal0[1].reaction[k], 1e-9 * k2 * d);
  // Case 1 has no settlement: unchanged.
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(s.bars->axial_force(s.a, k, s.x[0], 0), plain.bars->axial_force(plain.a, k, plain.x[0], 0), 1e-9);
}

TEST(Truss, RefusesSegmentsThatDescribeNoTruss) {
  const std::string good = three_bar("1 O=2");
  struct Case {
    const char* from;
    const char* to;
    const char* code;
  };
  const Case cases[] = {
      {"A=0.002 ", "", "CORE-18"},                  // no area: no stiffness
      {"E=2e+08", "E=-1", "CORE-18"},               // modulus not above zero
      {"3 3 4 M=1", "3 3 9 M=1", "CORE-02"},        // node outside SYSTEM's N
      {"3 3 4 M=1", "3 3 4 M=2", "CORE-03"},        // property line not given
      {"3 3 4 M=1", "3 4 4 M=1", "CORE-04"},        // zero length
      {"3 3 4 M=1", "2 3 4 M=1", "CORE-11"},        // bar given twice
      {"TRUSS\n1 O=2", "TRUSS\n5 O=2", "CORE-01"},  // fewer property lines than the header says
  };
  for (const Case& c : cases) EXPECT_EQ(kt::refusal_code(good, c.from, c.to), c.code) << c.to;
}
