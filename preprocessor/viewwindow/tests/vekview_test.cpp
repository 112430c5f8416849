// The view window headless: the off-screen picture and its redraw, a printed page, the picture
// exports read back by the project's readers and by ImageMagick, the cursor rules and the edge
// panning on the fake clock with scripted cursor positions.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/clock.h"
#include "gdi/dibimage.h"
#include "exchange/dxfexport.h"
#include "exchange/tests/dxftools.h"
#include "platform/tests/emfread.h"
#include "platform/tests/wmfread.h"
#include "model/projectfile.h"
#include "gdi/gifcoder.h"
#include "view/loadsymbols.h"
#include "view/viewtransform.h"
#include "export/tests/samplebuilding.h"
#include "ui/clipboard.h"
#include "viewwindow/vekview.h"
#include "viewwindow/tests/viewtest.h"

namespace {

class VekViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    BuildSampleBuilding();
    Model().drawOptions.showDoubleLines = 0;
    FitViewToModel(400, 300, 3);
    view.SetClientSize(400, 300);
    view.OnSize(0, 400, 300);
  }
  // One paint of the window into its backing picture.
  CDib Paint() {
    CDib screen(400, 300, RGB(1, 2, 3));
    CDC dc(&screen);
    dc.SetClipRect(CRect(0, 0, 400, 300));
    view.OnDraw(&dc);
    return screen;
  }
  PixelPt NodePixel(int n) const {
    const ModelNode& m = *Model().nodes.GetByID(n);
    return At(m.x, m.y, m.z);
  }
  CVekView view;
};

// The picture is drawn once and copied on later paints; a model change shows only after
// InvalidateScene.
TEST_F(VekViewTest, PaintsThroughTheOffScreenPictureRedrawnOnlyWhenStale) {
  CDib first = Paint();
  const PixelPt p = NodePixel(36);
  EXPECT_EQ(first.GetPixel(p.x, p.y), Colour(2));
  EXPECT_FALSE(view.IsSceneStale());
  Model().nodes.GetByID(36)->selected = 1;
  EXPECT_EQ(Paint().GetPixel(p.x, p.y), Colour(2));  // the picture as it was
  view.InvalidateScene();
  EXPECT_EQ(Paint().GetPixel(p.x, p.y), Colour(1));
}

