// Penalty couplings: a column standing on a very stiff solid block through one shared node, whose
// rotations only the PENALTY group ties to the block, behaves as clamped: its tip moves as a cantilever
// under a tip force (both directions) and twists as one under a torque. Without the couplings the column
// is pinned to the block and the model is a mechanism. The same column on 8-node solids with rotations
// needs no couplings. Reference: a dense solve of the assembled stiffness (Eigen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "kavelcore/tests/helpers.h"
#include "penalty/penalty_group.h"
#include "kavelcore/stiffness_fill.h"

namespace {

constexpr double kE = 2.0e8, kG = 8.0e7, kI = 6.75e-4, kJ = 1.14e-3, kL = 20.0;

// Grid node of the 3 x 3 x 3 block of unit cells.
int id(int i, int j, int k) { return 1 + i + 3 * j + 9 * k; }

// The block (SOL21 or SOL8R), the column from the top centre (node 23) to node 28, and the couplings.
std::string model(bool rotations, bool couplings, const char* tip_load) {
  std::ostringstream f;
  f << "SYSTEM\nN=28 L=1\n\nJOINT\n";
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) f << id(i, j, k) << " C=" << i << " " << j << " " << k << "\n";
  f << "28 C=1 1 " << 2 + kL << "\n\nRESTRAINT\n";
  // The block's nodes: held at the base; without rotations of their own unless the solids carry them.
  const char* rot = rotations ? " 0 0 0" : " 1 1 1";
  f << "1 9 R=1 1 1" << rot << "\n10 27 R=0 0 0" << rot << "\n23 R=0 0 0 0 0 0\n";
  f << "\nLOADS\n28 L=1 F=" << tip_load << "\n\n";
  f << "FRAME\n1 0 0 O=2\n1 A=0.09 J=" << kJ << " I=" << kI << " " << kI << " E=" << kE << " G=" << kG << " C=0\n"
    << "1 28 23 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n";
  f << (rotations ? "SOL8R" : "SOL21") << "\n1 1 0 0 E=21 3 I=3 3\n1 1\n U=0.2 E=2e14 A=0\n1 L=1 2 3 4 5 6 7 8\n";
  int e = 0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        f << ++e << " S=1 O=1 J=8 M=1 0 L=0 ACT=1\nN=" << id(i, j, k + 1) << " " << id(i + 1, j, k + 1) << " "
          << id(i + 1, j + 1, k + 1) << " " << id(i, j + 1, k + 1) << " " << id(i, j, k) << " " << id(i + 1, j, k)
          << " " << id(i + 1, j + 1, k) << " " << id(i, j + 1, k) << "\n";
      }
  // Couplings of node 23 to the top-face triangle 19 (0,0), 24 (2,1), 25 (0,2), as the pre-processor
  // forms them: about X the pair 25-24 along Z, about Y the pair 24-19 along Z, about Z 24-19 along Y.
  if (couplings)
    f << "\nPENALTY\n3 3 4\n1 3 4\n1 G=0 0 1 \n2 G=0 0 -1 \n3 G=0 0 0 -1 -2 0 \n2 3 4\n1 G=0 0 1 \n2 G=0 0 -1 \n"
         "3 G=0 0 0 -1 2 0 \n3 3 3\n1 G=0 1 \n2 G=0 -1 \n3 G=0 0 0 0 0 -2 \n"
         "1 M=1 N=25 24 23 U=0.0 ACT=1\n2 M=2 N=24 19 23 U=0.0 ACT=1\n3 M=3 N=24 19 23 U=0.0 ACT=1\n";
  f << "\n";
  return f.str();
}

std::array<double, 6> tip(bool rotations, bool couplings, const char* load) {
  kcore::Model m;
  kcore::Assembly a;
  kt::load(model(rotations, couplings, load), m, a);
  const auto x = kt::dense_solve(a);
  return kcore::node_displacements(m, a, x[0], 0)[28];
}

}  // namespace

TEST(PenaltyCoupling, ColumnOnASolidBlockActsAsClamped) {
  const double P = 10, T = 3;
  const double cant = P * kL * kL * kL / (3 * kE * kI), twist = T * kL / (kG * kJ);
  for (bool rotations : {false, true}) {
    const bool couplings = !rotations;
    const auto ux = tip(rotations, couplings, "10 0 0 0 0 0");
    const auto uy = tip(rotations, couplings, "0 10 0 0 0 0");
    const auto rz = tip(rotations, couplings, "0 0 0 0 0 3");
    EXPECT_NEAR(ux[0] / cant, 1.0, 2e-3) << (rotations ? "SOL8R" : "SOL21 + PENALTY");
    EXPECT_NEAR(uy[1] / cant, 1.0, 2e-3) << (rotations ? "SOL8R" : "SOL21 + PENALTY");
    EXPECT_NEAR(rz[5] / twist, 1.0, 2e-3) << (rotations ? "SOL8R" : "SOL21 + PENALTY");
  }
}

