// recovery/tests/frame_programs_test: beamforce, girderforce and taperforce on closed-form members
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {

constexpr double E = 2.0e8, A = 0.01, I = 1.0e-4, G = 8.0e7, J = 2.0e-4;

SysSpec frame_sys(int nstat, int nnode, int neq, int count, int type = 3, const char* word = "FRAM") {
  return group_sys(nstat, nnode, neq, word, count, type);
}

// A cantilever along X fixed at node I, node J free with equations 1..6.
FrameMember cantilever(double L) {
  FrameMember m;
  m.L = L;
  m.eqs = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  m.S = frame_stress_matrix(E, A, I, I, G, J, L);
  return m;
}

FrameFile one_member_file(const FrameMember& m, int nlc) {
  FrameFile ff;
  ff.header = {1, 0, 0, 0, 0, 0, 0};
  ff.single = {0.0};
  ff.secv = std::vector<double>(6, 0.0);
  FrameMember mm = m;
  if (mm.P.empty()) mm.P.assign(9 * nlc, 0.0);
  if (mm.LG.empty()) mm.LG.assign(nlc, 0);
  ff.members = {mm};
  return ff;
}

const char* DATA_HEAD = "SYSTEM\nUNIT=0 U=1\n";

}  // namespace

// Tip load P along Y: |M| = P (L - x), |V| = P at every section; no axial force.
TEST(Beamforce, CantileverTipLoad) {
  const double L = 2.0, P = 10.0;
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=2\n1 SECTION LINE\nT=9\nEND\n");
  write_frame_files(job, "3", one_member_file(cantilever(L), 1));
  job.direct("DIS", {{0, P * L * L * L / (3 * E * I), 0, 0, 0, P * L * L / (2 * E * I)}}, 6);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  FrameForces f = read_frame_forces(job, "U3");
  ASSERT_EQ(f.count, 1);
  ASSERT_EQ(f.ncomb, 1);
  ASSERT_EQ(f.members[0].x.size(), 11u);
  for (int s = 0; s < 11; ++s) {
    double x = f.members[0].x[s];
    EXPECT_NEAR(x, s * L / 10, 1e-12);
    auto F = f.at(0, 0, s);
    EXPECT_NEAR(std::fabs(F[2]), P * (L - x), 1e-6);
    EXPECT_NEAR(std::fabs(F[1]), P, 1e-6);
    EXPECT_NEAR(F[0], 0.0, 1e-9);
  }
  std::string print = job.text(job.path("F3"));
  EXPECT_NE(print.find(" E N D  O F  \" B E A M F O R C E \""), std::string::npos);
  EXPECT_NE(print.find(" 内 力 分 量 的 最 大 值"), std::string::npos);
}

