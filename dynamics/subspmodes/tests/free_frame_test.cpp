// An unsupported space frame whose masses sit at the floor nodes only: six rigid-body modes, and most
// freedoms (every rotation, the ground nodes) without mass. vecmodes and krylmodes, with subspmodes
// beside them, against a dense solution of the same matrices with the massless freedoms condensed out.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/core_chain.h"
#include "testing/job_fixture.h"
#include "krylmodes/lanczos.h"
#include "vecmodes/ritz.h"
#include "subspmodes/subspace.h"

namespace {

using vectest::Job;
using vectest::Model;

// Two bays of 6 m in X, one of 5 m in Y, two storeys of 3.6 m, nodes (i, j, k) numbered X fastest; six
// freedoms a node and no support. Columns 0.5 m square, beams 0.3 m wide and 0.6 m deep, E = 3e7 kN/m2,
// G = 1.25e7 kN/m2, Euler-Bernoulli members. Floor masses in t, on the three translations: 4 at the first
// floor, 3 at the roof, 1.5 more at one corner of the roof (so that no two storeys' modes coincide).
// square: one bay of 5 m each way and no extra corner mass, so that the x and y modes coincide.
Model free_frame(bool held = false, bool square = false) {
  const int nx = square ? 2 : 3, ny = 2, nz = 3;
  const double bay_x = square ? 5.0 : 6.0;
  Model md;
  md.nodes = nx * ny * nz;
  md.ID.assign(static_cast<size_t>(md.nodes) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(md.nodes) * 3, 0.0);
  auto node = [&](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int p = node(i, j, k);
        md.XYZ[p - 1] = bay_x * i;
        md.XYZ[p - 1 + md.nodes] = 5.0 * j;
        md.XYZ[p - 1 + 2 * md.nodes] = 3.6 * k;
        if (held && k == 0) continue;
        for (int d = 0; d < 6; ++d) md.ID[p - 1 + static_cast<size_t>(d) * md.nodes] = ++md.n;
      }
  md.K.assign(static_cast<size_t>(md.n) * md.n, 0.0);
  md.m.assign(md.n, 0.0);
  for (int p = 1; p <= md.nodes; ++p) {
    const int k = (p - 1) / (nx * ny);
    const double mass = k == 0 ? 0.0 : k == 1 ? 4.0 : p == md.nodes && !square ? 4.5 : 3.0;
    for (int d = 0; d < 3; ++d)
      if (const int e = md.ID[p - 1 + static_cast<size_t>(d) * md.nodes]) md.m[e - 1] = mass;
  }

  struct Section {
    double A, I2, I3, J;  // I2 for bending about local axis 2 (deflection along axis 3), I3 about axis 3
  };
  const Section column{0.25, 0.5 * 0.5 * 0.5 * 0.5 / 12, 0.5 * 0.5 * 0.5 * 0.5 / 12, 0.141 * std::pow(0.5, 4)};
  const Section beam{0.18, 0.3 * 0.6 * 0.6 * 0.6 / 12, 0.6 * 0.3 * 0.3 * 0.3 / 12, 0.229 * 0.6 * std::pow(0.3, 3)};
  const double E = 3.0e7, G = 1.25e7;
  auto member = [&](int a, int b, const Section& s) {
    double e1[3], L = 0.0;
    for (int d = 0; d < 3; ++d) {
      e1[d] = md.XYZ[b - 1 + static_cast<size_t>(d) * md.nodes] - md.XYZ[a - 1 + static_cast<size_t>(d) * md.nodes];
      L += e1[d] * e1[d];
    }
    L = std::sqrt(L);
    for (double& v : e1) v /= L;
    // Axis 2 = ref x axis 1 with ref global Z for beams (axis 2 horizontal, axis 3 upwards or down) and
    // global X for columns; axis 3 = axis 1 x axis 2.
    const double ref[3] = {std::abs(e1[2]) > 0.5 ? 1.0 : 0.0, 0.0, std::abs(e1[2]) > 0.5 ? 0.0 : 1.0};
    double e2[3] = {ref[1] * e1[2] - ref[2] * e1[1], ref[2] * e1[0] - ref[0] * e1[2], ref[0] * e1[1] - ref[1] * e1[0]};
    const double l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
    for (double& v : e2) v /= l2;
    const double e3[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Local stiffness, freedoms u v w rx ry rz at end a, then at end b.
    Eigen::Matrix<double, 12, 12> k = Eigen::Matrix<double, 12, 12>::Zero();
    auto set = [&](int r, int c, double v) { k(r, c) = k(c, r) = v; };
    const double ea = E * s.A / L, gj = G * s.J / L;
    set(0, 0, ea), set(6, 6, ea), set(0, 6, -ea);
    set(3, 3, gj), set(9, 9, gj), set(3, 9, -gj);
    const double z12 = 12 * E * s.I3 / (L * L * L), z6 = 6 * E * s.I3 / (L * L), z4 = 4 * E * s.I3 / L;
    set(1, 1, z12), set(7, 7, z12), set(1, 7, -z12);
    set(1, 5, z6), set(1, 11, z6), set(5, 7, -z6), set(7, 11, -z6);
    set(5, 5, z4), set(11, 11, z4), set(5, 11, z4 / 2);
    const double y12 = 12 * E * s.I2 / (L * L * L), y6 = 6 * E * s.I2 / (L * L), y4 = 4 * E * s.I2 / L;
    set(2, 2, y12), set(8, 8, y12), set(2, 8, -y12);
    set(2, 4, -y6), set(2, 10, -y6), set(4, 8, y6), set(8, 10, y6);
    set(4, 4, y4), set(10, 10, y4), set(4, 10, y4 / 2);
    Eigen::Matrix<double, 12, 12> T = Eigen::Matrix<double, 12, 12>::Zero();
    for (int blk = 0; blk < 4; ++blk)
      for (int d = 0; d < 3; ++d) {
        T(3 * blk, 3 * blk + d) = e1[d];
        T(3 * blk + 1, 3 * blk + d) = e2[d];
        T(3 * blk + 2, 3 * blk + d) = e3[d];
      }
    const Eigen::Matrix<double, 12, 12> kg = T.transpose() * k * T;
    auto eq = [&](int r) { return md.ID[(r < 6 ? a : b) - 1 + static_cast<size_t>(r % 6) * md.nodes]; };
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c)
        if (eq(r) && eq(c)) md.k(eq(r), eq(c)) += kg(r, c);
  };
  for (int k = 1; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        member(node(i, j, k), node(i, j, k - 1), column);
        if (i + 1 < nx) member(node(i, j, k), node(i + 1, j, k), beam);
        if (j + 1 < ny) member(node(i, j, k), node(i, j + 1, k), beam);
      }
  return md;
}

vectest::Module module(const char* program) {
  const std::string p = program;
  if (p == "vecmodes") return vectest::vecmodes_module();
  if (p == "krylmodes") return {"krylmodes", "LANCZOS", "LAN", kavel::lanczos::lanczos_driver};
  return {"subspmodes", "EIGEN", "EIG", kavel::subspace::subspace_driver};
}

struct Case {
  const char* program;
  const char* line;
  int modes;
};

// Runs each case on md and checks its modes against the dense solution with the massless freedoms
// condensed out: a status 0 run with the modes asked for; the first `rigid` eigenvalues within 1e-6 of
// the first elastic one in absolute value (the dense ones too), the others within 1e-8 relative; shapes
// M-orthonormal; residuals ||K x - lambda M x|| in the full stiffness (the rows of the freedoms without
// mass included, where rounding left in a shape would show) within 1e-5 (the modules' ERROR) of
// max(lambda, first elastic eigenvalue) ||M x||.
void check_against_dense(const Model& md, int rigid, const std::vector<Case>& cases) {
  const int n = md.n;
  const Eigen::Map<const Eigen::MatrixXd> K(md.K.data(), n, n);
  const Eigen::Map<const Eigen::VectorXd> m(md.m.data(), n);
  const vectest::Condensed c = vectest::condense_massless(K, m);
  const auto with_mass = std::count_if(md.m.begin(), md.m.end(), [](double v) { return v > 0.0; });
  ASSERT_EQ(c.dofs.size(), static_cast<size_t>(with_mass));
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(c.K, c.m.asDiagonal().toDenseMatrix());
  const Eigen::VectorXd ref = ges.eigenvalues();
  const double first = ref[rigid];
  ASSERT_GT(first, 10.0);
  for (int j = 0; j < rigid; ++j) ASSERT_LE(std::abs(ref[j]), 1e-6 * first) << "dense mode " << j + 1;

  for (const Case& cs : cases) {
    SCOPED_TRACE(std::string(cs.program) + " " + cs.line);
    Job job(std::string("frame") + cs.program, module(cs.program));
    job.write(md, cs.line);
    EXPECT_EQ(job.run(), 0);
    EXPECT_EQ(job.control_word(54), rigid);
    ASSERT_EQ(job.modes_on_record(), cs.modes);
    const vectest::Modes modes = vectest::read_vec(job.dir / "JOB.VEC", n, cs.modes);
    for (int j = 0; j < cs.modes; ++j) {
      const double lambda = modes.lambda[j];
      if (j < rigid)
        EXPECT_LE(std::abs(lambda), 1e-6 * first) << "rigid-body mode " << j + 1;
      else
        EXPECT_NEAR(lambda, ref[j], 1e-8 * ref[j]) << "mode " << j + 1;
      const Eigen::Map<const Eigen::VectorXd> x(modes.shape[j].data(), n);
      for (int k = 0; k <= j; ++k) {
        const Eigen::Map<const Eigen::VectorXd> y(modes.shape[k].data(), n);
        EXPECT_NEAR(x.dot(m.asDiagonal() * y), j == k ? 1.0 : 0.0, j == k ? 1e-10 : 1e-8) << j + 1 << " " << k + 1;
      }
      const Eigen::VectorXd Mx = m.asDiagonal() * x;
      EXPECT_LE((K * x - lambda * Mx).norm() / (std::max(lambda, first) * Mx.norm()), 1e-5) << "mode " << j + 1;
    }
  }
}

}  // namespace

