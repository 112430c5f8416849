// The shipped samples of the element kinds the sample building does not hold: a tapered cantilever
// (VFRAME, taperforce), a portal frame tied to its neighbour by a link spring (LSPRING, linkforce), a
// Pratt truss (TRUSS, barforce), an L-shaped pipe run (PIPE, tubeforce) and a
// cantilever built of 8-node and of 20-node solids (SOL8R with hexaforce, SOL21 with quadhexforce). Each
// runs through kavelrun: every program of its chain ends with status 0 and no message, the support
// reactions balance the loads, and the results, read back through the result reader, agree with the
// closed forms of the structures' theory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <kavelresult/DResult.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
  fs::path dir;
  std::string job;
  std::string text;  // the data file
  kjob::JobRun run;
};

// The sample samples/<folder>/<job> through kavelrun in a folder of its own.
Sample run_sample(const std::string& folder, const std::string& job) {
  Sample s;
  s.job = job;
  s.text = kjob::slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / folder / job);
  s.dir = fs::temp_directory_path() / ("kavel_sample_" + job + "_" + std::to_string(::getpid()));
  s.run = kjob::run_job(s.dir, job, s.text);
  return s;
}

// The whole chain ran clean: status 0, every program named started, no message; and in every load case
// the reactions balance the loads, which sum to the given totals (X, Y, Z).
void expect_clean_chain(const Sample& s, const std::vector<std::string>& programs,
                        const std::vector<std::array<double, 3>>& loads) {
  const std::string& out = s.run.out;
  EXPECT_EQ(s.run.status, 0) << out;
  EXPECT_NE(out.find("kavelrun: chain finished\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("## ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("## WARNING"), std::string::npos) << out;
  for (const std::string& p : programs) {
    const size_t at = out.find("kavelrun: " + p);
    ASSERT_NE(at, std::string::npos) << p << " was not started\n" << out;
    const size_t status = out.find("exit status", at);
    ASSERT_NE(status, std::string::npos) << p << " has no exit status\n" << out;
    EXPECT_EQ(out.substr(status, 13), "exit status 0") << p;
  }
  const std::string cor = kjob::slurp(s.dir / (s.job + ".COR"));
  for (size_t c = 0; c < loads.size(); ++c) {
    double load[3] = {}, reaction[3] = {};
    ASSERT_TRUE(kjob::balance_row(cor, static_cast<int>(c) + 1, load, reaction)) << cor;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(load[k], loads[c][k], 1e-6 * (1 + std::fabs(loads[c][k]))) << "case " << c + 1 << " axis " << k;
      EXPECT_NEAR(reaction[k], -loads[c][k], 1e-6 * (1 + std::fabs(loads[c][k]))) << "case " << c + 1 << " axis " << k;
    }
  }
}

// Node coordinates of the data file's JOINT lines ("n C=x y z").
std::map<int, std::array<double, 3>> joints(const std::string& text) {
  std::map<int, std::array<double, 3>> out;
  std::istringstream in(text.substr(text.find("\nJOINT")));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line) && line.find("C=") != std::string::npos) {
    std::istringstream row(line.substr(line.find("C=") + 2));
    std::array<double, 3> c{};
    row >> c[0] >> c[1] >> c[2];
    out[std::stoi(line)] = c;
  }
  return out;
}

struct Bound {
  DResult r;
  int nodes = 0;
};

void bind(const Sample& s, Bound& b) {
  ASSERT_NE(b.r.SetFileName((s.dir / s.job).string().c_str(), 0), 0);
  b.nodes = b.r.GetNodeNum();
}

std::vector<double> case_displacements(Bound& b, int c) {
  std::vector<double> u(static_cast<size_t>(b.nodes) * 6);
  EXPECT_NE(b.r.GetOneCondDisp(c, u.data()), 0) << "load case " << c;
  return u;
}

}  // namespace

