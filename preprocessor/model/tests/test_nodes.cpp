// Node table: finding and adding nodes within the tolerances, storeys, deletion, the node
// section of the project file and the undo of node additions.
#include <cstring>

#include "model/nodes.h"
#include "model/projectfile.h"
#include "model/storeys.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "model/tests/samebytes.h"
#include "model/tests/vektest.h"

namespace {

class Nodes : public VekStoreTest {
 protected:
  static int Add(double x, double y, double z) {
    Model().undo.BeginGroup();
    int n = AddNode({x, y, z});
    Model().undo.EndGroup();
    return n;
  }
  static std::vector<uint8_t> Section() {
    PrjWriter w;
    SaveNodeSection(w);
    return w.Data();
  }
};

TEST_F(Nodes, ToleranceBoundsAreInclusive) {
  // Both tolerances are the defaults: 0.01 in plan, 0.002 vertically.
  ASSERT_EQ(Add(0, 0, 0), 1);
  struct Case {
    double x, y, z;
    int found;
  } cases[] = {
      {0.01, 0, 0, 1},  {0, -0.01, 0, 1},   {0.0101, 0, 0, 0},      {0, 0.0101, 0, 0},
      {0, 0, 0.002, 1}, {0, 0, -0.0021, 0}, {0.01, 0.01, 0.002, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_EQ(FindNodeAt({c.x, c.y, c.z}), c.found);
  }
  EXPECT_EQ(Model().nodes.GetCount(), 1);  // FindNodeAt never adds
  EXPECT_EQ(Add(0.01, 0, 0), 1);
  EXPECT_EQ(Add(0.0101, 0, 0), 2);
  EXPECT_EQ(Model().nodes.GetCount(), 2);
}

TEST_F(Nodes, NewNodeTakesTheLowestFreeNumber) {
  for (int i = 0; i < 4; ++i) Add(i, 0, 0);
  Model().nodes.GetByID(3)->shown = 0;
  DeleteMarkedNodes();
  EXPECT_FALSE(Model().nodes.IsValidID(3));
  EXPECT_EQ(Add(9, 9, 0), 3);
  EXPECT_EQ(Add(8, 8, 0), 5);
}

TEST_F(Nodes, StoreyAssignmentAtFloorsAndOutside) {
  MakeStoreys(3, 3.0);  // elevations 3, 6, 9; tolerance min(0.002, 0.001) = 0.001
  struct Case {
    double z;
    int storey, onFloor;
  } cases[] = {
      {6.0, 2, 1}, {6.0005, 2, 1}, {6.0015, 3, 0}, {5.9995, 2, 1}, {4.5, 2, 0},
      {0.0, 0, 1}, {-0.5, 0, 0},   {0.0015, 1, 0}, {9.0, 3, 1},    {9.0015, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    ModelNode n(NodePoint{1, 2, c.z});
    EXPECT_EQ(n.storey, c.storey);
    EXPECT_EQ(n.onStoreyFloor, c.onFloor);
  }
  // Added nodes are listed in their storey, and the search walks that list.
  int a = Add(0, 0, 6.0), b = Add(0, 0, 6.0015), c = Add(0, 0, 12.0);
  EXPECT_EQ(StoreyRecords()[2].nodes.GetCount(), 1);
  EXPECT_EQ(StoreyRecords()[2].nodes.GetAt(0), a);
  EXPECT_EQ(StoreyRecords()[3].nodes.GetAt(0), b);
  EXPECT_EQ(FindNodeAt({0.005, 0, 6.0005}), a);
  EXPECT_EQ(Add(0, 0, 12.001), c);  // above the top storey: the whole table is searched
  // Above the top storey a node is never shown in a plan view of storeys.
  Model().viewSettings.viewMode = 1;
  Model().storeyConfig.currentStorey = 2;
  Model().elementFilter.ranges[0] = {1, 100, 1};
  EXPECT_TRUE(Model().nodes.GetByID(a)->IsShown(true, false));
  EXPECT_FALSE(Model().nodes.GetByID(c)->IsShown(true, false));
  EXPECT_TRUE(Model().nodes.GetByID(c)->IsShown(false, false));
}

TEST_F(Nodes, DeleteMarkedKeepsUsedNodesAndDropsReferences) {
  Add(0, 0, 0), Add(1, 0, 0), Add(2, 0, 0);
  Model().nodes.GetByID(2)->elementCount = 1;
  NodeSpring s;
  s.node1 = 3, s.stiffness = 10, s.direction[0] = 1;
  AddOrMergeSpring(s, false);
  NodeDisplacement d;
  d.node = 1;
  Model().nodeDisps.Add(d);
  for (int n = 1; n <= 3; ++n) Model().nodes.GetByID(n)->shown = 0;
  Model().undo.BeginGroup();
  DeleteMarkedNodes();
  Model().undo.EndGroup();
  EXPECT_EQ(Model().nodes.GetCount(), 1);
  ASSERT_TRUE(Model().nodes.IsValidID(2));
  EXPECT_EQ(Model().nodes.GetByID(2)->shown, 1);
  EXPECT_EQ(Model().springs.GetCount(), 0);
  EXPECT_EQ(Model().nodeDisps.GetCount(), 0);
  // Undo puts the two free nodes back (their references went with them).
  Model().undo.UndoGroup();
  EXPECT_EQ(Model().nodes.GetCount(), 3);
}

// A model with every attribute of the node section.
static void FillNodes() {
  ModelNode* n;
  AddNode({0, 0, 0});
  AddNode({4, 0, 3});
  AddNode({4, 5, 3.0005});
  n = Model().nodes.GetByID(2);
  n->restraint = 0x3F, n->temperature = -12.5, n->tower = 2, n->master = 7;
  Vector6 load;
  load.v[2] = -10;
  n->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(load)));
  n->loads.SetCaseValue(LoadCaseEntry::WithNumber(3, FindOrAddNodeLoadVector(load)));
  Vector6 mass;
  mass.v[0] = -2, mass.v[1] = 2;
  n->massIndex = FindOrAddNodeMassVector(mass);
  NodeSpring s;
  s.node1 = 1, s.stiffness = 5000, s.direction[0] = 1, s.oneWay = 2;
  AddOrMergeSpring(s, false);
  s = NodeSpring();
  s.node1 = 1, s.node2 = 3, s.kind = 1, s.stiffness = 20;
  AddOrMergeSpring(s, false);
  NodeDisplacement d;
  d.node = 3, d.kind = 0, d.direction[2] = 1;
  d.values.RemoveAll();
  d.values.Add(0.25), d.values.Add(-1.5);
  Model().nodeDisps.Add(d);
  Model().nodeDispTemplate.direction[1] = 1;
}

TEST_F(Nodes, SectionLayoutAndRoundTrip) {
  Model().nodeDispTemplate = NodeDisplacement();  // the panel input outlives the model
  AddNode({1.5, -2, 3});
  ModelNode* n = Model().nodes.GetByID(1);
  n->restraint = 5, n->layer = 2, n->elementCount = 3;
  n->loads.SetCaseValue(LoadCaseEntry::WithNumber(4, 9));
  // The record written field by field.
  PrjWriter e;
  e.I32(1);  // node count
  e.I32(1), e.I32(0), e.F64(1.5), e.F64(-2), e.F64(3);
  e.I16(3), e.I16(-1), e.U8(0), e.I16(2), e.I32(0), e.U8(1), e.U8(5), e.F64(0);
  e.I32(1), e.I16(4), e.I32(9);
  e.I32(0), e.I32(0), e.I32(0), e.I32(0);  // load vectors, mass vectors, springs, displacements
  e.I32(0), e.I32(1), e.I32(1), e.F64(0), e.F32(0), e.F32(0), e.F32(0);  // the panel record
  EXPECT_TRUE(SameBytes(Section(), e.Data()));

  // Save, load, save: byte for byte, in a model with storeys and every table filled.
  ClearModel(Model());
  MakeStoreys(2, 3.0);
  FillNodes();
  SetJob("NODES");
  Model().viewSettings.projectNamed = 1;
  std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(Model().nodes.GetCount(), 3);
  EXPECT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().nodes.GetByID(3)->storey, 1);
  EXPECT_TRUE(SameBytes(BuildProjectImage(), image));
}

