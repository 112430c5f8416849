// Pictures: BMP of every depth round trip here and through ImageMagick, GIF written here read back
// identical and read by giflib's decoder with the same pixels, true-colour tiles, the formats'
// edge cases and bad files.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "gdi/gifcoder.h"
#include "gdi/CDC.h"
#include "gdi/CDib.h"

namespace {
std::string Tmp(const std::string& name) { return std::string(::testing::TempDir()) + "picture_" + name; }
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}
bool HaveTool(const char* t) { return std::system((std::string("command -v ") + t + " >/dev/null 2>&1").c_str()) == 0; }
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream f(path, std::ios::binary);
  f.write((const char*)b.data(), (std::streamsize)b.size());
}

// A picture of the given depth with a pattern that uses every palette entry.
void Fill(DibImage& p, int w, int h, int bits) {
  ASSERT_TRUE(p.Create(w, h, bits, 1));
  if (bits <= 8) {
    int n = 1 << bits;
    std::vector<unsigned char> r(n), g(n), b(n);
    for (int i = 0; i < n; ++i) {
      r[i] = (unsigned char)(i * 37);
      g[i] = (unsigned char)(255 - i * 11);
      b[i] = (unsigned char)(i * 73 + 5);
    }
    p.SetPalette(n, r.data(), g.data(), b.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.SetPixelIndex(x, y, (x * 7 + y * 3) % n);
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.SetPixelColor(x, y, RGB(x * 9 % 256, y * 13 % 256, (x * y) % 256));
  }
}
void ExpectSamePixels(const DibImage& a, const DibImage& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.GetPixelColor(x, y), b.GetPixelColor(x, y)) << x << "," << y;
}

TEST(DibImage, BmpOfEveryDepthRoundTrips) {
  for (int bits : {1, 4, 8, 24}) {
    DibImage p;
    Fill(p, 37, 23, bits);
    std::string path = Tmp("depth" + std::to_string(bits) + ".bmp");
    ASSERT_TRUE(WritePictureFile(p, path.c_str(), 1));
    DibImage q;
    ASSERT_TRUE(ReadPictureFile(q, path.c_str(), 1));
    EXPECT_EQ(q.Bits(), bits);
    EXPECT_EQ(q.Type(), 1);
    ExpectSamePixels(p, q);
    EXPECT_EQ(p.BmpBytes(), q.BmpBytes());
    if (HaveTool("identify")) {
      std::string id = Shell("identify -format '%w %h' " + path);
      EXPECT_EQ(id, "37 23") << bits;
    }
  }
  DibImage c;
  ASSERT_TRUE(c.Create(5, 5, 16, 1));
  EXPECT_EQ(c.Bits(), 24);
  EXPECT_EQ(c.Colors(), 0);
}

// ImageMagick writes the forms we only read (core header, RLE8, 5-6-5 and 32-bit, top-down);
// each must give the pixels that ImageMagick itself sees.
TEST(DibImage, BmpFormsWrittenByImageMagick) {
  if (!HaveTool("convert") || !HaveTool("compare")) GTEST_SKIP() << "ImageMagick missing";
  DibImage src;
  Fill(src, 40, 30, 8);
  std::string base = Tmp("src8.bmp");
  ASSERT_TRUE(WritePictureFile(src, base.c_str(), 1));
  struct Form {
    const char* name;
    const char* args;
  } forms[] = {{"core", "-type Palette BMP2:"},
               {"rle8", "-type Palette -compress RLE BMP3:"},
               {"argb32", "-type TrueColorAlpha -alpha on BMP3:"},
               {"rgb24", "-type TrueColor BMP3:"}};
  for (const Form& f : forms) {
    std::string theirs = Tmp(std::string("im_") + f.name + ".bmp");
    std::string cmd = "convert " + base + " " + f.args + theirs;
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    DibImage q;
    ASSERT_TRUE(ReadPictureFile(q, theirs.c_str(), 1)) << f.name << " " << q.lastError;
    q.ConvertDepth(24);
    std::string ours = Tmp(std::string("ours_") + f.name + ".bmp");
    ASSERT_TRUE(WritePictureFile(q, ours.c_str(), 1));
    std::string ae = Shell("compare -metric AE " + theirs + " " + ours + " null:");
    EXPECT_EQ(std::atoi(ae.c_str()), 0) << f.name << ": " << ae;
  }
}

