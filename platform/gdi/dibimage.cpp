// dibimage: picture block, pixel access, depth conversion and BMP reading and writing.
#include "gdi/dibimage.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include "gdi/CDC.h"
#include "gdi/CDib.h"
#include "ui/clipboard.h"

namespace {
// Keeps a picture as one packed DIB block, with m_head as the working copy of its header, and
// reads, draws, converts and exports it. Create lays out the block and sets the row stride and
// pixel offset that the pixel methods rely on. ReadBmp and ConvertDepth build their result in a
// second picture and hand it over with TakeOver at the end, so a failure leaves the current pixels
// as they were. Callers count rows from the top while the block stores the bottom row first, and
// the pixel methods do that flip. A one-colour cache behind NearestIndex is dropped when the
// palette or the block is replaced.
uint16_t Rd16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t Rd32(const unsigned char* p) {
  // The bytes are widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void Wr16(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Wr32(std::vector<unsigned char>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}
// Overwrites four bytes in place, low byte first, where Wr32 appends them. The fixed byte order
// keeps the block in DIB form whatever the machine's own order is.
void Put32(unsigned char* p, uint32_t x) {
  for (int i = 0; i < 4; ++i) p[i] = (x >> (8 * i)) & 0xFF;
}
// A resolution read from a file may be any 32-bit value: the result is held within the field's range.
int PelsPerMeter(int dpi) {
  // Adding a half and taking the floor rounds to nearest: 96 dpi gives 3779.53, stored as 3780.
  // ReadBmp's reverse step turns 3780 * 0.0254 = 96.01 back into 96.
  return (int)std::clamp(std::floor(dpi * 39.37007874015748 + 0.5), (double)INT32_MIN, (double)INT32_MAX);
}
// One channel of a 16- or 32-bit pixel: the bits under its mask, brought down to the mask's lowest
// bit and scaled to eight bits by the mask's width (a mask wider than eight bits keeps its top eight).
// Mask bits beyond the pixel's own select nothing.
unsigned char MaskedChannel(uint32_t px, uint32_t mask, int pixelBits) {
  // The 32-bit case is left out because shifting a 32-bit value by 32 is undefined; there the
  // whole mask applies anyway.
  if (pixelBits < 32) mask &= (1u << pixelBits) - 1;
  // Besides giving 0 for a missing channel, this keeps the shift below valid, since countr_zero of
  // 0 is 32.
  if (!mask) return 0;
  // For mask 0x7C00, lo is 10 and w is 5, so a full channel of 31 becomes 31 << 3 = 248. For mask
  // 0xFF0000, w is 8 and the value passes unchanged.
  const int lo = std::countr_zero(mask), w = std::bit_width(mask) - lo;
  const uint32_t v = (px & mask) >> lo;
  return (unsigned char)(w >= 8 ? v >> (w - 8) : v << (8 - w));
}
}  // namespace

DibImage::DibImage(int type) : m_type(type) { m_head.xPelsPerMeter = m_head.yPelsPerMeter = PelsPerMeter(96); }
// A constructor cannot report that Create failed, so callers check IsValid afterwards.
DibImage::DibImage(int width, int height, int bits, int type) : DibImage(type) { Create(width, height, bits, type); }
DibImage::~DibImage() = default;

// An empty block is what IsValid tests. clear alone would keep the capacity, so shrink_to_fit asks
// for the memory back, which matters with pictures of up to 256 MB.
void DibImage::FreeBits() {
  m_block.clear();
  m_block.shrink_to_fit();
  m_head.width = m_head.height = 0;
}

// Copies m_head into the first 40 bytes of the block. BmpBytes and CopyToClipboard export the
// block as it stands, so a change to m_head reaches them only after this call.
void DibImage::SyncHeader() {
  if (m_block.size() < 40) return;
  unsigned char* p = m_block.data();
  Put32(p, 40);
  Put32(p + 4, m_head.width);
  Put32(p + 8, m_head.height);
  p[12] = 1;
  p[13] = 0;
  p[14] = (unsigned char)m_head.bits;
  p[15] = 0;
  Put32(p + 16, 0);
  Put32(p + 20, m_head.imageSize);
  Put32(p + 24, m_head.xPelsPerMeter);
  Put32(p + 28, m_head.yPelsPerMeter);
  Put32(p + 32, m_head.colorsUsed);
  Put32(p + 36, 0);
}

bool DibImage::Create(int width, int height, int bits, int type) {
  FreeBits();
  if (width <= 0 || height <= 0) return false;
  // Depths are rounded up to a supported one: 2 becomes 4, 5 becomes 8, and 16 or 32 become 24.
  bits = bits < 2 ? 1 : bits <= 4 ? 4 : bits < 9 ? 8 : 24;
  int colors = bits == 24 ? 0 : 1 << bits;
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes. The 64-bit arithmetic keeps large sizes from wrapping before the limit is
  // tested.
  uint64_t bpr = ((uint64_t)width * bits + 31) / 32 * 4;
  uint64_t total = 40 + 4ull * colors + bpr * (uint64_t)height;
  // Passing this limit also guarantees that the image size and the row length fit the 32-bit
  // fields they are narrowed to below.
  if (total > kMaxPictureBytes) return false;
  m_block.assign(40 + 4 * colors, 0);
  m_block.resize(total);  // pixels start cleared (index 0, or black)
  m_head = BitmapInfoHeader();
  m_head.width = width;
  m_head.height = height;
  m_head.bits = (int16_t)bits;
  m_head.imageSize = (int32_t)(bpr * height);
  // The resolution comes from the xDpi and yDpi fields, so a caller that wants another one sets
  // them before Create, as CopyFrom and ConvertDepth do.
  m_head.xPelsPerMeter = PelsPerMeter(xDpi);
  m_head.yPelsPerMeter = PelsPerMeter(yDpi);
  m_head.colorsUsed = colors;
  m_bytesPerRow = (int)bpr;
  m_pixelOffset = 40 + 4 * colors;
  m_type = type;
  m_cacheValid = false;
  SyncHeader();
  return true;
}

// With copyPixels false the result has the source's size, depth and palette but cleared pixels.
// frameCount is not carried over here, while TakeOver does carry it.
void DibImage::CopyFrom(const DibImage& o, bool copyPixels) {
  transparentIndex = o.transparentIndex;
  backgroundColor = o.backgroundColor;
  delay = o.delay;
  xDpi = o.xDpi;
  yDpi = o.yDpi;
  frameLeft = o.frameLeft;
  frameTop = o.frameTop;
  if (!o.IsValid()) {
    FreeBits();
    return;
  }
  // Allocates and sets the stride and pixel offset, which then match the source because both come
  // from the same size and depth.
  Create(o.Width(), o.Height(), o.Bits(), o.Type());
  if (copyPixels)
    m_block = o.m_block;
  else
    std::memcpy(Palette(), o.Palette(), 4 * o.Colors());
  m_head = o.m_head;
  m_cacheValid = false;
}

// Moves the picture out of o without copying pixels. After the swap o holds this object's former
// block, and the closing FreeBits releases it and leaves o empty. The stride and offset must
// travel with the block, because Row computes addresses from them.
void DibImage::TakeOver(DibImage& o) {
  m_block.swap(o.m_block);
  m_head = o.m_head;
  m_bytesPerRow = o.m_bytesPerRow;
  m_pixelOffset = o.m_pixelOffset;
  m_type = o.m_type;
  transparentIndex = o.transparentIndex;
  backgroundColor = o.backgroundColor;
  delay = o.delay;
  xDpi = o.xDpi;
  yDpi = o.yDpi;
  frameLeft = o.frameLeft;
  frameTop = o.frameTop;
  frameCount = o.frameCount;
  m_cacheValid = false;
  o.FreeBits();
}

// Takes a stored row, where 0 is the bottom of the image, and does no range check. The size_t cast
// makes the product 64 bits wide on 64-bit platforms.
unsigned char* DibImage::Row(int r) { return m_block.data() + m_pixelOffset + (size_t)r * m_bytesPerRow; }
const unsigned char* DibImage::Row(int r) const { return m_block.data() + m_pixelOffset + (size_t)r * m_bytesPerRow; }

COLORREF DibImage::GetPaletteColor(int i) const {
  // A 24-bit picture has no palette entries, so it gets 0 for every index here.
  if (!IsValid() || i < 0 || i >= Colors()) return 0;
  const unsigned char* e = Palette() + 4 * i;
  return RGB(e[2], e[1], e[0]);
}

int DibImage::GetPixelIndex(int x, int y) const {
  if (!IsValid() || Bits() > 8) return 0;
  // Outside the picture the transparent index is returned, so such a position reads as
  // see-through; without one the result is 0.
  if (!IsInside(x, y)) return transparentIndex >= 0 ? transparentIndex : 0;
  const unsigned char* r = Row(Height() - 1 - y);
  switch (Bits()) {
    // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 - 2 =
    // 5. At 4 bits the even pixel is the high half of the byte.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? r[x >> 1] & 0x0F : r[x >> 1] >> 4;
    default: return r[x];
  }
}

COLORREF DibImage::GetPixelColor(int x, int y) const {
  if (!IsValid()) return 0;
  if (!IsInside(x, y)) {
    // Without a transparent index the top left pixel stands for the surroundings. The recursion
    // ends at once, since (0, 0) is inside a picture that has pixels.
    if (transparentIndex < 0) return GetPixelColor(0, 0);
    return Bits() <= 8 ? GetPaletteColor(transparentIndex) : backgroundColor;
  }
  if (Bits() <= 8) return GetPaletteColor(GetPixelIndex(x, y));
  const unsigned char* p = Row(Height() - 1 - y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

void DibImage::SetPixelIndex(int x, int y, int index) {
  if (!IsValid() || Bits() > 8 || !IsInside(x, y)) return;
  unsigned char* r = Row(Height() - 1 - y);
  switch (Bits()) {
    case 1: {
      // Pixels share bytes at 1 and 4 bits, so the neighbours' bits are kept and just this pixel's
      // are replaced.
      unsigned char m = (unsigned char)(0x80 >> (x & 7));
      r[x >> 3] = (unsigned char)((index & 1) ? (r[x >> 3] | m) : (r[x >> 3] & ~m));
      break;
    }
    case 4:
      r[x >> 1] = (x & 1) ? (unsigned char)((r[x >> 1] & 0xF0) | (index & 0x0F))
                          : (unsigned char)((r[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      break;
    default: r[x] = (unsigned char)index;
  }
}

void DibImage::SetPixelColor(int x, int y, COLORREF c) {
  if (!IsValid() || !IsInside(x, y)) return;
  if (Bits() <= 8) {
    // In a palette picture the colour is approximated by the closest existing entry; the palette
    // itself does not change.
    SetPixelIndex(x, y, NearestIndex(c));
    return;
  }
  unsigned char* p = Row(Height() - 1 - y) + 3 * x;
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
}

// Returns the entry with the smallest squared RGB distance, the lower index winning a tie. The
// last answer is remembered because runs of one colour are common; code that writes palette bytes
// directly must clear m_cacheValid or a stale index is returned.
int DibImage::NearestIndex(COLORREF c) {
  if (m_cacheValid && m_lastColor == c) return m_lastIndex;
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is accepted as
  // a starting point.
  long bestD = 200000;
  for (int i = 0; i < Colors(); ++i) {
    const unsigned char* e = Palette() + 4 * i;
    long dr = (long)e[2] - GetRValue(c), dg = (long)e[1] - GetGValue(c), db = (long)e[0] - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  m_lastColor = c;
  m_lastIndex = best;
  m_cacheValid = true;
  return best;
}

void DibImage::SetPalette(int count, const unsigned char* red, const unsigned char* green, const unsigned char* blue) {
  if (!IsValid()) return;
  // A missing green array falls back to red and a missing blue one to green, so passing one array
  // gives a grey ramp.
  if (!green) green = red;
  if (!blue) blue = green;
  int n = std::min(count, Colors());
  for (int i = 0; i < n; ++i) {
    unsigned char* e = Palette() + 4 * i;
    e[0] = blue[i];
    e[1] = green[i];
    e[2] = red[i];
    e[3] = 0;
  }
  m_cacheValid = false;
}

void DibImage::SetPaletteEntries(int count, const unsigned char* quads) {
  if (!IsValid()) return;
  // The quads are already in the palette's own byte order and are copied unchanged, including the
  // fourth byte, which SetPalette sets to 0.
  std::memcpy(Palette(), quads, 4 * std::min(count, Colors()));
  m_cacheValid = false;
}

bool DibImage::FromBitmap(const CDib& dib) {
  if (dib.Width() <= 0 || dib.Height() <= 0) return false;
  if (!Create(dib.Width(), dib.Height(), 24, m_type)) return false;
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) SetPixelColor(x, y, dib.GetPixel(x, y));
  return true;
}

void DibImage::Draw(CDC* dc, int x, int y, int w, int h, const CRect* source, const CRect* clip) const {
  if (!IsValid() || !dc || !dc->GetDib() || w == 0 || h == 0 || !enabled) return;
  // The zero sizes were turned away above, so w and h can serve as divisors below.
  if (w < 0) w = Width();
  if (h < 0) h = Height();
  CRect src = source ? *source : CRect(0, 0, Width(), Height());
  if (src.IsRectEmpty()) return;
  CRect box;
  dc->GetClipBox(&box);
  // The box is passed as a copy because it is also where the result goes.
  if (clip && !box.IntersectRect(CRect(box), *clip)) return;
  CRect vis;
  // The loops run over the visible part only, so a large stretch with a small clip stays cheap.
  if (!vis.IntersectRect(CRect(x, y, x + w, y + h), box)) return;
  CDib& dib = *dc->GetDib();
  const bool transparent = transparentIndex >= 0 && Bits() <= 8;
  for (int py = vis.top; py < vis.bottom; ++py) {
    // The offset is taken from the unclipped origin, so clipping does not shift the image. With a
    // source 100 high drawn 50 high, the tenth row down takes source row 20. The product is 64
    // bits wide to avoid overflow.
    const int sy = src.top + static_cast<int>(static_cast<long long>(py - y) * src.Height() / h);
    for (int px = vis.left; px < vis.right; ++px) {
      const int sx = src.left + static_cast<int>(static_cast<long long>(px - x) * src.Width() / w);
      // A source rectangle may reach past the picture. Such pixels are left undrawn, since
      // GetPixelColor would answer with its substitute colour.
      if (!IsInside(sx, sy)) continue;
      if (transparent && GetPixelIndex(sx, sy) == transparentIndex) continue;
      dib.SetPixel(px, py, GetPixelColor(sx, sy));
    }
  }
}

bool DibImage::ConvertDepth(int bits) {
  if (!IsValid() || m_head.compression != 0) return false;
  int nb = bits < 2 ? 1 : bits <= 4 ? 4 : bits < 9 ? 8 : 24;
  // False here means the depth already fits, so callers cannot read false as an error alone.
  if (nb == Bits()) return false;
  DibImage out(m_type);
  out.xDpi = xDpi;
  out.yDpi = yDpi;
  if (!out.Create(Width(), Height(), nb, m_type)) return false;
  if (nb == 24) {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) out.SetPixelColor(x, y, GetPixelColor(x, y));
  } else {
    // The palette is built while scanning: known colours keep their entry, new ones are added while
    // there is room, then each pixel takes the entry with the smallest |dr| + |dg| + |db|.
    int used = 0, cap = out.Colors();
    // Holds the same colours as out's palette, in the same order, in a form that can be compared
    // directly.
    std::vector<COLORREF> pal;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        COLORREF c = GetPixelColor(x, y);
        int idx = -1;
        for (int i = 0; i < used; ++i)
          if (pal[i] == c) {
            idx = i;
            break;
          }
        // Entries go to colours in scan order from the top left. At 4 bits the first 16 distinct
        // colours are kept exactly and a seventeenth is mapped to one of them.
        if (idx < 0 && used < cap) {
          pal.push_back(c);
          unsigned char* e = out.Palette() + 4 * used;
          e[0] = GetBValue(c);
          e[1] = GetGValue(c);
          e[2] = GetRValue(c);
          e[3] = 0;
          idx = used++;
        }
        if (idx < 0) {
          int bestD = 1 << 30;
          for (int i = 0; i < used; ++i) {
            int d = std::abs((int)GetRValue(pal[i]) - GetRValue(c)) + std::abs((int)GetGValue(pal[i]) - GetGValue(c)) +
                    std::abs((int)GetBValue(pal[i]) - GetBValue(c));
            if (d < bestD) {
              bestD = d;
              idx = i;
            }
          }
        }
        // idx is set by now: either the colour was found or added, or the palette is full and the
        // search above had entries to choose from.
        out.SetPixelIndex(x, y, idx);
      }
  }
  // The entries were assigned anew, so an old transparent index would point at an unrelated
  // colour.
  out.transparentIndex = -1;
  TakeOver(out);
  return true;
}

void DibImage::PasteTransparent(const DibImage& src, int x, int y) {
  if (!IsValid() || !src.IsValid()) return;
  // Only where the source has pixels: a source without a transparent entry must not wipe the
  // picture around it.
  const int w = std::min(Width(), src.Width() - x), h = std::min(Height(), src.Height() - y);
  // Starting at -y skips the target rows above the source. With x = -5 the first column is j = 5,
  // which reads source column 0.
  for (int i = std::max(0, -y); i < h; ++i)
    for (int j = std::max(0, -x); j < w; ++j) {
      const int idx = src.GetPixelIndex(x + j, y + i);
      // Indexes are copied, not colours, so the pasted pixels look right only if both pictures use
      // matching palettes. A source index of -1 matches no pixel, and everything is copied.
      if (idx != src.transparentIndex) SetPixelIndex(j, i, idx);
    }
}

// ---------------------------------------------------------------- BMP

bool DibImage::ReadBmp(const unsigned char* d, size_t n) {
  auto fail = [&](const char* why) {
    lastError = why;
    return false;
  };
  if (n < 14) return fail("Not a BMP");
  size_t pos = 0, dataOffset = 0;
  if (d[0] == 'B' && d[1] == 'M') {
    // Offsets in the file header count from the start of the file. Zero, as in a block without a
    // file header, means that the pixels follow directly after the headers and palette.
    dataOffset = Rd32(d + 10);
    pos = 14;
  }
  if (n - pos < 12) return fail("Error reading BMP info");
  BitmapInfoHeader h;
  uint32_t hsize = Rd32(d + pos);
  bool core = false;
  if (hsize == 40) {
    if (n - pos < 40) return fail("Error reading BMP info");
    const unsigned char* p = d + pos;
    h.width = (int32_t)Rd32(p + 4);
    h.height = (int32_t)Rd32(p + 8);
    h.planes = (int16_t)Rd16(p + 12);
    h.bits = (int16_t)Rd16(p + 14);
    h.compression = (int32_t)Rd32(p + 16);
    h.imageSize = (int32_t)Rd32(p + 20);
    h.xPelsPerMeter = (int32_t)Rd32(p + 24);
    h.yPelsPerMeter = (int32_t)Rd32(p + 28);
    h.colorsUsed = (int32_t)Rd32(p + 32);
    h.colorsImportant = (int32_t)Rd32(p + 36);
    pos += 40;
  } else if (hsize == 12) {
    const unsigned char* p = d + pos;
    h.width = Rd16(p + 4);
    h.height = Rd16(p + 6);
    h.planes = (int16_t)Rd16(p + 8);
    h.bits = (int16_t)Rd16(p + 10);
    // The short header has 16-bit sizes and is followed by palette entries of 3 bytes instead of
    // 4.
    core = true;
    pos += 12;
  } else {
    return fail("Error reading BMP info");
  }
  if (h.height < 0) {
    // This value has no positive counterpart in 32 bits, so negating it would overflow.
    if (h.height == INT32_MIN) return fail("Error reading BMP info");
    h.height = -h.height;
  }
  if (h.width <= 0 || h.height <= 0 || h.bits <= 0) return fail("Error reading BMP info");
  // Uncompressed pixel data must be in the file before the picture is allocated for it.
  {
    uint64_t W = (uint64_t)h.width, Hh = (uint64_t)h.height, need = 0;
    if (h.bits <= 8 && h.compression == 0)
      need = (W * h.bits + 31) / 32 * 4 * Hh;
    else if (h.bits == 16)
      need = (W + 1) / 2 * 4 * Hh;
    else if (h.bits == 24 && h.compression == 0)
      need = (W * 24 + 31) / 32 * 4 * Hh;
    else if (h.bits == 32)
      need = W * 4 * Hh;
    // When no offset is given this is the earliest place the pixels can start; the palette is not
    // counted yet, so the branches below test the exact amount again.
    size_t start = dataOffset ? dataOffset : pos;
    if (need > 0 && (start > n || need > n - start)) return fail("Error reading BMP data");
  }
  DibImage pic(1);
  if (!pic.Create(h.width, h.height, h.bits, 1)) return fail("Can't allocate memory");
  pic.xDpi = (int)std::floor(h.xPelsPerMeter * 0.0254 + 0.5);
  pic.yDpi = (int)std::floor(h.yPelsPerMeter * 0.0254 + 0.5);
  pic.m_head.xPelsPerMeter = h.xPelsPerMeter;
  pic.m_head.yPelsPerMeter = h.yPelsPerMeter;
  pic.SyncHeader();
  if (cancel) return fail("Cancelled");
  // Palette: as many entries as the picture has, or fewer when the header says fewer are used.
  int entries = pic.Colors();
  if (!core && h.colorsUsed > 0 && h.colorsUsed < entries) entries = h.colorsUsed;
  int es = core ? 3 : 4;
  if (entries > 0) {
    // Dividing the bytes left by the entry size compares the counts without a product that could
    // overflow.
    if ((n - pos) / es < (size_t)entries) return fail("Error reading BMP info");
    for (int i = 0; i < entries; ++i) {
      unsigned char* e = pic.Palette() + 4 * i;
      e[0] = d[pos];
      e[1] = d[pos + 1];
      e[2] = d[pos + 2];
      e[3] = 0;
      pos += es;
    }
  }
  // Bit fields: the red, green and blue masks follow the information header; a block without a file
  // header has its pixels after them. Without them the usual 5-5-5 and 8-8-8 layouts.
  uint32_t rm = h.bits == 16 ? 0x7C00 : 0xFF0000, gm = h.bits == 16 ? 0x3E0 : 0xFF00, bm = h.bits == 16 ? 0x1F : 0xFF;
  if ((h.bits == 16 || h.bits == 32) && h.compression == 3) {
    if (n - pos < 12) return fail("Error reading BMP info");
    rm = Rd32(d + pos);
    gm = Rd32(d + pos + 4);
    bm = Rd32(d + pos + 8);
    pos += 12;
  }
  if (dataOffset) {
    if (dataOffset > n) return fail("Error reading BMP info");
    pos = dataOffset;
  }
  const unsigned char* src = d + pos;
  size_t avail = n - pos;
  int W = h.width, H = h.height, bpr = pic.BytesPerRow();
  size_t rowsBytes = (size_t)bpr * H;
  if (h.bits <= 8) {
    if (h.compression == 0) {
      if (avail < rowsBytes) return fail("Error reading BMP data");
      // The file's rows have the same order and padding as the block's, so they are copied in one
      // piece.
      std::memcpy(pic.Row(0), src, rowsBytes);
    } else if ((h.compression == 1 && h.bits == 8) || (h.compression == 2 && h.bits == 4)) {
      bool four = h.compression == 2;
      int row = 0, col = 0;  // col counts pixels
      size_t i = 0;
      auto put = [&](int v) {
        // Pixels outside the picture are dropped, but col still advances so that the position
        // stays in step with the data.
        if (row < H && col < W) {
          unsigned char* r = pic.Row(row);
          if (four)
            r[col >> 1] = (col & 1) ? (unsigned char)((r[col >> 1] & 0xF0) | (v & 0x0F))
                                    : (unsigned char)((r[col >> 1] & 0x0F) | ((v & 0x0F) << 4));
          else
            r[col] = (unsigned char)v;
        }
        ++col;
      };
      while (i + 1 < avail && row < H) {
        int cnt = src[i], val = src[i + 1];
        i += 2;
        if (cnt > 0) {
          // A run repeats one byte. At 4 bits its two halves alternate: count 5 with value 0x12
          // gives 1, 2, 1, 2, 1.
          for (int k = 0; k < cnt; ++k) put(four ? ((k & 1) ? val & 0x0F : val >> 4) : val);
        } else if (val == 0) {
          ++row;
          col = 0;
        } else if (val == 1) {
          break;
        } else if (val == 2) {
          // A jump to the right and up; the pixels passed over keep index 0 from Create. Data that
          // stops early ends the loop, and the part decoded so far is kept.
          if (i + 1 >= avail) break;
          col += src[i];
          row += src[i + 1];
          i += 2;
        } else {
          int bytes = four ? (val + 1) / 2 : val;
          if (i + bytes > avail) break;
          for (int k = 0; k < val; ++k)
            put(four ? ((k & 1) ? src[i + k / 2] & 0x0F : src[i + k / 2] >> 4) : src[i + k]);
          // Literal pixels are padded to an even number of bytes. Five 4-bit pixels take 3 bytes
          // plus 1 of padding, so i moves on by 4.
          i += bytes + (bytes & 1);
        }
      }
    } else {
      return fail("compression type not supported");
    }
  } else if (h.bits == 16) {
    // Two-byte pixels in rows padded to 4 bytes: 3 pixels take 8 bytes.
    size_t srcBpr = ((size_t)W + 1) / 2 * 4;
    if (avail / srcBpr < (size_t)H) return fail("Error reading BMP data");
    for (int y = 0; y < H; ++y) {
      const unsigned char* s = src + y * srcBpr;
      unsigned char* o = pic.Row(y);
      for (int x = 0; x < W; ++x) {
        uint32_t px = Rd16(s + 2 * x);
        // The block stores blue, green, red, so the blue mask feeds the first byte.
        o[3 * x] = MaskedChannel(px, bm, 16);
        o[3 * x + 1] = MaskedChannel(px, gm, 16);
        o[3 * x + 2] = MaskedChannel(px, rm, 16);
      }
    }
  } else if (h.bits == 24) {
    if (h.compression != 0) return fail("unknown compression");
    if (avail < rowsBytes) return fail("Error reading BMP data");
    std::memcpy(pic.Row(0), src, rowsBytes);
  } else if (h.bits == 32) {
    if (h.compression != 0 && h.compression != 3) return fail("unknown compression");
    size_t srcBytes = (size_t)W * 4;
    if (avail / srcBytes < (size_t)H) return fail("Error reading BMP data");
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint32_t px = Rd32(src + y * srcBytes + 4 * x);
        unsigned char* o = pic.Row(y) + 3 * x;
        o[0] = MaskedChannel(px, bm, 32);
        o[1] = MaskedChannel(px, gm, 32);
        o[2] = MaskedChannel(px, rm, 32);
      }
  }
  TakeOver(pic);
  m_type = 1;
  return true;
}

int DibImage::CopyToClipboard(HWND owner) const {
  if (!IsWindow(owner) || !IsValid()) return 0;
  // The clipboard is given a copy of its own, and the picture keeps its block.
  std::vector<uint8_t> block(m_block.begin(), m_block.end());
  if (OpenClipboard(owner) && EmptyClipboard()) SetClipboardData(CF_DIB, std::move(block));
  return CloseClipboard();
}

std::vector<unsigned char> DibImage::BmpBytes() const {
  std::vector<unsigned char> v;
  if (!IsValid()) return v;
  // Offset of the pixels from the start of the file: for 8 bits, 14 + 40 + 4 * 256 = 1078. The
  // block already begins with the information header, so just the 14-byte file header is put in
  // front.
  uint32_t off = 14 + 40 + 4 * Colors();
  v.push_back('B');
  v.push_back('M');
  Wr32(v, (uint32_t)(m_head.imageSize + off));
  Wr16(v, 0);
  Wr16(v, 0);
  Wr32(v, off);
  v.insert(v.end(), m_block.begin(), m_block.end());
  return v;
}
