// Project file: round trip, golden offsets, every accepted old version, cut and absurd files,
// header gate, atomic save, autosave.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/othersections.h"
#include "model/projectfile.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekapp.h"
#include "model/vekstore.h"
#include "base/clock.h"
#include "model/tests/oldfixture.h"
#include "model/tests/vektest.h"

namespace {

// A model touching every record the store keeps.
void FillFixtureModel() {
  std::strcpy(Model().project.jobName, "TOWER");
  Model().viewSettings.projectNamed = 1;
  Model().project.undoLimit = 777;
  Model().project.SetUnitSystem(3, false);
  Model().project.textSize = 12.5;
  Model().viewSettings.maxX = 40;
  Model().viewSettings.restraintInput[2] = 1;
  Model().viewTransform.zoom = 3.5;
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = 3;
  sc.currentStorey = 2;
  for (int i = 0; i < 3; ++i) sc.storeyHeight[i] = 3000 + i;
  sc.storeyElevation[0] = 3000, sc.storeyElevation[1] = 6001, sc.storeyElevation[2] = 9003;
  sc.storeyShown[2] = 0;
  AllocateStoreyRecords(4);
  AddToStorey(kStoreyFrames, 1, 11);
  AddToStorey(kStoreyNodes, 1, 3);
  AddToStorey(kStoreyNodes, 3, 4);
  AddToStorey(kStoreyShells, 2, 8);
  Model().drawOptions.NodeSpacing = 10;
  Model().storeyRange.to = 3;
  Model().elementFilter.ranges[1].to = 40;
  Model().spectrum.direction1 = 1;
  Model().spectrum.curve = {{0.1f, 0.2f}, {1.0f, 0.5f}};
  Model().hiddenLine = 0;
  SectRecord s;
  s.kind = 2;
  AddSect(s, 0, 0, 0);
  AddVSect(VSect(), 0, 0, 0);
  SfrSect st;
  AddSfrSect(st, 0, 0, 0);
  st.kind = 2;
  st.P[43] = 7;
  st.s[0] = 81;
  AddSfrSect(st, 0, 0, 0);
  MaterialRecord m;
  m.E = 3e10;
  AddMaterial(m, 0, 0, 0);
  CableRecord c;
  c.T = 100;
  Model().cables.Add(c);
  FindOrAddLayer("COLUMNS");
  Model().layers.currentLayer = 1;
  Model().elevations.named.push_back(ElevationRecord());
  Combination comb;
  comb.items.AddItem(1, 1.2f);
  Model().loadCombinations.push_back(comb);
  TimeCurve tc;
  tc.number = 4;
  tc.points = {{0, 0}, {1, 2}};
  Model().timeCurves.push_back(tc);
  Model().historyLoads.push_back(HistoryLoad());
  Model().meshBoundaries.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Model().windwardList.push_back({1, 0, 0, 0x80, 0x3F});
  Model().snapOptions[0] = 'Y';
  Model().endReleaseInput[5] = 50;
  Model().reinforce.formData = 1;
  Model().constructionStages.enabled = 1;
  Model().constructionStages.stageStoreys.Add(2);
  Model().currentProperty.material = 1;
}

// A table is empty and the job unnamed: what a refused body leaves.
void ExpectEmptyUnnamed() {
  EXPECT_EQ(Model().project.jobName[0], 0);
  EXPECT_EQ(Model().viewSettings.projectNamed, 0);
  EXPECT_EQ(Model().sections.GetCount(), 0);
  EXPECT_EQ(Model().materials.GetCount(), 0);
  EXPECT_EQ(Model().steelSections.GetCount(), 0);
  EXPECT_EQ(Model().storeyConfig.storeyCount, 0);
  EXPECT_EQ(StoreyRecords(), nullptr);
  EXPECT_EQ(Model().layers.layers.GetCount(), 1);
  EXPECT_EQ(Model().readVersion, kProjectVersion);
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

using ProjectFile = VekStoreTest;

TEST_F(ProjectFile, SaveLoadSaveIsByteIdenticalAndSectionsSitWhereTheLayoutSays) {
  FillFixtureModel();
  ASSERT_EQ(SaveProject(false), 1);
  EXPECT_EQ(ui().statusTexts.back(), "保存完毕!");
  std::vector<uint8_t> first = ReadBytes("TOWER.PRJ");
  ClearModel(Model());
  SetDefaultSettings(Model());
  SetJob("TOWER");
  ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
  EXPECT_EQ(ui().statusTexts.back(), "文件装载成功!");
  ASSERT_EQ(SaveProject(false), 1);
  EXPECT_EQ(ReadBytes("TOWER.PRJ"), first);

  // Values read back, spot checks of each family.
  EXPECT_EQ(Model().project.undoLimit, 777);
  EXPECT_EQ(Model().project.unitSystem, 3);
  EXPECT_FLOAT_EQ(Model().project.gravity, 9800.0f);
  ASSERT_NE(StoreyRecords(), nullptr);
  EXPECT_EQ(StoreyRecords()[3].nodes.GetAt(0), 4);
  EXPECT_EQ(StoreyRecords()[2].shells.GetAt(0), 8);
  EXPECT_EQ(Model().steelSections.GetAt(1).s[0], 81);
  EXPECT_EQ(Model().layers.layers.GetCount(), 2);
  EXPECT_STREQ(Model().layers.layers.GetAt(1).name, "COLUMNS");
  EXPECT_EQ(Model().timeCurves.at(0).number, 4);
  EXPECT_EQ(Model().constructionStages.stageStoreys.GetAt(0), 2);

  // Golden offsets: header, options (196), view settings (152), view transform (208), storeys
  // (3,410), drawing options (86), storey range (12), element filter (60).
  ASSERT_GE(first.size(), 4133u + 20);
  EXPECT_EQ(std::memcmp(first.data(), "VEKPRJ685", 9), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data() + 9)), "TOWER");
  EXPECT_EQ(I32At(first, 9 + 12), 777);
  EXPECT_EQ(first[9 + 28 + 8], 3);  // unit system, 8 bytes into the 76-byte block
  double textSize;
  std::memcpy(&textSize, first.data() + 9 + 188, 8);
  EXPECT_EQ(textSize, 12.5);
  double zoom;
  std::memcpy(&zoom, first.data() + 205 + 152 + 48, 8);
  EXPECT_EQ(zoom, 3.5);
  EXPECT_EQ(I32At(first, 565), 3);      // storey count
  EXPECT_EQ(I32At(first, 569), 2);      // current storey
  EXPECT_EQ(first[565 + 3208 + 2], 0);  // storey 1 hidden
  double spacing;
  std::memcpy(&spacing, first.data() + 3975 + 72, 8);
  EXPECT_EQ(spacing, 10.0);
  EXPECT_EQ(I32At(first, 4061 + 4), 3);                                  // storey range "to"
  EXPECT_EQ(I32At(first, 4073 + 16), 40);                                // beam-column filter "to"
  for (int i = 0; i < 5; ++i) EXPECT_EQ(I32At(first, 4133 + 4 * i), 0);  // empty node tables
}

