// toolboxsettings: the process-wide interaction values that the tool box edits and every
// interactive command reads while it runs; the hooks through which the command line and the tool
// box reach the prompt bar's current operation are in model/promptlink.h.
//
// The values live in the model store: the selection method and the pick mode are fields of the
// view settings (saved with the project), the generation method is the store's generation mode
// (back to 1 with SetDefaultSettings once a tool box exists), and the current operation code is
// the view settings' unsaved field, which the prompt bar writes at every push and pop of its
// operation stack.
#pragma once
#include <cstdint>

#include "base/CString.h"
#include "model/promptlink.h"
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
