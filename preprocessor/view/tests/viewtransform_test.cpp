// View transform: projection against its inverse, model window, zoom limits, planes, blocks.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <random>
#include <vector>
#include "model/prjfields.h"
#include "model/settings.h"
#include "view/viewtransform.h"

namespace {
const double kPi = 3.14159265358979323846;

struct ViewFixture : ::testing::Test {
  std::vector<std::array<double, 3>> nodes;
  void SetUp() override {
    VekView().transform = ViewTransform();
    VekView().viewport = {0, 0, 800, 600};
    VekView().workPlaneKind = 1;
    VekView().planPlatformHeight = 0;
    Model().elevations.tolerance = 0.001;
    VekView().zoomStepRatio = 0.8;
    Model().elevations.current.Clear();
    nodes.clear();
    VekView().hooks = ViewHooks();
    VekView().hooks.forEachShownNode = [this](const std::function<void(const double*)>& f) {
      for (auto& n : nodes) f(n.data());
    };
  }
};

TEST_F(ViewFixture, WindowOfEmptyAndOneNodeModels) {
  VekView().transform.Refresh(true, true, true);
  EXPECT_DOUBLE_EQ(VekView().modelBoxMax[2], 50);
  EXPECT_DOUBLE_EQ(VekView().transform.window[0], 51.25);
  EXPECT_DOUBLE_EQ(VekView().transform.window[1], -1.25);
  EXPECT_DOUBLE_EQ(VekView().transform.window[2], 51.25);
  EXPECT_DOUBLE_EQ(VekView().transform.window[3], -1.25);
  nodes = {{3, 4, 5}};
  VekView().transform.Refresh(true, false, true);
  EXPECT_NEAR(VekView().transform.window[0] - VekView().transform.window[1], 0.2, 1e-12);
  EXPECT_NEAR(VekView().transform.window[2] - VekView().transform.window[3], 0.2, 1e-12);
  EXPECT_NEAR(VekView().transform.window[0], 3.1, 1e-12);
}

TEST_F(ViewFixture, WindowIsSquare) {
  nodes = {{0, 0, 0}, {40, 10, 3}};
  for (int kind : {1, 3}) {
    VekView().workPlaneKind = kind;
    VekView().transform.Refresh(true, true, true);
    const double* w = VekView().transform.window;
    EXPECT_NEAR(w[0] - w[1], w[2] - w[3], 1e-9) << kind;
  }
}

// Pixel -> world -> pixel is the identity on the plan platform, on an elevation and on the 3-D
// platform (whose inverse lies in the plane through the elevation's origin spanned by the screen).
TEST_F(ViewFixture, ProjectionThenInverseIsIdentity) {
  nodes = {{0, 0, 0}, {30, 20, 12}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> U(-200, 1000);
  double elev[2][3] = {{1, 2, 0}, {7, -3, 5}};
  ASSERT_EQ(DefineElevation(&elev[0][0], 2), 0);
  for (int kind = 1; kind <= 3; ++kind) {
    VekView().workPlaneKind = kind;
    VekView().transform.Refresh(true, false, true);
    VekView().transform.zoom = 1.7;
    // The 3-D platform takes picked points back through the elevation's reference point; with
    // that point at the model-box centre the inverse is exact.
    double keep[3];
    Model().elevations.current.GetOrigin(keep);
    if (kind == 3)
      for (int k = 0; k < 3; ++k)
        Model().elevations.current.origin[k] = (VekView().modelBoxMax[k] + VekView().modelBoxMin[k]) / 2;
    for (int i = 0; i < 50; ++i) {
      double px = U(rng), py = U(rng), p[3], X, Y;
      VekView().transform.PixelToWorld(px, py, p);
      VekView().transform.WorldToViewXY(p, X, Y, nullptr);
      ASSERT_NEAR(X, px, 1e-8) << kind;
      ASSERT_NEAR(Y, py, 1e-8) << kind;
      if (kind == 2) {
        EXPECT_TRUE(Model().elevations.current.Contains(p));
      }
      double a, b, q[3];
      VekView().transform.ToPlaneCoords(p, a, b);
      VekView().transform.FromPlaneCoords(a, b, q);
      if (kind != 3) {
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(q[k], p[k], 1e-8);
      }
    }
    for (int k = 0; k < 3; ++k) Model().elevations.current.origin[k] = keep[k];
  }
  // A model point on the plan platform comes back from its pixel.
  VekView().workPlaneKind = 1;
  VekView().planPlatformHeight = 2.5;
  VekView().transform.Refresh(true, false, true);
  double p[3] = {12.25, 7.5, 2.5}, v[2], q[3];
  VekView().transform.WorldToView(p, v, nullptr);
  VekView().transform.PixelToWorld(v[0], v[1], q);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k], 1e-9);
}

