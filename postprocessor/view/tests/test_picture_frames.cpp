// Whole frames of every result picture, compared with the frames the view drew before its drawing
// was reorganised: each case shows one picture (or two that may stand together) on a sample job
// or a small model made here, renders the frame in wire frame and with hidden-line drawing, and
// checks a hash of every pixel. A stroke drawn in another order, a label line out of its place or
// a colour taken from the wrong picture changes the hash where a probe of a few pixels would not.
// The hashes belong to this build's renderer and fonts; a frame that differs is saved beside the
// test program for a look.
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "doc/StressContour.h"
#include "view/tests/SceneFixture.h"

using scenefx::SceneTest;

namespace {

namespace fs = std::filesystem;

// FNV-1a over the frame's size and its pixels' colours.
uint64_t FrameHash(const CDib& dib) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint32_t v) {
    for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 1099511628211ull;
  };
  mix(uint32_t(dib.Width())), mix(uint32_t(dib.Height()));
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) mix(dib.GetPixel(x, y));
  return h;
}

std::string Hex(uint64_t v) {
  char s[24];
  std::snprintf(s, sizeof s, "0x%016" PRIx64, v);
  return s;
}

// A quadrilateral and a triangular plane element in the Y-Z plane, seen along X, with principal
// stresses at every node.
void MakePlaneModel() {
  PostaModelStore& m = ModelStore();
  const double yz[6][2] = {{0, 0}, {3, 0}, {6, 0}, {0, 3}, {3, 3}, {6, 3}};
  for (int k = 0; k < 6; ++k) {
    ViewNode n;
    n.number = k + 1;
    n.xyz = {0, yz[k][0], yz[k][1]};
    m.nodes.Add(n);
  }
  ViewPlane quad;
  quad.number = 1;
  quad.nodes[0] = 1, quad.nodes[2] = 2, quad.nodes[8] = 5, quad.nodes[6] = 4;  // corners of the 3 x 3 slots
  m.planes.Add(quad);
  ViewPlane tri;
  tri.number = 2;
  tri.nodes[0] = 2, tri.nodes[1] = 3, tri.nodes[2] = 6;
  m.planes.Add(tri);
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  PostaSettings().view.SetStandardView(32878);  // looking along X: Y right, Z up
  PrincipalStressField& f = TheResultDisplay().principal;
  f.on = 1, f.largest = 10;
  f.points = {10, -5, 80, 8, -4, 175, 6, 2, 10, -3, -6, 45, 9, 1, 120, 4, -2, 30};
  PostaSettings().options.charSize = 0.5f;
}

// The cases' pictures, each shown as its command shows it; false when it could not be shown.
ResultDisplay& Rd() { return TheResultDisplay(); }
DisplayOptions& Opt() { return PostaSettings().options; }
ObjectShowSettings& Show() { return PostaSettings().show; }

bool NumbersAndAxes(int) {
  Show().showNodeID = Show().showElementID = Show().showLDir = 1;
  return true;
}
// 0 a load case's curves over the original structure, 1 a mode, 2 a load case's curves.
bool Deformed(int how) {
  Opt().curLoadCase = 1, Opt().curMode = 1, Opt().dispCurve = how != 1, Opt().orgStruct = how == 0;
  return (how == 1 ? Rd().deformed.ShowMode(false) : Rd().deformed.ShowLoadCase(false)) != 0;
}
bool NodeValues(int component) {
  Opt().curLoadCase = 1, Show().showNode = 1;
  Rd().nodeContour.source = 1, Rd().nodeContour.component = static_cast<uint8_t>(component);
  return Rd().nodeContour.Compute() != 0;
}
bool MomentDiagram(int) {
  Opt().curLoadComb = 1, Opt().forceText = 1;
  Rd().diagram.kind = 2, Rd().diagram.component = 4;
  return Rd().diagram.Show() != 0;
}
// Steel frames' texts over their numbers, or walls' texts alone.
bool ForceTexts(int kind) {
  Opt().curLoadComb = 1, Show().showElementID = kind == 2;
  Rd().forceText.kind = static_cast<uint8_t>(kind), Rd().forceText.mode = 0;
  return Rd().forceText.Show() != 0;
}
// 0 with the node values of component 2; 1 alone on the top plan, with the members' numbers.
bool SteelValues(int onPlan) {
  if (onPlan) {
    double top = -1e300;
    for (int p = 0; p < ModelStore().nodes.GetCount(); ++p) top = std::max(top, ModelStore().nodes.GetAt(p)->xyz[2]);
    ElevationFilter& ef = PostaSettings().elevation;
    ef.A = 0, ef.B = 0, ef.C = 1, ef.D = -top, ef.active = 1;
    const double plan[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PostaSettings().view.SetStandardView(plan);
    Show().showElementID = 1;
  } else if (!NodeValues(2)) {
    return false;
  }
  Rd().steel.kind = 2, Rd().steel.quantity = 0;
  Rd().steel.Read();
  return Rd().steel.kind != 0;
}
// Shells in global axes (2), in local axes (3, component 1, no legend), a SOL21 solid (4).
bool Stress(int kind) {
  Opt().curLoadComb = 1, Opt().legend = kind != 3;
  Rd().stress.kind = static_cast<uint8_t>(kind), Rd().stress.component = kind == 3;
  return Rd().stress.Show() != 0;
}
// The plane model's principal stresses with a plane stress contour, or over the numbers.
bool Planes(int contour) {
  MakePlaneModel();
  if (contour) {
    Rd().stress.kind = 1, Rd().stress.component = 0, Rd().stress.minimum = -5, Rd().stress.maximum = 10;
    Rd().stress.nodeValues = {-5, 0, 10, 2, 7, 4};
  } else {
    Show().showElementID = Show().showNode = Show().showNodeID = 1;
  }
  return true;
}

struct PictureCase {
  const char* name;
  const char* folder;  // sample job, or null for a model made by the case
  const char* job;
  bool (*show)(int);
  int arg;
  uint64_t wire, hide;  // the frames' hashes in wire frame and with hidden-line drawing
};

}  // namespace

