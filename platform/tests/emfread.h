// A minimal reader of enhanced metafiles for tests, written from the record layout alone: walks
// the records by their sizes, checks the header's signature, file size and record count, and
// collects the strokes (MOVETOEX/LINETO pairs and POLYLINE16 edges), polygons and texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace emfread {

struct Segment {
  int x1, y1, x2, y2;
};

struct Metafile {
  // Set by the first check that fails. Read returns at that point, so the fields filled before it
  // keep their values and the later ones keep their defaults.
  std::string error;  // empty when the stream is well formed
  uint32_t headerBytes = 0, headerRecords = 0, handles = 0;
  int32_t bounds[4] = {0, 0, 0, 0}, frame[4] = {0, 0, 0, 0};
  std::u16string description;
  std::map<uint32_t, int> counts;  // records by type
  std::vector<Segment> segments;
  int polygons = 0;
  std::vector<std::u16string> texts;  // texts with at least one character
};

// Builds the value byte by byte, low byte first, so neither alignment nor the host's byte order
// matters. There is no range check: at + 4 must not exceed b.size().
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline int32_t I32(const std::vector<uint8_t>& b, size_t at) { return int32_t(U32(b, at)); }
// The narrowing cast restores the sign: bytes FC FF give 0xFFFC, which becomes -4.
inline int16_t I16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

inline Metafile Read(const std::vector<uint8_t>& b) {
  Metafile m;
  if (b.size() < 108 || U32(b, 0) != 1) return m.error = "no header record", m;
  if (U32(b, 40) != 0x464D4520) return m.error = "signature", m;
  m.headerBytes = U32(b, 48), m.headerRecords = U32(b, 52), m.handles = uint32_t(b[56] | b[57] << 8);
  for (int k = 0; k < 4; ++k) m.bounds[k] = I32(b, 8 + 4 * size_t(k)), m.frame[k] = I32(b, 24 + 4 * size_t(k));
  const uint32_t nDesc = U32(b, 60), offDesc = U32(b, 64);
  // 2ull makes the sum 64-bit, so a huge nDesc cannot wrap round and pass the check.
  if (offDesc + 2ull * nDesc > U32(b, 4)) return m.error = "description outside the header", m;
  for (uint32_t i = 0; i < nDesc; ++i)
    m.description.push_back(char16_t(b[offDesc + 2 * i] | b[offDesc + 2 * i + 1] << 8));
  // The walk starts at the header itself, so it counts as a record, as the comparison with
  // headerRecords needs.
  size_t at = 0;
  uint32_t records = 0, last = 0;
  int px = 0, py = 0;
  while (at < b.size()) {
    if (at + 8 > b.size()) return m.error = "truncated record", m;
    const uint32_t type = U32(b, at), size = U32(b, at + 4);
    // A size of 0 would never advance the walk; the lower limit of 8 covers the type and size
    // fields.
    if (size < 8 || size % 4 || at + size > b.size()) return m.error = "bad record size", m;
    ++records, last = type, ++m.counts[type];
    if (type == 27) px = I32(b, at + 8), py = I32(b, at + 12);  // MOVETOEX
    if (type == 54) {                                           // LINETO
      const int x = I32(b, at + 8), y = I32(b, at + 12);
      m.segments.push_back({px, py, x, y});
      // The end becomes the next start: a move to 10,20 and lines to 30,40 and 50,40 give two
      // joined segments.
      px = x, py = y;
    }
    if (type == 87 || type == 86) {  // POLYLINE16, POLYGON16
      const uint32_t n = U32(b, at + 24);
      // Points start 28 bytes in and take 4 bytes each, so three points need a record of at least
      // 40 bytes and give two edges.
      if (28 + 4ull * n > size) return m.error = "points outside the record", m;
      if (type == 86)
        ++m.polygons;
      else
        for (uint32_t i = 1; i < n; ++i)
          m.segments.push_back({I16(b, at + 28 + 4 * (i - 1)), I16(b, at + 30 + 4 * (i - 1)), I16(b, at + 28 + 4 * i),
                                I16(b, at + 30 + 4 * i)});
    }
    if (type == 84) {  // EXTTEXTOUTW
      const uint32_t chars = U32(b, at + 44), off = U32(b, at + 48), offDx = U32(b, at + 72);
      // Both offsets count from the record's start: 2 bytes per character, 4 per spacing entry.
      // Without characters they are ignored.
      if (chars && (off + 2ull * chars > size || offDx + 4ull * chars > size)) return m.error = "text outside", m;
      std::u16string t;
      for (uint32_t i = 0; i < chars; ++i) t.push_back(char16_t(b[at + off + 2 * i] | b[at + off + 2 * i + 1] << 8));
      if (chars) m.texts.push_back(t);
    }
    at += size;
  }
  if (last != 14) return m.error = "last record is not EOF", m;
  if (m.headerBytes != b.size()) return m.error = "file size field", m;
  if (m.headerRecords != records) return m.error = "record count field", m;
  return m;
}

}  // namespace emfread
