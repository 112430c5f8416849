// The analysis control and the one-way iteration on a braced portal with tension-only braces,
// run through the real analysis chain by a process manager stand-in that records its calls.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "analysis/ProcessManager.h"
#include "analysislib/job_lock.h"
#include "model/othersections.h"
#include "model/promptlink.h"
#include "model/vekstore.h"
#include "export/analysiscontrol.h"
#include "export/tests/exporttest.h"
#include "kavelresult/DResult.h"

namespace {

// Runs the chain synchronously in the job folder and posts the end message, as the process
// manager does from its thread; keeps the calls and a copy of NAME.DIS per (kind, item) run.
class RecordingRunner : public AnalysisRunner {
 public:
  void SetMemoryAccordNodes(int n) override { calls.push_back("SetMemoryAccordNodes " + std::to_string(n)); }
  void SetFullPathName(const std::string& p) override {
    calls.push_back("SetFullPathName");
    pm.SetFullPathName(p);
  }
  int& MemorySize() override { return pm.m_nMemory; }
  void SetProcessManagerWnd(CProcessManagerReceiver* r) override {
    calls.push_back(r ? "SetProcessManagerWnd control" : "SetProcessManagerWnd none");
    receiver = r;
  }
  bool JobInProgress() override { return pm.JobInProgress(); }
  bool JobLockUnavailable() override { return pm.JobLockUnavailable(); }
  bool ComputeKavelData(int) override {
    calls.push_back("ComputeKavelData");
    std::vector<ChainStep> steps;
    bool ok = pm.RunChain(steps, [](const ChainStep&) {});
    if (ok && control) runs[{control->m_kind, control->m_item}] = ExportTest::ReadText("FRAME.DIS");
    if (receiver) receiver->PostMessage(kAnalysisDoneMessage, ok ? 1 : 0, 0);
    return true;
  }
  CProcessManager pm;
  CProcessManagerReceiver* receiver = nullptr;
  CAnalysisControl* control = nullptr;
  std::vector<std::string> calls;
  std::map<std::pair<int, int>, std::string> runs;
};

class Iteration : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    doc.SetProjectPath((dir + "/FRAME.PRJ").c_str(), false);
    kavelPath = std::filesystem::path(KAVELRUN).parent_path().string();
    SetAnalysisRunner(&runner);
    AnalysisControlHooks().runOptionDialog = [](CAnalysisOptionDlg&) { return static_cast<int>(kIdOk); };
  }
  void TearDown() override {
    SetAnalysisRunner(nullptr);
    AnalysisControlHooks().runOptionDialog = [](CAnalysisOptionDlg&) { return static_cast<int>(kIdCancel); };
    ExportTest::TearDown();
  }
  // A portal 6 m wide and 4 m high with two crossing braces; 100 kN at the top left along +X
  // in case 1 and along -X in case 2. Returns the numbers of the braces (1-4, 2-3).
  std::pair<int, int> Build(bool braces) {
    MakeProperties();
    int a = N(0, 0, 0), b = N(6, 0, 0), c = N(0, 0, 4), d = N(6, 0, 4);
    Model().nodes.GetByID(a)->restraint = Model().nodes.GetByID(b)->restraint = 63;
    AddFrameElement(c, a, false);
    AddFrameElement(d, b, false);
    AddFrameElement(c, d, false);
    std::pair<int, int> br{0, 0};
    if (braces) {
      br.first = AddFrameElement(d, a, false);
      br.second = AddFrameElement(c, b, false);
      F(br.first).axialOnly = F(br.second).axialOnly = 1;
    }
    Vector6 push, pull;
    push.v[0] = 100, pull.v[0] = -100;
    Model().nodes.GetByID(c)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(push)));
    Model().nodes.GetByID(c)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddNodeLoadVector(pull)));
    Combination c1, c2;
    c1.items.AddItem(1, 1.0f);
    c2.items.AddItem(2, 1.0f);
    Model().loadCombinations = {c1, c2};
    Model().dispCombinations.clear();
    Model().project.SelfWeightFromMaterials = 0;
    return br;
  }
  static std::vector<double> CaseDisp(const std::string& base, int k) {
    DResult r;
    std::vector<double> d(4 * 6, 0.0);
    if (!r.SetFileName(base.c_str(), 0)) return {};
    r.GetOneCondDisp(k, d.data());
    return d;
  }
  RecordingRunner runner;
};