TEST_F(ViewFixture, ZoomLimitsAndZeroSizeWindow) {
  VekView().transform.Refresh(true, true, true);
  for (int i = 0; i < 100; ++i) VekView().transform.ZoomOut();
  EXPECT_DOUBLE_EQ(VekView().transform.zoom, 0.05);
  VekView().transform.zoom = 0.059;
  VekView().transform.ZoomByWheel(-120, 100, 100);
  EXPECT_DOUBLE_EQ(VekView().transform.zoom, 0.059);
  for (int i = 0; i < 200; ++i) VekView().transform.ZoomIn();
  EXPECT_GT(VekView().transform.zoom, 1e15);
  // Corners sharing a row or a column are ignored, leaving the view as it was.
  VekView().transform.zoom = 1;
  double c0 = VekView().transform.centre[0][0];
  EXPECT_FALSE(ZoomWindowCallback(100, 50, 100, 300));
  EXPECT_FALSE(ZoomWindowCallback(10, 50, 300, 50));
  EXPECT_DOUBLE_EQ(VekView().transform.zoom, 1);
  EXPECT_DOUBLE_EQ(VekView().transform.centre[0][0], c0);
  EXPECT_TRUE(ZoomWindowCallback(300, 200, 500, 400));
  EXPECT_DOUBLE_EQ(VekView().transform.zoom, 3);
}

TEST_F(ViewFixture, WheelKeepsPointUnderCursor) {
  nodes = {{0, 0, 0}, {20, 20, 0}};
  VekView().transform.Refresh(true, true, true);
  double before[3], after[3];
  VekView().transform.PixelToWorld(123, 456, before);
  VekView().transform.ZoomByWheel(120, 123, 456);
  VekView().transform.PixelToWorld(123, 456, after);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(after[k], before[k], 1e-9);
}

TEST_F(ViewFixture, StandardViewsOnlyIn3DAndTopAxes) {
  VekView().transform.Refresh(true, true, true);
  EXPECT_FALSE(VekView().transform.SetStandardView(4, false));
  VekView().workPlaneKind = 3;
  ASSERT_TRUE(VekView().transform.SetStandardView(4, false));  // top: x right, y up
  EXPECT_NEAR(VekView().transform.rows[0][0], 1, 1e-12);
  EXPECT_NEAR(VekView().transform.rows[1][1], 1, 1e-12);
  EXPECT_NEAR(VekView().transform.rows[2][2], 1, 1e-12);
  // An elevation with a horizontal normal n gets X = (-ny, nx, 0), Y = (0, 0, 1).
  double n[3] = {0.6, 0.8, 0}, X[3], Y[3], Z[3];
  BuildLocalAxes(n, X, Y, Z, false);
  EXPECT_NEAR(X[0], -0.8, 1e-12);
  EXPECT_NEAR(X[1], 0.6, 1e-12);
  EXPECT_NEAR(Y[2], 1, 1e-12);
}

TEST_F(ViewFixture, RotationKeepsAxesOrthonormal) {
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  RotateDragCallback(400, 300, 430, 280);  // trackball
  RotateDragCallback(790, 10, 700, 20);    // about the viewing axis
  const auto& R = VekView().transform.rows;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(DotProduct(R[i], R[j]), i == j ? 1 : 0, 1e-9);
}

