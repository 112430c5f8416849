// gifcoder: GIF reading and GIF89a writing with LZW coding; picture files of either format.
//
// LZW as GIF uses it: codes of 3 to 12 bits packed least significant bit first; clear code
// 2^min, end code clear + 1; the coder's dictionary is an open-addressed hash table of 5003
// slots (key (pixel << 12) + prefix, primary slot (pixel << 4) ^ prefix, secondary step
// 5003 - slot); the code width grows once the next free code exceeds 2^width - 1 (4096 at 12
// bits), and a full table (next free code 4096) is emptied with a clear code.
#include "gdi/gifcoder.h"
#include <algorithm>
#include <cstring>
#include <map>

#include "base/wholefile.h"

namespace {
// 5003 is prime and larger than the 4096 possible codes, so a probe with any step from 1 to 5002
// can reach all slots and there is an empty one to stop at.
const int kHashSize = 5003;
// Checked before a frame is allocated: two 16-bit sizes from the file could otherwise ask for more
// than four thousand million pixels.
const size_t kMaxFramePixels = size_t(64) << 20;

// A cursor over the file bytes that keeps pos <= n, so n - pos cannot wrap. Reading past the end
// gives 0 and clears ok, which stays cleared; a caller can thus read several fields and test ok
// once afterwards.
struct Reader {
  const unsigned char* d;
  size_t n, pos = 0;
  bool ok = true;
  int U8() {
    if (pos >= n) {
      ok = false;
      return 0;
    }
    return d[pos++];
  }
  int U16() {
    // Two statements fix the order of the reads; within one expression C++ would leave open which
    // byte is taken first.
    int a = U8();
    int b = U8();
    return a | b << 8;
  }
  bool Bytes(unsigned char* out, size_t k) {
    if (k > n - pos) {
      ok = false;
      pos = n;
      return false;
    }
    std::memcpy(out, d + pos, k);
    pos += k;
    return true;
  }
  bool SkipSubBlocks() {
    for (;;) {
      int len = U8();
      if (!ok) return false;
      if (len == 0) return true;
      if ((size_t)len > n - pos) {
        ok = false;
        return false;
      }
      pos += len;
    }
  }
};

// Decodes the LZW data at the reader into w*h palette indexes. The decoder's string stack holds
// at most 4096 bytes: a code chain longer than the table (possible only in corrupt data) ends the
// decoding as an error instead of running past the stack.
bool DecodeLzw(Reader& r, int w, int h, std::vector<unsigned char>& out) {
  int minSize = r.U8();
  if (!r.ok || minSize < 2 || minSize > 9) return false;
  // The zero fill matters for data that ends early: the call still succeeds if at least one pixel
  // was decoded, and the pixels not reached keep index 0.
  out.assign((size_t)w * h, 0);
  size_t want = out.size(), got = 0;
  const int clear = 1 << minSize, end = clear + 1;
  uint16_t prefix[4096];
  unsigned char suffix[4096], stack[4097];
  for (int i = 0; i < clear && i < 4096; ++i) {
    prefix[i] = 0;
    suffix[i] = (unsigned char)i;
  }
  // next is the code the coming table entry will get; old is the previous code, or -1 right after
  // a clear, when there is nothing to extend. With minSize 2, clear is 4, end is 5, the first
  // entry is 6 and codes start at 3 bits.
  int width = minSize + 1, next = clear + 2, old = -1;
  unsigned char first = 0;
  uint32_t acc = 0;
  int bits = 0, blockLeft = 0;
  bool ended = false, error = false;
  for (;;) {
    // Next code.
    while (bits < width) {
      if (blockLeft == 0) {
        blockLeft = r.U8();
        if (!r.ok || blockLeft == 0) {
          ended = true;
          break;
        }
      }
      // At most 11 bits are waiting when a byte is added, so no more than 19 of the 32 are in use.
      acc |= (uint32_t)r.U8() << bits;
      bits += 8;
      --blockLeft;
      if (!r.ok) {
        ended = true;
        break;
      }
    }
    if (ended) break;
    int code = (int)(acc & ((1u << width) - 1));
    acc >>= width;
    bits -= width;
    if (code == clear) {
      width = minSize + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == end) break;
    int sp = 0, c = code;
    // The first code after a clear must be a plain colour, since the table holds no strings yet.
    // It is output as it is and adds no entry.
    if (old < 0) {
      if (code >= clear) {
        error = true;
        break;
      }
      first = (unsigned char)code;
      if (got < want) out[got++] = first;
      old = code;
      continue;
    }
    if (code > next || (code >= clear && code < clear + 2)) {
      error = true;
      break;
    }
    // The coder may use an entry one step before the decoder has built it. Its string is the
    // previous string plus that string's own first byte. For pixels 7 7 7 with 8-bit colours the
    // codes are 7 and 258; 258 equals next here, and old = 7 with first = 7 gives 7 7.
    if (code == next) {
      stack[sp++] = first;
      c = old;
    }
    // Following the prefixes yields the string from its last byte to its first, so it is stacked
    // here and popped in reverse into the output below.
    while (c >= clear) {
      if (sp >= 4096 || c >= next) {
        error = true;
        break;
      }
      stack[sp++] = suffix[c];
      c = prefix[c];
    }
    if (error) break;
    stack[sp++] = (unsigned char)c;
    first = (unsigned char)c;
    if (next < 4096) {
      prefix[next] = (uint16_t)old;
      suffix[next] = first;
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    old = code;
    while (sp > 0 && got < want) out[got++] = stack[--sp];
    if (got >= want) break;
  }
  // Skip the rest of the data sub-blocks.
  if (!ended) {
    if (blockLeft > 0) {
      if ((size_t)blockLeft > r.n - r.pos) return false;
      r.pos += blockLeft;
    }
    r.SkipSubBlocks();
  }
  return !error && got > 0;
}

// What the scan keeps of an image block. Tables and pixel data are noted as offsets into the file
// bytes and decoded later if needed. A tableOffset of 0 can mean "none" because the file header
// occupies the first 13 bytes.
struct FrameInfo {
  int left, top, w, h, packed;
  size_t tableOffset;  // local table, or 0
  int tableSize;
  size_t dataOffset;
  int transparent, delay, disposal;
};

void Put16(std::vector<unsigned char>& v, int x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}
}  // namespace

// Works in two steps: a scan notes the frames, then decoding runs from the first frame up to the
// wanted one, since a frame may be painted over those before it. The finished picture reaches this
// object through TakeOver at the end, so a failure does not replace the pixels, though frameCount,
// comment and loopCount may already have changed.
bool GifLzwCoder::ReadGif(const unsigned char* data, size_t n) {
  auto fail = [&](const char* why) {
    lastError = why;
    return false;
  };
  Reader r{data, n};
  unsigned char sd[13];
  if (!r.Bytes(sd, 13) || std::memcmp(sd, "GIF8", 4) != 0) return fail("Not a GIF");
  int sw = sd[6] | sd[7] << 8, sh = sd[8] | sd[9] << 8, packed = sd[10];
  bool global = packed & 0x80;
  int gsize = global ? 1 << ((packed & 7) + 1) : 0;
  size_t gOffset = r.pos;
  if (global) {
    if ((size_t)3 * gsize > n - r.pos) return fail("Truncated colour table");
    r.pos += 3 * gsize;
  }
  // Scan every block once: frames with their positions, tables and data, and extensions.
  std::vector<FrameInfo> frames;
  int gceTransparent = -1, gceDelay = 0, gceDisposal = 0;
  bool firstGceTransparent = false, sawGce = false;
  while (r.ok && r.pos < n) {
    if (cancel) return fail("Cancelled");
    int b = r.U8();
    if (b == ';') break;
    if (b == '!') {
      int label = r.U8();
      if (!r.ok) break;
      if (label == 0xF9) {
        size_t p = r.pos;
        int len = r.U8();
        if (len >= 4 && (size_t)len <= n - r.pos) {
          int flags = data[r.pos], delay = data[r.pos + 1] | data[r.pos + 2] << 8, ti = data[r.pos + 3];
          gceTransparent = (flags & 1) ? ti : -1;
          gceDelay = delay;
          gceDisposal = (flags >> 2) & 7;
          if (!sawGce) firstGceTransparent = flags & 1;
          sawGce = true;
        }
        // Going back to the length byte lets SkipSubBlocks pass the whole extension, whatever
        // length it declared.
        r.pos = p;
        if (!r.SkipSubBlocks()) break;
      } else if (label == 0xFE) {
        std::string text;
        for (;;) {
          int len = r.U8();
          if (!r.ok || len == 0) break;
          if ((size_t)len > n - r.pos) {
            r.ok = false;
            break;
          }
          text.append((const char*)data + r.pos, len);
          r.pos += len;
        }
        comment = text.substr(0, 255);
      } else if (label == 0xFF) {
        int len = r.U8();
        if (len != 11 || (size_t)len > n - r.pos) break;
        r.pos += 11;
        int sub = r.U8();
        if (sub >= 3 && (size_t)sub <= n - r.pos) loopCount = data[r.pos + 1] | data[r.pos + 2] << 8;
        if ((size_t)sub > n - r.pos) break;
        r.pos += sub;
        if (!r.SkipSubBlocks()) break;
      } else {
        if (!r.SkipSubBlocks()) break;
      }
    } else if (b == ',') {
      FrameInfo f{};
      f.left = r.U16();
      f.top = r.U16();
      f.w = r.U16();
      f.h = r.U16();
      f.packed = r.U8();
      if (!r.ok) break;
      if (f.packed & 0x80) {
        f.tableSize = 1 << ((f.packed & 7) + 1);
        f.tableOffset = r.pos;
        if ((size_t)3 * f.tableSize > n - r.pos) break;
        r.pos += 3 * f.tableSize;
      }
      f.dataOffset = r.pos;
      f.transparent = gceTransparent;
      f.delay = gceDelay;
      f.disposal = gceDisposal;
      // A transparent index belongs to the one image that follows its control block; a later image
      // without such a block must not inherit it.
      gceTransparent = -1;
      // The code size byte is no sub-block length and has to be passed before SkipSubBlocks
      // starts. dataOffset still points at it, because DecodeLzw reads it itself. A frame whose
      // sub-blocks are cut off is not added and does not count.
      r.U8();  // minimum code size
      if (!r.ok || !r.SkipSubBlocks()) break;
      frames.push_back(f);
    } else {
      break;
    }
  }
  frameCount = (int)frames.size();
  // This also catches a file without any complete image, so frames[0] exists from here on.
  if (frame < 0 || frame >= frameCount) return fail("No such frame");

  auto decodeFrame = [&](const FrameInfo& f, DibImage& pic) -> bool {
    if (f.w <= 0 || f.h <= 0 || (size_t)f.w * f.h > kMaxFramePixels) return false;
    const unsigned char* table = f.tableOffset ? data + f.tableOffset : (global ? data + gOffset : nullptr);
    int entries = f.tableOffset ? f.tableSize : gsize;
    int bits = entries <= 2 ? 1 : entries <= 16 ? 4 : 8;
    if (!pic.Create(f.w, f.h, bits, 2)) return false;
    unsigned char quads[1024] = {};
    int used = entries;
    if (f.transparent >= 0 && entries < 256) {
      for (int i = entries; i < 256; ++i) {
        quads[4 * i] = quads[4 * i + 1] = quads[4 * i + 2] = 255;
      }
      used = 256;
    }
    for (int i = 0; i < entries && table; ++i) {
      // GIF tables store red, green, blue; the picture's palette takes blue, green, red and a zero
      // byte.
      quads[4 * i] = table[3 * i + 2];
      quads[4 * i + 1] = table[3 * i + 1];
      quads[4 * i + 2] = table[3 * i];
    }
    pic.SetPaletteEntries(used, quads);
    pic.transparentIndex = f.transparent;
    pic.delay = f.delay;
    pic.frameLeft = f.left;
    pic.frameTop = f.top;
    Reader fr{data, n, f.dataOffset};
    std::vector<unsigned char> idx;
    if (!DecodeLzw(fr, f.w, f.h, idx)) return false;
    bool interlaced = f.packed & 0x40;
    std::vector<int> order;
    if (interlaced) {
      // Interlaced rows arrive in four passes. For a height of 10 the order is 0 8, then 4, then 2
      // 6, then 1 3 5 7 9; the i-th decoded row goes to order[i].
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.h; y += step[p]) order.push_back(y);
    }
    for (int i = 0; i < f.h; ++i) {
      int y = interlaced ? order[i] : i;
      for (int x = 0; x < f.w; ++x) pic.SetPixelIndex(x, y, idx[(size_t)i * f.w + x]);
    }
    return true;
  };
  auto fits = [&](const FrameInfo& f) { return f.left + f.w <= sw && f.top + f.h <= sh; };

