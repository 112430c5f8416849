// kavelresult member-force tests: truss, pipe and thin-walled member force files written by our own
// force programs from small element files, read back through DResult and compared with closed-form
// statics and with the programs' own arithmetic; a cut file and a missing file give failure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "recovery/tests/job_fixture.h"
#include "kavelresult/DResult.h"

using rtest::JobDir;
using rtest::Rec;

namespace {
const char* kHead = "SYSTEM\nUNIT=0 U=1\n";

// NAME.ID with no master nodes: the reader needs the node table to bind.
void write_id(JobDir& job, int nodes) {
  job.seq("ID", {Rec().i(nodes).i(7).i(7 * nodes), Rec().is(std::vector<int>(7 * size_t(nodes), 0))});
}

void cut(const JobDir& job, const std::string& ext, int drop) {
  namespace fs = std::filesystem;
  fs::resize_file(job.path(ext), fs::file_size(job.path(ext)) - drop);
}
}  // namespace

// Two bars at 45 degrees carry a load P hung from their common node: N = P / sqrt(2) each (member 1
// also carries an initial 0.25). All three ways of reading agree; a cut file fails.
TEST(TrussForces, TwoBarTrussByStatics) {
  const double EA = 1.0e5, L = std::sqrt(2.0), P = 7.0, k = EA / L, s = 1.0 / std::sqrt(2.0);
  JobDir job;
  job.sys(rtest::group_sys(1, 3, 2, "TRUS", 2, 8));
  write_id(job, 3);
  job.data(std::string(kHead) + "TRUSS\nO=1\n");
  job.seq(
      "T8",
      {Rec().i(4).i(1).i(11).is({0, 0, 1, 2}), Rec().i(0).d(0.0).ds({0.25, 0, 0, 0}).ds({-k * s, k * s, k * s, -k * s}),
       Rec().i(4).i(1).i(12).is({0, 0, 1, 2}), Rec().i(0).d(0.0).ds({0, 0, 0, 0}).ds({k * s, k * s, -k * s, -k * s})});
  job.direct("DIS", {{0.0, -P * L / EA}}, 2);
  ASSERT_EQ(job.run("barforce"), 0) << job.text("barforce.out");

  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1);
  std::vector<DMemberEndForces> all;
  ASSERT_EQ(r.GetOneCombAllTrussForce(1, all), 1);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].number, 11);
  EXPECT_EQ(all[1].number, 12);
  ASSERT_EQ(all[0].force.size(), 1u);
  EXPECT_NEAR(all[0].force[0], P / std::sqrt(2.0) + 0.25, 1e-9);
  EXPECT_NEAR(all[1].force[0], P / std::sqrt(2.0), 1e-9);
  EXPECT_EQ(r.GetOneCombAllTrussForce(2, all), 0);

  std::ifstream in;
  DMemberEndForces m;
  std::vector<int> seen;
  while (r.RecycleGetOneTrussForce(in, m)) {
    seen.push_back(m.number);
    ASSERT_EQ(m.force.size(), 1u);
  }
  EXPECT_EQ(seen, (std::vector<int>{11, 12}));
  ASSERT_EQ(r.GetOneTrussAllCombForce(12, m), 1);
  EXPECT_NEAR(m.force[0], P / std::sqrt(2.0), 1e-9);
  EXPECT_EQ(r.GetOneTrussAllCombForce(13, m), 0);

  cut(job, "U8", 4);
  EXPECT_EQ(r.GetOneCombAllTrussForce(1, all), 0);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(r.GetOneTrussAllCombForce(12, m), 0);
  EXPECT_TRUE(m.force.empty());
  std::filesystem::remove(job.path("U8"));
  EXPECT_EQ(r.GetOneCombAllTrussForce(1, all), 0);
}