TEST_F(SceneTest, EveryPictureDrawsItsRecordedFrames) {
  ResultDisplay& rd = TheResultDisplay();
  DisplayOptions& o = PostaSettings().options;
  const PictureCase cases[] = {
      {"model with numbers and axes", "building", "BUILD3", NumbersAndAxes, 0, 0xa9274e503bcbed81, 0x40350e888171a8a1},
      {"deformed load case, curves over the original", "building", "BUILD3", Deformed, 0, 0x2c9fc5e51742c99f,
       0xced355acbb561559},
      {"mode shape", "building", "BUILD3", Deformed, 1, 0xe9e88d9b7ce7c395, 0x8c8c46ba09fd2985},
      {"node displacement values", "building", "BUILD3", NodeValues, 6, 0xddc80f182df796a2, 0xa97f898312242725},
      {"moment diagram with its values", "building", "BUILD3", MomentDiagram, 0, 0xcde47b13d52101d2,
       0xcde47b13d52101d2},
      {"member force texts over numbers", "building", "BUILD3", ForceTexts, 2, 0x3018c6a501825cda, 0x733759ee685c69aa},
      {"steel-check values and node values", "building", "BUILD3", SteelValues, 0, 0x1ea67919cbfbbede,
       0x4c6bf702e983994e},
      {"steel-check values on the top plan", "building", "BUILD3", SteelValues, 1, 0x040c553b9ac02044,
       0xca64222220f3de28},
      {"shell contour in global axes with legend", "walls", "WALLS2", Stress, 2, 0xfac7974c7e804956,
       0xfac7974c7e804956},
      {"shell contour in local axes", "walls", "WALLS2", Stress, 3, 0xf086aa180b764248, 0xf086aa180b764248},
      {"wall force texts", "walls", "WALLS2", ForceTexts, 7, 0xc38158333f83e099, 0x625f482d4d69dbc9},
      {"deformed walls and shells", "walls", "WALLS2", Deformed, 2, 0xcc0f6a0edd70ff69, 0x9fcaee6fd55fc8ea},
      {"solid contour", "solids", "BRICK20", Stress, 4, 0x81cf62a2f3ad709e, 0x81cf62a2f3ad709e},
      {"plane contour and principal stresses", nullptr, nullptr, Planes, 1, 0xf1d4a193bd915626, 0xf1d4a193bd915626},
      {"principal stresses over numbered planes", nullptr, nullptr, Planes, 0, 0x721467cc78dab337, 0x6ee16c4f733a693a},
  };
  const fs::path saved = fs::path(KAVEL_TEST_BINARY_DIR) / "picture_frames";
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    rd.ClearAll();
    ClearModelStore();
    ResetPostaSettings();
    if (c.folder && !OpenSample(c.folder, c.job)) GTEST_SKIP() << "analysis chain not built";
    ASSERT_TRUE(c.show(c.arg));
    for (int hide = 0; hide < 2; ++hide) {
      o.hide = static_cast<uint8_t>(hide);
      ASSERT_TRUE(scene.Render(360, 270));
      const uint64_t h = FrameHash(scene.Bitmap());
      const uint64_t want = hide ? c.hide : c.wire;
      EXPECT_EQ(Hex(h), Hex(want)) << (hide ? "hidden-line" : "wire frame");
      if (h != want) {
        fs::create_directories(saved);
        SavePicture(scene.Bitmap(), (saved / (std::string(c.name) + (hide ? " hide.png" : " wire.png"))).string());
      }
    }
  }
}

