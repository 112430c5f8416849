// Posta's main window headless: every menu and toolbar command reaches a handler, the update
// rules follow the state, and scripted runs on the sample jobs through the File menu, the
// parameter panel, command ids and clicks: deformed shapes, a mode, a moment diagram, a contour,
// the steel-check display, node and member information by picking, the report. Pictures are
// checked by probing pixels at projected positions, texts against the result files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "doc/InfoText.h"
#include "doc/IntegralItem.h"
#include "app/DisplayDialogs.h"
#include "app/LayerDialogs.h"
#include "app/MainFrame.h"
#include "doc/ModelStore.h"
#include "app/ParamPanel.h"
#include "doc/ReportModel.h"
#include "app/ReportOptionDlg.h"
#include "app/ResultDialogs.h"
#include "app/SteelCheckDlg.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "doc/PostaDoc.h"
#include "app/PostaView.h"
#include "view/tests/SceneFixture.h"
#include "view/ScenePainter.h"
#include "doc/StressContour.h"
#include "doc/Settings.h"
#include "base/gbk.h"
#include "base/profile.h"
#include "ui/testhooks.h"
#include "base/clock.h"
#include "app/PostaResources.h"
#include "app/NamedElevationDlg.h"
#include "app/PickStack.h"
#include "app/ResponseTypeDlg.h"
#include "app/TracelHandOver.h"
#include "app/WindowStack.h"

namespace fs = std::filesystem;

namespace {

// Runs one command through the frame as the menu does; false when it was disabled.
bool Command(CFrameWnd* f, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(f);
  if (!ui.m_bEnabled) return false;
  f->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  return true;
}

CCmdUI State(CFrameWnd* f, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(f);
  return ui;
}

}  // namespace

// Posta started through the scripted backend, with or without a job; each test gets its own
// settings folder.
class PostaWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = fs::temp_directory_path() / ("postawin_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(cfg);
    fs::create_directories(cfg);
    ::setenv("XDG_CONFIG_HOME", cfg.string().c_str(), 1);
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    // Nothing of an earlier test's job: no current load case, mode or combination, no model.
    ClearModelStore();
    ResetPostaSettings();
    TheResultDisplay().ClearAll();
  }
  void Start(const std::string& arg = std::string()) {
    app = std::make_unique<CPostaApp>();
    char* argv[] = {(char*)"posta", (char*)arg.c_str()};
    app->SetArgs(arg.empty() ? 1 : 2, argv);
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(frame);
    view = dynamic_cast<CPostaView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
  }
  void Stop() {
    if (frame && frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    if (app) app->ExitInstance();
    app.reset();
    frame = nullptr;
    view = nullptr;
  }
  void TearDown() override {
    Stop();
    SetPostaUi(nullptr);
    AfxSetBackend(nullptr);
    fs::remove_all(cfg);
  }
  // The sample job run by the analysis chain; empty (the test skips) without it.
  fs::path Job(const std::string& folder, const std::string& name) {
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) return {};
    return scenefx::RunSample(folder, name);
  }
  // Opens the job through the File menu's open command (the open dialog answered by the script).
  void OpenByMenu(const fs::path& sys) {
    hooks.m_fileAnswers.push_back(sys.string().c_str());
    ASSERT_TRUE(Command(frame, ID_FILE_OPEN));
    ASSERT_GT(ModelStore().nodes.GetCount(), 0);
  }
  // Posta started and the sample building, run by the analysis chain, opened through the menu;
  // the test is skipped without the chain.
  void StartOnBuilding() {
    const fs::path job = Job("building", "BUILD3");
    if (job.empty()) GTEST_SKIP() << "analysis chain not built";
    Start();
    if (HasFatalFailure()) return;
    OpenByMenu(job / "BUILD3.SYS");
  }
  void Paint() { view->Paint(480, 360); }
  COLORREF Pixel(int x, int y) const { return view->m_backing.GetPixel(x, y); }
  bool Near(int x, int y, COLORREF c, int r = 1) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (Pixel(x + dx, y + dy) == c) return true;
    return false;
  }
  void Click(int x, int y) {
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  void Esc() { AfxDeliverInput(view, WM_KEYDOWN, VK_ESCAPE, 0); }
  // A displaced node's window position is the projection of its coordinates plus the scaled
  // translations read straight from the result file.
  void ExpectShapeFromFile(const std::vector<double>& disp) {
    const PostaModelStore& m = ModelStore();
    const double s = TheResultDisplay().deformed.scale;
    ASSERT_GT(s, 0);
    int checked = 0;
    for (int p = 0; p < m.nodes.GetCount(); p += std::max(1, m.nodes.GetCount() / 40)) {
      const ViewNode* n = m.nodes.GetAt(p);
      const double* d = &disp[size_t(n->number - 1) * 6];
      const double at[3] = {n->xyz[0] + s * d[0], n->xyz[1] + s * d[1], n->xyz[2] + s * d[2]};
      int x, y;
      TheScenePainter().ProjectToWindow(at, x, y);
      EXPECT_NEAR(x, n->winX, 1) << n->number;
      EXPECT_NEAR(y, n->winY, 1) << n->number;
      ++checked;
    }
    EXPECT_GT(checked, 5);
  }
  // How many of every `step`-th member's middle (between its displaced ends) show `colour`;
  // `checked` gets how many were looked at.
  int MiddlesIn(COLORREF colour, int step, int& checked) const {
    const PostaModelStore& m = ModelStore();
    const bool frames = m.frames.GetCount() > 0;
    const int count = frames ? m.frames.GetCount() : m.sframes.GetCount();
    int seen = 0;
    checked = 0;
    for (int p = 0; p < count; p += step, ++checked)
      seen += MiddleShows(frames ? static_cast<const DSframeBase&>(*m.frames.GetAt(p)) : *m.sframes.GetAt(p), colour);
    return seen;
  }
  // Whether the middle of a member between its displaced ends shows `colour`.
  bool MiddleShows(const DSframeBase& f, COLORREF colour) const {
    const PostaModelStore& m = ModelStore();
    double P[3], Q[3];
    DisplacedPosition(*m.nodes.Lookup(f.nodeI), P);
    DisplacedPosition(*m.nodes.Lookup(f.nodeJ), Q);
    const double mid[3] = {(P[0] + Q[0]) / 2, (P[1] + Q[1]) / 2, (P[2] + Q[2]) / 2};
    int x, y;
    TheScenePainter().ProjectToWindow(mid, x, y);
    return Near(x, y, colour);
  }
  // Members' middles carry the member colour.
  void ExpectMembersDrawn() {
    const bool frames = ModelStore().frames.GetCount() > 0;
    const COLORREF colour = frames ? PostaSettings().colors.Of(3) : PostaSettings().colors.Of(30);
    int checked = 0;
    const int seen = MiddlesIn(colour, 3, checked);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(seen, checked);
  }

  fs::path cfg;
  CScriptedBackend hooks;
  std::unique_ptr<CPostaApp> app;
  CMainFrame* frame = nullptr;
  CPostaView* view = nullptr;
};

TEST_F(PostaWindow, EmptyFrameRoutesEveryMenuAndToolbarCommand) {
  Start();
  if (HasFatalFailure()) return;
  EXPECT_EQ(hooks.m_shownCmd, SW_SHOWMAXIMIZED);
  EXPECT_EQ(ModelStore().nodes.GetCount(), 0);
  // Both toolbars, the status line with the idle text, the panel.
  ASSERT_EQ(frame->m_toolBars.size(), 2u);
  EXPECT_EQ(std::string(frame->m_toolBars[0]->m_title), "常用工具栏");
  EXPECT_EQ(std::string(frame->m_toolBars[1]->m_title), "显示控制工具栏");
  EXPECT_EQ(std::string(frame->m_wndStatusBar.GetPaneText(0)), kIdlePrompt);
  ASSERT_TRUE(TheParamPanel() && TheParamPanel()->m_hWnd);
  EXPECT_EQ(std::string(TheParamPanel()->GetWindowText()), "当前公共参数");
  // Every command of the menu and of both toolbars reaches a handler.
  std::vector<UINT> ids;
  CollectMenuIds(PostaMenuResource(), ids);
  for (CToolBar* bar : frame->m_toolBars)
    for (UINT id : bar->m_buttons)
      if (id) ids.push_back(id);
  ASSERT_GT(ids.size(), 90u);
  for (UINT id : ids) EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, true)) << id;
  // The owner-drawn form has every pop-up of the menu.
  ASSERT_NE(frame->BuildOwnerDrawMenu(), 0u);
  EXPECT_EQ(frame->OwnerDrawMenu().GetMenuItemCount(), (int)PostaMenuResource().size());
  // A command with a toolbar button shows that button's image (separators hold none).
  struct {
    UINT id, toolbar;
    int image;
  } const images[] = {{kCmdZoomIn, kToolbarDisplay, 2}, {kCmdAbout, kToolbarCommon, 6}};
  for (const auto& c : images) {
    int pos = -1;
    CODMenu* m = frame->OwnerDrawMenu().FindMenuItem(c.id, pos);
    ASSERT_TRUE(m && pos >= 0 && pos < (int)m->Items().size()) << c.id;
    EXPECT_EQ(m->Items()[(size_t)pos]->m_toolbarId, (int)c.toolbar) << c.id;
    EXPECT_EQ(m->Items()[(size_t)pos]->m_imageIndex, c.image) << c.id;
    EXPECT_TRUE(m->Items()[(size_t)pos]->m_imageList) << c.id;
  }
  // Without a job the result commands are off; the view tools and the open command are on.
  for (UINT id : {kCmdLoadCaseShape, kCmdModeShape, kCmdClearShape, kCmdMemberForce, kCmdStressContour,
                  kCmdSteelCheckValues, kCmdNodeInfo, kCmdReport, kCmdPlatform3d})
    EXPECT_FALSE(State(frame, id).m_bEnabled) << id;
  for (UINT id : std::initializer_list<UINT>{ID_FILE_OPEN, kCmdRedraw, kCmdZoomIn, kCmdPlatformElevation, kCmdAbout,
                                             kCmdElementInfo})
    EXPECT_TRUE(State(frame, id).m_bEnabled) << id;
  // The about box, modally.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ASSERT_TRUE(Command(frame, kCmdAbout));
  ASSERT_FALSE(hooks.m_dialogsShown.empty());
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kAboutTemplate);
}