// A concrete bracket 4 m long, 0.3 m wide, 0.6 m deep at the support and 0.3 m at its end, in two
// tapered members. With the depth d(x) = d0 + k x the end deflection is the integral of M m / EI,
// I = b d^3 / 12, which in s = d(x) has a closed form:
//   end load P:      12 P / (E b k^3) [ -d1^2 / (2 s^2) + 2 d1 / s + ln s ] from d0 to d1
//   uniform load q:   6 q / (E b k^4) [ -d1^3 / (2 s^2) + 3 d1^2 / s + 3 d1 ln s - s ] from d0 to d1
// The member forces at the support are the statics of a cantilever: shear P and qL, moment PL and qL^2/2.
TEST(Samples, TaperedCantileverDeflectsByItsIntegratedFlexibility) {
  const Sample s = run_sample("tapered", "TAPER1");
  expect_clean_chain(s, {"kavelcore", "taperforce"}, {{0, 0, -20}, {0, 0, -40}});
  const double E = 3e7, b = 0.3, d0 = 0.6, d1 = 0.3, L = 4, P = 20, q = 10;
  const double k = (d1 - d0) / L;
  auto tip_load = [&](double x) { return -d1 * d1 / (2 * x * x) + 2 * d1 / x + std::log(x); };
  auto uniform = [&](double x) { return -d1 * d1 * d1 / (2 * x * x) + 3 * d1 * d1 / x + 3 * d1 * std::log(x) - x; };
  const double want[2] = {12 * P / (E * b * k * k * k) * (tip_load(d1) - tip_load(d0)),
                          6 * q / (E * b * k * k * k * k) * (uniform(d1) - uniform(d0))};
  EXPECT_NEAR(want[0], 4.30757e-3, 1e-8);  // the closed forms themselves, against a midpoint sum
  EXPECT_NEAR(want[1], 2.87974e-3, 1e-8);

  Bound r;
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  const int end = 3;
  for (int c = 1; c <= 2; ++c) {
    const std::vector<double> u = case_displacements(r, c);
    EXPECT_NEAR(-u[(end - 1) * 6 + 2], want[c - 1], 1e-7 * want[c - 1]) << "end deflection, case " << c;
  }
  // Support section of member 1 per force combination (1: end load, 2: uniform load, 3: 1.4 and 1.2).
  const double shear[3] = {P, q * L, 1.4 * P + 1.2 * q * L};
  const double moment[3] = {P * L, q * L * L / 2, 1.4 * P * L + 1.2 * q * L * L / 2};
  for (int c = 1; c <= 3; ++c) {
    std::vector<DFrameForceResult> f;
    ASSERT_NE(r.r.GetOneCombAllTaperForce(c, f), 0) << c;
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(f[0].number, 1);
    ASSERT_GE(f[0].force.size(), 6u);
    // The section at end I, the support: axial force, shear and moment in the 1-2 plane (axis 2 up),
    // shear and moment in the 1-3 plane, torque. The moment is hogging, negative.
    const double* at = f[0].force.data();
    const double expect[6] = {0, shear[c - 1], -moment[c - 1], 0, 0, 0};
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(at[j], expect[j], 1e-9 * moment[c - 1]) << "combination " << c << " value " << j;
  }
  fs::remove_all(s.dir);
}

