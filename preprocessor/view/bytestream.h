// bytestream: little-endian field-by-field writing and reading of project-file blocks over a byte
// buffer. Blocks written here are plugged into the project file's section table by the document;
// the reader never reads past its buffer: a short read sets the sticky failure flag and yields 0.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Appends values low byte first by shifting, so the bytes do not depend on the host's byte order.
// Raw is the exception: it copies memory as it stands.
class ByteWriter {
 public:
  std::vector<unsigned char>& Bytes() { return m_buf; }
  const std::vector<unsigned char>& Bytes() const { return m_buf; }
  void Raw(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    m_buf.insert(m_buf.end(), b, b + n);
  }
  void U8(uint8_t v) { m_buf.push_back(v); }
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
  void I16(int16_t v) { Le(static_cast<uint16_t>(v), 2); }
  void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
  void F32(float v) {
    uint32_t u;
    // Copies the bit pattern; a cast would convert the number and lose its fraction.
    std::memcpy(&u, &v, 4);
    Le(u, 4);
  }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    Le(u, 8);
  }

 private:
  void Le(uint64_t u, int n) {
    for (int i = 0; i < n; ++i) m_buf.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  std::vector<unsigned char> m_buf;
};

// Holds a pointer and no copy, so the buffer must outlive the reader and must not be reallocated
// meanwhile. As the failure flag stays set, a caller can read a whole block and check Fail once.
class ByteReader {
 public:
  ByteReader(const unsigned char* p, size_t n) : m_p(p), m_n(n) {}
  explicit ByteReader(const std::vector<unsigned char>& v) : m_p(v.data()), m_n(v.size()) {}
  bool Fail() const { return m_fail; }
  size_t Pos() const { return m_pos; }
  // Cannot wrap below zero, because m_pos is never moved past m_n.
  size_t Left() const { return m_n - m_pos; }
  void Seek(size_t pos) {
    // The end itself is a valid target. Beyond it the position stays put, unlike in Skip and Raw,
    // which move to the end.
    if (pos <= m_n)
      m_pos = pos;
    else
      m_fail = true;
  }
  bool Skip(size_t n) {
    if (n > Left()) {
      m_fail = true;
      m_pos = m_n;
      return false;
    }
    m_pos += n;
    return true;
  }
  bool Raw(void* out, size_t n) {
    // Comparing with Left avoids the overflow that m_pos + n could have for a huge n.
    if (n > Left()) {
      m_fail = true;
      m_pos = m_n;
      std::memset(out, 0, n);
      return false;
    }
    std::memcpy(out, m_p + m_pos, n);
    m_pos += n;
    return true;
  }
  uint8_t U8() {
    uint8_t v = 0;
    Raw(&v, 1);
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(Le(2)); }
  int32_t I32() { return static_cast<int32_t>(Le(4)); }
  float F32() {
    uint32_t u = static_cast<uint32_t>(Le(4));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  double F64() {
    uint64_t u = Le(8);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }

 private:
  uint64_t Le(int n) {
    // Room for 8 bytes, so n must not exceed 8.
    unsigned char b[8] = {};
    if (!Raw(b, n)) return 0;
    uint64_t u = 0;
    for (int i = 0; i < n; ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
    return u;
  }
  const unsigned char* m_p;
  size_t m_n;
  size_t m_pos = 0;
  bool m_fail = false;
};
