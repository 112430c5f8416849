// Point-list algebra of beam-column loads and the load data line.
#include <gtest/gtest.h>

#include <vector>

#include "frame/frameload.h"

namespace {
using PV = std::vector<std::pair<double, double>>;
FrameLoadPoints Make(const PV& pv) {
  FrameLoadPoints P;
  for (auto& [p, v] : pv) P.Append(p, v);
  return P;
}
void Expect(const FrameLoadPoints& P, const PV& pv) {
  ASSERT_EQ(P.Count(), static_cast<int>(pv.size()));
  for (int i = 0; i < P.Count(); ++i) {
    EXPECT_NEAR(P.positions[i], pv[i].first, 1e-6) << "point " << i;
    EXPECT_NEAR(P.values[i], pv[i].second, 1e-6) << "point " << i;
  }
}
// The load value of a polyline at x (the right-hand value at a jump).
double ValueAt(const FrameLoadPoints& P, double x) {
  double v = 0;
  for (int i = 0; i + 1 < P.Count(); ++i) {
    double a = P.positions[i], b = P.positions[i + 1];
    if (x >= a && x < b && b > a) v = P.values[i] + (P.values[i + 1] - P.values[i]) * (x - a) / (b - a);
  }
  return v;
}
}  // namespace

TEST(FrameLoadPoints, AddSegmentCasesOfTheEdgeList) {
  struct Case {
    PV before;
    double xa, qa, xb, qb;
    PV after;
  } cases[] = {
      {{}, 0, 5, 2, 5, {{0, 5}, {2, 5}}},
      {{{3, 1}, {4, 1}}, 0, 5, 2, 5, {{0, 5}, {2, 5}, {2, 0}, {3, 0}, {3, 1}, {4, 1}}},
      {{{3, 1}, {4, 1}}, 5, 2, 6, 4, {{3, 1}, {4, 1}, {4, 0}, {5, 0}, {5, 2}, {6, 4}}},
      // Touching at the first point with an equal value continues the line.
      {{{2, 1}, {4, 1}}, 0, 1, 2, 1, {{0, 1}, {2, 1}, {4, 1}}},
  };
  for (auto& c : cases) {
    FrameLoadPoints P = Make(c.before);
    EXPECT_EQ(P.AddSegment(c.xa, c.qa, c.xb, c.qb), 1);
    Expect(P, c.after);
  }
}

// Superposition checked against the sum of the two loads sampled along the element.
TEST(FrameLoadPoints, OverlappingSegmentsAddUp) {
  struct Case {
    PV before;
    double xa, qa, xb, qb;
  } cases[] = {
      {{{0, 1}, {10, 1}}, 2, 3, 5, 6},                  // inside
      {{{0, 1}, {10, 1}}, -5, 1, 3, 1},                 // over the left end
      {{{0, 1}, {10, 1}}, 4, 2, 12, 2},                 // over the right end
      {{{0, 1}, {10, 1}}, 0, 2, 10, 4},                 // on both ends
      {{{0, 1}, {4, 1}, {4, 3}, {10, 3}}, 2, 1, 4, 1},  // up to a jump
      {{{0, 2}, {5, 2}, {8, 0}}, 1, -1, 7, 2},
  };
  for (auto& c : cases) {
    FrameLoadPoints P = Make(c.before);
    FrameLoadPoints old = P;
    P.AddSegment(c.xa, c.qa, c.xb, c.qb);
    for (int i = 0; i + 1 < P.Count(); ++i) EXPECT_LE(P.positions[i], P.positions[i + 1] + 1e-6);
    for (double x = -6; x <= 13; x += 0.37) {
      double add = (x >= c.xa && x < c.xb) ? c.qa + (c.qb - c.qa) * (x - c.xa) / (c.xb - c.xa) : 0;
      EXPECT_NEAR(ValueAt(P, x), ValueAt(old, x) + add, 1e-5) << "x " << x;
    }
  }
}

