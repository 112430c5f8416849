// gdi/winmetafile: CWinMetaFileDC, the Windows-metafile recording context.
#include "gdi/winmetafile.h"

#include <algorithm>
#include <cstring>

namespace {
// Record functions.
enum : uint16_t {
  META_EOF = 0x0000,
  META_SETBKCOLOR = 0x0201,
  META_SETBKMODE = 0x0102,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_EXTTEXTOUT = 0x0A32,
};
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Counted in 16-bit words, so META_HEADER takes 18 bytes. Create reserves that room with zeros and
// Close writes this same number into the header's second word.
constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kWmfEtoOpaque = 2;
constexpr uint16_t BS_SOLID = 0, BS_NULL = 1;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the point to the opposite side of the picture.
int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// Overwrites bytes already in the buffer, low byte first, without a bounds check: the caller must
// make sure that at + 1 lies inside.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}
}  // namespace

BOOL DeleteMetaFile(HMETAFILE h) {
  if (!h) return FALSE;
  delete h;
  return TRUE;
}

// Pass a metafile recorded in memory: the bytes of a disk one begin with the 22-byte placeable
// header, which would then stand at offset 16 where META_HEADER belongs. Bytes 12 to 15 keep the 0
// of the initial fill.
std::vector<uint8_t> MetafilePictureBlock(const CWinMetaFile& mf, int width, int height) {
  std::vector<uint8_t> b(16 + mf.bytes.size(), 0);
  Put32(b, 0, 1);  // MM_TEXT: one logical unit a pixel
  Put32(b, 4, uint32_t(width));
  Put32(b, 8, uint32_t(height));
  std::copy(mf.bytes.begin(), mf.bytes.end(), b.begin() + 16);
  return b;
}

void CWinMetaFileDC::U16(uint16_t v) {
  m_out.push_back(uint8_t(v));
  m_out.push_back(uint8_t(v >> 8));
}
// Negative values keep their two's complement bits, so -5 is stored as 0xFFFB.
void CWinMetaFileDC::W(int v) { U16(uint16_t(Clamp16(v))); }
void CWinMetaFileDC::U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }

// Records cannot nest: m_start remembers one open record, so End must run before the next Begin.
void CWinMetaFileDC::Begin(uint16_t function) {
  m_start = m_out.size();
  U32(0);  // size in words, set by End
  U16(function);
}

// Pads the record to whole words, then writes its length over the zero left by Begin. A
// META_MOVETO has 4 size bytes, 2 function bytes and 4 coordinate bytes, 10 in all, so 5 is
// stored.
void CWinMetaFileDC::End() {
  if ((m_out.size() - m_start) % 2) m_out.push_back(0);
  const uint32_t words = uint32_t((m_out.size() - m_start) / 2);
  Put32(m_out, m_start, words);
  m_maxRecord = std::max(m_maxRecord, words);
}

// Clears the buffer and object table of an earlier recording, so one object can record several
// metafiles in turn. Pens, colours and modes set before this call are not written; set them again
// afterwards if the picture needs them. When Open fails, m_open stays false and the drawing calls
// record nothing.
BOOL CWinMetaFileDC::Create(CDC* ref, const char* fileName, const CRect& frame) {
  if (m_open) return FALSE;
  m_error.clear();
  m_out.clear();
  m_maxRecord = 0;
  m_slots.clear(), m_maxSlots = 0;
  // The empty mark is -1 because slot 0 is a valid object.
  std::fill(std::begin(m_selected), std::end(m_selected), -1);
  m_dpi = ref ? std::max(1, ref->GetDeviceCaps(LOGPIXELSY)) : 96;
  m_logPixelsY = m_dpi;
  m_frame = frame;
  m_file.Abandon();
  if (fileName && !m_file.Open(fileName, m_error)) return FALSE;
  // The header with its sizes left open (Close fills them in).
  for (int k = 0; k < kHeaderWords; ++k) U16(0);
  // Comma operands run left to right, so the bytes come out in the order written here. A frame
  // with left 10 and top 20 stores 20, then 10.
  Begin(META_SETWINDOWORG), W(frame.top), W(frame.left), End();
  Begin(META_SETWINDOWEXT), W(frame.Height()), W(frame.Width()), End();
  m_open = true;
  return TRUE;
}

