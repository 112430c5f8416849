// Library import: the record and parameter converters on small hand-made files, the selection
// rules and the refusal of foreign and damaged files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/timehistory.h"
#include "model/vekstore.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "import/tests/importtest.h"
#include "kavellib/library.h"

namespace {

// Nodes 10 .. 10 + n - 1 along x.
std::vector<DNodeBase> LibNodes(int n) {
  std::vector<DNodeBase> v;
  // y alternates between 0 and 1 and z rises by 1 after every four nodes, so node 15 (i = 5) lies
  // at (5, 1, 1).
  for (int i = 0; i < n; ++i) v.push_back(LibNode(10 + i, i, (i % 2) * 1.0, (i / 4) * 1.0));
  return v;
}

}  // namespace

// Each import runs on a new LibraryModel, so nothing read from one file carries over to the next
// within a test; only the model itself accumulates.
class ImportConvert : public ImportTest {
 protected:
  // Imports the file with the given check states (empty: all checked).
  int Import(const std::string& path, std::vector<int> checks = {}) {
    // The answer must be queued before the import starts, because the item selection takes it
    // while the import is running.
    ui().choiceAnswers.push_back(checks);
    LibraryModel store;
    return store.ImportLibraryFile(path.c_str());
  }
};

// Nodes: new numbers from the lowest free one; a slave of a rigid floor arrives free and
// without master; walls take their corners 1, 2, 4, 3; shells with a repeated corner become
// triangles; elements whose nodes the file does not hold are skipped, solids with a message.
TEST_F(ImportConvert, NodesWallsShellsSolids) {
  // With number 1 in use, library nodes 10 to 17 become model nodes 2 to 9; the expected numbers
  // below are the library numbers minus 8.
  N(50, 50, 50);  // model node 1
  std::vector<DNodeBase> nodes = LibNodes(8);
  nodes[0].master = 5, nodes[0].hasMaster = 1, nodes[0].restraint = 63;
  // The counterpart without a master: its restraint has to survive, while that of node 10 is
  // cleared together with the master.
  nodes[1].restraint = 7;
  DWallBase w;
  w.number = 1, w.storey = 1, w.layer = 1, w.nodes = {10, 11, 12, 13}, w.thick = {0.2f, 0.4f}, w.thickKind = 0;
  DWallBase orphanWall = w;
  orphanWall.number = 2, orphanWall.nodes = {10, 11, 12, 99};
  DShellBase quad;
  quad.number = 1, quad.storey = 1, quad.layer = 1, quad.type = 1, quad.nodes = {10, 11, 12, 12};
  // The alternating values tell the possible readings apart: the first value gives 0.1, the second
  // 0.3 and a mean 0.2.
  quad.thick = {0.1f, 0.3f, 0.1f, 0.3f, 0.1f, 0.3f, 0.1f, 0.3f};
  DSol8rBase good;
  good.number = 1, good.storey = 1, good.layer = 1, good.kind = 1;
  good.nodes = {10, 11, 12, 13, 14, 15, 16, 17};
  DSol8rBase bad = good;
  bad.number = 2, bad.nodes[7] = 3;  // no node 3 in the file
  DSol8rBase foreign = good;
  foreign.number = 3, foreign.nodes[0] = 1;  // node 1 of the file does not exist: model node 1 must not be taken
  {
    HandMadeLibFile f(Path("N.DKV"));
    f.Table("NODEELEM", nodes)
        .Table("WALLELEM", std::vector<DWallBase>{w, orphanWall})
        .Table("SHELLELE", std::vector<DShellBase>{quad})
        .Table("SOL8RELE", std::vector<DSol8rBase>{good, bad, foreign});
  }
  ASSERT_EQ(Import(Path("N.DKV")), 1);
  // The model's own node plus the eight of the file; the skipped elements add none.
  ASSERT_EQ(Model().nodes.GetCount(), 9);
  const ModelNode& first = *Model().nodes.GetByID(2);  // library node 10
  EXPECT_EQ(first.restraint, 0);
  EXPECT_EQ(first.master, 0);
  EXPECT_EQ(Model().nodes.GetByID(3)->restraint, 7);
  ASSERT_EQ(WallData().table.GetCount(), 1);
  const WallElement& wall = *WallData().table.GetAt(0);
  EXPECT_EQ(wall.nodes[0], 2);
  EXPECT_EQ(wall.nodes[1], 3);
  // Library corners 10, 11, 12, 13 map to 2, 3, 4, 5; exchanging the last two gives 2, 3, 5, 4.
  EXPECT_EQ(wall.nodes[2], 5);
  EXPECT_EQ(wall.nodes[3], 4);
  EXPECT_NEAR(wall.thickness, 0.3, 1e-6);  // kind 0: the mean
  ASSERT_EQ(ShellData().table.GetCount(), 1);
  const ShellElement& s = *ShellData().table.GetAt(0);
  // A fourth node of 0 marks the triangle, and the thickness of that missing corner is expected to
  // be 0 as well.
  EXPECT_EQ(s.nodes[3], 0);
  EXPECT_FLOAT_EQ(s.thickness[0], 0.1f);  // type 1: the first values
  EXPECT_FLOAT_EQ(s.thickness[3], 0.0f);
  ASSERT_EQ(SolidData().table.GetCount(), 1);
  EXPECT_EQ(SolidData().table.GetAt(0)->nodes[0], 2);
  // The whole message list is searched, so the check does not depend on when the notice about the
  // solids appears.
  bool told = false;
  for (const CString& m : ui().messages) told = told || std::string(m.GetString()).find("三维元") != std::string::npos;
  EXPECT_TRUE(told);
}

