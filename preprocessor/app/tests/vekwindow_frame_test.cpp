// Vek's main window headless: start-up, menus and their state rules, toolbars, accelerators, undo
// and redo against the saved project bytes, the autosave on the fake clock, the placement in the
// profile and the status line.
#include "app/tests/vekwindow.h"

TEST_F(VekWindow, StartsWithoutAProjectOnAnEmptyUnnamedModel) {
  Start();
  EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "-----项目还未保存-----");
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  EXPECT_EQ(frame->m_title, "-----项目还未保存----- - Vek");
  EXPECT_EQ(hooks.m_shownCmd, SW_SHOWMAXIMIZED);  // first start: maximised
  // Three panes with their first texts; eight toolbars with their titles.
  ASSERT_EQ(frame->m_wndStatusBar.m_ids, (std::vector<UINT>{149, 140, 150}));
  EXPECT_EQ(frame->GetPaneText(0), "坐标显示，立面下为局部坐标");
  ASSERT_EQ(frame->m_toolBars.size(), 8u);
  EXPECT_EQ(frame->m_toolBars[0]->m_title, "常用工具栏");
  EXPECT_EQ(frame->m_toolBars[7]->m_title, "编辑工具栏");
  EXPECT_TRUE(fs::exists(dir / "cfg/KAVEL")) << "the settings folder is made at start";
}

TEST_F(VekWindow, StartsOnTheProjectNamedOnTheCommandLine) {
  // Without ".prj" in the name it is appended; the case of the name stays.
  Sample();
  Start((dir / "BUILD3").string());
  EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "BUILD3.PRJ");
  EXPECT_EQ(Model().nodes.GetCount(), 36);
  EXPECT_EQ(VekView().workPlaneKind, 3);  // the plane the project was saved on
  EXPECT_FALSE(TheVekDocument()->Model().IsModified());
}

// Storeys of different heights: the count, then the storey height dialog the command asks next,
// whose grid offers blank rows in a new project and takes a row per change of height (storey 1
// at 4.2 m, from storey 2 on 3.3 m). Opened again it shows the same two rows.
TEST_F(VekWindow, UnequalStoreyHeightsAreTypedIntoTheStoreyHeightDialog) {
  Start();
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    SetItemText(d, kVekValueEdit.firstEditId, "4");
    return IDOK;
  });
  int blankRows = 0;
  hooks.m_dialogScripts.push_back([&blankRows](CDialog* d) {
    EXPECT_TRUE(dynamic_cast<CStoreyHeightDlg*>(d));
    auto* g = static_cast<CTableWnd*>(d->GetDlgItem(502));
    blankRows = g->GetRowCount() - 1;
    g->SetCellText(1, 1, "1"), g->SetCellText(1, 2, "4.2");
    g->SetCellText(2, 1, "2"), g->SetCellText(2, 2, "3.3");
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32848));
  AfxGetQueue().PumpUntilIdle();
  EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the heights dialog was not shown";
  EXPECT_EQ(blankRows, 2);
  ASSERT_EQ(Model().storeyConfig.storeyCount, 4);
  const double E[] = {4.2, 7.5, 10.8, 14.1};
  for (int s = 1; s <= 4; ++s) EXPECT_NEAR(Model().storeyConfig.GetElevation(s), E[s - 1], 1e-12) << s;
  std::vector<std::string> shown;
  hooks.m_dialogScripts.push_back([&shown](CDialog* d) {
    auto* g = static_cast<CTableWnd*>(d->GetDlgItem(502));
    for (int r = 1; r < g->GetRowCount(); ++r)
      shown.push_back(std::string(g->GetCellTextPtr(r, 1)) + " " + g->GetCellTextPtr(r, 2));
    return IDCANCEL;
  });
  ASSERT_TRUE(Command(frame, 32849));
  EXPECT_EQ(shown, (std::vector<std::string>{"1 4.2", "2 3.3"}));
  EXPECT_NEAR(Model().storeyConfig.GetElevation(4), 14.1, 1e-12);
}

