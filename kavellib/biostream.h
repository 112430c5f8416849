// kavellib/biostream: binary record streams of the library file (bofstream writes, bifstream reads).
//
// Byte layout of a library file (all integers little-endian, no padding):
//
//   header   8 bytes  magic "KAVELDKV"
//            int32    format version (kFormatVersion)
//   section  9 bytes  tag: up to eight upper-case letters or digits, NUL-padded to 9 bytes
//            int32    payload length in bytes (back-patched by EndSection)
//            payload  a table: int32 record count, then each record's Serialize payload;
//                     or one record's Serialize payload (COMMDATA, SPECDATA, EIGENCOM ...)
//   section  ... until the end of the file
//
// Record payloads are written field by field through one field list per record class
// (a member template Fields(ar) that both streams drive). Scalars are written at their
// declared width; a string is an int32 length that counts the terminating NUL, then the
// bytes with that NUL.
//
// A reader never trusts a count or a length: every count is checked against the bytes
// left in the current limit (the file, or the section being read) before anything is
// allocated, and a failed read leaves the stream in a sticky failed state that the
// tables test. Nothing is read past the limit.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <tuple>
#include <vector>

namespace kavel {

inline constexpr char kLibraryMagic[8] = {'K', 'A', 'V', 'E', 'L', 'D', 'K', 'V'};
inline constexpr int32_t kFormatVersion = 1;
inline constexpr int kTagBytes = 9;
// Longest string payload accepted by a reader (names and designations are far shorter).
inline constexpr int32_t kMaxStringBytes = 1 << 16;

}  // namespace kavel

class bofstream;
class bifstream;

// Common part of both streams: the file, the position and the failure state.
class biobase {
 public:
  biobase() = default;
  biobase(const biobase&) = delete;
  biobase& operator=(const biobase&) = delete;
  virtual ~biobase();

  int IsOpen() const { return m_fp != nullptr; }
  bool operator!() const { return m_fp == nullptr; }
  // origin 0: from the start, 1: from the current position, 2: from the end. Returns 1 on success.
  virtual int Seek(long long offset, int origin);
  long long Tell() const { return m_pos; }
  // Nonzero once a read met the end of the data (or the end of the current section).
  int Eof() const { return m_eof; }
  // Nonzero once any operation failed (short read, bad count, write error).
  int Fail() const { return m_fail; }
  void SetFail() { m_fail = 1; }
  // Closes the file; returns 1 when everything went well, 0 when an operation failed.
  int Close();

 protected:
  FILE* m_fp = nullptr;
  long long m_pos = 0;
  int m_eof = 0;
  int m_fail = 0;
};

// Output stream. A stream that is not open writes nothing and reports failure.
class bofstream : public biobase {
 public:
  bofstream() = default;
  // mode "wb" creates or truncates; "r+b" updates an existing file in place.
  explicit bofstream(const char* name, const char* mode = "wb") { Open(name, mode); }
  int Open(const char* name, const char* mode = "wb");
  int Open(const std::string& name, const char* mode = "wb") { return Open(name.c_str(), mode); }

  void WriteHeader();
  int Write(const void* buffer, size_t n);
  // Writes a section tag as 9 bytes (NUL-padded); the same as Write(tag, 9) for an 8-letter tag.
  void WriteTag(const char* tag);
  // Starts a section: writes a length placeholder that EndSection back-patches.
  void BeginSection();
  void EndSection();

  bofstream& operator<<(int32_t v);
  bofstream& operator<<(uint8_t v);

  // Archive interface of the record field lists: writes one field.
  template <class T>
  bofstream& operator&(const T& v);

  void PutRaw(const void* p, size_t n) { Write(p, n); }

 private:
  std::vector<long long> m_sections;
};

// Size counter with the same archive interface as bofstream: the payload size of a record.
class bcountstream {
 public:
  template <class T>
  bcountstream& operator&(const T& v);
  long long bytes = 0;
};