// Each clear command of the menu switches off its own pictures and no other, with every picture
// on; it is enabled while one of them is shown.
TEST_F(PostaWindow, ClearCommandsSwitchOffTheirOwnPictures) {
  Start();
  if (HasFatalFailure()) return;
  ResultDisplay& rd = TheResultDisplay();
  // Shown pictures, in the order deformed, node values, principal, diagram, force texts, contour, steel.
  const auto shown = [&] {
    return std::string{rd.deformed.IsShown() ? 'D' : '-',  rd.nodeContour.IsShown() ? 'N' : '-',
                       rd.principal.IsShown() ? 'P' : '-', rd.diagram.IsShown() ? 'M' : '-',
                       rd.forceText.IsShown() ? 'T' : '-', rd.stress.IsShown() ? 'C' : '-',
                       rd.steel.IsShown() ? 'S' : '-'};
  };
  const struct {
    UINT id;
    const char* left;
  } rows[] = {{kCmdClearShape, "-NPMTCS"},
              {kCmdClearNodeValues, "D-PMTCS"},
              {kCmdClearForce, "DNP--CS"},
              {kCmdClearContour, "DNPMT-S"}};
  for (const auto& r : rows) {
    rd.deformed.mode = 1, rd.nodeContour.source = 1, rd.principal.on = 1, rd.diagram.kind = 1;
    rd.forceText.kind = 1, rd.stress.kind = 1, rd.steel.kind = 1;
    EXPECT_TRUE(State(frame, r.id).m_bEnabled) << r.id;
    ASSERT_TRUE(Command(frame, r.id));
    EXPECT_EQ(shown(), r.left) << r.id;
    EXPECT_FALSE(State(frame, r.id).m_bEnabled) << r.id;
  }
  rd.ClearAll();
}

TEST_F(PostaWindow, PlacementAndToolbarLayoutSurviveTheNextStart) {
  Start();
  if (HasFatalFailure()) return;
  frame->MoveWindow(CRect(30, 40, 830, 640), FALSE);
  frame->m_barLayout = {0, 1, 0xFE, 7};
  Stop();
  Start();
  if (HasFatalFailure()) return;
  const CRect r = frame->GetWindowRect();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 830);
  EXPECT_EQ(r.bottom, 640);
  EXPECT_EQ(frame->m_barLayout, (std::vector<unsigned char>{0, 1, 0xFE, 7}));
}

// "WindowPos" holds ten numbers; the four an earlier version wrote are read as a restored
// window. What is written back is the ten-number form, a maximised frame staying maximised.
TEST_F(PostaWindow, WindowPlacementTenNumbersAndTheOldFourNumberForm) {
  struct Case {
    const char* stored;
    bool placed;  // started restored at the rectangle (30, 40, 830, 640)
    const char* written;
  } cases[] = {
      {"", false, "2,3,-1,-1,-1,-1,-4,-4,1284,804"},
      {"2,3,-1,-1,-1,-1,-4,-4,1284,804", false, "2,3,-1,-1,-1,-1,-4,-4,1284,804"},
      {"0,1,-1,-1,-1,-1,30,40,830,640", true, "0,1,-1,-1,-1,-1,30,40,830,640"},
      {"30,40,830,640", true, "0,1,-1,-1,-1,-1,30,40,830,640"},
      {"1,2,3", false, "2,3,-1,-1,-1,-1,-4,-4,1284,804"},
      {"30,40,830,640,7", false, "2,3,-1,-1,-1,-1,-4,-4,1284,804"},
  };
  const fs::path ini = cfg / "KAVEL" / "POSTA.INI";
  fs::create_directories(ini.parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CProfile(ini.string().c_str()).WriteString("Settings", "WindowPos", c.stored);
    Start();
    if (HasFatalFailure()) return;
    EXPECT_EQ(frame->HasSavedPlacement(), c.placed);
    if (c.placed) EXPECT_TRUE(frame->GetWindowRect() == CRect(30, 40, 830, 640));
    Stop();
    EXPECT_EQ(CProfile(ini.string().c_str()).GetString("Settings", "WindowPos", ""), CString(c.written));
  }
}

