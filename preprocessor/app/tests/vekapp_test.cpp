// Vek's window program headless: the application's start-up, the main frame's bars, menu 280 and
// its state rules, accelerators 280, undo and redo against the saved project bytes, the autosave
// on the fake clock, the placement in the profile, the layer, storey and direction dialogs, and
// the shipped sample project, and the interactive commands through the prompt bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <string>

#include "app/application.h"
#include "app/tests/vektestrun.h"
#include "app/wiring.h"
#include "app/appview.h"
#include "base/clock.h"
#include "app/cmdstate.h"
#include "commandline/dialogstack.h"
#include "app/layerdlgs.h"
#include "app/mainfrm.h"
#include "model/modeltables.h"
#include "model/nodecommands.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "panels/parampanels.h"
#include "analysisdlg/axisgriddlg.h"
#include "analysisdlg/combinationdlg.h"
#include "view/axisgrid.h"
#include "export/analysisexport.h"
#include "app/analysisdlg.h"
#include "analysisdlg/historysheet.h"
#include "frame/frameload.h"
#include "region/region.h"
#include "kavelresult/DResult.h"
#include "commandline/paramdockbar.h"
#include "export/tests/samplebuilding.h"
#include "desktop/valueeditdlg.h"
#include "interaction/promptbar.h"
#include "wind/wind.h"
#include "model/nodeloads.h"
#include "solid/solid.h"
#include "panels/elementpanels.h"
#include "modeldlg/meshdlgs.h"
#include "mesher/meshconfirm.h"
#include "app/modelcmds.h"
#include "model/selectfilter.h"
#include "model/stringtable.h"
#include "modeldlg/selectdlgs.h"
#include "modeldlg/smalldlgs.h"
#include "modeldlg/arealoaddlg.h"
#include "modeldlg/cabledlg.h"
#include "modeldlg/frameloaddlg.h"
#include "desktop/autoheightedit.h"
#include "desktop/balloon.h"
#include "desktop/tablewnd.h"
#include "shell/shell.h"
#include "panels/propertypanels.h"
#include "analysisdlg/scaledlg.h"
#include "analysisdlg/settingsdlgs.h"
#include "modeldlg/springdlgs.h"
#include "modeldlg/tabledlgs.h"
#include "modeldlg/winddlg.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "model/toolstate.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "wall/wallcmd.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "base/profile.h"
#include "ui/testhooks.h"
#include "app/vekresources.h"
#include "app/viewdirdlg.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace fs = std::filesystem;

namespace {

// The edit of the input bubble (CBalloonInputDlg).
constexpr UINT kBalloonInputEdit = 1019;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A point typed on the command line for the running operation.
void TypePoint(double x, double y, double z) {
  const double p[3] = {x, y, z};
  ThePromptBar()->InputPoint(p, nullptr);
}

const fs::path kSample = fs::path(KAVEL_SOURCE_DIR) / "samples/building/BUILD3.PRJ";
const fs::path kWallsSample = fs::path(KAVEL_SOURCE_DIR) / "samples/walls/WALLS2.PRJ";

}  // namespace

// Vek started through the scripted backend in a scratch folder with a settings folder of its own.
class VekWindow : public ::testing::Test, protected ScratchFolder, protected VekSession {
 protected:
  void SetUp() override {
    Enter("vekwin_");
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    ModelCommands() = ModelCommandHooks();
    MeshDialogs() = MeshDialogHooks();
    FrameBars() = FrameBarHooks();
    InstallVekKinds();
    ClearModel(Model());
    SetDefaultSettings(Model());
    VekView().workPlaneKind = 1;
    CurrentOperationCode() = 0;
  }
  void TearDown() override {
    Stop();
    SetClock(nullptr);
    ModelCommands() = ModelCommandHooks();
    MeshDialogs() = MeshDialogHooks();
    AfxSetBackend(nullptr);
    Leave();
  }
  // Saves the project from the menu and reads back the bytes of the sample's file.
  std::vector<uint8_t> SavedSample() {
    EXPECT_TRUE(Command(frame, 57603));
    return ReadBytes(dir / "BUILD3.PRJ");
  }
  // Saves the project from the menu, ends the session and opens the saved file in a new one.
  void ReopenSavedSample() {
    ASSERT_TRUE(Command(frame, 57603));
    Stop();
    Start((dir / "BUILD3.PRJ").string());
  }
  // Esc until no command runs.
  static void EndCommands() {
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  }
  // A left click in the view where the model point (x, y, z) appears.
  void ClickAt(double x, double y, double z) {
    const double w[3] = {x, y, z};
    int sx = 0, sy = 0;
    VekView().transform.WorldToScreen(w, sx, sy, nullptr);
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(sx, sy));
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sx, sy));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(sx, sy));
  }
  // The sample project copied into the scratch folder.
  std::string Sample() {
    fs::copy_file(kSample, dir / "BUILD3.PRJ", fs::copy_options::overwrite_existing);
    return (dir / "BUILD3.PRJ").string();
  }
  CScriptedBackend hooks;
};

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

// The automatic shell generation from the menu on an empty plan: a boundary of typed vertices in
// the meshing boundary panel and the mesh size into the thickness panel, then the generate button
// with the mesh accepted; the shells cover the boundary's 4 x 3 m exactly.
TEST_F(VekWindow, AutomaticShellsCoverTheBoundaryTypedIntoTheirPanel) {
  Start();
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  ShellData().settings.meshSize = 0;
  ASSERT_TRUE(Command(frame, 32869));
  ASSERT_EQ(Dialogs().below.size(), 4u);
  // The mesh size typed into the thickness panel.
  auto* thickness = dynamic_cast<CShellThickDlg*>(Dialogs().below[1].wnd);
  ASSERT_TRUE(thickness);
  ASSERT_TRUE(thickness->GetDlgItem(kThMesh)->IsWindowVisible());
  thickness->GetDlgItem(kThMesh)->SetFocus();
  SetItemText(thickness, kThMesh, "1");
  thickness->GetDlgItem(kThFirst)->SetFocus();
  EXPECT_DOUBLE_EQ(ShellData().settings.meshSize, 1);
  auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->GetDlgItem(kMeshGenerate)->IsWindowEnabled());
  ClickItem(panel, kMeshAddBoundary);
  TypePoint(0, 0, 0), TypePoint(4, 0, 0), TypePoint(4, 3, 0), TypePoint(0, 3, 0);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  EXPECT_TRUE(panel->GetDlgItem(kMeshGenerate)->IsWindowEnabled());
  // The mesh size dialog opens on the panel's size; the mesh is accepted in the question.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    auto* size = dynamic_cast<CMeshParamDlg*>(d);
    EXPECT_TRUE(size && size->m_size == 1);
    return IDOK;
  });
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ClickItem(panel, kMeshGenerate);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(CurrentOperationCode(), 161) << "the generation goes on for further boundaries";
  ASSERT_GE(ShellData().table.GetCount(), 12);
  double area = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) area += ShellData().table.GetAt(p)->GetArea();
  EXPECT_NEAR(area, 12, 1e-9);
  EndCommands();
  EXPECT_TRUE(Dialogs().below.empty());
  SetInteraction(nullptr);
}