// Springs and prescribed displacements: the spring gets a new number beside the model's spring
// of the same number; a displacement with cases 1 and 3 arrives as (a, 0, c).
TEST_F(ImportConvert, SpringsAndDisplacements) {
  const int a = N(0, 0, 0);
  NodeSpring own;
  own.number = 3, own.node1 = a, own.stiffness = 7;
  Model().springs.AddByID(own);
  DNodeSpring s;
  // The number clashes with the model's spring on purpose, and nodeJ = 0 makes this spring
  // grounded; the 0 must pass through unmapped.
  s.number = 3, s.nodeI = 10, s.nodeJ = 0, s.stiffness = 99, s.dir = {0, 0, 1};
  DNodeSpring orphan = s;
  orphan.number = 4, orphan.nodeI = 42;
  DNodeDisplacement d;
  d.node = 11, d.kind = 1;
  // Case 2 is left out so that the import has to fill the gap with a zero.
  d.values.Insert(1, 0.5, 0), d.values.Insert(3, 0.25, 0);
  d.dir = {1, 0, 0};
  {
    HandMadeLibFile f(Path("S.DKV"));
    f.Table("NODEELEM", LibNodes(2))
        .Table("NODESPRI", std::vector<DNodeSpring>{s, orphan})
        .Table("NODEDISP", std::vector<DNodeDisplacement>{d});
  }
  ASSERT_EQ(Import(Path("S.DKV")), 1);
  ASSERT_EQ(Model().springs.GetCount(), 2);
  EXPECT_DOUBLE_EQ(Model().springs.GetByID(3)->stiffness, 7);
  EXPECT_EQ(Model().springs.GetByID(3)->node1, a);
  // The new number is the lowest free one, 1, not one above the model's 3.
  const NodeSpring& added = *Model().springs.GetByID(1);
  EXPECT_DOUBLE_EQ(added.stiffness, 99);
  // Node a holds number 1, so library nodes 10 and 11 arrive as 2 and 3.
  EXPECT_EQ(added.node1, 2);
  EXPECT_EQ(added.node2, 0);
  ASSERT_EQ(Model().nodeDisps.GetCount(), 1);
  const NodeDisplacement& r = Model().nodeDisps.GetAt(0);
  EXPECT_EQ(r.node, 3);
  ASSERT_EQ(r.values.GetCount(), 3);
  EXPECT_DOUBLE_EQ(r.values.GetAt(0), 0.5);
  EXPECT_DOUBLE_EQ(r.values.GetAt(1), 0.0);
  EXPECT_DOUBLE_EQ(r.values.GetAt(2), 0.25);
}

