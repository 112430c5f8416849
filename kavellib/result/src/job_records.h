// kavelresult/job_records: opening job files and reading framed and direct records with full checks.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <analysislib/result_files.h>

#include "kavellib/biostream.h"

namespace kresult {

// The job file path: the exact name when it exists, else a case-insensitive match in the folder, else
// the exact name (which then fails to open).
std::string find_job_file(const std::string& base, std::string_view ext);

// One framed record: 4-byte length, data, the same length again. False on a short file or a length
// mismatch; a record larger than limit bytes is refused before anything is allocated.
// Either stream callers own (std::ifstream, bifstream); defined below.
template <class S>
bool read_framed(S& in, std::vector<unsigned char>& data, uint64_t limit);

// n bytes from a caller's stream into p; defined below.
inline bool stream_read(std::ifstream& in, void* p, size_t n);

// Bytes of a file, or -1 when it cannot be opened.
int64_t file_bytes(const std::string& path);

// Little-endian fields, assembled byte by byte (inline: the per-value loops of the readers call
// them millions of times).
inline int32_t get_i4(const unsigned char* p) {
  int32_t v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 4);
  } else {
    uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    std::memcpy(&v, &u, 4);
  }
  return v;
}
inline double get_r8(const unsigned char* p) {
  double v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    uint64_t u = 0;
    for (int k = 7; k >= 0; --k) u = u << 8 | p[k];
    std::memcpy(&v, &u, 8);
  }
  return v;
}

// The head of a framed array file, (rows, columns, rows x columns), and its values' leading length:
// true when the shape is the expected one and the file holds every value and the trailing length;
// `in` is then at the values and `bytes` is their length. Nothing is allocated.
inline bool open_array_values(std::ifstream& in, const std::string& path, int32_t rows, int32_t columns, size_t width,
                              uint64_t& bytes) {
  if (!in || rows < 0 || columns < 0) return false;
  std::vector<unsigned char> rec;
  if (!read_framed(in, rec, 64) || rec.size() < 12) return false;
  if (get_i4(&rec[0]) != rows || get_i4(&rec[4]) != columns || int64_t(get_i4(&rec[8])) != int64_t(rows) * columns)
    return false;
  bytes = uint64_t(rows) * uint64_t(columns) * width;
  if (file_bytes(path) < int64_t(bytes) + 28) return false;
  unsigned char len[4];
  return stream_read(in, len, 4) && get_i4(len) >= 0 && uint64_t(get_i4(len)) == bytes;
}

// A framed array file: (rows, columns, rows x columns), then the values. False unless the shape is the
// expected one and every byte is there; nothing larger than the file is allocated. (On false, out
// may hold part of the values.)
template <class T>
bool read_array_file(const std::string& path, int32_t rows, int32_t columns, std::vector<T>& out) {
  std::ifstream in(path, std::ios::binary);
  uint64_t bytes = 0;
  if (!open_array_values(in, path, rows, columns, sizeof(T), bytes)) return false;
  // The values' record goes straight into out; a big-endian host then turns each value around in
  // place (each is read whole before its own bytes are written).
  out.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  unsigned char* values = reinterpret_cast<unsigned char*>(out.data());
  if (bytes > 0 && !stream_read(in, values, static_cast<size_t>(bytes))) return false;
  unsigned char len[4];
  if (!stream_read(in, len, 4) || uint64_t(get_i4(len)) != bytes) return false;
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t k = 0; k < out.size(); ++k) {
      if constexpr (sizeof(T) == 4)
        out[k] = get_i4(values + 4 * k);
      else
        out[k] = get_r8(values + 8 * k);
    }
  }
  return true;
}

// read_array_file's checks for values a caller has read itself: true when the file passes them with
// its values starting at byte `at` (where the caller read them).
inline bool check_array_file(const std::string& path, int32_t rows, int32_t columns, size_t width, int64_t at) {
  std::ifstream in(path, std::ios::binary);
  uint64_t bytes = 0;
  if (!open_array_values(in, path, rows, columns, width, bytes) || in.tellg() != std::streampos(at)) return false;
  unsigned char len[4];
  return in.seekg(static_cast<std::streamoff>(bytes), std::ios::cur) && stream_read(in, len, 4) &&
         uint64_t(get_i4(len)) == bytes;
}

// One member's record of a force file, found by streaming the file member by member: next(in, rec)
// reads the following member (0 at the end or on a damaged file). out is emptied when the member is
// not there.
template <class Rec, class Next>
int find_member(int member, Rec& out, Next next) {
  std::ifstream in;
  Rec m;
  while (next(in, m)) {
    if (m.number == member) {
      out = std::move(m);
      return 1;
    }
  }
  out = Rec{};
  return 0;
}

