// Plane, shell and wall drawing on the sample wall building: faces at their projected centres,
// the stress contour's fills holding palette colours only, and the edge-on wall strips of a plan
// elevation.
#include <array>
#include <cmath>
#include <set>
#include <type_traits>

#include "view/ElementDraw.h"
#include "doc/PlaneGeometry.h"
#include "view/tests/SceneFixture.h"
#include "doc/StressContour.h"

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
      EXPECT_EQ(scene.Bitmap().GetPixel(x, y), hide ? PostaSettings().colors.Of(14) : kBack)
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
  PostaSettings().show.Of(5) = 0;
  PostaSettings().show.ColumnsOf(3) = PostaSettings().show.Of(3) = 0;
  DisplayOptions& o = PostaSettings().options;
  o.curLoadComb = 1;
  StressContour& sc = TheResultDisplay().stress;
  sc.kind = 2;
  sc.component = 0;
  ASSERT_TRUE(sc.Show());
  o.legend = 0;                         // the legend's labels are drawn over the fills at the left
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
        const int x = cx + static_cast<int>(f * (corner[k][0] - cx)),
                  y = cy + static_cast<int>(f * (corner[k][1] - cy));
        const COLORREF c = scene.Bitmap().GetPixel(x, y);
        ++probes;
        EXPECT_TRUE(colours.count(c)) << "shell " << s->number << " pixel " << x << "," << y << " colour " << std::hex
                                      << c;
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

