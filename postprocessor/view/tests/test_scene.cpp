// The view's frame: the view transform against its closed form, and rendered pictures of the
// sample building probed at the projected positions of known nodes (background, members in wire
// frame and hidden-line drawing, a deformed shape and mode 1, a member moment diagram).
#include <cmath>

#include "view/Animation.h"
#include "view/MemberDraw.h"
#include "view/tests/SceneFixture.h"
#include "view/SceneTransform.h"

using scenefx::MemberMiddle;
using scenefx::SceneTest;

namespace {

template <class T>
std::string RecordFileOf(const StoreTable<T>&) {
  return T::kFile;
}

const COLORREF kBack = RGB(10, 20, 30);

}  // namespace

// A plan view of a 10 x 20 box in a 400 x 400 viewport: x widened by 5 % to [-0.5, 10.5], y to
// [-1, 21], then x to the square aspect [-6, 16]; 400 / 22 pixels per unit.
TEST(SceneTransform, PlanViewVolumeAndProjectionMatchTheClosedForm) {
  ResetPostaSettings();
  ViewState vs;
  const double box[6] = {0, 10, 0, 20, 0, 5};
  std::copy(box, box + 6, vs.box);
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vs.SetStandardView(I);
  SceneMatrices m;
  ComputeSceneMatrices(vs, 400, 400, false, 40, m);
  EXPECT_NEAR(vs.volume[0], -6, 1e-9);
  EXPECT_NEAR(vs.volume[1], 16, 1e-9);
  EXPECT_NEAR(vs.volume[2], -1, 1e-9);
  EXPECT_NEAR(vs.volume[3], 21, 1e-9);
  EXPECT_NEAR(m.pixelScale, 400.0 / 22, 1e-9);
  // Depth: the 5-unit span gives the minimum margin of 1.
  EXPECT_NEAR(vs.depthFar - vs.depthNear, 5 + 2, 1e-9);
  ScenePainter& sp = TheScenePainter();
  sp.Capture(400, 400, m.modelview, m.projection, m.pixelScale);
  const double origin[3] = {0, 0, 0}, far[3] = {10, 20, 5};
  int x, y;
  sp.ProjectToWindow(origin, x, y);
  EXPECT_EQ(x, static_cast<int>(6 * 400.0 / 22));
  EXPECT_EQ(y, static_cast<int>(400 - 1 * 400.0 / 22));
  sp.ProjectToWindow(far, x, y);
  EXPECT_EQ(x, static_cast<int>((10 + 6) * 400.0 / 22));
  EXPECT_EQ(y, static_cast<int>(400 - (20 + 1) * 400.0 / 22));
  // Zoom 2 about the centre: the origin lies twice as far from the window centre; a deformed shape
  // sets the depth margin to (maxD + 5) / s.
  vs.Current().zoom = 2;
  ComputeSceneMatrices(vs, 400, 400, true, 40, m);
  sp.Capture(400, 400, m.modelview, m.projection, m.pixelScale);
  sp.ProjectToWindow(origin, x, y);
  EXPECT_NEAR(x, 200 - 2 * (200 - 6 * 400.0 / 22), 1.01);
  EXPECT_NEAR(m.pixelScale, 800.0 / 22, 1e-9);
  EXPECT_NEAR(vs.depthFar - vs.depthNear, 5 + 2 * 45 / m.pixelScale, 1e-9);
}

TEST_F(SceneTest, BuildingMembersLieAtTheirNodesInWireFrameAndHiddenLineDrawing) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.frames.GetCount() + m.sframes.GetCount(), 0);
  PostaSettings().colors.colorBack = kBack;
  for (int hide : {0, 1}) {
    PostaSettings().options.hide = static_cast<uint8_t>(hide);
    ASSERT_TRUE(scene.Render(480, 360));
    EXPECT_EQ(scene.Bitmap().GetPixel(2, 2), kBack) << "hide " << hide;
    // The box centre is the window centre.
    const double* b = PostaSettings().view.box;
    const double c[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
    int x, y;
    Project(c, x, y);
    EXPECT_NEAR(x, 240, 1);
    EXPECT_NEAR(y, 180, 1);
    int seen = 0, checked = 0;
    for (int p = 0; p < m.frames.GetCount(); p += 3, ++checked) {
      const ViewFrame* f = m.frames.GetAt(p);
      ASSERT_EQ(f->mode, 1);
      MemberMiddle(*f, x, y);
      seen += Near(x, y, PostaSettings().colors.Of(3));
    }
    for (int p = 0; p < m.sframes.GetCount(); p += 3, ++checked) {
      MemberMiddle(*m.sframes.GetAt(p), x, y);
      seen += Near(x, y, PostaSettings().colors.Of(30));
    }
    // Hidden-line drawing may cover a member by a nearer one of the other kind.
    EXPECT_GE(seen, hide ? checked * 3 / 4 : checked) << "hide " << hide;
  }
}

