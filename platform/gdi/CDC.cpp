// CDC: strokes, fills and text on a 32-bit DIB.
#include "gdi/CDC.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "base/gbk.h"
#include "gdi/fontengine.h"

namespace {
// Dash patterns of the cosmetic pen styles, in pixels: on, off, on, off ...
struct Pattern {
  int n;
  int len[6];
};
constexpr Pattern kPatterns[] = {
    {0, {0}},                 // PS_SOLID
    {2, {18, 6}},             // PS_DASH
    {2, {3, 3}},              // PS_DOT
    {4, {9, 6, 3, 6}},        // PS_DASHDOT
    {6, {9, 3, 3, 3, 3, 3}},  // PS_DASHDOTDOT
};
constexpr int PatternLength(const Pattern& p) {
  int total = 0;
  for (int i = 0; i < p.n; ++i) total += p.len[i];
  return total;
}
// A length every pattern divides: the dash phase is kept modulo it, so it never overflows
// however long the lines, and every pattern sees the same phase it would unreduced.
constexpr int kPatternPeriod = 24;
static_assert(kPatternPeriod % PatternLength(kPatterns[PS_DASH]) == 0 &&
              kPatternPeriod % PatternLength(kPatterns[PS_DOT]) == 0 &&
              kPatternPeriod % PatternLength(kPatterns[PS_DASHDOT]) == 0 &&
              kPatternPeriod % PatternLength(kPatterns[PS_DASHDOTDOT]) == 0);

// Whether the pixel at this phase of the pattern is drawn.
bool PatternOn(int style, int phase) {
  if (style <= PS_SOLID || style > PS_DASHDOTDOT) return true;
  const Pattern& p = kPatterns[style];
  int k = phase % PatternLength(p);
  for (int i = 0; i < p.n; ++i) {
    if (k < p.len[i]) return i % 2 == 0;
    k -= p.len[i];
  }
  return true;
}

// Products of two line lengths (each below 2^32) need more than 64 bits.
using wide = __int128;
// floor(n / d) and ceil(n / d) for d > 0.
// Operands that fit 64 bits (every line on a picture) divide in 64 bits, far cheaper.
template <class T>
T FloorDivT(T n, T d) {
  T q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
template <class T>
T CeilDivT(T n, T d) {
  T q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}
bool Fits64(wide n, wide d) { return n == (wide)(int64_t)n && d == (wide)(int64_t)d; }
wide FloorDiv(wide n, wide d) { return Fits64(n, d) ? FloorDivT<int64_t>((int64_t)n, (int64_t)d) : FloorDivT(n, d); }
wide CeilDiv(wide n, wide d) { return Fits64(n, d) ? CeilDivT<int64_t>((int64_t)n, (int64_t)d) : CeilDivT(n, d); }

// std::ceil for |v| < 2^62 (crossings lie between int corners), without a library call.
int64_t CeilToInt64(double v) {
  const int64_t t = (int64_t)v;
  return (double)t < v ? t + 1 : t;
}

int ClampToInt(int64_t v) { return (int)std::clamp<int64_t>(v, INT_MIN, INT_MAX); }
// A box of 64-bit edges as a rectangle: edges beyond the int range lie beyond any bitmap, and
// clamping keeps the order of the edges, so the pixels inside a bitmap are the same.
CRect ClampRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  return CRect(ClampToInt(l), ClampToInt(t), ClampToInt(r), ClampToInt(b));
}
}  // namespace

void CDC::Attach(CDib* dib) { m_dib = dib; }

CPen* CDC::SelectObject(CPen* p) {
  CPen* o = m_pen;
  m_pen = p ? p : &m_stockPen;
  return o;
}
CBrush* CDC::SelectObject(CBrush* b) {
  CBrush* o = m_brush;
  m_brush = b ? b : &m_stockBrush;
  return o;
}
CFont* CDC::SelectObject(CFont* f) {
  CFont* o = m_font;
  m_font = f ? f : &m_stockFont;
  return o;
}

