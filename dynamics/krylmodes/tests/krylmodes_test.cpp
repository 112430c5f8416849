// krylmodes on small jobs: eigenvalues against closed forms, LAPACK and vecmodes on the same job,
// repeated eigenvalues, rigid-body modes, the stored factor, Sturm counts against dense counts, and the
// run sizes from the LANCZOS line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <cstdio>

#include <analysislib/analysislib.h>

#include "eigen/dense_kernels.h"
#include "eigen/eigen_factor.h"
#include "testing/job_fixture.h"
#include "krylmodes/lanczos.h"
#include "testing/eigen_module_checks.h"
#include "testing/mode_checks.h"

using namespace vectest;

namespace {

Module krylmodes() { return {"krylmodes", "LANCZOS", "LAN", kavel::lanczos::lanczos_driver}; }

}  // namespace

// Fixed-free chain: lambda_j = 4k/m sin^2((2j-1) pi / (2(2n+1))), iterated and in a single run; the
// simply supported beam: lambda_j -> (j pi / l)^4 EI / mbar (rotations massless).
TEST(Krylmodes, ChainAndBeamMatchClosedForms) {
  struct Case {
    const char* line;
    double tol, residual;
  };
  for (const Case& c : {Case{"P=6 V=18 B=3 ITE=1 ERROR=1.0E-8", 1e-10, 1e-8}, Case{"P=4 V=24 B=4", 1e-9, 1e-4}}) {
    check_chain(krylmodes(), c.line, {c.tol, c.residual}, [](const Job& job) {
      const std::string text = job.print_file();
      EXPECT_NE(text.find(" E N D  O F  \" K R Y L M O D E S \""), std::string::npos);
      EXPECT_NE(text.find("Sparse Blocked Band Lanczos Method --- \" KRYLMODES \""), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(job.dir / "JOB.TEM"));
      EXPECT_TRUE(std::filesystem::exists(job.dir / "JOB.DIR"));
    });
  }
  check_beam(krylmodes(), "P=4 V=12 B=2 ITE=1 ERROR=1.0E-9");
}

// One Lanczos run without iteration (ITE 0, the default) on a basis no larger than the modes asked
// for: the higher modes keep error norms far above ERROR. The run ends with status 1 and EIGEN-16,
// which names exactly the modes whose printed error norm exceeds the tolerance; iterating (ITE=1)
// brings every norm under it and the run ends clean.
TEST(Krylmodes, UnconvergedModesAreNamedInAWarning) {
  const Model md = bar_lattice(3, 3, 4, false);
  Job job("kunconv", krylmodes());
  job.write(md, "P=8 V=8 B=2", small_blocks());
  ASSERT_EQ(job.run(), 1);
  const std::string text = job.print_file();
  // The final table: "EIGEN#  EIGENVALUE ..." then one row a mode, the error norm last.
  const size_t head = text.find(" EIGEN#  EIGENVALUE  FREQUENCY<HZ>  PERIOD <SEC>  ERROR NORM");
  ASSERT_NE(head, std::string::npos);
  std::istringstream rows(text.substr(text.find('\n', head) + 1));
  std::string listed, row;
  int seen = 0;
  while (seen < 8 && std::getline(rows, row)) {
    int mode = 0;
    double lambda = 0, f = 0, T = 0, err = 0;
    if (std::sscanf(row.c_str(), "%d %lf %lf %lf %lf", &mode, &lambda, &f, &T, &err) != 5) continue;
    ++seen;
    if (err > 1.0e-3) listed += " " + std::to_string(mode);
  }
  ASSERT_EQ(seen, 8);
  ASSERT_FALSE(listed.empty());
  EXPECT_NE(text.find("## WARNING:EIGEN-16 (KRYLMODE)"), std::string::npos) << text;
  EXPECT_NE(text.find("Mode(s)" + listed + " Not Converged: Error Norm Above The Tolerance 0.1E-02"), std::string::npos)
      << listed;

  Job iterated("kconv", krylmodes());
  iterated.write(md, "P=8 V=8 B=2 ITE=1", small_blocks());
  ASSERT_EQ(iterated.run(), 0);
  EXPECT_EQ(iterated.print_file().find("EIGEN-16"), std::string::npos);
}

