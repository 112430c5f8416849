// The analysis core's buckling factors, displacement combinations and construction stages, run as
// the program on small frames and read back through the result reader, against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include "kavelcore/tests/job_folder.h"
#include "kavelresult/DResult.h"
#include "stability/stability.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

int run_core(const std::string& job) {
  const std::string cmd = std::string("LC_ALL=C ") + KAVELCORE + " " + job + " > core.out 2>&1";
  return std::system(cmd.c_str());
}

std::string slurp(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A data file built line by line (CR LF, as the pre-processor writes it).
struct Deck {
  std::ostringstream s;
  Deck& operator<<(const std::string& line) {
    s << line << "\r\n";
    return *this;
  }
  void save(const std::string& job) const { std::ofstream(job, std::ios::binary) << s.str(); }
};

// A vertical column of n elements from z = 0 to z = L, E I22 = 2000 (the weak axis: deflection in Y),
// E I33 = 4000, axially stiff, loaded by P = 1 downwards at the top; `offsets` are the members' ECC=.
void column_deck(Deck& d, int n, double L, const char* base, const char* top, bool stability,
                 const std::string& offsets = "") {
  d << "SYSTEM:"
    << "N=" + std::to_string(n + 1) + " L=1 U=1 0 UNIT=0";
  if (stability)
    d << ""
      << "STABILITY"
      << "E=0.0001";
  d << ""
    << "RESTRAINT" << std::string("1 R=") + base << std::to_string(n + 1) + " R=" + top;
  d << ""
    << "LOADS" << std::to_string(n + 1) + " L=1 F=0 0 -1 0 0 0";
  d << ""
    << "JOINT";
  for (int k = 0; k <= n; ++k) {
    char b[64];
    std::snprintf(b, sizeof b, "%d C=0 0 %.17g", k + 1, L * k / n);
    d << b;
  }
  d << ""
    << "FRAME"
    << "1 0 0 O=2"
    << "1 A=10 J=1E-5 I=2E-5 1E-5 E=2E8";
  for (int k = 1; k <= n; ++k)
    d << std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) +
             " M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 " + offsets + " L=0 ACT=1";
}

// The subspace iteration against a dense generalized eigen-solution: a positive definite K and an
// indefinite G given as overlapping element matrices, so that both bounds exist and are far apart.
TEST(Buckling, BoundsOfBothSignsAgainstDenseEigenSolution) {
  const int n = 30;
  Eigen::MatrixXd K = Eigen::MatrixXd::Zero(n, n), Gd = Eigen::MatrixXd::Zero(n, n);
  kcore::ElementMatrices G;
  for (int i = 0; i < n; ++i) {
    K(i, i) = 4.0 + 0.1 * i;
    if (i + 1 < n) K(i, i + 1) = K(i + 1, i) = -1.0;
  }
  for (int e = 0; e + 1 < n; e += 1) {
    // A bar of axial force N over equations e+1, e+2: compression in most, tension in a few.
    const double N = e % 7 == 3 ? 0.8 : -0.3 - 0.01 * e;
    G.eq.push_back({e + 1, e + 2});
    G.K.push_back({N, -N, -N, N});
    Gd(e, e) += N;
    Gd(e + 1, e + 1) += N;
    Gd(e, e + 1) -= N;
    Gd(e + 1, e) -= N;
  }
  const Eigen::LLT<Eigen::MatrixXd> llt(K);
  auto solve = [&](double* B, int nv) {
    for (int j = 0; j < nv; ++j) {
      Eigen::Map<Eigen::VectorXd> b(B + size_t(j) * n, n);
      b = llt.solve(Eigen::VectorXd(b));
    }
  };
  const kcore::BucklingPair p = kcore::buckling_pair(n, G, solve, 1e-10);
  ASSERT_TRUE(p.converged);
  // K phi = lambda (-G) phi  <=>  (-G) phi = mu K phi, mu = 1 / lambda.
  const Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(-Gd, K);
  const Eigen::VectorXd mu = ges.eigenvalues();  // ascending
  EXPECT_NEAR(p.positive * mu(n - 1), 1.0, 1e-8);
  EXPECT_NEAR(p.negative * mu(0), 1.0, 1e-8);
  // Each mode satisfies its equation: K phi + lambda G phi = 0.
  for (const auto& [lambda, mode] :
       {std::pair{p.positive, &p.mode_positive}, std::pair{p.negative, &p.mode_negative}}) {
    const Eigen::Map<const Eigen::VectorXd> phi(mode->data(), n);
    EXPECT_NEAR(phi.cwiseAbs().maxCoeff(), 1.0, 1e-12);
    EXPECT_LT((K * phi + lambda * Gd * phi).norm(), 1e-6 * (K * phi).norm());
  }
  // No axial force: no buckling on either side.
  const kcore::BucklingPair none = kcore::buckling_pair(n, kcore::ElementMatrices{}, solve, 1e-6);
  EXPECT_EQ(none.positive, 0.0);
  EXPECT_EQ(none.negative, 0.0);
}