TEST_F(ProjectFile, EveryAcceptedVersionReadsAFixtureWrittenInItsForm) {
  for (int V : kAcceptedVersions) {
    SCOPED_TRACE(V);
    ClearModel(Model());
    SetDefaultSettings(Model());
    // Records that New keeps (old files without them leave them as they were).
    std::memset(Model().snapOptions, 'N', 8);
    Model().elevations = ElevationSet();
    Model().eigen = EigenOptions();
    Model().spectrum = SpectrumData();
    std::memset(Model().endReleaseInput, 0, 6);
    Model().constructionStages.enabled = 0;
    ui().Clear();
    WriteBytes("OLD.PRJ", OldFixture(V).Build());
    SetJob("OLD");
    ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded) << (ui().messages.empty() ? "" : ui().messages.back().GetString());
    EXPECT_TRUE(ui().messages.empty());
    const ProjectData& pd = Model().project;
    EXPECT_STREQ(pd.jobName, "OLD");
    EXPECT_EQ(pd.undoLimit, V < 610 ? 1000 : 500);
    EXPECT_EQ(pd.autoSaveInterval, V < 520 ? 1800000 : 3600000);
    EXPECT_EQ(pd.prestressLoadCase, V <= 610 ? 1 : 2);
    EXPECT_EQ(pd.unitSystem, V < 520 ? 0 : 2);
    EXPECT_EQ(pd.ShellOrientCCW, V < 520 ? 1 : 0);
    EXPECT_FLOAT_EQ(pd.gravity, 9.8f);
    EXPECT_EQ(pd.autoPan, V < 600 ? 0 : 1);
    EXPECT_EQ(pd.WallSubdivH, 1);
    EXPECT_EQ(pd.WallSubdivV, 3);
    EXPECT_FLOAT_EQ(pd.loadDisplayScale, V < 480 ? 1.0f : 2.5f);
    EXPECT_EQ(pd.temperatureLoadCase, V <= 400 ? 1 : 4);
    EXPECT_EQ(pd.currentLoadCase, 3);
    EXPECT_EQ(pd.textSize, V < 600 ? 0.5 : 0.75);
    EXPECT_EQ(Model().viewSettings.viewMode, 3);
    EXPECT_EQ(Model().viewSettings.maxX, 123.5);
    EXPECT_EQ(Model().viewTransform.zoom, V < 480 ? 1.0 : 2.0);
    EXPECT_EQ(Model().storeyConfig.storeyCount, 2);
    EXPECT_EQ(Model().storeyConfig.GetElevation(2), 7.0);
    EXPECT_EQ(Model().storeyConfig.storeyShown[3], V < 480 ? 1 : 0);
    EXPECT_EQ(Model().drawOptions.sectionLabelMode, V <= 600 ? 0 : 1);
    EXPECT_EQ(Model().drawOptions.showColumns, V < 520 ? 1 : 0);
    EXPECT_FLOAT_EQ(Model().drawOptions.VerticalNodeSpacing, V < 500 ? 0.002f : 0.004f);
    EXPECT_EQ(Model().storeyRange.to, 2);
    EXPECT_EQ(Model().elementFilter.ranges[4].to, 99);
    // Storey lists: files up to 610 have them rebuilt from the tables, which hold no nodes or
    // beam-columns here, so the listed numbers go.
    ASSERT_NE(StoreyRecords(), nullptr);
    EXPECT_EQ(StoreyRecords()[1].frames.GetCount(), V <= 610 ? 0 : 1);
    EXPECT_EQ(StoreyRecords()[1].nodes.GetCount(), V <= 610 ? 0 : 2);
    if (V > 610) {
      EXPECT_EQ(StoreyRecords()[1].frames.GetAt(0), 5);
    }
    EXPECT_EQ(Model().eigen.modeCount, 12);
    EXPECT_EQ(Model().spectrum.seismicGrade, V < 600 ? 2 : 3);
    EXPECT_FLOAT_EQ(Model().spectrum.beta, V >= 681 ? 2.25f : 2.0f);
    // Sections: the old dimension order of kind 1 swaps B1 and B2; names before 600 are made.
    ASSERT_EQ(Model().sections.GetCount(), 1);
    EXPECT_EQ(Model().sections.GetAt(0).dims[0], V < 600 ? 0.6 : 0.3);
    EXPECT_EQ(Model().sections.GetAt(0).name, V < 600 ? "截面1" : "S1");
    EXPECT_EQ(Model().varSections.GetCount(), V >= 611 ? 1 : 0);
    // Materials: the frames', walls', shells' and solids' own materials of old files, else the
    // material section with its dropped extra record for 600..680.
    if (V < 600) {
      EXPECT_EQ(Model().materials.GetCount(), 1);  // the beam-columns' own material
      EXPECT_EQ(Model().materials.GetAt(0).name, "材料1");
    } else {
      ASSERT_EQ(Model().materials.GetCount(), 1);
      EXPECT_EQ(Model().materials.GetAt(0).name, "C30");
      EXPECT_EQ(Model().reinforce.beamLegs, 4);
    }
    EXPECT_EQ(Model().steelSections.GetCount(), V < 372 ? 0 : 1);
    if (V >= 372) {
      EXPECT_STREQ(Model().steelSections.GetAt(0).designation, "H300*200");
      EXPECT_EQ(Model().steelSections.GetAt(0).name, V < 600 ? "钢截面1" : "GS");
      EXPECT_EQ(Model().steelSections.GetAt(0).H, V < 500 ? 3 : 2);
    }
    EXPECT_EQ(Model().cables.GetCount(), V >= 520 ? 1 : 0);
    // The file's "YNYNYN": on, end points off, midpoints on, perpendicular feet off, grid points
    // on, on-line off; the store keeps grid points third.
    EXPECT_EQ(std::string(Model().snapOptions, 6), V >= 400 ? "YNYYNN" : "NNNNNN");
    EXPECT_EQ(Model().snapOptions[7], V >= 520 ? 'Y' : 'N');
    EXPECT_EQ(Model().loadCombinations.size(), V >= 460 ? 1u : 0u);
    if (V >= 460) {
      EXPECT_FLOAT_EQ(static_cast<float>(Model().loadCombinations[0].items.FactorOf(2)), 1.4f);
    }
    EXPECT_EQ(Model().layers.layers.GetCount(), V < 460 ? 1 : 2);
    if (V >= 460) {
      EXPECT_EQ(Model().layers.layers.GetAt(1).colour, V < 600 ? 0xFFFF00 : 0x0000FF);
    }
    EXPECT_EQ(Model().endReleaseInput[0], V >= 480 ? 1 : 0);
    EXPECT_EQ(Model().eigen.computeModes, V == 330 ? 0 : 1);
    EXPECT_FLOAT_EQ(static_cast<float>(Model().eigen.massFactors.FactorOf(3)), V == 330 ? 0.0f : 0.5f);
    EXPECT_EQ(Model().elevations.tolerance, V >= 400 ? 0.005 : 0.001);
    EXPECT_EQ(Model().elevations.named.size(), V >= 600 ? 1u : 0u);
    EXPECT_EQ(Model().timeCurves.size(), V >= 600 ? 1u : 0u);
    if (V >= 600) {
      EXPECT_EQ(Model().timeCurves[0].number, 3);
      EXPECT_FLOAT_EQ(Model().historyLoads.at(0).forceDir[0], 1.0f);
    }
    EXPECT_EQ(Model().constructionStages.enabled, V > 610 ? 1 : 0);
    EXPECT_EQ(Model().currentProperty.material, V > 680 ? 1 : 0);
    EXPECT_EQ(Model().readVersion, kProjectVersion);
  }
  // The newest form read and written again is the same file.
  std::vector<uint8_t> newest = OldFixture(685).Build();
  WriteBytes("NEW.PRJ", newest);
  SetJob("NEW");
  ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
  ASSERT_EQ(SaveProject(false), 1);
  std::vector<uint8_t> again = ReadBytes("NEW.PRJ");
  ASSERT_EQ(again.size(), newest.size());
  EXPECT_STREQ(reinterpret_cast<const char*>(again.data() + 9), "NEW");  // the job name is the file's
  EXPECT_TRUE(std::equal(again.begin() + 21, again.end(), newest.begin() + 21));
}