// The free frame: six rigid-body modes first, then the elastic ones. Besides the usual lines, chains of
// single vectors over every mode with mass in one pass, the lines that built up rounding on the
// freedoms without mass in the floorless building; and budgets of one run that force shifts. A single
// Lanczos run over all freedoms with mass spans the whole space, so without iteration too every mode
// is exact to rounding, the close upper pairs included.
TEST(EigenModulesFree, FreeFrameWithMasslessFreedomsGivesTheDenseModes) {
  check_against_dense(free_frame(), 6,
                      {
                          {"subspmodes", "V=12 C=1.0E-12 STURM=1", 12},
                          {"vecmodes", "V=24 P=12 ERROR=0.00001 ITE=1 STURM=1", 12},
                          {"vecmodes", "V=12 B=1 P=12 ERROR=0.00001 ITE=1", 12},
                          {"vecmodes", "V=36 B=1 P=36 ERROR=0.00001", 36},
                          {"vecmodes", "V=18 B=3 P=18 ERROR=0.00001 ITE=1 IMAX=1 STURM=1", 18},
                          {"krylmodes", "V=24 P=12 ERROR=0.00001 ITE=1 STURM=1", 12},
                          {"krylmodes", "V=12 B=1 P=12 ERROR=0.00001 ITE=1", 12},
                          {"krylmodes", "V=36 B=1 P=36 ERROR=0.00001 ITE=1", 36},
                          {"krylmodes", "V=36 B=1 P=36 ERROR=0.00001", 36},
                          {"krylmodes", "V=18 B=3 P=18 ERROR=0.00001 ITE=1 IMAX=1 STURM=1", 18},
                      });
}

