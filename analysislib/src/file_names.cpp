// analysislib/file_names: exact, then case-insensitive lookup of file names (GBK and UTF-8 aware).
#include <analysislib/file_names.h>

#include <dirent.h>
#include <sys/stat.h>

namespace alib {

namespace {

// Finds the file on disk that a path means when letter case may differ. The path is tried as given
// first; only then is its folder scanned and each entry compared with the last part of the path.
// Names that are both valid UTF-8 are compared byte by byte, others by GBK rules, and in both
// cases only ASCII letters are folded.
inline unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
inline bool gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    // These bounds apply to the second byte alone. The lead bytes E0, ED, F0 and F4 narrow them to
    // shut out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string is invalid.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

bool is_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

int compare_nocase_gbk(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[j]);
    // A GBK trail byte can have the value of an ASCII letter, so folding it would make two
    // different characters equal.
    if (gbk_lead(p) && i + 1 < a.size() && gbk_lead(q) && j + 1 < b.size()) {
      // Two two-byte characters: compared as they are, trail bytes included.
      if (p != q) return p - q;
      const unsigned char pt = static_cast<unsigned char>(a[i + 1]), qt = static_cast<unsigned char>(b[j + 1]);
      if (pt != qt) return pt - qt;
      i += 2;
      j += 2;
      continue;
    }
    if (fold(p) != fold(q)) return fold(p) - fold(q);
    ++i;
    ++j;
  }
  // An ended string counts as 0, so "AB" against "ABC" gives -67.
  const int x = i < a.size() ? fold(static_cast<unsigned char>(a[i])) : 0;
  const int y = j < b.size() ? fold(static_cast<unsigned char>(b[j])) : 0;
  return x - y;
}

bool same_file_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // GBK pairing would misread UTF-8: in E4 B8 AD 61 it would take the letter 61 as a trail byte
  // and keep its case.
  if (valid_utf8(a) && valid_utf8(b)) {
    for (size_t i = 0; i < a.size(); ++i)
      if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
  }
  return compare_nocase_gbk(a, b) == 0;
}

std::string find_file_nocase(const std::string& path) {
  if (path.empty()) return "";
  if (is_file(path)) return path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // The prefix stays empty without a slash, so the result then has no "./" in front.
  const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return "";
  std::string best;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string_view entry(e->d_name);
      // Directory order is not fixed, so the bytewise smallest match wins: "JOB" before "Job".
      if (!same_file_name(entry, name) || (!best.empty() && entry >= best)) continue;
      if (is_file(prefix + std::string(entry))) best = entry;
    }
    ::closedir(d);
  }
  return best.empty() ? "" : prefix + best;
}

}  // namespace alib
