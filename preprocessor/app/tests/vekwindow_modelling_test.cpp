// Vek's modelling commands through the prompt bar and the view: members, panels, copies and moves,
// regions, storey copies, generations, node values, axis lines, walls and node commands.
#include "app/tests/vekwindow.h"

TEST_F(VekWindow, ModelCommandsGoToTheInteractionPart) {
  Start();
  std::vector<UINT> started;
  ModelCommands().startCommand = [&](UINT id) {
    started.push_back(id);
    return true;
  };
  for (UINT id : {32858u, 32904u, 32933u, 32785u}) Command(frame, id);
  EXPECT_EQ(started, (std::vector<UINT>{32858, 32904, 32933, 32785}));
}

// The interactive commands through the prompt bar: typed points for the generation, Enter for
// the selection commands, the running operation checked in the menu, Esc and undo.
TEST_F(VekWindow, BeamsFromTypedPointsRestraintsOnEnterAndUndo) {
  Start();
  ASSERT_TRUE(Command(frame, 32858));
  EXPECT_EQ(CurrentOperationCode(), 80);
  EXPECT_EQ(CommandState(frame, 32858).m_nCheck, 1);
  TypePoint(0, 0, 0), TypePoint(6, 0, 0);
  TypePoint(6, 0, 0), TypePoint(6, 5, 0);  // the operation repeats
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  EXPECT_EQ(Model().nodes.GetCount(), 3);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  // Giving the command again ends it (the toggle rule).
  Command(frame, 32858);
  EXPECT_EQ(CurrentOperationCode(), 0);
  EXPECT_EQ(CommandState(frame, 32858).m_nCheck, 0);
  // Restraints on the selected node when Enter is pressed.
  Model().nodeRestraintChoice[0] = Model().nodeRestraintChoice[1] = Model().nodeRestraintChoice[2] = 1;
  ASSERT_TRUE(Command(frame, 32933));
  EXPECT_EQ(CurrentOperationCode(), 47);
  Model().nodes.GetAt(0)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(Model().nodes.GetAt(0)->restraint & 7, 7);
  // Esc ends the command.
  ThePromptBar()->SendMessage(kMsgCancelInput);
  ThePromptBar()->SendMessage(kMsgCancelInput);
  EXPECT_EQ(CurrentOperationCode(), 0);
  // Undo: the restraint, then the second beam.
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(Model().nodes.GetAt(0)->restraint & 7, 0);
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(FrameData().table.GetCount(), 1);
}

// Commands with a panel, from the menu: the panel stacks beside the view, what is clicked and
// typed into it is what the command applies on Enter, Esc closes it with the command, and undo
// brings back the saved project bytes.
TEST_F(VekWindow, PanelsOfRestraintAndEndReleaseCommandsFeedThemAndUndoRestoresTheBytes) {
  Start(Sample());
  auto panel = [] {
    const std::vector<DialogStack::Entry>& b = Dialogs().below;
    return b.size() == 1 && b[0].Alive() ? static_cast<CDialog*>(b[0].wnd) : nullptr;
  };
  auto esc = [] {
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  };
  const std::vector<uint8_t> before = SavedSample();
  ModelNode& node = *Model().nodes.GetAt(Model().nodes.GetCount() - 1);
  const uint8_t oldRestraint = node.restraint;
  ASSERT_TRUE(Command(frame, 32933));
  CDialog* p = panel();
  ASSERT_TRUE(p && p->IsKindOf(RUNTIME_CLASS(CRestraintDlg)));
  EXPECT_TRUE(p->IsWindowVisible());
  ClickItem(p, kRsNone);  // all six free, then Ux and Rz fixed
  ClickItem(p, kRsFirst), ClickItem(p, kRsLast);
  node.selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(node.restraint, 1 | 32);
  esc();
  EXPECT_EQ(panel(), nullptr);  // closed with the command
  // End releases typed into the panel of the beam command reach the picked beam.
  FrameElement& beam = *FrameData().table.GetAt(0);
  ASSERT_TRUE(Command(frame, 32911));
  p = panel();
  ASSERT_TRUE(p && p->IsKindOf(RUNTIME_CLASS(CEndReleaseDlg)));
  p->GetDlgItem(kErFirst + 1)->SetFocus();
  SetItemText(p, kErFirst + 1, "100");
  p->GetDlgItem(kErFirst + 2)->SetFocus();
  SetItemText(p, kErFirst + 2, "70");  // axial: snaps to 100
  p->GetDlgItem(kErFirst)->SetFocus();
  // The end-release input is saved with the project: these bytes hold it, not yet the beam's.
  const std::vector<uint8_t> typed = SavedSample();
  beam.selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(beam.releases[1], 100);
  EXPECT_EQ(beam.releases[2], 100);
  EXPECT_EQ(beam.releases[0], 0);
  esc();
  ASSERT_NE(SavedSample(), typed);
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SavedSample(), typed);
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(node.restraint, oldRestraint);
  // The input back to rigid through the panel: the bytes the project started with.
  ASSERT_TRUE(Command(frame, 32911));
  ClickItem(panel(), kErRigid);
  esc();
  EXPECT_EQ(SavedSample(), before);
}