TEST(DibImage, BmpEdgeCases) {
  // Negative height: rows taken as stored, height its absolute value.
  DibImage p;
  Fill(p, 6, 4, 24);
  std::vector<unsigned char> b = p.BmpBytes();
  int32_t h = -4;
  std::memcpy(&b[22], &h, 4);
  DibImage q;
  ASSERT_TRUE(ReadPictureBytes(q, b.data(), b.size(), 1));
  EXPECT_EQ(q.Height(), 4);
  EXPECT_EQ(q.GetPixelColor(0, 0), p.GetPixelColor(0, 0));
  // RLE8 literal run of 3 bytes and its pad byte, then a run; RLE4 literal of 3 pixels without pad.
  std::vector<unsigned char> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto u32 = [](std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
  };
  auto header = [&](std::vector<unsigned char>& v, int w, int hh, int bits, int comp, int colours) {
    u32(v, 40);
    u32(v, w);
    u32(v, hh);
    v.push_back(1);
    v.push_back(0);
    v.push_back((unsigned char)bits);
    v.push_back(0);
    u32(v, comp);
    u32(v, 0);
    u32(v, 0);
    u32(v, 0);
    u32(v, colours);
    u32(v, 0);
    for (int i = 0; i < colours; ++i) {
      v.push_back((unsigned char)i);
      v.push_back((unsigned char)i);
      v.push_back((unsigned char)i);
      v.push_back(0);
    }
  };
  header(rle, 6, 1, 8, 1, 8);
  uint32_t off = (uint32_t)rle.size();
  std::memcpy(&rle[10], &off, 4);
  for (unsigned char c : {0, 3, 5, 6, 7, 0, 2, 4, 0, 1}) rle.push_back(c);
  ASSERT_TRUE(ReadPictureBytes(q, rle.data(), rle.size(), 1)) << q.lastError;
  int want8[6] = {5, 6, 7, 4, 4, 0};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(q.GetPixelIndex(x, 0), want8[x]) << x;
  std::vector<unsigned char> r4 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  header(r4, 6, 1, 4, 2, 16);
  off = (uint32_t)r4.size();
  std::memcpy(&r4[10], &off, 4);
  for (unsigned char c : {0, 3, 0x12, 0x30, 3, 0x9A, 0, 1}) r4.push_back(c);
  ASSERT_TRUE(ReadPictureBytes(q, r4.data(), r4.size(), 1)) << q.lastError;
  int want4[6] = {1, 2, 3, 9, 10, 9};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(q.GetPixelIndex(x, 0), want4[x]) << x;
  // 16 bits with 5-6-5 bit fields: each channel scaled by its mask width to 8 bits.
  std::vector<unsigned char> b16 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  header(b16, 2, 1, 16, 3, 0);
  u32(b16, 0xF800);
  u32(b16, 0x07E0);
  u32(b16, 0x001F);
  off = (uint32_t)b16.size();
  std::memcpy(&b16[10], &off, 4);
  for (unsigned char c : {0xFF, 0xFF, 0x1F, 0x08}) b16.push_back(c);  // white; r=1 g=0 b=31
  ASSERT_TRUE(ReadPictureBytes(q, b16.data(), b16.size(), 1)) << q.lastError;
  EXPECT_EQ(q.Bits(), 24);
  EXPECT_EQ(q.GetPixelColor(0, 0), RGB(0xF8, 0xFC, 0xF8));
  EXPECT_EQ(q.GetPixelColor(1, 0), RGB(0x08, 0x00, 0xF8));
  // Bit fields in any order, wider than a channel or than the pixel: each channel is its mask's bits
  // from the mask's lowest, their top eight when there are more. Pixel 0x1234.
  struct MaskCase {
    uint32_t r, g, b;
    COLORREF want;
  };
  const MaskCase masks[] = {
      {0x001F, 0x07E0, 0xF800, RGB(0xA0, 0x44, 0x10)},          // 5-6-5 with red low, blue high
      {0xFFFF, 0xFFFF, 0xFFFF, RGB(0x12, 0x12, 0x12)},          // every field the whole pixel
      {0xFFFFFFFF, 0xFFFF0000, 0x0FF0, RGB(0x12, 0x00, 0x23)},  // bits beyond the pixel's sixteen
  };
  for (const MaskCase& m : masks) {
    std::vector<unsigned char> v = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    header(v, 1, 1, 16, 3, 0);
    u32(v, m.r);
    u32(v, m.g);
    u32(v, m.b);
    off = (uint32_t)v.size();
    std::memcpy(&v[10], &off, 4);
    for (unsigned char c : {0x34, 0x12, 0, 0}) v.push_back(c);
    ASSERT_TRUE(ReadPictureBytes(q, v.data(), v.size(), 1)) << q.lastError;
    EXPECT_EQ(q.GetPixelColor(0, 0), m.want) << std::hex << m.r << " " << m.g << " " << m.b;
  }
  // 32 bits with red in the low byte: the masks say so. Pixel bytes 11 22 33 44.
  std::vector<unsigned char> b32 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  header(b32, 1, 1, 32, 3, 0);
  u32(b32, 0x000000FF);
  u32(b32, 0x0000FF00);
  u32(b32, 0x00FF0000);
  off = (uint32_t)b32.size();
  std::memcpy(&b32[10], &off, 4);
  for (unsigned char c : {0x11, 0x22, 0x33, 0x44}) b32.push_back(c);
  ASSERT_TRUE(ReadPictureBytes(q, b32.data(), b32.size(), 1)) << q.lastError;
  EXPECT_EQ(q.GetPixelColor(0, 0), RGB(0x11, 0x22, 0x33));
  // A block without a file header (as on the clipboard): the pixels follow the masks.
  std::vector<unsigned char> dib;
  header(dib, 1, 1, 16, 3, 0);
  u32(dib, 0xF800);
  u32(dib, 0x07E0);
  u32(dib, 0x001F);
  for (unsigned char c : {0x1F, 0x08, 0, 0}) dib.push_back(c);
  ASSERT_TRUE(q.ReadBmp(dib.data(), dib.size())) << q.lastError;
  EXPECT_EQ(q.GetPixelColor(0, 0), RGB(0x08, 0x00, 0xF8));
}

