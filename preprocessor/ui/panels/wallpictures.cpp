// wallpictures: the wall panels' bitmaps.
#include "panels/wallpictures.h"

#include <algorithm>

#include "gdi/dibimage.h"

namespace {
constexpr int kWidth = 128, kHeight = 112;
constexpr COLORREF kInk = RGB(0, 0, 0), kWallFill = RGB(216, 216, 216), kPaper = RGB(255, 255, 255),
                   kLoadInk = RGB(192, 0, 0);
// The wall in both pictures, with its corners named.
const CRect kWall(24, 24, 104, 98);

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// An arrow from (x0, y0) to its head at (x1, y1), axis-parallel.
void Arrow(CDC& dc, int x0, int y0, int x1, int y1) {
  Line(dc, x0, y0, x1, y1);
  const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  Line(dc, x1, y1, x1 - 3 * dx - 2 * dy, y1 - 3 * dy - 2 * dx);
  Line(dc, x1, y1, x1 - 3 * dx + 2 * dy, y1 - 3 * dy + 2 * dx);
}

void Label(CDC& dc, int x, int y, const char* text) { dc.TextOut(x, y, CString(text)); }

// A rectangle outlined in ink and filled.
void Box(CDC& dc, const CRect& r, COLORREF fill) {
  CPen ink(PS_SOLID, 1, kInk);
  CBrush brush(fill);
  CPen* oldPen = dc.SelectObject(&ink);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

void DrawWall(CDC& dc) {
  Box(dc, kWall, kWallFill);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kInk);
  Label(dc, kWall.left - 14, kWall.bottom - 2, "Q1");
  Label(dc, kWall.right + 2, kWall.bottom - 2, "Q2");
  Label(dc, kWall.left - 14, kWall.top - 12, "Q3");
  Label(dc, kWall.right + 2, kWall.top - 12, "Q4");
}

// The opening: width B1, height B2, sill B3 above the bottom edge, B4 from the left edge.
void DrawOpening(CDC& dc) {
  DrawWall(dc);
  const CRect hole(kWall.left + 22, kWall.top + 18, kWall.left + 52, kWall.bottom - 22);
  Box(dc, hole, kPaper);
  // The dimension arrows in the device context's own pen (black ink).
  // B1 across the top of the opening, B2 along its right side, B3 from the bottom edge up to the
  // sill, B4 from the left edge to the opening.
  Arrow(dc, hole.CenterPoint().x, hole.top - 5, hole.left, hole.top - 5);
  Arrow(dc, hole.CenterPoint().x, hole.top - 5, hole.right - 1, hole.top - 5);
  Arrow(dc, hole.right + 5, hole.CenterPoint().y, hole.right + 5, hole.top);
  Arrow(dc, hole.right + 5, hole.CenterPoint().y, hole.right + 5, hole.bottom - 1);
  Arrow(dc, hole.left + 8, (hole.bottom + kWall.bottom) / 2, hole.left + 8, hole.bottom);
  Arrow(dc, hole.left + 8, (hole.bottom + kWall.bottom) / 2, hole.left + 8, kWall.bottom - 1);
  Arrow(dc, (kWall.left + hole.left) / 2, hole.top + 10, kWall.left, hole.top + 10);
  Arrow(dc, (kWall.left + hole.left) / 2, hole.top + 10, hole.left - 1, hole.top + 10);
  Label(dc, hole.CenterPoint().x - 6, hole.top - 17, "B1");
  Label(dc, hole.right + 8, hole.CenterPoint().y - 6, "B2");
  Label(dc, hole.left + 11, hole.bottom + 2, "B3");
  Label(dc, kWall.left + 2, hole.top + 12, "B4");
}

// Line loads normal to the right, top and left edges, towards the wall, varying linearly from
// one corner to the other; S7 on the face.
void DrawLoads(CDC& dc) {
  DrawWall(dc);
  CPen red(PS_SOLID, 1, kLoadInk);
  CPen* oldPen = dc.SelectObject(&red);
  for (int k = 0; k <= 4; ++k) {
    // Right edge: S1 at Q2 (bottom) to S2 at Q4 (top), arrows pointing left.
    const int y = kWall.bottom - 1 - k * (kWall.Height() - 2) / 4;
    Arrow(dc, kWall.right + 6 + 2 * k, y, kWall.right, y);
    // Top edge: S3 at Q4 (right) to S4 at Q3 (left), arrows pointing down.
    const int x = kWall.right - 1 - k * (kWall.Width() - 2) / 4;
    Arrow(dc, x, kWall.top - 6 - k, x, kWall.top);
    // Left edge: S5 at Q3 (top) to S6 at Q1 (bottom), arrows pointing right.
    const int yl = kWall.top + k * (kWall.Height() - 2) / 4;
    Arrow(dc, kWall.left - 6 - k, yl, kWall.left, yl);
  }
  dc.SelectObject(oldPen);
  dc.SetTextColor(kLoadInk);
  Label(dc, kWall.right + 12, kWall.bottom - 16, "S1");
  Label(dc, kWall.right + 12, kWall.top + 2, "S2");
  Label(dc, kWall.right - 14, kWall.top - 24, "S3");
  Label(dc, kWall.left + 2, kWall.top - 24, "S4");
  Label(dc, kWall.left - 22, kWall.top + 6, "S5");
  Label(dc, kWall.left - 22, kWall.bottom - 16, "S6");
  Label(dc, kWall.CenterPoint().x - 6, kWall.CenterPoint().y - 6, "S7");
  dc.SetTextColor(kInk);
}
}  // namespace

bool LoadWallBitmap(UINT id, CDib& out) {
  if (id != kWallOpeningBitmap && id != kWallLoadBitmap) return false;
  if (AfxLoadBitmap(id, out)) return true;
  CDib dib(kWidth, kHeight, kPaper);
  CDC dc(&dib);
  if (id == kWallOpeningBitmap)
    DrawOpening(dc);
  else
    DrawLoads(dc);
  // Kept as the resource, the way the program's other bitmaps are found.
  AfxRegisterToolbar(id, ToolbarResource{kWidth, kHeight, {}}, dib);
  out = dib;
  return true;
}

void DrawWallBitmap(CDC& dc, UINT id, const CRect& frame) {
  CDib bitmap;
  DibImage picture;
  if (!LoadWallBitmap(id, bitmap) || !picture.FromBitmap(bitmap)) return;
  const int w = std::min(picture.Width(), frame.Width()), h = std::min(picture.Height(), frame.Height());
  const CRect source(0, 0, w, h);
  picture.Draw(&dc, frame.left, frame.top, w, h, &source, nullptr);
}