  // A file without a global table whose first frame differs from the screen in both directions
  // is a true-colour picture in tiles: all frames composed into one 24-bit picture.
  if (!global && frames[0].w != sw && frames[0].h != sh) {
    if (sw <= 0 || sh <= 0) return fail("Bad screen");
    DibImage out(2);
    if (!out.Create(sw, sh, 24, 2)) return fail("Can't allocate memory");
    for (const FrameInfo& f : frames) {
      if (cancel) return fail("Cancelled");
      if (!fits(f)) continue;
      DibImage tile(2);
      if (!decodeFrame(f, tile)) return fail("Decoding error");
      for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
          int i = tile.GetPixelIndex(x, y);
          if (i == f.transparent) continue;
          out.SetPixelColor(f.left + x, f.top + y, tile.GetPaletteColor(i));
        }
    }
    if (firstGceTransparent && frames[0].transparent >= 0) {
      // The colour of the transparent entry is the picture's background colour.
      DibImage t0(2);
      if (decodeFrame(frames[0], t0)) out.backgroundColor = t0.GetPaletteColor(frames[0].transparent);
      out.transparentIndex = -1;
    }
    // The count found by the scan is set again after TakeOver, whatever count the composed picture
    // brought with it.
    int fc = frameCount;
    TakeOver(out);
    frameCount = fc;
    return true;
  }

  DibImage pic(2);
  if (!fits(frames[0]) || !decodeFrame(frames[0], pic)) return fail("Decoding error");
  // Frames before the wanted one are decoded as well, since each may be the ground for the next. A
  // frame reaching outside the screen is passed over and the picture stays as it was.
  for (int k = 1; k <= frame; ++k) {
    if (cancel) return fail("Cancelled");
    const FrameInfo& f = frames[k];
    if (!fits(f)) continue;
    DibImage next(2);
    if (!decodeFrame(f, next)) return fail("Decoding error");
    if (f.disposal == 1 && pic.Bits() <= 8 && next.Bits() <= 8) {
      // Painted over the previous picture at its position, transparent pixels skipped.
      pic.PasteTransparent(next, frames[0].left - f.left, frames[0].top - f.top);
      pic.delay = next.delay;
    } else {
      pic.TakeOver(next);
    }
  }
  int fc = frameCount;
  TakeOver(pic);
  frameCount = fc;
  return true;
}