TEST_F(Nodes, OldFileNodeSection) {
  // Version 470: int16 mass index and 2 skipped bytes, no tower, no load entries with the
  // node; the old per-node load list (int16 node numbers) follows the load vectors.
  PrjWriter w;
  w.I32(1);
  w.I32(6), w.I32(0), w.F64(1), w.F64(2), w.F64(3);
  w.I16(0);             // skipped
  w.I16(2), w.I16(1);   // elementCount, storey
  w.I16(4);             // layer
  w.I16(-1), w.I16(0);  // mass index and 2 skipped bytes
  w.U8(7);              // restraint
  w.F64(20);            // temperature
  w.I32(1);
  for (double c : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) w.F64(c);
  w.I32(3);
  w.I16(6), w.I16(2), w.I16(1);  // node 6, load case 2, vector 1
  w.I16(0);                      // an item without a node
  w.I16(6), w.I16(5), w.I16(1);
  w.I32(0);  // mass vectors
  w.I32(0);  // springs
  PrjReader r(w.Data().data(), w.Size());
  ASSERT_EQ(LoadNodeSection(r, 470), 1);
  EXPECT_EQ(r.Remaining(), 0u);
  const ModelNode& n = *Model().nodes.GetByID(6);
  EXPECT_EQ(n.massIndex, -1);
  EXPECT_EQ(n.tower, 1);
  EXPECT_EQ(n.layer, 4);
  EXPECT_EQ(n.restraint, 7);
  EXPECT_EQ(n.temperature, 20);
  ASSERT_EQ(n.loads.GetCount(), 2);
  EXPECT_EQ(n.loads.GetAt(0).loadCase, 2);
  EXPECT_EQ(n.loads.GetAt(1).loadCase, 5);
  EXPECT_EQ(n.loads.GetAt(1).GetInt(), 1);

  // Version 610: springs without number, one-way kind and active flag, numbered in file order;
  // the section ends exactly after the panel record.
  PrjWriter w6;
  w6.I32(0), w6.I32(0), w6.I32(0);  // nodes, load vectors, mass vectors
  w6.I32(2);
  for (int i = 0; i < 2; ++i) w6.I32(4 + i), w6.I32(0), w6.U8(1), w6.F64(10 * (i + 1)), w6.F64(1), w6.F64(0), w6.F64(0);
  w6.I32(0);                                                         // displacements
  w6.I32(0), w6.I32(1), w6.I32(0), w6.F32(0), w6.F32(0), w6.F32(0);  // panel record
  PrjReader r6(w6.Data().data(), w6.Size());
  ASSERT_EQ(LoadNodeSection(r6, 610), 1);
  EXPECT_EQ(r6.Remaining(), 0u);
  ASSERT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().springs.GetByID(2)->node1, 5);
  EXPECT_EQ(Model().springs.GetByID(2)->stiffness, 20);
  EXPECT_EQ(Model().springs.GetByID(2)->active, 1);

  // Old springs cannot be read: skipped with a message.
  PrjWriter s;
  s.I32(0), s.I32(0), s.I32(0), s.I32(0), s.I32(1);
  s.Zeros(48);
  PrjReader rs(s.Data().data(), s.Size());
  ui().Clear();
  EXPECT_EQ(LoadNodeSection(rs, 520), 1);
  EXPECT_EQ(rs.Remaining(), 0u);
  EXPECT_EQ(ui().LastMessage(), "由于兼容性原因，无法读取旧版本的弹簧信息，您需要重新施加弹簧数据！");
}

