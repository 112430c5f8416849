// Printing of the view: the sample building printed onto a page of another aspect than the
// window, as a GDI wire frame on the page and through a bitmap stretched onto it; page pixels
// probed at the members' page positions, the bitmap's size rule, the amplitude scaled to the page
// and everything the print changes put back.
#include <cmath>

#include "view/tests/SceneFixture.h"
#include "view/SceneTransform.h"

using scenefx::MemberMiddle;
using scenefx::SceneTest;

namespace {

const COLORREF kBack = RGB(10, 20, 30);
const COLORREF kWhite = RGB(255, 255, 255);

bool NearOnPage(const CDib& page, int x, int y, COLORREF c, int r) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (page.GetPixel(x + dx, y + dy) == c) return true;
  return false;
}

// A printer page of width x height pixels.
struct Page {
  CDib dib;
  CDC dc;
  Page(int w, int h) : dib(w, h, kWhite), dc(&dib) { dc.m_bPrinting = true; }
};

}  // namespace

// Window 400 x 300, page 600 x 900. GDI print (hide off): the viewport is the page (the box
// centre at the page centre), members black on white paper (printBlack). Bitmap print (hide
// on): a bitmap of the page's aspect within the memory budget or half the page width, members in
// their own colours, white paper instead of the background colour. maxD, colours and hide come
// back; a print leaves no rebuild pending.
TEST_F(SceneTest, PrintedPageInWireFrameAndThroughTheBitmap) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.sframes.GetCount(), 0);
  ColorSettings& colors = PostaSettings().colors;
  DisplayOptions& o = PostaSettings().options;
  colors.colorBack = kBack;
  ASSERT_EQ(colors.printBlack, 1);
  const COLORREF frame = colors.Of(30);
  ASSERT_NE(frame, 0u);
  ASSERT_TRUE(scene.Render(400, 300));

  struct Case {
    int hide;
    bool viaBitmap;
    uint64_t memory;  // bytes; 0: the machine's
    int bitmapWidth, bitmapHeight;
  };
  // a = 900 / 600 = 1.5. Memory 360000 bytes: a budget of 60000 pixels, sqrt(60000 / 1.5) = 200.
  const Case cases[] = {{0, false, 0, 0, 0}, {1, true, 360000, 200, 300}, {1, true, 0, 300, 450}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hide " << c.hide << " memory " << c.memory);
    o.hide = static_cast<uint8_t>(c.hide);
    Page page(600, 900);
    PagePrint pp;
    pp.viaBitmap = c.viaBitmap;
    pp.clientWidth = 400, pp.clientHeight = 300;
    pp.physicalMemory = c.memory;
    ASSERT_TRUE(scene.PrintPage(&page.dc, pp));
    EXPECT_FALSE(scene.NeedsRebuild());
    int checked = 0, seen = 0, x, y;
    if (!c.viaBitmap) {
      const double* b = PostaSettings().view.box;
      const double centre[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
      TheScenePainter().ProjectToWindow(centre, x, y);
      EXPECT_NEAR(x, 300, 1);
      EXPECT_NEAR(y, 450, 1);
      for (int p = 0; p < m.sframes.GetCount(); p += 3, ++checked) {
        MemberMiddle(*m.sframes.GetAt(p), x, y);
        seen += NearOnPage(page.dib, x, y, RGB(0, 0, 0), 1);
      }
      EXPECT_EQ(seen, checked);
    } else {
      const CDib& b = scene.Bitmap();
      ASSERT_EQ(b.Width(), c.bitmapWidth);
      ASSERT_EQ(b.Height(), c.bitmapHeight);
      for (int p = 0; p < m.sframes.GetCount(); p += 3, ++checked) {
        MemberMiddle(*m.sframes.GetAt(p), x, y);  // bitmap pixels
        seen += NearOnPage(page.dib, x * 600 / b.Width(), y * 900 / b.Height(), frame, 600 / b.Width() + 1);
      }
      // Hidden-line drawing may cover a member by a nearer one.
      EXPECT_GE(seen, checked * 3 / 4);
    }
    EXPECT_EQ(page.dib.GetPixel(1, 1), kWhite);
    EXPECT_EQ(page.dib.GetPixel(598, 898), kWhite);
    EXPECT_EQ(o.maxD, 40);
    EXPECT_EQ(o.hide, c.hide);
    EXPECT_EQ(colors.Of(30), frame);
    EXPECT_EQ(colors.colorBack, kBack);
  }
  // The window's next frame clears to the background colour again.
  ASSERT_TRUE(scene.Render(400, 300));
  EXPECT_EQ(scene.Bitmap().GetPixel(1, 1), kBack);
}

// The amplitude follows the page: maxD 40 from a 400-pixel window onto a 900-pixel page is
// trunc(40 x 900 / 400) = 90 pixels, so every node moves 90 / 40 times as far on the page as in
// the window, and none more than 90.
TEST_F(SceneTest, PrintedDeformedShapeTakesTheAmplitudeScaledToThePage) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  DisplayOptions& o = PostaSettings().options;
  o.hide = 0;
  o.orgStruct = 0;
  const auto positions = [&] {
    std::vector<std::pair<int, int>> at;
    for (int p = 0; p < m.nodes.GetCount(); ++p) at.push_back({m.nodes.GetAt(p)->winX, m.nodes.GetAt(p)->winY});
    return at;
  };
  const auto moved = [&](const std::vector<std::pair<int, int>>& a, const std::vector<std::pair<int, int>>& b) {
    double most = 0;
    for (size_t k = 0; k < a.size(); ++k)
      most = std::max(most, std::hypot(double(a[k].first - b[k].first), double(a[k].second - b[k].second)));
    return most;
  };
  PagePrint pp;
  pp.clientWidth = 400, pp.clientHeight = 300;
  Page flat(600, 900);
  ASSERT_TRUE(scene.Render(400, 300));
  const auto screenFlat = positions();
  ASSERT_TRUE(scene.PrintPage(&flat.dc, pp));
  const auto pageFlat = positions();

  o.curLoadCase = 1;
  ASSERT_TRUE(TheResultDisplay().deformed.ShowLoadCase(false));
  ASSERT_TRUE(scene.Render(400, 300));
  const double onScreen = moved(screenFlat, positions());
  Page bent(600, 900);
  ASSERT_TRUE(scene.PrintPage(&bent.dc, pp));
  const double onPage = moved(pageFlat, positions());
  EXPECT_EQ(o.maxD, 40);
  ASSERT_GT(onScreen, 10);
  EXPECT_NEAR(onPage, onScreen * 90 / 40, 3);
  EXPECT_LE(onPage, 90 + 2);
}