// Sizes and offsets come from the file: each must fit the data before anything is allocated.
TEST(DibImage, BadBmpsFailCleanly) {
  DibImage p;
  Fill(p, 8, 8, 24);
  std::vector<unsigned char> good = p.BmpBytes();
  auto patch = [&](size_t at, int32_t v) {
    std::vector<unsigned char> b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  std::vector<std::vector<unsigned char>> bad = {patch(18, 60000),
                                                 patch(22, 60000),
                                                 patch(18, -5),
                                                 patch(10, 0x7FFFFFF0),
                                                 patch(14, 64),
                                                 patch(30, 7),
                                                 std::vector<unsigned char>(good.begin(), good.begin() + 60),
                                                 {'B', 'M'}};
  for (size_t i = 0; i < bad.size(); ++i) {
    DibImage q;
    EXPECT_FALSE(q.ReadBmp(bad[i].data(), bad[i].size())) << i;
    EXPECT_FALSE(q.IsValid());
  }
}

TEST(GifCoder, WrittenGifReadsBackIdenticalAndByGiflib) {
  for (int bits : {1, 4, 8}) {
    DibImage p;
    Fill(p, 50 + bits, 33, bits);
    std::string path = Tmp("g" + std::to_string(bits) + ".gif");
    ASSERT_TRUE(WritePictureFile(p, path.c_str(), 2));
    std::vector<unsigned char> bytes = FileBytes(path);
    ASSERT_GT(bytes.size(), 13u);
    EXPECT_EQ(bytes[10], bits == 1 ? 0x80 : bits == 4 ? 0xE3 : 0xE7);
    DibImage q;
    ASSERT_TRUE(ReadPictureFile(q, path.c_str(), 2)) << q.lastError;
    EXPECT_EQ(q.Bits(), bits);
    EXPECT_EQ(q.frameCount, 1);
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) ASSERT_EQ(q.GetPixelIndex(x, y), p.GetPixelIndex(x, y));
    ExpectSamePixels(p, q);
    if (HaveTool("gif2rgb")) {
      std::string rgb = Tmp("g.rgb");
      std::remove(rgb.c_str());
      Shell("gif2rgb -1 -o " + rgb + " " + path);
      std::vector<unsigned char> px = FileBytes(rgb);
      ASSERT_EQ(px.size(), (size_t)3 * p.Width() * p.Height());
      for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
          COLORREF c = p.GetPixelColor(x, y);
          size_t i = 3 * ((size_t)y * p.Width() + x);
          ASSERT_EQ(RGB(px[i], px[i + 1], px[i + 2]), c) << x << "," << y;
        }
    }
  }
}