TEST_F(Nodes, DamagedSectionsFail) {
  FillNodes();
  std::vector<uint8_t> good = Section();
  // A repeated node number, and a cut section.
  std::vector<uint8_t> twice = good;
  std::memcpy(twice.data() + 4 + 57, twice.data() + 4, 4);  // node 2 (after 57 bytes) takes number 1
  for (const auto& bad : {twice, std::vector<uint8_t>(good.begin(), good.end() - 5)}) {
    PrjReader r(bad.data(), bad.size());
    EXPECT_EQ(LoadNodeSection(r, 685), 0);
  }
  PrjReader r(good.data(), good.size());
  EXPECT_EQ(LoadNodeSection(r, 685), 1);
}

// The node record against bytes written by hand from its layout: the newest form, and the form of
// version 600 (two unused bytes after z, no floor flag), both through the one field list.
TEST_F(Nodes, RecordGoldenBytes) {
  const std::vector<uint8_t> v685 = {0x02, 0x01, 0x00, 0x00,                          // number 258
                                     0xFE, 0xFF, 0xFF, 0xFF,                          // master -2
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // x 1.5
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // y -2
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,  // z 0.25
                                     0x03, 0x00,                                      // elementCount 3
                                     0xFF, 0xFF,                                      // storey -1
                                     0x01,                                            // onStoreyFloor
                                     0x03, 0x02,                                      // layer 0x203
                                     0x07, 0x00, 0x00, 0x00,                          // massIndex 7
                                     0x02,                                            // tower 2
                                     0x3F,                                            // restraint: all six freedoms
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x40,  // temperature 20
                                     0x01, 0x00, 0x00, 0x00,                          // one load entry:
                                     0x04, 0x00, 0x09, 0x00, 0x00, 0x00};             //   load case 4, vector 9
  ModelNode n;
  n.number = 258, n.master = -2, n.x = 1.5, n.y = -2, n.z = 0.25, n.elementCount = 3, n.storey = -1;
  n.onStoreyFloor = 1, n.layer = 0x203, n.massIndex = 7, n.tower = 2, n.restraint = 0x3F, n.temperature = 20;
  n.shown = 0, n.selected = 1;  // transient: not in the record
  n.loads.SetCaseValue(LoadCaseEntry::WithNumber(4, 9));
  PrjWriter w;
  n.Save(w);
  EXPECT_TRUE(SameBytes(w.Data(), v685));

  struct Case {
    int version;
    std::vector<uint8_t> bytes;
  } cases[] = {{685, v685}, {600, {}}};
  // Version 600: the same fields less the floor flag, with two unused bytes after z.
  std::vector<uint8_t>& v600 = cases[1].bytes;
  v600.assign(v685.begin(), v685.begin() + 32);
  v600.insert(v600.end(), {0xAA, 0xBB});
  v600.insert(v600.end(), v685.begin() + 32, v685.begin() + 36);
  v600.insert(v600.end(), v685.begin() + 37, v685.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ModelNode back;
    PrjReader r(c.bytes.data(), c.bytes.size());
    back.Load(r, c.version);
    ASSERT_FALSE(r.Fail());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(back.number, 258);
    EXPECT_EQ(back.master, -2);
    EXPECT_EQ(back.x, 1.5);
    EXPECT_EQ(back.y, -2);
    EXPECT_EQ(back.z, 0.25);
    EXPECT_EQ(back.elementCount, 3);
    EXPECT_EQ(back.storey, -1);
    EXPECT_EQ(back.onStoreyFloor, c.version > 610 ? 1 : 0);
    EXPECT_EQ(back.layer, 0x203);
    EXPECT_EQ(back.massIndex, 7);
    EXPECT_EQ(back.tower, 2);
    EXPECT_EQ(back.restraint, 0x3F);
    EXPECT_EQ(back.temperature, 20);
    EXPECT_EQ(back.shown, 1);
    EXPECT_EQ(back.selected, 0);
    ASSERT_EQ(back.loads.GetCount(), 1);
    EXPECT_EQ(back.loads.GetAt(0).loadCase, 4);
    EXPECT_EQ(back.loads.GetAt(0).GetInt(), 9);
  }
}

