// Tool box driven headless through its controls: the values every command reads, the lists that
// follow the current operation, the storey, load-case, layer and snap controls, and node
// generation and loading reading what the tool box chose.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/balloon.h"
#include "commandline/dialogstack.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/toolstate.h"
#include "model/nodes.h"
#include "model/projectfile.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "ui/testhooks.h"
#include "desktop/valueeditdlg.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace {

class ToolBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModel(Model());
    SetDefaultSettings(Model());
    Model().ResetStartupRecords();
    Model().storeyConfig.Reset();
    Model().part<PromptBarHooks>() = PromptBarHooks();
    Model().part<ToolBoxHooks>() = ToolBoxHooks();
    Tools() = ToolState();
    CurrentOperationCode() = 0;
    VekView().workPlaneKind = 1;
    VekView().planPlatformHeight = 0;
    ScriptedUI().Clear();
    m_backend.m_quiet = true;
    AfxSetBackend(&m_backend);
    m_view.CreateHandle(nullptr, 0, WndKind::View);
    s_view = &m_view;
    SetBalloonViewProvider([]() { return s_view; });
    PromptBarHooks& h = PromptBarLink();
    h.restartOperation = [this](int wanted) { m_restarts.push_back(wanted); };
    h.updatePrompt = [this] { ++m_updates; };
    m_box = new ToolBox(nullptr);
    ASSERT_TRUE(m_box->Create(&kToolBoxTpl, nullptr));
    ASSERT_EQ(TheToolBox(), m_box);
  }
  void TearDown() override {
    DestroyIfWindow(m_box);  // deletes itself
    EXPECT_EQ(TheToolBox(), nullptr);
    SetBalloonViewProvider(nullptr);
    m_view.DestroyWindow();
    AfxSetBackend(nullptr);
    CurrentOperationCode() = 0;
    VekView().workPlaneKind = 1;
    VekView().planPlatformHeight = 0;
    Model().storeyConfig.Reset();
    VekView().viewport = ViewRect();
    VekView().transform = ViewTransform();
    Model().part<PromptBarHooks>() = PromptBarHooks();
    Model().part<ToolBoxHooks>() = ToolBoxHooks();
    Tools() = ToolState();
    ScriptedUI().Clear();
  }
  CString Text(UINT id) { return m_box->GetDlgItem(id)->GetWindowText(); }
  CString Entry(UINT id, int i) {
    CString s;
    static_cast<CComboBox*>(m_box->GetDlgItem(id))->GetLBText(i, s);
    return s;
  }
  int Sel(UINT id) { return m_box->GetDlgItem(id)->m_curSel; }
  bool Shown(UINT id) { return m_box->GetDlgItem(id)->IsWindowVisible(); }
  // The operation code changes and the idle update runs.
  void Operation(int code) {
    CurrentOperationCode() = code;
    UpdateDialogControlsOf();
  }
  void UpdateDialogControlsOf() {
    CCmdUI ui;
    ui.m_nID = kTbSnapOn;
    m_box->OnCmdMsg(kTbSnapOn, (int)CN_UPDATE_COMMAND_UI, &ui);
  }
  static CWnd* s_view;
  CScriptedBackend m_backend;
  CWnd m_view;
  ToolBox* m_box = nullptr;
  std::vector<int> m_restarts;
  int m_updates = 0;
};
CWnd* ToolBoxTest::s_view = nullptr;

