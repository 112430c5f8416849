// Command line: the coordinate grammar on the plan, elevation and 3-D working planes against
// hand-computed model points, and the key protocol driven through the message queue.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "desktop/balloon.h"
#include "commandline/commandedit.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "commandline/toolboxsettings.h"
#include "ui/testhooks.h"
#include "view/viewtransform.h"

namespace {

// Records every balloon hint with its time.
class HintRecorder : public ScriptedInteraction {
 public:
  void ShowBalloonHint(const CString& text, int ms) override { shown.emplace_back(text, ms); }
  std::vector<std::pair<CString, int>> shown;
};

// Sets the work plane: 1 plan at the given height, 2 the elevation through a and b (vertical),
// 3 the 3-D platform.
void PlanAt(double h) {
  VekView().workPlaneKind = 1;
  VekView().planPlatformHeight = h;
  VekView().transform.Refresh(false, true, true);
}
void ElevationThrough(double ax, double ay, double bx, double by) {
  const double pts[6] = {ax, ay, 0, bx, by, 0};
  ASSERT_EQ(DefineElevation(pts, 2), 0);
}
void ThreeD() {
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(false, true, true);
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModel(Model());
    SetDefaultSettings(Model());
    Model().part<PromptBarHooks>() = PromptBarHooks();
    SetInteraction(&m_ui);
    m_backend.m_quiet = true;
    AfxSetBackend(&m_backend);
    PlanAt(0);
  }
  void TearDown() override {
    PlanAt(0);
    Model().elevations.current.Clear();
    Model().part<PromptBarHooks>() = PromptBarHooks();
    SetInteraction(nullptr);
    AfxSetBackend(nullptr);
  }
  HintRecorder m_ui;
  CScriptedBackend m_backend;
};

struct Case {
  int plane;  // 1 plan at z 3, 2 elevation through (0,0)-(3,4), 3 3-D, 4 elevation y = 5
  const char* text;
  bool relative;
  int ok;            // 1 parsed, 0 refused
  double x, y, z;    // expected model point (ok)
  CoordFault fault;  // expected reason (refused)
};