namespace {
// One pixel under the raster operation.
inline void ApplyRop(uint32_t& px, uint32_t pen, int rop) {
  switch (rop) {
    case R2_XORPEN: px ^= pen; break;
    case R2_NOTXORPEN: px = ~(px ^ pen) & 0xFFFFFF; break;
    case R2_NOT: px = ~px & 0xFFFFFF; break;
    case R2_BLACK: px = 0; break;
    case R2_WHITE: px = 0xFFFFFF; break;
    default: px = pen; break;
  }
}
}  // namespace

void CDC::Plot(int x, int y, COLORREF c) {
  if (!m_dib || x < 0 || y < 0 || x >= m_dib->Width() || y >= m_dib->Height()) return;
  if (m_hasClip && !m_clip.PtInRect(CPoint(x, y))) return;
  ApplyRop(m_dib->Bits()[(size_t)y * m_dib->Width() + x], CDib::ToPixel(c), m_rop);
}

bool CDC::DrawBox(int64_t& l, int64_t& t, int64_t& r, int64_t& b) const {
  if (!m_dib) return false;
  l = 0, t = 0, r = m_dib->Width(), b = m_dib->Height();
  if (m_hasClip) {
    l = std::max<int64_t>(l, m_clip.left), t = std::max<int64_t>(t, m_clip.top);
    r = std::min<int64_t>(r, m_clip.right), b = std::min<int64_t>(b, m_clip.bottom);
  }
  return l < r && t < b;
}

void CDC::FillBox(int64_t l, int64_t t, int64_t r, int64_t b, COLORREF c) {
  int64_t bl, bt, br, bb;
  if (!DrawBox(bl, bt, br, bb)) return;
  l = std::max(l, bl), t = std::max(t, bt), r = std::min(r, br), b = std::min(b, bb);
  // The box now lies within the bitmap and the clip box: every pixel is written directly.
  const uint32_t pen = CDib::ToPixel(c);
  const int64_t W = m_dib->Width();
  for (int64_t y = t; y < b; ++y) {
    uint32_t* row = m_dib->Bits() + y * W;
    if (m_rop == R2_COPYPEN)
      std::fill(row + l, row + std::max(l, r), pen);
    else
      for (int64_t x = l; x < r; ++x) ApplyRop(row[x], pen, m_rop);
  }
}

void CDC::PenDot(int64_t x, int64_t y) {
  // A dot of width w covers [c - w/2, c - w/2 + w) on both axes; a 1-pixel pen just c.
  int64_t w = m_pen->m_width > 1 ? m_pen->m_width : 1, a = w > 1 ? -(w / 2) : 0;
  FillBox(x + a, y + a, x + a + w, y + a + w, m_pen->m_color);
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint o = m_pos;
  m_pos = CPoint(x, y);
  m_dashPhase = 0;
  return o;
}

