// prjfields: the archives that a project record's one field list runs over.
//
// A record of the project file lists its fields once, in file order, as a member
//   template <class A> void Fields(A& a, int version);
// with a.Field(x) per member and `if (version >= N)` around the fields a version added or
// dropped. The one list writes the record (PrjSave, which always runs it for the newest
// version), reads it from a file of any accepted version (PrjLoad) and measures it (PrjSize),
// so the writer and the reader cannot drift apart. A list that must act on one side only (a
// reader setting the defaults of fields an old layout lacks, or converting an old form) tests
// A::kLoading with `if constexpr`.
//
// The forms of old layouts have archive calls of their own, which run alike on every side (a
// writer given an old version would write that old form):
//   Unused(n)          n bytes the record no longer uses (zeros written, skipped when read);
//   Skipped(p, n)      n bytes written from p that a reader passes over (kept by another path);
//   AsInt32(x)         an integer stored as an int32 (its low bits kept when read);
//   AsFloat64(x)       a float stored as a float64;
//   LoadSlots(L, V)    the element load list before version 520: an int32 per load case.
// Bytes(p, n) moves n bytes at p as they are (a text stored without its terminator, its length
// given by a count before it).
// Tag(t, n) heads an optional block with n fixed bytes: written as they are; a reader that does
// not find them there goes back and gets false (the block is absent, the record keeps its values).
//
// Damaged files: every read is checked by PrjReader, which fails for good at the first read past
// the end; Count refuses a count that is negative or cannot fit in the bytes that are left, and
// Field(string, maxBytes) a length out of range. A list tests a.Fail() where it must stop early.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "model/modelstore.h"  // kProjectVersion
#include "model/loadlistio.h"
#include "model/prjio.h"

// ---------------------------------------------------------------------------------------------
// Writing

class PrjSave {
 public:
  static constexpr bool kLoading = false;
  explicit PrjSave(PrjWriter& w) : m_w(w) {}
  bool Fail() const { return false; }
  void SetFail() {}

  template <class T>
  requires std::is_arithmetic_v<T>
  [[gnu::always_inline]] void Field(const T& v) {
    if constexpr (std::is_same_v<T, float>)
      m_w.F32(v);
    else if constexpr (std::is_same_v<T, double>)
      m_w.F64(v);
    else if constexpr (sizeof(T) == 1)
      m_w.U8(static_cast<uint8_t>(v));
    else if constexpr (sizeof(T) == 2)
      m_w.I16(static_cast<int16_t>(v));
    else
      m_w.I32(static_cast<int32_t>(v));
  }
  template <class T, size_t N>
  [[gnu::always_inline]] void Field(const T (&v)[N]) {
    if constexpr (sizeof(T) == 1)
      m_w.Bytes(v, N);
    else
      for (const T& x : v) Field(x);
  }
  template <class T, size_t N>
  void Field(const std::array<T, N>& v) {
    for (const T& x : v) Field(x);
  }
  void Field(const std::string& s, size_t) { m_w.Str(s); }
  bool Tag(const char* t, size_t n) {
    m_w.Bytes(t, n);
    return true;
  }
  // A NUL-terminated text in a fixed buffer, written in the string form.
  template <size_t N>
  void Text(const char (&s)[N]) {
    m_w.Str(std::string(s, strnlen(s, N - 1)));
  }
  template <class T>
  [[gnu::always_inline]] void Count(const T& n, size_t) {
    Field(n);
  }
  void Loads(const LoadCaseList& L) { WriteLoadCaseList(m_w, L); }
  void LoadSlots(const LoadCaseList& L, int version) {
    const int slots = (version > 360 && version <= 400) ? 5 : 10;
    int32_t v[10] = {};
    for (int i = 0; i < L.GetCount(); ++i)
      if (L.GetAt(i).loadCase >= 1 && L.GetAt(i).loadCase <= slots) v[L.GetAt(i).loadCase - 1] = L.GetAt(i).GetInt();
    for (int i = 0; i < slots; ++i) m_w.I32(v[i]);
  }
  void Unused(size_t n) { m_w.Zeros(n); }
  void Skipped(const void* p, size_t n) { m_w.Bytes(p, n); }
  void Bytes(const void* p, size_t n) { m_w.Bytes(p, n); }
  template <class T>
  void AsInt32(const T& v) {
    m_w.I32(static_cast<int32_t>(v));
  }
  void AsFloat64(float v) { m_w.F64(v); }

