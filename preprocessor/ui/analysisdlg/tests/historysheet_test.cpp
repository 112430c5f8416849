// The time curve page, the node group loading page and the wave picker, driven through the
// time-history sheet.
#include <gtest/gtest.h>

#include <fstream>

#include "analysisdlg/tests/dlgtest.h"
#include "analysisdlg/historysheet.h"
#include "desktop/valueeditdlg.h"
#include "view/coloroptions.h"
#include "ui/kitresources.h"

namespace {

class HistorySheet : public DialogTest {
 protected:
  void WriteWaves() {
    std::ofstream f(dir + "/dynamic.lib", std::ios::binary);
    f << "Earthquake waves, accelerations in m/s2\r\n"
         "[1] 人工波 A\r\n"
         "N=5 I=3 D=0.02 F=0.1 0.2 0.3\r\n"
         "F=-0.4 -0.5\r\n"
         "\r\n"
         "F=9 9 9\r\n"
         "[2] 人工波 B\r\n"
         "N=2 I=16 D=0\r\n";
  }
  static TimeCurve Curve(int n, std::vector<std::pair<float, float>> p) {
    TimeCurve c;
    c.number = n;
    c.points = std::move(p);
    return c;
  }
  // A script on the time curve page: the tab button to it from the parameter page first.
  void OnCurvePage(std::function<int(CTimeCurvePage*)> s) {
    Script([](CDialog*) { return (int)kSheetTabFirst + 1; });
    Script([s](CDialog* d) { return s(static_cast<CTimeCurvePage*>(d)); });
  }
};

TEST_F(HistorySheet, CurvePageAddsDeletesAndEnablesAndCancelKeepsTheModel) {
  const std::vector<uint8_t> before = BuildProjectImage();
  OnCurvePage([&](CTimeCurvePage* p) {
    const UINT edits[] = {kTcDelete, kTcLibrary, kTcImport, kTcRefresh, kTcPeriod, kTcA, kTcTt};
    for (UINT id : edits) EXPECT_FALSE(Enabled(p, id)) << id;
    EXPECT_TRUE(Enabled(p, kTcAdd) && Enabled(p, kTcCombo));
    EXPECT_EQ(p->m_table.GetCellTextPtr(0, 1), std::string("时间(秒)"));
    EXPECT_EQ(p->m_table.GetCellTextPtr(0, 2), std::string("幅值(y坐标)"));
    Press(p, kTcAdd);
    for (UINT id : edits) EXPECT_TRUE(Enabled(p, id)) << id;
    EXPECT_EQ(Text(p, kTcNumber), CString("1"));
    SetRows(p->m_table, {{"0", "1"}, {"", ""}, {"0.5", ""}, {"", "2"}});
    SetItemText(p, kTcPeriod, "2.5");
    Press(p, kTcAdd);
    EXPECT_EQ(p->m_curves[0].points, (std::vector<std::pair<float, float>>{{0, 1}, {0.5f, 0}, {0, 2}}));
    EXPECT_EQ(p->m_curves[0].period, 2.5f);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditTimeHistory());
  EXPECT_EQ(BuildProjectImage(), before);

  // Curves 1, 2 and 4: the next is 3; deleting the last selects the one before it.
  Model().timeCurves = {Curve(1, {{0, 0}}), Curve(2, {{0, 1}, {1, 2}}), Curve(4, {})};
  OnCurvePage([&](CTimeCurvePage* p) {
    auto* combo = static_cast<CComboBox*>(p->GetDlgItem(kTcCombo));
    EXPECT_EQ(combo->GetCount(), 3);
    CString t;
    combo->GetLBText(2, t);
    EXPECT_EQ(t, CString("4号曲线"));
    Press(p, kTcAdd);
    EXPECT_EQ(Text(p, kTcNumber), CString("3"));
    EXPECT_EQ(combo->GetCurSel(), 2);
    SelectItem(p, kTcCombo, 3);
    Press(p, kTcDelete);
    EXPECT_EQ(p->m_current, 3);
    SelectItem(p, kTcCombo, 1);
    EXPECT_EQ(Rows(p->m_table).size(), 2u);
    return IDOK;
  });
  EXPECT_TRUE(EditTimeHistory());
  ASSERT_EQ(Model().timeCurves.size(), 3u);
  EXPECT_EQ(Model().timeCurves[2].number, 3);
  // Deleting the only curve leaves none and disables the edits.
  Model().timeCurves = {Curve(7, {})};
  OnCurvePage([&](CTimeCurvePage* p) {
    Press(p, kTcDelete);
    EXPECT_EQ(p->m_current, 0);
    EXPECT_FALSE(Enabled(p, kTcPeriod));
    return IDOK;
  });
  EXPECT_TRUE(EditTimeHistory());
  EXPECT_TRUE(Model().timeCurves.empty());
}

TEST_F(HistorySheet, WavePickerListsTheLibraryAndReadsTheChosenWave) {
  WriteWaves();
  Model().timeCurves = {Curve(1, {{0, 5}})};
  // Cancel in the picker reads nothing.
  OnCurvePage([&](CTimeCurvePage* p) {
    Script([](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("地震加速度波曲线信息浏览和选择对话框"));
      EXPECT_EQ(Text(w, IDOK), CString("读入选中的地震加速度波（可用双击代替）"));
      EXPECT_EQ(Text(w, IDCANCEL), CString("不读入任何地震加速度波"));
      auto& list = static_cast<CWaveSelectDlg*>(w)->m_list;
      EXPECT_EQ(list.GetCount(), 2);
      EXPECT_EQ(list.GetText(0), CString("[1] 人工波 A"));
      return IDCANCEL;
    });
    Press(p, kTcLibrary);
    EXPECT_EQ(Rows(p->m_table).size(), 1u);
    // A double click on the first wave reads it at once: the group ends at the empty line.
    Script([](CDialog* w) {
      static_cast<CWaveSelectDlg*>(w)->m_list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
      EXPECT_TRUE(w->IsEnded());
      return IDCANCEL;
    });
    Press(p, kTcLibrary);
    EXPECT_EQ(Rows(p->m_table).size(), 5u);
    EXPECT_EQ(Rows(p->m_table)[4], (std::pair<std::string, std::string>{"0.08", "-0.5"}));
    return IDOK;
  });
  EXPECT_TRUE(EditTimeHistory());
  ASSERT_EQ(Model().timeCurves[0].points.size(), 5u);
  EXPECT_FLOAT_EQ(Model().timeCurves[0].points[2].first, 0.04f);
  // The second wave has a bad I and D: one message with both faults, the curve emptied.
  ui().Clear();
  OnCurvePage([&](CTimeCurvePage* p) {
    Script([](CDialog* w) {
      static_cast<CWaveSelectDlg*>(w)->m_list.SetCurSel(1);
      return IDOK;
    });
    Press(p, kTcLibrary);
    EXPECT_TRUE(p->m_curves[0].points.empty());
    return IDCANCEL;
  });
  EXPECT_FALSE(EditTimeHistory());
  EXPECT_EQ(ui().LastMessage(), CString("每一行的数据个数\"I=\"必须在1-15之间\n时间间隔\"D=\"必须大于1.0E-6\n"));
  EXPECT_EQ(Model().timeCurves[0].points.size(), 5u);
  // Without the library: the reader's two messages and an empty list.
  std::filesystem::remove(dir + "/dynamic.lib");
  ui().Clear();
  TimeCurve c;
  Script([](CDialog* w) {
    EXPECT_EQ(static_cast<CWaveSelectDlg*>(w)->m_list.GetCount(), 0);
    return IDOK;
  });
  EXPECT_FALSE(PickDynamicLibCurve(c));
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1], CString("无法打开DYNAMIC.LIB文件, 此文件必须与当前正在执行的程序放在一个文件夹内！"));
}