// A picture made outside the result display, registered and nothing more, is drawn by the view:
// it moves a node (the member follows it), colours a shell in colour codes that the frame turns
// into the palette's colours, and draws a line of its own beside the member.
TEST_F(SceneTest, ARegisteredPictureIsDrawnThroughTheScene) {
  struct Mark : ResultPicture {
    bool on = false;
    bool IsShown() const override { return on; }
    void Clear() override { on = false; }
    unsigned ExclusionGroups() const override { return 0; }
    unsigned FrameNeeds() const override { return kNeedsColouredFaces | kNeedsDisplacedNodes; }
    double DisplacementScale() const override { return 1.0; }
    bool FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const override {
      (void)nodes;
      if (object.type != PictureObject::kShell) return false;
      for (int i = 0; i < n; ++i) t[i] = 1.0;
      return true;
    }
    COLORREF FaceColour(double t) const override { return RGB(0, 10 + int(245 * t), 0); }
    void DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const override {
      if (object.type == PictureObject::kMember)
        canvas.DrawWindowLine(place.I->winX, place.I->winY + 30, place.J->winX, place.J->winY + 30, PS_SOLID, 0,
                              RGB(1, 2, 3), "0");
    }
  };
  static Mark mark;
  static const bool registered = (TheResultDisplay().Register(mark), true);
  ASSERT_TRUE(registered);
  struct Off {
    ~Off() { mark.on = false; }  // it stays registered: off for the tests after this one
  } off;

  PostaModelStore& m = ModelStore();
  const double xy[6][2] = {{0, 0}, {4, 0}, {0, 2}, {4, 2}, {4, 4}, {0, 4}};
  for (int k = 0; k < 6; ++k) {
    ViewNode n;
    n.number = k + 1;
    n.xyz = {xy[k][0], xy[k][1], 0};
    m.nodes.Add(n);
  }
  m.nodes.Lookup(2)->disp[1] = 1;  // node 2 moves by 1 in Y
  ViewFrame f;
  f.number = 1, f.nodeI = 1, f.nodeJ = 2;
  m.frames.Add(f);
  ViewShell s;
  s.number = 1;
  s.nodes = {3, 4, 5, 6};
  m.shells.Add(s);
  PostaSettings().ranges.ResetToModel();
  PostaSettings().view.ComputeModelBox();
  const double plan[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  PostaSettings().view.SetStandardView(plan);
  PostaSettings().colors.colorBack = RGB(10, 20, 30);
  DisplayOptions& o = PostaSettings().options;
  o.hide = 0, o.legend = 0;
  auto pixel = [&](double x, double y) {
    const double p[3] = {x, y, 0};
    int wx, wy;
    Project(p, wx, wy);
    return scene.Bitmap().GetPixel(wx, wy);
  };
  const COLORREF frame = PostaSettings().colors.Of(3);

  mark.on = true;
  ASSERT_TRUE(scene.Render(300, 300));
  EXPECT_EQ(pixel(3, 3), ContourPalette(o.colornum).back()) << "the shell in the palette's top colour";
  int nearMiddle[2];
  const double middle[3] = {2, 0.5, 0};  // the member's middle, node 2 displaced
  Project(middle, nearMiddle[0], nearMiddle[1]);
  EXPECT_TRUE(Near(nearMiddle[0], nearMiddle[1], frame)) << "the member follows its displaced node";
  EXPECT_TRUE(Near(nearMiddle[0], nearMiddle[1] + 30, RGB(1, 2, 3))) << "the picture's own line";

  mark.on = false;
  ASSERT_TRUE(scene.Render(300, 300));
  EXPECT_EQ(pixel(3, 3), PostaSettings().colors.colorBack) << "wire frame again: the shell is not filled";
  EXPECT_FALSE(Near(nearMiddle[0], nearMiddle[1] + 30, RGB(1, 2, 3)));
}