// A portal frame (columns 0.4 x 0.4 m, 4 m; beam 0.3 x 0.6 m, 6 m; fixed bases) whose left column top is
// tied by a spring link of k = 20000 kN/m to a held neighbour. 50 kN of wind at that node divides
// between the link and the frame in the ratio of their stiffnesses; the frame's sway stiffness with
// beam-to-column stiffness ratio r = (Ib / L) / (Ic / h) is 24 E Ic / h^3 (1 + 6 r) / (4 + 6 r). The link
// force is its stiffness times the node's displacement; the link's anchor is a support, so its force is
// part of the reactions that balance the wind.
TEST(Samples, PortalFrameLinkTakesItsShareOfTheWind) {
  const Sample s = run_sample("link", "LINK1");
  expect_clean_chain(s, {"kavelcore", "beamforce", "linkforce"}, {{50, 0, 0}, {0, 0, -120}});
  const double E = 3e7, Ic = 0.4 * 0.4 * 0.4 * 0.4 / 12, Ib = 0.3 * 0.6 * 0.6 * 0.6 / 12, h = 4, L = 6, k = 20000,
               H = 50;
  const double r_ = (Ib / L) / (Ic / h);
  const double frame = 24 * E * Ic / (h * h * h) * (1 + 6 * r_) / (4 + 6 * r_);

  Bound r;
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  double force[3] = {};
  for (int c = 1; c <= 3; ++c) {
    std::vector<DSpringForceResult> f;
    ASSERT_NE(r.r.GetOneCombAllSpringForce(c, f), 0) << c;
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].nodeI, 3);
    EXPECT_EQ(f[0].nodeJ, 5);
    force[c - 1] = f[0].force;
  }
  // Node 3 moves away from the anchor 1 m to its left: the link is stretched (tension positive).
  for (int c = 1; c <= 2; ++c) {
    const std::vector<double> u = case_displacements(r, c);
    EXPECT_NEAR(force[c - 1], k * u[(3 - 1) * 6 + 0], 1e-9 * H) << "case " << c;
  }
  // The closed form leaves out the members' axial strains (the beam carrying the frame's share to the
  // far column, the columns' overturning forces), which soften this frame by under 1 %.
  EXPECT_NEAR(force[0], H * k / (k + frame), 0.01 * H * k / (k + frame));
  EXPECT_GT(force[0], H * k / (k + frame));
  EXPECT_NEAR(force[2], 1.4 * force[0] + 1.2 * force[1], 1e-9 * H);
  fs::remove_all(s.dir);
}

// The same frame when the neighbour settles 2 mm towards it in case 2: the link pushes the frame, whose
// top moves by k s / (k + K) with the frame's sway stiffness K = (H - f) / u taken from the wind case of
// the same run (plus the beam load's own small sway, the sample's case 2); the reactions, the anchor's
// included, still balance the loads. The element file gives a spring's force over its equations alone, so
// linkforce's force leaves out the settlement's part: the core says so (CORE-54).
TEST(Samples, SettlingLinkAnchorPushesTheFrame) {
  const Sample plain = run_sample("link", "LINK1");
  Bound p;
  ASSERT_NO_FATAL_FAILURE(bind(plain, p));
  const double beam_sway = case_displacements(p, 2)[(3 - 1) * 6 + 0];

  Sample s;
  s.job = "LINK1";
  s.text = plain.text + "DISPLACEMENT\r\n5 DIR1=1 0 0 T=1 U=0 0.002\r\n\r\n";
  s.dir = plain.dir.string() + "_settled";
  s.run = kjob::run_job(s.dir, s.job, s.text);
  EXPECT_EQ(s.run.status, 0) << s.run.out;
  EXPECT_NE(s.run.out.find("## WARNING:CORE-54"), std::string::npos) << s.run.out;
  EXPECT_EQ(s.run.out.find("CORE-52"), std::string::npos) << s.run.out;
  const std::string cor = kjob::slurp(s.dir / "LINK1.COR");
  for (int c = 1; c <= 2; ++c) {
    double load[3] = {}, reaction[3] = {};
    ASSERT_TRUE(kjob::balance_row(cor, c, load, reaction)) << cor;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(load[k] + reaction[k], 0.0, 1e-6) << "case " << c << " axis " << k;
  }
  Bound r;
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  const double k = 20000, H = 50, settle = 0.002;
  const double wind = case_displacements(r, 1)[(3 - 1) * 6 + 0];
  const double frame = (H - k * wind) / wind;
  EXPECT_NEAR(case_displacements(r, 2)[(3 - 1) * 6 + 0], k * settle / (k + frame) + beam_sway, 1e-9);
  fs::remove_all(s.dir);
  fs::remove_all(plain.dir);
}