// ---------------------------------------------------------------- writing

void GifLzwCoder::FlushSub() {
  // An empty sub-block must not be written: a length of 0 marks the end of the image data.
  if (m_subLen == 0) return;
  m_out->push_back((unsigned char)m_subLen);
  m_out->insert(m_out->end(), m_sub, m_sub + m_subLen);
  m_subLen = 0;
}

// Appends a code of m_width bits above the bits still waiting and moves out whole bytes, lowest
// first. Code 256 at 9 bits, with nothing waiting, sends the byte 0 and leaves one bit of value 1
// for the next call.
void GifLzwCoder::PutCode(int code) {
  m_accum |= (uint32_t)code << m_bits;
  m_bits += m_width;
  while (m_bits >= 8) {
    m_sub[m_subLen++] = (unsigned char)(m_accum & 0xFF);
    m_accum >>= 8;
    m_bits -= 8;
    // Flushing at 254 keeps the block length within its single byte.
    if (m_subLen == 254) FlushSub();
  }
}

// Appends the code size byte, the packed codes and the closing zero block to out. A negative w or
// h means the picture's full size. With indexes given, pixels come from that w by h array and x0,
// y0 play no part. m_out points at out only during the call, and PutCode and FlushSub depend on
// it.
void GifLzwCoder::Encode(int initBits, std::vector<unsigned char>& out, const DibImage& pic, int x0, int y0, int w,
                         int h, const std::vector<unsigned char>* indexes) {
  if (w < 0) w = pic.Width();
  if (h < 0) h = pic.Height();
  m_out = &out;
  m_subLen = 0;
  m_accum = 0;
  m_bits = 0;
  const int minSize = initBits - 1, clear = 1 << minSize, end = clear + 1;
  std::vector<int32_t> htab(kHashSize, -1);
  std::vector<uint16_t> codetab(kHashSize, 0);
  int next = clear + 2, maxcode = (1 << initBits) - 1;
  m_width = initBits;
  auto output = [&](int code) {
    PutCode(code);
    // Tested after the code went out at the old width and before the caller adds an entry. The
    // decoder builds its entries one code later than the coder, so for 9-bit codes both find next
    // at 512 after the same code, and the following one has 10 bits on both sides.
    if (next > maxcode) {
      ++m_width;
      maxcode = m_width == 12 ? 4096 : (1 << m_width) - 1;
    }
  };
  auto pixel = [&](size_t i) -> int {
    int x = (int)(i % w), y = (int)(i / w);
    return indexes ? (*indexes)[i] : pic.GetPixelIndex(x0 + x, y0 + y);
  };
  out.push_back((unsigned char)minSize);
  PutCode(clear);
  size_t total = (size_t)w * h;
  if (total == 0) {
    PutCode(end);
  } else {
    int ent = pixel(0);
    for (size_t i = 1; i < total; ++i) {
      int c = pixel(i);
      // For prefix 20 and pixel 5 the key is 20500 and the slot 80 ^ 20 = 68. Pixels up to 255 and
      // prefixes below 4096 keep the slot at 4095 or less, inside the table; -1 can mark an empty
      // slot because keys are not negative.
      int32_t fcode = (c << 12) + ent;
      int slot = (c << 4) ^ ent;
      if (htab[slot] == fcode) {
        ent = codetab[slot];
        continue;
      }
      // With another key in slot 68 the step is 4935, and 68 - 4935 + 5003 = 136 is tried next.
      // Slot 0 would give a step of 5003 and land on itself, hence the 1. The search ends at the
      // key or at an empty slot, which then takes the new entry.
      if (htab[slot] >= 0) {
        int disp = slot == 0 ? 1 : kHashSize - slot;
        bool found = false;
        for (;;) {
          slot -= disp;
          if (slot < 0) slot += kHashSize;
          if (htab[slot] == fcode) {
            ent = codetab[slot];
            found = true;
            break;
          }
          if (htab[slot] < 0) break;
        }
        if (found) continue;
      }
      // The string ent cannot be extended by c: its code goes out, and c starts the next string.
      output(ent);
      ent = c;
      if (next < 4096) {
        codetab[slot] = (uint16_t)next++;
        htab[slot] = fcode;
      } else {
        std::fill(htab.begin(), htab.end(), -1);
        next = clear + 2;
        // The clear code must leave at the current width, because the decoder still reads at that
        // width; only then does the coder return to the starting width.
        PutCode(clear);
        m_width = initBits;
        maxcode = (1 << initBits) - 1;
      }
    }
    // The last string is still pending when the pixels run out.
    output(ent);
    PutCode(end);
  }
  // Bits short of a whole byte are sent padded with zeros above them, or the end code would be
  // cut.
  if (m_bits > 0) {
    m_sub[m_subLen++] = (unsigned char)(m_accum & 0xFF);
    m_accum = 0;
    m_bits = 0;
  }
  FlushSub();
  out.push_back(0);
  m_out = nullptr;
}