// A slab meshed between the beams of a two-by-two bay floor keeps the columns' top nodes: the
// inner column's top, inside the boundary, is a fixed point of the mesh, so every column top is a
// corner of the slab's shells (they share the nodes, not copies at the same place). A boundary
// drawn on another plane is left out of the mesh.
TEST_F(VekWindow, SlabMeshKeepsTheColumnTopsAsItsNodes) {
  Start();
  MakeTestStoreys(1, 3.0);
  Model().storeyConfig.currentStorey = 1;
  VekView().workPlaneKind = 1;
  Model().viewSettings.workPlaneZ = VekView().planPlatformHeight = 3;
  std::vector<int> tops;
  for (double x : {0.0, 6.0, 12.0})
    for (double y : {0.0, 7.2, 14.4}) {
      const int top = AddNode({x, y, 3}), base = AddNode({x, y, 0});
      ASSERT_GT(AddFrameElement(top, base, false), 0);
      tops.push_back(top);
    }
  Model().meshBoundaries.push_back({{{0, 0, 3}}, {{12, 0, 3}}, {{12, 14.4, 3}}, {{0, 14.4, 3}}});
  Model().meshBoundaries.push_back({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}});  // storey 0: not this plane
  ShellData().settings.meshSize = 2;
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });  // the size
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });  // accepted
  ASSERT_TRUE(Command(frame, 32869));
  auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
  ASSERT_TRUE(panel);
  ClickItem(panel, kMeshGenerate);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EndCommands();
  ASSERT_GT(ShellData().table.GetCount(), 0);
  double area = 0;
  std::set<int> corners;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    area += e.GetArea();
    for (int n : e.nodes)
      if (n > 0) corners.insert(n);
  }
  EXPECT_NEAR(area, 12 * 14.4, 1e-6);
  // The columns' upper ends after the merge of the mesh's nodes.
  std::set<int> columnTops;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) columnTops.insert(FrameData().table.GetAt(p)->nodeI);
  ASSERT_EQ(columnTops.size(), 9u);
  for (int n : columnTops) {
    EXPECT_TRUE(corners.count(n)) << "column top " << n << " is no corner of the slab";
    EXPECT_EQ(Model().nodes.GetByID(n)->z, 3);
  }
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_GE(Model().nodes.GetAt(p)->z, 0);
}

// The shells' wind shape coefficients turned into face loads from the menu (32924) and the turn
// cancelled (33012): each asks its load cases in the load-case dialog. A vertical shell from 10 m
// to 20 m, terrain B, w0 = 0.5, no vibration factor: 0.8 x 1.00 x 0.5 at the lower corners and
// 0.8 x 1.25 x 0.5 at the upper ones (the code's height factors read by hand).
TEST_F(VekWindow, ShellShapeCoefficientsAreConvertedAndCancelledFromTheMenu) {
  Start();
  for (const auto& p : {std::array<double, 3>{0, 0, 10}, {4, 0, 10}, {4, 0, 20}, {0, 0, 20}})
    AddNode({p[0], p[1], p[2]});
  ShellElement& e = *ShellData().table.GetByID(AddShell(1, 2, 3, 4));
  Model().project.currentLoadCase = 3;
  e.selected = 1;
  SetShellShapeCoef(0.8f);
  WindData().params.basicPressure[0] = 0.5f;
  WindData().params.terrain = 1;
  WindData().params.vibration = 0;
  auto answer = [this](const char* cases) {
    hooks.m_dialogScripts.push_back([cases](CDialog* d) {
      EXPECT_TRUE(dynamic_cast<CLoadCaseNumberDlg*>(d));
      SetItemText(d, kTextAnswer, cases);
      return IDOK;
    });
  };
  answer("3");
  ASSERT_TRUE(Command(frame, 32924));
  EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the load-case dialog was not shown";
  const LoadCaseEntry* c = e.loads.FindCase(3);
  ASSERT_NE(c, nullptr);
  const ShellLoad& W = ShellData().loads.GetAt(c->GetInt() - 1);
  EXPECT_NEAR(W.P[0], 0.8 * 1.00 * 0.5, 1e-6);
  EXPECT_NEAR(W.P[2], 0.8 * 1.25 * 0.5, 1e-6);
  EXPECT_TRUE(e.shapeCoefs.FindCase(3)->converted);
  answer("-1");
  ASSERT_TRUE(Command(frame, 33012));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(e.loads.FindCase(3), nullptr);
  EXPECT_FALSE(e.shapeCoefs.FindCase(3)->converted);
}

// The automatic generations through their dialogs on a 4 x 3 m boundary: the size typed into the
// mesh size dialog (taken absolute) decides the elements, and a size cancelled or a mesh declined
// in the question leaves the project's bytes as they were. The mesh is unstructured, so the shells
// are held against the boundary's area, their sides against the size, and halving the size gives
// about four times the shells.
TEST_F(VekWindow, MeshSizeDialogDecidesTheElementsAndADeclinedMeshChangesNothing) {
  const struct {
    UINT command;
    const char* size;
    int sizeButton, questionButton;  // 0: the question is not asked
    bool made;
  } cases[] = {
      {32869, "1", IDOK, IDOK, true},        {32869, "0.5", IDOK, IDOK, true}, {32869, "-1", IDOK, IDOK, true},
      {32869, "1", IDOK, IDCANCEL, false},   {32869, "1", IDCANCEL, 0, false}, {32876, "1", IDOK, IDOK, true},
      {32876, "0.5", IDOK, IDCANCEL, false},
  };
  std::map<std::string, int> shellsAt;
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " size " + c.size + " answer " + std::to_string(c.questionButton));
    ClearModel(Model());
    ShellData().settings.meshSize = 0;
    ASSERT_TRUE(Command(frame, c.command));
    auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
    ASSERT_TRUE(panel);
    ClickItem(panel, kMeshAddBoundary);
    TypePoint(0, 0, 0), TypePoint(4, 0, 0), TypePoint(4, 3, 0), TypePoint(0, 3, 0);
    ThePromptBar()->SendMessage(kMsgInputEntered);
    ASSERT_EQ(Model().meshBoundaries.size(), 1u);
    const std::vector<uint8_t> before = BuildProjectImage();
    bool asked = false;
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      auto* dlg = dynamic_cast<CMeshParamDlg*>(d);
      EXPECT_TRUE(dlg && dlg->m_size == 0) << "the size dialog opens on the shell settings' size";
      SetItemText(d, kMeshSize, c.size);
      return c.sizeButton;
    });
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      asked = true;
      auto* q = dynamic_cast<CQuestionDlg*>(d);
      EXPECT_TRUE(q && q->m_caption == CString("请选择") && q->m_ok == CString("接受") &&
                  q->m_cancel == CString("不接受"));
      return c.questionButton;
    });
    ClickItem(panel, kMeshGenerate);
    EXPECT_EQ(asked, c.questionButton != 0);
    hooks.m_dialogScripts.clear();
    const int shells = ShellData().table.GetCount(), solids = SolidData().table.GetCount();
    EndCommands();
    if (!c.made) {
      EXPECT_EQ(shells + solids, 0);
      EXPECT_EQ(BuildProjectImage(), before) << "nothing generated";
      continue;
    }
    if (c.command == 32876) {
      EXPECT_GT(solids, 0);
      EXPECT_EQ(shells, 0);
      continue;
    }
    const double size = std::fabs(std::stod(c.size));
    double area = 0, longest = 0, shortest = 1e9;
    for (int p = 0; p < shells; ++p) {
      const ShellElement& e = *ShellData().table.GetAt(p);
      area += e.GetArea();
      double x[4][3];
      ASSERT_TRUE(e.GetCorners(x));
      for (int k = 0, n = e.CornerCount(); k < n; ++k) {
        const double side = std::hypot(x[(k + 1) % n][0] - x[k][0], x[(k + 1) % n][1] - x[k][1]);
        longest = std::max(longest, side), shortest = std::min(shortest, side);
      }
    }
    EXPECT_NEAR(area, 12, 1e-9);
    EXPECT_LE(longest, 1.5 * size);
    EXPECT_GE(shortest, 0.25 * size);
    shellsAt[c.size] = shells;
  }
  EXPECT_EQ(shellsAt["-1"], shellsAt["1"]);
  EXPECT_GE(shellsAt["0.5"], 3 * shellsAt["1"]);
  EXPECT_LE(shellsAt["0.5"], 5 * shellsAt["1"]);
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

