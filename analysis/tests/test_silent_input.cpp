// Input the programs used to take without a word: each case of a small frame job, changed in one
// place, must end with its coded message naming the line (number and text) and with its status; the
// job as written runs clean. And the modes of a small concrete box of walls and slabs, computed by a
// single Lanczos run, must be reported as not converged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

using kjob::kBin;

struct Folder : kjob::ScratchFolder {
  explicit Folder(const std::string& tag) : ScratchFolder("kavelsil_" + tag) {}
};

std::string read_text(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs bin/program JOB in dir; the exit status, the screen output in out.
int run(const std::string& program, const fs::path& dir, std::string& out) {
  const std::string cmd = "cd '" + dir.string() + "' && LC_ALL=C '" + kBin + "/" + program + "' JOB > screen.log 2>&1";
  const int st = std::system(cmd.c_str());
  out = read_text(dir / "screen.log");
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Line numbers are counted by the tests from the text, so the cases can be read beside it.
const char* kFrame =
    "SYSTEM:\n"               // 1
    "N=3 L=2 U=1 0 UNIT=0\n"  // 2
    "\n"
    "RESTRAINT\n"
    "1 R=1 1 1 1 1 1\n"  // 5
    "\n"
    "JOINT\n"
    "1 C=0 0 0\n"
    "2 C=0 0 3\n"
    "3 C=4 0 3\n"  // 10
    "\n"
    "MASS\n"
    "2 M=1 1 0 0 0 0\n"  // 13
    "3 M=1 1 0 0 0 0\n"
    "\n"
    "LOADS\n"
    "3 L=1 F=0 0 -10 0 0 0\n"
    "3 L=2 F=5 0 0 0 0 0\n"
    "\n"
    "FRAME\n"                           // 20
    "1 0 0 O=2 RMAX=0.9\n"              // keys of the force programs
    "1 N=1 B=0.5 0.3 Q=0 E=3E7 C=0\n"   // 22
    "1 1 2 M=1 DIR2=1 0 0 T=0 L=0 0\n"  // 23
    "\n"
    "SFRAME\n"
    "1 0 0 O=2 W=1 U=0 0\n"                          // keys of the steel check
    "1 Z=H300*300*10*15 H=3 0 L=0 0 0 0 E=2.06E8\n"  // 27
    "1 2 3 M=1 DIR2=0 0 1 T=0 L=0 0\n"
    "\n"
    "FORCE\n"        // 30
    "1 C=1.2 1.4\n"  // 31
    "\n"
    "RITZ\n"
    "V=6 P=2 ITE=1\n"  // 34
    "\n"
    "DPRI\n"
    "2 3 1\n";  // 37

}  // namespace

TEST(SilentInput, EachCaseGetsItsCodeAndLine) {
  struct Case {
    const char* from;
    const char* to;
    int status;
    const char* code;
    int line;
    const char* says;  // a part of the message
  } cases[] = {
      {"3 C=4 0 3", "2 C=4 0 3", 2, "CORE-11", 10, "Node 2 Is Given Twice In JOINT (First On Line 9)"},
      {"E=3E7 C=0", "E=-3E7 C=0", 2, "CORE-18", 22, "Elastic Modulus E=-3e+07 Is Not Above Zero"},
      {"E=3E7 C=0", "E=0 C=0", 2, "CORE-18", 22, "Is Not Above Zero"},
      {"E=3E7 C=0", "E=3E7 M=-2.5 C=0", 2, "CORE-18", 22, "Density M=-2.5 Is Below Zero"},
      {"2 M=1 1 0 0 0 0", "2 M=1 -1 0 0 0 0", 2, "CORE-18", 13, "Mass M=-1 Is Below Zero"},
      {"UNIT=0", "UNIT=7", 2, "CORE-19", 2, "A Code From -1 To 4 Is Expected"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 1.6", 2, "CORE-20", 31, "More Factors C= Than The 2 Load Case(s)"},
      {"H=3 0 L=0 0 0 0 E=2.06E8", "E=2.06E8 H=3 0 L=0 0 0 0", 2, "CORE-24", 27, "E= Stands Before The Four Values"},
      {"V=6 P=2 ITE=1", "V=6 PP=2 ITE=1", 1, "CORE-53", 34, "Keyword \"PP\" Is Not Known In Segment RITZ"},
      {"E=3E7 C=0", "E=3E7 K=4 C=0", 1, "CORE-53", 22, "Keyword \"K\" Is Not Known In Segment FRAME"},
      {"T=0 L=0 0\n\nSFRAME", "T=2.5 L=0 0\n\nSFRAME", 2, "LIB-45", 23, "A Whole Number Is Expected"},
      {"1 1 2 M=1", "1 1 7 M=1", 2, "CORE-02", 23,
       "Node 7 of FRAME member 1 does not exist (SYSTEM gives nodes 1 to 3)"},
      {"M=1 DIR2=1", "M=4 DIR2=1", 2, "CORE-03", 23, "(the group gives lines 1 to 1)"},
      {"2 3 1\n", "2 3 1 N=3\n", 1, "CORE-53", 37, "Keyword \"N\" Is Not Known In Segment DPRI"},
      // Combination lines: time terms of a job without a step-by-step analysis, steps counted from 1 and
      // given with their multiplier, type codes from 0, and factors whose sign a rule drops.
      {"1 C=1.2 1.4", "1 C=1.2 1.4 ETI=2 1.5", 1, "CORE-66", 31,
       "FORCE 1: Its Time-History Factors (ETI=) Are Not Included"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 AT=0 0 2", 1, "CORE-66", 31, "The Job Has No STEP Analysis"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 ETI=0 1.5", 2, "CORE-26", 31, "ETI= Gives An Output Step Below 1"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 ETI=-1 1.5", 2, "CORE-26", 31, "ETI= Gives An Output Step Below 1"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 ATI=3", 2, "CORE-26", 31, "ATI= Gives An Output Step Without Its Multiplier"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 T=-1", 2, "CORE-26", 31, "FORCE 1: Type Code T=-1 Below 0"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 Q=-1", 1, "CORE-65", 31, "A Negative Factor Q= Is Taken By Its Magnitude"},
      {"1 C=1.2 1.4", "1 C=1.2 1.4 A=0.5 -1", 1, "CORE-65", 31, "A Negative Factor A= Is Taken By Its Magnitude"},
  };
  // One solid brick on four held corners.
  const char* brick =
      "SYSTEM:\nN=8 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 4 R=1 1 1 1 1 1\n5 8 R=0 0 0 1 1 1\n\nJOINT\n"
      "1 C=0 0 0\n2 C=1 0 0\n3 C=1 1 0\n4 C=0 1 0\n5 C=0 0 1\n6 C=1 0 1\n7 C=1 1 1\n8 C=0 1 1\n\n"
      "LOADS\n7 L=1 F=0 0 -1 0 0 0\n\n"
      "SOL8R\n"  // 21
      "1 1 0 0\n"
      "1 1 W=0 M=0\n"
      "U=0.2 E=3E7 A=0\n"                // 24
      "1 S=1 O=1 J=8 M=1 0 L=0 ACT=1\n"  // 25
      "N=1 2 3 4 5 6 7 8\n";
  struct Job {
    const char* base;
    std::vector<Case> cases;
  } jobs[] = {
      {kFrame, std::vector<Case>(std::begin(cases), std::end(cases))},
      {brick,
       {{"\nN=1 2 3 4 5 6 7 8", "", 2, "CORE-01", 25, "SOL8R element 1 has no node line (N=)"},
        {"E=3E7 A=0", "E=-3E7 A=0", 2, "CORE-18", 24, "Elastic Modulus E=-3e+07 Is Not Above Zero"},
        {"W=0 M=0", "W=0 M=-1", 2, "CORE-18", 23, "Density M=-1 Is Below Zero"}}},
  };
  for (const Job& job : jobs) {
    Folder f("clean");
    std::ofstream(f.dir / "JOB", std::ios::binary) << job.base;
    std::string out;
    ASSERT_EQ(run("kavelcore", f.dir, out), 0) << out;
  }
  for (const Job& job : jobs) {
    for (const Case& c : job.cases) {
      std::string text = job.base;
      const size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      text.replace(at, std::string(c.from).size(), c.to);
      // The line of the changed text, and that text as the message quotes it (the logical line).
      std::istringstream lines(text);
      std::string quoted;
      for (int k = 1; k <= c.line && std::getline(lines, quoted); ++k) {
      }
      Folder f("case");
      std::ofstream(f.dir / "JOB", std::ios::binary) << text;
      std::string out;
      EXPECT_EQ(run("kavelcore", f.dir, out), c.status) << c.to << "\n" << out;
      EXPECT_NE(out.find(":" + std::string(c.code) + " (KAVELCOR)"), std::string::npos) << c.to << "\n" << out;
      EXPECT_NE(out.find(c.says), std::string::npos) << c.to << "\n" << out;
      if (std::string(c.code) != "LIB-45")
        EXPECT_NE(out.find("Line " + std::to_string(c.line) + ": " + quoted), std::string::npos) << c.to << "\n" << out;
      else  // the grammar's line report: the line number and the line
        EXPECT_NE(out.find(std::to_string(c.line)), std::string::npos) << out;
      if (c.status == 2) EXPECT_FALSE(fs::exists(f.dir / "JOB.DIS")) << c.to;
    }
  }
}

// A concrete box of walls with shell slabs (the sample walls job) with its modes by LANCZOS P=6 and
// the iteration flag left at 0: one Lanczos run, whose modes keep error norms far above ERROR. The
// eigen module ends with status 1 and EIGEN-16 naming the modes; with ITE=1 it iterates them in.
TEST(SilentInput, UnconvergedLanczosModesEndWithAWarning) {
  const std::string walls = read_text(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/walls/WALLS2");
  const std::string ritz = "RITZ\r\nV=24 P=6 ERROR=0.00001 ITE=1 STURM=1";
  const size_t at = walls.find(ritz);
  ASSERT_NE(at, std::string::npos);
  for (const char* lanczos : {"LANCZOS\r\nP=6", "LANCZOS\r\nP=6 ITE=1"}) {
    std::string text = walls;
    text.replace(at, ritz.size(), lanczos);
    Folder f("lanczos");
    std::ofstream(f.dir / "JOB", std::ios::binary) << text;
    std::string out;
    ASSERT_EQ(run("kavelcore", f.dir, out), 0) << out;
    const int status = run("krylmodes", f.dir, out);
    const std::string lan = read_text(f.dir / "JOB.LAN");
    if (std::string(lanczos).find("ITE=1") == std::string::npos) {
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(lan.find("## WARNING:EIGEN-16 (KRYLMODE)"), std::string::npos) << lan;
      EXPECT_NE(lan.find("Not Converged: Error Norm Above The Tolerance 0.1E-02; ITE=1 iterates"), std::string::npos);
      EXPECT_NE(read_text(f.dir / "JOB.RCD").find("EIGEN-16"), std::string::npos);
      // The last group counts as one of the groups the run makes.
      EXPECT_NE(out.find("GROUP OF RITZ VECTORS BEING CREATED   =    4 OF   4"), std::string::npos) << out;
      EXPECT_EQ(out.find(" OF   3"), std::string::npos) << out;
    } else {
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(lan.find("EIGEN-16"), std::string::npos);
    }
  }
}

// The steel check reads its group in several passes; a comment line of the group is shown once.
TEST(SilentInput, SteelCheckShowsEachCommentOnce) {
  std::string text = kFrame;
  const std::string group = "SFRAME\n1 0 0 O=2 W=1 U=0 0\n";
  const size_t at = text.find(group);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, group.size(), "SFRAME\nC THE ROOF GIRDER\n1 0 0 O=2 W=1 U=0 0\nC ITS SECTION\n");
  Folder f("comments");
  std::ofstream(f.dir / "JOB", std::ios::binary) << text;
  std::string out;
  ASSERT_EQ(run("kavelrun", f.dir, out), 0) << out;
  const size_t from = out.find("kavelrun: girderforce"), to = out.find("kavelrun: garv ");
  ASSERT_NE(from, std::string::npos) << out;
  ASSERT_NE(to, std::string::npos) << out;
  const std::string garv = out.substr(from, to - from);
  for (const std::string c : {" C THE ROOF GIRDER", " C ITS SECTION"}) {
    const size_t first = garv.find(c);
    EXPECT_NE(first, std::string::npos) << garv;
    EXPECT_EQ(garv.find(c, first + 1), std::string::npos) << garv;
  }
}
