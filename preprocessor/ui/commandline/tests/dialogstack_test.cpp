// Dialog stack placement against hand-computed screen positions, the "DlgPos" profile round
// trip, and the docking bar's layout and command update.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "desktop/balloon.h"
#include "desktop/dialogbases.h"
#include "commandline/dialogstack.h"
#include "model/modeltables.h"
#include "commandline/paramdockbar.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "ui/testhooks.h"

namespace {

const DlgTemplate kPanelTpl = {"参数", 60, 40, {{WndKind::Button, 1000, "应用", 4, 4, 40, 12, true, {}}}};

// A panel of a given pixel size.
class Panel : public CModelessDialog {
 public:
  Panel(int w, int h) : CModelessDialog(&kPanelTpl, nullptr), m_w(w), m_h(h) {}
  BOOL OnInitDialog() override {
    CModelessDialog::OnInitDialog();
    MoveWindow(CRect(0, 0, m_w, m_h), FALSE);
    return TRUE;
  }
  int m_w, m_h;
};

Panel* MakePanel(int w, int h) {
  auto* p = new Panel(w, h);
  EXPECT_TRUE(p->Create(&kPanelTpl, nullptr));
  return p;
}

class Stack : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModel(Model());
    SetDefaultSettings(Model());
    Dialogs() = DialogStack();
    m_backend.m_quiet = true;
    AfxSetBackend(&m_backend);
    // The view's client area on the screen: (100, 50) - (900, 650).
    m_view.CreateHandle(nullptr, 0, WndKind::View);
    m_view.MoveWindow(CRect(100, 50, 900, 650), FALSE);
    s_view = &m_view;
    SetBalloonViewProvider([]() { return s_view; });
    // A profile of this process's own: ctest runs each test of this fixture as a process of its
    // own, side by side, and each set-up and tear-down removes the file.
    m_ini = ::testing::TempDir() + "dlgpos_test_" + std::to_string(::getpid()) + ".ini";
    std::remove(m_ini.c_str());
    m_app.m_pszProfileName = m_ini.c_str();
  }
  void TearDown() override {
    Dialogs().CloseAll();
    Dialogs().CloseAbove();
    Dialogs() = DialogStack();
    SetBalloonViewProvider(nullptr);
    m_view.DestroyWindow();
    AfxSetBackend(nullptr);
    std::remove(m_ini.c_str());
  }
  std::string IniText() const {
    std::ifstream f(m_ini, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static CWnd* s_view;
  CScriptedBackend m_backend;
  CWnd m_view;
  CWinApp m_app;
  std::string m_ini;
};
CWnd* Stack::s_view = nullptr;

TEST_F(Stack, FirstRunPlacesDialogsDownTheViewAndTheToolBoxAtItsFoot) {
  DialogStack& s = Dialogs();
  s.LoadPosition();  // no profile yet
  EXPECT_EQ(s.belowLeft, -1);
  EXPECT_EQ(s.paramHeight, -1);
  Panel* a = MakePanel(200, 160);
  Panel* b = MakePanel(200, 160);
  s.Show(a);
  s.Show(b);
  EXPECT_EQ(a->GetWindowRect(), CRect(100, 50, 300, 210));
  EXPECT_EQ(b->GetWindowRect(), CRect(100, 210, 300, 370));
  EXPECT_EQ(CWnd::GetFocus(), &m_view);
  Panel* box = MakePanel(150, 270);
  s.ShowAtSavedPosition(box);
  EXPECT_EQ(box->GetWindowRect(), CRect(100, 380, 250, 650));
  // A second window goes above it, but never higher than 20 pixels from the screen's top.
  Panel* up = MakePanel(150, 400);
  s.ShowAtSavedPosition(up);
  EXPECT_EQ(up->GetWindowRect(), CRect(100, 20, 250, 420));
}

TEST_F(Stack, ColumnsBreakPastFortyPixelsBelowTheView) {
  DialogStack& s = Dialogs();
  // Tops 50, 210, 370, 530: the fourth ends at 690, 40 below the view's bottom 650, and stays.
  std::vector<Panel*> p;
  for (int i = 0; i < 5; ++i) p.push_back(MakePanel(200, 160));
  for (Panel* d : p) s.Show(d);
  EXPECT_EQ(p[3]->GetWindowRect(), CRect(100, 530, 300, 690));
  // The fifth (top 690, 200 pixels too low) starts a column one width to the right.
  EXPECT_EQ(p[4]->GetWindowRect(), CRect(300, 50, 500, 210));
}

TEST_F(Stack, RememberedCornersAreClampedToTheView) {
  DialogStack& s = Dialogs();
  s.belowLeft = 5000, s.belowTop = 300;
  Panel* a = MakePanel(100, 100);
  s.Show(a);
  EXPECT_EQ(a->GetWindowRect(), CRect(870, 300, 970, 400));  // 30 short of the view's right edge
  s.CloseAll();
  s.belowLeft = -500;  // clamped to -20, which is no position: the view's corner
  Panel* b = MakePanel(100, 100);
  s.Show(b);
  EXPECT_EQ(b->GetWindowRect(), CRect(100, 50, 200, 150));
  s.CloseAll();
  s.aboveLeft = 10, s.aboveBottom = 10;  // the bottom comes up to 50, and the top down to 20
  Panel* box = MakePanel(100, 100);
  s.ShowAtSavedPosition(box);
  EXPECT_EQ(box->GetWindowRect(), CRect(10, 20, 110, 120));
}

TEST_F(Stack, PositionAndParameterSizeSurviveARestart) {
  DialogStack& s = Dialogs();
  s.LoadPosition();
  Panel* a = MakePanel(200, 100);
  s.Show(a);
  a->MoveWindow(CRect(140, 90, 340, 190), FALSE);  // the engineer moves it
  auto* para = new CParaDispDlg(nullptr);
  ASSERT_TRUE(para->Create(nullptr));
  s.Show(para);
  para->MoveWindow(CRect(140, 190, 460, 430), FALSE);  // and resizes the parameter display
  Panel* box = MakePanel(150, 200);
  s.ShowAtSavedPosition(box);
  box->MoveWindow(CRect(20, 300, 170, 500), FALSE);
  s.SavePosition();
  EXPECT_TRUE(s.below.empty());
  EXPECT_TRUE(s.above.empty());
  EXPECT_NE(IniText().find("DlgPos=140 90 20 500 320 240\r\n"), std::string::npos) << IniText();

  // The next run.
  s = DialogStack();
  s.LoadPosition();
  EXPECT_EQ(s.belowLeft, 140);
  EXPECT_EQ(s.belowTop, 90);
  EXPECT_EQ(s.aboveLeft, 20);
  EXPECT_EQ(s.aboveBottom, 500);
  auto* again = new CParaDispDlg(nullptr);
  ASSERT_TRUE(again->Create(nullptr));
  s.Show(again);
  EXPECT_EQ(again->GetWindowRect(), CRect(140, 90, 460, 330));

  // Missing, empty and unreadable entries give -1s; a partial one keeps what it has.
  const struct {
    const char* value;
    int v[6];
  } cases[] = {{nullptr, {-1, -1, -1, -1, -1, -1}},
               {"", {-1, -1, -1, -1, -1, -1}},
               {"abc", {-1, -1, -1, -1, -1, -1}},
               {"10 20", {10, 20, -1, -1, -1, -1}}};
  for (const auto& c : cases) {
    std::remove(m_ini.c_str());
    if (c.value) m_app.WriteProfileString("Settings", "DlgPos", c.value);
    s.LoadPosition();
    const int got[6] = {s.belowLeft, s.belowTop, s.aboveLeft, s.aboveBottom, s.paramWidth, s.paramHeight};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.v[i]) << (c.value ? c.value : "(missing)") << " " << i;
  }
}