// Reader over bytes already in memory, with the archive interface of bifstream: a record decoded
// from a stream's buffer in one go. Each field costs one compare against a local end and touches
// no stream state. Running short or meeting a bad count or length only fails this reader; its
// caller (bifstream::ReadFields) then reads the record again through the stream itself, whose
// checks and failure state decide, so a record is taken here only when the stream would have
// read the same fields from the same bytes without failing.
class bspanstream {
 public:
  bspanstream(const unsigned char* p, size_t n) : m_begin(p), m_p(p), m_end(p + n) {}
  template <class T>
  bspanstream& operator&(T& v);
  int Fail() const { return m_fail; }
  void SetFail() { m_fail = 1; }
  long long Remaining() const { return m_end - m_p; }
  size_t Consumed() const { return static_cast<size_t>(m_p - m_begin); }

 private:
  const unsigned char* m_begin;
  const unsigned char* m_p;
  const unsigned char* m_end;
  int m_fail = 0;
};

// Input stream over a file or over a FILE* the caller opened (a memory file, for example).
class bifstream : public biobase {
 public:
  bifstream() = default;
  explicit bifstream(const char* name) { Open(name); }
  ~bifstream() override;
  int Open(const char* name);
  int Open(const std::string& name) { return Open(name.c_str()); }
  // Reads from an already opened file; the stream closes it at Close.
  int Attach(FILE* fp);

  // Nonzero when the file starts with the header WriteHeader writes (any version up to ours).
  int ReadHeader();
  // Reads n bytes; 1 when all came, else 0 (the stream is then at its end and failed).
  int Read(void* buffer, size_t n);
  bifstream& operator>>(int32_t& v);
  bifstream& operator>>(uint8_t& v);

  // Archive interface of the record field lists: reads one field.
  template <class T>
  bifstream& operator&(T& v);

  // Reads a record's field list, rec.Fields(ar): decoded straight from the buffer when the whole
  // record lies there inside the limit, else field by field through the stream. Same fields,
  // position and failures either way. A record class that decodes its runs (kavel::CopyRun)
  // names that member as Runs, (rec.*Runs)(p, n): it is offered the buffered bytes first, and
  // returns the bytes it took or 0.
  template <auto Runs = nullptr, class R>
  void ReadFields(R& rec);

  // Reads a count and checks it: 0 <= n and n * minItemBytes <= Remaining(). On a bad
  // count the stream fails and n becomes 0. Returns 1 when the count is usable.
  int ReadCount(int32_t& n, long long minItemBytes);

  // Bytes left before the current limit (the end of the file or of the section being read).
  long long Remaining() const { return m_limit - m_pos; }
  long long Size() const { return m_size; }

  // Section heads of a library file.
  //   1: a head was read (tag NUL-terminated, 0 <= length <= bytes left in the file);
  //   0: the file ends cleanly here;
  //  -1: a malformed head (truncated, tag not terminated, negative or oversized length).
  int ReadSectionHead(char tag[kavel::kTagBytes], int32_t& length);
  // Limits reading to the next `length` bytes until EndSection, which moves to the section
  // end whatever the reader consumed and lifts the limit. Nested sections are allowed.
  void BeginSection(int32_t length);
  void EndSection();
  int SkipBytes(long long n) { return Seek(n, 1); }
  // Moves the read position only; the file is positioned by the next read that needs it.
  int Seek(long long offset, int origin) override;

  void GetRaw(void* p, size_t n) { Read(p, n); }

