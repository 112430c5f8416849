// promptlink: the hooks through which the parts below the prompt bar (the command line, the tool
// box, the end of an analysis run) reach the prompt bar and its current operation, kept in the
// model store so that none of them includes the prompt bar.
#pragma once
#include <functional>

#include "base/CString.h"
#include "model/vekstore.h"

// What the command line and the tool box ask of the prompt bar and of its top operation. The
// prompt bar sets them when it is made; while a hook is unset the command line and the tool box
// behave as if no operation ran (a count of 0, no last point, nothing to reset or feed).
struct PromptBarHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // Points entered so far into the top operation.
  std::function<int()> enteredCount;
  // The last entered point of the top operation; false when it has none.
  std::function<bool(double p[3])> lastEnteredPoint;
  // Erases the top operation's rubber band and sets its entered count to 0; a wanted count
  // above 0 is set too (the tool box restarts the command this way when the method changes).
  std::function<void(int wanted)> restartOperation;
  // Shows a prompt: the text, whether the command line takes typing, whether to remember it.
  std::function<void(const CString& text, bool allowTyping, bool remember)> setPrompt;
  // Rebuilds the prompt line and the command line's input mode from the top operation.
  std::function<void()> updatePrompt;
  // Feeds one typed model point into the top operation (no screen point).
  std::function<void(const double p[3])> inputPoint;
};
inline PromptBarHooks& PromptBarLink() { return Model().part<PromptBarHooks>(); }