// A page of 1000 x 750 pixels: the scene in the rectangle (100, 75)-(900, 675), nodes black on
// white paper, and the screen's viewport and colours as they were.
TEST_F(VekViewTest, PrintsOnAPageInsideItsMarginsInBlack) {
  Paint();
  CDib page(1000, 750, RGB(255, 255, 255));
  view.RenderPage(page, 100);
  EXPECT_EQ(VekView().viewport.right, 400);
  EXPECT_EQ(VekView().viewport.bottom, 300);
  EXPECT_EQ(Colour(2), (COLORREF)0x8080FF);  // the node colour is back
  VekView().viewport = {100, 75, 900, 675};
  const PixelPt p = NodePixel(36);
  VekView().viewport = {0, 0, 400, 300};
  EXPECT_GE(p.x, 100);
  EXPECT_LT(p.x, 900);
  EXPECT_EQ(page.GetPixel(p.x, p.y), RGB(0, 0, 0));
  EXPECT_EQ(page.GetPixel(50, 40), RGB(255, 255, 255));
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// BMP and GIF of the last painted picture read back by the project's reader and by ImageMagick
// (size, a node's colour); the EMF read back as a well-formed metafile of the scene's strokes.
TEST_F(VekViewTest, ExportsBmpGifAndEmfThatReadBack) {
  Paint();
  const PixelPt p = NodePixel(36);
  const std::string bmp = dir + "/view.bmp", gif = dir + "/view.gif", emf = dir + "/view.emf";
  EXPECT_EQ(view.ExportPicture(kCmdSaveBmp, ""), 0);  // cancelled
  ASSERT_EQ(view.ExportPicture(kCmdSaveBmp, bmp.c_str()), 1);
  ASSERT_EQ(view.ExportPicture(kCmdSaveGif, gif.c_str()), 1);
  ASSERT_EQ(view.ExportPicture(kCmdSaveEmf, emf.c_str()), 1);
  EXPECT_EQ(ui().statusTexts.back(), CString("图形输出完毕！"));
  for (const std::string& path : {bmp, gif}) {
    DibImage pic;
    ASSERT_TRUE(ReadPictureFile(pic, path.c_str(), 0)) << path;
    EXPECT_EQ(pic.Width(), 400);
    EXPECT_EQ(pic.Height(), 300);
    EXPECT_EQ(pic.GetPixelColor(p.x, p.y), Colour(2)) << path;
    if (!std::system("command -v convert >/dev/null 2>&1")) {
      EXPECT_EQ(Shell("convert '" + path + "' -flatten -format '%wx%h' info:"), "400x300");
      // The node colour 0x8080FF as a COLORREF is red 255, green 128, blue 128.
      EXPECT_EQ(Shell("convert '" + path + "' -flatten -format '%[pixel:p{" + std::to_string(p.x) + "," +
                      std::to_string(p.y) + "}]' info:"),
                "srgb(255,128,128)")
          << path;
    }
  }
  std::ifstream f(emf, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const emfread::Metafile m = emfread::Read(bytes);
  EXPECT_EQ(m.error, "");
  EXPECT_GE(m.segments.size(), 63u);  // at least one stroke per member
}

// The scene on the clipboard as an enhanced metafile: a well-formed stream of the scene's
// strokes with the description "EMF".
TEST_F(VekViewTest, CopiesTheSceneAsAnEnhancedMetafile) {
  Paint();
  ASSERT_EQ(view.CopyEnhMetafile(), 1);
  const std::vector<uint8_t>* bytes = GetClipboardData(CF_ENHMETAFILE);
  ASSERT_NE(bytes, nullptr);
  const emfread::Metafile m = emfread::Read(*bytes);
  EXPECT_EQ(m.error, "");
  EXPECT_EQ(m.description, std::u16string(u"EMF\0\0", 5));
  EXPECT_GE(m.segments.size(), 63u);
  EXPECT_EQ(ui().statusTexts.back(), CString("图形输出完毕！"));
}

// The Windows metafile of the same drawing pass holds the same strokes as the enhanced one, on
// a file (with the placeable header over the viewport, converted by libwmf where installed) and
// on the clipboard (a metafile picture over the viewport).
TEST_F(VekViewTest, WritesTheSceneAsAWindowsMetafile) {
  Paint();
  const std::string emf = dir + "/view.emf", wmf = dir + "/view.wmf";
  ASSERT_EQ(view.ExportPicture(kCmdSaveEmf, emf.c_str()), 1);
  EXPECT_EQ(view.ExportPicture(kCmdSaveWmf, ""), 0);  // cancelled
  ASSERT_EQ(view.ExportPicture(kCmdSaveWmf, wmf.c_str()), 1);
  EXPECT_EQ(ui().statusTexts.back(), CString("图形输出完毕！"));
  auto slurp = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  const emfread::Metafile e = emfread::Read(slurp(emf));
  const wmfread::Metafile w = wmfread::Read(slurp(wmf));
  ASSERT_EQ(w.error, "");
  EXPECT_TRUE(w.placeable);
  EXPECT_EQ((std::vector<int>{w.bbox[0], w.bbox[1], w.bbox[2], w.bbox[3]}), (std::vector<int>{0, 0, 400, 300}));
  ASSERT_GE(w.segments.size(), 63u);
  ASSERT_EQ(w.segments.size(), e.segments.size());
  for (size_t i = 0; i < w.segments.size(); ++i)
    EXPECT_TRUE(w.segments[i].x1 == e.segments[i].x1 && w.segments[i].y1 == e.segments[i].y1 &&
                w.segments[i].x2 == e.segments[i].x2 && w.segments[i].y2 == e.segments[i].y2)
        << i;
  EXPECT_EQ(w.polygons, e.polygons);
  EXPECT_EQ(w.texts.size(), e.texts.size());
  if (!std::system("command -v wmf2svg >/dev/null 2>&1")) {
    const std::string svg = dir + "/view.svg";
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "'").c_str()), 0) << wmf;
    std::ifstream f(svg);
    const std::string text{std::istreambuf_iterator<char>(f), {}};
    EXPECT_NE(text.find("<svg width=\"400\" height=\"300\""), std::string::npos);
    EXPECT_NE(text.find("<line "), std::string::npos);
  }
  ASSERT_EQ(view.CopyMetafile(), 1);
  const std::vector<uint8_t>* pict = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(pict, nullptr);
  ASSERT_GT(pict->size(), 16u);
  EXPECT_EQ(wmfread::U32(*pict, 0), 1u);
  EXPECT_EQ(wmfread::U32(*pict, 4), 400u);
  EXPECT_EQ(wmfread::U32(*pict, 8), 300u);
  const wmfread::Metafile c = wmfread::Read(std::vector<uint8_t>(pict->begin() + 16, pict->end()));
  EXPECT_EQ(c.error, "");
  EXPECT_FALSE(c.placeable);
  EXPECT_EQ(c.segments.size(), w.segments.size());
}

