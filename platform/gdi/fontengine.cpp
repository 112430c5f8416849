// fontengine: FreeType set-up, face mapping and glyph rendering.
#include "gdi/fontengine.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdlib>
#include <sys/stat.h>

namespace {
// A non-empty KAVEL_FONT_FILE wins over the fixed paths, which are tried in order and taken if
// they exist. Null leaves the engine without faces, so Select refuses and callers get sizes worked
// out from the height alone.
const char* FontFile() {
  const char* env = getenv("KAVEL_FONT_FILE");
  if (env && *env) return env;
  static const char* candidates[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                     "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"};
  struct stat st;
  for (const char* c : candidates)
    if (stat(c, &st) == 0) return c;
  return nullptr;
}
}  // namespace

CFontEngine& CFontEngine::Get() {
  static CFontEngine e;
  return e;
}

CFontEngine::CFontEngine() {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return;
  m_lib = lib;
  const char* file = FontFile();
  if (!file) return;
  for (int i = 0; i < 2; ++i) {
    FT_Face f;
    if (FT_New_Face(lib, file, i, &f) == 0) m_faces[i] = f;
  }
  // A font file with a single face fails to open at index 1; the first face then serves as the
  // monospaced one too. Once m_ok is true, both entries can therefore be used.
  if (!m_faces[1]) m_faces[1] = m_faces[0];
  m_ok = m_faces[0] != nullptr;
}

int CFontEngine::FaceFor(const std::string& gbkFace) {
  std::string f;
  for (char c : gbkFace) f += (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
  if (f.find("courier") != std::string::npos || f.find("mono") != std::string::npos ||
      f.find("fixedsys") != std::string::npos || f.find("console") != std::string::npos)
    return 1;
  return 0;
}

bool CFontEngine::Select(int face, int height) {
  if (!m_ok) return false;
  // FreeType keeps the pixel size set on a face, so a repeat of the last pair needs no work.
  if (face == m_curFace && height == m_curHeight) return true;
  FT_Face f = (FT_Face)m_faces[face ? 1 : 0];
  int em;
  if (height < 0) {
    em = -height;
  } else {
    // Cell height = (ascender - descender) in font units scaled to the em.
    int cell = f->ascender - f->descender;
    // FreeType's descender is negative below the baseline, so the subtraction adds the two. With
    // ascender 950, descender -250 and 1000 units per em, a cell height of 24 gives 24 * 1000 /
    // 1200 = 20 em pixels.
    em = cell > 0 ? (int)((long)height * f->units_per_EM / cell) : height;
  }
  if (em < 1) em = 1;
  FT_Set_Pixel_Sizes(f, 0, (FT_UInt)em);
  m_curFace = face;
  m_curHeight = height;
  return true;
}

FontMetrics CFontEngine::Metrics(int face, int height) {
  FontMetrics m;
  if (!Select(face, height)) {
    int h = height < 0 ? -height : height;
    m.ascent = h * 4 / 5;
    m.descent = h - m.ascent;
    return m;
  }
  FT_Face f = (FT_Face)m_faces[face ? 1 : 0];
  // A positive height is the cell: ascent + descent equal it exactly.
  int cell = f->ascender - f->descender;
  if (height > 0 && cell > 0) {
    // Adding half the cell rounds to nearest. The descent is the remainder rather than a second
    // rounded value, which is what keeps the sum exact.
    m.ascent = (int)(((long)f->ascender * height + cell / 2) / cell);
    m.descent = height - m.ascent;
  } else {
    // FreeType gives these in 1/64 pixel; adding 32 before the shift rounds to nearest, so 1230
    // becomes 19.
    m.ascent = (int)((f->size->metrics.ascender + 32) >> 6);
    m.descent = (int)((-f->size->metrics.descender + 32) >> 6);
  }
  return m;
}

const GlyphBitmap& CFontEngine::Glyph(int face, int height, char32_t c) {
  // Labels repeat a handful of characters thousands of times per picture: rendering each glyph
  // once per (face, height) instead of once per use keeps text off the redraw's critical path.
  const uint64_t key =
      ((uint64_t)(face ? 1 : 0) << 63) | ((uint64_t)(uint32_t)height << 31) | (uint64_t)(c & 0x7FFFFFFF);
  // In the key the face takes bit 63, the height bits 31 to 62 and the character the low 31. The
  // cast to uint32_t keeps a negative height from spreading its sign into the face bit.
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) return it->second;
  // The bound must be applied before the new entry is made, because clearing destroys every stored
  // glyph, including those behind references handed out earlier.
  if (m_glyphs.size() >= 16384) m_glyphs.clear();
  GlyphBitmap& g = m_glyphs[key];
  Render(face, height, c, g);
  return g;
}

bool CFontEngine::Render(int face, int height, char32_t c, GlyphBitmap& out) {
  out = GlyphBitmap();
  if (!Select(face, height)) {
    out.advance = (height < 0 ? -height : height) / 2;
    return false;
  }
  FT_Face f = (FT_Face)m_faces[face ? 1 : 0];
  if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) return false;
  FT_GlyphSlot g = f->glyph;
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  out.width = (int)g->bitmap.width;
  out.rows = (int)g->bitmap.rows;
  out.advance = (int)(g->advance.x >> 6);
  out.alpha.resize((size_t)out.width * (size_t)out.rows);
  // FreeType's rows are pitch bytes apart, which may exceed the width; the copy is packed without
  // padding.
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.width; ++x)
      out.alpha[(size_t)y * out.width + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
  return true;
}