TEST(VekCommandLine, ProjectArgumentAppendsPrjUnlessTheNameHoldsIt) {
  const std::pair<const char*, const char*> cases[] = {{"C:\\Jobs\\Tower", "C:\\Jobs\\Tower.prj"},
                                                       {"/home/a/Tower.PRJ", "/home/a/Tower.PRJ"},
                                                       {"tower.prj.bak", "tower.prj.bak"},
                                                       {"Jobs/T1", "Jobs/T1.prj"}};
  for (auto& [arg, name] : cases) EXPECT_EQ(ProjectArgument(arg), name) << arg;
}

TEST_F(VekWindow, EveryItemOfMenu280ReachesAHandlerAndRunsHeadless) {
  Sample();
  Start(Sample());
  std::vector<UINT> ids;
  CollectVekMenuIds(VekMainMenu(), ids);
  EXPECT_GT(ids.size(), 180u);
  for (UINT id : ids) EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, true)) << id;
  // Toolbar buttons and accelerators too (the commands the view handles without a menu item).
  for (const VekToolbar& b : kVekToolbars)
    for (UINT id : frame->m_toolBars[&b - kVekToolbars]->m_buttons)
      if (id) EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, true)) << id;
  for (const Accelerator& a : VekAccelerators()) EXPECT_TRUE(frame->OnCmdMsg(a.id, CN_COMMAND, nullptr, true)) << a.id;
  // Each one runs (dialogs cancelled, questions answered No) on each work plane, leaving a sound frame.
  for (int plane : {1, 2, 3}) {
    VekView().workPlaneKind = plane;
    for (UINT id : ids) {
      // Exit, new, open, recent files, and the starts of the post-processors.
      if (id == 57665 || id == 57600 || id == 57601 || id == 57616 || id == 275 || id == 276) continue;
      Command(frame, id);
      ASSERT_TRUE(frame->m_hWnd) << id;
    }
  }
  EXPECT_EQ(Model().nodes.GetCount(), 36);
}

TEST_F(VekWindow, MenuItemsFollowTheStateRules) {
  Start();
  int runningCode = 0;
  ModelCommands().currentOperationCode = [&] { return runningCode; };
  struct Case {
    int storeys, plane, code;
    UINT id;
    bool enabled;
    int check;
    const char* text;  // null: the item keeps its text
  };
  const Case cases[] = {
      {3, 1, 0, 32858, true, 0, "@梁生成"},
      {3, 2, 0, 32858, true, 0, "@梁柱生成"},
      {0, 1, 0, 32858, true, 0, "@梁柱生成"},
      {3, 1, 80, 32858, true, 1, "@梁生成"},
      {3, 1, 0, 32977, true, 0, "梁信息"},
      {3, 3, 0, 32978, true, 0, "梁柱局部坐标"},
      {3, 1, 0, 32859, true, 0, nullptr},
      {3, 2, 0, 32859, false, 0, nullptr},
      {0, 1, 0, 32883, false, 0, nullptr},
      {3, 1, 81, 32859, true, 1, nullptr},
      {3, 3, 0, 32815, false, 0, nullptr},
      {3, 2, 0, 32815, true, 0, nullptr},
      {3, 1, 0, 32771, true, -1, nullptr},
      {3, 2, 0, 32903, false, 0, nullptr},
      {3, 3, 0, 32787, true, -1, nullptr},
      {3, 1, 0, 32798, false, -1, nullptr},
      {3, 1, 0, 353, false, 0, nullptr},
      {3, 3, 14, 353, true, 1, nullptr},
      {3, 2, 0, 32832, true, -1, nullptr},
      {3, 3, 0, 32832, false, -1, nullptr},
      {0, 1, 0, 32849, false, -1, nullptr},
      {2, 3, 0, 32849, true, -1, nullptr},
      {3, 3, 0, 32956, false, -1, nullptr},
      {3, 1, 0, 32956, true, -1, nullptr},
      {3, 1, 0, 32804, true, -1, "改变工作层\tF5"},
      {0, 1, 0, 32804, true, -1, "改变平面工作平台高度\tF5"},
      {0, 2, 0, 32804, false, -1, "改变平面工作平台高度\tF5"},
      {0, 1, 0, 325, false, 0, nullptr},
      {3, 1, 0, 32917, false, 0, nullptr},
      {3, 1, 125, 32917, false, 1, nullptr},
      {0, 1, 0, 33011, false, 0, nullptr},
      {2, 1, 58, 33011, true, 1, nullptr},
      {0, 1, 12, 32840, true, 1, nullptr},
      {0, 1, 91, 33050, true, 1, nullptr},
      {0, 1, 0, 32802, true, -1, nullptr},
      {0, 1, 0, 32786, false, -1, nullptr},
      {0, 3, 0, 32786, true, -1, nullptr},
  };
  for (const Case& c : cases) {
    Model().storeyConfig.storeyCount = c.storeys;
    VekView().workPlaneKind = c.plane;
    runningCode = c.code;
    const CCmdUI ui = CommandState(frame, c.id);
    SCOPED_TRACE(::testing::Message() << "command " << c.id << " storeys " << c.storeys << " plane " << c.plane);
    EXPECT_EQ(ui.m_bEnabled, c.enabled);
    EXPECT_EQ(ui.m_nCheck, c.check);
    EXPECT_EQ(ui.m_bTextChanged, c.text != nullptr);
    if (c.text) EXPECT_EQ(ui.m_text, c.text);
  }
  Model().storeyConfig.storeyCount = 0;
}

