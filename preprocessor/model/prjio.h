// prjio: byte streams of the project file.
//
// The project file has no tags, lengths or checksums between its sections: every reader must
// consume exactly what its writer wrote. So both sides work on one byte image in memory. The
// writer appends little-endian fields to a buffer that SaveProject puts on disk with one write;
// the reader walks the bytes of the whole file, and any read past the end (a short or cut file)
// or any count that cannot fit in the bytes that are left puts the reader into a sticky failed
// state. Section readers test Fail() and the top-level reader takes the body-failure path.
//
// A reader over a file reads it a chunk at a time, just ahead of the decoding, into a window
// a few chunks long that the caller keeps from load to load: every bound test compares with the
// bytes filled so far, and only its slow path reads on, moving the few bytes not yet decoded to
// the window's start and reading the next chunk behind them. So the bytes are decoded while
// the read has left them in the cache, and the load's memory is the window and the model alone
// (a buffer the size of the file would be a second copy of the file that the decoding's records
// push out of the cache, and the next read then pays for it). A look back to bytes the window
// no longer holds reads them again from the file; a reader that wants the rest of the data at
// once (WithFile) grows the window for it. The sizes and counts are still checked against the
// file's whole length, so a reader behaves alike over a file and over the same bytes in
// memory; a file that turns out shorter than its length said is read as a file cut where its
// bytes end.
//
// Strings are an int32 length that counts the terminating NUL, then that many bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A little-endian value stored at a byte address (the writer's fields, and a record writer
// storing into the room PrjWriter::Extend gave it).
template <class U>
[[gnu::always_inline]] inline void PrjStoreLE(uint8_t* p, U u) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &u, sizeof(U));
  } else {
    for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
  }
}
[[gnu::always_inline]] inline void PrjStoreI16(uint8_t* p, int16_t v) { PrjStoreLE(p, static_cast<uint16_t>(v)); }
[[gnu::always_inline]] inline void PrjStoreI32(uint8_t* p, int32_t v) { PrjStoreLE(p, static_cast<uint32_t>(v)); }

// N bytes (9 to 64) copied in two moves of the widest of 8, 16 or 32 bytes that fits, overlapping
// in the middle: a run of record fields that mirrors a run of its file record, moved whole by the
// record's reader and writer.
template <size_t N>
[[gnu::always_inline]] inline void PrjCopyRun(uint8_t* to, const uint8_t* from) {
  static_assert(N > 8 && N <= 64);
  constexpr size_t W = N >= 32 ? 32 : N >= 16 ? 16 : 8;
  uint8_t a[W], b[W];
  std::memcpy(a, from, W);
  std::memcpy(b, from + N - W, W);
  std::memcpy(to, a, W);
  std::memcpy(to + N - W, b, W);
}

class PrjWriter {
 public:
  void Bytes(const void* p, size_t n) {
    if (n == 0) return;
    std::memcpy(Grow(n), p, n);
  }
  void Zeros(size_t n) {
    if (n) std::memset(Grow(n), 0, n);
  }
  [[gnu::always_inline]] void U8(uint8_t v) { *Grow(1) = v; }
  [[gnu::always_inline]] void I16(int16_t v) { PutLE<uint16_t>(static_cast<uint16_t>(v)); }
  [[gnu::always_inline]] void U16(uint16_t v) { PutLE<uint16_t>(v); }
  [[gnu::always_inline]] void I32(int32_t v) { PutLE<uint32_t>(static_cast<uint32_t>(v)); }
  [[gnu::always_inline]] void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutLE<uint32_t>(u);
  }
  [[gnu::always_inline]] void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    PutLE<uint64_t>(u);
  }
  void I32Array(const int32_t* v, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      Bytes(v, 4 * n);
    } else {
      for (size_t i = 0; i < n; ++i) I32(v[i]);
    }
  }
  // int32 length with the NUL, then the bytes and the NUL.
  void Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size() + 1));
    Bytes(s.c_str(), s.size() + 1);
  }
  // n bytes at the end, for a record writer that knows its record's length: it takes the room
  // once and stores its fields by pointer (PrjStoreI16, PrjStoreI32, runs copied whole) instead
  // of a bound test per field. Every one of the n bytes must be stored before the next write.
  [[gnu::always_inline]] uint8_t* Extend(size_t n) { return Grow(n); }
  // Runs a writer that wants a FILE* (open_memstream) and appends what it wrote. 0 when the
  // writer reported failure or the memory stream could not be had.
  int WithFile(int (*fn)(FILE*, void*), void* ctx);

  // The bytes written (the buffer is cut to them).
  const std::vector<uint8_t>& Data() const {
    m_buf.resize(m_size);
    return m_buf;
  }
  size_t Size() const { return m_size; }
  const uint8_t* Begin() const { return m_buf.data(); }
  // Empties the writer, keeping its buffer for the next image.
  void Clear() { m_size = 0; }
  // Hands the bytes over and empties the writer.
  std::vector<uint8_t> Take() {
    m_buf.resize(m_size);
    m_size = 0;
    return std::move(m_buf);
  }

 private:
  // n more bytes at the end; the buffer grows by doubling, so a field costs a test and a
  // store, not a vector resize or a call (the growing itself is kept out of line).
  [[gnu::always_inline]] uint8_t* Grow(size_t n) {
    if (m_buf.size() - m_size < n) [[unlikely]]
      Enlarge(n);
    uint8_t* p = m_buf.data() + m_size;
    m_size += n;
    return p;
  }
  [[gnu::noinline]] void Enlarge(size_t n) { m_buf.resize(std::max<size_t>({2 * m_buf.size(), m_size + n, 4096})); }
  template <class U>
  [[gnu::always_inline]] void PutLE(U u) {
    PrjStoreLE(Grow(sizeof(U)), u);
  }
  mutable std::vector<uint8_t> m_buf;  // m_size bytes written; beyond them spare room
  size_t m_size = 0;
};

