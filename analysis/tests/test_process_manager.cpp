// Process manager: job name and folder, the chain plan, running programs without a shell, and the
// end-of-chain report to the receiver.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/ProcessManager.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path dir;
  explicit Folder(const char* tag) {
    dir = fs::temp_directory_path() / (std::string("kavelpm_") + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
};

// The bytes of a file.
std::string file_text(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A job record with the given (count, type) groups.
std::string sys_record(std::initializer_list<std::pair<int, int>> groups) {
  std::string b(936, '\0');
  auto put = [&](size_t off, int32_t v) { std::memcpy(&b[off], &v, 4); };
  put(0, 928);
  put(932, 928);
  int g = 0;
  for (auto [count, type] : groups) {
    put(236 + 4 * g, count);
    put(456 + 4 * g, type);
    ++g;
  }
  put(688, g);
  return b;
}

TEST(ProcessManager, JobNameAndFolderFromPath) {
  CProcessManager pm;
  pm.SetFullPathName("/tmp/some dir/Frame12.prj");
  EXPECT_STREQ(pm.m_JobName, "FRAME12");
  EXPECT_EQ(pm.m_JobFolder, "/tmp/some dir");
  pm.SetFullPathName("C:\\jobs\\B3.SYS");
  EXPECT_STREQ(pm.m_JobName, "B3");
  EXPECT_EQ(pm.m_JobFolder, "C:/jobs");
  // A name that breaks the job-name rule is refused whole, never cut to fit: no job is set, nothing
  // runs, and the refusal states the rule.
  pm.SetFullPathName("/tmp/Building1.prj");
  EXPECT_STREQ(pm.m_JobName, "");
  EXPECT_EQ(pm.JobNameRefusal(), "Job Name Longer Than 8 Characters: Building1");
  std::vector<ChainStep> steps;
  EXPECT_FALSE(pm.RunChain(steps, nullptr));
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(pm.ComputeKavelData(0));
  pm.SetFullPathName("/tmp/Building.prj");
  EXPECT_STREQ(pm.m_JobName, "BUILDING");
  EXPECT_EQ(pm.JobNameRefusal(), "");
  pm.SetMemoryAccordNodes(0);
  EXPECT_EQ(pm.m_nMemory, 64);
  pm.SetMemoryAccordNodes(100000000);
  EXPECT_EQ(pm.m_nMemory, 2047);
}

TEST(ProcessManager, ChainPlanFollowsDataFileAndJobRecord) {
  Folder f("plan");
  f.write("J1", "SYSTEM:\nN=3 L=1\n\nLANCZOS\nV=24 P=5\n\nSTEP\nN=10\n");
  f.write("J1.SYS", sys_record({{0, 3}, {4, 30}, {2, 31}}));
  const std::vector<std::string> want{"krylmodes", "timemarch", "girderforce", "linkforce", "garv"};
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J1"), want);
  f.write("J2", "SYSTEM:\nN=3 L=1\n\nRITZ\nV=24 P=5\n");
  f.write("j2.sys", sys_record({{5, 3}}));  // found case-insensitively
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J2"), (std::vector<std::string>{"vecmodes", "beamforce"}));
  f.write("J3", "SYSTEM:\nN=3 L=1\n\nEIGEN\nV=6\n");
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J3"), (std::vector<std::string>{"subspmodes"}));
  // The core's combination phase follows the modules whose results the walls and the displacement
  // combinations take, and only then.
  f.write("J5", "SYSTEM:\nN=3 L=1\n\nRITZ\nV=24 P=5\n\nSPEC\nN=1\n");
  f.write("J5.SYS", sys_record({{3, 3}, {2, 5}}));
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J5"),
            (std::vector<std::string>{"vecmodes", "kavelspec", "kavelcomb", "beamforce"}));
  f.write("J6", "SYSTEM:\nN=3 L=1\n\nSTEP\nN=10\n\nCOMBINATION\n1 C=1 ETI=2 1\n");
  f.write("J6.SYS", sys_record({{3, 3}}));
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J6"),
            (std::vector<std::string>{"timemarch", "kavelcomb", "beamforce"}));
  f.write("J7", "SYSTEM:\nN=3 L=1\n\nSPEC\nN=1\n");
  f.write("J7.SYS", sys_record({{2, 5}}));
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J7"), std::vector<std::string>{});
}