TEST_F(Stack, ADialogClosedBehindTheStacksBackIsSkipped) {
  DialogStack& s = Dialogs();
  Panel* a = MakePanel(200, 100);
  Panel* b = MakePanel(200, 100);
  s.Show(a);
  s.Show(b);
  b->DestroyWindow();  // deletes itself
  Panel* c = MakePanel(200, 100);
  s.Show(c);
  EXPECT_EQ(c->GetWindowRect(), CRect(100, 150, 300, 250));
  s.CloseAll();
  EXPECT_TRUE(s.below.empty());
  EXPECT_EQ(s.belowTop, 50);
}

TEST_F(Stack, DockBarLaysOutBothListsAndThePanel) {
  CWnd frame;
  frame.SetClientSize(1000, 700);
  frame.CreateHandle(nullptr, 0, WndKind::Frame);
  ParamDockBar bar;
  ASSERT_TRUE(bar.Create(&frame, 101));
  EXPECT_EQ(bar.GetDlgCtrlID(), 101u);
  auto child = [&](int w, int h) {
    auto* c = new CWnd;
    c->SetClientSize(w, h);
    c->MoveWindow(CRect(0, 0, w, h), FALSE);
    c->CreateHandle(&bar, 0, WndKind::Generic);
    return c;
  };
  CWnd* lead = child(100, 30);
  CWnd* trail = child(80, 25);
  CWnd* panel = child(300, 19);
  bar.leadWindows.push_back(lead);
  bar.trailWindows.push_back(trail);
  bar.SetPanel(panel);  // nothing laid out while the bar is empty
  EXPECT_EQ(panel->GetWindowRect(), CRect(0, 0, 300, 19));
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cx, 1000);
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cy, 30);
  bar.MoveWindow(CRect(0, 660, 1000, 700), FALSE);  // docked at the bottom
  EXPECT_EQ(lead->GetWindowRect(), CRect(0, 0, 100, 30));
  EXPECT_EQ(trail->GetWindowRect(), CRect(920, 0, 1000, 25));
  EXPECT_EQ(panel->GetWindowRect(), CRect(100, 0, 920, 19));

  bar.m_dock = ParamDockBar::kDockLeft;
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE).cx, 820);  // the panel is now the widest
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE).cy, 700);
  bar.MoveWindow(CRect(0, 0, 200, 700), FALSE);
  EXPECT_EQ(lead->GetWindowRect(), CRect(0, 0, 100, 30));
  EXPECT_EQ(trail->GetWindowRect(), CRect(0, 675, 80, 700));
  EXPECT_EQ(panel->GetWindowRect(), CRect(0, 30, 820, 675));

  bar.DestroyWindow();  // takes both lists and the panel with it
  EXPECT_EQ(bar.panel, nullptr);
  EXPECT_TRUE(bar.leadWindows.empty());
  EXPECT_EQ(lead->m_hWnd, 0u);
  delete lead;
  delete trail;
  delete panel;
  frame.DestroyWindow();
}

