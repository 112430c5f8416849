// Displacement and storey drift tables of the two-tower fixture against hand values: floor
// maxima and averages, drifts by both methods, storey rotations, the drift summary and the
// largest node displacements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CString.h"
#include "doc/tests/reportfixture.h"

namespace {

// Displacements X, Y, Z per node (rotations 0).
const auto& kDisp = fx::kSway;

std::string Table(const double (*disp)[3] = kDisp) {
  double block[48] = {};
  for (int n = 0; n < 8; ++n)
    for (int d = 0; d < 3; ++d) block[6 * n + d] = disp[n][d];
  char* buf = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buf, &size);
  TheReportModel().WriteDisplacements(f, block, 8, false);
  std::fclose(f);
  std::string s(buf, size);
  std::free(buf);
  return s;
}

std::string Ratio(double r) { return r < 999999 ? FormatC("1/%-6d ", int(r)) : std::string("1/****** "); }
std::string RotRatio(double r, const char* end) {
  return r < 99999 ? FormatC("1/%-5d%s", int(r), end) : std::string("1/*****") + end;
}

// One storey line from hand values: largest and average X, Y, Z, drift X, Y over height h (none:
// blanks), rotation and its change (none: blanks), elevation H and storey height h.
std::string Line(int storey, const double big[3], const double avg[3], const double* drift, double h, double rot,
                 const double* dRot, double H) {
  std::string s = FormatC("%3d %5.1f %5.1f %5.1f | ", storey, big[0] * 1000, big[1] * 1000, big[2] * 1000);
  s += FormatC("%5.1f %5.1f %5.1f | ", avg[0] * 1000, avg[1] * 1000, avg[2] * 1000);
  for (int d = 0; d < 3; ++d) s += FormatC("%4.1f ", avg[d] == 0 ? 1.0 : std::fabs(big[d] / avg[d]));
  s += "| ";
  if (H > 0) {
    for (int d = 0; d < 3; ++d) s += Ratio(H / (std::fabs(big[d]) + 1e-20));
    s += "| ";
  } else {
    s += std::string(27, ' ') + "| ";
  }
  if (drift)
    s += FormatC("%6.3f %6.3f ", drift[0] * 1000, drift[1] * 1000) + Ratio(h / (std::fabs(drift[0]) + 1e-20)) +
         Ratio(h / (std::fabs(drift[1]) + 1e-20)) + "| ";
  else
    s += std::string(32, ' ') + "| ";
  const double rad = 0.017453292519943295;  // one degree
  s += FormatC("%6.2f ", rot / rad * 100);
  s += dRot ? FormatC("%6.2f ", *dRot / rad * 100) : std::string(7, ' ');
  s += H > 0 ? RotRatio(H / (std::fabs(rot) + 1e-20) * rad, " ") : std::string(7, ' ');
  s += dRot ? RotRatio(h / (std::fabs(*dRot) + 1e-20) * rad, "\n") : std::string(7, ' ') + "\n";
  return s;
}

const char* kMaxima = "--------------------------------------\n    最大位移(*1000)  所在节点号        相应的坐标\n";

std::string Summary(const char* x, double avg, double big, double avgRatio, double minRatio) {
  return FormatC("              %s向层间位移                        %s向层间相对位移  \n", x, x) +
         "平均值(*1000)   最大值   最大值/平均值      平均值     最大值     最大值/平均值\n" +
         FormatC("%10.4f  %10.4f %10.4f         1/%-9d  1/%-9d   %.4f\n", avg * 1000, big * 1000, big / avg,
                 int(avgRatio), int(minRatio), avgRatio / minRatio);
}

class DriftTables : public ::testing::Test {
 protected:
  void SetUp() override {
    fx::BuildReportFixture();
    TheReportModel().PrepareLoads(2);
    TheReportModel().ComputeWeights();
  }
  void TearDown() override { ClearModelStore(); }
};

}  // namespace