// A DXF export is the drawing pass: read back by ezdxf, every member a LINE between its nodes on
// "BEAM" or "COLUMN", every node a CIRCLE on "NODE", and each beam's uniform load of the current
// case its arrows of four lines each (18 beams of 6 m: 6 / (0.4 x 1 m) = 15 steps, 16 arrows; 18
// of 5 m: 12 steps, 13 arrows), the outline through their tips and the value at both ends on
// "FRAMELOAD": (18 x 16 + 18 x 13) x 4 + 36 lines and 72 texts. By program layers the members
// lie on their drawing layer's name. The depth buffer switch is back afterwards and the file ends with ENDSEC and EOF.
TEST_F(VekViewTest, DxfExportWritesWhatThePassDraws) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  Model().drawOptions.showLoads = 1;
  Model().project.currentLoadCase = 1;
  Scene().depthBufferEnabled = 1;
  ASSERT_TRUE(Depth().buffer.Allocate());
  const std::string path = dir + "/view.dxf";
  ASSERT_EQ(ExportDxf(path.c_str(), 0), 1);
  EXPECT_EQ(Scene().depthBufferEnabled, 1);
  EXPECT_NEAR(LoadSymbols().baseLength, 1.0, 1e-12);
  const auto out = ReadBack(path);
  ASSERT_FALSE(out.empty());
  for (const char* want : {"count LINE BEAM 36", "count LINE COLUMN 27", "count CIRCLE NODE 36",
                           "count LINE FRAMELOAD 2124", "count TEXT FRAMELOAD 72"})
    EXPECT_TRUE(Has(out, want)) << want;
  // The top front beam from node 28 (0, 0) to node 29 (6, 0) in plan coordinates.
  EXPECT_TRUE(Has(out, "line 0.000 0.000 6.000 0.000"));
  std::ifstream f(path);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::string tail = "  0\nENDSEC\n  0\nEOF\n";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  Model().drawOptions.showLoads = 0;
  Model().layers.layers.Add(DrawingLayer("STEEL", 'Y'));
  for (int i = 0; i < FrameData().table.GetCount(); ++i) FrameData().table.GetAt(i)->layer = 1;
  ASSERT_EQ(ExportDxf(path.c_str(), 1), 1);
  const auto byLayer = ReadBack(path);
  EXPECT_TRUE(Has(byLayer, "count LINE STEEL 63"));
  EXPECT_FALSE(Has(byLayer, "count LINE BEAM 36"));
}

