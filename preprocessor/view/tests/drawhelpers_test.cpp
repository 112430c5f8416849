// The small drawings of the view, probed pixel by pixel at projected positions: member bands
// (line, solid, hollow, hatched, tapered), arrows (shaft, head, no holes under XOR), work-plane
// arcs (on the circle within the angle range, nothing outside it), the rotation rubber band on
// the lent picture and the mesh preview (reorientation, removal of a non-convex quadrilateral).
// Every XOR drawing drawn twice restores the picture; degenerate input draws nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "view/drawhelpers.h"
#include "gdi/CDib.h"
#include "view/tests/planview.h"
#include "view/viewtransform.h"

namespace {
const COLORREF kBack = RGB(0, 0, 0), kInk = RGB(255, 255, 0);

struct DrawFixture : ::testing::Test {
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {100, 100, 0}};
  CDib dib{400, 400, kBack};
  CDC dc{&dib};
  void SetUp() override {
    SetUpPlanView(400, nodes);
    ViewColors().SetDefaults();
  }
  void TearDown() override { ViewPicture() = ViewPictureHooks(); }
  static PixelPt Px(double x, double y) {
    PixelPt p;
    double q[3] = {x, y, 0};
    VekView().transform.WorldToScreen(q, p.x, p.y, nullptr);
    return p;
  }
  bool Lit(int x, int y) const { return dib.GetPixel(x, y) != kBack; }
  // Some pixel within r of (x, y) is lit.
  bool LitNear(double x, double y, int r = 1) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (Lit((int)std::lround(x) + dx, (int)std::lround(y) + dy)) return true;
    return false;
  }
  int LitCount() const {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
      for (int x = 0; x < dib.Width(); ++x) n += Lit(x, y);
    return n;
  }
  // A picture with content under the XOR drawings.
  void Pattern() {
    for (int y = 0; y < dib.Height(); ++y)
      for (int x = 0; x < dib.Width(); ++x) dib.SetPixel(x, y, RGB(x & 255, y & 255, (x ^ y) & 255));
  }
};

TEST_F(DrawFixture, MemberBands) {
  // Thin: the line A-B.
  DrawMemberBand(dc, {20, 20}, {120, 20}, 1, 0.5, true, kInk, false);
  EXPECT_EQ(dib.GetPixel(70, 20), kInk);
  EXPECT_FALSE(Lit(70, 22));
  // Tapered and filled: 20 pixels wide at A, 10 at B.
  DrawMemberBand(dc, {100, 200}, {300, 200}, 20, 10, true, kInk, false);
  EXPECT_EQ(dib.GetPixel(110, 192), kInk);  // half-width 9.75 near A
  EXPECT_FALSE(Lit(110, 213));
  EXPECT_EQ(dib.GetPixel(290, 204), kInk);  // half-width 5.25 near B
  EXPECT_FALSE(Lit(290, 208));
  EXPECT_EQ(dib.GetPixel(200, 200), kInk);
  EXPECT_FALSE(Lit(95, 200));  // not beyond the ends
  EXPECT_FALSE(Lit(305, 200));
  // Hollow: the outline only.
  DrawMemberBand(dc, {100, 300}, {300, 300}, 20, 20, false, kInk, false);
  EXPECT_EQ(dib.GetPixel(200, 290), kInk);
  EXPECT_EQ(dib.GetPixel(200, 310), kInk);
  EXPECT_FALSE(Lit(200, 300));
  EXPECT_FALSE(Lit(200, 295));
}

TEST_F(DrawFixture, HatchedBandIsADiagonalCrossInsideTheOutline) {
  DrawMemberBand(dc, {100, 100}, {300, 300}, 60, 60, true, kInk, true);
  // Inside (well away from the outline) only the hatch: about a quarter of the pixels, all on
  // the two diagonal families.
  int lit = 0, all = 0;
  for (int y = 190; y < 210; ++y)
    for (int x = 190; x < 210; ++x, ++all)
      if (Lit(x, y)) {
        ++lit;
        EXPECT_TRUE(((x + y) & 7) == 0 || ((x - y) & 7) == 0) << x << "," << y;
      }
  EXPECT_GT(lit, all / 6);
  EXPECT_LT(lit, all / 3);
  EXPECT_FALSE(Lit(300, 100));  // off the band
}

