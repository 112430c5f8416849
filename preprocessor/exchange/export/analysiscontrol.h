// analysiscontrol: the analyse command's run of the analysis chain and the iteration of the
// one-way (tension-only and compression-only) beam-columns and springs.
//
// RunAnalysis shows the options, deletes the job's old results, exports the model and hands the
// job to the process manager, which returns at once and reports the end of the chain with the
// message 0x7EB (wParam 1: success) through its receiver interface. The control object is that
// receiver: the message is queued by the process manager's thread and handled on the user
// interface thread by DispatchPending (called from the window layer's message pump), which
// calls OnAnalysisDone. OnAnalysisDone either starts the next step of the iteration or ends the
// run.
//
// The iteration works the result items one by one (load cases, displacement combinations,
// load combinations): after each run it reads the axial forces of the one-way members of the
// current item, switches off members whose force has the wrong sign (and on again those whose
// force has the right sign), rewrites the data file and runs the chain again until nothing
// switches or the step limit is reached. The converged results of every item are copied into
// twin files named after the result file with "~" appended, which replace the result files at
// the end.
#pragma once

#include <filesystem>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/ProcessManager.h"
#include "model/othersections.h"
#include "model/vekstore.h"
#include "base/CString.h"

// The calls the control makes of the process manager (an interface, so that tests can watch
// the order and run the chain themselves).
class AnalysisRunner {
 public:
  virtual ~AnalysisRunner() = default;
  virtual void SetMemoryAccordNodes(int nodes) = 0;
  virtual void SetFullPathName(const std::string& path) = 0;
  virtual int& MemorySize() = 0;
  virtual void SetProcessManagerWnd(CProcessManagerReceiver* receiver) = 0;
  virtual bool ComputeKavelData(int flag) = 0;
  // True while another run of the job (kavelrun, another Vek) is in progress in its folder.
  virtual bool JobInProgress() { return false; }
  // True when the job's lock file can be neither created nor opened and locked: no chain would start.
  virtual bool JobLockUnavailable() { return false; }
};
// The process-wide process manager behind the interface.
AnalysisRunner& TheAnalysisRunner();
// Replaces it (tests); nullptr puts the process manager back.
void SetAnalysisRunner(AnalysisRunner* runner);

class CAnalysisControl;

// The analysis options dialog's model (dialog 279, "KAVEL分析选项对话框"): the memory field and
// the iteration check boxes with their enabled and shown states.
class CAnalysisOptionDlg {
 public:
  CAnalysisOptionDlg(AnalysisRunner* pm, CAnalysisControl* control);
  // Sets the check boxes and their states from the control and the eigen and time-history
  // options.
  void OnInitDialog();
  // OK: the memory size goes to the process manager, the two flags to the control.
  void OnOK();

  AnalysisRunner* pm;
  CAnalysisControl* control;
  int memory = 0;              // 1422, megabytes
  int iterateCases = 1;        // 1414 "工况位移"
  int iterateDispComb = 1;     // 1415 "组合位移"
  int forceComb = 1;           // 1122 "组合内(应)力": always iterated, never enabled
  int noIteration = 0;         // 1466 "不需要迭代分析"
  bool iterationShown = true;  // static 1022 and the four check boxes
  bool enabledCases = true, enabledDispComb = true, enabledForceComb = false, enabledNoIteration = true;
};

// What the window shell installs for the analysis options, a session part of the model store.
struct AnalysisControlShellHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // How the window layer runs the options dialog: kIdOk or kIdCancel. Null (headless): Cancel.
  int (*runOptionDialog)(CAnalysisOptionDlg& dlg) = nullptr;
};
inline AnalysisControlShellHooks& AnalysisControlHooks() { return Model().part<AnalysisControlShellHooks>(); }

class CAnalysisControl : public CProcessManagerReceiver {
 public:
  CAnalysisControl() = default;
  ~CAnalysisControl() override;

  // Runs the dialog, exports and starts the chain. false when nothing was started (the dialog
  // was cancelled or the export failed).
  bool RunAnalysis(const CString& path);
  // The end of one run of the chain; always -1.
  long OnAnalysisDone(long wParam, long lParam);

  // From the process manager's thread: queues the message.
  void PostMessage(unsigned message, long wParam, long lParam) override;
  // On the user-interface thread: handles the queued messages; the number handled.
  int DispatchPending();
  // True until the run has ended (the window would be destroyed then).
  bool IsActive() const { return m_active; }

  bool CollectSwitchMembers();
  void ResetSwitchStates();
  int ReadMemberForces();
  void SaveConvergedResults();
  void ReplaceResultsByConverged();
  void DeleteOldResults();
  void ShowIterationProgress();

  CString m_path;
  std::vector<int32_t> m_frames;   // one-way beam-columns
  std::vector<int32_t> m_springs;  // one-way straight springs
  uint8_t m_limitReached = 0;
  // When the chain was last started: a run record older than that is another run's.
  std::filesystem::file_time_type m_chainStart{};
  uint8_t m_combinationsAlike = 0;
  uint8_t m_noCombinations = 0;
  uint8_t m_kind = 1;  // 1 load combination, 2 displacement combination, 3 load case
  uint8_t m_iterateCases = 1, m_iterateDispComb = 1;
  int16_t m_item = 1, m_step = 1, m_stepLimit = 15;

 private:
  void EndRun(long wParam);
  // Job file of an extension ("DIS" ...) and the job's base path.
  std::string JobFile(const char* ext) const;
  std::string JobBase() const;
  // The coded errors that the chain's modules wrote into the run record (NAME.RCD) since the chain
  // was started: each "## ERROR:" or "## FATAL ERROR:" heading with its message line. Empty when
  // there are none or the record is older.
  CString RunRecordErrors() const;
  // Writes the data file for the current kind (its combination lists emptied meanwhile).
  bool ExportForKind(int fromAnalysis, int renumber, int library);
  bool CountsOfJob(int& LC, int& DC, int& FC, int& nodes, int& m);

  bool m_active = false;
  std::mutex m_queueLock;
  std::deque<std::pair<long, long>> m_queue;
};