// The line is the error-term walk from the current position: n = max(|dx|, |dy|) steps, one
// dot per step, the end point not drawn, the dash phase advancing by one per step. Step k
// lies k pixels along the major axis, and the walk puts it at
//     j(k) = floor((2·minor·k + major) / (2·major))
// pixels along the minor axis (the pixel nearest the true line, a half rounded away from the
// start). j is non-decreasing, so the steps whose dot can touch the drawable box form one run
// [kFirst, kLast]; the walk's state (position, error term, dash phase) is set to step kFirst
// directly and the walk runs to kLast only. The dots drawn are exactly those of the walk over
// the whole length. Lengths reach 2^32 - 1, so positions and the error term are 64-bit and the
// products of two lengths 128-bit.
BOOL CDC::LineTo(int xEnd, int yEnd) {
  if (m_pen->m_style == PS_NULL) {
    m_pos = CPoint(xEnd, yEnd);
    return TRUE;
  }
  // Wide pens are solid; styled patterns apply to 1-pixel pens.
  const int style = m_pen->m_width > 1 ? PS_SOLID : m_pen->m_style;
  const int64_t x0 = m_pos.x, y0 = m_pos.y;
  const int64_t dx = std::abs(xEnd - x0), dy = std::abs(yEnd - y0);
  const int64_t sx = x0 < xEnd ? 1 : -1, sy = y0 < yEnd ? 1 : -1;
  const bool steep = dy > dx;
  const int64_t major = steep ? dy : dx, minor = steep ? dx : dy, n = major;
  int64_t bl, bt, br, bb;
  if (n > 0 && DrawBox(bl, bt, br, bb)) {
    // Dot centres that can touch the box, by axis: [lo, hi], grown by the pen's reach.
    const int64_t w = m_pen->m_width > 1 ? m_pen->m_width : 1, a = w > 1 ? w / 2 : 0;
    const int64_t xlo = bl - (w - 1 - a), xhi = br - 1 + a, ylo = bt - (w - 1 - a), yhi = bb - 1 + a;
    const int64_t M0 = steep ? y0 : x0, sM = steep ? sy : sx, Mlo = steep ? ylo : xlo, Mhi = steep ? yhi : xhi;
    const int64_t m0 = steep ? x0 : y0, sm = steep ? sx : sy, mlo = steep ? xlo : ylo, mhi = steep ? xhi : yhi;
    int64_t kFirst = 0, kLast = n - 1;
    auto cut = [&](int64_t lo, int64_t hi) { kFirst = std::max(kFirst, lo), kLast = std::min(kLast, hi); };
    // Major axis: the position is M0 + sM·k.
    if (sM > 0)
      cut(Mlo - M0, Mhi - M0);
    else
      cut(M0 - Mhi, M0 - Mlo);
    // Minor axis: the position is m0 + sm·j(k), j(k) in [jlo, jhi]. With J in [0, minor]:
    //   j(k) >= J  <=>  k >= (2·major·J - major) / (2·minor)
    //   j(k) <= J  <=>  k <  (2·major·J + major) / (2·minor)
    int64_t jlo = sm > 0 ? mlo - m0 : m0 - mhi, jhi = sm > 0 ? mhi - m0 : m0 - mlo;
    jlo = std::max<int64_t>(jlo, 0), jhi = std::min(jhi, minor);
    if (jlo > jhi)
      kLast = -1;
    else if (minor > 0)
      cut((int64_t)CeilDiv((wide)2 * major * jlo - major, (wide)2 * minor),
          (int64_t)CeilDiv((wide)2 * major * jhi + major, (wide)2 * minor) - 1);
    if (kFirst <= kLast) {
      const int64_t j = (int64_t)FloorDiv((wide)2 * minor * kFirst + major, (wide)2 * major);
      const int64_t xs = steep ? j : kFirst, ys = steep ? kFirst : j;  // x and y steps taken so far
      int64_t x = x0 + sx * xs, y = y0 + sy * ys;
      // The error term starts at dx - dy and gains -dy per x step and dx per y step.
      int64_t err = (int64_t)((wide)dx * (ys + 1) - (wide)dy * (xs + 1));
      int phase = (int)((m_dashPhase + kFirst) % kPatternPeriod);
      // A 1-pixel pen's dots are single pixels, each inside the drawable box by the cut above
      // (checked again, cheaply, so that no write can leave the bitmap).
      const bool thin = w == 1;
      const uint32_t pen = CDib::ToPixel(m_pen->m_color);
      uint32_t* bits = m_dib->Bits();
      const int64_t W = m_dib->Width();
      auto step = [&] {
        const int64_t e2 = 2 * err;
        if (e2 >= -dy) {
          err -= dy;
          x += sx;
        }
        if (e2 <= dx) {
          err += dx;
          y += sy;
        }
      };
      auto inside = [&] {
        return (uint64_t)(x - bl) < (uint64_t)(br - bl) && (uint64_t)(y - bt) < (uint64_t)(bb - bt);
      };
      if (thin && style == PS_SOLID && m_rop == R2_COPYPEN) {
        // The common stroke (solid, 1 pixel, copied): the same walk without pattern or ROP.
        for (int64_t k = kFirst; k <= kLast; ++k, step())
          if (inside()) bits[y * W + x] = pen;
      } else {
        for (int64_t k = kFirst; k <= kLast; ++k, step()) {
          if (PatternOn(style, phase)) {
            if (!thin)
              PenDot(x, y);
            else if (inside())
              ApplyRop(bits[y * W + x], pen, m_rop);
          }
          if (++phase == kPatternPeriod) phase = 0;
        }
      }
    }
  }
  m_dashPhase = (int)((m_dashPhase + n) % kPatternPeriod);
  m_pos = CPoint(xEnd, yEnd);
  return TRUE;
}

