// Option records: section sizes, unit systems and their conversion, node-spacing check, the
// group-header vectors.
#include <cmath>
#include <cstdio>

#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"
#include "model/prjfields.h"

namespace {

using Settings = VekStoreTest;

// Each section gets its own writer, so a size is never the sum of two sections. The system
// configuration comes to 3928 bytes, of which 3410 are the storey record that is measured alone
// further down. A field added to a saved record or resized shows up here as a wrong size.
TEST_F(Settings, SectionSizesAreThoseOfTheLayout) {
  PrjWriter a;
  SaveRecord(a, Model().project);
  EXPECT_EQ(a.Size(), 196u);
  PrjWriter b;
  WriteSystemConfiguration(b);
  EXPECT_EQ(b.Size(), 152u + 208 + 3410 + 86 + 12 + 60);
  PrjWriter c;
  SaveRecord(c, Model().storeyConfig);
  EXPECT_EQ(c.Size(), 3410u);
  PrjWriter d;
  SaveRecord(d, Model().currentProperty);
  EXPECT_EQ(d.Size(), 9u);
}

TEST_F(Settings, UnitSystemsSetGravityAndNamesAndClearUndo) {
  // Static so that the lambda, which captures nothing, can still count. The checks compare with
  // the count taken just before each switch, not with a total.
  static int undoClears = 0;
  RegisterUndoClear(Model(), [](VekStore&) { ++undoClears; });
  struct {
    int code;
    double gravity;
    const char* force;
    const char* length;
    const char* mass;
  } cases[] = {{0, 9.8, "千牛", "米", "吨"},
               {1, 980, "千牛", "厘米", "百吨"},
               {2, 9.8, "牛", "米", "千克"},
               {3, 9800, "毫牛", "毫米", "千克"},
               {4, 9800, "牛", "毫米", "吨"}};
  for (auto& c : cases) {
    int before = undoClears;
    Model().project.SetUnitSystem(c.code, false);
    EXPECT_EQ(undoClears, before + 1);
    EXPECT_FLOAT_EQ(Model().project.gravity, static_cast<float>(c.gravity));
    // gravity is 9.8 m/s² in the system's length unit
    EXPECT_NEAR(Model().project.gravity, 9.8 * DCommonData::DimensionFactor(c.code), 1e-3);
    EXPECT_STREQ(Model().project.units.force, c.force);
    EXPECT_STREQ(Model().project.units.length, c.length);
    EXPECT_STREQ(Model().project.units.mass, c.mass);
  }
}

// A model converted from every unit system to every other and back is what it was; one step
// scales each quantity by the ratio of the unit factors.
TEST_F(Settings, UnitConversionRoundTripsBetweenEveryPairOfSystems) {
  // Both resets are needed: ClearModel empties the tables, while option records outlive it and go
  // back to metres only through SetDefaultSettings. Without the first, row 0 of each table would
  // still be the already converted row of an earlier pair.
  auto fill = [] {
    ClearModel(Model());
    SetDefaultSettings(Model());
    Model().storeyConfig.storeyCount = 2;
    Model().storeyConfig.storeyHeight[0] = 3, Model().storeyConfig.storeyHeight[1] = 4;
    Model().storeyConfig.storeyElevation[0] = 3, Model().storeyConfig.storeyElevation[1] = 7;
    Model().storeyConfig.baseElevation = -1;
    Model().viewSettings.maxZ = 7;
    Model().project.textSize = 0.5;
    SectRecord s;
    s.kind = 11;
    s.dims[0] = 0.02, s.dims[2] = 1e-4;
    AddSect(s, 0, 0, 0);
    MaterialRecord m;
    m.E = 3e7, m.weight = 25, m.density = 2.5;
    AddMaterial(m, 0, 0, 0);
    CableRecord c;
    c.T = 100, c.L = 10;
    Model().cables.Add(c);
  };
  for (int from = 0; from <= 4; ++from)
    for (int to = 0; to <= 4; ++to) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      fill();
      // With false the unit system changes but the stored numbers stay, so the 3 and 4 filled in
      // now count as lengths in the from system. Only the calls with true rescale them.
      Model().project.SetUnitSystem(from, false);
      Model().project.SetUnitSystem(to, true);
      // The length factor is the number of length units in a metre, 100 for system 1 and 1000 for
      // system 4. From 1 to 4 L is therefore 10, and the storey height 4 becomes 40.
      const double L = DCommonData::DimensionFactor(to) / DCommonData::DimensionFactor(from);
      const double F = DCommonData::ForceFactor(to) / DCommonData::ForceFactor(from);
      const double M = DCommonData::MassFactor(to) / DCommonData::MassFactor(from);
      // The tolerances grow with the expected value, because L runs from 0.001 to 1000 over the
      // pairs.
      EXPECT_NEAR(Model().storeyConfig.storeyHeight[1], 4 * L, 1e-9 * L);
      EXPECT_NEAR(Model().storeyConfig.baseElevation, -L, 1e-9 * L);
      EXPECT_NEAR(Model().viewSettings.maxZ, 7 * L, 1e-9 * L);
      // The section dimensions do not share one power of length: slot 0 scales with the square,
      // slot 2 with the fourth power.
      EXPECT_NEAR(Model().sections.GetAt(0).dims[0], 0.02 * L * L, 1e-12 * L * L);
      EXPECT_NEAR(Model().sections.GetAt(0).dims[2], 1e-4 * std::pow(L, 4), 1e-12 * std::pow(L, 4));
      EXPECT_NEAR(Model().materials.GetAt(0).E, 3e7 * F / (L * L), 1e-6 * 3e7 * F / (L * L));
      EXPECT_NEAR(Model().materials.GetAt(0).density, 2.5 * M / (L * L * L), 1e-9 * 2.5 * M / (L * L * L));
      EXPECT_NEAR(Model().cables.GetAt(0).T, 100 * F, 1e-4 * 100 * F);
      Model().project.SetUnitSystem(from, true);
      EXPECT_NEAR(Model().storeyConfig.storeyHeight[0], 3, 1e-12);
      EXPECT_NEAR(Model().storeyConfig.storeyElevation[1], 7, 1e-12);
      EXPECT_NEAR(Model().project.textSize, 0.5, 1e-12);
      EXPECT_NEAR(Model().sections.GetAt(0).dims[2], 1e-4, 1e-16);
      EXPECT_NEAR(Model().materials.GetAt(0).E, 3e7, 1e-5);
      EXPECT_NEAR(Model().materials.GetAt(0).weight, 25, 1e-10);
      EXPECT_NEAR(Model().cables.GetAt(0).L, 10, 1e-5);
    }
  // Metres to millimetres: every storey height, elevation, the base and the extents x 1000.
  fill();
  // The loop ends in system 4, so this step scales by 1000 only because fill has put the model
  // back to metres.
  Model().project.SetUnitSystem(4, true);
  EXPECT_EQ(Model().storeyConfig.storeyElevation[1], 7000);
  EXPECT_EQ(Model().storeyConfig.baseElevation, -1000);
  // fill never sets maxX; the expected value rests on a default of 100.
  EXPECT_EQ(Model().viewSettings.maxX, 100000);
}

