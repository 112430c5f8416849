// paths: GBK paths to UTF-8 and case-insensitive file lookup.
#include "base/paths.h"
#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include "base/gbk.h"
#include <analysislib/file_names.h>

// Turns the system's GBK paths into UTF-8 just before a file-system call, and turns names found
// there back into GBK. The other functions that touch files go through NativePath, while
// PathWithoutExtension works on the GBK text alone.
std::string NativePath(const CString& path) { return GbkToUtf8(path.str()); }

bool FileExists(const CString& path) {
  struct stat st;
  // A folder of that name does not count as a file.
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looked up on the file system's (UTF-8) names; the folder part comes back as the caller wrote it.
CString ResolvePathNoCase(const CString& path) {
  std::string found = alib::find_file_nocase(NativePath(path));
  return found.empty() ? CString() : CString(Utf8ToGbk(found));
}

FILE* OpenFileGbk(const CString& path, const char* mode) { return fopen(NativePath(path).c_str(), mode); }

bool MakeDirs(const CString& path, unsigned mode) {
  std::string p = NativePath(path);
  if (p.empty()) return false;
  // Starting at 1 keeps the root '/' from yielding an empty part; "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST also comes back when a plain file has the name, so the end result is checked to be a
  // folder.
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString KavelConfigDir() {
  const char* x = getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME.
  if (x && *x == '/') {
    base = x;
  } else {
    const char* h = getenv("HOME");
    base = std::string(h && *h ? h : "/tmp") + "/.config";
  }
  return CString(Utf8ToGbk(base + "/KAVEL"));
}

CString PathWithoutExtension(const CString& path) {
  const std::string& s = path.str();
  const size_t dot = s.rfind('.'), sep = s.find_last_of("/\\");
  // The point in "a.b/c" belongs to the folder, so that path comes back whole.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
  return CString(s.substr(0, dot));
}