BOOL CDC::Polyline(const CPoint* pts, int n) {
  if (n < 2) return FALSE;
  CPoint save = m_pos;
  MoveTo(pts[0]);
  for (int i = 1; i < n; ++i) LineTo(pts[i]);
  m_pos = save;
  return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  // The inside, one pixel in from the outline's edges, with the current ROP.
  if (!m_brush->m_null) FillBox((int64_t)l + 1, (int64_t)t + 1, (int64_t)r - 1, (int64_t)b - 1, m_brush->m_color);
  if (m_pen->m_style != PS_NULL && r > l && b > t) {
    CPoint save = m_pos;
    MoveTo(l, t);
    LineTo(r - 1, t);
    LineTo(r - 1, b - 1);
    LineTo(l, b - 1);
    LineTo(l, t);
    m_pos = save;
  }
  return TRUE;
}

BOOL CDC::Polygon(const CPoint* pts, int n) {
  if (!pts || n < 2) return FALSE;
  int64_t bl, bt, br, bb;
  if (!m_brush->m_null && n >= 3 && DrawBox(bl, bt, br, bb)) {
    int64_t ylo = pts[0].y, yhi = pts[0].y;
    for (int i = 1; i < n; ++i) ylo = std::min<int64_t>(ylo, pts[i].y), yhi = std::max<int64_t>(yhi, pts[i].y);
    ylo = std::max(ylo, bt), yhi = std::min(yhi, bb);
    // A row crosses at most n edges; small polygons (arrow heads, faces) keep them on the stack.
    double small[16];
    std::vector<double> large(n > 16 ? n : 0);
    double* xs = n > 16 ? large.data() : small;
    for (int64_t y = ylo; y < yhi; ++y) {
      // Crossings of the row through the pixel centres with the edges spanning it (half-open).
      const double yc = (double)y + 0.5;
      int m = 0;
      for (int i = 0; i < n; ++i) {
        const CPoint& a = pts[i];
        const CPoint& b = pts[(i + 1) % n];
        if (a.y == b.y) continue;
        const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        if (yc < y0 || yc >= y1) continue;
        xs[m++] = a.x + (yc - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y);
      }
      std::sort(xs, xs + m);
      for (int k = 0; k + 1 < m; k += 2) {
        // Pixels whose centre lies in [xl, xr).
        const int64_t x0 = CeilToInt64(xs[k] - 0.5), x1 = CeilToInt64(xs[k + 1] - 0.5);
        if (x1 > x0) FillBox(x0, y, x1, y + 1, m_brush->m_color);
      }
    }
  }
  if (m_pen->m_style != PS_NULL) {
    CPoint save = m_pos;
    MoveTo(pts[n - 1].x, pts[n - 1].y);
    for (int i = 0; i < n; ++i) LineTo(pts[i].x, pts[i].y);
    m_pos = save;
  }
  return TRUE;
}

void CDC::FillSolidRect(const CRect& r, COLORREF c) {
  int rop = m_rop;
  m_rop = R2_COPYPEN;
  FillBox(r.left, r.top, r.right, r.bottom, c);
  m_rop = rop;
}

void CDC::FillRect(const CRect& r, CBrush* b) { FillSolidRect(r, b ? b->m_color : m_brush->m_color); }

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  if (rop != PATCOPY) return FALSE;
  FillSolidRect(ClampRect(x, y, (int64_t)x + w, (int64_t)y + h), m_brush->m_color);
  return TRUE;
}

int CDC::FaceIndex() const { return CFontEngine::FaceFor(m_font->m_face.str()); }

CSize CDC::GetTextExtent(const CString& s) {
  CFontEngine& fe = CFontEngine::Get();
  int face = FaceIndex(), h = m_font->m_height;
  FontMetrics fm = fe.Metrics(face, h);
  int w = 0;
  for (char32_t c : GbkToUtf32(s.str())) w += fe.Glyph(face, h, c).advance;
  return CSize(w, fm.ascent + fm.descent);
}

