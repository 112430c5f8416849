// Fixture of the panel tests: the beam-column fixture (an empty store) with the headless window
// backend, the inputs the panels edit at their start-up values, and helpers that type into an
// edit and leave it, as the user does.
#pragma once

#include <string>
#include <vector>

#include "commandline/dialogstack.h"
#include "frame/tests/frametest.h"
#include "model/nodecommands.h"
#include "modeldlg/modeldlghooks.h"
#include "panels/parampanels.h"
#include "commandline/toolboxsettings.h"
#include "tests/dialogdriver.h"

class PanelTest : public ScriptedFixture<FrameTest> {
 protected:
  void SetUp() override {
    ScriptedFixture::SetUp();
    ModelDialogHooks() = ModelDialogShellHooks();
    Model().nodeLoadInput = NodeLoadInputRecord();
    std::fill(std::begin(Model().endReleaseInput), std::end(Model().endReleaseInput), 0);
    std::fill(std::begin(Model().nodeRestraintChoice), std::end(Model().nodeRestraintChoice), 2);
    CurrentLocalAxis() = LocalAxisSpec();
    CurrentOperationCode() = 0;
  }
  void TearDown() override {
    Dialogs().CloseAll();
    Dialogs().below.clear();
    ModelDialogHooks() = ModelDialogShellHooks();
    ScriptedFixture::TearDown();
  }
  // Creates the panel's window (the panel deletes itself when the window goes).
  template <class P>
  static P* Open(P* p) {
    EXPECT_TRUE(p->Create(nullptr));
    return p;
  }
  // Types text into the edit and moves the focus to `next` (0: the panel itself), so that the
  // edit loses the focus.
  static void Type(CDialog* p, UINT id, const char* text, UINT next) {
    p->GetDlgItem(id)->SetFocus();
    SetItemText(p, id, text);
    (next ? p->GetDlgItem(next) : static_cast<CWnd*>(p))->SetFocus();
  }
  // A pick started through the shell hook: its code, count, prompt and callback.
  struct Pick {
    int code = 0, count = 0;
    unsigned prompt = 0;
    PickedPointsProc done = nullptr;
  };
  static Pick& LastPick() {
    static Pick p;
    return p;
  }
  // Checks the pick the panel started (its code, prompt and a point count of N) and delivers the
  // points to it.
  template <int N>
  static void AnswerPick(int code, unsigned prompt, const double (&points)[N][3]) {
    EXPECT_EQ(LastPick().code, code);
    EXPECT_EQ(LastPick().count, N);
    EXPECT_EQ(LastPick().prompt, prompt);
    ASSERT_TRUE(LastPick().done);
    LastPick().done(points, N);
  }
  static void InstallPickHook() {
    LastPick() = Pick();
    ModelDialogHooks().startPointPick = [](int code, int count, unsigned id, const char*, PickedPointsProc cb) {
      LastPick() = Pick{code, count, id, cb};
    };
  }
};