TEST_F(HistorySheet, NodeGroupPageDirectionsNodesCurvesAndCopies) {
  MakeStoreys(1, 3.6);
  for (int i = 0; i < 9; ++i) N(i, 0, 0);
  Model().timeCurves = {Curve(1, {{0, 0}, {1, 1}}), Curve(2, {{0, 1}})};
  const std::vector<uint8_t> before = BuildProjectImage();
  Script([](CDialog*) { return (int)kSheetTabFirst + 2; });
  Script([&](CDialog* d) {
    auto* p = static_cast<CNodeGroupPage*>(d);
    EXPECT_FALSE(Enabled(p, kNgNode));
    EXPECT_TRUE(Enabled(p, kNgAdd) && Enabled(p, kNgCombo));
    Press(p, kNgAdd);
    EXPECT_TRUE(Enabled(p, kNgNode));
    EXPECT_EQ(Text(p, kNgNode), CString("-1"));
    EXPECT_EQ(Text(p, kNgAccDir), CString("1"));
    auto* curves = static_cast<CComboBox*>(p->GetDlgItem(kNgCurve));
    EXPECT_EQ(curves->GetCount(), 3);
    CString t;
    curves->GetLBText(0, t);
    EXPECT_EQ(t, CString("不作用荷载曲线(仅指定初始状态)"));
    EXPECT_EQ(curves->GetCurSel(), 2);  // the new entry names curve 2, the last
    auto* list = static_cast<CComboBox*>(p->GetDlgItem(kNgCombo));
    list->GetLBText(0, t);
    EXPECT_EQ(t, CString("作用在-1号节点的2号加载曲线"));
    // Directions: the force and moment normalised, the acceleration kept; node 0 warned.
    const struct {
      UINT id;
      const char* v;
    } in[] = {{kNgForce, "3"}, {kNgForce + 2, "4"}, {kNgAccDir, "2"}, {kNgNode, "0"}};
    for (const auto& i : in) SetItemText(p, i.id, i.v);
    SelectItem(p, kNgCurve, 0);
    Press(p, kNgAdd);
    EXPECT_EQ(Messages(), std::vector<CString>{"输入的节点号不存在，必须对它进行修改！"});
    const HistoryLoad& h = p->m_loads[0];
    EXPECT_FLOAT_EQ(h.forceDir[0], 0.6f);
    EXPECT_FLOAT_EQ(h.forceDir[2], 0.8f);
    EXPECT_EQ(h.forceDir[3] + h.forceDir[4] + h.forceDir[5], 0.0f);
    EXPECT_EQ(h.accelDir[0], 2.0f);
    EXPECT_EQ(h.curve, 0);
    EXPECT_EQ(h.node, 0);
    // Node -2 warns, node 9 does not; then copy to nodes 1..9 step 4.
    SetItemText(p, kNgNode, "-2");
    SelectItem(p, kNgCombo, 0);
    EXPECT_EQ(Messages().size(), 1u);
    SetItemText(p, kNgNode, "9");
    Script([](CDialog* v) {
      EXPECT_EQ(v->GetWindowText(), CString("需要把当前加载组参数拷贝到哪些节点上？"));
      SetItemText(v, kVekValueEdit.firstEditId + 1, "9");
      SetItemText(v, kVekValueEdit.firstEditId + 2, "4");
      return IDOK;
    });
    Press(p, kNgCopy);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(p->m_loads.size(), 5u);
    EXPECT_EQ(p->m_current, 4);
    EXPECT_EQ(Text(p, kNgNode), CString("9"));
    // A first node below 1 copies nothing.
    Script([](CDialog* v) {
      SetItemText(v, kVekValueEdit.firstEditId, "0");
      return IDOK;
    });
    Press(p, kNgCopy);
    EXPECT_EQ(Messages(), std::vector<CString>{"节点号输入错误，不能输入小于1的数字"});
    EXPECT_EQ(p->m_loads.size(), 5u);
    // Deleting the last entry selects the one before.
    Press(p, kNgDelete);
    EXPECT_EQ(p->m_current, 3);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditTimeHistory());
  EXPECT_EQ(BuildProjectImage(), before);
  // A curve added on the curve page can be assigned at once; OK stores both lists.
  Script([](CDialog*) { return (int)kSheetTabFirst + 1; });
  Script([](CDialog* d) {
    Press(d, kTcAdd);
    return (int)kSheetTabFirst + 2;
  });
  Script([&](CDialog* d) {
    auto* p = static_cast<CNodeGroupPage*>(d);
    Press(p, kNgAdd);
    SelectItem(p, kNgCurve, 3);
    SetItemText(p, kNgNode, "5");
    return IDOK;
  });
  EXPECT_TRUE(EditTimeHistory());
  ASSERT_EQ(Model().historyLoads.size(), 1u);
  EXPECT_EQ(Model().historyLoads[0].curve, 3);
  EXPECT_EQ(Model().historyLoads[0].node, 5);
  EXPECT_EQ(Model().timeCurves.size(), 3u);
}

}  // namespace