// Uniform load q along Y, once as the uniform span load of the element record and once as a load
// group with a distributed global-Y item: both give q (L - x)^2 / 2, qL^2/2 at the root.
TEST(Beamforce, CantileverUniformLoadTwoWays) {
  const double L = 3.0, q = 4.0;
  JobDir job;
  job.sys(frame_sys(2, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=1\n1 SECTION\nGROUP LINE\nT=2\n");
  FrameMember m = cantilever(L);
  m.P.assign(18, 0.0);
  // case 1: fixed-end data (forces of the member on its joint at I) and the uniform load
  m.P[1] = q * L / 2;
  m.P[5] = q * L * L / 12;
  m.P[7] = q;
  // case 2: the same fixed-end data, the load by a group item (global Y distributed, 0..L)
  m.P[9 + 1] = q * L / 2;
  m.P[9 + 5] = q * L * L / 12;
  m.LG = {0, 1};
  FrameFile ff = one_member_file(m, 2);
  ff.header = {1, 1, 0, 0, 0, 4, 1};
  ff.lint = {1, 4, 14};
  ff.lval = {0.0, q, L, q};
  write_frame_files(job, "3", ff);
  std::vector<double> d = {0, q * std::pow(L, 4) / (8 * E * I), 0, 0, 0, q * std::pow(L, 3) / (6 * E * I)};
  job.direct("DIS", {d, d}, 6);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  FrameForces f = read_frame_forces(job, "U3");
  ASSERT_EQ(f.ncomb, 2);
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 4; ++s) {
      double x = f.members[0].x[s];
      auto F = f.at(0, c, s);
      EXPECT_NEAR(F[2], q * (L - x) * (L - x) / 2, 1e-6) << "comb " << c << " x " << x;
      EXPECT_NEAR(F[1], -q * (L - x), 1e-6);
    }
}

// Simply supported beam under q: qL^2/8 at midspan, zero moment at the supports.
TEST(Beamforce, SimplySupportedMidspan) {
  const double L = 5.0, q = 2.0;
  JobDir job;
  job.sys(frame_sys(1, 2, 2, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nRMAX=0.9\n1\nT=1\n");
  FrameMember m;
  m.L = L;
  m.eqs = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2};
  m.S = frame_stress_matrix(E, A, I, I, G, J, L);
  m.P.assign(9, 0.0);
  m.P[1] = q * L / 2;
  m.P[5] = q * L * L / 12;
  m.P[7] = q;
  write_frame_files(job, "3", one_member_file(m, 1));
  const double th = q * L * L * L / (24 * E * I);
  job.direct("DIS", {{th, -th}}, 2);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  FrameForces f = read_frame_forces(job, "U3");
  EXPECT_NEAR(std::fabs(f.at(0, 0, 1)[2]), q * L * L / 8, 1e-6);
  EXPECT_NEAR(f.at(0, 0, 0)[2], 0.0, 1e-6);
  EXPECT_NEAR(f.at(0, 0, 2)[2], 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(f.at(0, 0, 0)[1]), q * L / 2, 1e-6);
}

// Rigid zones: the sections span the clear length from a to L - b; T above 9 warns and gives 11.
TEST(Beamforce, RigidZonesAndSectionLimit) {
  const double L = 2.0, P = 10.0, a = 0.3, b = 0.2;
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=2\n1\nT=12\n");
  FrameMember m = cantilever(L);
  m.a = a;
  m.b = b;
  write_frame_files(job, "3", one_member_file(m, 1));
  job.direct("DIS", {{0, P * L * L * L / (3 * E * I), 0, 0, 0, P * L * L / (2 * E * I)}}, 6);
  EXPECT_EQ(job.run("beamforce"), 1);  // the warning is the last message of the run
  EXPECT_NE(job.text(job.path("F3")).find("FRAME-51"), std::string::npos);
  FrameForces f = read_frame_forces(job, "U3");
  const auto& x = f.members[0].x;
  ASSERT_EQ(x.size(), 11u);
  EXPECT_DOUBLE_EQ(x.front(), a);
  EXPECT_NEAR(x.back(), L - b, 1e-12);
  EXPECT_NEAR(std::fabs(f.at(0, 0, 0)[2]), P * (L - a), 1e-6);
}

// 1.2 LC1 + 1.4 LC2, and a second combination of LC2 alone; the combination count lands in
// control word 24 of the job record written back.
TEST(Beamforce, LinearCombination) {
  const double L = 2.0, P1 = 10.0, P2 = 4.0;
  JobDir job;
  job.sys(frame_sys(2, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=2\n1\nT=0\nFORCE\n1 C=1.2,1.4\n2 C=0 1\n0\n");
  write_frame_files(job, "3", one_member_file(cantilever(L), 2));
  // LC1 tip load along Y, LC2 tip load along Z
  std::vector<double> d1 = {0, P1 * L * L * L / (3 * E * I), 0, 0, 0, P1 * L * L / (2 * E * I)};
  std::vector<double> d2 = {0, 0, P2 * L * L * L / (3 * E * I), 0, -P2 * L * L / (2 * E * I), 0};
  job.direct("DIS", {d1, d2}, 6);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  FrameForces f = read_frame_forces(job, "U3");
  ASSERT_EQ(f.ncomb, 2);
  auto root1 = f.at(0, 0, 0);
  EXPECT_NEAR(std::fabs(root1[2]), 1.2 * P1 * L, 1e-6);
  EXPECT_NEAR(std::fabs(root1[4]), 1.4 * P2 * L, 1e-6);
  EXPECT_NEAR(std::fabs(root1[3]), 1.4 * P2, 1e-6);
  auto root2 = f.at(0, 1, 0);
  EXPECT_NEAR(root2[2], 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(root2[4]), P2 * L, 1e-6);
  std::string sys = job.bytes("SYS");
  int32_t cw24;
  std::memcpy(&cw24, &sys[704 + 4 * 23], 4);
  EXPECT_EQ(cw24, 2);
}

// Sections of the force file with a component at or above rmax times that component's maximum.
int sections_within(const JobDir& job, double rmax) {
  FrameForces f = read_frame_forces(job, "U3");
  double mx[6] = {0, 0, 0, 0, 0, 0};
  for (const auto& m : f.members)
    for (const auto& F : m.F)
      for (int c = 0; c < 6; ++c) mx[c] = std::max(mx[c], std::fabs(F[c]));
  int listed = 0;
  for (const auto& m : f.members)
    for (const auto& F : m.F) {
      bool hit = false;
      for (int c = 0; c < 6; ++c) hit = hit || (mx[c] > 1e-6 && std::fabs(F[c]) >= rmax * mx[c]);
      listed += hit;
    }
  return listed;
}

// Rows of the print file's list of sections near the maxima.
int listed_in_print(const JobDir& job) {
  std::string print = job.text(job.path("F3"));
  std::size_t p = print.find(std::string(113, '-'));
  if (p == std::string::npos) return -1;
  std::size_t end = print.find(" E N D", p);
  int lines = 0;
  for (std::size_t q = print.find('\n', p); q < end; q = print.find('\n', q + 1)) ++lines;
  return lines - 3;  // the end of the rule, the column line, the empty line before the end
}

// A chain of members with arbitrary displacements: a work array too small for all vectors runs
// out of core and must give the same bytes; one too small for a single member stops cleanly.
TEST(Beamforce, OutOfCoreGivesIdenticalForceFile) {
  const int nmem = 29, nnode = nmem + 1, neq = 6 * nnode, nlc = 3;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1e-3, 1e-3);
  FrameFile ff = frame_chain(
      nmem, nlc, E, A, I, 2 * I, G, J, [](int i) { return 1.0 + 0.1 * i; }, [&] { return 1e3 * u(rng); });
  for (int i = 3; i < nmem; i += 4) ff.members[i].kind = 2;  // some members take only new span loads
  std::vector<std::vector<double>> dis(nlc, std::vector<double>(neq));
  for (auto& v : dis)
    for (auto& x : v) x = u(rng);
  std::string data = std::string(DATA_HEAD) + "FRAME\nO=2\n1\nT=3 G=28\nCOMB\n1 C=1 1 1\n2 C=-1 0 2\n3 C=0 0.5\n0\n";
  auto make = [&](JobDir& job) {
    job.sys(frame_sys(nlc, nnode, neq, nmem));
    job.data(data);
    write_frame_files(job, "3", ff);
    job.direct("DIS", dis, neq);
  };
  JobDir in, out, tiny;
  make(in);
  make(out);
  make(tiny);
  ASSERT_EQ(in.run("beamforce"), 0) << in.text("beamforce.out");
  ASSERT_EQ(out.run("beamforce", "/K:6"), 0) << out.text("beamforce.out");
  ASSERT_GT(in.bytes("U3").size(), 1000u);
  EXPECT_EQ(in.bytes("U3"), out.bytes("U3"));
  // the members within 95 % of each component's maximum, counted from the force file
  int listed = sections_within(in, 0.95);
  EXPECT_GT(listed, 0);
  EXPECT_EQ(listed_in_print(in), listed);
  EXPECT_EQ(tiny.run("beamforce", "/K:5"), 2);
  EXPECT_NE(tiny.text("beamforce.out").find("FORCES-02"), std::string::npos) << tiny.text("beamforce.out");
}

// More sections than the list of candidates holds reach the running maxima when they are computed
// (axial forces growing along the chain, 50 combinations within 2.5 % of each other): the list keeps
// only what can still reach RMAX of the final maxima and must end as the count from the force file.
TEST(Beamforce, NearMaximumListSurvivesManyCandidates) {
  const int nmem = 1000, nnode = nmem + 1, neq = 6 * nnode, ncomb = 50;
  FrameFile ff = frame_chain(
      nmem, 1, E, A, I, 2 * I, G, J, [](int) { return 1.0; }, [] { return 0.0; });
  std::vector<double> d(neq, 0.0);
  for (int i = 0; i < nnode; ++i) d[6 * static_cast<std::size_t>(i)] = 1e-6 * i * i;  // N_i grows as 2i + 1
  std::string data = std::string(DATA_HEAD) + "FRAME\nO=2\n1\nT=9 G=" + std::to_string(nmem - 1) + "\nCOMB\n";
  for (int n = 1; n <= ncomb; ++n) data += std::to_string(n) + " C=" + std::to_string(1.0 + 0.0005 * n) + "\n";
  data += "0\nDELE\nM=3\n1\n0\n0\n";
  JobDir job;
  job.sys(frame_sys(1, nnode, neq, nmem));
  job.data(data);
  write_frame_files(job, "3", ff);
  job.direct("DIS", {d}, neq);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  const int listed = sections_within(job, 0.95);
  EXPECT_GT(listed, 11 * ncomb);  // several members reach 95 % of the last one
  EXPECT_EQ(listed_in_print(job), listed);
}

// A combination number beyond the table is refused.
TEST(Beamforce, CombinationNumberOutOfRangeStops) {
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=2\n1\nT=0\nFORC\n1 C=1\n3 C=2\n0\n");
  write_frame_files(job, "3", one_member_file(cantilever(1.0), 1));
  job.direct("DIS", {{0, 1e-3, 0, 0, 0, 1e-3}}, 6);
  EXPECT_EQ(job.run("beamforce"), 2);
  EXPECT_NE(job.text("beamforce.out").find("FORCE-03"), std::string::npos);
}

// girderforce writes NAME.U30 in the layout the steel check reads: 16-byte header with the member
// count at offset 4, per member 12 bytes, the section count, n*8 + 4 bytes, then n*56 bytes per
// combination.
TEST(Girderforce, ForceFileOffsets) {
  const double L = 2.0, P = 10.0;
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1, 30, "SFRA"));
  job.data(std::string(DATA_HEAD) + "SFRAME\nO=2\n1\nT=1\n");
  write_frame_files(job, "30", one_member_file(cantilever(L), 1));
  job.direct("DIS", {{0, P * L * L * L / (3 * E * I), 0, 0, 0, P * L * L / (2 * E * I)}}, 6);
  ASSERT_EQ(job.run("girderforce"), 0) << job.text("girderforce.out");
  std::string u = job.bytes("U30");
  const int n = 3, ncomb = 1;
  ASSERT_EQ(u.size(), 16u + 12 + 4 + n * 8 + 4 + ncomb * n * 56);
  int32_t count, ns;
  std::memcpy(&count, &u[4], 4);
  std::memcpy(&ns, &u[16 + 12], 4);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ns, n);
  double m0;  // moment at the root: first section record, third value
  std::memcpy(&m0, &u[16 + 12 + 4 + n * 8 + 4 + 4 + 16], 8);
  EXPECT_NEAR(std::fabs(m0), P * L, 1e-6);
  EXPECT_NE(job.text(job.path("F30")).find("G I R D E R F O R C E"), std::string::npos);
  EXPECT_FALSE(job.exists("RN"));
}