// The copies and moves of the selection from the menu on the sample building (3-D platform): the
// selection of the first column, Enter, then the vector typed or the axis and mirror points
// typed as coordinates; the copy count and the helical steps answered in the input box. Each
// changes the model as the model's own editing does, and undo brings back the saved bytes.
TEST_F(VekWindow, CopyAndMoveCommandsTakeTheSelectionThenTheirPoints) {
  Start(Sample());
  ASSERT_EQ(VekView().workPlaneKind, 3);
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  auto type = [&](const char* s) {
    for (; *s; ++s) AfxDeliverInput(view, WM_CHAR, (unsigned char)*s), AfxGetQueue().PumpUntilIdle();
  };
  FrameElement& column = *FrameData().table.GetByID(1);  // (0, 0, 0) - (0, 0, 3.6)
  ASSERT_TRUE(column.IsColumn());
  auto at = [](double x, double y, double z) { return FindNodeAt({x, y, z}); };
  struct Case {
    UINT id;
    int32_t selectionCode, inputCode;
    std::vector<CString> answers;  // the input boxes: helical steps, copy count
    std::vector<const char*> input;
    int newFrames;
    NodePoint foot;  // where the column's foot (or its copy's) ends up
  };
  const Case cases[] = {
      {32958, 606, 404, {"2"}, {"0 -6 0\r"}, 2, {0, -12, 0}},
      {32946, 609, 404, {}, {"-1 0 0\r"}, 0, {-1, 0, 0}},
      {32959, 607, 405, {"O=0 90 0", "1"}, {"6,5,0\r", "6,5,1\r"}, 1, {11, -1, 0}},
      {32947, 610, 405, {"O=0 -90 0"}, {"6,5,0\r", "6,5,1\r"}, 0, {1, 11, 0}},
      {32960, 608, 406, {}, {"-1,0,0\r", "-1,1,0\r", "-1,0,1\r"}, 1, {-2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<uint8_t> before = SavedSample();
    const int frames = FrameData().table.GetCount();
    ASSERT_EQ(at(c.foot.x, c.foot.y, c.foot.z), 0);
    // The command first: a selection with the selection options panel.
    ASSERT_TRUE(Command(frame, c.id));
    ASSERT_EQ(CurrentOperationCode(), c.selectionCode);
    ASSERT_EQ(Dialogs().below.size(), 1u);
    EXPECT_TRUE(Dialogs().below[0].Alive() && dynamic_cast<CSelectOptionDlg*>(Dialogs().below[0].wnd));
    ThePromptBar()->SendMessage(kMsgInputEntered);  // nothing selected yet: the selection goes on
    ASSERT_EQ(CurrentOperationCode(), c.selectionCode);
    column.selected = 1;
    ThePromptBar()->SendMessage(kMsgInputEntered);
    ASSERT_EQ(CurrentOperationCode(), c.inputCode);
    ui.textAnswers.assign(c.answers.begin(), c.answers.end());
    for (const char* s : c.input) type(s);
    EXPECT_EQ(CurrentOperationCode(), 0);
    EXPECT_TRUE(ui.textAnswers.empty());
    EXPECT_EQ(FrameData().table.GetCount(), frames + c.newFrames);
    const int foot = at(c.foot.x, c.foot.y, c.foot.z);
    ASSERT_GT(foot, 0);
    bool onFoot = false;
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      onFoot |= FrameData().table.GetAt(p)->nodeJ == foot || FrameData().table.GetAt(p)->nodeI == foot;
    EXPECT_TRUE(onFoot);
    EXPECT_EQ(column.selected, 0);
    ASSERT_TRUE(Command(frame, 57643));
    EXPECT_EQ(SavedSample(), before);
  }
  // Chosen over an existing selection, the command goes straight to its points.
  column.selected = 1;
  ASSERT_TRUE(Command(frame, 32958));
  EXPECT_EQ(CurrentOperationCode(), 404);
  EXPECT_EQ(ThePromptBar()->StackDepth(), 1);
  ThePromptBar()->SendMessage(kMsgCancelInput);
  ASSERT_TRUE(Command(frame, 32960));
  EXPECT_EQ(CurrentOperationCode(), 406);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("选择镜面上的三点定义镜面"));
  ThePromptBar()->SendMessage(kMsgCancelInput);
  SetInteraction(nullptr);
}

// Rigid floors from a window round the plan of the sample building go on every storey of the
// displayed range; a load-guide region on the one storey shown; a small region by its picked
// corner nodes. Each is one undo step, and undo gives back the saved bytes.
TEST_F(VekWindow, RegionCommandsFormFloorsFromAWindowAndSmallRegionsFromNodes) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32827));
  Model().storeyConfig.currentStorey = 1;
  Model().storeyRange.from = 1, Model().storeyRange.to = 3, Model().storeyRange.step = 1;
  SelectionMethod() = 1;  // windows
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    lo[0] = std::min(lo[0], n.x), lo[1] = std::min(lo[1], n.y);
    hi[0] = std::max(hi[0], n.x), hi[1] = std::max(hi[1], n.y);
  }
  const double z = Model().storeyConfig.GetElevation(1);
  auto window = [&] { ClickAt(lo[0] - 0.5, lo[1] - 0.5, z), ClickAt(hi[0] + 0.5, hi[1] + 0.5, z); };
  // The sample's own rigid floors are taken away, so that the command forms them anew.
  RegionData().regions.clear();
  const std::vector<uint8_t> before = SavedSample();
  // Rigid floors: storeys 1 to 3, each with the four bays as its small regions.
  ASSERT_TRUE(Command(frame, 32771));
  EXPECT_EQ(CurrentOperationCode(), 1);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("用窗口或区域选择刚性/导载区域包括的所有梁和墙, Esc退出!"));
  window();
  ASSERT_EQ(RegionData().regions.size(), 3u);
  for (int s = 1; s <= 3; ++s) {
    const FloorRegion& r = RegionData().regions[(size_t)s - 1];
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.storey, s);
    EXPECT_EQ(r.outline.nodes.size(), 8u) << "the corners and the mid-side nodes";
    EXPECT_EQ(r.smallRegions.size(), 4u);
  }
  EXPECT_EQ(CurrentOperationCode(), 1) << "the command goes on";
  EndCommands();
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_TRUE(RegionData().regions.empty());
  EXPECT_EQ(SavedSample(), before);
  // A load-guide region on the first storey alone, then a small region over its whole floor.
  Model().storeyRange.to = 1;
  const std::vector<uint8_t> oneStorey = SavedSample();
  ASSERT_TRUE(Command(frame, 32772));
  EXPECT_EQ(CurrentOperationCode(), 2);
  window();
  ASSERT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].kind, 1);
  EndCommands();
  ASSERT_TRUE(Command(frame, 32774));
  EXPECT_EQ(CurrentOperationCode(), 3);
  TypePoint(lo[0], lo[1], z), TypePoint(hi[0], lo[1], z), TypePoint(hi[0], hi[1], z), TypePoint(lo[0], hi[1], z);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 5u);
  EndCommands();
  // The rigid floor is refused off the plan.
  ASSERT_TRUE(Command(frame, 32829));
  EXPECT_FALSE(CommandState(frame, 32771).m_bEnabled);
  ASSERT_TRUE(Command(frame, 32827));
  ASSERT_TRUE(Command(frame, 57643));
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SavedSample(), oneStorey);
}

// A beam drawn across a loaded bay: the bay and its load go, as the region upkeep rules, but the
// engineer is told so, and one undo gives back the bay with its load.
TEST_F(VekWindow, BeamAcrossALoadedBayTellsAndUndoGivesTheLoadBack) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32827));
  Model().storeyConfig.currentStorey = 1;
  FloorRegion* floor = nullptr;
  for (FloorRegion& r : RegionData().regions)
    if (r.storey == 1 && !r.smallRegions.empty()) floor = &r;
  ASSERT_TRUE(floor);
  const int number = floor->number;
  const size_t bays = floor->smallRegions.size();
  SmallRegion& bay = floor->smallRegions[0];
  bay.loads.Set(1, 4);
  const RegionLoads load = bay.loads;
  // Two corners of the bay that no member joins: its diagonal.
  const ModelNode& a = *Model().nodes.GetByID(bay.nodes[0]);
  const ModelNode& c = *Model().nodes.GetByID(bay.nodes[bay.nodes.size() / 2]);
  ASSERT_TRUE(Command(frame, 32858));
  // The command opens the section-and-material panel, whose data exchange with a steel family sets
  // the current material to 0: the project as the beam is drawn into it is what undo gives back.
  const std::vector<uint8_t> before = SavedSample();
  TypePoint(a.x, a.y, a.z), TypePoint(c.x, c.y, c.z);
  EndCommands();
  EXPECT_EQ(hooks.m_messages.back(),
            CString("单元与小区域相关，程序将删除相关的小区域！之后需要你手工生成空缺的小区域。"));
  EXPECT_EQ(FindRegion(number)->smallRegions.size(), bays - 1);
  ASSERT_TRUE(Command(frame, 57643));
  ASSERT_EQ(FindRegion(number)->smallRegions.size(), bays);
  bool back = false;
  for (const SmallRegion& s : FindRegion(number)->smallRegions) back = back || s.loads == load;
  EXPECT_TRUE(back);
  EXPECT_EQ(SavedSample(), before);
}

