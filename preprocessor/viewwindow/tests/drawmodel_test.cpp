// The model drawing pass on the sample building and on a walls-and-shells model: colours probed
// at the pixels where the view transform puts known model points.
#include <cmath>

#include "shell/shell.h"
#include "wall/wallelement.h"
#include "wind/wind.h"
#include "view/loadsymbols.h"
#include "export/tests/samplebuilding.h"
#include "viewwindow/tests/viewtest.h"

namespace {

class SampleBuildingView : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    BuildSampleBuilding();
  }
};

// Nodes in the node colour, members in the beam-column colour, a selected member in the
// selection colour, a member on a hidden layer not at all; the oblique 3-D view.
TEST_F(SampleBuildingView, NodesMembersSelectionAndHiddenLayers) {
  Model().drawOptions.showDoubleLines = 0;
  SampleFrame(40).selected = 1;  // a beam of storey 2
  DrawingLayer hidden("隐藏", 'N');
  Model().layers.layers.Add(hidden);
  SampleFrame(60).layer = (int16_t)(Model().layers.layers.GetCount() - 1);
  Render(3);
  for (int n : {1, 14, 27, 36}) {
    const ModelNode& m = *Model().nodes.GetByID(n);
    EXPECT_EQ(Probe(m.x, m.y, m.z), Colour(2)) << "node " << n;
  }
  auto quarter = [&](int e, COLORREF want) {
    NodePoint I, J;
    ASSERT_TRUE(SampleFrame(e).GetEnds(I, J));
    const double P[3] = {I.x, I.y, I.z}, Q[3] = {J.x, J.y, J.z};
    EXPECT_EQ(ProbeLine(P, Q, 0.25), want) << "element " << e;
  };
  quarter(1, Colour(3));   // a column
  quarter(10, Colour(3));  // a beam
  quarter(40, Colour(1));  // selected
  quarter(60, Back());     // on a hidden layer
}

// The loads of the current load case: the beams' uniform load as a row of arrows hanging from
// each beam (front view), and a node force as one arrow from its node; another load case draws
// neither.
TEST_F(SampleBuildingView, LoadsOfTheCurrentLoadCase) {
  Vector6 f;
  f.v[0] = 10;  // 10 along X at node 10 (0, 0, 3.6)
  Model().nodes.GetByID(10)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(f)));
  ViewColors().items[16] = RGB(0, 255, 128);  // node loads apart from member loads
  Model().drawOptions.showLoads = 1;
  Model().drawOptions.showDoubleLines = 0;
  Model().project.currentLoadCase = 1;
  Render(3, 800, 600, false, 0);
  const double unit = LoadSymbols().lengthPerUnit, base = LoadSymbols().baseLength;
  EXPECT_NEAR(base, 1.0, 1e-12);        // a tenth of the smallest extent above 0.21 (10 m)
  EXPECT_NEAR(unit, base / 15, 1e-12);  // the largest load: 15 on the beams
  // The eighth of the 16 arrows of the top front beam 28-29 (n = 6 / (0.4 base) = 15 steps).
  const double x = 7 * 6.0 / 15, z = 10.8, L = 15 * unit;
  EXPECT_EQ(Probe(x, 0, z - L / 2), Colour(18));
  EXPECT_EQ(Probe(10 * unit / 2, 0, 3.6), RGB(0, 255, 128));
  Model().project.currentLoadCase = 2;  // live load 6 on the beams, no node force
  Render(3, 800, 600, false, 0);
  EXPECT_EQ(Probe(x, 0, z - L / 2), Back());
  EXPECT_EQ(Probe(x, 0, z - 6 * unit / 2), Colour(18));
  EXPECT_NE(Probe(10 * unit / 2, 0, 3.6), RGB(0, 255, 128));
}