TEST_F(Iteration, TensionOnlyBracesConvergeToTheFrameWithoutTheCompressedBrace) {
  auto [b1, b2] = Build(true);
  CAnalysisControl ctl;
  runner.control = &ctl;
  ASSERT_TRUE(ctl.RunAnalysis((dir + "/FRAME.PRJ").c_str()));
  ASSERT_EQ(ctl.m_frames, (std::vector<int32_t>{b1, b2}));
  for (int guard = 0; guard < 100 && ctl.IsActive(); ++guard) ctl.DispatchPending();
  ASSERT_FALSE(ctl.IsActive());
  EXPECT_EQ(ui().statusTexts.back(), CString("计算完成！"));
  EXPECT_EQ(F(b1).switchedOff, 0);  // every member on again at the end
  // Calls: setup, one run per step, the end.
  ASSERT_GE(runner.calls.size(), 5u);
  EXPECT_EQ(runner.calls[0], "SetMemoryAccordNodes 4");
  EXPECT_EQ(runner.calls[1], "SetFullPathName");
  EXPECT_EQ(runner.calls[2], "SetProcessManagerWnd control");
  EXPECT_EQ(runner.calls.back(), "SetProcessManagerWnd none");
  // Load case 1 and 2 (kind 3), then the two load combinations (kind 1): each needs a first
  // run and a run with the compressed brace off, so at least 8 runs.
  int runs = 0;
  for (auto& c : runner.calls) runs += c == "ComputeKavelData";
  EXPECT_GE(runs, 8);
  EXPECT_TRUE(runner.runs.count({3, 1}) && runner.runs.count({3, 2}) && runner.runs.count({1, 2}));
  EXPECT_FALSE(std::filesystem::exists(dir + "/FRAME.DIS~"));
  const std::string dis = ReadText(dir + "/FRAME.DIS");
  std::vector<double> it1 = CaseDisp(dir + "/FRAME", 1), it2 = CaseDisp(dir + "/FRAME", 2);
  ASSERT_FALSE(it1.empty());

  // The converged record of each load case is that of the run in which its item converged.
  const std::string& r1 = runner.runs[{3, 1}];
  const std::string& r2 = runner.runs[{3, 2}];
  ASSERT_EQ(r1.size(), dis.size());
  ASSERT_EQ(r2.size(), dis.size());
  const size_t rec = dis.size() / 2;
  EXPECT_EQ(dis.substr(0, rec), r1.substr(0, rec));
  EXPECT_EQ(dis.substr(rec, rec), r2.substr(rec, rec));

  // The frames without the compressed brace, analysed directly.
  for (int k = 1; k <= 2; ++k) {
    ClearModel(Model());
    Model().loadCombinations.clear();
    Build(true);
    FrameData().table.RemoveID(k == 1 ? b2 : b1);  // +X pushes: brace 2-3 is compressed in case 1
    F(k == 1 ? b1 : b2).axialOnly = 0;
    F(k == 1 ? b1 : b2).releases[0] = F(k == 1 ? b1 : b2).releases[1] = 100;
    F(k == 1 ? b1 : b2).releases[3] = F(k == 1 ? b1 : b2).releases[4] = F(k == 1 ? b1 : b2).releases[5] = 100;
    Model().nodes.GetByID(3)->elementCount = Model().nodes.GetByID(3)->elementCount;  // counts unchanged: no free node
    ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1));
    std::string cmd = std::string(KAVELRUN) + " FRAME > run.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir + "/run.txt");
    std::vector<double> ref = CaseDisp(dir + "/FRAME", k);
    const std::vector<double>& got = k == 1 ? it1 : it2;
    double scale = 0;
    for (double v : ref) scale = std::max(scale, std::fabs(v));
    ASSERT_GT(scale, 0);
    for (size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(got[i], ref[i], 1e-6 * scale) << "case " << k << " dof " << i;
  }
}