// The storey copies on the sample building with a fourth, empty storey: the whole-storey copy
// takes every member and node of the work storey, and its rigid floor with the bay loads, to the
// storey checked in its dialog; the
// selected-storey copy takes the selection, and Cancel copies nothing; the selection is cleared
// either way, and undo gives back the saved bytes.
TEST_F(VekWindow, StoreyCopiesTakeTheWholeStoreyOrTheSelectionToTheCheckedStoreys) {
  Start(Sample());
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  ui.answers = {kIdYes};
  ui.valueAnswers = {{4}};
  ASSERT_TRUE(SetStoreyCount());
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyHeight[3] = 3.6;
  sc.storeyElevation[3] = sc.storeyElevation[2] + 3.6;
  ASSERT_TRUE(Command(frame, 32827));
  sc.currentStorey = 3;
  auto anySelected = [] {
    for (int p = 0; p < Model().nodes.GetCount(); ++p)
      if (Model().nodes.GetAt(p)->selected) return true;
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      if (FrameData().table.GetAt(p)->selected) return true;
    return false;
  };
  // The dialog's answer: storey 4 checked and OK, or Cancel.
  auto toStorey4 = [&](int button) {
    hooks.m_dialogScripts.push_back([button](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("请选择拷贝的目标楼层和拷贝的参数"));
      static_cast<CStoreyCopyDlg*>(w)->m_list.SetCheck(4, 1);
      return button;
    });
  };
  // A bay load on the third floor: 4 kN/m2 in case 1, 2.5 in case 2.
  for (FloorRegion& r : RegionData().regions)
    if (r.storey == 3 && !r.smallRegions.empty())
      r.smallRegions[0].loads.Set(1, 4), r.smallRegions[0].loads.Set(2, 2.5f);
  const std::vector<uint8_t> before = SavedSample();
  const int nodes = Model().nodes.GetCount(), frames = FrameData().table.GetCount();
  ASSERT_TRUE(CommandState(frame, 32956).m_bEnabled);
  toStorey4(IDOK);
  ASSERT_TRUE(Command(frame, 32956));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(Model().nodes.GetCount(), nodes + 9) << "the nine nodes of the fourth floor";
  EXPECT_EQ(FrameData().table.GetCount(), frames + 9 + 12) << "nine columns and twelve beams";
  EXPECT_EQ(StoreyRecords()[4].frames.GetCount(), 21);
  EXPECT_FALSE(anySelected());
  // The rigid floor of storey 3 comes along: the same outline one storey up, its members the
  // copied beams, its bays with their loads.
  auto floorOf = [](int s) -> const FloorRegion* {
    for (const FloorRegion& r : RegionData().regions)
      if (r.storey == s) return &r;
    return nullptr;
  };
  const FloorRegion* f3 = floorOf(3);
  const FloorRegion* f4 = floorOf(4);
  ASSERT_TRUE(f3 && f4);
  EXPECT_EQ(f4->kind, f3->kind);
  ASSERT_EQ(f4->outline.nodes.size(), f3->outline.nodes.size());
  for (size_t i = 0; i < f3->outline.nodes.size(); ++i) {
    const ModelNode& a = *Model().nodes.GetByID(f3->outline.nodes[i]);
    const ModelNode& b = *Model().nodes.GetByID(f4->outline.nodes[i]);
    EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y)) << i;
    EXPECT_NEAR(b.z, sc.GetElevation(4), 1e-9);
  }
  EXPECT_EQ(f4->frames.size(), f3->frames.size());
  for (int f : f4->frames) EXPECT_EQ(FrameData().table.GetByID(f)->storey, 4);
  ASSERT_EQ(f4->smallRegions.size(), f3->smallRegions.size());
  bool loaded = false;
  for (size_t i = 0; i < f3->smallRegions.size(); ++i) {
    EXPECT_EQ(f4->smallRegions[i].loads, f3->smallRegions[i].loads) << i;
    EXPECT_EQ(f4->smallRegions[i].mode, f3->smallRegions[i].mode) << i;
    loaded = loaded || !f3->smallRegions[i].loads.items.empty();
  }
  EXPECT_TRUE(loaded) << "the sample's bays carry loads";
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SavedSample(), before);
  // The selected-storey copy: one column of storey 3, copied on Enter.
  FrameElement* column = nullptr;
  for (int p = 0; p < FrameData().table.GetCount() && !column; ++p)
    if (FrameData().table.GetAt(p)->storey == 3 && FrameData().table.GetAt(p)->IsColumn())
      column = FrameData().table.GetAt(p);
  ASSERT_TRUE(column);
  ASSERT_TRUE(Command(frame, 32957));
  EXPECT_EQ(CurrentOperationCode(), 605);
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("选择需要拷贝的单元和节点。按Enter拷贝，按Esc退出"));
  column->selected = 1;
  toStorey4(IDCANCEL);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(FrameData().table.GetCount(), frames);
  EXPECT_EQ(column->selected, 0);
  column->selected = 1;
  toStorey4(IDOK);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(FrameData().table.GetCount(), frames + 1);
  EXPECT_EQ(Model().nodes.GetCount(), nodes + 1);
  EXPECT_EQ(CurrentOperationCode(), 605) << "the command goes on";
  EndCommands();
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SavedSample(), before);
  SetInteraction(nullptr);
}