 private:
  PrjWriter& m_w;
};

// ---------------------------------------------------------------------------------------------
// Reading; In is a PrjReader (every field checked) or a PrjCursor over a measured record.

template <class In>
class PrjLoad {
 public:
  static constexpr bool kLoading = true;
  explicit PrjLoad(In& r) : m_r(r) {}
  bool Fail() const { return m_r.Fail(); }
  void SetFail() { m_r.SetFail(); }
  size_t Remaining() const { return m_r.Remaining(); }

  template <class T>
  requires std::is_arithmetic_v<T>
  [[gnu::always_inline]] void Field(T& v) {
    if constexpr (std::is_same_v<T, float>)
      v = m_r.F32();
    else if constexpr (std::is_same_v<T, double>)
      v = m_r.F64();
    else if constexpr (sizeof(T) == 1)
      v = static_cast<T>(m_r.U8());
    else if constexpr (sizeof(T) == 2)
      v = static_cast<T>(m_r.I16());
    else
      v = static_cast<T>(m_r.I32());
  }
  template <class T, size_t N>
  [[gnu::always_inline]] void Field(T (&v)[N]) {
    if constexpr (sizeof(T) == 1)
      m_r.Bytes(v, N);
    else
      for (T& x : v) Field(x);
  }
  template <class T, size_t N>
  void Field(std::array<T, N>& v) {
    for (T& x : v) Field(x);
  }
  void Field(std::string& s, size_t maxBytes) { s = m_r.Str(maxBytes); }
  // False, the reader back where it was and not failed, when the next n bytes are not the tag
  // (or fewer are left): the block it heads is absent.
  bool Tag(const char* t, size_t n) {
    const size_t at = m_r.Pos();
    if (m_r.Remaining() < n) return false;
    char b[16];
    if (n > sizeof b || !m_r.Bytes(b, n) || std::memcmp(b, t, n) != 0) {
      if (!m_r.Fail()) m_r.Seek(at);
      return false;
    }
    return true;
  }
  // The text cut to the buffer, which is NUL-filled first.
  template <size_t N>
  void Text(char (&s)[N]) {
    std::memset(s, 0, N);
    const std::string d = m_r.Str(N);
    std::memcpy(s, d.c_str(), std::min(d.size(), N - 1));
  }
  // A count of items of at least minItemBytes each, stored at the width of n: a negative count
  // or one the bytes left cannot hold fails the reader and gives 0.
  template <class T>
  [[gnu::always_inline]] void Count(T& n, size_t minItemBytes) {
    Field(n);
    if (m_r.Fail()) {
      n = 0;
      return;
    }
    if (n < 0 || (minItemBytes > 0 && static_cast<uint64_t>(n) * minItemBytes > m_r.Remaining())) {
      m_r.SetFail();
      n = 0;
    }
  }
  void Loads(LoadCaseList& L) { ReadLoadCaseList(m_r, L); }
  void LoadSlots(LoadCaseList& L, int version) { ReadLoadCaseSlots(m_r, version, L); }
  void Unused(size_t n) { m_r.Skip(n); }
  void Skipped(const void*, size_t n) { m_r.Skip(n); }
  void Bytes(void* p, size_t n) { m_r.Bytes(p, n); }
  template <class T>
  void AsInt32(T& v) {
    v = static_cast<T>(m_r.I32());
  }
  void AsFloat64(float& v) { v = static_cast<float>(m_r.F64()); }

 private:
  In& m_r;
};

// ---------------------------------------------------------------------------------------------
// Measuring: the bytes the writer would write.

