// The main program as a process: command line, work-array size, run record, exit status.
#include "analysislib/tests/test_util.h"

#include <sys/wait.h>

#include <regex>

#ifndef ALIB_TESTMOD
// Without a path the shell started by popen looks this name up on PATH.
#define ALIB_TESTMOD "alibtestmod"
#endif

namespace {

using alibtest::le32;
using alibtest::read_file;
using alibtest::write_file;

// Holds one finished run. A status of -1 means that the process could not be started or did not
// exit normally, which no expected status equals.
struct Proc {
  int status;
  std::string out;
};

class Module : public alibtest::JobDir {
 protected:
  // Lays out what an earlier run would have left: the job's record under its own name and under
  // SYSTEM, and a data file for FRAME1.
  void SetUp() override {
    JobDir::SetUp();
    alib::JobRecord r;
    r.name.fill(' ');
    std::memcpy(r.name.data(), "FRAME1", 6);
    r.name[10] = 8;
    r.name[11] = 'C';
    for (auto& w : r.group_words) w.fill(' ');
    // Cases that give no usable size on the command line must come back to this 4096.
    r.cw[5] = 4096;  // control word 6 from an earlier run
    auto bytes = alib::encode_job_record(r);
    // The marker bytes are 0x3A0 = 928, the length of the record, low byte first. The explicit
    // length 4 is needed because the literal contains zero bytes, at which a plain conversion to
    // string would stop.
    std::string file =
        std::string("\xA0\x03\0\0", 4) + std::string(bytes.begin(), bytes.end()) + std::string("\xA0\x03\0\0", 4);
    write_file("FRAME1.SYS", file);
    write_file("SYSTEM", file);
    alibtest::write_data_file("FRAME1", "UNIT=0 U=1,0");
  }
  // The locale is set for each run, since it decides the encoding of the screen text. Standard
  // error is joined to standard output, so out holds both in one string.
  static Proc run(const std::string& args, const char* locale = "C") {
    std::string cmd = std::string("LC_ALL=") + locale + " " + ALIB_TESTMOD + " " + args + " 2>&1";
    Proc r{-1, ""};
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
      // The pipe is read to its end before this, as a child blocked on a full pipe would never
      // finish and pclose waits for it.
      int st = ::pclose(p);
      r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
  }
  // Returns -1 when the line is missing, which keeps that apart from a real size of 0. The match
  // refers into p, so p has to be a named string that outlives it.
  static int64_t words_printed() {
    std::smatch m;
    std::string p = read_file("FRAME1.TST");
    if (!std::regex_search(p, m, std::regex(" WORDS = *([0-9]+)"))) return -1;
    return std::stoll(m[1]);
  }
};

TEST_F(Module, ChineseMegawordsAndControlWordSix) {
  // A size of 4 after /M: means 4 * 262144 = 1048576 words. The job name is given in lower case
  // and still finds the files of FRAME1.
  Proc r = run("/c frame1 /M:4 /W");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(words_printed(), 1048576);
  for (const char* f : {"FRAME1.SYS", "SYSTEM"}) {
    std::string b = read_file(f);
    ASSERT_EQ(b.size(), 936u);
    // Control word 6 lies at byte 720 of the record, or 724 with the marker. 1048576 is 0x100000,
    // stored low byte first.
    EXPECT_EQ(b.substr(724, 4), std::string("\0\0\x10\0", 4)) << f;
  }
  std::string rcd = read_file("FRAME1.RCD");
  EXPECT_TRUE(
      std::regex_search(rcd, std::regex("^ {15}AT \\d\\d-\\d\\d-\\d\\d {5}\\d\\d:\\d\\d:\\d\\d --- ALIBTESTMOD\r\n")));
  EXPECT_NE(rcd.find("\r\n## WARNING:TEST-01 (ALIBTEST)\r\n测试警告\r\n"), std::string::npos);
  // A run that ends with a warning still gets its timing line, unlike a stopped one.
  EXPECT_TRUE(std::regex_search(rcd, std::regex("\r\n {31}Time for running = {0,6}\\d+\\.\\d\\d sec\\.\r\n$")));
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "1\n");  // the status line of a warning run
  // The screen speaks the terminal's encoding.
  Proc u = run("/c frame1 /W", "C.UTF-8");
  // These are the UTF-8 bytes of the four characters 测试警告.
  EXPECT_NE(u.out.find("\xE6\xB5\x8B\xE8\xAF\x95\xE8\xAD\xA6\xE5\x91\x8A"), std::string::npos) << u.out;
}

TEST_F(Module, WorkArraySizeFromSwitchesOrControlWordSix) {
  // /K counts 256 words and /M 262144, so /K:500 gives 128000 words. A zero or negative size
  // counts as not given: /M:0 leaves the choice to /K:8 or to the next /M, and /K:-3 to the stored
  // 4096. /M:8192 would be 2^31 words and is held at kMaxWorkWords.
  struct Case {
    const char* args;
    int64_t words;
  } cases[] = {{"FRAME1", 4096},           {"/K:500", 128000},
               {"FRAME1 /M:0 /K:8", 2048}, {"FRAME1 /M:0 /M:2", 524288},
               {"FRAME1 /m:1 /F", 262144}, {"FRAME1 /M:8192", alib::kMaxWorkWords},
               {"FRAME1 /K:-3", 4096}};
  const std::string stored = read_file("FRAME1.SYS");
  for (const Case& c : cases) {
    // Each run writes its size back into the record, so without this the 128000 of one case would
    // become the default of the next.
    write_file("FRAME1.SYS", stored);
    write_file("SYSTEM", stored);
    Proc r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.out;
    EXPECT_EQ(words_printed(), c.words) << c.args;
    EXPECT_EQ(le32(read_file("FRAME1.SYS"), 724), c.words) << c.args;
  }
  // Without a size anywhere the recovery variant hands an empty array to its driver.
  std::string b = read_file("FRAME1.SYS");
  // Only the copy in FRAME1.SYS is cleared. SYSTEM still holds 4096, so the result 0 below also
  // shows that the job's own record decides.
  for (int i = 0; i < 4; ++i) b[724 + i] = 0;
  write_file("FRAME1.SYS", b);
  EXPECT_EQ(run("FRAME1 /F").status, 0);
  EXPECT_EQ(words_printed(), 0);
}

