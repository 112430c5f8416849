// drawhelpers: member bands, arrows, XOR arcs and the mesh preview.
#include "view/drawhelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "view/coloroptions.h"
#include "view/scene.h"
#include "view/viewtransform.h"

ViewDCLock::ViewDCLock() {
  // While a pass runs (a redraw, a printed page, a metafile) the pass's context is the one to
  // draw on; it is not the lock's to hand back.
  if (Scene().dc) {
    m_dc = Scene().dc;
    m_lent = false;
  } else if (ViewPicture().acquire) {
    m_dc = ViewPicture().acquire();
    m_lent = m_dc != nullptr;
  }
}

ViewDCLock::~ViewDCLock() {
  if (m_lent && ViewPicture().release) ViewPicture().release(m_dc);
}

void ViewDCLock::Flush() {
  if (m_lent && ViewPicture().flush) ViewPicture().flush(m_dc);
}

namespace {

struct Pt {
  double x, y;
};

// Pixels whose integer position lies inside the polygon, row by row: on row y the crossings of
// the edges spanning [ymin, ymax) are paired and the pixels ceil(xl) .. ceil(xr) - 1 taken (the
// usual half-open rule, so that neighbouring polygons share no pixel).
template <class F>
void ScanPolygon(const Pt* p, int n, F&& pixel) {
  double ylo = p[0].y, yhi = p[0].y;
  for (int i = 1; i < n; ++i) ylo = std::min(ylo, p[i].y), yhi = std::max(yhi, p[i].y);
  std::vector<double> xs;
  for (int y = (int)std::ceil(ylo); y < yhi; ++y) {
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const Pt& a = p[i];
      const Pt& b = p[(i + 1) % n];
      if (a.y == b.y) continue;
      const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      if (y < y0 || y >= y1) continue;
      xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = (int)std::ceil(xs[k]); x < std::ceil(xs[k + 1]); ++x) pixel(x, y);
  }
}

// One pixel with the current pen (and its raster operation).
inline void PenPixel(CDC& dc, int x, int y) {
  dc.MoveTo(x, y);
  dc.LineTo(x + 1, y);
}

// Work-plane point to view pixel (rounded).
PixelPt PlanePixel(double a, double b) {
  PixelPt p;
  VekView().transform.PlaneToScreen(a, b, p.x, p.y, nullptr);
  return p;
}
}  // namespace

void DrawMemberBand(CDC& dc, PixelPt A, PixelPt B, double widthA, double widthB, bool filled, COLORREF colour,
                    bool hatched) {
  CPen pen(PS_SOLID, 0, colour);
  CPen* oldPen = dc.SelectObject(&pen);
  const CPoint oldPos = dc.GetCurrentPosition();
  const double dx = B.x - A.x, dy = B.y - A.y, len = std::hypot(dx, dy);
  if (widthA <= 1 && widthB <= 1) {
    dc.MoveTo(A.x, A.y);
    dc.LineTo(B.x, B.y);
  } else if (len > 0) {
    // Unit normal of A-B on the screen; the sides lie half a width away on either side.
    const double nx = -dy / len, ny = dx / len, ha = widthA / 2, hb = widthB / 2;
    const Pt q[4] = {{A.x + nx * ha, A.y + ny * ha},
                     {B.x + nx * hb, B.y + ny * hb},
                     {B.x - nx * hb, B.y - ny * hb},
                     {A.x - nx * ha, A.y - ny * ha}};
    if (hatched) {
      // Diagonal cross hatch on an 8-pixel cell, fixed to the picture so that bands join.
      ScanPolygon(q, 4, [&](int x, int y) {
        if (((x + y) & 7) == 0 || ((x - y) & 7) == 0) dc.SetPixel(x, y, colour);
      });
    } else if (filled) {
      ScanPolygon(q, 4, [&](int x, int y) { dc.SetPixel(x, y, colour); });
    }
    PixelPt c[4];
    for (int k = 0; k < 4; ++k) c[k] = {(int)std::lround(q[k].x), (int)std::lround(q[k].y)};
    dc.MoveTo(c[0].x, c[0].y);
    for (int k = 1; k <= 4; ++k) dc.LineTo(c[k % 4].x, c[k % 4].y);
  }
  dc.MoveTo(oldPos.x, oldPos.y);
  dc.SelectObject(oldPen);
}

