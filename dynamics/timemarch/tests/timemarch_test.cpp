// timemarch tests: closed-form single-degree responses, an independent Wilson-theta recurrence on a
// damped two-degree system, a shear frame under a ground-acceleration record against modal
// superposition with exact piecewise-linear modal responses, the response file layout, the output
// step list and the refused inputs.
#include <analysislib/analysislib.h>
#include <analysislib/drivers.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/job_fixture.h"
#include "timemarch/timemarch.h"

extern "C" void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* b, const int* ldb, double* w, double* work, const int* lwork, int* info);

namespace {

using vectest::Job;
using vectest::Model;
constexpr double kPi = 3.14159265358979323846;

int run_timemarch(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv_s = {"timemarch", "JOB"};
  argv_s.insert(argv_s.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& s : argv_s) argv.push_back(s.data());
  alib::RunScope scope;
  return alib::module_main(static_cast<int>(argv.size()), argv.data(), step_driver);
}

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records of a response file: n values then the time.
std::vector<std::vector<double>> read_records(const std::string& name, int n) {
  const std::string bytes = slurp(name);
  std::vector<std::vector<double>> r(bytes.size() / (8 * (n + 1)), std::vector<double>(n + 1));
  for (size_t i = 0; i < r.size(); ++i) std::memcpy(r[i].data(), bytes.data() + i * 8 * (n + 1), 8 * (n + 1));
  return r;
}

// Writes the job with a STEP segment and runs timemarch on it.
int run_job(Job& job, const Model& md, const std::string& step, const std::vector<std::string>& extra = {}) {
  job.write(md, "", {}, "STEP\r\n" + step + "\r\n");
  return run_timemarch(extra);
}

std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// ---- single degree of freedom against closed forms ------------------------------------------------

TEST(TimemarchSdof, UndampedFreeVibrationKeepsItsAmplitude) {
  const double w = 2 * kPi, dt = 0.01;
  Model md = vectest::spring_chain(1, w * w, 1.0);
  Job job("tm_free");
  // Ten outputs over one period; initial acceleration in equilibrium with the initial displacement.
  const std::string step =
      "10 100 0 T=2 1 D=0.01 P=0.5 0.25 1\r\nN=2 T=0 100 F=0 0\r\n1 U=1 A=" + num(-w * w) + "\r\n0\r\n";
  ASSERT_EQ(run_job(job, md, step), 0);
  const auto rec = read_records("JOB.RES", 1);
  ASSERT_EQ(rec.size(), 10u);
  for (size_t i = 0; i < rec.size(); ++i) {
    const double t = 0.1 * (i + 1);
    EXPECT_NEAR(rec[i][1], t, 1e-12);
    // Period elongation of the average-acceleration scheme, (w dt)^2 / 12 per period.
    EXPECT_NEAR(rec[i][0], std::cos(w * t * (1.0 - w * w * dt * dt / 12.0)), 2e-4) << t;
  }
  EXPECT_NEAR(rec.back()[0], 1.0, 1e-3);
  EXPECT_EQ(job.control_word(12), 10);
  EXPECT_EQ(job.control_word(13), 1);
  EXPECT_NE(slurp("JOB.STP").find("E N D  O F  \" S T E P \""), std::string::npos);
}

TEST(TimemarchSdof, StepLoadGivesOneMinusCosine) {
  const double m = 2.0, k = 300.0, P = 5.0, w = std::sqrt(k / m);
  Model md = vectest::spring_chain(1, k, m);
  Job job("tm_stepload");
  const double dt = 2 * kPi / w / 400;
  const std::string step =
      "40 400 0 T=2 1 D=" + num(dt) + "\r\nN=2 T=0 100 F=1 1\r\n1 L=1 F=" + num(P) + " A=" + num(P / m) + "\r\n0\r\n";
  ASSERT_EQ(run_job(job, md, step), 0);
  const auto rec = read_records("JOB.RES", 1);
  ASSERT_EQ(rec.size(), 40u);
  for (const auto& r : rec) EXPECT_NEAR(r[0], P / k * (1 - std::cos(w * r[1])), 2e-3 * P / k) << r[1];
}

// A periodic triangle pulse (5 points, period 0.4 s) acts in every period: the response equals that
// of the same pulses written out as one long table. A table too short for the repetition (the step
// line's T= equal to the curve's point count) is refused with the count it needs, never run with
// the load gone after the first period.
TEST(TimemarchSdof, PeriodicLoadActsInEveryPeriod) {
  const double m = 2.0, k = 300.0;
  Model md = vectest::spring_chain(1, k, m);
  const std::string curve = "N=5 C=0.4 0 T=0 0.1 0.2 0.3 0.4 F=0 1 0 0 0\r\n1 L=1 F=10\r\n0\r\n";
  std::string times = "T=", values = "F=";
  for (int i = 0; i <= 16; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, " %.1f", 0.1 * i);  // a physical line holds 160 columns
    times += t;
    values += i % 4 == 1 ? " 1" : " 0";
  }
  struct Run {
    std::string functions;
    int status;
  };
  const Run runs[] = {
      {"12 120 0 T=9 1 D=0.01\r\n" + curve, 0},
      {"12 120 0 T=17 1 D=0.01\r\nN=17 I=17 " + times + " " + values + "\r\n1 L=1 F=10\r\n0\r\n", 0},
  };
  std::vector<std::vector<double>> rec[2];
  for (int r = 0; r < 2; ++r) {
    Job job("tm_periodic");
    ASSERT_EQ(run_job(job, md, runs[r].functions), 0) << slurp("JOB.STP");
    rec[r] = read_records("JOB.RES", 1);
  }
  ASSERT_EQ(rec[0].size(), 12u);
  ASSERT_EQ(rec[1].size(), 12u);
  double largest_late = 0.0;
  for (size_t i = 0; i < rec[0].size(); ++i) {
    EXPECT_NEAR(rec[0][i][0], rec[1][i][0], 1e-9 + 1e-9 * std::fabs(rec[1][i][0])) << rec[0][i][1];
    if (rec[0][i][1] > 0.45) largest_late = std::max(largest_late, std::fabs(rec[0][i][0]));
  }
  EXPECT_GT(largest_late, 0.01 * 10 / k);  // the later periods load the spring