TEST(ViewCursor, OperationsEdgesAndCorners) {
  const CRect client(0, 0, 500, 400);  // band 8 pixels
  ViewOperation pan{12, 18}, zoom{15, 18}, rotate{14, 18}, select{750, 12};
  struct Case {
    CPoint p;
    const ViewOperation* op;
    bool shift, autoPan;
    int cursor;
  } cases[] = {
      {{250, 200}, &pan, false, true, kCursorPan},
      {{250, 200}, &zoom, false, true, kCursorZoom},
      {{250, 200}, &rotate, false, true, kCursorTrackball},
      {{20, 200}, &rotate, false, true, kCursorRotateAxis},
      {{250, 200}, &select, false, true, kCursorCross},
      {{250, 200}, &select, true, true, kCursorAddSelection},
      {{3, 200}, nullptr, false, true, kCursorLeftEdge},
      {{8, 200}, nullptr, false, true, kCursorLeftEdge},  // on the inner edge: still the band
      {{9, 200}, nullptr, false, true, kCursorCross},
      {{492, 200}, nullptr, false, true, kCursorRightEdge},
      {{250, 2}, nullptr, false, true, kCursorTopEdge},
      {{250, 395}, nullptr, false, true, kCursorBottomEdge},
      {{2, 2}, nullptr, false, true, kCursorTopLeft},
      {{497, 2}, nullptr, false, true, kCursorTopRight},
      {{2, 397}, nullptr, false, true, kCursorBottomLeft},
      {{497, 397}, nullptr, false, true, kCursorBottomRight},
      {{3, 200}, nullptr, false, false, kCursorCross},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ViewCursorAt(client, c.p, c.op, c.shift, c.autoPan), c.cursor) << c.p.x << "," << c.p.y;
}

TEST(ViewContextMenu, ItemsByOperationAndSelection) {
  ViewOperation region{501, 2, 3}, twoPoints{501, 2, 2}, pick{600, 12, 0};
  pick.hasCallback = true;
  auto texts = [](const std::vector<std::pair<UINT, CString>>& items) {
    std::vector<std::string> t;
    for (auto& i : items) t.push_back(i.second.GetString());
    return t;
  };
  EXPECT_EQ(texts(ViewContextMenuItems(&region, false)),
            (std::vector<std::string>{"结束区域定义(&E)\tEnter", "退出当前操作(&X)\tEsc"}));
  EXPECT_EQ(texts(ViewContextMenuItems(&twoPoints, false)), (std::vector<std::string>{"退出当前操作(&X)\tEsc"}));
  EXPECT_EQ(ViewContextMenuItems(&pick, false).front().first, (UINT)kCmdApplySelection);
  EXPECT_EQ(texts(ViewContextMenuItems(nullptr, false)), (std::vector<std::string>{"取消被选对象的选中状态\tEsc"}));
  EXPECT_EQ(ViewContextMenuItems(nullptr, true).size(), 10u);
}

// The cursor resting 1 pixel inside the left edge: the first step after about 0.55 s (0.39 s
// with points entered), then shorter intervals and larger steps (at most three times 20
// pixels); nothing inside the view or with panning off.
TEST_F(ViewTest, EdgePanningOnTheFakeClock) {
  AddNode({0, 0, 0}), AddNode({100, 80, 0});
  FitViewToModel(500, 400, 1);
  Model().project.autoPan = 1;
  CFakeClock clock;
  SetClock(&clock);
  int invalidations = 0;
  VekView().hooks.invalidateScene = [&] { ++invalidations; };
  double* centre = VekView().transform.centre[0];
  const double u = 1 / VekView().transform.PixelsPerUnit();
  auto restUntilFirstStep = [&](ViewOperation* op, int x) {
    ViewInput().current = [op]() -> const ViewOperation* { return op; };
    const double x0 = centre[0];
    EXPECT_TRUE(AutoPanAtViewEdge({x, 200}));  // arrives: the rest starts now
    int ms = 0;
    while (centre[0] == x0 && ms < 5000) {
      clock.Advance(10), ms += 10;
      EXPECT_TRUE(AutoPanAtViewEdge({x, 200}));
    }
    return ms;
  };
  const int first = restUntilFirstStep(nullptr, 1);
  EXPECT_GE(first, 540);
  EXPECT_LE(first, 560);
  // 20 pixels, a little more as the rest just exceeds the interval.
  EXPECT_NEAR((VekView().transform.window[0] + VekView().transform.window[1]) / 2 - centre[0], 20 * u, 0.1 * u);
  // Resting on: the steps grow (at most 60 pixels) until the centre has passed the model
  // window's left edge, where it stops.
  std::vector<double> steps;
  for (int i = 0; i < 1000; ++i) {
    const double before = centre[0];
    clock.Advance(10), AutoPanAtViewEdge({1, 200});
    if (centre[0] != before) steps.push_back((before - centre[0]) / u);
  }
  ASSERT_GE(steps.size(), 3u);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1] - 1e-9);
  EXPECT_GT(steps.back(), 20.5);
  EXPECT_LE(steps.back(), 60 + 1e-9);
  const double xMin = VekView().transform.window[1];
  EXPECT_LE(centre[0], xMin - 20 * u + 1e-9);
  EXPECT_GT(centre[0], xMin - 80 * u);
  EXPECT_GT(invalidations, 3);
  // Points entered: the first step after about 0.39 s.
  ViewOperation drawing{100, 1, 1};
  FitViewToModel(500, 400, 1);                             // back in the middle
  const int withPoints = restUntilFirstStep(&drawing, 4);  // moved 3 pixels: a new rest
  EXPECT_GE(withPoints, 380);
  EXPECT_LE(withPoints, 400);
  // Inside the view, off, or during a drag: nothing.
  EXPECT_FALSE(AutoPanAtViewEdge({250, 200}));
  ViewOperation drag{12, 18};
  ViewInput().current = [&drag]() -> const ViewOperation* { return &drag; };
  EXPECT_FALSE(AutoPanAtViewEdge({1, 200}));
  ViewInput().current = nullptr;
  Model().project.autoPan = 0;
  EXPECT_FALSE(AutoPanAtViewEdge({1, 200}));
  SetClock(nullptr);
}

}  // namespace