TEST(ProcessManager, CommentedOutSegmentsStartNoProgram) {
  Folder f("comment");
  // Only STEP is a segment: the others are comment lines or the continuation of one.
  f.write("J3",
          "C RITZ\r\nc LANCZOS\r\nSYSTEM:\r\nN=3 L=1\r\n\r\nC EIGEN is switched off for now &\r\n"
          "EIGEN\r\n\r\nSTEP\r\nN=10\r\n");
  EXPECT_EQ(PlanChainAfterCore(f.dir.string(), "J3"), (std::vector<std::string>{"timemarch"}));
  // The node count is that of the SYSTEM segment, not of a comment or another segment's N=.
  f.write("J4", "C N=900000\nSPEC\nN=1\n\nSYSTEM:\nN=51200 L=1\n");
  EXPECT_EQ(DataFileNodeCount(f.dir.string(), "J4"), 51200);
  EXPECT_EQ(DataFileNodeCount(f.dir.string(), "NONE"), 0);
}

TEST(ProcessManager, ProgramsRunWithoutShellAndReportStatus) {
  Folder f("run");
  // Arguments reach the program verbatim: no shell expands or splits them.
  EXPECT_EQ(RunProgram("/bin/sh", {"-c", "test \"$1\" = 'a b;*' && pwd > where", "x", "a b;*"}, f.dir.string()), 0);
  std::ifstream in(f.dir / "where");
  std::string where;
  std::getline(in, where);
  EXPECT_EQ(fs::path(where), fs::canonical(f.dir));
  EXPECT_EQ(RunProgram("/bin/sh", {"-c", "exit 3"}, f.dir.string()), 3);
  EXPECT_EQ(RunProgram((f.dir / "nothing").string(), {}, f.dir.string()), -3);
}

struct Recorder : CProcessManagerReceiver {
  unsigned msg = 0;
  long w = -1;
  void PostMessage(unsigned message, long wParam, long) override {
    msg = message;
    w = wParam;
  }
};

TEST(ProcessManager, ChainEndIsReportedToTheReceiver) {
  // A fake install folder whose kavelcore stops with status 2.
  Folder bin("bin"), job("job");
  bin.write("kavelcore", "#!/bin/sh\necho ran > core.ran\nexit 2\n");
  fs::permissions(bin.dir / "kavelcore", fs::perms::owner_all);
  job.write("JOBX", "SYSTEM:\nN=1 L=1\n");
  const std::string saved = kavelPath;
  kavelPath = bin.dir.string();
  CProcessManager pm;
  Recorder r;
  pm.SetFullPathName((job.dir / "JOBX").string());
  pm.SetProcessManagerWnd(&r);
  ASSERT_TRUE(pm.ComputeKavelData(0));
  pm.Wait();
  EXPECT_EQ(r.msg, kAnalysisDoneMessage);
  EXPECT_EQ(r.w, 0);
  EXPECT_TRUE(fs::exists(job.dir / "core.ran"));
  // With a kavelcore that succeeds and nothing else planned, the chain reports success.
  bin.write("kavelcore", "#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(pm.ComputeKavelData(0));
  pm.Wait();
  EXPECT_EQ(r.w, 1);
  std::vector<ChainStep> steps;
  kavelPath = job.dir.string();  // no programs there: kavelcore is missing
  EXPECT_FALSE(pm.RunChain(steps, nullptr));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].status, -2);
  kavelPath = saved;
}

// The sample building through the command-line front, with the programs of the build.
TEST(ProcessManager, SampleBuildingRunsThroughTheChain) {
  Folder job("sample");
  fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3", job.dir / "BUILD3");
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  ASSERT_EQ(RunProgram(bin + "/kavelrun", {"BUILD3"}, job.dir.string()), 0);
  EXPECT_TRUE(fs::exists(job.dir / "BUILD3.DIS"));
  EXPECT_TRUE(fs::exists(job.dir / "BUILD3.T30"));
  EXPECT_EQ(fs::file_size(job.dir / "BUILD3.SYS"), 936u);
}

// The sample building on one thread and on four: the core's assembly and factorization, the eigen
// module and the recovery programs give the same bytes whatever the thread count, in the job files
// the programs hand on and in their print files (whose heading carries the clock time, left out).
TEST(ProcessManager, SampleBuildingGivesTheSameFilesOnEveryThreadCount) {
  auto without_clock = [](const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find(" TIME: ") == std::string::npos) out += line + "\n";
    return out;
  };
  const char* saved = std::getenv("KAVEL_THREADS");
  const std::string had = saved ? saved : "";
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  Folder one("threads1"), four("threads4");
  for (auto [job, threads] : {std::pair{&one, "1"}, std::pair{&four, "4"}}) {
    fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3", job->dir / "BUILD3");
    setenv("KAVEL_THREADS", threads, 1);
    EXPECT_EQ(RunProgram(bin + "/kavelrun", {"BUILD3"}, job->dir.string()), 0) << threads;
  }
  if (saved)
    setenv("KAVEL_THREADS", had.c_str(), 1);
  else
    unsetenv("KAVEL_THREADS");
  for (const char* ext : {"DIS", "VEC", "CQC", "T30", "U30", "SGV", "FGV"}) {
    const std::string name = std::string("BUILD3.") + ext;
    ASSERT_TRUE(fs::exists(one.dir / name)) << name;
    EXPECT_TRUE(file_text(one.dir / name) == file_text(four.dir / name)) << name;
  }
  for (const char* ext : {"COR", "RIZ", "F30", "SA2"}) {
    const std::string name = std::string("BUILD3.") + ext;
    const std::string text = file_text(one.dir / name);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(without_clock(text), without_clock(file_text(four.dir / name))) << name;
  }
}

