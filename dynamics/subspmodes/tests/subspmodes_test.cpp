// subspmodes on small jobs: eigenvalues against closed forms, LAPACK and vecmodes on the same job,
// repeated eigenvalues, rigid-body modes and the cut-off, the stored factor, Sturm counts against dense
// counts; the generalized Jacobi routine on small pencils against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include <analysislib/analysislib.h>

#include "testing/job_fixture.h"
#include "testing/eigen_module_checks.h"
#include "testing/mode_checks.h"
#include "subspmodes/subspace.h"

using namespace vectest;

namespace {

Module subspmodes() { return {"subspmodes", "EIGEN", "EIG", kavel::subspace::subspace_driver}; }

// The (shift, Sturm count) rows of the shift table, format (E12.5, I4).
std::vector<std::pair<double, int>> shift_rows(const std::string& text) {
  std::vector<std::pair<double, int>> rows;
  const std::regex line("\\n( *-?0\\.[0-9]{5}E[-+][0-9]{2})( *[0-9]+)\\r\\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    rows.emplace_back(std::stod((*it)[1].str()), std::stoi((*it)[2].str()));
  return rows;
}

}  // namespace

// Fixed-free chain: lambda_j = 4k/m sin^2((2j-1) pi / (2(2n+1))); the simply supported beam:
// lambda_j -> (j pi / l)^4 EI / mbar (rotations massless).
TEST(Subspmodes, ChainAndBeamMatchClosedForms) {
  check_chain(subspmodes(), "V=6 C=1.0E-12", {1e-10, 1e-6, 1e-6}, [](const Job& job) {
    EXPECT_EQ(job.modes_on_record(), 6);
    const std::string text = job.print_file();
    EXPECT_NE(text.find("       E N D  O F  \" S U B S P M O D E S \""), std::string::npos);
    EXPECT_NE(text.find("Blocked Subspace Iteration Method -- \"SUBSPMODES\""), std::string::npos);
    EXPECT_NE(text.find(" F I N A L   R E S U L T   O F   E I G E N V A L U E S"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(job.dir / "JOB.DIR"));
  });
  check_beam(subspmodes(), "V=4 C=1.0E-12 STURM=1");
}

// A restrained 3-D bar lattice: LAPACK dsygv and vecmodes on the same job, with and without shifts.
TEST(Subspmodes, LatticeMatchesLapackAndVecmodes) {
  for (const char* line : {"V=10 C=1.0E-12", "V=10 C=1.0E-12 STURM=1 IMAX=4"})
    check_lattice(subspmodes(), line, {1e-10, 1e-5, 1e-6}, 1e-8);
}

// Two identical chains in X and Y: every eigenvalue twice, each pair found in full.
TEST(Subspmodes, RepeatedEigenvaluesAllFound) { check_twin_chains(subspmodes(), "V=8 C=1.0E-12", {1e-10, 1e-5, 1e-6}); }

// A free lattice: six rigid-body modes with eigenvalue 0 first, then LAPACK's elastic modes; a cut-off
// E below the first elastic eigenvalue leaves the rigid-body modes alone.
TEST(Subspmodes, FreeStructureRigidBodyModesAndCutOff) {
  // Fewer modes wanted than there are rigid-body modes: the first of them fill the request and the
  // arrays sized by it.
  check_free_lattice(subspmodes(), "V=10 C=1.0E-12", {1e-9, 1e-5, 1e-6}, "V=3", [](const Job& job) {
    EXPECT_NE(job.print_file().find(" DEGREE OF FREEDOM OF RIGID BODY    =    6"), std::string::npos);
  });
  const Model md = bar_lattice(2, 2, 3, true);
  const std::vector<double> ref = reference_eigenvalues(md);
  Job job("scut", subspmodes());
  job.write(md, "V=10 E=" + std::to_string(0.5 * ref[6]));
  ASSERT_EQ(job.run(), 0);
  EXPECT_EQ(job.modes_on_record(), 6);
}

// The factor stored by the first run serves the second: no factorization, the same modes.
TEST(Subspmodes, StoredFactorIsReused) {
  const Model md = bar_lattice(2, 3, 3, false);
  Job job("sreuse", subspmodes());
  job.write(md, "V=5 C=1.0E-12", small_blocks());
  ASSERT_EQ(job.run(), 0);
  EXPECT_NE(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  const std::string first = file_text(job.dir / "JOB.VEC");
  ASSERT_EQ(job.run(), 0);
  EXPECT_EQ(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  EXPECT_EQ(file_text(job.dir / "JOB.VEC"), first);
}

// A run on the stored factor without Sturm checks opens neither the pattern file nor NAME.MX at its
// start; when no mode is ever accepted (a negative tolerance) it still shifts after its 1000 iterations,
// on a factor file it opens then, and ends after its shift budget with the warning and no mode.
TEST(Subspmodes, ShiftWithoutSturmOpensItsFactorFile) {
  const Model md = spring_chain(12, 50.0, 1.0);
  Job job("snosturm", subspmodes());
  job.write(md, "V=2 C=1.0E-10");
  ASSERT_EQ(job.run(), 0);
  std::filesystem::remove(job.dir / "JOB.MX");
  EXPECT_EQ(job.control_word(41) & 3, 3);  // the factor of the first run is on file
  std::ofstream(job.dir / "JOB", std::ios::binary) << "SYSTEM\r\nUNIT=0  U=1\r\nEIGEN\r\nV=2 C=-1.0\r\nEND\r\n";
  EXPECT_EQ(job.run(), 1);
  EXPECT_TRUE(std::filesystem::exists(job.dir / "JOB.MX"));
  EXPECT_EQ(job.modes_on_record(), 0);
  EXPECT_NE(file_text(job.dir / "JOB.RCD").find("EIGEN-14"), std::string::npos);
}

// Shifts after every few iterations: each Sturm count printed equals the number of LAPACK eigenvalues
// below the printed shift, and the modes are LAPACK's.
TEST(Subspmodes, SturmCountMatchesDenseCount) {
  // The shift table prints (shift, count): turned into (count, shift) rows.
  auto rows = [](const std::string& text) {
    std::vector<std::pair<int, double>> r;
    for (const auto& [sigma, count] : shift_rows(text)) r.emplace_back(count, sigma);
    return r;
  };
  check_sturm_counts(subspmodes(), "V=14 C=1.0E-12 STURM=1 IMAX=3", 14, 1e-10, rows, false);
}

// The sizes from the EIGEN line: t from the column height, q = min(2p, t), IMAX within 4..20.
TEST(Subspmodes, SizesFromTheEigenLine) {
  struct Case {
    int V;
    int64_t D;
    int wantT, wantP, wantQ;
  };
  const Case cases[] = {{0, 100, 11, 11, 11}, {12, 25, 6, 12, 6}, {2, 4, 4, 2, 4}, {3, 1000000, 1000, 3, 6}};
  for (const Case& c : cases) {
    kavel::subspace::SubspaceRun sr;
    sr.er.n = 5000;
    sr.p = c.V;
    sr.IMAX = 0;
    kavel::subspace::subspace_sizes(sr, c.D);
    EXPECT_EQ(sr.t, c.wantT) << "D=" << c.D;
    EXPECT_EQ(sr.p, c.wantP) << "D=" << c.D;
    EXPECT_EQ(sr.q, c.wantQ) << "D=" << c.D;
    EXPECT_GE(sr.IMAX, 4);
    EXPECT_LE(sr.IMAX, 20);
  }
}

// Generalized Jacobi on small pencils: the spring-chain pencil (tridiag(-1, 2, -1), m I) with its
// closed-form eigenvalues and B-orthonormal eigenvectors, diagonal pencils, order 1, and the pencils it
// must refuse.
TEST(Subspmodes, GeneralizedJacobiSmallPencils) {
  using kavel::subspace::generalized_jacobi;
  for (int q : {2, 3, 6, 9}) {
    const double m = 2.5;
    std::vector<double> A(q * q, 0.0), B(q * q, 0.0), X(q * q), EV(q);
    for (int i = 0; i < q; ++i) {
      A[i + q * i] = 2.0;
      if (i + 1 < q) A[i + 1 + q * i] = A[i + q * (i + 1)] = -1.0;
      B[i + q * i] = m;
    }
    const std::vector<double> A0 = A, B0 = B;
    ASSERT_EQ(generalized_jacobi(A.data(), B.data(), X.data(), EV.data(), q, 12, 100), 0) << q;
    for (int k = 0; k < q; ++k) {
      EXPECT_NEAR(EV[k], (2.0 - 2.0 * std::cos((k + 1) * M_PI / (q + 1))) / m, 1e-13) << q << " " << k;
      for (int l = 0; l <= k; ++l) {
        double s = 0.0;
        for (int i = 0; i < q; ++i) s += X[i + q * k] * B0[i + q * i] * X[i + q * l];
        EXPECT_NEAR(s, k == l ? std::sqrt(m) : 0.0, 1e-12);  // unit length in B / sqrt(max diag B)
      }
      for (int i = 0; i < q; ++i) {
        double r = 0.0;
        for (int j = 0; j < q; ++j) r += (A0[i + q * j] - EV[k] * B0[i + q * j]) * X[j + q * k];
        EXPECT_NEAR(r, 0.0, 1e-12);
      }
    }
  }
  {
    // A full B: K = [[6, -2], [-2, 4]], M = [[2, 1], [1, 2]]: det(K - l M) = 3 l^2 - 24 l + 20 = 0.
    double A[4] = {6, -2, -2, 4}, B[4] = {2, 1, 1, 2}, X[4], EV[2];
    ASSERT_EQ(generalized_jacobi(A, B, X, EV, 2, 12, 100), 0);
    EXPECT_NEAR(EV[0], (12.0 - std::sqrt(84.0)) / 3.0, 1e-13);
    EXPECT_NEAR(EV[1], (12.0 + std::sqrt(84.0)) / 3.0, 1e-13);
  }
  {
    // Already diagonal: only divided and sorted.
    double A[9] = {9, 0, 0, 0, 2, 0, 0, 0, 4}, B[9] = {3, 0, 0, 0, 1, 0, 0, 0, 4}, X[9], EV[3];
    ASSERT_EQ(generalized_jacobi(A, B, X, EV, 3, 12, 100), 0);
    EXPECT_DOUBLE_EQ(EV[0], 1.0);
    EXPECT_DOUBLE_EQ(EV[1], 2.0);
    EXPECT_DOUBLE_EQ(EV[2], 3.0);
    EXPECT_NEAR(X[2 + 3 * 0], 1.0 / std::sqrt(2.0), 1e-15);  // the third unit vector over sqrt(4 / sqrt(4))
  }
  {
    double A[1] = {12.0}, B[1] = {4.0}, X[1], EV[1];
    ASSERT_EQ(generalized_jacobi(A, B, X, EV, 1, 12, 100), 0);
    EXPECT_DOUBLE_EQ(EV[0], 3.0);
    EXPECT_DOUBLE_EQ(X[0], 1.0 / std::sqrt(2.0));
  }
  {
    // A proportional to B in a coupled plane: no rotation exists, the pencil is refused.
    double A[4] = {6, 3, 3, 6}, B[4] = {2, 1, 1, 2}, X[4], EV[2];
    EXPECT_EQ(generalized_jacobi(A, B, X, EV, 2, 12, 100), 1);
    double A2[4] = {1, 0, 0, 1}, B2[4] = {-1, 0, 0, -2}, X2[4], EV2[2];
    EXPECT_EQ(generalized_jacobi(A2, B2, X2, EV2, 2, 12, 100), 1);
  }
  {
    // One sweep is not enough for a coupled 4 x 4 pencil: the values of the last sweep come back with
    // the sweep-limit status.
    double A[16] = {4, 1, 1, 1, 1, 5, 1, 1, 1, 1, 6, 1, 1, 1, 1, 7},
           B[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double X[16], EV[4];
    EXPECT_EQ(generalized_jacobi(A, B, X, EV, 4, 12, 1), 2);
  }
}
