// Vek's dialogs through the program: time histories, layers, storeys, view directions, colours,
// elevations, axis grids, combinations and the wind tunnel's pressures.
#include "app/tests/vekwindow.h"

// The time-history command's sheet: a curve entered on its curve page is offered on its node
// group page in the same session, so that an application can take it before the sheet's OK.
TEST_F(VekWindow, TimeHistorySheetAppliesACurveEnteredInTheSameSession) {
  Start();
  int listed = 0;
  hooks.m_dialogScripts.push_back([](CDialog*) { return (int)kSheetTabFirst + 1; });
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kTcAdd);
    FillTableRows(static_cast<CTimeCurvePage*>(d)->m_table, {{"0", "0"}, {"0.5", "2"}, {"1", "0"}});
    return (int)kSheetTabFirst + 2;
  });
  hooks.m_dialogScripts.push_back([&listed](CDialog* d) {
    ClickItem(d, kNgAdd);
    listed = static_cast<CComboBox*>(d->GetDlgItem(kNgCurve))->GetCount();
    SelectItem(d, kNgCurve, 1);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32821));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(listed, 2) << "no curve, and curve 1 of the curve page";
  ASSERT_EQ(Model().timeCurves.size(), 1u);
  EXPECT_EQ(Model().timeCurves[0].points.size(), 3u);
  ASSERT_EQ(Model().historyLoads.size(), 1u);
  EXPECT_EQ(Model().historyLoads[0].node, -1);
  EXPECT_EQ(Model().historyLoads[0].curve, 1);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}

TEST_F(VekWindow, LayerDialogDeletesALayerWithItsElements) {
  Start(Sample());
  // Layers 0..2; the beams of storey 3 on layer 2.
  LayerTable& t = Model().layers;
  DrawingLayer a, b;
  std::snprintf(a.name, sizeof a.name, "A");
  std::snprintf(b.name, sizeof b.name, "B");
  t.layers.Add(a);
  t.layers.Add(b);
  int onB = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement& e = *FrameData().table.GetAt(p);
    if (Model().nodes.GetByID(e.nodeI)->z > 10 && Model().nodes.GetByID(e.nodeJ)->z > 10) e.layer = 2, ++onB;
  }
  ASSERT_EQ(onB, 12);
  const int frames = FrameData().table.GetCount();
  // A rename to another layer's name in another case is refused; deleting B asks first.
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    auto* dlg = static_cast<CLayerDlg*>(d);
    EXPECT_FALSE(dlg->RenameLayer(2, "a"));
    EXPECT_EQ(hooks.m_messages.back(), "图层名已经存在，请重新输入图层名！");
    dlg->m_list.Click(2, 0);
    hooks.m_messageBoxAnswers.push_back(IDYES);
    ClickItem(d, kDeleteLayer);
    EXPECT_EQ(dlg->m_workLayers.size(), 2u);
    return IDOK;
  });
  EXPECT_TRUE(Command(frame, 32808));
  EXPECT_EQ(Model().layers.layers.GetCount(), 2);
  EXPECT_EQ(FrameData().table.GetCount(), frames - onB);
  EXPECT_FALSE(Model().undo.CanUndo());
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}

TEST_F(VekWindow, StoreyDisplayHidesStoreysOnOk) {
  Start(Sample());
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    auto* dlg = static_cast<CStoreyDisplayDlg*>(d);
    EXPECT_EQ(dlg->m_list.m_rows.size(), 5u);  // storeys -1 .. 3
    EXPECT_EQ(dlg->m_list.m_rows[4].texts[3], "10.8000");
    EXPECT_EQ(dlg->m_list.m_rows[0].texts[0], "第-1层[不属于任何层]");
    dlg->m_list.Click(3, 1);
    return IDOK;
  });
  EXPECT_TRUE(Command(frame, 32809));
  EXPECT_EQ(Model().storeyConfig.storeyShown[3], 0);
  EXPECT_EQ(Model().storeyConfig.storeyShown[4], 1);
  // Cancel changes nothing.
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    ClickItem(d, kShowAllRows);
    return IDCANCEL;
  });
  Command(frame, 32809);
  EXPECT_EQ(Model().storeyConfig.storeyShown[3], 0);
}