TEST_F(DrawFixture, ArrowsHaveShaftAndFilledHead) {
  CPen pen(PS_SOLID, 0, kInk);
  dc.SelectObject(&pen);
  DrawArrow(dc, {50, 100}, 40, 0);  // to the right: tip (90, 100), head back at 82
  EXPECT_EQ(dib.GetPixel(50, 100), kInk);
  EXPECT_EQ(dib.GetPixel(70, 100), kInk);
  EXPECT_EQ(dib.GetPixel(90, 100), kInk);
  EXPECT_EQ(dib.GetPixel(84, 101), kInk);  // inside the head (half-width 1.5 there)
  EXPECT_EQ(dib.GetPixel(83, 98), kInk);
  EXPECT_FALSE(Lit(70, 102));  // the shaft is one pixel
  EXPECT_FALSE(Lit(84, 104));
  EXPECT_FALSE(Lit(92, 100));
  // Up the screen (angle pi/2, view y up); a short arrow's head is half its length.
  DrawArrow(dc, {200, 100}, 10, M_PI / 2);
  EXPECT_EQ(dib.GetPixel(200, 90), kInk);
  EXPECT_EQ(dib.GetPixel(201, 94), kInk);
  EXPECT_FALSE(Lit(200, 88));
  // Between two pixels.
  DrawArrowBetween(dc, {300, 300}, {300, 340});
  EXPECT_EQ(dib.GetPixel(300, 340), kInk);
  EXPECT_EQ(dib.GetPixel(301, 334), kInk);
  // Zero length: nothing.
  const int before = LitCount();
  DrawArrow(dc, {10, 10}, 0, 1.0);
  DrawArrowBetween(dc, {20, 20}, {20, 20});
  EXPECT_EQ(LitCount(), before);
}

TEST_F(DrawFixture, XorArrowHasNoHolesAndTwiceRestores) {
  CPen pen(PS_SOLID, 0, kInk);
  dc.SelectObject(&pen);
  dc.SetROP2(R2_XORPEN);
  DrawArrow(dc, {50, 100}, 40, 0.3);
  // Every pixel along the shaft is lit once, also where it runs into the head.
  for (int k = 0; k <= 40; k += 2) EXPECT_TRUE(LitNear(50 + k * std::cos(0.3), 100 - k * std::sin(0.3))) << k;
  EXPECT_TRUE(Lit(50 + (int)std::lround(36 * std::cos(0.3)), 100 - (int)std::lround(36 * std::sin(0.3))));
  Pattern();
  CDib copy = dib;
  DrawArrow(dc, {50, 100}, 40, 0.3);
  DrawArrow(dc, {50, 100}, 40, 0.3);
  for (int y = 80; y < 120; ++y)
    for (int x = 40; x < 100; ++x) ASSERT_EQ(dib.GetPixel(x, y), copy.GetPixel(x, y)) << x << "," << y;
}

TEST_F(DrawFixture, ArcsOfTheWorkPlane) {
  const double c[3] = {50, 50, 0};
  const double s = VekView().transform.PixelsPerUnit();
  ASSERT_GT(s * 20, 30);
  DrawArcXor(dc, c, 0, M_PI / 2, 20, kInk, false, false);
  const PixelPt o = Px(50, 50);
  auto on = [&](double a, double r) { return LitNear(o.x + r * s * std::cos(a), o.y - r * s * std::sin(a)); };
  EXPECT_TRUE(on(0, 20));
  EXPECT_TRUE(on(M_PI / 4, 20));
  EXPECT_TRUE(on(M_PI / 2, 20));
  EXPECT_FALSE(on(M_PI / 4, 17));  // not filled
  EXPECT_FALSE(on(M_PI, 20));      // counter-clockwise from 0 to pi/2 only
  EXPECT_FALSE(on(-M_PI / 4, 20));
  // From 3pi/2 to 2pi + pi/4: through angle 0.
  dib.Create(400, 400, kBack);
  DrawArcXor(dc, c, 3 * M_PI / 2, 2 * M_PI + M_PI / 4, 20, kInk, true, false);
  EXPECT_TRUE(on(-M_PI / 4, 20));
  EXPECT_FALSE(on(M_PI / 2 + 0.3, 20));
  // Dotted: gaps along the arc.
  int gaps = 0;
  for (int k = 0; k < 40; ++k) {
    const double a = -M_PI / 2 + k * 0.02;
    gaps += !Lit((int)std::lround(o.x + 20 * s * std::cos(a)), (int)std::lround(o.y - 20 * s * std::sin(a)));
  }
  EXPECT_GT(gaps, 5);
  // Degenerate: zero radius, empty range.
  dib.Create(400, 400, kBack);
  DrawArcXor(dc, c, 0, M_PI, 0, kInk, false, true);
  DrawArcXor(dc, c, 1, 1, 20, kInk, false, true);
  DrawArcXor(dc, c, 2, 1, 20, kInk, false, true);
  EXPECT_EQ(LitCount(), 0);
}