// Byte access to the two streams callers own: std::ifstream and the record stream bifstream.
inline bool stream_open(std::ifstream& in, const std::string& path) {
  in.open(path, std::ios::binary);
  return static_cast<bool>(in);
}
inline bool stream_open(bifstream& in, const std::string& path) { return in.Open(path) != 0; }
inline bool stream_is_open(const std::ifstream& in) { return in.is_open(); }
inline bool stream_is_open(const bifstream& in) { return in.IsOpen() != 0; }
inline void stream_close(std::ifstream& in) { in.close(); }
inline void stream_close(bifstream& in) { in.Close(); }
inline bool stream_read(std::ifstream& in, void* p, size_t n) {
  return static_cast<bool>(in.read(static_cast<char*>(p), static_cast<std::streamsize>(n)));
}
inline bool stream_read(bifstream& in, void* p, size_t n) { return in.Read(p, n) == 1; }
inline int64_t stream_tell(std::ifstream& in) { return static_cast<int64_t>(in.tellg()); }
inline int64_t stream_tell(bifstream& in) { return in.Tell(); }
// Moves n bytes on from the current position (origin 1) or to byte n (origin 0).
inline bool stream_seek(std::ifstream& in, int64_t n, int origin) {
  in.clear();  // as fseek, a seek forgets an earlier end of file
  return static_cast<bool>(in.seekg(n, origin ? std::ios::cur : std::ios::beg));
}
inline bool stream_seek(bifstream& in, int64_t n, int origin) { return in.Seek(n, origin) == 1; }

template <class S>
bool read_framed(S& in, std::vector<unsigned char>& data, uint64_t limit) {
  unsigned char len[4];
  if (!stream_read(in, len, 4)) return false;
  const int32_t n = get_i4(len);
  if (n < 0 || static_cast<uint64_t>(n) > limit) return false;
  data.resize(static_cast<size_t>(n));
  if (n > 0 && !stream_read(in, data.data(), static_cast<size_t>(n))) return false;
  if (!stream_read(in, len, 4)) return false;
  return get_i4(len) == n;
}

// One framed record of a caller's stream through its field list (analysislib/result_files.h): false
// unless the record is at most limit bytes long (refused before anything is allocated) and its fields
// fill it exactly. rec is the caller's buffer, kept between records.
template <class S, class R, class... Ctx>
bool read_record_fields(S& in, alib::RecordIn& rec, uint64_t limit, R& r, const Ctx&... ctx) {
  if (!read_framed(in, rec.buffer(), limit)) return false;
  rec.reset();
  alib::RecordArchive a(rec);
  r.fields(a, ctx...);
  return a.exhausted();
}

// The two counts of a file's first record (members or elements, then combinations), both >= 0.
template <class S>
bool read_counts(S& in, int32_t& first, int32_t& second) {
  alib::RecordIn rec;
  alib::ResultCounts c;
  if (!read_record_fields(in, rec, 8, c)) return false;
  first = c.members;
  second = c.combinations;
  return true;
}

// A force file opened on a caller's stream: its size and the counts of its first record (members or
// walls, then combinations), with a scratch record. The readers of each layout build on it.
template <class S>
struct CountedFile {
  S& in;
  int64_t bytes = 0;
  int32_t members = 0, combinations = 0;
  alib::RecordIn rec;

  explicit CountedFile(S& s) : in(s) {}

  bool header(const std::string& path) {
    bytes = file_bytes(path);
    return stream_open(in, path) && read_counts(in, members, combinations);
  }
};

// Where a streamed read stands between calls: the members still to come and the combinations per
// member. A std::ifstream keeps both in two user words of its own. A bifstream has none: the file's
// header record (members, combinations) is read again, and the members run to the end of the file.
inline int recycle_word(int k) {
  static const int left = std::ios_base::xalloc(), combinations = std::ios_base::xalloc();
  return k == 0 ? left : combinations;
}
inline void recycle_save(std::ifstream& in, int64_t left, int32_t combinations) {
  in.iword(recycle_word(0)) = static_cast<long>(left);
  in.iword(recycle_word(1)) = combinations;
}
inline bool recycle_load(std::ifstream& in, int64_t& left, int32_t& combinations) {
  left = in.iword(recycle_word(0));
  combinations = static_cast<int32_t>(in.iword(recycle_word(1)));
  return true;
}
inline void recycle_save(bifstream&, int64_t, int32_t) {}
inline bool recycle_load(bifstream& in, int64_t& left, int32_t& combinations) {
  const int64_t at = in.Tell();
  int32_t members = 0;
  if (!in.Seek(0, 0) || !read_counts(in, members, combinations) || !in.Seek(at, 0)) return false;
  left = at < in.Size() ? 1 : 0;
  return true;
}

// The next member of a force file from a caller-owned stream: the first call (stream not open) opens
// the file and reads its counts; 0 when no member is left or the file is damaged, the stream then
// closed and out reset. File has `in`, `bytes`, `members`, `combinations`, header(path), member(out)
// (the member's head) and all_blocks(out) (its records of every combination).
template <class File, class Rec>
int recycle_member(const std::string& path, File& f, Rec& out) {
  out = Rec{};
  int64_t left = 0;
  auto fail = [&] {
    stream_close(f.in);
    out = Rec{};
    return 0;
  };
  if (!stream_is_open(f.in)) {
    if (!f.header(path)) return fail();
    left = f.members;
  } else if (!recycle_load(f.in, left, f.combinations)) {
    return fail();
  }
  f.bytes = file_bytes(path);
  if (left <= 0 || !f.member(out) || !f.all_blocks(out)) return fail();
  recycle_save(f.in, left - 1, f.combinations);
  return 1;
}

}  // namespace kresult
