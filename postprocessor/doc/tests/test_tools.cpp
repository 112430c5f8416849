// Job-file and tool commands: names, enabling, and starts through an argument vector.
#include <unistd.h>

#include <fstream>

#include "analysis/ProcessManager.h"
#include "doc/Tools.h"
#include "base/paths.h"
#include "doc/tests/fixtures.h"
#include "ui/testhooks.h"

using fx::PostaTest;
namespace fs = std::filesystem;

class ToolsTest : public PostaTest {
 protected:
  void SetUp() override {
    PostaTest::SetUp();
    savedPath = kavelPath;
    fs::create_directories(dir / "bin");
    kavelPath = (dir / "bin").string();
  }
  void TearDown() override {
    kavelPath = savedPath;
    TheProcessManager().m_JobFolder.clear();
    PostaTest::TearDown();
  }
  // A program that writes its folder and its arguments, one a line, into out.txt of its folder.
  void MakeRecorder(const std::string& name) {
    std::string p = (dir / "bin" / name).string();
    std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > out.tmp && mv out.tmp out.txt\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  std::vector<std::string> WaitForOutput(const fs::path& folder) {
    for (int i = 0; i < 200 && !fs::exists(folder / "out.txt"); ++i) usleep(25000);
    std::vector<std::string> lines;
    std::ifstream in(folder / "out.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string savedPath;
};

TEST_F(ToolsTest, NamesOfJobFilesAndTools) {
  std::string path = "unchanged";
  EXPECT_EQ(JobFileName(31030, path, true), 0);
  EXPECT_EQ(path, "unchanged");
  TheProcessManager().SetFullPathName((dir / "JOB.SYS").string());
  ASSERT_EQ(JobFileName(31001, path, false), 1);
  EXPECT_EQ(path, "JOB.F3");
  ASSERT_EQ(JobFileName(30999, path, true), 1);
  EXPECT_EQ(path, (dir / "JOB").string());
  TheProcessManager().m_JobFolder = dir.string() + "/";  // no second separator
  JobFileName(31019, path, true);
  EXPECT_EQ(path, (dir / "JOB.SA2").string());
  ASSERT_EQ(ToolProgramName(31101, path, true), 1);
  EXPECT_EQ(path, (dir / "bin" / "GARV.EXE").string());
  EXPECT_EQ(ToolProgramName(31103, path, false), 0);
}

TEST_F(ToolsTest, CommandsFollowTheJobFilesAndTheModel) {
  EXPECT_FALSE(IsJobFileCommandEnabled(31010));  // no job
  TheProcessManager().SetFullPathName((dir / "JOB.SYS").string());
  std::ofstream(dir / "JOB.F14") << "x";
  EXPECT_FALSE(IsJobFileCommandEnabled(31001));
  EXPECT_TRUE(IsJobFileCommandEnabled(31010));
  MakeRecorder("GARV.EXE");
  MakeRecorder("ARMO.EXE");
  EXPECT_FALSE(IsToolCommandEnabled(31101));  // no steel members
  ViewSframe s;
  s.number = 1;
  ModelStore().sframes.Add(s);
  EXPECT_TRUE(IsToolCommandEnabled(31101));
  EXPECT_FALSE(IsToolCommandEnabled(31100));  // no frame members
  EXPECT_FALSE(IsToolCommandEnabled(31102));  // program missing
}

TEST_F(ToolsTest, AJobInAFolderOfChineseNameOpensItsFiles) {
  // The process manager keeps the folder as the file system names it (UTF-8); the desktop gets
  // the system's GBK path of the same file.
  CScriptedBackend hooks;
  AfxSetBackend(&hooks);
  const fs::path job = dir / reinterpret_cast<const char*>(u8"工程一");
  fs::create_directories(job);
  TheProcessManager().SetFullPathName((job / "JOB.SYS").string());
  EXPECT_FALSE(IsJobFileCommandEnabled(31019));
  std::ofstream(job / "JOB.SA2") << "x";
  EXPECT_TRUE(IsJobFileCommandEnabled(31019));
  ASSERT_EQ(OpenJobFile(31019), 1);
  ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
  EXPECT_EQ(fs::path(NativePath(hooks.m_shellOpened[0])), job / "JOB.SA2");
  AfxSetBackend(nullptr);
}

TEST_F(ToolsTest, StartsPassNamesAsArgumentsNeverThroughAShell) {
  CScriptedBackend hooks;
  AfxSetBackend(&hooks);
  // A job name a shell would run as two commands breaks the job-name rule: no job is set, and
  // neither the editor nor a tool is started for it.
  fs::path job = dir / "w;touch x";
  fs::create_directories(job);
  TheProcessManager().SetFullPathName((job / "a;touch b.SYS").string());
  EXPECT_STREQ(TheProcessManager().m_JobName, "");
  std::ofstream(job / "a;touch b.F3") << "x";
  EXPECT_EQ(OpenJobFile(31001), 0);
  MakeRecorder("GARV.EXE");
  EXPECT_EQ(StartTool(31101), 0);
  EXPECT_TRUE(hooks.m_shellOpened.empty());
  EXPECT_FALSE(fs::exists(job / "out.txt"));
  // A folder a shell would run as two commands: the print file goes to the desktop's program
  // by its full path, as it stands on disk (here in other letter case).
  TheProcessManager().SetFullPathName((job / "AB.SYS").string());
  EXPECT_EQ(OpenJobFile(31001), 0) << "no print file yet";
  std::ofstream(job / "ab.f3") << "x";
  ASSERT_EQ(OpenJobFile(31001), 1);
  ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
  EXPECT_EQ(std::string(hooks.m_shellOpened[0].GetString()), (job / "ab.f3").string());
  EXPECT_FALSE(fs::exists(dir / "x"));
  AfxSetBackend(nullptr);

  MakeRecorder("GARV.EXE");
  ASSERT_EQ(StartTool(31101), 1);
  std::vector<std::string> out = WaitForOutput(job);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(fs::path(out[0]), job);
  EXPECT_EQ(out[1], TheProcessManager().m_JobName);
  EXPECT_FALSE(fs::exists(job / "b"));
}