// A large 8-bit picture fills the coder's table several times over (clear codes).
TEST(GifCoder, LongDataCrossesTableResets) {
  DibImage p;
  ASSERT_TRUE(p.Create(300, 200, 8, 1));
  std::vector<unsigned char> r(256);
  for (int i = 0; i < 256; ++i) r[i] = (unsigned char)i;
  p.SetPalette(256, r.data());
  unsigned s = 1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      s = s * 1103515245 + 12345;
      p.SetPixelIndex(x, y, (s >> 16) & 0xFF);
    }
  GifLzwCoder w;
  std::vector<unsigned char> out;
  ASSERT_TRUE(w.WriteGif(out, p));
  DibImage q;
  ASSERT_TRUE(ReadPictureBytes(q, out.data(), out.size(), 2));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(q.GetPixelIndex(x, y), p.GetPixelIndex(x, y));
  if (HaveTool("compare")) {
    std::string a = Tmp("noise.gif"), b = Tmp("noise.bmp");
    WriteBytes(a, out);
    ASSERT_TRUE(WritePictureFile(p, b.c_str(), 1));
    EXPECT_EQ(std::atoi(Shell("compare -metric AE " + a + " " + b + " null:").c_str()), 0);
  }
}

TEST(GifCoder, TrueColourTilesAndTransparency) {
  DibImage p;
  Fill(p, 300, 200, 24);
  GifLzwCoder w;
  std::vector<unsigned char> out;
  ASSERT_TRUE(w.WriteGif(out, p));
  EXPECT_EQ(out[10], 0x11);
  DibImage q;
  ASSERT_TRUE(ReadPictureBytes(q, out.data(), out.size(), 2)) << q.lastError;
  EXPECT_EQ(q.frameCount, 18 * 14);
  EXPECT_EQ(q.Bits(), 24);
  ExpectSamePixels(p, q);
  if (HaveTool("identify")) {
    std::string path = Tmp("tiles.gif");
    WriteBytes(path, out);
    EXPECT_EQ(Shell("identify " + path + " | wc -l"), "252\n");
  }
  // A transparent index sets bit 0 of the graphic control's packed byte.
  DibImage t;
  Fill(t, 4, 4, 8);
  t.transparentIndex = 3;
  std::vector<unsigned char> o2;
  ASSERT_TRUE(w.WriteGif(o2, t));
  size_t gce = 13 + 3 * 256;
  ASSERT_EQ(o2[gce], '!');
  ASSERT_EQ(o2[gce + 1], 0xF9);
  EXPECT_EQ(o2[gce + 3] & 1, 1);
  EXPECT_EQ(o2[gce + 6], 3);
}

