// The operation stack of the prompt bar: starting, stacking, toggling, Esc and Enter, the
// reaction of each input kind, the prompt line.
#include <cstring>

#include "view/drawhelpers.h"
#include "interaction/tests/interactiontest.h"

namespace {

using PromptBarStack = InteractionTest;

TEST_F(PromptBarStack, StackedOperationReturnsToTheOneBelow) {
  InputOperation* beams = Start(kOpBeams, kPickPoints, 2, true);
  Pick(0, 0, 0);
  EXPECT_EQ(CurrentOperationCode(), kOpBeams);
  // A vector input started meanwhile suspends the beams and ends after its two points.
  Start(99, kTwoPointVector, 2, false);
  EXPECT_EQ(bar->StackDepth(), 2);
  EXPECT_EQ(CurrentOperationCode(), 99);
  EXPECT_EQ(bar->PromptText(), CString("请输入坐标差值(dx dy dz)也可捕捉两个点代替坐标差值输入:"));
  Pick(1, 2, 3);
  Pick(4, 6, 8);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].code, 99);
  EXPECT_EQ(Calls()[0].points[0], (std::array<double, 3>{3, 4, 5}));
  // Back to the beams with their first point kept.
  ASSERT_EQ(bar->GetCurrentOperation(), beams);
  EXPECT_EQ(CurrentOperationCode(), kOpBeams);
  EXPECT_EQ(beams->entered, 1);
  EXPECT_EQ(bar->PromptText(), CString("请捕捉剩余的1个点。按#、@可分别输入绝对和相对坐标:"));
  EXPECT_EQ(bar->InputMode(), 2);
}

TEST_F(PromptBarStack, SecondStartTogglesARepeatingCommandAndDropsACopyOfAnother) {
  Start(kOpBeams, kPickPoints, 2, true);
  auto* again = new InputOperation();
  again->SetPickPoints(kOpBeams, &Record, 2, true);
  EXPECT_EQ(bar->StartOperation(again), 0);
  EXPECT_EQ(bar->StackDepth(), 0);
  EXPECT_EQ(CurrentOperationCode(), 0);
  EXPECT_EQ(bar->PromptText(),
            CString("通过菜单、热键和按钮等方式进行各种操作，操作过程中按ESC或右键快捷菜单可以退出"));

  InputOperation* once = Start(55, kPickPoints, 1, false);
  auto* copy = new InputOperation();
  copy->SetPickPoints(55, &Record, 1, false);
  EXPECT_EQ(bar->StartOperation(copy), 0);
  EXPECT_EQ(bar->GetCurrentOperation(), once);
  // Replacing the top and cancelling the others keep the selection filter.
  SelectionFilter().EnableWalls(true);
  auto* other = new InputOperation();
  other->SetPickPoints(56, &Record, 1, false);
  EXPECT_EQ(bar->StartOperation(other, false, true), 1);
  EXPECT_EQ(bar->StackDepth(), 1);
  EXPECT_TRUE(SelectionFilter().walls);
  EXPECT_FALSE(SelectionFilter().nodes);
}

TEST_F(PromptBarStack, EscResetsARepeatingOperationThenCancelsIt) {
  Start(kOpBeams, kPickPoints, 2, true);
  Pick(0, 0, 0);
  Post(kMsgCancelInput);
  ASSERT_EQ(bar->StackDepth(), 1);
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 0);
  EXPECT_TRUE(ui().hints.empty());
  Post(kMsgCancelInput);
  EXPECT_EQ(bar->StackDepth(), 0);
  EXPECT_EQ(CurrentOperationCode(), 0);
  ASSERT_EQ(ui().hints.size(), 1u);
  EXPECT_EQ(ui().hints[0], CString("当前操作被取消"));
  // Esc with nothing running clears the selection.
  const int n = N(1, 1, 0);
  Model().nodes.GetByID(n)->selected = 1;
  Post(kMsgCancelInput);
  EXPECT_EQ(ui().hints.back(), CString("所有处于选中状态的对象将被设置成非选中状态"));
  EXPECT_EQ(Model().nodes.GetByID(n)->selected, 0);
  // Enter with nothing running does nothing.
  EXPECT_EQ(bar->SendMessage(kMsgInputEntered), 0);
}