// Solids picked by their corners with the generation panel beside the view: four corners make a
// hexahedron, and after the panel's kind changes to a prism three corners make a wedge; undo takes
// the wedge away.
TEST_F(VekWindow, SolidsFromPickedCornersWithTheGenerationPanel) {
  Start();
  SolidInput& in = SolidData().input;
  in.genMode = 1, in.layers = 1, in.height = 3;
  GenerationMethod() = 1;
  ASSERT_TRUE(Command(frame, 32875));
  EXPECT_EQ(CurrentOperationCode(), 200);
  const std::vector<DialogStack::Entry>& b = Dialogs().below;
  ASSERT_EQ(b.size(), 2u);
  auto* panel = dynamic_cast<CSolidGenDlg*>(b[0].wnd);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(dynamic_cast<CPropertyDlg*>(b[1].wnd)) << "then the section and material of the new solids";
  TypePoint(0, 0, 0), TypePoint(2, 0, 0), TypePoint(2, 2, 0);
  EXPECT_EQ(SolidData().table.GetCount(), 0);  // a hexahedron wants a fourth corner
  TypePoint(0, 2, 0);
  ASSERT_EQ(SolidData().table.GetCount(), 1);
  EXPECT_EQ(Model().nodes.GetCount(), 8);
  // The linear prism from the panel: three corners, the far face 3 below. Solids with rotations
  // (the project's option) are hexahedra only, so the option is switched off first.
  SelectItem(panel, kSgKind, 1);
  EXPECT_EQ(in.genMode, 1);
  Model().project.solidsWithRotations = 0;
  SelectItem(panel, kSgKind, 1);
  EXPECT_EQ(in.genMode, 2);
  TypePoint(4, 0, 0), TypePoint(6, 0, 0), TypePoint(4, 2, 0);
  ASSERT_EQ(SolidData().table.GetCount(), 2);
  EXPECT_EQ(Model().nodes.GetCount(), 14);
  double zmin = 0;
  for (int i = 0; i < Model().nodes.GetCount(); ++i) zmin = std::min(zmin, Model().nodes.GetAt(i)->z);
  EXPECT_DOUBLE_EQ(zmin, -3);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SolidData().table.GetCount(), 1);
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

TEST(VekSample, ShippedProjectsAreWhatVeksStoreWrites) {
  const fs::path tmp = fs::temp_directory_path() / ("veksample_" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  const std::string cmd = std::string(VEK_MAKE_SAMPLE) + " " + tmp.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadBytes(tmp / "BUILD3.PRJ"), ReadBytes(kSample));
  EXPECT_EQ(ReadBytes(tmp / "WALLS2.PRJ"), ReadBytes(kWallsSample));
  fs::remove_all(tmp);
}

// The program keeps an engineer's wind parameters: what the wind dialog sets is saved in the
// project and read back, and the export's wind pressures come from them.
TEST(VekSample, WindParametersLiveInTheProgramsProject) {
  InstallVekKinds();
  ClearModel(Model());
  SetDefaultSettings(Model());
  WindData().params.basicPressure[0] = 0.55f;
  WindData().params.terrain = 2;
  WindData().params.height = 42;
  const std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  SetDefaultSettings(Model());
  ASSERT_EQ(WindData().params.basicPressure[0], 0.4f);
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(WindData().params.basicPressure[0], 0.55f);
  EXPECT_EQ(WindData().params.terrain, 2);
  EXPECT_EQ(WindData().params.height, 42.0f);
  ASSERT_TRUE(WindHooks().pressure);
  // The export's pressure w = beta mu_s mu_z w0 follows the basic pressure read back (beta = 1
  // without the vibration factor, which itself depends on w0).
  WindData().params.vibration = 0;
  const double p[3] = {0, 0, 10};
  const double w = WindHooks().pressure(1, p, 1.3);
  EXPECT_GT(w, 0);
  WindData().params.basicPressure[0] = 1.1f;
  EXPECT_NEAR(WindHooks().pressure(1, p, 1.3), 2 * w, 1e-6 * w);
  ClearModel(Model());
  SetDefaultSettings(Model());
}

// ---------------------------------------------------------------------------------------------
// The scripted run: a one-bay, one-storey steel frame built through the program as an engineer
// builds it (command ids, typed coordinates, clicks in the view, the tool box), saved, written
// as analysis files and analysed; and the same frame built directly in the store as the export
// tests build their models. Both data files run through kavelrun and give the same results.

namespace {

// The loads of the run: 10 kN in X at the corner (6, 5) of the roof, 15 kN/m down on every beam.
constexpr double kNodeLoad = 10, kBeamLoad = -15, kHeight = 3.6;

void SetBeamLoadInput() {
  FrameLoadShape& s = FrameLoadData().input.shape;
  s.SetDefaults();
  s.type = 1, s.direction = 3, s.operation = 1;
  double p[2] = {0, -1}, q[2] = {kBeamLoad, kBeamLoad};
  s.points.Clear();
  s.points.AddPolyline(2, p, q, 0);
}

// The same frame built in the store directly.
void BuildReferenceFrame() {
  AddSampleSteelAndSections();
  MakeTestStoreys(1, kHeight);
  const double xy[4][2] = {{0, 0}, {6, 0}, {6, 5}, {0, 5}};
  for (double z : {0.0, kHeight})
    for (auto& p : xy) AddNode({p[0], p[1], z});
  for (int n = 1; n <= 4; ++n) Model().nodes.GetByID(n)->restraint = 63;
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  for (int n = 1; n <= 4; ++n) AddFrameElement(n, n + 4, false);
  Model().currentProperty.steelSection = 2;
  FrameLoad w;
  double p[2] = {0, -1}, q[2] = {kBeamLoad, kBeamLoad};
  w.distributed[2].AddPolyline(2, p, q, 0);
  const int wi = FindOrAddFrameLoad(w);
  for (int k = 0; k < 4; ++k) {
    FrameElement& e = *FrameData().table.GetByID(AddFrameElement(5 + k, 5 + (k + 1) % 4, false));
    e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, wi));
  }
  Vector6 v;
  v.v[0] = kNodeLoad;
  Model().nodes.GetByID(7)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(v)));
}

