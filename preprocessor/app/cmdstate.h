// cmdstate: the state rules of the view's menu items. One table says, for every command of the
// view, its operation code and the rule that enables, checks and renames its item from the running
// operation, the storeys and the work plane. Headless: the view's update handler and the tests ask
// VekCommandState.
#pragma once

#include "base/CString.h"
#include "ui/afxwin.h"

// What the rules read.
struct CommandContext {
  int opCode = 0;        // operation code of the running (top) operation, 0 for none
  int storeys = 0;       // storey count; the model has storeys above 0
  int workPlane = 1;     // 1 plan platform, 2 elevation, 3 3-D platform
  bool regions = false;  // rigid or load-guide regions exist
};

struct CommandUiState {
  bool enabled = true;
  int check = -1;  // -1: no check mark set
  CString text;    // the new item text when textSet
  bool textSet = false;
};

// Applies the command's rule; false when the command has none (the framework's default then
// enables it because a handler exists).
bool VekCommandState(UINT id, const CommandContext& c, CommandUiState& s);
