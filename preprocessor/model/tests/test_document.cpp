// Document and application rules: SetProjectPath, New/Open/Save, the command-line name rule,
// the about text.
#include <sys/wait.h>

#include <filesystem>

#include <analysislib/job_name.h>

#include "analysis/ProcessManager.h"
#include "model/projectfile.h"
#include "model/tables.h"
#include "model/vekapp.h"
#include "model/vekstore.h"
#include "base/paths.h"
#include "model/tests/vektest.h"

namespace {

using Document = VekStoreTest;

// Runs a shell command; its exit status, with stdout and stderr in out.
int RunCaptured(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST_F(Document, SetProjectPathNamesTheJobAndEntersItsFolder) {
  std::filesystem::create_directory("Work");
  std::string work = std::filesystem::canonical("Work").string();
  struct Case {
    std::string path;
    const char* job;
    bool folderChanges;
  } cases[] = {
      {work + "/LongProjectName.prj", "LongProj", true},
      {"tower.prj.bak", "tower", false},
      {"Tower.PRJ", "Tower", false},
      {"", "", false},
      {"ab.c.prj", "ab", false},
  };
  VekDocument doc{Model()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::current_path(dir);
    doc.SetProjectPath(CString(c.path), true);
    EXPECT_STREQ(Model().project.jobName, c.job);
    EXPECT_EQ(Model().viewSettings.projectNamed, c.job[0] ? 1 : 0);
    EXPECT_TRUE(doc.IsModified());
    if (c.job[0]) {
      std::string folder = c.folderChanges ? work : std::filesystem::canonical(dir).string();
      EXPECT_EQ(std::filesystem::current_path().string(), folder);
      EXPECT_EQ(std::string(doc.GetPathName()), folder + "/" + c.job + ".PRJ");
      EXPECT_EQ(doc.GetTitle(), CString(c.job) + ".PRJ");
    } else {
      EXPECT_EQ(doc.GetTitle(), "-----项目还未保存-----");
    }
  }
  // Eight bytes never split a double-byte character (GBK: two bytes each).
  char job[12];
  JobNameFromFileName("高层塔楼结构.prj", job);
  EXPECT_EQ(std::string(job), "高层塔楼");
  JobNameFromFileName("abcdefg塔.prj", job);
  EXPECT_EQ(std::string(job), "abcdefg");
}

// One job-name rule: a table of names gets the same verdict from kavelrun (run as a process), an
// analysis module (beamforce, run as a process) and Vek's save. A refused name starts nothing and
// writes nothing; an accepted one goes on to the next step (kavelrun to the chain, the module to the
// job's record, the save to the project file).
TEST_F(Document, OneJobNameRuleInKavelrunAModuleAndSave) {
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  struct Case {
    std::string name;
    bool valid;
    const char* code;  // the module's coded message of a refused name
  } cases[] = {
      {"ABCDEFGH", true, nullptr},     // 8 bytes
      {"ABCDEFGHI", false, "LIB-02"},  // 9 bytes
      {"WALLSLONG2", false, "LIB-02"},
      {"building", true, nullptr},  // lower case: the modules upper-case it, files
                                    // match either case
      {"1ABC", true, nullptr},      // a leading digit
      {"B_2-x", true, nullptr},
      {"高层塔楼结构", false, "LIB-10"},  // 12 GBK bytes: once cut to 8 ("高层塔楼")
      {"abcdefg塔", false, "LIB-10"},     // 9 bytes: an 8-byte cut would split the character
      {"塔楼", false, "LIB-10"},          // 4 bytes, but not letters or digits
      {"my job", false, "LIB-10"},        // a blank
      {"_ABC", false, "LIB-10"},          // leading punctuation
      {"-ABC", false, "LIB-10"},
      {"system", false, "LIB-06"},
      {"", false, "LIB-10"},
  };
  // No program of the chain is found: an accepted name makes kavelrun report kavelcore missing.
  std::filesystem::create_directory("nobin");
  const std::string env = "LC_ALL=C KAVEL_PATH='" + std::filesystem::absolute("nobin").string() + "' ";
  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  for (const Case& c : cases) {
    SCOPED_TRACE("job name \"" + c.name + "\"");
    EXPECT_EQ(alib::check_job_name(c.name) == alib::JobNameFault::none, c.valid);

    std::string out;
    const int run = RunCaptured(env + "'" + bin + "/kavelrun' '" + c.name + "'", out);
    if (c.valid) {
      EXPECT_NE(out.find("kavelrun: kavelcore"), std::string::npos) << out;
    } else {
      EXPECT_EQ(run, 2) << out;
      EXPECT_EQ(out.find("kavelcore"), std::string::npos) << out;  // refused before the chain
      EXPECT_NE(out.find(alib::job_name_message(alib::check_job_name(c.name), c.name).en), std::string::npos) << out;
    }

    const int module = RunCaptured(env + "'" + bin + "/beamforce' '" + c.name + "'", out);
    EXPECT_EQ(module, 2) << out;  // accepted names stop later: the job has no record here
    if (c.valid) {
      EXPECT_NE(out.find("LIB-14"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(std::string("ERROR:") + c.code), std::string::npos) << out;
      EXPECT_EQ(out.find("LIB-14"), std::string::npos) << out;
    }

    ui().Clear();
    const bool saved = doc.OnSaveDocument(CString(c.name + ".prj"));
    EXPECT_EQ(saved, c.valid);
    if (c.valid) {
      EXPECT_TRUE(std::filesystem::exists(NativePath(CString(c.name + ".PRJ"))));
      EXPECT_STREQ(Model().project.jobName, c.name.c_str());  // whole, never cut
      EXPECT_TRUE(ui().messages.empty());
    } else {
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().messages[0], JobNameRefusal(c.name.c_str()));
      EXPECT_STRNE(Model().project.jobName, c.name.c_str());
    }
  }
  // Nothing was written under a refused name, nor under a cut one.
  for (const char* f : {"ABCDEFGH.PRJ", "building.PRJ", "1ABC.PRJ", "B_2-x.PRJ"}) std::filesystem::remove(f);
  // Every program run on an accepted name takes the job's lock, whose file stays (the lock itself ends
  // with the run); a refused name must leave none.
  for (const char* f : {"ABCDEFGH.LCK", "BUILDING.LCK", "1ABC.LCK", "B_2-X.LCK"})
    EXPECT_TRUE(std::filesystem::remove(f)) << f;
  std::filesystem::remove("nobin");
  for (const auto& e : std::filesystem::directory_iterator(".")) ADD_FAILURE() << e.path();
}

TEST_F(Document, SaveRefusesChineseNamesWithTheKnownWarningAndKeepsTheModelChanged) {
  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  doc.SetModifiedFlag(true);
  EXPECT_FALSE(doc.OnSaveDocument("塔楼.prj"));
  EXPECT_FALSE(std::filesystem::exists(NativePath("塔楼.PRJ")));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], "文件名中包含汉字或中文标点，这可能造成KAVEL分析程序无法进行计算");
  EXPECT_TRUE(doc.IsModified());
  ui().Clear();
  EXPECT_FALSE(doc.OnSaveDocument("LongProjectName.prj"));
  EXPECT_FALSE(std::filesystem::exists("LongProj.PRJ"));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], "工程名超过8个字符: LongProjectName");
  // A save that cannot be written keeps the document marked as changed.
  std::filesystem::create_directory("BAD.PRJ.tmp");
  EXPECT_FALSE(doc.OnSaveDocument("BAD.prj"));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(Document, OpenFailuresNeverLeaveAnEmptyModelUnderTheOldName) {
  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  AddMaterial(MaterialRecord(), 0, 0, 0);
  ASSERT_TRUE(doc.OnSaveDocument("GOOD.prj"));
  std::vector<uint8_t> good = ReadBytes("GOOD.PRJ");

  // Missing file and refused header: nothing read, the previous job stays named.
  ui().Clear();
  EXPECT_TRUE(doc.OnOpenDocument("NONE.prj"));
  EXPECT_TRUE(ui().LastMessage().Find("NONE.PRJ") >= 0);
  EXPECT_TRUE(ui().LastMessage().Find("不存在!") >= 0);
  EXPECT_STREQ(Model().project.jobName, "GOOD");
  EXPECT_EQ(Model().materials.GetCount(), 1);

  // A longer name is refused instead of opening the file of its first eight characters.
  WriteBytes("GOODNAME.PRJ", good);
  ui().Clear();
  EXPECT_TRUE(doc.OnOpenDocument("GOODNAMEX.prj"));
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_STREQ(Model().project.jobName, "GOOD");

  // A damaged body: the model is emptied and the document stays unnamed, so that a save or
  // an autosave cannot put the empty model over GOOD.PRJ.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 3000);
  WriteBytes("CUT.PRJ", cut);
  EXPECT_TRUE(doc.OnOpenDocument("CUT.prj"));
  EXPECT_EQ(Model().project.jobName[0], 0);
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_EQ(Model().materials.GetCount(), 0);
  EXPECT_EQ(SaveProject(true), 0);
  EXPECT_EQ(SaveProject(false), 0);
  EXPECT_EQ(ReadBytes("GOOD.PRJ"), good);

  // Opening by another letter case finds the file.
  EXPECT_TRUE(doc.OnOpenDocument("good.prj"));
  EXPECT_EQ(Model().materials.GetCount(), 1);
}

TEST_F(Document, NewAfterANamedJobKeepsThatJobsAutosaveCopy) {
  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  ASSERT_TRUE(doc.OnSaveDocument("TOWER.prj"));
  ASSERT_EQ(SaveProject(true), 1);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(std::filesystem::exists("~TOWER.PRJ"));
  EXPECT_EQ(doc.GetTitle(), "-----项目还未保存-----");
  EXPECT_EQ(Model().project.jobName[0], 0);
}

TEST_F(Document, PostProcessorsAreOfferedOnlyWhenInstalled) {
  std::string saved = kavelPath;
  kavelPath = dir;
  VekDocument doc{Model()};
  EXPECT_FALSE(doc.CanStartPosta());
  WriteBytes(dir + "/POSTA.EXE", {0});
  std::filesystem::permissions(dir + "/POSTA.EXE", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(doc.CanStartPosta());
  EXPECT_FALSE(doc.CanStartTarpo());
  kavelPath = saved;
}

TEST(VekApp, AboutText) { EXPECT_EQ(AboutVersionText(685), "Vek 6.8.5 版"); }

}  // namespace
