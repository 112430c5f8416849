// Plane, shell and wall drawing on the sample wall building: faces at their projected centres,
// the stress contour's fills holding palette colours only, and the edge-on wall strips of a plan
// elevation.
#include <cmath>
#include <set>

#include "ElementDraw.h"
#include "SceneFixture.h"
#include "StressContour.h"

using scenefx::SceneTest;

namespace {

const COLORREF kBack = RGB(10, 20, 30);
const double kPlan[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The window position of the mean of the listed nodes' displaced positions.
void Centre(const int* nodes, int n, int& x, int& y) {
  double c[3] = {0, 0, 0};
  for (int k = 0; k < n; ++k) {
    double p[3];
    DisplacedPosition(*ModelStore().nodes.Lookup(nodes[k]), p);
    for (int d = 0; d < 3; ++d) c[d] += p[d] / n;
  }
  TheScenePainter().ProjectToWindow(c, x, y);
}

double TopOf(const ViewShell& s) {
  double z = -1e300;
  for (int k = 0; k < s.GetNodeNum(); ++k) z = std::max(z, ModelStore().nodes.Lookup(s.nodes[size_t(k)])->xyz[2]);
  return z;
}

}  // namespace

// Hidden-line drawing in plan: the top slab's shells cover the building, each in the shell colour
// at its centre; in wire frame their centres show the background.
TEST_F(SceneTest, ShellsAreFilledWithHiddenLineDrawingAndOutlinedInWireFrame) {
  if (!OpenSample("walls", "WALLS2")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.shells.GetCount(), 0);
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().view.SetStandardView(kPlan);
  double top = -1e300;
  for (int p = 0; p < m.shells.GetCount(); ++p) top = std::max(top, TopOf(*m.shells.GetAt(p)));
  for (int hide : {1, 0}) {
    PostaSettings().options.hide = static_cast<uint8_t>(hide);
    ASSERT_TRUE(scene.Render(400, 400));
    int checked = 0;
    for (int p = 0; p < m.shells.GetCount(); ++p) {
      const ViewShell* s = m.shells.GetAt(p);
      if (TopOf(*s) < top - 1e-6) continue;
      ASSERT_EQ(s->mode, 1);
      const int nodes[4] = {s->nodes[0], s->nodes[1], s->nodes[2], s->nodes[3]};
      int x, y;
      Centre(nodes, s->GetNodeNum(), x, y);
      ++checked;
      EXPECT_EQ(scene.Bitmap().GetPixel(x, y), hide ? PostaSettings().colors.colorShell : kBack)
          << "shell " << s->number << " hide " << hide;
    }
    EXPECT_GT(checked, 0);
  }
}

// A shell stress contour: inside the top slab's faces only palette colours, more than one of
// them, and the legend's slices at the left.
TEST_F(SceneTest, ContourFillsHoldOnlyPaletteColours) {
  if (!OpenSample("walls", "WALLS2")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().view.SetStandardView(kPlan);
  PostaSettings().show.showWall = 0;
  PostaSettings().show.showFramec = PostaSettings().show.showFrameb = 0;
  DisplayOptions& o = PostaSettings().options;
  o.curLoadComb = 1;
  StressContour& sc = TheResultDisplay().stress;
  sc.kind = 2;
  sc.component = 0;
  ASSERT_TRUE(sc.Show());
  o.legend = 0;  // the legend's labels are drawn over the fills at the left
  ASSERT_TRUE(scene.Render(400, 400));  // hidden-line drawing follows the contour
  const std::vector<uint32_t> palette = ContourPalette(o.colornum);
  const std::set<COLORREF> colours(palette.begin(), palette.end());
  double top = -1e300;
  for (int p = 0; p < m.shells.GetCount(); ++p) top = std::max(top, TopOf(*m.shells.GetAt(p)));
  std::set<COLORREF> seen;
  int probes = 0;
  for (int p = 0; p < m.shells.GetCount(); ++p) {
    const ViewShell* s = m.shells.GetAt(p);
    if (TopOf(*s) < top - 1e-6) continue;
    // Probe along the diagonals of the face, away from its edges.
    int corner[4][2];
    for (int k = 0; k < s->GetNodeNum(); ++k) {
      const ViewNode* n = m.nodes.Lookup(s->nodes[size_t(k)]);
      corner[k][0] = n->winX, corner[k][1] = n->winY;
    }
    int cx, cy;
    const int nodes[4] = {s->nodes[0], s->nodes[1], s->nodes[2], s->nodes[3]};
    Centre(nodes, s->GetNodeNum(), cx, cy);
    for (int k = 0; k < s->GetNodeNum(); ++k)
      for (double f : {0.2, 0.5, 0.8}) {
        const int x = cx + static_cast<int>(f * (corner[k][0] - cx)), y = cy + static_cast<int>(f * (corner[k][1] - cy));
        const COLORREF c = scene.Bitmap().GetPixel(x, y);
        ++probes;
        EXPECT_TRUE(colours.count(c)) << "shell " << s->number << " pixel " << x << "," << y << " colour " << std::hex << c;
        seen.insert(c);
      }
  }
  EXPECT_GT(probes, 0);
  EXPECT_GE(seen.size(), 2u);
  // The legend: the top slice holds the largest value's colour (the palette's last).
  o.legend = 1;
  ASSERT_TRUE(scene.Render(400, 400));
  const int h = 11 * 96 / 72, x0 = 400 / 80, y0 = x0 + 3 * h / 2;
  EXPECT_EQ(scene.Bitmap().GetPixel(x0 + 1, y0 + 1), palette.back());
}

// Walls in a horizontal elevation through their tops are drawn edge-on as strips at the height of
// their upper nodes: the strip's middle shows the wall colour lightened (OR 0xAAAAAA).
TEST_F(SceneTest, WallsOfAPlanElevationAreStrips) {
  if (!OpenSample("walls", "WALLS2")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.walls.GetCount(), 0);
  const ViewWall* w = m.walls.GetAt(0);
  const double z = m.nodes.Lookup(w->nodes[2])->xyz[2];
  ElevationFilter& e = PostaSettings().elevation;
  e.active = 1, e.A = 0, e.B = 0, e.C = 1, e.D = -z;
  PostaSettings().view.SetStandardView(kPlan);
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.wallLine = 1;
  // The job files carry no wall thickness: give the walls one (the strip is at most 4 pixels wide
  // on each side in a 400-pixel picture).
  for (int p = 0; p < m.walls.GetCount(); ++p) m.walls.GetAt(p)->thick = {0.3f, 0.3f};
  ASSERT_TRUE(scene.Render(400, 400));
  int strips = 0;
  for (int p = 0; p < m.walls.GetCount(); ++p) {
    const ViewWall* v = m.walls.GetAt(p);
    const bool top = std::fabs(m.nodes.Lookup(v->nodes[2])->xyz[2] - z) < 1e-6;
    EXPECT_EQ(v->mode, top ? 2 : 0) << "wall " << v->number;
    if (v->mode != 2 || v->openingKind == 2) continue;
    const int nodes[2] = {v->nodes[2], v->nodes[3]};
    int x, y;
    Centre(nodes, 2, x, y);
    strips += Near(x, y, PostaSettings().colors.colorWall | 0xAAAAAA, 0);
  }
  EXPECT_GT(strips, 0);
  PostaSettings().options.wallLine = 0;
  ASSERT_TRUE(scene.Render(400, 400));
  for (int p = 0; p < m.walls.GetCount(); ++p) EXPECT_EQ(m.walls.GetAt(p)->mode, 0);
}

// Two unit bricks side by side: the face they share is interior and drawn by neither (its bit
// cleared in both face masks), every other face stays; the front faces show the brick colour, and
// in wire frame the corners carry the edges.
TEST_F(SceneTest, SolidsLeaveTheirSharedFaceUndrawn) {
  PostaModelStore& m = ModelStore();
  auto number = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) {
        ViewNode n;
        n.number = number(i, j, k);
        n.xyz = {double(i), double(j), double(k)};
        m.nodes.Add(n);
      }
  for (int b = 0; b < 2; ++b) {
    ViewThreed e;
    e.number = b + 1;
    e.nodes = {number(b, 0, 0), number(b + 1, 0, 0), number(b + 1, 1, 0), number(b, 1, 0),
               number(b, 0, 1), number(b + 1, 0, 1), number(b + 1, 1, 1), number(b, 1, 1)};
    m.threeds.Add(e);
  }
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.hide = 1;
  ASSERT_TRUE(scene.Render(300, 300));
  // Brick 1's face {1, 2, 6, 5} (face 2) and brick 2's face {0, 4, 7, 3} (face 3) lie at x = 1.
  EXPECT_EQ(m.threeds.GetAt(0)->mode, 63 & ~4);
  EXPECT_EQ(m.threeds.GetAt(1)->mode, 63 & ~8);
  // The solid's middle (on the shared face) is covered by a front face in the brick colour.
  const double middle[3] = {1, 0.5, 0.5};
  int x, y;
  Project(middle, x, y);
  EXPECT_EQ(scene.Bitmap().GetPixel(x, y), PostaSettings().colors.colorThreed);
  // Wire frame: no elimination, and the edges reach the projected corners.
  PostaSettings().options.hide = 0;
  ASSERT_TRUE(scene.Render(300, 300));
  EXPECT_EQ(m.threeds.GetAt(0)->mode, 63);
  EXPECT_EQ(scene.Bitmap().GetPixel(x, y), kBack);
  int corners = 0;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    corners += Near(n->winX, n->winY, PostaSettings().colors.colorThreed);
  }
  EXPECT_EQ(corners, m.nodes.GetCount());
}