// A loopCount of 5 is stored as 4 and 0 stays 0, which players take as endless. A count of 1 would
// be stored as 0 too, so WriteAnimatedGif leaves the block out for it.
void GifLzwCoder::WriteLoopBlock(std::vector<unsigned char>& out) const {
  static const unsigned char head[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S',  'C',
                                       'A',  'P',  'E',  '2', '.', '0', 0x03, 0x01};
  out.insert(out.end(), head, head + sizeof head);
  Put16(out, std::max(loopCount - 1, 0));
  out.push_back(0);
}

namespace {
void WriteGce(std::vector<unsigned char>& out, int disposal, int delay, int transparent) {
  out.push_back('!');
  out.push_back(0xF9);
  out.push_back(4);
  // The disposal value sits in bits 2 to 4 and the transparency flag in bit 0: disposal 1 with a
  // transparent index gives 5. A negative index clears the flag, and the index byte written below
  // is then a mere filler.
  out.push_back((unsigned char)(((disposal * 4) & 0x1F) | (transparent >= 0 ? 1 : 0)));
  Put16(out, delay);
  out.push_back((unsigned char)(transparent >= 0 ? transparent : 0));
  out.push_back(0);
}
}  // namespace

bool GifLzwCoder::WriteGif(std::vector<unsigned char>& out, const DibImage& pic) {
  if (!pic.IsValid()) return false;
  int W = pic.Width(), H = pic.Height();
  out.insert(out.end(), {'G', 'I', 'F', '8', '9', 'a'});
  Put16(out, W);
  Put16(out, H);
  if (pic.Bits() > 8) {
    // The top bit is clear, so no global table follows; each tile brings its own. This lack is
    // also what ReadGif tests before it composes tiles into one picture.
    out.push_back(0x11);
    out.push_back(0);
    out.push_back(0);
    // True colour: tiles of 17 x 15 pixels, each pixel its own entry of a local table.
    bool transparent = pic.transparentIndex >= 0;
    for (int ty = 0; ty < H; ty += 15)
      for (int tx = 0; tx < W; tx += 17) {
        int tw = std::min(17, W - tx), th = std::min(15, H - ty);
        WriteGce(out, disposal, pic.delay, transparent ? 0 : -1);
        out.push_back(',');
        Put16(out, tx);
        Put16(out, ty);
        Put16(out, tw);
        Put16(out, th);
        out.push_back(0x87);
        unsigned char table[768] = {};
        std::vector<unsigned char> idx((size_t)tw * th);
        if (transparent) {
          table[0] = GetRValue(pic.backgroundColor);
          table[1] = GetGValue(pic.backgroundColor);
          table[2] = GetBValue(pic.backgroundColor);
        }
        for (int y = 0; y < th; ++y)
          for (int x = 0; x < tw; ++x) {
            COLORREF c = pic.GetPixelColor(tx + x, ty + y);
            // Entry 0 is kept for transparency, so entries run from 1 in the corner to 14 * 17 +
            // 16 + 1 = 255 at the last pixel and just fill the 256-entry table. The row factor
            // stays 17 in a narrower tile at the right edge, where the entries between stay black
            // and unused.
            int e = y * 17 + x + 1;
            table[3 * e] = GetRValue(c);
            table[3 * e + 1] = GetGValue(c);
            table[3 * e + 2] = GetBValue(c);
            idx[(size_t)y * tw + x] = (unsigned char)(transparent && c == pic.backgroundColor ? 0 : e);
          }
        out.insert(out.end(), table, table + 768);
        Encode(9, out, pic, tx, ty, tw, th, &idx);
      }
  } else {
    int bits = pic.Bits();
    // The low three bits n announce 2^(n+1) table entries: 0 gives 2, 3 gives 16 and 7 gives 256.
    // This must agree with the number of colours written below, or a reader loses its place.
    out.push_back(bits == 1 ? 0x80 : bits == 4 ? 0xE3 : 0xE7);
    out.push_back(0);
    out.push_back(0);
    int colours = 1 << bits;
    for (int i = 0; i < colours; ++i) {
      COLORREF c = pic.GetPaletteColor(i);
      out.push_back(GetRValue(c));
      out.push_back(GetGValue(c));
      out.push_back(GetBValue(c));
    }
    WriteGce(out, disposal, pic.delay, pic.transparentIndex);
    out.push_back(',');
    Put16(out, pic.frameLeft);
    Put16(out, pic.frameTop);
    Put16(out, W);
    Put16(out, H);
    out.push_back(0);
    // GIF allows no code size below 2, so a two-colour picture is coded with starting codes of 3
    // bits, like one of four colours.
    Encode(std::max(bits, 2) + 1, out, pic);
  }
  if (!comment.empty()) {
    // One sub-block holds at most 255 bytes; a longer comment is cut to fit it.
    size_t len = std::min<size_t>(comment.size(), 255);
    out.push_back('!');
    out.push_back(0xFE);
    out.push_back((unsigned char)len);
    out.insert(out.end(), comment.begin(), comment.begin() + len);
    out.push_back(0);
  }
  out.push_back(';');
  return true;
}

