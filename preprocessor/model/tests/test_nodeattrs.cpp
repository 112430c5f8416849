// Node load and mass vectors, springs and prescribed displacements, and their data-file lines.
#include <cstdio>
#include <string>

#include "model/nodes.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/library.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"

namespace {

// Fills the tables of the shared Model() with load and mass vectors, springs and prescribed
// displacements, then checks how they are merged, purged, converted to other units and written.
// State builds up within a test, so several steps empty a table or clear the ui() messages before
// counting. Text output is caught in memory, while the library sections go to a file that is
// closed and then read back. Vector numbers held by nodes are one-based, whereas GetAt counts from
// zero.
class NodeAttrs : public VekStoreTest {
 protected:
  // What a segment writer prints.
  static std::string Printed(void (*writer)(FILE*)) {
    // open_memstream sets buf and len only on a flush or close, so the string is built after
    // fclose. The buffer then belongs to the caller, hence the free.
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    writer(f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
  }
  // node2 keeps its default, which is what makes the spring grounded; the data lines show it as 0.
  static NodeSpring Grounded(int node, double k, double dx, double dy, double dz) {
    NodeSpring s;
    s.node1 = node, s.stiffness = k;
    s.direction[0] = dx, s.direction[1] = dy, s.direction[2] = dz;
    return s;
  }
};

TEST_F(NodeAttrs, LoadAndMassVectorsAreShared) {
  Vector6 a;
  a.v[2] = -10;
  EXPECT_EQ(FindOrAddNodeLoadVector(a), 1);
  a.v[2] = -10 + 5e-7;  // within 1e-6
  EXPECT_EQ(FindOrAddNodeLoadVector(a), 1);
  // A vector that is zero within the tolerance gets number 0, meaning no vector, and adds nothing
  // to the table.
  Vector6 tiny;
  tiny.v[2] = 1e-7;
  EXPECT_EQ(FindOrAddNodeLoadVector(tiny), 0);
  EXPECT_EQ(Model().nodeLoadVectors.GetCount(), 1);
  // The call changes its argument in place: masses lose their sign, so (-2, 2) becomes (2, 2). The
  // later (2, -2) therefore finds the same vector 1.
  Vector6 m;
  m.v[0] = -2, m.v[1] = 2;
  EXPECT_EQ(FindOrAddNodeMassVector(m), 1);
  EXPECT_EQ(m.v[0], 2);
  Vector6 m2;
  m2.v[0] = 2, m2.v[1] = -2;
  EXPECT_EQ(FindOrAddNodeMassVector(m2), 1);

  // Purge: vector 1 unused, 2 used by two nodes, 3 zero; an entry pointing past the table goes.
  Model().nodeLoadVectors.RemoveAll();
  Vector6 v1, v2, v3;
  v1.v[0] = 1, v2.v[1] = 2;
  Model().nodeLoadVectors.Add(v1), Model().nodeLoadVectors.Add(v2), Model().nodeLoadVectors.Add(v3);
  AddNode({0, 0, 0}), AddNode({1, 0, 0});
  Model().nodes.GetByID(1)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 2));
  Model().nodes.GetByID(1)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, 3));
  Model().nodes.GetByID(2)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 2));
  Model().nodes.GetByID(2)->loads.SetCaseValue(LoadCaseEntry::WithNumber(4, 9));
  EXPECT_EQ(PurgeNodeLoadVectors(), 3);
  ASSERT_EQ(Model().nodeLoadVectors.GetCount(), 1);
  EXPECT_EQ(Model().nodeLoadVectors.GetAt(0).v[1], 2);
  // Vector 2 has moved up to place 1, so the entries of case 1 must now say 1 instead of 2. Case 2
  // pointed at the zero vector and case 4 at the absent vector 9, and both entries are gone.
  for (int n : {1, 2}) {
    const LoadCaseList& L = Model().nodes.GetByID(n)->loads;
    ASSERT_EQ(L.GetCount(), 1);
    EXPECT_EQ(L.GetAt(0).loadCase, 1);
    EXPECT_EQ(L.GetAt(0).GetInt(), 1);
  }
}

