// A minimal reader of Windows metafiles for tests, written from the record layout alone: checks
// the placeable header (key, checksum) when there is one, walks the records by their sizes,
// checks the header's metafile size, largest record and object count against what the walk
// finds, and collects the strokes (MOVETO/LINETO pairs and POLYLINE edges), polygons and texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wmfread {

struct Segment {
  int x1, y1, x2, y2;
};

struct Metafile {
  std::string error;  // empty when the stream is well formed
  bool placeable = false;
  int16_t bbox[4] = {0, 0, 0, 0};
  uint16_t inch = 0;
  uint16_t type = 0, objects = 0;
  uint32_t words = 0, maxRecord = 0;
  std::map<uint16_t, int> counts;  // records by function
  std::vector<Segment> segments;
  int polygons = 0;
  std::vector<std::string> texts;  // texts with at least one byte, as recorded
  int maxObjectsAlive = 0;         // by playing the creations and deletions
};

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
inline int16_t I16(const std::vector<uint8_t>& b, size_t at) { return int16_t(U16(b, at)); }
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }

inline Metafile Read(const std::vector<uint8_t>& b) {
  Metafile m;
  size_t base = 0;
  if (b.size() >= 22 && U32(b, 0) == 0x9AC6CDD7) {
    uint16_t sum = 0;
    for (size_t k = 0; k < 20; k += 2) sum ^= U16(b, k);
    if (sum != U16(b, 20)) return m.error = "placeable checksum", m;
    m.placeable = true;
    for (int k = 0; k < 4; ++k) m.bbox[k] = I16(b, 6 + 2 * size_t(k));
    m.inch = U16(b, 14);
    base = 22;
  }
  if (b.size() < base + 18) return m.error = "no header", m;
  m.type = U16(b, base);
  if ((m.type != 1 && m.type != 2) || U16(b, base + 2) != 9 || U16(b, base + 4) != 0x0300) return m.error = "header", m;
  m.words = U32(b, base + 6), m.objects = U16(b, base + 10), m.maxRecord = U32(b, base + 12);
  if (2ull * m.words != b.size() - base) return m.error = "metafile size", m;
  size_t at = base + 18;
  uint32_t largest = 0;
  int px = 0, py = 0;
  std::vector<bool> table;
  bool eof = false;
  while (at < b.size()) {
    if (eof) return m.error = "records after EOF", m;
    if (at + 6 > b.size()) return m.error = "truncated record", m;
    const uint32_t size = U32(b, at);
    const uint16_t fn = U16(b, at + 4);
    if (size < 3 || at + 2ull * size > b.size()) return m.error = "bad record size", m;
    largest = std::max(largest, size);
    ++m.counts[fn];
    const size_t p = at + 6;  // parameters
    switch (fn) {
      case 0x0000: eof = true; break;
      case 0x0214: py = I16(b, p), px = I16(b, p + 2); break;  // MOVETO
      case 0x0213: {                                           // LINETO
        const int y = I16(b, p), x = I16(b, p + 2);
        m.segments.push_back({px, py, x, y});
        px = x, py = y;
        break;
      }
      case 0x0325:
      case 0x0324: {  // POLYLINE, POLYGON
        const int n = I16(b, p);
        if (size != 4u + 2u * uint32_t(n)) return m.error = "points and record size disagree", m;
        if (fn == 0x0324) {
          ++m.polygons;
          break;
        }
        for (int i = 1; i < n; ++i)
          m.segments.push_back({I16(b, p + 2 + 4 * size_t(i - 1)), I16(b, p + 4 + 4 * size_t(i - 1)),
                                I16(b, p + 2 + 4 * size_t(i)), I16(b, p + 4 + 4 * size_t(i))});
        break;
      }
      case 0x0521: {  // TEXTOUT
        const size_t n = size_t(I16(b, p));
        if (size != 3u + 1u + (n + 1) / 2 + 2u) return m.error = "text and record size disagree", m;
        if (n) m.texts.emplace_back(b.begin() + long(p + 2), b.begin() + long(p + 2 + n));
        break;
      }
      case 0x02FA:
      case 0x02FB:
      case 0x02FC: {  // object creations: the lowest free slot
        auto it = std::find(table.begin(), table.end(), false);
        if (it == table.end())
          table.push_back(true);
        else
          *it = true;
        m.maxObjectsAlive = std::max(m.maxObjectsAlive, int(table.size()));
        break;
      }
      case 0x012D:  // SELECTOBJECT
        if (U16(b, p) >= table.size() || !table[U16(b, p)]) return m.error = "selects a free slot", m;
        break;
      case 0x01F0:  // DELETEOBJECT
        if (U16(b, p) >= table.size() || !table[U16(b, p)]) return m.error = "deletes a free slot", m;
        table[U16(b, p)] = false;
        break;
    }
    at += 2ull * size;
  }
  if (!eof) return m.error = "no EOF record", m;
  if (largest != m.maxRecord) return m.error = "largest record", m;
  if (m.maxObjectsAlive != m.objects) return m.error = "object count", m;
  return m;
}

}  // namespace wmfread
