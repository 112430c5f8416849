// Integration items on jobs run by our analysis chain: a cantilever wall of shells and a column of
// solids, each loaded at its tip; the resultants across a cut are checked against statics (shear =
// applied load, moment = load x lever arm, axial = applied pressure x area).
#include <cmath>
#include <sstream>

#include "doc/IntegralItem.h"
#include "doc/tests/fixtures.h"

namespace fs = std::filesystem;

namespace {

class IntegralChain : public fx::PostaTest {
 protected:
  void SetUp() override {
    fx::PostaTest::SetUp();
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) GTEST_SKIP() << "analysis chain not built";
  }
  bool Open(const std::string& name, const std::string& data) {
    const fs::path job = fx::RunChainJob("postaintegral_chain_", name, data);
    return !job.empty() && doc.OnOpenDocument((job / (name + ".SYS")).string().c_str());
  }
  CPostaDoc doc;
};

// A wall of 4 x 3 shells in the plane x = 0 (y 0..4, z 0..6, thickness 0.25), fixed at its foot.
// Case 1: 12 along y spread over the top nodes; case 2: 5 along x (out of the wall's plane).
constexpr double kShear = 12, kOut = 5, kHeight = 6;
std::string ShellWall() {
  std::ostringstream d;
  d << "SYSTEM:\nN=20 L=2 U=1 0 UNIT=0\n\nRESTRAINT\n1 5 R=1 1 1 1 1 1\n\nLOADS\n";
  for (int c = 1; c <= 2; ++c)
    for (int k = 0; k < 5; ++k) {
      const double w = (k == 0 || k == 4) ? 0.125 : 0.25;
      d << 16 + k << " L=" << c << " F=" << (c == 2 ? kOut * w : 0) << " " << (c == 1 ? kShear * w : 0) << " 0 0 0 0\n";
    }
  d << "\nJOINT\n";
  for (int iz = 0; iz <= 3; ++iz)
    for (int iy = 0; iy <= 4; ++iy) d << 1 + iy + 5 * iz << " C=0 " << iy << " " << 2 * iz << "\n";
  d << "\nSHELL\nM=1 L=0 Z=0 F=0 S=2 O=2 I=0\n1 U=0.2 E=3E+07 W=25 M=2.5\n";
  int e = 0;
  auto n = [](int iy, int iz) { return 1 + iy + 5 * iz; };
  for (int iz = 0; iz < 3; ++iz)
    for (int iy = 0; iy < 4; ++iy)
      d << ++e << " M=1 Q=" << n(iy, iz) << " " << n(iy + 1, iz) << " " << n(iy, iz + 1) << " " << n(iy + 1, iz + 1)
        << " E=0 H=0.25 0.25 O=1 L=0 0 ACT=1\n";
  d << "\n";
  return d.str();
}

TEST_F(IntegralChain, LineAcrossAShellWallGivesTheCantileverStatics) {
  ASSERT_TRUE(Open("SWALL", ShellWall()));
  ASSERT_EQ(ModelStore().shells.GetCount(), 12);
  for (double z : {1.0, 3.0, 5.0}) {
    IntegralItem it;
    const double p1[3] = {0, -0.5, z}, p2[3] = {0, 4.5, z};
    std::copy(p1, p1 + 3, it.corner[0]), std::copy(p2, p2 + 3, it.corner[1]);
    it.Recompute();
    ASSERT_EQ(it.count, 2);
    EXPECT_EQ(it.hasSecond, 1);
    const double arm = kHeight - z;
    // Case 1, in the wall's plane: no axial force, shear = load; case 2, out of the plane: plate
    // shear = load, no in-plane shear. The shears are in equilibrium element by element, so they
    // hold at every cut.
    EXPECT_NEAR(it.Forces(0)[0], 0, 1e-6) << z;
    EXPECT_NEAR(std::fabs(it.Forces(0)[1]), kShear, 1e-3 * kShear) << z;
    EXPECT_NEAR(std::fabs(it.Moments(1)[1]), kOut, 1e-3 * kOut) << z;
    EXPECT_NEAR(it.Forces(1)[1], 0, 1e-6) << z;
    // Moments = load x arm. The corner values of these coarse bilinear elements carry a
    // discretisation error that is smallest in the middle row and grows towards the ends
    // (about 10 % at z = 1, 50 % at z = 5), so the statics are checked tightly at mid-height only.
    const double tol = z == 3.0 ? 0.01 : 0.6;
    EXPECT_NEAR(std::fabs(it.Forces(0)[2]), kShear * arm, tol * kShear * arm) << z;
    EXPECT_NEAR(std::fabs(it.Moments(1)[2]), kOut * arm, tol * kOut * arm) << z;
  }
}

