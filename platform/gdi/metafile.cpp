// gdi/metafile: CMetaFileDC, the enhanced-metafile recording context.
#include "gdi/metafile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/gbk.h"
#include "base/paths.h"

namespace {
// Record types.
enum : uint32_t {
  // These numbers are fixed by the enhanced metafile format; Begin writes one as the first field
  // of each record, so a changed value would make readers misread the file.
  EMR_HEADER = 1,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETBKMODE = 18,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_LINETO = 54,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
};
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// Also the offset at which the description starts: 8 bytes of type and size, then 25 fields of 4
// bytes.
constexpr uint32_t kHeaderFixed = 108;       // the header up to the description (both extensions)
constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t GM_COMPATIBLE = 1;

// GBK text to UTF-16 code units (surrogate pairs above the basic plane).
std::u16string ToUtf16(const std::string& gbk) {
  // Example: U+20000 less 0x10000 is 0x10000, giving the high unit D800 + 40 = D840 and the low
  // unit DC00 (hexadecimal).
  std::u16string out;
  for (char32_t c : GbkToUtf32(gbk)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

// Device pixels to 0.01 mm at `dpi` pixels per inch.
int32_t Hundredths(int px, int dpi) { return int32_t(std::lround(px * 2540.0 / dpi)); }
}  // namespace

// Frees the object that Close handed to the caller; the handle must not be used afterwards.
BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
  if (!h) return FALSE;
  delete h;
  return TRUE;
}

// Prepares the output file but writes no picture data yet; Commit delivers the bytes in one piece.
// An empty name also abandons whatever m_file held before.
bool MetafileTarget::Open(const char* fileName, std::string& error) {
  m_path = NativePath(CString(fileName ? fileName : ""));
  if (m_path.empty()) {
    Abandon();
    error = "empty file name";
    return false;
  }
  return m_file.Open(m_path, error);
}

// Returns false with `error` untouched when no file is open; otherwise the result and the reason
// are those of m_file.Commit.
bool MetafileTarget::Commit(const std::vector<uint8_t>& bytes, std::string& error) {
  if (!m_file.IsOpen()) return false;
  m_file.Write(bytes.data(), bytes.size());
  return m_file.Commit(error);
}

void MetafileTarget::Abandon() { m_file.Abandon(); }

// Never closed: the scratch file made for it goes (with m_file), the target stays as it was.
CMetaFileDC::~CMetaFileDC() = default;

// Low byte first whatever the host's byte order, as the format demands: 0x464D4520 is stored as 20
// 45 4D 46.
void CMetaFileDC::U32(uint32_t v) {
  for (int k = 0; k < 4; ++k) m_out.push_back(uint8_t(v >> (8 * k)));
}
void CMetaFileDC::U16(uint16_t v) {
  m_out.push_back(uint8_t(v));
  m_out.push_back(uint8_t(v >> 8));
}

// Records cannot nest: m_start holds the start of the one record in progress, and End needs it to
// patch the size. Every Begin must be paired with an End before the next Begin.
void CMetaFileDC::Begin(uint32_t type) {
  m_start = m_out.size();
  U32(type);
  U32(0);  // size, set by End
}

// Pads the record to a multiple of 4 bytes, then writes its full length, padding included, into
// the second field. A record of 21 bytes becomes 24. The record count that Close puts into the
// header grows here.
void CMetaFileDC::End() {
  while ((m_out.size() - m_start) % 4) m_out.push_back(0);
  const uint32_t size = uint32_t(m_out.size() - m_start);
  for (int k = 0; k < 4; ++k) m_out[m_start + 4 + size_t(k)] = uint8_t(size >> (8 * k));
  ++m_records;
}

// Extends the inclusive box of everything drawn. m_r < m_l marks the box as empty, and the first
// point then becomes the whole box.
void CMetaFileDC::Grow(int x, int y) {
  if (m_r < m_l) {
    m_l = m_r = x, m_t = m_b = y;
    return;
  }
  m_l = std::min(m_l, x), m_r = std::max(m_r, x), m_t = std::min(m_t, y), m_b = std::max(m_b, y);
}

// Starts a recording: takes the resolution and size from `ref`, opens the target if a name is
// given, and writes the header record. Without a file name the metafile exists in memory only. On
// failure m_open stays false, so the drawing methods record nothing.
BOOL CMetaFileDC::CreateEnhanced(CDC* ref, const char* fileName, const CRect* bounds, const char* description) {
  if (m_open) return FALSE;
  m_error.clear();
  m_out.clear();
  m_records = 0;
  if (ref) {
    // At least 1, because m_dpi is a divisor in Close and Hundredths. The vertical resolution is
    // used for both axes.
    m_dpi = std::max(1, ref->GetDeviceCaps(LOGPIXELSY));
    // Width and height are taken together or not at all; otherwise the earlier values stay.
    if (ref->GetDeviceCaps(HORZRES) > 0 && ref->GetDeviceCaps(VERTRES) > 0)
      m_devW = ref->GetDeviceCaps(HORZRES), m_devH = ref->GetDeviceCaps(VERTRES);
  }
  m_logPixelsY = m_dpi;
  m_hasFrame = bounds != nullptr;
  if (bounds) m_frame = *bounds;
  m_description = description ? description : "";
  m_file.Abandon();
  if (fileName && !m_file.Open(fileName, m_error)) return FALSE;
  // The header with its sizes left open (Close fills them in), then the description.
  Begin(EMR_HEADER);
  // Begin has already written 8 of the 108 bytes, so 25 zero fields follow. Close overwrites them
  // by absolute offset, which works only because the header is the first record in m_out.
  for (uint32_t k = 0; k < (kHeaderFixed - 8) / 4; ++k) U32(0);
  const std::u16string d = ToUtf16(m_description);
  for (char16_t c : d) U16(uint16_t(c));
  // Two zero units end the description; Close counts them as the + 2 in nDesc.
  U16(0), U16(0);
  End();
  m_open = true;
  return TRUE;
}

// Appends the end record, patches the header and hands the bytes to a new object owned by the
// caller. Returns null when nothing is being recorded or the file cannot be committed, with the
// reason then in m_error.
HENHMETAFILE CMetaFileDC::Close() {
  if (!m_open) return nullptr;
  // Cleared first, so a second Close returns null instead of adding another end record.
  m_open = false;
  // Must precede the header patching: the byte and record totals at offsets 48 and 52 include this
  // record.
  Begin(EMR_EOF);
  U32(0);   // palette entries
  U32(16);  // offset of the (empty) palette
  U32(20);  // this record's size, for readers walking backwards
  End();

  // Overwrites four bytes already in m_out, where U32 would append.
  auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) m_out[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  // With nothing drawn the bounds become 0, 0, -1, -1, the empty form of an inclusive rectangle;
  // the frame derived from them is then 0, 0, 0, 0.
  const int32_t bl = m_r < m_l ? 0 : m_l, bt = m_r < m_l ? 0 : m_t;
  const int32_t br = m_r < m_l ? -1 : m_r, bb = m_r < m_l ? -1 : m_b;
  put(8, uint32_t(bl)), put(12, uint32_t(bt)), put(16, uint32_t(br)), put(20, uint32_t(bb));
  // Frame: the given picture rectangle (exclusive right and bottom) or what was drawn.
  CRect fr = m_hasFrame ? m_frame : CRect(bl, bt, br + 1, bb + 1);
  // The frame is in units of 0.01 mm, unlike the bounds above in pixels: 96 pixels at 96 dpi give
  // 2540.
  put(24, uint32_t(Hundredths(fr.left, m_dpi))), put(28, uint32_t(Hundredths(fr.top, m_dpi)));
  put(32, uint32_t(Hundredths(fr.right, m_dpi))), put(36, uint32_t(Hundredths(fr.bottom, m_dpi)));
  put(40, kSignature);
  put(44, 0x10000);
  put(48, uint32_t(m_out.size()));
  put(52, m_records);
  // m_handles is one past the highest handle issued, since NewHandle raises it only when no freed
  // handle is left.
  m_out[56] = uint8_t(m_handles), m_out[57] = uint8_t(m_handles >> 8);  // nHandles; sReserved 0
  const uint32_t nDesc = uint32_t(ToUtf16(m_description).size() + 2);
  put(60, nDesc);
  put(64, kHeaderFixed);
  put(68, 0);  // palette entries
  put(72, uint32_t(m_devW)), put(76, uint32_t(m_devH));
  // The device size in millimetres: 1920 pixels at 96 dpi give 508, and the last two header fields
  // repeat it in micrometres as 508000.
  const int32_t mmW = int32_t(std::lround(m_devW * 25.4 / m_dpi)), mmH = int32_t(std::lround(m_devH * 25.4 / m_dpi));
  put(80, uint32_t(mmW)), put(84, uint32_t(mmH));
  put(88, 0), put(92, 0), put(96, 0);  // no pixel format, no OpenGL records
  put(100, uint32_t(mmW * 1000)), put(104, uint32_t(mmH * 1000));

  auto h = new CEnhMetaFile;
  if (m_file.IsOpen()) {
    // The commit reads m_out, so it has to come before the bytes are moved into the result.
    if (!m_file.Commit(m_out, m_error)) {
      delete h;
      return nullptr;
    }
    h->path = m_file.Path();
  }
  h->bytes = std::move(m_out);
  m_out.clear();
  return h;
}

// Reuses the handle freed last before taking a new number, which keeps the handle table small
// however many objects are selected.
uint32_t CMetaFileDC::NewHandle() {
  if (!m_free.empty()) {
    const uint32_t h = m_free.back();
    m_free.pop_back();
    return h;
  }
  return m_handles++;
}

// The new object is selected before the old one is deleted, so a player never deletes an object
// that is still in use. Kinds are 0 pen, 1 brush, 2 font; a stored handle of 0 means none recorded
// yet.
void CMetaFileDC::Replace(int kind, uint32_t handle) {
  Begin(EMR_SELECTOBJECT);
  U32(handle);
  End();
  if (m_selected[kind]) {
    Begin(EMR_DELETEOBJECT);
    U32(m_selected[kind]);
    End();
    m_free.push_back(m_selected[kind]);
  }
  m_selected[kind] = handle;
}

// The base class tracks the selection in any case; a record is written only while open and for a
// non-null pen. The new handle is taken before Replace frees the old one, so successive pens
// alternate between two handles.
CPen* CMetaFileDC::SelectObject(CPen* p) {
  CPen* old = CDC::SelectObject(p);
  if (!m_open || !p) return old;
  const uint32_t h = NewHandle();
  Begin(EMR_CREATEPEN);
  U32(h);
  U32(uint32_t(p->m_style));
  // The format stores the width as a point, whose y is unused.
  I32(p->m_width), I32(0);
  U32(p->m_color & 0xFFFFFF);
  End();
  Replace(0, h);
  return old;
}

CBrush* CMetaFileDC::SelectObject(CBrush* b) {
  CBrush* old = CDC::SelectObject(b);
  if (!m_open || !b) return old;
  const uint32_t h = NewHandle();
  Begin(EMR_CREATEBRUSHINDIRECT);
  U32(h);
  U32(b->m_null ? 1 : 0);  // BS_NULL or BS_SOLID
  U32(b->m_color & 0xFFFFFF);
  U32(0);
  End();
  Replace(1, h);
  return old;
}

// Each selection writes the font's values at that moment, so later changes to the CFont do not
// reach the metafile.
CFont* CMetaFileDC::SelectObject(CFont* f) {
  CFont* old = CDC::SelectObject(f);
  if (!m_open || !f) return old;
  const uint32_t h = NewHandle();
  Begin(EMR_EXTCREATEFONTINDIRECTW);
  U32(h);
  // LOGFONTW: five 32-bit fields, eight bytes, a face of 32 UTF-16 units.
  I32(f->m_height), I32(f->m_log.lfWidth), I32(f->m_escapement), I32(f->m_escapement), I32(f->m_weight);
  const LOGFONT& l = f->m_log;
  // A character set of 0 is written as DEFAULT_CHARSET.
  for (BYTE v : {l.lfItalic, l.lfUnderline, l.lfStrikeOut, l.lfCharSet ? l.lfCharSet : BYTE(DEFAULT_CHARSET),
                 l.lfOutPrecision, l.lfClipPrecision, l.lfQuality, l.lfPitchAndFamily})
    m_out.push_back(v);
  std::u16string face = ToUtf16(f->m_face.str());
  // Cut to 31 units so that the fixed field of 32 always ends in a zero.
  if (face.size() > 31) face.resize(31);
  for (size_t k = 0; k < 32; ++k) U16(k < face.size() ? uint16_t(face[k]) : 0);
  End();
  Replace(2, h);
  return old;
}

// The base call keeps the state and supplies the old value whether or not a recording is open.
// Only the low 24 bits go into the record; the setters below follow the same pattern.
COLORREF CMetaFileDC::SetTextColor(COLORREF c) {
  const COLORREF old = CDC::SetTextColor(c);
  if (m_open) Begin(EMR_SETTEXTCOLOR), U32(c & 0xFFFFFF), End();
  return old;
}

COLORREF CMetaFileDC::SetBkColor(COLORREF c) {
  const COLORREF old = CDC::SetBkColor(c);
  if (m_open) Begin(EMR_SETBKCOLOR), U32(c & 0xFFFFFF), End();
  return old;
}

int CMetaFileDC::SetBkMode(int m) {
  const int old = CDC::SetBkMode(m);
  if (m_open) Begin(EMR_SETBKMODE), U32(uint32_t(m)), End();
  return old;
}

UINT CMetaFileDC::SetTextAlign(UINT a) {
  const UINT old = CDC::SetTextAlign(a);
  // Kept here because TextOut needs it to work out the bounds of the text.
  m_textAlign = a;
  if (m_open) Begin(EMR_SETTEXTALIGN), U32(a), End();
  return old;
}

CPoint CMetaFileDC::MoveTo(int x, int y) {
  const CPoint old = CDC::MoveTo(x, y);
  if (m_open) Begin(EMR_MOVETOEX), I32(x), I32(y), End();
  return old;
}

BOOL CMetaFileDC::LineTo(int x, int y) {
  // Read before the move below, since the bounds must take in the line's starting point too.
  const CPoint from = GetCurrentPosition();
  // The qualified call moves the position without recording an EMR_MOVETOEX; the position changes
  // even when no recording is open.
  CDC::MoveTo(x, y);
  if (!m_open) return FALSE;
  Begin(EMR_LINETO), I32(x), I32(y), End();
  Grow(from.x, from.y), Grow(x, y);
  return TRUE;
}

// Shared by Polyline and Polygon, which both ensure at least two points; pts[0] is read
// unconditionally. The bounds are gathered from the unclamped coordinates.
void CMetaFileDC::Poly16(uint32_t type, const CPoint* pts, int n) {
  int l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (int i = 1; i < n; ++i)
    l = std::min(l, pts[i].x), r = std::max(r, pts[i].x), t = std::min(t, pts[i].y), b = std::max(b, pts[i].y);
  Begin(type);
  I32(l), I32(t), I32(r), I32(b);
  U32(uint32_t(n));
  // 16-bit points: window pixels of a view lie well inside the range; outliers are clamped.
  auto clamp16 = [](int v) { return uint16_t(int16_t(std::clamp(v, -32768, 32767))); };
  for (int i = 0; i < n; ++i) U16(clamp16(pts[i].x)), U16(clamp16(pts[i].y));
  End();
  Grow(l, t), Grow(r, b);
}

BOOL CMetaFileDC::Polyline(const CPoint* pts, int n) {
  if (!m_open || !pts || n < 2) return FALSE;
  Poly16(EMR_POLYLINE16, pts, n);
  return TRUE;
}

BOOL CMetaFileDC::Polygon(const CPoint* pts, int n) {
  if (!m_open || !pts || n < 2) return FALSE;
  Poly16(EMR_POLYGON16, pts, n);
  return TRUE;
}

BOOL CMetaFileDC::Rectangle(int l, int t, int r, int b) {
  if (!m_open) return FALSE;
  Begin(EMR_RECTANGLE), I32(l), I32(t), I32(r), I32(b), End();
  // Right and bottom are exclusive in the call, but the box kept by Grow is inclusive.
  Grow(l, t), Grow(r - 1, b - 1);
  return TRUE;
}

BOOL CMetaFileDC::Ellipse(int l, int t, int r, int b) {
  if (!m_open) return FALSE;
  Begin(EMR_ELLIPSE), I32(l), I32(t), I32(r), I32(b), End();
  Grow(l, t), Grow(r - 1, b - 1);
  return TRUE;
}

// Returns the requested colour, as there is no surface to read a pixel back from.
COLORREF CMetaFileDC::SetPixel(int x, int y, COLORREF c) {
  if (m_open) Begin(EMR_SETPIXELV), I32(x), I32(y), U32(c & 0xFFFFFF), End(), Grow(x, y);
  return c;
}

void CMetaFileDC::FillSolidRect(const CRect& r, COLORREF c) {
  if (!m_open || r.right <= r.left || r.bottom <= r.top) return;
  // An opaque empty text over the rectangle in the background colour, which is then restored.
  const COLORREF back = CDC::SetBkColor(c);
  Begin(EMR_SETBKCOLOR), U32(c & 0xFFFFFF), End();
  Begin(EMR_EXTTEXTOUTW);
  I32(r.left), I32(r.top), I32(r.right - 1), I32(r.bottom - 1);
  U32(GM_COMPATIBLE), U32(0), U32(0);  // graphics mode, x and y scale (unused)
  I32(r.left), I32(r.top);             // reference point
  // 76 is the length of the fixed part: 8 + 16 + 12 + 8 + 12 + 16 + 4 bytes. With no characters,
  // both offsets point to the end of the record.
  U32(0), U32(76), U32(ETO_OPAQUE);    // no characters, string offset, options
  I32(r.left), I32(r.top), I32(r.right), I32(r.bottom);
  U32(76);  // spacing offset
  End();
  // The colour is put back in the base state and in the record stream, so later text plays back
  // with the background the caller had set.
  CDC::SetBkColor(back);
  Begin(EMR_SETBKCOLOR), U32(back & 0xFFFFFF), End();
  Grow(r.left, r.top), Grow(r.right - 1, r.bottom - 1);
}

// Measures the text character by character, then writes its UTF-16 units with one advance each, so
// that playback uses the spacing measured here. The reference point is recorded unchanged and the
// alignment is left to the player; only the bounds apply it.
BOOL CMetaFileDC::TextOut(int x, int y, const CString& s) {
  if (!m_open) return FALSE;
  const std::string gbk = s.str();
  // Characters as GBK byte runs (a lead byte 0x81..0xFE starts a double-byte character), for the
  // advance of each.
  std::vector<std::string> units;
  for (size_t i = 0; i < gbk.size();) {
    // A lead byte at the very end of the string has no partner and is taken as a single byte.
    const size_t n = (uint8_t(gbk[i]) >= 0x81 && uint8_t(gbk[i]) <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
    units.push_back(gbk.substr(i, n));
    i += n;
  }
  std::vector<int32_t> dx;
  std::u16string text;
  int width = 0, height = 0;
  for (const std::string& p : units) {
    const CSize e = GetTextExtent(CString(p.c_str()));
    const std::u16string u = ToUtf16(p);
    text += u;
    // One advance per UTF-16 unit; the second unit of a surrogate pair advances 0.
    for (size_t k = 0; k < u.size(); ++k) dx.push_back(k == 0 ? e.cx : 0);
    width += e.cx, height = std::max(height, int(e.cy));
  }
  // Bounds of the text box by the alignment (horizontal text).
  const UINT align = m_textAlign;
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it must be tested first, by comparing the whole mask;
  // TA_BASELINE and TA_BOTTOM below overlap in the same way.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (align & TA_RIGHT)
    left = x - width;
  int top = y;
  // The baseline is estimated at four fifths of the height: a height of 20 puts the top 16 pixels
  // above y.
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - height * 4 / 5;
  else if (align & TA_BOTTOM)
    top = y - height;
  const uint32_t chars = uint32_t(text.size());
  // The advances start at the next multiple of 4 after the characters: 3 units take 6 bytes,
  // rounded up to 8, so the offset is 84. The padding loop below must agree with this.
  const uint32_t offDx = 76 + ((chars * 2 + 3) / 4) * 4;
  Begin(EMR_EXTTEXTOUTW);
  // An empty string still gets a box of one pixel here, but it does not enlarge the picture
  // bounds.
  I32(left), I32(top), I32(left + std::max(width, 1) - 1), I32(top + std::max(height, 1) - 1);
  U32(GM_COMPATIBLE), U32(0), U32(0);
  I32(x), I32(y);
  U32(chars), U32(76), U32(0);
  I32(0), I32(0), I32(-1), I32(-1);  // no clipping or opaque rectangle
  U32(offDx);
  for (char16_t c : text) U16(uint16_t(c));
  while ((m_out.size() - m_start) % 4) m_out.push_back(0);
  for (int32_t d : dx) I32(d);
  End();
  if (chars) Grow(left, top), Grow(left + std::max(width, 1) - 1, top + std::max(height, 1) - 1);
  return TRUE;
}

// Answers resolution and size from the values taken at CreateEnhanced, so callers scaling by them
// match the header that Close writes; both axes report the same dpi.
int CMetaFileDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    case HORZRES: return m_devW;
    case VERTRES: return m_devH;
    default: return CDC::GetDeviceCaps(index);
  }
}