TEST(FrameLoadPoints, PolylineFormsAndConcentrated) {
  // A uniform load in the relative form stays relative.
  FrameLoadPoints P;
  double p[2] = {0, -1}, v[2] = {5, 5};
  EXPECT_EQ(P.AddPolyline(2, p, v, 0), 1);
  Expect(P, {{0, 5}, {-1, 5}});
  EXPECT_TRUE(P.IsRelative());
  // Subtracting the same load leaves a zero list.
  double m[2] = {-5, -5};
  P.AddPolyline(2, p, m, 0);
  EXPECT_TRUE(P.IsZero());
  // Mixing forms without an element is refused.
  FrameLoadPoints A = Make({{1, 1}, {2, 1}});
  EXPECT_EQ(A.AddPolyline(2, p, v, 0), 0);
  // Concentrated loads merge within 1e-5 and cancel.
  FrameLoadPoints C;
  double cp[2] = {2.0, 2.000005}, cv[2] = {3, 4};
  C.AddConcentrated(2, cp, cv);
  Expect(C, {{2.0, 7}});
  double cp2 = 2.0, cv2 = -7;
  C.AddConcentrated(1, &cp2, &cv2);
  EXPECT_EQ(C.Count(), 0);
}

TEST(FrameLoadPoints, SplitAndJoinGiveBackTheLoad) {
  // A trapezoid on an element of length 6 cut at 2: the two parts joined again (orientation 2,
  // first J meets second I) give the original load.
  FrameLoadPoints P = Make({{1, 2}, {5, 6}}), a, b, j;
  P.SplitPolyline(6, 2, a, b);
  Expect(a, {{1, 2}, {2, 3}});
  Expect(b, {{0, 3}, {3, 6}});
  j.Join(2, 4, a, b, 2);
  j.Simplify();
  Expect(j, {{1, 2}, {5, 6}});
  // Relative form: cut at a third.
  FrameLoadPoints R = Make({{0, 3}, {-1, 3}}), r1, r2;
  R.SplitPolyline(3, 1, r1, r2);
  Expect(r1, {{0, 3}, {-1, 3}});
  Expect(r2, {{0, 3}, {-1, 3}});
  // Concentrated forces go to the part they stand on.
  FrameLoadPoints F = Make({{1, 10}, {4, 20}}), f1, f2;
  F.SplitConcentrated(6, 2, f1, f2);
  Expect(f1, {{1, 10}});
  Expect(f2, {{2, 20}});
  // Joining with the second element reversed (both J ends meet) mirrors it.
  FrameLoadPoints x = Make({{0, 1}, {2, 1}}), y = Make({{0, 0}, {3, 3}}), z;
  z.Join(2, 3, x, y, 4);
  z.Simplify();
  Expect(z, {{0, 1}, {2, 1}, {2, 3}, {5, 0}});
}

TEST(FrameLoad, DataLineFormat) {
  FrameLoad L;
  L.t1 = 10;
  double p[2] = {0, 3.0}, v[2] = {1.5, 1.5};
  L.distributed[2].AddPolyline(2, p, v, 0);
  // The last position is written as it is (3, not 2.999).
  EXPECT_EQ(L.DataLineText(), "T=10.000 0.000 0.000 PZ=0 1.5 3 1.5  \n");
  // A long record continues on lines that end with " &" and start with a blank; nothing is lost.
  FrameLoad M;
  std::vector<double> cp, cv;
  for (int i = 0; i < 200; ++i) cp.push_back(0.01 * (i + 1)), cv.push_back(i + 1);
  M.forces[2].AddConcentrated(200, cp.data(), cv.data());
  std::string s = M.DataLineText();
  size_t lines = 0, pos = 0;
  std::string joined;
  while (pos < s.size()) {
    size_t e = s.find('\n', pos);
    std::string line = s.substr(pos, e - pos);
    ++lines;
    if (e + 1 < s.size()) {
      EXPECT_EQ(line.substr(line.size() - 2), " &");
      joined += line.substr(0, line.size() - 2);
    } else {
      joined += line;
    }
    if (lines > 1) EXPECT_EQ(line[0], ' ');
    pos = e + 1;
  }
  EXPECT_GT(lines, 10u);
  EXPECT_NE(joined.find("2 200"), std::string::npos);
  FrameLoad Z;
  EXPECT_EQ(Z.DataLineText(), "\n");
}