TEST_F(CommandLine, GrammarOnEveryWorkingPlane) {
  // The elevation through (0,0) and (3,4) has its first axis along (0.6, 0.8, 0) and its second
  // along z, with the origin at the model origin; the elevation y = 5 has the axes x and z and
  // its origin at (0, 5, 0).
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      // plan platform at working height 3
      {1, "10 20", false, 1, 10, 20, 3, kCoordOk},
      {1, "C=10 20", false, 1, 10, 20, 3, kCoordOk},
      {1, "10,20", false, 1, 10, 20, 3, kCoordOk},
      {1, "10\t20", false, 1, 10, 20, 3, kCoordOk},
      {1, "10 , 20", false, 1, 10, 20, 3, kCoordOk},
      {1, "-1.5 +2E1", false, 1, -1.5, 20, 3, kCoordOk},
      {1, ".5 -.25", false, 1, 0.5, -0.25, 3, kCoordOk},
      {1, "10 20 99", false, 1, 10, 20, 3, kCoordOk},  // the working height wins
      {1, "XY C=1 2", false, 1, 1, 2, 3, kCoordOk},    // text before the prefix ignored
      {1, "1 2 REST", false, 1, 1, 2, 3, kCoordOk},    // text after the values ignored
      {1, "O=10 90", false, 1, 0, 10, 3, kCoordOk},
      {1, "O=2 45", false, 1, 2 * s, 2 * s, 3, kCoordOk},
      {1, "O=2 -90", false, 1, 0, -2, 3, kCoordOk},
      {1, "C=5 5 O=1 180", false, 1, -1, 0, 3, kCoordOk},  // "O=" wins over "C="
      {1, "R=7 8 O=1 0", true, 1, 1, 0, 0, kCoordOk},      // ... and over "R="
      {1, "R=1 2", true, 1, 1, 2, 0, kCoordOk},            // relative: z 0
      {1, "1 2", true, 1, 1, 2, 0, kCoordOk},
      {1, "O=1 90", true, 1, 0, 1, 0, kCoordOk},
      {1, "X10", false, 0, 0, 0, 0, kCoordNotNumeric},
      {1, "", false, 0, 0, 0, 0, kCoordNotNumeric},
      {1, " 10 20", false, 0, 0, 0, 0, kCoordNotNumeric},  // a values part starts at once
      {1, "10", false, 0, 0, 0, 0, kCoordNotNumeric},      // missing y
      {1, "C=", false, 0, 0, 0, 0, kCoordNotNumeric},
      {1, "O=10", false, 0, 0, 0, 0, kCoordNotNumeric},  // missing angle
      {1, "10;20", false, 0, 0, 0, 0, kCoordNotNumeric},
      {1, "10 2O", false, 0, 0, 0, 0, kCoordNotNumeric},  // letter O for zero
      {1, "E5 1", false, 0, 0, 0, 0, kCoordNotNumeric},
      {1, "R=1 2", false, 0, 0, 0, 0, kCoordNotNumeric},  // relative prefix, absolute asked
      {1, "C=1 2", true, 0, 0, 0, 0, kCoordNotNumeric},
      {1, "0X10 2", false, 0, 0, 0, 0, kCoordNotNumeric},  // no hexadecimal
      {1, "1E999 0", false, 0, 0, 0, 0, kCoordOutOfRange},
      {1, "0 -1E400", true, 0, 0, 0, 0, kCoordOutOfRange},
      {1, "O=1E999 30", false, 0, 0, 0, 0, kCoordOutOfRange},
      // elevation through (0,0) and (3,4)
      {2, "5 2", false, 1, 3, 4, 2, kCoordOk},
      {2, "C=-5 0", false, 1, -3, -4, 0, kCoordOk},
      {2, "O=5 0", false, 1, 3, 4, 0, kCoordOk},
      {2, "O=2 90", false, 1, 0, 0, 2, kCoordOk},
      {2, "R=1 0", true, 1, 0.6, 0.8, 0, kCoordOk},
      {2, "5", false, 0, 0, 0, 0, kCoordNotNumeric},
      // elevation y = 5: the origin comes off a relative input
      {4, "3 4", false, 1, 3, 5, 4, kCoordOk},
      {4, "1 0", true, 1, 1, 0, 0, kCoordOk},
      {4, "O=2 90", true, 1, 0, 0, 2, kCoordOk},
      // 3-D platform: three model values
      {3, "1 2 3", false, 1, 1, 2, 3, kCoordOk},
      {3, "C=1,2,-3", false, 1, 1, 2, -3, kCoordOk},
      {3, "O=2 90 7", false, 1, 0, 2, 7, kCoordOk},
      {3, "R=1 1 1", true, 1, 1, 1, 1, kCoordOk},
      {3, "1 2", false, 0, 0, 0, 0, kCoordNotNumeric},  // missing z
      {3, "O=2 90", false, 0, 0, 0, 0, kCoordNotNumeric},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << c.plane << " text \"" << c.text << "\""
                                    << (c.relative ? " rel" : ""));
    if (c.plane == 1)
      PlanAt(3);
    else if (c.plane == 2)
      ElevationThrough(0, 0, 3, 4);
    else if (c.plane == 4)
      ElevationThrough(0, 5, 10, 5);
    else
      ThreeD();
    double p[3] = {-77, -77, -77};
    CoordFault fault = kCoordOk;
    ASSERT_EQ(CommandEdit::ParseCoordinates(p, c.text, c.relative, &fault), c.ok);
    EXPECT_EQ(fault, c.fault);
    if (c.ok) {
      EXPECT_NEAR(p[0], c.x, 1e-12);
      EXPECT_NEAR(p[1], c.y, 1e-12);
      EXPECT_NEAR(p[2], c.z, 1e-12);
    } else {
      EXPECT_EQ(p[0], -77);  // a refused input leaves the point alone
    }
  }
}

// The prompt bar's stand-in: a dialog holding the command line, recording what it is told.
const DlgTemplate kBarTpl = {"",
                             286,
                             19,
                             {{WndKind::Static, 1022, "操作提示行", 2, 2, 200, 12, true, {}},
                              {WndKind::Edit, 1023, "", 210, 2, 70, 12, true, {}}}};

class RecordingBar : public CDialog {
 public:
  RecordingBar() : CDialog(&kBarTpl, nullptr) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgCancelInput || message == kMsgInputEntered) posted.push_back(message);
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> posted;
};

