// recovery/tests/chain_test: the analysis core and beamforce on closed-form frame jobs
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {

const char* PROPERTY = "1 A=0.01 J=2E-5 I=3E-5 1.2E-5 G=8E7 E=2E8 C=0\n";

// Members along X from node 1; axis 2 is global Z, so loads along Z bend in the 1-2 plane.
std::string frame_job(int nmem, double L, const std::string& restraint, const std::string& loads, int ncase,
                      const std::string& loadlines, const std::string& member_keys, const std::string& tail = "") {
  std::string t = "SYSTEM:\nN=" + std::to_string(nmem + 1) + " L=" + std::to_string(ncase) + " U=1 0 UNIT=0\n\n";
  t += "RESTRAINT\n" + restraint + "\n" + loads + "\nJOINT\n";
  for (int i = 0; i <= nmem; ++i) t += std::to_string(i + 1) + " C=" + std::to_string(L * i / nmem) + " 0 0\n";
  int nlg = 0;
  for (char c : loadlines) nlg += c == '\n';
  t += "\nFRAME\n1 " + std::to_string(nlg) + " 0 O=2\n" + PROPERTY + loadlines;
  for (int i = 1; i <= nmem; ++i)
    t += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + " M=1 DIR2=0 0 1 " + member_keys +
         "\n";
  return t + "\n" + tail;
}

void run_chain(JobDir& job, const std::string& text) {
  std::ofstream(job.path(""), std::ios::binary) << text;
  ASSERT_EQ(job.run("kavelcore"), 0) << job.text("kavelcore.out");
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
}

}  // namespace

// Closed forms through the chain, one job each: moment |M(x)| and shear |V(x)| at every section.
TEST(Chain, CantileverAndSimpleBeamClosedForms) {
  const double L = 2.0, P = 10.0, w = 2.5, a = 0.3, b = 0.2;
  struct Case {
    const char* name;
    std::string text;
    double x0;  // first section
    double (*M)(double x);
    double (*V)(double x);
  };
  const Case cases[] = {
      {"tip load", frame_job(1, L, "1 R=1 1 1 1 1 1\n", "LOADS\n2 L=1 F=0 0 -10 0 0 0\n", 1, "", "T=9 L=0"), 0.0,
       [](double x) { return 10.0 * (2.0 - x); }, [](double) { return 10.0; }},
      {"uniform load", frame_job(1, L, "1 R=1 1 1 1 1 1\n", "", 1, "1 PZ=0 -2.5 -1 -2.5\n", "T=9 L=1"), 0.0,
       [](double x) { return 2.5 * (2.0 - x) * (2.0 - x) / 2; }, [](double x) { return 2.5 * (2.0 - x); }},
      {"rigid zones",
       frame_job(1, L, "1 R=1 1 1 1 1 1\n", "LOADS\n2 L=1 F=0 0 -10 0 0 0\n", 1, "", "T=4 E=0.3 0.2 L=0"), a,
       [](double x) { return 10.0 * (2.0 - x); }, [](double) { return 10.0; }},
      {"simple beam", frame_job(1, L, "1 R=1 1 1 1 0 0\n2 R=0 1 1 1 0 0\n", "", 1, "1 PZ=0 -2.5 -1 -2.5\n", "T=1 L=1"),
       0.0, [](double x) { return 2.5 * x * (2.0 - x) / 2; }, [](double x) { return std::fabs(2.5 * (1.0 - x)); }},
  };
  (void)P, (void)w, (void)b;
  for (const Case& c : cases) {
    JobDir job;
    run_chain(job, c.text);
    if (HasFatalFailure()) return;
    FrameForces f = read_frame_forces(job, "U3");
    ASSERT_EQ(f.count, 1) << c.name;
    const auto& x = f.members[0].x;
    EXPECT_NEAR(x.front(), c.x0, 1e-12) << c.name;
    for (std::size_t s = 0; s < x.size(); ++s) {
      auto F = f.at(0, 0, static_cast<int>(s));
      EXPECT_NEAR(std::fabs(F[2]), c.M(x[s]), 1e-6) << c.name << " x " << x[s];
      EXPECT_NEAR(std::fabs(F[1]), c.V(x[s]), 1e-6) << c.name << " x " << x[s];
      EXPECT_NEAR(F[0], 0.0, 1e-6) << c.name;
    }
  }
}

// 1.2 LC1 + 1.4 LC2 on a cantilever of ten members: LC1 a tip load along Z, LC2 along Y; the run in
// core and the run with a work array that forces element blocks give the same force file, and the
// blocked run really reads the core's read-ahead file.
TEST(Chain, CombinationInCoreAndOutOfCore) {
  const double L = 2.0;
  std::string text = frame_job(10, L, "1 R=1 1 1 1 1 1\n", "LOADS\n11 L=1 F=0 0 -10 0 0 0\n11 L=2 F=0 -4 0 0 0 0\n", 2,
                               "", "T=3 L=0 0", "FORCE\n1 C=1.2 1.4\n2 C=1 0\n0\n");
  JobDir in, out;
  run_chain(in, text);
  if (HasFatalFailure()) return;
  FrameForces f = read_frame_forces(in, "U3");
  ASSERT_EQ(f.count, 10);
  ASSERT_EQ(f.ncomb, 2);
  auto root = f.at(0, 0, 0);
  EXPECT_NEAR(std::fabs(root[2]), 1.2 * 10 * L, 1e-6);
  EXPECT_NEAR(std::fabs(root[4]), 1.4 * 4 * L, 1e-6);
  EXPECT_NEAR(std::fabs(f.at(0, 1, 0)[4]), 0.0, 1e-6);
  std::ofstream(out.path(""), std::ios::binary) << text;
  ASSERT_EQ(out.run("kavelcore"), 0);
  ASSERT_EQ(out.run("beamforce", "/K:3"), 0) << out.text("beamforce.out");
  EXPECT_EQ(in.bytes("U3"), out.bytes("U3"));
  std::filesystem::remove(out.path("K3"));
  EXPECT_EQ(out.run("beamforce", "/K:3"), 2);
}
