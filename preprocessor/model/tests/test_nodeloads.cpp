// Node loads of the export: wind edges (with a stand-in pressure), the transfer of slave loads to
// rigid-floor masters (statics of the moved forces), restraints, LOADS and the node library
// sections read back by the record reader.
#include <cmath>

#include "model/nodeloads.h"
#include "model/nodes.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"

namespace {

struct StubWind {
  static inline double angle = 0, pressure = 2, lastZ = 0;
  static double Pressure(int, const double p[3], double mus) {
    lastZ = p[2];
    return pressure * mus;
  }
  static double Angle(int) { return angle; }
};

class NodeLoads : public VekStoreTest {
 protected:
  void SetUp() override {
    VekStoreTest::SetUp();
    WindHooks() = WindExportHooks();
  }
  void TearDown() override {
    WindHooks() = WindExportHooks();
    VekStoreTest::TearDown();
  }
  static int Node(double x, double y, double z) { return AddNode(NodePoint{x, y, z}); }
  static void Load(int node, int lc, const Vector6& v) {
    Model().nodes.GetByID(node)->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, FindOrAddNodeLoadVector(v)));
  }
  static Vector6 V(double fx, double fy, double fz, double mz = 0) {
    Vector6 v;
    v.v[0] = fx, v.v[1] = fy, v.v[2] = fz, v.v[5] = mz;
    return v;
  }
  static Vector6 Of(const NodeLoadAssembly& A, int p, int lc) {
    const int i = A.CaseIndex(p, lc);
    return i ? A.workVectors[static_cast<size_t>(i - 1)] : Vector6();
  }
  ExportContext Context(int masters = 0) {
    ExportContext ctx{Model()};
    ctx.nodes = Model().nodes.GetCount();
    ctx.masters = masters;
    ctx.lib = &closedLib;
    return ctx;
  }
  bofstream closedLib;
};

TEST_F(NodeLoads, SlaveLoadsMoveToTheMasterWithTheirMoment) {
  struct Case {
    Vector6 load;
    double fx, fy, mz;
  } cases[] = {
      {V(10, 0, 0), 10, 0, 0},       // along the arm: no moment
      {V(0, 10, 0), 0, 10, 10},      // across the arm of 1: Mz = 10
      {V(3, -4, -7, 2), 3, -4, -2},  // Mz of the node carried as well
  };
  for (const Case& c : cases) {
    ClearModel(Model());
    const int slave = Node(1, 0, 0), master = Node(0, 0, 0);
    Model().nodes.GetByID(slave)->master = master;
    Model().nodes.GetByID(slave)->restraint = 1 | 2 | 32;  // as the rigid floor ties it
    Load(slave, 1, c.load);
    NodeLoadAssembly A{Model()};
    A.Begin(Context());
    A.Assemble();
    const Vector6 m = Of(A, master, 1);
    EXPECT_NEAR(m.v[0], c.fx, 1e-12);
    EXPECT_NEAR(m.v[1], c.fy, 1e-12);
    EXPECT_NEAR(m.v[5], c.mz, 1e-12);
    // The slave keeps only what the floor does not carry (Fz here).
    EXPECT_NEAR(Of(A, slave, 1).v[2], c.load.v[2], 1e-12);
    EXPECT_EQ(A.CaseIndex(slave, 1) != 0, c.load.v[2] != 0);
    // The model's own loads are untouched.
    EXPECT_TRUE(
        Model().nodeLoadVectors.GetAt(Model().nodes.GetByID(slave)->loads.GetAt(0).GetInt() - 1).IsEqual(c.load));
  }
}

TEST_F(NodeLoads, RestrainedComponentsLeaveLoadsAndLibrary) {
  const int a = Node(0, 0, 0), b = Node(5, 0, 0);
  Model().nodes.GetByID(a)->restraint = 4;  // Uz
  Model().nodes.GetByID(b)->restraint = 4;
  Load(a, 1, V(5, 0, -10));
  Load(b, 2, V(0, 0, -10));
  ExportContext ctx = Context();
  const std::string text = CaptureFile([&](FILE* f) {
    ctx.data = f;
    WriteNodeLoadSegment(ctx);
  });
  EXPECT_EQ(text, "\nLOADS\n1 L=1 F=5 0 0 0 0 0 \n");
  NodeLoadAssembly A{Model()};
  A.Begin(Context());
  A.Assemble();
  EXPECT_EQ(A.CaseIndex(b, 2), 0);
  EXPECT_EQ(A.CaseIndex(a, 1), 3);  // a new third vector; the two of the model stay
  // A free node writes its load as it is.
  ClearModel(Model());
  const int n = Node(0, 0, 0);
  Load(n, 1, V(0, 0, -10));
  ExportContext freeCtx = Context();
  EXPECT_EQ(CaptureFile([&](FILE* f) {
              freeCtx.data = f;
              WriteNodeLoadSegment(freeCtx);
            }),
            "\nLOADS\n1 L=1 F=0 0 -10 0 0 0 \n");
  // No load: no segment.
  ClearModel(Model());
  Node(0, 0, 0);
  ExportContext emptyCtx = Context();
  EXPECT_EQ(CaptureFile([&](FILE* f) {
              emptyCtx.data = f;
              WriteNodeLoadSegment(emptyCtx);
            }),
            "");
}

