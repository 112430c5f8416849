// Labels: text pixels probed around the projected point. Unturned text lies wider than tall to
// the right of the point; turned by 90 degrees it rises above the point, taller than wide; an
// angle past 90 degrees is turned back so the text never stands on its head; a second line lies
// one font height further along the text's normal; the DXF texts go to the given layers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/settings.h"
#include "model/vekstore.h"
#include "gdi/CDib.h"
#include "view/labeldraw.h"
#include "view/tests/planview.h"
#include "view/viewtransform.h"

namespace {
const COLORREF kBack = RGB(0, 0, 0), kInk = RGB(255, 255, 0);

struct LabelFixture : ::testing::Test {
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {100, 100, 0}};
  void SetUp() override {
    SetUpPlanView(400, nodes);
    Model().project.textSize = 16 / VekView().transform.PixelsPerUnit();  // 16-pixel labels
  }
  void TearDown() override { LabelDxf().label = nullptr; }
  // Box of the ink pixels: left, top, right, bottom (right < left when none).
  static std::array<int, 4> Ink(const CDib& d) {
    std::array<int, 4> b{100000, 100000, -1, -1};
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x)
        if (d.GetPixel(x, y) == kInk) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }
};

TEST_F(LabelFixture, TurnedLabelsAndTheirDxfTexts) {
  EXPECT_EQ(LabelPixelHeight(), 16);
  const double P[3] = {50, 50, 0};
  int X, Y;
  VekView().transform.WorldToScreen(P, X, Y, nullptr);
  std::vector<CString> text{"B123"};
  {
    CDib d(400, 400, kBack);
    CDC dc(&d);
    DrawElementLabel(dc, P, text, kInk, 0, 0, nullptr, {}, false);
    auto b = Ink(d);
    ASSERT_GE(b[2], b[0]);
    EXPECT_GT(b[2] - b[0], b[3] - b[1]);
    EXPECT_GE(b[0], X - 2);
    EXPECT_GE(b[1], Y - 2);
  }
  for (double angle : {M_PI / 2, 3 * M_PI / 2 + 0.0}) {
    CDib d(400, 400, kBack);
    CDC dc(&d);
    DrawElementLabel(dc, P, text, kInk, angle, 0, nullptr, {}, false);
    auto b = Ink(d);
    ASSERT_GE(b[2], b[0]);
    EXPECT_GT(b[3] - b[1], b[2] - b[0]) << angle;
    EXPECT_LE(b[3], Y + 2) << angle;  // rising from the point (270 degrees is turned to 90)
  }
  {
    // 180 degrees is drawn as 0; two lines: the second one font height lower.
    CDib d(400, 400, kBack), d2(400, 400, kBack);
    CDC dc(&d), dc2(&d2);
    DrawElementLabel(dc, P, text, kInk, M_PI, 0, nullptr, {}, false);
    DrawElementLabel(dc2, P, {"B123", "C45"}, kInk, 0, 0, nullptr, {}, false);
    auto b = Ink(d), b2 = Ink(d2);
    EXPECT_GE(b[0], X - 2);
    EXPECT_GE(b2[3] - b[3], 12);
  }
  std::vector<std::string> got;
  LabelDxf().label = [&](const double*, const double*, double offset, double, const char* t, const char* layer) {
    got.push_back(std::string(t) + "@" + layer + "@" + std::to_string((int)offset));
  };
  CDib d(400, 400, kBack);
  CDC dc(&d);
  DrawElementLabel(dc, P, {"B1", "L2"}, kInk, 0, 0, nullptr, {"BEAMNUM", "BEAMSECTION"}, true);
  DrawElementLabel(dc, P, {"X"}, kInk, 0, 0, nullptr, {"BEAMNUM"}, false);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "B1@BEAMNUM@0");
  EXPECT_EQ(got[1], "L2@BEAMSECTION@-1");
}

TEST_F(LabelFixture, SegmentLabelReadsAlongTheSegment) {
  const double A[3] = {60, 20, 0}, B[3] = {60, 80, 0};  // a vertical segment on the screen
  double XA, YA, XB, YB, M[3] = {60, 50, 0};
  VekView().transform.WorldToViewXY(A, XA, YA, nullptr);
  VekView().transform.WorldToViewXY(B, XB, YB, nullptr);
  int X, Y;
  VekView().transform.WorldToScreen(M, X, Y, nullptr);
  CDib d(400, 400, kBack);
  CDC dc(&d);
  DrawSegmentLabel(dc, A, B, {"S100"}, kInk, nullptr, {}, true, false);
  auto b = Ink(d);
  ASSERT_GE(b[2], b[0]);
  EXPECT_GT(b[3] - b[1], b[2] - b[0]);  // along the vertical segment
  EXPECT_LE(b[0], X + 1);               // bottom-centred on the midpoint: left of the segment
  EXPECT_LE(b[1], Y);
  EXPECT_GE(b[3], Y);
}
}  // namespace