void DrawArrow(CDC& dc, PixelPt P, double L, double angle) {
  if (!(L >= 0.5)) return;
  const double ux = std::cos(angle), uy = -std::sin(angle);  // screen y grows downwards
  const PixelPt tip = {(int)std::lround(P.x + L * ux), (int)std::lround(P.y + L * uy)};
  const double back = L - std::min(L / 2, 8.0);
  const double bx = P.x + back * ux, by = P.y + back * uy;
  const Pt head[3] = {{(double)tip.x, (double)tip.y}, {bx - 2 * uy, by + 2 * ux}, {bx + 2 * uy, by - 2 * ux}};
  // The union of the shaft, the head's outline and its inside, each pixel once.
  std::set<std::pair<int, int>> pixels;
  std::vector<PixelPt> line;
  RasterizeLine(P, tip, line, true);
  for (int k = 0; k < 3; ++k) {
    const Pt& a = head[k];
    const Pt& b = head[(k + 1) % 3];
    RasterizeLine({(int)std::lround(a.x), (int)std::lround(a.y)}, {(int)std::lround(b.x), (int)std::lround(b.y)}, line,
                  true);
  }
  for (const PixelPt& p : line) pixels.insert({p.y, p.x});
  ScanPolygon(head, 3, [&](int x, int y) { pixels.insert({y, x}); });
  const CPoint oldPos = dc.GetCurrentPosition();
  for (const auto& [y, x] : pixels) PenPixel(dc, x, y);
  dc.MoveTo(oldPos.x, oldPos.y);
}

void DrawArrowBetween(CDC& dc, PixelPt A, PixelPt B) {
  const double dx = B.x - A.x, dy = B.y - A.y;
  DrawArrow(dc, A, std::hypot(dx, dy), std::atan2(-dy, dx));
}

void DrawArcXor(CDC& dc, const double centre[3], double startAngle, double endAngle, double radius, COLORREF colour,
                bool dotted, bool xorMode) {
  const double rPixels = std::fabs(radius) * VekView().transform.PixelsPerUnit();
  const double span = endAngle - startAngle;
  if (!(rPixels >= 0.5) || !(span > 0)) return;
  double a, b;
  VekView().transform.ToPlaneCoords(centre, a, b);
  // Chords of about two pixels, at most a full turn.
  const int steps = std::clamp((int)std::ceil(std::min(span, 2 * std::numbers::pi) * rPixels / 2), 4, 4096);
  CPen pen(dotted ? PS_DOT : PS_SOLID, 0, colour);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush hollow;
  hollow.m_null = true;
  CBrush* oldBrush = xorMode ? dc.SelectObject(&hollow) : nullptr;
  const int oldRop = xorMode ? dc.SetROP2(R2_XORPEN) : 0;
  const CPoint oldPos = dc.GetCurrentPosition();
  std::vector<CPoint> pts;
  pts.reserve(steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const double t = startAngle + span * k / steps;
    const PixelPt p = PlanePixel(a + radius * std::cos(t), b + radius * std::sin(t));
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(CPoint(p.x, p.y));
  }
  if (pts.size() >= 2) {
    dc.MoveTo(pts[0]);
    for (size_t k = 1; k < pts.size(); ++k) dc.LineTo(pts[k]);
    // LineTo leaves the last pixel: an open arc gets its end pixel, a closed one is complete.
    if (pts.back().x != pts.front().x || pts.back().y != pts.front().y) PenPixel(dc, pts.back().x, pts.back().y);
  }
  dc.MoveTo(oldPos.x, oldPos.y);
  if (xorMode) {
    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
  }
  dc.SelectObject(oldPen);
}

bool DrawMeshPreview(std::vector<MeshQuad*>& quadrilaterals, const std::vector<MeshTriangle*>& triangles) {
  auto xyz = [](const MeshPoint* p, double out[3]) { out[0] = p->x, out[1] = p->y, out[2] = p->z; };
  bool allKept = true;
  std::vector<MeshQuad*> kept;
  kept.reserve(quadrilaterals.size());
  for (MeshQuad* q : quadrilaterals) {
    double c[4][3];
    for (int k = 0; k < 4; ++k) xyz(q->v[k], c[k]);
    if (TurnsClockwise(c[0], c[1], c[2])) {
      std::swap(q->v[1], q->v[3]);
      for (int k = 0; k < 4; ++k) xyz(q->v[k], c[k]);
    }
    if (IsConvexQuad(c[0], c[1], c[2], c[3])) {
      kept.push_back(q);
    } else {
      delete q;
      allKept = false;
    }
  }
  quadrilaterals.swap(kept);

  ViewDCLock lock;
  CDC* dc = lock.Get();
  if (!dc) return allKept;
  CPen pen(PS_SOLID, 0, (COLORREF)ViewColors().items[33]);
  CPen* oldPen = dc->SelectObject(&pen);
  auto outline = [&](MeshPoint* const* v, int n) {
    const PixelPt first = PlanePixel(v[0]->x, v[0]->y);
    dc->MoveTo(first.x, first.y);
    for (int k = 1; k <= n; ++k) {
      const PixelPt p = PlanePixel(v[k % n]->x, v[k % n]->y);
      dc->LineTo(p.x, p.y);
    }
  };
  for (MeshQuad* q : quadrilaterals) outline(q->v, 4);
  for (MeshTriangle* t : triangles)
    if (!t->dead) outline(t->v, 3);
  dc->SelectObject(oldPen);
  return allKept;
}