namespace {

// The render tool on the sample building saved as a project: every node it reports lies on a
// pixel of the node colour in the BMP it wrote, read by ImageMagick.
TEST_F(ViewTest, RenderToolDrawsASavedProject) {
  BuildSampleBuilding();
  SetJob("SAMPLE");
  ASSERT_EQ(SaveProject(false), 1);
  const std::string out = dir + "/sample.bmp";
  const std::string command =
      std::string(VEK_RENDER) + " SAMPLE.PRJ '" + out + "' --size 320x240 --node-positions > nodes.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  DibImage pic;
  ASSERT_TRUE(ReadPictureFile(pic, out.c_str(), 1));
  std::ifstream f("nodes.txt");
  std::string tag;
  int n, x, y, count = 0;
  const bool magick = !std::system("command -v convert >/dev/null 2>&1");
  while (f >> tag) {
    if (tag != "node") {
      std::getline(f, tag);
      continue;
    }
    f >> n >> x >> y;
    ++count;
    EXPECT_EQ(pic.GetPixelColor(x, y), Colour(2)) << "node " << n;
    if (magick && count <= 3)
      EXPECT_EQ(Shell("convert '" + out + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                      "}]' info:"),
                "srgb(255,128,128)");
  }
  EXPECT_EQ(count, 36);
}

}  // namespace