// Materials merge by name (values of the model's material kept); an empty material maps to 0.
TEST_F(ImportConvert, MaterialsMergeByName) {
  AddC30Material();
  DMaterial same;
  // E = 1 is far from the model's 3e7, so overwriting the existing material would show at once.
  same.number = 1, same.name = "C30", same.E = 1, same.grade = 40;
  DMaterial same2 = same;
  same2.number = 2, same2.E = 2;
  DMaterial empty;
  // Only the number and the name are set; a name alone does not make a material worth importing.
  empty.number = 3, empty.name = "nothing";
  DMaterial fresh;
  fresh.number = 4, fresh.name = "C40", fresh.E = 3.25e7f, fresh.grade = 40;
  DFrameSect sect;
  sect.number = 1, sect.name = "R", sect.dims = {0.3f, 0.5f, 0, 0, 0, 0};
  std::vector<FrameLibRecord> members(4);
  // One member for each library material: the material number a member ends up with shows how that
  // material was mapped.
  for (int i = 0; i < 4; ++i) {
    members[i].number = i + 1, members[i].storey = 1, members[i].layer = 1;
    members[i].nodeI = 10, members[i].nodeJ = 11, members[i].section = 1;
    members[i].material = static_cast<int16_t>(i + 1);
  }
  {
    HandMadeLibFile f(Path("M.DKV"));
    f.Table("MATERIAL", std::vector<DMaterial>{same, same2, empty, fresh})
        .Table("NODEELEM", LibNodes(2))
        .Table("FRAMESEC", std::vector<DFrameSect>{sect})
        .Table("FRAMEELE", members);
  }
  ASSERT_EQ(Import(Path("M.DKV")), 1);
  ASSERT_EQ(Model().materials.GetCount(), 2);
  EXPECT_DOUBLE_EQ(Model().materials.GetAt(0).E, 3e7);
  EXPECT_EQ(Model().materials.GetAt(1).name, "C40");
  // Library materials 1 and 2 both merge into the model's C30, the empty one gives 0, and C40 is
  // added as number 2.
  const int16_t want[4] = {1, 1, 0, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FrameData().table.GetByID(i + 1)->material, want[i]) << i;
}

// Choosing only the beam-columns brings nodes, storeys and layers and materials; both solid
// kinds keep the one with more elements (ties: the 8-node kind).
TEST_F(ImportConvert, SelectionRules) {
  // The store is filled by hand without a file, so SelectImportItems is tested apart from reading
  // and conversion.
  LibraryModel m;
  DNodeBase node = LibNode(1, 0, 0, 0);
  m.nodes.Add(node);
  DMaterial mat;
  mat.number = 1;
  m.materials.Add(mat);
  DLayerBase layer;
  layer.number = 1;
  m.layers.Add(layer);
  for (int i : {LibraryModel::kStoreysLayers, LibraryModel::kMaterials, LibraryModel::kNodes, LibraryModel::kFrames,
                LibraryModel::kSolids21, LibraryModel::kSolids8R})
    m.flags[i] = 1;
  // Answers follow the order of the offered items: storeys and layers, materials and nodes are
  // unchecked, beam-columns and both solid kinds are checked. The first three flags must therefore
  // be set again by what the beam-columns need.
  ui().choiceAnswers.push_back({0, 0, 0, 1, 1, 1});
  ASSERT_EQ(m.SelectImportItems(), 1);
  EXPECT_TRUE(m.flags[LibraryModel::kNodes]);
  EXPECT_TRUE(m.flags[LibraryModel::kMaterials]);
  EXPECT_TRUE(m.flags[LibraryModel::kStoreysLayers]);
  // Neither solid table has records here, so this is the tie case.
  EXPECT_FALSE(m.flags[LibraryModel::kSolids21]);
  EXPECT_TRUE(m.flags[LibraryModel::kSolids8R]);
  EXPECT_STREQ(ui().LastMessage().GetString(), "两种类型的三维元只能导入其中一种类型！");
  // Six items plus the prompt, which is recorded as label 0; the beam-columns are thus label 4.
  ASSERT_EQ(ui().choiceLabels.size(), 7u);
  EXPECT_EQ(ui().choiceLabels[0], CString("选择需要从KAVEL库文件中导入的项"));
  EXPECT_EQ(ui().choiceLabels[4], CString("梁柱数据(含截面)"));
  // Cancel: nothing chosen, 0.
  EXPECT_EQ(m.SelectImportItems(), 0);
}

