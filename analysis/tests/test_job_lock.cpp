// One job folder, one run: a second kavelrun on a job whose run is in progress is refused at once
// (LIB-11, status 2) and the first run's results equal a clean run's; a module started alone on the
// locked job is refused the same way; a killed run leaves no lock; and a run over the files an earlier
// run left (each longer than this run writes it) gives the clean run's files, none of them partly
// overwritten.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <analysislib/job_lock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

using kjob::kBin;

struct Folder : kjob::ScratchFolder {
  explicit Folder(const std::string& tag) : ScratchFolder("kavellock_" + tag) {}
};

// A program of bin started in dir with the job name, its screen to dir/<log>, in a process group of its
// own (so that a kill reaches the programs it starts); the pid, not waited for.
// With as_user, the program runs as that user (the caller being the superuser).
pid_t start(const std::string& program, const std::string& job, const fs::path& dir, const std::string& log,
            uid_t as_user = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    if (as_user != 0 && (::setgid(as_user) != 0 || ::setuid(as_user) != 0)) ::_exit(126);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::FILE* f = std::fopen(log.c_str(), "wb");
    if (!f) ::_exit(127);
    ::dup2(::fileno(f), 1);
    ::dup2(::fileno(f), 2);
    ::unsetenv(alib::kJobLockVariable);
    const std::string path = kBin + "/" + program;
    ::execl(path.c_str(), program.c_str(), job.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

int run(const std::string& program, const std::string& job, const fs::path& dir, const std::string& log = "screen.log",
        uid_t as_user = 0) {
  return finish(start(program, job, dir, log, as_user));
}

// True once another process holds the job's lock (probed without taking it for long).
bool locked(const fs::path& dir, const std::string& job) {
  alib::JobLock probe;
  return probe.take(dir.string(), job) == alib::JobLock::State::busy;
}

void wait_until_locked(const fs::path& dir, const std::string& job, pid_t runner) {
  for (int i = 0; i < 6000 && !locked(dir, job); ++i) {
    int st;
    ASSERT_EQ(::waitpid(runner, &st, WNOHANG), 0) << "the run ended before it was seen holding its job";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(locked(dir, job));
}

// The folder's files, text files without the lines that carry the date, time or run time of a run.
std::map<std::string, std::string> results(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".log") continue;
    std::string bytes = kjob::slurp(e.path());
    const bool text =
        name.size() > 4 && (bytes.find("DATE:") != std::string::npos || name.substr(name.size() - 4) == ".RCD");
    if (text) {
      std::istringstream in(bytes);
      std::string line, kept;
      while (std::getline(in, line))
        if (line.find("DATE:") == std::string::npos && line.find("TIME:") == std::string::npos &&
            line.find(" AT ") == std::string::npos && line.find("Time for running") == std::string::npos)
          kept += line + "\n";
      bytes = kept;
    }
    out[name] = bytes;
  }
  return out;
}

void expect_same_results(const std::map<std::string, std::string>& got,
                         const std::map<std::string, std::string>& want) {
  for (const auto& [name, bytes] : want) {
    const auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name << " is missing";
    EXPECT_TRUE(it->second == bytes) << name << " differs from the clean run's (" << it->second.size() << " against "
                                     << bytes.size() << " bytes)";
  }
  for (const auto& [name, bytes] : got) EXPECT_TRUE(want.count(name)) << name << " is not in the clean run";
}

// The sample building (Ritz vectors, response spectrum, steel frames and their check): a chain of six
// programs, each of which writes job files the next reads.
class JobLock : public ::testing::Test {
 protected:
  static inline Folder* clean = nullptr;
  static inline std::map<std::string, std::string> want;
  static void SetUpTestSuite() {
    clean = new Folder("clean");
    fs::copy_file(sample(), clean->dir / "BUILD3");
    ASSERT_EQ(run("kavelrun", "BUILD3", clean->dir, "run.log"), 0) << kjob::slurp(clean->dir / "run.log");
    want = results(clean->dir);
  }
  static void TearDownTestSuite() {
    delete clean;
    clean = nullptr;
  }
  static fs::path sample() { return fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3"; }
};

TEST_F(JobLock, SecondRunOfAJobInProgressIsRefusedAndTheFirstIsClean) {
  Folder f("twice");
  fs::copy_file(sample(), f.dir / "BUILD3");
  // The second run is started while the first holds the job; the first is held still meanwhile, so
  // that the second surely meets the run in progress however the two are scheduled.
  const pid_t first = start("kavelrun", "BUILD3", f.dir, "first.log");
  wait_until_locked(f.dir, "BUILD3", first);
  ::kill(first, SIGSTOP);
  const int second = run("kavelrun", "BUILD3", f.dir, "second.log");
  ::kill(first, SIGCONT);
  EXPECT_EQ(finish(first), 0) << kjob::slurp(f.dir / "first.log");
  const std::string refusal = kjob::slurp(f.dir / "second.log");
  EXPECT_EQ(second, 2) << refusal;
  EXPECT_NE(refusal.find("LIB-11"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("In Progress"), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("exit status"), std::string::npos) << "no program of the refused chain ran\n" << refusal;
  expect_same_results(results(f.dir), want);
}

TEST_F(JobLock, ModuleStartedAloneOnALockedJobIsRefusedAndTouchesNothing) {
  Folder f("alone");
  for (const auto& e : fs::directory_iterator(clean->dir)) fs::copy_file(e.path(), f.dir / e.path().filename());
  const std::map<std::string, std::string> before = results(f.dir);
  {
    alib::JobLock held;  // a run of the job in progress
    ASSERT_EQ(held.take(f.dir.string(), "BUILD3"), alib::JobLock::State::held);
    for (const char* program : {"kavelcore", "vecmodes", "kavelspec", "girderforce", "garv"}) {
      EXPECT_EQ(run(program, "BUILD3", f.dir, "alone.log"), 2) << program;
      const std::string out = kjob::slurp(f.dir / "alone.log");
      EXPECT_NE(out.find("LIB-11"), std::string::npos) << program << "\n" << out;
      fs::remove(f.dir / "alone.log");
    }
  }
  expect_same_results(results(f.dir), before);
  // Released, the module runs as in the chain.
  EXPECT_EQ(run("garv", "BUILD3", f.dir, "alone.log"), 0) << kjob::slurp(f.dir / "alone.log");
}

TEST_F(JobLock, KilledRunLeavesNoLockBehind) {
  Folder f("killed");
  fs::copy_file(sample(), f.dir / "BUILD3");
  const pid_t first = start("kavelrun", "BUILD3", f.dir, "killed.log");
  wait_until_locked(f.dir, "BUILD3", first);
  ::kill(-first, SIGKILL);  // kavelrun and the program it runs
  finish(first);
  for (int i = 0; i < 2000 && locked(f.dir, "BUILD3"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(locked(f.dir, "BUILD3"));
  EXPECT_EQ(run("kavelrun", "BUILD3", f.dir, "again.log"), 0) << kjob::slurp(f.dir / "again.log");
  expect_same_results(results(f.dir), want);
}

// Every file of the clean run, made longer by a tail of other bytes, as a run of a larger job would have
// left it: the rerun replaces each file whole.
TEST_F(JobLock, RunOverLongerFilesOfAnEarlierRunEqualsACleanRun) {
  Folder f("stale");
  std::string stale;
  while (stale.size() < 70000) stale += "<stale tail of an earlier run>";
  for (const auto& e : fs::directory_iterator(clean->dir)) {
    const fs::path to = f.dir / e.path().filename();
    fs::copy_file(e.path(), to);
    if (to.filename() != "BUILD3" && to.extension() != ".log" && to.extension() != ".LCK")
      std::ofstream(to, std::ios::binary | std::ios::app) << stale;
  }
  // A scratch file that the run removes at its end.
  std::ofstream(f.dir / "BUILD3.TEM", std::ios::binary) << stale;
  EXPECT_EQ(run("kavelrun", "BUILD3", f.dir, "rerun.log"), 0) << kjob::slurp(f.dir / "rerun.log");
  std::map<std::string, std::string> got = results(f.dir);
  // The run record keeps the earlier runs' lines in front of this one's.
  got.erase("BUILD3.RCD");
  std::map<std::string, std::string> w = want;
  w.erase("BUILD3.RCD");
  for (const auto& [name, bytes] : got) EXPECT_EQ(bytes.find("<stale tail"), std::string::npos) << name;
  expect_same_results(got, w);
}

// A lock that cannot be taken refuses the run (LIB-17, status 2) before any job file is written: a
// dangling symbolic link in place of the lock file, a loop of links, and another user's lock file that
// this user may not open (mode 600 in a folder open to all). The superuser opens every file whatever its
// mode, so that case runs as the unprivileged user "nobody" there; another user runs it on a file of
// mode 000, which its owner cannot open either.
TEST_F(JobLock, LockThatCannotBeTakenRefusesTheRunAndWritesNothing) {
  const uid_t nobody = 65534;
  struct Case {
    const char* kind;
    void (*make)(const fs::path& lck);
    bool other_user;
  } cases[] = {
      {"dangling symbolic link", [](const fs::path& lck) { fs::create_symlink("no/such/folder/BUILD3.LCK", lck); },
       false},
      {"loop of symbolic links", [](const fs::path& lck) { fs::create_symlink(lck.filename(), lck); }, false},
      {"another user's lock file",
       [](const fs::path& lck) {
         std::ofstream(lck).put('\0');
         ::chmod(lck.c_str(), ::geteuid() == 0 ? 0600 : 0000);
       },
       true},
  };
  for (const Case& c : cases) {
    for (const char* program : {"kavelrun", "kavelcore", "garv"}) {
      const std::string what = std::string(c.kind) + ", " + program;
      Folder f("unopenable");
      for (const auto& e : fs::directory_iterator(clean->dir))
        if (e.path().extension() != ".LCK") fs::copy_file(e.path(), f.dir / e.path().filename());
      c.make(f.dir / "BUILD3.LCK");
      const uid_t as_user = c.other_user && ::geteuid() == 0 ? nobody : 0;
      if (as_user != 0) {
        // A folder open to all, in a parent that the other user can pass.
        fs::permissions(f.dir, fs::perms::all);
        for (const auto& e : fs::directory_iterator(f.dir))
          if (e.path().filename() != "BUILD3.LCK") fs::permissions(e.path(), fs::perms::all);
      }
      const std::map<std::string, std::string> before = results(f.dir);
      const int status = run(program, "BUILD3", f.dir, "refused.log", as_user);
      const std::string out = kjob::slurp(f.dir / "refused.log");
      EXPECT_EQ(status, 2) << what << "\n" << out;
      EXPECT_NE(out.find("LIB-17"), std::string::npos) << what << "\n" << out;
      EXPECT_NE(out.find("BUILD3.LCK"), std::string::npos) << what << "\n" << out;
      fs::remove(f.dir / "refused.log");
      std::map<std::string, std::string> after = results(f.dir);
      expect_same_results(after, before);
    }
  }
}

}  // namespace
