// Frame members against closed forms: cantilever, propped and fixed beams, sway portal, rigid-floor storey,
// and the balance of reactions and loads.
#include <gtest/gtest.h>

#include <cmath>

#include "kavelcore/tests/helpers.h"

namespace {

const double E = 2.0e8, G = 8.0e7;
const double A = 0.01, J = 2.0e-5, I3 = 3.0e-5, I2 = 1.2e-5, S2 = 0.004, S3 = 0.005;

std::string prop_line(bool shear) {
  char b[256];
  std::snprintf(b, sizeof b, "1 A=%g J=%g I=%g %g %s G=%g E=%g C=0\n", A, J, I3, I2, shear ? "S=0.004 0.005" : "", G,
                E);
  return b;
}

// A straight member from (0,0,0) to (L,0,0), fixed at node 1, axis 2 up.
std::string cantilever(double L, bool shear, const std::string& loads, const std::string& frame_loads = "",
                       int nload = 0, const std::string& lrefs = "L=0") {
  char b[2048];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\n%s\nJOINT\n1 C=0 0 0\n2 C=%g 0 0\n\n"
                "FRAME\n1 %d 2 O=2\n%s%s1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 %s ACT=1\n\n",
                loads.c_str(), L, nload, prop_line(shear).c_str(), frame_loads.c_str(), lrefs.c_str());
  return b;
}

TEST(Frame, CantileverTipLoadsMatchClosedForms) {
  const double L = 4.0, P = 10.0, T = 3.0;
  for (bool shear : {false, true}) {
    kcore::Model m;
    kcore::Assembly a;
    kt::load(cantilever(L, shear, "LOADS\n2 L=1 F=5 -7 -10 3 0 0\n"), m, a);
    auto x = kt::dense_solve(a);
    auto u = kcore::node_displacements(m, a, x[0], 0);
    const double dz = -P * L * L * L / (3 * E * I3) - (shear ? P * L / (G * S2) : 0.0);
    const double dy = -7 * L * L * L / (3 * E * I2) - (shear ? 7 * L / (G * S3) : 0.0);
    EXPECT_LT(kt::rel(u[2][0], 5 * L / (E * A)), 1e-9);
    EXPECT_LT(kt::rel(u[2][1], dy), 1e-9);
    EXPECT_LT(kt::rel(u[2][2], dz), 1e-9);
    EXPECT_LT(kt::rel(u[2][3], T * L / (G * J)), 1e-9);
    EXPECT_LT(kt::rel(u[2][4], P * L * L / (2 * E * I3)), 1e-9);  // tip turns about +Y under -Z load
    EXPECT_LT(kt::rel(u[2][5], -7 * L * L / (2 * E * I2)), 1e-9);
  }
}

TEST(Frame, MemberLoadsOnCantileverMatchClosedForms) {
  // Uniform load w over the whole span (relative positions) and a point load at L/4 (absolute).
  const double L = 6.0, w = 2.5, P = 4.0;
  kcore::Model m;
  kcore::Assembly a;
  kt::load(cantilever(L, false, "", "1 PZ=0 -2.5 -1 -2.5 FZ=1.5 -4\n", 1, "L=1"), m, a);
  auto x = kt::dense_solve(a);
  auto u = kcore::node_displacements(m, a, x[0], 0);
  const double c = 1.5;
  const double want = -w * L * L * L * L / (8 * E * I3) - P * c * c * (3 * L - c) / (6 * E * I3);
  EXPECT_LT(kt::rel(u[2][2], want), 1e-9);
}

TEST(Frame, ProppedAndFixedBeamsUnderUniformLoad) {
  const double L = 5.0, w = 3.0;
  // Propped: fixed at 1, vertical support at 2: end rotation w L^3 / (48 EI).
  {
    kcore::Model m;
    kcore::Assembly a;
    std::string t = cantilever(L, false, "", "1 PZ=0 -3 -1 -3\n", 1, "L=1");
    t.replace(t.find("1 R=1 1 1 1 1 1"), 15, "1 R=1 1 1 1 1 1\n2 R=0 1 1 1 0 0");
    kt::load(t, m, a);
    auto x = kt::dense_solve(a);
    auto u = kcore::node_displacements(m, a, x[0], 0);
    EXPECT_LT(kt::rel(u[2][4], -w * L * L * L / (48 * E * I3)), 1e-9);
    auto bal = kcore::static_balance(m, a, x);
    EXPECT_LT(kt::rel(bal[0].reaction[2], w * L), 1e-9);
  }
  // Fixed at both ends, two members: midspan deflection w L^4 / (384 EI).
  {
    char b[2048];
    std::snprintf(b, sizeof b,
                  "SYSTEM:\nN=3 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 3 2 R=1 1 1 1 1 1\n\nJOINT\n1 C=0 0 0\n2 C=%g 0 0\n"
                  "3 C=%g 0 0\n\nFRAME\n1 1 2 O=2\n%s1 PZ=0 -3 -1 -3\n"
                  "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=1 ACT=1\n"
                  "2 2 3 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=1 ACT=1\n\n",
                  L / 2, L, prop_line(false).c_str());
    kcore::Model m;
    kcore::Assembly a;
    kt::load(b, m, a);
    auto x = kt::dense_solve(a);
    auto u = kcore::node_displacements(m, a, x[0], 0);
    EXPECT_LT(kt::rel(u[2][2], -w * L * L * L * L / (384 * E * I3)), 1e-9);
  }
}