// Stiffnesses on one axis add with sign, and the result is stored positive with the direction
// turned if needed: 500 - 300 = 200 along +x, 500 - 700 = -200 becomes 200 along -x, and 500 - 500
// = 0 removes the spring.
TEST_F(NodeAttrs, GroundedSpringsAddAlongAndAgainst) {
  struct Case {
    double k;     // added along -x
    int count;    // springs left
    double left;  // stiffness left
    double dir;   // x direction left
  } cases[] = {{300, 1, 200, 1}, {700, 1, 200, -1}, {500, 0, 0, 0}};
  // The case that cancels out comes last and leaves the table empty, which the count of 2 after
  // the loop relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    Model().springs.RemoveAll();
    AddOrMergeSpring(Grounded(4, 500, 1, 0, 0), false);
    AddOrMergeSpring(Grounded(4, c.k, -1, 0, 0), false);
    ASSERT_EQ(Model().springs.GetCount(), c.count);
    if (c.count) {
      EXPECT_DOUBLE_EQ(Model().springs.GetAt(0)->stiffness, c.left);
      EXPECT_EQ(Model().springs.GetAt(0)->direction[0], c.dir);
    }
  }
  // Replace mode drops every grounded spring of the node.
  AddOrMergeSpring(Grounded(4, 10, 0, 1, 0), false);
  // Directions at right angles do not merge, so the node holds two grounded springs until the
  // replacing call.
  AddOrMergeSpring(Grounded(4, 10, 1, 0, 0), false);
  EXPECT_EQ(Model().springs.GetCount(), 2);
  AddOrMergeSpring(Grounded(4, 70, 0, 0, 1), true);
  ASSERT_EQ(Model().springs.GetCount(), 1);
  EXPECT_EQ(Model().springs.GetAt(0)->stiffness, 70);
  // Link springs 5-9 and 9-5 are one spring; a null grounded spring is never added.
  NodeSpring l;
  l.node1 = 5, l.node2 = 9, l.stiffness = 1;
  AddOrMergeSpring(l, false);
  // Swapping the ends must still find the same link. The stiffness -2 counts as 2, giving 1 + 2 =
  // 3.
  std::swap(l.node1, l.node2);
  l.stiffness = -2;  // made positive
  AddOrMergeSpring(l, false);
  AddOrMergeSpring(Grounded(4, 10, 0, 0, 0), false);
  ASSERT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().springs.GetByID(2)->stiffness, 3);
}

// Only node 1 exists, and adding a spring does not require its nodes to exist. The grounded spring
// on node 2 goes, and so does the link 1-3, since one missing end is enough.
TEST_F(NodeAttrs, CheckRemovesSpringsOnMissingNodes) {
  AddNode({0, 0, 0});
  AddOrMergeSpring(Grounded(1, 10, 1, 0, 0), false);
  AddOrMergeSpring(Grounded(2, 10, 1, 0, 0), false);
  NodeSpring l;
  l.node1 = 1, l.node2 = 3, l.stiffness = 1;
  AddOrMergeSpring(l, false);
  ui().Clear();
  CheckNodeSprings();
  EXPECT_EQ(Model().springs.GetCount(), 1);
  ASSERT_EQ(ui().messages.size(), 2u);  // once per removed spring
  EXPECT_EQ(ui().messages[0], "为部分弹簧施加在不存在的节点上，系统将删除相应项！");
}

TEST_F(NodeAttrs, SpringAndDisplacementLines) {
  // An empty table prints nothing, not even the segment heading.
  EXPECT_EQ(Printed(WriteSpringSegment), "");
  EXPECT_EQ(Printed(WriteDisplacementSegment), "");
  NodeSpring s = Grounded(12, 5000, 1, 0, 0);
  s.number = 3;
  Model().springs.Add(s);
  // KRF appears only for this spring: the torsional copy lacks it although it is switched off too.
  // ACT stays 1 in both.
  NodeSpring c = Grounded(2, 1.5e6, 0, 0.6, -0.8);  // switched-off compression-only, axial
  c.number = 4, c.oneWay = 2, c.switchedOff = 1;
  Model().springs.Add(c);
  NodeSpring t = c;  // the same, torsional: no KRF
  t.number = 5, t.kind = 1;
  Model().springs.Add(t);
  NodeSpring l;
  // A link line has no DIR1, and the stiffness is cut to four significant digits: 123.456 prints
  // as 123.5.
  l.number = 6, l.node1 = 7, l.node2 = 8, l.stiffness = 123.456, l.oneWay = 1;
  Model().springs.Add(l);
  EXPECT_EQ(Printed(WriteSpringSegment),
            "\nLSPRING\n"
            "3 N=12 0 T=0 K=5000 DIR1=1 0 0 ACT=1 \n"
            "4 N=2 0 T=0 K=1.5e+06 DIR1=0 0.6 -0.8 KRF=1E-10 ACT=1 \n"
            "5 N=2 0 T=1 K=1.5e+06 DIR1=0 0.6 -0.8 ACT=1 \n"
            "6 N=7 8 T=0 K=123.5 ACT=1 \n");

  NodeDisplacement u;
  u.node = 9, u.kind = 1, u.direction[2] = -1;
  // A new displacement already holds one value, so the list is emptied first; otherwise that value
  // would precede the three added here.
  u.values.RemoveAll();
  u.values.Add(0.0125), u.values.Add(-2), u.values.Add(0);
  Model().nodeDisps.Add(u);
  NodeDisplacement r;
  // Kind 0 is a rotation and prints its values after R=, where kind 1 prints U=.
  r.node = 10, r.kind = 0, r.direction[0] = 1;
  r.values.RemoveAll();
  r.values.Add(0.001);
  Model().nodeDisps.Add(r);
  EXPECT_EQ(Printed(WriteDisplacementSegment),
            "\nDISPLACEMENT\n"
            "9 DIR1=0 0 -1 T=1 U=0.0125 -2 0 \n"
            "10 DIR1=1 0 0 T=0 R=0.001 \n");
}