TEST_F(VekWindow, ToolbarsLoseThePlaneElementButtonsAndLooseSeparators) {
  Start();
  for (CToolBar* bar : frame->m_toolBars) {
    const std::vector<UINT>& b = bar->m_buttons;
    ASSERT_FALSE(b.empty());
    EXPECT_NE(b.back(), 0u) << bar->m_resId;
    for (size_t i = 0; i < b.size(); ++i) {
      for (UINT plane : kPlaneElementButtons) EXPECT_NE(b[i], plane) << bar->m_resId;
      if (i) EXPECT_FALSE(b[i] == 0 && b[i - 1] == 0) << bar->m_resId;
    }
  }
  EXPECT_EQ(frame->m_bars[1].m_buttons, (std::vector<UINT>{32816, 32815, 0, 32858, 32859, 32867, 0, 32868, 32869, 32875,
                                                           32876, 0, 32771, 32772, 32774}));
  EXPECT_EQ(frame->m_bars[6].m_buttons.back(), 32988u);
  // Hiding a toolbar from the menu unchecks its item.
  EXPECT_EQ(CommandState(frame, 227).m_nCheck, 1);
  Command(frame, 227);
  EXPECT_FALSE(frame->m_bars[3].m_visible);
  EXPECT_EQ(CommandState(frame, 227).m_nCheck, 0);
}

TEST_F(VekWindow, AcceleratorsReachTheirCommands) {
  Start();
  const struct {
    UINT vk;
    bool ctrl, shift;
    UINT id;
  } keys[] = {{'Z', true, false, 57643},    {'Y', true, false, 57644},    {'S', true, false, 57603},
              {VK_F5, false, false, 32804}, {VK_F1, false, false, 57670}, {VK_F1, false, true, 57669},
              {VK_UP, true, false, 32778},  {'1', true, false, 32827},    {VK_F2, true, false, 32830},
              {'L', true, false, 32988},    {VK_F7, false, false, 32777}};
  for (auto& k : keys) EXPECT_EQ(AfxFindAccelerator(frame->m_accel, k.vk, k.ctrl, k.shift), k.id) << k.id;
  EXPECT_EQ(AfxFindAccelerator(frame->m_accel, 'Z', false, false), 0u);
  EXPECT_EQ(frame->m_accel.size(), 30u);
  // Ctrl+3 switches to the 3-D platform, Ctrl+1 back to the plan.
  EXPECT_TRUE(app->TranslateAcceleratorKey('3', true, false));
  EXPECT_EQ(VekView().workPlaneKind, 3);
  EXPECT_TRUE(app->TranslateAcceleratorKey('1', true, false));
  EXPECT_EQ(VekView().workPlaneKind, 1);
}

