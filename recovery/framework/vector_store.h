// recovery/framework/vector_store: displacement vectors of a recovery run, in core or by element blocks
#pragma once
#include <cstdint>
#include <string>

#include "framework/combination_state.h"

namespace kavel::recovery {

// Storage of the nv displacement vectors in the work array (8-byte reals, column by column).
//
// In core each column holds all neq equations and the vectors are read once. Out of core the
// elements are taken in blocks: before the first element of a block the read-ahead element file
// NAME.K<n> is scanned to mark the equations the block's elements touch (at most `rows`), the map
// gives each marked equation its row (rising equation order), and every vector file is read again,
// keeping only the marked rows. The record buffer (neq reals) overlaps the last column: the
// scatter moves a value only to an earlier or the same place, so it may run in place.
struct VectorStore {
  int neq = 0;  // equations of the job
  int nv = 0;
  int out_of_core = 0;     // 0 in core, 1 out of core
  int rows = 0;            // rows per column
  int64_t taken = 0;       // elements already taken into blocks
  int64_t elements = 0;    // elements of the group
  int kunit = 0;           // unit of NAME.K<n> (out of core)
  double* V = nullptr;     // rows x nv
  double* BUF = nullptr;   // neq, out of core
  int32_t* MAP = nullptr;  // neq, out of core: 0 not held, else the row (1-based)
  int64_t next_free = 0;   // first free word after the storage

  // Whether element `index` (0-based, element-file order) starts a new block; in core only the first.
  bool block_starts(int64_t index) const { return out_of_core ? index == taken : index == 0; }
  // Row of equation q (1-based) in the columns, 0 when not held or restrained.
  int row(int q) const {
    if (q < 1) return 0;
    return out_of_core ? MAP[q - 1] : q;
  }
  const double* column(int v) const { return V + static_cast<int64_t>(v) * rows; }
};

// The file of the "DYNAMIC" and "STEP" response vectors: NAME.RES, or NAME.R when the job's vectors
// are not of the equations' length.
const char* response_file();

// Plans the storage from the first free word F in a work array of `size` words; stops with LIB-00
// when even the out-of-core plan does not fit or out of core is needed with fewer than two vectors.
void split_combination_storage(VectorStore& vs, int32_t* work, int64_t F, int64_t size, int nv, int neq,
                               int64_t elements);

// split_combination_storage, then, out of core, the read-ahead element file NAME.<kfile> opened on kunit.
void plan_vector_store(VectorStore& vs, int32_t* work, int64_t F, int64_t size, int nv, int neq, int64_t elements,
                       int kunit, const std::string& kfile);

// Reads the vectors (in core: all; out of core: the next block, scanning NAME.K<n>).
void read_displacement_vectors(VectorStore& vs, const CombinationState& cs);

// results(1..ncomp, v) += S * d_v at the element's equations, for every vector v; S is ld x m column by
// column, results ld x nv; equation numbers below 1 contribute nothing.
void apply_stress_matrix(const VectorStore& vs, int ld, int ncomp, int m, const int32_t* eqs, const double* S,
                         double* results);

// The rows x (nv + nseis) results of an element for every vector column, column by column: the held
// values SL (rows x nstat) of the static load case a static vector stands for (none for the others),
// then S (rows x m) times the vectors' displacements at the element's equations.
void element_vector_results(const VectorStore& vs, const CombinationState& cs, int rows, int nstat, int m,
                            const int32_t* eqs, const double* S, const double* SL, double* results);

}  // namespace kavel::recovery
