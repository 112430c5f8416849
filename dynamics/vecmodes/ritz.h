// ritz: the load-dependent Ritz-vector eigen module (driver, core, basis, Rayleigh-Ritz step).
//
// K x = lambda M x for the lowest P modes. K is the stored sparse stiffness (NAME.KX, or NAME.KR with
// "/R"), M the lumped mass XM plus the fluid added mass. Every vector is held in the solver's
// equation order; NAME.VEC records are in job order.
//
// Scratch area of the core (1-based 4-byte words from the low free pointer of the pool):
//   factorization: integer slots (2*W45 words each) from word 1, real slots (2*W46 words) behind them;
//   iteration: S integer slots, S real slots, then (from d = max(a2, c2)) w3 (n doubles), the block X
//   (n x Bw) and the in-core store (n x J). Words 1..a2-1 double as ID and XYZ for the earthquake loads.
#pragma once

#include "solver/sparse.h"

#include <cstdint>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

namespace kavel::ritz {

// The run parameters of the RITZ segment (V Ritz vectors per iteration, P modes, B vectors per group,
// ...) are the block methods' shared set; eigen::size_block_run derives the working counts from them.
struct RitzRun : eigen::BlockParameters, eigen::BlockArrays {
  eigen::EigenRun er;
  solver::SparseState sp;

  int L = 0;           // mass terms (control word 55)
  int Vf = 0, Bf = 0;  // the driver's final V and B

  // ---- core state ----
  eigen::FactorWork fw;  // factorizations, shift, slots of the solves, scratch area
  int32_t S41 = 0;
  int32_t D = 1;        // product slots
  int extra_start = 0;  // sawtooth numbers taken for dependent columns
};

void ritz_driver();

// Work counts of the last ritz_driver run of the process, for the benchmark's report.
using RitzStatistics = eigen::RunStatistics;
const RitzStatistics& last_ritz_statistics();
void ritz_core(RitzRun& rr);
void ritz_generate(RitzRun& rr);
void ritz_orthonormalize(RitzRun& rr, double* X);
void ritz_project(RitzRun& rr);
void ritz_solve_projected(RitzRun& rr);

}  // namespace kavel::ritz
