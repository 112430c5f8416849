// platform/base/textfile: a stdio stream that ends every "\n" in CR LF.
#include "base/textfile.h"

#include <sys/types.h>

namespace {

// Wraps a binary stdio stream in a second, write-only one whose callbacks turn "\n" into CR LF.
// Text between line feeds passes through in runs, and closing the outer stream closes the inner
// one.
ssize_t CrlfWrite(void* cookie, const char* buf, size_t size) {
  FILE* out = static_cast<FILE*>(cookie);
  size_t start = 0;
  for (size_t i = 0; i < size; ++i)
    if (buf[i] == '\n') {
      if (i > start && std::fwrite(buf + start, 1, i - start, out) != i - start) return -1;
      if (std::fwrite("\r\n", 1, 2, out) != 2) return -1;
      start = i + 1;
    }
  if (size > start && std::fwrite(buf + start, 1, size - start, out) != size - start) return -1;
  // Counts the caller's bytes, not those written: "a\n" returns 2 though three bytes go out.
  return static_cast<ssize_t>(size);
}

int CrlfClose(void* cookie) {
  FILE* out = static_cast<FILE*>(cookie);
  // Read before fclose, which ends the stream's life.
  const int bad = std::ferror(out);
  return std::fclose(out) != 0 || bad ? EOF : 0;
}

}  // namespace

FILE* OpenCrlfTextFile(const char* path) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return nullptr;
  cookie_io_functions_t io{nullptr, CrlfWrite, nullptr, CrlfClose};
  FILE* f = fopencookie(out, "w", io);
  if (!f) std::fclose(out);
  return f;
}