// A restrained 3-D bar lattice in many small blocks: LAPACK dsygv and vecmodes on the same job, with
// sawtooth and earthquake start blocks.
TEST(Krylmodes, LatticeMatchesLapackAndVecmodes) {
  // A mode is accepted on a residual of ERROR or on an eigenvalue that no longer moves (by 0.1*ERROR^2
  // relative), so its residual may exceed ERROR slightly: the bound is a small multiple of it.
  for (const char* line : {"P=10 V=24 B=4 ITE=1 ERROR=1.0E-8", "P=10 V=24 B=4 ITE=1 ERROR=1.0E-8 M=2"})
    check_lattice(krylmodes(), line, {1e-10, 1e-7}, 1e-8);
}

// Two identical chains in X and Y: every eigenvalue twice, and each pair found in full.
TEST(Krylmodes, RepeatedEigenvaluesAllFound) {
  check_twin_chains(krylmodes(), "P=8 V=16 B=4 ITE=1 ERROR=1.0E-9", {1e-9, 1e-8});
}

// A free lattice: six rigid-body modes with eigenvalue 0 first, the Sturm check forced on, the elastic
// modes equal to LAPACK's.
TEST(Krylmodes, FreeStructureGivesSixRigidBodyModes) {
  // Fewer modes wanted than there are rigid-body modes: the first of them fill the request and the
  // arrays sized by it.
  check_free_lattice(krylmodes(), "P=10 V=12 B=4 ITE=1 ERROR=1.0E-8", {1e-8, 1e-7}, "P=3 V=12 B=4", [](const Job& job) {
    const std::string text = job.print_file();
    EXPECT_NE(text.find(" DEGREE OF FREEDOM OF RIGID BODY    =    6"), std::string::npos);
    EXPECT_NE(text.find(" STURM CHECK FLAG (0 - NO,  1 - YES)   =        0"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(job.dir / "JOB.MX"));
  });
}

// The factor stored by vecmodes serves krylmodes, whose second run reuses it again: no factorization,
// the same modes, and LAPACK's eigenvalues.
TEST(Krylmodes, StoredFactorIsReused) {
  const Model md = bar_lattice(2, 3, 3, false);
  const std::vector<double> ref = reference_eigenvalues(md);
  Job job("kreuse");
  job.write(md, "P=5 V=15 B=3 ITE=1 ERROR=1.0E-9", small_blocks());
  ASSERT_EQ(job.run(), 0);  // vecmodes
  EXPECT_EQ(job.control_word(41) & 3, 3);
  job.module = krylmodes();
  std::ofstream(job.dir / "JOB", std::ios::binary)
      << "SYSTEM\r\nUNIT=0  U=1\r\nLANCZOS\r\nP=5 V=15 B=3 ITE=1 ERROR=1.0E-9\r\nEND\r\n";
  ASSERT_EQ(job.run(), 0);
  EXPECT_EQ(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  const std::string first = file_text(job.dir / "JOB.VEC");
  ASSERT_EQ(job.run(), 0);
  EXPECT_EQ(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  EXPECT_EQ(file_text(job.dir / "JOB.VEC"), first);
  const Modes modes = read_vec(job.dir / "JOB.VEC", md.n, 5);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(modes.lambda[j], ref[j], 1e-9 * ref[j]);
}

// One run per budget forces shifts: every Sturm count printed equals the number of LAPACK eigenvalues
// below the printed shift, and the modes found after the shifts are LAPACK's.
TEST(Krylmodes, SturmCountMatchesDenseCount) {
  check_sturm_counts(krylmodes(), "P=14 V=8 B=2 STURM=1 IMAX=1 ERROR=1.0E-8", 14, 1e-8, sturm_rows, true);
}

// The shifted factorization opens the pattern file and NAME.MX itself (a run without Sturm checks has
// opened neither), and its count of negative pivots is the dense count below each shift.
TEST(Krylmodes, ShiftedFactorOpensItsFilesAndCountsLikeDense) {
  const Model md = bar_lattice(3, 3, 3, false);
  const std::vector<double> ref = reference_eigenvalues(md);
  const double shifts[] = {0.5 * ref[0], 0.5 * (ref[3] + ref[4]), 0.5 * (ref[11] + ref[12]), 1.01 * ref[30]};
  Job job("kshift", krylmodes());
  std::vector<int> counts;
  job.module.driver = [&] {
    alib::start_run("KRYLMODES", 1);
    kavel::eigen::EigenRun er;
    kavel::eigen::check_solver_data(er);
    kavel::solver::SparseState sp;
    kavel::solver::sizes_from_job_record(sp);
    kavel::solver::sparse_setup(sp);
    double* XM = alib::mp_reals(alib::mp_define("XM", "MS", er.n, 0, 0, alib::kReal, alib::mpUp));
    kavel::solver::locate_arrays(sp);
    alib::read_real_vector_file(std::span<double>(XM, static_cast<size_t>(er.n)), "MAS", er.n, sp.INVPN);
    alib::open_direct_file(kavel::eigen::kStiffUnit, "KX", 2, 0, 0, sp.w45, sp.w46, 0);
    sp.stiffness_unit = kavel::eigen::kStiffUnit;
    kavel::eigen::FactorWork fw;
    fw.sp = &sp;
    fw.Z = alib::mp_free_words();
    fw.scratch = alib::mp_ints(alib::mp_low_pointer());
    for (double sigma : shifts) {
      EXPECT_EQ(kavel::eigen::factor_at_shift(fw, XM, sigma), 0);
      counts.push_back(kavel::eigen::negative_pivots(fw));
    }
  };
  job.write(md, "P=4", small_blocks());
  ASSERT_EQ(job.run(), 0);
  ASSERT_EQ(counts.size(), std::size(shifts));
  for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(counts[k], dense_count_below(ref, shifts[k])) << k;
  EXPECT_GT(std::filesystem::file_size(job.dir / "JOB.MX"), 0u);
}

// A chain of ten masses, all ten modes asked for with runs of six vectors: once the accepted modes
// leave fewer free mass terms than a run has vectors, the run shrinks, but the number of modes kept
// never falls below those already accepted.
TEST(Krylmodes, ModesKeptNeverDropBelowAccepted) {
  const int n = 10;
  const Model md = spring_chain(n, 100.0, 1.0);
  Job job("kall", krylmodes());
  job.write(md, "P=10 V=6 B=2 ITE=1 ERROR=1.0E-9");
  ASSERT_EQ(job.run(), 0);
  ASSERT_EQ(job.modes_on_record(), n);
  const Modes modes = read_vec(job.dir / "JOB.VEC", n, n);
  for (int j = 1; j <= n; ++j)
    EXPECT_NEAR(modes.lambda[j - 1], chain_lambda(j, n, 100.0, 1.0), 1e-9 * chain_lambda(j, n, 100.0, 1.0)) << j;
}

// The projected operator's eigenvalues come back inverted and ascending with their vectors; a QL
// iteration that cannot converge is reported by its index.
TEST(Krylmodes, InvertedTridiagonalEigenpairs) {
  // T = tridiag(-1, 2, -1) of order 5: eigenvalues 2 - 2 cos(k pi / 6).
  const int nv = 5;
  double d[nv], e[nv], Z[nv * nv] = {};
  for (int i = 0; i < nv; ++i) {
    d[i] = 2.0;
    e[i] = i == 0 ? 0.0 : -1.0;
    Z[i + nv * i] = 1.0;
  }
  ASSERT_EQ(kavel::lanczos::tridiagonal_ql_inverse(nv, nv, e, d, Z, kavel::eigen::kQlEpsilon), 0);
  for (int i = 0; i < nv; ++i) {
    const double theta = 2.0 - 2.0 * std::cos((nv - i) * M_PI / 6.0);
    EXPECT_NEAR(d[i], 1.0 / theta, 1e-12) << i;
    // T z = theta z for the column that goes with 1/theta.
    for (int r = 0; r < nv; ++r) {
      double tz = 2.0 * Z[r + nv * i];
      if (r > 0) tz -= Z[r - 1 + nv * i];
      if (r < nv - 1) tz -= Z[r + 1 + nv * i];
      EXPECT_NEAR(tz, theta * Z[r + nv * i], 1e-9);
    }
  }
  double dn[3] = {3.0, NAN, 2.0}, en[3] = {0.0, 1.0, 1.0}, Zn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_NE(kavel::lanczos::tridiagonal_ql_inverse(3, 3, en, dn, Zn, kavel::eigen::kQlEpsilon), 0);
}

// The tridiagonal matrix of a Lanczos run over the whole space of Op = diag(1/lambda), lambda in pairs
// 1e-3 apart spread over three decades, as a structure's close modes give: its eigenvalues are exactly
// 1/lambda. The projection's norm is 1/lambda_1, so a QL test at 2^-24 leaves the upper lambda
// (small theta) with relative errors up to 2^-24 lambda_36/lambda_1 and mixes each pair; at the working
// precision every lambda and every vector comes out to rounding.
TEST(Krylmodes, InvertedTridiagonalOfAFullRunHoldsTheUpperModes) {
  const int nv = 36;
  std::vector<double> lambda(nv);
  for (int k = 0; k < nv / 2; ++k) {
    lambda[2 * k] = std::pow(800.0, k / (nv / 2 - 1.0));
    lambda[2 * k + 1] = lambda[2 * k] * (1.0 + 1e-3);
  }
  // Lanczos with full reorthogonalization (twice) from the vector of ones.
  std::vector<std::vector<double>> Q(1, std::vector<double>(nv, 1.0 / std::sqrt(double(nv))));
  std::vector<double> alpha(nv), beta(nv, 0.0);
  for (int j = 0; j < nv; ++j) {
    std::vector<double> w(nv);
    for (int i = 0; i < nv; ++i) w[i] = Q[j][i] / lambda[i];
    for (int pass = 0; pass < 2; ++pass)
      for (int m = j; m >= 0; --m) {
        double c = 0.0;
        for (int i = 0; i < nv; ++i) c += Q[m][i] * w[i];
        if (pass == 0 && m == j) alpha[j] = c;
        for (int i = 0; i < nv; ++i) w[i] -= c * Q[m][i];
      }
    if (j + 1 == nv) break;
    double b = 0.0;
    for (double v : w) b += v * v;
    beta[j + 1] = std::sqrt(b);
    for (double& v : w) v /= beta[j + 1];
    Q.push_back(w);
  }
  std::vector<double> d = alpha, e = beta, Z(nv * nv, 0.0);
  for (int i = 0; i < nv; ++i) Z[i + nv * i] = 1.0;
  const double eps = kavel::eigen::kQlEpsilonDouble;
  ASSERT_EQ(kavel::lanczos::tridiagonal_ql_inverse(nv, nv, e.data(), d.data(), Z.data(), eps), 0);
  for (int k = 0; k < nv; ++k) {
    EXPECT_NEAR(d[k], lambda[k], 1e-11 * lambda[k]) << "mode " << k + 1;
    // (T - theta) z relative to theta: what the error norm of the candidate measures.
    const double theta = 1.0 / d[k];
    const double* z = Z.data() + nv * k;
    double rr = 0.0;
    for (int i = 0; i < nv; ++i) {
      double r = (alpha[i] - theta) * z[i];
      if (i > 0) r += beta[i] * z[i - 1];
      if (i + 1 < nv) r += beta[i + 1] * z[i + 1];
      rr += r * r;
    }
    EXPECT_LE(std::sqrt(rr) / theta, 1e-11) << "mode " << k + 1;
  }
}
