// Library import: export -> import into an empty model -> export gives the same files, and the
// store, the selection and the merge rules.
#include <filesystem>

#include "import/tests/importtest.h"
#include "kavellib/library.h"
#include "model/vekstore.h"

TEST_F(ImportTest, RoundTripThroughEmptyModelGivesSameFiles) {
  BuildModel();
  const auto first = Export();
  ASSERT_FALSE(first.second.empty());
  // Every kind of section the export writes is in the file.
  const std::string lib(first.second.begin(), first.second.end());
  for (const char* tag :
       {"LEVELINF", "LAYERINF", "MATERIAL", "NODEMASS", "NODELOAD", "NODESPRI", "NODEELEM", "NODEDISP",
        "FRAMESEC", "FRAMELOA", "FRAMEELE", "SFRAMSEC", "SFRAMELE", "VFRAMSEC", "VFRAMLOA", "VFRAMELE",
        "WALLLOAD", "WALLELEM", "SHELLLOA", "SHELLELE", "SOL8RLOA", "SOL8RELE", "SPECDATA", "SPECTDIR",
        "EIGENCOM", "REINCOMM", "FORCECOM", "DISPCOMB", "HISTCOMM", "HISTCURV", "HISTLOAD"})
    EXPECT_NE(lib.find(std::string(tag) + '\0'), std::string::npos) << tag;
  std::filesystem::copy_file(dir + "/FIXT.DKV", dir + "/A.DKV");
  EmptyModel();
  ASSERT_EQ(ImportAll(dir + "/A.DKV"), 1) << ui().LastMessage().GetString();
  const auto second = Export();
  EXPECT_EQ(std::string(first.first.begin(), first.first.end()), std::string(second.first.begin(), second.first.end()));
  EXPECT_TRUE(first.second == second.second);
}

// ---------------------------------------------------------------------------------------------
// Hand-made library files

namespace {

// Storey records 1 .. n: records 1 and 2 stand for "no storey" and the base, record k for
// storey k - 2 with its top at (k - 2) * h.
std::vector<DLevelBase> Levels(int n, double h, std::vector<int> numbers = {}) {
  std::vector<DLevelBase> v;
  for (int k = 1; k <= n; ++k) {
    DLevelBase d;
    d.number = static_cast<int16_t>(numbers.empty() ? k : numbers[static_cast<size_t>(k - 1)]);
    if (k >= 3) d.elevation = static_cast<float>((k - 2) * h), d.height = static_cast<float>(h);
    v.push_back(d);
  }
  return v;
}

}  // namespace

class ImportMerge : public ImportTest {
 protected:
  // A model of `storeys` storeys of height 3 with one node and an undo group on record.
  void SmallModel(int storeys) {
    if (storeys > 0) MakeStoreys(storeys, 3.0);
    Model().undo.Clear();
    Model().undo.BeginGroup();
    N(0, 0, 0);
    Model().undo.EndGroup();
    ui().modified = false;
  }
};

