// CRgn: unions of ellipses and polygons, tested at pixel centres.
#include "gdi/CRgn.h"

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
  m_parts.assign(1, Part{true, CRect(l, t, r, b), {}});
  return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const CPoint* pts, int n, int) {
  if (n < 3) return FALSE;
  m_parts.assign(1, Part{false, CRect(), std::vector<CPoint>(pts, pts + n)});
  return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int op) {
  if (op != RGN_OR || !a || !b) return ERROR_REGION;
  std::vector<Part> u = a->m_parts;
  u.insert(u.end(), b->m_parts.begin(), b->m_parts.end());
  m_parts = std::move(u);
  return m_parts.empty() ? NULLREGION : COMPLEXREGION;
}

namespace {
bool InPart(const CRgn::Part& p, double x, double y) {
  if (p.ellipse) {
    // In doubles throughout: the box's width of two far-apart ints does not fit an int.
    double rx = ((double)p.box.right - p.box.left) / 2, ry = ((double)p.box.bottom - p.box.top) / 2;
    if (rx <= 0 || ry <= 0) return false;
    double u = (x - (p.box.left + rx)) / rx, v = (y - (p.box.top + ry)) / ry;
    return u * u + v * v <= 1.0;
  }
  // Even-odd rule: count edge crossings of a ray to the right.
  bool in = false;
  size_t n = p.poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const CPoint &a = p.poly[i], &b = p.poly[j];
    if ((a.y > y) != (b.y > y)) {
      double xc = a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y);
      if (x < xc) in = !in;
    }
  }
  return in;
}
}  // namespace

BOOL CRgn::PtInRegion(int x, int y) const {
  for (const Part& p : m_parts)
    if (InPart(p, x + 0.5, y + 0.5)) return TRUE;
  return FALSE;
}
