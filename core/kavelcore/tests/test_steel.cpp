// Steel members given by designation: stiffness from hand-computed section properties against
// closed-form cantilever deflections; designations that cannot be fully sized stop the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "kavelcore/tests/helpers.h"
#include "kavelcore/jobwrite.h"

namespace {

const double E = 2.06e8, G = 7.9e7, L = 3.0, P = 10.0, Q = 4.0, T = 2.0;

// A steel cantilever from (0,0,0) to (L,0,0), fixed at node 1, axis 2 up (global Z), with a tip load
// Fx = 5, Fy = -Q, Fz = -P, Mx = T. Units kN and m.
std::string steel_cantilever(const std::string& z) {
  char b[1024];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 F=5 %g %g %g 0 0\n\n"
                "JOINT\n1 C=0 0 0\n2 C=%g 0 0\n\nSFRAME\n1 0 2 O=2\n"
                "1 Z=%s H=3 C=1.2E-5 L=0 0 0 0 E=%g G=%g W=78.5 C=1.2E-5\n"
                "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n",
                -Q, -P, T, L, z.c_str(), E, G);
  return b;
}

TEST(SteelDesignation, CantileversMatchClosedFormsFromHandSectionProperties) {
  const double pi = std::acos(-1.0);
  // Welded I 500 x 400, web 12, flanges 20 (m): strong axis about axis 3.
  const double h = 0.5, bf = 0.4, tw = 0.012, tf = 0.02, hw = h - 2 * tf;
  const double Ai = 2 * bf * tf + hw * tw;
  const double I3i = (bf * h * h * h - (bf - tw) * hw * hw * hw) / 12;
  const double I2i = 2 * tf * bf * bf * bf / 12 + hw * tw * tw * tw / 12;
  const double Ji = (2 * bf * tf * tf * tf + hw * tw * tw * tw) / 3;
  // Tube 100 x 8.
  const double D = 0.1, d = D - 2 * 0.008;
  const double At = pi / 4 * (D * D - d * d), It = pi / 64 * (D * D * D * D - d * d * d * d), Jt = 2 * It;
  struct Case {
    const char* z;
    double A, I3, I2, J;
  } cases[] = {{"H500X400X12X20", Ai, I3i, I2i, Ji}, {"H500*400*12*20", Ai, I3i, I2i, Ji}, {"D100*8", At, It, It, Jt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    kcore::Model m;
    kcore::Assembly a;
    kt::load(steel_cantilever(c.z), m, a);
    auto x = kt::dense_solve(a);
    auto u = kcore::node_displacements(m, a, x[0], 0);
    EXPECT_LT(kt::rel(u[2][0], 5 * L / (E * c.A)), 1e-9);
    EXPECT_LT(kt::rel(u[2][1], -Q * L * L * L / (3 * E * c.I2)), 1e-9);
    EXPECT_LT(kt::rel(u[2][2], -P * L * L * L / (3 * E * c.I3)), 1e-9);
    EXPECT_LT(kt::rel(u[2][3], T * L / (G * c.J)), 1e-9);
    // The steel check table sees the same section: extreme-fibre moduli of the symmetric shapes.
    const kcore::Property& p = m.groups[0].props[0];
    const double hh = c.A == At ? D : h, bb = c.A == At ? D : bf;
    EXPECT_LT(kt::rel(p.V[0], c.I3 / (hh / 2)), 1e-9);
    EXPECT_LT(kt::rel(p.V[7], c.I2 / (bb / 2)), 1e-9);
    EXPECT_LT(kt::rel(p.Aa[1], c.A), 1e-9);
  }
}

TEST(SteelDesignation, SectionsNotFullySizedStop) {
  // Rolled catalogue items carry the area only; an impossible tube and an unknown text size nothing.
  for (const char* z : {"I20A", "[20A", "D100*60", "Q235"}) {
    kcore::Model m;
    kcore::Assembly a;
    try {
      kt::load(steel_cantilever(z), m, a);
      ADD_FAILURE() << "no stop for " << z;
    } catch (const kcore::CoreError& e) {
      EXPECT_EQ(e.code, "CORE-06");
      EXPECT_NE(e.english.find(z), std::string::npos) << e.english;
      EXPECT_NE(e.english.find("SFRAME property line 1"), std::string::npos) << e.english;
    }
  }
}

}  // namespace

namespace {

// The section table the steel check reads: each designation's class and the first moments of area that
// its shear stress V*S/(I*tw) takes, in mm. A box's and a tube's shear runs through two plates, so the
// table holds the first moment of the half section per plate; a tee's is taken about its own centroid,
// where the parts above and below the neutral axis have equal first moments.
TEST(SteelSectionTable, DesignationsCarryTheirClassAndTheirFirstMoments) {
  struct Case {
    const char* z;
    int code;
    double S3, b0;
  } cases[] = {
      // Welded I: flange 400 x 21 at 189.5 from the axis, half web 13 x 179 at 89.5.
      {"H400*400*13*21", 5, 400 * 21 * 189.5 + 13 * 179.0 * 179.0 / 2, 0},
      // Box: flange 300 x 10 at 145, two half webs 10 x 140 at 70; over two webs.
      {"B300*300*10*10", 14, (300 * 10 * 145.0 + 2 * 10 * 140 * 70.0) / 2, 280},
      // Tube: half ring (2/3)(ro³ - ri³), over two walls.
      {"D219*8", 15, (109.5 * 109.5 * 109.5 - 101.5 * 101.5 * 101.5) / 3, 0},
      {"T300*200*10*15", 17, 0, 0},  // worked below
      {"L100*80*8", 1, -1, 0},       // angles keep the rolled rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    kcore::Model m;
    kcore::Assembly a;
    kt::load(steel_cantilever(c.z), m, a);
    const kcore::Property& p = m.groups[0].props[0];
    EXPECT_EQ(kcore::steel_shape_code(p), c.code);
    const std::array<double, 44> v = kcore::steel_check_values(p, m.unit);
    if (c.code == 17) {
      // Tee 300 high, flange 200 x 15, stem 285 x 10: centroid c from the flange face; the first moment of
      // the stem below the neutral axis, 10 (300 - c)²/2, equals that of the part above it.
      const double af = 200 * 15, aw = 285 * 10, cc = (af * 7.5 + aw * (15 + 142.5)) / (af + aw);
      EXPECT_NEAR(v[2], 10 * (300 - cc) * (300 - cc) / 2, 1e-6 * v[2]);
    } else if (c.S3 > 0) {
      EXPECT_NEAR(v[2], c.S3, 1e-9 * c.S3);
    }
    EXPECT_NEAR(v[23], c.b0, 1e-9);
  }
}

TEST(SteelSectionTable, ValuesWithoutShapeCodeAreRolledIByTheirWidthToDepth) {
  // T= t1 b1 t b h tw hw (m): b/h = 0.5 and 1.0.
  for (const auto& [b, code] : {std::pair<double, int>{0.15, 1}, std::pair<double, int>{0.3, 4}}) {
    kcore::Property p;
    p.T = {0.01, b, 0.01, b, 0.3, 0.008, 0.28};
    EXPECT_EQ(kcore::steel_shape_code(p), code) << b;
    p.steel_shape = 16;  // K= wins
    EXPECT_EQ(kcore::steel_shape_code(p), 16);
  }
}

}  // namespace