// The generation, region, load, scaling, axis-line and information commands from the menu on the
// sample building's plan with rigid floors: each starts its operation with its code and prompt
// and stacks its panels in order beside the view. Then a shell from four typed corners with its
// load, a rigid floor turned into a load-guide region, undone back to the saved bytes; shells
// meshed in the small regions of a selected floor, and a link spring between two typed nodes.
TEST_F(VekWindow, ModelCommandsStartTheirOperationsWithTheirPanels) {
  Start(Sample());
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  ASSERT_TRUE(Command(frame, 32827));
  Model().storeyConfig.currentStorey = 1;
  Model().storeyRange.from = Model().storeyRange.to = Model().storeyRange.step = 1;
  const double z = Model().storeyConfig.GetElevation(1);
  // The rigid floor of storey 1 from a window round its plan, in place of the sample's floors.
  RegionData().regions.clear();
  ASSERT_TRUE(Command(frame, 32771));
  SelectionMethod() = 1;
  ClickAt(-1, -1, z), ClickAt(40, 40, z);
  EndCommands();
  ASSERT_EQ(RegionData().regions.size(), 1u);
  using T = std::type_index;
  struct Row {
    UINT id;
    int32_t code;
    const char* prompt;  // null: the kind's own
    std::vector<T> panels;
  };
  const Row rows[] = {
      {32868, 160, nullptr, {T(typeid(CShellTypeDlg)), T(typeid(CShellThickDlg)), T(typeid(CPropertyDlg))}},
      {325, 168, nullptr, {T(typeid(CShellTypeDlg)), T(typeid(CShellThickDlg)), T(typeid(CPropertyDlg))}},
      {32869,
       161,
       nullptr,
       {T(typeid(CShellTypeDlg)), T(typeid(CShellThickDlg)), T(typeid(CPropertyDlg)), T(typeid(CMeshBoundaryDlg))}},
      {32876, 201, nullptr, {T(typeid(CSolidGenDlg)), T(typeid(CPropertyDlg)), T(typeid(CMeshBoundaryDlg))}},
      {32811, 82, "请捕捉钢索的起始端和终端, Esc退出!", {T(typeid(CCableDlg))}},
      // Generation with the properties the new elements take; the values typed for nodes; the
      // number of parts of a division.
      {32859, 81, nullptr, {T(typeid(CColumnParaDlg)), T(typeid(CPropertyDlg))}},
      {32867, 120, nullptr, {T(typeid(CMultiEditDlg)), T(typeid(CPropertyDlg))}},
      {32875, 200, nullptr, {T(typeid(CSolidGenDlg)), T(typeid(CPropertyDlg))}},
      {32905, 46, nullptr, {T(typeid(CMultiEditDlg))}},
      {33010, 57, nullptr, {T(typeid(CMultiEditDlg))}},
      {32934, 48, nullptr, {T(typeid(CMultiEditDlg))}},
      {32935, 49, nullptr, {T(typeid(CGroundSpringDlg))}},
      {32993, 54, nullptr, {T(typeid(CNodeDispDlg))}},
      {32951, 601, nullptr, {T(typeid(CMultiEditDlg))}},
      {32997, 56, "请捕捉连接弹簧的起始节点和终止节点", {T(typeid(CLinkSpringDlg))}},
      {32815, 303, "请选择参考轴线，新轴线将在参考轴线的基础之上做一定偏移", {}},
      {32816, 304, nullptr, {}},
      {32894, 122, nullptr, {T(typeid(CMultiEditDlg))}},
      {32903, 250, nullptr, {}},
      {331, 108, "请在梁柱需要改变弯矩放松情况的一端按鼠标左键，使刚接变成铰接、铰接变成刚接", {}},
      {32918, 251, nullptr, {T(typeid(CRegionLoadDlg))}},
      {32919, 165, nullptr, {T(typeid(CShellLoadDisp))}},
      {32920, 203, nullptr, {T(typeid(CTslabLoadDisp))}},
      {32961, 611, nullptr, {T(typeid(CScaleDlg))}},
      {32985, 166, nullptr, {}},
      {32986, 204, nullptr, {}},
      {32987, 252, nullptr, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(Command(frame, r.id));
    EXPECT_EQ(CurrentOperationCode(), r.code);
    EXPECT_EQ(CommandState(frame, r.id).m_nCheck, 1);
    if (r.prompt) EXPECT_EQ(ThePromptBar()->PromptText(), CString(r.prompt));
    std::vector<T> shown;
    for (const DialogStack::Entry& e : Dialogs().below)
      if (e.Alive()) shown.push_back(T(typeid(*e.wnd)));
    EXPECT_EQ(shown, r.panels);
    EndCommands();
    EXPECT_TRUE(Dialogs().below.empty());
  }
  // The axis-line commands and the ground springs' reversal go over the running command; on the
  // 3-D platform the axis-line commands only say they do not work there.
  for (UINT id : {32815u, 329u}) {
    ASSERT_TRUE(Command(frame, 32858));
    ASSERT_TRUE(Command(frame, id));
    EXPECT_EQ(ThePromptBar()->StackDepth(), 2) << id;
    EndCommands();
  }
  ASSERT_TRUE(Command(frame, 329));
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("请选择需反转方向的接地弹簧所连接的节点,双向受力的弹簧无需反转方向"));
  EndCommands();
  ASSERT_TRUE(Command(frame, 32829));
  EXPECT_FALSE(CommandState(frame, 32815).m_bEnabled);
  StartModelCommand(32815);  // as a tool bar's button would
  EXPECT_EQ(ui.LastMessage(), CString("该功能在当前工作平台下无效！"));
  EXPECT_EQ(CurrentOperationCode(), 0);
  ASSERT_TRUE(Command(frame, 32827));
  // Work that undo takes back: a shell on four typed corners of a bay, its load, the floor turned
  // into a load-guide region.
  GenerationMethod() = 1;
  ShellData().settings.loadDef = ShellLoadDef();
  ShellData().settings.loadDef.values[0] = -2.5;
  const std::vector<uint8_t> before = SavedSample();
  ASSERT_TRUE(Command(frame, 32868));
  TypePoint(0, 0, z), TypePoint(1, 0, z), TypePoint(1, 1, z), TypePoint(0, 1, z);
  ASSERT_EQ(ShellData().table.GetCount(), 1);
  EndCommands();
  ASSERT_TRUE(Command(frame, 32919));
  ShellData().table.GetAt(0)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_GT(ShellData().table.GetAt(0)->loads.GetCount(), 0);
  EndCommands();
  ASSERT_TRUE(Command(frame, 32903));
  RegionData().regions[0].selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(RegionData().regions[0].kind, 1);
  EndCommands();
  for (int step = 0; step < 3; ++step) ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(RegionData().regions[0].kind, 0);
  EXPECT_EQ(ShellData().table.GetCount(), 0);
  EXPECT_EQ(SavedSample(), before);
  // Shells in the small regions of the selected floor: each bay's mesh accepted, one shell each.
  for (int bay = 0; bay < 4; ++bay)
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      EXPECT_TRUE(dynamic_cast<CQuestionDlg*>(d)) << "the mesh is put to the user in the question dialog";
      return IDOK;
    });
  ASSERT_TRUE(Command(frame, 325));
  RegionData().regions[0].selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EXPECT_EQ(ShellData().table.GetCount(), 4);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EndCommands();
  // A link spring between the two typed nodes of a beam.
  const FrameElement* beam = nullptr;
  for (int p = 0; p < FrameData().table.GetCount() && !beam; ++p)
    if (!FrameData().table.GetAt(p)->IsColumn()) beam = FrameData().table.GetAt(p);
  ASSERT_TRUE(beam);
  const ModelNode& i = *Model().nodes.GetByID(beam->nodeI);
  const ModelNode& j = *Model().nodes.GetByID(beam->nodeJ);
  const int springs = Model().springs.GetCount();
  Model().springInput.stiffness = 100;
  ASSERT_TRUE(Command(frame, 32997));
  TypePoint(i.x, i.y, i.z), TypePoint(j.x, j.y, j.z);
  ASSERT_EQ(Model().springs.GetCount(), springs + 1);
  EndCommands();
  SetInteraction(nullptr);
}

