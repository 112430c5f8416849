// Scripted runs through the platform's message queue: mouse moves, clicks and typed characters
// reach the view, which hands them to the operation stack; the beam-columns, snapped points and
// selections that result are checked against hand values.
#include "interaction/apphelpers.h"
#include "base/clock.h"
#include "frame/framegen.h"
#include "wall/wallelement.h"
#include "interaction/tests/interactiontest.h"
#include "interaction/selection.h"
#include "viewwindow/vekview.h"
#include "interaction/viewinput.h"

namespace {

class ScriptedRun : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    InstallInteraction();
    ASSERT_TRUE(view.CreateHandle(nullptr, 0, WndKind::View));
    view.SetClientSize(kW, kH);
  }
  void TearDown() override {
    ViewInput() = ViewInputHooks();
    Model().hooks.nodeScreenPosition = nullptr;
    view.DestroyWindow();
    AfxSetKeyState(VK_SHIFT, false);
    InteractionTest::TearDown();
  }
  // The view over the model's box on a platform, drawn once (which collects the snap candidates).
  void Show(int platform) {
    Render(platform, kW, kH);
    view.OnSize(0, kW, kH);
  }
  PixelPt Px(double x, double y, double z) const { return At(x, y, z); }
  void Move(PixelPt p) { AfxDeliverInput(&view, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
  void ClickAt(PixelPt p) {
    Move(p);
    AfxDeliverInput(&view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(&view, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    AfxGetQueue().PumpUntilIdle();
  }
  // Characters typed into the view (Enter "\r", Esc "\x1b"), each delivered by the queue.
  void Type(const char* s) {
    for (; *s; ++s) {
      AfxDeliverInput(&view, WM_CHAR, (unsigned char)*s);
      AfxGetQueue().PumpUntilIdle();
    }
  }
  static void Beams(InputOperation* op) {
    std::vector<NodePoint> pts;
    for (int i = 0; i < op->entered; ++i) pts.push_back({op->points[i][0], op->points[i][1], op->points[i][2]});
    GenerateFrames(pts);
  }
  void StartBeams() {
    auto* op = new InputOperation();
    op->SetPickPoints(kOpBeams, &Beams, 2, true);
    bar->StartOperation(op);
  }
  // The end points of beam-column i (table order).
  std::array<double, 6> Ends(int i) const {
    NodePoint I, J;
    EXPECT_TRUE(FrameData().table.GetAt(i)->GetEnds(I, J));
    return {I.x, I.y, I.z, J.x, J.y, J.z};
  }
  static void ExpectPoint(const std::array<double, 3>& p, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
  }
  static constexpr int kW = 640, kH = 480;
  CVekView view;
};

// ---- beam-columns between picked and typed points ---------------------------------------------

TEST_F(ScriptedRun, BeamsBetweenTypedPointsOnThePlan) {
  N(0, 0, 0), N(10, 8, 0);  // the model box
  Show(1);
  StartBeams();
  EXPECT_EQ(bar->InputMode(), 1);
  Type("#0,0\r");  // absolute
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 1);
  Type("@6,0\r");  // relative to the last point
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  EXPECT_EQ(Ends(0), (std::array<double, 6>{0, 0, 0, 6, 0, 0}));
  // Continuous: the next member starts where the last ended; a polar input 4 at 90 degrees.
  GenerationMethod() = 2;
  Type("#6,0\r");
  Type("@O=4,90\r");
  ASSERT_EQ(FrameData().table.GetCount(), 2);
  const auto e = Ends(1);
  EXPECT_NEAR(e[3], 6, 1e-9);
  EXPECT_NEAR(e[4], 4, 1e-9);
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 1);  // chained at (6, 4)
  ExpectPoint({bar->GetCurrentOperation()->points[0][0], bar->GetCurrentOperation()->points[0][1], 0}, 6, 4, 0);
  // A text that is not a coordinate is refused with its balloon and changes nothing.
  Type("@A,B\r");
  EXPECT_EQ(ui().hints.back(), CString("存在非数字字符，输入无效"));
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  // Esc once forgets the chained point, twice ends the command.
  Type("\x1b\x1b");
  Type("\x1b");
  EXPECT_EQ(bar->StackDepth(), 0);
  EXPECT_EQ(ui().hints.back(), CString("当前操作被取消"));
}

TEST_F(ScriptedRun, BeamsBetweenClickedPointsOnPlanElevationAnd3D) {
  const int a = N(0, 0, 0), b = N(8, 0, 0), c = N(8, 0, 6), d = N(0, 6, 6);
  Show(1);
  StartBeams();
  ClickAt(Px(0, 0, 0));
  ClickAt(Px(8, 0, 0));
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  EXPECT_EQ(FrameData().table.GetAt(0)->nodeI + FrameData().table.GetAt(0)->nodeJ, a + b);
  // A click on empty plan space is the cursor's point on the work plane.
  ClickAt(Px(2, 3, 0));
  const auto* op = bar->GetCurrentOperation();
  double q[3];
  VekView().transform.PixelToWorld(Px(2, 3, 0).x, Px(2, 3, 0).y, q);
  ExpectPoint({op->points[0][0], op->points[0][1], op->points[0][2]}, q[0], q[1], 0);
  Type("\x1b");

  // Elevation y = 0 through a and b: a column from b up to c, typed in plane coordinates.
  const double plane[2][3] = {{0, 0, 0}, {8, 0, 0}};
  ASSERT_EQ(DefineElevation(&plane[0][0], 2), 0);
  Show(2);
  Type("#8,0\r");
  Type("@0,6\r");
  ASSERT_EQ(FrameData().table.GetCount(), 2);
  const auto e = Ends(1);
  EXPECT_NEAR(std::fabs(e[2] - e[5]), 6, 1e-9);
  EXPECT_NEAR(e[0], 8, 1e-9);
  EXPECT_NEAR(e[1], 0, 1e-9);

  // 3-D: clicks on nodes c and d; a click on empty space gives no point.
  Show(3);
  ClickAt(Px(8, 0, 6));
  ClickAt(Px(0, 6, 6));
  ASSERT_EQ(FrameData().table.GetCount(), 3);
  EXPECT_EQ(FrameData().table.GetAt(2)->nodeI + FrameData().table.GetAt(2)->nodeJ, c + d);
  Snap().EraseMarks();
  PixelPt empty = Px(4, 3, 3);
  empty.x += 37;
  ClickAt(empty);
  EXPECT_EQ(ui().hints.back(), CString("没有捕捉到任何点!"));
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 0);
  // Typed 3-D coordinates.
  Type("#0,0,0\r#0,0,3.6\r");
  ASSERT_EQ(FrameData().table.GetCount(), 4);
}

