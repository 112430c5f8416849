// block_orthonormalize: mass orthonormalization of each new block of a block method (the Ritz basis of
// vecmodes, the Lanczos run of krylmodes).
//
// The block's B columns X are made M-orthonormal to the run's basis vectors 1..phase (newest first:
// in-core store columns NC+1.. while they are below column J, else NAME.TEM records B+k), to the
// accepted modes 1..NC (store columns below J, else NAME.VEC) and to each other (modified Gram-Schmidt).
// The passes repeat while a column keeps less than 1e-6 of its mass norm; a column that carries no mass,
// or collapses to nothing, or keeps collapsing after 20 passes, is replaced by the next spare start vector;
// 50 passes stop the run with EIGEN-26. A block at phase V or beyond (the closing block of a Lanczos run,
// which only completes the projection) takes one pass and may stay dependent.
//
// Basis blocks (0 <= phase < V) whose rounding on the freedoms without mass grows too large are made
// consistent and orthonormalized again (block_needs_cleaning, purify_block). A free structure before
// any shift has only the factor of K with zero pivots: there the correction's right-hand side is first
// cleared of its part along the rigid-body modes, the first accepted modes.
//
// Then, by the phase code: -3 (rigid-body block) nothing more; -1 (start block) X := M X; 0..V the
// columns become basis vectors phase+1..phase+B (NAME.TEM records B+phase+j, and store columns below J)
// and X := M X; beyond V nothing more.
#pragma once

#include <cstdint>
#include <string_view>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

namespace kavel::eigen {

// What a block method adds to the shared orthonormalization.
struct BlockBasis {
  const int32_t* INVPN = nullptr;  // solver row of each job equation (reading NAME.VEC)
  double* rounding = nullptr;      // in/out: estimated rounding of the basis so far (block_needs_cleaning)
  // Spare start vectors for replaced columns: the sawtooth vectors NC + spare_base + B + 1, ..., one more
  // per column replaced; *spare_taken counts those taken so far and is kept by the caller as long as the
  // numbering is to go on.
  int spare_base = 0;
  int* spare_taken = nullptr;
  // Lanczos: the first pass of a block at phase c > 0 records its coefficients in PROJ (leading
  // dimension ld): against the previous block's vectors the diagonal block, within the block (c < V)
  // the Gram-Schmidt factor coupling vectors c+1..c+B with the previous block. nullptr: nothing recorded.
  double* PROJ = nullptr;
  int ld = 0;
  // Text of EIGEN-26, naming the method's vectors.
  std::string_view stuck_english, stuck_chinese;
};

// arrays: w3 (n doubles), the in-core store (J columns; the last is the read buffer), XM, AMTAM, ITFS.
void block_orthonormalize(EigenRun& run, FactorWork& fw, const BlockArrays& arrays, const BlockBasis& basis, double* X);

}  // namespace kavel::eigen