class PrjReader {
 public:
  // The bytes of a whole image in memory.
  PrjReader(const uint8_t* data, size_t size) : m_p(data), m_size(size), m_avail(size) {}
  // A file of `size` bytes from its current position, read through `window` (kept by the
  // caller, so that its memory serves load after load; sized and grown here) as the decoding
  // reaches the bytes.
  PrjReader(FILE* source, std::vector<uint8_t>& window, size_t size);

  bool Fail() const { return m_fail; }
  void SetFail() { m_fail = true; }
  size_t Pos() const { return m_pos; }
  size_t Remaining() const { return m_fail ? 0 : m_size - m_pos; }
  // Moves to an absolute position within the data (for readers that look ahead and go back).
  void Seek(size_t pos) {
    if (pos > m_size || (pos < m_base && !Reread(pos)) || (pos > m_avail && !FillTo(pos)))
      m_fail = true;
    else
      m_pos = pos;
  }

  // n bytes; on a short read the buffer gets zeros and the reader fails.
  bool Bytes(void* out, size_t n) {
    if (m_fail || (n > m_avail - m_pos && !Need(n))) {
      m_fail = true;
      std::memset(out, 0, n);
      return false;
    }
    std::memcpy(out, m_p + m_pos, n);
    m_pos += n;
    return true;
  }
  bool Skip(size_t n) {
    if (m_fail || (n > m_avail - m_pos && !Need(n))) {
      m_fail = true;
      return false;
    }
    m_pos += n;
    return true;
  }
  [[gnu::always_inline]] uint8_t U8() { return GetLE<uint8_t>(); }
  [[gnu::always_inline]] int16_t I16() { return static_cast<int16_t>(GetLE<uint16_t>()); }
  [[gnu::always_inline]] uint16_t U16() { return GetLE<uint16_t>(); }
  [[gnu::always_inline]] int32_t I32() { return static_cast<int32_t>(GetLE<uint32_t>()); }
  [[gnu::always_inline]] float F32() {
    uint32_t u = GetLE<uint32_t>();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  [[gnu::always_inline]] double F64() {
    uint64_t u = GetLE<uint64_t>();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  // A count of items of at least minItemBytes each: it must be >= 0 and fit in the bytes
  // left. A bad count fails the reader and gives 0.
  [[gnu::always_inline]] int32_t Count(size_t minItemBytes) { return CheckCount(I32(), minItemBytes); }
  [[gnu::always_inline]] int32_t CheckCount(int32_t n, size_t minItemBytes) {
    if (m_fail) return 0;
    if (n < 0 || (minItemBytes > 0 && static_cast<uint64_t>(n) * minItemBytes > m_size - m_pos)) {
      m_fail = true;
      return 0;
    }
    return n;
  }
  // A string in the int32-length form. The length must lie in 1 .. maxBytes and fit in the
  // data; the result stops at the first NUL, so it is always terminated.
  std::string Str(size_t maxBytes = 1 << 16) {
    int32_t n = I32();
    if (m_fail || n < 1 || static_cast<size_t>(n) > maxBytes || !Ahead(static_cast<size_t>(n))) {
      m_fail = true;
      return std::string();
    }
    const char* s = reinterpret_cast<const char*>(m_p + m_pos);
    m_pos += static_cast<size_t>(n);
    return std::string(s, strnlen(s, static_cast<size_t>(n)));
  }
  // n int32 values into out; on a short read the reader fails and out is zeroed.
  bool I32Array(int32_t* out, size_t n) {
    if (m_fail || n > (m_size - m_pos) / 4 || !Ahead(4 * n)) {
      m_fail = true;
      std::memset(out, 0, 4 * n);
      return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, m_p + m_pos, 4 * n);
      m_pos += 4 * n;
    } else {
      for (size_t i = 0; i < n; ++i) out[i] = I32();
    }
    return true;
  }
  // Runs a reader that wants a FILE* (fmemopen over the bytes left) and moves past what it
  // consumed. The reader's own result is returned; 0 also when the memory stream failed.
  int WithFile(int (*fn)(FILE*, void*), void* ctx);

  // Makes the next n bytes readable at Here(): true when they are in the data (over a file,
  // read in when needed), false (the reader unchanged) when fewer than n are left. For a
  // reader that first measures a record and then decodes it with a PrjCursor.
  [[gnu::always_inline]] bool Ahead(size_t n) {
    if (m_fail) return false;
    return n <= m_avail - m_pos || FillTo(m_pos + n);
  }
  // The bytes from the read position on: as many as the last Ahead made sure of (over an
  // image in memory, Remaining() of them).
  const uint8_t* Here() const { return m_p + m_pos; }
  // Moves past n bytes a record reader has decoded from Here(); n must not exceed what the last
  // Ahead made sure of (no test here: the measuring did it).
  [[gnu::always_inline]] void Advance(size_t n) { m_pos += n; }

 private:
  // Inlined: a node record is a dozen fields, and a call per field would cost more than the
  // field.
  template <class U>
  [[gnu::always_inline]] U GetLE() {
    if constexpr (std::endian::native == std::endian::little) {
      if (m_fail || (sizeof(U) > m_avail - m_pos && !Need(sizeof(U)))) [[unlikely]] {
        m_fail = true;
        return 0;
      }
      U v;
      std::memcpy(&v, m_p + m_pos, sizeof(U));
      m_pos += sizeof(U);
      return v;
    }
    uint8_t b[sizeof(U)];
    if (!Bytes(b, sizeof(U))) return 0;
    U u = 0;
    for (size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
    return u;
  }
  // The slow path of a bound test: n bytes from the read position filled, reading on when the
  // file has them. False when they are not in the data (the caller fails the reader).
  [[gnu::noinline]] bool Need(size_t n) { return n <= m_size - m_pos && FillTo(m_pos + n); }
  // Reads from the file until the window holds the bytes from the read position up to end (at
  // least a chunk at a time, so the reads stay few). A short read or a read error makes the
  // data end where the bytes do; so does a window that cannot be grown.
  bool FillTo(size_t end);
  // Starts the window again at pos (before its start), reading from there in the file. False
  // when the file cannot be positioned.
  bool Reread(size_t pos);
  // m_p for the window's current start.
  void PointAtWindow() {
    // The address of data position 0: the window's first byte stands for position m_base. Taken
    // through an integer, as it may lie before the window.
    m_p = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(m_window->data()) - m_base);
  }

  const uint8_t* m_p;  // m_p + i is the byte of data position i, for i in m_base .. m_avail - 1
  size_t m_size;       // the data's length: bytes of the image, or of the file
  size_t m_avail = 0;  // data up to here is in memory (m_base <= m_pos <= m_avail <= m_size)
  size_t m_pos = 0;
  size_t m_base = 0;  // data position of the window's first byte (0 over an image)
  bool m_fail = false;
  FILE* m_source = nullptr;  // the file while more of it is to be read, or null
  FILE* m_file = nullptr;    // the file (for a look back), null over an image
  long m_fileStart = -1;     // the file offset of data position 0; -1 when it is not known
  std::vector<uint8_t>* m_window = nullptr;
};

// Decoding of a record whose length the caller has already checked against the bytes left:
// the same field reads as PrjReader's, without a bound test per field. A record reader written
// once as a template over its source runs on a PrjReader (old layouts, checked field by field)
// or on a PrjCursor over a measured record (the current layout, one check per record).
// Fail() is always false here; a count is taken as it stands (the measuring checked it).
class PrjCursor {
 public:
  PrjCursor(const uint8_t* begin, size_t size) : m_p(begin), m_end(begin + size) {}