TEST(Buckling, EulerLoadsOfPinnedAndCantileverColumnsAndTheModeShape) {
  kt::JobFolder f("stability_euler");
  const double L = 4.0, EI = 2000.0;
  struct Case {
    const char *name, *base, *top;
    double load;                         // closed-form buckling load
    std::function<double(double)> mode;  // lateral shape, largest value 1
    const char* offsets = "";
  } cases[] = {
      {"PIN", "1 1 1 0 0 1", "1 1 0 0 0 0", kPi * kPi * EI / (L * L), [&](double z) { return std::sin(kPi * z / L); }},
      {"CANT", "1 1 1 1 1 1", "0 0 0 0 0 0", kPi * kPi * EI / (4 * L * L),
       [&](double z) { return 1.0 - std::cos(kPi * z / (2 * L)); }},
      // The column's members 0.3 off its nodes along X: the rigid links carry the load to the members
      // and the geometric stiffness passes through them as the stiffness does; the load stays Euler's.
      {"CANTECC", "1 1 1 1 1 1", "0 0 0 0 0 0", kPi * kPi * EI / (4 * L * L),
       [&](double z) { return 1.0 - std::cos(kPi * z / (2 * L)); }, "ECC=0.3 0 0.3 0"},
  };
  for (const Case& c : cases) {
    Deck d;
    column_deck(d, 8, L, c.base, c.top, true, c.offsets);
    d.save(c.name);
    ASSERT_EQ(run_core(c.name), 0) << slurp("core.out");
    DResult r;
    ASSERT_EQ(r.SetFileName(c.name, 0), 1);
    ASSERT_EQ(r.GetBuckleNum(), 2) << c.name;
    double factors[2];
    ASSERT_EQ(r.GetBuckleFactor(factors), 1);
    EXPECT_NEAR(factors[0] / c.load, 1.0, 1e-3) << c.name;
    // Only compression: the reversed load (tension) never buckles.
    EXPECT_EQ(factors[1], 0.0) << c.name;
    std::vector<double> disp(9 * 6);
    ASSERT_EQ(r.GetOneBuckleDisp(1, disp.data()), 1);
    const double sgn = disp[4 * 6 + 1] < 0 ? -1.0 : 1.0;
    for (int k = 0; k <= 8; ++k) {
      EXPECT_NEAR(sgn * disp[size_t(k) * 6 + 1], c.mode(L * k / 8), 2e-3) << c.name << " node " << k + 1;
      // The stiff plane's mode (twice the load) is gone to the accuracy of the factor's tolerance.
      EXPECT_NEAR(disp[size_t(k) * 6 + 0], 0.0, 1e-4) << c.name << " node " << k + 1;
    }
    EXPECT_EQ(r.GetOneBuckleDisp(2, disp.data()), 1);
    for (double v : disp) EXPECT_EQ(v, 0.0);
    EXPECT_NE(slurp(std::string(c.name) + ".COR").find("B U C K L I N G"), std::string::npos);
  }
  // A later run without the stability analysis leaves no buckling result of the earlier one.
  Deck d;
  column_deck(d, 8, L, cases[0].base, cases[0].top, false);
  d.save("PIN");
  ASSERT_EQ(run_core("PIN"), 0) << slurp("core.out");
  EXPECT_FALSE(fs::exists("PIN.BUC"));
  DResult r;
  ASSERT_EQ(r.SetFileName("PIN", 0), 1);
  EXPECT_EQ(r.GetBuckleNum(), 0);
}