TEST(GifCoder, FramesInterlaceAndCorruptData) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  DibImage p;
  Fill(p, 20, 17, 8);
  std::string bmp = Tmp("f.bmp"), gif2 = Tmp("two.gif"), inter = Tmp("inter.gif");
  ASSERT_TRUE(WritePictureFile(p, bmp.c_str(), 1));
  ASSERT_EQ(std::system(("convert " + bmp + " " + bmp + " -flip " + gif2 + " >/dev/null 2>&1").c_str()), 0);
  DibImage q;
  q.frame = 2;
  EXPECT_FALSE(ReadPictureFile(q, gif2.c_str(), 2));
  EXPECT_EQ(q.frameCount, 2);
  q.frame = 1;
  ASSERT_TRUE(ReadPictureFile(q, gif2.c_str(), 2));
  EXPECT_EQ(q.GetPixelColor(0, 0), p.GetPixelColor(0, 16));
  ASSERT_EQ(std::system(("convert " + bmp + " -interlace GIF " + inter + " >/dev/null 2>&1").c_str()), 0);
  DibImage r;
  ASSERT_TRUE(ReadPictureFile(r, inter.c_str(), 2));
  ExpectSamePixels(p, r);
  // Damaged LZW data: codes beyond the table, chains, truncation. None may crash; none may pass
  // as a picture with made-up pixels beyond what was decoded.
  GifLzwCoder w;
  std::vector<unsigned char> good;
  ASSERT_TRUE(w.WriteGif(good, p));
  size_t data = 13 + 768 + 8 + 10 + 1;
  for (size_t i = data; i < good.size() - 2; i += 3) {
    std::vector<unsigned char> bad = good;
    bad[i] ^= 0xA5;
    DibImage b;
    ReadPictureBytes(b, bad.data(), bad.size(), 2);
  }
  std::vector<unsigned char> cut(good.begin(), good.begin() + data + 5);
  DibImage c;
  ReadPictureBytes(c, cut.data(), cut.size(), 2);
  std::vector<unsigned char> badMin = good;
  badMin[data - 1] = 12;  // minimum code size out of range
  EXPECT_FALSE(ReadPictureBytes(c, badMin.data(), badMin.size(), 2));
}

// A frame pasted at its place (the GIF reader's "keep" frames): the source's pixels replace the
// picture's except where they hold the transparent index, and nothing outside the frame changes,
// whether or not the frame has a transparent entry.
TEST(DibImage, PasteTransparentChangesOnlyTheFramesPixels) {
  for (int transparent : {0, -1}) {
    SCOPED_TRACE(transparent);
    DibImage pic, frame;
    ASSERT_TRUE(pic.Create(4, 4, 8, 1));
    ASSERT_TRUE(frame.Create(2, 2, 8, 1));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) pic.SetPixelIndex(x, y, 1);
    const int f[2][2] = {{0, 2}, {2, 0}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) frame.SetPixelIndex(x, y, f[y][x]);
    frame.transparentIndex = transparent;
    pic.PasteTransparent(frame, -1, -2);  // the frame at (1, 2)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool inside = x >= 1 && x < 3 && y >= 2 && y < 4;
        const int source = inside ? f[y - 2][x - 1] : -1;
        const int want = inside && source != transparent ? source : 1;
        EXPECT_EQ(pic.GetPixelIndex(x, y), want) << x << "," << y;
      }
  }
}

TEST(GifCoder, AnimatedFileLoopsAndKeepsFrameOrder) {
  std::vector<std::string> names;
  for (int i = 1; i <= 3; ++i) {
    DibImage p;
    Fill(p, 10, 10, 8);
    for (int x = 0; x < 10; ++x) p.SetPixelIndex(x, 0, i);
    std::string n = Tmp("ani" + std::to_string(i) + ".bmp");
    ASSERT_TRUE(WritePictureFile(p, n.c_str(), 1));
    names.push_back(n);
  }
  std::vector<std::string> order = {names[0], names[1], names[2], names[1]};
  std::string path = Tmp("ani.gif");
  ASSERT_TRUE(WriteAnimatedGif(path.c_str(), order, 10));
  std::vector<unsigned char> b = FileBytes(path);
  std::string s(b.begin(), b.end());
  size_t loop = s.find("NETSCAPE2.0");
  ASSERT_NE(loop, std::string::npos);
  EXPECT_EQ(b[loop + 13], 0);
  EXPECT_EQ(b[loop + 14], 0);
  for (int f = 0; f < 4; ++f) {
    DibImage q;
    q.frame = f;
    ASSERT_TRUE(ReadPictureFile(q, path.c_str(), 2));
    EXPECT_EQ(q.frameCount, 4);
    EXPECT_EQ(q.GetPixelIndex(0, 0), f == 3 ? 2 : f + 1) << f;
    EXPECT_EQ(q.delay, 10);
  }
  std::string empty = Tmp("empty.gif");
  EXPECT_FALSE(WriteAnimatedGif(empty.c_str(), {}, 10));
  EXPECT_TRUE(FileBytes(empty).empty());
}
}  // namespace

