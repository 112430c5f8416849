// symbolic: elimination order, supernodes, row lists and block layout of the sparse LDLT solver.
//
// Usage (analysis core):
//
//   kavel::symbolic::GroupGraph g;                 // one group per node that has equations
//   g.width = {6, 6, 3, ...};                      // equations of each group, 1 to 6, in job order
//   g.couple(i, j);                                // groups i and j (0-based) share an element
//   kavel::symbolic::SymbolicOptions opt;          // METIS order by default
//   kavel::symbolic::SymbolicData sym = kavel::symbolic::prepare(g, opt);
//   kavel::symbolic::StiffnessValues K(sym);       // zeroed lower triangle, in the solver's layout
//   K.add(eq_i, eq_j, value);                      // 1-based job equations; either triangle
//   ...assemble...
//   kavel::symbolic::write_solver_files(sym, K, nullptr);  // NAME.IAX, NAME.NZP, NAME.KX (and .KR)
//   kavel::symbolic::store_control_words(sym);     // control words 42 to 50 of the job record
//
// Job numbering: job equations are numbered group by group in the order of g.width, so group i
// holds job equations first_eq(i)+1 .. first_eq(i)+width[i]. The solver works in its own order
// (the elimination order); INVPN and PERMS map between the two.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <analysislib/solver_files.h>

namespace kavel::symbolic {

// Symmetric pattern of coupled equation groups (a group is the equations of one node).
struct GroupGraph {
  std::vector<int> width;                  // equations per group, 1..6
  std::vector<std::pair<int, int>> pairs;  // coupled groups (0-based), either order, repeats allowed

  void couple(int i, int j) {
    if (i != j) pairs.emplace_back(i, j);
  }
  // Couples every pair of the listed groups (an element's nodes).
  void couple_all(const int* groups, int count);
};

enum class Ordering { Metis, MinimumDegree, Natural };

struct SymbolicOptions {
  Ordering ordering = Ordering::Metis;
  // Size target of one stored block: row-list entries and reals. A group larger than the target
  // takes a block of its own, and the block record grows to fit it.
  // block_reals 0 chooses both targets so that the factor takes about 24 blocks.
  int64_t block_entries = 1 << 16;
  int64_t block_reals = 0;
  // Size target of one pattern record of NAME.NZP in integers (0: as a block's entries).
  int64_t pattern_ints = 0;
  // Last supernode the factorization eliminates (0: all).
  int elimination_limit = 0;
  // Combine nested supernodes into update groups of up to 6 equations.
  bool update_groups = true;
};

// The symbolic data in the layouts of NAME.IAX: column-major two-column arrays with rows 0..NS.
struct SymbolicData {
  int32_t neq = 0, ns = 0;
  int32_t w43 = 0, w44 = 0, w45 = 0, w46 = 0, w47 = 0, w48 = 0, w49 = 0, w50 = 0;
  std::vector<int32_t> LINK;      // NS: supernode of each job group
  std::vector<int32_t> SUPER;     // 2(NS+1): running equation counts, then group counts
  std::vector<int32_t> IA;        // 2(NS+1): stiffness row-list entries and reals, running
  std::vector<int32_t> IU;        // 2(NS+1): factor row-list entries and reals, running
  std::vector<int32_t> BLK;       // W49+W50+W47+W48 end supernodes of the four block lists
  std::vector<int32_t> ROWA;      // stiffness row lists, back to back (IA(NS,1) entries)
  std::vector<int32_t> ROWU;      // factor row lists, back to back (IU(NS,1) entries)
  std::vector<int32_t> order;     // order[s-1]: job group (0-based) of supernode s
  std::vector<int32_t> first_eq;  // first_eq[i]: job equations before group i

