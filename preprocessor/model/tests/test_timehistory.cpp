// Time-history data: the DYNAMIC/STEP segment, the library sections read back by the record
// reader, project section 14 in the current and the older forms, and the curve imports.
#include <cstring>

#include "model/nodes.h"
#include "model/othersections.h"
#include "model/timehistory.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "model/tests/vektest.h"

namespace {

// Drives HistoryData and TimeCurve through their public entry points and checks exact text, bytes
// and messages. Curves, applications and settings all live in the global Model(), so each test
// fills that store, calls a writer or reader, then inspects the store and the messages recorded by
// ui(). The base SetUp empties the model and moves into a scratch folder, which is why the tests
// can use bare file names. Writing the segment also renumbers the curves in the store, so the
// order of writing and checking matters.
class TimeHistory : public VekStoreTest {
 protected:
  void SetUp() override {
    VekStoreTest::SetUp();
    // The clear hook for this data empties only the curve and application tables, so the settings
    // are reset separately.
    Model().history = HistoryData();
  }
  // Curve of n points: times 0.1 i, values 0.25 i.
  static TimeCurve Curve(int number, int n) {
    TimeCurve c;
    c.number = number;
    for (int i = 0; i < n; ++i) c.points.emplace_back(0.1f * static_cast<float>(i), 0.25f * static_cast<float>(i));
    return c;
  }
  // Not a pure query: WriteDataSection renumbers curves and applications in the model, and may
  // clear the undo history and post messages.
  static std::string Segment(int nodes) {
    return CaptureFile([&](FILE* f) { Model().history.WriteDataSection(f, nodes); });
  }
};

TEST_F(TimeHistory, ModalSuperpositionSegmentOfTwelvePointsOnAllNodes) {
  Model().history.analysisOn = 1;
  AddTimeCurve(Curve(1, 12));
  // InitHistoryLoad takes the current number of curves as its curve number, so the curve has to be
  // added first; here that gives 1. Its node is -1, which is written as the range 1 to the node
  // count, "1 50".
  HistoryLoad a = InitHistoryLoad();
  a.forceDir[0] = 1;
  Model().historyLoads.push_back(a);
  // Points go out five to a line, so twelve make lines of 5, 5 and 2, and T=12 is the longest
  // curve. The D= group comes from the unit X acceleration direction set by InitHistoryLoad.
  EXPECT_EQ(Segment(50),
            "\nDYNAMIC\n"
            "20 2000 0 T=12 1 D=0.01000 O=1 S=1 K=10 V=1 2 3 4 5 6 7 8 9 10 \n"
            "N=12 J=1.0 T=0 0.1 0.2 0.3 0.4 F=0 0.25 0.5 0.75 1 \n"
            "T=0.5 0.6 0.7 0.8 0.9 F=1.25 1.5 1.75 2 2.25 \n"
            "T=1 1.1 F=2.5 2.75 \n"
            "1 50 L=1 F=1 0 0 0 0 0 D=1 0 0 0 0 0 \n");
}

TEST_F(TimeHistory, CurvesBecomeConsecutiveAndApplicationsFollow) {
  Model().history.analysisOn = 1;
  // Added in descending order on purpose: AddTimeCurve keeps the table sorted by number, so 4
  // takes position 1 and 9 position 2. The renumbering relies on that order, since it sizes its
  // map by the last curve's number.
  AddTimeCurve(Curve(9, 1));
  AddTimeCurve(Curve(4, 1));
  HistoryLoad a = InitHistoryLoad();
  a.node = 7;
  a.curve = 9;
  Model().historyLoads.push_back(a);
  // Records an undo step so that the test can see it vanish: when any curve number changes, the
  // renumbering clears the undo history and marks the model modified.
  Model().undo.BeginGroup();
  Model().undo.Add(new NodeTemperatureUndo(ModelNode()));
  Model().undo.EndGroup();
  ASSERT_TRUE(Model().undo.CanUndo());
  std::string s = Segment(10);
  EXPECT_NE(s.find("\n7 L=2 D=1 0 0 0 0 0 \n"), std::string::npos) << s;
  EXPECT_EQ(Model().timeCurves[0].number, 1);
  EXPECT_EQ(Model().timeCurves[1].number, 2);
  EXPECT_EQ(Model().historyLoads[0].curve, 2);
  EXPECT_FALSE(Model().undo.CanUndo());
  EXPECT_TRUE(ui().modified);
}

TEST_F(TimeHistory, ApplicationOfAMissingCurveIsReportedAndLeftOut) {
  Model().history.analysisOn = 1;
  AddTimeCurve(Curve(3, 2));
  HistoryLoad good = InitHistoryLoad(), bad = InitHistoryLoad();
  good.curve = 3;
  bad.node = 5;
  bad.curve = 1;  // no curve 1 exists; after the renumbering 1 names curve 3
  // With curve 3 as the only curve, the map has three slots and only the third is filled. The good
  // application goes from 3 to 1, while the bad one finds slot 1 empty and is skipped.
  Model().historyLoads = {good, bad};
  std::string s = Segment(10);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], CString("时程分析参数中的作用在5号节点上加载组的曲线编号有问题，请修改此错误输入。"));
  EXPECT_NE(s.find("1 10 L=1 "), std::string::npos);
  EXPECT_EQ(s.find("\n5 "), std::string::npos) << s;
  EXPECT_EQ(Model().historyLoads[1].curve, 1);  // the model keeps what the user typed
}