BOOL CDC::TextOut(int x, int y, const CString& s) {
  CFontEngine& fe = CFontEngine::Get();
  int face = FaceIndex(), h = m_font->m_height;
  FontMetrics fm = fe.Metrics(face, h);
  CSize ext = GetTextExtent(s);
  // Text wholly away from the drawable box draws nothing. Every glyph pixel, turned or not,
  // lies within `reach` of the reference point, so past this test all positions are within a
  // few text extents of the picture and int arithmetic on them is safe.
  int64_t bl, bt, br, bb;
  if (!DrawBox(bl, bt, br, bb)) return TRUE;
  const int64_t reach = 2 * ((int64_t)std::abs(ext.cx) + 2 * ((int64_t)std::abs(ext.cy) + std::abs((int64_t)h))) + 16;
  if (x < bl - reach || x >= br + reach || y < bt - reach || y >= bb + reach) return TRUE;
  int left = x;
  if ((m_align & TA_CENTER) == TA_CENTER)
    left = x - ext.cx / 2;
  else if (m_align & TA_RIGHT)
    left = x - ext.cx;
  int baseline;
  if ((m_align & TA_BASELINE) == TA_BASELINE)
    baseline = y;
  else if (m_align & TA_BOTTOM)
    baseline = y - fm.descent;
  else
    baseline = y + fm.ascent;
  if (m_bkMode == OPAQUE)
    FillSolidRect(CRect(left, baseline - fm.ascent, left + ext.cx, baseline + fm.descent), m_bkColor);
  uint32_t tc = CDib::ToPixel(m_textColor);
  int pen = left;
  if (m_font->m_escapement % 3600 != 0) {
    // A turned font: the text is laid out unturned about the reference point (x, y), and each
    // covered pixel is turned counter-clockwise by the escapement about it (screen y down).
    // Coverage at or above one half is plotted in the text colour (no blending).
    const double a = m_font->m_escapement * 3.14159265358979323846 / 1800, c = std::cos(a), sn = std::sin(a);
    for (char32_t ch : GbkToUtf32(s.str())) {
      const GlyphBitmap& g = fe.Glyph(face, h, ch);
      for (int gy = 0; gy < g.rows; ++gy)
        for (int gx = 0; gx < g.width; ++gx) {
          if (g.alpha[(size_t)gy * g.width + gx] < 128) continue;
          double u = pen + g.left + gx - x, v = baseline - g.top + gy - y;
          Plot(x + (int)std::lround(u * c + v * sn), y + (int)std::lround(-u * sn + v * c), m_textColor);
        }
      pen += g.advance;
    }
    return TRUE;
  }
  for (char32_t c : GbkToUtf32(s.str())) {
    const GlyphBitmap& g = fe.Glyph(face, h, c);
    for (int gy = 0; gy < g.rows; ++gy) {
      int py = baseline - g.top + gy;
      for (int gx = 0; gx < g.width; ++gx) {
        int px = pen + g.left + gx;
        unsigned a = g.alpha[(size_t)gy * g.width + gx];
        if (a == 0 || px < 0 || py < 0 || px >= m_dib->Width() || py >= m_dib->Height()) continue;
        if (m_hasClip && !m_clip.PtInRect(CPoint(px, py))) continue;
        uint32_t& d = m_dib->Bits()[(size_t)py * m_dib->Width() + px];
        if (m_rop == R2_XORPEN) {
          if (a >= 128) d ^= tc;
          continue;
        }
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
          unsigned s0 = (d >> sh) & 0xFF, s1 = (tc >> sh) & 0xFF;
          out |= ((s1 * a + s0 * (255 - a) + 127) / 255) << sh;
        }
        d = out;
      }
    }
    pen += g.advance;
  }
  return TRUE;
}

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_logPixelsY;
    case HORZRES: return m_dib ? m_dib->Width() : 0;
    case VERTRES: return m_dib ? m_dib->Height() : 0;
    default: return 0;
  }
}

int CDC::GetClipBox(CRect* r) const {
  *r = m_dib ? CRect(0, 0, m_dib->Width(), m_dib->Height()) : CRect();
  if (m_hasClip) r->IntersectRect(CRect(*r), m_clip);
  return 1;
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    default: return RGB(0, 0, 0);
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYCAPTION: return 23;
    case SM_CYMENU: return 20;
    case SM_CYHSCROLL: return 17;
    default: return 0;
  }
}