// A GIF read through the coder is handed over whole: the picture takes the coder's block, header
// and type (2, GIF).
bool ReadPictureBytes(DibImage& pic, const unsigned char* data, size_t n, int hint) {
  // The hint sets which format is tried first, not which is accepted: when the hinted reader
  // fails, or for any other hint, BMP and then GIF are tried. Only a failure of the last GIF
  // attempt copies the coder's error text to the picture.
  if (hint == 1 && pic.ReadBmp(data, n)) return true;
  if (hint == 2) {
    GifLzwCoder g;
    g.frame = pic.frame;
    g.cancel = pic.cancel;
    bool ok = g.ReadGif(data, n);
    pic.frameCount = g.frameCount;
    if (ok) {
      pic.TakeOver(g);
      pic.frameCount = g.frameCount;
      return true;
    }
  }
  if (pic.ReadBmp(data, n)) return true;
  GifLzwCoder g;
  g.frame = pic.frame;
  g.cancel = pic.cancel;
  bool ok = g.ReadGif(data, n);
  // Set even when decoding failed, so a caller that asked for a frame beyond the end can learn how
  // many there are.
  pic.frameCount = g.frameCount;
  if (!ok) {
    pic.lastError = g.lastError;
    return false;
  }
  int fc = g.frameCount;
  pic.TakeOver(g);
  pic.frameCount = fc;
  return true;
}