// The tool box's generation methods reach the generations with every point they collect and
// the counts asked: members along a line divided into parts, a grid of columns over four corners,
// members and nodes along an arc, nodes along a segment, on a quadrilateral and at the crossing
// of two lines, columns under a dragged window; and the division of a picked member into the
// number of parts typed into its panel.
TEST_F(VekWindow, GenerationMethodsOfTheToolBoxReachTheGenerations) {
  Start();
  // The counts are typed into the input bubble over the view.
  auto count = [this](const std::string& text) {
    hooks.m_dialogScripts.push_back([text](CDialog* d) {
      EXPECT_TRUE(dynamic_cast<CBalloonInputDlg*>(d));
      SetItemText(d, kBalloonInputEdit, text.c_str());
      return IDOK;
    });
  };
  auto counts = [&count](const char* a, const char* b) { count(std::string(a) + " " + b); };
  auto onCircle = [](double r) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      const ModelNode& n = *Model().nodes.GetAt(p);
      EXPECT_NEAR(std::hypot(n.x, n.y), r, 1e-9) << n.number;
    }
  };
  struct Row {
    const char* name;
    UINT id;
    int method;
    std::vector<std::array<double, 3>> points;
    std::function<void()> answers, check;
  };
  const Row rows[] = {
      {"beams along a line in 3 parts",
       32858,
       4,
       {{{0, 0, 0}}, {{9, 0, 0}}},
       [&] { count("3"); },
       [] {
         ASSERT_EQ(FrameData().table.GetCount(), 3);
         for (int p = 0; p < 3; ++p) EXPECT_NEAR(FrameData().table.GetAt(p)->Length(), 3, 1e-12);
       }},
      {"beams on a 2 x 1 grid",
       32858,
       5,
       {{{0, 0, 0}}, {{8, 0, 0}}, {{8, 6, 0}}, {{0, 6, 0}}},
       [&] { counts("2", "1"); },
       [] { EXPECT_EQ(FrameData().table.GetCount(), 7); }},
      {"beams along a quarter arc in 2 parts",
       32858,
       6,
       {{{3, 0, 0}}, {{0, 0, 0}}, {{0, 3, 0}}},
       [&] { count("2"); },
       [&] {
         EXPECT_EQ(FrameData().table.GetCount(), 2);
         EXPECT_EQ(Model().nodes.GetCount(), 3);
         onCircle(3);
       }},
      {"nodes along a segment",
       32852,
       4,
       {{{0, 0, 0}}, {{6, 0, 0}}},
       [&] { count("4"); },
       [] {
         EXPECT_EQ(Model().nodes.GetCount(), 4);
         EXPECT_GT(FindNodeAt({2, 0, 0}), 0);
       }},
      {"nodes on a quadrilateral",
       32852,
       5,
       {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 4, 0}}, {{0, 4, 0}}},
       [&] { count("3 3"); },
       [] { EXPECT_EQ(Model().nodes.GetCount(), 9); }},
      {"a node where two lines cross",
       32852,
       7,
       {{{0, 0, 0}}, {{4, 4, 0}}, {{0, 4, 0}}, {{4, 0, 0}}},
       [] {},
       [] {
         ASSERT_EQ(Model().nodes.GetCount(), 1);
         EXPECT_GT(FindNodeAt({2, 2, 0}), 0);
       }},
      {"nodes along an arc",
       32852,
       6,
       {{{2, 0, 0}}, {{0, 0, 0}}, {{-2, 0, 0}}},
       [&] { count("5"); },
       [&] {
         EXPECT_EQ(Model().nodes.GetCount(), 5);
         onCircle(2);
       }},
  };
  Tools().curveKind = 1;  // start, centre, end
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearModel(Model());
    ASSERT_TRUE(Command(frame, r.id));
    GenerationMethod() = r.method;
    r.answers();
    for (const auto& p : r.points) TypePoint(p[0], p[1], p[2]);
    EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "a count was not asked";
    hooks.m_dialogScripts.clear();
    EndCommands();
    r.check();
  }
  // The tool box's own list sets the method: "直线生成" for beams.
  ClearModel(Model());
  ASSERT_TRUE(Command(frame, 32858));
  TheToolBox()->UpdateOperationOptions(false);
  SelectItem(TheToolBox(), kTbGeneration, 2);
  EXPECT_EQ(GenerationMethod(), 4);
  count("2");
  TypePoint(0, 0, 0), TypePoint(4, 0, 0);
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  EndCommands();
  // Columns, on the plan of storey 1 of a one-storey model: a grid of 3 x 2 over four corners,
  // then under a window dragged over two of the nodes.
  ClearModel(Model());
  MakeTestStoreys(1, 3.0);
  Model().storeyConfig.currentStorey = 1;
  Model().viewSettings.workPlaneZ = VekView().planPlatformHeight = 3;
  ASSERT_TRUE(Command(frame, 32859));
  GenerationMethod() = 5;
  counts("3", "2");
  TypePoint(0, 0, 3), TypePoint(8, 0, 3), TypePoint(8, 6, 3), TypePoint(0, 6, 3);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EndCommands();
  ASSERT_EQ(FrameData().table.GetCount(), 6);
  for (int p = 0; p < 6; ++p) EXPECT_TRUE(FrameData().table.GetAt(p)->IsColumn());
  ClearModel(Model());
  MakeTestStoreys(1, 3.0);
  Model().storeyConfig.currentStorey = 1;
  const int a = AddNode({0, 0, 3}), b = AddNode({4, 0, 3});
  AddNode({20, 20, 3});
  ASSERT_TRUE(Command(frame, 32859));
  GenerationMethod() = 3;
  view->Paint(640, 480);
  ClickAt(-1, -1, 3), ClickAt(5, 1, 3);
  EndCommands();
  ASSERT_EQ(FrameData().table.GetCount(), 2);
  for (int p = 0; p < 2; ++p) {
    const FrameElement& c = *FrameData().table.GetAt(p);
    EXPECT_TRUE(c.nodeI == a || c.nodeI == b);
    EXPECT_NEAR(c.Length(), 3, 1e-6);
  }
  ClearModel(Model());
  // A beam divided into the number typed into the divide panel.
  ClearModel(Model());
  GenerationMethod() = 1;
  ASSERT_TRUE(Command(frame, 32858));
  TypePoint(0, 0, 0), TypePoint(9, 0, 0);
  EndCommands();
  ASSERT_TRUE(Command(frame, 32951));
  CDialog* divide = dynamic_cast<CMultiEditDlg*>(Dialogs().below.at(0).wnd);
  ASSERT_TRUE(divide);
  EXPECT_EQ(divide->GetDlgItem(kMeTitle)->GetWindowText(), CString("单元等分的数量。"));
  EXPECT_EQ(divide->GetDlgItem(kMeFirstLabel)->GetWindowText(), CString("等分数量："));
  divide->GetDlgItem(kMeFirstEdit)->SetFocus();
  SetItemText(divide, kMeFirstEdit, "4");
  view->SetFocus();
  FrameData().table.GetAt(0)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EndCommands();
  ASSERT_EQ(FrameData().table.GetCount(), 4);
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(FrameData().table.GetAt(p)->Length(), 2.25, 1e-12);
  GenerationMethod() = 1;
}

// The six arc definitions of the tool box, chosen in its lists while the beam command runs: each
// arc is cut into three members whose nodes lie on the circle the definition gives, at equal
// steps from the start angle over the swept angle (both worked out here by hand).
TEST_F(VekWindow, EveryArcDefinitionOfTheToolBoxGeneratesBeamsOnItsCircle) {
  Start();
  using P = std::array<double, 3>;
  const double s = 3 / std::sqrt(2.0);
  struct Row {
    int kind;
    P a, b, c;          // the picks; c only when no value is typed
    const char* typed;  // the angle, chord or radius typed as the third input
    P centre;
    double radius, from, sweep;  // degrees
  };
  const Row rows[] = {
      {1, {4, 2, 0}, {1, 2, 0}, {1, 5, 0}, nullptr, {1, 2, 0}, 3, 0, 90},
      {1, {4, 2, 0}, {1, 2, 0}, {1, -1, 0}, nullptr, {1, 2, 0}, 3, 0, 270},
      {2, {4, 2, 0}, {1, 2, 0}, {}, "90", {1, 2, 0}, 3, 0, 90},
      {2, {4, 2, 0}, {1, 2, 0}, {}, "180", {1, 2, 0}, 3, 0, 180},
      {3, {4, 2, 0}, {1, 2, 0}, {}, "4.2426406871192848", {1, 2, 0}, 3, 0, 90},
      {4, {4, 2, 0}, {1, 5, 0}, {1 + s, 2 + s, 0}, nullptr, {1, 2, 0}, 3, 0, 90},
      {5, {4, 2, 0}, {1, 5, 0}, {}, "90", {1, 2, 0}, 3, 0, 90},
      {5, {4, 2, 0}, {1, 5, 0}, {}, "-90", {4, 5, 0}, 3, 180, 90},
      {6, {4, 2, 0}, {1, 5, 0}, {}, "3", {1, 2, 0}, 3, 0, 90},
  };
  const double deg = std::acos(-1.0) / 180;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " " << (r.typed ? r.typed : "picked"));
    ClearModel(Model());
    ASSERT_TRUE(Command(frame, 32858));
    TheToolBox()->UpdateOperationOptions(false);
    SelectItem(TheToolBox(), kTbGeneration, 4);  // "圆弧生成"
    ASSERT_EQ(GenerationMethod(), 6);
    SelectItem(TheToolBox(), kTbCurveKind, r.kind - 1);
    ASSERT_EQ(Tools().curveKind, r.kind);
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      EXPECT_TRUE(dynamic_cast<CBalloonInputDlg*>(d));
      SetItemText(d, kBalloonInputEdit, "3");
      return IDOK;
    });
    TypePoint(r.a[0], r.a[1], r.a[2]), TypePoint(r.b[0], r.b[1], r.b[2]);
    if (r.typed) {
      ThePromptBar()->SetCommandText(r.typed);
      ThePromptBar()->SendMessage(kMsgInputEntered);
    } else {
      TypePoint(r.c[0], r.c[1], r.c[2]);
    }
    EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the count was not asked";
    hooks.m_dialogScripts.clear();
    EndCommands();
    ASSERT_EQ(FrameData().table.GetCount(), 3);
    EXPECT_EQ(Model().nodes.GetCount(), 4);
    for (int p = 0; p < 3; ++p) {
      const FrameElement& e = *FrameData().table.GetAt(p);
      for (int n : {e.nodeI, e.nodeJ}) {
        const ModelNode& m = *Model().nodes.GetByID(n);
        EXPECT_NEAR(std::hypot(m.x - r.centre[0], m.y - r.centre[1]), r.radius, 1e-9) << n;
        EXPECT_NEAR(m.z, 0, 1e-12);
      }
    }
    for (int k = 0; k <= 3; ++k) {
      const double t = (r.from + r.sweep * k / 3) * deg;
      const NodePoint q{r.centre[0] + r.radius * std::cos(t), r.centre[1] + r.radius * std::sin(t), 0};
      EXPECT_GT(FindNodeAt(q), 0) << "no node at " << q.x << "," << q.y;
    }
  }
  Tools().curveKind = 1;
  GenerationMethod() = 1;
}

