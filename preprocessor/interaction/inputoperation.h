// inputoperation: what an interactive command needs from the mouse and the command line.
//
// A command builds one InputOperation (with new), calls a setter, fills the prompt and hands it
// to the prompt bar (PromptBar::StartOperation), which owns it from then on and deletes it when
// it is popped or replaced. The view feeds it picked points (snapped model points for kinds 1
// to 4, view pixels for kinds 11 and up), the command line typed points and values, Enter and
// Esc. When the wanted input is complete the prompt bar calls onComplete, which does the
// command's work; it reads the points and may change kind, wanted and entered for a further
// step, but never deletes the operation.
#pragma once
#include <cstdint>

#include "base/CString.h"

class CDC;

// Input kinds.
enum InputKind : uint8_t {
  kPickPoints = 1,         // `wanted` model points (1..4)
  kPolyline = 2,           // up to 200 model points; ends on the first point or Enter with >= 3
  kTwoPointsOrValue = 3,   // two model points, or one typed number
  kTwoPointVector = 4,     // two model points (the callback gets their difference), or typed differences
  kPickOne = 11,           // one pixel: one object of each enabled kind toggled
  kSelectObjects = 12,     // clicks; turns into 13, 14 or 15 for an area
  kSelectWindow = 13,      // two pixel corners
  kSelectPolygon = 14,     // up to 200 pixel vertices; Enter ends it
  kSelectLine = 15,        // two pixel end points
  kScreenTwoPoints = 16,   // two pixels
  kScreenWindow = 17,      // two pixel corners
  kScreenDrag = 18,        // pixels while a button is held
  kNoInput = 19,           // the command's own buttons do the work
  kPumpingMessages = 127,  // set while PumpMessages runs: clicks and keys do nothing
};

// Operation codes with special handling.
enum InputOpCode : int32_t {
  kOpSmallRegion = 3,  // snapping only to nodes and segment ends
  kOpPanTwoPoints = 10,
  kOpZoomWindow = 11,
  kOpDragView = 12,
  kOpRotateDrag = 14,  // the rubber band is the rotation circle
  kOpZoomDrag = 15,
  kOpNodes = 40,
  kOpTypedNode = 41,
  kOpRelativeNode = 42,  // "@" goes to the command line after the first point
  kOpLinkSpring = 56,    // snapping only to nodes and segment ends
  kOpBeams = 80,
  kOpColumns = 81,
  kOpWalls = 120,
  kOpShells = 160,
  kOpSolids = 200,
  kOpMeshPolyline = 500,
  kOpMeshSelection = 501,
  kOpMeshDelete = 502,  // a click is not snapped
  kOpSolids2 = 670,
  kOpDefaultSelection = 750,  // a left click with no operation; the filter's kinds are ignored
};

class InputOperation;
typedef void (*InputCallback)(InputOperation* op);

class InputOperation {
 public:
  static constexpr int kMaxPoints = 200;

  InputOperation();
  virtual ~InputOperation() = default;

  void SetPickPoints(int32_t code, InputCallback cb, int count, bool repeat);
  void SetPolyline(int32_t code, InputCallback cb, bool repeat);
  void SetTwoPointsOrValue(int32_t code, InputCallback cb, bool repeat);
  void SetTwoPoints(int32_t code, InputCallback cb);
  void SetPickOne(int32_t code, InputCallback cb, bool repeat);
  void SetPickElements(int32_t code, InputCallback cb, bool repeat, bool callbackPerSelection);
  // SetPickElements without a callback per selection; the dragged area goes to the callback.
  void SetAreaPick(int32_t code, InputCallback cb, bool repeat);
  void SetScreenTwoPoints(int32_t code, InputCallback cb, bool repeat);
  void SetScreenWindow(int32_t code, InputCallback cb, bool repeat);
  void SetScreenDrag(int32_t code, InputCallback cb, bool repeat);
  void SetNoInput(int32_t code);

  // Draws the pending input in XOR into the view's picture (a second call restores it).
  void DrawRubberBand();
  // The same into a given context (the view's picture after a repaint).
  void DrawRubberBand(CDC& dc);

  int32_t opCode = 0;
  InputCallback onComplete = nullptr;
  uint8_t kind = 0;
  int16_t wanted = 0;
  int16_t entered = 0;
  double points[kMaxPoints][3];
  uint8_t areaToCallback = 0;
  uint8_t callbackPerSelection = 0;
  uint8_t valueTyped = 0;
  uint8_t repeat = 0;
  int32_t screenPoints[kMaxPoints][2];
  int32_t cursorX = 0, cursorY = 0;
  CString prompt;

 private:
  void Set(int32_t code, InputCallback cb, uint8_t k, int16_t n, bool rep);
};