int CDC::DrawText(const CString& s, const CRect& r, UINT format) {
  CSize ext = GetTextExtent(s);
  int64_t x = r.left;
  if (format & DT_RIGHT)
    x = (int64_t)r.right - ext.cx;
  else if (format & DT_CENTER)
    x = ((int64_t)r.left + r.right - ext.cx) / 2;
  int64_t y = r.top;
  if (format & DT_VCENTER)
    y = ((int64_t)r.top + r.bottom - ext.cy) / 2;
  else if (format & DT_BOTTOM)
    y = (int64_t)r.bottom - ext.cy;
  bool hadClip = m_hasClip;
  CRect oldClip = m_clip;
  if (!(format & DT_NOCLIP)) {
    CRect c = r;
    if (hadClip) c.IntersectRect(r, oldClip);
    m_clip = c;
    m_hasClip = true;
  }
  UINT align = m_align;
  m_align = TA_LEFT | TA_TOP;
  TextOut(ClampToInt(x), ClampToInt(y), s);
  m_align = align;
  m_clip = oldClip;
  m_hasClip = hadClip;
  return ext.cy;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) {
  FontMetrics fm = CFontEngine::Get().Metrics(FaceIndex(), m_font->m_height);
  tm->tmAscent = fm.ascent;
  tm->tmDescent = fm.descent;
  tm->tmHeight = fm.ascent + fm.descent;
  // The average width of the lower-case Latin letters, as the classic metric weights it.
  tm->tmAveCharWidth = (GetTextExtent("abcdefghijklmnopqrstuvwxyz").cx + 13) / 26;
  if (tm->tmAveCharWidth < 1) tm->tmAveCharWidth = 1;
  return TRUE;
}

void CDC::Draw3dRect(const CRect& r, COLORREF tl, COLORREF br) {
  const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  FillSolidRect(ClampRect(L, T, R - 1, T + 1), tl);
  FillSolidRect(ClampRect(L, T, L + 1, B - 1), tl);
  FillSolidRect(ClampRect(R - 1, T, R, B), br);
  FillSolidRect(ClampRect(L, B - 1, R, B), br);
}

BOOL CDC::DrawEdge(CRect r, UINT edge, UINT flags) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = RGB(105, 105, 105);
  int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) FillSolidRect(ClampRect(L, T, R, T + 1), tl);
    if (flags & BF_LEFT) FillSolidRect(ClampRect(L, T, L + 1, B), tl);
    if (flags & BF_BOTTOM) FillSolidRect(ClampRect(L, B - 1, R, B), br);
    if (flags & BF_RIGHT) FillSolidRect(ClampRect(R - 1, T, R, B), br);
    if (flags & BF_TOP) ++T;
    if (flags & BF_LEFT) ++L;
    if (flags & BF_BOTTOM) --B;
    if (flags & BF_RIGHT) --R;
  };
  if (edge & BDR_RAISEDOUTER)
    ring(light, dark);
  else if (edge & BDR_SUNKENOUTER)
    ring(sh, hi);
  if (edge & BDR_RAISEDINNER)
    ring(hi, sh);
  else if (edge & BDR_SUNKENINNER)
    ring(dark, light);
  if (flags & BF_MIDDLE) FillSolidRect(ClampRect(L, T, R, B), GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  double cx = ((double)l + r) / 2, cy = ((double)t + b) / 2, rx = ((double)r - l) / 2, ry = ((double)b - t) / 2;
  if (rx <= 0 || ry <= 0) return FALSE;
  auto inside = [&](int x, int y, double shrink) {
    double u = (x + 0.5 - cx) / (rx - shrink), v = (y + 0.5 - cy) / (ry - shrink);
    return u * u + v * v <= 1.0;
  };
  // Only the pixels of the bounding box inside the drawable box are visited.
  int64_t bl, bt, br, bb;
  if (!DrawBox(bl, bt, br, bb)) return TRUE;
  const int x0 = (int)std::max<int64_t>(l, bl), x1 = (int)std::min<int64_t>(r, br);
  const int y0 = (int)std::max<int64_t>(t, bt), y1 = (int)std::min<int64_t>(b, bb);
  bool pen = m_pen->m_style != PS_NULL;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!inside(x, y, 0)) continue;
      if (pen && !inside(x, y, m_pen->m_width))
        Plot(x, y, m_pen->m_color);
      else if (!m_brush->m_null)
        Plot(x, y, m_brush->m_color);
    }
  return TRUE;
}