// ---- snapping -------------------------------------------------------------------------------------

class SnapRun : public ScriptedRun {
 protected:
  void SetUp() override {
    ScriptedRun::SetUp();
    a = N(0, 0, 0), b = N(6, 0, 0), free = N(3, 5, 0);
    AddFrameSplitAtNodes(a, b);
    N(12, 8, 0);  // widens the box
    Show(1);
    std::memcpy(Model().snapOptions, "YYYYYYYN", 8);
  }
  // Moves near the model point (offset in pixels) and returns the snap kind found.
  int SnapNear(double x, double y, int dx, int dy) {
    Snap().EraseMarks();
    PixelPt p = Px(x, y, 0);
    p.x += dx, p.y += dy;
    Move(p);
    return Snap().snapKind;
  }
  std::array<double, 3> Snapped() const { return {Snap().snapPoint[0], Snap().snapPoint[1], Snap().snapPoint[2]}; }
  int a = 0, b = 0, free = 0;
};

TEST_F(SnapRun, EachSnapKindGivesItsHandPoint) {
  StartBeams();
  EXPECT_EQ(Snap().points.size(), 2u);  // the free node and the widening one; beam ends are segments
  EXPECT_EQ(SnapNear(3, 5, 4, -3), 1);  // free node: "节点"
  ExpectPoint(Snapped(), 3, 5, 0);
  EXPECT_EQ(SnapNear(6, 0, 3, 4), 2);  // end of the beam: "端点"
  ExpectPoint(Snapped(), 6, 0, 0);
  EXPECT_EQ(SnapNear(3, 0, 2, 3), 4);  // midpoint
  ExpectPoint(Snapped(), 3, 0, 0);
  // A grid point of the current platform.
  AxisGrids().points = {{9, 4}};
  CollectSnapCandidates();
  EXPECT_EQ(SnapNear(9, 4, -3, 2), 3);
  ExpectPoint(Snapped(), 9, 4, 0);
  AxisGrids().points.clear();
  CollectSnapCandidates();
  // Perpendicular foot from the last point (2, 5) onto the beam: (2, 0).
  ClickAt(Px(3, 5, 0));  // first point on the free node
  Type("\x1b");
  Type("#2,5\r");
  EXPECT_EQ(SnapNear(2, 0, 1, 2), 5);
  ExpectPoint(Snapped(), 2, 0, 0);
  // The click takes the foot: the beam (2, 5)-(2, 0), which splits the first one there.
  ClickAt(Px(2, 0, 0));
  ASSERT_EQ(FrameData().table.GetCount(), 3);
  bool found = false;
  for (int i = 0; i < 3; ++i) {
    const auto e = Ends(i);
    found = found || (e[0] == 2 && e[3] == 2 && std::min(e[1], e[4]) == 0 && std::max(e[1], e[4]) == 5);
  }
  EXPECT_TRUE(found);
}

