// Shells meshed into the small regions of a region: areas, shared edge nodes, panels kept apart
// by their beams, inner nodes, the declined run, undo; new nodes taken by the regions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "model/othersections.h"
#include "model/projectfile.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/regionmesh.h"
#include "shell/shell.h"
#include "region/tests/regiontest.h"

namespace {

class RegionMesh : public RegionTestBase {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallShellKind();
    InstallRegionKind();
    VekStoreTest::SetUp();
    Model().project.undoLimit = 1000;
    ShellData().settings = ShellSettings();
  }
  // The floor 12 x 3 at height z split by a beam at x = 6, stored as region 1 and selected.
  static FloorRegion& StoreTwoPanels(double z) {
    const int A = N(0, 0, z), B = N(6, 0, z), C = N(12, 0, z), D = N(12, 3, z), E = N(6, 3, z), F = N(0, 3, z);
    std::vector<int> b;
    for (auto [p, q] : std::vector<std::pair<int, int>>{{A, B}, {B, C}, {C, D}, {D, E}, {E, F}, {F, A}, {B, E}})
      b.push_back(Beam(p, q));
    FloorRegion r;
    const double plane[4] = {0, 0, 1, -z};
    EXPECT_TRUE(r.BuildFromMembers(plane, b, {}));
    EXPECT_TRUE(r.FindSmallRegions());
    EXPECT_EQ(r.smallRegions.size(), 2u);
    r.number = 1;
    r.selected = 1;
    RegionData().regions.push_back(r);
    return RegionData().regions.back();
  }
  static double ShellArea() {
    double a = 0;
    for (int p = 0; p < ShellData().table.GetCount(); ++p) a += ShellData().table.GetAt(p)->GetArea();
    return a;
  }
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
};

TEST_F(RegionMesh, TwoPanelsMeshedApartWithSharedEdgeNodes) {
  MakeStoreys(1, 3.0);
  AddC30Material();
  for (float& t : ShellData().settings.thickness) t = 0.12f;
  ShellData().settings.meshSize = 1.0;
  StoreTwoPanels(3.0);
  const int beamNodes = Model().nodes.GetCount();
  Model().meshBoundaries = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
  const int32_t layerBefore = Model().layers.currentLayer;
  // The meshing layer, once made, stays (as any layer the user adds).
  GetAutoMeshLayer(false);
  Model().layers.currentLayer = layerBefore;
  Model().undo.Clear();
  const std::vector<uint8_t> before = Image();
  ui().answers = {kIdYes, kIdYes};

  const int made = GenerateShellsInSmallRegions();
  ASSERT_GT(made, 8);
  EXPECT_EQ(ShellData().table.GetCount(), made);
  // One question per panel, with the counts.
  size_t questions = 0;
  for (const CString& m : ui().messages)
    questions += std::string(m.GetString()).find("是否接受该次自动剖分?") != std::string::npos;
  EXPECT_EQ(questions, 2u);

  // The shells cover the floor exactly once.
  EXPECT_NEAR(ShellArea(), 36.0, 1e-9);
  // No shell crosses the beam line x = 6, and every corner lies on the floor.
  const int layer = GetAutoMeshLayer(true);
  ASSERT_GE(layer, 0);
  std::set<int> leftNodes, rightNodes;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < e.CornerCount(); ++k) {
      const ModelNode* n = Model().nodes.GetByID(e.nodes[k]);
      ASSERT_NE(n, nullptr);
      EXPECT_NEAR(n->z, 3.0, 1e-12);
      lo = std::min(lo, n->x), hi = std::max(hi, n->x);
    }
    EXPECT_TRUE(hi <= 6 + 1e-9 || lo >= 6 - 1e-9) << "shell " << e.number << " spans the beam";
    for (int k = 0; k < e.CornerCount(); ++k) (hi <= 6 + 1e-9 ? leftNodes : rightNodes).insert(e.nodes[k]);
    // Properties of the settings and the automatic-meshing layer; storey of its corners.
    EXPECT_EQ(e.layer, layer);
    EXPECT_EQ(e.material, 1);
    EXPECT_EQ(e.storey, 1);
    EXPECT_EQ(e.type, ShellData().settings.type);
    for (float t : e.thickness) EXPECT_FLOAT_EQ(t, 0.12f);
  }
  // The panels share their nodes along the beam: at least the two beam ends and the mesh points
  // between them (3 m at size 1), and no two nodes of the model coincide.
  std::vector<int> shared;
  std::set_intersection(leftNodes.begin(), leftNodes.end(), rightNodes.begin(), rightNodes.end(),
                        std::back_inserter(shared));
  EXPECT_GE(shared.size(), 4u);
  for (int n : shared) EXPECT_NEAR(Model().nodes.GetByID(n)->x, 6.0, 1e-9);
  std::map<std::pair<long, long>, int> at;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* n = Model().nodes.GetAt(p);
    const std::pair<long, long> key(std::lround(n->x * 1e6), std::lround(n->y * 1e6));
    EXPECT_EQ(at[key]++, 0) << "node " << n->number;
  }
  // The beam nodes serve as corners: none of them was repeated.
  for (int n = 1; n <= beamNodes; ++n) EXPECT_TRUE(leftNodes.count(n) || rightNodes.count(n)) << n;
  // The floor took the mesh nodes: those on the beam inside, those on the outline into the outline.
  const FloorRegion& r = RegionData().regions[0];
  EXPECT_EQ(r.nodes.size(), static_cast<size_t>(Model().nodes.GetCount()));
  EXPECT_GT(r.outline.nodes.size(), 6u);
  // The command's state is back; nothing was merged, so the meshing is one undo step.
  EXPECT_EQ(Model().layers.currentLayer, layerBefore);
  EXPECT_EQ(Model().project.BulkNodeMode, 0);
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  EXPECT_EQ(Model().meshBoundaries[0].size(), 3u);
  EXPECT_EQ(r.selected, 0);
  EXPECT_TRUE(ui().modified);
  const std::vector<uint8_t> after = Image();
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(ShellData().table.GetCount(), 0);
  EXPECT_EQ(Model().nodes.GetCount(), beamNodes);
  RegionData().regions[0].selected = 1;  // the selection is not saved in the project image
  const std::vector<uint8_t> undone = Image();
  EXPECT_TRUE(undone == before) << "first difference at byte "
                                << std::mismatch(undone.begin(), undone.end(), before.begin(), before.end()).first -
                                       undone.begin()
                                << " of " << undone.size() << " / " << before.size();
  ASSERT_TRUE(Model().undo.RedoGroup());
  RegionData().regions[0].selected = 0;
  EXPECT_TRUE(Image() == after);
}