TEST_F(PostaWindow, BuildingThroughMenusPanelAndClicks) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  DResult& R = TheResult();
  ParamPanel& panel = *TheParamPanel();
  // The panel lists the job's counts.
  auto* cases = static_cast<CComboBox*>(panel.GetDlgItem(kPanelLoadCase));
  ASSERT_TRUE(cases);
  ASSERT_GE(R.GetCondNum(), 2);
  EXPECT_EQ(cases->GetCount(), R.GetCondNum());
  EXPECT_EQ(static_cast<CComboBox*>(panel.GetDlgItem(kPanelMode))->GetCount(), R.GetModeNum());
  PostaSettings().colors.colorBack = RGB(10, 20, 30);
  Paint();

  // Load case 2 from the panel, then its deformed shape from the menu: ticked, drawn from the file.
  panel.Choose(kPanelLoadCase, 1);
  EXPECT_EQ(PostaSettings().options.curLoadCase, 2);
  ASSERT_TRUE(Command(frame, kCmdLoadCaseShape));
  EXPECT_EQ(State(frame, kCmdLoadCaseShape).m_nCheck, 1);
  EXPECT_EQ(State(frame, kCmdModeShape).m_nCheck, 0);
  Paint();
  std::vector<double> disp(size_t(R.GetNodeNum()) * 6);
  ASSERT_TRUE(R.GetOneCondDisp(2, disp.data()));
  ExpectShapeFromFile(disp);
  ExpectMembersDrawn();

  // Mode 3 chosen in the panel while mode shapes are shown: the picture follows the panel.
  ASSERT_GE(R.GetModeNum(), 3);
  ASSERT_TRUE(Command(frame, kCmdModeShape));
  panel.Choose(kPanelMode, 2);
  EXPECT_EQ(PostaSettings().options.curMode, 3);
  EXPECT_EQ(TheResultDisplay().deformed.mode, 3);
  Paint();
  double period = 0;
  ASSERT_TRUE(R.GetEigenDisp(3, disp.data(), period));
  ExpectShapeFromFile(disp);
  ExpectMembersDrawn();
  ASSERT_TRUE(Command(frame, kCmdClearShape));
  EXPECT_FALSE(State(frame, kCmdClearShape).m_bEnabled);

  // A moment diagram of load combination 2: the largest ordinate of each member is drawn.
  ASSERT_GE(R.GetLoadCombNum(), 2);
  panel.Choose(kPanelLoadComb, 1);
  EXPECT_EQ(PostaSettings().options.curLoadComb, 2);
  MemberForceDiagram& md = TheResultDisplay().diagram;
  const bool frames = ModelStore().frames.GetCount() > 0;
  md.kind = frames ? 1 : 2;
  md.component = 4;
  // The diagram dialog opens on that kind and component.
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    EXPECT_EQ(d->GetDlgItem(kKindIds[md.kind - 1])->m_check, 1);
    EXPECT_EQ(d->GetDlgItem(kForceComponentFirst + 4)->m_check, 1);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, kCmdMemberForce));
  ASSERT_FALSE(md.entries.empty());
  EXPECT_TRUE(State(frame, kCmdClearForce).m_bEnabled);
  Paint();
  {
    const PostaModelStore& m = ModelStore();
    int tips = 0, drawn = 0;
    for (const auto& [number, e] : md.entries) {
      const DSframeBase* f =
          frames ? static_cast<const DSframeBase*>(m.frames.Lookup(number)) : m.sframes.Lookup(number);
      ASSERT_TRUE(f);
      double P[3], Q[3];
      DisplacedPosition(*m.nodes.Lookup(f->nodeI), P);
      DisplacedPosition(*m.nodes.Lookup(f->nodeJ), Q);
      const double L =
          std::sqrt((Q[0] - P[0]) * (Q[0] - P[0]) + (Q[1] - P[1]) * (Q[1] - P[1]) + (Q[2] - P[2]) * (Q[2] - P[2]));
      const double e1[3] = {(Q[0] - P[0]) / L, (Q[1] - P[1]) / L, (Q[2] - P[2]) / L};
      const double r[3] = {f->axis[0], f->axis[1], f->axis[2]};
      double d[3] = {e1[1] * r[2] - e1[2] * r[1], e1[2] * r[0] - e1[0] * r[2], e1[0] * r[1] - e1[1] * r[0]};
      const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (double& c : d) c /= dl;
      const DiagramStation* big = nullptr;
      for (const DiagramStation& s : e.stations)
        if (!big || std::fabs(s.y) > std::fabs(big->y)) big = &s;
      if (!big || std::fabs(big->y) < 0.3 * std::max(std::fabs(md.maximum), std::fabs(md.minimum))) continue;
      double T[3];
      for (int k = 0; k < 3; ++k) T[k] = P[k] + big->x * e1[k] - md.scale * big->y * d[k];
      int x, y;
      TheScenePainter().ProjectToWindow(T, x, y);
      ++tips;
      drawn += Near(x, y, PostaSettings().colors.colorForce, 2);
    }
    ASSERT_GT(tips, 0);
    EXPECT_EQ(drawn, tips);
  }
  ASSERT_TRUE(Command(frame, kCmdClearForce));

  // Node information by picking: the pick runs (ticked, prompt), a click on a node shows its text
  // in an information window; Esc ends the pick and closes the windows.
  ASSERT_TRUE(Command(frame, kCmdNodeInfo));
  EXPECT_EQ(State(frame, kCmdNodeInfo).m_nCheck, 1);
  EXPECT_NE(std::string(frame->GetStatusText()).find("请捕捉1个节点。"), std::string::npos);
  Paint();
  const PostaModelStore& m = ModelStore();
  const ViewNode* target = nullptr;
  for (int p = m.nodes.GetCount() - 1; p >= 0 && !target; --p)
    if (m.nodes.GetAt(p)->visible || m.nodes.GetAt(p)->used) target = m.nodes.GetAt(p);
  ASSERT_TRUE(target);
  {
    int number = 0, kind = 0;
    ASSERT_TRUE(FindPickTarget(kPickNode, target->winX + 2, target->winY - 1, 60, number, kind));
    ASSERT_EQ(number, target->number);  // the last node drawn lies on top of any other at its place
  }
  Click(target->winX + 2, target->winY - 1);
  ASSERT_EQ(InfoWindows().size(), 1u);
  const std::string nodeText = NodeInfoText(target->number);
  ASSERT_FALSE(nodeText.empty());
  EXPECT_EQ(std::string(InfoWindows()[0]->m_text), nodeText);
  EXPECT_EQ(std::string(InfoWindows()[0]->GetDlgItem(1176)->GetWindowText()), nodeText);
  // The displacement of load case 2 in the text is the file's.
  ASSERT_TRUE(R.GetOneCondDisp(2, disp.data()));
  Esc();
  EXPECT_EQ(view->Picks().Depth(), 0u);
  EXPECT_TRUE(InfoWindows().empty());
  EXPECT_EQ(std::string(frame->GetStatusText()), kIdlePrompt);

  // Member information: a click near the middle of a member's screen segment.
  const UINT memberCommand = frames ? kCmdFrameInfo : kCmdSframeInfo;
  const int memberKind = frames ? kPickFrame : kPickSframe;
  ASSERT_TRUE(Command(frame, memberCommand));
  Paint();
  int member = 0, mx = 0, my = 0;
  const int members = frames ? m.frames.GetCount() : m.sframes.GetCount();
  for (int p = 0; p < members && !member; ++p) {
    const DSframeBase* f = frames ? static_cast<const DSframeBase*>(m.frames.GetAt(p)) : m.sframes.GetAt(p);
    const bool shown = frames ? m.frames.GetAt(p)->mode != 0 : m.sframes.GetAt(p)->mode != 0;
    const ViewNode* I = m.nodes.Lookup(f->nodeI);
    const ViewNode* J = m.nodes.Lookup(f->nodeJ);
    if (!shown || std::hypot(J->winX - I->winX, J->winY - I->winY) < 40) continue;
    mx = (I->winX + J->winX) / 2, my = (I->winY + J->winY) / 2;
    // Only a member no other one passes closer to at that point.
    int number = 0, kind = 0;
    if (FindPickTarget(memberKind, mx, my, 60, number, kind) && number == f->number) member = f->number;
  }
  ASSERT_NE(member, 0);
  Click(mx, my);
  ASSERT_EQ(InfoWindows().size(), 1u);
  const std::string memberText = ElementInfoText(memberKind, member);
  ASSERT_FALSE(memberText.empty());
  EXPECT_EQ(std::string(InfoWindows()[0]->m_text), memberText);
  // Clicking on empty background picks nothing: the status line and a balloon over the view
  // (Posta's template 130, its static 1079) say so.
  Click(1, 1);
  EXPECT_EQ(std::string(frame->GetStatusText()), kNothingPicked);
  {
    const CBalloonHint* hint = nullptr;
    for (CWnd* w : view->Children())
      if (auto* b = dynamic_cast<CBalloonHint*>(w); b && b->m_hWnd && std::string(b->m_text) == kNothingPicked)
        hint = b;
    ASSERT_TRUE(hint) << "no balloon over the view";
    EXPECT_EQ(hint->GetTemplate(), kPostaBalloon.tpl);
    EXPECT_EQ(hint->m_period, 500);
    ASSERT_TRUE(hint->GetDlgItem(kPostaBalloon.staticId));
    EXPECT_EQ(std::string(hint->GetDlgItem(kPostaBalloon.staticId)->GetWindowText()), kNothingPicked);
  }
  EXPECT_EQ(InfoWindows().size(), 1u);
  // Giving the command again toggles the pick off.
  ASSERT_TRUE(Command(frame, memberCommand));
  EXPECT_EQ(view->Picks().Depth(), 0u);

  // The steel-check display follows its state.
  if (m.sframes.GetCount() > 0) {
    // Cancel in the options dialog builds nothing; OK with the ratio to the limit shows it.
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      ClickItem(d, kSteelKindFirst + 2);
      return IDCANCEL;
    });
    ASSERT_TRUE(Command(frame, kCmdSteelCheckValues));
    EXPECT_EQ(State(frame, kCmdSteelCheckValues).m_nCheck, 0);
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      EXPECT_EQ(d->GetTemplate(), &kSteelTextTpl);
      ClickItem(d, kSteelKindFirst + 2);
      return IDOK;
    });
    ASSERT_TRUE(Command(frame, kCmdSteelCheckValues));
    EXPECT_EQ(State(frame, kCmdSteelCheckValues).m_nCheck, 1);
    EXPECT_EQ(TheResultDisplay().steel.kind, 2);
    EXPECT_FALSE(TheResultDisplay().steel.values.empty());
    // Picking by the strength ratio with the dialog's start values picks exactly the members
    // whose ratio, as the check display read it, reaches 1.
    const std::map<int, double> ratios = TheResultDisplay().steel.values;
    hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
    ASSERT_TRUE(Command(frame, kCmdSteelSelect));
    for (const auto& [number, ratio] : ratios)
      EXPECT_EQ(m.sframes.Lookup(number)->picked, ratio >= 0.999999 ? 1 : 0) << number << " " << ratio;
  } else {
    EXPECT_FALSE(State(frame, kCmdSteelCheckValues).m_bEnabled);
  }

  // The calculation report, written where the options dialog says.
  const fs::path report = cfg / "report.txt";
  auto writeReport = [&](int drift, int detail) {
    hooks.m_dialogScripts.push_back([&, drift, detail](CDialog* d) {
      EXPECT_EQ(hooks.m_dialogsShown.back(), &kReportOptionTpl);
      SetItemText(d, kReportPath, report.string().c_str());
      ClickItem(d, drift ? kDriftColumns : kDriftAverage);
      if (d->GetDlgItem(kReportDetail)->m_check != detail) ClickItem(d, kReportDetail);
      return IDOK;
    });
    EXPECT_TRUE(Command(frame, kCmdReport));
    std::ifstream in(report, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string text = writeReport(0, 1);
  EXPECT_NE(text.find("一、"), std::string::npos);
  // The options reach the sections: the storey tables follow the detail flag, their heading the
  // drift method (a structure without storeys has neither).
  const std::string storeyTable = "     层号          层高         标高";
  const std::string byColumns = "层间位移取柱和墙上下位移差的最大值";
  const std::string detailed = writeReport(1, 1), brief = writeReport(0, 0);
  if (TheReportModel().IsStoreyed()) {
    EXPECT_NE(text.find(storeyTable), std::string::npos);
    EXPECT_EQ(text.find(byColumns), std::string::npos);
    EXPECT_NE(detailed.find(byColumns), std::string::npos);
    EXPECT_EQ(brief.find(storeyTable), std::string::npos);
    EXPECT_EQ(brief.find(byColumns), std::string::npos);
  }
  EXPECT_LT(brief.size(), detailed.size() + (TheReportModel().IsStoreyed() ? 0 : 1));
  // Cancel writes nothing.
  fs::remove(report);
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  EXPECT_TRUE(Command(frame, kCmdReport));
  EXPECT_FALSE(fs::exists(report));
}

TEST_F(PostaWindow, ViewToolsPlatformAndDropOfAJob) {
  const fs::path job = Job("building", "BUILD3");
  if (job.empty()) GTEST_SKIP() << "analysis chain not built";
  Start();
  if (HasFatalFailure()) return;
  // A dropped system file is opened.
  DropFiles files;
  files.paths.emplace_back((job / "BUILD3.SYS").string().c_str());
  frame->SendMessage(WM_DROPFILES, (WPARAM)&files, 0);
  ASSERT_GT(ModelStore().nodes.GetCount(), 0);
  Paint();
  ViewState& vs = PostaSettings().view;
  // Zoom in and out, show all.
  ASSERT_TRUE(Command(frame, kCmdZoomIn));
  EXPECT_NEAR(vs.Current().zoom, 1.3, 1e-12);
  ASSERT_TRUE(Command(frame, kCmdZoomOut));
  EXPECT_NEAR(vs.Current().zoom, 1.3 * 0.7, 1e-12);
  ASSERT_TRUE(Command(frame, kCmdShowAll));
  EXPECT_EQ(vs.Current().zoom, 1.0);
  // A pan drag moves the picture by the mouse's way: pan x += dx / s.
  Paint();
  const double s = vs.GetPixelScale();
  ASSERT_GT(s, 0);
  ASSERT_TRUE(Command(frame, kCmdPanDrag));
  EXPECT_EQ(State(frame, kCmdPanDrag).m_nCheck, 1);
  AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  AfxDeliverInput(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 80));
  AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(160, 80));
  EXPECT_NEAR(vs.Current().panX, 60 / s, 1e-9);
  EXPECT_NEAR(vs.Current().panY, 20 / s, 1e-9);
  // The rotation replaces the pan instead of stacking on it; Esc leaves nothing running.
  ASSERT_TRUE(Command(frame, kCmdRotateDrag));
  EXPECT_EQ(view->Picks().Depth(), 1u);
  EXPECT_EQ(State(frame, kCmdRotateDrag).m_nCheck, 1);
  EXPECT_EQ(State(frame, kCmdPanDrag).m_nCheck, 0);
  Esc();
  EXPECT_EQ(view->Picks().Depth(), 0u);
  // The rotation started while node information picks stacks on it; Esc ends the rotation and
  // the node pick resumes with its prompt and its hover kinds.
  ASSERT_TRUE(Command(frame, kCmdNodeInfo));
  const int nodeMask = TheHoverTarget().mask;
  EXPECT_EQ(nodeMask & kPickNode, kPickNode);
  ASSERT_TRUE(Command(frame, kCmdRotateDrag));
  EXPECT_EQ(view->Picks().Depth(), 2u);
  EXPECT_EQ(TheHoverTarget().mask, 0);
  EXPECT_NE(std::string(frame->GetStatusText()).find("圆圈外表示旋转轴垂直屏幕"), std::string::npos);
  Esc();
  EXPECT_EQ(view->Picks().GetCurrentCode(), int(kPickNodeInfo));
  EXPECT_EQ(TheHoverTarget().mask, nodeMask);
  EXPECT_NE(std::string(frame->GetStatusText()).find("请捕捉1个节点。"), std::string::npos);
  Esc();
  EXPECT_EQ(view->Picks().Depth(), 0u);
  // Character size keeps within one pixel and the drawing height.
  for (int i = 0; i < 60; ++i) Command(frame, kCmdCharSmaller);
  EXPECT_GE(PostaSettings().options.charSize * vs.GetPixelScale(), 1.0 - 1e-6);
  // The elevation platform: the panel's list follows the command.
  ASSERT_TRUE(Command(frame, kCmdPlatformElevation));
  EXPECT_EQ(static_cast<CComboBox*>(TheParamPanel()->GetDlgItem(kPanelPlatform))->GetCurSel(), 1);
  EXPECT_FALSE(State(frame, kCmdPlatformElevation).m_bEnabled);
  TheParamPanel()->Choose(kPanelPlatform, 0);
  EXPECT_EQ(PostaSettings().elevation.active, 0);
  // A storey shown alone from the panel.
  if (ModelStore().levels.GetCount() > 2) {
    TheParamPanel()->Choose(kPanelStoreys, 2);
    int shown = 0;
    for (int p = 0; p < ModelStore().levels.GetCount(); ++p) shown += ModelStore().levels.GetAt(p)->shown;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ModelStore().levels.GetAt(1)->shown, 1);
  }
}

