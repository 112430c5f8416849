// kavelresult/result_files: opening job files and reading framed and direct records with full checks.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kresult {

// The job file path: the exact name when it exists, else a case-insensitive match in the folder, else
// the exact name (which then fails to open).
std::string find_job_file(const std::string& base, std::string_view ext);

// One framed record: 4-byte length, data, the same length again. False on a short file or a length
// mismatch; a record larger than limit bytes is refused before anything is allocated.
bool read_framed(std::ifstream& in, std::vector<unsigned char>& data, uint64_t limit);

// Bytes of a file, or -1 when it cannot be opened.
int64_t file_bytes(const std::string& path);

int32_t get_i4(const unsigned char* p);
double get_r8(const unsigned char* p);

// A framed array file: (rows, columns, rows x columns), then the values. False unless the shape is the
// expected one and every byte is there; nothing larger than the file is allocated.
template <class T>
bool read_array_file(const std::string& path, int32_t rows, int32_t columns, std::vector<T>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in || rows < 0 || columns < 0) return false;
  std::vector<unsigned char> rec;
  if (!read_framed(in, rec, 64) || rec.size() < 12) return false;
  if (get_i4(&rec[0]) != rows || get_i4(&rec[4]) != columns ||
      int64_t(get_i4(&rec[8])) != int64_t(rows) * columns)
    return false;
  const uint64_t bytes = uint64_t(rows) * uint64_t(columns) * sizeof(T);
  if (file_bytes(path) < int64_t(bytes) + 28) return false;
  if (!read_framed(in, rec, bytes) || rec.size() != bytes) return false;
  out.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (size_t k = 0; k < out.size(); ++k) {
    if constexpr (sizeof(T) == 4)
      out[k] = get_i4(&rec[4 * k]);
    else
      out[k] = get_r8(&rec[8 * k]);
  }
  return true;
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

}  // namespace kresult
