// recovery/tests/kernels_test: combination arithmetic, span loads, Gauss rule and end resolution
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/combination_state.h"
#include "framework/load_cases.h"
#include "member/frame_sections.h"
#include "member/section_stresses.h"
#include "member/small_members.h"

using namespace kavel::recovery;

namespace {
CombinationState state(int nstat, int nseis, int nmode, int nsup, int nstep) {
  CombinationState cs;
  cs.nstat = nstat;
  cs.nseis = nseis;
  cs.nmode = nmode;
  cs.nsup = nsup;
  cs.nstep = nstep;
  return cs;
}
}  // namespace

// Packing: the used static cases are compacted, "DYNAMIC" points become vector positions, the vector
// list is static cases, modes, then used output points.
TEST(Combinations, PackedTableAndVectorList) {
  CombinationState cs = state(3, 1, 2, 4, 0);
  CombinationScratch sc;
  sc.size(cs, 2);
  sc.STAT = {1.2, 0.0, 1.4, 0.0, 0.0, 0.0};  // case 2 unused
  sc.SEIS = {0.0, 0.0, 0.5, 1.0};            // combination 2: E rule, multiplier 0.5
  sc.DYN = {-3.0, 0.85, 0.0, 0.0};           // EDI=3,0.85 on combination 1
  sc.TYPE = {7, 8};
  finish_combinations(cs, sc, {5, 6}, 0, false);
  EXPECT_EQ(cs.nvs, 2);
  EXPECT_EQ(cs.nvm, 2);
  EXPECT_EQ(cs.nvsup, 1);
  ASSERT_EQ(cs.nv, 5);
  EXPECT_EQ(cs.VLIST, (std::vector<int>{1, 3, 5, 6, 3}));
  ASSERT_EQ(cs.nw, 2 + 2 + 2);
  const double* c1 = cs.multipliers(1);
  EXPECT_DOUBLE_EQ(c1[0], 1.2);
  EXPECT_DOUBLE_EQ(c1[1], 1.4);
  EXPECT_DOUBLE_EQ(c1[2], -5.0);  // position nvs + nvm + 1, algebraic
  EXPECT_DOUBLE_EQ(c1[3], 0.85);
  const double* c2 = cs.multipliers(2);
  EXPECT_DOUBLE_EQ(c2[4], 0.5);
  EXPECT_DOUBLE_EQ(c2[5], 1.0);
  EXPECT_EQ(cs.TYPE, (std::vector<int>{7, 8}));
}

TEST(Combinations, NoEarthquakeMultiplierReadsNoModes) {
  CombinationState cs = state(1, 2, 3, 0, 0);
  CombinationScratch sc;
  sc.size(cs, 1);
  sc.STAT = {1.0};
  finish_combinations(cs, sc, {1, 2, 3}, 0, false);
  EXPECT_EQ(cs.nvm, 0);
  EXPECT_EQ(cs.nseis, 0);
  EXPECT_EQ(cs.nv, 1);
  EXPECT_EQ(cs.nw, 1);
}

TEST(Combinations, DefaultsAreEachCaseAlone) {
  CombinationState cs = state(3, 2, 1, 0, 0);
  CombinationScratch sc;
  default_combinations(cs, sc);
  ASSERT_EQ(sc.ncomb, 5);
  EXPECT_DOUBLE_EQ(sc.STAT[1 * 3 + 1], 1.0);
  EXPECT_DOUBLE_EQ(sc.SEIS[4 * 3 + 1], 1.0);  // combination 5: case 2, rule E
  EXPECT_DOUBLE_EQ(sc.SEIS[4 * 3 + 2], 1.0);
}