TEST_F(NodeLoads, WindEdgeForceDirectionAndSize) {
  WindHooks().pressure = StubWind::Pressure;
  WindHooks().angle = StubWind::Angle;
  // Edge along +x at z = 3: its normal (yB − yA, xA − xB) points to −y (270°).
  struct Case {
    double omega, theta;  // wind angle and the force's direction, degrees
  } cases[] = {
      {90, 90},        // wind against the normal: the force turns round
      {270, 270},      // wind along the normal
      {0, 90},         // wind along the face: across it, at ω + 90
      {0.4, 90.4},     // still within half a degree of the face
      {359.6, 449.6},  // on the other side of the face, within half a degree too
      {358, 270},      // beyond: the normal's side
      {315, 270},      // oblique, on the normal's side
  };
  const int a = Node(0, 0, 3), b = Node(6, 0, 3);
  for (const Case& c : cases) {
    StubWind::angle = c.omega;
    NodeLoadAssembly A{Model()};
    A.Begin(Context());
    A.AddWindOnEdge(1, a, b, 3, 0.8);
    // F = p L h / 2 per node, p = 2 × 0.8.
    const double F = 1.6 * 6 * 3 / 2;
    for (int p : {a, b}) {
      EXPECT_NEAR(A.forces[0][static_cast<size_t>(p - 1)][0], F * std::cos(c.theta * M_PI / 180), 1e-9) << c.omega;
      EXPECT_NEAR(A.forces[0][static_cast<size_t>(p - 1)][1], F * std::sin(c.theta * M_PI / 180), 1e-9) << c.omega;
    }
    EXPECT_DOUBLE_EQ(StubWind::lastZ, 1.5);  // the band's mid-height
  }
  // Nodes of two storeys bound no windward face.
  Model().nodes.GetByID(b)->storey = 2;
  NodeLoadAssembly A{Model()};
  A.Begin(Context());
  A.AddWindOnEdge(1, a, b, 3, 0.8);
  EXPECT_EQ(A.forces[0][static_cast<size_t>(b - 1)][1], 0.0);
}

// Wind into load cases 3 and 4 on top of the user's loads, a windward edge on a rigid floor with
// a generated master point, and NODEELEM with the master record.
TEST_F(NodeLoads, WindOfBothDirectionsOnAFloorWithItsMasterPoint) {
  static int edgeA = 0, edgeB = 0;
  WindHooks().pressure = StubWind::Pressure;
  WindHooks().angle = [](int d) { return d == 1 ? 270.0 : 0.0; };
  WindHooks().visitWindEdges = [](const std::function<void(int, int, int, double, double)>& fn) {
    fn(1, edgeA, edgeB, 3, 1.0);
    fn(2, edgeA, edgeB, 3, 1.0);
  };
  edgeA = Node(0, 0, 3);
  edgeB = Node(6, 0, 3);
  const int free = Node(0, 9, 3);
  Load(free, 3, V(1, 0, 0));
  Load(edgeA, 3, V(0, 0, -5));
  const int masterNo = Model().nodes.GetCount() + 1;
  Model().nodes.GetByID(edgeA)->master = masterNo;
  Model().nodes.GetByID(edgeB)->master = masterNo;
  Model().nodes.GetByID(edgeA)->restraint = Model().nodes.GetByID(edgeB)->restraint = 1 | 2 | 32;
  Model().nodes.GetByID(edgeB)->tower = 2;
  ExportContext ctx = Context(1);
  ctx.masterPoints = {{3, 4, 3}};
  ctx.masterLevels = {1};
  ctx.massMap = {0, 0, 0, 7};
  NodeLoadAssembly A{Model()};
  A.Begin(ctx);
  A.Assemble();
  // Direction 1 (270°) pushes −y with p = 2 over L = 6, h = 3: 18 per node, 36 at the master,
  // with the moment of both forces about (3, 4): (3 − 0)·(−18) + (3 − 6)·(−18) = 0.
  const Vector6 m3 = Of(A, masterNo, 3);
  EXPECT_NEAR(m3.v[1], -36, 1e-9);
  EXPECT_NEAR(m3.v[5], 0, 1e-9);
  // Direction 2 (0°) lies along the face: the force goes across it at 90°, +y.
  const Vector6 m4 = Of(A, masterNo, 4);
  EXPECT_NEAR(m4.v[1], 36, 1e-9);
  // The user's Fz of case 3 stays on its node; the free node's case 3 is untouched.
  EXPECT_NEAR(Of(A, edgeA, 3).v[2], -5, 1e-12);
  EXPECT_NEAR(Of(A, free, 3).v[0], 1, 1e-12);

  {
    bofstream s("n.dkv");
    s.WriteHeader();
    ctx.lib = &s;
    ctx.data = std::tmpfile();
    WriteNodeLoadSegment(ctx);
    std::fclose(ctx.data);
    ASSERT_EQ(s.Close(), 1);
  }
  bifstream s("n.dkv");
  ASSERT_TRUE(s.ReadHeader());
  ASSERT_TRUE(NextSection(s, "NODELOAD"));
  CSortedIDVector<DNodeLoad> loads;
  ASSERT_EQ(loads.Read(s), 1);
  s.EndSection();
  ASSERT_TRUE(NextSection(s, "NODEELEM"));
  CSortedIDVector<DNodeBase> nodes;
  ASSERT_EQ(nodes.Read(s), 1);
  ASSERT_EQ(nodes.GetCount(), 4);
  const DNodeBase& M = *nodes.GetAt(3);
  EXPECT_EQ(M.number, 4);
  EXPECT_EQ(M.restraint, 28);
  EXPECT_EQ(M.storey, 3);
  EXPECT_EQ(M.mass, 7);
  EXPECT_EQ(M.tower, 2);
  EXPECT_DOUBLE_EQ(M.xyz[1], 4);
  ASSERT_EQ(M.loads.items.size(), 2u);
  const int i3 = M.loads.items[0].number;
  EXPECT_NEAR(loads.GetAt(i3 - 1)->value[1], -36, 1e-4);
  EXPECT_EQ(nodes.GetAt(0)->hasMaster, 1);
}

}  // namespace
