// The enhanced-metafile recording context: its byte stream read back by the test's own reader
// (record walk, header fields, strokes, texts), a record's golden bytes, and the file output with
// its failures (no half file, the target untouched).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "emfread.h"
#include "gdi/metafile.h"

namespace fs = std::filesystem;

namespace {
// A small drawing touching every kind of record the context writes.
void DrawSample(CMetaFileDC& dc) {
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