// Absolute terms follow the sign of the running result; CQC with rho = I is the SRSS of the factored
// modal values, signed by the dominant mode.
TEST(Combinations, RulesAndCqc) {
  CombinationState cs = state(1, 1, 2, 1, 0);
  cs.nvs = 1;
  cs.nvm = 2;
  cs.nvsup = 1;
  cs.nv = 4;
  cs.CQC = {0.5, 2.0, /*rho*/ 1.0, 0.0, 0.0, 1.0};
  // components: 2; columns: static, mode 1, mode 2, dynamic point, earthquake result
  double results[2 * 5] = {-1.0, 0.0, 3.0, 4.0, -2.0, 1.0, 10.0, -10.0, 0.0, 0.0};
  struct Case {
    double M[5];  // static, dyn point, dyn mult, eq mult, rule
    double R0, R1;
  } cases[] = {
      // static only
      {{2.0, 0.0, 0.0, 0.0, 1.0}, -2.0, 0.0},
      // absolute dynamic term against a negative static part; zero static part counts as positive
      {{1.0, 4.0, 0.5, 0.0, 1.0}, -1.0 - 5.0, 5.0},
      // algebraic dynamic term
      {{1.0, -4.0, 0.5, 0.0, 1.0}, -1.0 + 5.0, -5.0},
      // earthquake E: value sqrt((0.5*3)^2 + (2*-2)^2) signed by mode 2 (largest factor): negative
      {{0.0, 0.0, 0.0, 1.0, 1.0}, -std::sqrt(1.5 * 1.5 + 16.0), std::sqrt(4.0 + 4.0)},
      // earthquake A with a zero static part adds the magnitude with a positive sign
      {{0.0, 0.0, 0.0, 1.0, 2.0}, std::sqrt(1.5 * 1.5 + 16.0), std::sqrt(8.0)},
  };
  for (const auto& c : cases) {
    double R[2];
    combine_element_results(cs, c.M, results, R, 2, 2);
    EXPECT_NEAR(R[0], c.R0, 1e-12);
    EXPECT_NEAR(R[1], c.R1, 1e-12);
  }
}

TEST(Combinations, EarthquakeCaseWithZeroFactorsGivesZero) {
  CombinationState cs = state(0, 1, 2, 0, 0);
  cs.nvm = 2;
  cs.nv = 2;
  cs.CQC = {0.0, 0.0, 1.0, 0.3, 0.3, 1.0};
  double results[3] = {5.0, 7.0, 99.0};
  combine_modal_cqc(cs, results, 1, 1);
  EXPECT_EQ(results[2], 0.0);
}