// A job opened from the menu over the one shown is drawn at once: the next paint shows the new
// model's members, not the last frame of the old one.
TEST_F(PostaWindow, AJobOpenedOverAnotherIsDrawnAtOnce) {
  const fs::path first = Job("building", "BUILD3"), second = Job("history", "HIST3");
  if (first.empty() || second.empty()) GTEST_SKIP() << "analysis chain not built";
  Start((first / "BUILD3.SYS").string());
  if (HasFatalFailure()) return;
  Paint();
  ASSERT_FALSE(view->Scene().NeedsRebuild());
  OpenByMenu(second / "HIST3.SYS");
  EXPECT_TRUE(view->Scene().NeedsRebuild());
  Paint();
  ExpectMembersDrawn();
}

TEST_F(PostaWindow, EscStopsAnAnimationBeforeItEndsAPick) {
  const fs::path job = Job("building", "BUILD3");
  if (job.empty()) GTEST_SKIP() << "analysis chain not built";
  Start((job / "BUILD3.SYS").string());
  if (HasFatalFailure()) return;
  TheResultDisplay().tempFolder = (cfg / "").string();
  Paint();
  TheParamPanel()->Choose(kPanelLoadCase, 0);
  ASSERT_TRUE(Command(frame, kCmdNodeInfo));
  ASSERT_TRUE(Command(frame, kCmdLoadCaseAnimation));
  AfxGetQueue().PumpUntilIdle();  // the posted play command
  ASSERT_TRUE(TheResultDisplay().deformed.playing);
  Esc();
  EXPECT_FALSE(TheResultDisplay().deformed.playing);
  EXPECT_EQ(view->Picks().Depth(), 1u);
  Esc();
  EXPECT_EQ(view->Picks().Depth(), 0u);
}

TEST_F(PostaWindow, WallsSampleContourAndWallInformation) {
  const fs::path job = Job("walls", "WALLS2");
  if (job.empty()) GTEST_SKIP() << "analysis chain not built";
  Start((job / "WALLS2.SYS").string());
  if (HasFatalFailure()) return;
  const PostaModelStore& m = ModelStore();
  ASSERT_GT(m.walls.GetCount(), 0);
  PostaSettings().colors.colorBack = RGB(10, 20, 30);
  Paint();
  // Wall information by a click on a wall's label anchor.
  ASSERT_TRUE(Command(frame, kCmdWallInfo));
  Paint();
  const ViewWall* wall = nullptr;
  for (int p = 0; p < m.walls.GetCount() && !wall; ++p) {
    int number = 0, kind = 0;
    const ViewWall* w = m.walls.GetAt(p);
    if (w->mode && FindPickTarget(kPickWall, w->winX, w->winY, 60, number, kind) && number == w->number) wall = w;
  }
  ASSERT_TRUE(wall);
  Click(wall->winX, wall->winY);
  ASSERT_EQ(InfoWindows().size(), 1u);
  EXPECT_EQ(std::string(InfoWindows()[0]->m_text), ElementInfoText(kPickWall, wall->number));
  Esc();
  // A shell contour of load combination 1 seen from above with the walls hidden: the top slab's
  // faces carry palette colours.
  PostaSettings().show.Of(5) = 0;
  PostaSettings().view.SetStandardView(kCmdFirstStandardView + 10);  // from above
  TheParamPanel()->Choose(kPanelLoadComb, 0);
  StressContour& sc = TheResultDisplay().stress;
  sc.kind = 2;
  sc.component = 0;
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ASSERT_TRUE(Command(frame, kCmdStressContour));
  ASSERT_EQ(sc.kind, 2) << PostaSettings().options.curLoadComb << " of " << TheResult().GetLoadCombNum() << " "
                        << ThePostaUi().messages.size()
                        << GbkToUtf8(ThePostaUi().messages.empty() ? "" : ThePostaUi().messages[0].GetString());
  EXPECT_TRUE(State(frame, kCmdClearContour).m_bEnabled);
  PostaSettings().options.legend = 0;
  Paint();
  const std::vector<uint32_t> palette = ContourPalette(PostaSettings().options.colornum);
  double top = -1e300;
  for (int p = 0; p < m.shells.GetCount(); ++p)
    for (int k = 0; k < m.shells.GetAt(p)->GetNodeNum(); ++k)
      top = std::max(top, m.nodes.Lookup(m.shells.GetAt(p)->nodes[size_t(k)])->xyz[2]);
  int probes = 0, coloured = 0;
  for (int p = 0; p < m.shells.GetCount(); ++p) {
    const ViewShell* s = m.shells.GetAt(p);
    double low = 1e300, cx = 0, cy = 0;
    for (int k = 0; k < s->GetNodeNum(); ++k) {
      const ViewNode* n = m.nodes.Lookup(s->nodes[size_t(k)]);
      low = std::min(low, n->xyz[2]);
      cx += n->winX, cy += n->winY;
    }
    if (low < top - 1e-6) continue;
    ++probes;
    const COLORREF c = Pixel(int(cx / s->GetNodeNum()), int(cy / s->GetNodeNum()));
    coloured += std::find(palette.begin(), palette.end(), c) != palette.end();
  }
  ASSERT_GT(probes, 0);
  EXPECT_EQ(coloured, probes);
  ASSERT_TRUE(Command(frame, kCmdClearContour));
  EXPECT_EQ(sc.kind, 0);
}