TEST_F(VekWindow, UndoAndRedoFromMenuAndKeysRestoreTheSavedProjectBytes) {
  Start(Sample());
  ASSERT_EQ(Model().nodes.GetCount(), 36);
  EXPECT_FALSE(CommandState(frame, 57643).m_bEnabled);
  // Two commands, one undo group each: a node, then a node load on it.
  const std::vector<uint8_t> before = SavedSample();
  GenerateNodes(Model(), {{20, 20, 0}});
  ASSERT_EQ(Model().nodes.GetCount(), 37);
  const std::vector<uint8_t> afterNode = SavedSample();
  Model().nodes.GetAt(Model().nodes.GetCount() - 1)->selected = 1;
  Model().nodeLoadInput.value = 15;
  ApplyNodeLoad(Model());
  const std::vector<uint8_t> afterLoad = SavedSample();
  ASSERT_NE(afterNode, afterLoad);
  ASSERT_TRUE(CommandState(frame, 57643).m_bEnabled);
  EXPECT_TRUE(Command(frame, 57643));  // menu: back to the node alone
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  EXPECT_EQ(SavedSample(), afterNode);
  EXPECT_TRUE(app->TranslateAcceleratorKey('Z', true, false));  // Ctrl+Z: back to the sample
  EXPECT_EQ(SavedSample(), before);
  EXPECT_FALSE(CommandState(frame, 57643).m_bEnabled);
  EXPECT_TRUE(app->TranslateAcceleratorKey('Y', true, false));  // Ctrl+Y
  EXPECT_EQ(SavedSample(), afterNode);
  EXPECT_TRUE(Command(frame, 57644));
  EXPECT_EQ(SavedSample(), afterLoad);
  EXPECT_FALSE(CommandState(frame, 57644).m_bEnabled);
}

TEST_F(VekWindow, AutosaveRunsOnTheFakeClockOnceTheProjectHasAName) {
  CFakeClock clock;
  SetClock(&clock);
  Start();
  Model().project.autoSaveInterval = 120000;
  app->OnIdle(0);
  clock.Advance(130000);
  app->OnIdle(1);
  app->OnIdle(3);
  EXPECT_EQ(app->m_autoSave.attempts, 1);
  EXPECT_TRUE(fs::is_empty(dir / "cfg") || !fs::exists(dir / "~.PRJ"));  // unnamed: nothing written
  // Named by Save As, the next interval writes ~BUILD3.PRJ with the model's bytes.
  hooks.m_fileAnswers.push_back((dir / "BUILD3.PRJ").string().c_str());
  ASSERT_TRUE(Command(frame, 57604));
  ASSERT_TRUE(fs::exists(dir / "BUILD3.PRJ"));
  Model().project.autoSaveInterval = 120000;
  GenerateNodes(Model(), {{1, 2, 0}});
  clock.Advance(60000);
  app->OnIdle(3);
  EXPECT_FALSE(fs::exists(dir / "~BUILD3.PRJ")) << "the interval has not passed";
  clock.Advance(70000);
  app->OnIdle(4);
  EXPECT_FALSE(fs::exists(dir / "~BUILD3.PRJ")) << "only at idle count 3";
  app->OnIdle(3);
  ASSERT_TRUE(fs::exists(dir / "~BUILD3.PRJ"));
  EXPECT_EQ(ReadBytes(dir / "~BUILD3.PRJ"), BuildProjectImage());
  // Closing clears the model and with it the autosave copy.
  Stop();
  EXPECT_FALSE(fs::exists(dir / "~BUILD3.PRJ"));
}

