// vecmodes on small jobs: eigenvalues against closed forms and LAPACK, mass-orthonormal modes with
// small residuals, rigid-body modes of a free structure, reuse of the stored factor, the Sturm count
// after a shift, and the direction factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include <analysislib/analysislib.h>

#include "testing/job_fixture.h"
#include "testing/eigen_module_checks.h"
#include "testing/mode_checks.h"
#include "vecmodes/ritz.h"

using namespace vectest;

Module vecmodes() { return vecmodes_module(); }

// Fixed-free chain against its closed form, with and without iteration. A single pass (no iteration)
// reports its error norms but does not enforce them.
TEST(Vecmodes, SpringChainMatchesClosedForm) {
  for (const auto& [line, residual] : {std::pair{"P=6 V=18 ITE=1 ERROR=1.0E-8", 1e-7}, std::pair{"P=4 V=24 B=4", 1e-4}})
    check_chain(vecmodes(), line, {1e-8, residual}, [](const Job& job) {
      EXPECT_NE(job.print_file().find(" E N D  O F  \" V E C M O D E S \""), std::string::npos);
      // A held structure: the heading has no rigid-body note.
      EXPECT_EQ(job.print_file().find("rigid body degree of freedom"), std::string::npos);
    });
}

// Eight masses on nothing: eight zero pivots, more than a free body's six. The rigid-body note comes
// with the stop (EIGEN-05); a free lattice with its six rigid-body modes runs without it.
TEST(Vecmodes, MechanismStopsWithTheRigidBodyNote) {
  Model md = spring_chain(8, 10.0, 1.0);
  std::fill(md.K.begin(), md.K.end(), 0.0);
  Job job("mechanism");
  job.write(md, "P=2");
  EXPECT_EQ(job.run(), 2);
  const std::string text = job.print_file();
  const size_t note = text.find("\r\n  Structure with rigid body degree of freedom is not allowed\r\n");
  ASSERT_NE(note, std::string::npos);
  EXPECT_LT(note, text.find("EIGEN-05"));
  check_free_lattice(vecmodes(), "P=10 V=12 B=4 ITE=1 ERROR=1.0E-6", {1e-6, 1e-6}, "", [](const Job& free) {
    EXPECT_EQ(free.print_file().find("rigid body degree of freedom"), std::string::npos);
  });
}

// A restrained 3-D bar lattice stored in many small blocks against LAPACK dsygv, with sawtooth start
// vectors and with the unit ground motions of the earthquake start block.
TEST(Vecmodes, BarLatticeMatchesLapack) {
  for (const char* line : {"P=10 V=24 B=4 ITE=1 ERROR=1.0E-6", "P=10 V=24 B=4 ITE=1 ERROR=1.0E-6 M=2"})
    check_lattice(vecmodes(), line, {1e-6, 1e-6});
}

// A free lattice: exactly six rigid-body modes with eigenvalue 0 come first, listed under the shift
// heading, and the elastic modes after them match LAPACK.
TEST(Vecmodes, FreeStructureGivesSixRigidBodyModes) {
  check_free_lattice(vecmodes(), "P=10 V=12 B=4 ITE=1 ERROR=1.0E-6", {1e-6, 1e-6}, "", [](const Job& job) {
    const std::string text = job.print_file();
    EXPECT_NE(text.find("\r\n  6  0.0000E+00\r\n"), std::string::npos);
    EXPECT_NE(text.find(" RIGID BODY MODE NUMBER    6"), std::string::npos);
  });
}