TEST_F(TimeHistory, StepIntegrationFlagsDampingAndLineContinuation) {
  // The W= flags are 1 for each output kind other than the chosen one, so kind 2 gives 1 0 1. The
  // P= constants depend on the method alone.
  struct Case {
    int method, outputKind;
    const char* head;
  } cases[] = {
      {2, 2, "W=1 0 1 P=0.5 1/6 1.37\n"},
      {3, 1, "W=0 1 1 P=0.5 1/6 2\n"},
      {4, 3, "W=1 1 0 P=0.5 0.25 1\n"},
  };
  for (const Case& c : cases) {
    Model().history = HistoryData();
    Model().history.analysisOn = 1;
    Model().history.method = static_cast<uint8_t>(c.method);
    Model().history.outputKind = static_cast<uint8_t>(c.outputKind);
    Model().timeCurves.clear();
    // A curve without points still needs its own line end after the N= and J= values, or the next
    // record would run on.
    AddTimeCurve(Curve(1, 0));
    HistoryLoad a = InitHistoryLoad();
    a.node = 4;
    a.forceDir = {1, 0, 0, 0, 0, 0};
    a.initialVel = {0, 2, 0, 0, 0, 0};
    a.initialAcc = {0, 0, 3, 0, 0, 0};
    a.nonPropDamping = {0, 0, 0, 0.5f, 0, 0};
    a.rotationCentre = {1, 1, 1};  // modal superposition only
    Model().historyLoads = {a};
    std::string s = Segment(10);
    EXPECT_EQ(s.substr(0, 6), "\nSTEP\n");
    EXPECT_NE(s.find(std::string("S=") + std::to_string(c.outputKind) + " " + c.head), std::string::npos) << s;
    EXPECT_NE(s.find("N=0 J=1.0 \n"), std::string::npos);
    // The break falls before C= by the running count: F= sets it to 7, V= makes 13, A= makes 19.
    // As 19 exceeds 15, the line continues with "&" and the count restarts at 0, leaving room for
    // C= and D=.
    EXPECT_NE(s.find("4 L=1 F=1 0 0 0 0 0 V=0 2 0 0 0 0 A=0 0 3 0 0 0 &\nC=0 0 0 0.5 0 0 D=1 0 0 0 0 0 \n"),
              std::string::npos)
        << s;
  }
  // Sixteen damping ratios with modal superposition: fifteen, the continuation, one.
  Model().history = HistoryData();
  // The curve and application of the last case are still in the model; without them the writer
  // would stop with a message. The fresh settings select modal superposition, the only method that
  // writes D= ratios.
  Model().history.analysisOn = 1;
  Model().history.dampingOn = 1;
  Model().history.rayleighCk = 0.01f;
  // Sixteen is the smallest count that shows the continuation, because "&" is written after the
  // fifteenth ratio only if another follows.
  Model().history.modeDamping.assign(16, 0.05f);
  std::string s = Segment(10);
  std::string D = "E=0.01 0 D=";
  for (int i = 0; i < 15; ++i) D += "0.05 ";
  D += "&\n0.05 \n";
  EXPECT_NE(s.find(D), std::string::npos) << s;
}

