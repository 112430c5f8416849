// fontengine: FreeType glyphs for the raster device. Every face name of the system (Western
// or GBK, e.g. "宋体", "Courier New") maps to WenQuanYi Micro Hei; fixed-pitch names take its
// monospaced face. KAVEL_FONT_FILE names another font file.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct GlyphBitmap {
  int left = 0, top = 0;  // offset of the bitmap from the pen position (top: above baseline)
  int width = 0, rows = 0;
  int advance = 0;             // pixels
  std::vector<uint8_t> alpha;  // rows × width coverage
};

struct FontMetrics {
  int ascent = 0, descent = 0;  // pixels, both positive
};

class CFontEngine {
 public:
  static CFontEngine& Get();
  // Face index (0 proportional, 1 monospaced) for a GBK face name.
  static int FaceFor(const std::string& gbkFace);
  FontMetrics Metrics(int face, int height);
  // The glyph of c rendered at the height (negative: em pixels, positive: cell pixels). Glyphs
  // are rendered once and kept: the reference holds until the next call. Without a font the
  // glyph is empty with an advance of half the height; a character the face cannot render is
  // empty with no advance.
  const GlyphBitmap& Glyph(int face, int height, char32_t c);

 private:
  CFontEngine();
  bool Select(int face, int height);
  bool Render(int face, int height, char32_t c, GlyphBitmap& out);
  bool m_ok = false;
  // Rendered glyphs by (face, height, character); dropped whole when it grows past a bound.
  std::unordered_map<uint64_t, GlyphBitmap> m_glyphs;
  void* m_lib = nullptr;
  void* m_faces[2] = {nullptr, nullptr};
  int m_curFace = -1, m_curHeight = 0;
};