bool ReadPictureFile(DibImage& pic, const char* path, int hint) {
  std::vector<unsigned char> data;
  if (!ReadFile(path, data)) return false;
  return ReadPictureBytes(pic, data.data(), data.size(), hint);
}

bool WritePictureFile(const DibImage& pic, const char* path, int type, std::string* error) {
  // Type 1 is BMP and 2 is GIF; others are refused before the target is touched. The error pointer
  // may be null, in which case only the result tells of a failure.
  if (type != 1 && type != 2) {
    if (error) *error = "unknown picture type";
    return false;
  }
  std::vector<unsigned char> bytes;
  if (type == 1)
    bytes = pic.BmpBytes();
  else {
    GifLzwCoder g;
    g.codingMode = 2;
    g.WriteGif(bytes, pic);
  }
  std::string why;
  const bool ok = WriteWholeFile(path ? path : "", bytes.data(), bytes.size(), why);
  if (!ok && error) *error = why;
  return ok;
}

namespace {
// The palette of a picture as BMP quads (blue, green, red, 0).
std::vector<unsigned char> PaletteQuads(const DibImage& pic, int count) {
  std::vector<unsigned char> q(size_t(count) * 4, 0);
  for (int i = 0; i < count; ++i) {
    const COLORREF c = pic.GetPaletteColor(i);
    q[size_t(i) * 4] = GetBValue(c), q[size_t(i) * 4 + 1] = GetGValue(c), q[size_t(i) * 4 + 2] = GetRValue(c);
  }
  return q;
}

// The frame as palette indexes into the table `quads` of `count` entries (the file's global
// colour table, as the frames carry no table of their own): each pixel takes the first entry of
// its colour, or the nearest entry when the table lacks it.
void ToPalette(DibImage& frame, const std::vector<unsigned char>& quads, int count, int bits) {
  DibImage out(frame.Type());
  out.xDpi = frame.xDpi;
  out.yDpi = frame.yDpi;
  if (!out.Create(frame.Width(), frame.Height(), bits, frame.Type())) return;
  out.SetPaletteEntries(count, quads.data());
  std::map<COLORREF, int> index;
  // Going from the last entry down lets the lowest index win for a repeated colour: if entries 0
  // and 5 are both black, 5 is stored first and then replaced by 0.
  for (int i = count - 1; i >= 0; --i)
    index[RGB(quads[size_t(i) * 4 + 2], quads[size_t(i) * 4 + 1], quads[size_t(i) * 4])] = i;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const COLORREF c = frame.GetPixelColor(x, y);
      // A colour missing from the table is searched for once; the nearest entry is stored in the
      // map, and further pixels of that colour find it there.
      auto it = index.find(c);
      out.SetPixelIndex(x, y, it != index.end() ? it->second : (index[c] = out.NearestIndex(c)));
    }
  out.transparentIndex = -1;
  frame.TakeOver(out);
}
}  // namespace