TEST_F(VekWindow, PlacementAndToolbarsAreKeptInTheProfile) {
  Start();
  frame->m_barLayout = {1, 2, 0xAB};
  frame->MoveWindow(CRect(10, 20, 810, 620), FALSE);
  frame->m_placement.showCmd = 1;
  Stop();
  const CProfile p((dir / "cfg/KAVEL/Vek.INI").string().c_str());
  EXPECT_EQ(p.GetString("Settings", "WindowPos", ""), "2,1,-1,-1,-1,-1,10,20,810,620");
  // The framework's binary entry: two letters a byte, low nibble first.
  EXPECT_EQ(p.GetString("Settings", "TBstate", ""), "BACALK");
  Start();
  EXPECT_EQ(frame->m_barLayout, (std::vector<unsigned char>{1, 2, 0xAB}));
  EXPECT_EQ(frame->GetWindowRect(), CRect(10, 20, 810, 620));
  EXPECT_EQ(hooks.m_shownCmd, SW_SHOW);
  // A malformed entry gives the maximised default.
  WindowPlacement wp;
  CProfile((dir / "cfg/KAVEL/Vek.INI").string().c_str()).WriteString("Settings", "WindowPos", "1,2,3");
  EXPECT_EQ(CMainFrame::LoadWindowPlacement(wp), 1);
  EXPECT_EQ(wp.showCmd, 3u);
  EXPECT_EQ(wp.flags, 2u);
}

TEST_F(VekWindow, StatusPanesShowCoordinatesTextsAndProgress) {
  Start();
  const double p[3] = {1.5, 2.25, 3};
  VekView().workPlaneKind = 1;
  frame->ShowCursorCoordinates(p, false);
  EXPECT_EQ(frame->GetPaneText(0), "1.5000, 2.2500, 3.0000");
  VekView().workPlaneKind = 3;
  frame->ShowCursorCoordinates(p, false);
  EXPECT_EQ(frame->GetPaneText(0), "立体工作平台");
  frame->ShowCursorCoordinates(p, true);
  EXPECT_EQ(frame->GetPaneText(0), "1.5000, 2.2500, 3.0000");
  UI().ShowProgress(0.42);
  EXPECT_EQ(frame->GetPaneText(2), "42%");
  UI().ShowStatusText("当前操作完成");
  EXPECT_EQ(frame->GetPaneText(1), "当前操作完成");
  EXPECT_EQ(frame->GetPaneText(2), "");
}

TEST_F(VekWindow, AboutBoxShowsTheVersion) {
  Start();
  CString text;
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    text = d->GetDlgItem(1423)->GetWindowText();
    return IDOK;
  });
  EXPECT_TRUE(Command(frame, 57664));
  EXPECT_EQ(text, "Vek 6.8.5 版");
}

// Commands whose records would hold stale numbers or units empty the undo history, as the data
// check and the unit system do; the user is told when steps were lost, and a command that keeps
// the history says nothing.
TEST_F(VekWindow, CommandsThatEmptyTheUndoHistorySaySo) {
  Start();
  Interaction& window = UI();
  const struct {
    UINT id;
    bool clears;
  } cases[] = {{32777, false}, {32843, true}, {32801, true}};
  double y = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(Command(frame, 32858));
    TypePoint(0, y, 0), TypePoint(4, y, 0);
    ++y;
    EndCommands();
    ASSERT_TRUE(Model().undo.CanUndo()) << c.id;
    // The hints are read from a scripted interaction put in the window's place for the command.
    SetInteraction(&ScriptedUI());
    ScriptedUI().hints.clear();
    if (c.id == 32801) hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });  // the same units
    ASSERT_TRUE(Command(frame, c.id));
    SetInteraction(&window);
    EXPECT_EQ(Model().undo.CanUndo(), !c.clears) << c.id;
    const bool told = std::count(ScriptedUI().hints.begin(), ScriptedUI().hints.end(),
                                 CString("撤销记录已清除：此前的修改不能再撤销。")) == 1;
    EXPECT_EQ(told, c.clears) << c.id;
  }
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  // An empty history emptied again is no news.
  SetInteraction(&ScriptedUI());
  ScriptedUI().hints.clear();
  ASSERT_TRUE(Command(frame, 32843));
  EXPECT_TRUE(ScriptedUI().hints.empty());
  SetInteraction(&window);
}