TEST_F(ProjectFile, HeaderGateKeepsTheModelAndNamesTheVersionRounded) {
  struct Case {
    const char* header;
    const char* message;  // null: accepted
  } cases[] = {
      {"VEKPRJ3.5", nullptr},
      {"VEKPRJ4.6", nullptr},  // 4.6 * 100 is 459.999... in double precision: read as 460
      {"VEKPRJ685", nullptr},
      {"VEKPRJ450", "此PRJ文件是由VEK的测试版本生成的, 本程序无法读取, 请将此文件发给开发人员进行转换!"},
      {"VEKPRJ690", "此PRJ文件是新版的VEK生成的, 旧版VEK无法读取!"},
      {"VEKPRJ320", "此PRJ文件是由VEK 3.3版之前的版本生成的, 新的VEK无法读取!"},
      {"VEKPRJ455", "VEK无法识别产生此PRJ文件的VEK版本号!"},
      {"VEKPRX685", "此文件并非VEK产生的项目文件!"},
  };
  EXPECT_EQ(ParseProjectVersion("3.5"), 350);
  EXPECT_EQ(ParseProjectVersion("4.6"), 460);
  EXPECT_EQ(ParseProjectVersion("685"), 685);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ui().Clear();
    SetJob("KEEP");
    AddMaterial(MaterialRecord(), 0, 0, 0);
    std::vector<uint8_t> bytes(c.header, c.header + 9);
    PrjReader r(bytes.data(), bytes.size());
    int ok = CheckProjectHeader(r);
    Model().readVersion = kProjectVersion;
    EXPECT_EQ(ok, c.message ? 0 : 1);
    if (!c.message) continue;
    EXPECT_EQ(ui().LastMessage(), c.message);
    WriteBytes("KEEP.PRJ", bytes);
    VekDocument doc{Model()};
    SetActiveDocument(Model(), &doc);
    doc.SetProjectPath("KEEP.PRJ", true);
    doc.OnOpenDocument("KEEP.PRJ");
    EXPECT_STREQ(Model().project.jobName, "KEEP");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GE(Model().materials.GetCount(), 1);  // untouched
    SetActiveDocument(Model(), nullptr);
  }
}

