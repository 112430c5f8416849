// Geometry helpers: the tables of predicates, intersections, solvers and arcs.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include "view/geometry.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "view/viewtransform.h"

namespace {
// Checks the geometry helpers against cases worked by hand and, for the inverse bilinear map and
// the polygon test, against random samples from a fixed seed, so a failure repeats. The tolerance
// is global state: tests that depend on NodeSpacing set it themselves and do not rely on the order
// they run in. The arc test also switches the view's work plane and reads the scripted user
// interface, clearing its messages before each call it judges.
const double kPi = 3.14159265358979323846;

TEST(Geometry, PointOnSegmentAndIntersections) {
  Model().drawOptions.NodeSpacing = 0.01;
  // With a spacing of 0.01, P lies 0.005 off the line and still counts as on it. E lies on the
  // line but only 0.005 from A, so the flag decides whether a point that close to an end is
  // accepted.
  double A[3] = {0, 0, 0}, B[3] = {10, 0, 0}, P[3] = {5, 0.005, 0}, E[3] = {0.005, 0, 0}, d;
  EXPECT_TRUE(IsPointOnSegment(P, A, B, false, &d));
  EXPECT_FALSE(IsPointOnSegment(E, A, B, false, &d));
  EXPECT_TRUE(IsPointOnSegment(E, A, B, true, &d));
  double F[3] = {5, 1, 0};
  EXPECT_FALSE(IsPointOnSegment(F, A, B, true, &d));
  // The distance is filled in even when the answer is false.
  EXPECT_NEAR(d, 1, 1e-12);

  double C[3] = {10, 5, 0}, X[3];
  EXPECT_TRUE(IntersectLines(A, B, B, C, X, false, true));  // touching at an end
  EXPECT_FALSE(IntersectLines(A, B, B, C, X, false, false));
  double D1[3] = {0, 1, 0}, D2[3] = {10, 1, 0};
  EXPECT_FALSE(IntersectLines(A, B, D1, D2, X, true, true));  // parallel
  // In plan these lines cross at (5, 0), but their heights are 0 and 1, so a solution found from x
  // and y alone must still be refused.
  double S1[3] = {5, -1, 1}, S2[3] = {5, 1, 1};
  EXPECT_FALSE(IntersectLines(A, B, S1, S2, X, true, true));  // skew
  double T1[3] = {5, -1, 0}, T2[3] = {5, 1, 0};
  ASSERT_TRUE(IntersectLines(A, B, T1, T2, X, false, false));
  EXPECT_NEAR(X[0], 5, 1e-12);
  // Crossing lines in a vertical plane.
  double V1[3] = {0, 0, 0}, V2[3] = {0, 4, 4}, W1[3] = {0, 4, 0}, W2[3] = {0, 0, 4};
  // Both segments have x = 0 and fall on one line in plan, so x and y alone cannot give the
  // crossing at y = z = 2.
  ASSERT_TRUE(IntersectLines(V1, V2, W1, W2, X, false, false));
  EXPECT_NEAR(X[1], 2, 1e-12);
  EXPECT_NEAR(X[2], 2, 1e-12);
}

TEST(Geometry, ConvexAndRightAngle) {
  double sq[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, rev[4][3];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) rev[i][k] = sq[3 - i][k];
  EXPECT_TRUE(IsConvexPolygon(4, sq));
  EXPECT_TRUE(IsConvexPolygon(4, rev));
  // The corner (1, 1) is re-entrant: the outline turns the other way there.
  double L[6][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  EXPECT_FALSE(IsConvexPolygon(6, L));
  double tri[3][3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
  // Collinear corners have zero turn, which does not count against convexity.
  EXPECT_TRUE(IsConvexPolygon(3, tri));
  double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0}, e[3] = {2, 1, 0};
  EXPECT_TRUE(IsRightAngle(a, b, c));
  // The angle is taken at the middle point: (-1, 0) and (1, 1) have dot product -1, hence 135
  // degrees.
  EXPECT_FALSE(IsRightAngle(a, b, e));
  EXPECT_TRUE(TurnsClockwise(a, c, b));
}

TEST(Geometry, SmallSolverChecksPivot) {
  // The leading zero makes elimination without a row exchange fail in the first column.
  double m[3][3] = {{0, 2, 1}, {1, 1, 1}, {2, 1, 3}}, rhs[3] = {5, 6, 13}, x[3] = {-7, -7, -7};
  ASSERT_TRUE(SolveSmallLinearSystem(m, rhs, x, 3));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2], rhs[i], 1e-12);
  // Three collinear pixels give a singular system: refused, output untouched.
  double s[3][3] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}, y[3] = {9, 9, 9};
  EXPECT_FALSE(SolveSmallLinearSystem(s, rhs, y, 3));
  EXPECT_EQ(y[0], 9);
  double z[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  EXPECT_FALSE(SolveSmallLinearSystem(z, rhs, y, 2));
}