// The same frame held at its ground nodes: the same freedoms with mass, no rigid-body mode.
TEST(EigenModulesFree, HeldFrameGivesTheDenseModes) {
  check_against_dense(free_frame(true), 0,
                      {
                          {"vecmodes", "V=36 B=1 P=36 ERROR=0.00001", 36},
                          {"krylmodes", "V=36 B=1 P=36 ERROR=0.00001 ITE=1", 36},
                          {"krylmodes", "V=36 B=1 P=36 ERROR=0.00001", 36},
                      });
}

// The held frame on a square plan (one 5 m bay each way) with equal masses at every floor node: its
// modes in x and y come in pairs that coincide, of which the Krylov space of one start vector holds a
// single direction (the other enters by rounding alone), and the upper pairs lie within 1e-3 of the
// next. One run without iteration still gives every mode of every pair.
TEST(EigenModulesFree, SquareFrameGivesItsCoincidentPairs) {
  check_against_dense(free_frame(true, true), 0,
                      {
                          {"vecmodes", "V=24 B=1 P=24 ERROR=0.00001", 24},
                          {"krylmodes", "V=24 B=1 P=24 ERROR=0.00001 ITE=1", 24},
                          {"krylmodes", "V=24 B=1 P=24 ERROR=0.00001", 24},
                          {"krylmodes", "V=24 B=2 P=24 ERROR=0.00001", 24},
                      });
}
