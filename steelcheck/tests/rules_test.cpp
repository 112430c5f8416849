// Design rules of the steel check against hand calculations and the published coefficient tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/steel_check.h"

using namespace garv;

namespace {

struct Capture final : CheckOutput {
  std::vector<std::string> p, d, c;
  void print(std::string_view s) override { p.emplace_back(s); }
  void detail(std::string_view s) override { d.emplace_back(s); }
  void check(std::string_view s) override { c.emplace_back(s); }
};

// Welded I-section 400×20 flanges, 12 mm web, 500 mm deep (shape code 5), Q235.
CheckContext welded_i() {
  CheckContext c;
  Section& s = c.sec;
  s.shape = 5;
  s.grade = 3;
  s.b1 = s.b = 400;
  s.t1 = s.t = 20;
  s.tw = 12;
  s.h = 500;
  s.hw = s.h0 = 460;
  s.tmax = 20;
  s.As = 21520;
  s.An = 21520;
  s.I33 = 9.98e8;
  s.I22 = 2.134e8;
  s.W3 = s.W31 = s.Wn3 = s.Wn31 = 3.99e6;
  s.W2 = s.W21 = s.Wn2 = s.Wn21 = 1.067e6;
  s.S2 = 8.0e5;
  s.S3 = 2.24e6;
  steel_design_strengths(c, 3, s.tmax);
  return c;
}

}  // namespace

TEST(SteelRules, ClassificationByForces) {
  struct Case {
    double N, M2, M3;
    int kind;
    double M2out, M3out;
  };
  const Case cases[] = {
      {0.00005, 0, 0.00005, 1, 0, 0.00005},
      {0.00005, 0, 1, 2, 0, 1},
      {100, 2, 50, 4, 0, 50},      // 20·|2/100| < |50/100|: M2 dropped, e = 0.5
      {100, 0, 0.4, 1, 0, 0.4},    // e = 0.004 mm < 0.005: axial, moment kept in the context
      {1, 0, 20000, 2, 0, 20000},  // e = 20 m > 10 m: bending
      {100, 30, 40, 5, 30, 40},
  };
  for (const Case& k : cases) {
    CheckContext c;
    c.N = k.N;
    c.M2 = k.M2;
    c.M3 = k.M3;
    EXPECT_EQ(classify_member_forces(c), k.kind) << k.N << " " << k.M2 << " " << k.M3;
    EXPECT_EQ(c.M2, k.M2out);
    EXPECT_EQ(c.M3, k.M3out);
  }
}

TEST(SteelRules, DesignStrengthByGradeAndThickness) {
  struct Case {
    int grade;
    double t, f, fv, fy;
  };
  const Case cases[] = {{3, 16, 215, 125, 235},  {3, 40, 205, 120, 235}, {3, 40.5, 200, 115, 235},
                        {3, 100, 190, 110, 235}, {1, 35, 295, 170, 345}, {1, 36, 265, 155, 345},
                        {2, 10, 350, 205, 390},  {4, 60, 325, 185, 420}};
  for (const Case& k : cases) {
    CheckContext c;
    steel_design_strengths(c, k.grade, k.t);
    EXPECT_EQ(c.f, k.f) << k.grade << " t=" << k.t;
    EXPECT_EQ(c.fv, k.fv);
    EXPECT_EQ(c.fy, k.fy);
  }
  CheckContext c;
  steel_design_strengths(c, 3, 50);   // group 3
  steel_design_strengths(c, 3, 120);  // beyond the table: keeps the group
  EXPECT_EQ(c.f, 200);
}

// φ against the published table of axially compressed members (Q235, λ = 100) and the limits.
TEST(SteelRules, StabilityCoefficientTable) {
  EXPECT_NEAR(stability_phi(100, 1, 235), 0.638, 0.0006);
  EXPECT_NEAR(stability_phi(100, 2, 235), 0.555, 0.0006);
  EXPECT_NEAR(stability_phi(100, 3, 235), 0.463, 0.0006);
  EXPECT_NEAR(stability_phi(60, 2, 235), 0.807, 0.0006);
  EXPECT_DOUBLE_EQ(stability_phi(0, 2, 235), 1.0);
  // λn exactly 0.215 uses 1 − α1·λn².
  const double lam = 0.215 * 3.1415927 / std::sqrt(235.0 / kYoung);
  EXPECT_NEAR(stability_phi(lam, 2, 235), 1 - 0.65 * 0.215 * 0.215, 1e-12);
}