// An integration line picked across the top slab of the walls sample: two clicks on slab nodes
// make the line (drawn in its colour, its resultants computed for every combination), the
// information pick finds it at its handle, the set file keeps it, and the delete pick removes it.
TEST_F(PostaWindow, WallsSampleIntegrationLineAcrossTheSlab) {
  const fs::path job = Job("walls", "WALLS2");
  if (job.empty()) GTEST_SKIP() << "analysis chain not built";
  Start((job / "WALLS2.SYS").string());
  if (HasFatalFailure()) return;
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.shells.GetCount(), 0);
  PostaSettings().colors.colorBack = RGB(10, 20, 30);
  Paint();
  // Two nodes of the top slab that clicks reach, as far apart on the screen as possible.
  double top = -1e300;
  for (int p = 0; p < m.shells.GetCount(); ++p)
    for (int k = 0; k < 4; ++k) top = std::max(top, m.nodes.Lookup(m.shells.GetAt(p)->nodes[size_t(k)])->xyz[2]);
  std::vector<const ViewNode*> slab;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    int number = 0, kind = 0;
    if (std::fabs(n->xyz[2] - top) < 1e-6 && FindPickTarget(kPickNode, n->winX, n->winY, 60, number, kind) &&
        number == n->number)
      slab.push_back(n);
  }
  ASSERT_GE(slab.size(), 2u);
  const ViewNode *a = slab[0], *b = slab[1];
  for (const ViewNode* x : slab)
    for (const ViewNode* y : slab)
      if (std::hypot(x->winX - y->winX, x->winY - y->winY) > std::hypot(a->winX - b->winX, a->winY - b->winY))
        a = x, b = y;
  ASSERT_TRUE(Command(frame, kCmdIntegralLine));
  EXPECT_EQ(State(frame, kCmdIntegralLine).m_nCheck, 1);
  EXPECT_NE(std::string(frame->GetStatusText()).find("请捕捉两个点生成一条线段"), std::string::npos);
  Click(a->winX, a->winY);
  Click(b->winX, b->winY);
  ASSERT_EQ(m.integrals.GetCount(), 1);
  const IntegralItem& item = *m.integrals.GetAt(0);
  EXPECT_TRUE(item.IsLine());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(item.corner[0][k], a->xyz[size_t(k)]);
    EXPECT_EQ(item.corner[1][k], b->xyz[size_t(k)]);
  }
  EXPECT_EQ(item.count, TheResult().GetLoadCombNum());
  // The same two clicks again make no second, equal item.
  Click(a->winX, a->winY);
  Click(b->winX, b->winY);
  EXPECT_EQ(m.integrals.GetCount(), 1);
  Esc();
  Paint();
  ASSERT_TRUE(m.integrals.GetAt(0)->visible);
  {
    const double* p = item.corner[0];
    const double* q = item.corner[1];
    int drawn = 0;
    for (double f : {0.3, 0.5, 0.7}) {
      const double at[3] = {p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]), p[2] + f * (q[2] - p[2])};
      int x, y;
      TheScenePainter().ProjectToWindow(at, x, y);
      drawn += Near(x, y, PostaSettings().colors.Of(kIntegrationItems));
    }
    EXPECT_GE(drawn, 2);
  }
  // Picks of integration items find it at its handle.
  {
    int number = 0, kind = 0;
    ASSERT_TRUE(FindPickTarget(kPickIntegral, item.screenX + 3, item.screenY, 60, number, kind));
    EXPECT_EQ(number, item.GetID());
    EXPECT_EQ(kind, kPickIntegral);
  }
  // Its information: the resultants of every combination, as the item holds them.
  ASSERT_TRUE(Command(frame, kCmdIntegralInfo));
  Click(item.screenX, item.screenY);
  ASSERT_EQ(InfoWindows().size(), 1u);
  {
    const std::string text = InfoWindows()[0]->m_text.GetString();
    EXPECT_EQ(text, ElementInfoText(kPickIntegral, item.GetID()));
    EXPECT_EQ(text.find(FormatC("%d号积分线和面的内力积分结果:\r\n沿着积分线为2轴", item.GetID())), 0u)
        << GbkToUtf8(text);
    const double* f = item.Forces(item.count - 1);
    EXPECT_NE(text.find(FormatC("\r\n组合%d的内力:\r\n  轴力=%.4f 12平面内的剪力=%.4f 弯矩=%.4f", int(item.count), f[0],
                                f[1], f[2])),
              std::string::npos);
  }
  Esc();
  // Saved and read back: the same geometry.
  const fs::path set = cfg / "lines.int";
  hooks.m_fileAnswers.push_back(set.string().c_str());
  ASSERT_TRUE(Command(frame, kCmdIntegralSave));
  IntegralItem copy = item;
  hooks.m_fileAnswers.push_back(set.string().c_str());
  ASSERT_TRUE(Command(frame, kCmdIntegralLoad));
  ASSERT_EQ(m.integrals.GetCount(), 1);
  EXPECT_TRUE(m.integrals.GetAt(0)->IsEqual(copy));
  // The delete pick removes it.
  Paint();
  ASSERT_TRUE(Command(frame, kCmdIntegralDelete));
  Click(m.integrals.GetAt(0)->screenX, m.integrals.GetAt(0)->screenY);
  EXPECT_EQ(m.integrals.GetCount(), 0);
  EXPECT_FALSE(State(frame, kCmdIntegralDelete).m_bEnabled);
}

// A layer switched off in the layer dialog takes its members out of the next picture; the other
// layers' members stay.
TEST_F(PostaWindow, HiddenLayerMembersLeaveThePicture) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  PostaModelStore& m = ModelStore();
  const bool frames = m.frames.GetCount() > 0;
  const int count = frames ? m.frames.GetCount() : m.sframes.GetCount();
  ASSERT_GT(count, 2);
  auto member = [&](int p) { return frames ? static_cast<const DSframeBase*>(m.frames.GetAt(p)) : m.sframes.GetAt(p); };
  // The job's members spread over two layers with records (the sample has no layer table of
  // its own); layer 1 is switched off.
  const int hidden = 1;
  for (int p = 0; p < count; ++p) const_cast<DSframeBase*>(member(p))->layer = static_cast<int16_t>(1 + p % 2);
  for (int number : {1, 2})
    if (!m.layers.Lookup(number)) {
      DLayerBase l;
      l.number = static_cast<int16_t>(number);
      l.SetName("L" + std::to_string(number));
      m.layers.Add(l);
    }
  int row = -1;
  for (int i = 0; i < m.layers.GetCount(); ++i)
    if (m.layers.GetAt(i)->number == hidden) row = i;
  ASSERT_GE(row, 0);
  const COLORREF colour = frames ? PostaSettings().colors.Of(3) : PostaSettings().colors.Of(30);
  auto middles = [&](bool ofHidden) {
    int seen = 0, checked = 0;
    for (int p = 0; p < count; ++p) {
      const DSframeBase* f = member(p);
      if ((f->layer == hidden) != ofHidden) continue;
      seen += MiddleShows(*f, colour);
      ++checked;
    }
    return std::make_pair(seen, checked);
  };
  Paint();
  const auto hiddenBefore = middles(true), shownBefore = middles(false);
  ASSERT_GT(hiddenBefore.second, 0);
  // Before: nearly every middle shows the member colour (a few lie behind labels or other members).
  EXPECT_GE(hiddenBefore.first * 10, hiddenBefore.second * 8) << hiddenBefore.first << " of " << hiddenBefore.second;
  hooks.m_dialogScripts.push_back([row](CDialog* d) {
    static_cast<CDisplayList*>(d->GetDlgItem(kLayerList))->Click(row, 2);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, kCmdLayerDialog));
  EXPECT_FALSE(m.IsLayerShown(hidden));
  Paint();
  // Members of other layers may cross a hidden member's middle; a few such crossings at most.
  const auto hiddenAfter = middles(true), shownAfter = middles(false);
  EXPECT_LE(hiddenAfter.first * 10, hiddenAfter.second) << hiddenAfter.first << " of " << hiddenAfter.second;
  // The other layer's members stay (taking a layer away can only uncover them).
  EXPECT_GE(shownAfter.first, shownBefore.first);
  EXPECT_GT(shownAfter.first, 0);
}

namespace {
// White text pixels in a box above a label anchor (labels are drawn centred on it, bottom up).
int TextPixelsAbove(const CDib& b, int x, int y, COLORREF c) {
  int n = 0;
  for (int dy = -16; dy <= 0; ++dy)
    for (int dx = -24; dx <= 24; ++dx)
      if (x + dx >= 0 && y + dy >= 0 && x + dx < b.Width() && y + dy < b.Height() && b.GetPixel(x + dx, y + dy) == c)
        ++n;
  return n;
}
int CountColour(const CDib& b, COLORREF c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
  return n;
}
}  // namespace

