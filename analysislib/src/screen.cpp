// analysislib/screen: the console edge. Files stay GBK; what goes to the terminal is converted to UTF-8
// when the locale asks for it (LC_ALL, else LC_CTYPE, else LANG naming UTF-8).
#include <analysislib/job_files.h>

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace alib {

namespace {

bool locale_is_utf8() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) {
      std::string s(v);
      for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    }
  }
  return false;
}

}  // namespace

std::string screen_text(std::string_view gbk) {
  bool ascii = true;
  for (unsigned char c : gbk) ascii = ascii && c < 0x80;
  if (ascii || !locale_is_utf8()) return std::string(gbk);
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(gbk);
  std::string out(gbk.size() * 3 / 2 + 8, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inleft = gbk.size();
  char* o = out.data();
  size_t oleft = out.size();
  // Doubles the output room, keeping what is converted so far.
  auto grow = [&] {
    const size_t used = static_cast<size_t>(o - out.data());
    out.resize(out.size() * 2);
    o = out.data() + used;
    oleft = out.size() - used;
  };
  while (inleft > 0) {
    if (iconv(cd, &in, &inleft, &o, &oleft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        grow();
      } else {  // a byte that is not GBK (or a cut pair at the end): pass it through as '?'
        if (oleft == 0) grow();
        *o++ = '?';
        --oleft;
        ++in;
        --inleft;
      }
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace alib
