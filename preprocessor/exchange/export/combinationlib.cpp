// combinationlib: LibFile, the groups of "Force.lib" and the editor command.
#include "export/combinationlib.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "model/interaction.h"
#include "model/othersections.h"
#include "export/analysisexport.h"

// Reads groups of combinations from a line-oriented text library, each group under its own "["
// line. Next does the reading for the other methods and fills one shared buffer, so a returned
// line is valid only until the next read. SeekLine rewinds before it searches, so groups can be
// read in any order on one open file.
extern char** environ;

namespace {

int SpawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
}

}  // namespace

LibFile::LibFile(const char* path) {
  m_fp = std::fopen(path, "rb");
  if (!m_fp) {
    char msg[600];
    std::snprintf(msg, sizeof msg, "无法打开相应库文件%s", path);
    UI().ShowMessageBox(msg);
  }
}

LibFile::~LibFile() {
  if (m_fp) std::fclose(m_fp);
}

void LibFile::Rewind() {
  if (!m_fp) return;
  std::clearerr(m_fp);
  std::fseek(m_fp, 0, SEEK_SET);
}

// Reads one line into m_line without its line end; the rest of an overlong line is skipped.
bool LibFile::Next() {
  if (!m_fp || !std::fgets(m_line, sizeof m_line, m_fp)) return false;
  size_t n = std::strlen(m_line);
  if (n > 0 && m_line[n - 1] == '\n') {
    m_line[--n] = 0;
  } else {
    // No line end in the buffer means a cut line or an unterminated last one; draining keeps the
    // tail from being taken for a title or a combination.
    int c;
    while ((c = std::fgetc(m_fp)) != EOF && c != '\n') {
    }
  }
  // The file is opened in binary, so a CR LF arrives whole: the LF went above, the CR goes here.
  if (n > 0 && m_line[n - 1] == '\r') m_line[--n] = 0;
  return true;
}

const char* LibFile::NextGroup() {
  while (Next())
    if (m_line[0] == '[') return m_line;
  return nullptr;
}

const char* LibFile::ReadLine() {
  // The "[" line that ends a group is consumed here, so a following NextGroup finds the group
  // after it unless the file is rewound.
  if (!Next() || m_line[0] == 0 || m_line[0] == '[') return nullptr;
  return m_line;
}

int LibFile::SeekLine(const char* key) {
  Rewind();
  const size_t k = std::strlen(key);
  while (Next())
    if (strncasecmp(m_line, key, k) == 0) return 1;
  return 0;
}

std::vector<std::string> CombinationGroupTitles(LibFile& lib) {
  std::vector<std::string> out;
  for (const char* t = lib.ReadFirstLine(); t; t = lib.NextGroup()) out.push_back(t);
  return out;
}

bool ReadCombinationGroup(LibFile& lib, const char* title, std::vector<Combination>& out) {
  out.clear();
  // Text after the bracket is dropped: "[A] note" finds the first line starting with "[A]". An
  // empty key would match any line and is refused.
  std::string key = title;
  size_t close = key.find(']');
  if (close != std::string::npos) key.resize(close + 1);
  if (key.empty() || !lib.SeekLine(key.c_str())) return false;
  while (static_cast<int>(out.size()) < kMaxLibraryCombinations) {
    const char* line = lib.ReadLine();
    if (!line) break;
    std::string up = line;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Combination c;
    // A line that does not parse ends the list, not the call: earlier combinations are kept and
    // the result is still true.
    if (!ParseCombination(c, up.c_str())) break;
    out.push_back(std::move(c));
  }
  return true;
}

bool EditCombinationLibrary(const std::string& dataFolder) {
  std::string path = dataFolder.empty() ? std::string("Force.lib") : dataFolder + "/Force.lib";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    char msg[600];
    std::snprintf(msg, sizeof msg, "无法找到文件：%s", path.c_str());
    UI().ShowMessageBox(msg);
    return false;
  }
  auto* start = CombinationLibHooks().startDetached;
  if ((start ? start : SpawnDetached)({"notepad.exe", path}) != 0) {
    UI().ShowMessageBox("程序启动失败，可能是找不到记事本程序NOTEPAD.EXE!");
    return false;
  }
  return true;
}
