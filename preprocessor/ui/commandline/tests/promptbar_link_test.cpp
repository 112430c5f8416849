// The tool box and the command line wired to the prompt bar as the main frame wires them: the
// tool box's choices change what the running and the next generation command do, and typed
// coordinates reach the operation through the command line's keys and grammar.
#include <gtest/gtest.h>

#include "commandline/commandedit.h"
#include "commandline/dialogstack.h"
#include "interaction/tests/interactiontest.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "ui/testhooks.h"

namespace {

class ToolBoxOnPromptBar : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    m_backend.m_quiet = true;
    AfxSetBackend(&m_backend);
    GenerationMethod() = 1;
    box = new ToolBox(nullptr);
    ASSERT_TRUE(box->Create(&kToolBoxTpl, nullptr));
  }
  void TearDown() override {
    DestroyIfWindow(box);
    PromptPanels() = PromptBarPanelHooks();
    GenerationMethod() = 1;
    AfxSetBackend(nullptr);
    InteractionTest::TearDown();
  }
  // Characters as the view forwards them, then Enter as the application's filter hands it on.
  void Type(const char* s) {
    CommandEdit& edit = bar->CommandLine();
    for (; *s; ++s) AfxDeliverInput(&edit, WM_CHAR, (unsigned char)*s);
    edit.PreTranslateMessage(WM_KEYDOWN, VK_RETURN, 0);
    AfxGetQueue().PumpUntilIdle();
  }
  CScriptedBackend m_backend;
  ToolBox* box = nullptr;
};

TEST_F(ToolBoxOnPromptBar, QuadrilateralBeamsTakeFourPoints) {
  InputOperation* op = Start(kOpBeams, kPickPoints, 2, true);
  CWnd* methods = box->GetDlgItem(kTbGeneration);
  ASSERT_TRUE(methods->IsWindowVisible());  // the bar told the tool box its operation
  ASSERT_EQ(methods->m_items.size(), 5u);
  SelectItem(box, kTbGeneration, 3);  // "四边形生成"
  ASSERT_EQ(GenerationMethod(), 5);
  Pick(0, 0, 0);
  EXPECT_EQ(op->wanted, 4);
  Pick(6, 0, 0);
  Pick(6, 4, 0);
  EXPECT_TRUE(Calls().empty());
  Pick(0, 4, 0);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].points.size(), 4u);
  EXPECT_EQ(Calls()[0].points[2], (std::array<double, 3>{6, 4, 0}));
}

TEST_F(ToolBoxOnPromptBar, ChangingTheMethodRestartsTheRunningCommand) {
  InputOperation* op = Start(kOpBeams, kPickPoints, 2, true);
  SelectItem(box, kTbGeneration, 3);
  Pick(0, 0, 0);
  ASSERT_EQ(op->entered, 1);
  SelectItem(box, kTbGeneration, 0);  // back to single
  EXPECT_EQ(GenerationMethod(), 1);
  EXPECT_EQ(op->entered, 0);
  EXPECT_EQ(op->wanted, 1);
  Pick(1, 1, 0);
  Pick(2, 1, 0);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].points.size(), 2u);  // single: two points make a beam
  // A column command started over it offers no continuous method: single again.
  SelectItem(box, kTbGeneration, 1);
  ASSERT_EQ(GenerationMethod(), 2);
  Start(kOpColumns, kPickPoints, 1, true);
  EXPECT_EQ(GenerationMethod(), 1);
}

TEST_F(ToolBoxOnPromptBar, TypedPointsReachTheOperation) {
  VekView().planPlatformHeight = 3;
  Start(kOpBeams, kPickPoints, 2, true);
  EXPECT_EQ(bar->InputMode(), kCmdModeAbsolute);
  Type("1 1");
  EXPECT_EQ(bar->InputMode(), kCmdModeBoth);  // a first point: "@" now works
  Type("@O=2 90");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].points[0], (std::array<double, 3>{1, 1, 3}));
  EXPECT_NEAR(Calls()[0].points[1][0], 1, 1e-12);
  EXPECT_NEAR(Calls()[0].points[1][1], 3, 1e-12);
  EXPECT_NEAR(Calls()[0].points[1][2], 3, 1e-12);
}

}  // namespace

namespace {

// The tool box names the snap switches the snap tracker uses, byte for byte.
TEST_F(ToolBoxOnPromptBar, SnapSwitchesMeanWhatTheTrackerReads) {
  for (int b = 1; b < 8; ++b) {
    std::fill(std::begin(Model().snapOptions), std::end(Model().snapOptions), 'N');
    Model().snapOptions[b] = 'Y';
    EXPECT_EQ(DescribeSnapOptions(), SnapOptions::Describe()) << b;
  }
  ClickItem(box, kTbSnapOn);
  EXPECT_EQ(SnapOptions().enabled(), 'Y');
}

}  // namespace