TEST_F(TimeHistory, SmallPeriodAndHarmonicWithoutPeriodWriteNoGroups) {
  Model().history.analysisOn = 1;
  TimeCurve c = Curve(1, 1);
  // Below the 0.0001 threshold, so no C= group is written. The S= group needs both harmonicA and
  // harmonicTs above it in magnitude, so harmonicA alone is not enough.
  c.period = 0.00005f;
  c.harmonicA = 2;
  Model().timeCurves = {c};
  Model().historyLoads = {InitHistoryLoad()};
  EXPECT_NE(Segment(3).find("N=1 J=1.0 T=0 F=0 \n"), std::string::npos);
  Model().timeCurves[0].period = 2;
  Model().timeCurves[0].periodStart = 1;
  Model().timeCurves[0].harmonicTs = 0.5f;
  EXPECT_NE(Segment(3).find("N=1 J=1.0 C=2 1 S=2.0000 0 0.5 0 0 0 T=0 F=0 \n"), std::string::npos);
}

TEST_F(TimeHistory, NothingWithoutCurvesOrWhenTheAnalysisIsOff) {
  Model().history.analysisOn = 1;
  AddTimeCurve(Curve(1, 2));
  // A curve but no application: the writer reports this once and leaves the file untouched. With
  // the analysis off it returns before that check, so the second call is silent.
  EXPECT_EQ(Segment(5), "");
  ASSERT_EQ(ui().messages.size(), 1u);
  Model().history.analysisOn = 0;
  Model().historyLoads = {InitHistoryLoad()};
  EXPECT_EQ(Segment(5), "");
}

TEST_F(TimeHistory, LibrarySectionsReadBackWithTheRecordReader) {
  Model().history.analysisOn = 1;
  Model().history.method = 3;
  Model().history.outputKind = 3;
  Model().history.modeNumbers = {1, 2, 3};
  Model().history.modeDamping = {0.05f};
  AddTimeCurve(Curve(8, 3));
  AddTimeCurve(Curve(5, 2));
  HistoryLoad a = InitHistoryLoad();
  a.curve = 8;
  // The data-file segment has no group for initial displacements; they travel only in the
  // library's HISTLOAD section.
  a.initialDisp = {1, 2, 3, 4, 5, 6};
  Model().historyLoads = {a};
  {
    bofstream s("h.dkv");
    s.WriteHeader();
    std::string text = Segment(4);  // renumbers as the export does
    Model().history.WriteLibrary(s);
    ASSERT_EQ(s.Close(), 1);
  }
  bifstream s("h.dkv");
  ASSERT_TRUE(s.ReadHeader());
  ASSERT_TRUE(NextSection(s, "HISTCOMM"));
  DHistory h;
  h.Serialize(s);
  s.EndSection();
  EXPECT_EQ(h.kind, 2);
  // The mask is one bit shifted by the output kind less one, so kind 3 gives 1 << 2 = 4.
  EXPECT_EQ(h.outputMask, 4);
  EXPECT_EQ(h.stepCount, 2000);
  EXPECT_FLOAT_EQ(h.params[1], 1.0f / 6);
  EXPECT_FLOAT_EQ(h.params[2], 2.0f);
  ASSERT_EQ(h.modes.Entries(), 3);
  EXPECT_EQ(h.modes[2].index, 3);
  EXPECT_FLOAT_EQ(h.modes[0].value, 0.05f);
  // Three mode numbers but one damping ratio: modes without a ratio of their own are written with
  // 0.
  EXPECT_FLOAT_EQ(h.modes[2].value, 0.0f);
  ASSERT_TRUE(NextSection(s, "HISTCURV"));
  CSortedIDVector<DHistoryCurve> curves;
  ASSERT_EQ(curves.Read(s), 1);
  s.EndSection();
  ASSERT_EQ(curves.GetCount(), 2);
  // Curve 8 sorts after curve 5, so it is stored second and the application that named 8 now names
  // 2.
  EXPECT_EQ(curves.GetAt(1)->number, 2);
  EXPECT_EQ(curves.GetAt(1)->GetCount(), 3);
  EXPECT_FLOAT_EQ(curves.GetAt(1)->value[2], 0.5f);
  ASSERT_TRUE(NextSection(s, "HISTLOAD"));
  COrderedVector<DHistoryLoad> loads;
  ASSERT_EQ(loads.Read(s), 1);
  ASSERT_EQ(loads.GetCount(), 1);
  EXPECT_EQ(loads.GetAt(0)->curve, 2);
  EXPECT_FLOAT_EQ(loads.GetAt(0)->initialDisp[5], 6.0f);
}

