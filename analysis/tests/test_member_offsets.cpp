// Frame members through the whole chain (kavelcore, beamforce) where their loads come from beyond the
// member line's span loads: end offsets (ECC=). The member forces read back through the result reader
// agree with the statics of the members.
#include <gtest/gtest.h>
#include <unistd.h>

#include <kavelresult/DResult.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kavelrun_job.h"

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
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(f[0].force[s * 6 + k], want[k], 1e-6 * P) << "section " << s << " value " << k;
}