// The walls' openings come from the data file (the job files give only their nodes): the front
// wall of the ground storey has a door 1 wide and 2.1 high, 2.5 from its first node; the one
// above it a window 1.2 × 1.5 on a sill of 0.9, 0.9 from its first node. Seen from the front with
// only those walls shown and hidden-line drawing on, the openings show the background and the
// wall beside them its colour; a wall without its opening would cover both probes.
TEST_F(SceneTest, WallOpeningsFromTheDataFileAreLeftOpen) {
  if (!OpenSample("walls", "WALLS2")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  const ViewWall* door = m.walls.Lookup(1);
  const ViewWall* window = m.walls.Lookup(5);
  ASSERT_TRUE(door && window);
  EXPECT_EQ(door->openingKind, 2);
  EXPECT_EQ(door->opening, (std::array<float, 4>{1.0f, 2.1f, 0.0f, 2.5f}));
  EXPECT_EQ(window->openingKind, 2);
  EXPECT_EQ(window->opening, (std::array<float, 4>{1.2f, 1.5f, 0.9f, 0.9f}));
  EXPECT_FLOAT_EQ(door->thick[0], 0.2f);
  EXPECT_EQ(m.walls.Lookup(3)->openingKind, 0) << "a wall of N=1 keeps no opening";

  PostaSettings().colors.colorBack = kBack;
  ObjectShowSettings& show = PostaSettings().show;
  show.Of(14) = 0, show.ColumnsOf(3) = show.Of(3) = 0;
  IdRangeSettings& r = PostaSettings().ranges;
  r.start[IdRangeSettings::Of(5)] = 1, r.end[IdRangeSettings::Of(5)] = 5;
  for (int p = 0; p < m.walls.GetCount(); ++p) {
    ViewWall* w = m.walls.GetAt(p);
    if (w->number != 1 && w->number != 5) w->stage = 30000;  // built after the step shown: hidden
  }
  const double front[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // x to the right, z up, looking along +y
  PostaSettings().view.SetStandardView(front);
  PostaSettings().options.hide = 1;
  const COLORREF wall = PostaSettings().colors.Of(5);
  // (x, z) on the plane y = 0 and whether the wall covers it.
  const struct {
    double x, z;
    bool covered;
  } probes[] = {{3.0, 1.0, false},       {2.7, 2.0, false},       {1.2, 1.0, true},
                {4.5, 1.5, true},                                                          // door, ground storey
                {1.5, 3.3 + 1.6, false}, {1.0, 3.3 + 2.3, false}, {3.5, 3.3 + 1.6, true},  // window above
                {1.5, 3.3 + 0.4, true},  {1.5, 3.3 + 2.9, true}};
  for (int open = 1; open >= 0; --open) {
    SCOPED_TRACE(open ? "with the openings" : "openings removed");
    if (!open)
      for (int p = 0; p < m.walls.GetCount(); ++p) m.walls.GetAt(p)->openingKind = 0;
    ASSERT_TRUE(scene.Render(400, 400));
    ASSERT_EQ(door->mode, 1);
    for (const auto& q : probes) {
      const double at[3] = {q.x, 0, q.z};
      int x, y;
      Project(at, x, y);
      EXPECT_EQ(scene.Bitmap().GetPixel(x, y), q.covered || !open ? wall : kBack) << q.x << " " << q.z;
    }
  }
}

// Every component of a contour kind titles its legend: the short name, or the long one for the
// stress measures that have no short name; a component the kind lacks has no title.
TEST(ContourLegend, EveryComponentHasItsTitle) {
  ResetPostaSettings();
  const struct {
    int kind, component;
    const char* title;
  } cases[] = {{1, 0, "σyy"}, {1, 7, "σ2"},    {1, 9, "Tresca应力"}, {1, 10, "Von Misses应力"},
               {1, 4, ""},    {2, 5, "τzy"},   {2, 8, "Mxy"},        {2, 9, ""},
               {3, 7, "M12"}, {3, 13, "τ12d"}, {4, 8, "σ3"},         {5, 10, "Von Misses应力"},
               {6, 3, "τxy"}, {3, 14, ""}};
  for (const auto& c : cases) EXPECT_EQ(LegendTitle(c.kind, c.component), c.title) << c.kind << " " << c.component;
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
    strips += Near(x, y, PostaSettings().colors.Of(5) | 0xAAAAAA, 0);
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
  EXPECT_EQ(scene.Bitmap().GetPixel(x, y), PostaSettings().colors.Of(12));
  // Wire frame: no elimination, and the edges reach the projected corners.
  PostaSettings().options.hide = 0;
  ASSERT_TRUE(scene.Render(300, 300));
  EXPECT_EQ(m.threeds.GetAt(0)->mode, 63);
  EXPECT_EQ(scene.Bitmap().GetPixel(x, y), kBack);
  int corners = 0;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    corners += Near(n->winX, n->winY, PostaSettings().colors.Of(12));
  }
  EXPECT_EQ(corners, m.nodes.GetCount());
}

// While the view is dragged each solid kind is thinned by its own divisor: of 1800 SOL21 records
// (divisor 600) every third is drawn, of 6000 SOL8R records (3000) every second, and the 1200
// bricks (no divisor) are all drawn; a record left out is marked not drawn. The records are all
// the one unit cube, so each would be drawn.
TEST_F(SceneTest, DraggedViewThinsEachSolidKindByItsDivisor) {
  PostaModelStore& m = ModelStore();
  const double xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int k = 0; k < 8; ++k) {
    ViewNode n;
    n.number = k + 1;
    n.xyz = {xyz[k][0], xyz[k][1], xyz[k][2]};
    m.nodes.Add(n);
  }
  const auto add = [](auto& table, int count) {
    for (int i = 1; i <= count; ++i) {
      std::remove_cvref_t<decltype(*table.GetAt(0))> e;
      e.number = i;
      for (int k = 0; k < 8; ++k) e.nodes[size_t(k)] = k + 1;
      if constexpr (requires { e.nodeCount; }) e.nodeCount = 8;
      table.Add(e);
    }
  };
  add(m.threeds, 1200), add(m.sol21s, 1800), add(m.sol8rs, 6000);
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  PostaSettings().options.hide = 0;
  ASSERT_TRUE(scene.Render(300, 300));
  scene.DrawWholeModel(false, true);
  const auto drawn = [](auto& table, int step) {
    int n = 0, misplaced = 0;
    for (int p = 0; p < table.GetCount(); ++p) {
      const bool on = table.GetAt(p)->mode != 0;
      n += on;
      misplaced += on != (p % step == 0);
    }
    EXPECT_EQ(misplaced, 0);
    return n;
  };
  EXPECT_EQ(drawn(m.threeds, 1), 1200);
  EXPECT_EQ(drawn(m.sol21s, 3), 600);
  EXPECT_EQ(drawn(m.sol8rs, 2), 3000);
}

