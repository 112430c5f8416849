// The analysis core as a process: it starts through the service library's main program, so its print
// file names the drive the job record keeps, its run ends with the timing line, and its argument errors
// carry the codes and exit statuses of every module (compared with the library's test module).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Proc {
  int status;
  std::string out;
};

Proc run(const std::string& program, const std::string& args) {
  Proc r{-1, ""};
  if (FILE* p = ::popen(("LC_ALL=C " + program + " " + args + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first coded-message heading of a run's screen output ("## ERROR:LIB-02").
std::string heading(const std::string& out) {
  const size_t a = out.find("## ");
  if (a == std::string::npos) return "";
  return out.substr(a, out.find(' ', out.find(':', a)) - a);
}

struct Folder {
  fs::path dir, old;
  Folder() {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("kavelcore_prog_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~Folder() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

const char* kCantilever =
    "SYSTEM:\r\nN=2 L=1 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\nLOADS\r\n2 L=1 F=0 0 -10 0 0 0\r\n\r\n"
    "JOINT\r\n1 C=0 0 0\r\n2 C=4 0 0\r\n\r\nFRAME\r\n1 0 0 O=2\r\n1 N=1 B=0.5 0.3 E=3E7 C=0\r\n"
    "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\r\n";

TEST(CoreProgram, PrintFileHeadingTimingLineAndStatus) {
  Folder f;
  std::ofstream("TINY", std::ios::binary) << kCantilever;
  const Proc p = run(KAVELCORE, "tiny");
  ASSERT_EQ(p.status, 0) << p.out;
  // The directory starts with "/", not a letter: the record keeps drive C.
  EXPECT_NE(slurp("TINY.COR").find("OUTPUT PRINT FILE NAME = C:TINY.COR"), std::string::npos);
  EXPECT_EQ(slurp("TINY.COR").find("/:"), std::string::npos);
  const std::string rcd = slurp("TINY.RCD");
  EXPECT_NE(rcd.find("--- KAVELCORE"), std::string::npos);
  EXPECT_NE(rcd.find("Time for running ="), std::string::npos);
  // The record the core writes names the job and the drive.
  const std::string sys = slurp("TINY.SYS");
  ASSERT_EQ(sys.size(), 936u);
  EXPECT_EQ(sys.substr(4, 4), "TINY");
  EXPECT_EQ(sys[15], 'C');
  // Without a job name the core takes the job of SYSTEM, which the first run left.
  EXPECT_EQ(run(KAVELCORE, "/M:1").status, 0);
}

TEST(CoreProgram, ArgumentErrorsAreThoseOfEveryModule) {
  Folder f;
  // Without a job name and without SYSTEM both stop as the record reader does.
  EXPECT_EQ(heading(run(KAVELCORE, "/C").out), "## ERROR:LIB-20");
  EXPECT_EQ(run(KAVELCORE, "/C").status, run(ALIB_TESTMOD, "/C").status);
  // A job whose record exists, so that the switches are examined.
  std::ofstream("JOB", std::ios::binary) << kCantilever;
  ASSERT_EQ(run(KAVELCORE, "JOB").status, 0);
  struct Case {
    const char* args;
    int status;
    const char* code;
  } cases[] = {
      {"LONGJOBNAME", 2, "## ERROR:LIB-02"},
      {"JOB /M:ABC", 2, "## ERROR:LIB-03"},
      {"JOB /ARGUMENTLONGERTHANTWENTY", 2, "## ERROR:LIB-01"},
  };
  for (const Case& c : cases) {
    const Proc core = run(KAVELCORE, c.args);
    const Proc mod = run(ALIB_TESTMOD, c.args);
    EXPECT_EQ(core.status, c.status) << c.args << "\n" << core.out;
    EXPECT_EQ(heading(core.out), c.code) << c.args << "\n" << core.out;
    EXPECT_EQ(core.status, mod.status) << c.args;
    EXPECT_EQ(heading(core.out), heading(mod.out)) << c.args;
  }
}

}  // namespace
