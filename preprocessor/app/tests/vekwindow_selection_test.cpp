// Vek's view under the mouse: view operations over a running command, clicks and drags, and the
// window, polygon and line selections.
#include "app/tests/vekwindow.h"

TEST_F(VekWindow, ViewOperationGoesOverTheRunningCommandAndResumesIt) {
  Start();
  ASSERT_TRUE(Command(frame, 32858));
  ASSERT_TRUE(Command(frame, 352));  // real-time zoom over the beam generation
  EXPECT_EQ(CurrentOperationCode(), 15);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 2);
  ASSERT_TRUE(Command(frame, 32840));  // dragging replaces the zoom
  EXPECT_EQ(CurrentOperationCode(), 12);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 2);
  ThePromptBar()->SendMessage(kMsgCancelInput);
  EXPECT_EQ(CurrentOperationCode(), 80);
}

// The program's own view takes clicks for the running command: two clicks on the plan give a
// beam whose ends sit under the clicked pixels; a drag holds the mouse until the button is up.
TEST_F(VekWindow, ViewClicksReachTheCommandAndADragHoldsTheMouse) {
  Start();
  PickMode() = 2;  // the cursor's point on the work plane
  ASSERT_TRUE(Command(frame, 32858));
  const CPoint a(100, 300), b(400, 120);
  for (CPoint p : {a, b}) {
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  const FrameElement& e = *FrameData().table.GetAt(0);
  for (auto [node, p] : {std::pair{e.nodeI, a}, std::pair{e.nodeJ, b}}) {
    const ModelNode& n = *Model().nodes.GetByID(node);
    const double w[3] = {n.x, n.y, n.z};
    int x = 0, y = 0;
    VekView().transform.WorldToScreen(w, x, y, nullptr);
    EXPECT_NEAR(x, p.x, 1);
    EXPECT_NEAR(y, p.y, 1);
  }
  ThePromptBar()->SendMessage(kMsgCancelInput);
  ASSERT_TRUE(Command(frame, 32840));  // pan by dragging
  AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
  EXPECT_EQ(CWnd::GetCapture(), view);
  AfxDeliverInput(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(260, 230));
  AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(260, 230));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The polygon and crossing-line selections chosen by F9 on the sample building in the 3-D view:
// the members selected are those whose two ends the polygon holds, or that the line crosses,
// worked out here from the members' pixel ends with a ray-casting test and orientation signs.
TEST_F(VekWindow, PolygonAndLineSelectionsTakeTheMembersTheyHoldOrCross) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32829));  // the 3-D platform shows every storey
  view->Paint(640, 480);
  struct Pix {
    double x, y;
  };
  std::vector<std::pair<Pix, Pix>> ends(FrameData().table.GetCount());
  double l = 1e9, r = -1e9, t = 1e9, b = -1e9;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    ASSERT_TRUE(e.live && e.IsShown(true, true)) << e.number;
    Pix q[2];
    for (int k = 0; k < 2; ++k) {
      const ModelNode& n = *Model().nodes.GetByID(k ? e.nodeJ : e.nodeI);
      const double w[3] = {n.x, n.y, n.z};
      int sx = 0, sy = 0;
      VekView().transform.WorldToScreen(w, sx, sy, nullptr);
      q[k] = {double(sx), double(sy)};
      l = std::min(l, q[k].x), r = std::max(r, q[k].x), t = std::min(t, q[k].y), b = std::max(b, q[k].y);
    }
    ends[p] = {q[0], q[1]};
  }
  auto side = [](Pix a, Pix c, Pix d) { return (c.x - a.x) * (d.y - a.y) - (c.y - a.y) * (d.x - a.x); };
  auto crosses = [&](Pix u, Pix v, Pix p, Pix q) {
    return side(u, v, p) * side(u, v, q) < 0 && side(p, q, u) * side(p, q, v) < 0;
  };
  auto inside = [](const std::vector<Pix>& poly, Pix p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
          p.x < poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y))
        in = !in;
    return in;
  };
  auto click = [&](Pix p) {
    const LPARAM at = MAKELPARAM(int(p.x), int(p.y));
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, at);
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    AfxDeliverInput(view, WM_LBUTTONUP, 0, at);
  };
  auto selected = [] {
    std::set<int> s;
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      if (FrameData().table.GetAt(p)->selected) s.insert(FrameData().table.GetAt(p)->number);
    return s;
  };
  auto clear = [] {
    for (int p = 0; p < FrameData().table.GetCount(); ++p) FrameData().table.GetAt(p)->selected = 0;
  };
  const double cx = std::round((l + r) / 2) + 0.5, cy = std::round((t + b) / 2) + 0.5;
  const double w = r - l, h = b - t;
  ASSERT_GT(w, 50);
  ASSERT_GT(h, 50);
  // F9 steps the method from point to window to polygon to line and round to point again.
  ASSERT_EQ(SelectionMethod(), 0);
  for (int method : {1, 2, 3, 0}) {
    ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F9, false, false));
    EXPECT_EQ(SelectionMethod(), method);
  }
  // A slanted quadrilateral over the left part of the picture, a line slanting across it.
  const std::vector<Pix> poly = {
      {l - 7.5, t - 6.5}, {cx - 0.2 * w, t - 6.5}, {cx + 0.1 * w, b + 6.5}, {l - 7.5, b + 6.5}};
  const std::pair<Pix, Pix> line = {{l - 9.5, cy - 0.23 * h}, {r + 9.5, cy + 0.11 * h}};
  struct Row {
    const char* name;
    int presses;  // F9 presses from the point method
    std::vector<Pix> clicks;
    std::function<bool(const std::pair<Pix, Pix>&)> expected;
  };
  const Row rows[] = {
      {"polygon", 2, poly,
       [&](const std::pair<Pix, Pix>& m) { return inside(poly, m.first) && inside(poly, m.second); }},
      {"line",
       3,
       {line.first, line.second},
       [&](const std::pair<Pix, Pix>& m) { return crosses(line.first, line.second, m.first, m.second); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clear();
    ASSERT_TRUE(Command(frame, 33050));
    while (SelectionMethod() != row.presses) ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F9, false, false));
    for (const Pix& p : row.clicks) click(p);
    if (row.presses == 2) ThePromptBar()->SendMessage(kMsgInputEntered);
    std::set<int> expected;
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      if (row.expected(ends[p])) expected.insert(FrameData().table.GetAt(p)->number);
    EXPECT_GT(expected.size(), 2u);
    EXPECT_LT(expected.size(), ends.size() - 2);
    EXPECT_EQ(selected(), expected);
    EndCommands();
  }
  SelectionMethod() = 0;
}

