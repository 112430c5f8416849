// Arc generation and meshing boundaries run as the callbacks of their input operations.
#include <cmath>

#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "wall/wallelement.h"
#include "interaction/tests/interactiontest.h"
#include "interaction/pickedgeometry.h"

namespace {

using PickedGeometry = InteractionTest;

TEST_F(PickedGeometry, ArcCountsByCommand) {
  N(0, 0, 0), N(10, 10, 0);
  FitViewToModel(640, 480, 1);
  const double centre[3] = {0, 0, 0};
  struct Case {
    int code;
    const char* count;
    int nodes, members;
    const char* message;
  } cases[] = {{kOpColumns, "1", 0, 0, "输入的数字太小！"}, {kOpBeams, "1", 2, 1, ""}, {kOpNodes, "5", 5, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int nodesBefore = Model().nodes.GetCount(), membersBefore = FrameData().table.GetCount();
    ui().Clear();
    CurrentOperationCode() = c.code;
    ui().textAnswers.push_back(c.count);
    GenerateAlongArc(centre, 0, M_PI / 2, 5);
    EXPECT_EQ(ui().LastMessage(), CString(c.message));
    EXPECT_EQ(FrameData().table.GetCount() - membersBefore, c.members);
    // The beam's end nodes (5, 0) and (0, 5) are reused by the nodes along the same arc.
    if (c.code != kOpNodes) EXPECT_EQ(Model().nodes.GetCount() - nodesBefore, c.nodes);
  }
  // The five nodes: every 22.5 degrees on the circle of radius 5; the one at 45 degrees by hand.
  EXPECT_EQ(Model().nodes.GetCount(), 2 + 2 + 3);
  bool found = false;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    found = found || (std::fabs(n.x - 5 * std::sqrt(0.5)) < 1e-9 && std::fabs(n.y - 5 * std::sqrt(0.5)) < 1e-9);
  }
  EXPECT_TRUE(found);
  // The last count is the next default (the box is cancelled: nothing more happens).
  GenerateAlongArc(centre, 0, M_PI / 2, 5);
  EXPECT_EQ(ui().prompts.back(), CString("5"));
  EXPECT_EQ(Model().nodes.GetCount(), 7);
}

TEST_F(PickedGeometry, BoundaryFromAPolylineTakesTheNodesOnItsSidesAndIsDeletedByAPick) {
  N(3, 0, 0), N(6, 2.5, 0), N(6, 6, 0), N(3, 3, 0);  // two on sides, one off the outline, one inside
  FitViewToModel(640, 480, 1);
  Start(kOpMeshPolyline, kPolyline, 200, false, &MeshBoundaryFromPolyline);
  Pick(0, 0, 0), Pick(6, 0, 0), Pick(6, 5, 0), Pick(0, 5, 0);
  Pick(0, 0, 0);  // back on the first point: closes
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  const std::vector<std::array<double, 3>> want = {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {6, 2.5, 0}, {6, 5, 0}, {0, 5, 0}};
  EXPECT_EQ(Model().meshBoundaries[0], want);
  // Too few vertices.
  InputOperation two;
  two.entered = 2;
  MeshBoundaryFromPolyline(&two);
  EXPECT_EQ(ui().LastMessage(), CString("剖分边界的顶点数至少需要3个!"));
  EXPECT_EQ(Model().meshBoundaries.size(), 1u);
  // A click away from the outline deletes nothing; one on its left side deletes it.
  Start(kOpMeshDelete, kPickPoints, 1, true, &DeleteMeshBoundaryAtPoint);
  const PixelPt inside = At(3, 2.5, 0), side = At(0, 2.5, 0);
  bar->GetCurrentOperation()->cursorX = inside.x, bar->GetCurrentOperation()->cursorY = inside.y;
  Pick(0, 0, 0);
  EXPECT_EQ(Model().meshBoundaries.size(), 1u);
  bar->GetCurrentOperation()->cursorX = side.x + 1, bar->GetCurrentOperation()->cursorY = side.y;
  Pick(0, 0, 0);
  EXPECT_TRUE(Model().meshBoundaries.empty());
}

// Operation 501: a window around two of three bays of beams makes their common outline the
// boundary (the inner beam between them is no part of it); a polygon around one bay gives that
// bay; a window over nothing closed, or a two-vertex area, adds nothing.
TEST_F(PickedGeometry, BoundaryFromTheBeamsAndWallsASelectionEncloses) {
  // Three bays of 6 x 5 in a row: beams all round, a wall on the far right side.
  int n[4][2];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) n[i][j] = N(6.0 * i, 5.0 * j, 0);
  for (int i = 0; i < 3; ++i) {
    AddFrameSplitAtNodes(n[i][0], n[i + 1][0]), AddFrameSplitAtNodes(n[i][1], n[i + 1][1]);
    AddFrameSplitAtNodes(n[i][0], n[i][1]);
  }
  ASSERT_GT(AddWall(N(18, 0, -3), N(18, 5, -3), n[3][0], n[3][1], false), 0);
  FitViewToModel(640, 480, 1);
  auto op = [&](uint8_t kind, std::vector<PixelPt> pts) {
    InputOperation o;
    o.SetAreaPick(kOpMeshSelection, &MeshBoundaryFromSelection, true);
    o.kind = kind;
    o.entered = static_cast<int16_t>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) o.screenPoints[i][0] = pts[i].x, o.screenPoints[i][1] = pts[i].y;
    MeshBoundaryFromSelection(&o);
  };
  using B = std::vector<std::array<double, 3>>;
  auto outlineIs = [](const B& got, const B& want) {
    // The same cycle from any start, in either direction.
    if (got.size() != want.size()) return false;
    for (int dir : {1, -1})
      for (size_t s = 0; s < got.size(); ++s) {
        bool same = true;
        for (size_t k = 0; k < got.size() && same; ++k)
          same = got[(s + dir * (long)k + got.size() * 2) % got.size()] == want[k];
        if (same) return true;
      }
    return false;
  };
  // A window (corners given bottom-right first) around the first two bays.
  op(kSelectWindow, {At(12.5, -0.5, 0), At(-0.5, 5.5, 0)});
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  EXPECT_TRUE(
      outlineIs(Model().meshBoundaries[0], B{{0, 0, 0}, {6, 0, 0}, {12, 0, 0}, {12, 5, 0}, {6, 5, 0}, {0, 5, 0}}));
  // A polygon around the third bay only.
  op(kSelectPolygon, {At(11.5, -0.5, 0), At(18.5, -0.5, 0), At(18.5, 5.5, 0), At(11.5, 5.5, 0)});
  ASSERT_EQ(Model().meshBoundaries.size(), 2u);
  EXPECT_TRUE(outlineIs(Model().meshBoundaries[1], B{{12, 0, 0}, {18, 0, 0}, {18, 5, 0}, {12, 5, 0}}));
  // Nothing closed inside, and an area of two vertices.
  op(kSelectWindow, {At(0.5, -0.5, 0), At(5.5, 0.5, 0)});
  op(kSelectPolygon, {At(-1, -1, 0), At(20, 6, 0)});
  EXPECT_EQ(Model().meshBoundaries.size(), 2u);
  // On the 3-D platform there is no work plane to bound.
  VekView().workPlaneKind = 3;
  op(kSelectWindow, {At(-1, -1, 0), At(20, 6, 0)});
  EXPECT_EQ(Model().meshBoundaries.size(), 2u);
}

}  // namespace