// A run of the job in progress in its folder (kavelrun from a shell, another Vek): the analysis command
// says so and leaves the job's files and the running chain alone.
TEST_F(Iteration, RunOfTheJobInProgressIsNeitherDisturbedNorJoined) {
  Build(true);
  { std::ofstream(dir + "/FRAME.DIS") << "old"; }
  {
    alib::JobLock running;
    ASSERT_EQ(running.take(dir, "FRAME"), alib::JobLock::State::held);
    CAnalysisControl ctl;
    EXPECT_FALSE(ctl.RunAnalysis((dir + "/FRAME.PRJ").c_str()));
    EXPECT_EQ(ui().LastMessage(), CString("该工程的分析正在进行中, 请等待其结束后再分析!"));
    EXPECT_EQ(ReadText(dir + "/FRAME.DIS"), "old");
    EXPECT_EQ(std::count(runner.calls.begin(), runner.calls.end(), "ComputeKavelData"), 0);
  }
  // Once it has ended the command runs.
  CAnalysisControl ctl;
  runner.control = &ctl;
  EXPECT_TRUE(ctl.RunAnalysis((dir + "/FRAME.PRJ").c_str()));
  EXPECT_EQ(std::count(runner.calls.begin(), runner.calls.end(), "ComputeKavelData"), 1);
  EXPECT_NE(ReadText(dir + "/FRAME.DIS"), "old");
}

// A lock file that cannot be opened (a dangling symbolic link in its place): the command says so,
// deletes none of the job's results and starts no chain.
TEST_F(Iteration, JobWhoseLockCannotBeTakenIsNeitherDeletedNorRun) {
  Build(true);
  { std::ofstream(dir + "/FRAME.DIS") << "old"; }
  std::filesystem::create_symlink("no/such/folder/FRAME.LCK", dir + "/FRAME.LCK");
  CAnalysisControl ctl;
  EXPECT_FALSE(ctl.RunAnalysis((dir + "/FRAME.PRJ").c_str()));
  EXPECT_EQ(ui().LastMessage(), CString("该工程的锁文件既不能建立也不能打开加锁, 不能开始分析!"));
  EXPECT_EQ(ReadText(dir + "/FRAME.DIS"), "old");
  EXPECT_EQ(std::count(runner.calls.begin(), runner.calls.end(), "ComputeKavelData"), 0);
  std::filesystem::remove(dir + "/FRAME.LCK");
}

TEST_F(Iteration, CancelledDialogDeletesNothingAndFailedChainEndsTheRun) {
  Build(true);
  std::filesystem::path old = dir + "/FRAME.DIS";
  { std::ofstream(old) << "old"; }
  AnalysisControlHooks().runOptionDialog = [](CAnalysisOptionDlg&) { return static_cast<int>(kIdCancel); };
  CAnalysisControl ctl;
  EXPECT_FALSE(ctl.RunAnalysis((dir + "/FRAME.PRJ").c_str()));
  EXPECT_TRUE(std::filesystem::exists(old));
  // Modes requested: no iteration offered, one run.
  Model().eigen.computeModes = 1;
  CAnalysisOptionDlg dlg(&runner, &ctl);
  ctl.CollectSwitchMembers();
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.noIteration, 1);
  EXPECT_FALSE(dlg.enabledNoIteration);
  EXPECT_EQ(dlg.iterateCases, 0);
  // A chain that fails ends the run with its message and leaves no twin.
  ctl.m_path = (dir + "/FRAME.PRJ").c_str();
  { std::ofstream(dir + "/FRAME.DIS~") << "twin"; }
  ctl.OnAnalysisDone(0, 0);
  EXPECT_EQ(ui().statusTexts.back(), CString("计算过程非正常结束！"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/FRAME.DIS~"));
  EXPECT_EQ(ReadText(dir + "/FRAME.DIS"), "twin");
  // With a prompt bar the outcome goes to its prompt line, remembered, and not to the status pane.
  std::vector<CString> prompts;
  PromptBarLink().setPrompt = [&](const CString& text, bool typing, bool remember) {
    EXPECT_FALSE(typing);
    EXPECT_TRUE(remember);
    prompts.push_back(text);
  };
  const size_t statusShown = ui().statusTexts.size();
  ctl.OnAnalysisDone(0, 0);
  ctl.OnAnalysisDone(1, 0);
  PromptBarLink() = PromptBarHooks();
  EXPECT_EQ(prompts, (std::vector<CString>{"计算过程非正常结束！", "计算完成！"}));
  EXPECT_EQ(ui().statusTexts.size(), statusShown);
}

}  // namespace