TEST_F(RegionMesh, MeanSideLengthAndInnerNodesAndDeclinedRun) {
  // One 4 x 2 panel with a free node inside (a column top): mesh size 0 gives elements about as
  // long as the mean side (12 / 4 = 3), the inner node becomes a corner.
  const int A = N(0, 0, 0), B = N(4, 0, 0), C = N(4, 2, 0), D = N(0, 2, 0);
  const int inner = N(1.5, 0.8, 0);
  std::vector<int> b = {Beam(A, B), Beam(B, C), Beam(C, D), Beam(D, A)};
  ASSERT_NO_FATAL_FAILURE(StoreFloorRegion(b, 0, 1));

  ui().answers = {kIdNo};
  Model().undo.BeginGroup();
  bool stopped = false;
  EXPECT_EQ(RegionData().regions[0].MeshSmallRegions(&stopped), 0);
  Model().undo.EndGroup();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ShellData().table.GetCount(), 0);
  EXPECT_EQ(Model().project.BulkNodeMode, 0);

  ui().answers = {kIdYes};
  Model().undo.BeginGroup();
  const int made = RegionData().regions[0].MeshSmallRegions(&stopped);
  Model().undo.EndGroup();
  EXPECT_FALSE(stopped);
  ASSERT_GT(made, 0);
  EXPECT_NEAR(ShellArea(), 8.0, 1e-9);
  bool innerUsed = false;
  double longest = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    for (int k = 0; k < e.CornerCount(); ++k) {
      innerUsed = innerUsed || e.nodes[k] == inner;
      const ModelNode *a = Model().nodes.GetByID(e.nodes[k]),
                      *c = Model().nodes.GetByID(e.nodes[(k + 1) % e.CornerCount()]);
      longest = std::max(longest, std::hypot(a->x - c->x, a->y - c->y));
    }
  }
  EXPECT_TRUE(innerUsed);
  EXPECT_LE(longest, 3.0 * 1.6);
  EXPECT_LE(made, 12);  // elements near size 3 on 8 m2, not a fine mesh
}