 private:
  // The bytes from the position on that lie in the buffer and inside the limit, the buffer
  // first moved up to the position and refilled when fewer than kWindowBytes are left there and
  // the limit lies further on. 0 when the stream has failed or nothing is left.
  // (Inlined into every record's read: the usual case, a full window or the limit ahead in the
  // buffer, costs a few compares; the rest is RefilledWindow's.)
  __attribute__((always_inline)) size_t BufferedWindow(const unsigned char*& p) {
    const long long end = std::min(m_bufOff + static_cast<long long>(m_bufLen), m_limit);
    if (m_fail || !m_fp || m_pos < m_bufOff || end <= m_pos || (end - m_pos < kWindowBytes && end < m_limit))
      return RefilledWindow(p);
    p = reinterpret_cast<const unsigned char*>(m_buf.data()) + (m_pos - m_bufOff);
    return static_cast<size_t>(end - m_pos);
  }
  size_t RefilledWindow(const unsigned char*& p);
  // Makes the buffer start at the position, keeping what it holds from there, and fills the rest
  // from the file. A read error only leaves the buffer shorter.
  void FillBuffer();
  static constexpr long long kWindowBytes = 4096;

  // Reads go through a buffer of kBufferBytes: a record is read field by field, and one library
  // call per field would cost more than the fields themselves. m_pos is the logical position; the
  // buffer holds the file's bytes [m_bufOff, m_bufOff + m_bufLen); m_filePos is where the file is.
  static constexpr size_t kBufferBytes = 1 << 16;
  std::vector<char> m_buf;
  long long m_bufOff = 0;
  size_t m_bufLen = 0;
  long long m_filePos = 0;
  long long m_size = 0;
  long long m_limit = 0;
  std::vector<long long> m_limits;
};

// ---------------------------------------------------------------------------------------------
// Archive plumbing. A field is one of: an arithmetic scalar, std::string, std::array or a C
// array of fields, or an object with a Fields(ar) member template (lists such as DElementLoad
// write their own counts inside Fields).

namespace kavel::detail {

template <class T>
concept HasFields = requires(T& t, bofstream& s) {
  t.Fields(s);
};

template <class T>
inline void PutLE(unsigned char* b, T v) {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <class T>
__attribute__((always_inline)) inline T GetLE(const unsigned char* b) {
  static_assert(std::is_integral_v<T>);
  if constexpr (std::endian::native == std::endian::little) {
    T v;  // one unaligned load
    __builtin_memcpy(&v, b, sizeof(T));
    return v;
  }
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
  return static_cast<T>(u);
}

template <class T>
inline void EncodeScalar(unsigned char* b, T v) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t u;
    static_assert(sizeof u == sizeof v);
    __builtin_memcpy(&u, &v, 4);
    PutLE(b, u);
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t u;
    __builtin_memcpy(&u, &v, 8);
    PutLE(b, u);
  } else if constexpr (std::is_same_v<T, bool>) {
    b[0] = v ? 1 : 0;
  } else {
    PutLE(b, v);
  }
}

template <class T>
__attribute__((always_inline)) inline T DecodeScalar(const unsigned char* b) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t u = GetLE<uint32_t>(b);
    float v;
    __builtin_memcpy(&v, &u, 4);
    return v;
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t u = GetLE<uint64_t>(b);
    double v;
    __builtin_memcpy(&v, &u, 8);
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return b[0] != 0;
  } else {
    return GetLE<T>(b);
  }
}

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

}  // namespace kavel::detail

template <class T>
bofstream& bofstream::operator&(const T& v) {
  using namespace kavel::detail;
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    unsigned char b[sizeof(T)];
    EncodeScalar<T>(b, v);
    Write(b, sizeof(T));
  } else if constexpr (std::is_same_v<T, std::string>) {
    // Length counts the terminating NUL; an embedded NUL would end the text on reading.
    int32_t len = static_cast<int32_t>(v.size()) + 1;
    *this << len;
    Write(v.c_str(), static_cast<size_t>(len));
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    for (const auto& e : v) *this& e;
  } else {
    const_cast<T&>(v).Fields(*this);
  }
  return *this;
}

template <class T>
bcountstream& bcountstream::operator&(const T& v) {
  using namespace kavel::detail;
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    bytes += sizeof(T);
  } else if constexpr (std::is_same_v<T, std::string>) {
    bytes += 4 + static_cast<long long>(v.size()) + 1;
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    for (const auto& e : v) *this& e;
  } else {
    const_cast<T&>(v).Fields(*this);
  }
  return *this;
}