// A window dragged over the whole frame with no command running (the window method of the
// selection): the release gives its second
// corner (every member is selected, nothing waits for another click); a press and release in one
// place still leaves the window open for its second corner by a click.
TEST_F(VekWindow, ADraggedWindowEndsOnTheRelease) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32829));  // the 3-D platform shows every storey
  view->Paint(640, 480);
  int l = 100000, r = -100000, t = 100000, b = -100000;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    const double w[3] = {n.x, n.y, n.z};
    int sx = 0, sy = 0;
    VekView().transform.WorldToScreen(w, sx, sy, nullptr);
    l = std::min(l, sx), r = std::max(r, sx), t = std::min(t, sy), b = std::max(b, sy);
  }
  auto mouse = [&](UINT msg, int x, int y) {
    AfxDeliverInput(view, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  };
  auto allSelected = [] {
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      if (!FrameData().table.GetAt(p)->selected) return false;
    return FrameData().table.GetCount() > 0;
  };
  auto pending = [] {
    const InputOperation* op = ThePromptBar()->GetCurrentOperation();
    return op && op->kind == kSelectWindow;
  };
  // The window method of the tool box (F9 once), then dragged: down at one corner, moved, up at
  // the other.
  ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F9, false, false));
  ASSERT_EQ(SelectionMethod(), 1);
  mouse(WM_MOUSEMOVE, l - 15, t - 15);
  mouse(WM_LBUTTONDOWN, l - 15, t - 15);
  ASSERT_TRUE(pending()) << "the press opens a window";
  mouse(WM_MOUSEMOVE, r + 15, b + 15);
  mouse(WM_LBUTTONUP, r + 15, b + 15);
  EXPECT_FALSE(pending()) << "the release closed the window";
  EXPECT_TRUE(allSelected());
  ThePromptBar()->SendMessage(kMsgCancelInput);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) FrameData().table.GetAt(p)->selected = 0;
  // Clicked: the window waits for the second click.
  mouse(WM_MOUSEMOVE, l - 15, t - 15);
  mouse(WM_LBUTTONDOWN, l - 15, t - 15);
  mouse(WM_LBUTTONUP, l - 14, t - 15);
  EXPECT_TRUE(pending());
  mouse(WM_MOUSEMOVE, r + 15, b + 15);
  mouse(WM_LBUTTONDOWN, r + 15, b + 15);
  mouse(WM_LBUTTONUP, r + 15, b + 15);
  EXPECT_FALSE(pending());
  EXPECT_TRUE(allSelected());
  for (int k = 0; k < 3; ++k) app->TranslateAcceleratorKey(VK_F9, false, false);
  EXPECT_EQ(SelectionMethod(), 0);
}
