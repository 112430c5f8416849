// The view helpers of the parameter commands: storey range, work level, number ranges and the
// local-axis text.
#include "viewwindow/viewhelpers.h"
#include "viewwindow/tests/viewtest.h"

namespace {

TEST_F(ViewTest, StoreyRangeFromTheDialog) {
  MakeStoreys(6, 3);
  struct Case {
    std::vector<double> typed;
    int current, from, to, step, currentAfter;
  } cases[] = {
      {{1, 5, 2}, 3, 1, 5, 2, 3},  // 3 = 1 + 2 x 1: stays
      {{1, 5, 2}, 4, 1, 5, 2, 5},  // not on the step: the last storey of the range
      {{2, 6, 1}, 1, 2, 6, 1, 2},  // below the range: its first storey
      {{5, 2, 1}, 4, 4, 4, 1, 4},  // out of order: the current storey alone
      {{0, 7, 1}, 2, 2, 2, 1, 2},  // above the count
      {{1, 3, 0}, 2, 2, 2, 1, 2},  // a step below 1
  };
  for (const Case& c : cases) {
    Model().storeyConfig.currentStorey = c.current;
    for (auto& f : Model().storeyConfig.storeyShown) f = 0;
    ui().valueAnswers.push_back(c.typed);
    ASSERT_EQ(EditStoreyRange(), 1);
    const StoreyRange& r = Model().storeyRange;
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(Model().storeyConfig.currentStorey, c.currentAfter);
    for (int k = c.from; k <= c.to; k += c.step) EXPECT_EQ(Model().storeyConfig.storeyShown[k + 1], 1) << k;
  }
  EXPECT_EQ(EditStoreyRange(), 0);  // cancelled
}

TEST_F(ViewTest, WorkLevelWithAndWithoutStoreys) {
  ui().valueAnswers.push_back({2.5});
  ASSERT_EQ(EditWorkLevel(), 1);
  EXPECT_DOUBLE_EQ(VekView().planPlatformHeight, 2.5);
  MakeStoreys(4, 3);
  ui().valueAnswers.push_back({3});
  ASSERT_EQ(EditWorkLevel(), 1);
  EXPECT_EQ(Model().storeyConfig.currentStorey, 3);
  EXPECT_DOUBLE_EQ(VekView().planPlatformHeight, 9);
  ui().valueAnswers.push_back({9});  // out of the storeys: storey 1
  ASSERT_EQ(EditWorkLevel(), 1);
  EXPECT_EQ(Model().storeyConfig.currentStorey, 1);
  EXPECT_EQ(EditWorkLevel(), 0);  // cancelled
}

TEST_F(ViewTest, NumberRangesCheckedAgainstTheTables) {
  for (auto& r : Model().elementFilter.ranges) r.from = -3, r.to = 50, r.step = 0;
  ValidateNumberRanges();
  for (const auto& r : Model().elementFilter.ranges) {
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 0);
    EXPECT_EQ(r.step, 1);
  }
  for (int i = 0; i < 7; ++i) AddNode({double(i), 0, 0});
  Model().elementFilter.ranges[0] = {9, 5, 2};
  ValidateNumberRanges();
  EXPECT_EQ(Model().elementFilter.ranges[0].from, 1);
  EXPECT_EQ(Model().elementFilter.ranges[0].to, 5);
  EXPECT_EQ(Model().elementFilter.ranges[0].step, 2);
}

TEST(LocalAxisSpec, DefaultsAndText) {
  LocalAxisSpec s;
  EXPECT_EQ(sizeof(LocalAxisSpec), 26u);
  EXPECT_EQ(s.Format(), CString("2轴的方向为：\r\ndirx=0.0000\r\ndiry=0.0000\r\ndirz=1.0000"));
}

}  // namespace