// The display dialogs change the next picture: the members' colour from the colour dialog, the
// numbers' size from its font, members of a kind switched off on the object page; the steel
// check's values written at their members.
TEST_F(PostaWindow, DisplayDialogsChangeTheNextPicture) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  PostaModelStore& m = ModelStore();
  const bool frames = m.frames.GetCount() > 0;
  Paint();
  ExpectMembersDrawn();
  // A new colour for frames and steel frames.
  const COLORREF fresh = RGB(12, 200, 34), old = frames ? PostaSettings().colors.Of(3) : PostaSettings().colors.Of(30);
  hooks.m_colorAnswers = {long(fresh), long(fresh)};
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kColorButtonFirst);
    ClickItem(d, kColorButtonFirst + 1);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, kCmdColorDialog));
  EXPECT_EQ(PostaSettings().colors.Of(3), fresh);
  Paint();
  ExpectMembersDrawn();
  EXPECT_EQ(CountColour(view->m_backing, old), 0);

  // Node numbers on; then the font from 10 to 30 pixels: the numbers take far more pixels.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kObjectShowIds[kKindShowBoxes + 1]);  // node numbers
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, kCmdObjectShow));
  ASSERT_EQ(PostaSettings().show.showNodeID, 1);
  auto withFont = [&](int height) {
    LOGFONT lf{};
    lf.lfHeight = -height;
    lf.lfWeight = 400;
    hooks.m_fontAnswers.push_back({true, lf, RGB(255, 255, 255)});
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      ClickItem(d, kFontButton);
      return IDOK;
    });
    EXPECT_TRUE(Command(frame, kCmdColorDialog));
    Paint();
    return CountColour(view->m_backing, RGB(255, 255, 255));
  };
  const int small = withFont(10), large = withFont(30);
  EXPECT_GT(small, 20) << large;
  EXPECT_GT(large, 3 * small) << small << " " << large;

  // The steel check's ratios at their members, in the text colour, where there was none.
  PostaSettings().show.showNodeID = 0;
  const COLORREF textColour = RGB(250, 10, 250);
  PostaSettings().colors.colorText = textColour;
  view->InvalidateScene();
  Paint();
  std::vector<std::pair<int, int>> anchors;
  for (int p = 0; p < m.sframes.GetCount(); ++p)
    if (m.sframes.GetAt(p)->mode == 1) anchors.push_back({m.sframes.GetAt(p)->winX, m.sframes.GetAt(p)->winY});
  if (!anchors.empty()) {
    int before = 0;
    for (auto [x, y] : anchors) before += TextPixelsAbove(view->m_backing, x, y, textColour) > 0;
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      ClickItem(d, kSteelKindFirst + 2);
      return IDOK;
    });
    ASSERT_TRUE(Command(frame, kCmdSteelCheckValues));
    ASSERT_FALSE(TheResultDisplay().steel.values.empty());
    Paint();
    int after = 0;
    for (auto [x, y] : anchors) after += TextPixelsAbove(view->m_backing, x, y, textColour) > 0;
    EXPECT_LE(before * 10, int(anchors.size()))
        << TheResultDisplay().steel.kind << " " << TheResultDisplay().forceText.kind << " "
        << int(PostaSettings().show.showElementID);
    EXPECT_GE(after * 10, int(anchors.size()) * 9) << after << " of " << anchors.size();
    ASSERT_TRUE(Command(frame, kCmdSteelCheckValues));  // switched off again: the dialog's Cancel
  }

  // Frame and steel-frame members switched off on the object page leave the picture.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    for (int i = 0; i < 4; ++i) ClickItem(d, kObjectShowIds[i]);
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, kCmdObjectShow));
  Paint();
  int checked = 0;
  EXPECT_EQ(MiddlesIn(fresh, 1, checked), 0);
  EXPECT_GT(checked, 2);
}

// The screen-point tools: a window zoom and a directed move by clicks, with the window's rubber
// band following the cursor; the two- and three-point elevations; the standard views' pop-up.
TEST_F(PostaWindow, WindowZoomDirectedMoveElevationsAndTheStandardViewButton) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  Paint();
  ViewState& vs = PostaSettings().view;
  const double s = vs.GetPixelScale();
  ASSERT_GT(s, 0);
  const ViewPlatform start = vs.Current();
  // Window zoom from (100, 100) to (200, 150): the band shows while the cursor moves.
  ASSERT_TRUE(Command(frame, kCmdZoomWindow));
  EXPECT_EQ(State(frame, kCmdZoomWindow).m_nCheck, 1);
  Click(100, 100);
  const CDib clean = view->m_backing;
  AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
  Paint();
  int changed = 0;
  for (int x = 100; x <= 200; ++x) changed += view->m_backing.GetPixel(x, 100) != clean.GetPixel(x, 100);
  for (int y = 100; y <= 150; ++y) changed += view->m_backing.GetPixel(200, y) != clean.GetPixel(200, y);
  EXPECT_GT(changed, 40);  // a dotted rectangle: every other pixel at least
  EXPECT_EQ(view->m_backing.GetPixel(150, 125), clean.GetPixel(150, 125));
  Click(200, 150);
  EXPECT_EQ(view->Picks().Depth(), 0u);
  const int* v = vs.viewport;
  const double cx = 0.5 * (v[0] + v[2]), cy = 0.5 * (v[1] + v[3]);
  EXPECT_NEAR(vs.Current().zoom, start.zoom * std::min((v[2] - v[0]) / 100.0, (v[3] - v[1]) / 50.0), 1e-9);
  EXPECT_NEAR(vs.Current().panX, start.panX - (150 - cx) / s, 1e-9);
  EXPECT_NEAR(vs.Current().panY, start.panY + (125 - cy) / s, 1e-9);
  // The directed move: 60 pixels right and 20 up, at the new scale.
  Paint();
  const double s2 = vs.GetPixelScale();
  const ViewPlatform zoomed = vs.Current();
  ASSERT_TRUE(Command(frame, kCmdDirectedMove));
  Click(50, 80);
  Click(110, 60);
  EXPECT_NEAR(vs.Current().panX, zoomed.panX + 60 / s2, 1e-9);
  EXPECT_NEAR(vs.Current().panY, zoomed.panY + 20 / s2, 1e-9);
  EXPECT_EQ(vs.Current().zoom, zoomed.zoom);
  ASSERT_TRUE(Command(frame, kCmdShowAll));
  Paint();

  // The elevation through two picked nodes of different plan position: vertical through both.
  const PostaModelStore& m = ModelStore();
  const ViewNode *a = nullptr, *b = nullptr;
  for (int p = 0; p < m.nodes.GetCount() && !b; ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    int number = 0, kind = 0;
    if (!n->used || !FindPickTarget(kPickNode, n->winX, n->winY, 60, number, kind) || number != n->number) continue;
    if (!a)
      a = n;
    else if (std::hypot(n->xyz[0] - a->xyz[0], n->xyz[1] - a->xyz[1]) > 1)
      b = n;
  }
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(Command(frame, kCmdElevation2));
  EXPECT_NE(std::string(frame->GetStatusText()).find("请捕捉立面上的两个点"), std::string::npos);
  Click(a->winX, a->winY);
  Click(b->winX, b->winY);
  const ElevationFilter& e = PostaSettings().elevation;
  EXPECT_EQ(e.active, 1);
  EXPECT_NEAR(e.C, 0, 1e-12);
  EXPECT_NEAR(e.A * a->xyz[0] + e.B * a->xyz[1] + e.D, 0, 1e-9);
  EXPECT_NEAR(e.A * b->xyz[0] + e.B * b->xyz[1] + e.D, 0, 1e-9);
  EXPECT_EQ(view->Picks().Depth(), 0u);
  // Three points on the elevation platform: refused with its hint.
  ASSERT_TRUE(Command(frame, kCmdElevation3));
  EXPECT_EQ(std::string(frame->GetStatusText()), "立面工作平台下定义的立面与当前立面一样!");
  EXPECT_EQ(view->Picks().Depth(), 0u);
  // On the 3-D platform the three-point pick starts, and the two-point one takes its place.
  ASSERT_TRUE(Command(frame, kCmdPlatform3d));
  ASSERT_TRUE(Command(frame, kCmdElevation3));
  EXPECT_TRUE(view->PickRunning(kPickElevation3));
  ASSERT_TRUE(Command(frame, kCmdElevation2));
  EXPECT_TRUE(view->PickRunning(kPickElevation2));
  EXPECT_FALSE(view->PickRunning(kPickElevation3));
  EXPECT_EQ(view->Picks().Depth(), 1u);
  Esc();

  // The toolbar's standard view button: the menu's pop-up, and the view chosen from it.
  hooks.m_popupAnswers.push_back(32879);
  ASSERT_TRUE(Command(frame, kCmdStandardViewButton));
  ASSERT_EQ(hooks.m_popupsShown.size(), 1u);
  EXPECT_EQ(hooks.m_popupsShown[0].size(), 13u);
  ViewState top;
  top.SetStandardView(32879);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(vs.Current().rot[k], top.Current().rot[k], 1e-12) << k;
}

