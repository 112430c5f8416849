// Depth raster and depth-tested drawing on a raster device: pixels probed at projected positions.
// Two faces that cross show, pixel by pixel, the one nearer to the viewer (the plane z = x - 5
// against z = 0 in plan: visible exactly where x > 5); lines behind a face are hidden, erasing
// frees the depth, and a face thinner than three pixels draws nothing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "view/depthdraw.h"
#include "gdi/CDib.h"
#include "view/tests/planview.h"
#include "view/viewtransform.h"

namespace {
const COLORREF kBack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
               kWhite = RGB(255, 255, 255);

struct DepthFixture : ::testing::Test {
  CDib dib{200, 200, kBack};
  CDC dc{&dib};
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {10, 10, 0}};
  void SetUp() override {
    SetUpPlanView(200, nodes);
    Depth().background = kBack;
    ASSERT_TRUE(Depth().buffer.Allocate());
  }
  void TearDown() override { Depth().buffer.Free(); }
  COLORREF At(double x, double y, double z = 0) const {
    double p[3] = {x, y, z};
    int X, Y;
    VekView().transform.WorldToScreen(p, X, Y, nullptr);
    return dib.GetPixel(X, Y);
  }
  static void Square(double z0, double z1, double (&P)[4][3]) {
    // Corners of the square [1, 9] x [1, 9] with z = z0 at x = 1 and z1 at x = 9.
    const double c[4][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    for (int k = 0; k < 4; ++k) {
      P[k][0] = c[k][0], P[k][1] = c[k][1];
      P[k][2] = z0 + (z1 - z0) * (c[k][0] - 1) / 8;
    }
  }
};

TEST_F(DepthFixture, RasterIndexAndAllocation) {
  EXPECT_EQ(Depth().buffer.Index(0, 0), 0);
  EXPECT_EQ(Depth().buffer.Index(5, 2), 405);
  EXPECT_EQ(Depth().buffer.Index(200, 0), -1);
  EXPECT_EQ(Depth().buffer.Index(0, -1), -1);
  EXPECT_DOUBLE_EQ(Depth().buffer.At(405), DepthBuffer::kEmpty);
  VekView().viewport = {10, 10, 10, 50};
  EXPECT_FALSE(Depth().buffer.Allocate());
  EXPECT_EQ(Depth().buffer.Index(10, 10), -1);
}

TEST_F(DepthFixture, CrossingFacesShowTheNearerOneAndHiddenLinesStayHidden) {
  double flat[4][3], tilted[4][3];
  Square(0, 0, flat);
  Square(-4, 4, tilted);  // z = x - 5
  ASSERT_TRUE(DrawQuadFace(dc, flat, kWhite, kRed));
  ASSERT_TRUE(DrawQuadFace(dc, tilted, kWhite, kBlue));
  for (double x : {2.0, 3.5, 4.5}) EXPECT_EQ(At(x, 5), kRed) << x;
  for (double x : {5.5, 6.5, 8.0}) EXPECT_EQ(At(x, 5), kBlue) << x;
  // Drawn again, the flat face shows only where it is nearer.
  ASSERT_TRUE(DrawQuadFace(dc, flat, kWhite, kGreen));
  EXPECT_EQ(At(3, 5), kGreen);
  EXPECT_EQ(At(7, 5), kBlue);
  // A line at z = 1 across the square: hidden where the tilted face lies above it (x > 6).
  double a[3] = {1.5, 3, 1}, b[3] = {8.5, 3, 1}, da, db;
  PixelPt A, B;
  VekView().transform.WorldToScreen(a, A.x, A.y, &da);
  VekView().transform.WorldToScreen(b, B.x, B.y, &db);
  DrawDepthTestedLine(dc, A, B, da, db, kWhite, true);
  EXPECT_EQ(At(3, 3, 1), kWhite);
  EXPECT_EQ(At(5.5, 3, 1), kWhite);
  EXPECT_EQ(At(7.5, 3, 1), kBlue);
}

TEST_F(DepthFixture, TrianglesErasingAndThinFaces) {
  double tri[3][3] = {{1, 1, 2}, {9, 1, 2}, {5, 9, 2}};
  double flat[4][3];
  Square(0, 0, flat);
  ASSERT_TRUE(DrawTriangleFace(dc, tri, kWhite, kBlue));
  ASSERT_TRUE(DrawQuadFace(dc, flat, kWhite, kRed));
  EXPECT_EQ(At(5, 3), kBlue);  // inside the triangle: the triangle is nearer
  EXPECT_EQ(At(2, 8), kRed);   // outside it
  // Erasing the triangle in the background colour frees its depth: the flat face shows.
  ASSERT_TRUE(DrawTriangleFace(dc, tri, kBack, kBack));
  EXPECT_EQ(At(5, 3), kBack);
  ASSERT_TRUE(DrawQuadFace(dc, flat, kWhite, kGreen));
  EXPECT_EQ(At(5, 3), kGreen);
  // A face two pixels wide: nothing drawn.
  double s = 1 / VekView().transform.PixelsPerUnit();
  double thin[4][3] = {{2, 2, 5}, {2 + 2 * s, 2, 5}, {2 + 2 * s, 8, 5}, {2, 8, 5}};
  EXPECT_FALSE(DrawQuadFace(dc, thin, kWhite, kBlue));
  EXPECT_EQ(At(2 + s, 5, 5), kGreen);
  // Wholly off the view.
  double off[4][3] = {{100, 100, 0}, {110, 100, 0}, {110, 110, 0}, {100, 110, 0}};
  EXPECT_FALSE(DrawQuadFace(dc, off, kWhite, kBlue));
}
}  // namespace