// A project more than twice the size of the load's read chunk (256 KiB): read from the file a
// chunk at a time it gives the model back (saved again, the same bytes), and the file cut right
// at a chunk's end, just past it, inside a later chunk or by its last byte fails as damaged.
TEST_F(ProjectFile, LargeFileReadInChunksLoadsAndCutsAnywhereFail) {
  std::strcpy(Model().project.jobName, "BIG");
  Model().viewSettings.projectNamed = 1;  // as a load of a named project sets it
  const int nodes = 12000;
  for (int n = 1; n <= nodes; ++n) {
    ModelNode node;
    node.number = n;
    node.x = 0.5 * n, node.y = n % 7, node.z = 3.0 * (n % 5);
    node.restraint = static_cast<uint8_t>(n % 64);
    if (n % 3 == 0) node.loads.SetCaseValue(LoadCaseEntry(1 + n % 4, 0.25 * n));
    ASSERT_TRUE(Model().nodes.Add(node));
  }
  ASSERT_EQ(SaveProject(false), 1);
  const std::vector<uint8_t> first = ReadBytes("BIG.PRJ");
  ASSERT_GT(first.size(), (size_t{2} << 18) + 1000);  // past two chunks
  ClearModel(Model());
  SetDefaultSettings(Model());
  SetJob("BIG");
  ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
  ASSERT_EQ(Model().nodes.GetCount(), nodes);
  EXPECT_EQ(Model().nodes.GetByID(9999)->loads.FindCase(1 + 9999 % 4)->GetFloat(), 0.25f * 9999);
  ASSERT_EQ(SaveProject(false), 1);
  EXPECT_EQ(ReadBytes("BIG.PRJ"), first);
  const size_t chunk = size_t{1} << 18;
  for (size_t cut : {chunk, chunk + 1, 2 * chunk - 3, 2 * chunk + 1000, first.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteBytes("CUT.PRJ", std::vector<uint8_t>(first.begin(), first.begin() + static_cast<long>(cut)));
    SetJob("CUT");
    ui().Clear();
    EXPECT_EQ(LoadProjectEx(), LoadOutcome::BodyFailed);
    EXPECT_FALSE(ui().messages.empty());
    EXPECT_EQ(Model().nodes.GetCount(), 0);
    EXPECT_EQ(Model().project.jobName[0], 0);
  }
}

// The reader over a file: every kind of read across the chunk boundaries gives the bytes of
// the file, a look back and forth works on what was read, and a file shorter than the length
// the reader was given (one that shrank after it was measured) ends like a cut image.
TEST(PrjReaderOverFile, ReadsAcrossChunksAndEndsWhereTheFileDoes) {
  const size_t words = 200000;  // 800,000 bytes: four chunks
  std::vector<uint8_t> bytes(4 * words);
  for (size_t i = 0; i < words; ++i) {
    const int32_t v = static_cast<int32_t>(i * 2654435761u);
    std::memcpy(bytes.data() + 4 * i, &v, 4);
  }
  auto wordAt = [&](size_t i) { return static_cast<int32_t>(i * 2654435761u); };
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
  {
    std::rewind(fp);
    std::vector<uint8_t> window;
    PrjReader r(fp, window, bytes.size());
    EXPECT_EQ(r.Remaining(), bytes.size());
    // Fields up to just short of the first chunk's end, then an array across it.
    const size_t before = (size_t{1} << 18) / 4 - 3;
    for (size_t i = 0; i < before; ++i) ASSERT_EQ(r.I32(), wordAt(i)) << i;
    std::vector<int32_t> across(10);
    ASSERT_TRUE(r.I32Array(across.data(), across.size()));
    for (size_t i = 0; i < across.size(); ++i) ASSERT_EQ(across[i], wordAt(before + i));
    // A measured look ahead across the next chunk's end, then back and on.
    const size_t at = r.Pos();
    ASSERT_TRUE(r.Ahead(300000));
    EXPECT_EQ(0, std::memcmp(r.Here(), bytes.data() + at, 300000));
    r.Seek(at + 4 * 100000);
    EXPECT_EQ(r.I32(), wordAt(at / 4 + 100000));
    r.Seek(8);
    EXPECT_EQ(r.I32(), wordAt(2));
    r.Seek(bytes.size() - 8);
    EXPECT_EQ(r.I32(), wordAt(words - 2));
    EXPECT_EQ(r.I32(), wordAt(words - 1));
    EXPECT_FALSE(r.Fail());
    EXPECT_EQ(r.U8(), 0);
    EXPECT_TRUE(r.Fail());
  }
  {
    // Told of 100 bytes more than the file has: the length holds until the reads reach the
    // file's end, the data then ends there, and a read past it fails the reader.
    std::rewind(fp);
    std::vector<uint8_t> window;
    PrjReader r(fp, window, bytes.size() + 100);
    EXPECT_EQ(r.Remaining(), bytes.size() + 100);
    ASSERT_TRUE(r.Skip(bytes.size() - 4));
    EXPECT_EQ(r.I32(), wordAt(words - 1));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.Ahead(50));
    EXPECT_FALSE(r.Fail());
    EXPECT_EQ(r.I32(), 0);
    EXPECT_TRUE(r.Fail());
  }
  std::fclose(fp);
}