namespace {

// Damaged projects: a node far beyond any structure or not a number, and an element or a region naming
// a node the file lacks. Vek's reader refuses each as incomplete or damaged, and the render tool, which
// opens the file as Vek does, ends with status 1 and that message, never with a signal; the same
// model undamaged loads and draws. Each case is written by the project writer from a model damaged in
// memory, so its bytes are those a damaged file of this version holds.
TEST_F(ViewTest, RenderToolRefusesDamagedProjects) {
  auto ReadText = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto withElements = [] {
    BuildSampleBuildingProject();
    // Beside the frames and the floors: a wall, a plate and a brick on the first storey's nodes.
    WallElement w(1, 2, 11, 10);
    w.thickness = 0.2;
    ASSERT_TRUE(WallData().table.Add(w));
    ShellElement s(2, 3, 12, 11);
    ASSERT_TRUE(ShellData().table.Add(s));
    SolidElement b;
    const int corners[8] = {4, 5, 8, 7, 13, 14, 17, 16};
    b.SetNodes(8, corners);
    ASSERT_TRUE(SolidData().table.Add(b));
  };
  const int missing = 9999;
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"undamaged", [] {}},
      {"a coordinate of 3.4E38", [] { Model().nodes.GetAt(3)->x = 3.4028235e38; }},
      {"a coordinate that is not a number", [] { Model().nodes.GetAt(5)->z = std::nan(""); }},
      {"a region naming a missing node", [&] { RegionData().regions.front().nodes.push_back(missing); }},
      {"a region outline naming a missing node", [&] { RegionData().regions.front().outline.nodes.back() = missing; }},
      {"a wall naming a missing node", [&] { WallData().table.GetAt(0)->nodes[2] = missing; }},
      {"a shell naming a missing node", [&] { ShellData().table.GetAt(0)->nodes[1] = missing; }},
      {"a solid naming a missing node", [&] { SolidData().table.GetAt(0)->nodes[7] = missing; }},
      {"a beam-column naming a missing node", [&] { FrameData().table.GetAt(0)->nodeJ = missing; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearModel(Model());
    withElements();
    ASSERT_FALSE(RegionData().regions.empty());
    c.damage();
    SetJob("BAD");
    ASSERT_EQ(SaveProject(false), 1);
    const bool damaged = std::string(c.what) != "undamaged";
    // Vek's reader, in this process.
    ui().Clear();
    EXPECT_EQ(LoadProjectEx(), damaged ? LoadOutcome::BodyFailed : LoadOutcome::Loaded);
    if (damaged) {
      ASSERT_FALSE(ui().messages.empty());
      EXPECT_EQ(ui().messages.front(), "项目文件不完整或已经损坏, 无法读取!");
    }
    // The render tool, a program of its own.
    const std::string command =
        std::string(VEK_RENDER) + " BAD.PRJ '" + dir + "/bad.bmp' --size 320x240 > render.txt 2>&1";
    const int st = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(st)) << ReadText("render.txt");
    EXPECT_EQ(WEXITSTATUS(st), damaged ? 1 : 0) << ReadText("render.txt");
    if (damaged) {
      EXPECT_NE(ReadText("render.txt").find("cannot read BAD.PRJ"), std::string::npos) << ReadText("render.txt");
    }
  }
}

// Lines to points far off the view, as a deep zoom or an extreme coordinate projects them: the
// projection holds them within the pixel range and the rasterizer clips them to its reach first, so a
// line from the window to a point half a billion pixels away takes as many pixels as the reach allows and
// keeps its pixels within the window.
TEST(ViewGeometry, FarLinesAreClippedBeforeTheyAreRasterized) {
  EXPECT_EQ(PixelOf(3.4e38), kPixelLimit);
  EXPECT_EQ(PixelOf(-3.4e38), -kPixelLimit);
  EXPECT_EQ(PixelOf(std::nan("")), -kPixelLimit);
  EXPECT_EQ(PixelOf(-12.7), -12);
  std::vector<PixelPt> near, far;
  RasterizeLine({10, 20}, {300, 120}, near, true);
  // The same line run on for half a billion pixels: the pixels within the window are the same ones.
  const double k = 5e8 / 290.0;
  RasterizeLine({10, 20}, {PixelOf(10 + 290 * k), PixelOf(20 + 100 * k)}, far, true);
  EXPECT_LE(far.size(), size_t(2 * kLineReach + 2));
  for (size_t i = 0; i < near.size(); ++i) {
    EXPECT_NEAR(far[i].x, near[i].x, 1) << i;
    EXPECT_NEAR(far[i].y, near[i].y, 1) << i;
  }
  std::vector<PixelPt> off;
  RasterizeLine({-kPixelLimit, -kPixelLimit}, {-kPixelLimit, kPixelLimit}, off, true);  // wholly beyond the reach
  EXPECT_TRUE(off.empty());
  std::vector<PixelPt> cut;
  RasterizeLine({-kPixelLimit, 50}, {kPixelLimit, 50}, cut, true);  // across the window
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.front().x, -kLineReach);
  EXPECT_EQ(cut.back().x, kLineReach);
  for (const PixelPt& p : cut) EXPECT_EQ(p.y, 50);
}

}  // namespace