namespace {

TEST_F(HistorySheet, PreviewDrawsTheCurrentCurve) {
  Model().timeCurves = {Curve(1, {{0, 0}, {1, 2}, {2, -1}}), Curve(2, {{0, 1}})};
  OnCurvePage([&](CTimeCurvePage* p) {
    EXPECT_NE(p->m_preview, nullptr);
    if (!p->m_preview) return IDCANCEL;
    EXPECT_EQ(p->m_preview->GetWindowText(), CString("当前时间曲线示意图"));
    EXPECT_TRUE(p->m_preview->IsWindowVisible());
    EXPECT_EQ(p->m_preview->m_points->size(), 3u);
    SelectItem(p, kTcCombo, 1);  // a curve of one point: hidden
    EXPECT_FALSE(p->m_preview->IsWindowVisible());
    return IDCANCEL;
  });
  EXPECT_FALSE(EditTimeHistory());

  // The picture: axes in the background colour, the polyline in the selection colour through
  // the points' places; a constant curve along the top edge of the plot.
  ViewColors().back = RGB(0, 0, 0);
  ViewColors().items[0] = RGB(255, 0, 0);
  const std::vector<std::pair<float, float>> ramp = {{0, 0}, {1, 2}, {2, 1}}, flat = {{0, 3}, {4, 3}};
  auto* w = new CCurvePreviewDlg(nullptr);
  ASSERT_TRUE(w->Create(&kCurvePreviewTpl, nullptr));
  w->MoveWindow(CRect(0, 0, 245, 175));
  w->SetClientSize(245, 175);
  const CRect r = CCurvePreviewDlg::PlotRect(CRect(0, 0, 245, 175));
  EXPECT_EQ(r, CRect(30, 15, 230, 145));
  w->SetCurve(&ramp);
  w->Paint();
  const double sx = 200.0 / 2, sy = 130.0 / 2;
  // The peak (1, 2) and a point halfway down the second segment.
  EXPECT_EQ(w->m_paintDib.GetPixel((int)(30 + 1 * sx), (int)(145 - 2 * sy)), RGB(255, 0, 0));
  // Halfway along a sloping segment the line passes within a pixel of the exact place.
  const int mx = (int)(30 + 1.5 * sx), my = (int)(145 - 1.5 * sy);
  EXPECT_TRUE(w->m_paintDib.GetPixel(mx, my) == RGB(255, 0, 0) ||
              w->m_paintDib.GetPixel(mx, my + 1) == RGB(255, 0, 0) ||
              w->m_paintDib.GetPixel(mx, my - 1) == RGB(255, 0, 0));
  EXPECT_EQ(w->m_paintDib.GetPixel(30, 80), RGB(0, 0, 0));    // the vertical axis
  EXPECT_EQ(w->m_paintDib.GetPixel(130, 145), RGB(0, 0, 0));  // the horizontal axis
  w->SetCurve(&flat);
  w->Paint();
  EXPECT_EQ(w->m_paintDib.GetPixel(130, 15), RGB(255, 0, 0));
  w->DestroyWindow();
}

}  // namespace