// Windward marks of the top storey (wind direction 1 at 0 degrees, direction 2 at 90): in plan
// the beam along Y at x = 0 gets an arrow of (1 + 0.75) / 30 of the width from its midpoint
// toward +X in the wind colour, the beam along X at y = 0 one toward +Y in that colour XOR
// 0x555555; suction turns the arrow round; in the elevation y = 0 the band below the beam, one
// storey deep, is cross-hatched (14 of every 8 x 8 pixels on the two diagonals), and nothing is
// drawn with the marks switched off.
TEST_F(SampleBuildingView, WindwardMarksInPlanAndElevation) {
  FrameElement* alongY = nullptr;
  FrameElement* alongX = nullptr;
  for (int i = 0; i < FrameData().table.GetCount(); ++i) {
    FrameElement& e = *FrameData().table.GetAt(i);
    NodePoint I, J;
    if (!e.GetEnds(I, J) || std::fabs(I.z - 10.8) > 1e-9 || std::fabs(J.z - 10.8) > 1e-9) continue;
    if (I.x == 0 && J.x == 0 && std::fabs(I.y - J.y) == 5 && std::min(I.y, J.y) == 0) alongY = &e;
    if (I.y == 0 && J.y == 0 && std::fabs(I.x - J.x) == 6 && std::min(I.x, J.x) == 0) alongX = &e;
  }
  ASSERT_NE(alongY, nullptr);
  ASSERT_NE(alongX, nullptr);
  WindFace pressure, suction;
  pressure.storeys = 1, pressure.shapeCoef = 0.8f;
  suction.storeys = 1, suction.shapeCoef = -0.5f;
  alongY->windward1 = (int16_t)FindOrAddWindFace(pressure);
  alongX->windward2 = (int16_t)FindOrAddWindFace(pressure);
  Model().drawOptions.showWindDir1 = Model().drawOptions.showWindDir2 = 1;
  Model().drawOptions.showDoubleLines = 0;
  Model().storeyConfig.currentStorey = 3;
  VekView().planPlatformHeight = 10.8;
  const COLORREF wind = (COLORREF)ViewColors().items[26];
  const int half = (int)(1.75 * 640 / 30) / 2;
  Render(1);
  const PixelPt m = At(0, 2.5, 10.8), a = At(3, 0, 10.8);
  EXPECT_EQ(picture.GetPixel(m.x + half, m.y), wind);
  EXPECT_NE(picture.GetPixel(m.x - half, m.y), wind);
  EXPECT_EQ(picture.GetPixel(a.x, a.y - half), wind ^ 0x555555);
  EXPECT_NE(picture.GetPixel(a.x, a.y + half), wind ^ 0x555555);
  alongY->windward1 = (int16_t)FindOrAddWindFace(suction);
  Render(1);
  EXPECT_EQ(picture.GetPixel(m.x - half, m.y), wind);
  EXPECT_NE(picture.GetPixel(m.x + half, m.y), wind);

  const double front[6] = {0, 0, 0, 12, 0, 0};
  auto bandPixels = [&](COLORREF colour) {
    Scene().depthBufferEnabled = 0;
    picture.Create(640, 480, ViewColors().back);
    CDC dc(&picture);
    DrawModel(dc, false);
    const PixelPt p = At(1, 0, 10.0), q = At(5, 0, 8.0);  // inside the band, clear of its edges
    int hits = 0, all = 0;
    for (int y = std::min(p.y, q.y); y <= std::max(p.y, q.y); ++y)
      for (int x = std::min(p.x, q.x); x <= std::max(p.x, q.x); ++x) ++all, hits += picture.GetPixel(x, y) == colour;
    return double(hits) / all;
  };
  ASSERT_EQ(DefineElevation(front, 2), 0);
  VekView().viewport = {0, 0, 640, 480};
  VekView().clip = VekView().viewport;
  VekView().transform.Refresh(true, false, true);
  EXPECT_NEAR(bandPixels(wind ^ 0x555555), 14.0 / 64, 0.03);
  Model().drawOptions.showWindDir2 = 0;
  EXPECT_EQ(bandPixels(wind ^ 0x555555), 0);
}

class WallsAndShells : public ViewTest {
 protected:
  // A wall 6 m long and 3 m high at y = 0 with a 2 x 1.5 m opening 2 m from its left end at
  // sill height 0.5; a shell 4 x 2 m in front of it at y = -1; a floor shell at z = 3 behind.
  void Build() {
    WallData().params.thickness = 0.3;
    const int n1 = N(0, 0, 0), n2 = N(6, 0, 0), n3 = N(0, 0, 3), n4 = N(6, 0, 3);
    wall = AddWall(n1, n2, n3, n4, false);
    ASSERT_GT(wall, 0);
    WallElement& w = *WallData().table.GetByID(wall);
    w.material = 1;
    w.openingKind = 2;
    w.opening[0] = 2, w.opening[1] = 1.5, w.opening[2] = 0.5, w.opening[3] = 2;
    front = AddShell(N(1, -1, 0.5), N(5, -1, 0.5), N(5, -1, 2.5), N(1, -1, 2.5));
    floor = AddShell(N(0, 0.5, 3), N(6, 0.5, 3), N(6, 4, 3), N(0, 4, 3));
    ASSERT_GT(front, 0);
    ASSERT_GT(floor, 0);
    AddC30Material();
  }
  int wall = 0, front = 0, floor = 0;
};