// Displacements of one load case by node position, and the beam-column forces of that case by
// end positions.
struct JobResults {
  std::map<std::array<long, 3>, std::vector<double>> disp;
  std::map<std::array<long, 6>, std::vector<double>> forces;
  // The natural modes: period and shape (six values at each position).
  std::vector<std::pair<double, std::map<std::array<long, 3>, std::vector<double>>>> modes;
};

std::array<long, 3> Key(double x, double y, double z) {
  return {std::lround(x * 1000), std::lround(y * 1000), std::lround(z * 1000)};
}

// Reads the results of load case k back through the record library; the positions come from the
// data file's JOINT segment and its member lines (steel or concrete beam-columns, if any). Where a
// generated floor master stands on a node, the position keeps the node's own results (the
// lower number).
bool ReadJobResults(const fs::path& job, JobResults& r, int k = 1) {
  std::ifstream in(job, std::ios::binary);
  std::map<int, std::array<long, 3>> at;
  std::map<int, std::pair<int, int>> ends;
  std::string line, segment;
  bool steel = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "C" || line.rfind("C ", 0) == 0) continue;  // a comment
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) {
      segment = line.substr(0, line.find(' '));
      continue;
    }
    int n, i, j;
    double x, y, z;
    if (segment == "JOINT" && std::sscanf(line.c_str(), "%d C=%lf %lf %lf", &n, &x, &y, &z) == 4) at[n] = Key(x, y, z);
    if ((segment == "SFRAME" || segment == "FRAME") && line.find(" M=") != std::string::npos &&
        std::sscanf(line.c_str(), "%d %d %d", &n, &i, &j) == 3)
      ends[n] = {i, j}, steel = segment == "SFRAME";
  }
  DResult d;
  if (at.empty() || !d.SetFileName(job.string().c_str(), 0)) return false;
  const int nodes = d.GetNodeNum();
  std::vector<double> all(static_cast<size_t>(nodes) * 6);
  if (!d.GetOneCondDisp(k, all.data())) return false;
  for (auto& [n, key] : at)
    if (n <= nodes) r.disp.emplace(key, std::vector<double>(all.begin() + (n - 1) * 6, all.begin() + n * 6));
  for (int m = 1; m <= d.GetModeNum(); ++m) {
    double period = 0;
    if (!d.GetEigenDisp(m, all.data(), period)) return false;
    auto& mode = r.modes.emplace_back(period, std::map<std::array<long, 3>, std::vector<double>>{});
    for (auto& [n, key] : at)
      if (n <= nodes) mode.second.emplace(key, std::vector<double>(all.begin() + (n - 1) * 6, all.begin() + n * 6));
  }
  if (ends.empty()) return true;  // no beam-columns
  CSortedIDVector<DFrameForce> f;
  if (!(steel ? d.GetOneCombAllSframeForce(k, f) : d.GetOneCombAllFrameForce(k, f))) return false;
  for (auto& [e, ij] : ends) {
    if (!f.IsValidID(e)) return false;
    const auto a = at[ij.first], b = at[ij.second];
    std::vector<double> v;
    for (const auto& s : f.GetByID(e)->sections) v.insert(v.end(), s.begin(), s.begin() + 7);
    r.forces[{a[0], a[1], a[2], b[0], b[1], b[2]}] = v;
  }
  return true;
}

// Equal displacements, member forces, periods and mode shapes at the same positions (1e-9). A
// mode's sign is arbitrary; with shapeTolerance set, its shape is compared to that fraction of
// its largest value (two solves of closely spaced modes agree in the shape's small components
// to round-off only).
void ExpectSameResults(JobResults& ours, const JobResults& ref, double shapeTolerance = 0) {
  ASSERT_EQ(ours.modes.size(), ref.modes.size());
  for (size_t m = 0; m < ref.modes.size(); ++m) {
    SCOPED_TRACE("mode " + std::to_string(m + 1));
    EXPECT_NEAR(ours.modes[m].first, ref.modes[m].first, 1e-9 * ref.modes[m].first);
    ASSERT_EQ(ours.modes[m].second.size(), ref.modes[m].second.size());
    double largest = 0, dot = 0;
    for (auto& [key, d] : ref.modes[m].second) {
      ASSERT_TRUE(ours.modes[m].second.count(key));
      for (int c = 0; c < 6; ++c)
        largest = std::max(largest, std::fabs(d[c])), dot += d[c] * ours.modes[m].second[key][c];
    }
    const double sign = dot < 0 ? -1 : 1;
    for (auto& [key, d] : ref.modes[m].second)
      for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(sign * ours.modes[m].second[key][c], d[c],
                    shapeTolerance > 0 ? shapeTolerance * largest : 1e-12 + 1e-9 * std::fabs(d[c]));
  }
  ASSERT_EQ(ours.disp.size(), ref.disp.size());
  for (auto& [key, d] : ref.disp) {
    ASSERT_TRUE(ours.disp.count(key));
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(ours.disp[key][c], d[c], 1e-12 + 1e-9 * std::fabs(d[c]));
  }
  ASSERT_EQ(ours.forces.size(), ref.forces.size());
  for (auto& [key, f] : ref.forces) {
    ASSERT_TRUE(ours.forces.count(key));
    ASSERT_EQ(ours.forces[key].size(), f.size());
    for (size_t c = 0; c < f.size(); ++c) EXPECT_NEAR(ours.forces[key][c], f[c], 1e-9 * (1 + std::fabs(f[c])));
  }
}

int RunKavel(const fs::path& folder, const char* job) {
  const std::string cmd = "cd '" + folder.string() + "' && '" + KAVELRUN + "' " + job + " > run.txt 2>&1";
  return std::system(cmd.c_str());
}

}  // namespace