TEST_F(TimeHistory, ProjectSectionRoundTripAndOlderForms) {
  Model().history.stepCount = 500;
  Model().history.modeNumbers = {3, 1};
  Model().history.method = 4;
  TimeCurve c = Curve(7, 3);
  c.harmonicTt = 9;
  AddTimeCurve(c);
  HistoryLoad a = InitHistoryLoad();
  a.curve = 7;
  a.angularAccel = {0, 1, 0};
  a.rotationCentre = {1, 2, 3};
  Model().historyLoads = {a};
  PrjWriter w;
  ProjectSectionSlot(Model(), 14).write(w);
  // In order: seven 4-byte settings, a count and ten mode dampings, a count and two int16 mode
  // numbers, three switches, then a count and the curve (number, point count, three 8-byte points,
  // eight parameters), and a count and one application of 155 bytes.
  ASSERT_EQ(w.Size(), 28u + 4 + 40 + 4 + 4 + 3 + 4 + (4 + 4 + 24 + 32) + 4 + 155);
  std::vector<uint8_t> first = w.Data();
  Model().history = HistoryData();
  Model().timeCurves.clear();
  Model().historyLoads.clear();
  PrjReader r(first.data(), first.size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 14).read(r, 685), 1);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(Model().history.stepCount, 500);
  EXPECT_EQ(Model().history.method, 4);
  EXPECT_FLOAT_EQ(Model().timeCurves.at(0).harmonicTt, 9.0f);
  EXPECT_EQ(Model().historyLoads.at(0).angularAccel[1], 1);
  PrjWriter again;
  ProjectSectionSlot(Model(), 14).write(again);
  // Comparing all bytes also covers the fields that are not checked one by one above.
  EXPECT_EQ(again.Data(), first);

  // Version 650: int16 curve number and 4 skipped bytes; application curve int16 and force
  // factors as bytes.
  PrjWriter old;
  old.Zeros(28);
  old.I32(0);
  old.I32(0);
  old.U8(1), old.U8(1), old.U8(1);
  old.I32(1);
  old.I16(6), old.I32(-1);
  old.I32(1), old.F32(0), old.F32(3);
  old.Zeros(32);
  old.I32(1);
  old.I32(-1), old.I16(6);
  const uint8_t factors[6] = {1, 0, 2, 0, 0, 0};
  old.Bytes(factors, 6);
  // The rest of the old application: four six-value vectors, the acceleration direction, three
  // angular switches and the rotation centre. With node, int16 curve and six factor bytes that
  // makes 135 bytes, against 155 from version 680.
  old.Zeros(4 * 24 + 12 + 3 + 12);
  std::vector<uint8_t> b = old.Data();
  PrjReader r650(b.data(), b.size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 14).read(r650, 650), 1);
  EXPECT_EQ(r650.Remaining(), 0u);
  EXPECT_EQ(Model().timeCurves.at(0).number, 6);
  EXPECT_FLOAT_EQ(Model().timeCurves[0].points.at(0).second, 3.0f);
  EXPECT_EQ(Model().historyLoads.at(0).curve, 6);
  EXPECT_FLOAT_EQ(Model().historyLoads[0].forceDir[2], 2.0f);

  // Before 600: without the obsolete tag nothing is consumed and the data stays.
  const uint8_t other[12] = {'F', 'O', 'O'};
  PrjReader r500(other, sizeof other);
  ASSERT_EQ(ProjectSectionSlot(Model(), 14).read(r500, 500), 1);
  EXPECT_EQ(r500.Pos(), 0u);
  EXPECT_EQ(Model().timeCurves.size(), 1u);
  PrjWriter tmp;
  // Twelve bytes because the tag includes its terminating zero.
  tmp.Bytes("DYNAMIC.TMP", 12);
  tmp.Zeros(16);
  tmp.I32(2);
  // Two 4-byte items to match the count, then 8 and 17 fixed bytes, 4 more from version 400 and 2
  // more from 520. Version 520 takes both additions.
  tmp.Zeros(8 + 8 + 17 + 4 + 2);
  std::vector<uint8_t> t = tmp.Data();
  PrjReader r520(t.data(), t.size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 14).read(r520, 520), 1);
  EXPECT_EQ(r520.Remaining(), 0u);

  // A cut section fails its read instead of inventing records.
  PrjReader cut(first.data(), first.size() - 10);
  EXPECT_EQ(ProjectSectionSlot(Model(), 14).read(cut, 685), 0);
}