class CommandKeys : public CommandLine {
 protected:
  void SetUp() override {
    CommandLine::SetUp();
    ASSERT_TRUE(m_bar.Create(&kBarTpl, nullptr));
    ASSERT_TRUE(m_edit.SubclassDlgItem(1023, &m_bar));
    m_view.CreateHandle(nullptr, 0, WndKind::View);
    s_view = &m_view;
    SetBalloonViewProvider([]() { return s_view; });
    PromptBarHooks& h = PromptBarLink();
    h.enteredCount = [this] { return m_entered; };
    h.lastEnteredPoint = [this](double p[3]) {
      if (!m_entered) return false;
      for (int i = 0; i < 3; ++i) p[i] = m_last[i];
      return true;
    };
    h.restartOperation = [this](int) { ++m_restarts; };
    h.setPrompt = [this](const CString& t, bool typing, bool) {
      m_prompts.push_back(t);
      m_edit.ModifyStyle(typing ? ES_READONLY : 0, typing ? 0 : ES_READONLY);
      m_edit.SetWindowText("");
    };
    h.updatePrompt = [this] { ++m_updates; };
    h.inputPoint = [this](const double p[3]) { m_points.push_back({p[0], p[1], p[2]}); };
  }
  void TearDown() override {
    SetBalloonViewProvider(nullptr);
    CWnd::ReleaseCapture();
    m_bar.DestroyWindow();
    m_view.DestroyWindow();
    CommandLine::TearDown();
  }
  // Types text as the view forwards it: each character to the command line.
  void Type(const char* s) {
    for (; *s; ++s) AfxDeliverInput(&m_edit, WM_CHAR, (unsigned char)*s);
  }
  // A key-down of Enter or Esc wherever the focus is; the command line's filter posts it.
  void Key(UINT vk) {
    m_edit.SetFocus();
    AfxDeliverInput(nullptr, WM_KEYDOWN, vk);
    AfxGetQueue().PumpUntilIdle();
  }
  // A key-down while the focus is elsewhere (the view, a panel): the application's message
  // filter hands it to the command line's filter.
  void KeyFromApp(UINT vk) {
    EXPECT_TRUE(m_edit.PreTranslateMessage(WM_KEYDOWN, vk, 0));
    AfxGetQueue().PumpUntilIdle();
  }
  static CWnd* s_view;
  RecordingBar m_bar;
  CommandEdit m_edit;
  CWnd m_view;
  int m_entered = 0, m_restarts = 0, m_updates = 0;
  double m_last[3] = {0, 0, 0};
  std::vector<CString> m_prompts;
  std::vector<std::array<double, 3>> m_points;
};
CWnd* CommandKeys::s_view = nullptr;

TEST_F(CommandKeys, TypedAbsoluteAndRelativePointsReachTheOperation) {
  PlanAt(3);
  m_edit.ModifyStyle(0, ES_READONLY);
  m_edit.m_mode = kCmdModeAbsolute;
  Type("10 20");  // the digit starts an absolute coordinate and is kept
  EXPECT_EQ(m_edit.m_mode, kCmdModeTypingAbs);
  EXPECT_EQ(m_prompts.back(), CString("输入绝对坐标(格式为[C=]X Y 或 O=R A):"));
  EXPECT_EQ(CWnd::GetCapture(), &m_bar);
  EXPECT_EQ(m_edit.GetWindowText(), CString("10 20"));
  Key(VK_RETURN);
  ASSERT_EQ(m_points.size(), 1u);
  EXPECT_EQ(m_points[0], (std::array<double, 3>{10, 20, 3}));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(CWnd::GetFocus(), &m_view);
  EXPECT_TRUE(m_bar.posted.empty());

  // "#" starts typing without being inserted; lower case comes out upper case.
  m_edit.m_mode = kCmdModeBoth;
  Type("#c=1 2");
  EXPECT_EQ(m_edit.GetWindowText(), CString("C=1 2"));
  Key(VK_RETURN);
  EXPECT_EQ(m_points.back(), (std::array<double, 3>{1, 2, 3}));

  // "@" adds the last entered point (5, 5, 3).
  m_entered = 1;
  m_last[0] = 5, m_last[1] = 5, m_last[2] = 3;
  m_edit.m_mode = kCmdModeBoth;
  Type("@R=1 2");
  EXPECT_EQ(m_edit.m_mode, kCmdModeTypingRel);
  EXPECT_EQ(m_prompts.back(), CString("输入相对坐标(格式为[R=]Dx Dy 或 O=R A):"));
  EXPECT_EQ(m_edit.GetWindowText(), CString("R=1 2"));
  Key(VK_RETURN);
  EXPECT_EQ(m_points.back(), (std::array<double, 3>{6, 7, 3}));

  // Without an entered point the relative vector is used from the origin.
  m_entered = 0;
  m_edit.m_mode = kCmdModeBoth;
  Type("@1 2");
  Key(VK_RETURN);
  EXPECT_EQ(m_points.back(), (std::array<double, 3>{1, 2, 0}));

  // On the elevation y = 5, "@" with 1 0 moves one unit along the elevation's first axis.
  ElevationThrough(0, 5, 10, 5);
  m_entered = 1;
  m_last[0] = 2, m_last[1] = 5, m_last[2] = 4;
  m_edit.m_mode = kCmdModeBoth;
  Type("@");
  EXPECT_EQ(m_prompts.back(), CString("输入立面坐标系下的相对坐标(格式为[R=]Dx' Dy' 或 O=R A):"));
  Type("1 0");
  Key(VK_RETURN);
  EXPECT_EQ(m_points.back(), (std::array<double, 3>{3, 5, 4}));
  EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(CommandKeys, RefusedInputShowsItsHintAndKeepsTheText) {
  const struct {
    const char* text;
    const char* hint;
  } cases[] = {
      {"X10", "存在非数字字符，输入无效"}, {"10", "存在非数字字符，输入无效"}, {"1E999 1", "坐标值超出范围，输入无效"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    m_ui.shown.clear();
    m_edit.m_mode = kCmdModeAbsolute;
    Type("#");
    Type(c.text);
    Key(VK_RETURN);
    EXPECT_TRUE(m_points.empty());
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].first, CString(c.hint));
    EXPECT_EQ(m_ui.shown[0].second, 1500);
    // The operation and the text stay for a correction.
    EXPECT_EQ(m_edit.m_mode, kCmdModeTypingAbs);
    EXPECT_EQ(m_edit.GetWindowText(), CString(c.text));
    EXPECT_TRUE(m_bar.posted.empty());
  }
  // Back space and a corrected text: the point goes through.
  Type("\b\b\b\b\b\b\b");
  Type("1 1");
  Key(VK_RETURN);
  EXPECT_EQ(m_points.size(), 1u);
}