TEST(SteelRules, ApproximateLateralTorsionalCoefficient) {
  Capture out;
  CheckContext c;
  c.out = &out;
  c.sec.shape = 1;
  c.fy = 235;
  EXPECT_NEAR(approximate_phib(c, 100, 0, 1, 1, 0, 1, 1, 1, 1, 1).b3, 1.07 - 10000.0 / 44000.0, 1e-12);
  EXPECT_NEAR(approximate_phib(c, 100, 0, 1, 1, 0, 1, 1, 1, 1, 1).b3, 0.8427, 5e-5);
  EXPECT_EQ(approximate_phib(c, 30, 0, 1, 1, 0, 1, 1, 1, 1, 1).b3, 1.0);
  const Phib box = approximate_phib(c, 200, 200, 14, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(box.b3, 1.4);
  EXPECT_EQ(box.b2, 1.4);
  EXPECT_FALSE(approximate_phib(c, 100, 100, 11, 1, 1, 1, 1, 1, 1, 1).applicable);
  EXPECT_TRUE(out.p.empty());
  approximate_phib(c, 130, 0, 1, 1, 0, 1, 1, 1, 1, 1);
  approximate_phib(c, 140, 0, 1, 1, 0, 1, 1, 1, 1, 1);
  ASSERT_EQ(out.p.size(), 1u);  // once per member
  EXPECT_EQ(out.p[0], std::string(24, ' ') + " *W9408* Sy =  130. > 120(235/fy)**0.5 [=  120.]");
}

// The worked beam-column: N = 1600 kN, M3 = 400 kN·m, A = 21 520 mm², W1 = 4.076e6 mm³, γ = 1.05,
// β = 1.0, λ = 64.4 (φ = 0.784): N/(φA) = 94.8, M/(γW(1 − 0.8N/N'E)) with N'E = π²EA/λ² = 10.55e6 N
// gives 106.4: in-plane stress 201.2 N/mm².
TEST(SteelRules, BeamColumnInPlaneWorkedExample) {
  CheckContext c = welded_i();
  Section& s = c.sec;
  s.W3 = s.W31 = 4.076e6;
  c.lam3 = 64.4;
  c.lam2 = 30;
  EXPECT_NEAR(stability_phi(64.4, 2, 235), 0.784, 0.001);
  c.M3 = 4.0e8;
  c.gamma = plastic_adaptation_factors(c, 5, 0.0);
  EXPECT_EQ(c.gamma.g3p, 1.05);
  buckling_section_classes(c, 5, s.tmax, c.class3, c.class2);
  EXPECT_EQ(c.class3, 2);
  int code = 0;
  const double sigma = beam_column_uniaxial(c, 1.6e6, 4.0e8, 0.0, s.As, s.W2, s.W21, s.W3, s.W31, 5, code);
  EXPECT_NEAR(sigma, 201.2, 0.2);
  EXPECT_EQ(code, 3);

  // At N = 1.25·N'E the amplification has no bound: the stress is not a number to report but a failure.
  const double NE = s.As * kPi2E / (64.4 * 64.4);
  EXPECT_TRUE(std::isinf(amplification(1.25 * NE, NE, 0.8)));
  const double big = beam_column_uniaxial(c, 1.25 * NE, 4.0e8, 0.0, s.As, s.W2, s.W21, s.W3, s.W31, 5, code);
  EXPECT_TRUE(std::isinf(big));
  EXPECT_EQ(verdict(big / c.f), 2);
  EXPECT_EQ(fmt_f(big, 10, 2), "**********");
}

TEST(SteelRules, EffectiveLengthFactors) {
  double lo, hi, mu;
  // Braced column, one end rigidly held and the other pinned: tan u = u, μ = 0.699; both pinned: 1.0.
  length_factor_bracket(1e8, 0, 0, 0, 21, lo, hi);
  ASSERT_TRUE(solve_length_factor(lo, hi, 1e8, 0, 0, 0, 21, mu));
  EXPECT_NEAR(mu, 0.699, 0.001);
  length_factor_bracket(0, 0, 0, 0, 21, lo, hi);
  ASSERT_TRUE(solve_length_factor(lo, hi, 0, 0, 0, 0, 21, mu));
  EXPECT_NEAR(mu, 1.0, 0.001);
  // Sway column with both ends rigidly held: 1.0.
  length_factor_bracket(1e6, 1e6, 0, 0, 22, lo, hi);
  ASSERT_TRUE(solve_length_factor(lo, hi, 1e6, 1e6, 0, 0, 22, mu));
  EXPECT_NEAR(mu, 1.0, 0.001);
  // A sway column pinned at both ends is a mechanism: the interval holds no root.
  length_factor_bracket(0, 0, 0, 0, 22, lo, hi);
  EXPECT_EQ(lo, 6.0);
  EXPECT_FALSE(solve_length_factor(lo, hi, 0, 0, 0, 0, 22, mu));

  // A uniform column cut into two equal, equally loaded segments (K1 = η1 = 1): free top (type 23)
  // cos 2u = 0, μ = 4 on the segment length, i.e. 2 on the whole; type 24 sin 2u = 0, μ = 2.
  length_factor_bracket(1, 0, 1, 0, 23, lo, hi);
  ASSERT_TRUE(solve_length_factor(lo, hi, 1, 0, 1, 0, 23, mu));
  EXPECT_NEAR(mu, 4.0, 0.001);
  length_factor_bracket(1, 0, 1, 0, 24, lo, hi);
  ASSERT_TRUE(solve_length_factor(lo, hi, 1, 0, 1, 0, 24, mu));
  EXPECT_NEAR(mu, 2.0, 0.001);

  // Chord rule: β = 0.75 + 0.25·N2/N1, at least 0.5.
  EXPECT_DOUBLE_EQ(chord_factor(100, 60), 0.9);
  EXPECT_DOUBLE_EQ(chord_factor(60, 100), 0.9);
  EXPECT_DOUBLE_EQ(chord_factor(100, -60), 0.6);
  EXPECT_DOUBLE_EQ(chord_factor(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(chord_factor(100, -400), 0.5);
  EXPECT_DOUBLE_EQ(6.0 * 1000 * chord_factor(100, 60) / 6000.0, 0.9);
}

TEST(SteelRules, WebPanelCriticalStresses) {
  CheckContext c;
  c.f = 215;
  c.fv = 125;
  struct Case {
    double lb, scr;
  };
  const Case cases[] = {{0.5, 215}, {0.85, 215}, {1.25, 0.7 * 215}, {2.0, 1.1 * 215 / 4.0}};
  for (const Case& k : cases) {
    const PanelCritical p = panel_critical_stresses(c, {k.lb, 0.8, 0.9}, 1);
    EXPECT_NEAR(p.scr, k.scr, 1e-9) << k.lb;
    EXPECT_EQ(p.tcr, 125);
    EXPECT_EQ(p.sccr, 215);
  }
  // Both formulas meet at λs = 1.2 and λc = 1.2 (panels 1, 3).
  const PanelCritical m = panel_critical_stresses(c, {0, 1.2, 1.2}, 1);
  EXPECT_NEAR(m.tcr, 1.1 * 125 / 1.44, 0.5);
  EXPECT_NEAR(m.sccr, 1.1 * 215 / 1.44, 0.5);
}

TEST(SteelRules, WebStiffenerBands) {
  CheckContext c = welded_i();
  c.L = 6000;
  WebState web;
  c.sec.tw = c.sec.h0 / 80.0;  // h0/tw = 80·√(235/fy): no panel check
  check_web_stiffeners(c, 5, 0.0, web);
  EXPECT_EQ(web.code, -3);
  WebState w2;
  check_web_stiffeners(c, 5, 1.0, w2);
  EXPECT_EQ(w2.code, -2);
  WebState rolled;
  check_web_stiffeners(c, 1, 0.0, rolled);
  EXPECT_EQ(rolled.code, -1);
}

TEST(SteelRules, PlateLimits) {
  const double r = 1.0;  // Q235
  CheckContext c = welded_i();
  c.N = 1000;
  // Kind 1 with λ = 120 clamps to 100: web 75·r, flange 20·r.
  c.L2eff = 120 * std::sqrt(c.sec.I22 / c.sec.As);
  c.L3eff = 50 * std::sqrt(c.sec.I33 / c.sec.As);
  PlateLimits p = plate_slenderness_limits(c, 0, 5, 1);
  EXPECT_NEAR(p.web_limit, 75 * r, 1e-9);
  EXPECT_NEAR(p.flange_limit, 20 * r, 1e-9);
  EXPECT_NEAR(p.flange_ratio, (400 - 12) / 2.0 / 20, 1e-12);
  // Both below 30: flange 13·r, web 40·r.
  c.L2eff = 10 * std::sqrt(c.sec.I22 / c.sec.As);
  c.L3eff = 20 * std::sqrt(c.sec.I33 / c.sec.As);
  p = plate_slenderness_limits(c, 0, 5, 1);
  EXPECT_NEAR(p.flange_limit, 13 * r, 1e-9);
  EXPECT_NEAR(p.web_limit, 40 * r, 1e-9);
  // Bending, N = 0, doubly symmetric: α0 = 2, web (69.8 + 0.5λ)·r with λ = λ3 clamped to 30.
  c.N = 0;
  c.M3 = 1e8;
  p = plate_slenderness_limits(c, 0, 5, 2);
  EXPECT_NEAR(p.web_limit, 69.8 + 0.5 * 30, 1e-9);
  EXPECT_NEAR(p.flange_limit, 15 * r, 1e-9);
  // Rolled shapes get no limits.
  p = plate_slenderness_limits(c, 0, 1, 2);
  EXPECT_EQ(p.web_limit, 0);
  EXPECT_EQ(p.flange_ratio, 0);
}

TEST(SteelRules, AxialCheckAndLines) {
  Capture out;
  CheckContext c = welded_i();
  c.out = &out;
  c.output_level = 1;
  c.member = 12;
  c.comb = 3;
  c.position = 1.5;
  const double As = c.sec.As;
  // Bolted: 0.9375·|N|/As < |N|/As, so the gross term governs; without bolts |N|/An.
  CheckResult r = check_axial_member(c, -1e6, 50, 50, 0.5, 0.8 * As, As, 5, 1);
  EXPECT_NEAR(r.stress, 1e6 / As, 1e-9);
  EXPECT_EQ(r.stab, 0.0);
  EXPECT_EQ(r.stab_ratio, 0.0);
  r = check_axial_member(c, 1e6, 100, 50, 0.0, 0.8 * As, As, 5, 1);
  EXPECT_NEAR(r.stress, 1.25e6 / As, 1e-9);
  EXPECT_NEAR(r.stab, 1e6 / (stability_phi(100, 2, 235) * As), 1e-9);
  EXPECT_EQ(r.code, 5);  // about the 2-axis, λ2 = 100

  // Check lines: the first names the member, later ones align their numbers with it.
  ASSERT_EQ(out.c.size(), 3u);
  EXPECT_EQ(out.c[0].substr(0, 7), "     12");
  EXPECT_EQ(out.c[0].size(), out.c[1].size());
  EXPECT_EQ(out.c[0].size(), out.c[2].size());
  EXPECT_EQ(out.c[1].substr(0, 24), std::string(24, ' '));
  EXPECT_NE(out.c[0].find("   内力组合  3      1.50"), std::string::npos);

  // Single angle: fb = (0.6 + 0.0015·max(λ, 20))·f, not above f.
  CheckContext a = welded_i();
  a.sec.shape = 13;
  const double f = a.f;
  check_axial_member(a, 1e4, 10, 15, 0, As, As, 13, 1);
  EXPECT_NEAR(a.f, 0.63 * f, 1e-9);
  a.f = f;
  check_axial_member(a, 1e4, 300, 15, 0, As, As, 13, 1);
  EXPECT_NEAR(a.f, f, 1e-9);
}

TEST(SteelRules, VerdictBandsAndFields) {
  EXPECT_EQ(verdict(0.3), 0);
  EXPECT_EQ(verdict(0.3000001), 1);
  EXPECT_EQ(verdict(1.0), 1);
  EXPECT_EQ(verdict(1.0000001), 2);
  EXPECT_EQ(fmt_f(3.14159, 10, 3), "     3.142");
  EXPECT_EQ(fmt_f(123456789.0, 10, 2), "**********");
  EXPECT_EQ(fmt_i(5, 3), "  5");
  EXPECT_EQ(fmt_i(12345, 3), "***");
}

TEST(SteelRules, DynamicCombinationTakesNoPlasticReserve) {
  CheckContext c = welded_i();
  for (int s : {1, 3, 5, 9, 14, 16, 27, 28, 82}) {
    const PlasticFactors p = plastic_adaptation_factors(c, s, 1.0);
    EXPECT_EQ(p.g3p + p.g3n + p.g2p + p.g2n, 4.0) << s;
  }
  const PlasticFactors t = plastic_adaptation_factors(c, 9, 0.0);
  EXPECT_EQ(t.g3p, 1.05);
  EXPECT_EQ(t.g3n, 1.2);
}

TEST(SteelRules, BendingMemberBoxNoteOnce) {
  Capture out;
  CheckContext c = welded_i();
  c.out = &out;
  c.sec.shape = 14;
  c.sec.b0 = 300;
  c.sec.h = 500;
  c.L3eff = 3000;
  c.M3 = 1e8;
  WebState web;
  for (int k = 0; k < 3; ++k) {
    const CheckResult r = check_bending_member(c, 14, 0, web);
    EXPECT_EQ(r.stab, 0.0);
  }
  ASSERT_EQ(out.p.size(), 1u);
  EXPECT_NE(out.p[0].find("可不计算"), std::string::npos);
}

// Two equal laced limbs 400 mm apart under N and a negative M3: limb 1 carries N/2 + |M3|/a and is
// checked as an axial member over its own panel and the column's 2-axis length.
TEST(SteelRules, LacedColumnLimbForces) {
  CheckContext c;
  Section& s = c.sec;
  s.shape = 81;
  s.As = 10000;
  s.A1 = s.A2 = 5000;
  s.a = 400;
  s.limb1 = s.limb2 = 1;
  s.I13 = s.I23 = 5000 * 1e4;
  s.I12 = s.I22L = 5000 * 2500.0;
  s.l1 = 1000;
  s.W3 = s.W31 = 1e8;
  s.tmax = 10;
  c.Lf = 1;
  c.y1 = c.y2 = 200;
  c.L2eff = 5000;
  c.lam2 = c.lam3 = 20;
  c.class2 = c.class3 = 2;
  c.N = 1e6;
  c.M3 = -1e8;
  int code = 0;
  const double sigma = lattice_column_uniaxial(c, 81, code);
  const double phi = std::min(stability_phi(50, 1, 235), stability_phi(20, 2, 235));  // λ = 5000/100, 1000/50
  EXPECT_NEAR(sigma, (0.5e6 + 1e8 / 400) / (phi * 5000), 1e-9);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(c.lam3, 20);  // the column's slenderness comes back after the limb checks
}

// λc of full-depth panels is given for aspect ratios 0.5..2.0; outside, the nearest end of that range.
TEST(SteelRules, PanelAspectOutsideTheFormulaRange) {
  CheckContext c = welded_i();
  const double hp = 1000;
  c.sec.tw = 10;
  const double l05 = panel_slenderness(c, hp, 500, 1).lc, l20 = panel_slenderness(c, hp, 2000, 1).lc;
  EXPECT_EQ(panel_slenderness(c, hp, 300, 1).lc, l05);
  EXPECT_EQ(panel_slenderness(c, hp, 2500, 1).lc, l20);
  EXPECT_EQ(panel_slenderness(c, hp, 2500, 3).lc, l20);
  // Hand values: 100/(28·√(10.9 + 13.4·1.33³)) and 100/(28·√(18.9 − 10)).
  EXPECT_NEAR(l05, 100 / (28 * std::sqrt(10.9 + 13.4 * std::pow(1.33, 3))), 1e-12);
  EXPECT_NEAR(l20, 100 / (28 * std::sqrt(8.9)), 1e-12);
}

// Battened column with λmax = 30: the limb limit uses max(λmax, 50)/2 = 25, once per member.
TEST(SteelRules, BattenedLimbWarning) {
  Capture out;
  CheckContext c;
  c.out = &out;
  Section& s = c.sec;
  s.shape = 81;
  s.As = 10000;
  s.A1 = s.A2 = 5000;
  s.I12 = s.I22L = 5000 * 100.0 * 100.0;
  s.I22 = s.I33 = 10000 * 200.0 * 200.0;
  c.Lf = 0;
  c.N = 1000;
  c.L2eff = c.L3eff = 200 * 20.0;  // λ2 = λ3 = 20 before the limb term
  for (double lam1 : {24.0, 26.0}) {
    out.p.clear();
    c.start_member();
    s.l1 = lam1 * 100;  // λ1 = l1 / 100
    member_slenderness(c, 81, 1);
    member_slenderness(c, 81, 1);
    EXPECT_EQ(out.p.size(), lam1 > 25 ? 1u : 0u) << lam1;
    EXPECT_NEAR(c.lam1, lam1, 1e-9);
  }
  ASSERT_EQ(out.p.size(), 1u);
  EXPECT_NE(out.p[0].find(" *W9414* "), std::string::npos);
  // λmax = √(20² + 26²) = 32.8 < 50 here, so the limit printed is 25.
  EXPECT_NE(out.p[0].find(" > 40.0 or   25.00"), std::string::npos) << out.p[0];
}

// Every shape code under every kind, compressed and bent both ways: the checks give numbers or an
// unbounded stress, never NaN.
TEST(SteelRules, EveryShapeAndKindGivesANumber) {
  Capture out;
  std::vector<int> shapes;
  for (int s = 1; s <= 28; ++s) shapes.push_back(s);
  for (int s = 81; s <= 84; ++s) shapes.push_back(s);
  for (int shape : shapes)
    for (int kind : {1, 2, 4, 5})
      for (double sign : {1.0, -1.0}) {
        CheckContext c = welded_i();
        c.out = &out;
        c.output_level = 1;
        Section& s = c.sec;
        s.shape = shape;
        s.b0 = 300;
        s.a = 400;
        s.A1 = s.A2 = 10760;
        s.I13 = s.I23 = 10760 * 1e4;
        s.I12 = s.I22L = 10760 * 2500.0;
        s.W13 = s.W131 = s.W23 = s.W231 = 1e6;
        s.W12 = s.W121 = s.W22 = s.W221 = 5e5;
        s.l1 = 1000;
        s.A1x = 800;
        s.theta = 45;
        s.limb1 = 1;
        s.limb2 = -1;
        s.n1n = 0.3;
        s.alphab = 0.6;
        s.tw = sign > 0 ? 4.0 : 2.5;  // webs needing transverse, then also longitudinal stiffeners
        c.Lf = shape % 2;
        c.y1 = c.y2 = 200;
        c.L = 6000;
        c.L2eff = 6000;
        c.L3eff = 9000;
        c.N = 8e5;
        c.M3 = sign * 2e8;
        c.M2 = sign * 3e7;
        c.V2 = 2e5;
        c.V3 = 5e4;
        c.Fc = 100;
        c.Ibeam = 1 + (shape % 5);
        c.Iload = shape % 3 == 0 ? -2 : 3;
        CheckResult r;
        WebState web;
        if (kind == 1) {
          member_slenderness(c, shape, 1);
          r = check_axial_member(c, c.N, c.lam2, c.lam3, s.n1n, s.An, s.As, shape, 1);
        } else if (kind == 2) {
          if (shape > 80) continue;
          r = check_bending_member(c, shape, -0.5, web);
        } else {
          r = check_eccentric_member(c, shape, kind);
        }
        const PlateLimits p = plate_slenderness_limits(c, 0, shape, kind);
        for (double v : {r.stress, r.stab, r.third, r.ratio, r.stab_ratio, r.third_ratio, web.ratio, p.flange_ratio,
                         p.flange_limit, p.web_limit})
          EXPECT_FALSE(std::isnan(v)) << "shape " << shape << " kind " << kind << " sign " << sign;
      }
}