// A solid round cantilever of length L tapering from radius rI to rJ, under only an area-proportional
// load p along axis 2, run through taperforce; its forces read back from NAME.U7.
void run_round_taper(JobDir& job, double L, double p, double rI, double rJ, FrameForces& f) {
  job.sys(frame_sys(1, 2, 6, 1, 7, "VFRA"));
  job.data(std::string(DATA_HEAD) + "VFRAME\nO=2\n1\nT=3\n");
  FrameFile ff;
  ff.header = {1, 0, 0, 0, 0, 0};
  ff.single = {0.0};
  ff.secv = {rI, 0, 0, 0, 0, 0, rJ, 0, 0, 0, 0, 0, 0.0};
  FrameMember m = cantilever(L);
  m.P.assign(12, 0.0);
  m.P[10] = p;
  m.LG = {0};
  ff.members = {m};
  write_frame_files(job, "7", ff);
  job.direct("DIS", {std::vector<double>(6, 0.0)}, 6);
  ASSERT_EQ(job.run("taperforce"), 0) << job.text("taperforce.out");
  f = read_frame_forces(job, "U7");
}

// Tapered member of constant area A0 under an area-proportional load p along axis 2 (and nothing
// else): shear p A0 x, moment p A0 x^2 / 2 from end I.
TEST(Taperforce, AreaProportionalLoad) {
  const double L = 4.0, p = 3.0, r0 = 0.1, A0 = M_PI * r0 * r0;
  JobDir job;
  FrameForces f;
  ASSERT_NO_FATAL_FAILURE(run_round_taper(job, L, p, r0, r0, f));
  for (int sct = 0; sct < 5; ++sct) {
    double x = f.members[0].x[sct];
    auto F = f.at(0, 0, sct);
    EXPECT_NEAR(F[1], p * A0 * x, 1e-12);
    EXPECT_NEAR(F[2], p * A0 * x * x / 2, 1e-12);
  }
  EXPECT_NE(job.text(job.path("F7")).find("V F R A M E"), std::string::npos);
}