// A file cut at any byte is refused: with a message, an empty and unnamed model, and never a
// crash. The fixture holds a record of every kind the store keeps.
TEST_F(ProjectFile, FileCutAtEveryByteIsRefusedLeavingAnEmptyUnnamedModel) {
  FillFixtureModel();
  std::vector<uint8_t> full = BuildProjectImage();
  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SetJob("TOWER");
    doc.SetProjectPath("TOWER.PRJ", false);
    ui().Clear();
    LoadOutcome out = ReadProjectImage(full.data(), cut);
    ASSERT_NE(out, LoadOutcome::Loaded) << cut;
    ASSERT_FALSE(ui().messages.empty()) << cut;
    if (cut >= 9) {
      ASSERT_EQ(out, LoadOutcome::BodyFailed) << cut;
      ASSERT_EQ(Model().project.jobName[0], 0) << cut;
      ASSERT_EQ(Model().sections.GetCount(), 0) << cut;
    }
  }
  // Opened through the document, a cut file leaves the document unnamed as well.
  for (size_t cut = 9; cut < full.size(); cut += std::max<size_t>(1, full.size() / 97)) {
    std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
    WriteBytes("TOWER.PRJ", part);
    SetJob("TOWER");
    doc.SetProjectPath("TOWER.PRJ", false);
    ASSERT_TRUE(doc.OnOpenDocument("TOWER.PRJ"));
    ASSERT_EQ(Model().project.jobName[0], 0) << cut;
    ASSERT_TRUE(doc.GetPathName().IsEmpty()) << cut;
    ASSERT_EQ(Model().sections.GetCount(), 0) << cut;
  }
  SetActiveDocument(Model(), nullptr);
  ExpectEmptyUnnamed();
  ASSERT_EQ(ReadProjectImage(full.data(), full.size()), LoadOutcome::Loaded);
}