// A column of four 8-node solids (1 x 1 x 4, upper face first in each element line). Case 1: 10
// pressing on the top face; case 2: 2 along y at the four top nodes (0.5 each).
std::string SolidColumn() {
  std::ostringstream d;
  d << "SYSTEM\nN=20 L=2\n\nJOINT\n";
  for (int k = 0; k <= 4; ++k)
    d << 4 * k + 1 << " C=0 0 " << k << "\n"
      << 4 * k + 2 << " C=1 0 " << k << "\n"
      << 4 * k + 3 << " C=0 1 " << k << "\n"
      << 4 * k + 4 << " C=1 1 " << k << "\n";
  d << "\nRESTRAINT\n1 20 R=0 0 0 0 0 0\n1 4 R=1 1 1 1 1 1\n\nLOADS\n";
  for (int j = 17; j <= 20; ++j) d << j << " L=2 F=0 0.5 0 0 0 0\n";
  d << "\nSOL8R\nC   control\n1 1 0 1 E=21 3 I=3 3 O=2 P=1 T=0\nC     materials\n1 1  W=78 M=7.8\n"
       " U=0.3 E=2.1e8 A=1.2e-5\nC      loads\n1 P5=10 10 10 10\nC      points\n"
       "1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n2 L=1 2 3 4 5 6 7 8 9 10\n"
       "3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nC       elements\n";
  for (int k = 0; k < 4; ++k) {
    const int b = 4 * k, t = 4 * (k + 1);
    d << k + 1 << " S=1 O=1 J=8 M=1 0 L=" << (k == 3 ? 1 : 0) << " ACT=1\nN=" << t + 1 << " " << t + 2 << " " << t + 4
      << " " << t + 3 << " " << b + 1 << " " << b + 2 << " " << b + 4 << " " << b + 3 << "\n";
  }
  d << "\n";
  return d.str();
}

TEST_F(IntegralChain, RectangleThroughASolidColumnGivesTheStatics) {
  ASSERT_TRUE(Open("SCOL", SolidColumn()));
  ASSERT_EQ(ModelStore().sol8rs.GetCount(), 4);
  for (double z : {0.5, 1.5, 2.5}) {
    IntegralItem it;
    it.kind = 0;
    const double c[4][3] = {{-0.5, 1.5, z}, {-0.5, -0.5, z}, {1.5, -0.5, z}, {1.5, 1.5, z}};
    std::memcpy(it.corner, c, sizeof c);
    it.direction[0] = 1;
    it.Recompute();
    ASSERT_EQ(it.count, 2);
    const double arm = 4 - z;
    // Case 1: axial = -10 (pressure x area; the stress is uniform), no shear or moment.
    EXPECT_NEAR(it.Forces(0)[0], -10, 1e-6) << z;
    EXPECT_NEAR(it.Moments(0)[1], 0, 1e-6) << z;
    EXPECT_NEAR(it.Moments(0)[2], 0, 1e-6) << z;
    // Case 2: shear along y (axis 2 of the rectangle) = 2, moment = 2 x arm, no axial force. One
    // solid per storey: the node stresses of so coarse a column are within 8 % of the statics.
    EXPECT_NEAR(it.Forces(1)[0], 0, 1e-6) << z;
    EXPECT_NEAR(std::fabs(it.Moments(1)[1]), 2, 0.08 * 2) << z;
    EXPECT_NEAR(std::fabs(it.Moments(1)[2]), 2 * arm, 0.08 * 2 * arm) << z;
    EXPECT_EQ(it.level, 1);
  }
}

}  // namespace