// A solid round member whose radius grows linearly from r0 to 2 r0: the area is quadratic along the
// member, so the five-point rule is exact: shear p * int A, moment p * int (x - t) A(t) dt.
TEST(Taperforce, LinearlyTaperedRoundMember) {
  const double L = 4.0, p = 3.0, r0 = 0.1;
  JobDir job;
  FrameForces f;
  ASSERT_NO_FATAL_FAILURE(run_round_taper(job, L, p, r0, 2 * r0, f));
  // A(t) = pi r0^2 (1 + t/L)^2
  auto W = [&](double x) { return M_PI * r0 * r0 * L / 3 * (std::pow(1 + x / L, 3) - 1); };
  auto Mx = [&](double x) {
    // int_0^x (x - t) A(t) dt = int_0^x W(t) dt
    return M_PI * r0 * r0 * L / 3 * (L / 4 * (std::pow(1 + x / L, 4) - 1) - x);
  };
  for (int sct = 0; sct < 5; ++sct) {
    double x = f.members[0].x[sct];
    auto F = f.at(0, 0, sct);
    EXPECT_NEAR(F[1], p * W(x), 1e-12) << x;
    EXPECT_NEAR(F[2], p * Mx(x), 1e-12) << x;
  }
}

// Stresses at a chosen section of a rectangular cantilever: bending stress M c / I at the top edge,
// 1.5 V / A at the centre, and with N = 2 the largest bending stress M / W.
TEST(Beamforce, StressesAtSpecifiedSection) {
  const double L = 2.0, P = 10.0;
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1));
  job.data(std::string(DATA_HEAD) + "FRAME\nO=2 N=2\n1 Q=0.018,0.009,0.18 X=0,0 Y=0.3,0\nT=1 J=1\n");
  FrameFile ff = one_member_file(cantilever(L), 1);
  ff.header = {1, 0, 0, 2, 1, 0, 0};
  ff.tables = {Rec().is({1, 1, 2}).ds({0.3, 0, 0, 0.6, 0, 0, 0, 0, 0.18, 0.0054, 0.00135, 0}).ds({0, 0})};
  write_frame_files(job, "3", ff);
  job.direct("DIS", {{0, P * L * L * L / (3 * E * I), 0, 0, 0, P * L * L / (2 * E * I)}}, 6);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  std::string print = job.text(job.path("F3"));
  EXPECT_NE(print.find("S T A T I C      M O M E N T"), std::string::npos);
  EXPECT_NE(print.find("S T R E S S E S  A T  S P E C I F I E D"), std::string::npos);
  EXPECT_NE(print.find("      1111.111      "), std::string::npos);     // M / W1 at section 1
  EXPECT_NE(print.find("     -1111.111"), std::string::npos) << print;  // sigma = -y M / I at y = 0.3
  EXPECT_NE(print.find("       -83.333"), std::string::npos);           // tau = 1.5 V / A, V = -10
}