// Without the couplings nothing holds the column's rotation at the block: the model is a mechanism.
TEST(PenaltyCoupling, WithoutCouplingsTheColumnIsPinned) {
  kcore::Model m;
  kcore::Assembly a;
  kt::load(model(false, false, "10 0 0 0 0 0"), m, a);
  kcore::SparseLower K;
  kcore::build_csr(a, K);
  Eigen::MatrixXd D = Eigen::MatrixXd::Zero(K.n, K.n);
  for (int j = 0; j < K.n; ++j)
    for (int64_t p = K.colptr[j]; p < K.colptr[j + 1]; ++p) D(K.row[p], j) = D(j, K.row[p]) = K.val[p];
  const Eigen::VectorXd ev = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(D).eigenvalues();
  int zero = 0;
  for (int k = 0; k < ev.size(); ++k) zero += ev[k] < 1e-12 * ev.maxCoeff();
  EXPECT_EQ(zero, 3);  // the column swings about X and Y at its pin and twists freely
}

// Bad PENALTY segments stop the run with a coded message.
TEST(PenaltyCoupling, RefusesBadSegments) {
  const std::string good = model(false, true, "10 0 0 0 0 0");
  struct Case {
    std::string from, to, code;
  };
  const Case cases[] = {
      {"3 M=3 N=24 19 23", "3 M=4 N=24 19 23", "CORE-03"},
      {"3 M=3 N=24 19 23", "3 M=3 N=24 19 99", "CORE-02"},
      {"PENALTY\n3 3 4", "PENALTY\n4 3 4", "CORE-01"},
      {"2 3 4\n1 G=0 0 1", "2 3 4\n5 G=0 0 1", "CORE-23"},
  };
  for (const Case& c : cases) EXPECT_EQ(kt::refusal_code(good, c.from, c.to), c.code) << c.to;
}

// The element matrices summed on several threads, in batches of every size, give the stiffness of one
// thread bit for bit: solids, a frame member and the penalty couplings (whose penalties are found on
// the first matrix asked for, from whichever thread asks).
TEST(PenaltyCoupling, StiffnessSummedOnSeveralThreadsIsTheSameBitForBit) {
  namespace sym = kavel::symbolic;
  kcore::Model m;
  kcore::Assembly a;
  kt::load(model(false, true, "10 0 0 0 0 0"), m, a);
  std::vector<int> group_of_eq(a.dofs.neq + 1, -1);
  sym::GroupGraph g;
  for (int n = 1; n <= m.nodes; ++n)
    if (a.dofs.group_size[n] > 0) {
      for (int k = 0; k < a.dofs.group_size[n]; ++k) group_of_eq[a.dofs.first_eq[n] + k] = int(g.width.size());
      g.width.push_back(a.dofs.group_size[n]);
    }
  for (const auto& grp : a.groups)
    for (size_t k = 0; k < grp->matrices(); ++k) {
      std::vector<int> gl;
      for (int q : grp->equations(k)) gl.push_back(group_of_eq[q]);
      std::sort(gl.begin(), gl.end());
      gl.erase(std::unique(gl.begin(), gl.end()), gl.end());
      g.couple_all(gl.data(), int(gl.size()));
    }
  const sym::SymbolicData d = sym::prepare(g, sym::SymbolicOptions{});
  auto filled = [&](int threads, size_t batch) {
    kcore::Model m1;
    kcore::Assembly a1;
    kt::load(model(false, true, "10 0 0 0 0 0"), m1, a1);  // penalties not yet found
    auto K = std::make_unique<sym::StiffnessValues>(d);
    kcore::fill_stiffness(a1, *K, threads, batch);
    return K;
  };
  const auto one = filled(1, 2048);
  double sum = 0;
  for (double v : one->reals()) sum += std::fabs(v);
  EXPECT_GT(sum, 0.0);
  for (const auto& [threads, batch] : {std::pair{2, size_t(2048)}, {3, size_t(2)}, {8, size_t(1)}, {5, size_t(4)}}) {
    const auto many = filled(threads, batch);
    EXPECT_EQ(std::memcmp(many->reals().data(), one->reals().data(), 8 * one->reals().size()), 0)
        << threads << " threads, batches of " << batch;
  }
}
