// CString: GBK byte string with C-locale formatting.
#include "base/CString.h"
#include <analysislib/file_names.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {
// One "C" locale object, used through uselocale around every numeric conversion.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return loc;
}
// Switches the calling thread's locale only and puts the previous one back on every way out of the
// scope, so other threads keep theirs.
struct CLocaleScope {
  locale_t old;
  CLocaleScope() : old(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(old); }
};
inline bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline char FoldUp(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }
}  // namespace

std::string FormatC(const char* fmt, va_list ap) {
  CLocaleScope scope;
  va_list ap2;
  // The first vsnprintf uses up ap, so a second pass over the arguments needs this copy.
  va_copy(ap2, ap);
  char buf[512];
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  std::string out;
  if (n < 0) {
    va_end(ap2);
    return out;
  }
  // n leaves out the terminator: 511 characters still fit in buf, while 512 take the second pass
  // into a buffer of 513 bytes.
  if ((size_t)n < sizeof buf) {
    out.assign(buf, (size_t)n);
  } else {
    std::vector<char> big((size_t)n + 1);
    vsnprintf(big.data(), big.size(), fmt, ap2);
    out.assign(big.data(), (size_t)n);
  }
  va_end(ap2);
  return out;
}

std::string FormatC(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatC(fmt, ap);
  va_end(ap);
  return s;
}

double StrToDoubleC(const char* s, char** end) {
  CLocaleScope scope;
  return strtod(s, end);
}

int StrICmpGbk(const char* a, const char* b) { return alib::compare_nocase_gbk(a ? a : "", b ? b : ""); }

void CString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // The result is complete before m_s is replaced, so an argument may point into this string's own
  // text.
  m_s = FormatC(fmt, ap);
  va_end(ap);
}

int CString::CompareNoCase(const char* o) const { return StrICmpGbk(m_s.c_str(), o ? o : ""); }

CString CString::Mid(int first, int n) const {
  // Clamping keeps substr from throwing: a start of 10 in a string of 4 bytes gives an empty
  // result. A negative n means up to the end.
  int f = clampn(first);
  if (n < 0) return CString(m_s.substr((size_t)f));
  return CString(m_s.substr((size_t)f, (size_t)n));
}

int CString::Find(char c, int start) const {
  size_t p = m_s.find(c, (size_t)clampn(start));
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Find(const char* s, int start) const {
  size_t p = m_s.find(s, (size_t)clampn(start));
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char c) const {
  // Walk characters so that a trail byte equal to c is never taken for it.
  int last = -1;
  for (size_t i = 0; i < m_s.size(); ++i) {
    unsigned char u = (unsigned char)m_s[i];
    // A lead byte at the very end has no partner and is treated as a single byte. The result is a
    // byte offset, not a character count.
    if (IsLead(u) && i + 1 < m_s.size()) {
      ++i;
      continue;
    }
    if (m_s[i] == c) last = (int)i;
  }
  return last;
}

void CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && (m_s[i] == ' ' || m_s[i] == '\t' || m_s[i] == '\r' || m_s[i] == '\n')) ++i;
  m_s.erase(0, i);
}

// Trimming bytes from the end cannot cut a double-byte character, since GBK trail bytes start at
// 0x40, above all four blanks.
void CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && (m_s[n - 1] == ' ' || m_s[n - 1] == '\t' || m_s[n - 1] == '\r' || m_s[n - 1] == '\n')) --n;
  m_s.resize(n);
}

void CString::Trim() {
  TrimRight();
  TrimLeft();
}

void CString::MakeUpper() {
  for (size_t i = 0; i < m_s.size(); ++i) {
    // In the pair 0x81 0x61 the second byte looks like 'a'; folding it would turn the pair into
    // another character, so both bytes are stepped over.
    if (IsLead((unsigned char)m_s[i]) && i + 1 < m_s.size()) {
      ++i;
      continue;
    }
    m_s[i] = FoldUp(m_s[i]);
  }
}

void CString::MakeLower() {
  for (size_t i = 0; i < m_s.size(); ++i) {
    if (IsLead((unsigned char)m_s[i]) && i + 1 < m_s.size()) {
      ++i;
      continue;
    }
    if (m_s[i] >= 'A' && m_s[i] <= 'Z') m_s[i] = (char)(m_s[i] + 32);
  }
}