TEST_F(VekWindow, ColourSelectionTowerAndLibraryCommandsOpenTheirDialogs) {
  Start(Sample());
  const std::vector<uint8_t> before = BuildProjectImage();
  const struct {
    UINT id;
    const char* title;
  } commands[] = {{33009, "显示颜色和字体"},     {33011, "多塔结构各塔显示对话框"}, {32971, "通过对象属性选择对象"},
                  {33043, "钢截面库维护对话框"}, {33045, "变截面库维护对话框"},     {33039, "材料数据维护对话框"}};
  for (const auto& c : commands) {
    CString title;
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      title = d->GetWindowText();
      return IDCANCEL;
    });
    EXPECT_TRUE(Command(frame, c.id)) << c.id;
    EXPECT_EQ(title, CString(c.title)) << c.id;
  }
  EXPECT_EQ(BuildProjectImage(), before) << "Cancel leaves the project as it was";
}

TEST_F(VekWindow, DirectionPickerTurnsTheViewAndEscRestoresIt) {
  Start(Sample());
  VekView().workPlaneKind = 3;
  double before[3];
  for (int i = 0; i < 3; ++i) before[i] = VekView().transform.viewDir[i];
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    auto* dlg = static_cast<CViewDirectionDlg*>(d);
    const int cx = dlg->m_centreX, cy = dlg->m_centreY, r = dlg->m_radius;
    dlg->MoveTo(CPoint(cx, cy));  // the centre looks straight down
    EXPECT_NEAR(VekView().transform.viewDir[2], 1, 1e-9);
    dlg->MoveTo(CPoint(cx + r / 2, cy));  // half the radius, right: horizontal from +x
    EXPECT_NEAR(VekView().transform.viewDir[0], 1, 1e-9);
    EXPECT_NEAR(VekView().transform.viewDir[2], 0, 1e-9);
    dlg->MoveTo(CPoint(cx + 3 * r, cy));  // outside the disc: nothing
    EXPECT_NEAR(VekView().transform.viewDir[0], 1, 1e-9);
    return IDCANCEL;  // Esc: the direction the view had
  });
  EXPECT_TRUE(Command(frame, 32775));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(VekView().transform.viewDir[i], before[i], 1e-12);
  // A click keeps the direction.
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    auto* dlg = static_cast<CViewDirectionDlg*>(d);
    dlg->MoveTo(CPoint(dlg->m_centreX, dlg->m_centreY - dlg->m_radius / 2));  // up: from +y
    dlg->Keep(CPoint(dlg->m_centreX, dlg->m_centreY - dlg->m_radius / 2));
    return IDCANCEL;
  });
  Command(frame, 32775);
  EXPECT_NEAR(VekView().transform.viewDir[1], 1, 1e-9);
}

