// kavellib/linestream: writing a run of new bytes to memory by whole cache lines.
//
// A table filled with tens of thousands of records is far larger than the cache. An ordinary
// store first reads the cache line it writes into (to own it), so filling 17 MB of records moves
// 34 MB through memory. A LineStream stages the bytes in a small buffer that stays in the first
// cache level, then writes each whole line with non-temporal stores, which go to memory without
// reading the line. The partial lines at the two ends of the run (whose other bytes belong to
// someone else) are written by ordinary stores. Finish ends with a store fence, so that the lines
// are in memory, in order with the thread's later stores, before the run is handed to another
// thread.
//
//   staging byte m_at  <->  memory byte m_line + m_at   (m_line is line-aligned)
//
// The staging buffer has the memory's offset in a line, so a record staged at its slot's offset
// is as aligned in the buffer as in the slot (alignment up to a line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavel {

class LineStream {
 public:
  static constexpr size_t kLine = 64;
  static constexpr size_t kBytes = 4096;  // staged before the whole lines are written

  // The run's bytes go to memory from `to` on.
  explicit LineStream(unsigned char* to)
      : m_line(to - (reinterpret_cast<uintptr_t>(to) & (kLine - 1))),
        m_at(reinterpret_cast<uintptr_t>(to) & (kLine - 1)),
        m_head(m_at) {}
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;

  // Where the next `bytes` bytes of the run are staged (bytes <= kBytes - kLine); the lines
  // already whole are written first when the buffer has no room left.
  unsigned char* Reserve(size_t bytes) {
    if (m_at + bytes > kBytes) Flush();
    return m_buf + m_at;
  }
  // The `bytes` bytes at Reserve's place are the run's next bytes.
  void Commit(size_t bytes) { m_at += bytes; }

  // Writes what is staged, the last partial line by ordinary stores, then fences the stores.
  void Finish() {
    if (m_head != 0 && m_at <= kLine) {
      std::memcpy(m_line + m_head, m_buf + m_head, m_at - m_head);  // the run lies in one line
    } else {
      Flush();
      std::memcpy(m_line, m_buf, m_at);
    }
    m_at = m_head = 0;
#if defined(__SSE2__)
    _mm_sfence();
#endif
  }

 private:
  // Writes the whole lines staged (the first line's own bytes by ordinary stores when the run
  // starts inside it) and moves the partial last line to the front of the buffer.
  void Flush() {
    const size_t whole = m_at & ~(kLine - 1);
    if (whole == 0) return;
    size_t from = 0;
    if (m_head != 0) {
      std::memcpy(m_line + m_head, m_buf + m_head, kLine - m_head);
      from = kLine;
      m_head = 0;
    }
    for (size_t o = from; o < whole; o += kLine) WriteLine(m_line + o, m_buf + o);
    std::memcpy(m_buf, m_buf + whole, m_at - whole);  // (less than a line: the ranges are apart)
    m_line += whole;
    m_at -= whole;
  }
  static void WriteLine(unsigned char* to, const unsigned char* from) {
#if defined(__SSE2__)
    const __m128i* s = reinterpret_cast<const __m128i*>(from);
    __m128i* d = reinterpret_cast<__m128i*>(to);
    _mm_stream_si128(d, _mm_load_si128(s));
    _mm_stream_si128(d + 1, _mm_load_si128(s + 1));
    _mm_stream_si128(d + 2, _mm_load_si128(s + 2));
    _mm_stream_si128(d + 3, _mm_load_si128(s + 3));
#else
    std::memcpy(to, from, kLine);
#endif
  }

  unsigned char* m_line;  // memory of staging byte 0
  size_t m_at;            // staged bytes end here
  size_t m_head;          // the run's first byte in the first line, until that line is written
  alignas(64) unsigned char m_buf[kBytes];
};

}  // namespace kavel