// The node values an engineer types: temperature, tower number and masses into their panels,
// a ground spring into the spring panel, a prescribed displacement into its panel and its values
// dialog. Each command applies what its panel holds to the nodes selected when Enter is pressed.
TEST_F(VekWindow, NodeValuesTypedIntoTheirPanelsReachTheSelectedNodes) {
  Start();
  MakeTestStoreys(1, 3.0);  // tower numbers belong to storey models
  ASSERT_TRUE(Command(frame, 32858));
  TypePoint(0, 0, 0), TypePoint(6, 0, 0);
  EndCommands();
  ASSERT_EQ(Model().nodes.GetCount(), 2);
  // A field typed and left: the panel stores what it holds.
  auto type = [this](CDialog* p, UINT id, const char* text) {
    p->GetDlgItem(id)->SetFocus();
    SetItemText(p, id, text);
    view->SetFocus();
  };
  auto panel = [](size_t i) -> CDialog* {
    const std::vector<DialogStack::Entry>& b = Dialogs().below;
    return i < b.size() && b[i].Alive() ? dynamic_cast<CDialog*>(b[i].wnd) : nullptr;
  };
  auto applyToBoth = [] {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->selected = 1;
    ThePromptBar()->SendMessage(kMsgInputEntered);
    EndCommands();
  };
  struct Row {
    UINT id;
    const char* title;
    std::vector<const char*> labels, typed;
    std::function<void(const ModelNode&)> check;
  };
  const Row rows[] = {
      {32905,
       "例:20为升20度,-20为降20度,所在工况由选项设置确定,此温度不影响梁柱",
       {"节点温度(升降温值):"},
       {"-15"},
       [](const ModelNode& n) { EXPECT_DOUBLE_EQ(n.temperature, -15); }},
      {33010,
       "节点的塔号影响着层间位移等参数的计算，对于两塔之间的联系部分最好把它归入道其中一塔",
       {"节点所处塔号:"},
       {"2"},
       [](const ModelNode& n) { EXPECT_EQ(n.tower, 2); }},
      {32934,
       "集中质量:平动质量单位=吨,转动惯量单位=吨*米*米",
       {"X向平动质量:", "Y向平动质量:", "Z向平动质量:", "X向转动惯量:", "Y向转动惯量:", "Z向转动惯量:"},
       {"12.5", "-12.5", "0", "0", "0", "40"},  // a negative mass is taken as its size
       [](const ModelNode& n) {
         ASSERT_GE(n.massIndex, 1);
         const Vector6& m = Model().nodeMassVectors.GetAt(n.massIndex - 1);
         EXPECT_EQ(std::vector<double>(m.v, m.v + 6), (std::vector<double>{12.5, 12.5, 0, 0, 0, 40}));
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(Command(frame, r.id));
    CDialog* p = panel(0);
    ASSERT_TRUE(dynamic_cast<CMultiEditDlg*>(p));
    EXPECT_EQ(p->GetDlgItem(kMeTitle)->GetWindowText(), CString(r.title));
    for (size_t i = 0; i < r.labels.size(); ++i) {
      EXPECT_EQ(p->GetDlgItem(kMeFirstLabel + static_cast<UINT>(i))->GetWindowText(), CString(r.labels[i]));
      type(p, kMeFirstEdit + static_cast<UINT>(i), r.typed[i]);
    }
    applyToBoth();
    for (int q = 0; q < Model().nodes.GetCount(); ++q) r.check(*Model().nodes.GetAt(q));
  }
  // A ground spring of 5000 along Z at both nodes.
  ASSERT_TRUE(Command(frame, 32935));
  CDialog* springs = panel(0);
  ASSERT_TRUE(dynamic_cast<CGroundSpringDlg*>(springs));
  type(springs, kSpringStiffness, "5000");
  type(springs, kSpringDx, "0");
  type(springs, kSpringDz, "1");
  applyToBoth();
  ASSERT_EQ(Model().springs.GetCount(), 2);
  for (int q = 0; q < 2; ++q) {
    const NodeSpring& k = *Model().springs.GetAt(q);
    EXPECT_DOUBLE_EQ(k.stiffness, 5000);
    EXPECT_LE(k.node2, 0);
    EXPECT_DOUBLE_EQ(k.direction[2], 1);
  }
  // A settlement of 0.01 along -Z in load case 2: the direction typed, the values in their dialog.
  ASSERT_TRUE(Command(frame, 32993));
  CDialog* disp = panel(0);
  ASSERT_TRUE(dynamic_cast<CNodeDispDlg*>(disp));
  type(disp, kDispZ, "-1");
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    auto* g = static_cast<CTableWnd*>(d->GetDlgItem(502));
    g->SetRowCount(2);
    g->SetCellText(1, 1, "2");
    g->SetCellText(1, 2, "0.01");
    return IDOK;
  });
  ClickItem(disp, kDispValues);
  EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the values dialog was not shown";
  applyToBoth();
  ASSERT_EQ(Model().nodeDisps.GetCount(), 2);
  for (int q = 0; q < 2; ++q) {
    const NodeDisplacement& d = Model().nodeDisps.GetAt(q);
    EXPECT_EQ(d.node, Model().nodes.GetAt(q)->number);
    EXPECT_EQ(d.direction[2], -1.0f);
    ASSERT_EQ(d.values.GetCount(), 2);
    EXPECT_EQ(d.values.GetAt(0), 0.0);
    EXPECT_EQ(d.values.GetAt(1), 0.01);
  }
}

