// viewinputhooks: what the view and its drawing pass learn of the current input operation, and
// the hooks through which the prompt bar takes the view's mouse and keys. The prompt bar sets
// them (InstallInteraction); unset, no operation runs and the view's input goes nowhere.
//
// Both the view (vekview.h) and the model drawing pass (drawmodel.h, which has the snap
// candidates rebuilt at the end of each pass) read them, so they stand apart from either.
#pragma once
#include <functional>

#include "base/afxtypes.h"
#include "base/geometry.h"
#include "gdi/CDC.h"
#include "model/vekstore.h"

// What the view needs to know of the current input operation.
struct ViewOperation {
  int code = 0;    // operation code (12 pan, 14 rotate, 15 zoom; 0 none)
  int kind = 0;    // input kind (18 drag, 12..15 selections, 2 and 14 polylines ...)
  int points = 0;  // points entered
  bool repeat = false;
  bool areaToCallback = false, callbackPerSelection = false, hasCallback = false;
};

struct ViewInputHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  std::function<const ViewOperation*()> current;  // null or returning null: no operation
  std::function<bool()> anySelected;              // any object selected (unset: none)
  // Draws the current operation's rubber band into the fresh picture (unset: nothing).
  std::function<void(CDC&)> drawRubberBand;
  // Mouse and keys over the view (flags MK_*, client pixel), handed to the operation stack.
  std::function<void(UINT flags, CPoint p)> mouseMove, leftDown, leftUp;
  std::function<void(UINT ch)> charTyped;
  // Rebuilds the snap candidates from what the model drawing pass drew (end of each pass).
  std::function<void()> collectSnapCandidates;
  // The picture was repainted from scratch: marks drawn in XOR before are gone.
  std::function<void()> sceneRedrawn;
  // The middle button drags the view over any running command, which resumes afterwards:
  // pressed, the drag starts at the pixel (false when it was refused); released, it ends.
  std::function<bool(CPoint p)> middleDown;
  std::function<void(CPoint p)> middleUp;
  // Deletes the selected objects in one undo group (the Delete key over the view).
  std::function<void()> deleteSelection;
};
inline ViewInputHooks& ViewInput() { return Model().part<ViewInputHooks>(); }
