// vekapp: the headless rules of the application object.
//
// The idle-time autosave decision (on the process clock of the platform layer, which tests
// replace with a fake clock), the version text of the about box and the paths of the files
// delivered with the program.
#pragma once

#include <cstdint>
#include <string>

#include "base/CString.h"

// Idle processing of the application: the autosave copy is written when the framework's
// idle count reaches 3 and more than the autosave interval has passed since the last one.
class VekStore;

class AutoSaveTimer {
 public:
  explicit AutoSaveTimer(VekStore& store) : store(store) {}
  // lCount: the framework's idle count; more: what the base idle processing answered;
  // panning: the view's edge auto-pan wants more idle calls. Returns TRUE for more idle calls.
  bool OnIdle(long lCount, bool more, bool panning = false);
  // Number of autosaves attempted (tests).
  int attempts = 0;

 private:
  VekStore& store;
  bool m_started = false;
  uint64_t m_lastAutoSave = 0;
};

// "Vek %d.%d.%d 版" for a version number (685 -> 6.8.5).
CString AboutVersionText(int version);

// The files delivered with the program: its data folder "Vek" beside the program file (the
// pictures and the libraries "Force.lib" and "dynamic.lib") or, with help set, its folder "HELP";
// then the name. A native path, for the file system as it is. The shell or a test may name
// another data folder through ProgramFolder(); the first data path settles it when none is named.
std::string ProgramFilePath(const char* name, bool help = false);
std::string& ProgramFolder();
