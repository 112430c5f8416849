// Damaged and extreme input through the real programs: mutated data files for the analysis core and
// damaged job files between the programs of the chain. Every case must end with the system's coded
// message and status 2 or 3 (or, where the extreme input is still valid, status 0): never a signal, a
// sanitizer report or a run without end. Each run is bounded by the runner, which kills a program that
// has not ended after a generous limit and reports it as a hang.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

using kjob::kBin;

struct Outcome {
  bool hung = false;
  int signal = 0;  // the signal that ended the program, 0 when it exited
  int status = -1;
  std::string out;  // screen output (standard output and error)
};

// The address space of a program run by the count cases: 4 GB, far below what a count near 2^31 would
// ask for. The address sanitizer reserves terabytes of shadow memory up front, so its build runs the
// programs without the limit (its allocator refuses the gigabytes and reports them instead).
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kAddressSpace = 0;
#else
constexpr rlim_t kAddressSpace = rlim_t{4} << 30;
#endif

// Limits of a program's process (0: none): its address space, and the size of any file it writes (a
// write beyond it fails as on a full disk).
struct Limits {
  rlim_t address_space = 0;
  rlim_t file_size = 0;
};

// Runs bin/program JOB in dir under the locale given; kills it after limit_s seconds.
Outcome run_program(const std::string& program, const std::string& job, const fs::path& dir, int limit_s = 60,
                    const char* locale = "C", Limits limits = {}) {
  Outcome o;
  const fs::path log = dir / "screen.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (limits.address_space > 0) {
      const rlimit r{limits.address_space, limits.address_space};
      if (::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(126);
    }
    if (limits.file_size > 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // the write fails with an error instead of ending the process
      const rlimit r{limits.file_size, limits.file_size};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(126);
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::FILE* f = std::fopen(log.c_str(), "wb");
    if (!f) ::_exit(127);
    ::dup2(::fileno(f), 1);
    ::dup2(::fileno(f), 2);
    ::setenv("LC_ALL", locale, 1);
    const std::string path = kBin + "/" + program;
    ::execl(path.c_str(), program.c_str(), job.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int st = 0;
  for (int waited_ms = 0;; waited_ms += 10) {
    const pid_t r = ::waitpid(pid, &st, WNOHANG);
    if (r == pid) break;
    if (waited_ms >= limit_s * 1000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      o.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!o.hung) {
    if (WIFSIGNALED(st)) o.signal = WTERMSIG(st);
    if (WIFEXITED(st)) o.status = WEXITSTATUS(st);
  }
  std::ifstream in(log, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  o.out = ss.str();
  return o;
}

struct Folder : kjob::ScratchFolder {
  explicit Folder(const std::string& tag) : ScratchFolder("kaveldmg_" + tag) {}
};

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void expect_coded_end(const Outcome& o, int status, const std::string& code, const std::string& what) {
  EXPECT_FALSE(o.hung) << what << ": no end\n" << o.out;
  EXPECT_EQ(o.signal, 0) << what << "\n" << o.out;
  EXPECT_EQ(o.status, status) << what << "\n" << o.out;
  EXPECT_EQ(o.out.find("runtime error"), std::string::npos) << what << "\n" << o.out;
  EXPECT_EQ(o.out.find("Sanitizer"), std::string::npos) << what << "\n" << o.out;
  if (!code.empty()) EXPECT_NE(o.out.find(":" + code + " ("), std::string::npos) << what << "\n" << o.out;
}

const char* kCantilever =
    "SYSTEM:\r\nN=2 L=1 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\nLOADS\r\n2 L=1 F=0 0 -10 0 0 0\r\n\r\n"
    "JOINT\r\n1 C=0 0 0\r\n2 C=4 0 0\r\n\r\nFRAME\r\n1 0 0 O=2\r\n1 N=1 B=0.5 0.3 E=3E7 C=0\r\n"
    "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\r\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Counts at the ends of the integer range, values beyond the floating-point range and results that
// overflow: each a coded message of the core before any table is sized by them.
TEST(DamagedInput, DataFileCountsAndValuesAtTheirLimits) {
  struct Case {
    const char* from;
    const char* to;
    int status;
    const char* code;
  } cases[] = {
      {"N=2 L=1", "N=2147483647 L=1", 2, "CORE-02"},  // more nodes than JOINT lines
      {"N=2 L=1", "N=300000000 L=1", 2, "CORE-02"},
      {"N=2 L=1", "N=2 L=2147483647", 3, "LIB-00"},  // load cases beyond any work array
      {"1 R=1 1 1 1 1 1", "1 2147483647 R=1 1 1 1 1 1", 2, "CORE-02"},
      {"1 R=1 1 1 1 1 1", "1 2 2147483647 R=1 1 1 1 1 1", 0, ""},  // a step past the range ends the run
      {"1 R=1 1 1 1 1 1", "1 R=2147483647(1) 1 1 1 1 1", 0, ""},   // a repeat factor at the top of the range
      {"F=0 0 -10", "F=0 0 -1E400", 2, "LIB-46"},
      {"E=3E7", "E=1E300*1E300", 2, "LIB-46"},
      {"F=0 0 -10", "F=0 0 -1E308", 2, "LIB-47"},  // displacements overflow
  };
  for (const Case& c : cases) {
    Folder f("data");
    std::ofstream(f.dir / "JOB", std::ios::binary) << replaced(kCantilever, c.from, c.to);
    const Outcome o = run_program("kavelcore", "JOB", f.dir);
    expect_coded_end(o, c.status, c.code, c.to);
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(f.dir / "JOB.DIS")) << c.to;
      // The data file stays as it was.
      EXPECT_EQ(slurp(f.dir / "JOB"), replaced(kCantilever, c.from, c.to)) << c.to;
    }
  }
}

std::string sample(const char* path) { return slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / path); }

// One solid on eight nodes, its lower face held, a load on an upper corner; output set 1 names all
// eight corners.
std::string solid_block(const char* kind) {
  const bool rotations = std::string(kind) == "SOL8R";
  const std::string rest = rotations ? " 0 0 0" : " 1 1 1";
  return std::string(
             "SYSTEM\r\nN=8 L=1\r\n\r\nJOINT\r\n1 C=0 0 1\r\n2 C=1 0 1\r\n3 C=1 1 1\r\n4 C=0 1 1\r\n"
             "5 C=0 0 0\r\n6 C=1 0 0\r\n7 C=1 1 0\r\n8 C=0 1 0\r\n\r\nRESTRAINT\r\n1 4 R=0 0 0") +
         rest + "\r\n5 8 R=1 1 1" + rest + "\r\n\r\nLOADS\r\n1 L=1 F=0 0 -10 0 0 0\r\n\r\n" + kind +
         "\r\nC   control\r\n1 1 0 1 E=21 3 I=3 3 O=2 P=1 T=0\r\nC     materials\r\n1 1  W=78 M=7.8\r\n"
         " U=0.3 E=2.1e8 A=1.2e-5\r\nC      loads\r\n1 P5=0 0 0 0\r\nC      points\r\n1 L=1 2 3 4 5 6 7 8\r\n"
         "C       elements\r\n1 S=1 O=1 J=8 M=1 0 L=1 ACT=1\r\nN=1 2 3 4 5 6 7 8\r\n\r\n";
}

// The sample building with a time history of a ground acceleration record under its last segment.
std::string building_with_step() {
  return sample("building/BUILD3") +
         "\r\nSTEP\r\n15 1500 0 T=8 1 D=0.001\r\nN=8 T=0 0.1 0.2 0.35 0.5 0.6 0.8 1 "
         "F=0 1.5 -2 2.5 -1 0.5 -0.3 0\r\n1 39 L=1 D=1 0 0\r\n0\r\n";
}

// The sample walls under a response spectrum along X and along Y, with two load combinations that take
// the earthquake (the combination phase completes their wall forces).
std::string walls_with_spectrum() {
  std::string t = sample("walls/WALLS2");
  const std::string ritz = "V=24 P=6 ERROR=0.00001 ITE=1 STURM=1\r\n";
  t.insert(t.find(ritz) + ritz.size(),
           "\r\nSPEC\r\nN=2 F=1 Q=1 I=8 1 M=2 1 S=1 K=6 V=1 2 3 4 5 6 \r\nD=1.00000 0.00000 0 M=0\r\n"
           "D=0.00000 1.00000 0 M=0\r\nE=0 0 D=0.05 0.05 0.05 0.05 0.05 0.05 \r\n");
  const std::string second = " 2 C=1.0 0  T=0 \r\n";
  t.insert(t.find(second) + second.size(), " 3 C=1.0 0.5 E=1.0  T=1 \r\n 4 C=1.0 0.5 E=0 1.0  T=1 \r\n");
  return t;
}

// Faults once found by mutating data files: each case runs the whole chain (or the one program that
// reads the damaged part) and must end in its coded message and status, or, where the input is still
// valid, in status 0, with the data file as it was.
TEST(DamagedInput, ChainEndsInTheCodeOfEachFault) {
  const std::string build3 = sample("building/BUILD3"), walls2 = sample("walls/WALLS2"), step = building_with_step();
  // The wall building with one more node, held in all six freedoms, that the cases move far off.
  const std::string walls_far =
      replaced(replaced(replaced(walls2, "N=50 L=2", "N=51 L=2"), "RESTRAINT\r\n", "RESTRAINT\r\n51 R=1 1 1 1 1 1\r\n"),
               "JOINT\r\n", "JOINT\r\n51 C=9 9 9\r\n");
  const std::string sol8r = solid_block("SOL8R"), sol21 = solid_block("SOL21"), cantilever = kCantilever;
  const std::string walls_spec = walls_with_spectrum();
  const std::string bad_bytes = "1 C=1.2x" + std::string(9, '\x80') + "\x84";
  // The cantilever pressed along its axis, with overall buckling.
  const std::string buckling = replaced(std::string(kCantilever) + "\r\nSTABILITY\r\nE=1E-6\r\n",
                                        "2 L=1 F=0 0 -10 0 0 0", "2 L=1 F=-100 0 -10 0 0 0");
  struct Case {
    const std::string& base;
    const char* job;
    std::string from, to;
    const char* program;
    int status;
    const char* code;
    const char* locale = "C";
  } cases[] = {
      // Masses whose mass norms overflow: the orthonormalization of the Ritz vectors has a bound.
      {build3, "BUILD3", "37 M=72 72 0 0 0 1464", "37 M=1E308 72 0 0 0 1464", "kavelrun", 2, "EIGEN-26"},
      {build3, "BUILD3", "37 M=72 72 0 0 0 1464", "37 M=72 72 0 0 0 -1E308", "kavelrun", 2, "CORE-18"},  // < 0
      // Step counts and time-function sizes above their limits.
      {step, "BUILD3", "15 1500 0 T=8 1", "15 1500 0 T=2147483647 1", "kavelrun", 2, "STEP-08"},
      {step, "BUILD3", "15 1500 0 T=8 1", "15 2147483647 0 T=8 1", "kavelrun", 2, "STEP-08"},
      {step, "BUILD3", "15 1500 0 T=8 1", "2147483647 1500 0 T=8 1", "kavelrun", 2, "STEP-08"},
      // Bytes that are not GBK echoed to a UTF-8 terminal.
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", bad_bytes, "kavelrun", 2, "LIB-45", "C.UTF-8"},
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", bad_bytes, "kavelrun", 2, "LIB-45"},
      // Output sets of solids with no valid point: empty sets are valid, positions off the element not.
      {sol8r, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=0", "kavelrun", 0, ""},
      {sol21, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=0", "kavelrun", 0, ""},
      {sol8r, "JOB", "1 L=1 2 3 4 5 6 7 8", "1", "kavelrun", 0, ""},
      {sol21, "JOB", "1 L=1 2 3 4 5 6 7 8", "1", "kavelrun", 0, ""},
      {sol8r, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=inf", "kavelrun", 2, "LIB-45"},
      {sol21, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=inf", "kavelrun", 2, "LIB-45"},
      {sol8r, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=99 -5 2147483647", "kavelrun", 2, "CORE-21"},
      {sol21, "JOB", "1 L=1 2 3 4 5 6 7 8", "1 L=99 -5 2147483647", "kavelrun", 2, "CORE-21"},
      // A wall model with a node far off.
      {walls_far, "WALLS2", "51 C=9 9 9", "51 C=1E12 1E12 1E12", "kavelcore", 0, ""},
      {walls_far, "WALLS2", "51 C=9 9 9", "51 C=-1E12 0 0", "kavelcore", 0, ""},
      {walls_far, "WALLS2", "51 C=9 9 9", "51 C=1E300 -1E300 1E300", "kavelcore", 0, ""},
      {walls2, "WALLS2", "1 C=0.000000 0.000000 0.000000", "1 C=1E12 0 0", "kavelcore", 2, "CORE-12"},
      // Construction stages beyond their limit.
      {cantilever, "JOB", "UNIT=0", "UNIT=0 ACT=2147483647", "kavelcore", 2, "CORE-07"},
      {cantilever, "JOB", "UNIT=0", "UNIT=0 ACT=10000000", "kavelcore", 2, "CORE-07"},
      // A word where a value of a list belongs, in a job with and without walls.
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", "1 C=inf 1.4", "kavelcore", 2, "LIB-45"},
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", "1 C=xyz 1.4", "kavelcore", 2, "LIB-45"},
      {walls2, "WALLS2", " 1 C=1.2 1.4  T=0", "1 C=inf 1.4", "kavelcore", 2, "LIB-45"},
      // Overall buckling of a second load case without loads: it has no buckling factor, which a
      // warning says; the disk is sound and the file is written.
      {buckling, "JOB", "N=2 L=1", "N=2 L=1", "kavelcore", 0, ""},
      {buckling, "JOB", "N=2 L=1", "N=2 L=2", "kavelcore", 1, "CORE-67"},
      // Construction stages given below their range (1 to 1000).
      {cantilever, "JOB", "UNIT=0", "UNIT=0 ACT=0", "kavelcore", 2, "CORE-07"},
      {cantilever, "JOB", "UNIT=0", "UNIT=0 ACT=-1", "kavelcore", 2, "CORE-07"},
      // Combination factors whose products with the results overflow: no infinity or NaN reaches a force
      // file or the displacements; each program that combines stops.
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 E=1E308 T=0", "kavelrun", 2, "FORCES-04"},
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1E308 1.4 T=0", "kavelrun", 2, "FORCES-04"},
      {walls2, "WALLS2", " 1 C=1.2 1.4  T=0", " 1 C=1E308 1.4  T=0", "kavelcore", 2, "LIB-47"},
      {walls_spec, "WALLS2", " 3 C=1.0 0.5 E=1.0  T=1", " 3 C=1.0 0.5 E=1E308  T=1", "kavelrun", 2, "FORCES-04"},
      {walls_spec, "WALLS2", " 3 C=1.0 0.5 E=1.0  T=1", " 3 C=1.0 0.5 A=1E308 1E308  T=1", "kavelrun", 2, "FORCES-04"},
      // More earthquake factors than the spectrum's two directions.
      {build3, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 E=1 1 1 1 1 T=0", "kavelcore", 2, "CORE-20"},
      {walls_spec, "WALLS2", " 3 C=1.0 0.5 E=1.0  T=1", " 3 C=1.0 0.5 Q=1 1 1 T=1", "kavelcore", 2, "CORE-20"},
      // Output steps of the time terms: from 1, with a multiplier, and not beyond the steps the
      // step-by-step run gives (15 here).
      {step, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 ETI=0 1.5 T=0", "kavelcore", 2, "CORE-26"},
      {step, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 ETI=-1 1.5 T=0", "kavelcore", 2, "CORE-26"},
      {step, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 ETI=3 T=0", "kavelcore", 2, "CORE-26"},
      {step, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 ETI=16 1.5 T=0", "kavelrun", 2, "FORCES-01"},
      {step, "BUILD3", " 1 C=1.2 1.4  T=0", " 1 C=1.2 1.4 ETI=15 1.5 T=0", "kavelrun", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.job) + ": " + c.to + " -> " + c.program + " (" + c.locale + ")";
    Folder f("chain");
    const std::string text = replaced(c.base, c.from, c.to);
    std::ofstream(f.dir / c.job, std::ios::binary) << text;
    const Outcome o = run_program(c.program, c.job, f.dir, 60, c.locale);
    expect_coded_end(o, c.status, c.code, what);
    if (c.status != 0) {
      EXPECT_EQ(o.out.find("chain finished"), std::string::npos) << what;
    }
    EXPECT_EQ(slurp(f.dir / c.job), text) << what;
  }
}

// One chain of the sample building, run once; each case damages one job file of a copy and runs the
// program that reads it.
class DamagedJobFiles : public ::testing::Test {
 protected:
  static inline Folder* base = nullptr;
  static void SetUpTestSuite() {
    base = new Folder("base");
    fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3", base->dir / "BUILD3");
    const std::string cmd = "cd '" + base->dir.string() + "' && '" + kBin + "/kavelrun' BUILD3 > run.log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(base->dir / "run.log");
  }
  static void TearDownTestSuite() {
    delete base;
    base = nullptr;
  }
};

void put_bytes(const fs::path& file, size_t offset, const void* bytes, size_t n) {
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  io.seekp(static_cast<std::streamoff>(offset));
  io.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

TEST_F(DamagedJobFiles, EveryReaderRefusesWhatTheFileCannotHold) {
  const int32_t int_max = std::numeric_limits<int32_t>::max(), int_min = std::numeric_limits<int32_t>::min();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* file;
    size_t offset;  // byte of the value (record framing included)
    bool real;
    int32_t i;
    double r;
    const char* program;
    int status;
    const char* code;
  } cases[] = {
      // Two-record array files: values start at byte 24.
      {"BUILD3.ID", 24, false, int_max, 0, "vecmodes", 2, "LIB-24"},  // equation number far above neq
      {"BUILD3.MAS", 40, true, 0, nan, "vecmodes", 2, "LIB-26"},      // a NaN mass never converges
      {"BUILD3.MAS", 24, true, 0, inf, "vecmodes", 2, "LIB-26"},
      {"BUILD3.MAS", 24, true, 0, 1e308, "vecmodes", 2, "EIGEN-26"},  // finite, but its norm overflows
      {"BUILD3.XYZ", 24, true, 0, nan, "vecmodes", 2, "LIB-23"},
      {"BUILD3.MAS", 8, false, int_min, 0, "vecmodes", 2, "LIB-23"},  // row count
      // The solver's index file: a row count of -2^31.
      {"BUILD3.IAX", 4, false, int_min, 0, "vecmodes", 2, ""},
      // Its first length word far beyond the file: no record can be read.
      {"BUILD3.IAX", 0, false, int_max, 0, "vecmodes", 2, "SOLVE-25X"},
      // The member element file: section, load-group and skip counts of the header.
      {"BUILD3.T30", 12, false, int_max, 0, "girderforce", 2, "FORCE-10"},
      {"BUILD3.T30", 12, false, 1 << 30, 0, "girderforce", 2, "FORCE-10"},
      {"BUILD3.T30", 4, false, int_max, 0, "girderforce", 3, "LIB-00"},
      {"BUILD3.T30", 20, false, int_max, 0, "girderforce", 2, "FORCE-10"},  // stress tables
      // The member forces: combination count of the head record.
      {"BUILD3.U30", 8, false, 1000000, 0, "garv", 2, "GARV-05"},
      {"BUILD3.U30", 8, false, int_max, 0, "garv", 2, "GARV-05"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.file) + " @" + std::to_string(c.offset) + " -> " + c.program;
    Folder f("job");
    for (const auto& e : fs::directory_iterator(base->dir)) fs::copy_file(e.path(), f.dir / e.path().filename());
    if (c.real)
      put_bytes(f.dir / c.file, c.offset, &c.r, 8);
    else
      put_bytes(f.dir / c.file, c.offset, &c.i, 4);
    const Outcome o = run_program(c.program, "BUILD3", f.dir);
    expect_coded_end(o, c.status, c.code, what);
    // The data file is never touched.
    EXPECT_EQ(slurp(f.dir / "BUILD3"), slurp(base->dir / "BUILD3")) << what;
  }
}

// Each count of the job system record, pushed to 2^31 - 1, 2^30 and -1, against every program that
// reads the record, in a process of 4 GB of address space: the count is held against the job files it
// describes before it sizes anything, and the program stops with its own code (status 2), never with
// an allocation failure (LIB-99) or a signal. The two counts of results the job does not hold (the
// superposition and step-by-step output points, whose flags are off) describe nothing and may pass.
TEST_F(DamagedJobFiles, JobRecordCountsAtTheirLimitsStopEveryReader) {
  struct Field {
    const char* name;
    size_t offset;  // of the 4-byte count in NAME.SYS (record framing included)
    bool unused;    // describes no result of this job
  };
  auto cw = [](int k) { return size_t(704 + 4 * (k - 1)); };
  const Field fields[] = {{"load cases", 680, false},
                          {"nodes", 684, false},
                          {"groups", 688, false},
                          {"equations", 692, false},
                          {"solve length", 696, false},
                          {"modes", 700, false},
                          {"group 1", 236, false},
                          {"directions", cw(7), false},
                          {"spectrum modes", cw(8), false},
                          {"superposition points", cw(10), true},
                          {"step points", cw(12), true},
                          {"supernodes", cw(42), false},
                          {"elimination", cw(43), false},
                          {"pattern length", cw(44), false},
                          {"block integers", cw(45), false},
                          {"block reals", cw(46), false},
                          {"stiffness blocks", cw(47), false},
                          {"factor blocks", cw(48), false},
                          {"stiffness patterns", cw(49), false},
                          {"factor patterns", cw(50), false},
                          {"rigid modes", cw(54), false},
                          {"mass terms", cw(55), false}};
  // The programs with the data-file segment each reads (the eigen modules their own, timemarch STEP).
  // The record check lies in the main program that all of them share: every count is run through one
  // program of each of its two forms (the solver modules' and the force programs'), every program on
  // the node count.
  struct Program {
    const char* name;
    const char* code;
    const char* segment;  // replaces RITZ in the data file ("" none)
    bool all_fields;
  } programs[] = {{"vecmodes", "EIGEN-27", "", true},         {"krylmodes", "EIGEN-27", "LANCZOS", false},
                  {"subspmodes", "EIGEN-27", "EIGEN", false}, {"timemarch", "STEP-11", "STEP", false},
                  {"kavelspec", "CORE-72", "", false},        {"kavelcomb", "CORE-72", "", false},
                  {"girderforce", "FORCE-13", "", true},      {"garv", "GARV-11", "", false},
                  {"beamforce", "FORCE-13", "", false},       {"taperforce", "FORCE-13", "", false},
                  {"warpforce", "FORCE-13", "", false},       {"linkforce", "FORCE-13", "", false},
                  {"barforce", "FORCE-13", "", false},        {"tubeforce", "FORCE-13", "", false},
                  {"plateforce", "FORCE-13", "", false},      {"flatstress", "FORCE-13", "", false},
                  {"hexaforce", "FORCE-13", "", false},       {"quadhexforce", "FORCE-13", "", false},
                  {"incompforce", "FORCE-13", "", false},     {"blockforce", "FORCE-13", "", false}};
  const int32_t values[] = {std::numeric_limits<int32_t>::max(), 1 << 30, -1};
  const std::string data = slurp(base->dir / "BUILD3");
  // A stopped program writes nothing, so the cases share one copy of the job and put its record back;
  // a program that runs (a count of results the job does not hold) gets a copy of its own.
  Folder shared("count");
  for (const auto& e : fs::directory_iterator(base->dir)) fs::copy_file(e.path(), shared.dir / e.path().filename());
  const std::string record = slurp(base->dir / "BUILD3.SYS");
  for (const Program& p : programs) {
    std::string text = data;
    if (std::string(p.segment) == "STEP")
      text +=
          "\r\nSTEP\r\n15 1500 0 T=8 1 D=0.001\r\nN=8 T=0 0.1 0.2 0.35 0.5 0.6 0.8 1 "
          "F=0 1.5 -2 2.5 -1 0.5 -0.3 0\r\n1 39 L=1 D=1 0 0\r\n0\r\n";
    else if (*p.segment)
      text.replace(text.find("RITZ\r\n"), 4, p.segment);
    for (const Field& field : fields) {
      if (!p.all_fields && std::string(field.name) != "nodes") continue;
      for (const int32_t v : values) {
        const std::string what = std::string(p.name) + ": " + field.name + " = " + std::to_string(v);
        const bool runs = field.unused && v == (1 << 30);
        std::unique_ptr<Folder> own;
        fs::path dir = shared.dir;
        if (runs) {
          own = std::make_unique<Folder>("runs");
          dir = own->dir;
          for (const auto& e : fs::directory_iterator(base->dir)) fs::copy_file(e.path(), dir / e.path().filename());
        }
        std::ofstream(dir / "BUILD3", std::ios::binary) << text;
        std::ofstream(dir / "BUILD3.SYS", std::ios::binary) << record;
        put_bytes(dir / "BUILD3.SYS", field.offset, &v, 4);
        const Outcome o = run_program(p.name, "BUILD3", dir, 60, "C", Limits{kAddressSpace, 0});
        EXPECT_EQ(o.out.find("LIB-99"), std::string::npos) << what << "\n" << o.out;
        if (runs) {
          expect_coded_end(o, o.status <= 1 ? o.status : 2, "", what);
          EXPECT_LE(o.status, 1) << what << "\n" << o.out;
        } else {
          expect_coded_end(o, 2, p.code, what);
        }
      }
    }
  }
}

// The combination lines as the force programs read them, in a job whose record holds 15 output steps
// of a step-by-step run and two earthquake directions: a time term's step from 1 to 15 with its
// multiplier, no more earthquake factors than directions. The data file is changed after the chain ran,
// so that the force program alone reads the line.
TEST(DamagedInput, CombinationLinesAreCheckedWhereTheForceProgramsReadThem) {
  Folder base("steps");
  const std::string step = building_with_step();
  std::ofstream(base.dir / "BUILD3", std::ios::binary) << step;
  const Outcome chain = run_program("kavelrun", "BUILD3", base.dir, 300);
  ASSERT_EQ(chain.status, 0) << chain.out;
  struct Case {
    const char* to;
    const char* code;
  } cases[] = {{" 1 C=1.2 1.4 ETI=0 1.5 T=0", "FORCES-01"},  {" 1 C=1.2 1.4 ATI=-2 1.5 T=0", "FORCES-01"},
               {" 1 C=1.2 1.4 ETI=16 1.5 T=0", "FORCES-01"}, {" 1 C=1.2 1.4 ETI=3 T=0", "FORCES-03"},
               {" 1 C=1.2 1.4 ATI= T=0", "FORCES-03"},       {" 1 C=1.2 1.4 E=1 1 1 T=0", "FORCES-05"},
               {" 1 C=1.2 1.4 Q=1 0.5 0.3 T=0", "FORCES-05"}};
  for (const Case& c : cases) {
    Folder f("line");
    for (const auto& e : fs::directory_iterator(base.dir)) fs::copy_file(e.path(), f.dir / e.path().filename());
    std::ofstream(f.dir / "BUILD3", std::ios::binary) << replaced(step, " 1 C=1.2 1.4  T=0", c.to);
    const Outcome o = run_program("girderforce", "BUILD3", f.dir);
    expect_coded_end(o, 2, c.code, c.to);
    EXPECT_EQ(slurp(f.dir / "BUILD3.U30"), slurp(base.dir / "BUILD3.U30")) << c.to;
  }
}

// The load-case count of the job record is held against the records of NAME.DIS in every force program
// before it sizes the combination tables: 2^8, 2^14 and 2^16 load cases where the file holds the job's
// own stop at once (FORCE-13). Where the file does hold them (zeros, as a long run would leave), a job
// without combination lines, whose default combinations (every case alone) form a square table of the
// cases, stops before sizing a table larger than the work array (LIB-00) and runs otherwise.
TEST(DamagedInput, LoadCaseCountIsHeldAgainstTheDisplacementFile) {
  struct Job {
    const char* folder;
    const char* name;
  } jobs[] = {
      {"building", "BUILD3"}, {"link", "LINK1"}, {"road2", "FRAME2"}, {"solids", "BRICK8"}, {"solids", "BRICK20"}};
  const int32_t counts[] = {1 << 8, 1 << 14, 1 << 16};
  std::set<std::string> covered;
  for (const Job& j : jobs) {
    Folder clean("cases");
    fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / j.folder / j.name, clean.dir / j.name);
    const Outcome chain = run_program("kavelrun", j.name, clean.dir, 300);
    ASSERT_LE(chain.status, 1) << chain.out;
    // The force programs of the chain, from its progress lines.
    std::vector<std::string> programs;
    std::istringstream lines(chain.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("kavelrun: ", 0) == 0) {
        const std::string p = line.substr(10, line.find(' ', 10) - 10);
        if (p.find("force") != std::string::npos) programs.push_back(p);
      }
    ASSERT_FALSE(programs.empty()) << chain.out;
    int32_t neq = 0;
    {
      std::ifstream sys(clean.dir / (std::string(j.name) + ".SYS"), std::ios::binary);
      sys.seekg(692);
      sys.read(reinterpret_cast<char*>(&neq), 4);
    }
    ASSERT_GT(neq, 0);
    const bool defaults = slurp(clean.dir / j.name).find("\nFORCE") == std::string::npos;
    for (const std::string& program : programs) {
      covered.insert(program);
      for (const int32_t count : counts)
        for (const bool held : {false, true}) {
          if (held && !defaults) continue;
          const std::string what = std::string(j.name) + ", " + program + ": " + std::to_string(count) + " load cases" +
                                   (held ? ", held by NAME.DIS" : "");
          Folder f("count");
          for (const auto& e : fs::directory_iterator(clean.dir)) fs::copy_file(e.path(), f.dir / e.path().filename());
          put_bytes(f.dir / (std::string(j.name) + ".SYS"), 680, &count, 4);
          if (held) fs::resize_file(f.dir / (std::string(j.name) + ".DIS"), uintmax_t(count) * 8 * (neq + 1));
          const Outcome o = run_program(program, j.name, f.dir, 60, "C", Limits{kAddressSpace, 0});
          EXPECT_EQ(o.out.find("LIB-99"), std::string::npos) << what << "\n" << o.out;
          if (!held)
            expect_coded_end(o, 2, "FORCE-13", what);
          else if (count > (1 << 8))
            expect_coded_end(o, 3, "LIB-00", what);
          else
            expect_coded_end(o, o.status <= 1 ? o.status : 2, "", what);
        }
    }
  }
  for (const char* program : {"beamforce", "linkforce", "plateforce", "quadhexforce", "hexaforce", "girderforce"})
    EXPECT_TRUE(covered.count(program)) << program;
}

// The combination numbers follow one rule wherever they are read: the lines number the combinations 1 to
// their count, each once, in any order. A gap in the numbering, a number beyond the lines (a mistyped
// 65536), a repeated or a negative number stops each program that reads the lines with its own code
// before it writes anything from them: the core (its displacement combinations and wall forces), the
// combination phase, the force programs and the steel check. Each job's chain is run clean first, and
// the data file changed after, so that each program alone meets the line.
TEST(DamagedInput, CombinationNumbersAreOneRuleInEveryProgram) {
  const std::string build3 = sample("building/BUILD3"), walls = walls_with_spectrum();
  struct Job {
    const char* name;
    const std::string& text;
    const char* line;                                           // the line the cases renumber
    std::vector<std::pair<const char*, const char*>> programs;  // program, its code
  } jobs[] = {
      {"BUILD3",
       build3,
       " 2 C=1.35 0.98  T=0",
       {{"kavelcore", "CORE-01"}, {"girderforce", "FORCE-03"}, {"garv", "GARV-12"}}},
      // The combination phase reads the model through the core's readers, and with them the lines.
      {"WALLS2", walls, " 2 C=1.0 0  T=0", {{"kavelcore", "CORE-01"}, {"kavelcomb", "CORE-01"}}},
  };
  // The number the renumbered line takes: a gap (the other lines keep theirs), beyond the lines, a
  // number given twice, below 1.
  const char* numbers[] = {" 5 ", " 65536 ", " 1 ", " -2 "};
  for (const Job& j : jobs) {
    Folder clean("numbers");
    std::ofstream(clean.dir / j.name, std::ios::binary) << j.text;
    const Outcome chain = run_program("kavelrun", j.name, clean.dir, 300);
    ASSERT_EQ(chain.status, 0) << chain.out;
    for (const char* number : numbers) {
      const std::string line = j.line, to = number + line.substr(3);
      const std::string text = replaced(j.text, line, to);
      for (const auto& [program, code] : j.programs) {
        const std::string what = std::string(j.name) + ":" + to + " -> " + program;
        Folder f("renumbered");
        const bool core = std::string(program) == "kavelcore";
        for (const auto& e : fs::directory_iterator(clean.dir))
          if (!core || e.path().filename() == j.name) fs::copy_file(e.path(), f.dir / e.path().filename());
        std::ofstream(f.dir / j.name, std::ios::binary) << text;
        const Outcome o = run_program(program, j.name, f.dir);
        expect_coded_end(o, 2, code, what);
        EXPECT_NE(o.out.find("Load Combination Number " + std::string(number).substr(1)), std::string::npos)
            << what << "\n"
            << o.out;
        // Nothing is written from the lines: no job file of the core's, the others' results as they were.
        if (core) {
          const std::set<std::string> kept{".LCK", ".RCD", ".COR"};  // the lock, the run record, the print file
          for (const auto& e : fs::directory_iterator(f.dir))
            EXPECT_TRUE(e.path().filename() == j.name || e.path().filename() == "screen.log" ||
                        kept.count(e.path().extension().string()))
                << what << ": " << e.path().filename();
        } else {
          for (const char* ext : {".U30", ".U5", ".F5", ".DIS", ".FGV", ".SGV"})
            EXPECT_EQ(slurp(f.dir / (std::string(j.name) + ext)), slurp(clean.dir / (std::string(j.name) + ext)))
                << what << ": " << ext;
        }
      }
    }
    // Renumbered in another order, each once: the lines still define every combination.
    const std::string line = j.line;
    const std::string swapped =
        replaced(replaced(j.text, line, " 1" + line.substr(2)), " 1 C=1.2 1.4  T=0", " 2 C=1.2 1.4  T=0");
    Folder f("swapped");
    std::ofstream(f.dir / j.name, std::ios::binary) << swapped;
    expect_coded_end(run_program("kavelrun", j.name, f.dir, 300), 0, "", std::string(j.name) + ": lines 2 and 1");
  }
}

// The disk fills while the analysis core writes the factor of the stiffness into NAME.KX: its last bytes
// stay in the stream's buffer until the file is closed, where the write fails. The core reports it there
// (LIB-07, status 2) and stops, never aborting on a failure found while a unit is released.
TEST(DamagedInput, FullDiskWhileTheFactorIsWrittenEndsInLib07) {
  Folder clean("kx");
  fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3", clean.dir / "BUILD3");
  ASSERT_EQ(run_program("kavelcore", "BUILD3", clean.dir).status, 0);
  const rlim_t kx = fs::file_size(clean.dir / "BUILD3.KX");
  for (const rlim_t room : {kx - 1}) {
    Folder f("full");
    fs::copy_file(clean.dir / "BUILD3", f.dir / "BUILD3");
    const Outcome o = run_program("kavelcore", "BUILD3", f.dir, 60, "C", Limits{0, room});
    expect_coded_end(o, 2, "LIB-07", "NAME.KX with room for " + std::to_string(room) + " bytes");
    EXPECT_NE(o.out.find("Can Not Write File To Disk BUILD3.KX"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("terminate"), std::string::npos) << o.out;
  }
}

// A node mass of 1E106 (on a translation, and on a rotation) in each eigen module: every one ends, the
// Lanczos module after a bounded number of restarts that accept no mode (a hundred, not the thousand
// iterations of every shift's budgets), and, having kept no mode at all, with status 2 and its own
// code, so that the chain stops there. (The others find modes or stop with theirs; neither may run on
// without end.)
TEST(DamagedInput, EigenModulesEndOnAHugeMass) {
  const std::string build3 = sample("building/BUILD3");
  for (const char* segment : {"RITZ", "LANCZOS", "EIGEN"}) {
    const std::string seg = segment;
    const char* program = seg == "RITZ" ? "vecmodes" : seg == "LANCZOS" ? "krylmodes" : "subspmodes";
    for (const char* mass : {"10 M=1E106 0 8 0 0 0", "10 M=0 0 8 0 0 1E106"}) {
      const std::string what = std::string(program) + ": " + mass;
      std::string text = replaced(build3, "10 M=0 0 8 0 0 0", mass);
      text.replace(text.find("RITZ\r\n"), 4, segment);
      Folder f("mass");
      std::ofstream(f.dir / "BUILD3", std::ios::binary) << text;
      const Outcome core = run_program("kavelcore", "BUILD3", f.dir);
      ASSERT_LE(core.status, 1) << what << "\n" << core.out;
      const Outcome o = run_program(program, "BUILD3", f.dir, 120);
      expect_coded_end(o, o.status <= 2 ? o.status : 2, "", what);
      if (o.status != 0 || seg == "LANCZOS")
        EXPECT_NE(o.out.find(":EIGEN-"), std::string::npos) << what << "\n" << o.out;
      if (seg == "LANCZOS") {
        EXPECT_EQ(o.status, 2) << what << "\n" << o.out;
        EXPECT_NE(o.out.find(":EIGEN-28 ("), std::string::npos) << what << "\n" << o.out;
        size_t iterations = 0;
        for (size_t at = o.out.find("------ Iteration"); at != std::string::npos;
             at = o.out.find("------ Iteration", at + 1))
          ++iterations;
        EXPECT_LE(iterations, 100u) << what;
      }
    }
  }
}

}  // namespace