TEST_F(ToolBoxTest, GenerationListFollowsTheOperation) {
  EXPECT_FALSE(Shown(kTbGeneration));  // no operation
  EXPECT_FALSE(Shown(kTbCurveKind));
  EXPECT_EQ(m_box->GetCurveKind(), 0);

  // Walls offer continuous generation; the engineer takes it.
  Operation(120);
  ASSERT_TRUE(Shown(kTbGeneration));
  EXPECT_EQ(Entry(kTbGeneration, 1), CString("连续生成"));
  SelectItem(m_box, kTbGeneration, 1);
  EXPECT_EQ(GenerationMethod(), 2);
  EXPECT_EQ(m_restarts, std::vector<int>{1});  // the wall command starts afresh, wanting 1
  EXPECT_EQ(m_updates, 1);
  EXPECT_EQ(CWnd::GetFocus(), &m_view);

  // Columns have no continuous entry: the method falls back to single.
  Operation(81);
  EXPECT_EQ(GenerationMethod(), 1);
  EXPECT_EQ(Sel(kTbGeneration), 0);
  SelectItem(m_box, kTbGeneration, 1);
  EXPECT_EQ(GenerationMethod(), 3);  // "窗口生成"
  Operation(81);                     // the same code: the list is left alone
  EXPECT_EQ(Sel(kTbGeneration), 1);

  // The arc method shows the arc definitions with the first one preselected.
  Operation(80);
  SelectItem(m_box, kTbGeneration, 4);
  EXPECT_EQ(GenerationMethod(), 6);
  EXPECT_TRUE(Shown(kTbCurveKind));
  EXPECT_EQ(m_box->GetCurveKind(), 1);
  EXPECT_EQ(Tools().curveKind, 1);
  SelectItem(m_box, kTbCurveKind, 3);
  EXPECT_EQ(m_box->GetCurveKind(), 4);
  EXPECT_EQ(Tools().curveKind, 4);
  m_restarts.clear();
  SelectItem(m_box, kTbCurveKind, 1);
  EXPECT_EQ(m_restarts, std::vector<int>{0});  // a new definition forgets the points, keeps the count

  // Shells: quadrilateral is entry 1, single point entry 2.
  Operation(160);
  EXPECT_EQ(Sel(kTbGeneration), 0);  // the arc is not offered here
  EXPECT_FALSE(Shown(kTbCurveKind));
  EXPECT_EQ(Tools().curveKind, 0);
  EXPECT_EQ(Entry(kTbGeneration, 2), CString("单点生成板壳"));

  // The arc of an operation without generation methods (806).
  Operation(806);
  EXPECT_FALSE(Shown(kTbGeneration));
  EXPECT_TRUE(Shown(kTbCurveKind));
}

TEST_F(ToolBoxTest, ThreeDPlatformRefusesWindowArcAndSinglePoint) {
  VekView().workPlaneKind = 3;
  for (int code : {81, 80, 160}) {
    SCOPED_TRACE(code);
    Operation(code);
    const int entry = code == 81 ? 1 : code == 80 ? 4 : 2;  // window, arc, single point
    ScriptedUI().Clear();
    SelectItem(m_box, kTbGeneration, entry);
    EXPECT_EQ(ScriptedUI().LastMessage(), CString("立体工作平台下不能使用这种生成方式！"));
    EXPECT_EQ(GenerationMethod(), 1);
    EXPECT_EQ(Entry(kTbGeneration, Sel(kTbGeneration)), CString("单一生成"));
    EXPECT_FALSE(Shown(kTbCurveKind));
  }
  // Line generation is fine there.
  Operation(40);
  ScriptedUI().Clear();
  SelectItem(m_box, kTbGeneration, 1);
  EXPECT_EQ(GenerationMethod(), 4);
  EXPECT_TRUE(ScriptedUI().messages.empty());
}

TEST_F(ToolBoxTest, SelectionAndPickModes) {
  SelectItem(m_box, kTbSelection, 3);
  EXPECT_EQ(SelectionMethod(), 3);
  SelectItem(m_box, kTbPickMode, 0);
  EXPECT_EQ(PickMode(), 0);
  SelectItem(m_box, kTbPickMode, 2);
  EXPECT_EQ(PickMode(), 2);
  // Out-of-range values: the selection method goes back to point, the pick mode shows nothing.
  SelectionMethod() = 7;
  PickMode() = 5;
  m_box->ShowSelectMode();
  m_box->ShowPickMode();
  EXPECT_EQ(SelectionMethod(), 0);
  EXPECT_EQ(Sel(kTbSelection), 0);
  EXPECT_EQ(Sel(kTbPickMode), -1);
}