// A cantilever 3 m long, 0.3 m wide and 0.6 m deep (concrete, E = 3E7, nu = 0.2), clamped over its end
// face, in 8-node solids with rotations (6 x 2 elements) and in 20-node solids (3 elements). Beam theory
// with shear (Timoshenko, kappa = 5/6): the end deflection under the end load P is P L^3 / (3 E I) +
// P L / (kappa G A), under the weight w L^4 / (8 E I) + w L^2 / (2 kappa G A). The clamped face holds
// warping and lateral contraction, and the meshes are coarse, so the solids come out a few per cent
// stiffer: within 4 %. The bending stress at mid-span, top fibre, is M c / I = P (L / 2) (h / 2) / I.
TEST(Samples, BrickCantileversBendAsABeam) {
  struct Case {
    const char* job;
    const char* program;
    bool rotations;
  } cases[] = {{"BRICK8", "hexaforce", true}, {"BRICK20", "quadhexforce", false}};
  const double L = 3, b = 0.3, h = 0.6, E = 3e7, nu = 0.2, P = 100, gamma = 25;
  const double I = b * h * h * h / 12, A = b * h, G = E / (2 * (1 + nu)), kGA = 5.0 / 6.0 * G * A, w = gamma * A;
  const double want[2] = {w * L * L * L * L / (8 * E * I) + w * L * L / (2 * kGA),
                          P * L * L * L / (3 * E * I) + P * L / kGA};
  const double sigma = P * (L / 2) * (h / 2) / I;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.job);
    const Sample s = run_sample("solids", cs.job);
    expect_clean_chain(s, {"kavelcore", cs.program}, {{0, 0, -gamma * L * A}, {0, 0, -P}});
    const std::map<int, std::array<double, 3>> xyz = joints(s.text);
    Bound r;
    ASSERT_NO_FATAL_FAILURE(bind(s, r));
    ASSERT_EQ(static_cast<size_t>(r.nodes), xyz.size());
    for (int c = 1; c <= 2; ++c) {
      const std::vector<double> u = case_displacements(r, c);
      double sum = 0;
      int count = 0;
      for (const auto& [n, x] : xyz)
        if (std::fabs(x[0] - L) < 1e-9) sum += u[(n - 1) * 6 + 2], ++count;
      ASSERT_GT(count, 0);
      EXPECT_NEAR(-sum / count, want[c - 1], 0.04 * want[c - 1]) << "end deflection, case " << c;
      EXPECT_LT(-sum / count, want[c - 1]) << "end deflection, case " << c;
    }
    std::vector<double> st(static_cast<size_t>(r.nodes) * 9);
    ASSERT_NE(cs.rotations ? r.r.GetOneCombSol8rStress(2, st.data()) : r.r.GetOneCombSol21Stress(2, st.data()), 0);
    int top = 0;
    for (const auto& [n, x] : xyz)
      if (std::fabs(x[0] - L / 2) < 1e-9 && std::fabs(x[2] - h) < 1e-9) {
        EXPECT_NEAR(st[(n - 1) * 9 + 0], sigma, 0.02 * sigma) << "node " << n;
        ++top;
      }
    EXPECT_GT(top, 0);
    fs::remove_all(s.dir);
  }
}

