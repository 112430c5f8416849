// analysis/ProcessManager: the analysis chain and the starting of programs.
#include "analysis/ProcessManager.h"

#include <analysislib/element_kinds.h>
#include <analysislib/file_names.h>
#include <analysislib/job_lock.h>
#include <analysislib/system_record.h>
#include "kavellib/datafile.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

std::string kavelPath = [] {
  if (const char* p = std::getenv("KAVEL_PATH")) return std::string(p);
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string(".");
  std::string s(buf, static_cast<size_t>(n));
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}();

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string strip_exe(const std::string& name) {
  const std::string u = upper(name);
  if (u.size() > 4 && u.compare(u.size() - 4, 4, ".EXE") == 0) return name.substr(0, name.size() - 4);
  return name;
}

// The file of a job in the folder: exact name first, then case-insensitively; "" when none.
std::string job_file(const std::string& folder, const std::string& name) {
  return alib::find_file_nocase((folder.empty() ? std::string(".") : folder) + "/" + name);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const std::string want = strip_exe(name);
  std::string dir = kavelPath;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  std::string found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string f = e->d_name;
      if (!alib::same_file_name(strip_exe(f), want)) continue;
      const std::string p = dir + "/" + f;
      if (::access(p.c_str(), X_OK) == 0) {
        found = p;
        if (f == strip_exe(name) || f == name) break;  // an exact name wins
      }
    }
    ::closedir(d);
  }
  return found;
}

// The argument vector of an exec: the program's path, then its arguments, then a null pointer. Built
// before the fork, since the child may make only async-signal-safe calls; the words own the characters.
struct ExecArgs {
  std::vector<std::string> words;
  std::vector<char*> argv;
  ExecArgs(const std::string& path, const std::vector<std::string>& args) : words{path} {
    words.insert(words.end(), args.begin(), args.end());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
  }
  ExecArgs(const ExecArgs&) = delete;
  ExecArgs& operator=(const ExecArgs&) = delete;
};

// The environment of a chain's program: the caller's, with the job lock's descriptor named in
// KAVEL_JOB_LOCK (any inherited setting of it replaced).
struct ExecEnvironment {
  std::vector<std::string> words;
  std::vector<char*> envp;
  explicit ExecEnvironment(int lock_fd) {
    const std::string key = std::string(alib::kJobLockVariable) + "=";
    for (char** e = environ; e && *e; ++e)
      if (std::strncmp(*e, key.c_str(), key.size()) != 0) words.emplace_back(*e);
    words.push_back(key + std::to_string(lock_fd));
    for (std::string& w : words) envp.push_back(w.data());
    envp.push_back(nullptr);
  }
  ExecEnvironment(const ExecEnvironment&) = delete;
  ExecEnvironment& operator=(const ExecEnvironment&) = delete;
};

int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder) {
  return RunProgram(path, args, folder, -1);
}

int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder, int lock_fd) {
  ExecArgs exec(path, args);
  std::unique_ptr<ExecEnvironment> env;
  if (lock_fd >= 0) env = std::make_unique<ExecEnvironment>(lock_fd);
  const std::string dir = folder.empty() ? "." : folder;
  const pid_t pid = ::fork();
  if (pid < 0) return -3;
  if (pid == 0) {
    // Child: only async-signal-safe calls between fork and exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (env) {
      alib::JobLock::inherit_in_child(lock_fd);
      ::execve(path.c_str(), exec.argv.data(), env->envp.data());
    } else {
      ::execv(path.c_str(), exec.argv.data());
    }
    ::_exit(127);
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return -3;
  if (WIFEXITED(st)) return WEXITSTATUS(st) == 127 ? -3 : WEXITSTATUS(st);
  return 3;  // ended by a signal: as a fatal stop
}