namespace {

using BayPick = InteractionTest;

TEST_F(BayPick, TheFourBeamsAroundAClickFormACounterClockwiseQuad) {
  // Two by two bays of 6 x 5 with a beam on every side.
  int n[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) n[i][j] = N(6.0 * i, 5.0 * j, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i < 2) AddFrameSplitAtNodes(n[i][j], n[i + 1][j]);
      if (j < 2) AddFrameSplitAtNodes(n[i][j], n[i][j + 1]);
    }
  FitViewToModel(640, 480, 1);
  const PixelPt c = At(9, 7.5, 0);  // the upper right bay
  int q[4];
  ASSERT_TRUE(FindBeamWallQuad(c.x, c.y, q));
  // Counter-clockwise from the lower left corner (the lowest on the screen, its neighbour to the
  // right no further than its predecessor above).
  const int want[4] = {n[1][1], n[2][1], n[2][2], n[1][2]};
  EXPECT_EQ(std::vector<int>(q, q + 4), std::vector<int>(want, want + 4));
  // Nothing on the 3-D platform; outside the building more than four members are seen.
  FitViewToModel(640, 480, 3);
  EXPECT_FALSE(FindBeamWallQuad(c.x, c.y, q));
  FitViewToModel(640, 480, 1);
  const PixelPt out = At(-30, -30, 0);
  EXPECT_FALSE(FindBeamWallQuad(out.x, out.y, q));
}

}  // namespace
