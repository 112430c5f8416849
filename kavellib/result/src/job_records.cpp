// kavelresult/job_records: opening job files and reading framed and direct records with full checks.
#include "result/src/job_records.h"

#include <analysislib/file_names.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace kresult {

namespace fs = std::filesystem;

std::string find_job_file(const std::string& base, std::string_view ext) {
  std::string path = base;
  if (!ext.empty()) path += "." + std::string(ext);
  std::string found = alib::find_file_nocase(path);
  return found.empty() ? path : found;
}

int64_t file_bytes(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

}  // namespace kresult
