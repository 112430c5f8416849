// Document and application rules: SetProjectPath, New/Open/Save, the command-line name rule,
// the about text.
#include <filesystem>

#include "analysis/ProcessManager.h"
#include "app/projectfile.h"
#include "app/tables.h"
#include "app/vekapp.h"
#include "base/paths.h"
#include "vektest.h"

namespace {

using Document = VekStoreTest;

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
  VekDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::current_path(dir);
    doc.SetProjectPath(CString(c.path), true);
    EXPECT_STREQ(g_ProjectData.jobName, c.job);
    EXPECT_EQ(g_ViewSettings.projectNamed, c.job[0] ? 1 : 0);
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

TEST_F(Document, SaveWarnsAboutLongAndChineseNamesAndStillWrites) {
  VekDocument doc;
  SetActiveDocument(&doc);
  ASSERT_TRUE(doc.OnSaveDocument("LongProjectName.prj"));
  EXPECT_TRUE(std::filesystem::exists("LongProj.PRJ"));
  ASSERT_EQ(ui().messages.size(), 1u);  // the name was cut: said so
  ui().Clear();
  ASSERT_TRUE(doc.OnSaveDocument("塔楼.prj"));
  EXPECT_TRUE(std::filesystem::exists(NativePath("塔楼.PRJ")));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], "文件名中包含汉字或中文标点，这可能造成KAVEL分析程序无法进行计算");
  // A save that cannot be written keeps the document marked as changed.
  std::filesystem::create_directory("BAD.PRJ.tmp");
  EXPECT_FALSE(doc.OnSaveDocument("BAD.prj"));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(Document, OpenFailuresNeverLeaveAnEmptyModelUnderTheOldName) {
  VekDocument doc;
  SetActiveDocument(&doc);
  AddMaterial(MaterialRecord(), 0, 0, 0);
  ASSERT_TRUE(doc.OnSaveDocument("GOOD.prj"));
  std::vector<uint8_t> good = ReadBytes("GOOD.PRJ");

  // Missing file and refused header: nothing read, the previous job stays named.
  ui().Clear();
  EXPECT_TRUE(doc.OnOpenDocument("NONE.prj"));
  EXPECT_TRUE(ui().LastMessage().Find("NONE.PRJ") >= 0);
  EXPECT_TRUE(ui().LastMessage().Find("不存在!") >= 0);
  EXPECT_STREQ(g_ProjectData.jobName, "GOOD");
  EXPECT_EQ(g_MaterialArray.GetCount(), 1);

  // A longer name is refused instead of opening the file of its first eight characters.
  WriteBytes("GOODNAME.PRJ", good);
  ui().Clear();
  EXPECT_TRUE(doc.OnOpenDocument("GOODNAMEX.prj"));
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_STREQ(g_ProjectData.jobName, "GOOD");

  // A damaged body: the model is emptied and the document stays unnamed, so that a save or
  // an autosave cannot put the empty model over GOOD.PRJ.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 3000);
  WriteBytes("CUT.PRJ", cut);
  EXPECT_TRUE(doc.OnOpenDocument("CUT.prj"));
  EXPECT_EQ(g_ProjectData.jobName[0], 0);
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_EQ(g_MaterialArray.GetCount(), 0);
  EXPECT_EQ(SaveProject(true), 0);
  EXPECT_EQ(SaveProject(false), 0);
  EXPECT_EQ(ReadBytes("GOOD.PRJ"), good);

  // Opening by another letter case finds the file.
  EXPECT_TRUE(doc.OnOpenDocument("good.prj"));
  EXPECT_EQ(g_MaterialArray.GetCount(), 1);
}

TEST_F(Document, NewAfterANamedJobKeepsThatJobsAutosaveCopy) {
  VekDocument doc;
  SetActiveDocument(&doc);
  ASSERT_TRUE(doc.OnSaveDocument("TOWER.prj"));
  ASSERT_EQ(SaveProject(true), 1);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(std::filesystem::exists("~TOWER.PRJ"));
  EXPECT_EQ(doc.GetTitle(), "-----项目还未保存-----");
  EXPECT_EQ(g_ProjectData.jobName[0], 0);
}

TEST_F(Document, PostProcessorsAreOfferedOnlyWhenInstalled) {
  std::string saved = kavelPath;
  kavelPath = dir;
  VekDocument doc;
  EXPECT_FALSE(doc.CanStartPosta());
  WriteBytes(dir + "/POSTA.EXE", {0});
  std::filesystem::permissions(dir + "/POSTA.EXE", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(doc.CanStartPosta());
  EXPECT_FALSE(doc.CanStartTarpo());
  kavelPath = saved;
}

TEST(VekApp, CommandLineNameAndAboutText) {
  struct {
    const char* arg;
    const char* name;
  } cases[] = {
      {"C:\\Jobs\\Tower", "c:\\jobs\\tower.prj"},
      {"C:\\Jobs\\Tower.PRJ", "c:\\jobs\\tower.prj"},
      {"tower.prj.bak", "tower.prj.bak"},
      {"/home/u/MODEL", "/home/u/model.prj"},
  };
  for (auto& c : cases) EXPECT_EQ(CommandLineProjectName(c.arg), c.name) << c.arg;
  EXPECT_EQ(AboutVersionText(685), "Vek 6.8.5 版");
}

}  // namespace