// A full disk: each print file, listing or result file in turn is the full device, so every write to it
// fails. The program that writes it stops with LIB-07, status 2 in every program, and no program after
// it runs. The jobs: the sample building with each eigen module and with a time history, and the wall
// building (beams, walls and shells).
TEST(ProcessManager, FullDiskStopsTheChainAtTheProgramThatCouldNotWrite) {
  const fs::path samples = fs::path(KAVEL_TEST_SOURCE_DIR) / "samples";
  const std::string build3 = file_text(samples / "building/BUILD3"), walls2 = file_text(samples / "walls/WALLS2");
  auto with_eigen = [&](const char* segment) {
    std::string t = build3;
    t.replace(t.find("RITZ\r\n"), 4, segment);
    return t;
  };
  const std::string lanczos = with_eigen("LANCZOS"), subspace = with_eigen("EIGEN"),
                    step = build3 +
                           "\r\nSTEP\r\n15 1500 0 T=8 1 D=0.001\r\nN=8 T=0 0.1 0.2 0.35 0.5 0.6 0.8 1 "
                           "F=0 1.5 -2 2.5 -1 0.5 -0.3 0\r\n1 39 L=1 D=1 0 0\r\n0\r\n";
  struct Case {
    const std::string& text;
    const char* job;
    const char* file;     // the file that cannot be written
    const char* program;  // the program that writes it
    const char* after;    // a file that only a later program writes, or nullptr
  } cases[] = {{build3, "BUILD3", "BUILD3.COR", "kavelcore", "BUILD3.VEC"},
               {build3, "BUILD3", "BUILD3.RIZ", "vecmodes", "BUILD3.U30"},
               {build3, "BUILD3", "BUILD3.SPR", "kavelspec", "BUILD3.U30"},
               {build3, "BUILD3", "BUILD3.U30", "girderforce", "BUILD3.SA2"},
               {build3, "BUILD3", "BUILD3.SGV", "garv", nullptr},
               {build3, "BUILD3", "BUILD3.FGV", "garv", nullptr},
               {lanczos, "BUILD3", "BUILD3.LAN", "krylmodes", "BUILD3.U30"},
               {subspace, "BUILD3", "BUILD3.EIG", "subspmodes", "BUILD3.U30"},
               {step, "BUILD3", "BUILD3.STP", "timemarch", "BUILD3.U30"},
               {walls2, "WALLS2", "WALLS2.U3", "beamforce", "WALLS2.F14"},
               {walls2, "WALLS2", "WALLS2.F14", "plateforce", nullptr},
               {walls2, "WALLS2", "WALLS2.A41", "plateforce", nullptr}};
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  for (const Case& c : cases) {
    Folder job("full");
    std::ofstream(job.dir / c.job, std::ios::binary) << c.text;
    fs::create_symlink("/dev/full", job.dir / c.file);
    const std::string cmd = "cd '" + job.dir.string() + "' && '" + bin + "/kavelrun' " + c.job + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(rc)) << c.file;
    EXPECT_EQ(WEXITSTATUS(rc), 2) << c.file << "\n" << out;
    EXPECT_NE(out.find("## ERROR:LIB-07"), std::string::npos) << c.file << "\n" << out;
    EXPECT_NE(out.find(std::string("kavelrun: ") + c.program), std::string::npos) << c.file;
    EXPECT_NE(out.find(std::string("kavelrun: ") + c.program + std::string(13 - std::strlen(c.program), ' ') +
                       " exit status 2"),
              std::string::npos)
        << c.file << "\n"
        << out;
    EXPECT_EQ(out.find("chain finished"), std::string::npos) << c.file << "\n" << out;
    if (c.after) {
      EXPECT_FALSE(fs::exists(job.dir / c.after)) << c.file;
    }
  }
}

}  // namespace