TEST_F(SceneTest, HiddenMembersAndNodesFollowTheDisplaySettings) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ObjectShowSettings& show = PostaSettings().show;
  show.Of(3) = show.ColumnsOf(3) = show.Of(30) = show.ColumnsOf(30) = 0;
  show.showNode = 1;
  PostaSettings().colors.colorBack = kBack;
  ASSERT_TRUE(scene.Render(480, 360));
  int x, y;
  for (int p = 0; p < m.frames.GetCount(); ++p) EXPECT_EQ(m.frames.GetAt(p)->mode, 0);
  // Nodes are drawn as markers of the node colour at their window positions.
  int marked = 0;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    Project(n->xyz.data(), x, y);
    EXPECT_EQ(x, n->winX);
    marked += n->visible && Near(x, y, PostaSettings().colors.colorNode);
  }
  EXPECT_EQ(marked, m.nodes.GetCount());
}

TEST_F(SceneTest, DeformedShapeAndModeOneMoveTheMembersWithTheirNodes) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  DisplayOptions& o = PostaSettings().options;
  PostaSettings().colors.colorBack = kBack;
  ASSERT_TRUE(scene.Render(480, 360));
  std::vector<std::pair<int, int>> before;
  for (int p = 0; p < m.nodes.GetCount(); ++p) before.push_back({m.nodes.GetAt(p)->winX, m.nodes.GetAt(p)->winY});

  for (int kind : {1, 3}) {
    DeformedShape& d = TheResultDisplay().deformed;
    if (kind == 1) {
      o.curLoadCase = 1;
      ASSERT_TRUE(d.ShowLoadCase(false));
    } else {
      o.curMode = 1;
      ASSERT_TRUE(d.ShowMode(false));
    }
    ASSERT_TRUE(scene.Render(480, 360));
    ASSERT_GT(d.scale, 0);
    // The largest displacement is drawn maxD pixels long (its projection is no longer).
    double moved = 0;
    for (int p = 0; p < m.nodes.GetCount(); ++p) {
      const ViewNode* n = m.nodes.GetAt(p);
      moved = std::max(moved, std::hypot(n->winX - before[size_t(p)].first, n->winY - before[size_t(p)].second));
    }
    EXPECT_GT(moved, 0.25 * o.maxD) << kind;
    EXPECT_LE(moved, o.maxD + 2) << kind;
    int seen = 0, checked = 0, x, y;
    for (int p = 0; p < m.frames.GetCount(); p += 2, ++checked) {
      MemberMiddle(*m.frames.GetAt(p), x, y);
      seen += Near(x, y, PostaSettings().colors.Of(3));
    }
    EXPECT_EQ(seen, checked) << kind;
  }
}

TEST_F(SceneTest, MomentDiagramOrdinatesAreDrawnAtTheirStations) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.hide = 1;  // a diagram is drawn in wire frame whatever the setting
  PostaSettings().options.curLoadComb = 1;
  ASSERT_TRUE(scene.Render(480, 360));
  MemberForceDiagram& md = TheResultDisplay().diagram;
  md.kind = m.frames.GetCount() ? 1 : 2;
  md.component = 4;  // moment in the 1-3 plane
  ASSERT_TRUE(md.Show());
  ASSERT_TRUE(scene.Render(480, 360));
  const COLORREF force = PostaSettings().colors.colorForce;
  int tips = 0, drawn = 0;
  for (const auto& [number, e] : md.entries) {
    const ViewSframe* f = md.kind == 1 ? static_cast<const ViewSframe*>(nullptr) : m.sframes.Lookup(number);
    const DSframeBase* rec = md.kind == 1 ? static_cast<const DSframeBase*>(m.frames.Lookup(number)) : f;
    ASSERT_NE(rec, nullptr);
    const ViewNode* I = m.nodes.Lookup(rec->nodeI);
    const ViewNode* J = m.nodes.Lookup(rec->nodeJ);
    double P[3], Q[3];
    DisplacedPosition(*I, P);
    DisplacedPosition(*J, Q);
    double L = std::sqrt((Q[0] - P[0]) * (Q[0] - P[0]) + (Q[1] - P[1]) * (Q[1] - P[1]) + (Q[2] - P[2]) * (Q[2] - P[2]));
    // Ordinate direction: axis x reference vector; positive values point against it.
    const double e1[3] = {(Q[0] - P[0]) / L, (Q[1] - P[1]) / L, (Q[2] - P[2]) / L};
    const double r[3] = {rec->axis[0], rec->axis[1], rec->axis[2]};
    double d[3] = {e1[1] * r[2] - e1[2] * r[1], e1[2] * r[0] - e1[0] * r[2], e1[0] * r[1] - e1[1] * r[0]};
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= dl;
    for (size_t i = 1; i < e.stations.size(); ++i) {
      const DiagramStation& s = e.stations[i];
      if (std::fabs(s.y) < 0.2 * std::max(std::fabs(md.maximum), std::fabs(md.minimum))) continue;
      double T[3];
      for (int k = 0; k < 3; ++k) T[k] = P[k] + s.x * e1[k] - md.scale * s.y * d[k];
      int x, y;
      Project(T, x, y);
      ++tips;
      drawn += Near(x, y, force);
    }
  }
  ASSERT_GT(tips, 0);
  EXPECT_EQ(drawn, tips);
  EXPECT_EQ(scene.Bitmap().GetPixel(2, 2), kBack);
}