TEST_F(VekWindow, ScriptedRunBuildsSavesExportsAndAnalysesTheFrame) {
  Start();
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  auto pump = [] { AfxGetQueue().PumpUntilIdle(); };
  auto type = [&](const char* s) {
    for (; *s; ++s) AfxDeliverInput(view, WM_CHAR, (unsigned char)*s), pump();
  };
  auto pixel = [](double x, double y, double z) {
    const double w[3] = {x, y, z};
    CPoint p;
    VekView().transform.WorldToScreen(w, p.x, p.y, nullptr);
    return p;
  };
  auto click = [&](CPoint p) {
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    pump();
  };
  // A window over the whole frame from the tool box's window selection, then Enter.
  auto selectAllAndEnter = [&](double z) {
    click(pixel(-1, -1, z));
    click(pixel(7, 6, z));
    type("\r");
  };
  ToolBox* box = TheToolBox();
  ASSERT_TRUE(box);

  // One storey of 3.6 m: the count, then the heights the command asks next.
  ui.valueAnswers.push_back({1});
  ui.tableAnswers.push_back({{1, kHeight}});
  ASSERT_TRUE(Command(frame, 32848));
  pump();
  ASSERT_EQ(Model().storeyConfig.storeyCount, 1);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.storeyHeight[0], kHeight);
  // An axis grid of one 6 m by 5 m bay through the grid dialog.
  hooks.m_dialogScripts.push_back([this](CDialog* d) {
    auto* g = static_cast<CAxisGridDlg*>(d);
    if (static_cast<CComboBox*>(d->GetDlgItem(kAgCombo))->GetCount() == 0) {
      hooks.m_dialogScripts.push_front([](CDialog* v) {
        SetItemText(v, kVekValueEdit.firstEditId, "A");
        return IDOK;
      });
      d->SendMessage(WM_COMMAND, MAKEWPARAM((int)kAgAdd, BN_CLICKED), 0);
    }
    for (CTableWnd* t : {static_cast<CTableWnd*>(&g->m_lines1), static_cast<CTableWnd*>(&g->m_lines2)}) {
      t->SetRowCount(3);
      t->SetCellText(1, 1, "1"), t->SetCellText(1, 2, "0");
      t->SetCellText(2, 1, "2"), t->SetCellText(2, 2, t == &g->m_lines1 ? "6" : "5");
    }
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32812));
  bool inElevations = false;
  const std::vector<AxisGridFields> grids = ReadAxisGridFields(inElevations);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0].lines1, (std::vector<std::pair<int, double>>{{1, 0}, {2, 6}}));
  EXPECT_EQ(grids[0].lines2, (std::vector<std::pair<int, double>>{{1, 0}, {2, 5}}));
  // The plan of storey 1, fitted; the tool box picks axis grid points and selects by window.
  ASSERT_TRUE(Command(frame, 32827));
  SelectItem(box, kTbStorey, 1);
  ASSERT_EQ(Model().storeyConfig.currentStorey, 1);
  SelectItem(box, kTbPickMode, 1);
  SelectItem(box, kTbSelection, 1);
  ASSERT_TRUE(Command(frame, 32777));
  view->Paint(640, 480);

  // Columns: a click beside each grid point.
  ASSERT_TRUE(Command(frame, 32859));
  for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}}) {
    CPoint p = pixel(x, y, kHeight);
    click(CPoint(p.x + 2, p.y - 1));
  }
  type("\x1b");
  ASSERT_EQ(FrameData().table.GetCount(), 4);
  // Beams around the bay from typed coordinates, absolute and relative.
  ASSERT_TRUE(Command(frame, 32858));
  for (const char* s : {"#0,0\r", "6,0\r", "6,0\r", "@0,5\r", "6,5\r", "@-6,0\r", "0,5\r", "@0,-5\r"}) type(s);
  type("\x1b");
  ASSERT_EQ(FrameData().table.GetCount(), 8);
  ASSERT_EQ(Model().nodes.GetCount(), 8);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    EXPECT_TRUE(n.z == 0 || std::fabs(n.z - kHeight) < 1e-9) << n.z;
  }

  // Material and sections: the library records and the current property are what the panels
  // would give; the assignment runs through the commands with a window selection.
  AddSampleSteelAndSections();
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  for (UINT id : {32883u, 32884u}) {  // columns: section, material
    ASSERT_TRUE(Command(frame, id));
    selectAllAndEnter(kHeight);
    type("\x1b");
  }
  Model().currentProperty.steelSection = 2;
  for (UINT id : {32878u, 32880u}) {  // beams
    ASSERT_TRUE(Command(frame, id));
    selectAllAndEnter(kHeight);
    type("\x1b");
  }
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    EXPECT_EQ(e.sectionKind, 1);
    EXPECT_EQ(e.section, e.IsHorizontal() ? 2 : 1);
    EXPECT_EQ(e.material, 1);
  }
  // The node load on the corner (6, 5) and the beam load on every beam, load case 1 (the tool
  // box's current case); their values are the load panels' input records.
  ASSERT_EQ(Model().project.currentLoadCase, 1);
  Model().nodeLoadInput.component = 1;
  Model().nodeLoadInput.operation = 1;
  Model().nodeLoadInput.value = kNodeLoad;
  ASSERT_TRUE(Command(frame, 32904));
  click(pixel(5.5, 4.5, kHeight));
  click(pixel(6.5, 5.5, kHeight));
  type("\r\x1b");
  SetBeamLoadInput();
  ASSERT_TRUE(Command(frame, 32910));
  selectAllAndEnter(kHeight);
  type("\x1b");
  // Supports: the base nodes, seen on the plan of storey 0.
  SelectItem(box, kTbStorey, 0);
  view->Paint(640, 480);
  for (int j = 0; j < 6; ++j) Model().nodeRestraintChoice[j] = 1;
  ASSERT_TRUE(Command(frame, 32933));
  selectAllAndEnter(0);
  type("\x1b");
  int fixed = 0;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) fixed += Model().nodes.GetAt(p)->restraint == 63;
  EXPECT_EQ(fixed, 4);

  // Save as E2E.PRJ, then the analysis files.
  hooks.m_fileAnswers.push_back((dir / "E2E.PRJ").string().c_str());
  ASSERT_TRUE(Command(frame, 57604));
  ASSERT_TRUE(fs::exists(dir / "E2E.PRJ"));
  ASSERT_TRUE(Command(frame, 32846));
  ASSERT_TRUE(fs::exists(dir / "E2E")) << ui.LastMessage().GetString();

  // The analysis from the menu: the options window answered OK, the chain through the process
  // manager, its end message handed over on the frame's timer.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ui.statusTexts.clear();
  ASSERT_TRUE(Command(frame, 274));
  for (int guard = 0; guard < 1200 && AnalysisRunning(); ++guard) {
    ::usleep(50000);
    frame->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  }
  frame->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  EXPECT_FALSE(AnalysisRunning());
  // The outcome stands on the prompt line, not in the status pane.
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("计算完成！"));
  EXPECT_EQ(std::find(ui.statusTexts.begin(), ui.statusTexts.end(), CString("计算完成！")), ui.statusTexts.end());
  Stop();
  SetInteraction(nullptr);

  // kavelrun on the data file the program wrote, and on the reference frame's.
  fs::create_directories(dir / "run");
  fs::copy_file(dir / "E2E", dir / "run/E2E");
  ASSERT_EQ(RunKavel(dir / "run", "E2E"), 0);
  fs::create_directories(dir / "ref");
  {
    ClearModel(Model());
    SetDefaultSettings(Model());
    VekDocument doc{Model()};
    doc.SetProjectPath((dir / "ref/REF.PRJ").string().c_str(), false);
    SetActiveDocument(Model(), &doc);
    BuildReferenceFrame();
    ASSERT_TRUE(GenerateAnalysisFiles(0, 1, 1)) << ScriptedUI().LastMessage().GetString();
    SetActiveDocument(Model(), nullptr);
    ClearModel(Model());
  }
  ASSERT_EQ(RunKavel(dir / "ref", "REF"), 0);
  JobResults ours, ref;
  ASSERT_TRUE(ReadJobResults(dir / "run/E2E", ours));
  ASSERT_TRUE(ReadJobResults(dir / "ref/REF", ref));
  ASSERT_EQ(ours.disp.size(), 8u);
  ASSERT_EQ(ours.forces.size(), 8u);
  ExpectSameResults(ours, ref);
  double sway = 0;
  for (auto& [key, d] : ours.disp) sway = std::max(sway, d[0]);
  EXPECT_GT(sway, 0) << "the node load pushes the roof along X";
}

