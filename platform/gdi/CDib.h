// CDib: a 32-bit top-down device-independent bitmap. Pixel (x, y) is one uint32 0x00RRGGBB
// at index y·width + x (bytes B, G, R, 0 in memory, as a 32-bit DIB section holds them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "base/afxtypes.h"

class CDib {
 public:
  CDib() = default;
  CDib(int w, int h, COLORREF fill = 0) { Create(w, h, fill); }
  void Create(int w, int h, COLORREF fill = 0);
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  uint32_t* Bits() { return m_px.data(); }
  const uint32_t* Bits() const { return m_px.data(); }
  // COLORREF of a pixel; 0 outside.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF c);
  static uint32_t ToPixel(COLORREF c) {
    return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
  }
  static COLORREF ToColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

 private:
  int m_w = 0, m_h = 0;
  std::vector<uint32_t> m_px;
};