TEST_F(Settings, TopOfTheTwoHundredthStoreyIsOneHeightAboveTheLastSlot) {
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = 200;
  sc.storeyElevation[198] = 597, sc.storeyHeight[199] = 3;
  // Slot i - 1 holds the elevation of storey i, so 199 reads slot 198. Storey 200 is computed as
  // 597 + 3, and a number past it gives 0.
  EXPECT_EQ(sc.GetElevation(199), 597);
  EXPECT_EQ(sc.GetElevation(200), 600);
  EXPECT_EQ(sc.GetElevation(201), 0);
}

TEST_F(Settings, NodeSpacingCheckAsksAndShrinksOnNo) {
  Model().storeyConfig.storeyCount = 2;
  Model().storeyConfig.storeyHeight[0] = 3.0, Model().storeyConfig.storeyHeight[1] = 4.0;
  Model().drawOptions.VerticalNodeSpacing = 0.5f;
  ui().answers.push_back(kIdNo);
  CheckNodeSpacing();
  EXPECT_EQ(ui().messages.size(), 1u);
  // The lowest storey governs: 3.0 / 20 = 0.15, where the 4.0 storey would have allowed 0.2. The
  // result lies just under the asking limit of 3.0 / 19.9, about 0.1508.
  EXPECT_FLOAT_EQ(Model().drawOptions.VerticalNodeSpacing, 0.15f);
  Model().drawOptions.VerticalNodeSpacing = 0.1f;  // below 3.0 / 19.9: nothing asked
  CheckNodeSpacing();
  EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_F(Settings, TemperatureAndPrestressVectors) {
  char* buf = nullptr;
  size_t len = 0;
  // The stream sets buf and len when it is flushed or closed, so they are read only after fclose.
  // The buffer then belongs to the caller, who copies it before freeing it.
  FILE* fp = open_memstream(&buf, &len);
  Model().project.temperatureLoadCase = 3;
  WriteActivationVector(fp, 10);
  Model().project.prestressLoadCase = 1;
  WritePVector(fp, 10);
  // A case far to the right continues the line after column 140.
  Model().project.temperatureLoadCase = 70;
  fputs("|", fp);
  WriteActivationVector(fp, 0);
  fclose(fp);
  std::string s(buf, len);
  free(buf);
  // The vector ends at the chosen case: case 3 gives two zeros and a one, with nothing after it.
  EXPECT_EQ(s.substr(0, 13), "T=0 0 1 P=1 |");
  EXPECT_NE(s.find("&\n"), std::string::npos);
  // The 13 characters up to the bar, then "T=", 69 times "0 ", "1 " and a single "&" with its
  // newline: 157 in all.
  EXPECT_EQ(s.size(), 13 + 2 + 69 * 2 + 2 + 2);
}

}  // namespace