// Slope-deflection with the stability functions of a column under compression P (u = h sqrt(P/EI)):
//   s = u (sin u - u cos u) / (2 - 2 cos u - u sin u),   c = (u - sin u) / (sin u - u cos u).
// A fixed-base portal sways with equal joint rotations theta and chord rotation psi:
//   joint:  (s + 6R) theta - s (1 + c) psi = 0,    R = (EIb / Lb) / (EIc / h)
//   storey: s (1 + c) theta + (u^2 - 2 s (1 + c)) psi = 0
// and buckles where the determinant vanishes (u between pi/2, R = 0, and pi, R infinite).
double portal_sway_load(double EIc, double h, double EIb, double Lb) {
  const double R = (EIb / Lb) / (EIc / h);
  auto det = [&](double u) {
    const double s = u * (std::sin(u) - u * std::cos(u)) / (2 - 2 * std::cos(u) - u * std::sin(u));
    const double c = (u - std::sin(u)) / (std::sin(u) - u * std::cos(u));
    return (s + 6 * R) * (u * u - 2 * s * (1 + c)) + s * s * (1 + c) * (1 + c);
  };
  double a = kPi / 2 + 1e-9, b = kPi - 1e-9;
  EXPECT_LT(det(a) * det(b), 0.0);
  for (int k = 0; k < 200; ++k) {
    const double m = 0.5 * (a + b);
    (det(a) * det(m) <= 0 ? b : a) = m;
  }
  const double u = 0.5 * (a + b);
  return u * u * EIc / (h * h);
}

TEST(Buckling, PortalFrameSwayFactorAgainstSlopeDeflection) {
  kt::JobFolder f("stability_portal");
  const double h = 4.0, Lb = 6.0, E = 2e8, Ic = 1e-5, Ib = 3e-5;
  const int nc = 8, nb = 6;  // elements per column and in the beam
  // Nodes: left column 1..nc+1 (base first), right column, then the beam's inner nodes.
  std::vector<std::array<double, 3>> xyz;
  for (int k = 0; k <= nc; ++k) xyz.push_back({0, 0, h * k / nc});
  for (int k = 0; k <= nc; ++k) xyz.push_back({Lb, 0, h * k / nc});
  for (int k = 1; k < nb; ++k) xyz.push_back({Lb * k / nb, 0, h});
  const int topL = nc + 1, topR = 2 * (nc + 1), N = static_cast<int>(xyz.size());
  Deck d;
  d << "SYSTEM:"
    << "N=" + std::to_string(N) + " L=1 U=1 0 UNIT=0";
  d << ""
    << "STABILITY"
    << "E=0.0001";
  // In-plane frame (X-Z): every node held in Y and about X and Z; fixed bases.
  d << ""
    << "RESTRAINT"
    << "1 " + std::to_string(N) + " R=0 1 0 1 0 1"
    << "1 R=1 1 1 1 1 1" << std::to_string(nc + 2) + " R=1 1 1 1 1 1";
  d << ""
    << "LOADS" << std::to_string(topL) + " L=1 F=0 0 -1 0 0 0" << std::to_string(topR) + " L=1 F=0 0 -1 0 0 0";
  d << ""
    << "JOINT";
  for (int k = 0; k < N; ++k) {
    char b[96];
    std::snprintf(b, sizeof b, "%d C=%.17g %.17g %.17g", k + 1, xyz[k][0], xyz[k][1], xyz[k][2]);
    d << b;
  }
  char p[2][96];
  std::snprintf(p[0], sizeof p[0], "1 A=10 J=1E-4 I=%g 1E-4 E=%g", Ic, E);
  std::snprintf(p[1], sizeof p[1], "2 A=10 J=1E-4 I=%g 1E-4 E=%g", Ib, E);
  d << ""
    << "FRAME"
    << "2 0 0 O=2" << p[0] << p[1];
  int m = 0;
  auto member = [&](int i, int j, int prop, const char* dir2) {
    ++m;
    d << std::to_string(m) + " " + std::to_string(i) + " " + std::to_string(j) + " M=" + std::to_string(prop) +
             " DIR2=" + dir2 + " T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1";
  };
  for (int k = 1; k <= nc; ++k) member(k, k + 1, 1, "1 0 0");
  for (int k = 1; k <= nc; ++k) member(nc + 1 + k, nc + 2 + k, 1, "1 0 0");
  std::vector<int> beam{topL};
  for (int k = 1; k < nb; ++k) beam.push_back(2 * (nc + 1) + k);
  beam.push_back(topR);
  for (size_t k = 0; k + 1 < beam.size(); ++k) member(beam[k], beam[k + 1], 2, "0 0 1");
  d.save("PORTAL");
  ASSERT_EQ(run_core("PORTAL"), 0) << slurp("core.out");

  DResult r;
  ASSERT_EQ(r.SetFileName("PORTAL", 0), 1);
  ASSERT_EQ(r.GetBuckleNum(), 2);
  double factors[2];
  ASSERT_EQ(r.GetBuckleFactor(factors), 1);
  EXPECT_NEAR(factors[0] / portal_sway_load(E * Ic, h, E * Ib, Lb), 1.0, 1e-3);
  // The mode sways: both column tops move alike in X.
  std::vector<double> disp(size_t(N) * 6);
  ASSERT_EQ(r.GetOneBuckleDisp(1, disp.data()), 1);
  EXPECT_GT(std::fabs(disp[size_t(topL - 1) * 6]), 0.5);
  EXPECT_NEAR(disp[size_t(topL - 1) * 6], disp[size_t(topR - 1) * 6], 1e-6);
}