namespace {

// Hand values of the fixture's storeys: floor averages of the two nodes of a storey, drifts as
// differences of averages, all in the order the table sums them (the ratio columns print integer
// parts, so the expected values take the same rounding path).
struct Hand {
  double a1[3], a2[3], d1[2], d2[2], d3[2], rot1, rot2, dr2;
  Hand() {
    for (int d = 0; d < 3; ++d) a1[d] = (kDisp[2][d] + kDisp[3][d]) / 2, a2[d] = (kDisp[4][d] + kDisp[5][d]) / 2;
    for (int d = 0; d < 2; ++d) d1[d] = a1[d], d2[d] = a2[d] - a1[d], d3[d] = kDisp[7][d];
    // Rotation: only the Y terms, the nodes lying on the centre's y. Centres x = 50/27 and 2.
    const double xc1 = 50.0 / 27;
    rot1 = ((kDisp[2][1] - a1[1]) / (0 - xc1) + (kDisp[3][1] - a1[1]) / (4 - xc1)) / 2;
    rot2 = ((kDisp[4][1] - a2[1]) / (0 - 2.0) + (kDisp[5][1] - a2[1]) / (4 - 2.0)) / 2;
    dr2 = rot2 - rot1;
  }
};

std::string Maxima() {
  std::string s = kMaxima;
  const struct {
    char c;
    double u;
    int node;
    double x, z;
  } m[] = {{'x', 0.009, 6, 4, 6}, {'y', 0.006, 6, 4, 6}, {'z', -0.0003, 4, 4, 3}};
  for (const auto& r : m)
    s += FormatC("      U%c=%-10.3f  %5d      x=%-10.3f y=%-10.3f z=%-10.3f\n", r.c, r.u * 1000, r.node, r.x, 0.0, r.z);
  return s;
}

std::string SummaryOf(const double* d1, const double* d2, const double* d3, int n) {
  std::string s = "--------------------------------------\n";
  const double* d[3] = {d1, d2, d3};
  for (int k = 0; k < 2; ++k) {
    double sum = 0, big = 0, rs = 0, rmin = 1e30;
    for (int i = 0; i < 3; ++i) {
      if (!d[i]) continue;
      sum += d[i][k];
      if (std::fabs(d[i][k]) > std::fabs(big)) big = d[i][k];
      const double r = 3 / (std::fabs(d[i][k]) + 1e-20);
      rs += r, rmin = std::min(rmin, r);
    }
    s += Summary(k == 0 ? "X" : "Y", sum / n, big, rs / n, rmin);
  }
  return s;
}

}  // namespace

TEST_F(DriftTables, StoreyAveragesRotationsAndSummary) {
  const std::string t = Table();
  const Hand h;
  const double zero[3] = {0, 0, 0}, r0 = 0;
  // Tower 1: the ground storey (no storey below, elevation 0), storeys 1 and 2.
  std::string expect = "    1号塔:\n" + Line(0, zero, zero, nullptr, 0, 0, nullptr, 0);
  const double b1[3] = {0.004, 0.003, -0.0003}, b2[3] = {0.009, 0.006, -0.0002};
  expect += Line(1, b1, h.a1, h.d1, 3, h.rot1, &h.rot1, 3);
  expect += Line(2, b2, h.a2, h.d2, 3, h.rot2, &h.dr2, 6);
  // Tower 2: the ground node and node 8 alone (its one rotation term is 0).
  expect +=
      "    2号塔:\n" + Line(0, zero, zero, nullptr, 0, 0, nullptr, 0) + Line(1, kDisp[7], kDisp[7], h.d3, 3, 0, &r0, 3);
  // Summary over the three storeys that have a storey below.
  expect += SummaryOf(h.d1, h.d2, h.d3, 3) + Maxima();
  EXPECT_EQ(t, expect);
  // The hand values themselves, for the reader: drifts X 3, 4, 6 and Y 2, 2, -2 thousandths.
  EXPECT_NEAR(h.d2[0], 0.004, 1e-15);
  EXPECT_NEAR(h.rot2, 0.001, 1e-15);
}

