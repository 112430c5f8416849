// bench_chain: the analysis chain an engineer waits for, timed program by program on a large
// building (towerjob.h): the data file is written into a scratch folder, the core and then every
// program the chain plans after it are started as kavelrun starts them, and last the finished job
// is loaded as Posta opens it. One line per program: wall time, user and system time, peak
// resident memory, exit status; then the sizes of the job files the chain left.
//   bench_chain [--storeys N] [--modes P] [--keep DIR]
// --keep runs in DIR (created) and leaves the job there, e.g. to compare the files of two builds.
// Programs are taken from KAVEL_PATH, else from this program's folder.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ProcessManager.h"
#include "chain/towerjob.h"

namespace {

struct Timed {
  double wall = 0, user = 0, sys = 0;
  long peakKb = 0;
  int status = -1;
};

// Starts PATH ARGS in FOLDER with its output to LOG and waits for it, with its own resource use.
Timed Run(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
          const std::string& log) {
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  Timed t;
  std::fflush(stdout);  // the child's own output goes to the log, not a copy of ours
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return t;
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (!std::freopen(log.c_str(), "a", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(127);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int st = 0;
  rusage ru{};
  while (::wait4(pid, &st, 0, &ru) < 0)
    if (errno != EINTR) return t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.user = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6;
  t.sys = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
  t.peakKb = ru.ru_maxrss;
  t.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  chainbench::Tower tower;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--storeys")
      tower.storeys = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--modes")
      tower.modes = std::max(1, std::atoi(argv[i + 1])), tower.vectors = tower.modes * 3 / 2;
    else if (a == "--keep")
      dir = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: bench_chain [--storeys N] [--modes P] [--keep DIR]\n");
      return 2;
    }
  }
  const bool keep = !dir.empty();
  if (!keep) {
    char tmpl[] = "/tmp/bench_chain_XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dir = tmpl;
  }
  std::filesystem::create_directories(dir);
  const std::string job = "TOWER", log = dir + "/chain.log";
  if (!chainbench::WriteTowerJob(dir + "/" + job, tower)) {
    std::fprintf(stderr, "bench_chain: cannot write %s/%s\n", dir.c_str(), job.c_str());
    return 2;
  }
  CProcessManager pm;
  pm.SetMemoryAccordNodes(DataFileNodeCount(dir, job));
  const std::vector<std::string> args{job, "/M:" + std::to_string(pm.m_nMemory)};
  std::printf("bench_chain: %d storeys, %d equations before restraints, %d modes, /M:%d, in %s, programs from %s\n",
              tower.storeys, chainbench::TowerEquations(tower), tower.modes, pm.m_nMemory, dir.c_str(),
              kavelPath.c_str());
  // The machine may be shared: the load at the start goes with the figures.
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    double l1 = 0, l5 = 0;
    if (std::fscanf(f, "%lf %lf", &l1, &l5) == 2) std::printf("load average %.2f (1 min), %.2f (5 min)\n", l1, l5);
    std::fclose(f);
  }
  std::printf("%-14s %9s %9s %9s %10s %s\n", "program", "wall s", "user s", "sys s", "peak MB", "status");
  Timed total;
  int failed = 0;
  auto step = [&](const std::string& name, const std::vector<std::string>& a) {
    const std::string path = FindProgram(name);
    if (path.empty()) {
      std::printf("%-14s missing\n", name.c_str());
      return true;
    }
    const Timed t = Run(path, a, dir, log);
    std::printf("%-14s %9.2f %9.2f %9.2f %10.1f %d\n", name.c_str(), t.wall, t.user, t.sys, t.peakKb / 1024.0,
                t.status);
    std::fflush(stdout);
    total.wall += t.wall, total.user += t.user, total.sys += t.sys, total.peakKb = std::max(total.peakKb, t.peakKb);
    if (t.status >= 2) ++failed;
    return t.status < 2;
  };
  if (step("kavelcore", args))
    for (const std::string& p : PlanChainAfterCore(dir, job))
      if (!step(p, args)) break;
  if (!failed) step("posta_loadjob", {job + ".SYS"});
  std::printf("%-14s %9.2f %9.2f %9.2f %10.1f %s\n", "total", total.wall, total.user, total.sys, total.peakKb / 1024.0,
              failed ? "failed (see chain.log)" : "");
  std::uintmax_t bytes = 0;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename().string().rfind(job, 0) == 0) bytes += e.file_size(), ++files;
  std::printf("job files: %d, %.1f MB\n", files, bytes / 1048576.0);
  if (!keep) std::filesystem::remove_all(dir);
  return failed ? 1 : 0;
}