TEST_F(PromptBarStack, PolylineClosesOnItsFirstPointFromTheThirdPick) {
  Start(kOpMeshPolyline, kPolyline, 200, false);
  Pick(0, 0, 0);
  Pick(0.005, 0.005, 0.001);  // the second pick never closes it
  Post(kMsgInputEntered);     // Enter with two points: the polyline stays open
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(bar->PromptText(),
            CString("请捕捉第3个点，若与第一点重合或按Enter则结束。按#、@可分别输入绝对和相对坐标:"));
  Pick(4, 0, 0);
  Pick(0.009, -0.009, 0.0019);  // within 0.01, 0.01 and 0.002 of the first point
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].entered, 3);
  EXPECT_EQ(bar->StackDepth(), 0);

  // At most 200 points are kept.
  Start(kOpMeshPolyline, kPolyline, 200, false);
  for (int i = 0; i < 205; ++i) Pick(i + 1, 0, 0);
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 200);
}

TEST_F(PromptBarStack, TypedValueVectorAndDragJitter) {
  Start(70, kTwoPointsOrValue, 2, false);
  EXPECT_TRUE(bar->TypingAllowed());
  bar->SetCommandText("abc");
  Post(kMsgInputEntered);  // not a number: nothing happens
  EXPECT_TRUE(Calls().empty());
  bar->SetCommandText("2.5");
  Post(kMsgInputEntered);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].valueTyped, 1);
  EXPECT_DOUBLE_EQ(Calls()[0].points[0][0], 2.5);
  EXPECT_EQ(bar->StackDepth(), 0);

  // Enter on a vector with an empty command line passes the zero vector.
  Start(71, kTwoPointVector, 2, false);
  Post(kMsgInputEntered);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].points[0], (std::array<double, 3>{0, 0, 0}));

  // On an elevation, "3 4" is 3 along its first axis and 4 along its second.
  const double pts[4][3] = {{0, 0, 0}, {3, 4, 0}};
  ASSERT_EQ(DefineElevation(&pts[0][0], 2), 0);
  FitViewToModel(640, 480, 2);
  double o[3], a[3], b[3];
  VekView().transform.FromPlaneCoords(0, 0, o);
  VekView().transform.FromPlaneCoords(1, 0, a);
  VekView().transform.FromPlaneCoords(0, 1, b);
  Start(72, kTwoPointVector, 2, false);
  bar->SetCommandText("3 4");
  Post(kMsgInputEntered);
  ASSERT_EQ(Calls().size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Calls()[2].points[0][k], 3 * (a[k] - o[k]) + 4 * (b[k] - o[k]), 1e-9);

  // A drag ignores movements of up to 9 pixels from its last point.
  Start(kOpDragView, kScreenDrag, 2, true);
  Click(100, 100);
  Click(109, 91);
  EXPECT_EQ(Calls().size(), 3u);
  Click(110, 100);
  ASSERT_EQ(Calls().size(), 4u);
  EXPECT_EQ(bar->GetCurrentOperation()->screenPoints[0][0], 110);
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 1);
}

TEST_F(PromptBarStack, StatusProgressShowsEachPercentageOnce) {
  ShowProgress(0.0);  // the first call with 0 % shows nothing
  EXPECT_DOUBLE_EQ(ui().lastProgress, 0);
  ShowProgress(0.257);
  EXPECT_DOUBLE_EQ(ui().lastProgress, 0.25);
  ui().lastProgress = -1;
  ShowProgress(0.259);  // the same truncated percentage
  EXPECT_DOUBLE_EQ(ui().lastProgress, -1);
  ShowProgress(0.0);
  ShowStatusText("正在形成图形...");
  EXPECT_EQ(ui().statusTexts.back(), CString("正在形成图形..."));
}

}  // namespace

