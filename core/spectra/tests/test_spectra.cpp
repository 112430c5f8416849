// Response-spectrum phase: the design spectra at hand-computed points, a single oscillator's peak
// displacement Sa / w^2, the modal participation of a shear building against its total mass, the CQC
// correlation against the equal-damping closed form, the SRSS case of the recovery programs' own
// combination read from a written NAME.CQC, and the response-spectrum segment as the pre-processor writes it.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>
#include <framework/combination_state.h>
#include <kavelresult/cqc_file.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "spectra/design_spectrum.h"
#include "spectra/modal_combination.h"
#include "kavelcore/spectrum_input.h"

namespace fs = std::filesystem;
using namespace kspec;

namespace {

constexpr double kPi = 3.141592653589793;

struct TempDir {
  fs::path dir, old;
  TempDir() {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("kavelspec_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~TempDir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

kcore::SpectrumInput x_direction(int rule) {
  kcore::SpectrumInput in;
  in.rule = rule;
  in.intensity = 8.0;  // alpha_max 0.16 for frequent earthquakes
  in.site = 2.0;       // Tg 0.35 s in group 1
  in.group = 1;
  in.directions.push_back(kcore::SpectrumDirection{{1, 0, 0}, 1.0, 0});
  return in;
}

}  // namespace

// Building code at ζ = 5 % (γ = 0.9, η1 = 0.02, η2 = 1) and ζ = 2 % (η2 = 1 + 0.03 / 0.112), hydraulic
// code and a user curve, each at points worked by hand.
TEST(DesignSpectrum, CodeAndCurveValuesAtHandWorkedPoints) {
  EXPECT_DOUBLE_EQ(building_alpha_max(8.0, 1), 0.16);
  EXPECT_DOUBLE_EQ(building_alpha_max(7.5, 1), 0.12);
  EXPECT_DOUBLE_EQ(building_alpha_max(9.0, 2), 1.40);
  EXPECT_DOUBLE_EQ(building_Tg(2.0, 1, 1), 0.35);
  EXPECT_DOUBLE_EQ(building_Tg(3.0, 3, 2), 0.70);
  const double a = 0.16, Tg = 0.35;
  const double eta2 = 1.0 + 0.03 / 0.112, gamma2 = 0.9 + 0.03 / 0.42;
  struct Case {
    double T, zeta, alpha;
  } cases[] = {
      {0.0, 0.05, 0.45 * a},
      {0.05, 0.05, (0.45 + 5.5 * 0.05) * a},
      {0.3, 0.05, a},
      {1.0, 0.05, std::pow(0.35, 0.9) * a},
      {3.0, 0.05, (std::pow(0.2, 0.9) - 0.02 * (3.0 - 1.75)) * a},
      {9.0, 0.05, (std::pow(0.2, 0.9) - 0.02 * (6.0 - 1.75)) * a},  // held at 6 s
      {0.3, 0.02, eta2 * a},
      {1.0, 0.02, std::pow(0.35, gamma2) * eta2 * a},
  };
  for (const Case& c : cases) EXPECT_NEAR(building_alpha(c.T, c.zeta, a, Tg), c.alpha, 1e-12) << c.T << " " << c.zeta;

  EXPECT_NEAR(hydraulic_alpha(0.05, 0.2, 2.0, 0.3), 0.2 * 1.5, 1e-12);
  EXPECT_NEAR(hydraulic_alpha(0.2, 0.2, 2.0, 0.3), 0.4, 1e-12);
  EXPECT_NEAR(hydraulic_alpha(1.2, 0.2, 2.0, 0.3), 0.4 * std::pow(0.25, 0.6), 1e-12);
  EXPECT_NEAR(hydraulic_alpha(50.0, 0.2, 2.0, 0.3), 0.2 * 0.4, 1e-12);

  kcore::SpectrumCurve c{1, {0.0, 1.0, 2.0}, {0.1, 0.3, 0.2}};
  EXPECT_DOUBLE_EQ(curve_alpha(c, 1.5), 0.25);
  EXPECT_DOUBLE_EQ(curve_alpha(c, 0.5), 0.2);
  EXPECT_DOUBLE_EQ(curve_alpha(c, 4.0), 0.2);

  // The vertical motion of a code spectrum is 0.65 of the horizontal one; a direction's factor scales.
  kcore::SpectrumInput in = x_direction(0);
  EXPECT_NEAR(spectrum_alpha(in, kcore::SpectrumDirection{{0, 0, 1}, 1.0, 0}, 0.3, 0.05), 0.65 * a, 1e-12);
  EXPECT_NEAR(spectrum_alpha(in, kcore::SpectrumDirection{{0, 1, 0}, 0.5, 0}, 0.3, 0.05), 0.5 * a, 1e-12);
}

// One mass on one spring: the peak displacement Q φ of its only mode is Sa / w² for every period and
// damping, with Sa from the code spectrum or a user curve.
TEST(SpectrumFactors, SingleOscillatorDisplacementIsSaOverOmegaSquared) {
  const double m = 2.5, g = 9.8;
  const int32_t ID[7] = {1, 0, 0, 0, 0, 0, 0};
  struct Case {
    double T, zeta;
    int curve;
    double alpha;
  } cases[] = {
      {0.3, 0.05, 0, 0.16},
      {1.0, 0.05, 0, std::pow(0.35, 0.9) * 0.16},
      {0.3, 0.02, 0, (1.0 + 0.03 / 0.112) * 0.16},
      {1.5, 0.05, 1, 0.25},
  };
  for (const Case& c : cases) {
    kcore::SpectrumInput in = x_direction(1);
    in.curves.push_back(kcore::SpectrumCurve{1, {0.0, 1.0, 2.0}, {0.1, 0.3, 0.2}});
    in.directions[0].curve = c.curve;
    in.modes = {1};
    in.damping = {c.zeta};
    const double w = 2.0 * kPi / c.T;
    const double phi = 1.0 / std::sqrt(m);  // mass-normalised
    ModeInfo mode;
    mode.record = 1;
    mode.lambda = w * w;
    modal_mass(&phi, &m, ID, 1, 1, mode);
    mode.zeta = mode_damping(in, 0, w);
    EXPECT_NEAR(mode.Mg, 1.0, 1e-14);
    const kresult::CqcFile f = spectrum_factors(in, {mode}, g);
    EXPECT_NEAR(f.q(0, 0) * phi, c.alpha * g / (w * w), 1e-12 * g / (w * w)) << c.T;
    EXPECT_DOUBLE_EQ(f.rho(0, 0), 1.0);
  }
}

// A four-storey shear building (one X equation per floor; a fifth node shares the top equation as a
// floor's node shares its master's): the effective masses L²/Mg of all modes sum to the total mass, and
// the participation factors of mass-normalised modes are Σ m φ.
TEST(SpectrumFactors, ShearBuildingParticipationSumsToTotalMass) {
  const double m[4] = {12.0, 10.0, 10.0, 7.5}, k[4] = {4.0e4, 3.5e4, 3.0e4, 2.0e4};
  Eigen::MatrixXd K = Eigen::MatrixXd::Zero(4, 4);
  for (int s = 0; s < 4; ++s) {
    K(s, s) += k[s];
    if (s > 0) {
      K(s - 1, s - 1) += k[s];
      K(s - 1, s) -= k[s];
      K(s, s - 1) -= k[s];
    }
  }
  Eigen::VectorXd M(4);
  for (int s = 0; s < 4; ++s) M(s) = m[s];
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(K, M.asDiagonal().toDenseMatrix());
  // nodes x 7, column by column: X equations 1..4 and 4 again.
  std::vector<int32_t> ID(5 * 7, 0);
  for (int n = 0; n < 4; ++n) ID[size_t(n)] = n + 1;
  ID[4] = 4;
  double total = 0.0, sum = 0.0;
  for (double v : m) total += v;
  for (int i = 0; i < 4; ++i) {
    const Eigen::VectorXd phi = es.eigenvectors().col(i);
    ModeInfo mode;
    modal_mass(phi.data(), M.data(), ID.data(), 5, 4, mode);
    EXPECT_NEAR(mode.Mg, 1.0, 1e-10);
    EXPECT_NEAR(mode.L[0], phi.dot(M), 1e-10);
    EXPECT_EQ(mode.L[1], 0.0);
    sum += mode.L[0] * mode.L[0] / mode.Mg;
  }
  EXPECT_NEAR(sum, total, 1e-9 * total);
}

// ρ(i, j) against the equal-damping form 8ζ²(1 + r) r^1.5 / ((1 − r²)² + 4ζ² r (1 + r)²), symmetric in
// the two modes for unequal ratios, 1 on the diagonal, 0 for undamped distinct modes.
TEST(SpectrumFactors, CorrelationMatchesClosedForm) {
  for (double zeta : {0.02, 0.05, 0.1})
    for (double r : {0.3, 0.7, 0.9, 0.95, 1.0, 1.25, 2.0}) {
      const double ref = 8 * zeta * zeta * (1 + r) * std::pow(r, 1.5) /
                         ((1 - r * r) * (1 - r * r) + 4 * zeta * zeta * r * (1 + r) * (1 + r));
      EXPECT_NEAR(cqc_rho(10.0, 10.0 * r, zeta, zeta), ref, 1e-14) << zeta << " " << r;
    }
  EXPECT_NEAR(cqc_rho(10.0, 10.0, 0.05, 0.05), 1.0, 1e-15);
  EXPECT_NEAR(cqc_rho(8.0, 11.0, 0.02, 0.07), cqc_rho(11.0, 8.0, 0.07, 0.02), 1e-15);
  EXPECT_EQ(cqc_rho(8.0, 11.0, 0.0, 0.0), 0.0);

  // The file's table: ρ from the modes' own ratios under CQC, the identity under SRSS.
  kcore::SpectrumInput in = x_direction(1);
  std::vector<ModeInfo> modes(3);
  const double w[3] = {6.0, 6.6, 20.0}, z[3] = {0.05, 0.03, 0.08};
  for (int i = 0; i < 3; ++i) modes[size_t(i)] = ModeInfo{i + 1, w[i] * w[i], z[i], 1.0, {1.0, 0, 0}};
  const kresult::CqcFile f = spectrum_factors(in, modes, 9.8);
  in.rule = 0;
  const kresult::CqcFile s = spectrum_factors(in, modes, 9.8);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(f.rho(i, j), i == j ? 1.0 : cqc_rho(w[i], w[j], z[i], z[j]), 1e-15);
      EXPECT_EQ(s.rho(i, j), i == j ? 1.0 : 0.0);
    }
}

// With ρ = I, the recovery programs' modal combination of the factors read back from NAME.CQC is the
// square root of the sum of squares, signed by the mode with the largest factor.
TEST(SpectrumFactors, CqcWithIdentityIsSrssThroughTheRecoveryCombination) {
  TempDir tmp;
  kcore::SpectrumInput in = x_direction(0);
  in.directions.push_back(kcore::SpectrumDirection{{0, 1, 0}, 1.0, 0});
  std::vector<ModeInfo> modes(3);
  const double w[3] = {5.0, 12.0, 30.0};
  const double L[3][2] = {{3.0, -0.5}, {-1.2, 2.0}, {0.4, 0.3}};
  for (int i = 0; i < 3; ++i) modes[size_t(i)] = ModeInfo{7 + i, w[i] * w[i], 0.05, 1.0, {L[i][0], L[i][1], 0.0}};
  const kresult::CqcFile written = spectrum_factors(in, modes, 9.8);
  ASSERT_TRUE(kresult::write_cqc_file("J.CQC", written));
  EXPECT_EQ(fs::file_size("J.CQC"), kresult::cqc_file_bytes(3, 2));
  kresult::CqcFile f;
  ASSERT_TRUE(kresult::read_cqc_file("J.CQC", 3, 2, f));
  EXPECT_EQ(f.VecRecords, (std::vector<int32_t>{7, 8, 9}));
  EXPECT_FALSE(kresult::read_cqc_file("J.CQC", 4, 2, f));  // counts that do not match the file

  ASSERT_TRUE(kresult::read_cqc_file("J.CQC", 3, 2, f));
  kavel::recovery::CombinationState cs;
  cs.nmode = 3;
  cs.nseis = 2;
  cs.nv = 3;
  cs.CQC = f.Q;
  cs.CQC.insert(cs.CQC.end(), f.Rho.begin(), f.Rho.end());
  const int ld = 2;
  const double modal[3][2] = {{1.0, -2.0}, {0.5, 4.0}, {-3.0, 1.0}};
  std::vector<double> results(size_t(ld) * 5, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < ld; ++k) results[size_t(i * ld + k)] = modal[i][k];
  kavel::recovery::combine_modal_cqc(cs, results.data(), ld, ld);
  for (int e = 0; e < 2; ++e) {
    int d = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(f.q(size_t(i), size_t(e))) > std::fabs(f.q(size_t(d), size_t(e)))) d = i;
    for (int k = 0; k < ld; ++k) {
      double ss = 0.0;
      for (int i = 0; i < 3; ++i) ss += std::pow(f.q(size_t(i), size_t(e)) * modal[i][k], 2);
      const double sign = f.q(size_t(d), size_t(e)) * modal[d][k] < 0.0 ? -1.0 : 1.0;
      EXPECT_NEAR(results[size_t((3 + e) * ld + k)], sign * std::sqrt(ss), 1e-12 * std::sqrt(ss)) << e << " " << k;
    }
  }
}

// NAME.CQC byte by byte for two modes and one direction, against the layout assembled here by hand
// (four framed records: gravity, the modes' NAME.VEC records, Q, rho); every damaged length is refused.
TEST(SpectrumFactors, CqcFileBytesAndDamagedFraming) {
  TempDir tmp;
  kresult::CqcFile f;
  f.head = 9.8;
  f.VecRecords = {7, 9};
  f.Q = {0.5, -0.25};
  f.Rho = {1.0, 0.125, 0.125, 1.0};
  ASSERT_TRUE(kresult::write_cqc_file("J.CQC", f));
  std::string want;
  auto put = [&](const void* p, size_t n) { want.append(static_cast<const char*>(p), n); };
  auto record = [&](const void* p, int32_t n) { put(&n, 4), put(p, size_t(n)), put(&n, 4); };
  record(&f.head, 8);
  record(f.VecRecords.data(), 8);
  record(f.Q.data(), 16);
  record(f.Rho.data(), 32);
  std::ifstream in("J.CQC", std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(got, want);
  EXPECT_EQ(got.size(), kresult::cqc_file_bytes(2, 1));
  kresult::CqcFile back;
  ASSERT_TRUE(kresult::read_cqc_file("J.CQC", 2, 1, back));
  EXPECT_EQ(back.head, f.head);
  EXPECT_EQ(back.VecRecords, f.VecRecords);
  EXPECT_EQ(back.Q, f.Q);
  EXPECT_EQ(back.Rho, f.Rho);
  EXPECT_FALSE(kresult::read_cqc_file("J.CQC", 1, 2, back));  // the same bytes under other counts
  // Each length word in turn 4 short: a record is held to the size its counts give, and its two
  // length words to each other; then a file cut short by one byte.
  size_t at = 0;
  for (int32_t n : {8, 8, 16, 32}) {
    for (size_t w : {at, at + 4 + size_t(n)}) {
      std::string bad = want;
      const int32_t m = n - 4;
      std::memcpy(&bad[w], &m, 4);
      std::ofstream("J.CQC", std::ios::binary | std::ios::trunc) << bad;
      EXPECT_FALSE(kresult::read_cqc_file("J.CQC", 2, 1, back)) << w;
    }
    at += 8 + size_t(n);
  }
  std::ofstream("J.CQC", std::ios::binary | std::ios::trunc) << want.substr(0, want.size() - 1);
  EXPECT_FALSE(kresult::read_cqc_file("J.CQC", 2, 1, back));
}

// The response-spectrum segment as the pre-processor writes it: 25 modes over a continuation, a user curve of 12
// points in lines of ten, two directions on the curve and the damping line; the job file keeps it all.
TEST(SpectrumInput, PreprocessorSegmentAndJobFileRoundTrip) {
  std::string v, d;
  for (int i = 1; i <= 25; ++i) {
    v += std::to_string(i) + " ";
    d += "0.05 ";
    if (i == 20) v += "& \n", d += "& \n";
  }
  const std::string text =
      "SPEC\nN=2 F=0.85 Q=1 I=8 2 M=3 2 U=1 12 ALFA=0.2 TG=0.5 K=25 V=" + v +
      "\n1 12 8\nT=0 0.1 0.2 0.3 0.4 0.5 0.6 0.8 1 1.5 A=0.1 0.2 0.2 0.2 0.2 0.18 0.16 0.13 0.1 0.08 \n"
      "T=2 3 A=0.06 0.05 \nD=0.70711 0.70711 0 M=1\nD=0 0 1 M=1\nE=0.001 0.2 D=" +
      d + "\n";
  kcore::DataFile df;
  ASSERT_TRUE(df.parse(text));
  kcore::SpectrumInput in;
  kcore::read_spectrum_segment(df.find("SPEC"), in);
  EXPECT_EQ(in.kind, 0);
  EXPECT_EQ(in.rule, 1);
  EXPECT_DOUBLE_EQ(in.period_factor, 0.85);
  EXPECT_EQ(in.frequency, 2);
  EXPECT_EQ(in.group, 2);
  EXPECT_DOUBLE_EQ(in.alpha_max, 0.2);
  EXPECT_DOUBLE_EQ(in.Tg, 0.5);
  ASSERT_EQ(in.modes.size(), 25u);
  EXPECT_EQ(in.modes[24], 25);
  EXPECT_DOUBLE_EQ(in.damping[24], 0.05);
  ASSERT_EQ(in.curves.size(), 1u);
  EXPECT_EQ(in.curves[0].T.size(), 12u);
  EXPECT_DOUBLE_EQ(in.curves[0].Alpha[11], 0.05);
  ASSERT_EQ(in.directions.size(), 2u);
  EXPECT_NEAR(in.directions[0].dir[0], std::sqrt(0.5), 1e-12);
  EXPECT_EQ(in.directions[1].curve, 1);
  EXPECT_DOUBLE_EQ(in.Cm, 0.2);

  TempDir tmp;
  alib::RunScope run;
  alib::set_job_name("SPECJOB");
  kcore::write_spectrum_file(in);
  kcore::SpectrumInput back;
  ASSERT_TRUE(kcore::read_spectrum_file(back));
  EXPECT_EQ(back.modes, in.modes);
  EXPECT_EQ(back.damping, in.damping);
  EXPECT_EQ(back.curves[0].T, in.curves[0].T);
  EXPECT_EQ(back.curves[0].Alpha, in.curves[0].Alpha);
  EXPECT_EQ(back.directions[1].dir, in.directions[1].dir);
  EXPECT_EQ(back.Tg, in.Tg);
  // A cut file is refused, and no spectrum removes the file.
  const auto size = fs::file_size("SPECJOB.SPC");
  fs::resize_file("SPECJOB.SPC", size - 12);
  EXPECT_FALSE(kcore::read_spectrum_file(back));
  kcore::write_spectrum_file(kcore::SpectrumInput{});
  EXPECT_FALSE(fs::exists("SPECJOB.SPC"));
  alib::close_all_units();
}

// Data the spectrum phase cannot use stops the core with CORE-40 naming what is wrong.
TEST(SpectrumInput, UnusableDataIsRefused) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"SPEC\nN=1 K=2 V=1 0\nD=1 0 0 M=0\n", "below 1"},
      {"SPEC\nN=1 K=2 V=3 3\nD=1 0 0 M=0\n", "listed twice"},
      {"SPEC\nN=1 K=1 V=1\nD=0 0 0 M=0\n", "zero"},
      {"SPEC\nN=2 K=1 V=1\nD=1 0 0 M=0\n", "direction lines"},
      {"SPEC\nN=1 K=1 V=1\nD=1 0 0 M=2\n", "not defined"},
      {"SPEC\nN=1 U=1 3 K=1 V=1\n1 3 8\nT=0 0.5 A=0.1 0.2\nD=1 0 0 M=1\n", "fewer than 3"},
      {"SPEC\nN=1 U=1 2 K=1 V=1\n1 2 8\nT=0.5 0.5 A=0.1 0.2\nD=1 0 0 M=1\n", "must rise"},
      {"SPEC\nN=1 K=1 V=1\nD=1 0 0 M=0\nE=0 0 D=1.5\n", "damping ratio"},
      {"SPEC\nN=1 K=0\nD=1 0 0 M=0\n", "no mode"},
  };
  for (const Case& c : cases) {
    kcore::DataFile df;
    ASSERT_TRUE(df.parse(c.text));
    kcore::SpectrumInput in;
    try {
      kcore::read_spectrum_segment(df.find("SPEC"), in);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const kcore::CoreError& e) {
      EXPECT_EQ(e.code, "CORE-40");
      EXPECT_NE(e.english.find(c.says), std::string::npos) << e.english;
    }
  }
}