// Inlined into the field lists: a record's scalars then decode straight from the buffer.
template <class T>
__attribute__((always_inline)) inline bifstream& bifstream::operator&(T& v) {
  using namespace kavel::detail;
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    // A scalar that lies whole in the buffer and inside the limit is decoded where it is; only
    // reads across a buffer end, the limit or a failure take the general path.
    const long long end = m_pos + static_cast<long long>(sizeof(T));
    if (m_pos >= m_bufOff && end <= m_bufOff + static_cast<long long>(m_bufLen) && end <= m_limit && !m_fail && m_fp) {
      v = DecodeScalar<T>(reinterpret_cast<const unsigned char*>(m_buf.data()) + (m_pos - m_bufOff));
      m_pos = end;
      return *this;
    }
    unsigned char b[sizeof(T)] = {};
    Read(b, sizeof(T));
    v = DecodeScalar<T>(b);
  } else if constexpr (std::is_same_v<T, std::string>) {
    int32_t len = 0;
    *this >> len;
    if (len < 1 || len > kavel::kMaxStringBytes || len > Remaining()) {
      SetFail();
      v.clear();
      return *this;
    }
    std::string buf(static_cast<size_t>(len), '\0');
    Read(buf.data(), static_cast<size_t>(len));
    buf.resize(buf.find('\0') == std::string::npos ? buf.size() : buf.find('\0'));
    v = std::move(buf);
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    for (auto& e : v) *this& e;
  } else {
    v.Fields(*this);
  }
  return *this;
}

template <class T>
__attribute__((always_inline)) inline bspanstream& bspanstream::operator&(T& v) {
  using namespace kavel::detail;
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    if (static_cast<size_t>(m_end - m_p) >= sizeof(T)) {
      v = DecodeScalar<T>(m_p);
      m_p += sizeof(T);
    } else {
      m_fail = 1;
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    int32_t len = 0;
    *this& len;
    if (m_fail || len < 1 || len > kavel::kMaxStringBytes || len > Remaining()) {
      m_fail = 1;
      return *this;
    }
    // The text ends at its first NUL, as the stream reads it.
    const void* nul = __builtin_memchr(m_p, 0, static_cast<size_t>(len));
    v.assign(reinterpret_cast<const char*>(m_p),
             nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - m_p) : static_cast<size_t>(len));
    m_p += len;
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    for (auto& e : v) *this& e;
  } else {
    v.Fields(*this);
  }
  return *this;
}

template <auto Runs, class R>
inline void bifstream::ReadFields(R& rec) {
  const unsigned char* p = nullptr;
  if (const size_t n = BufferedWindow(p)) {
    if constexpr (std::endian::native == std::endian::little && !std::is_same_v<decltype(Runs), std::nullptr_t>) {
      if (const size_t used = (rec.*Runs)(p, n)) {
        m_pos += static_cast<long long>(used);
        return;
      }
    }
    bspanstream a(p, n);
    rec.Fields(a);
    if (!a.Fail()) {
      m_pos += static_cast<long long>(a.Consumed());
      return;
    }
  }
  rec.Fields(*this);
}