std::vector<std::string> PlanChainAfterCore(const std::string& folder, const std::string& job) {
  std::vector<std::string> plan;
  // Eigen and step modules from the segments of the data file, found as the modules find them.
  bool ritz = false, lanczos = false, eigen = false, step = false, spectrum = false;
  DKavelDataFile data;
  if (const std::string df = job_file(folder, job); !df.empty() && data.Open(df.c_str(), 1)) {
    ritz = data.GotoSection("RITZ");
    lanczos = data.GotoSection("LANCZOS");
    eigen = data.GotoSection("EIGEN");
    step = data.GotoSection("STEP") || data.GotoSection("DYNAMIC");
    spectrum = data.GotoSection("SPEC");
  }
  if (ritz)
    plan.push_back("vecmodes");
  else if (lanczos)
    plan.push_back("krylmodes");
  else if (eigen)
    plan.push_back("subspmodes");
  // The response spectrum combines the modes just computed (NAME.CQC), before any program reads them.
  if (spectrum && (ritz || lanczos || eigen)) plan.push_back("kavelspec");
  if (step) plan.push_back("timemarch");
  // Recovery programs of the element groups in the job record.
  bool steel = false;
  alib::JobRecord r;
  if (const std::string sys = job_file(folder, job + ".SYS"); !sys.empty() && alib::read_job_record_file(sys, r)) {
    const int ngroups = std::clamp<int32_t>(r.int4, 0, alib::kGroups);
    // The core's combination phase completes the wall forces and the displacement combinations with the
    // earthquake and time-history results, once these exist.
    bool walls = false;
    for (int g = 0; g < ngroups; ++g) walls |= r.group_types[g] == 5 && r.group_counts[g] >= 1;
    if (((spectrum && (ritz || lanczos || eigen)) || step) && (walls || data.GotoSection("COMBINATION")))
      plan.push_back("kavelcomb");
    for (const alib::ElementKind& k : alib::element_kinds())
      for (int g = 0; g < ngroups; ++g) {
        if (r.group_counts[g] >= 1 && r.group_types[g] == k.type) {
          if (k.program) plan.push_back(k.program);  // walls: the core writes their forces itself
          steel |= k.type == 30;
          break;
        }
      }
  }
  if (steel) plan.push_back("garv");
  return plan;
}

int DataFileNodeCount(const std::string& folder, const std::string& job) {
  DKavelDataFile data;
  const std::string df = job_file(folder, job);
  int nodes = 0;
  if (!df.empty() && data.Open(df.c_str(), 1) && data.GotoSection("SYSTEM") && data.ReadOneLine() &&
      !data.ExtractInts("N", 1, &nodes))
    nodes = 0;
  return nodes;
}

CProcessManager::CProcessManager() = default;

CProcessManager::~CProcessManager() { Wait(); }

void CProcessManager::SetFullPathName(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  const size_t slash = p.rfind('/');
  m_JobFolder = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : p.substr(0, slash));
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  std::memset(m_JobName, 0, sizeof m_JobName);
  m_JobNameFault = alib::check_job_name(file);
  m_JobNameRefused = file;
  if (m_JobNameFault != alib::JobNameFault::none) {  // refused whole, never cut to fit: no job set
    m_JobFolder.clear();
    return;
  }
  m_JobNameRefused.clear();
  file = upper(file);
  std::memcpy(m_JobName, file.data(), file.size());
}

bool CProcessManager::JobInProgress() const {
  if (!m_JobName[0]) return false;
  alib::JobLock probe;
  return probe.take(m_JobFolder, m_JobName) == alib::JobLock::State::busy;
}

bool CProcessManager::JobLockUnavailable() const {
  if (!m_JobName[0]) return false;
  alib::JobLock probe;
  return probe.take(m_JobFolder, m_JobName) == alib::JobLock::State::unavailable;
}

std::string CProcessManager::ChainRefusal() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_ChainRefused;
}

std::string CProcessManager::ChainRefusalChinese() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_ChainRefusedZh;
}

std::string CProcessManager::JobNameRefusal() const {
  return m_JobNameFault == alib::JobNameFault::none ? std::string()
                                                    : alib::job_name_message(m_JobNameFault, m_JobNameRefused).en;
}