TEST_F(NodeAttrs, DisplacementDirectionsAndCompleteness) {
  NodeDisplacement a, b;
  a.node = b.node = 3;
  a.direction[0] = 1;
  b.direction[0] = 1, b.direction[1] = 0.05;  // about 2.9 degrees
  // The tolerance is in degrees: atan(0.05) is about 2.9 and passes, atan(0.1) is about 5.7 and
  // does not.
  Model().dispAngleTol = 5;
  EXPECT_TRUE(a.IsSameDirection(b));
  b.direction[1] = 0.1;  // about 5.7 degrees
  EXPECT_FALSE(a.IsSameDirection(b));
  // With the kind changed, even exactly parallel directions do not match.
  b.kind = 0;
  b.direction[1] = 0;
  EXPECT_FALSE(a.IsSameDirection(b));
  NodeDisplacement z;
  EXPECT_FALSE(z.IsComplete());  // no direction
  z.direction[2] = 1;
  EXPECT_TRUE(z.IsComplete());
  // A direction alone is not enough; the value list must not be empty either.
  z.values.RemoveAll();
  EXPECT_FALSE(z.IsComplete());
}

}  // namespace

namespace {

TEST_F(NodeAttrs, InformationText) {
  AddNode({1, 2, 3});
  ModelNode& n = *Model().nodes.GetByID(1);
  // One bit per freedom: 1, 4 and 32 give Ux, Uz and Rz in the text.
  n.restraint = 1 | 4 | 32;
  n.temperature = -15;
  Vector6 load;
  load.v[2] = -12.5;
  n.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddNodeLoadVector(load)));
  NodeSpring s;
  s.node1 = 1, s.kind = 1, s.stiffness = 800, s.direction[2] = 1, s.oneWay = 2;
  AddOrMergeSpring(s, false);
  n.ShowInfo();
  ASSERT_EQ(ui().messages.size(), 1u);
  // Only the nonzero load component is listed, and oneWay 2 shows as compression only.
  EXPECT_EQ(ui().messages[0],
            "节点信息\n"
            "1号节点  层号=-1\r\n塔号=1 图层=固定图层\r\n坐标X=1.0000\r\n坐标Y=2.0000\r\n坐标Z=3.0000"
            "\r\n约束UxUzRz"
            "\r\n作用有接地弹簧:\r\n   弹簧类型:扭转弹簧(只能受压)\r\n   弹簧方向:Dx=0.0000\r\n   Dy=0.0000 Dz=1.0000"
            "\r\n   弹簧刚度=800.0000"
            "\r\n工况2的集中力:\r\n  Fz=-12.500"
            "\r\n温度(工况1):-15.00");
}

}  // namespace

namespace {

// The factors are not written down here but derived from one quantity each: l from a coordinate, f
// from a force and m from a mass. The other values must then follow by their dimensions.
TEST_F(NodeAttrs, UnitChangeScalesNodesAndTheirAttributes) {
  AddNode({1, 2, 3});
  Vector6 load;
  load.v[0] = 10, load.v[3] = 4;
  Model().nodes.GetByID(1)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(load)));
  Vector6 mass;
  mass.v[0] = 5, mass.v[3] = 7;
  Model().nodes.GetByID(1)->massIndex = FindOrAddNodeMassVector(mass);
  NodeSpring s;
  s.node1 = 1, s.stiffness = 100, s.direction[0] = 1;
  AddOrMergeSpring(s, false);
  NodeDisplacement d;
  d.node = 1, d.direction[0] = 1;
  *d.values.ElementAt(0) = 0.5;
  Model().nodeDisps.Add(d);
  // Starting in system 1 already would leave nothing to convert, and the ratios below would hold
  // trivially.
  ASSERT_NE(Model().project.unitSystem, 1);
  Model().project.SetUnitSystem(1, true);
  const ModelNode& n = *Model().nodes.GetByID(1);
  // Whatever the factors, ratios between like quantities hold and the node keeps its shape.
  const double l = n.x / 1;
  EXPECT_DOUBLE_EQ(n.y, 2 * l);
  EXPECT_DOUBLE_EQ(n.z, 3 * l);
  EXPECT_NE(l, 1.0);
  const double f = Model().nodeLoadVectors.GetAt(0).v[0] / 10;
  // Components from index 3 on are moments, so they scale by force times length.
  EXPECT_DOUBLE_EQ(Model().nodeLoadVectors.GetAt(0).v[3], 4 * f * l);
  EXPECT_DOUBLE_EQ(Model().springs.GetAt(0)->stiffness, 100 * f / l);
  EXPECT_DOUBLE_EQ(Model().nodeDisps.GetAt(0).values.GetAt(0), 0.5 * l);
  const double m = Model().nodeMassVectors.GetAt(0).v[0] / 5;
  // The rotational terms of a mass vector are inertias and scale by mass times length squared.
  EXPECT_DOUBLE_EQ(Model().nodeMassVectors.GetAt(0).v[3], 7 * m * l * l);
}