TEST_F(ViewFixture, PlanesAndElevationDefinition) {
  ElevationPlane p, q;
  p.Set(1, 0, 0, -5);
  q.Set(-2, 0, 0, 10);
  EXPECT_TRUE(p.IsSame(q));
  q.Set(-2, 0, 0, 11);
  EXPECT_FALSE(p.IsSame(q));
  double vertical[2][3] = {{1, 1, 0}, {1.0001, 1, 9}};
  EXPECT_EQ(DefineElevation(&vertical[0][0], 2), 1);
  double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_EQ(DefineElevation(&line[0][0], 3), 2);
  double two[2][3] = {{0, 5, 0}, {10, 5, 0}};
  ASSERT_EQ(DefineElevation(&two[0][0], 2), 0);
  EXPECT_EQ(VekView().workPlaneKind, 2);
  EXPECT_NEAR(std::fabs(Model().elevations.current.b), 1, 1e-12);
  EXPECT_NEAR(Model().elevations.current.origin[1], 5, 1e-12);
  // The defined elevation is the model's: the display filters and the project see the plane y = 5.
  EXPECT_TRUE(Model().elevations.Contains(3, 5, 7));
  EXPECT_FALSE(Model().elevations.Contains(3, 5.01, 7));
  double r[3] = {0, 0, 0}, mirror[3], pl[4] = {0, 0, 2, -4};
  MirrorPointAcrossPlane(r, mirror, pl);
  EXPECT_NEAR(mirror[2], 4, 1e-12);
}

TEST_F(ViewFixture, BlocksRoundTripAndOldVersions) {
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  VekView().transform.zoom = 2.5;
  PrjWriter w;
  VekView().transform.Save(w);
  const std::vector<uint8_t> block = w.Take();
  ASSERT_EQ(block.size(), 208u);
  // The golden bytes: centre (x, y of each work plane), zoom, rows, view direction, right vector,
  // model window, each a float64.
  {
    const ViewTransform& t = VekView().transform;
    PrjWriter gold;
    for (const auto& c : t.centre) gold.F64(c[0]), gold.F64(c[1]);
    gold.F64(t.zoom);
    for (const auto& row : t.rows)
      for (double v : row) gold.F64(v);
    for (double v : t.viewDir) gold.F64(v);
    for (double v : t.viewRight) gold.F64(v);
    for (double v : t.window) gold.F64(v);
    EXPECT_EQ(block, gold.Take());
  }
  ViewTransform saved;
  saved.CopyFrom(VekView().transform);
  VekView().transform = ViewTransform();
  PrjReader r(block.data(), block.size());
  ASSERT_TRUE(VekView().transform.Load(r, 685));
  EXPECT_EQ(std::memcmp(&saved, &VekView().transform, sizeof saved), 0);
  // The store's copy of the block reads and writes the same bytes.
  ViewTransformData data;
  PrjReader rd(block.data(), block.size());
  ASSERT_TRUE(LoadRecord(rd, 685, data));
  SaveRecord(w, data);
  EXPECT_EQ(w.Take(), block);
  // Version 670: one byte after the rows and no viewRight, which is derived.
  PrjWriter old;
  for (int i = 0; i < 7; ++i) old.F64(i == 6 ? 1.5 : 3.0);
  for (auto& row : saved.rows)
    for (double v : row) old.F64(v);
  old.U8(0xAB);
  for (double v : saved.viewDir) old.F64(v);
  for (double v : saved.window) old.F64(v);
  const std::vector<uint8_t> oldBytes = old.Take();
  ASSERT_EQ(oldBytes.size(), 185u);
  PrjReader ro(oldBytes.data(), oldBytes.size());
  ViewTransform t;
  ASSERT_TRUE(t.Load(ro, 670));
  EXPECT_EQ(ro.Pos(), 185u);
  EXPECT_DOUBLE_EQ(t.zoom, 1.5);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(t.viewRight[k], saved.viewRight[k], 1e-12);
  PrjReader shortBlock(block.data(), 100);
  ViewTransform u;
  EXPECT_FALSE(u.Load(shortBlock, 685));
  EXPECT_DOUBLE_EQ(u.zoom, 1);
  std::vector<uint8_t> skip(272, 0);
  PrjReader rs(skip.data(), skip.size());
  EXPECT_TRUE(u.Load(rs, 399));
  EXPECT_EQ(rs.Remaining(), 0u);

  NamedElevation e;
  EXPECT_STREQ(e.name, "立面名称");
  e.Set(0, 1, 0, -3);
  e.SetName("A-A elevation with a long name beyond 28");
  PrjWriter we;
  e.Save(we);
  const std::vector<uint8_t> eb = we.Take();
  PrjReader re(eb.data(), eb.size());
  NamedElevation f;
  ASSERT_TRUE(f.Load(re));
  EXPECT_EQ(std::string(f.name), std::string("A-A elevation with a long name beyond 28").substr(0, 28));
  // A record claiming a 40-byte name keeps 28 characters and consumes all 40.
  PrjWriter wl;
  for (int i = 0; i < 4; ++i) wl.F64(1);
  wl.I32(40);
  for (int i = 0; i < 40; ++i) wl.U8('x');
  wl.I32(77);
  const std::vector<uint8_t> lb = wl.Take();
  PrjReader rl(lb.data(), lb.size());
  ASSERT_TRUE(f.Load(rl));
  EXPECT_EQ(std::strlen(f.name), 28u);
  EXPECT_EQ(rl.I32(), 77);
}