TEST_F(DriftTables, ColumnAndWallMethodAndExcludedStoreys) {
  TheReportModel().driftMethod = 1;
  // A 21-node solid in storey 2 (level 4) keeps that storey out of the summary.
  ViewSol21 s;
  s.number = 1, s.storey = 4;
  ModelStore().sol21s.Add(s);
  const std::string t = Table();
  const Hand h;
  // Ground storeys: no vertical member reaches below them: blanks. Storey 1 of tower 1: columns 1-3
  // (2, 1) and 2-4 (4, 3): the larger of each. Storey 2: 3-5 (3, 1) and 4-6 (5, 3). Tower 2:
  // column 7-8 (6, -2); the level link beam has no part.
  const double zero[3] = {0, 0, 0}, r0 = 0;
  const double b1[3] = {0.004, 0.003, -0.0003}, b2[3] = {0.009, 0.006, -0.0002};
  double m1[2], m2[2], m3[2];
  for (int d = 0; d < 2; ++d) m1[d] = kDisp[3][d] - kDisp[1][d], m2[d] = kDisp[5][d] - kDisp[3][d], m3[d] = kDisp[7][d];
  std::string expect = "    1号塔:\n" + Line(0, zero, zero, nullptr, 0, 0, nullptr, 0) +
                       Line(1, b1, h.a1, m1, 3, h.rot1, &h.rot1, 3) + Line(2, b2, h.a2, m2, 3, h.rot2, &h.dr2, 6) +
                       "    2号塔:\n" + Line(0, zero, zero, nullptr, 0, 0, nullptr, 0) +
                       Line(1, kDisp[7], kDisp[7], m3, 3, 0, &r0, 3);
  expect += SummaryOf(m1, nullptr, m3, 2) + Maxima();
  EXPECT_EQ(t, expect);
}

TEST_F(DriftTables, DetailsOffAndUnstoreyedKeepOnlyTheSummaryAndMaxima) {
  TheReportModel().detail = 0;
  const Hand h;
  EXPECT_EQ(Table(), SummaryOf(h.d1, h.d2, h.d3, 3) + Maxima());
  // Without storeys (two level records): only the three largest displacements.
  ModelStore().levels.RemoveAt(2);
  TheReportModel().detail = 1;
  EXPECT_EQ(Table(), Maxima());
}

TEST_F(DriftTables, ZeroDriftsAndRoundOffAveragesPrintNoAbsurdRatios) {
  // A load that pushes in X only: every Y drift is zero. Storey 1's floor twists about its middle
  // in Z (+1 and -1 mm: average zero, largest not), storey 2's Z lies at round-off level.
  const double disp[8][3] = {{0, 0, 0},         {0, 0, 0},          {0.002, 0, 0.001}, {0.004, 0, -0.001},
                             {0.005, 0, 1e-16}, {0.009, 0, -1e-16}, {0, 0, 0},         {0.006, 0, 0}};
  const std::string t = Table(disp);
  EXPECT_EQ(t.find("2147483647"), std::string::npos) << t;
  // Storey 1: X ratio 0.004/0.003, Y both zero (1.0), Z average zero with a largest of 1 mm.
  EXPECT_NE(t.find("  1   4.0   0.0   1.0 |   3.0   0.0   0.0 |  1.3  1.0 **** | "), std::string::npos) << t;
  // Storey 2: Z at round-off level counts as zero on both sides.
  EXPECT_NE(t.find("  2   9.0   0.0   0.0 |   7.0   0.0   0.0 |  1.3  1.0  1.0 | "), std::string::npos) << t;
  // The Y summary: no drift anywhere, so its ratios are out of range and so is their spread.
  const size_t y = t.find("Y向层间位移");
  ASSERT_NE(y, std::string::npos);
  EXPECT_NE(t.find("    0.0000      0.0000     1.0000         1/*********  1/*********   ******\n", y),
            std::string::npos)
      << t.substr(y);
}
