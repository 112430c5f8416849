// CDC: strokes, fills and text on a 32-bit DIB.
#include "gdi/CDC.h"
#include <cmath>
#include <cstdlib>
#include "base/gbk.h"
#include "gdi/fontengine.h"

namespace {
// Dash patterns of the cosmetic pen styles, in pixels: on, off, on, off ...
struct Pattern { int n; int len[6]; };
const Pattern kPatterns[] = {
    {0, {0}},                      // PS_SOLID
    {2, {18, 6}},                  // PS_DASH
    {2, {3, 3}},                   // PS_DOT
    {4, {9, 6, 3, 6}},             // PS_DASHDOT
    {6, {9, 3, 3, 3, 3, 3}},       // PS_DASHDOTDOT
};
// Whether the pixel at this phase of the pattern is drawn.
bool PatternOn(int style, int phase)
{
  if (style <= PS_SOLID || style > PS_DASHDOTDOT) return true;
  const Pattern& p = kPatterns[style];
  int total = 0;
  for (int i = 0; i < p.n; ++i) total += p.len[i];
  int k = phase % total;
  for (int i = 0; i < p.n; ++i) {
    if (k < p.len[i]) return i % 2 == 0;
    k -= p.len[i];
  }
  return true;
}
}  // namespace

void CDC::Attach(CDib* dib) { m_dib = dib; }

CPen* CDC::SelectObject(CPen* p) { CPen* o = m_pen; m_pen = p ? p : &m_stockPen; return o; }
CBrush* CDC::SelectObject(CBrush* b) { CBrush* o = m_brush; m_brush = b ? b : &m_stockBrush; return o; }
CFont* CDC::SelectObject(CFont* f) { CFont* o = m_font; m_font = f ? f : &m_stockFont; return o; }

void CDC::Plot(int x, int y, COLORREF c)
{
  if (!m_dib || x < 0 || y < 0 || x >= m_dib->Width() || y >= m_dib->Height()) return;
  if (m_hasClip && !m_clip.PtInRect(CPoint(x, y))) return;
  uint32_t& px = m_dib->Bits()[(size_t)y * m_dib->Width() + x];
  uint32_t pen = CDib::ToPixel(c);
  switch (m_rop) {
    case R2_XORPEN: px ^= pen; break;
    case R2_NOTXORPEN: px = ~(px ^ pen) & 0xFFFFFF; break;
    case R2_NOT: px = ~px & 0xFFFFFF; break;
    case R2_BLACK: px = 0; break;
    case R2_WHITE: px = 0xFFFFFF; break;
    default: px = pen; break;
  }
}

void CDC::PenDot(int x, int y)
{
  int w = m_pen->m_width;
  if (w <= 1) {
    Plot(x, y, m_pen->m_color);
    return;
  }
  int a = -(w / 2), b = a + w;
  for (int dy = a; dy < b; ++dy)
    for (int dx = a; dx < b; ++dx) Plot(x + dx, y + dy, m_pen->m_color);
}

CPoint CDC::MoveTo(int x, int y)
{
  CPoint o = m_pos;
  m_pos = CPoint(x, y);
  m_dashPhase = 0;
  return o;
}