TEST(VectorLibrary, AnglesAndRotation) {
  EXPECT_DOUBLE_EQ(VectorAngle2D(0, 1), kPi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle2D(0, -1), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle2D(0, 0), 0);
  EXPECT_NEAR(VectorAngle2D(-1, -1), 5 * kPi / 4, 1e-12);
  EXPECT_NEAR(VectorAngle2D(1, -1), 7 * kPi / 4, 1e-12);
  EXPECT_NEAR(ScreenLineAngleDeg(0, 0, 1, -1), 45, 1e-9);
  double z[3] = {0, 0, 2}, x[3] = {1, 0, 0}, out[3];
  RotateAboutAxis(z, 90, x, out, false);
  EXPECT_NEAR(out[0], 0, 1e-12);
  EXPECT_NEAR(out[1], 1, 1e-12);
  double tiny[3] = {1e-11, 0, 0};
  EXPECT_FALSE(NormalizeVector(tiny));
  EXPECT_EQ(tiny[0], 1e-11);
}

TEST(DirectionPicker, DiscMapsToDirections) {
  double d[3];
  ASSERT_TRUE(DiscToDirection(0, 0, 100, d));
  EXPECT_NEAR(d[2], 1, 1e-12);
  ASSERT_TRUE(DiscToDirection(50, 0, 100, d));  // half radius, right: horizontal from +x
  EXPECT_NEAR(d[0], 1, 1e-12);
  EXPECT_NEAR(d[2], 0, 1e-12);
  ASSERT_TRUE(DiscToDirection(0, 50, 100, d));  // up: from +y
  EXPECT_NEAR(d[1], 1, 1e-12);
  ASSERT_TRUE(DiscToDirection(0, -100, 100, d));  // rim
  EXPECT_NEAR(d[2], -1, 1e-12);
  EXPECT_FALSE(DiscToDirection(90, 90, 100, d));
  // The marker of a direction lands where the mouse was.
  ASSERT_TRUE(DiscToDirection(-30, 20, 100, d));
  int mx, my;
  DirectionToDisc(d, 100, mx, my);
  EXPECT_NEAR(mx, -30, 1);
  EXPECT_NEAR(my, 20, 1);
}
}  // namespace

// The work platform is the view settings' view mode: a switch shows in the settings that the
// project file saves, a mode read from a file or reset with the settings is the view's platform.
TEST_F(ViewFixture, WorkPlatformIsTheViewSettingsMode) {
  EXPECT_TRUE(SetWorkPlaneKind(3));
  EXPECT_EQ(Model().viewSettings.viewMode, 3);
  EXPECT_FALSE(SetWorkPlaneKind(4));
  EXPECT_EQ(Model().viewSettings.viewMode, 3);
  Model().viewSettings.viewMode = 2;
  EXPECT_EQ(VekView().workPlaneKind, 2);
  Model().viewSettings = ViewSettings();
  EXPECT_EQ(VekView().workPlaneKind, 1);
}

// The plan platform's height is the view settings' work plane height: the storey chosen as the
// work level moves both, and a new project (the settings reset) takes the platform back to z = 0,
// where points typed afterwards land.
TEST_F(ViewFixture, PlanPlatformHeightIsTheViewSettingsWorkPlane) {
  Model().viewSettings.workPlaneZ = 4.2;
  EXPECT_EQ(VekView().planPlatformHeight, 4.2);
  double p[3];
  VekView().transform.PixelToWorld(400, 300, p);
  EXPECT_EQ(p[2], 4.2);
  Model().viewSettings = ViewSettings();
  EXPECT_EQ(VekView().planPlatformHeight, 0);
  VekView().transform.PixelToWorld(400, 300, p);
  EXPECT_EQ(p[2], 0);
}