TEST(Geometry, InverseBilinearMapAndInterpolation) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> U(-0.95, 0.95);
  double P[4][3] = {{0, 0, 0}, {4, 0.5, 0}, {5, 3, 0}, {-0.5, 2.5, 0}};
  const double* c[4] = {P[0], P[1], P[2], P[3]};
  for (int i = 0; i < 100; ++i) {
    double xi = U(rng), eta = U(rng), q[3] = {0, 0, 0};
    static const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    // Forward bilinear map, with corners numbered counter-clockwise from (-1, -1). For xi = eta =
    // 0 each weight is 1/4 and q is (2.125, 1.5); the inverse must give back the xi and eta that
    // were drawn.
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 2; ++d) q[d] += (1 + sx[k] * xi) * (1 + sy[k] * eta) / 4 * P[k][d];
    double a, b;
    ASSERT_TRUE(QuadNaturalCoords(c, q, a, b));
    ASSERT_NEAR(a, xi, 1e-9);
    ASSERT_NEAR(b, eta, 1e-9);
  }
  // A linear field is reproduced; corner order given crossed is repaired.
  double A[3] = {0, 0, 1}, B[3] = {2, 0, 1}, C[3] = {0, 2, 1}, D[3] = {2, 2, 1};
  auto f = [](const double* p) { return 3 * p[0] - 2 * p[1] + 1; };
  // The corner values are 1, 7, -3 and 3, and the field at Q is 1.5 - 2.4 + 1 = 0.1.
  double vals[4] = {f(A), f(B), f(C), f(D)}, Q[3] = {0.5, 1.2, 1}, v;
  ASSERT_TRUE(InterpolateFourPoints(A, B, C, D, vals, Q, v));
  EXPECT_NEAR(v, f(Q), 1e-9);
}

TEST(Geometry, ArcsFromPickedData) {
  double S[2] = {1, 0}, O[2] = {0, 0}, E[2] = {0, 1}, c[2], s, e, r;
  // The kind decides how the three inputs are read; here they are start, centre and end.
  ASSERT_TRUE(ConstructArc2D(S, O, E, 1, c, s, e, r));
  EXPECT_NEAR(r, 1, 1e-12);
  EXPECT_NEAR(s, 0, 1e-12);
  EXPECT_NEAR(e, kPi / 2, 1e-12);
  double theta[2] = {90, 0};
  ASSERT_TRUE(ConstructArc2D(S, E, theta, 5, c, s, e, r));  // start, end, central angle
  EXPECT_NEAR(c[0], 0, 1e-12);
  EXPECT_NEAR(c[1], 0, 1e-12);
  EXPECT_NEAR(e - s, kPi / 2, 1e-12);
  // A negative angle sweeps clockwise, which puts the centre on the other side of the chord, at
  // (1, 1) instead of the origin.
  double neg[2] = {-90, 0};
  ASSERT_TRUE(ConstructArc2D(S, E, neg, 5, c, s, e, r));
  EXPECT_NEAR(c[0], 1, 1e-12);
  EXPECT_NEAR(c[1], 1, 1e-12);
  // For kind 4 the third input is a point the arc passes through, here the middle of the quarter
  // circle.
  double onArc[2] = {std::sqrt(0.5), std::sqrt(0.5)};
  ASSERT_TRUE(ConstructArc2D(S, E, onArc, 4, c, s, e, r));
  EXPECT_NEAR(r, 1, 1e-9);
  EXPECT_NEAR(c[0], 0, 1e-9);
  EXPECT_NEAR(e - s, kPi / 2, 1e-9);
  // Kind 3: a chord up to 1.00001 diameters is a half circle, beyond it fails.
  double chordOk[2] = {2.00001, 0}, chordBad[2] = {2.0001, 0};
  ASSERT_TRUE(ConstructArc2D(S, O, chordOk, 3, c, s, e, r));
  EXPECT_NEAR(e - s, kPi, 1e-9);
  EXPECT_FALSE(ConstructArc2D(S, O, chordBad, 3, c, s, e, r));
  // Kind 6: chord up to 1.0001 times twice the radius.
  double Far[2] = {-1, 0}, rOk[2] = {0.99995, 0}, rBad[2] = {0.9998, 0};
  EXPECT_TRUE(ConstructArc2D(S, Far, rOk, 6, c, s, e, r));
  EXPECT_FALSE(ConstructArc2D(S, Far, rBad, 6, c, s, e, r));
  // Through the model-point wrapper: refused on the 3-D platform with the message.
  ScriptedUI().Clear();
  VekView().workPlaneKind = 3;
  double pts[3][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}, cc[3];
  EXPECT_FALSE(ConstructArc(pts, 1, false, cc, s, e, r));
  EXPECT_EQ(ScriptedUI().LastMessage(), "圆弧阐述输入不合理，无法生成圆弧！");
  // The same points now succeed, so the refusal came from the platform alone. The messages must be
  // cleared again, or the earlier one would still be in the list.
  VekView().workPlaneKind = 1;
  ScriptedUI().Clear();
  EXPECT_TRUE(ConstructArc(pts, 1, false, cc, s, e, r));
  EXPECT_TRUE(ScriptedUI().messages.empty());
}