TEST_F(CommandKeys, EnterAndEscOutsideTypingGoToThePromptBar) {
  m_edit.ModifyStyle(0, ES_READONLY);
  m_edit.m_mode = kCmdModeNone;
  Type("12");  // read-only in mode 0: dropped
  EXPECT_EQ(m_edit.GetWindowText(), CString(""));
  KeyFromApp(VK_RETURN);
  KeyFromApp(VK_ESCAPE);
  EXPECT_EQ(m_bar.posted, (std::vector<UINT>{kMsgInputEntered, kMsgCancelInput}));
  EXPECT_EQ(CWnd::GetFocus(), &m_view);
  // A writable command line in mode 0 takes a plain value.
  m_edit.ModifyStyle(ES_READONLY, 0);
  Type("2.5");
  EXPECT_EQ(m_edit.GetWindowText(), CString("2.5"));
  EXPECT_EQ(m_edit.m_mode, kCmdModeNone);
  // "@" outside mode 2 is an ordinary character.
  m_edit.m_mode = kCmdModeAbsolute;
  Type("@");
  EXPECT_EQ(m_edit.m_mode, kCmdModeTypingAbs);
  EXPECT_EQ(m_edit.GetWindowText(), CString("@"));
}

TEST_F(CommandKeys, EscWhileTypingLeavesTypingOrCancelsNodeGeneration) {
  for (int code : {80, 42, 41}) {
    SCOPED_TRACE(code);
    m_bar.posted.clear();
    m_restarts = m_updates = 0;
    CurrentOperationCode() = code;
    m_edit.m_mode = kCmdModeBoth;
    Type("@3");
    Key(VK_ESCAPE);
    EXPECT_EQ(m_edit.m_mode, kCmdModeNone);
    EXPECT_EQ(m_edit.GetWindowText(), CString(""));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(m_restarts, code == 42 ? 1 : 0);  // 42 forgets its first point
    if (code == 41) {
      EXPECT_EQ(m_bar.posted, std::vector<UINT>{kMsgCancelInput});  // cancelled as a whole
      EXPECT_EQ(m_updates, 0);
    } else {
      EXPECT_TRUE(m_bar.posted.empty());
      EXPECT_EQ(m_updates, 1);
    }
  }
}

TEST_F(CommandKeys, ReadOnlyCommandLineHandsTheFocusToTheView) {
  m_edit.ModifyStyle(0, ES_READONLY);
  m_edit.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &m_view);
  m_edit.ModifyStyle(ES_READONLY, 0);
  m_edit.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &m_edit);
  // The 3-D absolute prompt names its three values.
  ThreeD();
  m_edit.m_mode = kCmdModeAbsolute;
  Type("#");
  EXPECT_EQ(m_prompts.back(), CString("输入绝对坐标(格式为[C=]X Y Z 或 O=R A Z):"));
}

}  // namespace
