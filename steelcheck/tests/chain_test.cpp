// girderforce → garv: a steel cantilever column whose root carries the worked beam-column
// (N = 1600 kN, M = 400 kN·m) is recovered by the member force program and checked by the steel check;
// the listings carry the numbers of the result file.
#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <sstream>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {

double r8(const RecIn& r, size_t k) {
  double v;
  std::memcpy(&v, &r.b[8 * k], 8);
  return v;
}

}  // namespace

TEST(GarvChain, CantileverColumnThroughGirderforce) {
  // kN and m. Welded I-column: A = 21 520 mm², I33 for λ3 = 64.4 over 10 m, I22 for λ2 = 30 over 3 m.
  const double E = 2.06e8, G = 7.9e7, L = 4.0, P = 1600, H = 100;
  const double As = 21520, i3 = 10000 / 64.4, i2 = 100;
  const double A = As * 1e-6, I33 = As * i3 * i3 * 1e-12, I22 = As * i2 * i2 * 1e-12, J = 1e-6;

  JobDir job("COL1");
  SysSpec s;
  s.nstat = 1;
  s.nnode = 2;
  s.neq = 6;
  s.groups = {{"SFRA", 1, 30}};
  job.sys(s);
  // Effective lengths: 2.5 × 4 m about the 3-axis, 0.75 × 4 m about the 2-axis.
  job.data("SYSTEM\nUNIT=0 U=1\nSFRAME\n1 0 O=2 U=0\n1 Z=H500X400X12X20\n1 M=1 O=2.5 0.75 Q=0 T=3\n0\nEND\n");

  FrameMember m;
  m.L = L;
  m.eqs = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  m.S = frame_stress_matrix(E, A, I22, I33, G, J, L);
  m.P.assign(9, 0.0);
  m.LG = {0};
  FrameFile ff;
  ff.header = {1, 0, 0, 0, 0, 0, 0};
  ff.single = {0.0};
  ff.secv = std::vector<double>(6, 0.0);
  ff.members = {m};
  write_frame_files(job, "30", ff);
  // Tip shortening under P and tip sway under H in the member's 1-2 plane.
  job.direct("DIS", {{-P * L / (E * A), H * L * L * L / (3 * E * I33), 0, 0, 0, H * L * L / (2 * E * I33)}}, 6);
  job.seq("XYZ", {Rec().i(2).i(3).i(6), Rec().ds({0, L, 0, 0, 0, 0})});
  std::vector<double> v(44, 0.0);
  v[0] = As;
  v[1] = 8.0e5;
  v[2] = 2.3e6;
  v[3] = v[4] = 4.076e6;
  v[5] = v[6] = 1.067e6;
  v[7] = As * i3 * i3;
  v[8] = As * i2 * i2;
  v[9] = 20;
  v[10] = As;
  v[11] = v[12] = 4.076e6;
  v[13] = v[14] = 1.067e6;
  v[15] = 20;
  v[16] = 400;
  v[17] = 20;
  v[18] = 400;
  v[19] = 500;
  v[20] = 12;
  v[21] = 460;
  v[22] = 460;
  job.seq("AA2", {Rec().ds(v).is({3, 0, 5, 0, 0, 0})});

  ASSERT_EQ(job.run("girderforce"), 0) << job.text("girderforce.out");
  ASSERT_EQ(job.run("garv"), 0) << job.text("garv.out");

  auto recs = job.records("FGV");
  // (NE, NC), member header, five sections of the one combination.
  ASSERT_EQ(recs.size(), 7u);
  const RecIn& root = recs[2];
  EXPECT_NEAR(r8(root, 0), 167.81, 0.1);  // |M/(γ·Wn) + N/An|
  EXPECT_NEAR(r8(root, 3), 201.2, 0.3);   // in-plane stability of the worked example
  int32_t code;
  std::memcpy(&code, &root.b[144], 4);
  EXPECT_EQ(code, 3);
  // The tip carries N alone: an axial section, stability N/(φ·A) with φ about the 3-axis.
  EXPECT_NEAR(r8(recs[6], 3), 1.6e6 / (0.7833 * As), 0.2);

  // The print file's governing line quotes the largest stability ratio of the result file.
  double rmax = 0;
  for (size_t k = 2; k < recs.size(); ++k) rmax = std::max(rmax, r8(recs[k], 4));
  std::ostringstream ratio;
  ratio << std::fixed << std::setprecision(3) << std::setw(11) << rmax;
  const std::string sa2 = job.text(job.path("SA2"));
  EXPECT_NE(sa2.find("偏心受力构件  满足要求      整体稳定" + ratio.str() + "      内力组合  1      0.00"),
            std::string::npos)
      << sa2;
}