  for (const char* t : {"T=5 1", "T=8 1"}) {
    Job job("tm_periodic_short");
    EXPECT_EQ(run_job(job, md, std::string("12 120 0 ") + t + " D=0.01\r\n" + curve), 2) << t;
    const std::string stp = slurp("JOB.STP");
    EXPECT_NE(stp.find("STEP-06"), std::string::npos) << t;
    EXPECT_NE(stp.find("PERIODIC TABLE OF 5 POINTS NEEDS 9 TABLE POINTS"), std::string::npos) << stp;
  }
}

TEST(TimemarchSdof, RayleighDampedDecayFollowsItsDampingRatio) {
  const double w = 2 * kPi, E1 = 0.004, E2 = 0.25;
  const double zeta = E2 / (2 * w) + E1 * w / 2;
  const double wd = w * std::sqrt(1 - zeta * zeta);
  Model md = vectest::spring_chain(1, w * w, 1.0);
  Job job("tm_decay");
  const std::string step = "20 600 1 T=2 1 D=0.005\r\nE=" + num(E1) + " " + num(E2) +
                           "\r\nN=2 T=0 100 F=0 0\r\n1 U=1 A=" + num(-w * w) + "\r\n0\r\n";
  ASSERT_EQ(run_job(job, md, step), 0);
  const auto rec = read_records("JOB.RES", 1);
  ASSERT_EQ(rec.size(), 20u);
  for (const auto& r : rec) {
    const double t = r[1];
    const double exact = std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta * w / wd * std::sin(wd * t));
    EXPECT_NEAR(r[0], exact, 3e-3) << t;
  }
  EXPECT_NE(slurp("JOB.STP").find("R A Y L E I G H  D A M P I N G"), std::string::npos);
}