  int32_t super(int s, int col) const { return SUPER[(col - 1) * (ns + 1) + s]; }
  int32_t ia(int s, int col) const { return IA[(col - 1) * (ns + 1) + s]; }
  int32_t iu(int s, int col) const { return IU[(col - 1) * (ns + 1) + s]; }
  int32_t width(int s) const { return super(s, 1) - super(s - 1, 1); }
  int32_t block_total() const { return w47 + w48 + w49 + w50; }
  // INVPN(e), e = 1..neq (solver equation of each job equation), as a 0-based vector.
  std::vector<int32_t> invpn() const;
  // Factor nonzeros (lower triangle with diagonal) and the factorization's flop count.
  double factor_entries() const;
  double factor_flops() const;
};

// Orders the groups and builds the whole symbolic data. Throws std::invalid_argument on a width
// outside 1..6 or a group index outside the graph.
SymbolicData prepare(const GroupGraph& graph, const SymbolicOptions& options);

// Lower triangle of a symmetric matrix stored as the unfactored stiffness trapezoids (IA layout).
class StiffnessValues {
 public:
  explicit StiffnessValues(const SymbolicData& sym);
  // Adds v to K(i,j) and, by symmetry, K(j,i); i, j are 1-based job equations. Adding to a pair
  // of groups that the graph does not couple throws std::out_of_range.
  void add(int eq_i, int eq_j, double v);
  // Adds a dense symmetric element matrix (n×n, column-major) at the job equations eqs[0..n-1];
  // equations of 0 or less (restrained) are skipped. Only the entries with row >= column are read.
  void add_element(const int* eqs, int n, const double* ke);
  // add_element for the entries held by supernodes first..last only (an entry belongs to the
  // trapezoid of the earlier supernode of its pair). Threads whose ranges do not overlap may add
  // into one StiffnessValues at the same time.
  void add_element(const int* eqs, int n, const double* ke, int first, int last);
  const SymbolicData& symbolic() const { return *sym_; }
  // Supernode that holds job equation eq's diagonal.
  int supernode_of(int eq) const { return sym_->LINK[group_of_eq_[eq - 1]]; }
  double entry(int eq_i, int eq_j) const;  // 0 where the pattern has no entry
  // The trapezoids' values (ia(ns, 2) of them).
  std::span<double> reals() { return {values_.get(), size_}; }
  std::span<const double> reals() const { return {values_.get(), size_}; }

 private:
  double* locate(int eq_i, int eq_j);
  const SymbolicData* sym_;
  // Zeros from calloc: a large block comes as fresh pages from the kernel, not cleared again, and each
  // page is first touched where an element adds into it.
  struct Free {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double[], Free> values_;
  size_t size_ = 0;
  std::vector<int32_t> group_of_eq_;  // job equation -> job group
  std::vector<int32_t> row_of_;       // [k]: first trapezoid row of stiffness row-list entry k
};

// The four records of NAME.IAX (analysislib/solver_files.h): LINK; SUPER; W49, W50, W47, W48 and BLK;
// IA then IU; and the counts that size them.
using IaxRecords = alib::IaxRecords;
IaxRecords iax_records(const SymbolicData& sym);
alib::IaxShape iax_shape(const SymbolicData& sym);
// Record r (1..W49+W50) of NAME.NZP: W44 integers, the row lists of its run then zero filler.
std::vector<int32_t> pattern_record(const SymbolicData& sym, int r);
// Record j (1..W47) of NAME.KX: W45 integers (stiffness row lists, zero filler) into ints and W46
// reals (trapezoids, zero filler) into reals.
void stiffness_record(const SymbolicData& sym, const StiffnessValues& k, int j, int32_t* ints, double* reals);

// Writes NAME.IAX, NAME.NZP and NAME.KX (and NAME.KR from kr when given) through the run's job
// files, re-creating each file empty first so that no stale factor survives. Units 1, 2 and 14 are
// used and closed again. A failed write stops the run with SOLVE-26X.
void write_solver_files(const SymbolicData& sym, const StiffnessValues& kx, const StiffnessValues* kr = nullptr);
// Writes only the stiffness blocks of another matrix of the same pattern into NAME.<ext> (re-created
// empty first), for a solver opened with that stiffness extension; SOLVE-26X on a failed write.
void write_stiffness_file(const SymbolicData& sym, const StiffnessValues& k, const char* ext);
// Stores control words 42 to 50 in the job record.
void store_control_words(const SymbolicData& sym);

// Reads NAME.IAX, NAME.NZP and NAME.<ext> back and checks every invariant the solver relies on:
// widths 1..6, update groups, running counts against the control words of the record, block and
// pattern runs against their capacities, row lists ascending and starting with their own
// supernode, stiffness lists inside factor lists, trapezoid sizes. On success it also rebuilds the
// matrix: entries (row, column, value) of the lower triangle in job equations.
struct FileCheck {
  bool ok = false;
  std::vector<std::string> problems;
  struct Entry {
    int row, col;
    double value;
  };
  std::vector<Entry> entries;
};
FileCheck check_solver_files(const char* ext = "KX");

}  // namespace kavel::symbolic