HMETAFILE CWinMetaFileDC::Close() {
  if (!m_open) return nullptr;
  m_open = false;
  // Must precede the size fields below, so that the end record counts in the total.
  Begin(META_EOF), End();
  const bool disk = m_file.IsOpen();
  Put16(m_out, 0, disk ? 2 : 1);
  Put16(m_out, 2, kHeaderWords);
  Put16(m_out, 4, 0x0300);
  // Taken while m_out holds only META_HEADER and the records. The placeable header goes in front
  // later, since it does not count here and would shift these offsets by 22.
  Put32(m_out, 6, uint32_t(m_out.size() / 2));
  Put16(m_out, 10, uint16_t(m_maxSlots));
  Put32(m_out, 12, m_maxRecord);
  Put16(m_out, 16, 0);

  auto h = new CWinMetaFile;
  if (disk) {
    // The placeable header: where the picture lies and how large it is.
    std::vector<uint8_t> p(22, 0);
    Put32(p, 0, kPlaceableKey);
    Put16(p, 6, uint16_t(Clamp16(m_frame.left))), Put16(p, 8, uint16_t(Clamp16(m_frame.top)));
    Put16(p, 10, uint16_t(Clamp16(m_frame.right))), Put16(p, 12, uint16_t(Clamp16(m_frame.bottom)));
    Put16(p, 14, uint16_t(m_dpi));
    uint16_t sum = 0;
    // Runs after the fields in bytes 0 to 19 are set, as it covers them all. The key's first two
    // bytes, 0xD7 and 0xCD, give the word 0xCDD7.
    for (size_t k = 0; k < 20; k += 2) sum ^= uint16_t(p[k] | p[k + 1] << 8);
    Put16(p, 20, sum);
    m_out.insert(m_out.begin(), p.begin(), p.end());
    if (!m_file.Commit(m_out, m_error)) {
      delete h;
      m_out.clear();
      return nullptr;
    }
    h->path = m_file.Path();
  }
  h->bytes = std::move(m_out);
  m_out.clear();
  return h;
}

// Finishes the creation record the caller began. With pen, brush and font in slots 0, 1 and 2, a
// new pen takes slot 3, is selected, and slot 0 is freed; the next brush then takes slot 0. The
// old slot is freed only after the search, so the new object cannot land in it.
void CWinMetaFileDC::Created(int kind) {
  End();
  // The player puts a new object into the lowest free slot of its table.
  const size_t slot = size_t(std::find(m_slots.begin(), m_slots.end(), false) - m_slots.begin());
  if (slot == m_slots.size()) m_slots.push_back(true);
  m_slots[slot] = true;
  m_maxSlots = std::max(m_maxSlots, m_slots.size());
  Begin(META_SELECTOBJECT), U16(uint16_t(slot)), End();
  if (m_selected[kind] >= 0) {
    Begin(META_DELETEOBJECT), U16(uint16_t(m_selected[kind])), End();
    m_slots[size_t(m_selected[kind])] = false;
  }
  m_selected[kind] = int(slot);
}

// A null pen changes only the base context; the metafile keeps the pen recorded last.
CPen* CWinMetaFileDC::SelectObject(CPen* p) {
  CPen* old = CDC::SelectObject(p);
  if (!m_open || !p) return old;
  Begin(META_CREATEPENINDIRECT);
  U16(uint16_t(p->m_style));
  // The width is stored as a point whose y is 0.
  W(p->m_width), W(0);
  U32(p->m_color & 0xFFFFFF);
  Created(0);
  return old;
}

CBrush* CWinMetaFileDC::SelectObject(CBrush* b) {
  CBrush* old = CDC::SelectObject(b);
  if (!m_open || !b) return old;
  Begin(META_CREATEBRUSHINDIRECT);
  U16(b->m_null ? BS_NULL : BS_SOLID);
  U32(b->m_color & 0xFFFFFF);
  U16(0);
  Created(1);
  return old;
}

// Five words, eight single bytes and a 32-byte face name follow the 6-byte record start: 56 bytes,
// or 28 words.
CFont* CWinMetaFileDC::SelectObject(CFont* f) {
  CFont* old = CDC::SelectObject(f);
  if (!m_open || !f) return old;
  const LOGFONT& l = f->m_log;
  Begin(META_CREATEFONTINDIRECT);
  W(f->m_height), W(l.lfWidth), W(f->m_escapement), W(f->m_escapement), W(f->m_weight);
  // The system's texts are GBK bytes: a font that names no character set is a GB2312 one.
  for (BYTE v : {l.lfItalic, l.lfUnderline, l.lfStrikeOut, l.lfCharSet ? l.lfCharSet : BYTE(GB2312_CHARSET),
                 l.lfOutPrecision, l.lfClipPrecision, l.lfQuality, l.lfPitchAndFamily})
    m_out.push_back(v);
  // Copying at most 31 bytes into a zeroed buffer keeps the name terminated.
  char face[32] = {};
  std::strncpy(face, f->m_face.str().c_str(), sizeof face - 1);
  m_out.insert(m_out.end(), face, face + sizeof face);
  Created(2);
  return old;
}