namespace {

// A chain that stops says why: the run record's coded message and the nodes it names are shown
// with the abnormal end; a run record older than the chain is another run's and is not shown.
TEST_F(Iteration, StoppedChainShowsTheRunRecordsCodedMessage) {
  Build(true);
  CAnalysisControl ctl;
  ctl.m_path = (dir + "/FRAME.PRJ").c_str();
  // A beam held in translation at both ends twists freely: the core stops on a zero pivot.
  {
    std::ofstream(dir + "/FRAME", std::ios::binary)
        << "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 0 0 0\n2 R=1 1 1 0 0 0\n\n"
           "JOINT\n1 C=0 0 0\n2 C=4 0 0\n\nFRAME\n1 0 0\n1 N=1 B=0.5 0.3 E=3E7\n"
           "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n\n";
  }
  ctl.m_chainStart = std::filesystem::last_write_time(dir + "/FRAME");
  const std::string cmd = "cd " + dir + " && " + KAVELRUN + " FRAME > run.txt 2>&1";
  ASSERT_NE(std::system(cmd.c_str()), 0);
  ui().Clear();
  ctl.OnAnalysisDone(0, 0);
  ASSERT_EQ(ui().messages.size(), 1u) << ReadText(dir + "/run.txt") << Model().project.jobName;
  const std::string shown = ui().LastMessage().GetString();
  EXPECT_EQ(shown.rfind("计算过程非正常结束！\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("ERROR:CORE-05"), std::string::npos) << shown;
  EXPECT_NE(shown.find("RX"), std::string::npos) << shown;
  EXPECT_EQ(ui().statusTexts.back(), CString("计算过程非正常结束！"));
  // The same record seen from a later chain that stopped before the core ran.
  { std::ofstream(dir + "/later.txt") << "later"; }
  ctl.m_chainStart = std::filesystem::last_write_time(dir + "/later.txt");
  ui().Clear();
  ctl.OnAnalysisDone(0, 0);
  EXPECT_TRUE(ui().messages.empty());
}

TEST_F(Iteration, OnlyOneWayMembersAndStraightSpringsAreSwitched) {
  auto [b1, b2] = Build(true);
  F(b2).axialOnly = 0;
  NodeSpring straight, torsion;
  straight.number = 1, straight.node1 = 3, straight.kind = 0, straight.oneWay = 2, straight.stiffness = 100;
  straight.direction[0] = 1;
  torsion.number = 2, torsion.node1 = 4, torsion.kind = 1, torsion.oneWay = 1, torsion.stiffness = 100;
  Model().springs.Add(straight);
  Model().springs.Add(torsion);
  CAnalysisControl ctl;
  EXPECT_TRUE(ctl.CollectSwitchMembers());
  EXPECT_EQ(ctl.m_frames, (std::vector<int32_t>{b1}));
  EXPECT_EQ(ctl.m_springs, (std::vector<int32_t>{1}));
  F(b1).switchedOff = 1;
  Model().springs.GetByID(1)->switchedOff = 1;
  ctl.ResetSwitchStates();
  EXPECT_EQ(F(b1).switchedOff, 0);
  EXPECT_EQ(Model().springs.GetByID(1)->switchedOff, 0);
  // A member switched off is written with its stiffness scaled down.
  F(b1).switchedOff = 1;
  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 0));
  EXPECT_NE(Plain(ReadText(dir + "/FRAME")).find("R=1 1 0 1 1 1 EGRF=1E-10 "), std::string::npos);
}

}  // namespace