TEST(Frame, SwayPortalMatchesSlopeDeflection) {
  // Fixed-base portal, columns h, beam L; columns' I33 bends in the frame plane (axis 3 along -Y).
  // The top nodes are held vertically and the load is shared equally, so no member changes length and
  // the slope-deflection solution (which neglects axial strain) is exact.
  const double h = 3.5, L = 6.0, H = 20.0;
  const double Ic = 4.0e-4, Ib = 9.0e-4, big = 0.05;
  char b[2048];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=4 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n2 3 R=0 0 1 0 0 0\n4 R=1 1 1 1 1 1\n\n"
                "LOADS\n2 L=1 F=%g 0 0 0 0 0\n3 L=1 F=%g 0 0 0 0 0\n\n"
                "JOINT\n1 C=0 0 0\n2 C=0 0 %g\n3 C=%g 0 %g\n4 C=%g 0 0\n\n"
                "FRAME\n2 0 0 O=2\n1 A=%g J=1 I=%g 1 E=%g G=%g C=0\n2 A=%g J=1 I=%g 1 E=%g G=%g C=0\n"
                "1 2 1 M=1 DIR3=0 -1 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n"
                "2 2 3 M=2 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n"
                "3 3 4 M=1 DIR3=0 -1 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n",
                H / 2, H / 2, h, L, h, L, big, Ic, E, G, big, Ib, E, G);
  kcore::Model m;
  kcore::Assembly a;
  kt::load(b, m, a);
  auto x = kt::dense_solve(a);
  auto u = kcore::node_displacements(m, a, x[0], 0);
  // Slope-deflection: joint (4 EIc/h + 6 EIb/L) th = 6 EIc D / h^2;  storey shear 2 (EIc/h^2)(12 D/h - 6 th) = H.
  const double kc = E * Ic, kb = E * Ib;
  const double r = 6 * kc / (h * h) / (4 * kc / h + 6 * kb / L);
  const double D = H / (2 * kc / (h * h) * (12 / h - 6 * r));
  EXPECT_LT(kt::rel(u[2][0], D), 1e-9);
  EXPECT_LT(kt::rel(u[3][0], D), 1e-9);
  EXPECT_LT(kt::rel(u[2][4], r * D), 1e-9);  // joint rotation about +Y
  auto bal = kcore::static_balance(m, a, x);
  EXPECT_LT(std::fabs(bal[0].reaction[0] + H), 1e-9 * H);
}

TEST(Frame, RigidFloorStoreyTranslatesAndTwists) {
  // Four cantilever columns under a rigid floor (master node 9 at the plan centre, numbered last).
  const double h = 3.0, bx = 8.0, by = 5.0, Ic = 2.0e-4, Jc = 3.0e-4;
  const double H = 50.0, Mz = 30.0;
  char b[4096];
  std::snprintf(
      b, sizeof b,
      "SYSTEM:\nN=9 L=2 U=1 0 UNIT=0\n\nRESTRAINT\nC master\n9 R=0  0  1  1  1  0  \nC others\n"
      "1 4 1 R=1  1  1  1  1  1  \n5 8 1 R=1  1  0  0  0  1  \n\nLOADS\n9 L=1 F=%g 0 0 0 0 0\n9 L=2 F=0 0 0 0 0 %g\n\n"
      "JOINT\n1 C=0 0 0\n2 C=%g 0 0\n3 C=%g %g 0\n4 C=0 %g 0\n5 C=0 0 %g\n6 C=%g 0 %g\n7 C=%g %g %g\n8 C=0 %g %g\n"
      "9 C=%g %g %g\n\nFRAME\n1 0 0 O=2\n1 A=0.1 J=%g I=%g %g E=%g G=%g C=0\n"
      "1 5 1 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 ACT=1\n2 6 2 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 "
      "ACT=1\n"
      "3 7 3 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 ACT=1\n4 8 4 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 "
      "ACT=1\n\n"
      "MASTER\n5 8 M=9\n\n",
      H, Mz, bx, bx, by, by, h, bx, h, bx, by, h, by, h, bx / 2, by / 2, h, Jc, Ic, Ic, E, G);
  kcore::Model m;
  kcore::Assembly a;
  kt::load(b, m, a);
  EXPECT_EQ(a.dofs.neq, 4 * 3 + 3);  // each top node keeps Z, RX, RY; the master X, Y, RZ
  auto x = kt::dense_solve(a);
  const double k = 3 * E * Ic / (h * h * h);
  auto u1 = kcore::node_displacements(m, a, x[0], 0);
  EXPECT_LT(kt::rel(u1[9][0], H / (4 * k)), 1e-9);
  EXPECT_LT(kt::rel(u1[7][0], H / (4 * k)), 1e-9);
  auto u2 = kcore::node_displacements(m, a, x[1], 1);
  const double r2 = (bx / 2) * (bx / 2) + (by / 2) * (by / 2);
  const double th = Mz / (4 * k * r2 + 4 * G * Jc / h);
  EXPECT_LT(kt::rel(u2[9][5], th), 1e-9);
  EXPECT_LT(kt::rel(u2[7][0], -th * by / 2), 1e-9);  // corner (bx, by) moves -th*dy in X
  EXPECT_LT(kt::rel(u2[7][1], th * bx / 2), 1e-9);
}