TEST_F(ProjectFile, AbsurdCountsAreRefusedWithTheirMessages) {
  // Each case overwrites one int32 of a saved image: where, with what, and the message.
  FillFixtureModel();
  std::vector<uint8_t> base = BuildProjectImage();
  // Offsets found by writing the sections in order.
  PrjWriter w;
  w.Bytes("VEKPRJ685", 9);
  std::vector<size_t> at(static_cast<size_t>(ProjectSectionCount(Model())) + 1);
  for (int n = 1; n <= ProjectSectionCount(Model()); ++n) {
    at[static_cast<size_t>(n)] = w.Size();
    if (ProjectSectionSlot(Model(), n).write) ProjectSectionSlot(Model(), n).write(w);
  }
  ASSERT_EQ(w.Data(), base);
  struct Case {
    size_t offset;
    int32_t value;
    const char* message;
  } cases[] = {
      {565, 1000000000, nullptr},                   // storey count
      {at[9], 0x7FFFFFFF, nullptr},                 // storey list count
      {at[15], 0x7FFFFFFF, nullptr},                // steel sections
      {at[18] + 4, 0x10000000, nullptr},            // layers
      {at[22], 0x7FFFFFFF, "梁柱单元材料数太多!"},  // materials
      {at[22], -5, "梁柱单元材料数太多!"},
      {at[3], 0x7FFFFFFF, nullptr},  // node count
      {at[3], -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<uint8_t> bad = base;
    std::memcpy(bad.data() + c.offset, &c.value, 4);
    ui().Clear();
    SetJob("TOWER");
    EXPECT_EQ(ReadProjectImage(bad.data(), bad.size()), LoadOutcome::BodyFailed);
    ASSERT_FALSE(ui().messages.empty());
    if (c.message) {
      EXPECT_EQ(ui().messages.front(), c.message);
    }
    ExpectEmptyUnnamed();
    FillFixtureModel();
  }
  // A layer name without its terminator is cut to 20 bytes.
  std::vector<uint8_t> open = base;
  std::memset(open.data() + at[18] + 8 + 26, 'x', 21);
  ClearModel(Model());
  ASSERT_EQ(ReadProjectImage(open.data(), open.size()), LoadOutcome::Loaded);
  EXPECT_EQ(std::strlen(Model().layers.layers.GetAt(1).name), 20u);
}

// A record number sizes its table's number map (four bytes a number up to the highest): a node or
// spring numbered 50,000,000 in a file of a few kilobytes would ask for 200 MB. Numbers up to 2^20,
// or 64 a record, load; a number beyond is a damaged file.
TEST_F(ProjectFile, StrayRecordNumbersAreRefusedBeforeTheirMapIsMade) {
  FillFixtureModel();
  for (int n : {1, 70001}) {
    ModelNode node;
    node.number = n;
    ASSERT_TRUE(Model().nodes.Add(node));
  }
  NodeSpring sp;
  sp.number = 4321, sp.node1 = 1, sp.stiffness = 5;
  ASSERT_TRUE(Model().springs.Add(sp));
  const std::vector<uint8_t> base = BuildProjectImage();
  auto offsetOf = [&](int32_t v) {
    for (size_t at = 0; at + 4 <= base.size(); ++at)
      if (I32At(base, at) == v) return at;
    return base.size();
  };
  struct Case {
    int32_t from, to;
    bool loads;
  } cases[] = {
      {70001, 50000000, false},
      {70001, 1 << 20, true},  // node
      {4321, 50000000, false},
      {4321, 1 << 20, true},  // spring
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const size_t at = offsetOf(c.from);
    ASSERT_LT(at, base.size());
    std::vector<uint8_t> bad = base;
    std::memcpy(bad.data() + at, &c.to, 4);
    ui().Clear();
    SetJob("TOWER");
    if (c.loads) {
      ASSERT_EQ(ReadProjectImage(bad.data(), bad.size()), LoadOutcome::Loaded);
      EXPECT_TRUE(Model().nodes.IsValidID(c.to) || Model().springs.IsValidID(c.to));
      EXPECT_LE(Model().nodes.GetMapSize(), (1 << 20) + 2000);
    } else {
      EXPECT_EQ(ReadProjectImage(bad.data(), bad.size()), LoadOutcome::BodyFailed);
      ASSERT_FALSE(ui().messages.empty());
      EXPECT_EQ(ui().messages.front(), "项目文件不完整或已经损坏, 无法读取!");
      ExpectEmptyUnnamed();
    }
    ClearModel(Model());
  }
}

TEST_F(ProjectFile, FailedSaveKeepsTheOldFileAndSaysSo) {
  FillFixtureModel();
  ASSERT_EQ(SaveProject(false), 1);
  std::vector<uint8_t> old = ReadBytes("TOWER.PRJ");
  std::filesystem::create_directory("TOWER.PRJ.tmp");  // the temporary file cannot be made
  Model().project.undoLimit = 5;
  ui().Clear();
  EXPECT_EQ(SaveProject(false), 0);
  for (const CString& t : ui().statusTexts) EXPECT_NE(t, "保存完毕!");
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ReadBytes("TOWER.PRJ"), old);
  // Nothing is written for an unnamed job.
  SetJob("");
  EXPECT_EQ(SaveProject(false), 0);
}

