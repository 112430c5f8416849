// recovery/framework/combination_state: load-combination state shared by every recovery program
#pragma once
#include <cstddef>
#include <vector>

namespace kavel::recovery {

// Counts of the analysis results a combination may draw on, and the packed multiplier table.
//
// Vector list (VLIST, nv entries): used static load cases (records of NAME.DIS) in rising order, then,
// when nvm > 0, the nmode mode records of NAME.VEC, then the used "DYNAMIC" output points, then the
// used "STEP" output points (records of NAME.RES). Column j of every per-vector array belongs to VLIST[j].
//
// Packed multiplier table (MULT, nw rows x ncomb columns, column n-1 for combination n):
//   rows 0..nvs-1            static multipliers of the used load cases, in vector-list order
//   2 rows if nvsup > 0      "DYNAMIC" term: signed vector position (1-based, negative = algebraic,
//                            positive = absolute in the direction of the running result), multiplier
//   2 rows if nvstep > 0     "STEP" term, same form
//   nseis + 1 rows if nvm>0  earthquake multipliers, then the rule code (1 E, 2 A, 3 Q)
//
// CQC (when nvm > 0): nmode x (nseis + nmode) reals column by column: the modal response factors
// Q(i, e) of every earthquake case, then the correlation coefficients rho(i, j).
struct CombinationState {
  int nstat = 0;  // static load cases with results
  int nseis = 0;  // earthquake cases (0 when no combination needs mode shapes)
  int nmode = 0;  // modes of the spectrum analysis
  int nsup = 0;   // "DYNAMIC" output points
  int nstep = 0;  // "STEP" output points
  int ncomb = 0;
  int nvs = 0, nvm = 0, nvsup = 0, nvstep = 0;
  int nv = 0;  // displacement vectors to read
  int nw = 0;  // rows of MULT
  std::vector<double> CQC;
  std::vector<double> MULT;
  std::vector<int> TYPE;   // type code of every combination
  std::vector<int> VLIST;  // record number of every vector

  const double* multipliers(int n) const { return MULT.data() + static_cast<std::size_t>(n - 1) * nw; }
  double cqc_factor(int i, int e) const { return CQC[static_cast<std::size_t>(e) * nmode + i]; }
  double cqc_rho(int i, int j) const {
    return CQC[static_cast<std::size_t>(nseis) * nmode + static_cast<std::size_t>(j) * nmode + i];
  }
  // Words the state occupies at the bottom of the work array: CQC, MULT, type codes and vector list,
  // the integer arrays rounded up to even word counts.
  long long words() const {
    auto even = [](long long n) { return (n + 1) / 2 * 2; };
    long long w = 0;
    if (nvm > 0) w += 2LL * nmode * (nseis + nmode);
    w += 2LL * nw * ncomb + even(ncomb) + even(nv);
    return w;
  }
};

// Modal results of every earthquake case by complete quadratic combination.
//   results   input/output, ld x (nv + nseis) column by column; columns nvs..nvs+nmode-1 hold the
//             modal results; columns nv..nv+nseis-1 receive the combined value of each case.
// For case e and component k: r_i = Q(i,e) * modal(k,i); value = sqrt(max(0, sum_ij rho_ij r_i r_j))
// carrying the sign of r_d, d the mode with the largest |Q(i,e)| (first one on ties); 0 when every
// factor of the case is 0.
void combine_modal_cqc(const CombinationState& cs, double* results, int ld, int ncomp);

// Result R (ncomp values) of one combination with multiplier column M, from the per-vector element
// results (ld x (nv + nseis)). Static part first, then the "DYNAMIC" and "STEP" terms, then the
// earthquake part; the absolute terms follow the sign of the running result (+ where it is 0).
// The order of the additions is part of the contract: results must not depend on the storage mode.
void combine_element_results(const CombinationState& cs, const double* M, double* results, double* R, int ld,
                             int ncomp);

// Variant for callers that already filled the earthquake columns (combine_modal_cqc once per element
// or section, then every combination): same arithmetic, no recomputation of the CQC sums.
void combine_with_modal_done(const CombinationState& cs, const double* M, const double* results, double* R, int ld,
                             int ncomp);

}  // namespace kavel::recovery