TEST_F(SnapRun, TrackingLineWithATypedDistanceAndIntersections) {
  StartBeams();
  // On the beam's extension beyond B: the base is B (the line followed from B).
  EXPECT_EQ(SnapNear(8, 0, 0, 1), 6);
  ExpectPoint({Snap().baseA[0], Snap().baseA[1], Snap().baseA[2]}, 6, 0, 0);
  EXPECT_NEAR(Snapped()[1], 0, 1e-9);
  struct Case {
    const char* typed;
    double x, y;
  } cases[] = {{"2.5", 8.5, 0}, {"-2.5", 3.5, 0}, {"O=3 90", 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ui().textAnswers.push_back(c.typed);
    EXPECT_EQ(SnapNear(8, 0, 0, 1), 6);
    ClickAt(Px(8, 0, 0));
    const InputOperation* op = bar->GetCurrentOperation();
    ASSERT_EQ(op->entered, 1);
    ExpectPoint({op->points[0][0], op->points[0][1], op->points[0][2]}, c.x, c.y, 0);
    Type("\x1b");
  }
  EXPECT_EQ(ui().prompts[0], CString("输入距虚线起点的长度(可负)，或O=R A作旋转，可直接按ENTER或ESC取消。"));
  // Intersection of the beam's line and a second beam's line (10, 2)-(10, 6): at (10, 0).
  const int c = N(10, 2, 0), d = N(10, 6, 0);
  AddFrameSplitAtNodes(c, d);
  Show(1);
  std::memcpy(Model().snapOptions, "YNNNNNYN", 8);  // intersections only
  EXPECT_EQ(SnapNear(10, 0, 2, 1), 7);
  ExpectPoint(Snapped(), 10, 0, 0, 1e-9);
}

TEST_F(SnapRun, MarginsBetweenANodeAndATrackingLine) {
  std::memcpy(Model().snapOptions, "YYNNNYNN", 8);  // nodes and ends, on line
  StartBeams();
  // A free node 13 pixels above the beam's extension.
  N(9, 13 / VekView().transform.PixelsPerUnit(), 0);
  CollectSnapCandidates();
  const PixelPt node = Px(9, 13 / VekView().transform.PixelsPerUnit(), 0), onLine = Px(9, 0, 0);
  // 1 pixel from the extension and 12 from the node: the extension (1 < 12 - 10).
  Snap().EraseMarks();
  Move({node.x, onLine.y - 1});
  ASSERT_GE(onLine.y - 1 - node.y, 12);
  EXPECT_EQ(Snap().snapKind, 6);
  // 3 pixels from the node, well off the line: the node.
  Snap().EraseMarks();
  Move({node.x + 3, node.y});
  EXPECT_EQ(Snap().snapKind, 1);
  // With every kind off but the switch, nothing snaps; the small-region command still takes nodes.
  std::memcpy(Model().snapOptions, "YNNNNNNN", 8);
  Snap().EraseMarks();
  Move({node.x + 3, node.y});
  EXPECT_EQ(Snap().snapKind, 0);
  auto* region = new InputOperation();
  region->SetPolyline(kOpSmallRegion, &Record, false);
  bar->StartOperation(region);
  Snap().EraseMarks();
  Move({node.x + 3, node.y});
  EXPECT_EQ(Snap().snapKind, 1);
}

// ---- selections -------------------------------------------------------------------------------------

class SelectRun : public ScriptedRun {
 protected:
  void SetUp() override {
    ScriptedRun::SetUp();
    n1 = N(0, 0, 0), n2 = N(6, 0, 0), n3 = N(6, 5, 0), n4 = N(0, 5, 0), lone = N(3, 2.5, 0);
    AddFrameSplitAtNodes(n1, n2);
    AddFrameSplitAtNodes(n2, n3);
    // A wall under the left side, its upper edge on the plan.
    wall = AddWall(N(0, 0, -3), N(0, 5, -3), n4, n1, false);
    Show(1);
  }
  int SelectedWalls() const {
    int s = 0;
    for (int p = 0; p < WallData().table.GetCount(); ++p) s += WallData().table.GetAt(p)->selected ? 1 : 0;
    return s;
  }
  int Selected() const {
    int s = 0;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) s += FrameData().table.GetAt(p)->selected ? 1 : 0;
    return s;
  }
  int SelectedNodes() const {
    int s = 0;
    for (int p = 0; p < Model().nodes.GetCount(); ++p) s += Model().nodes.GetAt(p)->selected ? 1 : 0;
    return s;
  }
  void Deselect() { ClearSelection(false); }
  int n1 = 0, n2 = 0, n3 = 0, n4 = 0, lone = 0, wall = 0;
};

