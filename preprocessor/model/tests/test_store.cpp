// The model store's parts: built on first use, rebuilt by ClearModel or SetDefaultSettings by
// their life, never moved.
#include <gtest/gtest.h>

#include <vector>

#include "model/modeltables.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

namespace {

// The clear stage of each part built, in the order of building.
std::vector<int>& Rebuilt() {
  static std::vector<int> log;
  return log;
}

struct NodesStagePart {
  static constexpr int kClearStage = kClearNodes;
  int value = 0;
  std::vector<int> table;
  NodesStagePart() { Rebuilt().push_back(kClearNodes); }
};
struct WallsStagePart {
  static constexpr int kClearStage = kClearWalls;
  int value = 0;
  WallsStagePart() { Rebuilt().push_back(kClearWalls); }
};
struct LastPart {  // names no stage: rebuilt after every stage
  int value = 0;
  LastPart() { Rebuilt().push_back(kClearParts); }
};
struct SettingsPart {
  static constexpr PartLife kLife = PartLife::kSettings;
  int value = 7;
};
struct SessionPart {
  static constexpr PartLife kLife = PartLife::kSession;
  int value = 0;
};

class StorePartsTest : public VekStoreTest {};

TEST_F(StorePartsTest, ClearModelRebuildsModelPartsInStageOrderAndKeepsTheirAddresses) {
  NodesStagePart& nodes = Model().part<NodesStagePart>();
  LastPart& last = Model().part<LastPart>();
  WallsStagePart& walls = Model().part<WallsStagePart>();
  EXPECT_EQ(&nodes, &Model().part<NodesStagePart>());
  nodes.value = 1, nodes.table = {1, 2, 3};
  walls.value = 2;
  last.value = 3;
  Rebuilt().clear();
  ClearModel(Model());
  // The stages run in their order, whatever the order of first use was.
  EXPECT_EQ(Rebuilt(), (std::vector<int>{kClearWalls, kClearNodes, kClearParts}));
  EXPECT_EQ(&nodes, &Model().part<NodesStagePart>());
  EXPECT_EQ(nodes.value, 0);
  EXPECT_TRUE(nodes.table.empty());
  EXPECT_EQ(walls.value, 0);
  EXPECT_EQ(last.value, 0);
}

TEST_F(StorePartsTest, SettingsPartsFollowSetDefaultSettingsAndSessionPartsStay) {
  SettingsPart& settings = Model().part<SettingsPart>();
  SessionPart& session = Model().part<SessionPart>();
  settings.value = 1;
  session.value = 5;
  ClearModel(Model());
  EXPECT_EQ(settings.value, 1);  // an option record outlives the emptying of the tables
  SetDefaultSettings(Model());
  EXPECT_EQ(settings.value, 7);
  EXPECT_EQ(session.value, 5);
}

// The store's own tables are emptied too: a model built, then cleared, leaves nothing behind.
TEST_F(StorePartsTest, ClearModelEmptiesTheStoresTables) {
  AddC30Material();
  N(0, 0, 0), N(1, 0, 0);
  Model().loadCombinations.push_back(Combination());
  Model().undo.BeginGroup();
  N(2, 0, 0);
  Model().undo.EndGroup();
  ASSERT_GT(Model().undo.Count(), 0);
  ClearModel(Model());
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  EXPECT_EQ(Model().materials.GetCount(), 0);
  EXPECT_TRUE(Model().loadCombinations.empty());
  EXPECT_EQ(Model().undo.Count(), 0);
}

}  // namespace
