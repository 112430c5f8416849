// eigen_module_checks: the checks every eigen module (vecmodes, krylmodes, subspmodes) must pass, one
// checker run over each module with that module's data line and tolerances: closed forms of a spring
// chain and a beam, LAPACK (and vecmodes) on a restrained lattice, repeated eigenvalues of twin chains,
// the six rigid-body modes of a free lattice, and the Sturm counts of the shifts against dense counts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/job_fixture.h"
#include "testing/mode_checks.h"

namespace vectest {

// Small solver blocks, so that even the small jobs span many.
inline kavel::symbolic::SymbolicOptions small_blocks() {
  kavel::symbolic::SymbolicOptions opt;
  opt.block_entries = 12;
  opt.block_reals = 150;
  return opt;
}

// Fixed-free chain of n springs ks and masses ms: lambda_j = 4k/m sin^2((2j-1) pi / (2(2n+1))).
inline double chain_lambda(int j, int n, double ks, double ms) {
  const double s = std::sin((2 * j - 1) * M_PI / (2.0 * (2 * n + 1)));
  return 4 * ks / ms * s * s;
}

inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a module's modes must meet in one check: eigenvalues within tol (relative), residuals within
// residual, off-diagonal mass products within orth (mode_checks.h).
struct Tolerance {
  double tol, residual, orth = 1e-10;
};

// Runs the module on md with its data line; the modes of the record (exactly `modes` of them when
// modes > 0, at least 4 otherwise), empty after a failure reported here.
// The module's own checks of a run (its print file's texts, its files) go in `also`, called on the job.
using JobCheck = std::function<void(const Job&)>;
inline Modes run_modes(const Module& module, const std::string& tag, const Model& md, const std::string& line,
                       int modes = 0, const kavel::symbolic::SymbolicOptions& opt = {}, const JobCheck& also = {}) {
  Job job(tag, module);
  job.write(md, line, opt);
  const int status = job.run();
  EXPECT_EQ(status, 0) << module.program << " " << line;
  if (also) also(job);
  const int p = job.modes_on_record();
  if (status != 0 || (modes > 0 ? p != modes : p < 4)) {
    ADD_FAILURE() << module.program << " " << line << ": " << p << " modes on record";
    return {};
  }
  return read_vec(job.dir / "JOB.VEC", md.n, p);
}

// The fixed-free chain of 40 springs against its closed form, modes and residuals checked.
inline void check_chain(const Module& module, const std::string& line, const Tolerance& t, const JobCheck& also = {}) {
  const int n = 40;
  const double ks = 2500.0, ms = 1.5;
  const Model chain = spring_chain(n, ks, ms);
  const Modes m = run_modes(module, module.program + "chain", chain, line, 0, small_blocks(), also);
  for (size_t j = 1; j <= m.lambda.size(); ++j)
    EXPECT_NEAR(m.lambda[j - 1], chain_lambda(static_cast<int>(j), n, ks, ms),
                t.tol * chain_lambda(static_cast<int>(j), n, ks, ms))
        << module.program << " " << line << " mode " << j;
  if (!m.lambda.empty()) check_modes(chain, m, t.residual, t.orth);
}

// The simply supported beam: lambda_j -> (j pi / l)^4 EI / mbar (rotations massless), four modes.
inline void check_beam(const Module& module, const std::string& line) {
  const double lb = 8.0, EI = 2.0e4, mbar = 3.0;
  const Model bm = beam(60, lb, EI, mbar);
  const Modes m = run_modes(module, module.program + "beam", bm, line, 4, small_blocks());
  for (size_t j = 1; j <= m.lambda.size(); ++j) {
    const double exact = std::pow(j * M_PI / lb, 4) * EI / mbar;
    EXPECT_NEAR(m.lambda[j - 1], exact, 2e-4 * exact) << module.program << " beam mode " << j;
  }
}

// A restrained 3-D bar lattice in many small blocks: ten modes against LAPACK dsygv and, when
// vs_ritz > 0, against vecmodes on the same job; the factor stays on record.
inline void check_lattice(const Module& module, const std::string& line, const Tolerance& t, double vs_ritz = 0.0) {
  const Model md = bar_lattice(3, 3, 4, false);
  const std::vector<double> ref = reference_eigenvalues(md);
  Modes ritz;
  if (vs_ritz > 0)
    ritz = run_modes(vecmodes_module(), "ritzlattice", md, "P=10 V=24 B=4 ITE=1 ERROR=1.0E-8", 10, small_blocks());
  Job job(module.program + "lattice", module);
  job.write(md, line, small_blocks());
  ASSERT_EQ(job.run(), 0) << line;
  ASSERT_EQ(job.modes_on_record(), 10);
  const Modes modes = read_vec(job.dir / "JOB.VEC", md.n, 10);
  for (int j = 0; j < 10; ++j) {
    EXPECT_NEAR(modes.lambda[j], ref[j], t.tol * ref[j]) << line << " mode " << j + 1;
    if (vs_ritz > 0 && ritz.lambda.size() == 10) {
      EXPECT_NEAR(modes.lambda[j], ritz.lambda[j], vs_ritz * ref[j]) << line << " mode " << j + 1;
    }
  }
  check_modes(md, modes, t.residual, t.orth);
  EXPECT_EQ(job.control_word(41) & 3, 3);
}

// Two identical chains in X and Y: every eigenvalue twice, each pair found in full (eight modes).
inline void check_twin_chains(const Module& module, const std::string& line, const Tolerance& t) {
  const int n = 15;
  const double ks = 900.0, ms = 2.0;
  const Model md = twin_chain(n, ks, ms);
  const Modes m = run_modes(module, module.program + "pairs", md, line, 8);
  for (size_t j = 0; j < m.lambda.size(); ++j) {
    const double exact = chain_lambda(static_cast<int>(j) / 2 + 1, n, ks, ms);
    EXPECT_NEAR(m.lambda[j], exact, t.tol * exact) << module.program << " mode " << j + 1;
  }
  if (!m.lambda.empty()) check_modes(md, m, t.residual, t.orth);
}

// A free lattice: six rigid-body modes with eigenvalue 0 first, the elastic ones LAPACK's (ten modes);
// with `few` (a line asking for three modes), the first rigid-body modes fill a request smaller than
// their number.
inline void check_free_lattice(const Module& module, const std::string& line, const Tolerance& t,
                               const std::string& few, const JobCheck& also) {
  const Model md = bar_lattice(2, 2, 3, true);
  const std::vector<double> ref = reference_eigenvalues(md);
  Job job(module.program + "free", module);
  job.write(md, line);
  EXPECT_EQ(job.run(), 0);
  EXPECT_EQ(job.control_word(54), 6);
  also(job);
  ASSERT_EQ(job.modes_on_record(), 10);
  const Modes modes = read_vec(job.dir / "JOB.VEC", md.n, 10);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(modes.lambda[j], 0.0);
  for (int j = 6; j < 10; ++j) EXPECT_NEAR(modes.lambda[j], ref[j], t.tol * ref[j]) << "mode " << j + 1;
  check_modes(md, modes, t.residual, t.orth);
  if (!few.empty()) {
    for (double lambda : run_modes(module, module.program + "few", md, few, 3).lambda) EXPECT_EQ(lambda, 0.0);
  }
}

// Shifts forced by the data line on the 3 x 3 x 3 lattice: every Sturm count printed (rows) equals the
// number of LAPACK eigenvalues below its shift, at least one shift is made, and the `modes` modes are
// LAPACK's within tol (sorted first when sorted, else in the order of the record).
template <class Rows>
void check_sturm_counts(const Module& module, const std::string& line, int modes, double tol, Rows rows, bool sorted) {
  const Model md = bar_lattice(3, 3, 3, false);
  const std::vector<double> ref = reference_eigenvalues(md);
  Job job(module.program + "sturm", module);
  job.write(md, line, small_blocks());
  ASSERT_EQ(job.run(), 0);
  int shifts = 0;
  for (const auto& [count, sigma] : rows(job.print_file())) {
    if (sigma == 0.0) continue;
    ++shifts;
    EXPECT_EQ(count, dense_count_below(ref, sigma)) << "shift " << sigma;
  }
  EXPECT_GE(shifts, 1);
  ASSERT_EQ(job.modes_on_record(), modes);
  std::vector<double> got = read_vec(job.dir / "JOB.VEC", md.n, modes).lambda;
  if (sorted) std::sort(got.begin(), got.end());
  for (int j = 0; j < modes; ++j) EXPECT_NEAR(got[j], ref[j], tol * ref[j]) << "mode " << j + 1;
}

}  // namespace vectest