namespace {

using PromptBarBands = InteractionTest;

// Rubber bands and snap marks are drawn in XOR: drawn twice, the picture is as it was.
TEST_F(PromptBarBands, BandsAndMarksLeaveThePictureAsItWas) {
  N(0, 0, 0), N(10, 8, 0);
  Render(1);
  CDC dc(&picture);
  ViewPicture().acquire = [&dc]() -> CDC* { return &dc; };
  ViewPicture().release = [](CDC*) {};
  const CDib before = picture;
  auto same = [&]() {
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        if (picture.GetPixel(x, y) != before.GetPixel(x, y)) return false;
    return true;
  };
  auto changed = [&]() { return !same(); };
  struct Case {
    uint8_t kind;
    int code;
  } cases[] = {
      {kPickPoints, 80}, {kPolyline, 500}, {kSelectWindow, 90}, {kSelectPolygon, 91}, {kScreenDrag, kOpRotateDrag}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    InputOperation op;
    op.kind = c.kind, op.opCode = c.code, op.wanted = 200, op.entered = 3;
    const double p[3][3] = {{1, 1, 0}, {5, 1, 0}, {5, 4, 0}};
    std::memcpy(op.points, p, sizeof p);
    const int s[3][2] = {{50, 60}, {200, 60}, {200, 300}};
    std::memcpy(op.screenPoints, s, sizeof s);
    op.cursorX = 300, op.cursorY = 200;
    op.DrawRubberBand();
    EXPECT_TRUE(changed());
    op.DrawRubberBand();
    EXPECT_TRUE(same());
  }
  // A mark with its label, kind by kind.
  for (int kind = 1; kind <= 7; ++kind) {
    SCOPED_TRACE(kind);
    SnapTracker& t = Snap();
    t.snapKind = (int16_t)kind;
    t.snapPoint[0] = 4, t.snapPoint[1] = 3, t.snapPoint[2] = 0;
    t.baseA[0] = 1, t.baseA[1] = 1, t.baseB[0] = 8, t.baseB[1] = 2;
    t.tickA = t.tickB = 1;
    t.ShowMark();
    EXPECT_TRUE(changed());
    EXPECT_EQ(t.valid, 'Y');
    t.EraseMarks();
    EXPECT_TRUE(same());
    EXPECT_EQ(t.markShown, 'N');
  }
  ViewPicture() = ViewPictureHooks();
}

TEST_F(PromptBarBands, ColumnWindowThenSingleColumnsAgain) {
  GenerationMethod() = 3;
  Start(kOpColumns, kPickPoints, 1, true);
  InputOperation* op = bar->GetCurrentOperation();
  op->cursorX = 40, op->cursorY = 50;
  Pick(0, 0, 0);  // the view feeds the zero point: the click is the window's first corner
  EXPECT_EQ(op->kind, kScreenWindow);
  EXPECT_EQ(bar->PromptText(), CString("请捕捉第2点。"));
  Click(140, 150);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].screen[0], (std::array<int, 2>{40, 50}));
  EXPECT_EQ(Calls()[0].screen[1], (std::array<int, 2>{140, 150}));
  EXPECT_EQ(op->kind, kPickPoints);
  EXPECT_EQ(op->entered, 0);
  // The apply button only for a selection that acts on Enter.
  CCmdUI ui;
  bar->OnUpdateApply(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  Start(93, kSelectObjects, 1, false);
  bar->OnUpdateApply(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(bar->PromptText(), CString("选择各种类型的单元以及节点，按鼠标左键之前可以改变选择方式"));
}

}  // namespace

namespace {

using PromptBarLayout = InteractionTest;

TEST_F(PromptBarLayout, CommandLineFollowsThePromptWhileTypingIsAllowed) {
  bar->SetClientSize(800, 30);
  bar->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 30));
  CWnd* line = bar->GetDlgItem(kIdPromptLine);
  CWnd* edit = bar->GetDlgItem(kIdCommandLine);
  EXPECT_EQ(line->GetWindowRect().right, 798);
  EXPECT_EQ(edit->GetWindowRect().right, 796);
  EXPECT_EQ(edit->GetWindowRect().Width(), 30);
  EXPECT_TRUE(edit->GetStyle() & ES_READONLY);
  Start(kOpBeams, kPickPoints, 2, true);  // "请捕捉一个点。按#可以输入绝对坐标:", typing allowed
  EXPECT_FALSE(edit->GetStyle() & ES_READONLY);
  EXPECT_GT(edit->GetWindowRect().left, line->GetWindowRect().left + 10);
  EXPECT_EQ(edit->GetWindowRect().right, 796);
  bar->PopOperation(true);
  EXPECT_TRUE(edit->GetStyle() & ES_READONLY);
  EXPECT_EQ(edit->GetWindowRect().Width(), 30);
  // A temporary prompt (a menu's help text) and back.
  Start(kOpBeams, kPickPoints, 2, true);
  bar->ShowTemporaryPrompt("打开一个已有的工程");
  EXPECT_EQ(bar->PromptText(), CString("打开一个已有的工程"));
  bar->RestorePrompt();
  EXPECT_EQ(bar->PromptText(), CString("请捕捉一个点。按#可以输入绝对坐标:"));
  EXPECT_TRUE(bar->TypingAllowed());
}

