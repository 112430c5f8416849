// steel_check: the design rules of steel members, one routine family per source file.
//
// Every routine reads the check context (check_context.h) and returns its results; none reports an
// error through the module library, so the rules can be used and tested on their own.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "lib/check_context.h"

namespace garv {

// True when section type s is one of those listed.
inline bool type_in(int s, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), s) != l.end(); }

// ---- coefficients.cpp: classification, strengths, shared coefficients, verdicts -------------------

// Member kind of a section from its forces: 1 axial, 2 bending, 4 eccentric with one moment,
// 5 eccentric with two moments. May set a negligible moment of the context to zero.
int classify_member_forces(CheckContext& ctx);

// Design strengths f, fv and fy by grade code (1 Q345, 2 Q390, 3 Q235, 4 Q420) and plate thickness.
void steel_design_strengths(CheckContext& ctx, int grade, double thickness);

// Stability coefficient φ of an axially compressed member for slenderness λ and buckling class
// 1..4 (a..d) at yield strength fy. The context form remembers the last class row.
double stability_phi(double lambda, int cls, double fy);
double axial_stability_factor(CheckContext& ctx, double lambda, int cls);

// Plastic adaptation factors by shape code; all 1.0 for dynamic combinations.
PlasticFactors plastic_adaptation_factors(const CheckContext& ctx, int shape, double dynamic);

// Buckling classes (1 a .. 4 d) for buckling about the 3-axis and the 2-axis.
void buckling_section_classes(const CheckContext& ctx, int shape, double thickness, int& class3, int& class2);

struct Fibre {
  double W, g;
};
// Orders the positive and negative side of one axis by the sign of the moment: first, second.
void select_fibre_pair(double Wp, double Wn, double gp, double gn, double M, Fibre& first, Fibre& second);

// 0 over-safe (r ≤ 0.3), 1 satisfied (0.3 < r ≤ 1), 2 not satisfied (r > 1).
int verdict(double ratio);

enum class CheckKind { Bending, Axial, Eccentric };
// One verdict line on the check-detail file; writes nothing unless the output level is positive.
void write_check_line(CheckContext& ctx, CheckKind kind, bool stability, double stress, double ratio);

// ---- slenderness.cpp ----------------------------------------------------------------------------

// Slenderness about the 2- and 3-axis (ctx.lam2, ctx.lam3), with torsional-flexural, angle and lattice
// equivalents. kind is the member kind of the caller (limb warnings only for kind 1).
void member_slenderness(CheckContext& ctx, int shape, int kind);

// Torsional-flexural equivalent slenderness of the singly symmetric shapes (exposed for tests).
double torsional_flexural_slenderness(double lambda, double A, double e0, double i0sq, double It, double Iw, double lw);

// ---- plate_limits.cpp ---------------------------------------------------------------------------

struct PlateLimits {
  double flange_ratio = 0, flange_limit = 0, web_limit = 0;
  double lam2 = 0, lam3 = 0;  // the clamped slenderness values the limits used
};
// flange_ratio_in: the largest flange ratio of the member so far.
PlateLimits plate_slenderness_limits(CheckContext& ctx, double flange_ratio_in, int shape, int kind);

// Tube and solid-round flange limits, and the web ratio of non-bending sections.
void local_limit_overrides(const CheckContext& ctx, double flange_ratio, double& flange_limit, double web_limit,
                           double& web_ratio, int kind, int shape);

// ---- axial.cpp ----------------------------------------------------------------------------------

struct CheckResult {
  double stress = 0, stab = 0, third = 0;  // strength, stability, shear (N/mm²)
  double ratio = 0, stab_ratio = 0, third_ratio = 0;
  int code = 1;  // governing item: 1 strength, 3 or 5 stability
  int sign = 0;  // eccentric check: the kind that ran, -4 if not compressed
};

CheckResult check_axial_member(CheckContext& ctx, double N, double lam2, double lam3, double n1n, double An, double As,
                               int shape, int kind);

// ---- phib.cpp -----------------------------------------------------------------------------------

struct Phib {
  double b3 = 1.0, b2 = 1.0;  // for bending by M3 and by M2
  bool applicable = true;
};
// Approximate coefficient; lam_m3 and lam_m2 are the slenderness values for the two bending directions.
Phib approximate_phib(CheckContext& ctx, double lam_m3, double lam_m2, int shape, double M3, double M2, double W3,
                      double W31, double W2, double W21, double As);

// Welded-beam formula (methods 1 and 4) and rolled-beam table / channel formula (methods 2 and 3).
// Return φb; a rejected shape sets ctx.stability_flag to -1 and returns 1.0.
double phib_welded_formula(CheckContext& ctx, int method, double lam2, double lam3, int shape, double end_ratio);
double phib_rolled_table(CheckContext& ctx, int method, int shape);
double phib_correction(double phib);

// ---- eccentric.cpp ------------------------------------------------------------------------------

CheckResult check_eccentric_member(CheckContext& ctx, int shape, int kind);
// Stability stress of a beam-column; lambda, plastic factors and classes come from the context.
double beam_column_uniaxial(CheckContext& ctx, double N, double M3, double M2, double As, double W2, double W21,
                            double W3, double W31, int shape, int& code);
double beam_column_biaxial(CheckContext& ctx, double N, double M3, double M2, double As, double W2, double W21,
                           double W3, double W31, int shape, int& code);
// 1 / (1 - c·N/NE): unbounded once the denominator reaches zero.
double amplification(double N, double NE, double c);

// ---- lattice.cpp --------------------------------------------------------------------------------

double lattice_column_uniaxial(CheckContext& ctx, int shape, int& code);
double lattice_column_biaxial(CheckContext& ctx, int shape, int& code);

// ---- web.cpp ------------------------------------------------------------------------------------

struct WebState {
  int code = 0;      // stiffener result code
  double ratio = 0;  // largest panel interaction ratio of the member
};
void check_web_stiffeners(CheckContext& ctx, int shape, double sigma_c, WebState& web);

struct PanelSlenderness {
  double lb, ls, lc;
};
PanelSlenderness panel_slenderness(const CheckContext& ctx, double hp, double a, int panel);
struct PanelCritical {
  double scr, tcr, sccr;
};
PanelCritical panel_critical_stresses(const CheckContext& ctx, const PanelSlenderness& s, int panel);

// ---- bending.cpp --------------------------------------------------------------------------------

CheckResult check_bending_member(CheckContext& ctx, int shape, double end_ratio, WebState& web);

// ---- effective_length.cpp -----------------------------------------------------------------------

double length_factor_equation(double mu, double K1, double K2, double eta1, double eta2, int type);
void length_factor_bracket(double K1, double K2, double eta1, double eta2, int type, double& lo, double& hi);
// Bisection of the buckling equation; false when the interval holds no root.
bool solve_length_factor(double lo, double hi, double K1, double K2, double eta1, double eta2, int type, double& mu);
// Reduction factor β of the chord rule from the axial forces (compression positive) of two members.
double chord_factor(double N1, double N2);

}  // namespace garv
