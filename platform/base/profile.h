// profile: settings in an INI file with the semantics of the classic private-profile calls.
//
//  - sections and keys match case-insensitively (ASCII; GBK characters compare as bytes);
//  - a value is trimmed, and one pair of enclosing ' or " quotes is removed;
//  - an integer read takes an optional sign and decimal digits (or 0x and hex digits) from the
//    start of the value; a missing or empty value gives the default, other text gives 0;
//  - a write replaces the key's line in place, adds the key at the end of its section, or adds
//    the section at the end of the file; the file (not its folder) is created by the first write;
//    other lines, comments (';') and letter case of untouched entries are kept;
//  - binary entries are written as two letters per byte, 'A' + low nibble then 'A' + high nibble;
//  - lines are written with CR LF and read with CR LF or LF; the file is replaced atomically.
#pragma once
#include <vector>
#include "base/CString.h"

class CProfile {
 public:
  CProfile() = default;
  explicit CProfile(const CString& iniPath) : m_path(iniPath) {}
  void SetPath(const CString& iniPath) { m_path = iniPath; }
  const CString& GetPath() const { return m_path; }

  int GetInt(const char* section, const char* key, int def) const;
  CString GetString(const char* section, const char* key, const char* def = "") const;
  bool GetBinary(const char* section, const char* key, std::vector<unsigned char>& out) const;
  bool WriteInt(const char* section, const char* key, int value);
  bool WriteString(const char* section, const char* key, const char* value);
  bool WriteBinary(const char* section, const char* key, const void* data, int n);

 private:
  bool Lookup(const char* section, const char* key, CString& value) const;
  CString m_path;
};
