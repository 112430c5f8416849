// The data-file schemas walked through the pre-processor's writer and the analysis core's readers:
// models that between them use every keyword the writer writes are exported, and the data files read
// back by the core's readers, which hold each line's keywords against the line's schema. Every keyword
// the writer wrote is in its line's schema (the writer's texts are also checked against the schemas
// when they compile: DATA_KEYS), and the core reads the model back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include <analysislib/data_schema.h>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "export/tests/exporttest.h"
#include "elements/tests/kindstest.h"
#include "model/document.h"
#include "model/nodes.h"
#include "model/timehistory.h"
#include "kavelcore/readmodel.h"
#include "export/tests/samplebuilding.h"
#include "export/tests/samplewalls.h"
#include "kavelcore/spectrum_input.h"
#include "stability/stability.h"

namespace {

using alib::schema::LineSchema;

// The keywords the readers met, per schema line, and those no schema of their line holds.
struct Met {
  std::map<const LineSchema*, std::set<std::string>> keys;
  std::set<std::string> unknown;
};

class SchemaWalk : public KindsTest {
 protected:
  void TearDown() override {
    FloorHooks() = FloorExportHooks();
    KindsTest::TearDown();
  }
  // Exports the model as job FIXT and reads its data file with the core's readers (the model, the
  // spectrum, the combinations and stability), recording every keyword against its line's schema.
  kcore::Model ExportAndRead(Met& met) {
    EXPECT_TRUE(ExportFixt());
    kcore::DataFile df;
    kcore::Model model;
    EXPECT_TRUE(df.parse(ExportTest::ReadText(dir + "/FIXT")));
    df.on_key = [&met](const LineSchema& s, const std::string& key) {
      met.keys[&s].insert(key);
      if (!s.find(key)) met.unknown.insert(std::string(s.segment) + " " + std::string(s.line) + " " + key);
    };
    try {
      kcore::read_model(df, model);
      kcore::SpectrumInput spectrum;
      kcore::read_spectrum_segment(df.find("SPEC"), spectrum);
      kcore::read_stability_input(df, model);
    } catch (const kcore::CoreError& e) {
      ADD_FAILURE() << e.code << " " << e.english << "\n" << ExportTest::ReadText(dir + "/FIXT");
    }
    return model;
  }
};

TEST_F(SchemaWalk, EveryKeywordWrittenIsInItsLinesSchemaAndBack) {
  Met met;
  // The walls sample: walls with a door and windows, subdivided walls, shell slabs with their
  // loads, a column, node masses, Ritz modes and load combinations.
  Model().project.WallSubdivH = 2;
  Model().project.WallSubdivV = 2;
  BuildSampleWalls();
  const kcore::Model walls = ExportAndRead(met);
  ASSERT_FALSE(walls.groups.empty());
  EXPECT_TRUE(met.unknown.empty()) << *met.unknown.begin();

  // The sample building: steel frames on rigid floors, the steel check.
  ClearModel(Model());
  BuildSampleBuilding();
  InstallSampleFloors();
  ExportAndRead(met);
  EXPECT_TRUE(met.unknown.empty()) << *met.unknown.begin();

  for (const auto& [schema, keys] : met.keys)
    for (const std::string& k : keys) EXPECT_NE(schema->find(k), nullptr) << schema->segment << " " << k;
  // The walk reaches every kind of line the two models write.
  namespace ds = alib::schema;
  for (const LineSchema* s :
       {&ds::kSystem,    &ds::kJoint,         &ds::kRestraint,     &ds::kMaster,      &ds::kTower,
        &ds::kNodeLevel, &ds::kMass,          &ds::kBlockMethod,   &ds::kCombination, &ds::kFrameHead,
        &ds::kSteelHead, &ds::kFrameProperty, &ds::kSteelProperty, &ds::kFrameMember, &ds::kSteelMember,
        &ds::kFrameLoad, &ds::kWallHead,      &ds::kWallMaterial,  &ds::kWallLoad,    &ds::kWall,
        &ds::kShellHead, &ds::kShellMaterial, &ds::kShellLoad,     &ds::kShell})
    EXPECT_TRUE(met.keys.count(s)) << s->segment << " " << s->line << " was not reached";
}

}  // namespace