// The first picture sets the screen size, the depth and the global table, so without a readable
// first picture the result is false. The whole animation is built in memory and written at the
// end. delayCs is in hundredths of a second, the unit of the GIF control block.
bool WriteAnimatedGif(const char* path, const std::vector<std::string>& names, int delayCs) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  GifLzwCoder w;
  // Loop count 0: the loop block asks the viewer to play the animation forever.
  w.SetLoopCount(0);
  w.delay = delayCs;
  std::vector<unsigned char> out;
  bool ok = false;
  if (!names.empty() && !names[0].empty()) {
    DibImage cur;
    ReadPictureFile(cur, names[0].c_str(), 0);
    if (cur.IsValid()) {
      // A GIF colour table holds at most 256 entries, so deeper pictures are reduced before the
      // table is taken from them.
      if (cur.Bits() > 8) cur.ConvertDepth(8);
      cur.transparentIndex = -1;
      int bits = cur.Bits();
      out.insert(out.end(), {'G', 'I', 'F', '8', '9', 'a'});
      Put16(out, cur.Width());
      Put16(out, cur.Height());
      out.push_back(bits == 1 ? 0x80 : bits == 4 ? 0xE3 : 0xE7);
      out.push_back(0);
      out.push_back(0);
      for (int i = 0; i < (1 << bits); ++i) {
        COLORREF c = cur.GetPaletteColor(i);
        out.push_back(GetRValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetBValue(c));
      }
      if (w.loopCount != 1) w.WriteLoopBlock(out);
      const int colours = 1 << bits;
      const std::vector<unsigned char> global = PaletteQuads(cur, colours);
      for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0) {
          DibImage next;
          // A picture that cannot be read or has another size does not end the animation: cur
          // keeps the previous frame, which is written once more, so the number of frames still
          // equals the number of names.
          if (ReadPictureFile(next, names[k].c_str(), 0) && next.Width() == cur.Width() &&
              next.Height() == cur.Height()) {
            cur.TakeOver(next);
            cur.transparentIndex = -1;
          }
        }
        // Every frame is coded against the global table of the first: a further frame (of any
        // depth, with a palette of its own) is first turned into indexes of that table.
        if (k > 0) ToPalette(cur, global, colours, bits);
        WriteGce(out, w.disposal, delayCs, -1);
        out.push_back(',');
        Put16(out, cur.frameLeft);
        Put16(out, cur.frameTop);
        Put16(out, cur.Width());
        Put16(out, cur.Height());
        out.push_back(0);
        // ToPalette gives later frames the depth of the first, so the code size matches the global
        // table here as well.
        w.Encode(std::max(cur.Bits(), 2) + 1, out, cur);
      }
      out.push_back(';');
      ok = true;
    }
  }
  // Without a usable first picture out is empty and the byte count matches trivially; ok is what
  // makes the result false then.
  bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  return ok && written;
}