// ---- Wilson-theta and linear acceleration against a dense recurrence ---------------------------------

// Wilson-theta in its textbook form on dense matrices: K^ = K + a0 M + a1 C, load extrapolated to
// t + theta dt, then acceleration, velocity and displacement at t + dt.
struct Dense {
  int n;
  std::vector<double> K, M, C;
};

std::vector<double> solve_dense(std::vector<double> A, std::vector<double> b, int n) {
  for (int c = 0; c < n; ++c)
    for (int r = c + 1; r < n; ++r) {
      const double f = A[r + c * n] / A[c + c * n];
      for (int j = c; j < n; ++j) A[r + j * n] -= f * A[c + j * n];
      b[r] -= f * b[c];
    }
  for (int r = n - 1; r >= 0; --r) {
    for (int j = r + 1; j < n; ++j) b[r] -= A[r + j * n] * b[j];
    b[r] /= A[r + r * n];
  }
  return b;
}

TEST(TimemarchWilson, MatchesTextbookRecurrence) {
  const int n = 2;
  Model md = vectest::spring_chain(2, 900.0, 1.0);
  md.m = {1.5, 0.8};
  const double E1 = 0.002, E2 = 0.3, c1 = 0.7, dt = 0.01;
  Dense D{n, md.K, std::vector<double>(4, 0.0), std::vector<double>(4, 0.0)};
  for (int i = 0; i < n; ++i) D.M[i + i * n] = md.m[i];
  for (int i = 0; i < 4; ++i) D.C[i] = E1 * D.K[i] + E2 * D.M[i];
  D.C[0] += c1;  // concentrated damper at node 1
  // Load on node 2: a ramp up to 1 at t = 0.5, down to 0.3 at t = 1, then held.
  auto f = [](double t) {
    if (t <= 0.5) return 2 * t;
    if (t <= 1.0) return 1.0 - 1.4 * (t - 0.5);
    return 0.3;
  };
  const double P2 = 40.0, v0 = 0.2;
  for (double theta : {1.0, 1.4, 2.0}) {
    SCOPED_TRACE(theta);
    Job job("tm_wilson");
    const std::string step = "3 150 1 T=4 1 D=0.01 S=1 P=0.5 1/6 " + num(theta) + "\r\nE=" + num(E1) + " " + num(E2) +
                             "\r\nN=4 T=0 0.5 1 10 F=0 1 0.3 0.3\r\n1 C=" + num(c1) + " V=" + num(v0) +
                             "\r\n2 L=1 F=" + num(P2) + "\r\n0\r\n";
    ASSERT_EQ(run_job(job, md, step), 0);
    const auto rec = read_records("JOB.RES", n);
    ASSERT_EQ(rec.size(), 3u);

    const double tau = theta * dt;
    const double a0 = 6 / (tau * tau), a1 = 3 / tau, a2 = 2 * a1, a3 = tau / 2;
    std::vector<double> Kh(4);
    for (int i = 0; i < 4; ++i) Kh[i] = D.K[i] + a0 * D.M[i] + a1 * D.C[i];
    std::vector<double> u(n, 0.0), v = {v0, 0.0}, a(n, 0.0);
    size_t out = 0;
    for (int j = 1; j <= 150; ++j) {
      const double t0 = dt * (j - 1), t1 = dt * j;
      std::vector<double> R = {0.0, P2 * (f(t0) + theta * (f(t1) - f(t0)))};
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          R[r] += D.M[r + c * n] * (a0 * u[c] + a2 * v[c] + 2 * a[c]);
          R[r] += D.C[r + c * n] * (a1 * u[c] + 2 * v[c] + a3 * a[c]);
        }
      const std::vector<double> ut = solve_dense(Kh, R, n);
      for (int r = 0; r < n; ++r) {
        const double an = a0 / theta * (ut[r] - u[r]) - a2 / theta * v[r] + (1 - 3 / theta) * a[r];
        v[r] += dt / 2 * (an + a[r]);
        u[r] += dt * v[r] - dt / 2 * dt * (an + a[r]) + dt * dt / 6 * (an + 2 * a[r]);
        a[r] = an;
      }
      if (j == 50 || j == 100 || j == 150) {
        for (int r = 0; r < n; ++r) EXPECT_NEAR(rec[out][r], u[r], 1e-9 * (1 + std::abs(u[r]))) << j;
        ++out;
      }
    }
  }
}