// The numbered strings reach the prompt line and the status pane text for text; a number the
// table does not hold leaves both as they were.
TEST_F(PromptBarStack, NumberedStringsShowTheirTextsAndUnknownNumbersNothing) {
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {115, "当前操作完成"},
      {129, "输入新轴线与参考轴线间的距离，可捕捉两点(取两点之间垂直轴线的距离)代替输入:"},
      {130, "输入轴线移动的距离，可捕捉两点(取两点之间垂直轴线的距离)代替输入:"},
      {148, "计算过程非正常结束！"},
      {151, "计算完成！"},
      {152, "正在保存迭代收敛的结果文件..."},
      {153, "请捕捉梁柱局部坐标轴与梁柱形成的平面上的某个点, Esc退出!"},
      {154, "请捕捉两个点定义选定坐标轴的方向, Esc退出!"},
      {155, "请捕捉形成线荷载插值场的两个插值点, Esc退出!"},
      {156, "请捕捉两个点用以确定一个角度值"},
      {157, "请捕捉分布荷载的四个插值点, Esc退出!"},
      {158, "请捕捉剖分边界(含内部边界)的各顶点，直到捕捉点与第一点重合为止。"},
      {159, "用窗口或区域选择剖分边界所包括的所有梁和墙, Esc退出!"},
      {160, "用鼠标在需要删除的边界附近按一下鼠标左键。"},
      {161, "请捕捉两个点确定板壳弹簧(最终会转换成接地弹簧)的作用方向，Esc退出!"},
      {162, "请捕捉缩放中心点"},
      {163, "请捕捉缩放中心线上的两个点"},
      {164, "请捕捉缩放中心面上三个点，三个点不能在一条线上"},
      {165, "请捕捉一个点，指定位移或转角所在的方向就是所处的节点指向该捕捉点，Esc退出!"},
      {166, "请捕捉两个点确定一个方向，此方向就是指定位移或转角的方向，Esc退出!"},
      {167, "请捕捉弹簧方向所指向的那个点(起始点为弹簧所在的节点)，Esc退出!"},
      {168, "请捕捉两个点确定接地弹簧的方向，Esc退出!"},
      {169, "请选择需要被删除的连接弹簧的一端的节点，然后按Enter键"},
      {171, "请捕捉立面上的两个点，立面将垂直于XY平面，两点的连线不能平行于Z轴"},
      {172, "请捕捉立面(空间任意一个平面)上的三个点，三个点不能在一条直线上"},
      {173, "请在梁柱需要改变弯矩放松情况的一端按鼠标左键，使刚接变成铰接、铰接变成刚接"},
      {174, "请捕捉钢索的起始端和终端, Esc退出!"},
      {175, "选择%d风向迎[背]风面的梁或墙，某项参数置零表示某梁墙不是迎[背]风面的单元"},
      {176, "请捕捉连接弹簧的起始节点和终止节点"},
      {177, "请选择参与合并的节点，能否合并取决于节点最小间距"},
      {178, "请选择参考轴线，新轴线将在参考轴线的基础之上做一定偏移"},
      {179, "选择需要拷贝的单元和节点。按Enter拷贝，按Esc退出"},
      {180, "请捕捉需测量距离的两点"},
      {181, "请选择需反转方向的接地弹簧所连接的节点,双向受力的弹簧无需反转方向"},
      {182, "请继续选择拆分单元的节点，按Enter确认拆分，按ESC退出"},
      {183, "请捕捉两个点定义旋转轴"},
      {184, "请捕捉一个点定义旋转轴"},
      {185, "选择镜面上的三点定义镜面"},
      {186, "选择镜面上的两点定义镜面"},
      {187, "用窗口或区域选择刚性/导载区域包括的所有梁和墙, Esc退出!"},
      {57345, "通过菜单、热键和按钮等方式进行各种操作，操作过程中按ESC或右键快捷菜单可以退出"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    bar->SetPromptString(c.id);
    EXPECT_EQ(bar->PromptText(), CString(c.text));
    ShowStatusString(c.id);
    ASSERT_FALSE(ScriptedUI().statusTexts.empty());
    EXPECT_EQ(ScriptedUI().statusTexts.back(), CString(c.text));
  }
  // Numbers next to held ones, a gap inside the range, and the ends of the range.
  bar->SetPromptString(151);
  const size_t shown = ScriptedUI().statusTexts.size();
  for (UINT id : {0u, 114u, 116u, 149u, 150u, 170u, 188u, 57344u, 57346u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    bar->SetPromptString(id);
    ShowStatusString(id);
    EXPECT_EQ(bar->PromptText(), CString("计算完成！"));
    EXPECT_EQ(ScriptedUI().statusTexts.size(), shown);
  }
}

}  // namespace
