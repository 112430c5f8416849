// modelcommandhooks: what the interaction part of the program (prompt bar, input operations, tool
// box) gives the view's command handling. The view (appview.h) reads them; the model commands
// (modelcmds.h) set them when the program starts. Both stand above this header, so neither
// calls into the other to reach them.
#pragma once

#include <functional>

#include "base/afxtypes.h"

// Unset: no operation runs, and interactive commands start nothing.
struct ModelCommandHooks {
  std::function<int()> currentOperationCode;  // code of the top operation, 0 for none
  std::function<bool(UINT id)> startCommand;  // starts the command's input operation; false when refused
  std::function<void()> cancelAllOperations;
};
inline ModelCommandHooks& ModelCommands() {
  static ModelCommandHooks hooks;
  return hooks;
}