// The project keeps the view the engineer left: turned to a standard view on the 3-D platform,
// zoomed and panned, saved, and opened again by a new start of the program, the model lands on
// the same pixels, also after a change to millimetres. The shipped sample holds no view of its
// own and opens fitted to its model.
TEST_F(VekWindow, ProjectReopensOnTheViewItWasSavedWith) {
  Start(Sample());
  auto pixels = [] {
    std::vector<std::pair<int, int>> at;
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      const ModelNode& n = *Model().nodes.GetAt(p);
      const double w[3] = {n.x, n.y, n.z};
      int x = 0, y = 0;
      VekView().transform.WorldToScreen(w, x, y, nullptr);
      at.emplace_back(x, y);
    }
    return at;
  };
  for (auto [x, y] : pixels()) EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << x << " " << y;
  for (UINT id : {32829u, 32790u, 32783u, 32783u, 32778u}) ASSERT_TRUE(Command(frame, id)) << id;
  const auto saved = pixels();
  const double zoom = VekView().transform.zoom;
  ASSERT_NE(zoom, 1.0);
  ASSERT_TRUE(Command(frame, 57603));
  Stop();
  VekView().transform.Refresh(true, true, true);  // another view in between
  Start((dir / "BUILD3.PRJ").string());
  EXPECT_EQ(VekView().workPlaneKind, 3);
  EXPECT_DOUBLE_EQ(VekView().transform.zoom, zoom);
  EXPECT_EQ(pixels(), saved);
  // Millimetres with the data converted: the model and the view grow together, so the picture
  // stays where it was.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kUnitFirst + 4);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32801));
  ASSERT_EQ(Model().project.unitSystem, 4);
  const auto scaled = pixels();
  ASSERT_EQ(scaled.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_NEAR(scaled[i].first, saved[i].first, 1) << i;
    EXPECT_NEAR(scaled[i].second, saved[i].second, 1) << i;
  }
}

// The frame's foot: the docking parameter bar (id 101) with the prompt bar as its panel; the
// tool box floats. Both go when the frame closes.
TEST_F(VekWindow, FrameHostsTheParameterBarWithThePromptBarAndTheToolBox) {
  Start();
  auto* dock = dynamic_cast<ParamDockBar*>(frame->GetDlgItem(101));
  ASSERT_TRUE(dock);
  EXPECT_EQ(dock->GetParent(), frame);
  ASSERT_TRUE(ThePromptBar());
  EXPECT_EQ(dock->panel, ThePromptBar());
  EXPECT_EQ(ThePromptBar()->GetParent(), dock);
  // The bar spans the frame's foot and its panel fills it from its start.
  const CRect d = dock->GetWindowRect(), p = ThePromptBar()->GetWindowRect();
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_FALSE(d.IsRectEmpty());
  EXPECT_EQ(d.bottom, std::max<int>(client.bottom, d.Height()));
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.Width(), d.Width());
  ASSERT_TRUE(TheToolBox());
  EXPECT_EQ(TheToolBox()->GetParent(), nullptr);
  // A menu prompt shows on the bar; the idle prompt comes back after it.
  frame->OnSetMessageString(32858);
  CString tip = VekCommandTip(32858);
  if (tip.Find('\n') >= 0) tip = tip.Left(tip.Find('\n'));
  EXPECT_EQ(ThePromptBar()->PromptText(), tip);
  frame->OnSetMessageString(kStringIdlePrompt);
  EXPECT_EQ(ThePromptBar()->PromptText(), VekString(kStringIdlePrompt));
  Stop();
  EXPECT_EQ(ThePromptBar(), nullptr);
  EXPECT_EQ(TheToolBox(), nullptr);
}
