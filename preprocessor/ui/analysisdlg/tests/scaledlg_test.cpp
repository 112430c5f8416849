// The scale panel: enabling by the centre kind, storing on focus loss, and the three picks.
#include <gtest/gtest.h>

#include "analysisdlg/tests/dlgtest.h"
#include "modeldlg/modeldlghooks.h"
#include "analysisdlg/scaledlg.h"

namespace {

class ScalePanel : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Model().scaleParams = ScaleParamsRecord();
    // The prompt bar stand-in: the pick ends at once with the points queued here.
    ModelDialogHooks().startPointPick = [](int code, int count, unsigned prompt, const char* text,
                                           PickedPointsProc done) {
      s_started.push_back({code, count, (int)prompt});
      done(s_points, count);
    };
    s_started.clear();
  }
  void TearDown() override {
    ModelDialogHooks().startPointPick = nullptr;
    DialogTest::TearDown();
  }
  static inline std::vector<std::array<int, 3>> s_started;
  static inline double s_points[3][3] = {};
};

TEST_F(ScalePanel, KindEnablingStoringAndPicks) {
  auto* p = new CScaleDlg(nullptr);
  ASSERT_TRUE(p->Create(&kScaleTpl, nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("按比例缩放参数"));
  EXPECT_EQ(Text(p, kScFactor), CString("1"));
  const struct {
    UINT radio;
    bool point, line, plane;
  } kinds[] = {{kScLine, false, true, false}, {kScPlane, false, false, true}, {kScPoint, true, false, false}};
  for (const auto& k : kinds) {
    ClickItem(p, k.radio);
    EXPECT_EQ(Enabled(p, kScCentre), k.point);
    EXPECT_EQ(Enabled(p, kScPickPoint), k.point);
    EXPECT_EQ(Enabled(p, kScP1 + 5), k.line);
    EXPECT_EQ(Enabled(p, kScPickLine), k.line);
    EXPECT_EQ(Enabled(p, kScPlaneA + 3), k.plane);
    EXPECT_EQ(Enabled(p, kScPickPlane), k.plane);
  }
  EXPECT_EQ(Text(p, kScLine), CString("线"));
  // Leaving an edit stores the values at once.
  SetItemText(p, kScFactor, "2.5");
  p->SendMessage(WM_COMMAND, MAKEWPARAM(kScFactor, EN_KILLFOCUS), 0);
  EXPECT_EQ(Model().scaleParams.factor, 2.5);
  // So does every other edit, the ends of each group of coordinates among them.
  const ScaleParamsRecord& s = Model().scaleParams;
  const struct {
    UINT id;
    const double* field;
  } edits[] = {{kScCentre, &s.center[0]}, {kScCentre + 2, &s.center[2]}, {kScP1, &s.axisP1[0]},
               {kScP1 + 5, &s.axisP2[2]}, {kScPlaneA, &s.plane[0]},      {kScPlaneA + 3, &s.plane[3]}};
  for (const auto& e : edits) {
    SetItemText(p, e.id, "7.5");
    p->SendMessage(WM_COMMAND, MAKEWPARAM(e.id, EN_KILLFOCUS), 0);
    EXPECT_EQ(*e.field, 7.5) << e.id;
  }
  // The picks: a point, a line, a plane, then collinear points that keep the plane.
  const double pts[3][3] = {{1, 2, 3}, {4, 2, 3}, {1, 5, 3}};
  std::memcpy(s_points, pts, sizeof pts);
  Press(p, kScPickPoint);
  EXPECT_EQ(Text(p, kScCentre + 2), CString("3"));
  ClickItem(p, kScLine);
  Press(p, kScPickLine);
  EXPECT_EQ(Model().scaleParams.axisP2[0], 4.0);
  ClickItem(p, kScPlane);
  Press(p, kScPickPlane);
  const double* pl = Model().scaleParams.plane;
  EXPECT_NEAR(std::fabs(pl[2]), 1.0, 1e-12);
  EXPECT_NEAR(pl[3] / pl[2], -3.0, 1e-12);  // z = 3
  EXPECT_EQ(s_started, (std::vector<std::array<int, 3>>{{408, 1, 162}, {408, 2, 163}, {408, 3, 164}}));
  const double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  std::memcpy(s_points, line, sizeof line);
  Messages();
  Press(p, kScPickPlane);
  EXPECT_EQ(Messages(), std::vector<CString>{"给定的点在一条线上, 无法形成一个平面!"});
  EXPECT_NEAR(pl[3] / pl[2], -3.0, 1e-12);
  p->DestroyWindow();
}

}  // namespace
