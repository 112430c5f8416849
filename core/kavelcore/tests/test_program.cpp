// The analysis core as a process: it starts through the service library's main program, so its print
// file heading names the file without a drive (the job record keeps one for its layout), its run ends
// with the timing line, and its argument errors
// carry the codes and exit statuses of every module (compared with the library's test module).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kavelcore/tests/job_folder.h"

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

struct Folder : kt::JobFolder {
  Folder() : kt::JobFolder("kavelcore_prog") {}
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
  EXPECT_NE(slurp("TINY.COR").find("OUTPUT PRINT FILE NAME = TINY.COR      \r\n"), std::string::npos);
  EXPECT_EQ(slurp("TINY.COR").find("C:TINY"), std::string::npos);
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

namespace {

TEST(CoreProgram, EveryBadLineIsReportedWithItsNumberAndText) {
  Folder f;
  struct Bad {
    int line;
    const char* text;
    const char* code;
  } bad[] = {
      {5, "1 R=1 1 2(1,3(2))", "LIB-43"},
      {8, "2 L=1 F=0 0 -7.0X 0 0 0", "LIB-45"},
      {9, "2 L=1 F=1) 0 0 0 0 0", "LIB-44"},
      {13, "2 C=4 0 0/0", "LIB-42"},
      {19, "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0X L=0 ACT=1", "LIB-45"},
      {21, "9 C=1 1 1", "CORE-15"},
  };
  const std::string text =
      "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 2(1,3(2))\n\nLOADS\n2 L=1 F=0 0 -7.0X 0 0 0\n"
      "2 L=1 F=1) 0 0 0 0 0\n\nJOINT\n1 C=0 0 0\n2 C=4 0 0/0\n\nFRAME\n1 0 0 O=2\nC property line\n"
      "1 N=1 B=0.5 0.3 E=3E7 C=0\n1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0X L=0 ACT=1\n\n9 C=1 1 1\n";
  std::ofstream("BAD", std::ios::binary) << text;
  const Proc p = run(KAVELCORE, "BAD");
  EXPECT_EQ(p.status, 2) << p.out;
  const std::string cor = slurp("BAD.COR");
  for (const Bad& b : bad) {
    const std::string n = std::to_string(b.line);
    const std::string report =
        "Error appears in Line #" + std::string(6 - n.size(), ' ') + n + "\r\n" + b.text + "\r\n";
    const size_t at = cor.find(report);
    ASSERT_NE(at, std::string::npos) << b.text << "\n" << cor;
    EXPECT_EQ(cor.find(std::string("## ERROR:") + b.code, at), at + report.size() + 2) << b.text;
  }
  EXPECT_NE(cor.find("6 Bad Line(s) In The Data File"), std::string::npos) << cor;
  EXPECT_FALSE(fs::exists("BAD.SYS"));

  // A keyword nobody reads is a warning with its line; the run goes on and ends with status 1.
  std::ofstream("WARN", std::ios::binary)
      << "SYSTEM:\nN=2 L=1\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 FF=10 F=0 0 -1 0 0 0\n\nJOINT\n1 C=0 0 0\n"
         "2 C=4 0 0\n\nFRAME\n1 0 0 O=2\n1 N=1 B=0.5 0.3 E=3E7 C=0\n1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n";
  // A load beyond the range of a real number is a bad line, not an infinite load.
  std::ofstream("HUGE", std::ios::binary)
      << "SYSTEM:\nN=2 L=1\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 F=0 0 -1E400 0 0 0\n\nJOINT\n1 C=0 0 0\n"
         "2 C=4 0 0\n\nFRAME\n1 0 0 O=2\n1 N=1 B=0.5 0.3 E=3E7 C=0\n1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n";
  const Proc h = run(KAVELCORE, "HUGE");
  EXPECT_EQ(h.status, 2) << h.out;
  EXPECT_NE(slurp("HUGE.COR").find("2 L=1 F=0 0 -1E400 0 0 0\r\n\r\n## ERROR:LIB-46"), std::string::npos)
      << slurp("HUGE.COR");
  EXPECT_FALSE(fs::exists("HUGE.SYS"));

  const Proc w = run(KAVELCORE, "WARN");
  EXPECT_EQ(w.status, 1) << w.out;
  EXPECT_NE(slurp("WARN.COR").find("## WARNING:CORE-53"), std::string::npos);
  EXPECT_NE(slurp("WARN.COR").find("Keyword \"FF\" Is Not Known In Segment LOADS, Line 8: 2 L=1 FF=10"),
            std::string::npos);
}

}  // namespace
