// Chain-test helpers: the sample building's matrices as the analysis core stored them, dense, and the
// stiffness with the massless freedoms condensed out (the reference the dynamic modules must match).
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kavelcore/core_run.h"
#include "symbolic/symbolic.h"

namespace vectest {

// A file of the source tree (KAVEL_SOURCE_DIR, else fallback), given relative to its root, copied to
// target; false when this tree has none.
inline bool copy_source_file(const std::filesystem::path& relative, const std::filesystem::path& target,
                             const char* fallback = ".") {
  const char* src = std::getenv("KAVEL_SOURCE_DIR");
  const std::filesystem::path file = std::filesystem::path(src ? src : fallback) / relative;
  if (!std::filesystem::exists(file)) return false;
  std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
  return true;
}

// The sample building BUILD3 copied into dir; false when this tree has none.
inline bool copy_sample_building(const std::filesystem::path& dir, const char* fallback = ".") {
  return copy_source_file(std::filesystem::path("samples") / "building" / "BUILD3", dir / "BUILD3", fallback);
}

// Runs a module's driver on BUILD3 in the current folder as its program would: its exit status.
inline int run_module_on_building(const std::string& program, const std::function<void()>& driver) {
  std::vector<std::string> args = {program, "BUILD3"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  alib::RunScope run;
  return alib::module_main(2, argv.data(), driver);
}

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

// The dense reference of BUILD3 in dir: the masses of NAME.MAS (after the array file's 24-byte header),
// the stiffness K condensed to the freedoms with mass, and the generalized eigenvalues, ascending.
// BUILD3 (in dir, the current folder) is run through the analysis core first.
struct BuildingReference {
  int n = 0, nodes = 0;
  Eigen::MatrixXd K;
  Eigen::VectorXd m;
  Condensed c;
  Eigen::VectorXd lambda;
};
inline void building_through_core(const std::filesystem::path& dir, BuildingReference& r) {
  ASSERT_NO_FATAL_FAILURE(run_core_dense("BUILD3", r.n, r.nodes, r.K));
  std::ifstream mas(dir / "BUILD3.MAS", std::ios::binary);
  mas.seekg(24);
  r.m.resize(r.n);
  mas.read(reinterpret_cast<char*>(r.m.data()), 8L * r.n);
  r.c = condense_massless(r.K, r.m);
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(r.c.K, r.c.m.asDiagonal().toDenseMatrix());
  r.lambda = ges.eigenvalues();
}

// The modes on BUILD3's job record in dir (its integer 7), -1 when the record cannot be read.
inline int building_modes_on_record(const std::filesystem::path& dir) {
  alib::JobRecord r;
  return alib::read_job_record_file((dir / "BUILD3.SYS").string(), r) ? r.int7 : -1;
}

// NAME.ID (7 columns) and NAME.XYZ (3 columns) of nodes nodes, from the files' bytes (a 24-byte array
// header, then the columns).
inline void node_arrays(const std::string& ids, const std::string& xyzs, int nodes, std::vector<int32_t>& ID,
                        std::vector<double>& XYZ) {
  ASSERT_GE(ids.size(), 24u + 28u * nodes);
  ASSERT_GE(xyzs.size(), 24u + 24u * nodes);
  ID.resize(7 * static_cast<size_t>(nodes));
  XYZ.resize(3 * static_cast<size_t>(nodes));
  std::memcpy(ID.data(), ids.data() + 24, 28L * nodes);
  std::memcpy(XYZ.data(), xyzs.data() + 24, 24L * nodes);
}

// Checks the joint tables of a print file: table t must show vector t (values by job equation) at
// every node that moves, under the heading given, each value as the node's own equation holds it or,
// for a rigid-floor slave, as its master's floor motion carries it there. ID (nodes x 7) and XYZ
// (nodes x 3) are column-major.
inline void check_joint_tables(const std::string& print, const std::string& heading,
                               const std::vector<std::vector<double>>& vectors, const std::vector<int32_t>& ID,
                               const std::vector<double>& XYZ, int nodes) {
  static const char* labels[6] = {"U(X)", "U(Y)", "U(Z)", "R(X)", "R(Y)", "R(Z)"};
  std::vector<int> dirs;
  for (int k = 0; k < 6; ++k)
    if (heading.find(labels[k]) != std::string::npos) dirs.push_back(k);
  auto id = [&](int node, int k) { return ID[static_cast<size_t>(k) * nodes + node - 1]; };
  auto own = [&](const std::vector<double>& v, int node, int k) {
    const int e = id(node, k);
    return e > 0 ? v[e - 1] : 0.0;
  };
  std::istringstream in(print);
  std::string line;
  size_t table = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("  JOINT", 0) != 0) continue;
    ASSERT_EQ(line, heading) << "table " << table + 1;
    ASSERT_LT(table, vectors.size());
    const std::vector<double>& v = vectors[table];
    double scale = 0.0;
    for (double x : v) scale = std::max(scale, std::abs(x));
    std::vector<int> seen;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream row(line);
      int node = 0;
      if (!(row >> node) || node < 1 || node > nodes) break;
      seen.push_back(node);
      double D[6];
      for (int k = 0; k < 6; ++k) D[k] = own(v, node, k);
      const int m = id(node, 6);
      if (m > 0) {
        const double dx = XYZ[node - 1] - XYZ[m - 1], dy = XYZ[nodes + node - 1] - XYZ[nodes + m - 1];
        D[0] = own(v, m, 0) - dy * own(v, m, 5);
        D[1] = own(v, m, 1) + dx * own(v, m, 5);
        D[5] = own(v, m, 5);
      }
      for (int k : dirs) {
        double printed = 0.0;
        ASSERT_TRUE(row >> printed) << line;
        // Five significant digits: half a unit of the last is at most 5e-5 of the value.
        EXPECT_NEAR(printed, D[k], 5e-5 * std::abs(D[k]) + 1e-9 * scale) << "table " << table + 1 << ", " << line;
      }
    }
    std::vector<int> moving;
    for (int node = 1; node <= nodes; ++node) {
      bool moves = id(node, 6) != 0;
      for (int k = 0; k < 6; ++k) moves = moves || id(node, k) > 0;
      if (moves) moving.push_back(node);
    }
    EXPECT_EQ(seen, moving) << "table " << table + 1;
    ++table;
  }
  EXPECT_EQ(table, vectors.size());
}

}  // namespace vectest