class PrjSize {
 public:
  static constexpr bool kLoading = false;
  bool Fail() const { return false; }
  void SetFail() {}
  size_t Bytes() const { return m_n; }

  template <class T>
  requires std::is_arithmetic_v<T>
  void Field(const T&) { m_n += sizeof(T); }
  template <class T, size_t N>
  void Field(const T (&)[N]) {
    m_n += sizeof(T) * N;
  }
  template <class T, size_t N>
  void Field(const std::array<T, N>&) {
    m_n += sizeof(T) * N;
  }
  void Field(const std::string& s, size_t) { m_n += 4 + s.size() + 1; }
  bool Tag(const char*, size_t n) {
    m_n += n;
    return true;
  }
  template <size_t N>
  void Text(const char (&s)[N]) {
    m_n += 4 + strnlen(s, N - 1) + 1;
  }
  template <class T>
  void Count(const T&, size_t) {
    m_n += sizeof(T);
  }
  void Loads(const LoadCaseList& L) { m_n += 4 + 6 * static_cast<size_t>(L.GetCount()); }
  void LoadSlots(const LoadCaseList&, int version) { m_n += (version > 360 && version <= 400) ? 20 : 40; }
  void Unused(size_t n) { m_n += n; }
  void Skipped(const void*, size_t n) { m_n += n; }
  void Bytes(const void*, size_t n) { m_n += n; }
  template <class T>
  void AsInt32(const T&) {
    m_n += 4;
  }
  void AsFloat64(float) { m_n += 8; }

 private:
  size_t m_n = 0;
};

// ---------------------------------------------------------------------------------------------
// Lists several records share

// A list of points: int32 n and n x 3 float64 (a meshing boundary, a polygon's point list).
template <class A>
void PointsField(A& a, std::vector<std::array<double, 3>>& points) {
  int32_t n = static_cast<int32_t>(points.size());
  a.Count(n, 24);
  if constexpr (A::kLoading) points.assign(static_cast<size_t>(n), {});
  for (auto& p : points) a.Field(p);
}

// A list of records: int32 n, then the n records, each by its own field list and of at least
// minBytes bytes. A reader's list holds the records read (default ones where a read failed).
template <class A, class R>
void RecordListField(A& a, int version, std::vector<R>& list, size_t minBytes) {
  int32_t n = static_cast<int32_t>(list.size());
  a.Count(n, minBytes);
  if constexpr (A::kLoading) list.assign(static_cast<size_t>(n), R());
  for (R& rec : list) {
    if (a.Fail()) break;
    rec.Fields(a, version);
  }
}

// ---------------------------------------------------------------------------------------------
// Running a record's list

// Writes the record in the newest layout.
template <class R>
[[gnu::always_inline]] inline void SaveRecord(PrjWriter& w, const R& rec) {
  PrjSave a(w);
  const_cast<R&>(rec).Fields(a, kProjectVersion);
}
// Writes a table of records: int32 n, then the n records in the newest layout.
template <class Table>
void SaveRecords(PrjWriter& w, const Table& table) {
  w.I32(table.GetCount());
  for (int i = 0; i < table.GetCount(); ++i) SaveRecord(w, table.GetAt(i));
}
// Reads a record of a file of the given version; false when the reader has failed.
template <class R, class In>
[[gnu::always_inline]] inline bool LoadRecord(In& r, int version, R& rec) {
  PrjLoad<In> a(r);
  rec.Fields(a, version);
  return !r.Fail();
}
// The bytes of the record in the newest layout.
template <class R>
inline size_t RecordBytes(const R& rec) {
  PrjSize a;
  const_cast<R&>(rec).Fields(a, kProjectVersion);
  return a.Bytes();
}

// A record's field list is defined in its source file, after this line's instantiations for the
// writer, the checked reader and the sizer.
#define PRJ_RECORD_FIELDS(R)                                             \
  template void R::Fields<PrjSave>(PrjSave&, int);                       \
  template void R::Fields<PrjLoad<PrjReader>>(PrjLoad<PrjReader>&, int); \
  template void R::Fields<PrjSize>(PrjSize&, int);