// Each shipped project, opened as Vek opens it and written as analysis files, gives the results
// of its hand-kept data file: every load case's displacements and member forces, and the natural
// modes with their periods. The building has rigid floors and the spectrum, the walls sample
// walls, shells and a column.
TEST(VekSample, ShippedProjectsExportTheirHandKeptDataFiles) {
  struct Case {
    const char* job;
    const char* folder;
    int nodes;       // in Vek's store
    size_t places;   // distinct node positions of the data file
    size_t members;  // beam-columns
    size_t modes;
    double shapeTolerance;  // of a mode's largest value; 0: each value to 1e-9
  };
  const Case cases[] = {
      {"BUILD3", "samples/building", 36, 36, 63, 12, 1e-5},
      {"WALLS2", "samples/walls", 50, 50, 3, 6, 0},
  };
  const fs::path cwd = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const fs::path tmp = fs::temp_directory_path() / ("veksamples_" + std::to_string(::getpid()) + "_" + c.job);
    fs::remove_all(tmp);
    fs::create_directories(tmp / "vek");
    fs::create_directories(tmp / "ref");
    const fs::path source = fs::path(KAVEL_SOURCE_DIR) / c.folder;
    const std::string project = std::string(c.job) + ".PRJ";
    fs::copy_file(source / project, tmp / "vek" / project);
    fs::copy_file(source / c.job, tmp / "ref" / c.job);
    InstallVekKinds();
    ClearModel(Model());
    SetDefaultSettings(Model());
    {
      VekDocument doc{Model()};
      ASSERT_TRUE(doc.OnOpenDocument((tmp / "vek" / project).string().c_str()));
      fs::current_path(cwd);
      ASSERT_EQ(Model().nodes.GetCount(), c.nodes);
      SetActiveDocument(Model(), &doc);
      ASSERT_TRUE(GenerateAnalysisFiles(0, 1, 1)) << ScriptedUI().LastMessage().GetString();
      SetActiveDocument(Model(), nullptr);
      ClearModel(Model());
    }
    fs::current_path(cwd);  // the export works in the project's folder
    auto log = [&](const char* side) {
      const std::vector<uint8_t> b = ReadBytes(tmp / side / "run.txt");
      return std::string(b.begin(), b.end());
    };
    ASSERT_EQ(RunKavel(tmp / "vek", c.job), 0) << log("vek");
    ASSERT_EQ(RunKavel(tmp / "ref", c.job), 0) << log("ref");
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE(k);
      JobResults ours, ref;
      ASSERT_TRUE(ReadJobResults(tmp / "vek" / c.job, ours, k));
      ASSERT_TRUE(ReadJobResults(tmp / "ref" / c.job, ref, k));
      ASSERT_EQ(ref.disp.size(), c.places);
      ASSERT_EQ(ref.forces.size(), c.members);
      ASSERT_EQ(ref.modes.size(), c.modes);
      ExpectSameResults(ours, ref, c.shapeTolerance);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(tmp);  // kept to be looked at otherwise
  }
}

// ---------------------------------------------------------------------------------------------
// Offsets, cables and shell and wall loads entered as Vek's panels and dialogs store them, written
// as analysis files, analysed by kavelrun and checked against closed forms and the direction the
// user typed.

namespace {

// A fresh store built by build, written as analysis files JOB in a folder of its own and analysed
// there; the folder, or empty when a step failed (the reason in failure).
fs::path ExportAndRun(const char* job, const std::function<void()>& build, std::string& failure) {
  const fs::path cwd = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("vekloads_" + std::to_string(::getpid()) + "_" + job);
  fs::remove_all(dir);
  fs::create_directories(dir);
  InstallVekKinds();
  ClearModel(Model());
  SetDefaultSettings(Model());
  bool written = false;
  {
    VekDocument doc{Model()};
    doc.SetProjectPath((dir / (std::string(job) + ".PRJ")).string().c_str(), false);
    SetActiveDocument(Model(), &doc);
    build();
    written = GenerateAnalysisFiles(0, 1, 1);
    SetActiveDocument(Model(), nullptr);
    ClearModel(Model());
  }
  fs::current_path(cwd);
  if (!written) return failure = std::string("export: ") + ScriptedUI().LastMessage().GetString(), fs::path();
  if (RunKavel(dir, job) != 0) {
    const std::vector<uint8_t> b = ReadBytes(dir / "run.txt");
    return failure = "kavelrun: " + std::string(b.begin(), b.end()), fs::path();
  }
  return dir;
}

// The support reactions of load case k from the core's print file JOB.COR, by node number: the
// forces and moments the supports exert on the structure.
std::map<int, std::array<double, 6>> ReadReactions(const fs::path& cor, int k = 1) {
  std::ifstream in(cor, std::ios::binary);
  std::map<int, std::array<double, 6>> r;
  std::string line;
  bool table = false;
  int loadCase = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("S U P P O R T") != std::string::npos)
      table = true;
    else if (line.find("S T O R E Y") != std::string::npos)
      table = false;
    if (!table) continue;
    if (std::sscanf(line.c_str(), " LOAD CASE %d", &loadCase) == 1 || loadCase != k) continue;
    int n;
    std::array<double, 6> f;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf", &n, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) == 7)
      r[n] = f;
  }
  return r;
}

std::array<double, 6> SumOf(const std::map<int, std::array<double, 6>>& reactions) {
  std::array<double, 6> s{};
  for (auto& [n, f] : reactions)
    for (int c = 0; c < 6; ++c) s[c] += f[c];
  return s;
}

// Concrete without weight (the loads alone act), Poisson's ratio nu: material 1.
void AddWeightlessConcrete(double nu) {
  MaterialRecord c;
  c.name = "C30";
  c.grade = 30, c.E = 3e7, c.nu = nu, c.weight = 0, c.density = 0, c.alpha = 1e-5;
  Model().materials.Add(c);
}

// Weightless concrete and a square section of side b, current for new beam-columns.
void AddConcreteSquare(double b) {
  AddWeightlessConcrete(0.2);
  SectRecord s;
  s.kind = 1, s.dims[0] = s.dims[1] = b;
  Model().sections.Add(s);
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 0;
  Model().currentProperty.section = 1;
}

void AddNodeLoad(int node, int component, double value) {
  Vector6 v;
  v.v[component] = value;
  Model().nodes.GetByID(node)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(v)));
}

}  // namespace

