// toolboxsettings: the process-wide interaction values that the tool box edits and every
// interactive command reads while it runs, and the hooks through which the command line and the
// tool box reach the prompt bar's current operation.
//
// The values live in the model store: the selection method and the pick mode are fields of the
// view settings (saved with the project), the generation method is the store's generation mode
// (back to 1 with SetDefaultSettings once a tool box exists), and the current operation code is
// the view settings' unsaved field, which the prompt bar writes at every push and pop of its
// operation stack.
#pragma once
#include <cstdint>
#include <functional>

#include "base/CString.h"
#include "model/vekstore.h"

// How an element generation command takes its points: 1 single, 2 continuous, 3 window, 4 line,
// 5 quadrilateral, 6 arc, 7 intersection, 8 single point. It is the store's node generation
// mode, so the node generation reads the same value as every other generating command.
inline int32_t& GenerationMethod() { return Model().nodeGenerationMode; }
// How objects are selected: 0 point, 1 window, 2 polygon, 3 crossing line.
inline int32_t& SelectionMethod() { return Model().viewSettings.selectMode; }
// What a picked point snaps to: 0 nodes, 1 axis-grid points, 2 the screen point.
inline int32_t& PickMode() { return Model().viewSettings.pickMode; }
// The code of the prompt bar's top operation; 0 when no operation runs.
inline int32_t& CurrentOperationCode() { return Model().viewSettings.currentOperation; }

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

// The object-snap switches, Model().snapOptions: one byte 'Y' or 'N' each, in the order the
// snap tracker keeps them.
enum SnapOptionByte {
  kSnapEnabled = 0,
  kSnapEndPoints = 1,
  kSnapGridPoints = 2,
  kSnapMidPoints = 3,
  kSnapPerpendicular = 4,
  kSnapOnLine = 5,
  kSnapIntersection = 6,
  kSnapTrackPerpendiculars = 7,
};
inline bool SnapOptionOn(SnapOptionByte b) { return Model().snapOptions[b] == 'Y'; }
// "捕捉:" followed by the short name of every switch that is on: "端" end points, "网" grid
// points, "中" midpoints, "垂" perpendicular feet, "线上" points on a line, "交"
// intersections, "垂线" tracking perpendiculars.
CString DescribeSnapOptions();
// Object snapping on or off (the tool box's check box).
void EnableSnapping(bool on);