// The second run of a job takes the stored factor: no factorization, the same NAME.VEC.
TEST(Vecmodes, ReuseRunGivesSameModesWithoutFactorization) {
  const Model md = bar_lattice(2, 3, 3, false);
  Job job("reuse");
  job.write(md, "P=5 V=12 B=3", small_blocks());
  // One pass without iteration leaves the higher modes above the error-norm tolerance: a warning.
  ASSERT_EQ(job.run(), 1);
  EXPECT_NE(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  EXPECT_EQ(job.control_word(41) & 3, 3);
  std::ifstream a(job.dir / "JOB.VEC", std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  a.close();
  ASSERT_EQ(job.run(), 1);
  EXPECT_EQ(job.print_file().find(" F A C T O R I N G"), std::string::npos);
  std::ifstream b(job.dir / "JOB.VEC", std::ios::binary);
  const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_EQ(first, second);
}

// One iteration per budget forces shifts: every Sturm count printed equals the number of LAPACK
// eigenvalues below the printed shift, and the modes still converge to LAPACK's.
TEST(Vecmodes, SturmCountMatchesDenseCount) {
  check_sturm_counts(vecmodes(), "P=12 V=8 B=2 STURM=1 IMAX=1 ERROR=1.0E-7", 12, 1e-6, sturm_rows, true);
}

// With every mode of the chain, the squared participation factors add up to the total mass.
TEST(Vecmodes, DirectionFactorsOfAllModesSumToTotalMass) {
  const int n = 12;
  const Model md = spring_chain(n, 100.0, 2.0);
  Job job("dir");
  job.write(md, "P=12 V=12 B=3");
  ASSERT_EQ(job.run(), 0);
  ASSERT_EQ(job.modes_on_record(), n);
  std::ifstream in(job.dir / "JOB.DIR", std::ios::binary);
  int32_t head[5];
  in.read(reinterpret_cast<char*>(head), 20);
  EXPECT_EQ(head[1], 6);
  EXPECT_EQ(head[2], n);
  in.seekg(24);
  std::vector<double> dir(6 * n);
  in.read(reinterpret_cast<char*>(dir.data()), static_cast<std::streamsize>(dir.size() * 8));
  double sum = 0.0, share = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += dir[6 * i + 3] * dir[6 * i + 3];
    share += dir[6 * i];
  }
  EXPECT_NEAR(sum, 2.0 * n, 1e-9 * n);
  EXPECT_NEAR(share, n, 1e-9 * n);  // each X equation carries unit modal mass over all modes
}

// "/R" takes the P-Delta stiffness NAME.KR (here 0.8 K) and records its factor in bits 2-3.
TEST(Vecmodes, PDeltaRunUsesItsOwnStiffness) {
  const Model md = bar_lattice(2, 2, 3, false);
  const std::vector<double> ref = reference_eigenvalues(md);
  Job job("pdelta");
  job.write(md, "P=4 V=12 B=4 ITE=1 ERROR=1.0E-7", {}, "", 0.8);
  ASSERT_EQ(job.run({"/R"}), 0);
  const Modes modes = read_vec(job.dir / "JOB.VEC", md.n, 4);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(modes.lambda[j], 0.8 * ref[j], 1e-7 * ref[j]) << "mode " << j + 1;
  EXPECT_EQ(job.control_word(41), 13);
  EXPECT_NE(job.print_file().find("P - D E L T A"), std::string::npos);
}

// Fluid added mass on three interface degrees of freedom (one of them without an equation) against
// LAPACK on the assembled mass; the modes are orthonormal in the full mass.
TEST(Vecmodes, FluidAddedMassEntersTheMass) {
  const int n = 16;
  const Model md = spring_chain(n, 400.0, 1.0);
  const int n1 = 3;
  const int32_t iaf[n1] = {n, 0, n - 2};
  const double E[n1][n1] = {{3.0, 0.4, 0.9}, {0.4, 2.0, 0.1}, {0.9, 0.1, 1.5}};
  std::vector<double> added(static_cast<size_t>(n) * n, 0.0);
  for (int j = 0; j < n1; ++j)
    for (int k = 0; k < n1; ++k)
      if (iaf[j] && iaf[k]) added[(iaf[j] - 1) + static_cast<size_t>(iaf[k] - 1) * n] += E[j][k];
  const std::vector<double> ref = reference_eigenvalues(md, &added);

  Job job("fluid");
  job.write(md, "P=5 V=15 B=3 ITE=1 ERROR=1.0E-8", {}, "FLUID\r\n");
  {
    alib::RunScope scope;
    alib::set_job_name("JOB");
    alib::open_job_file(20, "IAF", 1);
    alib::write_record(20, alib::RecordOut().i4(n1).i4(0));
    alib::write_record(20, alib::RecordOut().ints(iaf, n1));
    alib::close_unit(20);
    alib::open_job_file(20, "IE3", 1);
    for (int j = 0; j < n1; ++j) alib::write_record(20, alib::RecordOut().reals(E[j], n1));
    alib::close_unit(20);
  }
  patch_control_word(30, 1);
  ASSERT_EQ(job.run(), 0);
  const Modes modes = read_vec(job.dir / "JOB.VEC", n, 5);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(modes.lambda[j], ref[j], 1e-8 * ref[j]) << "mode " << j + 1;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b <= a; ++b) {
      double s = 0.0;
      for (int i = 0; i < n; ++i) {
        double mx = md.m[i] * modes.shape[b][i];
        for (int k = 0; k < n; ++k) mx += added[i + static_cast<size_t>(k) * n] * modes.shape[b][k];
        s += modes.shape[a][i] * mx;
      }
      EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-10);
    }
  EXPECT_NE(job.print_file().find(" * NOTE * The effect of fluid to solid has been considered"), std::string::npos);
}

// Bad input stops with a coded message and exit status 2: no RITZ segment, a missing mass file, a
// truncated added-mass file.
TEST(Vecmodes, BadInputStopsWithCodedMessage) {
  const Model md = spring_chain(8, 10.0, 1.0);
  {
    Job job("noritz");
    job.write(md, "P=2");
    std::ofstream("JOB", std::ios::binary) << "SYSTEM\r\nUNIT=0  U=1\r\nEND\r\n";
    EXPECT_EQ(job.run(), 2);
  }
  {
    Job job("nomas");
    job.write(md, "P=2");
    std::filesystem::remove(job.dir / "JOB.MAS");
    EXPECT_EQ(job.run(), 2);
  }
  {
    Job job("shortie3");
    job.write(md, "P=2", {}, "FLUID\r\n");
    {
      alib::RunScope scope;
      alib::set_job_name("JOB");
      alib::open_job_file(20, "IAF", 1);
      alib::write_record(20, alib::RecordOut().i4(2).i4(0));
      alib::write_record(20, alib::RecordOut().i4(3).i4(5));
      alib::close_unit(20);
      alib::open_job_file(20, "IE3", 1);
      alib::write_record(20, alib::RecordOut().r8(1.0).r8(0.5));
      alib::close_unit(20);
    }
    patch_control_word(30, 1);
    EXPECT_EQ(job.run(), 2);
    std::ifstream rcd(job.dir / "JOB.RCD", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(rcd)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("EIGEN-22"), std::string::npos);
  }
}