// ---- shear frame under a ground acceleration record ---------------------------------------------

TEST(TimemarchFrame, GroundAccelerationMatchesModalSuperposition) {
  // Two storeys, storey stiffness k, floor masses m1, m2; relative displacements.
  const int n = 2;
  const double k = 413.0;
  Model md = vectest::spring_chain(2, k, 1.0);
  md.m = {1.2, 0.9};
  // Record: (time, acceleration) in m/s², linear between points, 0 after the last.
  const std::vector<double> T = {0, 0.1, 0.25, 0.4, 0.6, 0.75, 0.9, 1.1, 1.3, 1.5};
  const std::vector<double> A = {0, 2.0, -1.5, 3.0, -2.5, 1.0, -0.5, 0.8, -0.2, 0.0};
  std::string tl = "T=", fl = "F=";
  for (size_t i = 0; i < T.size(); ++i) {
    tl += std::to_string(T[i]).substr(0, 5) + " ";
    fl += std::to_string(A[i]).substr(0, 5) + " ";
  }
  Job job("tm_frame");
  const double dt = 0.001;
  const std::string step = "20 2000 0 T=10 1 D=0.001\r\nN=10 I=10 " + tl + fl + "\r\n1 2 L=1 D=1 0 0\r\n0\r\n";
  ASSERT_EQ(run_job(job, md, step), 0);
  const auto rec = read_records("JOB.RES", n);
  ASSERT_EQ(rec.size(), 20u);

  // Modes by LAPACK, unit M-norm.
  int nn = n, itype = 1, info = 0, lwork = 64;
  std::vector<double> Kd = md.K, Md = {md.m[0], 0, 0, md.m[1]}, w2(2), work(64);
  dsygv_(&itype, "V", "L", &nn, Kd.data(), &nn, Md.data(), &nn, w2.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  // Each mode: q'' + w² q = -Γ ag(t), exact over each linear piece of the record.
  double peak = 0.0;
  std::vector<std::vector<double>> exact(rec.size(), std::vector<double>(n, 0.0));
  for (int mode = 0; mode < n; ++mode) {
    const double w = std::sqrt(w2[mode]);
    const double* phi = &Kd[mode * n];
    const double gamma = phi[0] * md.m[0] + phi[1] * md.m[1];
    auto force = [&](double t) {
      for (size_t i = 1; i < T.size(); ++i)
        if (t <= T[i]) return -gamma * (A[i - 1] + (t - T[i - 1]) * (A[i] - A[i - 1]) / (T[i] - T[i - 1]));
      return 0.0;
    };
    // Breakpoints: the record's and the output times.
    double q = 0.0, qd = 0.0, t = 0.0;
    size_t out = 0;
    std::vector<double> stops = T;
    for (size_t i = 0; i < rec.size(); ++i) stops.push_back(rec[i][2]);
    std::sort(stops.begin(), stops.end());
    for (double te : stops) {
      if (te <= t) {
        if (out < rec.size() && std::abs(te - rec[out][2]) < 1e-12 && te == t && te > 0) {
        }
        continue;
      }
      const double h = te - t, f0 = force(t), s = (force(te) - f0) / h;
      const double Ac = q - f0 / (w * w), Bc = (qd - s / (w * w)) / w;
      q = Ac * std::cos(w * h) + Bc * std::sin(w * h) + (f0 + s * h) / (w * w);
      qd = -Ac * w * std::sin(w * h) + Bc * w * std::cos(w * h) + s / (w * w);
      t = te;
      if (out < rec.size() && std::abs(te - rec[out][2]) < 1e-9) {
        for (int r = 0; r < n; ++r) exact[out][r] += phi[r] * q;
        ++out;
      }
    }
    ASSERT_EQ(out, rec.size());
  }
  for (const auto& e : exact)
    for (double x : e) peak = std::max(peak, std::abs(x));
  ASSERT_GT(peak, 1e-3);
  for (size_t i = 0; i < rec.size(); ++i) {
    EXPECT_NEAR(rec[i][2], dt * 100 * (i + 1), 1e-9);
    for (int r = 0; r < n; ++r) EXPECT_NEAR(rec[i][r], exact[i][r], 5e-3 * peak) << rec[i][2];
  }
}

// ---- files, output list and refused input --------------------------------------------------------

TEST(TimemarchFiles, VelocityFileAndControlWords) {
  Model md = vectest::spring_chain(3, 500.0, 1.0);
  Job job("tm_files");
  // A longer response file of an earlier run must not keep records beyond this run's.
  std::ofstream("JOB.VEL", std::ios::binary) << std::string(32 * 9, 'x');
  const std::string step = "2 10 0 T=2 1 D=0.02 O=5 10 S=2\r\nN=2 T=0 1 F=0 10\r\n3 L=1 F=1\r\n0\r\n";
  ASSERT_EQ(run_job(job, md, step), 0);
  EXPECT_EQ(std::filesystem::file_size("JOB.VEL"), 2u * 32u);
  const auto rec = read_records("JOB.VEL", 3);
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_DOUBLE_EQ(rec[0][3], 0.1);
  EXPECT_DOUBLE_EQ(rec[1][3], 0.2);
  EXPECT_GT(rec[1][2], 0.0);  // the loaded top moves
  EXPECT_EQ(job.control_word(12), 2);
  EXPECT_EQ(job.control_word(13), 2);
  EXPECT_EQ(job.control_word(10), 0);
  EXPECT_EQ(job.control_word(11), 0);
  EXPECT_NE(slurp("JOB.STP").find("VELOCITIES \"U\"  AND \"R\""), std::string::npos);

  // U given: responses printed only, no file announced.
  Job job2("tm_nofile");
  ASSERT_EQ(run_job(job2, md, "2 10 0 T=2 1 D=0.02 U=1\r\nN=2 T=0 1 F=0 10\r\n3 L=1 F=1\r\n0\r\n"), 0);
  EXPECT_FALSE(std::filesystem::exists("JOB.RES"));
  EXPECT_EQ(job2.control_word(13), 0);
}

TEST(TimemarchInput, OutputStepList) {
  struct Case {
    std::vector<int32_t> given;
    int32_t nsteps;
    std::vector<int32_t> expect;
  };
  const Case cases[] = {
      {{0, 0, 0}, 90, {30, 60, 90}},
      {{0, 0}, 100, {50, 100}},
      {{0, 0}, 101, {51, 101}},
      {{20, 0, 0}, 80, {20, 50, 80}},
      {{10, 20, 30}, 100, {10, 20, 100}},
      {{40, 50}, 200, {40, 200}},
      {{0}, 0, {1}},
  };
  for (const Case& c : cases) {
    alib::RunScope scope;
    std::vector<int32_t> out = c.given;
    int32_t ns = c.nsteps;
    kavel::step::read_output_points(out.data(), static_cast<int32_t>(out.size()), ns);
    EXPECT_EQ(out, c.expect);
    EXPECT_EQ(ns, c.expect.back());
  }
  // Lists that lose entries stop the run: a step back, a negative step number.
  for (std::vector<int32_t> out : {std::vector<int32_t>{10, 5, 0}, std::vector<int32_t>{-5, 0}}) {
    alib::RunScope scope;
    int32_t ns = 30;
    try {
      kavel::step::read_output_points(out.data(), static_cast<int32_t>(out.size()), ns);
      ADD_FAILURE() << "list compressed without a stop";
    } catch (const alib::RunStop& s) {
      EXPECT_EQ(s.status, 2);
    }
  }
}

TEST(TimemarchInput, TimeFunctionValues) {
  // Periodic table (0,0) (0.5,1) (1,0) repeated with period 1, and a harmonic term.
  const int32_t maxpts = 6;
  double cir[2] = {1.0, 1.0}, sn[6] = {};
  double ft[12] = {0, 0.5, 1, 1.5, 2, 2.5, 0, 1, 0, 1, 0, 1};
  EXPECT_NEAR(kavel::step::time_function_value(cir, sn, ft, maxpts, 3.25), 0.5, 1e-12);
  double flat[2] = {0, 0}, two[4] = {0, 1, 0, 10};
  EXPECT_NEAR(kavel::step::time_function_value(flat, sn, two, 2, 0.5), 5.0, 1e-12);
  EXPECT_EQ(kavel::step::time_function_value(flat, sn, two, 2, 2.0), 0.0);
  // A harmonic term counts once, also where the table holds its samples.
  double hs[6] = {2.0, 0.0, 0.4, 0.0, 0.0, 1.0};
  double samples[4] = {0.0, 0.1, 0.0, 2.0};
  EXPECT_NEAR(kavel::step::time_function_value(flat, hs, samples, 2, 0.1), 2.0 * std::sin(6.2832 * 0.25), 1e-12);
}

TEST(TimemarchInput, RefusedInputStopsWithItsCode) {
  struct Case {
    const char* step;
    int status;
    const char* code;
  };
  const std::string fn = "\r\nN=2 T=0 1 F=1 1\r\n1 L=1 F=1\r\n0\r\n";
  const Case cases[] = {
      {"0 10 0 T=2 1 D=0.01", 2, "STEP-08"},           // no output point
      {"1 10 0 T=2 1 D=0", 2, "STEP-08"},              // no time step
      {"3 30 0 T=2 1 D=0.01 O=10 5 0", 2, "STEP-03"},  // output list compresses
      {"1 10 0 T=2 1 D=0.01 S=4", 2, "STEP-08"},       // unknown response kind
  };
  Model md = vectest::spring_chain(1, 100.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Job job("tm_refuse");
    EXPECT_EQ(run_job(job, md, c.step + fn), c.status);
    EXPECT_NE(slurp("JOB.STP").find(c.code), std::string::npos);
  }
  const Case functions[] = {
      {"1 10 0 T=2 1 D=0.01\r\nN=3 T=0 1 2 F=1 1 1\r\n1 L=1 F=1\r\n0\r\n", 2, "STEP-07"},  // more points than T=
      {"1 10 0 T=4 1 D=0.01\r\nN=1 C=1 0 T=0 F=1\r\n1 L=1 F=1\r\n0\r\n", 2, "STEP-06"},    // period of one point
      {"1 10 0 T=4 1 D=0.01\r\nN=4 C=1 0 T=0 0.5 F=0 1\r\nT=0 F=1\r\n1 L=1\r\n0\r\n", 2, "STEP-07"},  // no point
      {"1 10 0 T=2 1 D=0.01\r\nS=1 0 0 0 0 1\r\n1 L=1 F=1\r\n0\r\n", 2, "STEP-07"},          // harmonic, Ts = 0
      {"1 10 0 T=2 1 D=0.01\r\nN=2 C=1 0 T=0 1 F=0 0\r\n1 L=1 F=1\r\n0\r\n", 2, "STEP-04"},  // all zero
      // A periodic harmonic function has no table to check and runs.
      {"1 10 0 T=2 1 D=0.01\r\nN=2 C=0.5 0 S=1 0 0.5 0 0 0 T=0 1 F=0 0\r\n1 L=1 F=1\r\n0\r\n", 0, "E N D  O F"},
  };
  for (const Case& c : functions) {
    SCOPED_TRACE(c.step);
    Job job("tm_refuse_fn");
    EXPECT_EQ(run_job(job, md, c.step), c.status);
    EXPECT_NE(slurp("JOB.STP").find(c.code), std::string::npos);
  }
  // A freedom without stiffness and mass leaves the effective stiffness singular.
  Model loose = vectest::spring_chain(2, 100.0, 1.0);
  loose.K = {100.0, 0.0, 0.0, 0.0};
  loose.m = {1.0, 0.0};
  Job job("tm_unstable");
  EXPECT_EQ(run_job(job, loose, "1 10 0 T=2 1 D=0.01" + fn), 2);
  EXPECT_NE(slurp("JOB.STP").find("XSOLVE-05"), std::string::npos);
}

TEST(TimemarchFiles, PDeltaStiffnessAndSolverState) {
  // NAME.KR twice the plain stiffness: the free vibration runs at sqrt(2) times the frequency, and
  // the print file of the plain run stays in front of the P-Delta run's report.
  const double w = 2 * kPi;
  Model md = vectest::spring_chain(1, w * w, 1.0);
  Job job("tm_pdelta");
  const std::string step =
      "STEP\r\n4 200 0 T=2 1 D=0.0025\r\nN=2 T=0 100 F=0 0\r\n1 U=1 A=" + num(-2 * w * w) + "\r\n0\r\n";
  job.write(md, "", {}, step, 2.0);
  ASSERT_EQ(run_timemarch(), 0);
  ASSERT_EQ(run_timemarch({"/R"}), 0);
  const std::string stp = slurp("JOB.STP");
  EXPECT_NE(stp.find("P - D E L T A"), std::string::npos);
  EXPECT_LT(stp.find("E N D  O F"), stp.find("P - D E L T A"));
  const auto rec = read_records("JOB.RES", 1);
  ASSERT_EQ(rec.size(), 4u);
  for (const auto& r : rec) EXPECT_NEAR(r[0], std::cos(std::sqrt(2.0) * w * r[1]), 2e-3) << r[1];

  // Solver state words: no stiffness, no P-Delta stiffness, no mass.
  struct Case {
    int word;
    int32_t value;
    std::vector<std::string> args;
    const char* code;
  };
  const Case cases[] = {{41, 0, {}, "SOLVE-22X"}, {41, 1, {"/R"}, "SOLVE-23X"}, {55, 0, {}, "SOLVE-24X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Job j2("tm_state");
    j2.write(md, "", {}, step, 2.0);
    vectest::patch_control_word(c.word, c.value);
    EXPECT_EQ(run_timemarch(c.args), 2);
    EXPECT_NE(slurp("JOB.STP").find(c.code), std::string::npos);
  }
}

TEST(TimemarchInput, DivergingSchemeStopsBeforeItPrintsAnInfiniteResponse) {
  // alfa far below 1/4 with a step far beyond the stability limit: the response grows without bound.
  Model md = vectest::spring_chain(1, 1.0e6, 1.0);
  Job job("tm_diverge");
  const std::string step = "1 2000 0 T=2 1 D=0.05 P=0.5 0.001 1\r\nN=2 T=0 1000 F=0 0\r\n1 U=1\r\n0\r\n";
  EXPECT_EQ(run_job(job, md, step), 2);
  const std::string stp = slurp("JOB.STP");
  EXPECT_NE(stp.find("STEP-09"), std::string::npos);
  EXPECT_NE(stp.find("## ERROR:LIB-47"), std::string::npos);
  // The output point before the one that overflowed is the last one printed; nothing is a field of
  // asterisks, no "NAN" or "INF" reached the print file.
  EXPECT_EQ(stp.find("****"), std::string::npos);
  EXPECT_EQ(stp.find("NAN"), std::string::npos);
  EXPECT_EQ(stp.find("INF "), std::string::npos);
}

}  // namespace