// The pick buttons of the panels and dialogs beside the view run on the prompt bar: a point pick
// goes over the running command and hands its points to the panel, then the command resumes; a
// dialog's selection runs the dialog's work on the confirmed selection; the meshing boundary
// panel's operations replace one another, and its generation ends them.
TEST_F(VekWindow, DialogPicksRunOnThePromptBarAndReachTheirDialogs) {
  Start(Sample());
  // The local-axis panel of the beam command: two points give the direction.
  CurrentLocalAxis().flag = 0;
  ASSERT_TRUE(Command(frame, 32906));
  ASSERT_EQ(Dialogs().below.size(), 1u);
  auto* axes = dynamic_cast<CLocalAxisDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(axes);
  ClickItem(axes, kLaPick);
  EXPECT_EQ(CurrentOperationCode(), 401);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 2);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString(StringOf(154)));
  TypePoint(1, 1, 0), TypePoint(1, 4, 4);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().x, 0);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().y, 0.6);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().z, 0.8);
  EXPECT_EQ(CurrentOperationCode(), 91) << "the command goes on under the panel";
  EXPECT_TRUE(Dialogs().below[0].Alive());
  // Esc leaves a pick without touching the panel's values.
  ClickItem(axes, kLaPick);
  TypePoint(0, 0, 0);
  ThePromptBar()->SendMessage(kMsgCancelInput);
  EXPECT_EQ(CurrentOperationCode(), 91);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().z, 0.8);
  EndCommands();
  // The link-spring panel's deletion: a node selection, confirmed with Enter.
  const int a = Model().nodes.GetAt(0)->number, b = Model().nodes.GetAt(1)->number;
  NodeSpring link;
  link.node1 = a, link.node2 = b, link.stiffness = 10;
  AddOrMergeSpring(link, false);
  const int springs = Model().springs.GetCount();
  auto* spring = new CLinkSpringDlg(frame);
  ASSERT_TRUE(spring->Create(frame));
  Dialogs().Show(spring);
  ClickItem(spring, kSpringDelete);
  EXPECT_EQ(CurrentOperationCode(), 59);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("请选择需要被删除的连接弹簧的一端的节点，然后按Enter键"));
  EXPECT_TRUE(SelectionFilter().OnlyNodes());
  Model().nodes.GetByID(b)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(Model().springs.GetCount(), springs - 1);
  EXPECT_EQ(CurrentOperationCode(), 0) << "the deletion runs once";
  Dialogs().CloseAll();
  // The meshing boundary panel on the plan: a polyline of typed vertices adds a boundary, the
  // other buttons replace the running boundary operation, generation ends it.
  ASSERT_TRUE(Command(frame, 32827));
  auto* generation = new InputOperation;  // the automatic generation's own operation, as 32869 runs it
  generation->SetNoInput(161);
  ASSERT_TRUE(ThePromptBar()->StartOperation(generation, false, true));
  static int generated = 0;
  generated = 0;
  auto* mesh = new CMeshBoundaryDlg(
      "增加板壳剖分边界", "删除板壳剖分边界", "剖分并生成板壳单元", [] { return ++generated; }, frame);
  ASSERT_TRUE(mesh->Create(frame));
  Dialogs().Show(mesh);
  const size_t boundaries = Model().meshBoundaries.size();
  ClickItem(mesh, kMeshAddBoundary);
  EXPECT_EQ(CurrentOperationCode(), 500);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString(StringOf(158)));
  TypePoint(0, 0, 0), TypePoint(6, 0, 0), TypePoint(6, 5, 0);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  ASSERT_EQ(Model().meshBoundaries.size(), boundaries + 1);
  EXPECT_EQ(Model().meshBoundaries.back().size(), 3u);
  EXPECT_EQ(CurrentOperationCode(), 500) << "the boundary input repeats";
  ClickItem(mesh, kMeshBoundaryFromMembers);
  EXPECT_EQ(CurrentOperationCode(), 501);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 2);
  ClickItem(mesh, kMeshDeleteBoundary);
  EXPECT_EQ(CurrentOperationCode(), 502);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 2);
  ClickItem(mesh, kMeshGenerate);
  EXPECT_EQ(CurrentOperationCode(), 161);
  EXPECT_EQ(generated, 1);
  EndCommands();
  EXPECT_TRUE(Dialogs().below.empty());
}