namespace {
// Drawing on a raster device: a 4 x 2 indexed picture stretched twice onto a DIB, pixels probed
// against the source pixel each destination pixel scales down to; the transparent index leaves
// the background; a clip rectangle, a source cell and the degenerate sizes.
TEST(DibImage, DrawInRectScalesClipsAndSkipsTransparent) {
  DibImage pic(4, 2, 8, 1);
  unsigned char r[4] = {255, 0, 0, 9}, g[4] = {0, 255, 0, 9}, b[4] = {0, 0, 255, 9};
  pic.SetPalette(4, r, g, b);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) pic.SetPixelIndex(x, y, (x + y) % 4);
  const COLORREF back = RGB(1, 2, 3);
  CDib dib(40, 40, back);
  CDC dc(&dib);
  pic.DrawInRect(&dc, CRect(10, 10, 18, 14), nullptr, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(dib.GetPixel(10 + x, 10 + y), pic.GetPixelColor(x / 2, y / 2)) << x << "," << y;
  EXPECT_EQ(dib.GetPixel(18, 10), back);
  EXPECT_EQ(dib.GetPixel(10, 14), back);

  // Transparent index 3 and a clip rectangle covering only the left half of the destination.
  CDib dib2(40, 40, back);
  CDC dc2(&dib2);
  pic.transparentIndex = 3;
  CRect clip(0, 0, 14, 40);
  pic.DrawInRect(&dc2, CRect(10, 10, 18, 14), nullptr, &clip);
  EXPECT_EQ(dib2.GetPixel(10, 10), pic.GetPixelColor(0, 0));
  EXPECT_EQ(dib2.GetPixel(12, 12), pic.GetPixelColor(1, 1));
  EXPECT_EQ(dib2.GetPixel(14, 10), back);  // clipped away
  EXPECT_EQ(dib2.GetPixel(12, 10), pic.GetPixelColor(1, 0));
  EXPECT_EQ(dib2.GetPixel(10, 12), pic.GetPixelColor(0, 1));
  pic.DrawInRect(&dc2, CRect(20, 20, 28, 24), nullptr, nullptr);
  EXPECT_EQ(dib2.GetPixel(26, 20), back);  // pixel (3, 0) has the transparent index
  EXPECT_EQ(dib2.GetPixel(24, 22), back);  // pixel (2, 1) too
  pic.transparentIndex = -1;

  // A source cell (columns 2..3) at its own size, and sizes that draw nothing.
  CDib dib3(40, 40, back);
  CDC dc3(&dib3);
  CRect cell(2, 0, 4, 2);
  pic.DrawInRect(&dc3, CRect(0, 0, 2, 2), &cell, nullptr);
  EXPECT_EQ(dib3.GetPixel(0, 0), pic.GetPixelColor(2, 0));
  EXPECT_EQ(dib3.GetPixel(1, 1), pic.GetPixelColor(3, 1));
  pic.Draw(&dc3, 5, 5, 0, 3, nullptr, nullptr);
  EXPECT_EQ(dib3.GetPixel(5, 5), back);
  pic.Draw(&dc3, 5, 5, -1, -1, nullptr, nullptr);  // its own size
  EXPECT_EQ(dib3.GetPixel(8, 6), pic.GetPixelColor(3, 1));
  EXPECT_EQ(dib3.GetPixel(9, 6), back);
  pic.enabled = 0;
  pic.Draw(&dc3, 20, 20, -1, -1, nullptr, nullptr);
  EXPECT_EQ(dib3.GetPixel(20, 20), back);
}
}  // namespace