TEST_F(SelectRun, WindowPolygonAndLineWithEachFilter) {
  const PixelPt lo = Px(-1, -1, 0), hi = Px(7, 6, 0);
  struct Case {
    const char* name;
    void (SelectFilter::*enable)(bool);
    int members, nodes, walls;
  } cases[] = {{"nodes", &SelectFilter::EnableNodes, 0, 5, 0},
               {"beam-columns", &SelectFilter::EnableBeamColumns, 2, 0, 0},
               {"walls", &SelectFilter::EnableWalls, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (SelectionFilter().*c.enable)(true);
    // Window (selection method 1): two corners.
    SelectionMethod() = 1;
    Start(90, kSelectObjects, 1, false, nullptr);
    ClickAt(lo);
    EXPECT_EQ(bar->GetCurrentOperation()->kind, kSelectWindow);
    ClickAt(hi);
    EXPECT_EQ(Selected(), c.members);
    EXPECT_EQ(SelectedNodes(), c.nodes);
    EXPECT_EQ(SelectedWalls(), c.walls);
    EXPECT_EQ(bar->StackDepth(), 0);
    Deselect();
    // Polygon (method 2) around everything, ended by Enter.
    SelectionMethod() = 2;
    Start(91, kSelectObjects, 1, false, nullptr);
    ClickAt(lo);
    ClickAt(Px(7, -1, 0));
    ClickAt(hi);
    ClickAt(Px(-1, 6, 0));
    bar->PostMessage(kMsgInputEntered);
    AfxGetQueue().PumpUntilIdle();
    EXPECT_EQ(Selected(), c.members);
    EXPECT_EQ(SelectedNodes(), c.nodes);
    EXPECT_EQ(SelectedWalls(), c.walls);
    Deselect();
    // Line (method 3) across the two members: no nodes; with only nodes enabled it is a window.
    SelectionMethod() = 3;
    Start(92, kSelectObjects, 1, false, nullptr);
    ClickAt(Px(-1, 1, 0));
    EXPECT_EQ(bar->GetCurrentOperation()->kind, SelectionFilter().OnlyNodes() ? kSelectWindow : kSelectLine);
    ClickAt(Px(7, 3, 0));
    // The line crosses the wall and the right-hand beam; as a window it holds the lone node.
    EXPECT_EQ(Selected(), c.members ? 1 : 0);
    EXPECT_EQ(SelectedWalls(), c.walls);
    EXPECT_EQ(SelectedNodes(), c.nodes ? 1 : 0);
    Deselect();
    while (bar->StackDepth()) bar->PopOperation(false);
  }
  EXPECT_EQ(SelectFilter::Off().Describe(), CString("需要的对象"));
}

TEST_F(SelectRun, DefaultSelectionClickAndShift) {
  // A left click with no command selects the beam under it (every kind, whatever the filter).
  SelectionFilter().EnableNodes(true);
  ClickAt(Px(3, 0, 0));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(bar->StackDepth(), 0);
  // Again: deselected; with Shift it stays selected.
  ClickAt(Px(3, 0, 0));
  EXPECT_EQ(Selected(), 0);
  ClickAt(Px(3, 0, 0));
  AfxSetKeyState(VK_SHIFT, true);
  ClickAt(Px(3, 0, 0));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(bar->StackDepth(), 0);  // the hit counts though nothing changed
  AfxSetKeyState(VK_SHIFT, false);
  // A click on nothing (members are hit within 200 pixels) starts a window from that point.
  ClickAt({-1500, -1500});
  ASSERT_EQ(bar->StackDepth(), 1);
  EXPECT_EQ(bar->GetCurrentOperation()->kind, kSelectWindow);
  ClickAt(Px(7, 4.5, 0));
  EXPECT_EQ(Model().nodes.GetByID(n3)->selected, 1);
  EXPECT_EQ(Model().nodes.GetByID(n4)->selected, 1);
  EXPECT_EQ(Model().nodes.GetByID(lone)->selected, 0);
  EXPECT_EQ(bar->StackDepth(), 0);
  // Esc with nothing running clears it all.
  Type("\x1b");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(SelectedNodes(), 0);
  // With axis lines enabled, a click on nothing does nothing: axis lines are picked one by one.
  SelectionFilter().EnableAxisLines(true);
  Start(94, kSelectObjects, 1, true, nullptr);
  EXPECT_EQ(bar->PromptText(), CString("选择轴线，只能采用单个选方式"));
  ClickAt({-1500, -1500});
  EXPECT_EQ(bar->GetCurrentOperation()->kind, kSelectObjects);
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 0);
}