// One frame line of the sample building worked on as an elevation: Ctrl+F2 and two clicks on the
// plan at two nodes of the line x = x0 make the vertical plane x = x0 the current elevation, and
// the view shows exactly the members lying in it; two points on one vertical are refused, and
// Ctrl+F3 takes the place of a running Ctrl+F2. Named from the prompt bar's list, the elevation
// comes back by its name.
TEST_F(VekWindow, ElevationByTwoClickedPointsShowsItsFrameLine) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32827));
  Model().storeyConfig.currentStorey = 1;
  const double z = Model().storeyConfig.GetElevation(1);
  // The line of greatest x: its two nodes of the first floor farthest apart.
  double x0 = -1e30;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) x0 = std::max(x0, Model().nodes.GetAt(p)->x);
  double y[2] = {1e30, -1e30};
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    if (std::fabs(n.x - x0) < 1e-9 && std::fabs(n.z - z) < 1e-9) y[0] = std::min(y[0], n.y), y[1] = std::max(y[1], n.y);
  }
  ASSERT_LT(y[0], y[1]);
  PickMode() = 0;  // clicks take the nearest node
  ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F2, true, false));
  EXPECT_EQ(CurrentOperationCode(), 700);
  EXPECT_EQ(ThePromptBar()->PromptText(), StringOf(171));
  ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F3, true, false));
  EXPECT_EQ(CurrentOperationCode(), 701);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 1) << "the one definition replaces the other";
  EXPECT_EQ(ThePromptBar()->PromptText(), StringOf(172));
  ASSERT_TRUE(app->TranslateAcceleratorKey(VK_F2, true, false));
  EXPECT_EQ(ThePromptBar()->StackDepth(), 1);
  ClickAt(x0, y[0], z), ClickAt(x0, y[1], z);
  EXPECT_EQ(CurrentOperationCode(), 0) << "one elevation per command";
  ASSERT_EQ(VekView().workPlaneKind, 2);
  const ElevationPlane& plane = Model().elevations.current;
  const ElevationPlane line(1, 0, 0, -x0);
  EXPECT_TRUE(plane.IsSame(line));
  // The members of the line, and those alone, are drawn; their nodes lie inside the view.
  int inLine = 0, shown = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    const ModelNode& a = *Model().nodes.GetByID(e.nodeI);
    const ModelNode& b = *Model().nodes.GetByID(e.nodeJ);
    const bool on = std::fabs(a.x - x0) < 1e-6 && std::fabs(b.x - x0) < 1e-6;
    inLine += on;
    shown += e.IsShown(true, false);
    EXPECT_EQ(e.IsShown(true, false), on) << p;
    for (const ModelNode* n : {&a, &b}) {
      if (!on) continue;
      const double w[3] = {n->x, n->y, n->z};
      int sx = 0, sy = 0;
      VekView().transform.WorldToScreen(w, sx, sy, nullptr);
      EXPECT_TRUE(sx > 0 && sx < 640 && sy > 0 && sy < 480) << sx << " " << sy;
    }
  }
  EXPECT_GT(inLine, 0);
  EXPECT_LT(inLine, FrameData().table.GetCount());
  EXPECT_EQ(shown, inLine);
  // Two points on one vertical make no plane: said, and the elevation stays.
  ASSERT_TRUE(Command(frame, 32827));
  ASSERT_TRUE(Command(frame, 32830));
  TypePoint(1, 2, 0), TypePoint(1, 2, 5);
  EXPECT_EQ(hooks.m_messages.back(), CString("定义立面的两点形成的直线不能和Z轴平行!"));
  EXPECT_EQ(VekView().workPlaneKind, 1);
  EXPECT_TRUE(plane.IsSame(line));
  // The prompt bar's elevation list: its first entries start the same definitions.
  PromptBar* bar = ThePromptBar();
  SelectItem(bar, kIdElevationCombo, 1);
  EXPECT_EQ(CurrentOperationCode(), 701);
  EndCommands();
  // The frame line named, found again by its name from the plan, and the name refused twice.
  auto name = [this](const char* text) {
    hooks.m_dialogScripts.push_back([text](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("为当前使用的立面命名,以后可通过此名转换到此立面"));
      SetItemText(d, kVekValueEdit.firstEditId, text);
      return IDOK;
    });
    SelectItem(ThePromptBar(), kIdElevationCombo, 2);
  };
  name("轴线C");
  ASSERT_EQ(Model().elevations.named.size(), 1u);
  EXPECT_STREQ(Model().elevations.named[0].name, CString("轴线C"));
  EXPECT_EQ(bar->GetDlgItem(kIdElevationCombo)->m_items.back(), CString("轴线C"));
  name("轴线C");
  EXPECT_EQ(hooks.m_messages.back(), CString("已经存在相同名称的立面，请重新输入其它的名称"));
  EXPECT_EQ(Model().elevations.named.size(), 1u);
  Model().elevations.current.Set(0, 1, 0, 0);
  ASSERT_TRUE(app->TranslateAcceleratorKey('1', true, false));
  SelectItem(bar, kIdElevationCombo, 5);
  EXPECT_EQ(VekView().workPlaneKind, 2);
  EXPECT_TRUE(plane.IsSame(line));
  for (int p = 0; p < FrameData().table.GetCount(); ++p)
    if (FrameData().table.GetAt(p)->IsShown(true, false)) --shown;
  EXPECT_EQ(shown, 0) << "the same members again";
  // The editor of the named elevations opens from the list; Cancel keeps the names.
  bool edited = false;
  hooks.m_dialogScripts.push_back([&edited](CDialog* d) {
    edited = dynamic_cast<CNamedElevationDlg*>(d) != nullptr;
    return IDCANCEL;
  });
  SelectItem(bar, kIdElevationCombo, 3);
  EXPECT_TRUE(edited);
  EXPECT_EQ(Model().elevations.named.size(), 1u);
}

