// Eigen services: start vectors, the stored-matrix checks, the fluid mass operator and the printed
// eigenvalue table.
#include <gtest/gtest.h>

#include <analysislib/analysislib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

using namespace kavel::eigen;
namespace fs = std::filesystem;

namespace {

// A scratch job folder for one test; the working directory returns at scope exit.
struct JobDir {
  fs::path old = fs::current_path();
  fs::path dir;
  explicit JobDir(const std::string& name) {
    dir = fs::temp_directory_path() / ("eigsvc_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~JobDir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_data_file(const std::string& text) {
  std::ofstream("JOB", std::ios::binary) << text;
  alib::open_data_file();
}

}  // namespace

// The two cases the numbering rule of the sawtooth vectors gives by hand.
TEST(EigenServices, SawtoothVectorsFollowTheMassPattern) {
  struct Case {
    std::vector<double> m, raw;
  };
  const Case cases[] = {{{1, 1, 1, 1}, {1.1, 2.1, 3.1, -0.1}}, {{1, 0, 1, 1}, {1.1, 1.1, 2.1, 3.1}}};
  for (const Case& c : cases) {
    std::vector<double> X(4);
    sawtooth_vectors(X.data(), c.m.data(), 0, 1, 4, 4);
    double s = 0.0;
    for (int i = 0; i < 4; ++i) s += c.m[i] * c.raw[i] * c.raw[i];
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(X[i], c.raw[i] / std::sqrt(s), 1e-15);
  }
  // Later vectors turn sign more often; every one has unit length in the mass.
  const int n = 40;
  std::vector<double> m(n, 2.0), X(3 * n);
  sawtooth_vectors(X.data(), m.data(), 5, 3, n, n);
  for (int j = 0; j < 3; ++j) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += m[i] * X[i + j * n] * X[i + j * n];
    EXPECT_NEAR(s, 1.0, 1e-14);
  }
}

// Control word 41 against the run's matrix: which runs stop, and which reuse a stored factor.
TEST(EigenServices, StoredMatrixChecks) {
  struct Case {
    int w41;
    bool pdelta;
    int status;
    int stored;
  };
  const Case cases[] = {{0, false, 2, 0}, {1, false, 0, 0}, {5, false, 0, 0}, {3, false, 0, 1}, {7, false, 0, 1},
                        {1, true, 2, 0},  {5, true, 0, 0},  {13, true, 0, 1}, {4, false, 2, 0}, {12, false, 2, 0}};
  for (const Case& c : cases) {
    JobDir dir("w41");
    alib::RunScope run;
    alib::set_job_name("JOB");
    write_data_file("SYSTEM\r\nRITZ\r\n");
    alib::job_record().cw[40] = c.w41;
    alib::job_record().cw[53] = 4;
    alib::job_record().cw[54] = 12;
    EigenRun er;
    er.pdelta = c.pdelta;
    int status = 0;
    try {
      check_solver_data(er);
    } catch (const alib::RunStop& s) {
      status = s.status;
    }
    EXPECT_EQ(status, c.status) << c.w41 << " /R " << c.pdelta;
    if (status == 0) {
      EXPECT_EQ(er.stored_factor, c.stored) << c.w41;
      EXPECT_EQ(er.rigid_count, c.stored ? 4 : 0);
      EXPECT_FALSE(er.fluid);
    }
  }
}

// M x with a dense added-mass block on two interface rows and one interface entry without an
// equation, against the assembled matrix; a short NAME.IE3 stops with a coded message.
TEST(EigenServices, FluidMassOperatorMatchesAssembledMatrix) {
  JobDir dir("fluid");
  alib::RunScope run;
  alib::set_job_name("JOB");
  const int n = 5, n1 = 3;
  alib::job_record().int5 = n;
  alib::job_record().cw[40] = 1;
  alib::job_record().cw[54] = n;
  alib::job_record().cw[29] = 1;
  // Interface degrees of freedom: job equations 4, none, 2.
  const int32_t iaf[n1] = {4, 0, 2};
  const double E[n1][n1] = {{2.0, 0.5, 0.25}, {0.5, 3.0, 9.0}, {0.25, 9.0, 1.5}};
  alib::open_job_file(20, "IAF", 1);
  alib::write_record(20, alib::RecordOut().i4(n1).i4(7));
  alib::write_record(20, alib::RecordOut().ints(iaf, n1));
  alib::close_unit(20);
  alib::open_job_file(20, "IE3", 1);
  for (int j = 0; j < n1; ++j) alib::write_record(20, alib::RecordOut().reals(E[j], n1).r8(99.0));
  alib::close_unit(20);
  write_data_file("SYSTEM\r\nfluid\r\n");

  EigenRun er;
  check_solver_data(er);
  ASSERT_TRUE(er.fluid);
  ASSERT_EQ(er.n1, n1);
  const int32_t INVPN[n] = {3, 5, 1, 2, 4};  // job equation e -> solver row
  std::vector<int32_t> ITFS(n1);
  read_fluid_interface(er, INVPN, ITFS.data());
  EXPECT_EQ(ITFS, (std::vector<int32_t>{2, 0, 5}));

  const double m[n] = {1.0, 2.0, 0.0, 4.0, 5.0};
  double Mfull[n][n] = {};
  for (int i = 0; i < n; ++i) Mfull[i][i] = m[i];
  for (int j = 0; j < n1; ++j)
    for (int k = 0; k < n1; ++k)
      if (ITFS[j] && ITFS[k]) Mfull[ITFS[j] - 1][ITFS[k] - 1] += E[j][k];
  const double x[n] = {0.3, -1.0, 2.0, 0.7, 1.1}, y[n] = {1.0, 0.5, -0.25, 2.0, -1.5};
  std::vector<double> work(2 * n1), Mx(n);
  mass_times_vector(er, x, m, Mx.data(), work.data(), ITFS.data());
  double ref_ip = 0.0;
  for (int i = 0; i < n; ++i) {
    double r = 0.0;
    for (int k = 0; k < n; ++k) r += Mfull[i][k] * x[k];
    EXPECT_NEAR(Mx[i], r, 1e-14) << i;
    ref_ip += y[i] * r;
  }
  EXPECT_NEAR(mass_inner_product(er, x, m, y, work.data(), ITFS.data()), ref_ip, 1e-14);

  alib::open_job_file(20, "IE3", 1);
  alib::write_record(20, alib::RecordOut().reals(E[0], n1));
  alib::close_unit(20);
  alib::close_unit(kIe3Unit);
  alib::open_job_file(kIe3Unit, "IE3", 2);
  try {
    mass_times_vector(er, x, m, Mx.data(), work.data(), ITFS.data());
    ADD_FAILURE() << "a short added-mass file must stop the run";
  } catch (const alib::RunStop& s) {
    EXPECT_EQ(s.status, 2);
  }
}

// The final table: zero and negative eigenvalues print frequency and period 0, never NaN.
TEST(EigenServices, EigenvalueTableHasNoNaN) {
  JobDir dir("table");
  alib::RunScope run;
  alib::set_job_name("JOB");
  ASSERT_TRUE(alib::open_text_unit(alib::kPrintUnit, "JOB.RIZ", 'w'));
  const double eig[] = {0.0, -2.5e-3, 39.478417604};
  const double err[] = {0.0, 1e-9, 2.5e-5};
  print_eigenvalues(eig, err, 3, 1);
  alib::close_unit(alib::kPrintUnit);
  const std::string text = slurp("JOB.RIZ");
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_NE(text.find(" DEGREE OF FREEDOM OF RIGID BODY    =    1"), std::string::npos);
  // sqrt(39.478417604) / 6.2831852 = 1.000000 Hz
  EXPECT_NE(text.find("   3   0.394784E+02      1.000000      1.000000   0.2500E-04"), std::string::npos) << text;
  EXPECT_NE(text.find("   2  -0.250000E-02      0.000000      0.000000"), std::string::npos) << text;
}

// The modes named by the convergence warning: those of the table above the tolerance or not a number,
// the rigid-body modes never; a long list stops after 20 numbers with the count. No mode above the
// tolerance: no message and the run's level unchanged.
TEST(EigenServices, UnconvergedModesAreNamed) {
  struct Case {
    std::vector<double> err;
    int rigid;
    int named;
    const char* list;
  };
  const double nan = std::nan("");
  std::vector<double> many(30, 0.5);
  const Case cases[] = {
      {{1e-9, 1e-4, 2e-3, 1e-3, 0.6}, 0, 2, "Mode(s) 3 5 Not Converged"},
      {{5.0, 2e-3, 1e-5}, 1, 1, "Mode(s) 2 Not Converged"},  // rigid-body mode 1 is not tested
      {{1e-5, nan}, 0, 1, "Mode(s) 2 Not Converged"},
      {many, 0, 30, "Mode(s) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 ... (30) Not Converged"},
      {{1e-5, 1e-3}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    JobDir dir("unconverged");
    alib::RunScope run;
    alib::set_job_name("JOB");
    ASSERT_TRUE(alib::open_text_unit(alib::kPrintUnit, "JOB.LAN", 'w'));
    const int named = warn_unconverged_modes(c.err.data(), static_cast<int>(c.err.size()), c.rigid, 1e-3,
                                             "; ITE=1 iterates until the modes converge", "");
    alib::close_unit(alib::kPrintUnit);
    const std::string text = slurp("JOB.LAN");
    EXPECT_EQ(named, c.named) << c.list;
    if (c.named == 0) {
      EXPECT_EQ(text.find("EIGEN-16"), std::string::npos) << text;
      EXPECT_EQ(alib::last_message_level(), 0);
    } else {
      EXPECT_NE(text.find("## WARNING:EIGEN-16"), std::string::npos) << text;
      EXPECT_NE(text.find(c.list), std::string::npos) << text;
      EXPECT_NE(text.find("Error Norm Above The Tolerance 0.1E-02; ITE=1 iterates until the modes converge"),
                std::string::npos)
          << text;
      EXPECT_EQ(alib::last_message_level(), 1);
    }
  }
}

// A shift may come only from a candidate above zero and not below the accepted eigenvalues, whose
// highest need not be the last accepted; equal eigenvalues a few units of rounding apart pass.
TEST(EigenServices, ShiftCandidates) {
  const double accepted[] = {3.0e4, 3.4e4, 3.2e4};
  struct Case {
    double lambda;
    int NC;
    bool usable;
  } cases[] = {
      {2.39e5, 3, true},        {3.4e4 * (1 - 1e-12), 3, true},
      {3.3e4, 3, false},        {-2.58e10, 3, false},
      {3.3e4, 1, true},         {1.0, 0, true},
      {0.0, 0, false},          {-1.0, 0, false},
      {std::nan(""), 3, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kavel::eigen::shift_candidate_usable(c.lambda, accepted, c.NC), c.usable) << c.lambda << " " << c.NC;
}