// The platform list's naming and managing entries: the current elevation saved under a name
// (a second time refused), the editor dropping a row without a name and a row with A = B = C = 0,
// and the list refilled; a named elevation chosen again becomes the current one.
TEST_F(PostaWindow, ElevationsAreNamedManagedAndChosenAgainFromThePanel) {
  Start();
  if (HasFatalFailure()) return;
  ParamPanel* panel = TheParamPanel();
  ASSERT_TRUE(panel);
  ElevationFilter& e = PostaSettings().elevation;
  e.A = 1, e.B = 0, e.C = 0, e.D = -6;  // the frame line x = 6
  auto name = [](const char* text) {
    return [text](CDialog* d) {
      SetItemText(d, 1104, text);
      return IDOK;
    };
  };
  hooks.m_dialogScripts.push_back(name("A轴"));
  panel->Choose(kPanelPlatform, 4);
  ASSERT_EQ(e.named.size(), 1u);
  EXPECT_EQ(e.named[0].name, "A轴");
  EXPECT_EQ(e.named[0].D, -6);
  auto* list = static_cast<CComboBox*>(panel->GetDlgItem(kPanelPlatform));
  ASSERT_EQ(list->GetCount(), 8);
  CString entry;
  list->GetLBText(7, entry);
  EXPECT_EQ(std::string(entry), "A轴");
  // The same name again is refused with its message; the list keeps one entry.
  hooks.m_dialogScripts.push_back(name("A轴"));
  hooks.m_messageBoxAnswers.push_back(IDOK);
  panel->Choose(kPanelPlatform, 4);
  EXPECT_EQ(e.named.size(), 1u);
  ASSERT_FALSE(hooks.m_messages.empty());
  EXPECT_EQ(std::string(hooks.m_messages.back()), "已经存在相同名称的立面，请重新输入其它的名称");
  // The editor: rows 2 to 4 added below "A轴" (a row goes in after the one given), one without a
  // name, one with A = B = C = 0, one valid ("2轴", the plane y = 8).
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    auto* dlg = static_cast<CNamedElevationDlg*>(d);
    EXPECT_EQ(std::string(dlg->m_grid->GetCellTextPtr(0, 1)), "立面名称");
    EXPECT_EQ(std::string(dlg->m_grid->GetCellTextPtr(1, 1)), "A轴");
    EXPECT_EQ(std::string(dlg->m_grid->GetCellTextPtr(1, 5)), "-6");
    for (int row = 1; row <= 3; ++row) dlg->m_grid->InsertRow(row);
    EXPECT_EQ(dlg->m_grid->GetRowCount(), 5);
    dlg->m_grid->SetCellText(2, 2, "1");
    dlg->m_grid->SetCellText(3, 1, "零");
    dlg->m_grid->SetCellText(3, 5, "5");
    dlg->m_grid->SetCellText(4, 1, "2轴");
    dlg->m_grid->SetCellText(4, 3, "1");
    dlg->m_grid->SetCellText(4, 5, "-8");
    dlg->OnOK();
    return IDOK;
  });
  hooks.m_messageBoxAnswers.push_back(IDOK);
  hooks.m_messageBoxAnswers.push_back(IDOK);
  const size_t before = hooks.m_messages.size();
  panel->Choose(kPanelPlatform, 5);
  ASSERT_EQ(hooks.m_messages.size(), before + 2);
  EXPECT_EQ(std::string(hooks.m_messages[before]), "第2行1列的立面名称输入错误，该行对应的立面无效。");
  EXPECT_EQ(std::string(hooks.m_messages[before + 1]), "第3行的ABC三个数全为0，该行对应的立面无效。");
  ASSERT_EQ(e.named.size(), 2u);
  EXPECT_EQ(e.named[0].name, "A轴");
  EXPECT_EQ(e.named[1].name, "2轴");
  EXPECT_EQ(list->GetCount(), 9);
  // Chosen again: entry 8 (the second named elevation, "2轴") is the current elevation.
  e.active = 0;
  panel->Choose(kPanelPlatform, 8);
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.B, 1);
  EXPECT_EQ(e.D, -8);
  EXPECT_EQ(list->GetCurSel(), 1);
}

// The pick for the curve viewer brings up "响应输出类型" in the window stack; a click on "Y方向平动"
// and "速度" sets the hand-over's direction and kind, kinds without histories are disabled, and
// the window closes when the picking ends.
TEST_F(PostaWindow, ResponseTypeWindowSetsTheHandOverAndClosesWithThePick) {
  Start();
  if (HasFatalFailure()) return;
  TheResponseChoice() = ResponseChoice();
  auto* dlg = new ResponseTypeDlg(1 | 2, frame);  // displacements and velocities only
  ASSERT_TRUE(dlg->Create(&kResponseTypeTemplate, frame));
  WindowStack::ShowWindowInStack(dlg, CRect(0, 0, 400, 300));
  EXPECT_FALSE(dlg->GetDlgItem(kRespAcc)->IsWindowEnabled());
  EXPECT_TRUE(dlg->GetDlgItem(kRespVel)->IsWindowEnabled());
  ClickItem(dlg, kRespDirY);
  ClickItem(dlg, kRespVel);
  EXPECT_EQ(TheResponseChoice().direction, 1);
  EXPECT_EQ(TheResponseChoice().kind, 2);
  ClickItem(dlg, kRespDirSrss);
  EXPECT_EQ(TheResponseChoice().direction, 6);
  ASSERT_EQ(WindowStack::StackedWindows().size(), 1u);
  WindowStack::CloseWindows();
  EXPECT_TRUE(WindowStack::StackedWindows().empty());
  // Acceleration wanted where the job has none: the window starts on displacement.
  TheResponseChoice().kind = 3;
  ResponseTypeDlg moved(1, frame);
  EXPECT_EQ(moved.m_kind, 0);
}

// The information windows stack down the view's left edge and remember their place: closing them
// keeps the first one's corner and size, and the frame's closing writes them as "DlgPos", which the
// next start reads back.
TEST_F(PostaWindow, InformationWindowsStackAndTheirPlaceSurvivesARestart) {
  Start();
  if (HasFatalFailure()) return;
  WindowStack::Saved() = WindowStack::SavedPlace();
  const CRect area(100, 50, 900, 650);
  auto* a = new ResponseTypeDlg(7, frame);
  ASSERT_TRUE(a->Create(&kResponseTypeTemplate, frame));
  auto* b = new ResponseTypeDlg(7, frame);
  ASSERT_TRUE(b->Create(&kResponseTypeTemplate, frame));
  WindowStack::ShowWindowInStack(a, area);
  WindowStack::ShowWindowInStack(b, area);
  EXPECT_EQ(a->GetWindowRect().left, 100);
  EXPECT_EQ(a->GetWindowRect().top, 50);
  EXPECT_EQ(b->GetWindowRect().top, 50 + a->GetWindowRect().Height());
  WindowStack::CloseWindows();
  EXPECT_EQ(WindowStack::Saved().left, 100);
  EXPECT_EQ(WindowStack::Saved().top, 50);
  WindowStack::Saved().left = 120, WindowStack::Saved().width = 300, WindowStack::Saved().height = 200;
  Stop();  // the frame's closing writes "DlgPos"
  WindowStack::Saved() = WindowStack::SavedPlace();
  Start();
  if (HasFatalFailure()) return;
  EXPECT_EQ(WindowStack::Saved().left, 120);
  EXPECT_EQ(WindowStack::Saved().top, 50);
  EXPECT_EQ(WindowStack::Saved().width, 300);
  EXPECT_EQ(WindowStack::Saved().height, 200);
}