// An axis grid made in the grid dialog with lettered lines (A, B, C, D at 0 / 7.2 / 7.2 / 7.2
// metres) keeps its four lines, is saved with the project and read back with it, letters and all.
TEST_F(VekWindow, LetteredAxisGridIsSavedWithTheProjectAndReadBack) {
  Start();
  hooks.m_dialogScripts.push_back([this](CDialog* d) {
    auto* dlg = dynamic_cast<CAxisGridDlg*>(d);
    EXPECT_TRUE(dlg);
    hooks.m_dialogScripts.push_front([](CDialog* v) {
      SetItemText(v, kVekValueEdit.firstEditId, "轴网1");
      return IDOK;
    });
    d->SendMessage(WM_COMMAND, MAKEWPARAM((int)kAgAdd, BN_CLICKED), 0);
    const std::pair<const char*, const char*> a[] = {{"A", "0"}, {"B", "7.2"}, {"C", "7.2"}, {"D", "7.2"}};
    const std::pair<const char*, const char*> n[] = {{"1", "0"}, {"2", "6"}, {"3", "6"}};
    dlg->m_lines1.SetRowCount(5);
    for (int r = 0; r < 4; ++r)
      dlg->m_lines1.SetCellText(r + 1, 1, a[r].first), dlg->m_lines1.SetCellText(r + 1, 2, a[r].second);
    dlg->m_lines2.SetRowCount(4);
    for (int r = 0; r < 3; ++r)
      dlg->m_lines2.SetCellText(r + 1, 1, n[r].first), dlg->m_lines2.SetCellText(r + 1, 2, n[r].second);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32812));
  auto check = [] {
    ASSERT_EQ(AxisGrids().grids.size(), 1u);
    const AxisGrid& g = *AxisGrids().grids[0];
    EXPECT_EQ(g.name, "轴网1");
    ASSERT_EQ(g.lines1.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(g.lines1[i].position, 7.2 * i, 1e-12);
      EXPECT_EQ(g.lines1[i].flag, kAxisLineLettered);
      EXPECT_EQ(AxisLineLabel(i + 1, true), std::string(1, static_cast<char>('A' + i)));
    }
    ASSERT_EQ(g.lines2.size(), 3u);
    EXPECT_EQ(g.lines2[2].position, 12);
    EXPECT_EQ(g.lines2[0].flag, kAxisLineNumbered);
    EXPECT_EQ(AxisGrids().points.size(), 12u);
  };
  check();
  hooks.m_fileAnswers.push_back((dir / "GRID.PRJ").string().c_str());
  ASSERT_TRUE(Command(frame, 57604));
  ASSERT_TRUE(Command(frame, 57600));
  EXPECT_TRUE(AxisGrids().grids.empty());
  hooks.m_fileAnswers.push_back((dir / "GRID.PRJ").string().c_str());
  ASSERT_TRUE(Command(frame, 57601));
  check();
  // The dialog shows the letters again.
  std::vector<std::pair<std::string, std::string>> shown;
  hooks.m_dialogScripts.push_back([&shown](CDialog* d) {
    CTableWnd& t = dynamic_cast<CAxisGridDlg*>(d)->m_lines1;
    for (int r = 1; r < t.GetRowCount(); ++r) shown.push_back({t.GetCellTextPtr(r, 1), t.GetCellTextPtr(r, 2)});
    return IDCANCEL;
  });
  ASSERT_TRUE(Command(frame, 32812));
  EXPECT_EQ(shown,
            (std::vector<std::pair<std::string, std::string>>{{"A", "0"}, {"B", "7.2"}, {"C", "7.2"}, {"D", "7.2"}}));
}