TEST_F(TimeHistory, TextCurveImport) {
  // One column at a typed interval; the long line is read whole (a value past character 79 is
  // not cut into a second line).
  {
    std::ofstream f("one.txt");
    f << "1\r\n2\r\n3\r\n4\r\n" << std::string(90, ' ') << "5\r\n\r\n";
  }
  TimeCurve c;
  // Exactly one answer is queued, so the later import of the same file finds none and counts as
  // cancelled.
  ui().valueAnswers.push_back({0.02});
  ASSERT_EQ(c.ImportHistoryCurveFile("one.txt"), 1);
  ASSERT_EQ(c.points.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(c.points[i].first, 0.02f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(c.points[i].second, static_cast<float>(i + 1));
  }
  ASSERT_EQ(ui().messages.size(), 1u);  // the scripted dialog records its title
  EXPECT_EQ(ui().messages[0], CString("等时间间隔的曲线"));
  ui().messages.clear();
  // Two columns; a malformed line is reported by number and gives no point.
  {
    std::ofstream f("two.txt");
    f << "0 1.5\n0.1 2.5\n0.2\n0.3 -1\n";
  }
  ASSERT_EQ(c.ImportHistoryCurveFile("two.txt"), 1);
  ASSERT_EQ(c.points.size(), 3u);
  EXPECT_FLOAT_EQ(c.points[2].first, 0.3f);
  EXPECT_FLOAT_EQ(c.points[2].second, -1.0f);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], CString("荷载数据文件第3行格式有误!"));
  // Cancelled interval, empty first line, missing file: the curve keeps its points.
  EXPECT_EQ(c.ImportHistoryCurveFile("one.txt"), 0);
  {
    std::ofstream f("empty.txt");
    f << "\nx\n";
  }
  // The old points survive because they are cleared only after the file has opened, its first line
  // has given a number and any interval has been entered.
  EXPECT_EQ(c.ImportHistoryCurveFile("empty.txt"), 0);
  EXPECT_EQ(c.ImportHistoryCurveFile("none.txt"), 0);
  EXPECT_EQ(c.points.size(), 3u);
  EXPECT_EQ(ui().messages.back(), CString("无法打开荷载数据文件!"));
}

TEST_F(TimeHistory, WaveLibraryCurve) {
  {
    std::ofstream f("dynamic.lib");
    // A group ends at a blank line or at the next header, so [Short] needs no blank line before
    // it. Groups are picked by a zero-based index in file order.
    f << "[El Centro]\nN=3 I=2 D=0.02 F=1 2\nF=3\n\n[Bad]\nN=1000 I=20 D=0 F=1\n[Short]\nN=5 I=3 D=0.01 F=1 2 3\n";
  }
  TimeCurve c;
  ASSERT_EQ(c.ReadDynamicLibCurve("dynamic.lib", 0), 1);
  ASSERT_EQ(c.points.size(), 3u);
  // A sample's time is its index times D across line ends: the third sample, on the second line,
  // is at 2 x 0.02 = 0.04.
  EXPECT_FLOAT_EQ(c.points[2].first, 0.04f);
  EXPECT_FLOAT_EQ(c.points[2].second, 3.0f);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(c.ReadDynamicLibCurve("dynamic.lib", 1), 0);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], CString("每一行的数据个数\"I=\"必须在1-15之间\n时间间隔\"D=\"必须大于1.0E-6\n"));
  // Fewer samples than N= is a warning only: the three that were read are kept and the call
  // succeeds.
  EXPECT_EQ(c.ReadDynamicLibCurve("dynamic.lib", 2), 1);
  EXPECT_EQ(c.points.size(), 3u);
  EXPECT_EQ(ui().messages.back(), CString("实际读取的数据个数与N=后填写的数据总数不符！"));
  c.points.clear();
  // A marker point: a missing group or file must return before the curve is cleared, so this point
  // has to remain.
  c.points.emplace_back(1.0f, 1.0f);
  EXPECT_EQ(c.ReadDynamicLibCurve("dynamic.lib", 3), 0);
  EXPECT_EQ(ui().messages.back(), CString("读取dynamic.lib文件时发生错误！"));
  EXPECT_EQ(c.ReadDynamicLibCurve("missing.lib", 0), 0);
  EXPECT_EQ(c.points.size(), 1u);
}

}  // namespace