// A node record of the current layout with 0 to 3 load entries (two kept in the list itself,
// three on the heap) reads back to the same bytes; cut anywhere, or with a load count that
// does not fit, it fails the reader.
TEST_F(Nodes, RecordReadWholeOrRefused) {
  for (int k : {0, 1, 2, 3}) {
    SCOPED_TRACE(k);
    ModelNode n;
    n.number = 17, n.master = 3, n.x = 1.5, n.y = -2, n.z = 9.25, n.elementCount = 4, n.storey = 2;
    n.onStoreyFloor = 1, n.layer = 5, n.massIndex = 2, n.tower = 3, n.restraint = 0x2b, n.temperature = -12.5;
    for (int c = 1; c <= k; ++c) n.loads.SetCaseValue(LoadCaseEntry::WithNumber(3 * c, 10 + c));
    PrjWriter w;
    n.Save(w);
    const std::vector<uint8_t> bytes = w.Data();
    ASSERT_EQ(bytes.size(), 57u + 6u * k);
    ModelNode back;
    back.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 1));  // overwritten, not kept
    back.shown = 0, back.selected = 1;                         // the transient flags start anew
    PrjReader r(bytes.data(), bytes.size());
    back.Load(r, 685);
    ASSERT_FALSE(r.Fail());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(back.shown, 1);
    EXPECT_EQ(back.selected, 0);
    EXPECT_EQ(back.number, 17);
    EXPECT_EQ(back.z, 9.25);
    EXPECT_EQ(back.onStoreyFloor, 1);
    EXPECT_EQ(back.tower, 3);
    EXPECT_EQ(back.layer, 5);
    EXPECT_EQ(back.restraint, 0x2b);
    EXPECT_EQ(back.temperature, -12.5);
    EXPECT_EQ(back.loads.GetCount(), k);
    PrjWriter again;
    back.Save(again);
    EXPECT_EQ(again.Data(), bytes);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      PrjReader rc(part.data(), part.size());
      back.Load(rc, 685);
      ASSERT_TRUE(rc.Fail()) << cut;
    }
  }
  PrjWriter w;
  ModelNode().Save(w);
  std::vector<uint8_t> bad = w.Data();
  for (int32_t count : {-1, 1}) {  // negative, or an entry past the end
    std::memcpy(bad.data() + 53, &count, 4);
    PrjReader r(bad.data(), bad.size());
    ModelNode n;
    n.Load(r, 685);
    EXPECT_TRUE(r.Fail()) << count;
  }
}