// The reinforcement file: parameters with their defaults in kN-m (a key with the wrong number of
// values keeps its defaults), the member record, and one type-code record per combination.
TEST(Beamforce, ReinforcementFile) {
  JobDir job;
  job.sys(frame_sys(1, 2, 6, 1));
  job.data(std::string(DATA_HEAD) +
           "FRAME\nO=2\n1\nT=0 I=1.1,1.2,1.3,1.4 THKT=0.04\nREIN\nI=2 F=360000 K=0.5,0.5 V=200000,1.0\n"
           "FORC\n1 C=1 T=5\n2 C=2 T=7\n0\n");
  FrameMember m = cantilever(2.0);
  m.a = 0.1;
  FrameFile ff = one_member_file(m, 1);
  ff.single = {9.0};
  ff.secv = {1, 2, 3, 4, 5, 6};
  write_frame_files(job, "3", ff);
  job.direct("DIS", {{0, 1e-3, 0, 0, 0, 1e-3}}, 6);
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  auto recs = job.records("RN");
  ASSERT_EQ(recs.size(), 1u + 1 + 2);
  RecIn h = recs[0];
  ASSERT_EQ(h.b.size(), 4u + 14 * 8);
  EXPECT_EQ(h.i(), 2);
  const double want[14] = {300000, 300000, 0.544, 0.544, 0.35, 0.004, 0.8, 0.008, 2, 0.008, 2, 200000, 1.0, 0.7};
  for (double w : want) EXPECT_DOUBLE_EQ(h.d(), w);
  RecIn r = recs[1];
  ASSERT_EQ(r.b.size(), 4u * 8 + 4 + 4 * 8 + 8 + 6 * 8 + 3 * 8);
  EXPECT_DOUBLE_EQ(r.d(), 0.1);    // a
  EXPECT_DOUBLE_EQ(r.d(), 0.0);    // b
  EXPECT_DOUBLE_EQ(r.d(), 0.04);   // cover, tension side
  EXPECT_DOUBLE_EQ(r.d(), 0.035);  // cover, compression side (default 0.035 m)
  EXPECT_EQ(r.i(), 1);
  for (double f : {1.1, 1.2, 1.3, 1.4}) EXPECT_DOUBLE_EQ(r.d(), f);
  EXPECT_DOUBLE_EQ(r.d(), 9.0);
  for (double f : {1, 2, 3, 4, 5, 6}) EXPECT_DOUBLE_EQ(r.d(), f);
  EXPECT_DOUBLE_EQ(r.d(), 1.9);  // clear length
  EXPECT_EQ(recs[2].i(), 5);
  EXPECT_EQ(recs[3].i(), 7);
  EXPECT_NE(job.text(job.path("F3")).find(" STRENGTH OF STEEL RESISTANCE AGAINST TENSION  -------  =  300000.000"),
            std::string::npos);
}