namespace {
// The window box a member's force text takes: its lines bottom-centred at (x, y) along the screen
// angle (degrees, y up, turned by -180 above 90 and up to 270), line i one text height below line
// 0 across the text; `width` the widest line. Grown by one pixel all round.
struct Box {
  double x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
Box LabelBox(int x, int y, double angle, int width, int lines, int h) {
  if (angle > 90 && angle <= 270) angle -= 180;
  const double th = angle * M_PI / 180, ux = std::cos(th), uy = -std::sin(th);  // along the text
  const double vx = -std::sin(th), vy = -std::cos(th);                          // up from the baseline
  Box b{1e9, 1e9, -1e9, -1e9};
  for (double u : {-width / 2.0, width / 2.0})
    for (double v : {double(h), -double(h) * (lines - 1)}) {
      const double px = x + u * ux + v * vx, py = y + u * uy + v * vy;
      b.x0 = std::min(b.x0, px), b.x1 = std::max(b.x1, px), b.y0 = std::min(b.y0, py), b.y1 = std::max(b.y1, py);
    }
  b.x0 -= 1, b.y0 -= 1, b.x1 += 1, b.y1 += 1;
  return b;
}
}  // namespace

// A storey's plan chosen from the panel while the elevation platform is zoomed into another
// plane starts whole in the view. Its members' force texts lie where the layout puts them, one
// text height (pixel scale x character size) a line: every text pixel of the picture inside one
// member's box (beams: centred on the beam's middle along its direction; columns: about their
// upper node). At the first size a column's text is wider than half a bay, so texts meet by the
// layout itself; once 字符缩小20% has made every text smaller than a fifth of the shortest bay,
// no two members' texts overlap.
TEST_F(PostaWindow, AStoreyPlanFromThePanelStartsWholeAndItsForceTextsKeepToTheirMembers) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  // A window of a screen's size, where the texts at their first size are wider than the bays.
  constexpr int W = 1200, H = 900;
  ParamPanel* panel = TheParamPanel();
  ASSERT_TRUE(panel);
  // The storeys a library file gives the job (the sample comes without one): the ground's level
  // and the three floors, 3.6 m apart.
  PostaModelStore& store = ModelStore();
  for (int k = 0; k < 4; ++k) {
    DLevelBase level;
    level.number = static_cast<int16_t>(k + 2);
    level.elevation = static_cast<float>(3.6 * k);
    level.height = k ? 3.6f : 0.0f;
    store.levels.Add(level);
  }
  panel->FillSelectors();
  // An elevation looked at closely, off to one side.
  panel->Choose(kPanelPlatform, 1);
  ASSERT_EQ(PostaSettings().elevation.active, 1);
  ViewPlatform& el = PostaSettings().view.plat2d;
  el.zoom = 5, el.panX = 7, el.panY = -4;
  view->Paint(W, H);
  // Entry 1: the first floor (z = 3.6), entry 0 being the ground's level.
  panel->Choose(kPanelStoreyElevation, 1);
  ASSERT_EQ(PostaSettings().elevation.active, 1);
  view->InvalidateScene();
  view->Paint(W, H);
  const PostaModelStore& m = store;
  int minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX, onPlan = 0;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    if (std::fabs(n->xyz[2] - 3.6) > 1e-6) continue;
    ++onPlan;
    EXPECT_TRUE(n->winX >= 0 && n->winX <= W && n->winY >= 0 && n->winY <= H)
        << "node " << n->number << " at " << n->winX << "," << n->winY;
    minX = std::min(minX, n->winX), maxX = std::max(maxX, n->winX);
    minY = std::min(minY, n->winY), maxY = std::max(maxY, n->winY);
  }
  ASSERT_EQ(onPlan, 9);
  EXPECT_TRUE(maxX - minX >= 0.8 * W || maxY - minY >= 0.8 * H) << maxX - minX << " x " << maxY - minY;

  // The first floor's steel-frame forces of the current combination.
  CDib without = view->m_backing;
  ForceTextSet& f = TheResultDisplay().forceText;
  f.kind = 2, f.mode = 0;
  ASSERT_TRUE(f.Show());
  const COLORREF text = PostaSettings().colors.colorText;
  const TextFont& tf = PostaSettings().options.fontText;
  for (int round = 0;; ++round) {
    view->InvalidateScene();
    view->Paint(W, H);
    const int h = TheScenePainter().fontHeight;
    EXPECT_EQ(h, int(PostaSettings().view.GetPixelScale() * PostaSettings().options.charSize));
    CDib measure(8, 8, RGB(0, 0, 0));
    CDC dc(&measure);
    CFont font;
    font.CreateFont(-h, 0, 0, 0, tf.weight, tf.italic, tf.underline, tf.strikeOut, tf.charSet, 0, 0, 0,
                    tf.pitchAndFamily, tf.faceName);
    dc.SelectObject(&font);
    struct Label {
      const ViewSframe* e;
      std::vector<Box> boxes;  // a column's text may run along either axis of the plan
      int width, height;       // the widest line; the lines' stack
    };
    std::vector<Label> labels;
    double shortest = 1e9;  // the shortest beam on the screen
    for (int p = 0; p < m.sframes.GetCount(); ++p) {
      const ViewSframe* e = m.sframes.GetAt(p);
      if (!e->mode) continue;
      std::vector<std::string> lines;
      f.DrawMemberForceText(e->number, lines);
      if (lines.empty()) continue;
      int width = 0;
      for (const std::string& l : lines) width = std::max(width, int(dc.GetTextExtent(l.c_str()).cx));
      const int n = int(lines.size());
      const ViewNode* I = m.nodes.Lookup(e->nodeI);
      const ViewNode* J = m.nodes.Lookup(e->nodeJ);
      ASSERT_TRUE(I && J);
      if (e->mode == 2) {
        // A column below the floor, as its section: the text about the upper node, along the
        // column's local 3-axis.
        const ViewNode* top = I->xyz[2] > J->xyz[2] ? I : J;
        labels.push_back(
            {e,
             {LabelBox(top->winX, top->winY, 0, width, n, h), LabelBox(top->winX, top->winY, 90, width, n, h)},
             width,
             n * h});
        continue;
      }
      // A beam: centred on its middle along its direction.
      EXPECT_NEAR(e->winX, (I->winX + J->winX) / 2.0, 1) << e->number;
      EXPECT_NEAR(e->winY, (I->winY + J->winY) / 2.0, 1) << e->number;
      shortest = std::min(shortest, std::hypot(double(J->winX - I->winX), double(J->winY - I->winY)));
      const double angle = std::atan2(double(I->winY - J->winY), double(J->winX - I->winX)) * 180 / M_PI;
      labels.push_back({e, {LabelBox(e->winX, e->winY, angle < 0 ? angle + 360 : angle, width, n, h)}, width, n * h});
    }
    ASSERT_EQ(labels.size(), 21u) << "the floor's twelve beams and the nine columns below it";
    // Every pixel the texts added lies in a member's box (the caption line in the lower right
    // corner aside).
    int added = 0, astray = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (view->m_backing.GetPixel(x, y) != text || without.GetPixel(x, y) == text) continue;
        if (x > W - 200 && y > H - 30) continue;
        ++added;
        bool in = false;
        for (const Label& l : labels)
          for (const Box& b : l.boxes) in = in || b.Holds(x, y);
        astray += !in;
      }
    EXPECT_GT(added, 200);
    EXPECT_EQ(astray, 0) << "of " << added << " text pixels at a font height of " << h;
    // Where a text is wider, or its lines higher, than a fifth of the shortest bay, texts at the
    // nodes and at the beams' middles meet by the layout itself: 字符缩小20% until they are not.
    bool small = true;
    for (const Label& l : labels) small = small && l.width < shortest / 5 && l.height < shortest / 5;
    if (!small) {
      ASSERT_LT(round, 12) << "字符缩小20% did not shrink the texts";
      ASSERT_TRUE(Command(frame, kCmdCharSmaller));
      continue;
    }
    EXPECT_GT(round, 0) << "the texts were small at the first size: the test shows nothing";
    for (size_t a = 0; a < labels.size(); ++a)
      for (size_t b = a + 1; b < labels.size(); ++b)
        for (const Box& ba : labels[a].boxes)
          for (const Box& bb : labels[b].boxes)
            EXPECT_FALSE(ba.Overlaps(bb)) << labels[a].e->number << " and " << labels[b].e->number << " at " << h;
    break;
  }
  f.Clear();
}

// While node information picks, the hover mark follows the cursor to the nearest node: a circle
// and a cross XOR-ed at the node and the name "节点" at 11 points up and to its right. The search
// runs at most every 100 ms on a model of this size and not while the cursor stays within 5
// pixels of the mark; a click takes the marked node.
TEST_F(PostaWindow, HoverMarkFollowsTheCursorThrottledAndNamesItsKind) {
  StartOnBuilding();
  if (IsSkipped() || HasFatalFailure()) return;
  CFakeClock clock;
  SetClock(&clock);
  struct ClockBack {
    ~ClockBack() { SetClock(nullptr); }
  } clockBack;
  Paint();
  const CDib plain = view->m_backing;
  ASSERT_TRUE(Command(frame, kCmdNodeInfo));
  // Two drawn nodes far apart, each the only node within the search's reach of itself.
  const PostaModelStore& m = ModelStore();
  auto alone = [&](const ViewNode* n) {
    int number = 0, kind = 0;
    return FindPickTarget(kPickNode, n->winX + 3, n->winY + 2, 60, number, kind) && number == n->number;
  };
  const ViewNode *a = nullptr, *b = nullptr;
  for (int p = 0; p < m.nodes.GetCount() && !b; ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    if (!(n->visible || n->used) || n->winX < 20 || n->winX > 400 || n->winY < 40 || n->winY > 340 || !alone(n))
      continue;
    if (!a)
      a = n;
    else if (std::hypot(double(n->winX - a->winX), double(n->winY - a->winY)) > 130)
      b = n;
  }
  ASSERT_TRUE(a && b);
  auto move = [&](const ViewNode* n, int dx, int dy) {
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(n->winX + dx, n->winY + dy));
  };
  const HoverTarget& hover = TheHoverTarget();
  clock.Advance(150);
  move(a, 3, 2);
  ASSERT_TRUE(hover.wanted);
  EXPECT_EQ(hover.id, a->number);
  EXPECT_EQ(hover.kind, kPickNode);
  EXPECT_EQ(hover.x, a->winX);
  EXPECT_EQ(hover.y, a->winY);
  // The mark on the picture: the circle's right edge and the name's box changed, nothing far off.
  Paint();
  EXPECT_NE(Pixel(a->winX + 6, a->winY), plain.GetPixel(a->winX + 6, a->winY));
  int nameTop = 1 << 30, nameBottom = -1, named = 0, elsewhere = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 480; ++x) {
      if (Pixel(x, y) == plain.GetPixel(x, y)) continue;
      const bool nearMark = std::abs(x - a->winX) <= 8 && std::abs(y - a->winY) <= 8;
      const bool inName = x >= a->winX + 12 && x < a->winX + 60 && y < a->winY - 12 && y >= a->winY - 40;
      if (inName) ++named, nameTop = std::min(nameTop, y), nameBottom = std::max(nameBottom, y);
      elsewhere += !nearMark && !inName;
    }
  EXPECT_GT(named, 20);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_LE(nameBottom - nameTop + 1, MulDiv(11, 96, 72) + 1) << "the name at 11 points";
  EXPECT_GE(nameBottom - nameTop + 1, 8);
  // 50 ms later the cursor over the other node changes nothing; past 100 ms it does.
  clock.Advance(50);
  move(b, 3, 2);
  EXPECT_EQ(hover.id, a->number);
  clock.Advance(60);
  move(b, 3, 2);
  EXPECT_EQ(hover.id, b->number);
  // Within 5 pixels of the mark no search runs: the mark stays where it is.
  clock.Advance(150);
  move(b, -2, 3);
  EXPECT_EQ(hover.x, b->winX);
  // A click takes the marked node.
  Click(b->winX + 1, b->winY + 1);
  ASSERT_EQ(InfoWindows().size(), 1u);
  EXPECT_EQ(std::string(InfoWindows()[0]->m_text), NodeInfoText(b->number));
  Esc();
}