TEST_F(ProjectFile, AutosaveWaitsForTheIntervalAtIdleCountThree) {
  CFakeClock clock;
  SetClock(&clock);
  Model().project.autoSaveInterval = 120000;
  AutoSaveTimer timer{Model()};
  EXPECT_TRUE(timer.OnIdle(0, false));  // first call starts the clock
  clock.Advance(120001);
  EXPECT_TRUE(timer.OnIdle(3, false));
  EXPECT_EQ(timer.attempts, 1);
  EXPECT_FALSE(std::filesystem::exists("~.PRJ"));  // unnamed: nothing written
  SetJob("TOWER");
  clock.Advance(60000);
  EXPECT_TRUE(timer.OnIdle(3, false));
  EXPECT_FALSE(std::filesystem::exists("~TOWER.PRJ"));  // interval not yet over
  clock.Advance(70000);
  EXPECT_TRUE(timer.OnIdle(2, false));  // counts 0..2 only ask for more idle time
  EXPECT_FALSE(timer.OnIdle(4, false));
  EXPECT_TRUE(timer.OnIdle(7, false, true));  // auto-pan keeps the idle calls coming
  EXPECT_FALSE(std::filesystem::exists("~TOWER.PRJ"));
  EXPECT_TRUE(timer.OnIdle(3, false));
  EXPECT_TRUE(std::filesystem::exists("~TOWER.PRJ"));
  EXPECT_EQ(ui().statusTexts.back(), "自动保存完毕,文件名前加了~");
  EXPECT_EQ(ReadBytes("~TOWER.PRJ"), BuildProjectImage());
  // Opening the job deletes its autosave copy.
  ASSERT_EQ(SaveProject(false), 1);
  ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
  EXPECT_FALSE(std::filesystem::exists("~TOWER.PRJ"));
  SetClock(nullptr);
}

TEST_F(ProjectFile, ForceTmpBlockIsSkippedOnlyWithItsTag) {
  std::vector<uint8_t> with = {'F', 'O', 'R', 'C', 'E', '.', 'T', 'M', 'P', 0, 'a', 'b', '~', 'z', 42};
  PrjReader r(with.data(), with.size());
  SkipForceTmpBlock(r);
  EXPECT_EQ(r.Pos(), 14u);
  std::vector<uint8_t> without = {'E', 'I', 'G', 'E', 'N', 0, 1, 2, 3, 4, 5, 6};
  PrjReader q(without.data(), without.size());
  SkipForceTmpBlock(q);
  EXPECT_EQ(q.Pos(), 0u);
  EXPECT_FALSE(q.Fail());
}

}  // namespace