void CProcessManager::SetMemoryAccordNodes(int nodes) {
  // About 4 KB per node for the modules' work arrays, at least 64 MB, below 2 GB.
  const long mb = 64 + static_cast<long>(std::max(nodes, 0)) / 256;
  m_nMemory = static_cast<int>(std::min<long>(mb, 2047));
}

void CProcessManager::SetProcessManagerWnd(CProcessManagerReceiver* receiver) {
  std::lock_guard<std::mutex> g(m_lock);
  m_pReceiver = receiver;
}

bool CProcessManager::RunChain(std::vector<ChainStep>& steps, const std::function<void(const ChainStep&)>& progress) {
  const std::string job = m_JobName;
  const std::vector<std::string> args{job, "/M:" + std::to_string(m_nMemory)};
  steps.clear();
  m_ChainRefused.clear();
  if (job.empty()) return false;  // no job, or a name the job-name rule refused: nothing is started
  // One chain at a time on the job: the lock is held from before the first program to after the last,
  // and each program inherits it.
  alib::JobLock lock;
  if (const alib::JobLock::State state = lock.take(m_JobFolder, job); state != alib::JobLock::State::held) {
    const alib::JobLockMessage m = alib::job_lock_message(state, job);
    std::lock_guard<std::mutex> g(m_lock);
    m_ChainRefused = m.code + " " + m.en;
    m_ChainRefusedZh = m.zh;
    return false;
  }
  bool ok = true;
  auto run = [&](const std::string& name) {
    ChainStep s;
    s.program = name;
    s.path = FindProgram(name);
    if (s.path.empty()) {
      s.status = -2;
      ok = false;
    } else {
      s.status = RunProgram(s.path, args, m_JobFolder, lock.descriptor());
      if (s.status == -3 || s.status >= 2) ok = false;
    }
    steps.push_back(s);
    if (progress) progress(s);
    return s.status >= 0 && s.status < 2;
  };
  if (!run("kavelcore")) return false;
  for (const std::string& p : PlanChainAfterCore(m_JobFolder, job)) {
    const bool fine = run(p);
    if (!fine && steps.back().status != -2) return false;  // a stop ends the chain; a missing program does not
  }
  return ok;
}

bool CProcessManager::ComputeKavelData(int /*flag*/) {
  if (m_JobName[0] == 0 || m_running.exchange(true)) return false;
  if (m_worker.joinable()) m_worker.join();
  m_worker = std::thread([this] {
    std::vector<ChainStep> steps;
    const bool ok = RunChain(steps, nullptr);
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_pReceiver) m_pReceiver->PostMessage(kAnalysisDoneMessage, ok ? 1 : 0, 0);
    }
    m_running = false;
  });
  return true;
}

namespace {
DetachedProgramStarter& DetachedStarter() {
  static DetachedProgramStarter starter;
  return starter;
}
}  // namespace

void SetDetachedProgramStarter(DetachedProgramStarter starter) { DetachedStarter() = std::move(starter); }

bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder) {
  if (DetachedStarter()) return DetachedStarter()(path, args, folder);
  ExecArgs exec(path, args);
  const std::string dir = folder.empty() ? "." : folder;
  // Double fork: the started program is not our child, so nothing waits for it.
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const pid_t g = ::fork();
    if (g != 0) ::_exit(g < 0 ? 1 : 0);
    ::setsid();
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execv(path.c_str(), exec.argv.data());
    ::_exit(127);
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

bool CProcessManager::AddOneProcess(const std::string& program, const std::string& argument, const std::string& folder,
                                    int /*flag1*/, int /*flag2*/) {
  const std::string path = FindProgram(program);
  if (path.empty()) return false;
  std::vector<std::string> args;
  if (!argument.empty()) args.push_back(argument);
  return StartDetachedProgram(path, args, folder);
}

void CProcessManager::Wait() {
  if (m_worker.joinable()) m_worker.join();
}
