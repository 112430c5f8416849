// gbk: iconv-based conversions between the system's code page and Unicode.
#include "base/gbk.h"
#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// Converts with iconv, replacing each unconvertible input byte by `bad` (in the target code).
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out;
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf.data(), (size_t)(dst - buf.data()));
    if (r == (size_t)-1) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated double-byte character): skip one byte.
      out += bad;
      ++src;
      --left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

std::string GbkToUtf8(const std::string& gbk) { return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD"); }
std::string Utf8ToGbk(const std::string& utf8) { return Convert("GBK", "UTF-8", utf8, "?"); }

std::u32string GbkToUtf32(const std::string& gbk) {
  // Single bytes below 0x80 are ASCII in GBK: most labels (numbers, load values) need no iconv.
  bool ascii = true;
  for (char c : gbk) ascii = ascii && (unsigned char)c < 0x80;
  if (ascii) return std::u32string(gbk.begin(), gbk.end());
  std::string raw = Convert("UTF-32LE", "GBK", gbk, std::string("\xFD\xFF\0\0", 4));
  std::u32string out;
  out.reserve(raw.size() / 4);
  for (size_t i = 0; i + 3 < raw.size(); i += 4) {
    char32_t c = (unsigned char)raw[i] | ((unsigned char)raw[i + 1] << 8) | ((unsigned char)raw[i + 2] << 16) |
                 ((char32_t)(unsigned char)raw[i + 3] << 24);
    out.push_back(c);
  }
  return out;
}

size_t GbkFit(const char* s, size_t maxBytes) {
  size_t i = 0;
  while (s[i]) {
    unsigned char c = (unsigned char)s[i];
    size_t step = (c >= 0x81 && c <= 0xFE && s[i + 1]) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return i;
}