TEST_F(RegionMesh, FailedRunStopsTheRegionAndRestoresTheState) {
  // The first panel is degenerate (its nodes on one line): the mesher fails, the region's
  // meshing stops before the good second panel, and the command's state comes back.
  FloorRegion& r = StoreTwoPanels(0.0);
  SmallRegion flat;
  flat.nodes = {1, 2, 3};  // (0, 0), (6, 0), (12, 0)
  r.smallRegions.insert(r.smallRegions.begin(), flat);
  Model().meshBoundaries = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
  ui().answers = {kIdYes, kIdYes, kIdYes};
  bool stopped = false;
  Model().undo.BeginGroup();
  EXPECT_EQ(r.MeshSmallRegions(&stopped), 0);
  Model().undo.EndGroup();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ShellData().table.GetCount(), 0);
  EXPECT_EQ(Model().project.BulkNodeMode, 0);
  EXPECT_EQ(Model().layers.currentLayer, 0);
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  EXPECT_EQ(Model().meshBoundaries[0].size(), 3u);
}

TEST_F(RegionMesh, VerticalRegionMeshedInItsOwnPlane) {
  // A 4 x 3 frame in the plane y = 5 as a load-guide region: the mesh lies in that plane and
  // covers it, whatever the view.
  const int A = N(0, 5, 0), B = N(4, 5, 0), C = N(4, 5, 3), D = N(0, 5, 3);
  std::vector<int> b = {Beam(A, B), Beam(B, C), Beam(C, D), Beam(D, A)};
  FloorRegion r;
  r.kind = 1;
  const double plane[4] = {0, -1, 0, 5};
  ASSERT_TRUE(r.BuildFromMembers(plane, b, {}));
  ASSERT_TRUE(r.FindSmallRegions());
  EXPECT_DOUBLE_EQ(r.outline.plane[1], -1.0);
  r.number = 1;
  r.selected = 1;
  RegionData().regions.push_back(r);
  ShellData().settings.meshSize = 0.75;
  ui().answers = {kIdYes};
  ASSERT_GT(GenerateShellsInSmallRegions(), 4);
  EXPECT_NEAR(ShellArea(), 12.0, 1e-9);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_NEAR(Model().nodes.GetAt(p)->y, 5.0, 1e-12);
}

TEST_F(RegionMesh, NewNodesAreTakenByTheRegionsWithUndo) {
  FloorRegion& r = StoreTwoPanels(3.0);
  const std::vector<int32_t> outline = r.outline.nodes;
  const size_t listed = r.nodes.size();
  Model().undo.Clear();
  Model().undo.BeginGroup();
  const int inside = N(3, 1, 3), onEdge = N(9, 0, 3), corner = N(12, 3.0 + 1e-4, 3), above = N(3, 1, 6);
  Model().undo.EndGroup();
  const FloorRegion& s = RegionData().regions[0];
  EXPECT_TRUE(s.HasNode(inside));
  EXPECT_TRUE(s.HasNode(onEdge));
  EXPECT_FALSE(s.HasNode(above));
  EXPECT_EQ(corner, 4);  // the corner node itself: nothing new
  // The node on the edge from (6, 0) to (12, 0) went into the outline between its ends.
  ASSERT_EQ(s.outline.nodes.size(), outline.size() + 1);
  const auto at = std::find(s.outline.nodes.begin(), s.outline.nodes.end(), onEdge);
  ASSERT_NE(at, s.outline.nodes.end());
  const size_t i = static_cast<size_t>(at - s.outline.nodes.begin()), n = s.outline.nodes.size();
  std::set<int> ends = {s.outline.nodes[(i + n - 1) % n], s.outline.nodes[(i + 1) % n]};
  EXPECT_EQ(ends, (std::set<int>{2, 3}));
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(RegionData().regions[0].outline.nodes, outline);
  EXPECT_EQ(RegionData().regions[0].nodes.size(), listed);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_TRUE(RegionData().regions[0].HasNode(inside));
  EXPECT_TRUE(RegionData().regions[0].outline.HasNode(onEdge));
}

}  // namespace