// The editor of the named elevations from the prompt bar's list (entry 3) on the sample building
// with two named frame lines: one renamed and the other deleted in its table, OK, and the model,
// the bar's list and the saved project hold the one renamed elevation.
TEST_F(VekWindow, NamedElevationEditorRenamesAndDeletesElevations) {
  Start(Sample());
  ElevationRecord a, b;
  a.plane[0] = 1, a.plane[3] = -6;
  std::strcpy(a.name, "轴线2");
  b.plane[1] = 1, b.plane[3] = -7.2;
  std::strcpy(b.name, "轴线B");
  Model().elevations.named = {a, b};
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_NE(dynamic_cast<CNamedElevationDlg*>(d), nullptr);
    auto* grid = static_cast<CTableWnd*>(d->GetDlgItem(502));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_STREQ(grid->GetCellTextPtr(2, 1), "轴线B");
    // The first row's line deleted: the second moves up and takes a new name.
    grid->SetRowCount(2);
    const char* row[5] = {"B轴", "0", "1", "0", "-7.2"};
    for (int c = 0; c < 5; ++c) grid->SetCellText(1, c + 1, row[c]);
    return IDOK;
  });
  SelectItem(ThePromptBar(), kIdElevationCombo, 3);
  EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the editor was not shown";
  auto holdsTheRenamedLine = [] {
    const auto& named = Model().elevations.named;
    ASSERT_EQ(named.size(), 1u);
    EXPECT_STREQ(named[0].name, "B轴");
    EXPECT_EQ(std::vector<double>(named[0].plane, named[0].plane + 4), (std::vector<double>{0, 1, 0, -7.2}));
  };
  holdsTheRenamedLine();
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  const std::vector<CString>& items = ThePromptBar()->GetDlgItem(kIdElevationCombo)->m_items;
  EXPECT_EQ(std::count(items.begin(), items.end(), CString("B轴")), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), CString("轴线2")), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), CString("轴线B")), 0);
  // Saved and opened again.
  ReopenSavedSample();
  holdsTheRenamedLine();
}

// The load combinations from the menu (32818) on the sample building: the first combination
// selected and modified, its factor dialog loaded with its factors; a load case factor and the
// first earthquake factor changed there, a load case added, OK twice, and the model's
// combination, and the project saved and opened again, hold the new factors.
TEST_F(VekWindow, CombinationFactorDialogChangesTheModelsCombination) {
  Start(Sample());
  Combination c;
  c.items.AddItem(1, 1.2f), c.items.AddItem(2, 1.4f);
  Model().loadCombinations = {c, c};
  hooks.m_dialogScripts.push_back([this](CDialog* d) {
    auto* dlg = dynamic_cast<CCombinationDlg*>(d);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return IDCANCEL;
    hooks.m_dialogScripts.push_front([](CDialog* f) {
      auto* fd = dynamic_cast<CCombFactorDlg*>(f);
      EXPECT_NE(fd, nullptr);
      if (!fd) return IDCANCEL;
      CTableWnd& t = fd->m_table;
      EXPECT_EQ(t.GetRowCount(), 3);
      EXPECT_STREQ(t.GetCellTextPtr(2, 2), "1.4");
      t.SetRowCount(4);
      const char* rows[3][2] = {{"1", "1.2"}, {"2", "0.98"}, {"3", "0.5"}};
      for (int r = 0; r < 3; ++r) t.SetCellText(r + 1, 1, rows[r][0]), t.SetCellText(r + 1, 2, rows[r][1]);
      SetItemText(f, kCfE1, "1.3");
      return IDOK;
    });
    dlg->m_list.SetCurSel(0);
    ClickItem(d, kCbModify);
    EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the factor dialog was not shown";
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32818));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  auto holdsTheNewFactors = [] {
    const std::vector<Combination>& list = Model().loadCombinations;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].items.items, (std::vector<std::pair<int16_t, float>>{{1, 1.2f}, {2, 0.98f}, {3, 0.5f}}));
    EXPECT_EQ(list[0].E[0], 1.3f);
    EXPECT_EQ(list[0].E[1], 0.0f);
    EXPECT_EQ(list[1].items.items, (std::vector<std::pair<int16_t, float>>{{1, 1.2f}, {2, 1.4f}}));
    EXPECT_EQ(list[1].E[0], 0.0f);
  };
  holdsTheNewFactors();
  ReopenSavedSample();
  holdsTheNewFactors();
}