// A 2 x 1 x 1 brick (SOL21 hexahedron) cut by the elevation x = 0.5: the section is the square at
// x = 0.5, drawn as one polygon (its centre in the element colour, the rest of the brick not
// drawn, the label anchor on it); with a contour whose node values run 0 .. 1 along x the section
// carries the interpolated value 0.25; in wire frame its outline reaches the section's corners.
// A plane that only touches an edge, or misses the brick, hides it.
TEST_F(SceneTest, SolidsOnAnElevationDrawTheirSection) {
  PostaModelStore& m = ModelStore();
  const double xyz[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
  ViewSol21 e;
  e.number = 7;
  e.kind = 1;
  e.nodeCount = 8;
  for (int k = 0; k < 8; ++k) {
    ViewNode n;
    n.number = k + 1;
    n.xyz = {xyz[k][0], xyz[k][1], xyz[k][2]};
    m.nodes.Add(n);
    e.nodes[size_t(k)] = k + 1;
  }
  m.sol21s.Add(e);
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  PostaSettings().colors.colorBack = kBack;
  const COLORREF c = PostaSettings().colors.Of(11);
  ElevationFilter& ef = PostaSettings().elevation;
  ef.active = 1, ef.A = 1, ef.B = 0, ef.C = 0, ef.D = -0.5;
  // Looking at the elevation obliquely, so that the section is a quadrilateral on screen and the
  // rest of the brick lies partly beside it.
  ASSERT_TRUE(PostaSettings().view.SetStandardView(32881));
  PostaSettings().view.RotateByDrag(35, 1, 1, 0);

  const double corners[4][3] = {{0.5, 0, 0}, {0.5, 1, 0}, {0.5, 1, 1}, {0.5, 0, 1}};
  const double centre[3] = {0.5, 0.5, 0.5}, beyond[3] = {1.8, 0.5, 0.5};
  for (int hide = 1; hide >= 0; --hide) {
    SCOPED_TRACE(hide);
    PostaSettings().options.hide = static_cast<uint8_t>(hide);
    ASSERT_TRUE(scene.Render(300, 300));
    const ViewSol21& s = *m.sol21s.GetAt(0);
    EXPECT_EQ(s.mode, 63);
    int cx, cy, bx, by;
    Project(centre, cx, cy);
    Project(beyond, bx, by);
    EXPECT_NEAR(s.winX, cx, 1);
    EXPECT_NEAR(s.winY, cy, 1);
    double window[8];
    for (int k = 0; k < 4; ++k) {
      int x, y;
      Project(corners[k], x, y);
      window[2 * k] = x, window[2 * k + 1] = y;
      if (!hide) {
        EXPECT_TRUE(Near(x, y, c)) << "corner " << k;
      }
    }
    Polygon2D outline;
    outline.SetPoints(4, window);
    ASSERT_EQ(outline.Contains(bx, by, 1), 0) << "the probe beyond the section must lie outside it on screen";
    EXPECT_EQ(scene.Bitmap().GetPixel(bx, by), kBack);
    EXPECT_EQ(scene.Bitmap().GetPixel(cx, cy), hide ? c : kBack);
  }

  // Contour of SOL21 node values 0 at x = 0 and 1 at x = 2: the section at x = 0.5 is 0.25 all over.
  StressContour& sc = TheResultDisplay().stress;
  sc.kind = 4, sc.minimum = 0, sc.maximum = 1;
  sc.nodeValues.assign(8, 0);
  for (int k = 0; k < 8; ++k) sc.nodeValues[size_t(k)] = xyz[k][0] / 2;
  PostaSettings().options.colornum = 20;
  ASSERT_TRUE(scene.Render(300, 300));
  int cx, cy;
  Project(centre, cx, cy);
  const std::vector<uint32_t> palette = ContourPalette(20);
  EXPECT_EQ(scene.Bitmap().GetPixel(cx, cy), palette[size_t(ContourPaletteIndex(10 + int(245 * 0.25), 20))]);
  sc.Clear();

  // Planes: touching an edge only, missing the brick, and holding its face x = 2 (shown unless
  // `foutside` asks for solids behind the elevation, here the brick lies below the plane).
  struct Case {
    double A, C, D;
    uint8_t foutside, facing;
    int mode;
  };
  for (const Case& p : {Case{1, -1, -2, 0, 0, 0}, Case{1, 0, -5, 0, 0, 0}, Case{1, 0, -2, 0, 0, 63},
                        Case{1, 0, -2, 1, 0, 0}, Case{1, 0, -2, 1, 1, 63}}) {
    ef.A = p.A, ef.B = 0, ef.C = p.C, ef.D = p.D, ef.facing = p.facing;
    PostaSettings().options.foutside = p.foutside;
    ASSERT_TRUE(scene.Render(300, 300));
    EXPECT_EQ(m.sol21s.GetAt(0)->mode, p.mode) << p.A << " " << p.C << " " << p.D << " " << int(p.foutside);
  }
}

// A triangular plane element in the Y-Z plane whose three nodes carry sigma1 = 10 (tension) and
// sigma2 = -5 (compression) with principal angles 80, 175 and 10 degrees: the angles average to
// (80 - 5 + 10) / 3 = 28.33 degrees, and the cross stands at the element's centre with the first
// arm along (0, cos a, sin a), 2 x charSize / largest x |sigma| long on each side, the second arm
// across it at half that length.
TEST_F(SceneTest, PlanePrincipalStressCrossFollowsThePrincipalDirections) {
  PostaModelStore& m = ModelStore();
  const double yz[3][2] = {{0, 0}, {3, 0}, {0, 3}};
  ViewPlane e;
  e.number = 1;
  for (int k = 0; k < 3; ++k) {
    ViewNode n;
    n.number = k + 1;
    n.xyz = {0, yz[k][0], yz[k][1]};
    m.nodes.Add(n);
    e.nodes[size_t(k)] = k + 1;  // the triangle family: corners in slots 0, 1, 2
  }
  m.planes.Add(e);
  PrincipalStressField& f = TheResultDisplay().principal;
  f.on = 1, f.largest = 10;
  f.points = {10, -5, 80, 10, -5, 175, 10, -5, 10};
  // The means worked by hand: the angle as above, the centre the triangle's centroid (0, 1, 1).
  const double a = 85.0 / 3, C[3] = {0, 1, 1};

  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  ASSERT_TRUE(PostaSettings().view.SetStandardView(32878));  // looking along X: Y right, Z up
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.hide = 0;
  PostaSettings().options.charSize = 0.5f;  // arms 1.0 (sigma1) and 0.5 (sigma2) on each side
  ASSERT_TRUE(scene.Render(300, 300));
  const double th = a * M_PI / 180;
  const double d1[3] = {0, std::cos(th), std::sin(th)}, d2[3] = {0, -std::sin(th), std::cos(th)};
  auto at = [&](const double* d, double t) {
    const double p[3] = {C[0] + t * d[0], C[1] + t * d[1], C[2] + t * d[2]};
    int x, y;
    Project(p, x, y);
    return std::pair<int, int>(x, y);
  };
  const COLORREF c1 = PostaSettings().colors.colorPriStr1, c2 = PostaSettings().colors.colorPriStr2;
  for (double side : {-1.0, 1.0}) {
    auto [x1, y1] = at(d1, side * 0.6);
    EXPECT_TRUE(Near(x1, y1, c1)) << "first arm " << side;
    auto [x2, y2] = at(d2, side * 0.3);
    EXPECT_TRUE(Near(x2, y2, c2)) << "second arm " << side;
    // Past the second arm's end, across the first: nothing.
    auto [x3, y3] = at(d2, side * 0.8);
    EXPECT_EQ(scene.Bitmap().GetPixel(x3, y3), kBack) << side;
  }
  // Field off: no cross.
  f.on = 0;
  ASSERT_TRUE(scene.Render(300, 300));
  auto [x1, y1] = at(d1, 0.6);
  EXPECT_FALSE(Near(x1, y1, c1));
}

// Hidden-line drawing of a unit brick seen from above with two members: face outlines (drawn
// after all faces) lie on the brick's top edges in the outline colour, and only with `wire`; the
// members (handed to OpenGL in one array) are hidden where the brick is in front of them and
// drawn over it where they are in front.
TEST_F(SceneTest, HiddenLineOutlinesAndMembersKeepTheirDepthOrder) {
  PostaModelStore& m = ModelStore();
  int number = 0;
  auto node = [&](double x, double y, double z) {
    ViewNode n;
    n.number = ++number;
    n.xyz = {x, y, z};
    m.nodes.Add(n);
    return n.number;
  };
  ViewThreed b;
  b.number = 1;
  for (int k = 0; k < 8; ++k) {
    const int c = k % 4;  // corners 0-3 at z = 0 and 4-7 at z = 1, counter-clockwise from the origin
    b.nodes[size_t(k)] = node(c == 1 || c == 2, c >= 2, k >= 4);
  }
  m.threeds.Add(b);
  // Beams along X at y = 0.3 below the brick (z = -1) and at y = 0.7 above it (z = 2).
  for (const std::array<double, 2>& yz : {std::array<double, 2>{0.3, -1}, std::array<double, 2>{0.7, 2}}) {
    ViewFrame f;
    f.number = m.frames.GetCount() + 1;
    f.nodeI = node(-1, yz[0], yz[1]);
    f.nodeJ = node(2, yz[0], yz[1]);
    m.frames.Add(f);
  }
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  PostaSettings().view.SetStandardView(kPlan);
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.hide = 1;
  const COLORREF brick = PostaSettings().colors.Of(12), outline = brick ^ 0x555555;
  const COLORREF beam = PostaSettings().colors.Of(3);
  auto pixel = [&](double x, double y, double z) {
    const double p[3] = {x, y, z};
    int wx, wy;
    Project(p, wx, wy);
    return scene.Bitmap().GetPixel(wx, wy);
  };
  auto near = [&](double x, double y, double z, COLORREF c) {
    const double p[3] = {x, y, z};
    int wx, wy;
    Project(p, wx, wy);
    return Near(wx, wy, c);
  };
  for (int wire : {1, 0}) {
    SCOPED_TRACE(wire);
    PostaSettings().options.wire = static_cast<uint8_t>(wire);
    ASSERT_TRUE(scene.Render(300, 300));
    EXPECT_EQ(near(0.5, 0, 1, outline), wire == 1) << "top edge";
    EXPECT_EQ(pixel(0.5, 0.5, 1), brick);
    EXPECT_EQ(pixel(0.5, 0.3, -1), brick) << "the lower beam is hidden under the brick";
    EXPECT_TRUE(near(-0.5, 0.3, -1, beam)) << "and drawn beside it";
    EXPECT_TRUE(near(0.5, 0.7, 2, beam)) << "the upper beam lies over the brick";
  }
}
