// Pictures of the view and the animated GIF, read back by independent readers: ImageMagick for
// the still pictures (size and probed pixels), ImageMagick and giflib for the animation (frame
// count, order, delay and the endless loop).
#include <array>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "view/Animation.h"
#include "view/PictureExport.h"
#include "view/tests/SceneFixture.h"
#include "gdi/CDib.h"
#include "msg/CWnd.h"
#include "ui/clipboard.h"

using scenefx::SceneTest;
namespace fs = std::filesystem;

namespace {

const COLORREF kBack = RGB(10, 20, 30);

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The colour of one pixel as ImageMagick reads it; -1 when it cannot.
long Probe(const std::string& file, int x, int y) {
  const std::string out = Shell("convert '" + file + "' -layers flatten -crop 1x1+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
  const size_t hash = out.find("  #");  // after the pixel's position; the heading line starts with '#' too
  if (hash == std::string::npos || out.size() < hash + 9) return -1;
  return std::stol(out.substr(hash + 3, 6), nullptr, 16);  // 0xRRGGBB
}

long Rgb(COLORREF c) { return (long(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

bool Close(long a, long b, int tol) {
  for (int s : {0, 8, 16})
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
  return true;
}

}  // namespace

// The rendered sample building in every still format: the size, the background and a member pixel
// as ImageMagick reads them; the view's bitmap is the same before and after.
TEST_F(SceneTest, StillPicturesOfTheViewReadBackByImageMagick) {
  if (!Have("convert") || !Have("identify")) GTEST_SKIP() << "ImageMagick missing";
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaSettings().colors.colorBack = kBack;
  ASSERT_TRUE(scene.Render(320, 240));
  const CDib& bmp = scene.Bitmap();
  // A member pixel: the middle of the first frame member through the view transform.
  const PostaModelStore& m = ModelStore();
  const bool steel = m.frames.GetCount() == 0;
  ASSERT_GT(steel ? m.sframes.GetCount() : m.frames.GetCount(), 0);
  const int nodeI = steel ? m.sframes.GetAt(0)->nodeI : m.frames.GetAt(0)->nodeI;
  const int nodeJ = steel ? m.sframes.GetAt(0)->nodeJ : m.frames.GetAt(0)->nodeJ;
  const COLORREF memberColour = steel ? PostaSettings().colors.Of(30) : PostaSettings().colors.Of(3);
  double p[3], q[3];
  DisplacedPosition(*m.nodes.Lookup(nodeI), p);
  DisplacedPosition(*m.nodes.Lookup(nodeJ), q);
  const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
  int mx = 0, my = 0;
  Project(mid, mx, my);
  bool found = false;
  for (int dy = -1; dy <= 1 && !found; ++dy)
    for (int dx = -1; dx <= 1 && !found; ++dx) {
      if (bmp.GetPixel(mx + dx, my + dy) == memberColour) mx += dx, my += dy, found = true;
    }
  ASSERT_TRUE(found) << "no member pixel near " << mx << "," << my;
  const std::vector<uint32_t> before(bmp.Bits(), bmp.Bits() + size_t(bmp.Width()) * bmp.Height());

  struct Case {
    int cmd;
    const char* name;
    bool exact;
  };
  for (const Case& c : {Case{kCmdSaveBmp, "v.bmp", true}, Case{kCmdSaveGif, "v.gif", true},
                        Case{kCmdSavePng, "v.PNG", true}, Case{kCmdSaveJpg, "v.jpg", false}}) {
    const std::string file = (dir / c.name).string();
    ThePostaUi().status = "";
    ASSERT_EQ(ExportPicture(bmp, c.cmd, file), 1) << c.name;
    EXPECT_EQ(std::string(ThePostaUi().status), "图形输出完毕！");
    // The true-colour GIF is a mosaic of tiles on a 320 x 240 screen: the canvas size counts.
    EXPECT_EQ(Shell("identify -format '%W %H' '" + file + "[0]'"), "320 240") << c.name;
    EXPECT_TRUE(Close(Probe(file, 2, 2), Rgb(kBack), c.exact ? 0 : 6)) << c.name;
    if (c.exact) {
      EXPECT_EQ(Probe(file, mx, my), Rgb(memberColour)) << c.name;
    }
    // The bitmap stays intact for the next paint.
    ASSERT_TRUE(std::equal(before.begin(), before.end(), bmp.Bits())) << c.name;
  }
  // SavePicture (the render tool's) chooses the coder by the extension.
  ASSERT_TRUE(SavePicture(bmp, (dir / "tool.jpeg").string()));
  EXPECT_EQ(Shell("identify -format '%m' '" + (dir / "tool.jpeg").string() + "'"), "JPEG");
  EXPECT_TRUE(ThePostaUi().messages.empty());
}

// A coder that cannot write reports it: no "done" status, a message box with the path, no file;
// a cancelled dialog does nothing.
TEST_F(SceneTest, PictureCoderErrorsAreReported) {
  CDib dib(16, 8, RGB(1, 2, 3));
  for (int cmd : {kCmdSaveBmp, kCmdSaveGif, kCmdSavePng, kCmdSaveJpg}) {
    ThePostaUi().messages.clear();
    ThePostaUi().status = "";
    const std::string file = (dir / "no-such-folder" / "p.x").string();
    EXPECT_EQ(ExportPicture(dib, cmd, file), 0) << cmd;
    EXPECT_EQ(std::string(ThePostaUi().status), "图形文件输出失败！") << cmd;
    ASSERT_EQ(ThePostaUi().messages.size(), 1u) << cmd;
    EXPECT_NE(std::string(ThePostaUi().messages[0]).find(file), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
    ThePostaUi().status = "";
    EXPECT_EQ(ExportPicture(dib, cmd, ""), 0);  // cancelled
    EXPECT_EQ(std::string(ThePostaUi().status), "");
  }
  // An empty picture is refused by every coder.
  std::string error;
  for (int format : {kPictureBmp, kPictureGif, kPicturePng, kPictureJpg}) {
    EXPECT_FALSE(WritePicture(CDib(), (dir / "empty").string(), format, &error)) << format;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "empty"));
  }
  EXPECT_STREQ(PictureDialogFor(kCmdSavePng)->proposedName, "图片1.PNG");
  EXPECT_STREQ(PictureDialogFor(kCmdSaveAnimatedGif)->filter, "GIF动画文件(*.gif)|*.gif||");
  EXPECT_EQ(PictureDialogFor(kCmdCopyBitmap), nullptr);
}

TEST(AnimatedGif, FrameOrderAndDelay) {
  TheResultDisplay().tempFolder = "/t/";
  const std::vector<std::string> four = AnimatedGifFrameNames(4);
  EXPECT_EQ(four, (std::vector<std::string>{"/t/~ani_tmp.1", "/t/~ani_tmp.2", "/t/~ani_tmp.3", "/t/~ani_tmp.4",
                                            "/t/~ani_tmp.3", "/t/~ani_tmp.2"}));
  EXPECT_TRUE(AnimatedGifFrameNames(1).empty());
  EXPECT_TRUE(AnimatedGifFrameNames(0).empty());
  EXPECT_EQ(AnimatedGifDelay(105), 10);
  EXPECT_EQ(AnimatedGifDelay(0), 0);
  TheResultDisplay().tempFolder.clear();
  // A swing of one frame shows that frame as a still picture.
  for (int f = 0, k = 0; k < 5; ++k) EXPECT_EQ(std::abs(f = NextAnimationFrame(3, 1, f)), 1);
}

// Mode 1 of the sample building animated in 4 frames: 6 pictures in the order 1 2 3 4 3 2, each for
// 10 hundredths of a second, looping forever, read back by ImageMagick and giflib.
TEST_F(SceneTest, AnimatedGifOfAModeReadBackByGiflibAndImageMagick) {
  if (!Have("convert") || !Have("identify") || !Have("gifbuild")) GTEST_SKIP() << "ImageMagick or giflib missing";
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaSettings().colors.colorBack = kBack;
  DisplayOptions& o = PostaSettings().options;
  o.picD = 4;
  o.timeG = 105;
  o.curMode = 1;
  scene.SetSize(200, 150);
  ASSERT_TRUE(TheResultDisplay().deformed.ShowMode(true));
  ASSERT_EQ(TheResultDisplay().deformed.frameCount, 4);
  const std::string file = (dir / "mode.gif").string();
  ThePostaUi().status = "";
  ASSERT_EQ(ExportAnimatedGif(file), 1);
  EXPECT_EQ(std::string(ThePostaUi().status), "图形输出完毕！");
  EXPECT_EQ(Shell("identify -format '%T ' '" + file + "'"), "10 10 10 10 10 10 ");
  EXPECT_EQ(Shell("identify -format '%[w]x%[h] ' '" + file + "[0]'"), "200x150 ");
  // Frame j and frame 6 - j are the same picture; neighbours differ.
  std::array<std::string, 6> sums;
  for (int j = 0; j < 6; ++j)
    sums[size_t(j)] = Shell("convert '" + file + "[" + std::to_string(j) + "]' -depth 8 rgb:- | md5sum");
  EXPECT_EQ(sums[1], sums[5]);
  EXPECT_EQ(sums[2], sums[4]);
  for (int j = 0; j < 5; ++j) EXPECT_NE(sums[size_t(j)], sums[size_t(j + 1)]) << j;
  // giflib: six images, each after a graphics control block of delay 10, and the endless loop.
  const std::string dump = Shell("gifbuild -d '" + file + "' 2>&1");
  size_t images = 0;
  for (size_t at = 0; (at = dump.find("\nimage #", at)) != std::string::npos; ++at) ++images;
  EXPECT_EQ(images, 6u) << dump.substr(0, 2000);
  EXPECT_NE(dump.find("delay 10"), std::string::npos) << dump.substr(0, 2000);
  EXPECT_NE(dump.find("netscape loop 0"), std::string::npos) << dump.substr(0, 2000);
}

// A one-picture animation cannot make an animated GIF: failure is reported (no "done"), and the
// file the writer created stays empty.
TEST_F(SceneTest, AnimatedGifOfOnePictureIsAFailure) {
  for (int n : {0, 1}) {
    TheResultDisplay().deformed.frameCount = static_cast<int16_t>(n);
    const std::string file = (dir / ("one" + std::to_string(n) + ".gif")).string();
    ThePostaUi().messages.clear();
    ThePostaUi().status = "";
    EXPECT_EQ(ExportAnimatedGif(file), 0);
    EXPECT_EQ(std::string(ThePostaUi().status), "图形文件输出失败！");
    EXPECT_EQ(ThePostaUi().messages.size(), 1u);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
  }
  TheResultDisplay().deformed.frameCount = 0;
}

// Command 32882: the view's bitmap on the clipboard as a 24-bit DIB with the same pixels (read
// from the clipboard's block by hand), "图形输出完毕！"; without a main window nothing is copied.
TEST_F(SceneTest, BitmapCopiedToTheClipboard) {
  PostaSettings().colors.colorBack = kBack;
  ASSERT_TRUE(scene.Render(33, 20));  // a width whose 24-bit rows need padding
  CDib& bmp = const_cast<CDib&>(scene.Bitmap());
  bmp.SetPixel(0, 0, RGB(200, 100, 50));  // top left
  bmp.SetPixel(32, 19, RGB(1, 2, 250));   // bottom right
  CWnd main;
  main.CreateHandle(nullptr, 1, WndKind::Generic);
  ThePostaUi().status = "";
  ASSERT_EQ(CopyPictureToClipboard(bmp, main.m_hWnd), 1);
  EXPECT_EQ(std::string(ThePostaUi().status), "图形输出完毕！");
  const std::vector<uint8_t>* dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, dib->data() + at, 4);
    return v;
  };
  ASSERT_GE(dib->size(), 40u);
  EXPECT_EQ(i32(0), 40);
  EXPECT_EQ(i32(4), 33);
  EXPECT_EQ(i32(8), 20);
  EXPECT_EQ((*dib)[14], 24);
  const size_t stride = (33 * 3 + 3) & ~size_t(3), rows = 40 + 4 * size_t(i32(32));
  ASSERT_EQ(dib->size(), rows + stride * 20);
  // Bottom row first; blue, green, red.
  auto px = [&](int x, int y) {
    const uint8_t* p = dib->data() + rows + stride * size_t(19 - y) + 3 * size_t(x);
    return RGB(p[2], p[1], p[0]);
  };
  EXPECT_EQ(px(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(px(32, 19), RGB(1, 2, 250));
  EXPECT_EQ(px(5, 5), bmp.GetPixel(5, 5));
  main.DestroyWindow();
  ThePostaUi().status = "";
  EXPECT_EQ(CopyPictureToClipboard(bmp, main.m_hWnd), 0);
  EXPECT_EQ(CopyPictureToClipboard(bmp, 0), 0);
  EXPECT_EQ(std::string(ThePostaUi().status), "");
  EXPECT_TRUE(ThePostaUi().messages.empty());
}