// A fixed-base column of two storeys h, built in two stages: stage 1 the lower storey with P1 and H
// at its top (node 2), stage 2 the upper storey with P2 at its top (node 3). By hand, with k = EA / h:
//   after stage 1: node 2 down P1 / k, across H h^3 / 3EI; node 3 (not built) at rest;
//   after stage 2: node 2 down (P1 + P2) / k, still across H h^3 / 3EI; node 3 down 2 P2 / k (the
//   upper storey is set on the displaced node 2 and only P2 loads it), not across.
// Built at once, node 3 would move down (P1 + 2 P2) / k and across with the rotation of node 2.
TEST(ConstructionStages, TwoStoreyColumnBuiltInTwoStagesAndCombinations) {
  kt::JobFolder f("stability_stages");
  const double h = 3.0, E = 3e7, A = 0.01, I = 2e-5, P1 = 20, P2 = 10, H = 4;
  Deck d;
  d << "SYSTEM:"
    << "N=3 L=2 ACT=2 U=1 0 UNIT=0";
  d << ""
    << "COMBINATION"
    << "1 C=1.2 1.4 T=0"
    << "2 C=0 -0.5 CACT=1.5 T=0";
  d << ""
    << "RESTRAINT"
    << "1 R=1 1 1 1 1 1";
  d << ""
    << "LOADS"
    << "2 L=1 F=4 0 -20 0 0 0"
    << "3 L=1 F=0 0 -10 0 0 0"
    << "3 L=2 F=0 2 0 0 0 0";
  d << ""
    << "JOINT"
    << "1 C=0 0 0"
    << "2 C=0 0 3"
    << "3 C=0 0 6";
  d << ""
    << "FRAME"
    << "1 0 0 O=2"
    << "1 A=0.01 J=4E-5 I=2E-5 2E-5 E=3E7";
  d << "1 1 2 M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 ACT=1";
  d << "2 2 3 M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0 ACT=2";
  d.save("STAGE");
  ASSERT_EQ(run_core("STAGE"), 0) << slurp("core.out");

  DResult r;
  ASSERT_EQ(r.SetFileName("STAGE", 0), 1);
  ASSERT_EQ(r.GetConstrStepNum(), 2);
  const double k = E * A / h, across = H * h * h * h / (3 * E * I);
  std::vector<double> u(18);
  ASSERT_EQ(r.GetOneConstrDisp(1, u.data()), 1);
  const double tol = 1e-9;
  EXPECT_NEAR(u[6 + 2], -P1 / k, tol);
  EXPECT_NEAR(u[6 + 0], across, tol);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(u[12 + c], 0.0) << c;
  ASSERT_EQ(r.GetOneConstrDisp(2, u.data()), 1);
  EXPECT_NEAR(u[6 + 2], -(P1 + P2) / k, tol);
  EXPECT_NEAR(u[6 + 0], across, tol);
  EXPECT_NEAR(u[12 + 2], -2 * P2 / k, tol);
  EXPECT_NEAR(u[12 + 0], 0.0, tol);
  EXPECT_NEAR(u[12 + 4], 0.0, tol);
  // Node 3 over the steps, as the step-by-step reads give it.
  std::vector<double> node3(12);
  ASSERT_EQ(r.GetOneNodeAllConstrDisp(3, node3.data()), 1);
  EXPECT_EQ(node3[2], 0.0);
  EXPECT_NEAR(node3[6 + 2], -2 * P2 / k, tol);

  // Built at once (load case 1): the hand values of the whole column.
  std::vector<double> x1(18), x2(18);
  ASSERT_EQ(r.GetOneCondDisp(1, x1.data()), 1);
  ASSERT_EQ(r.GetOneCondDisp(2, x2.data()), 1);
  EXPECT_NEAR(x1[12 + 2], -(P1 + 2 * P2) / k, tol);
  EXPECT_NEAR(x1[12 + 0], across + H * h * h / (2 * E * I) * h, tol);

  // Displacement combinations: the factored sums of the load cases, and of the final stage for CACT.
  ASSERT_EQ(r.GetDispCombNum(), 2);
  std::vector<double> c1(18), c2(18), final_stage(18);
  ASSERT_EQ(r.GetOneCombDisp(1, c1.data()), 1);
  ASSERT_EQ(r.GetOneCombDisp(2, c2.data()), 1);
  ASSERT_EQ(r.GetOneConstrDisp(2, final_stage.data()), 1);
  for (int i = 0; i < 18; ++i) {
    EXPECT_NEAR(c1[size_t(i)], 1.2 * x1[size_t(i)] + 1.4 * x2[size_t(i)], 1e-15) << i;
    EXPECT_NEAR(c2[size_t(i)], -0.5 * x2[size_t(i)] + 1.5 * final_stage[size_t(i)], 1e-15) << i;
  }
  EXPECT_GT(std::fabs(x2[12 + 1]), 0.0);
  std::vector<double> all(4 * 6);
  ASSERT_EQ(r.GetOneNodeAllCondCombDisp(3, all.data()), 1);
  EXPECT_EQ(all[18 + 2], c2[12 + 2]);
}