// Span loads of a load group against statics of a member of length 4.
TEST(SpanLoads, ItemsAgainstStatics) {
  const double L = 4.0;
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double rows[12][3];
  direction_rows(r, rows);
  struct Case {
    int type;
    std::vector<double> values;
    double x;
    double F[6];
  } cases[] = {
      // local-2 force 10 at 1.5: beyond it shear +10, moment 10 (x - 1.5)
      {5, {1.5, 10.0}, 3.0, {0, 10, 15, 0, 0, 0}},
      // exactly at the section: half the shear, no moment
      {5, {1.5, 10.0}, 1.5, {0, 5, 0, 0, 0, 0}},
      // before it: nothing
      {5, {1.5, 10.0}, 1.0, {0, 0, 0, 0, 0, 0}},
      // global X force is axial: F1 -= P
      {1, {-0.5, 4.0}, 3.0, {-4, 0, 0, 0, 0, 0}},
      // global Z moment 6 (about axis 3) acts in the 1-2 plane with reversed sign
      {9, {1.0, 6.0}, 2.0, {0, 0, -6, 0, 0, 0}},
      // uniform distributed load q = 2 along local 3 from 0 to L, section at 3: W = 6, moment 9
      {18, {0.0, 2.0, 4.0, 2.0}, 3.0, {0, 0, 0, 6, 9, 0}},
      // triangular load 0..3 over 0..3 along local 2, section at 3: W = 4.5, moment about x: 4.5 * 1
      {17, {0.0, 0.0, 3.0, 3.0}, 3.0, {0, 4.5, 4.5, 0, 0, 0}},
      // fractions of the length: -0.25 .. 1.0 taken as 1 .. 4
      {17, {-0.25, 1.0, 1.0, 1.0}, 4.0, {0, 3.0, 4.5, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SpanLoadTable t;
    t.GLAST = {1};
    t.ILAST = {static_cast<int>(c.values.size())};
    t.ITYPE = {c.type};
    t.D = c.values;
    double F[6] = {0, 0, 0, 0, 0, 0};
    add_load_group(t, 1, rows, c.x, L, F);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(F[k], c.F[k], 1e-12) << "type " << c.type << " x " << c.x << " k " << k;
  }
}

TEST(TaperedMembers, GaussRuleAndAreas) {
  // the rule integrates x^4 exactly
  double f[5];
  for (int k = 0; k < 5; ++k) f[k] = std::pow(GAUSS5_XI[k], 4);
  EXPECT_NEAR(gauss5_quadrature(f, 0), 0.2, 1e-12);
  // interpolation onto [0, 1/2] of a quartic, then integration: integral of x^4 over [0, 1/2] = 1/160
  double g[5];
  gauss5_interpolate(g, f, 0.0, 0.5);
  EXPECT_NEAR(0.5 * gauss5_quadrature(g, 0), 1.0 / 160.0, 1e-12);
  // kind 1 is the moment about the far end: integral (1 - x) x^4 = 1/30
  EXPECT_NEAR(gauss5_quadrature(f, 1), 1.0 / 30.0, 1e-12);
  double sec[13] = {0.1, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 0, 0.0};
  double A[5];
  gauss5_section_properties(sec, A);
  for (double a : A) EXPECT_NEAR(a, M_PI * 0.01, 1e-15);
  double box[13] = {0.2, 0.1, 0, 0.3, 0.4, 0, 0.4, 0.1, 0, 0.3, 0.4, 0, 2.0};  // D1 D4 + D2 D5 varying
  gauss5_section_properties(box, A);
  EXPECT_NEAR(A[2], 0.3 * 0.3 + 0.1 * 0.4, 1e-14);
}

TEST(ThinWalledMembers, EndResolution) {
  double C[12];
  for (int k = 0; k < 12; ++k) C[k] = k + 1.0;
  double out[12];
  resolve_warp_end_forces(C, 0.0, 0.0, out);
  const double expect[12] = {1, -2, -5, -3, 6, 4, -7, 8, 11, 9, -12, -10};
  for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(out[k], expect[k]);
  resolve_warp_end_forces(C, 1.0, 0.0, out);
  const double s = 1.0 / std::sqrt(2.0);
  EXPECT_NEAR(out[0], s * (1 + 2), 1e-15);
  EXPECT_NEAR(out[5], s * (4 + 5), 1e-15);
}

// Static moments of the part of a section cut off at a point: a rectangle 0.3 wide and 0.6 deep.
TEST(SectionStresses, RectangleStaticMoments) {
  double B[12] = {0.3, 0, 0, 0.6, 0, 0, 0, 0, 0.18, 0.0054, 0.00135, 0};
  double centre[8] = {0.0, 0.0};
  section_static_moments(1, B, centre);
  EXPECT_NEAR(centre[5], 0.0135, 1e-15);
  EXPECT_NEAR(centre[7], 0.00675, 1e-15);
  double edge[8] = {0.15, 0.3};
  section_static_moments(1, B, edge);
  EXPECT_NEAR(edge[5], 0.0, 1e-15);
  EXPECT_NEAR(edge[7], 0.0, 1e-15);
  // a box 0.4 x 0.6 (walls 0.02, flanges 0.03) at its centre: the flange and half the two webs
  double box[12] = {0.4, 0.54, 0.03, 0.02};
  double c[8] = {0.0, 0.0};
  section_static_moments(9, box, c);
  const double h = 0.27, e = 0.3;
  EXPECT_NEAR(c[5], e * e * 0.02 + (h + e) * (0.2 - 0.02) * 0.03, 1e-12);
  EXPECT_NEAR(c[5], 2 * 0.02 * e * e / 2 + 0.36 * 0.03 * 0.285, 1e-12);  // by parts
}

// Two earthquake cases over two correlated modes: the factors of case e are column e of the table,
// and the double sum takes rho(1,2) twice.
TEST(Combinations, CqcTwoCasesCorrelatedModes) {
  CombinationState cs = state(0, 2, 2, 0, 0);
  cs.nvm = 2;
  cs.nv = 2;
  const double rho = 0.3;
  cs.CQC = {1.0, 0.5, /*case 2*/ -0.2, 2.0, /*rho*/ 1.0, rho, rho, 1.0};
  double results[4] = {4.0, 3.0, 0.0, 0.0};  // one component: modes 1, 2, then the two cases
  combine_modal_cqc(cs, results, 1, 1);
  auto cqc = [&](double a, double b) { return std::sqrt(a * a + b * b + 2 * rho * a * b); };
  EXPECT_NEAR(results[2], cqc(4.0, 1.5), 1e-12);   // dominant mode 1: positive
  EXPECT_NEAR(results[3], cqc(-0.8, 6.0), 1e-12);  // dominant mode 2: positive
  cs.CQC[3] = -2.0;
  combine_modal_cqc(cs, results, 1, 1);
  EXPECT_NEAR(results[3], -cqc(-0.8, -6.0), 1e-12);  // dominant mode 2 now negative
}

// The modal combination taken several components at a time gives, component by component, the
// plain double sum over the modes (s_j = sum_i rho_ij r_i, then sum_j s_j r_j, both ascending) to the
// last bit: every component count around the pass width, mode counts up to beyond the stack buffer,
// a leading dimension wider than the components, and a case whose factors are all zero.
TEST(Combinations, CqcOfManyComponentsIsThePlainSumOfEach) {
  const struct {
    int ncomp, nmode, ld;
  } cases[] = {{1, 1, 1}, {6, 40, 6}, {8, 3, 8}, {9, 40, 12}, {20, 40, 20}, {13, 300, 13}};
  for (const auto& c : cases) {
    CombinationState cs = state(1, 3, c.nmode, 0, 0);
    cs.nvs = 1, cs.nvm = c.nmode, cs.nv = 1 + c.nmode;
    std::uint64_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    };
    cs.CQC.resize(static_cast<size_t>(c.nmode) * (cs.nseis + c.nmode));
    for (double& v : cs.CQC) v = next();
    for (int i = 0; i < c.nmode; ++i) {
      cs.CQC[static_cast<size_t>(2) * c.nmode + i] = 0.0;  // case 3: no factor at all
      for (int j = 0; j < c.nmode; ++j) {
        double& a = cs.CQC[static_cast<size_t>(3 + j) * c.nmode + i];
        double& b = cs.CQC[static_cast<size_t>(3 + i) * c.nmode + j];
        a = b = i == j ? 1.0 : 0.3 * a;
      }
    }
    std::vector<double> results(static_cast<size_t>(c.ld) * (cs.nv + cs.nseis));
    for (double& v : results) v = 100.0 * next();
    std::vector<double> want(results);
    for (int e = 0; e < cs.nseis; ++e) {
      int d = -1;
      double qmax = 0.0;
      for (int i = 0; i < c.nmode; ++i)
        if (std::fabs(cs.cqc_factor(i, e)) > qmax) qmax = std::fabs(cs.cqc_factor(i, e)), d = i;
      for (int k = 0; k < c.ncomp; ++k) {
        std::vector<double> r(static_cast<size_t>(c.nmode));
        for (int i = 0; i < c.nmode; ++i) r[i] = cs.cqc_factor(i, e) * want[static_cast<size_t>(1 + i) * c.ld + k];
        double sum = 0.0;
        for (int j = 0; j < c.nmode; ++j) {
          double s = 0.0;
          for (int i = 0; i < c.nmode; ++i) s += cs.cqc_rho(i, j) * r[i];
          sum += s * r[j];
        }
        const double v = std::sqrt(std::max(sum, 0.0));
        want[static_cast<size_t>(cs.nv + e) * c.ld + k] = d < 0 ? 0.0 : (r[d] < 0.0 ? -v : v);
      }
    }
    combine_modal_cqc(cs, results.data(), c.ld, c.ncomp);
    EXPECT_EQ(results, want) << c.ncomp << " components, " << c.nmode << " modes";
  }
}
