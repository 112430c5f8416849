// Chain-test helpers: the sample building's matrices as the analysis core stored them, dense, and the
// stiffness with the massless freedoms condensed out (the reference the dynamic modules must match).
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>

#include <vector>

#include "core_run.h"
#include "symbolic.h"

namespace vectest {

// Runs the analysis core on job (in the current folder) and reads its stiffness NAME.KX back as a
// dense matrix; n the equation count, nodes the node count of the job record.
inline void run_core_dense(const char* job, int& n, int& nodes, Eigen::MatrixXd& K) {
  alib::RunScope run;
  alib::set_job_name(job);
  ASSERT_NO_THROW(kcore::run_core());
  n = alib::job_record().int5;
  nodes = alib::job_record().int3;
  const kavel::symbolic::FileCheck check = kavel::symbolic::check_solver_files("KX");
  ASSERT_TRUE(check.ok);
  K = Eigen::MatrixXd::Zero(n, n);
  for (const auto& e : check.entries) K(e.row - 1, e.col - 1) = K(e.col - 1, e.row - 1) = e.value;
  alib::close_all_units();
}

// K condensed to the freedoms with mass (Kmm - Kmf Kff^-1 Kfm) and their masses.
struct Condensed {
  std::vector<int> dofs;  // the freedoms with mass, in equation order
  Eigen::MatrixXd K;
  Eigen::VectorXd m;
};

inline Condensed condense_massless(const Eigen::MatrixXd& K, const Eigen::VectorXd& m) {
  const int n = static_cast<int>(m.size());
  Condensed c;
  std::vector<int> free_dofs;
  for (int i = 0; i < n; ++i) (m[i] > 0 ? c.dofs : free_dofs).push_back(i);
  const int nm = static_cast<int>(c.dofs.size()), nf = static_cast<int>(free_dofs.size());
  Eigen::MatrixXd Kmm(nm, nm), Kmf(nm, nf), Kff(nf, nf);
  for (int a = 0; a < nm; ++a) {
    for (int b = 0; b < nm; ++b) Kmm(a, b) = K(c.dofs[a], c.dofs[b]);
    for (int b = 0; b < nf; ++b) Kmf(a, b) = K(c.dofs[a], free_dofs[b]);
  }
  for (int a = 0; a < nf; ++a)
    for (int b = 0; b < nf; ++b) Kff(a, b) = K(free_dofs[a], free_dofs[b]);
  c.K = Kmm - Kmf * Kff.ldlt().solve(Kmf.transpose());
  c.m.resize(nm);
  for (int a = 0; a < nm; ++a) c.m[a] = m[c.dofs[a]];
  return c;
}

}  // namespace vectest
