// analysis/ProcessManager: CProcessManager, which runs the analysis chain of a job and starts programs.
//
// The chain, run in the job's folder with the job name and the memory switch "/M:n" (n megabytes):
//   kavelcore; the eigen module the data file asks for (RITZ -> vecmodes, LANCZOS -> krylmodes,
//   EIGEN -> subspmodes); timemarch for STEP or DYNAMIC; the recovery program of every element group
//   the job record lists after kavelcore (FRAME beamforce, SFRAME girderforce, VFRAME taperforce, CFRAME
//   warpforce, SPRING linkforce, TRUSS barforce, PIPE tubeforce, SHELL plateforce, PLANE flatstress,
//   SOL8R hexaforce, SOL21 quadhexforce, S16E incompforce, THREED blockforce); garv when steel frames
//   are present. The chain stops at the first program that ends with status 2 or more.
// Programs are looked up in kavelPath (the folder of the running program unless KAVEL_PATH is set),
// by name, case-insensitively, with or without ".EXE". They are started without a shell (fork and
// exec with an argument vector); a program that is not there is reported as missing.
//
// ComputeKavelData returns at once: the chain runs on a worker thread, and its end is reported to the
// receiver given last to SetProcessManagerWnd as the end-of-analysis message (wParam 1 on success).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <analysislib/job_name.h>

// The install folder of the system's programs.
extern std::string kavelPath;

// End-of-analysis message number (WM_USER + 1003).
inline constexpr unsigned kAnalysisDoneMessage = 0x7EB;

// Where the end of the chain is delivered; the window layer implements it by posting the message.
class CProcessManagerReceiver {
 public:
  virtual ~CProcessManagerReceiver() = default;
  virtual void PostMessage(unsigned message, long wParam, long lParam) = 0;
};

// One program of the chain and how it ended.
struct ChainStep {
  std::string program;  // name as the chain knows it (kavelcore, vecmodes ...)
  std::string path;     // file found in kavelPath; empty when missing
  int status = -1;      // exit status; -1 not run, -2 missing, -3 could not be started
};

// Starts the program at `path` with the arguments in `folder` (empty: the current one) without
// waiting: a double fork, so the program is not the caller's child and outlives it. False when it
// cannot be started.
bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder);
// What StartDetachedProgram runs in its place when set: tests record the start there instead of
// running the program. Empty (the default): the real start.
using DetachedProgramStarter =
    std::function<bool(const std::string& path, const std::vector<std::string>& args, const std::string& folder)>;
void SetDetachedProgramStarter(DetachedProgramStarter starter);

class CProcessManager {
 public:
  CProcessManager();
  ~CProcessManager();
  CProcessManager(const CProcessManager&) = delete;
  CProcessManager& operator=(const CProcessManager&) = delete;

  // Job name (the file name without folder and extension, upper-cased) and job folder from the path
  // of the project file or of the job's system file. A file name that breaks the job-name rule
  // (analysislib/job_name.h) leaves the job name and folder empty, so that no chain or program runs for it;
  // JobNameRefusal then states the rule it breaks.
  void SetFullPathName(const std::string& path);
  // The message of the refused name of the last SetFullPathName ("" when the name was accepted).
  std::string JobNameRefusal() const;
  // True while another run of the job holds its lock (analysislib/job_lock.h): a chain started now would
  // be refused. Probed without keeping the lock.
  bool JobInProgress() const;
  // True when the job's lock can be neither created nor opened and taken (a dangling link in place of
  // JOB.LCK, another user's lock file): a chain started now would be refused with LIB-17.
  bool JobLockUnavailable() const;
  // Memory size in megabytes from the node count.
  void SetMemoryAccordNodes(int nodes);
  void SetProcessManagerWnd(CProcessManagerReceiver* receiver);
  // Starts the chain and returns at once (false when a chain is still running or no job is set).
  bool ComputeKavelData(int flag);
  // Starts a program of kavelPath with one argument in the folder, without waiting. False when the
  // program is missing or cannot be started.
  bool AddOneProcess(const std::string& program, const std::string& argument, const std::string& folder, int flag1,
                     int flag2);

  // Runs the whole chain in the calling thread; progress(step) is called after each program.
  // Returns true when no program stopped the chain and none was missing. The chain holds the job's
  // lock (analysislib/job_lock.h) throughout; when another run holds it, nothing is started, steps
  // stay empty and ChainRefusal gives the coded message.
  bool RunChain(std::vector<ChainStep>& steps, const std::function<void(const ChainStep&)>& progress);
  // The coded message ("LIB-11 ...") of the last chain refused because another run of the job holds
  // its lock, "" when it was not refused; ChainRefusalChinese the same text in Chinese.
  std::string ChainRefusal() const;
  std::string ChainRefusalChinese() const;
  // Waits for a running chain (tests and orderly exit).
  void Wait();

  char m_JobName[alib::kJobNameBytes + 1] = {};  // job name with its terminating NUL
  std::string m_JobFolder;                       // job folder, empty while no job is set
  int m_nMemory = 64;                            // megabytes handed to each module as /M:n

 private:
  mutable std::mutex m_lock;
  CProcessManagerReceiver* m_pReceiver = nullptr;
  std::thread m_worker;
  std::atomic<bool> m_running{false};
  alib::JobNameFault m_JobNameFault = alib::JobNameFault::empty;
  std::string m_JobNameRefused;
  std::string m_ChainRefused, m_ChainRefusedZh;
};

// Programs of the chain that follow kavelcore for the data file and the job record of a job folder.
std::vector<std::string> PlanChainAfterCore(const std::string& folder, const std::string& job);
// Node count N of the data file's SYSTEM segment (0 when the file, the segment or N is missing).
int DataFileNodeCount(const std::string& folder, const std::string& job);
// Full path of a program in kavelPath ("" when missing).
std::string FindProgram(const std::string& name);
// Runs a program without a shell and waits: its exit status, -3 when it could not be started.
int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder);
// The same for a program of a chain that holds the job's lock on descriptor lock_fd (-1: none): the
// program inherits the descriptor and finds it named in KAVEL_JOB_LOCK.
int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder, int lock_fd);
