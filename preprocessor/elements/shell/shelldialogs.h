// shelldialogs: the dialogs the shell commands ask through, set by the program; the shell kind
// stands below the dialogs and reaches them only here.
#pragma once

#include "base/CString.h"
#include "model/vekstore.h"

struct ShellDialogHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // The load-case number dialog of the shape-coefficient conversion and its cancel (prompt in,
  // answer out; false on Cancel). Unset: the interaction's input box.
  bool (*askLoadCases)(const CString& prompt, CString& answer) = nullptr;
};
inline ShellDialogHooks& ShellDialogs() { return Model().part<ShellDialogHooks>(); }