// A 3 m cantilever column (0.4 m square) whose two ends lie e along local axis 2, entered as the
// rigid-zone and eccentricity panel sets them ("I端2方向偏心", "J端2方向偏心"), under P down at its top
// node. The load acts e beside the member, on its -2 side: every section from top to base carries
// N = -P and M3 = -P e (the member forces as Posta reads them: N, V2, M3, V3, M2, T), the top node
// moves by P e L^2 / 2EI against axis 2 (towards the load's side) and the support, on the load's
// line, takes P and no moment.
TEST(VekLoads, EccentricColumnCarriesTheMomentOfItsOffset) {
  constexpr double L = 3, P = 100, e = 0.15, b = 0.4;
  double axis2[3] = {};
  std::string failure;
  const fs::path dir = ExportAndRun(
      "ECCCOL",
      [&] {
        AddConcreteSquare(b);
        MakeTestStoreys(1, L);
        AddNode({0, 0, 0});
        AddNode({0, 0, L});
        Model().nodes.GetByID(1)->restraint = 63;
        FrameElement& c = *FrameData().table.GetByID(AddFrameElement(2, 1, false));
        c.outputSections = 1;
        ASSERT_TRUE(c.GetAxisVector(2, axis2));
        // The panel's six values: rigid zones I and J, then I2, I3, J2, J3 (value numbers 3 to 6).
        const float params[6] = {0, 0, static_cast<float>(e), 0, static_cast<float>(e), 0};
        std::copy(params, params + 6, FrameData().rigidZoneParams);
        c.selected = 1;
        AssignRigidZones();
        ASSERT_FLOAT_EQ(c.eccentricity[0], e);
        ASSERT_FLOAT_EQ(c.eccentricity[2], e);
        AddNodeLoad(2, 2, -P);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  ASSERT_NEAR(axis2[2], 0, 1e-12) << "a column's axis 2 lies level";
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "ECCCOL", r));
  const double EI = 3e7 * b * b * b * b / 12, drift = P * e * L * L / (2 * EI);
  const std::vector<double>& top = r.disp.at(Key(0, 0, L));
  EXPECT_NEAR(top[0] * axis2[0] + top[1] * axis2[1], -drift, 1e-3 * drift);
  ASSERT_EQ(r.forces.size(), 1u);
  const std::vector<double>& f = r.forces.begin()->second;
  ASSERT_EQ(f.size(), 3 * 7u);
  for (size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    EXPECT_NEAR(f[7 * s + 1], -P, 1e-6 * P) << "N";
    EXPECT_NEAR(f[7 * s + 3], -P * e, 1e-6 * P) << "M3";
    for (int c : {2, 4, 5, 6}) EXPECT_NEAR(f[7 * s + c], 0, 1e-6 * P) << c;
  }
  const auto support = ReadReactions(dir / "ECCCOL.COR");
  ASSERT_EQ(support.size(), 1u);
  const std::array<double, 6> want = {0, 0, P, 0, 0, 0};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(support.begin()->second[c], want[c], 1e-4 * P) << c;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A concrete beam 16 m long on a pin and a roller (two members through the midspan node), with a
// cable of tension T from end to end, draped d below the axis at midspan, entered as the cable panel
// stores it (sag at the middle positive along axis 2) and picked from end to end. The cable's
// curvature pushes the beam up with w = 8 T d / L^2: the midspan rises by 5 w L^4 / 384 EI, the
// beam with its cable inside carries nothing and the supports take nothing.
TEST(VekLoads, DrapedCableCambersASimpleBeamUpwards) {
  constexpr double L = 16, T = 500, d = 0.2, b = 0.4, h = 3;
  double axis2[3] = {};
  std::string failure;
  const fs::path dir = ExportAndRun(
      "CABLE",
      [&] {
        AddConcreteSquare(b);
        MakeTestStoreys(1, h);
        for (double x : {0.0, L / 2, L}) AddNode({x, 0, h});
        Model().nodes.GetByID(1)->restraint = 1 | 2 | 4 | 8;  // a pin that also holds the twist
        Model().nodes.GetByID(3)->restraint = 2 | 4;          // a roller along the beam
        for (int n : {1, 2}) {
          FrameElement& e = *FrameData().table.GetByID(AddFrameElement(n, n + 1, false));
          e.outputSections = 3;
          ASSERT_TRUE(e.GetAxisVector(2, axis2));
        }
        ASSERT_GT(std::fabs(axis2[2]), 0.999) << "a beam's axis 2 is vertical";
        CableInput& in = Model().cableInput;
        in.mode = 1;
        in.cable.Di = in.cable.Dj = 0;
        in.cable.Dc = static_cast<float>(-d * axis2[2]);  // downwards
        in.cable.T = static_cast<float>(T);
        AssignCables({0, 0, h}, {L, 0, h});
        ASSERT_EQ(Model().cables.GetCount(), 1);
        for (int n : {1, 2}) ASSERT_EQ(FrameData().table.GetByID(n)->cables.size(), 1u);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "CABLE", r));
  const double EI = 3e7 * b * b * b * b / 12, w = 8 * T * d / (L * L), camber = 5 * w * L * L * L * L / (384 * EI);
  // Bending alone; the shear deformation of this slender beam adds about 0.15 %.
  EXPECT_NEAR(r.disp.at(Key(L / 2, 0, h))[2], camber, 3e-3 * camber);
  ASSERT_EQ(r.forces.size(), 2u);
  for (auto& [ends, f] : r.forces)
    for (size_t k = 0; k < f.size(); ++k)
      if (k % 7 != 0) {  // not the station's position
        EXPECT_NEAR(f[k], 0, 1e-6 * T) << "station " << k / 7 << " value " << k % 7;
      }
  for (auto& [n, f] : ReadReactions(dir / "CABLE.COR"))
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(f[c], 0, 1e-4 * T) << "node " << n << " " << c;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// One shell held at its four corners (their translations and the turn about the normal) under one
// load of the shell load dialog, as the dialog stores it: the supports take the typed total, against
// the way the dialog's label says the load acts. Pressure, edge load out of the plane
// ("垂直板壳压为正", kept negated) and liquid (depth from C towards N) all press along the shell's
// normal (right hand over corners 1, 2, 3); the in-plane edge loads act into the shell and along
// the edge 1-2-3-4-1, the edge moment turns about the edge's direction along 1-2-3-4-1.
TEST(VekLoads, ShellLoadsReachTheSupportsAsTyped) {
  const double level[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};    // normal +Z
  const double upright[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}};  // normal -Y
  struct Case {
    const char* what;
    const double (*corners)[3];
    int kind;
    std::vector<double> typed;  // the dialog's values as typed
    double total;
    std::array<double, 3> towards;  // the direction the load acts (the axis it turns about)
    uint8_t held;                   // the corners' supports
    bool moment = false;            // an edge moment: the total is a moment
  } cases[] = {
      {"pressure", level, 1, {5, 5, 5, 5}, 20, {0, 0, 1}, 39},
      {"edge load out of the plane", level, 5, {3, 3}, 6, {0, 0, 1}, 39},
      {"edge load in the plane", level, 3, {4, 4}, 8, {0, 1, 0}, 39},
      {"edge shear", level, 4, {0, 0, 2.5, 2.5}, 5, {0, 1, 0}, 39},
      {"liquid to the top", upright, 7, {0, 0, 3, 0, 0, 0, 10}, 10 * 3 * 3 * 2 / 2.0, {0, -1, 0}, 23},
      {"liquid to half the height", upright, 7, {0, 0, 1.5, 0, 0, 1, 10}, 10 * 1.5 * 1.5 * 2 / 2.0, {0, -1, 0}, 23},
      {"edge moment", level, 6, {1.5, 1.5}, 3, {1, 0, 0}, 39, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string failure;
    const fs::path dir = ExportAndRun(
        "SHELL",
        [&] {
          AddWeightlessConcrete(0.2);
          for (int i = 0; i < 4; ++i) AddNode({c.corners[i][0], c.corners[i][1], c.corners[i][2]});
          for (int n = 1; n <= 4; ++n) Model().nodes.GetByID(n)->restraint = c.held;
          ShellElement& e = *ShellData().table.GetByID(AddShell(1, 2, 3, 4));
          e.type = 0;
          e.material = 1;
          for (float& t : e.thickness) t = 0.2f;
          ShellLoadDef& def = ShellData().settings.loadDef;
          def = ShellLoadDef();
          def.kind = static_cast<uint8_t>(c.kind);
          for (size_t i = 0; i < c.typed.size(); ++i) def.values[i] = c.kind == 5 ? -c.typed[i] : c.typed[i];
          Model().project.currentLoadCase = 1;
          e.selected = 1;
          ApplyShellLoad();
          ASSERT_EQ(ShellData().loads.GetCount(), 1);
        },
        failure);
    ASSERT_FALSE(dir.empty()) << failure;
    const std::map<int, std::array<double, 6>> reactions = ReadReactions(dir / "SHELL.COR");
    const std::array<double, 6> sum = SumOf(reactions);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], c.moment ? 0 : -c.total * c.towards[k], 1e-4 * c.total) << k;
    if (c.moment) {
      // The reactions' moment about the origin; the data file numbers the corners as Vek does.
      ASSERT_EQ(reactions.size(), 4u);
      std::array<double, 3> m{sum[3], sum[4], sum[5]};
      for (auto& [n, f] : reactions) {
        ASSERT_TRUE(n >= 1 && n <= 4);
        const double* x = c.corners[n - 1];
        m[0] += x[1] * f[2] - x[2] * f[1], m[1] += x[2] * f[0] - x[0] * f[2], m[2] += x[0] * f[1] - x[1] * f[0];
      }
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k], -c.total * c.towards[k], 1e-4 * c.total) << "moment " << k;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
}

