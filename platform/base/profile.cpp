// profile: INI file reading and writing.
#include "base/profile.h"
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include "base/paths.h"

namespace {
// A file that cannot be opened gives no lines, so a lookup finds nothing and a write starts from
// an empty list.
std::vector<CString> ReadLines(const CString& path) {
  std::vector<CString> lines;
  FILE* f = OpenFileGbk(path, "rb");
  if (!f) return lines;
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  fclose(f);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    // A last line without a line feed still counts.
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    // WriteLines ends each line with "\r\n", so a carriage return kept here would be doubled on
    // the next write.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// Section name of a "[name]" line, or false.
bool SectionOf(const CString& raw, CString& name) {
  CString t = raw;
  t.Trim();
  if (t.GetLength() < 2 || t.GetAt(0) != '[') return false;
  int close = t.Find(']');
  if (close < 0) return false;
  // Text after the bracket is ignored, and "[]" gives an empty name.
  name = t.Mid(1, close - 1);
  name.Trim();
  return true;
}

// Key and value of a "key=value" line, or false (comments, blank lines, lines without '=').
bool EntryOf(const CString& raw, CString& key, CString& value) {
  CString t = raw;
  t.TrimLeft();
  if (t.IsEmpty() || t.GetAt(0) == ';') return false;
  // The first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c".
  int eq = t.Find('=');
  if (eq < 0) return false;
  key = t.Left(eq);
  key.Trim();
  value = t.Mid(eq + 1);
  value.Trim();
  return true;
}

// Writes a neighbouring ".tmp" file and renames it over the real one only when everything was
// written, so a failed write leaves the old profile as it was.
bool WriteLines(const CString& path, const std::vector<CString>& lines) {
  CString tmp = path + ".tmp";
  FILE* f = OpenFileGbk(tmp, "wb");
  if (!f) return false;
  bool ok = true;
  for (const CString& l : lines) {
    if (fwrite(l.GetString(), 1, (size_t)l.GetLength(), f) != (size_t)l.GetLength()) ok = false;
    if (fwrite("\r\n", 1, 2, f) != 2) ok = false;
  }
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show here.
  if (fclose(f) != 0) ok = false;
  if (!ok || rename(NativePath(tmp).c_str(), NativePath(path).c_str()) != 0) {
    unlink(NativePath(tmp).c_str());
    return false;
  }
  return true;
}
}  // namespace

bool CProfile::Lookup(const char* section, const char* key, CString& value) const {
  std::vector<CString> lines = ReadLines(m_path);
  bool in = false;
  CString name, k, v;
  for (const CString& l : lines) {
    if (SectionOf(l, name)) {
      if (in) return false;  // only the first section of that name counts
      in = name.CompareNoCase(section) == 0;
      continue;
    }
    if (in && EntryOf(l, k, v) && k.CompareNoCase(key) == 0) {
      int n = v.GetLength();
      // Takes off one matching pair of quotes. Blanks inside them survive, because EntryOf trimmed
      // before the quotes were removed.
      if (n >= 2 && (v.GetAt(0) == '"' || v.GetAt(0) == '\'') && v.GetAt(n - 1) == v.GetAt(0)) v = v.Mid(1, n - 2);
      value = v;
      return true;
    }
  }
  return false;
}

int CProfile::GetInt(const char* section, const char* key, int def) const {
  CString v;
  // The default stands in for a missing or empty value only; text that does not start with a
  // number gives 0, and "12abc" gives 12.
  if (!Lookup(section, key, v) || v.IsEmpty()) return def;
  const char* p = v.GetString();
  bool neg = false;
  if (*p == '-' || *p == '+') neg = (*p++ == '-');
  long long r = 0;
  // The sign is already taken off, so "-0x10" gives -16.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    r = strtoll(p + 2, nullptr, 16);
  } else {
    while (*p >= '0' && *p <= '9') r = r * 10 + (*p++ - '0');
  }
  return (int)(neg ? -r : r);
}

CString CProfile::GetString(const char* section, const char* key, const char* def) const {
  CString v;
  return Lookup(section, key, v) ? v : CString(def);
}

// Reads two letters 'A' to 'P' per byte, low half first: "KB" is 10 and 1, hence 0x1A. An odd last
// letter is dropped, and a letter out of range empties the output.
bool CProfile::GetBinary(const char* section, const char* key, std::vector<unsigned char>& out) const {
  out.clear();
  CString v;
  if (!Lookup(section, key, v)) return false;
  int n = v.GetLength() / 2;
  for (int i = 0; i < n; ++i) {
    int lo = v.GetAt(2 * i) - 'A', hi = v.GetAt(2 * i + 1) - 'A';
    if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
      out.clear();
      return false;
    }
    out.push_back((unsigned char)(lo | (hi << 4)));
  }
  return true;
}

// Replaces the entry in the first section of that name, or adds it there, or appends a new section
// at the end. Other lines keep their text and order, comments included.
bool CProfile::WriteString(const char* section, const char* key, const char* value) {
  std::vector<CString> lines = ReadLines(m_path);
  CString name, k, v;
  int secLine = -1, lastEntry = -1;
  for (int i = 0; i < (int)lines.size(); ++i) {
    if (SectionOf(lines[(size_t)i], name)) {
      // Lookup reads only the first matching section, so the search for a place to write ends
      // where that section does.
      if (secLine >= 0) break;
      // Counting the header as the last entry puts the first key of an empty section right below
      // it.
      if (name.CompareNoCase(section) == 0) secLine = lastEntry = i;
      continue;
    }
    if (secLine >= 0 && EntryOf(lines[(size_t)i], k, v)) {
      if (k.CompareNoCase(key) == 0) {
        lines[(size_t)i] = CString(key) + "=" + value;
        return WriteLines(m_path, lines);
      }
      lastEntry = i;
    }
  }
  CString entry = CString(key) + "=" + value;
  if (secLine < 0) {
    lines.push_back(CString("[") + section + "]");
    lines.push_back(entry);
  } else {
    // With the header at 0, entries at 1 and 2 and a blank line at 3, the new entry goes in at 3
    // and the blank line stays after it.
    lines.insert(lines.begin() + lastEntry + 1, entry);
  }
  return WriteLines(m_path, lines);
}

bool CProfile::WriteInt(const char* section, const char* key, int value) {
  return WriteString(section, key, FormatC("%d", value).c_str());
}

bool CProfile::WriteBinary(const char* section, const char* key, const void* data, int n) {
  std::string s;
  const unsigned char* b = (const unsigned char*)data;
  for (int i = 0; i < n; ++i) {
    // Low half first, as GetBinary expects. The letters include no blank, quote or '=', so the
    // text comes back from Lookup unchanged.
    s += (char)('A' + (b[i] & 0x0F));
    s += (char)('A' + ((b[i] >> 4) & 0x0F));
  }
  return WriteString(section, key, s.c_str());
}