// Foreign, truncated and damaged files are refused with the message and change nothing; a file
// that ends after its header imports nothing; an unknown section is read past by its length.
TEST_F(ImportConvert, FilesRefusedOrReadPast) {
  // The one node of the model serves as a witness: its count must still be 1 after every refused
  // file.
  N(0, 0, 0);
  {
    HandMadeLibFile f(Path("GOOD.DKV"));
    f.Table("NODEELEM", LibNodes(3));
    f.s.WriteTag("ZZZZZZZZ");
    f.s.BeginSection();
    f.s << int32_t(12345) << int32_t(-1);
    f.s.EndSection();
    // A known section after the unknown one: reading reaches it correctly only if the skip ends
    // exactly at the section's end.
    f.Table("MATERIAL", std::vector<DMaterial>{DMaterial()});
  }
  const std::vector<uint8_t> good = ReadBytes(Path("GOOD.DKV"));
  // The cut falls at the end of the file, after the node section, so the nodes are complete and
  // still must not be imported.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  WriteBytes(Path("TRUNC.DKV"), truncated);
  std::vector<uint8_t> count = good;
  // Read low byte first, the count becomes 0x0FFFFFFF, about 268 million nodes. It is positive, so
  // a check of the sign alone would not catch it.
  count[12 + 13] = 0xFF, count[12 + 14] = 0xFF, count[12 + 15] = 0xFF, count[12 + 16] = 0x0F;  // node count
  WriteBytes(Path("COUNT.DKV"), count);
  WriteBytes(Path("TEXT.DKV"), std::vector<uint8_t>{'C', '\n', 'S', 'Y', 'S', 'T', 'E', 'M', '\n'});
  WriteBytes(Path("EMPTY.DKV"), {});
  // The last name is never written, so a file that cannot be opened is covered by the same
  // expectations.
  for (const char* name : {"TRUNC.DKV", "COUNT.DKV", "TEXT.DKV", "EMPTY.DKV", "MISSING.DKV"}) {
    SCOPED_TRACE(name);
    ui().Clear();
    EXPECT_EQ(Import(Path(name)), 0);
    EXPECT_STREQ(ui().LastMessage().GetString(), "选择的文件并不是KAVEL库文件！");
    EXPECT_EQ(Model().nodes.GetCount(), 1);
  }
  { HandMadeLibFile f(Path("HEAD.DKV")); }
  ui().Clear();
  EXPECT_EQ(Import(Path("HEAD.DKV")), 1);
  // Only the prompt was recorded: without sections there are no items to offer, yet the import
  // still returns 1.
  EXPECT_EQ(ui().choiceLabels.size(), 1u);
  EXPECT_EQ(Model().nodes.GetCount(), 1);
  ui().Clear();
  EXPECT_EQ(Import(Path("GOOD.DKV")), 1);
  // One node of the model plus three from the file.
  EXPECT_EQ(Model().nodes.GetCount(), 4);
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST_F(ImportConvert, SpectrumDirectionsAndCurve) {
  DSpectrum sp;
  sp.intensity = 8;
  sp.damping.Insert(1, 0.05, 0), sp.damping.Insert(2, 0.04, 0);
  std::vector<DSpectrumDir> dirs(5);
  const float D[5][3] = {{1, 0, 0}, {0, 1, 0}, {0.7f, 0.7f, 0}, {0, 0, 1}, {0, 0, -1}};
  // The first direction names no curve, so the second supplies curve 2. The diagonal finds both
  // horizontal places filled and its curve 1 is ignored; the upward one is kept, but the curve is
  // already chosen.
  const int16_t C[5] = {0, 2, 1, 1, 1};
  for (int i = 0; i < 5; ++i) dirs[i].dir = {D[i][0], D[i][1], D[i][2]}, dirs[i].curve = C[i];
  DSpectrumCurve c;
  // The single curve has number 2, so it must be found by number rather than by its position in
  // the table.
  c.number = 2;
  const float T[3] = {0.1f, 1, 3}, A[3] = {0.2f, 0.5f, 0.1f};
  c.SetCurve(3, T, A);
  {
    HandMadeLibFile f(Path("SP.DKV"));
    f.Record("SPECDATA", sp).Table("SPECTDIR", dirs).Table("SPECCURV", std::vector<DSpectrumCurve>{c});
  }
  ASSERT_EQ(Import(Path("SP.DKV")), 1);
  const SpectrumData& s = Model().spectrum;
  EXPECT_TRUE(s.direction1 && s.direction2 && s.vertical);
  EXPECT_NEAR(s.angle1, 0, 1e-4);
  EXPECT_NEAR(s.angle2, 90, 1e-4);
  EXPECT_EQ(s.curveKind, 0);
  ASSERT_EQ(s.curve.size(), 3u);
  EXPECT_FLOAT_EQ(s.curve[1].second, 0.5f);
  ASSERT_EQ(s.modeNumbers.size(), 2u);
  EXPECT_FLOAT_EQ(s.damping[1], 0.04f);
  EXPECT_FLOAT_EQ(s.intensity, 8);
  // Five directions: the truncation notice.
  EXPECT_NE(std::string(ui().messages.front().GetString()).find("最多只能支持3个方向"), std::string::npos);
}

TEST_F(ImportConvert, CombinationsEigenAndHistory) {
  // Two empty combinations act as a marker: a conversion run without its section in the file would
  // clear them.
  Model().loadCombinations.push_back(Combination());
  Model().loadCombinations.push_back(Combination());
  DCombFactor k;
  k.factors.Insert(1, 1.2, 0), k.factors.Insert(1, 0.2, 0), k.factors.Insert(2, 1.4, 0);
  // Index 2 is a valid direction and must reach E[1]; index 7 has no place and must vanish.
  k.quake.Insert(2, 1.3, 0), k.quake.Insert(7, 9, 0);
  k.cact = 0.5f;
  DEigen e;
  e.compute = 1, e.modes = 9, e.method = 3, e.sturm = 1;
  DHistory h;
  h.kind = 2, h.params[2] = 1.4f, h.outputMask = 2;
  // The entry with index 0 must be dropped, which leaves a single mode at the end.
  h.modes.Insert(1, 0.05, 1), h.modes.Insert(0, 0.5, 1);
  DHistoryCurve curve;
  // A number above 1 for the only curve checks that loads go through the number map and not by
  // position.
  curve.number = 4;
  curve.SetCurveBuffer(2);
  curve.time = {0, 1}, curve.value = {0, 2};
  DHistoryLoad all, one, outside;
  all.node = -1, all.curve = 4;
  one.node = 11, one.curve = 4, one.initialDisp[0] = 0.5f, one.rotationCentre[2] = 3;
  // The file holds only nodes 10 and 11, so this load has no target and is dropped, leaving two.
  outside.node = 12, outside.curve = 4;
  {
    HandMadeLibFile f(Path("P.DKV"));
    f.Table("NODEELEM", LibNodes(2))
        .Table("DISPCOMB", std::vector<DCombFactor>{k})
        .Record("EIGENCOM", e)
        .Record("HISTCOMM", h)
        .Table("HISTCURV", std::vector<DHistoryCurve>{curve})
        .Table("HISTLOAD", std::vector<DHistoryLoad>{all, one, outside});
  }
  ASSERT_EQ(Import(Path("P.DKV")), 1);
  // Only the displacement combinations were in the file: the load combinations stay.
  EXPECT_EQ(Model().loadCombinations.size(), 2u);
  ASSERT_EQ(Model().dispCombinations.size(), 1u);
  const Combination& c = Model().dispCombinations[0];
  ASSERT_EQ(c.items.items.size(), 2u);
  EXPECT_FLOAT_EQ(c.items.FactorOf(1), 0.2f);  // a repeated case replaces
  EXPECT_FLOAT_EQ(c.E[1], 1.3f);
  EXPECT_FLOAT_EQ(c.E[0], 0);
  EXPECT_FLOAT_EQ(c.cact, 0.5f);
  EXPECT_EQ(Model().eigen.modeCount, 9);
  EXPECT_EQ(Model().eigen.vectorCount, 18);
  EXPECT_EQ(Model().eigen.method, 3);
  ASSERT_EQ(Model().timeCurves.size(), 1u);
  EXPECT_EQ(Model().timeCurves[0].points.size(), 2u);
  ASSERT_EQ(Model().historyLoads.size(), 2u);
  EXPECT_EQ(Model().historyLoads[0].node, -1);
  // Compared with the curve's actual number, so the check holds whatever number the curve was
  // given.
  EXPECT_EQ(Model().historyLoads[0].curve, Model().timeCurves[0].number);
  // The model started empty, so library node 10 became 1 and node 11 became 2.
  EXPECT_EQ(Model().historyLoads[1].node, 2);
  EXPECT_FLOAT_EQ(Model().historyLoads[1].initialDisp[0], 0.5f);
  EXPECT_FLOAT_EQ(Model().historyLoads[1].rotationCentre[2], 3.0f);
  EXPECT_EQ(Model().history.analysisOn, 1);
  EXPECT_EQ(Model().history.method, 2);  // theta 1.4
  EXPECT_EQ(Model().history.outputKind, 2);
  ASSERT_EQ(Model().history.modeNumbers.size(), 1u);
}

// Imported nodes, beam-columns and walls join the floor regions that hold them (members with
// their end nodes); members off the floor stay out.
TEST_F(ImportConvert, MembersJoinTheFloorRegions) {
  // The common fixture does not install the region kind, so it has to be done here before a region
  // is built.
  InstallRegionKind();
  const int A = N(0, 0, 3), B = N(12, 0, 3), C = N(12, 3, 3), D = N(0, 3, 3);
  const std::vector<int> beams = {AddFrameElement(A, B, false), AddFrameElement(B, C, false),
                                  AddFrameElement(C, D, false), AddFrameElement(D, A, false)};
  FloorRegion r;
  // Coefficients of the plane z - 3 = 0, the level of the four corner nodes.
  const double plane[4] = {0, 0, 1, -3};
  ASSERT_TRUE(r.BuildFromMembers(plane, beams, {}));
  ASSERT_TRUE(r.FindSmallRegions());
  ASSERT_TRUE(AddRegion(r));
  // The floor spans x 0 to 12 and y 0 to 3 at z = 3. Nodes 10, 11, 14, 15 and 18 lie on it, 12 and
  // 13 are below at z = 0, and 16 and 17 are at floor level but beyond x = 12.
  const std::vector<DNodeBase> nodes = {LibNode(10, 2, 1, 3),  LibNode(11, 5, 1, 3),  LibNode(12, 8, 1, 0),
                                        LibNode(13, 10, 1, 0), LibNode(14, 8, 1, 3),  LibNode(15, 10, 1, 3),
                                        LibNode(16, 20, 1, 3), LibNode(17, 22, 1, 3), LibNode(18, 6, 2, 3)};
  std::vector<FrameLibRecord> members(2);
  members[0].number = 1, members[0].nodeI = 10, members[0].nodeJ = 11;
  members[1].number = 2, members[1].nodeI = 16, members[1].nodeJ = 17;
  DWallBase w;
  // The wall stands on nodes 12 and 13 and touches the floor only with its upper edge, 15 to 14.
  w.number = 1, w.storey = 1, w.layer = 1, w.nodes = {12, 13, 15, 14}, w.thick = {0.2f, 0.2f};
  {
    HandMadeLibFile f(Path("R.DKV"));
    f.Table("NODEELEM", nodes).Table("FRAMEELE", members).Table("WALLELEM", std::vector<DWallBase>{w});
  }
  ASSERT_EQ(Import(Path("R.DKV")), 1);
  ASSERT_EQ(FrameData().table.GetCount(), 6);
  ASSERT_EQ(WallData().table.GetCount(), 1);
  const FloorRegion& k = RegionData().regions[0];
  // Positions 0 to 3 are the boundary beams, so the two imported members follow in file order at 4
  // and 5.
  const int inner = FrameData().table.GetAt(4)->number, outer = FrameData().table.GetAt(5)->number;
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), inner), 1);
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), outer), 0);
  EXPECT_TRUE(k.HasNode(FrameData().table.GetAt(4)->nodeI) && k.HasNode(FrameData().table.GetAt(4)->nodeJ));
  EXPECT_FALSE(k.HasNode(FrameData().table.GetAt(5)->nodeI));
  // The upper edge is enough for the wall to join, although its base lies 3 below the floor.
  EXPECT_EQ(std::count(k.walls.begin(), k.walls.end(), WallData().table.GetAt(0)->number), 1);
  // The imported beam ends inside the floor without reaching the boundary, and the floor still
  // counts as one small region.
  EXPECT_EQ(k.smallRegions.size(), 1u);
  // A node of the file on no member, inside the floor.
  EXPECT_TRUE(k.HasNode(Model().nodes.GetAt(Model().nodes.GetCount() - 1)->number));
}