// The base call runs even when nothing is being recorded, so the returned old colour stays right.
COLORREF CWinMetaFileDC::SetTextColor(COLORREF c) {
  const COLORREF old = CDC::SetTextColor(c);
  if (m_open) Begin(META_SETTEXTCOLOR), U32(c & 0xFFFFFF), End();
  return old;
}

COLORREF CWinMetaFileDC::SetBkColor(COLORREF c) {
  const COLORREF old = CDC::SetBkColor(c);
  if (m_open) Begin(META_SETBKCOLOR), U32(c & 0xFFFFFF), End();
  return old;
}

int CWinMetaFileDC::SetBkMode(int m) {
  const int old = CDC::SetBkMode(m);
  if (m_open) Begin(META_SETBKMODE), U16(uint16_t(m)), U16(0), End();
  return old;
}

UINT CWinMetaFileDC::SetTextAlign(UINT a) {
  const UINT old = CDC::SetTextAlign(a);
  if (m_open) Begin(META_SETTEXTALIGN), U16(uint16_t(a)), U16(0), End();
  return old;
}

CPoint CWinMetaFileDC::MoveTo(int x, int y) {
  const CPoint old = CDC::MoveTo(x, y);
  if (m_open) Begin(META_MOVETO), W(y), W(x), End();
  return old;
}

BOOL CWinMetaFileDC::LineTo(int x, int y) {
  // Calls the base version by name, because the override would record a META_MOVETO as well.
  CDC::MoveTo(x, y);
  if (!m_open) return FALSE;
  Begin(META_LINETO), W(y), W(x), End();
  return TRUE;
}

void CWinMetaFileDC::Poly(uint16_t function, const CPoint* pts, int n) {
  // Keeps the count equal to the points written; a larger n would be clamped by W while the loop
  // went on.
  n = std::min(n, 32767);
  Begin(function);
  W(n);
  // Points go x first, unlike the y-first moves and lines.
  for (int i = 0; i < n; ++i) W(pts[i].x), W(pts[i].y);
  End();
}

BOOL CWinMetaFileDC::Polyline(const CPoint* pts, int n) {
  if (!m_open || !pts || n < 2) return FALSE;
  Poly(META_POLYLINE, pts, n);
  return TRUE;
}

BOOL CWinMetaFileDC::Polygon(const CPoint* pts, int n) {
  if (!m_open || !pts || n < 2) return FALSE;
  Poly(META_POLYGON, pts, n);
  return TRUE;
}

BOOL CWinMetaFileDC::Rectangle(int l, int t, int r, int b) {
  if (!m_open) return FALSE;
  // Corners go in reverse: bottom, right, top, left.
  Begin(META_RECTANGLE), W(b), W(r), W(t), W(l), End();
  return TRUE;
}

BOOL CWinMetaFileDC::Ellipse(int l, int t, int r, int b) {
  if (!m_open) return FALSE;
  Begin(META_ELLIPSE), W(b), W(r), W(t), W(l), End();
  return TRUE;
}

COLORREF CWinMetaFileDC::SetPixel(int x, int y, COLORREF c) {
  if (m_open) Begin(META_SETPIXEL), U32(c & 0xFFFFFF), W(y), W(x), End();
  return c;
}

void CWinMetaFileDC::FillSolidRect(const CRect& r, COLORREF c) {
  if (!m_open || r.right <= r.left || r.bottom <= r.top) return;
  // An opaque empty text over the rectangle in the background colour, which is then restored.
  const COLORREF back = CDC::SetBkColor(c);
  Begin(META_SETBKCOLOR), U32(c & 0xFFFFFF), End();
  Begin(META_EXTTEXTOUT);
  // The reference point is y first, then a character count of 0; the rectangle after it runs left,
  // top, right, bottom.
  W(r.top), W(r.left), W(0), U16(kWmfEtoOpaque);
  W(r.left), W(r.top), W(r.right), W(r.bottom);
  End();
  CDC::SetBkColor(back);
  Begin(META_SETBKCOLOR), U32(back & 0xFFFFFF), End();
}

BOOL CWinMetaFileDC::TextOut(int x, int y, const CString& s) {
  if (!m_open) return FALSE;
  // The cap keeps the byte count within what W can store.
  const std::string gbk = s.str().substr(0, 32767);
  Begin(META_TEXTOUT);
  W(int(gbk.size()));
  m_out.insert(m_out.end(), gbk.begin(), gbk.end());
  // The position must start on a word: "abc" is stored with count 3 and one zero byte after it.
  if (gbk.size() % 2) m_out.push_back(0);
  W(y), W(x);
  End();
  return TRUE;
}

// Painters that ask for the device size get the frame's, so they lay out to the picture.
int CWinMetaFileDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    case HORZRES: return m_frame.Width();
    case VERTRES: return m_frame.Height();
    default: return CDC::GetDeviceCaps(index);
  }
}