TEST_F(Nodes, UndoAndRedoRestoreTheSavedBytes) {
  MakeStoreys(2, 3.0);
  SetJob("UNDO");
  Add(0, 0, 0);
  std::vector<uint8_t> before = BuildProjectImage();
  Model().undo.BeginGroup();
  AddNode({1, 0, 3});
  AddNode({2, 0, 3});
  AddNode({0, 0, 0});  // found, nothing recorded
  Model().undo.EndGroup();
  std::vector<uint8_t> after = BuildProjectImage();
  ASSERT_NE(before, after);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_TRUE(SameBytes(BuildProjectImage(), before));
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_TRUE(SameBytes(BuildProjectImage(), after));
  // Value records exchange: Undo, Redo, Undo gives the state before the command again.
  ModelNode* n = Model().nodes.GetByID(2);
  Model().undo.BeginGroup();
  Model().undo.Add(new NodeMoveUndo(*n));
  Model().undo.Add(new NodeRestraintUndo(*n));
  n->z = 6, n->restraint = 7;
  n->AssignStorey();
  RemoveFromStorey(kStoreyNodes, 1, 2);
  AddToStorey(kStoreyNodes, n->storey, 2);
  Model().undo.EndGroup();
  std::vector<uint8_t> moved = BuildProjectImage();
  Model().undo.UndoGroup();
  EXPECT_TRUE(SameBytes(BuildProjectImage(), after));
  Model().undo.RedoGroup();
  EXPECT_TRUE(SameBytes(BuildProjectImage(), moved));
  Model().undo.UndoGroup();
  Model().undo.UndoGroup();
  EXPECT_TRUE(SameBytes(BuildProjectImage(), before));
}