TEST_F(ToolBoxTest, WorkLevelWithAndWithoutStoreys) {
  VekView().planPlatformHeight = 1.23456789;
  m_box->ShowWorkLevel();
  EXPECT_EQ(Text(kTbStoreyRange), CString("选择层范围无效"));
  EXPECT_EQ(Text(kTbWorkLevel), CString("F5:平台高1.23457"));
  m_box->OnCmdMsg(kTbStorey, (int)CN_UPDATE_COMMAND_UI, nullptr);
  EXPECT_FALSE(Shown(kTbStorey));

  // Three storeys of 3 m.
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = 3;
  for (int i = 0; i < 3; ++i) sc.storeyHeight[i] = 3, sc.storeyElevation[i] = 3.0 * (i + 1);
  sc.currentStorey = 1;
  m_box->ShowWorkLevel();
  EXPECT_EQ(Text(kTbWorkLevel), CString("F5:第 1 层"));
  EXPECT_EQ(Text(kTbStoreyRange), CString("选择1到1层/1"));
  EXPECT_EQ(Entry(kTbStorey, 0), CString("0层 工作层"));
  EXPECT_EQ(Entry(kTbStorey, 3), CString("3层"));
  EXPECT_EQ(Sel(kTbStorey), 1);
  m_box->OnCmdMsg(kTbStorey, (int)CN_UPDATE_COMMAND_UI, nullptr);
  EXPECT_TRUE(Shown(kTbStorey));

  SelectItem(m_box, kTbStorey, 2);
  EXPECT_EQ(sc.currentStorey, 2);
  EXPECT_DOUBLE_EQ(VekView().planPlatformHeight, sc.GetElevation(2));
  EXPECT_EQ(Text(kTbWorkLevel), CString("F5:第 2 层"));
  EXPECT_EQ(sc.storeyShown[3], 1);

  // F5 through the work-level question.
  ScriptedUI().valueAnswers.push_back({3});
  ClickItem(m_box, kTbWorkLevel);
  EXPECT_EQ(sc.currentStorey, 3);
  EXPECT_EQ(Text(kTbWorkLevel), CString("F5:第 3 层"));
  // The storey range question.
  ScriptedUI().valueAnswers.push_back({0, 2, 2});
  ClickItem(m_box, kTbStoreyRange);
  EXPECT_EQ(Text(kTbStoreyRange), CString("选择0到2层/2"));
}

TEST_F(ToolBoxTest, CurrentLoadCaseGoesIntoTheNextNodeLoad) {
  auto answer = [this](const char* text, int button) {
    m_backend.m_dialogScripts.push_back([text, button](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("请输入当前荷载工况"));
      SetItemText(d, kVekValueEdit.firstEditId, text);
      return button;
    });
  };
  answer("3", IDOK);
  ClickItem(m_box, kTbLoadCase);
  EXPECT_EQ(Model().project.currentLoadCase, 3);
  EXPECT_EQ(Text(kTbLoadCase), CString("工况3"));
  answer("9", IDCANCEL);
  ClickItem(m_box, kTbLoadCase);
  EXPECT_EQ(Model().project.currentLoadCase, 3);

  // The node load command puts its load into case 3.
  const NodePoint p{1, 2, 0};
  const int n = AddNode(p);
  ASSERT_GT(n, 0);
  Model().nodes.GetByID(n)->selected = 1;
  Model().nodeLoadInput.component = 3;
  Model().nodeLoadInput.operation = 1;
  Model().nodeLoadInput.value = -10;
  ApplyNodeLoad(Model());
  const ModelNode* node = Model().nodes.GetByID(n);
  ASSERT_NE(node->loads.FindCase(3), nullptr);
  EXPECT_EQ(node->loads.FindCase(1), nullptr);

  for (const char* bad : {"0", "70000", "-2"}) {
    SCOPED_TRACE(bad);
    ScriptedUI().Clear();
    answer(bad, IDOK);
    ClickItem(m_box, kTbLoadCase);
    EXPECT_EQ(ScriptedUI().LastMessage(), CString("工况号必须在1-65535之间!"));
    EXPECT_EQ(Model().project.currentLoadCase, 1);
    EXPECT_EQ(Text(kTbLoadCase), CString("工况1"));
  }
}