// NAME.BUC and NAME.CST as the core writes them: byte for byte the framed records assembled here by
// hand, of the size the layout gives, read back through the same field lists; a cut file loses its
// last record, read record by record, and nothing beyond it is taken.
TEST(SeriesFiles, WrittenBytesReadBackThroughTheFieldLists) {
  kt::JobFolder folder("kavel_series");
  alib::RunScope run;
  alib::set_job_name("SER");
  constexpr int32_t neq = 3;
  kcore::BucklingResult b;
  b.factors = {2.5, -4.0, 0.0, 1.25};
  b.modes = {{1, 0.5, -0.25}, {-0.5, 1, 0}, {0, 0, 0}, {0.75, 1, 0.125}};
  const std::vector<std::vector<double>> stages = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}};
  kcore::write_buckling_file(b, neq);
  kcore::write_stage_file(stages, neq);

  struct Series {
    const char* ext;
    alib::SeriesFile kind;
    const std::vector<double>* factors;
    const std::vector<std::vector<double>>& vectors;
  };
  const Series series[] = {{"BUC", alib::SeriesFile::kBuckling, &b.factors, b.modes},
                           {"CST", alib::SeriesFile::kStages, nullptr, stages}};
  auto framed = [](std::string& out, const void* p, size_t n) {
    const int32_t len = static_cast<int32_t>(n);
    out.append(reinterpret_cast<const char*>(&len), 4).append(static_cast<const char*>(p), n);
    out.append(reinterpret_cast<const char*>(&len), 4);
  };
  constexpr int kUnit = 3;
  for (const Series& s : series) {
    const std::string path = std::string("SER.") + s.ext;
    std::string want;
    const int32_t head[2] = {static_cast<int32_t>(s.vectors.size()), neq};
    framed(want, head, sizeof head);
    if (s.factors) framed(want, s.factors->data(), 8 * s.factors->size());
    for (const auto& v : s.vectors) framed(want, v.data(), 8 * v.size());
    ASSERT_EQ(slurp(path), want) << s.ext;

    alib::SeriesHead h;
    alib::RecordIn rec;
    alib::open_job_file(kUnit, s.ext, 2);
    ASSERT_TRUE(alib::read_fields(kUnit, rec, h)) << s.ext;
    EXPECT_EQ(h.count, head[0]);
    EXPECT_EQ(h.equations, neq);
    EXPECT_EQ(alib::series_file_bytes(s.kind, h), int64_t(want.size())) << s.ext;
    if (s.factors) {
      alib::SeriesFactors f;
      ASSERT_TRUE(alib::read_fields(kUnit, rec, f, h));
      EXPECT_EQ(f.f, *s.factors);
    }
    for (size_t k = 0; k < s.vectors.size(); ++k) {
      EXPECT_EQ(alib::series_vector_offset(s.kind, h, int64_t(k) + 1),
                int64_t(want.size() - (s.vectors.size() - k) * (8 + 8 * neq)));
      alib::SeriesVector v;
      ASSERT_TRUE(alib::read_fields(kUnit, rec, v, h)) << s.ext << " " << k;
      EXPECT_EQ(v.v, s.vectors[k]);
    }
    alib::SeriesVector beyond;
    EXPECT_FALSE(alib::read_fields(kUnit, rec, beyond, h));
    alib::close_unit(kUnit);

    fs::resize_file(path, want.size() - 4);
    alib::open_job_file(kUnit, s.ext, 2);
    ASSERT_TRUE(alib::read_fields(kUnit, rec, h));
    size_t whole = 0;
    alib::SeriesFactors f;
    if (!s.factors || alib::read_fields(kUnit, rec, f, h))
      for (alib::SeriesVector v; alib::read_fields(kUnit, rec, v, h);) ++whole;
    EXPECT_EQ(whole, s.vectors.size() - 1) << s.ext;
    alib::close_unit(kUnit);
  }
}

}  // namespace