// On an elevation through a frame line, seen square on, the moment diagrams of its columns and
// beams in both member planes (1-2 and 1-3) are drawn in the elevation's plane: each large
// ordinate shows at its full length (scale x value x pixels per unit) across its member on the
// screen, where an ordinate along the elevation's normal would shrink to a point. Frame lines
// across both plan directions, the interior one included.
TEST_F(SceneTest, MomentsOfAnElevationAreDrawnInItsPlane) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.curLoadComb = 1;
  PostaSettings().options.forceText = 0;
  PostaSettings().options.FOnPlane = 1;
  const COLORREF force = PostaSettings().colors.colorForce;
  struct Line {
    double A, B, D;  // the vertical plane A x + B y + D = 0
  };
  const Line lines[] = {{1, 0, -6}, {0, 1, -10}, {0, -1, 5}};
  for (const Line& line : lines) {
    ElevationFilter& ef = PostaSettings().elevation;
    ef.A = line.A, ef.B = line.B, ef.C = 0, ef.D = line.D;
    ef.active = 1;
    ASSERT_TRUE(PostaSettings().view.SetStandardView(32881));
    int columns = 0, beams = 0;  // members of the line with a large ordinate checked
    for (int component : {2, 4}) {
      SCOPED_TRACE(::testing::Message() << "plane " << line.A << " " << line.B << " " << line.D << ", component "
                                        << component);
      MemberForceDiagram& md = TheResultDisplay().diagram;
      md.kind = 2;
      md.component = static_cast<uint8_t>(component);
      ASSERT_TRUE(md.Show());
      ASSERT_TRUE(scene.Render(960, 720));
      const double s = PostaSettings().view.GetPixelScale();
      // The largest value on this frame line; ordinates of at least 40 % of it are probed.
      double largest = 0;
      for (const auto& [number, e] : md.entries)
        if (m.sframes.Lookup(number)->mode == 1)
          for (const DiagramStation& st : e.stations) largest = std::max(largest, std::fabs(st.y));
      int tips = 0, drawn = 0;
      for (const auto& [number, e] : md.entries) {
        const ViewSframe* f = m.sframes.Lookup(number);
        if (f->mode != 1) continue;  // off the frame line
        const ViewNode* I = m.nodes.Lookup(f->nodeI);
        const ViewNode* J = m.nodes.Lookup(f->nodeJ);
        double P[3], Q[3];
        DisplacedPosition(*I, P);
        DisplacedPosition(*J, Q);
        const double L = std::hypot(Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]);
        int x1, y1, x2, y2;
        Project(P, x1, y1);
        Project(Q, x2, y2);
        const double len = std::hypot(double(x2 - x1), double(y2 - y1));
        const double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;  // across the member on the screen
        int large = 0;
        for (const DiagramStation& st : e.stations) {
          if (std::fabs(st.y) < 0.4 * largest) continue;
          double b[3];
          for (int k = 0; k < 3; ++k) b[k] = P[k] + st.x * (Q[k] - P[k]) / L;
          int bx, by;
          Project(b, bx, by);
          const double reach = md.scale * std::fabs(st.y) * s;
          if (reach < 8) continue;  // too short to tell from the member line
          ++large, ++tips;
          bool hit = false;
          for (int sign : {-1, 1})
            hit = hit ||
                  Near(int(std::lround(bx + sign * reach * nx)), int(std::lround(by + sign * reach * ny)), force, 2);
          drawn += hit;
        }
        if (large) (std::fabs(I->xyz[2] - J->xyz[2]) > 1e-6 ? columns : beams)++;
      }
      EXPECT_EQ(drawn, tips);
    }
    EXPECT_GT(columns, 0) << "plane " << line.A << " " << line.B << " " << line.D;
    EXPECT_GT(beams, 0) << "plane " << line.A << " " << line.B << " " << line.D;
  }
  PostaSettings().elevation.active = 0;
}

