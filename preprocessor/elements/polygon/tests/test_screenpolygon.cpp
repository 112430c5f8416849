// Screen polygons and point lists: hull against its defining property, point tests on the
// boundary, the scan fill against the polygon test cell by cell and against the depth raster,
// and the point-list and meshing-boundary files read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "model/modelstore.h"
#include "model/othersections.h"
#include "model/vekstore.h"
#include "view/depthdraw.h"
#include "polygon/screenpolygon.h"
#include "gdi/CDib.h"
#include "view/tests/planview.h"
#include "view/viewtransform.h"

namespace {

TEST(ScreenPolygon, SetNeedsThreeVerticesAndEdgesAreOutside) {
  const int xs2[2] = {0, 10}, ys2[2] = {0, 10};
  ScreenPolygon two(2, xs2, ys2);
  EXPECT_EQ(two.Count(), 0);
  EXPECT_FALSE(two.Contains(5, 5));
  const IntPoint sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ScreenPolygon p(4, sq);
  ASSERT_EQ(p.Count(), 4);
  EXPECT_TRUE(p.Contains(5, 5));
  EXPECT_FALSE(p.Contains(10, 5));  // on an edge
  EXPECT_FALSE(p.Contains(0, 0));   // a vertex
  EXPECT_FALSE(p.Contains(11, 5));
}

TEST(ScreenPolygon, ConvexHull) {
  // Square corners and the centre: the four corners, starting at a corner of the smallest x.
  const double xs[5] = {10, 5, 0, 10, 0}, ys[5] = {0, 5, 0, 10, 10};
  ScreenPolygon p;
  ASSERT_TRUE(p.SetConvexHull(5, xs, ys));
  ASSERT_EQ(p.Count(), 4);
  EXPECT_EQ(p.X(0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(p.X(i) == 5 && p.Y(i) == 5);
  // Collinear points, and fewer than three, give no hull.
  const double lx[4] = {0, 1, 2, 3}, ly[4] = {0, 1, 2, 3};
  EXPECT_FALSE(p.SetConvexHull(4, lx, ly));
  EXPECT_EQ(p.Count(), 0);
  EXPECT_FALSE(p.SetConvexHull(2, xs, ys));
  // A scatter: every point lies inside or on the hull, and the hull is convex (all turns alike).
  std::vector<double> sx, sy;
  for (int k = 0; k < 40; ++k) {
    sx.push_back(50 + 40 * std::cos(k * 2.4) * ((k * 7) % 10) / 10.0);
    sy.push_back(50 + 30 * std::sin(k * 2.4) * ((k * 3) % 10) / 10.0);
  }
  ASSERT_TRUE(p.SetConvexHull(40, sx.data(), sy.data()));
  const int n = p.Count();
  ASSERT_GE(n, 3);
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n, k = (i + 2) % n;
    const long long c = static_cast<long long>(p.X(j) - p.X(i)) * (p.Y(k) - p.Y(j)) -
                        static_cast<long long>(p.Y(j) - p.Y(i)) * (p.X(k) - p.X(j));
    if (c != 0) {
      if (sign == 0) sign = c > 0 ? 1 : -1;
      EXPECT_EQ(c > 0 ? 1 : -1, sign) << i;
    }
  }
  for (int k = 0; k < 40; ++k) {
    // Truncation of the corners moves the hull by less than a pixel: a point 3 pixels nearer to
    // the middle lies inside.
    const double dx = 50 - sx[k], dy = 50 - sy[k], d = std::hypot(dx, dy);
    const bool near = d < 3 || p.ContainsXY(sx[k] + 3 * dx / d, sy[k] + 3 * dy / d);
    EXPECT_TRUE(near) << k;
  }
}

TEST(ScreenPolygon, FillReachesEveryInnerCellAndNoBoundaryCell) {
  const IntPoint tri[3] = {{3, 2}, {40, 9}, {12, 35}};
  ScreenPolygon p(3, tri);
  int left, top, w, h;
  const std::vector<uint8_t> M = p.FillMask({18, 15}, left, top, w, h);
  ASSERT_EQ(M.size(), static_cast<size_t>(w * h));
  EXPECT_EQ(left, 3);
  EXPECT_EQ(top, 2);
  int filled = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t c = M[static_cast<size_t>(y * w + x)];
      filled += c == 2;
      // A cell strictly inside that the rasterised edges do not cover is filled; a filled cell
      // lies inside the polygon.
      if (c != 1 && p.ContainsXY(left + x, top + y)) EXPECT_EQ(c, 2) << x << " " << y;
      if (c == 2) EXPECT_TRUE(p.ContainsXY(left + x, top + y)) << x << " " << y;
    }
  EXPECT_GT(filled, 300);
  // A seed outside fills the outside of the box and never leaves it.
  const std::vector<uint8_t> out = p.FillMask({39, 34}, left, top, w, h);
  ASSERT_EQ(out.size(), M.size());
  for (size_t i = 0; i < out.size(); ++i)
    if (M[i] == 2) EXPECT_NE(out[i], 2u);
}

TEST(ScreenPolygon, FillPaintsWithTheDepthTest) {
  CDib dib(60, 60, RGB(0, 0, 0));
  CDC dc(&dib);
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {10, 10, 0}};
  SetUpPlanView(60, nodes);
  ASSERT_TRUE(Depth().buffer.Allocate());
  const IntPoint sq[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  ScreenPolygon p(4, sq);
  const double near[3] = {0, 0, 5}, far[3] = {0, 0, 1};
  p.Fill(dc, {20, 20}, near, RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(10, 20), RGB(0, 0, 0));  // boundary cells are not painted
  EXPECT_EQ(dib.GetPixel(40, 20), RGB(0, 0, 0));
  p.Fill(dc, {20, 20}, far, RGB(0, 0, 255));  // behind: hidden
  EXPECT_EQ(dib.GetPixel(20, 20), RGB(255, 0, 0));
  p.Fill(dc, {20, 20}, near, RGB(0, 0, 0));  // black frees the depth
  p.Fill(dc, {20, 20}, far, RGB(0, 0, 255));
  EXPECT_EQ(dib.GetPixel(20, 20), RGB(0, 0, 255));
  Depth().buffer.Free();
}

TEST(PointList, EqualityPlaneTestAndFileForm) {
  const PointList::Point sq[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  PointList a, b;
  a.Set(4, sq);
  b = a;
  EXPECT_TRUE(a == b);
  b[2][1] += 1e-7;
  EXPECT_TRUE(a == b);
  b[2][1] += 0.5;
  EXPECT_FALSE(a == b);

  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {4, 4, 0}};
  SetUpPlanView(100, nodes);
  EXPECT_TRUE(a.IsOnWorkPlane());
  b = a;
  b[0][2] = 3;
  EXPECT_FALSE(b.IsOnWorkPlane());
  int X, Y;
  const double mid[3] = {2, 0, 0};
  VekView().transform.WorldToScreen(mid, X, Y, nullptr);
  EXPECT_TRUE(a.HitTest(X, Y + 1));
  EXPECT_FALSE(a.HitTest(X, Y - 30));

  PrjWriter w;
  SaveRecord(w, a);
  const std::vector<uint8_t> bytes = w.Take();
  EXPECT_EQ(bytes.size(), 4u + 4 * 24);
  PointList c;
  PrjReader r(bytes.data(), bytes.size());
  ASSERT_TRUE(LoadRecord(r, kProjectVersion, c));
  EXPECT_TRUE(c == a);
  // A cut record and an absurd count fail and leave the list empty.
  std::vector<uint8_t> huge = bytes;
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
  for (const std::vector<uint8_t>& bad : {huge, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)}) {
    PrjReader rb(bad.data(), bad.size());
    EXPECT_FALSE(LoadRecord(rb, kProjectVersion, c));
    EXPECT_EQ(c.Count(), 0);
  }
}

TEST(PointList, MeshingBoundarySectionRoundTrip) {
  InstallOtherSections();
  Model().meshBoundaries = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}};
  PrjWriter w;
  ProjectSectionSlot(Model(), 24).write(w);
  ASSERT_EQ(w.Size(), 4u + 4 + 72 + 4);
  std::vector<uint8_t> bytes = w.Data();
  Model().meshBoundaries.clear();
  PrjReader r(bytes.data(), bytes.size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 24).read(r, 685), 1);
  EXPECT_EQ(r.Remaining(), 0u);
  ASSERT_EQ(Model().meshBoundaries.size(), 2u);
  EXPECT_EQ(Model().meshBoundaries[0][2][1], 1.0);
  PrjReader cut(bytes.data(), bytes.size() - 8);
  EXPECT_EQ(ProjectSectionSlot(Model(), 24).read(cut, 685), 0);
  Model().meshBoundaries.clear();
}

}  // namespace