TEST_F(ScriptedRun, PumpMessagesKeepsTheOperationsKind) {
  Start(kOpBeams, kPickPoints, 2, true);
  InputOperation* op = bar->GetCurrentOperation();
  // A click posted during the pause arrives while the kind says "no input": it is not taken.
  view.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PumpMessages(20, op);
  EXPECT_EQ(op->kind, kPickPoints);
  EXPECT_EQ(op->entered, 0);
  int l = 9, t = 8, r = 1, b = 2;
  IntRange::Normalize(l, t, r, b);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(r, 9);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(b, 8);
}

}  // namespace

namespace {

TEST_F(SnapRun, NoTrackingNearTheBaseAndTheThrottle) {
  std::memcpy(Model().snapOptions, "YNNNNYNN", 8);  // on line only
  StartBeams();
  // Behind A along the beam's line: 2 % of the beam's length from A gives no snap, 10 % does.
  const double ppu = VekView().transform.PixelsPerUnit();
  ASSERT_GT(6 * ppu * 0.02, 2);
  EXPECT_EQ(SnapNear(-6 * 0.01, 0, 0, 1), 0);
  EXPECT_EQ(SnapNear(-6 * 0.1, 0, 0, 1), 6);
  ExpectPoint({Snap().baseA[0], Snap().baseA[1], Snap().baseA[2]}, 0, 0, 0);
  // The throttle: a second search within 100 ms (fewer than 10,000 candidates) does nothing.
  CFakeClock clock;
  SetClock(&clock);
  Snap().throttle = true;
  Snap().lastSearchMs = 0;
  EXPECT_EQ(SnapNear(-6 * 0.1, 0, 0, 1), 6);
  Snap().EraseMarks();
  clock.Advance(100);
  SnapNear(-6 * 0.1, 0, 0, 1);
  EXPECT_EQ(Snap().valid, 'N');  // erased, and not searched again
  clock.Advance(1);
  EXPECT_EQ(SnapNear(-6 * 0.1, 0, 0, 1), 6);
  EXPECT_EQ(Snap().valid, 'Y');
  SetClock(nullptr);
}

TEST_F(ScriptedRun, RelativeNodeCommandTypesItsSecondPointRelative) {
  N(0, 0, 0), N(10, 8, 0);
  Show(1);
  Start(kOpRelativeNode, kPickPoints, 2, true);
  ClickAt(Px(0, 0, 0));
  // "@" went to the command line: the second point is typed relative to the first.
  EXPECT_EQ(bar->CommandLine().m_mode, kCmdModeTypingRel);
  Type("2,3\r");
  ASSERT_EQ(Calls().size(), 1u);
  ExpectPoint(Calls()[0].points[1], 2, 3, 0);
}

}  // namespace

namespace {

TEST_F(ScriptedRun, DragRunsTheCallbackOnEveryMoveWhileTheButtonIsHeld) {
  N(0, 0, 0), N(10, 8, 0);
  Show(1);
  Start(kOpDragView, kScreenDrag, 2, true);
  AfxDeliverInput(&view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  AfxDeliverInput(&view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(105, 104));  // jitter
  EXPECT_TRUE(Calls().empty());
  AfxDeliverInput(&view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 100));
  AfxDeliverInput(&view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 120));
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].screen[0], (std::array<int, 2>{130, 100}));  // from the last position
  EXPECT_EQ(Calls()[1].screen[1], (std::array<int, 2>{160, 120}));
  AfxDeliverInput(&view, WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));  // button up: no drag
  AfxDeliverInput(&view, WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
  EXPECT_EQ(Calls().size(), 2u);
  ASSERT_EQ(bar->StackDepth(), 1);  // repeating: ready for the next drag
  EXPECT_EQ(bar->GetCurrentOperation()->entered, 0);
  EXPECT_EQ(bar->PromptText(), CString("请按住鼠标左键拖动图形，按ESC或鼠标右键快捷菜单结束操作。"));
}

}  // namespace