// Measured wind pressures from the menu (33038) on two shells typed on the sample's first floor,
// through the data dialog the application installs: the file of nine taps carrying the field
// p = 1 + 0.1 x + 0.2 y (linear, so the interpolation gives it exactly at every corner) typed
// into its field, the candidate count changed, OK; every shell corner then carries the field's
// value in the current load case. Without a file name the command says so and changes nothing.
TEST_F(VekWindow, WindTunnelPressuresFromTheDataDialogReachTheShells) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32827));
  Model().storeyConfig.currentStorey = 1;
  const double z = Model().storeyConfig.GetElevation(1);
  ASSERT_TRUE(Command(frame, 32868));
  TypePoint(0, 0, z), TypePoint(1, 0, z), TypePoint(1, 1, z), TypePoint(0, 1, z);
  TypePoint(1, 0, z), TypePoint(2, 0, z), TypePoint(2, 1, z), TypePoint(1, 1, z);
  EndCommands();
  ASSERT_EQ(ShellData().table.GetCount(), 2);
  auto field = [](double x, double y) { return 1 + 0.1 * x + 0.2 * y; };
  {
    std::ofstream f(dir / "taps.txt", std::ios::binary);
    f << "9\r\n";
    for (double y : {-1.0, 1.0, 3.0})
      for (double x : {-1.0, 1.0, 3.0}) f << x << ' ' << y << ' ' << z << ' ' << field(x, y) << "\r\n";
  }
  auto answer = [this](const std::string& path) {
    hooks.m_dialogScripts.push_back([path](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("处理风洞实验的风压分布结果"));
      EXPECT_EQ(d->GetDlgItem(kWindCandidates)->GetWindowText(), CString("8"));
      SetItemText(d, kWindFile, path.c_str());
      SetItemText(d, kWindCandidates, "6");
      return IDOK;
    });
    ASSERT_TRUE(Command(frame, 33038));
    EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the data dialog was not shown";
  };
  const int lc = Model().project.currentLoadCase;
  auto loadOf = [lc](const ShellElement& e) -> const ShellLoad* {
    const LoadCaseEntry* c = e.loads.FindCase(lc);
    if (!c || c->GetInt() < 1 || c->GetInt() > ShellData().loads.GetCount()) return nullptr;
    return &ShellData().loads.GetAt(c->GetInt() - 1);
  };
  answer("");
  EXPECT_EQ(hooks.m_messages.back(), CString("没有输入数据文件名！"));
  for (int p = 0; p < 2; ++p) EXPECT_EQ(loadOf(*ShellData().table.GetAt(p)), nullptr);
  answer((dir / "taps.txt").string());
  for (int p = 0; p < 2; ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    const ShellLoad* L = loadOf(e);
    ASSERT_NE(L, nullptr) << p;
    double c[4][3];
    ASSERT_TRUE(e.GetCorners(c));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(L->P[k], field(c[k][0], c[k][1]), 1e-5) << p << " " << k;
  }
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}