TEST_F(Module, JobNameIsTheFirstLetterOrDigitArgument) {
  std::filesystem::copy_file("FRAME1.SYS", "2B.SYS");
  // The data file is named after the argument, while the record copied to 2B.SYS still carries the
  // name FRAME1.
  write_file("2B", "SYSTEM\nUNIT=0\n");
  // The stored record names FRAME1, so the job files that follow are FRAME1's.
  Proc r = run("/R -X 2B");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists("FRAME1.TST"));
  std::filesystem::remove("FRAME1.SYS");
  // With its record gone the run stops before a program name is set, which is why the brackets in
  // the message are empty.
  r = run("frame1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("## ERROR:LIB-14 ()"), std::string::npos) << r.out;
}

TEST_F(Module, ExitStatusesAndRefusedCommandLines) {
  // Sizes that are not whole numbers are refused, trailing letters included, whereas a negative
  // number is only ignored in the test above. The name system is refused in lower case too.
  struct Case {
    const char* args;
    int status;
    const char* text;
  } cases[] = {{"FRAME1", 0, nullptr},
               {"FRAME1 /W", 1, "## WARNING:TEST-01"},
               {"FRAME1 /E", 2, "## ERROR:TEST-02 (ALIBTEST)"},
               {"FRAME1 /S /F", 3, "## FATAL ERROR:LIB-00"},
               {"FRAME1 /T", 3, "## FATAL ERROR:LIB-99 (ALIBTEST)"},
               {"FRAME1 /M:ABC", 2, "LIB-03"},
               {"FRAME1 /K:12X", 2, "LIB-03"},
               {"FRAME1 /THISISAVERYLONGSWITCH", 2, "LIB-01"},
               {"FRAME123X", 2, "LIB-02"},
               {"system", 2, "LIB-06"}};
  for (const Case& c : cases) {
    Proc r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    if (c.text) {
      EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
    if (c.status >= 2) {
      // A stopped run prints its status as the last line; a run with status 0 prints no such line.
      EXPECT_EQ(r.out.substr(r.out.size() - 2), std::to_string(c.status) + "\n");
    }
    if (c.status == 0) {
      EXPECT_EQ(r.out.find("\n0\n"), std::string::npos);
    }
  }
  // A job named after the job system record's file is refused before that file is touched.
  write_file("SYSTEM", "SYSTEM\nUNIT=0\n");
  // The file now holds job data in place of a record, and the comparison below proves that the
  // refused run left it unchanged.
  EXPECT_EQ(run("SYSTEM").status, 2);
  EXPECT_EQ(read_file("SYSTEM"), "SYSTEM\nUNIT=0\n");
  // A stopped run writes no timing line after its message.
  std::string rcd = read_file("FRAME1.RCD");
  size_t e = rcd.find("## ERROR:TEST-02");
  ASSERT_NE(e, std::string::npos);
  // Runs append to the same record, so the search must end at the heading of the next run, whose
  // own timing line would be found otherwise. If no run follows, substr stops at the end of the
  // text.
  size_t next_run = rcd.find(" --- ALIBTESTMOD", e);
  EXPECT_EQ(rcd.substr(e, next_run - e).find("Time for running"), std::string::npos);
}

}  // namespace

#if defined(__linux__)
#include <sched.h>

// The run's threads: KAVEL_THREADS when it holds a positive count, else the cores the process may
// run on, not every core of the machine (a run confined to one core starts no helpers).
TEST(RunThreads, CountFromTheSettingElseTheCoresAllowed) {
  std::string saved;
  const bool had = std::getenv("KAVEL_THREADS") != nullptr;
  // The text is copied because later setenv and unsetenv calls may invalidate the pointer from
  // getenv.
  if (had) saved = std::getenv("KAVEL_THREADS");
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  // With one core allowed, the fallback count is 1 whatever the machine has, which makes the
  // results below predictable.
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  unsetenv("KAVEL_THREADS");
  const int confined = alib::run_threads();
  // Each of these must fall back to the single allowed core. In particular 4x must not be read as
  // 4.
  for (const char* bad : {"0", "-3", "4x", ""}) {
    setenv("KAVEL_THREADS", bad, 1);
    EXPECT_EQ(alib::run_threads(), 1) << '"' << bad << '"';
  }
  // A valid setting wins over the one-core limit, which is still in force here.
  setenv("KAVEL_THREADS", "6", 1);
  const int set = alib::run_threads();
  setenv("KAVEL_THREADS", "5000", 1);
  const int capped = alib::run_threads();
  ::sched_setaffinity(0, sizeof all, &all);
  unsetenv("KAVEL_THREADS");
  // With the first set of cores restored and no setting, the count is the number of cores in that
  // set.
  EXPECT_EQ(alib::run_threads(), CPU_COUNT(&all));
  if (had) setenv("KAVEL_THREADS", saved.c_str(), 1);
  EXPECT_EQ(confined, 1);
  EXPECT_EQ(set, 6);
  EXPECT_EQ(capped, 1024);
}
#endif
