// geometry: window coordinates (ints, y down). A rectangle excludes its right and bottom edges.
#pragma once

// Plain value types for sizes, points and rectangles, which start at zero and do no checking of
// their own. A rectangle may hold edges in the wrong order; IsRectEmpty is the test for that, and
// IntersectRect relies on it to detect that two rectangles do not meet.
struct CSize {
  int cx = 0, cy = 0;
  CSize() = default;
  CSize(int x, int y) : cx(x), cy(y) {}
};

struct CPoint {
  int x = 0, y = 0;
  CPoint() = default;
  CPoint(int x_, int y_) : x(x_), y(y_) {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Negative amounts grow the rectangle; amounts above half its size leave the edges crossed,
  // which IsRectEmpty reports.
  void DeflateRect(int dx, int dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
  }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  // Intersection; empty (all zero) when the two do not overlap.
  bool IntersectRect(const CRect& a, const CRect& b) {
    // Each line reads only the edge it sets, so a or b may be this rectangle itself.
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    // Rectangles that merely touch count as apart: 0..10 and 10..20 give left 10 and right 10.
    if (IsRectEmpty()) {
      *this = CRect();
      return false;
    }
    return true;
  }
};