namespace kavel {

// Run decoding of the records that are read by the hundred thousand (nodes, members, shells): a
// record class may add DecodeRuns(p, n), handed to bifstream::ReadFields as its runs, which takes
// the record from n bytes already in memory with the fixed-width runs of its field list moved in
// one go where the record's members lie in the payload's order and widths (little-endian hosts:
// the payload's scalars are then the members' bytes), and the rest of the list through a
// bspanstream. It returns the bytes taken, or 0, having written any of the fields, when the bytes
// do not hold the record or a count is bad; ReadFields then reads the record through the field
// list, which decides. The field list stays the definition of the layout: static_asserts bind
// each run to the members' offsets, and the tests compare both decodings on every record class
// that has one.
// (The run's place is given by its first member, so that no offsetof is needed outside the
// static_asserts; the record's own address keeps the bytes written inside the record.)
template <size_t N, class R, class M>
__attribute__((always_inline)) inline void CopyRun(R* record, M* first, const unsigned char* p) {
  unsigned char* const base = reinterpret_cast<unsigned char*>(record);
  __builtin_memcpy(base + (reinterpret_cast<unsigned char*>(first) - base), p, N);
}

// The usual list of a run-decoded record, an empty one: true, with the list emptied, when the
// CountT count at p is 0; else false, and the caller reads the list through its field list.
template <class CountT, class List>
__attribute__((always_inline)) inline bool EmptyListAt(const unsigned char* p, List& items) {
  if (detail::DecodeScalar<CountT>(p) != 0) return false;
  items.clear();
  return true;
}

// Payload bytes of a record: the default-constructed record is the smallest payload of its
// class (empty lists, empty strings), which bounds how many records a byte count can hold.
template <class T>
long long PayloadSize(const T& rec) {
  bcountstream c;
  c& rec;
  return c.bytes;
}

template <class T>
long long MinPayloadSize() {
  static const long long n = [] {
    T rec = T();  // value-initialized; braces would aggregate-initialize members with explicit constructors
    long long b = PayloadSize(rec);
    return b > 0 ? b : 1;
  }();
  return n;
}

// Lists inside a Fields(ar) member: a count of type CountT, then every item of the first list,
// then every item of the next (parallel lists of equal length, such as positions and values).
// On input the count is checked against the bytes left (minBytesPerIndex for one index over
// all lists) before anything is allocated; a bad count fails the stream and empties the lists.
// Other archives (test fillers) receive the lists through their ListFields member.
namespace detail {
// The items of lists whose count n has been read (and the lists emptied): the count checked
// against the bytes left, then every item read.
template <class CountT, class A, class... L>
void ReadListItems(A& a, long long minBytesPerIndex, CountT n, L&... lists) {
  if (minBytesPerIndex < 1) minBytesPerIndex = 1;
  bool negative = false;
  if constexpr (std::is_signed_v<CountT>) negative = n < 0;
  if (a.Fail() || negative || static_cast<long long>(n) * minBytesPerIndex > a.Remaining()) {
    a.SetFail();
    return;
  }
  (lists.resize(static_cast<size_t>(n)), ...);
  auto readAll = [&a](auto& v) {
    for (auto& e : v) a& e;
  };
  (readAll(lists), ...);
  if (a.Fail()) (lists.clear(), ...);
}
}  // namespace detail

// (Inlined into the record decoders: most records' lists are empty, and an empty list costs its
// count and nothing more.)
template <class CountT, class A, class... L>
__attribute__((always_inline)) inline void SerializeLists(A& a, long long minBytesPerIndex, L&... lists) {
  if constexpr (std::is_same_v<A, bifstream> || std::is_same_v<A, bspanstream>) {
    CountT n = 0;
    a& n;
    (lists.clear(), ...);
    if (n != 0 || a.Fail()) detail::ReadListItems<CountT>(a, minBytesPerIndex, n, lists...);
  } else if constexpr (std::is_same_v<A, bofstream> || std::is_same_v<A, bcountstream>) {
    const auto& first = std::get<0>(std::forward_as_tuple(lists...));
    a& static_cast<CountT>(first.size());
    auto writeAll = [&a](auto& v) {
      for (auto& e : v) a& e;
    };
    (writeAll(lists), ...);
  } else {
    a.ListFields(lists...);
  }
}

template <class A, class List>
__attribute__((always_inline)) inline void SerializeList(A& a, List& items, long long minItemBytes) {
  SerializeLists<int32_t>(a, minItemBytes, items);
}

template <class A, class List>
__attribute__((always_inline)) inline void SerializeList16(A& a, List& items, long long minItemBytes) {
  SerializeLists<int16_t>(a, minItemBytes, items);
}

}  // namespace kavel