// Storey checks: a refused file changes nothing, keeps the undo history and leaves the
// document unmodified; an accepted one merges.
TEST_F(ImportMerge, StoreyRules) {
  struct Case {
    const char* what;
    int modelStoreys;
    std::vector<DLevelBase> levels;
    const char* message;  // null: accepted
  };
  std::vector<DLevelBase> shifted = Levels(4, 3.0);
  shifted[3].elevation = 6.5f;
  const Case cases[] = {
      {"numbers 1, 2, 4", 2, Levels(3, 3.0, {1, 2, 4}),
       "KAVEL库文件中的楼层数据不合理，所有的楼层ID号应该从1开始连续分布，无法进行本次导入！"},
      {"numbers 1, 2, 4 into no storeys", 0, Levels(3, 3.0, {1, 2, 4}),
       "KAVEL库文件中的楼层数据不合理，所有的楼层ID号应该从1开始连续分布，无法进行本次导入！"},
      {"7 records into 5 storeys", 5, Levels(7, 3.0), nullptr},
      {"8 records into 5 storeys", 5, Levels(8, 3.0), "库文件中的楼层数大于现有模型中的楼层数，无法进行导入！"},
      {"elevation off by 0.5", 2, shifted, "库文件中各楼层的高度与现有模型中各楼层的高度不一致，无法进行导入！"},
      {"2 records into no storeys", 0, Levels(2, 3.0), nullptr},
      {"4 records into no storeys", 0, Levels(4, 3.0), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyModel();
    ui().Clear();
    SmallModel(c.modelStoreys);
    const std::string path = Path("S.DKV");
    {
      HandMadeLibFile f(path);
      f.Table("LEVELINF", c.levels).Table("NODEELEM", std::vector<DNodeBase>{LibNode(1, 1, 1, 3.0)});
    }
    const int undo = Model().undo.Count();
    const int r = ImportAll(path);
    if (c.message) {
      EXPECT_EQ(r, 0);
      EXPECT_STREQ(ui().LastMessage().GetString(), c.message);
      EXPECT_EQ(Model().nodes.GetCount(), 1);
      EXPECT_EQ(Model().storeyConfig.storeyCount, c.modelStoreys);
      EXPECT_EQ(Model().undo.Count(), undo);
      EXPECT_TRUE(Model().undo.CanUndo());
      EXPECT_FALSE(ui().modified);
    } else {
      EXPECT_EQ(r, 1) << ui().LastMessage().GetString();
      EXPECT_EQ(Model().nodes.GetCount(), 2);
      EXPECT_FALSE(Model().undo.CanUndo());
      EXPECT_TRUE(ui().modified);
      const int n = static_cast<int>(c.levels.size());
      EXPECT_EQ(Model().storeyConfig.storeyCount, c.modelStoreys > 0 ? c.modelStoreys : (n > 2 ? n - 2 : 0));
      // The node at z = 3 lies on the floor of storey 1 when there are storeys.
      EXPECT_EQ(Model().nodes.GetByID(2)->storey, Model().storeyConfig.storeyCount > 0 ? 1 : -1);
    }
    EXPECT_EQ(ui().statusTexts.back(), CString("KAVEL库文件导入完毕！"));
  }
}

// The same file twice: nodes and elements doubled under new numbers, named properties and equal
// loads shared, and the file's springs added under new numbers beside the model's.
TEST_F(ImportMerge, SecondImportDoublesElementsAndSharesProperties) {
  BuildModel();
  Export();
  std::filesystem::copy_file(dir + "/FIXT.DKV", Path("A.DKV"));
  const int nodes = Model().nodes.GetCount(), frames = FrameData().table.GetCount(),
            walls = WallData().table.GetCount();
  const int shells = ShellData().table.GetCount(), solids = SolidData().table.GetCount(),
            layers = Model().layers.layers.GetCount();
  const int materials = Model().materials.GetCount(), sections = Model().sections.GetCount();
  const int frameLoads = FrameLoadData().loads.GetCount(), nodeLoads = Model().nodeLoadVectors.GetCount();
  const NodeSpring own = *Model().springs.GetByID(1);
  ASSERT_EQ(ImportAll(Path("A.DKV")), 1) << ui().LastMessage().GetString();
  EXPECT_EQ(Model().nodes.GetCount(), 2 * nodes);
  EXPECT_EQ(FrameData().table.GetCount(), 2 * frames);
  EXPECT_EQ(WallData().table.GetCount(), 2 * walls);
  EXPECT_EQ(ShellData().table.GetCount(), 2 * shells);
  EXPECT_EQ(SolidData().table.GetCount(), 2 * solids);
  EXPECT_EQ(Model().materials.GetCount(), materials);
  EXPECT_EQ(Model().sections.GetCount(), sections);
  EXPECT_EQ(FrameLoadData().loads.GetCount(), frameLoads);
  EXPECT_EQ(Model().nodeLoadVectors.GetCount(), nodeLoads);
  EXPECT_EQ(Model().layers.layers.GetCount(), layers);
  ASSERT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().springs.GetByID(1)->node1, own.node1);
  EXPECT_EQ(Model().springs.GetByID(2)->node1, own.node1 + nodes);
  // Copies hang on the new nodes: element k + frames joins the nodes of element k + nodes.
  for (int e = 1; e <= frames; ++e) {
    EXPECT_EQ(FrameData().table.GetByID(e + frames)->nodeI, FrameData().table.GetByID(e)->nodeI + nodes);
    EXPECT_EQ(FrameData().table.GetByID(e + frames)->section, FrameData().table.GetByID(e)->section);
  }
  // Storey lists hold the new members too.
  int listed = 0;
  for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) listed += StoreyRecords()[s].frames.GetCount();
  EXPECT_EQ(listed, 2 * frames);
}