// Each component's diagram of the sample building, with its values written, stays inside the
// picture: no stroke or text touches the picture's border, in the default view and in plan.
TEST_F(SceneTest, ForceDiagramsAndTheirValuesFitThePicture) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaSettings().colors.colorBack = kBack;
  PostaSettings().options.curLoadComb = 1;
  PostaSettings().options.forceText = 1;
  MemberForceDiagram& md = TheResultDisplay().diagram;
  const int W = 480, H = 360;
  for (int plan = 0; plan < 2; ++plan) {
    if (plan) {
      const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      PostaSettings().view.SetStandardView(I);
    }
    for (int component = 0; component <= 5; ++component) {
      SCOPED_TRACE(::testing::Message() << "component " << component << " plan " << plan);
      md.kind = ModelStore().frames.GetCount() ? 1 : 2;
      md.component = static_cast<uint8_t>(component);
      ASSERT_TRUE(md.Show());
      ASSERT_TRUE(scene.Render(W, H));
      int touching = 0;
      for (int x = 0; x < W; ++x)
        touching += (scene.Bitmap().GetPixel(x, 0) != kBack) + (scene.Bitmap().GetPixel(x, H - 1) != kBack);
      for (int y = 0; y < H; ++y)
        touching += (scene.Bitmap().GetPixel(0, y) != kBack) + (scene.Bitmap().GetPixel(W - 1, y) != kBack);
      EXPECT_EQ(touching, 0);
    }
  }
}

// Playback order: a swing shows the last frame twice at the turn and the first once; mode 15
// loops; a one-frame swing stays on its one picture instead of asking for a frame 2 that does
// not exist.
TEST(Animation, SwingLoopAndOneFrameOrders) {
  struct Case {
    int mode, N;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {11, 6, {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 2, 3}},
      {15, 6, {1, 2, 3, 4, 5, 6, 1, 2, 3}},
      {16, 3, {1, 2, 3, 3, 2, 1, 2, 3, 3}},
      {13, 1, {1, 1, 1, 1}},
      {15, 1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    int f = 0;
    std::vector<int> shown;
    for (size_t k = 0; k < c.shown.size(); ++k) {
      f = NextAnimationFrame(c.mode, c.N, f);
      shown.push_back(f < 0 ? -f : f);
    }
    EXPECT_EQ(shown, c.shown) << "mode " << c.mode << " N " << c.N;
  }
}

// The whole-model drawing's passes and thinning divisors, and each kind's element file section,
// as the scene and the loader named them kind by kind before they became columns of the kinds.
TEST(SceneKinds, PassesThinningAndSectionsKeepTheirValues) {
  const struct {
    int type, pass, thinning;
    const char* file;
  } kinds[] = {
      {3, kMemberPass, 5000, "FRAMEELE"}, {30, kMemberPass, 5000, "SFRAMELE"},      {8, kMemberPass, 5000, "TRUSSELE"},
      {6, kMemberPass, 0, "CFRAMELE"},    {7, kMemberPass, 0, "VFRAMELE"},          {10, kMemberPass, 0, "PIPEELEM"},
      {2, kAreaPass, 0, "PLANEELE"},      {12, kSolidPass, 0, "THREEELE"},          {11, kSolidPass, 600, "SOL21ELE"},
      {17, kSolidPass, 3000, "SOL8RELE"}, {18, kSolidPass, 0, "S16ELEME"},          {14, kAreaPass, 4000, "SHELLELE"},
      {5, kAreaPass, 4000, "WALLELEM"},   {kIntegrationItems, kOwnPass, 0, nullptr}};
  ASSERT_EQ(std::size(kinds), kPostaKinds.size());
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const PostaKind& k = kPostaKinds[i];
    SCOPED_TRACE(k.type);
    EXPECT_EQ(k.type, kinds[i].type);
    EXPECT_EQ(k.pass, kinds[i].pass);
    EXPECT_EQ(k.thinning, kinds[i].thinning);
    std::string file = "none";
    WithKindTable(ModelStore(), k.type, [&](auto& table) { file = RecordFileOf(table); });
    EXPECT_EQ(file, kinds[i].file ? kinds[i].file : "none");
  }
}
