// kavelresult/result_files: opening job files and reading framed and direct records with full checks.
#include "result_files.h"

#include <analysislib/file_names.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace kresult {

namespace fs = std::filesystem;

std::string find_job_file(const std::string& base, std::string_view ext) {
  std::string path = base;
  // An empty ext leaves base as it is, with no trailing dot.
  if (!ext.empty()) path += "." + std::string(ext);
  std::string found = alib::find_file_nocase(path);
  return found.empty() ? path : found;
}

int64_t file_bytes(const std::string& path) {
  // The error_code overload reports failure without throwing, so a missing file gives -1 and fails
  // the size check in read_array_file.
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

int32_t get_i4(const unsigned char* p) {
  // Widening before the shift keeps a high p[3] out of a signed int's sign bit; FF FF FF FF gives
  // -1.
  uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  int32_t v;
  std::memcpy(&v, &u, 4);
  return v;
}

double get_r8(const unsigned char* p) {
  uint64_t u = 0;
  // Starts at the last byte so p[0] ends lowest on any host: six 00 bytes, then F0 3F, give 1.0.
  for (int k = 7; k >= 0; --k) u = u << 8 | p[k];
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

}  // namespace kresult