TEST(Frame, ReactionsBalanceLoadsWithReleasesRigidZonesAndInclinedMembers) {
  const char* text =
      "SYSTEM:\nN=5 L=3 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n4 R=1 1 1 1 1 1\n5 R=1 1 1 0 0 0\n\n"
      "LOADS\n2 L=1 F=3 1 -2 0.5 0 0\n3 L=3 F=0 -4 0 0 0 1\n\n"
      "JOINT\n1 C=0 0 0\n2 C=0 0 3\n3 C=5 1 3.4\n4 C=5 1 0\n5 C=2.5 6 0\n\n"
      "FRAME\n2 3 4 Z=-1 O=2\n1 N=1 B=0.6 0.3 U=30 W=25 C=1E-5\n2 A=0.02 J=3E-5 I=8E-4 2E-4 S=0.01 0.012 E=3E7 W=78 "
      "C=1.2E-5\n"
      "1 PX=0 1.5 -1 2.5 FY=-0.5 -6 T=10 0.5 0.2\n2 P2=0.5 -3 2 -4 MYY=1 2.5 F3=-0.25 3\n3 P1=0 1 -1 1 M33=-0.5 4 PZ=0 "
      "-2 -0.5 -5 -0.5 0 -1 0\n"
      "1 1 2 M=1 DIR3=1 0 0 T=0 E=0 0.3 R=0 0 0 0 0 0 L=1 0 3 ACT=1\n"
      "2 2 3 M=2 DIR2=0 0 1 T=2 E=0.25 0.3 R=0 1 0 0 0.5 0 L=2 1 2 ACT=1\n"
      "3 3 4 M=1 DIR3=1 0 0 T=0 E=0.3 0 R=0 0 0 0 0 0 L=0 3 1 ACT=1\n"
      "4 2 5 M=2 DIR0=0 0 0 T=0 E=0 0 R=1 1 0 1 1 1 L=3 2 0 ACT=1\n\n";
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text, m, a);
  auto x = kt::dense_solve(a);
  auto bal = kcore::static_balance(m, a, x);
  ASSERT_EQ(bal.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    double scale = 0;
    for (int k = 0; k < 3; ++k) scale += std::fabs(bal[c].load[k]);
    ASSERT_GT(scale, 0.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(bal[c].reaction[k] + bal[c].load[k], 0.0, 1e-9 * scale) << c << " " << k;
  }
  // Residual of the assembled system: K x = rhs.
  std::vector<double> y;
  kcore::SparseLower K;
  kcore::build_csr(a, K);
  K.multiply(x[0], y);
  for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], a.rhs[0][i], 1e-9 * (1 + std::fabs(a.rhs[0][i])));
}

TEST(Frame, BadInputStopsWithCodedMessage) {
  struct Case {
    std::string text;
    const char* code;
  } cases[] = {
      {"RESTRAINT\n1 R=1 1 1 1 1 1\n\nJOINT\n1 C=0 0 0\n\n", "CORE-01"},
      {cantilever(4, false, "").replace(cantilever(4, false, "").find("1 1 2 M=1"), 9, "1 1 7 M=1"), "CORE-02"},
      {cantilever(4, false, "").replace(cantilever(4, false, "").find("1 1 2 M=1"), 9, "1 1 2 M=3"), "CORE-03"},
      {cantilever(0, false, ""), "CORE-04"},
  };
  for (const Case& c : cases) {
    kcore::Model m;
    kcore::Assembly a;
    try {
      kt::load(c.text, m, a);
      ADD_FAILURE() << "no stop for " << c.code;
    } catch (const kcore::CoreError& e) {
      EXPECT_EQ(e.code, c.code);
    }
  }
}

}  // namespace