// The axis-line commands on a grid of the plan: the reference line picked, then the distance typed
// on the command line adds a line beyond it or moves it; the pick resumes afterwards.
TEST_F(VekWindow, AxisLinesAreAddedAndMovedByATypedDistanceFromAPickedLine) {
  Start();
  ASSERT_TRUE(Command(frame, 32827));
  AxisGrids().grids.push_back(std::make_unique<AxisGrid>());
  AxisGrid& g = *AxisGrids().grids.back();
  for (double x : {0.0, 6.0}) g.lines1.push_back(AxisLine{static_cast<int32_t>(g.lines1.size() + 1), x});
  for (double y : {0.0, 5.0}) g.lines2.push_back(AxisLine{static_cast<int32_t>(g.lines2.size() + 1), y});
  RebuildAxisGridPoints();
  auto type = [&](const char* s) {
    for (; *s; ++s) AfxDeliverInput(view, WM_CHAR, (unsigned char)*s), AfxGetQueue().PumpUntilIdle();
  };
  struct Case {
    UINT id;
    int32_t pickCode, distanceCode;
    size_t line;  // the reference line of family 1
    const char* distance;
    std::vector<double> positions;
  };
  const Case cases[] = {{32815, 303, 301, 1, "2\r", {0, 6, 8}}, {32816, 304, 302, 0, "-1\r", {-1, 6, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Command(frame, c.id));
    EXPECT_EQ(CurrentOperationCode(), c.pickCode);
    EXPECT_TRUE(SelectionFilter().axisLines);
    g.lines1[c.line].selected = 1;  // as a click on the line leaves it
    ClickAt(20, 20, 0);
    EXPECT_EQ(CurrentOperationCode(), c.distanceCode);
    EXPECT_EQ(ThePromptBar()->PromptText(), CString(StringOf(c.pickCode == 303 ? 129 : 130)));
    type(c.distance);
    std::vector<double> at;
    for (const AxisLine& l : g.lines1) at.push_back(l.position);
    EXPECT_EQ(at, c.positions);
    EXPECT_EQ(CurrentOperationCode(), c.pickCode) << "the next reference line is picked";
    EndCommands();
  }
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}

// The wall division, wall merge, node merge and wall information start their selections with
// their codes (the node merge with its own prompt); dividing a wall of the walls sample through
// the menu makes its parts and undo brings back the saved bytes.
TEST_F(VekWindow, WallAndNodeEditingCommandsRunAsSelections) {
  fs::copy_file(kWallsSample, dir / "WALLS2.PRJ");
  Start((dir / "WALLS2.PRJ").string());
  ASSERT_EQ(WallData().table.GetCount(), 12);
  const struct {
    UINT id;
    int32_t code;
  } started[] = {{32952, 602}, {32954, 604}, {32825, 44}, {32984, 126}};
  for (auto [id, code] : started) {
    ASSERT_TRUE(Command(frame, id)) << id;
    EXPECT_EQ(CurrentOperationCode(), code) << id;
    if (id == 32825)
      EXPECT_EQ(ThePromptBar()->PromptText(), CString("请选择参与合并的节点，能否合并取决于节点最小间距"));
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  }
  auto save = [&] {
    EXPECT_TRUE(Command(frame, 57603));
    return ReadBytes(dir / "WALLS2.PRJ");
  };
  const std::vector<uint8_t> before = save();
  FrameData().divideCount = 2;
  ASSERT_TRUE(Command(frame, 32952));
  WallData().table.GetByID(3)->selected = 1;  // the plain wall of x = 0, first storey
  ThePromptBar()->SendMessage(kMsgInputEntered);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  EXPECT_EQ(WallData().table.GetCount(), 15) << "the cut runs through the walls stacked above";
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(save(), before);
}

// The wall thickness command's panel starts from the thickness set before the command, not from
// a default, and the selected walls take that thickness on Enter; the wall generation's panel
// shows the same thickness with the storeys each wall reaches down.
TEST_F(VekWindow, WallParameterPanelStartsFromTheCurrentThickness) {
  fs::copy_file(kWallsSample, dir / "WALLS2.PRJ");
  Start((dir / "WALLS2.PRJ").string());
  ASSERT_GT(Model().storeyConfig.storeyCount, 0);
  WallParams& params = WallData().params;
  params.thickness = 0.35, params.storeysDown = 2;
  auto panel = [] {
    const std::vector<DialogStack::Entry>& b = Dialogs().below;
    return b.empty() || !b[0].Alive() ? nullptr : dynamic_cast<CDialog*>(b[0].wnd);
  };
  ASSERT_TRUE(Command(frame, 32894));
  EXPECT_EQ(CurrentOperationCode(), 122);
  CDialog* p = panel();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetDlgItem(kMeTitle)->GetWindowText(), CString("墙单元参数。"));
  EXPECT_EQ(p->GetDlgItem(kMeFirstLabel)->GetWindowText(), CString("墙厚度"));
  EXPECT_EQ(p->GetDlgItem(kMeFirstEdit)->GetWindowText(), CString("0.35"));
  EXPECT_FALSE(p->GetDlgItem(kMeFirstEdit + 1)->IsWindowVisible());
  for (int i = 0; i < WallData().table.GetCount(); ++i) WallData().table.GetAt(i)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  for (int i = 0; i < WallData().table.GetCount(); ++i)
    EXPECT_DOUBLE_EQ(WallData().table.GetAt(i)->thickness, 0.35) << i;
  EXPECT_DOUBLE_EQ(params.thickness, 0.35);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  ASSERT_TRUE(Command(frame, 32867));
  EXPECT_EQ(CurrentOperationCode(), 120);
  p = panel();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetDlgItem(kMeTitle)->GetWindowText(),
            CString("墙单元参数。如果向下延伸的层数为负数，生成的墙将向上延伸。切勿输入0值。"));
  EXPECT_EQ(p->GetDlgItem(kMeFirstEdit)->GetWindowText(), CString("0.35"));
  EXPECT_EQ(p->GetDlgItem(kMeFirstLabel + 1)->GetWindowText(), CString("向下延伸的层数"));
  EXPECT_EQ(p->GetDlgItem(kMeFirstEdit + 1)->GetWindowText(), CString("2"));
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
}

// Every command with a panel shows it beside the view while it runs, and only then (the
// commands the sample's state disables are left out).
TEST_F(VekWindow, CommandsWithPanelsStackThemWhileTheyRun) {
  Start(Sample());
  int ran = 0;
  // (The generations that also show the section-and-material panel are in the table of
  // ModelCommandsStartTheirOperationsWithTheirPanels.)
  for (UINT id : {32933u, 32904u, 32911u, 32914u, 32912u, 32915u, 32887u, 32908u, 32909u, 333u,
                  334u,   273u,   32878u, 32883u, 32880u, 32884u, 32896u, 32900u, 32902u, 32906u,
                  32907u, 32889u, 32916u, 32898u, 32899u, 32936u, 32992u, 33008u, 32922u, 32923u}) {
    if (!Command(frame, id)) continue;
    ++ran;
    ASSERT_NE(CurrentOperationCode(), 0) << id;
    const std::vector<DialogStack::Entry>& b = Dialogs().below;
    ASSERT_EQ(b.size(), 1u) << id;
    EXPECT_TRUE(b[0].Alive() && b[0].wnd->IsKindOf(RUNTIME_CLASS(CParamPanel)) && b[0].wnd->IsWindowVisible()) << id;
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
    EXPECT_TRUE(Dialogs().below.empty() || !Dialogs().below[0].Alive()) << id;
  }
  EXPECT_GE(ran, 15);
  // The wind face panel writes through to the project's current face, which the command applies
  // (the wind face commands need the plan of a storey model).
  const int storeys = Model().storeyConfig.storeyCount, plane = VekView().workPlaneKind;
  Model().storeyConfig.storeyCount = std::max(storeys, 1);
  VekView().workPlaneKind = 1;
  ASSERT_TRUE(Command(frame, 32922));
  ASSERT_EQ(Dialogs().below.size(), 1u);
  CDialog* wind = dynamic_cast<CWindLoadDlg*>(Dialogs().below[0].wnd);
  ASSERT_NE(wind, nullptr);
  wind->GetDlgItem(kWlShape)->SetFocus();
  SetItemText(wind, kWlShape, "-0.5");
  wind->GetDlgItem(kWlStoreys)->SetFocus();
  EXPECT_FLOAT_EQ(CurrentWindFace().shapeCoef, -0.5f);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  EXPECT_TRUE(Dialogs().below.empty() || !Dialogs().below[0].Alive());
  Model().storeyConfig.storeyCount = storeys;
  VekView().workPlaneKind = plane;
  // The selection commands show the selection options: the layer change its short layout, the
  // deletion the full panel with the grid, axis and region checks.
  for (auto [id, full] : {std::pair{32950u, false}, std::pair{32963u, true}}) {
    ASSERT_TRUE(Command(frame, id)) << id;
    ASSERT_NE(CurrentOperationCode(), 0) << id;
    const std::vector<DialogStack::Entry>& b = Dialogs().below;
    ASSERT_EQ(b.size(), 1u) << id;
    auto* p = b[0].Alive() ? dynamic_cast<CSelectOptionDlg*>(b[0].wnd) : nullptr;
    ASSERT_NE(p, nullptr) << id;
    EXPECT_TRUE(p->IsWindowVisible()) << id;
    EXPECT_EQ(p->m_short, full ? 0 : 1) << id;
    EXPECT_EQ(p->GetDlgItem(kOptGridLines)->IsWindowVisible() != 0, full) << id;
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
    EXPECT_TRUE(Dialogs().below.empty() || !Dialogs().below[0].Alive()) << id;
  }
}