// Three storeys of a 3 m wide, 0.2 m wall (nu = 0) whose plane lies e along its normal, entered with
// the wall eccentricity panel ("顺着墙法向为正": along (N2 - N1) x (N3 - N1), here -Y), under P down
// at the two top nodes: the load acts e beside the walls' plane, so the top leans towards the nodes'
// side by P e H^2 / 2EI with I = L t^3 / 12.
TEST(VekLoads, EccentricWallsLeanTowardsTheirNodes) {
  constexpr int storeys = 3;
  constexpr double L = 3, h = 3, t = 0.2, e = 0.15, P = 120, H = storeys * h;
  std::string failure;
  const fs::path dir = ExportAndRun(
      "ECCWALL",
      [&] {
        AddWeightlessConcrete(0);
        MakeTestStoreys(storeys, h);
        for (int s = 0; s <= storeys; ++s)
          for (double x : {0.0, L}) AddNode({x, 0, h * s});
        for (int n : {1, 2}) Model().nodes.GetByID(n)->restraint = 63;
        Model().project.WallSubdivH = Model().project.WallSubdivV = 2;
        for (int s = 1; s <= storeys; ++s) {
          WallElement& w = *WallData().table.GetByID(AddWall(2 * s - 1, 2 * s, 2 * s + 1, 2 * s + 2, false));
          w.material = 1;
          w.thickness = t;
          w.eccentricity = static_cast<float>(e);
        }
        for (int n : {2 * storeys + 1, 2 * storeys + 2}) AddNodeLoad(n, 2, -P / 2);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "ECCWALL", r));
  const double lean = P * e * H * H / (2 * 3e7 * L * t * t * t / 12);
  for (double x : {0.0, L}) EXPECT_NEAR(r.disp.at(Key(x, 0, H))[1], lean, 0.01 * lean) << x;
  const std::array<double, 6> sum = SumOf(ReadReactions(dir / "ECCWALL.COR"));
  EXPECT_NEAR(sum[2], P, 1e-4 * P);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A column of three unit cubes (x 0..1, y -1..0, z 0..3) on a fixed base, their faces y = 0 in the
// elevation y = 0 loaded with the solid load dialog's liquid (C the surface point at z = h, N straight
// below it, G): the liquid presses into the solids with G times the depth, so the supports take
// G h^2 b / 2 along +Y, also where the surface crosses a face. Vek restrains the rotations of nodes that only solids
// without rotations use, and couples them where other elements share them; the export of the program does so too.
TEST(VekLoads, SolidFacesUnderALiquidPressInwards) {
  constexpr double G = 10;
  for (int rotations : {0, 1})
    for (double h : {3.0, 1.5}) {
      SCOPED_TRACE(std::string(rotations ? "8-node solids with rotations" : "solids without rotations") +
                   ", surface at " + std::to_string(h));
      std::string failure;
      const fs::path dir = ExportAndRun(
          "SOLID",
          [&] {
            AddWeightlessConcrete(0.2);
            Model().project.SelfWeightFromMaterials = 0;
            Model().project.solidsWithRotations = static_cast<uint8_t>(rotations);
            const double sq[4][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 3; ++k) {
              int n[8];
              for (int i = 0; i < 4; ++i) {
                n[i] = AddNode({sq[i][0], sq[i][1], k + 1.0});
                n[4 + i] = AddNode({sq[i][0], sq[i][1], static_cast<double>(k)});
              }
              SolidElement& s = *SolidData().table.GetByID(AddSolid(kSolidHexahedron, n, 8));
              s.material = 1;
              s.selected = 1;
            }
            for (int p = 0; p < Model().nodes.GetCount(); ++p)
              if (Model().nodes.GetAt(p)->z == 0) Model().nodes.GetAt(p)->restraint = 63;
            Model().viewSettings.viewMode = 2;
            Model().elevations.current.Set(0, 1, 0, 0);
            SolidLoadDef& def = SolidData().input.definition;
            def = SolidLoadDef();
            def.kind = 2;
            const double typed[7] = {0.5, 0, h, 0.5, 0, h - 1, G};
            std::copy(typed, typed + 7, def.values);
            Model().project.currentLoadCase = 1;
            ApplySolidLoads();
            ASSERT_EQ(SolidData().loads.GetCount(), 1);
          },
          failure);
      ASSERT_FALSE(dir.empty()) << failure;
      const std::array<double, 6> sum = SumOf(ReadReactions(dir / "SOLID.COR"));
      const double total = G * h * h / 2;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], k == 1 ? total : 0.0, 1e-4 * total) << k;
      if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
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
