// The metafile recording contexts, enhanced and Windows: their byte streams read back by the
// test's own readers (record walk, header fields, strokes, texts), a record's golden bytes, the
// file output with its failures (no half file, the target untouched), and a Windows metafile file
// converted by libwmf's wmf2svg where it is installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "platform/tests/emfread.h"
#include "gdi/metafile.h"
#include "gdi/winmetafile.h"
#include "platform/tests/wmfread.h"

namespace fs = std::filesystem;

namespace {
// A small drawing touching every kind of record the context writes.
void DrawSample(CDC& dc) {
  CPen red(PS_SOLID, 2, RGB(255, 0, 0)), blue(PS_DASH, 1, RGB(0, 0, 255));
  CBrush green(RGB(0, 255, 0));
  CFont font;
  font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  CPen* oldPen = dc.SelectObject(&red);
  dc.MoveTo(10, 20);
  dc.LineTo(30, 40);
  dc.LineTo(50, 40);
  dc.SelectObject(&blue);
  const CPoint line[3] = {{0, 0}, {100, 0}, {100, 50}};
  dc.Polyline(line, 3);
  CBrush* oldBrush = dc.SelectObject(&green);
  const CPoint tri[3] = {{5, 5}, {15, 5}, {10, 12}};
  dc.Polygon(tri, 3);
  dc.Rectangle(60, 60, 80, 70);
  dc.Ellipse(-4, 200, 4, 208);
  dc.SetPixel(7, 8, RGB(1, 2, 3));
  dc.FillSolidRect(CRect(0, 0, 3, 3), RGB(9, 9, 9));
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(20, 100, "节点 12");
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

fs::path TempDir(const char* tag) {
  fs::path d = fs::temp_directory_path() / ("kavel_emf_" + std::string(tag) + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(MetaFile, RecordsReadBackByLayout) {
  CMetaFileDC dc;
  ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, "EMF"));
  DrawSample(dc);
  HENHMETAFILE h = dc.Close();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->path.empty());
  const emfread::Metafile m = emfread::Read(h->bytes);
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.description, std::u16string(u"EMF\0\0", 5));
  // Two line segments from the pen moves, two polyline edges.
  ASSERT_EQ(m.segments.size(), 4u);
  EXPECT_EQ((std::vector<int>{m.segments[0].x1, m.segments[0].y1, m.segments[0].x2, m.segments[0].y2}),
            (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(m.segments[1].x1, 30);
  EXPECT_EQ(m.segments[3].x2, 100);
  EXPECT_EQ(m.segments[3].y2, 50);
  EXPECT_EQ(m.polygons, 1);
  ASSERT_EQ(m.texts.size(), 1u);
  EXPECT_EQ(m.texts[0], u"节点 12");
  EXPECT_EQ(m.counts.at(43), 1);  // rectangle
  EXPECT_EQ(m.counts.at(42), 1);  // ellipse
  EXPECT_EQ(m.counts.at(15), 1);  // pixel
  // Pens: red, blue, then the old (stock) pen again: three made, each earlier one deleted after
  // its successor was selected; brushes and fonts likewise.
  EXPECT_EQ(m.counts.at(38), 3);
  EXPECT_EQ(m.counts.at(39), 2);
  EXPECT_EQ(m.counts.at(82), 2);
  EXPECT_EQ(m.counts.at(37), 7);
  EXPECT_EQ(m.counts.at(40), 4);
  EXPECT_GE(m.handles, 4u);
  // Bounds: inclusive pixels of everything drawn (the ellipse reaches x = -4 and y = 207).
  EXPECT_EQ(m.bounds[0], -4);
  EXPECT_EQ(m.bounds[1], 0);
  EXPECT_EQ(m.bounds[3], 207);
  // The LINETO record byte for byte: type 54, size 16, x, y.
  const uint8_t lineTo[16] = {54, 0, 0, 0, 16, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
  auto it = std::search(h->bytes.begin(), h->bytes.end(), std::begin(lineTo), std::end(lineTo));
  EXPECT_NE(it, h->bytes.end());
  DeleteEnhMetaFile(h);
}

TEST(MetaFile, FileWrittenWholeOrNotAtAll) {
  const fs::path dir = TempDir("file");
  CDib dib;
  dib.Create(320, 200);
  CDC ref(&dib);
  const CRect frame(0, 0, 320, 200);
  {
    // Written, renamed into place, no scratch file left; the frame in 0.01 mm at 96 pixels/inch.
    CMetaFileDC dc;
    const fs::path out = dir / "a.emf";
    ASSERT_TRUE(dc.CreateEnhanced(&ref, out.string().c_str(), &frame, "EMFfile"));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 320);
    DrawSample(dc);
    HENHMETAFILE h = dc.Close();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Slurp(out), h->bytes);
    const emfread::Metafile m = emfread::Read(Slurp(out));
    EXPECT_EQ(m.error, "");
    EXPECT_EQ(m.frame[2], 8467);  // 320 px = 84.67 mm
    EXPECT_EQ(m.frame[3], 5292);  // 200 px = 52.92 mm
    DeleteEnhMetaFile(h);
    EXPECT_TRUE(fs::exists(out));  // the handle goes, the file stays
  }
  {
    // A folder that does not exist: refused at the start, nothing made.
    CMetaFileDC dc;
    EXPECT_FALSE(dc.CreateEnhanced(&ref, (dir / "missing" / "b.emf").string().c_str(), &frame, "EMFfile"));
    EXPECT_FALSE(dc.LastError().empty());
  }
  {
    // The target cannot be replaced (it is a folder): Close fails, the scratch file is removed and
    // the target stays as it was.
    const fs::path blocked = dir / "c.emf";
    fs::create_directories(blocked / "inside");
    CMetaFileDC dc;
    ASSERT_TRUE(dc.CreateEnhanced(&ref, blocked.string().c_str(), &frame, "EMFfile"));
    DrawSample(dc);
    EXPECT_EQ(dc.Close(), nullptr);
    EXPECT_FALSE(dc.LastError().empty());
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  }
  {
    // Abandoned without Close: no file.
    auto dc = std::make_unique<CMetaFileDC>();
    ASSERT_TRUE(dc->CreateEnhanced(&ref, (dir / "d.emf").string().c_str(), &frame, "EMFfile"));
    dc->LineTo(5, 5);
    dc.reset();
    EXPECT_FALSE(fs::exists(dir / "d.emf"));
  }
  // Only the written file and the blocking folder remain: no scratch files.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++entries;
    EXPECT_NE(e.path().extension(), ".~wr");
  }
  EXPECT_EQ(entries, 2);
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Windows metafiles

TEST(WinMetaFile, MemoryMetafileReadBackByLayout) {
  CWinMetaFileDC dc;
  ASSERT_TRUE(dc.Create(nullptr, nullptr, CRect(0, 0, 320, 240)));
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 320);
  DrawSample(dc);
  HMETAFILE h = dc.Close();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->path.empty());
  const wmfread::Metafile m = wmfread::Read(h->bytes);
  ASSERT_EQ(m.error, "");
  EXPECT_FALSE(m.placeable);  // a memory metafile (the clipboard's) has none
  EXPECT_EQ(m.type, 1);
  // The same strokes as the enhanced recording: two line segments, two polyline edges.
  ASSERT_EQ(m.segments.size(), 4u);
  EXPECT_EQ((std::vector<int>{m.segments[0].x1, m.segments[0].y1, m.segments[0].x2, m.segments[0].y2}),
            (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(m.segments[3].x2, 100);
  EXPECT_EQ(m.segments[3].y2, 50);
  EXPECT_EQ(m.polygons, 1);
  ASSERT_EQ(m.texts.size(), 1u);
  EXPECT_EQ(m.texts[0], std::string("节点 12"));                                     // GBK bytes, odd length padded
  const std::map<uint16_t, int> expected = {{0x020B, 1}, {0x020C, 1},                // window origin and extent
                                            {0x041B, 1}, {0x0418, 1}, {0x041F, 1},   // rectangle, ellipse, pixel
                                            {0x0A32, 1},                             // the solid rectangle
                                            {0x02FA, 3}, {0x02FC, 2}, {0x02FB, 2},   // pens, brushes, fonts made
                                            {0x012D, 7}, {0x01F0, 4}, {0x0000, 1}};  // selections, deletions, EOF
  for (const auto& [fn, n] : expected) EXPECT_EQ(m.counts.count(fn) ? m.counts.at(fn) : 0, n) << std::hex << fn;
  EXPECT_EQ(m.objects, 4);  // pen, brush and font alive, plus the next pen before the old goes
  // The LINETO record byte for byte: 5 words, function 0x0213, y 40, x 30.
  const uint8_t lineTo[10] = {5, 0, 0, 0, 0x13, 0x02, 40, 0, 30, 0};
  EXPECT_NE(std::search(h->bytes.begin(), h->bytes.end(), std::begin(lineTo), std::end(lineTo)), h->bytes.end());
  // The clipboard's picture: mapping mode 1, the extents, the metafile after the block.
  const std::vector<uint8_t> pict = MetafilePictureBlock(*h, 320, 240);
  ASSERT_EQ(pict.size(), 16 + h->bytes.size());
  EXPECT_EQ(wmfread::U32(pict, 0), 1u);
  EXPECT_EQ(wmfread::U32(pict, 4), 320u);
  EXPECT_EQ(wmfread::U32(pict, 8), 240u);
  EXPECT_TRUE(std::equal(h->bytes.begin(), h->bytes.end(), pict.begin() + 16));
  DeleteMetaFile(h);
}

TEST(WinMetaFile, FileHasThePlaceableHeaderAndConverts) {
  const fs::path dir = TempDir("wmf");
  CDib dib;
  dib.Create(320, 200);
  CDC ref(&dib);
  const fs::path out = dir / "a.wmf";
  {
    CWinMetaFileDC dc;
    ASSERT_TRUE(dc.Create(&ref, out.string().c_str(), CRect(0, 0, 320, 200)));
    DrawSample(dc);
    HMETAFILE h = dc.Close();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Slurp(out), h->bytes);
    DeleteMetaFile(h);
  }
  const wmfread::Metafile m = wmfread::Read(Slurp(out));
  ASSERT_EQ(m.error, "");
  EXPECT_TRUE(m.placeable);
  EXPECT_EQ(m.type, 2);
  EXPECT_EQ((std::vector<int>{m.bbox[0], m.bbox[1], m.bbox[2], m.bbox[3]}), (std::vector<int>{0, 0, 320, 200}));
  EXPECT_EQ(m.inch, 96);
  {
    // A folder that does not exist: refused at the start; abandoned: no file.
    CWinMetaFileDC dc;
    EXPECT_FALSE(dc.Create(&ref, (dir / "missing" / "b.wmf").string().c_str(), CRect(0, 0, 10, 10)));
    EXPECT_FALSE(dc.LastError().empty());
    auto d2 = std::make_unique<CWinMetaFileDC>();
    ASSERT_TRUE(d2->Create(&ref, (dir / "c.wmf").string().c_str(), CRect(0, 0, 10, 10)));
    d2.reset();
    EXPECT_FALSE(fs::exists(dir / "c.wmf"));
    EXPECT_FALSE(fs::exists(dir / "c.wmf.~wr"));
  }
  // libwmf's converter, a second reader, plays the file: the picture's size and each drawing
  // call come out as SVG elements.
  if (std::system("command -v wmf2svg >/dev/null 2>&1") == 0) {
    const fs::path svg = dir / "a.svg";
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg.string() + "' '" + out.string() + "' 2>/dev/null").c_str()), 0);
    std::ifstream f(svg);
    const std::string text{std::istreambuf_iterator<char>(f), {}};
    auto count = [&](const std::string& tag) {
      int n = 0;
      for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
      return n;
    };
    EXPECT_NE(text.find("<svg width=\"320\" height=\"200\""), std::string::npos);
    EXPECT_EQ(count("<line "), 2);
    EXPECT_EQ(count("<polyline "), 1);
    EXPECT_EQ(count("<polygon "), 1);
    EXPECT_EQ(count("<rect "), 2);  // the rectangle and the solid one
    EXPECT_EQ(count("<ellipse "), 1);
    EXPECT_EQ(count("<text"), 1);
  }
  fs::remove_all(dir);
}