// Counts its own Undo and Redo calls.
struct CountingRecord : UndoRecord {
  int* log;
  int id;
  CountingRecord(int* l, int i) : log(l), id(i) {}
  int Undo() override { return *log = *log * 10 + id, 0; }
  int Redo() override { return *log = *log * 10 + id, 0; }
};

TEST_F(Nodes, UndoBufferGroupsAndLimit) {
  UndoBuffer& u = Model().undo;
  int log = 0;
  // An empty group leaves nothing; a record outside a group is refused.
  u.BeginGroup();
  u.EndGroup();
  EXPECT_EQ(u.Count(), 0);
  EXPECT_EQ(u.Add(new CountingRecord(&log, 1)), 0);
  // Undo runs newest first, Redo oldest first.
  u.BeginGroup();
  u.Add(new CountingRecord(&log, 1));
  u.Add(new CountingRecord(&log, 2));
  u.EndGroup();
  u.UndoGroup();
  EXPECT_EQ(log, 21);
  log = 0;
  u.RedoGroup();
  EXPECT_EQ(log, 12);
  // Undo, then a new command: the undone group is gone.
  u.UndoGroup();
  u.BeginGroup();
  u.Add(new CountingRecord(&log, 3));
  u.EndGroup();
  EXPECT_FALSE(u.CanRedo());
  EXPECT_EQ(u.Count(), 2);
  // A group begun and never ended is dropped unrun by the next Undo.
  u.BeginGroup();
  u.Add(new CountingRecord(&log, 4));
  log = 0;
  u.UndoGroup();
  EXPECT_EQ(log, 3);
  EXPECT_EQ(u.Count(), 2);

  // Limit 20, groups of 5 records (6 entries): the fourth group end trims the first group.
  u.Clear();
  Model().project.undoLimit = 20;
  ui().Clear();
  for (int g = 1; g <= 4; ++g) {
    u.BeginGroup();
    for (int i = 0; i < 5; ++i) u.Add(new CountingRecord(&log, g));
    u.EndGroup();
    EXPECT_EQ(u.Count(), g < 4 ? 6 * g : 18);
  }
  EXPECT_EQ(ui().hints.size(), 1u);
  EXPECT_EQ(u.Position(), 18);
  log = 0;
  while (u.UndoGroup()) {
  }
  EXPECT_EQ(log % 10, 2);  // the oldest group left is the second
}

// In the elevation view a node on the work plane is shown when it lies in the current elevation
// plane, and the filter follows that plane as it changes.
TEST_F(Nodes, ElevationFilterFollowsTheCurrentElevationPlane) {
  const ElevationPlane saved = Model().elevations.current;
  const int a = AddNode({1, 2, 0}), b = AddNode({1, 0, 5}), c = AddNode({3, 2, 7});
  Model().viewSettings.viewMode = 2;
  struct Case {
    double plane[4];
    bool a, b, c;
  } cases[] = {{{0, 1, 0, -2}, true, false, true},  // y = 2
               {{1, 0, 0, -1}, true, true, false},  // x = 1
               {{0, 0, 0, 0}, true, true, true}};   // no plane
  for (const Case& k : cases) {
    Model().elevations.current.Set(k.plane[0], k.plane[1], k.plane[2], k.plane[3]);
    EXPECT_EQ(Model().nodes.GetByID(a)->IsShown(true, false), k.a);
    EXPECT_EQ(Model().nodes.GetByID(b)->IsShown(true, false), k.b);
    EXPECT_EQ(NodeInElevationPlane(*Model().nodes.GetByID(c)), k.c);
  }
  Model().elevations.current = saved;
  Model().viewSettings.viewMode = 1;
}

TEST_F(Nodes, ClearModelEmptiesTheNodeTables) {
  FillNodes();
  ClearModel(Model());
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  EXPECT_EQ(Model().nodeLoadVectors.GetCount(), 0);
  EXPECT_EQ(Model().nodeMassVectors.GetCount(), 0);
  EXPECT_EQ(Model().springs.GetCount(), 0);
  EXPECT_EQ(Model().nodeDisps.GetCount(), 0);
}

}  // namespace