// The Pratt truss of samples/truss/PRATT1: four 3 m panels, 3 m deep, pinned at node 1 and on a roller
// at node 5, bars of EA = 2.06E8 x 0.005 kN. Case 1, 100 kN at each inner bottom panel point: the method
// of joints gives 150 kN tension in the bottom chord, 200 kN compression in the top chord, 100 kN in
// the outer verticals and none in the middle one, 150 sqrt 2 compression in the end diagonals and
// 50 sqrt 2 tension in the inner ones. The same for a unit load at node 3 gives n, and virtual work the
// deflection of node 3: sum N n L / EA. Case 2, 40 kN along X at node 8: Clapeyron's theorem holds the
// load's work against the bars' strain energy, P u = sum N^2 L / EA.
TEST(Samples, PrattTrussForcesByTheMethodOfJoints) {
  const Sample s = run_sample("truss", "PRATT1");
  expect_clean_chain(s, {"kavelcore", "barforce"}, {{0, 0, -300}, {40, 0, 0}});
  const double EA = 2.06e8 * 0.005, r2 = std::sqrt(2.0), d = 3 * r2;
  struct Bar {
    int number;
    double N, n, L;  // case 1 force, force of a unit load at node 3, length
  };
  const Bar bars[] = {{1, 150, 0.5, 3},
                      {2, 150, 0.5, 3},
                      {3, 150, 0.5, 3},
                      {4, 150, 0.5, 3},
                      {5, -200, -1, 3},
                      {6, -200, -1, 3},
                      {7, 100, 0, 3},
                      {8, 0, 0, 3},
                      {9, 100, 0, 3},
                      {10, -150 * r2, -0.5 * r2, d},
                      {11, -150 * r2, -0.5 * r2, d},
                      {12, 50 * r2, 0.5 * r2, d},
                      {13, 50 * r2, 0.5 * r2, d}};
  Bound r;
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  std::vector<DMemberEndForces> f[3];
  for (int c = 1; c <= 3; ++c) {
    ASSERT_NE(r.r.GetOneCombAllTrussForce(c, f[c - 1]), 0) << c;
    ASSERT_EQ(f[c - 1].size(), std::size(bars));
  }
  double deflection = 0, energy = 0;
  for (size_t k = 0; k < std::size(bars); ++k) {
    const Bar& b = bars[k];
    ASSERT_EQ(f[0][k].number, b.number);
    ASSERT_EQ(f[0][k].force.size(), 1u);
    EXPECT_NEAR(f[0][k].force[0], b.N, 1e-9 * 300) << "bar " << b.number;
    const double N2 = f[1][k].force[0];
    EXPECT_NEAR(f[2][k].force[0], 1.2 * b.N + 1.4 * N2, 1e-9 * 300) << "bar " << b.number;
    deflection += b.N * b.n * b.L / EA;
    energy += N2 * N2 * b.L / EA;
  }
  EXPECT_NEAR(deflection, (2100 + 1200 * r2) / EA, 1e-9 * deflection);  // chords 900 + 1200, diagonals 900 r2 + 300 r2
  const int mid = 3, loaded = 8;
  EXPECT_NEAR(-case_displacements(r, 1)[(mid - 1) * 6 + 2], deflection, 1e-9 * deflection);
  EXPECT_NEAR(40 * case_displacements(r, 2)[(loaded - 1) * 6 + 0], energy, 1e-9 * energy);
  fs::remove_all(s.dir);
}

// The roller at node 5 settles 10 mm in case 2. The truss is statically determinate, so it follows
// without strain: barforce's forces stay those of the 40 kN alone, which holds only if the settlement's
// share of each bar's force reaches barforce through the element file (the bars' equations leave the
// held freedom out). The truss turns about node 1: node 3 drops by half the settlement more.
TEST(Samples, PrattTrussFollowsASettlingRollerWithoutForce) {
  const Sample plain = run_sample("truss", "PRATT1");
  Sample s;
  s.job = "PRATT1";
  s.text = plain.text + "DISPLACEMENT\r\n5 DIR1=0 0 1 T=1 U=0 -0.01\r\n\r\n";
  s.dir = plain.dir.string() + "_settled";
  s.run = kjob::run_job(s.dir, s.job, s.text);
  expect_clean_chain(s, {"kavelcore", "barforce"}, {{0, 0, -300}, {40, 0, 0}});
  Bound p, r;
  ASSERT_NO_FATAL_FAILURE(bind(plain, p));
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  std::vector<DMemberEndForces> want, got;
  ASSERT_NE(p.r.GetOneCombAllTrussForce(2, want), 0);
  ASSERT_NE(r.r.GetOneCombAllTrussForce(2, got), 0);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k)
    EXPECT_NEAR(got[k].force[0], want[k].force[0], 1e-9 * 40) << "bar " << got[k].number;
  const double drop = case_displacements(p, 2)[(3 - 1) * 6 + 2] - case_displacements(r, 2)[(3 - 1) * 6 + 2];
  EXPECT_NEAR(drop, 0.005, 1e-12);
  fs::remove_all(s.dir);
  fs::remove_all(plain.dir);
}