TEST_F(Stack, DockBarUpdateReachesTheStackedToolBox) {
  CWnd frame;
  frame.CreateHandle(nullptr, 0, WndKind::Frame);
  ParamDockBar bar;
  ASSERT_TRUE(bar.Create(&frame, 101));
  auto* box = new ToolBox(nullptr);
  ASSERT_TRUE(box->Create(&kToolBoxTpl, nullptr));
  Dialogs().ShowAtSavedPosition(box);
  EnableSnapping(true);
  bar.OnUpdateCmdUI();
  EXPECT_EQ(box->GetDlgItem(kTbSnapOn)->m_check, 1);
  EnableSnapping(false);
  // The generation list follows the operation within one idle update.
  CurrentOperationCode() = 80;
  bar.OnUpdateCmdUI();
  EXPECT_EQ(box->GetDlgItem(kTbSnapOn)->m_check, 0);
  EXPECT_TRUE(box->GetDlgItem(kTbGeneration)->IsWindowVisible());
  EXPECT_EQ(box->GetDlgItem(kTbGeneration)->m_items.size(), 5u);
  // The storey button is disabled without storeys.
  EXPECT_FALSE(box->GetDlgItem(kTbStoreyRange)->IsWindowEnabled());
  CurrentOperationCode() = 0;
  bar.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
