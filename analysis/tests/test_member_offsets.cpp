// Frame members through the whole chain (kavelcore, beamforce) where their forces come from beyond the
// load records: end offsets (ECC=) and prestress cables (PRE=, MPL=). The member forces read back
// through the result reader agree with the statics of the members.
#include <gtest/gtest.h>
#include <unistd.h>

#include <kavelresult/DResult.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

// The member forces of combination 1 of the job run from text, member by member.
std::vector<DFrameForceResult> run_frame_forces(const std::string& job, const std::string& text, std::string& out) {
  const fs::path dir = fs::temp_directory_path() / ("kavel_" + job + "_" + std::to_string(::getpid()));
  const kjob::JobRun run = kjob::run_job(dir, job, text);
  out = run.out;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("kavelrun: chain finished\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("## ERROR"), std::string::npos) << run.out;
  std::vector<DFrameForceResult> f;
  DResult r;
  if (r.SetFileName((dir / job).string().c_str(), 0) != 0) r.GetOneCombAllFrameForce(1, f);
  fs::remove_all(dir);
  return f;
}

}  // namespace

// A cantilever 4 m long whose member runs 0.3 m above its nodes, pulled by 10 kN along its axis at the
// free node: the pull acts 0.3 m below the member, which carries N = P and the sagging moment P e at
// every section, and no shear.
TEST(MemberOffsets, OffsetCantileverCarriesTheAxialForceAndItsMoment) {
  const double P = 10, e = 0.3;
  const std::string text =
      "SYSTEM:\r\nN=2 L=1 U=1 0 UNIT=0\r\n\r\nFORCE\r\n 1 C=1 T=0\r\n 0\r\n\r\nRESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\n"
      "LOADS\r\n2 L=1 F=10 0 0 0 0 0\r\n\r\nJOINT\r\n1 C=0 0 0\r\n2 C=4 0 0\r\n\r\n"
      "FRAME\r\n1 0 0 O=2\r\n1 A=0.01 J=2E-5 I=3E-5 1.2E-5 E=2E8 G=8E7 C=0\r\n"
      "1 1 2 M=1 DIR2=0 0 1 T=3 E=0 0 R=0 0 0 0 0 0 ECC=0.3 0 0.3 0 L=0 ACT=1\r\n\r\n";
  std::string out;
  const std::vector<DFrameForceResult> f = run_frame_forces("OFFSET1", text, out);
  ASSERT_EQ(f.size(), 1u) << out;
  ASSERT_EQ(f[0].force.size(), 5u * 6) << out;
  const double want[6] = {P, 0, P * e, 0, 0, 0};
  for (size_t s = 0; s < 5; ++s)
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(f[0].force[s * 6 + k], want[k], 1e-6 * P) << "section " << s << " value " << k;
}

// A beam 8 m long over three nodes, held at both ends, with a straight cable of 900 kN 0.2 m above its
// axis over both members: it can neither shorten nor bend, so each member carries the cable's tension
// at its offset: N = T and the hogging moment -T e at every section, no shear. With the same beam on a
// pin and a roller and the cable draped 0.25 m below the axis at midspan, the beam cambers freely and
// the members, with their cable, carry nothing.
TEST(MemberOffsets, CablesGiveTheForcesOfTheMembersWithTheirCables) {
  const double T = 900, e = 0.2;
  struct Case {
    const char* restraints;
    const char* sags;
    double N, M;
  } cases[] = {
      {"1 R=1 1 1 1 1 1\r\n3 R=1 1 1 1 1 1", "0.2 0.2 0.2", T, -T * e},
      {"1 R=1 1 1 1 0 0\r\n3 R=0 1 1 0 0 0", "0 -0.25 0", 0, 0},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("SYSTEM:\r\nN=3 L=1 U=1 0 UNIT=0\r\n\r\nFORCE\r\n 1 C=1 T=0\r\n 0\r\n\r\nRESTRAINT\r\n") +
        c.restraints +
        "\r\n\r\nJOINT\r\n1 C=0 0 0\r\n2 C=4 0 0\r\n3 C=8 0 0\r\n\r\n"
        "FRAME\r\n1 0 0 O=2 PRE=1 P=1\r\n1 A=0.18 J=1E-2 I=5.4E-3 2E-3 E=3E7 G=1.2E7 C=1E-5\r\n"
        "1 D=" +
        c.sags +
        " T=900 L=8\r\n"
        "1 1 2 M=1 DIR2=0 0 1 T=3 E=0 0 R=0 0 0 0 0 0 &\r\n MPL=1 0 4 L=0 ACT=1\r\n"
        "2 2 3 M=1 DIR2=0 0 1 T=3 E=0 0 R=0 0 0 0 0 0 &\r\n MPL=1 4 8 L=0 ACT=1\r\n\r\n";
    std::string out;
    const std::vector<DFrameForceResult> f = run_frame_forces("CABLE1", text, out);
    ASSERT_EQ(f.size(), 2u) << out;
    EXPECT_EQ(out.find("## WARNING"), std::string::npos) << out;
    const double want[6] = {c.N, 0, c.M, 0, 0, 0};
    for (const DFrameForceResult& m : f) {
      ASSERT_EQ(m.force.size(), 5u * 6) << out;
      for (size_t s = 0; s < 5; ++s)
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(m.force[s * 6 + k], want[k], 1e-6 * T)
              << c.sags << " member " << m.number << " section " << s << " value " << k;
    }
  }
}