// The beam-column load command shows the current load definition as text; the panel's button
// opens the load input dialog, whose OK the text follows, and the picked beam takes that load
// in the current load case.
TEST_F(VekWindow, BeamLoadPanelShowsTheDefinitionItsDialogSets) {
  Start(Sample());
  ASSERT_TRUE(Command(frame, 32910));
  const std::vector<DialogStack::Entry>& b = Dialogs().below;
  ASSERT_EQ(b.size(), 1u);
  auto* panel = b[0].Alive() ? dynamic_cast<CParaDispDlg*>(b[0].wnd) : nullptr;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetDlgItem(1010)->GetWindowText(), CString("改变荷载参数"));
  EXPECT_EQ(panel->GetDlgItem(1012)->GetWindowText(), FrameLoadData().input.shape.Describe());
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_NE(dynamic_cast<CLoadInputDlg*>(d), nullptr);
    ClickItem(d, kLoadReplace), ClickItem(d, kLoadKindP), ClickItem(d, 1139), ClickItem(d, kLoadPerLength);
    auto* g = static_cast<CNumberTableWnd*>(d->GetDlgItem(kGridId));
    g->SetRowCount(3);
    g->SetCellText(1, 1, "0"), g->SetCellText(1, 2, "-12.5");
    g->SetCellText(2, 1, "-1"), g->SetCellText(2, 2, "-12.5");
    return IDOK;
  });
  ClickItem(panel, 1010);
  ASSERT_TRUE(hooks.m_dialogScripts.empty()) << "the load input dialog was not shown";
  const FrameLoadShape& shape = FrameLoadData().input.shape;
  EXPECT_EQ(shape.type, 1);
  EXPECT_EQ(shape.direction, 3);
  EXPECT_EQ(shape.operation, 1);
  EXPECT_EQ(panel->GetDlgItem(1012)->GetWindowText(), shape.Describe());
  // A beam of the sample picked, then Enter: its load record in the current case is the one typed.
  FrameElement* beam = nullptr;
  for (int i = 0; i < FrameData().table.GetCount() && !beam; ++i)
    if (!FrameData().table.GetAt(i)->IsColumn()) beam = FrameData().table.GetAt(i);
  ASSERT_NE(beam, nullptr);
  beam->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  const LoadCaseEntry* e = beam->loads.FindCase(Model().project.currentLoadCase);
  ASSERT_TRUE(e && e->GetInt() > 0);
  const FrameLoad& load = FrameLoadData().loads.GetAt(e->GetInt() - 1);
  EXPECT_EQ(load.distributed[2], shape.points);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  // The column load command (a storey plan's) shows the same panel.
  Model().storeyConfig.storeyCount = std::max(Model().storeyConfig.storeyCount, 1);
  VekView().workPlaneKind = 1;
  ASSERT_TRUE(Command(frame, 32913));
  ASSERT_EQ(Dialogs().below.size(), 1u);
  EXPECT_NE(dynamic_cast<CParaDispDlg*>(Dialogs().below[0].wnd), nullptr);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
}

// A beam of the sample building worked on node by node from the menu and the keys: Ctrl+A puts a
// node at typed coordinates on the beam's middle, Ctrl+R one at a typed offset from it, 32937
// cuts the beam at the first node into two halves that meet there, 32953 joins the halves into
// the beam again, and 32974 on the second node shows its number and coordinates.
TEST_F(VekWindow, NodeCommandsSplitMergeAndDescribeABeamOfTheSample) {
  Start(Sample());
  auto type = [&](const char* s) {
    for (; *s; ++s) AfxDeliverInput(view, WM_CHAR, (unsigned char)*s), AfxGetQueue().PumpUntilIdle();
  };
  auto count = [] {
    int live = 0;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) live += FrameData().table.GetAt(p)->live ? 1 : 0;
    return live;
  };
  // The first horizontal member and its two end nodes.
  const FrameElement* beam = nullptr;
  for (int p = 0; p < FrameData().table.GetCount() && !beam; ++p)
    if (!FrameData().table.GetAt(p)->IsColumn()) beam = FrameData().table.GetAt(p);
  ASSERT_TRUE(beam);
  const int endI = beam->nodeI, endJ = beam->nodeJ, section = beam->section;
  const ModelNode a = *Model().nodes.GetByID(endI), b = *Model().nodes.GetByID(endJ);
  const NodePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  ASSERT_EQ(FindNodeAt(mid), 0);
  const int members = count(), nodes = Model().nodes.GetCount();

  // Ctrl+A: the coordinates typed at once, the "#" already given.
  ASSERT_TRUE(app->TranslateAcceleratorKey('A', true, false));
  EXPECT_EQ(CurrentOperationCode(), 41);
  AfxGetQueue().PumpUntilIdle();
  CString typed;
  typed.Format("%.10g,%.10g,%.10g\r", mid.x, mid.y, mid.z);
  type(typed);
  const int middle = FindNodeAt(mid);
  ASSERT_GT(middle, 0);
  EXPECT_EQ(Model().nodes.GetCount(), nodes + 1);
  EndCommands();
  // Ctrl+R: the reference point, then the offset after the "@" the bar gives.
  ASSERT_TRUE(app->TranslateAcceleratorKey('R', true, false));
  EXPECT_EQ(CurrentOperationCode(), 42);
  TypePoint(mid.x, mid.y, mid.z);
  AfxGetQueue().PumpUntilIdle();
  type("1.5,-2,0.25\r");
  const NodePoint off{mid.x + 1.5, mid.y - 2, mid.z + 0.25};
  const int offset = FindNodeAt(off);
  ASSERT_GT(offset, 0);
  EXPECT_EQ(Model().nodes.GetCount(), nodes + 2);
  EndCommands();

  // 32937 on the middle node: two members where the beam was, meeting at the node.
  ASSERT_TRUE(Command(frame, 32937));
  EXPECT_EQ(CurrentOperationCode(), 50);
  Model().nodes.GetByID(middle)->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EndCommands();
  EXPECT_EQ(count(), members + 1);
  std::vector<FrameElement*> halves;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (e->live && (e->nodeI == middle || e->nodeJ == middle)) halves.push_back(e);
  }
  ASSERT_EQ(halves.size(), 2u);
  std::set<int> ends;
  for (const FrameElement* e : halves) ends.insert(e->nodeI == middle ? e->nodeJ : e->nodeI);
  EXPECT_EQ(ends, (std::set<int>{endI, endJ}));
  for (const FrameElement* e : halves) EXPECT_EQ(e->section, section);
  auto nothingSelected = [] {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_EQ(Model().nodes.GetAt(p)->selected, 0) << p;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) EXPECT_EQ(FrameData().table.GetAt(p)->selected, 0) << p;
  };
  nothingSelected();

  // 32953 on the two halves: one member from end to end again.
  ASSERT_TRUE(Command(frame, 32953));
  EXPECT_EQ(CurrentOperationCode(), 603);
  for (FrameElement* e : halves) e->selected = 1;
  ThePromptBar()->SendMessage(kMsgInputEntered);
  EndCommands();
  EXPECT_EQ(count(), members);
  int joined = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement* e = FrameData().table.GetAt(p);
    if (!e->live) continue;
    EXPECT_TRUE(e->nodeI != middle && e->nodeJ != middle) << e->number;
    joined += std::set<int>{e->nodeI, e->nodeJ} == std::set<int>{endI, endJ};
  }
  EXPECT_EQ(joined, 1);
  nothingSelected();

  // 32974 on the offset node: its information window with its number and coordinates.
  ASSERT_TRUE(Command(frame, 32974));
  EXPECT_EQ(CurrentOperationCode(), 52);
  PickMode() = 0;  // a click takes the nearest node
  ClickAt(off.x, off.y, off.z);
  CParaDispDlg* info = nullptr;
  for (const DialogStack::Entry& e : Dialogs().below)
    if (e.Alive() && (info = dynamic_cast<CParaDispDlg*>(e.wnd))) break;
  ASSERT_NE(info, nullptr) << "no information window";
  EXPECT_EQ(info->GetWindowText(), CString("节点信息"));
  const CString& text = info->m_text;
  CString number, where;
  number.Format("%d号节点", offset);
  where.Format("坐标X=%.4f\r\n坐标Y=%.4f\r\n坐标Z=%.4f", off.x, off.y, off.z);
  EXPECT_EQ(text.Find(number), 0) << (const char*)text;
  EXPECT_NE(text.Find(where), -1) << (const char*)text;
  EXPECT_EQ(Model().nodes.GetByID(offset)->selected, 0);
}