BOOL CDC::LineTo(int x1, int y1)
{
  if (m_pen->m_style == PS_NULL) {
    m_pos = CPoint(x1, y1);
    return TRUE;
  }
  // Wide pens are solid; styled patterns apply to 1-pixel pens.
  int style = m_pen->m_width > 1 ? PS_SOLID : m_pen->m_style;
  int x = m_pos.x, y = m_pos.y;
  int dx = abs(x1 - x), dy = -abs(y1 - y);
  int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  int err = dx + dy;
  while (!(x == x1 && y == y1)) {
    if (PatternOn(style, m_dashPhase)) PenDot(x, y);
    ++m_dashPhase;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  m_pos = CPoint(x1, y1);
  return TRUE;
}

BOOL CDC::Polyline(const CPoint* pts, int n)
{
  if (n < 2) return FALSE;
  CPoint save = m_pos;
  MoveTo(pts[0]);
  for (int i = 1; i < n; ++i) LineTo(pts[i]);
  m_pos = save;
  return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (!m_brush->m_null) {
    COLORREF c = m_brush->m_color;
    for (int y = t + 1; y < b - 1; ++y)
      for (int x = l + 1; x < r - 1; ++x) Plot(x, y, c);
  }
  if (m_pen->m_style != PS_NULL && r - l >= 1 && b - t >= 1) {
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

void CDC::FillSolidRect(const CRect& r, COLORREF c)
{
  int rop = m_rop;
  m_rop = R2_COPYPEN;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) Plot(x, y, c);
  m_rop = rop;
}

void CDC::FillRect(const CRect& r, CBrush* b) { FillSolidRect(r, b ? b->m_color : m_brush->m_color); }

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
  if (rop != PATCOPY) return FALSE;
  FillSolidRect(CRect(x, y, x + w, y + h), m_brush->m_color);
  return TRUE;
}

int CDC::FaceIndex() const { return CFontEngine::FaceFor(m_font->m_face.str()); }

CSize CDC::GetTextExtent(const CString& s)
{
  CFontEngine& fe = CFontEngine::Get();
  int face = FaceIndex(), h = m_font->m_height;
  FontMetrics fm = fe.Metrics(face, h);
  int w = 0;
  GlyphBitmap g;
  for (char32_t c : GbkToUtf32(s.str())) {
    fe.Glyph(face, h, c, g);
    w += g.advance;
  }
  return CSize(w, fm.ascent + fm.descent);
}

BOOL CDC::TextOut(int x, int y, const CString& s)
{
  CFontEngine& fe = CFontEngine::Get();
  int face = FaceIndex(), h = m_font->m_height;
  FontMetrics fm = fe.Metrics(face, h);
  CSize ext = GetTextExtent(s);
  int left = x;
  if ((m_align & TA_CENTER) == TA_CENTER) left = x - ext.cx / 2;
  else if (m_align & TA_RIGHT) left = x - ext.cx;
  int baseline;
  if ((m_align & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (m_align & TA_BOTTOM) baseline = y - fm.descent;
  else baseline = y + fm.ascent;
  if (m_bkMode == OPAQUE) FillSolidRect(CRect(left, baseline - fm.ascent, left + ext.cx, baseline + fm.descent), m_bkColor);
  if (!m_dib) return TRUE;
  uint32_t tc = CDib::ToPixel(m_textColor);
  int pen = left;
  GlyphBitmap g;
  if (m_font->m_escapement % 3600 != 0) {
    // A turned font: the text is laid out unturned about the reference point (x, y), and each
    // covered pixel is turned counter-clockwise by the escapement about it (screen y down).
    // Coverage at or above one half is plotted in the text colour (no blending).
    const double a = m_font->m_escapement * 3.14159265358979323846 / 1800, c = std::cos(a), sn = std::sin(a);
    for (char32_t ch : GbkToUtf32(s.str())) {
      fe.Glyph(face, h, ch, g);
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
    fe.Glyph(face, h, c, g);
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

int CDC::GetDeviceCaps(int index) const
{
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_logPixelsY;
    case HORZRES: return m_dib ? m_dib->Width() : 0;
    case VERTRES: return m_dib ? m_dib->Height() : 0;
    default: return 0;
  }
}

int CDC::GetClipBox(CRect* r) const
{
  *r = m_dib ? CRect(0, 0, m_dib->Width(), m_dib->Height()) : CRect();
  if (m_hasClip) r->IntersectRect(CRect(*r), m_clip);
  return 1;
}

COLORREF GetSysColor(int index)
{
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

int GetSystemMetrics(int index)
{
  switch (index) {
    case SM_CYCAPTION: return 23;
    case SM_CYMENU: return 20;
    case SM_CYHSCROLL: return 17;
    default: return 0;
  }
}

int CDC::DrawText(const CString& s, const CRect& r, UINT format)
{
  CSize ext = GetTextExtent(s);
  int x = r.left;
  if (format & DT_RIGHT) x = r.right - ext.cx;
  else if (format & DT_CENTER) x = (r.left + r.right - ext.cx) / 2;
  int y = r.top;
  if (format & DT_VCENTER) y = (r.top + r.bottom - ext.cy) / 2;
  else if (format & DT_BOTTOM) y = r.bottom - ext.cy;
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
  TextOut(x, y, s);
  m_align = align;
  m_clip = oldClip;
  m_hasClip = hadClip;
  return ext.cy;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm)
{
  FontMetrics fm = CFontEngine::Get().Metrics(FaceIndex(), m_font->m_height);
  tm->tmAscent = fm.ascent;
  tm->tmDescent = fm.descent;
  tm->tmHeight = fm.ascent + fm.descent;
  // The average width of the lower-case Latin letters, as the classic metric weights it.
  tm->tmAveCharWidth = (GetTextExtent("abcdefghijklmnopqrstuvwxyz").cx + 13) / 26;
  if (tm->tmAveCharWidth < 1) tm->tmAveCharWidth = 1;
  return TRUE;
}

void CDC::Draw3dRect(const CRect& r, COLORREF tl, COLORREF br)
{
  FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), tl);
  FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), tl);
  FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), br);
  FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), br);
}

BOOL CDC::DrawEdge(CRect r, UINT edge, UINT flags)
{
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = RGB(105, 105, 105);
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), tl);
    if (flags & BF_LEFT) FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), tl);
    if (flags & BF_BOTTOM) FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), br);
    if (flags & BF_RIGHT) FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), br);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  if (edge & BDR_RAISEDOUTER) ring(light, dark);
  else if (edge & BDR_SUNKENOUTER) ring(sh, hi);
  if (edge & BDR_RAISEDINNER) ring(hi, sh);
  else if (edge & BDR_SUNKENINNER) ring(dark, light);
  if (flags & BF_MIDDLE) FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  if (rx <= 0 || ry <= 0) return FALSE;
  auto inside = [&](int x, int y, double shrink) {
    double u = (x + 0.5 - cx) / (rx - shrink), v = (y + 0.5 - cy) / (ry - shrink);
    return u * u + v * v <= 1.0;
  };
  bool pen = m_pen->m_style != PS_NULL;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) {
      if (!inside(x, y, 0)) continue;
      if (pen && !inside(x, y, m_pen->m_width)) Plot(x, y, m_pen->m_color);
      else if (!m_brush->m_null) Plot(x, y, m_brush->m_color);
    }
  return TRUE;
}