  bool Fail() const { return false; }
  void SetFail() {}
  size_t Remaining() const { return static_cast<size_t>(m_end - m_p); }
  const uint8_t* Here() const { return m_p; }

  [[gnu::always_inline]] uint8_t U8() { return *m_p++; }
  [[gnu::always_inline]] int16_t I16() { return static_cast<int16_t>(Get<uint16_t>()); }
  [[gnu::always_inline]] uint16_t U16() { return Get<uint16_t>(); }
  [[gnu::always_inline]] int32_t I32() { return static_cast<int32_t>(Get<uint32_t>()); }
  [[gnu::always_inline]] float F32() { return std::bit_cast<float>(Get<uint32_t>()); }
  [[gnu::always_inline]] double F64() { return std::bit_cast<double>(Get<uint64_t>()); }
  [[gnu::always_inline]] int32_t Count(size_t) { return I32(); }
  bool Bytes(void* out, size_t n) {
    std::memcpy(out, m_p, n);
    m_p += n;
    return true;
  }
  bool Skip(size_t n) {
    m_p += n;
    return true;
  }

 private:
  template <class U>
  [[gnu::always_inline]] U Get() {
    U u;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&u, m_p, sizeof(U));
    } else {
      u = 0;
      for (size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>(static_cast<U>(m_p[i]) << (8 * i));
    }
    m_p += sizeof(U);
    return u;
  }
  const uint8_t* m_p;
  const uint8_t* m_end;
};

// Little-endian values at a byte address (for measuring a record before decoding it).
inline int16_t PrjLoadI16(const uint8_t* p) { return PrjCursor(p, 2).I16(); }
inline int32_t PrjLoadI32(const uint8_t* p) { return PrjCursor(p, 4).I32(); }
