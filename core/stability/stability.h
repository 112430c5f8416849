// stability: the analysis core's results beyond the static load cases: displacement combinations,
// overall buckling of the load combinations, and the construction-stage (staged) displacements.
//
// Data-file input:
//   SYSTEM       "ACT=n": construction stages 1..n (written only when there are more than one); an
//                element's line carries its stage as "ACT=" (1 when absent).
//   COMBINATION  displacement combinations, one line each: "k C=f1 f2 ... E=e1 e2 e3 CACT=c T=t";
//                the list ends at the first line whose leading integer is 0 or missing.
//   FORCE        load combinations in the same form; their static parts are what the buckling
//                analysis examines (each load case on its own when there is no FORCE segment).
//   STABILITY    "E=tol": the overall buckling analysis is asked for; tol is the convergence
//                tolerance of the buckling factors.
//
// Displacement combination k is sum_c C(c) x_c + CACT x_stages, x_c the displacements of load case c
// and x_stages the final construction-stage displacements (load case 1 when the job has no stages:
// the stages apply the loads of load case 1). Earthquake factors (E=, A=, Q=) and time-history terms
// add results that are not known when the core runs: the combination phase (kavelcomb) adds them to
// these records after the eigen and step modules; without a response-spectrum analysis the core warns
// that earthquake factors stay out.
//
// Buckling: K phi = lambda (-Kg) phi, Kg the geometric stiffness of the beam-columns under the axial
// forces of the combination's static solution (tension positive, average over the member); lambda is
// the factor on the combination's loads at which the structure buckles. A negative lambda is the
// factor of the reversed loads.
//
// Construction stages: stage s adds the elements of stage s to the structure built so far and loads
// it with their share of load case 1 (element loads of the new elements, node loads of the nodes the
// stage first connects); the displacements accumulate stage by stage. A node not yet built does not
// move.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "solver/static_solve.h"
#include "symbolic/symbolic.h"

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/model.h"

namespace kcore {

// One combination line: static factors per load case (0-based), the construction factor, and whether
// earthquake factors were given.
struct CombinationLine {
  std::vector<double> C;
  double cact = 0.0;
  bool seismic = false;
};

// Upper limit of SYSTEM ACT=: every stage factors the stiffness of the structure built so far and
// keeps a displacement vector of every equation.
constexpr int kMaxStages = 1000;

struct StabilityInput {
  std::vector<CombinationLine> displacement;  // COMBINATION
  std::vector<CombinationLine> load;          // FORCE, or one per load case when absent
  bool buckling = false;                      // STABILITY present
  double tolerance = 1e-6;                    // STABILITY E=
  int stages = 0;                             // SYSTEM ACT= (0 or 1: no construction stages; at most kMaxStages)
};

// directions: the earthquake directions of the response spectrum analysed (-1: none), against which the
// earthquake factors of the combination lines are held.
StabilityInput read_stability_input(const DataFile& df, const Model& m, int directions = -1);

// Buckling factors and modes: two per load combination (smallest positive factor, negative factor of
// smallest magnitude), 0 and a zero mode where that side has none.
struct BucklingResult {
  std::vector<double> factors;
  std::vector<std::vector<double>> modes;  // equation order, largest component +1
  int iterations = 0;
  bool converged = true;
};

// Geometric stiffness of every beam-column under the axial forces of the displacements x (equation
// values) and the factored member loads of the load cases (factors per case): element matrices over
// their equations, row-major (the equations of each matrix in eq, one entry per member with a force).
struct ElementMatrices {
  std::vector<std::vector<int>> eq;
  std::vector<std::vector<double>> K;
  // y += sign * (sum of matrices) x
  void multiply(const double* x, double* y, double sign) const;
};
ElementMatrices geometric_stiffness(const Model& m, const Assembly& a, const std::vector<double>& x,
                                    const std::vector<double>& factors);
// Axial force of one member (tension positive), averaged over its ends.
double member_axial_force(const Model& m, const Assembly& a, size_t member, const std::vector<double>& x,
                          const std::vector<double>& factors);

// The buckling analysis of every load combination with the factored stiffness of the solver.
BucklingResult buckling(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x,
                        const StabilityInput& in, kavel::solver::StaticSolver& K);

// Smallest positive and negative-of-smallest-magnitude eigenvalues of K phi = lambda (-G) phi by
// subspace iteration (apply(x, y): y = K^-1 x for nv columns).
struct BucklingPair {
  double positive = 0.0, negative = 0.0;
  std::vector<double> mode_positive, mode_negative;
  int iterations = 0;
  bool converged = false;
  bool unloaded = false;  // no axial force acts: no buckling, factors 0 and modes of zeros
};
BucklingPair buckling_pair(int neq, const ElementMatrices& G, const std::function<void(double*, int)>& solve,
                           double tolerance);

// The displacements accumulated at the end of every construction stage (stages x equations).
// Stops nothing: a stage whose structure is a mechanism gives a warning and no result (empty).
std::vector<std::vector<double>> construction_stages(const Model& m, const Assembly& a,
                                                     const kavel::symbolic::SymbolicData& sd, int stages);

// Displacement combinations of the COMBINATION segment from the load cases and the final stage.
std::vector<std::vector<double>> displacement_combinations(const StabilityInput& in,
                                                           const std::vector<std::vector<double>>& x,
                                                           const std::vector<double>* final_stage);

// NAME.BUC and NAME.CST (field lists in analysislib/result_files.h); an empty result deletes a stale file of an
// earlier run so that the result reader never shows it.
void write_buckling_file(const BucklingResult& r, int neq);
void write_stage_file(const std::vector<std::vector<double>>& U, int neq);
// Print file lines of the results above.
void print_buckling(const StabilityInput& in, const BucklingResult& r);

}  // namespace kcore