TEST_F(DrawFixture, XorArcTwiceRestoresAndLeavesTheDeviceAsItWas) {
  Pattern();
  CDib copy = dib;
  const double c[3] = {50, 50, 0};
  for (int k = 0; k < 2; ++k) DrawArcXor(dc, c, 0.2, 0.2 + 2 * M_PI, 30, RGB(255, 255, 255), false, true);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(dib.GetPixel(x, y), copy.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  // Once: the full circle is drawn (XOR of white inverts).
  DrawArcXor(dc, c, 0, 2 * M_PI, 30, RGB(255, 255, 255), false, true);
  const PixelPt o = Px(50, 50);
  const double r = 30 * VekView().transform.PixelsPerUnit();
  int changed = 0;
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    bool hit = false;
    for (int dy = -1; dy <= 1 && !hit; ++dy)
      for (int dx = -1; dx <= 1 && !hit; ++dx) {
        int x = (int)std::lround(o.x + r * std::cos(a)) + dx, y = (int)std::lround(o.y - r * std::sin(a)) + dy;
        hit = dib.GetPixel(x, y) != copy.GetPixel(x, y);
      }
    changed += hit;
  }
  EXPECT_EQ(changed, 8);
}

TEST_F(DrawFixture, MeshPreviewReorientsDrawsAndDropsNonConvexQuads) {
  ViewPicture().acquire = [&]() -> CDC* { return &dc; };
  MeshPoint p[10];
  const double xy[10][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30},  // convex, counter-clockwise
                            {50, 10}, {70, 10}, {70, 30}, {50, 30},  // convex, given clockwise
                            {80, 80}, {60, 60}};                     // with 2 (70, 30): a dart
  for (int k = 0; k < 10; ++k) p[k].x = xy[k][0], p[k].y = xy[k][1];
  std::vector<MeshQuad*> quads{new MeshQuad{{&p[0], &p[1], &p[2], &p[3]}}, new MeshQuad{{&p[4], &p[7], &p[6], &p[5]}},
                               new MeshQuad{{&p[6], &p[8], &p[7], &p[9]}}};
  MeshTriangle t;
  t.v[0] = &p[3], t.v[1] = &p[2], t.v[2] = &p[8];
  std::vector<MeshTriangle*> tris{&t};
  EXPECT_FALSE(DrawMeshPreview(quads, tris));
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1]->v[1], &p[5]);  // turned counter-clockwise
  EXPECT_EQ(quads[1]->v[3], &p[7]);
  const COLORREF mesh = (COLORREF)ViewColors().items[33];
  auto at = [&](double x, double y) {
    PixelPt q = Px(x, y);
    return dib.GetPixel(q.x, q.y);
  };
  EXPECT_EQ(at(20, 10), mesh);
  EXPECT_EQ(at(10, 20), mesh);
  EXPECT_EQ(at(60, 30), mesh);
  EXPECT_EQ(at(70, 20), mesh);
  EXPECT_EQ(at(45, 45), mesh);  // the triangle's edge from (30, 30) to (80, 80)
  EXPECT_NE(at(20, 20), mesh);  // outlines only
  EXPECT_NE(at(74, 50), mesh);  // the dropped dart is not drawn
  // Convex quadrilaterals only: true; without a picture nothing is drawn.
  ViewPicture() = ViewPictureHooks();
  EXPECT_TRUE(DrawMeshPreview(quads, {}));
  for (MeshQuad* q : quads) delete q;
}
}  // namespace