// The library sections read back by the library's own reader: springs by number without the
// one-way and activity fields, displacements in order with (case, value) entries.
TEST_F(NodeAttrs, SpringAndDisplacementLibrarySections) {
  {
    bofstream s("none.dkv");
    s.WriteHeader();
    WriteSpringLibrarySection(s);
    WriteDisplacementLibrarySection(s);
    ASSERT_EQ(s.Close(), 1);
  }
  {
    bifstream s("none.dkv");
    ASSERT_TRUE(s.ReadHeader());
    char tag[9];
    int32_t len;
    EXPECT_NE(s.ReadSectionHead(tag, len), 1);  // nothing to write: no section at all
  }
  NodeSpring a;
  // Number 3 is added before number 1 on purpose: the sorted reader table must return 1 first,
  // while displacements keep their file order.
  a.number = 3, a.node1 = 12, a.kind = 0, a.stiffness = 5000, a.oneWay = 1, a.direction[0] = 1;
  NodeSpring b;
  b.number = 1, b.node1 = 4, b.node2 = 5, b.kind = 1, b.stiffness = 20;
  Model().springs.Add(a), Model().springs.Add(b);
  NodeDisplacement d;
  d.node = 7, d.kind = 1, d.direction[2] = -1;
  *d.values.ElementAt(0) = 0.02;
  // The position in the list gives the load case, so the three values come back with indexes 1, 2
  // and 3, the zero in the middle included.
  d.values.Add(0.0), d.values.Add(0.05);
  NodeDisplacement e;
  e.node = 9, e.kind = 0;
  // An empty value list still reads back as one entry: case 1, value 0, flag 1.
  e.values.SetSize(0);
  Model().nodeDisps.Add(d), Model().nodeDisps.Add(e);
  {
    bofstream s("lib.dkv");
    s.WriteHeader();
    WriteSpringLibrarySection(s);
    WriteDisplacementLibrarySection(s);
    // The file must be closed successfully before the reader opens it by name.
    ASSERT_EQ(s.Close(), 1);
  }
  CSortedIDVector<DNodeSpring> springs;
  COrderedVector<DNodeDisplacement> disps;
  DLibraryReader reader;
  bool sawSprings = false, sawDisps = false;
  reader.AddTable("NODESPRI", springs, &sawSprings);
  reader.AddTable("NODEDISP", disps, &sawDisps);
  ASSERT_EQ(reader.ReadFile("lib.dkv"), DLibraryReader::kOk);
  ASSERT_TRUE(sawSprings && sawDisps);
  ASSERT_EQ(springs.GetCount(), 2);
  EXPECT_EQ(springs.GetAt(0)->number, 1);
  EXPECT_EQ(springs.GetAt(0)->nodeJ, 5);
  EXPECT_EQ(springs.GetAt(0)->kind, 1);
  const DNodeSpring& g = *springs.GetAt(1);
  EXPECT_EQ(g.nodeI, 12);
  EXPECT_EQ(g.nodeJ, 0);
  EXPECT_EQ(g.stiffness, 5000);
  EXPECT_EQ(g.dir[0], 1);
  ASSERT_EQ(disps.GetCount(), 2);
  const DNodeDisplacement& x = *disps.GetAt(0);
  EXPECT_EQ(x.node, 7);
  EXPECT_EQ(x.kind, 1);
  EXPECT_EQ(x.dir[2], -1.0f);
  ASSERT_EQ(x.values.Entries(), 3);
  EXPECT_EQ(x.values[0].index, 1);
  // Values are held as float in the library, so 0.02 is compared in single precision.
  EXPECT_FLOAT_EQ(x.values[0].value, 0.02f);
  EXPECT_EQ(x.values[2].index, 3);
  EXPECT_FLOAT_EQ(x.values[2].value, 0.05f);
  const DNodeDisplacement& y = *disps.GetAt(1);
  ASSERT_EQ(y.values.Entries(), 1);
  EXPECT_EQ(y.values[0].index, 1);
  EXPECT_EQ(y.values[0].value, 0.0f);
  EXPECT_EQ(y.values[0].flag, 1);
}

}  // namespace