TEST(Geometry, PointInPolygon) {
  Model().drawOptions.NodeSpacing = 0.01;
  double xs[6] = {0, 2, 2, 1, 1, 0}, ys[6] = {0, 0, 1, 1, 2, 2};
  // The wanted values are 1 inside, 0 outside and -1 on the outline. The point (0.5, 1) is level
  // with the edge from (2, 1) to (1, 1), which must not upset the crossing count.
  struct Case {
    double x, y;
    int want;
  } cases[] = {{0.5, 0.5, 1}, {1.5, 0.5, 1}, {1.5, 1.5, 0}, {0.5, 1.5, 1}, {1, 1.5, -1},
               {2, 0.5, -1},  {0, 0, -1},    {-1, 0.5, 0},  {0.5, 1, 1},   {1.5, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(IsPointInPolygon(6, xs, ys, c.x, c.y, -1), c.want) << c.x << "," << c.y;
  // Level with a vertex of a convex polygon (a diamond): the vertex counts once.
  double dx[4] = {1, 2, 1, 0}, dy[4] = {0, 1, 2, 1};
  EXPECT_EQ(IsPointInPolygon(4, dx, dy, 1, 1, -1), 1);
  EXPECT_EQ(IsPointInPolygon(4, dx, dy, 1.5, 1, -1), 1);
  EXPECT_EQ(IsPointInPolygon(4, dx, dy, 1, 2.5, -1), 0);
  // Random points against the even-odd rule on a star-shaped outline.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> U(-3, 3);
  const int n = 10;
  double px[n], py[n];
  // Ten corners at alternating radii 2.5 and 1 make a five-pointed star with re-entrant corners.
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n, rad = (i % 2) ? 1.0 : 2.5;
    px[i] = rad * std::cos(a);
    py[i] = rad * std::sin(a);
  }
  for (int t = 0; t < 400; ++t) {
    double x = U(rng), y = U(rng);
    bool in = false, near = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
      // An edge counts only when its ends lie on different sides of y, so the divisor py[j] -
      // py[i] is never zero.
      if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
      double A[3] = {px[i], py[i], 0}, B[3] = {px[j], py[j], 0}, P[3] = {x, y, 0}, d;
      // The even-odd reference knows no outline result, so points on an edge within the tolerance
      // are left out, as are points within 0.02 of a corner's level.
      if (IsPointOnSegment(P, A, B, true, &d) || std::fabs(py[i] - y) < 0.02) near = true;
    }
    if (near) continue;
    ASSERT_EQ(IsPointInPolygon(n, px, py, x, y, -1), in ? 1 : 0) << x << "," << y;
  }
}

TEST(Geometry, RasterAndFrames) {
  std::vector<PixelPt> px;
  RasterizeLine({0, 0}, {5, 2}, px, true);
  // Both end pixels are included, hence one more pixel than steps.
  EXPECT_EQ((int)px.size(), LineStepCount({0, 0}, {5, 2}) + 1);
  EXPECT_TRUE(LinePassesPixel({5, 2}, {0, 0}, {5, 2}));
  EXPECT_FALSE(LinePassesPixel({0, 2}, {0, 0}, {5, 2}));
  // Helical transform: a quarter turn about the z axis with a rise.
  double P[3] = {1, 0, 0}, S[3] = {0, 0, 0}, E[3] = {0, 0, 1}, Q[3];
  // The axis runs from S to E; the radius stays 1 while the point rises by 2.
  HelicalTransformPoint(P, S, E, 0, 90, 2, Q);
  EXPECT_NEAR(std::hypot(Q[0], Q[1]), 1, 1e-12);
  EXPECT_NEAR(Q[2], 2, 1e-12);
  // The plan dot product of P and Q vanishes for a quarter turn in either sense.
  EXPECT_NEAR(Q[0] * 0 + P[0] * Q[0] + P[1] * Q[1], 0, 1e-12);  // turned by 90 degrees
}
}  // namespace