// In plan at the wall's top: the wall a band in the wall colour with a thin line across its
// opening in the opening colour, the floor shell filled in the shell fill colour.
TEST_F(WallsAndShells, PlanShowsWallStripsWithOpeningsAndShellFaces) {
  Build();
  VekView().planPlatformHeight = 3;
  Model().viewSettings.workPlaneZ = 3;
  Render(1);
  EXPECT_EQ(Probe(1, 0, 3), Colour(5));    // band left of the opening
  EXPECT_EQ(Probe(5, 0, 3), Colour(5));    // band right of it
  EXPECT_EQ(Probe(3, 0, 3), Colour(26));   // the opening
  EXPECT_EQ(Probe(3, 2.5, 3), Colour(8));  // the floor shell's face
}

// The front view with the depth buffer: the shell before the wall keeps its face although the
// wall is drawn after it; beside the shell the wall's face shows; behind nothing. Without the
// depth buffer the faces are hollow and the wall's opening is outlined.
TEST_F(WallsAndShells, HiddenFacesAreNotDrawnWithTheDepthBufferOn) {
  Build();
  Render(3, 640, 480, true, 0);
  EXPECT_EQ(Probe(3, -1, 1.5), Colour(8));   // shell in front of the wall
  EXPECT_EQ(Probe(0.5, 0, 1.5), Colour(6));  // wall beside the shell
  EXPECT_EQ(Probe(5.6, 0, 2.8), Colour(6));
  EXPECT_EQ(Probe(7, 0, 1.5), Back());
  Render(3, 640, 480, false, 0);
  EXPECT_EQ(Probe(3, -1, 1.5), Back());  // hollow
  const PixelPt sill = At(3, 0, 0.5);
  EXPECT_EQ(picture.GetPixel(sill.x, sill.y), Colour(26));
}

// A shell's wind shape coefficient of the current load case: an arrow of 30 pixels from the
// shell's centre along its face normal (away from it for pressure, toward it for suction) in the
// wind colour; nothing in another load case or with the switch off.
TEST_F(WallsAndShells, ShellWindShapeCoefficientIsDrawnAlongTheNormal) {
  Build();
  Model().drawOptions.showElementNumbers = 0;
  Model().drawOptions.showThickness = 0;
  Model().drawOptions.showMaterials = 0;
  Model().drawOptions.showOrientation = 0;
  Model().drawOptions.showShellWindCoefficients = 1;
  Model().project.currentLoadCase = 3;
  ShellElement& s = *ShellData().table.GetByID(front);  // normal +Y
  const COLORREF wind = Colour(27);
  // The share of the shaft's pixels, a quarter to three quarters of its length, in the colour.
  auto shaft = [&](double sign) {
    const double L = 30 / VekView().transform.PixelsPerUnit();
    const double c[3] = {3, -1, 1.5}, t[3] = {3, -1 + sign * L, 1.5};
    int hits = 0, all = 0;
    for (double f = 0.25; f <= 0.75; f += 0.05, ++all) {
      const double P[3] = {c[0], c[1] + f * (t[1] - c[1]), c[2]};
      const PixelPt q = At(P[0], P[1], P[2]);
      bool near = false;  // the line's pixel or one beside it
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) near = near || picture.GetPixel(q.x + dx, q.y + dy) == wind;
      hits += near;
    }
    return double(hits) / all;
  };
  ShellCaseItem pressure;
  pressure.loadCase = 3, pressure.coef = 0.8f;
  s.shapeCoefs.SetItem(pressure);
  Render(3);
  EXPECT_GT(shaft(+1), 0.9);
  EXPECT_LT(shaft(-1), 0.2);
  ShellCaseItem suction = pressure;
  suction.coef = -0.5f;
  s.shapeCoefs.SetItem(suction);
  Render(3);
  EXPECT_GT(shaft(-1), 0.9);
  EXPECT_LT(shaft(+1), 0.5);  // (the label at the arrow's tip may reach over the centre)
  Model().project.currentLoadCase = 2;
  Render(3);
  EXPECT_LT(shaft(-1), 0.2);
  Model().project.currentLoadCase = 3;
  Model().drawOptions.showShellWindCoefficients = 0;
  Render(3);
  EXPECT_LT(shaft(-1), 0.2);
}

// Hidden objects: walls and shells switched off are not drawn.
TEST_F(WallsAndShells, SwitchedOffKindsAreNotDrawn) {
  Build();
  Model().drawOptions.showWalls = 0;
  Model().drawOptions.showShells = 0;
  Render(3, 640, 480, true, 0);
  EXPECT_EQ(Probe(3, -1, 1.5), Back());
  EXPECT_EQ(Probe(0.5, 0, 1.5), Back());
}

}  // namespace
