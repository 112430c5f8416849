// recovery/framework/load_cases: load cases and load combinations of a recovery run
#pragma once
#include <vector>

#include "framework/combination_state.h"

namespace kavel::recovery {

// Scratch arrays of the parsed combinations, before packing.
struct CombinationScratch {
  int ncomb = 0;
  std::vector<double> STAT;  // nstat x ncomb static multipliers
  std::vector<double> SEIS;  // (nseis + 1) x ncomb earthquake multipliers and rule code
  std::vector<double> DYN;   // 2 x ncomb "DYNAMIC" point (signed) and multiplier
  std::vector<double> STEP;  // 2 x ncomb "STEP" point and multiplier
  std::vector<int> TYPE;     // type codes
  void size(const CombinationState& cs, int n);
};

// Defaults when the data file holds no combination segment: every static case, then every
// earthquake case with rule E, each alone with multiplier 1.
void default_combinations(const CombinationState& cs, CombinationScratch& sc);

// Marks the used vectors, prints the tables (kind 0 forces, 1 displacements), renumbers the
// "DYNAMIC"/"STEP" points to vector positions, builds VLIST and packs MULT. modes is the mode
// list of NAME.CQC (record numbers of NAME.VEC), empty when there are no earthquake cases.
// Stops with FORCE-02 when no vector is needed.
void finish_combinations(CombinationState& cs, CombinationScratch& sc, const std::vector<int>& modes, int kind,
                         bool print);

// Parses the FORC/COMB segment (kind 0: FORC first) into the scratch arrays; returns false when
// neither segment exists. Combination numbers outside 1..ncomb or given twice stop the run.
bool parse_combination_lines(const CombinationState& cs, CombinationScratch& sc, int kind);
// Number of combination lines, or nstat + nseis without a segment.
int count_combination_lines(const CombinationState& cs, int kind);

// The whole set-up: counts from the job system record, NAME.CQC, parsing, tables, notes, packing,
// and the combination count stored in control word 24 (kind 0) or 23 (kind 1).
void read_load_cases(CombinationState& cs, int kind);

}  // namespace kavel::recovery