// The L-shaped pipe run of samples/pipe/PIPE1: clamped at node 1, a = 4 m along X to the bend, b = 3 m
// along Y to the free end; tube 200 x 10 mm, G = E / 2 so that G J = E I. A vertical load P at the free
// end bends both runs and twists the first by P b: the end drops by P (a^3 + b^3) / 3 E I + P a b^2 / G J.
// A load H along Y bends the first run and stretches the second: H a^3 / 3 E I + H b / E A. At the clamp
// the first run carries the shear P, the torque P b and the moment P a.
TEST(Samples, PipeRunBendsAndTwistsAsTwoCantilevers) {
  const Sample s = run_sample("pipe", "PIPE1");
  expect_clean_chain(s, {"kavelcore", "tubeforce"}, {{0, 0, -5}, {0, 4, 0}});
  const double E = 2.06e8, D = 0.2, d = 0.18, pi = std::acos(-1.0);
  const double A = pi * (D * D - d * d) / 4, I = pi * (std::pow(D, 4) - std::pow(d, 4)) / 64, GJ = E / 2 * 2 * I;
  const double a = 4, b = 3, P = 5, H = 4;
  Bound r;
  ASSERT_NO_FATAL_FAILURE(bind(s, r));
  const double drop = P * (a * a * a + b * b * b) / (3 * E * I) + P * a * b * b / GJ;
  const double sway = H * a * a * a / (3 * E * I) + H * b / (E * A);
  EXPECT_NEAR(-case_displacements(r, 1)[(3 - 1) * 6 + 2], drop, 1e-9 * drop);
  EXPECT_NEAR(case_displacements(r, 2)[(3 - 1) * 6 + 1], sway, 1e-9 * sway);
  std::vector<DMemberEndForces> f[3];
  for (int c = 1; c <= 3; ++c) {
    ASSERT_NE(r.r.GetOneCombAllPipeForce(c, f[c - 1]), 0) << c;
    ASSERT_EQ(f[c - 1].size(), 2u);
    ASSERT_EQ(f[c - 1][0].force.size(), 12u);
  }
  // The clamp end of run 1 (axis 1 along X, axis 2 up): axial force, shears 2 and 3, torque, moments
  // about 2 and 3.
  const double* clamp = f[0][0].force.data();
  EXPECT_NEAR(clamp[0], 0, 1e-9 * P);
  EXPECT_NEAR(clamp[1], P, 1e-9 * P);
  EXPECT_NEAR(std::fabs(clamp[3]), P * b, 1e-9 * P * b);
  EXPECT_NEAR(std::fabs(clamp[5]), P * a, 1e-9 * P * a);
  const double* clamp2 = f[1][0].force.data();
  EXPECT_NEAR(std::fabs(clamp2[2]), H, 1e-9 * H);  // the Y load is a shear along axis 3 of run 1
  EXPECT_NEAR(std::fabs(clamp2[4]), H * a, 1e-9 * H * a);
  for (size_t k = 0; k < 2; ++k)
    for (size_t j = 0; j < 12; ++j)
      EXPECT_NEAR(f[2][k].force[j], 1.2 * f[0][k].force[j] + 1.4 * f[1][k].force[j], 1e-9 * P * a) << k << " " << j;
  fs::remove_all(s.dir);
}