// A bend (18 values: I, middle, J) and a straight pipe (12): initial values plus S times the
// displacements, computed here independently of the program.
TEST(PipeForces, BendAndStraightPipe) {
  JobDir job;
  job.sys(rtest::group_sys(1, 2, 3, "PIPE", 2, 10));
  write_id(job, 2);
  job.data(std::string(kHead) + "PIPE\nO=2\n");
  std::vector<double> S18(36), T18(18), S12(12), T12(12);
  for (int i = 0; i < 36; ++i) S18[i] = i + 1.0;
  for (int i = 0; i < 18; ++i) T18[i] = 100.0 * i;
  for (int i = 0; i < 12; ++i) S12[i] = -1.0 - i, T12[i] = 0.5;
  std::vector<int> eqA(12, 0), eqB(12, 0);
  eqA[0] = 1;
  eqA[1] = 3;
  eqB[0] = 2;
  job.seq("T10", {Rec().i(2).i(18).i(5).i(0).is(eqA), Rec().ds(S18).ds(T18), Rec().i(1).i(12).i(6).i(0).is(eqB),
                  Rec().ds(S12).ds(T12)});
  const double d1 = 0.1, d2 = 0.2, d3 = 0.3;
  job.direct("DIS", {{d1, d2, d3}}, 3);
  ASSERT_EQ(job.run("tubeforce"), 0) << job.text("tubeforce.out");

  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("SYS").c_str(), 0), 1);
  std::vector<DMemberEndForces> all;
  ASSERT_EQ(r.GetOneCombAllPipeForce(1, all), 1);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].number, 5);
  ASSERT_EQ(all[0].values, 18);
  ASSERT_EQ(all[1].values, 12);
  for (int c = 0; c < 18; ++c) EXPECT_NEAR(all[0].force[c], T18[c] + S18[c] * d1 + S18[18 + c] * d3, 1e-12);
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(all[1].force[c], 0.5 + S12[c] * d2, 1e-12);

  std::ifstream in;
  DMemberEndForces m;
  ASSERT_EQ(r.RecycleGetOnePipeForce(in, m), 1);
  EXPECT_EQ(m.number, 5);
  EXPECT_EQ(m.force, all[0].force);
  ASSERT_EQ(r.RecycleGetOnePipeForce(in, m), 1);
  EXPECT_EQ(m.force, all[1].force);
  EXPECT_EQ(r.RecycleGetOnePipeForce(in, m), 0);
  EXPECT_FALSE(in.is_open());

  cut(job, "U10", 50);  // into the straight pipe's record
  std::ifstream in2;
  EXPECT_EQ(r.RecycleGetOnePipeForce(in2, m), 1);
  EXPECT_EQ(r.RecycleGetOnePipeForce(in2, m), 0);
  EXPECT_EQ(r.GetOneCombAllPipeForce(1, all), 0);
  EXPECT_TRUE(all.empty());
}

// Thin-walled members with unit transformations and zero end angles: end values P - K d come back
// with the program's sign and order convention (axial, Q2, M2, Q3, M3, torque at I, then at J).
TEST(CframeForces, EndForcesOfTwoMembers) {
  JobDir job;
  job.sys(rtest::group_sys(1, 2, 12, "CFRA", 2, 6));
  job.data(std::string(kHead) + "CFRAME\nO=2\n");
  const auto want = rtest::write_thin_walled_pair(job);
  ASSERT_EQ(job.run("warpforce"), 0) << job.text("warpforce.out");

  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("").c_str(), 2), 1);
  std::vector<DMemberEndForces> all;
  ASSERT_EQ(r.GetOneCombAllCframeForce(1, all), 1);
  ASSERT_EQ(all.size(), 2u);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(all[m].number, m + 1);
    ASSERT_EQ(all[m].force.size(), 12u);
    for (int c = 0; c < 12; ++c) EXPECT_NEAR(all[m].force[c], want[m][c], 1e-12) << m << " " << c;
  }
  DMemberEndForces one;
  ASSERT_EQ(r.GetOneCframeAllCombForce(2, one), 1);
  EXPECT_EQ(one.force, all[1].force);
  cut(job, "U6", 1);
  EXPECT_EQ(r.GetOneCombAllCframeForce(1, all), 0);
  EXPECT_EQ(r.GetOneCframeAllCombForce(2, one), 0);
}
