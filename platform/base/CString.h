// CString: a byte string of the system's own code page (GBK). It never converts by itself;
// the edges (Qt backend, file-system paths, fonts) convert through gbk.h.
#pragma once
#include <cstdarg>
#include <string>
#include "base/afxtypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int n) : m_s(s, (size_t)(n < 0 ? 0 : n)) {}
  CString(const std::string& s) : m_s(s) {}

  int GetLength() const { return (int)m_s.size(); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  char GetAt(int i) const { return m_s[(size_t)i]; }

  CString& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* s) {
    m_s += s ? s : "";
    return *this;
  }
  CString& operator+=(char c) {
    m_s += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  bool operator==(const CString& o) const { return m_s == o.m_s; }
  bool operator!=(const CString& o) const { return m_s != o.m_s; }
  bool operator==(const char* o) const { return m_s == (o ? o : ""); }
  bool operator<(const CString& o) const { return m_s < o.m_s; }

  // printf into the string. Numbers use the "C" locale whatever the process locale is.
  void Format(const char* fmt, ...);

  // ASCII-only case folding: GBK double-byte characters are left untouched (their
  // trail byte may fall in the ASCII letter range, so folding walks characters, not bytes).
  int CompareNoCase(const char* o) const;
  CString Left(int n) const { return CString(m_s.substr(0, (size_t)clampn(n))); }
  CString Mid(int first, int n = -1) const;
  int Find(char c, int start = 0) const;
  int Find(const char* s, int start = 0) const;
  int ReverseFind(char c) const;
  void Trim();
  void TrimLeft();
  void TrimRight();
  void MakeUpper();
  void MakeLower();

 private:
  int clampn(int n) const { return n < 0 ? 0 : (n > GetLength() ? GetLength() : n); }
  std::string m_s;
};

// vsnprintf in the "C" locale, whatever setlocale the toolkit did.
std::string FormatC(const char* fmt, va_list ap);
std::string FormatC(const char* fmt, ...);
// strtod / sscanf in the "C" locale.
double StrToDoubleC(const char* s, char** end);
// Case-insensitive ASCII comparison that steps over GBK double-byte characters.
int StrICmpGbk(const char* a, const char* b);