TEST_F(ToolBoxTest, GenerationMethodDrivesNodeGeneration) {
  // Node generation by picking with the line method: the points between two picks.
  Operation(40);
  SelectItem(m_box, kTbGeneration, 1);
  ASSERT_EQ(GenerationMethod(), 4);
  ScriptedUI().textAnswers.push_back("5");
  GenerateNodes(Model(), {NodePoint{0, 0, 0}, NodePoint{8, 4, 0}});
  ASSERT_EQ(Model().nodes.GetCount(), 5);
  const ModelNode* mid = nullptr;
  for (int i = 0; i < Model().nodes.GetCount(); ++i)
    if (std::fabs(Model().nodes.GetAt(i)->x - 4) < 1e-9) mid = Model().nodes.GetAt(i);
  ASSERT_NE(mid, nullptr);
  EXPECT_NEAR(mid->y, 2, 1e-9);
  // Back to single: one pick, one node.
  SelectItem(m_box, kTbGeneration, 0);
  GenerateNodes(Model(), {NodePoint{20, 0, 0}});
  EXPECT_EQ(Model().nodes.GetCount(), 6);
  // A new project starts single again.
  GenerationMethod() = 5;
  SetDefaultSettings(Model());
  EXPECT_EQ(GenerationMethod(), 1);
}

TEST_F(ToolBoxTest, LayerChoiceAndTheLayerManager) {
  ASSERT_GE(FindOrAddLayer("梁"), 1);
  m_box->FillLayerCombo();
  EXPECT_EQ(Entry(kTbLayer, 0), CString("!启动图层维护对话框!"));
  EXPECT_EQ(Entry(kTbLayer, 2), CString("梁"));
  SelectItem(m_box, kTbLayer, 2);
  EXPECT_EQ(Model().layers.currentLayer, 1);
  // The manager cancelled: the layer chosen before is shown again.
  int asked = 0;
  ToolBoxLink().editLayers = [&] {
    ++asked;
    return false;
  };
  SelectItem(m_box, kTbLayer, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Sel(kTbLayer), 2);
  EXPECT_EQ(Model().layers.currentLayer, 1);
  // Confirmed after deleting a layer: the list is refilled and the current index clamped.
  ToolBoxLink().editLayers = [] {
    Model().layers.layers.SetSize(1);
    return true;
  };
  SelectItem(m_box, kTbLayer, 0);
  EXPECT_EQ(m_box->GetDlgItem(kTbLayer)->m_items.size(), 2u);
  EXPECT_EQ(Model().layers.currentLayer, 0);
  EXPECT_EQ(Sel(kTbLayer), 1);
}

TEST_F(ToolBoxTest, SnapSwitches) {
  std::fill(std::begin(Model().snapOptions), std::end(Model().snapOptions), 'N');
  Model().snapOptions[kSnapEndPoints] = Model().snapOptions[kSnapGridPoints] = 'Y';
  Model().snapOptions[kSnapTrackPerpendiculars] = 'Y';
  m_box->ShowSnapOptions();
  EXPECT_EQ(Text(kTbSnapOptions), CString("捕捉:端网垂线"));
  ClickItem(m_box, kTbSnapOn);
  EXPECT_TRUE(SnapOptionOn(kSnapEnabled));
  ClickItem(m_box, kTbSnapOn);
  EXPECT_FALSE(SnapOptionOn(kSnapEnabled));
  // The options command, then the text follows.
  ToolBoxLink().editSnapOptions = [] { Model().snapOptions[kSnapMidPoints] = 'Y'; };
  ClickItem(m_box, kTbSnapOptions);
  EXPECT_EQ(Text(kTbSnapOptions), CString("捕捉:端网中垂线"));
}

TEST_F(ToolBoxTest, AxisSymbolOnThePlan) {
  m_box->Paint();
  const CRect r = m_box->GetItemRect(kTbAxis);
  const CDib& dib = m_box->m_paintDib;
  // The vertical arm of the corner runs up the left side in yellow, over black.
  EXPECT_EQ(dib.GetPixel(r.left + 6, r.top + (r.bottom - r.top) / 2), RGB(255, 255, 0));
  EXPECT_EQ(dib.GetPixel(r.left + 14, r.top + 3), RGB(0, 0, 0));

  // On the 3-D platform the model's Z axis points straight up the screen from the centre.
  VekView().workPlaneKind = 3;
  VekView().viewport.right = 640, VekView().viewport.bottom = 480;
  VekView().transform.Refresh(false, true, true);
  m_box->Paint();
  const CPoint c = r.CenterPoint();
  EXPECT_EQ(dib.GetPixel(c.x, c.y - 3), RGB(255, 255, 0));
  EXPECT_EQ(dib.GetPixel(c.x, c.y + 3), RGB(0, 0, 0));
}

}  // namespace
