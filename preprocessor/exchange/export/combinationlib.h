// combinationlib: the program's text library files (LibFile) and the combination library
// "Force.lib": groups of combinations under "[title]" lines, read into combination lists, and
// the command that opens the library in the text editor.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/vekstore.h"

struct Combination;

class LibFile {
 public:
  // Lines longer than this are cut; the rest of such a line is skipped, never read as a line.
  static constexpr int kLineBytes = 1000;
  explicit LibFile(const char* path);
  ~LibFile();
  LibFile(const LibFile&) = delete;
  LibFile& operator=(const LibFile&) = delete;
  int Failed() const { return m_fp == nullptr; }
  void Rewind();
  // The next line beginning with "[" (without its line end), or null at the end of the file.
  const char* NextGroup();
  // The next line; null at the end of the file, at an empty line and at a "[" line.
  const char* ReadLine();
  // From the start, the first line that begins with key (case-insensitive); 0 when none.
  int SeekLine(const char* key);
  // From the start, the first group title line.
  const char* ReadFirstLine() {
    Rewind();
    return NextGroup();
  }

 private:
  bool Next();
  FILE* m_fp = nullptr;
  char m_line[kLineBytes + 1] = {};
};

// The combinations of the group whose title line is given (up to and including its first "]"),
// each line upper-cased and parsed, up to the first line that parses to nothing; at most
// kMaxLibraryCombinations. false when the group is not found.
inline constexpr int kMaxLibraryCombinations = 1000;
bool ReadCombinationGroup(LibFile& lib, const char* title, std::vector<Combination>& out);
// The group titles of the library.
std::vector<std::string> CombinationGroupTitles(LibFile& lib);

// Opens "Force.lib" of the program's data folder in the text editor "notepad.exe", started with
// an argument vector (program, path) and not waited for: the path never passes through a shell.
// Messages for a missing file and a failed start; true when the editor was started.
bool EditCombinationLibrary(const std::string& dataFolder);
// How the editor is started, a session part of the model store (tests replace it).
struct CombinationLibShellHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // Starts the program of argv[0] without waiting: 0 on success. Null: a detached child process.
  int (*startDetached)(const std::vector<std::string>& argv) = nullptr;
};
inline CombinationLibShellHooks& CombinationLibHooks() { return Model().part<CombinationLibShellHooks>(); }
