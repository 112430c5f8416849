// CDib: pixel storage of the raster device.
#include "gdi/CDib.h"

void CDib::Create(int w, int h, COLORREF fill) {
  m_w = w > 0 ? w : 0;
  m_h = h > 0 ? h : 0;
  // Replaces every old pixel and may reallocate, so pointers taken earlier from Bits() must be
  // fetched again.
  m_px.assign((size_t)m_w * (size_t)m_h, ToPixel(fill));
}

COLORREF CDib::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return 0;
  return ToColor(m_px[(size_t)y * (size_t)m_w + (size_t)x]);
}

void CDib::SetPixel(int x, int y, COLORREF c) {
  // Without the x test, (10, 0) at width 10 would give index 10, which is pixel (0, 1).
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
  m_px[(size_t)y * (size_t)m_w + (size_t)x] = ToPixel(c);
}
