// PostaCommands: the command ids of Posta's menus and toolbars, and the view's command table.
//
// Each command of the view is one row: what it does, when it is enabled and when it is ticked.
// The view routes every id of the table through its command handling, so the menus, the
// toolbars and a test reach the same rows by id.
#pragma once

#include <vector>

#include "base/afxtypes.h"

enum PostaCommand : UINT {
  // Deformed shapes.
  kCmdLoadCaseShape = 32794,
  kCmdLoadCaseAnimation = 32891,
  kCmdDispCombShape = 32890,
  kCmdDispCombAnimation = 32829,
  kCmdModeShape = 32828,
  kCmdModeAnimation = 32892,
  kCmdSpectrumShape = 32837,
  kCmdSpectrumAnimation = 32838,
  kCmdBucklingShape = 32839,
  kCmdBucklingAnimation = 32840,
  kCmdConstrStepShape = 32841,
  kCmdConstrStepAnimation = 32842,
  kCmdHistDisp = 32893,
  kCmdHistVel = 32915,
  kCmdHistAcc = 32917,
  kCmdHistDispAnimation = 32894,
  kCmdHistVelAnimation = 32918,
  kCmdHistAccAnimation = 32919,
  kCmdClearShape = 32895,
  // Forces and stresses.
  kCmdMemberForce = 32902,
  kCmdForceEnvelope = 32903,
  kCmdForceAbsEnvelope = 32906,
  kCmdClearForce = 119,
  kCmdStressContour = 32823,
  kCmdStressEnvelope = 32776,
  kCmdStressAbsEnvelope = 120,
  kCmdClearContour = 117,
  kCmdPrincipalField = 32908,
  kCmdSteelCheckPick = 243,
  kCmdSteelCheckValues = 245,
  // Information.
  kCmdNodeInfo = 32901,
  kCmdElementInfo = 101,
  kCmdFrameInfo = 102,
  kCmdSframeInfo = 103,
  kCmdCframeInfo = 105,
  kCmdVframeInfo = 107,
  kCmdPipeInfo = 112,
  kCmdPlaneInfo = 106,
  kCmdShellInfo = 108,
  kCmdWallInfo = 109,
  kCmdSolidInfo = 110,
  kCmdTrussInfo = 104,
  kCmdIntegralInfo = 232,
  // Integration lines and rectangles.
  kCmdIntegralLine = 230,
  kCmdIntegralRectangle = 231,
  kCmdVerticalRectangle = 239,
  kCmdIntegralDelete = 233,
  kCmdIntegralSave = 234,
  kCmdIntegralLoad = 235,
  // View tools.
  kCmdRedraw = 32855,
  kCmdShowAll = 32857,
  kCmdZoomIn = 32859,
  kCmdZoomOut = 32860,
  kCmdZoomWindow = 32858,
  kCmdZoomDrag = 32865,
  kCmdDirectedMove = 32852,
  kCmdElevation2 = 115,
  kCmdElevation3 = 116,
  kCmdRotateDrag = 32854,
  kCmdPanDrag = 32853,
  kCmdPanUp = 32861,
  kCmdPanDown = 32862,
  kCmdPanLeft = 32863,
  kCmdPanRight = 32864,
  kCmdFirstStandardView = 32869,
  kCmdLastStandardView = 32880,
  kCmdPerpendicularView = 32881,
  kCmdPlatform3d = 32888,
  kCmdPlatformElevation = 32889,
  kCmdCharLarger = 32866,
  kCmdCharSmaller = 32867,
  kCmdWireForward = 32904,
  kCmdWireBackward = 32905,
  // Frame commands.
  kCmdStandardViewMenu = 32868,
  kCmdStartTracel = 32898,
  kCmdPickTracelNode = 32899,
  kCmdAbout = 57664,
  kCmdReport = 240,
  // Document commands: the job files in the text editor, the tools started on the job, the
  // distance between two picked points.
  kCmdFirstJobFile = 30999,
  kCmdLastJobFile = 31029,
  kCmdFirstTool = 31100,
  kCmdLastTool = 31102,
  kCmdPointDistance = 224,
};

// Pick-operation codes that run in the view.
enum PickCode {
  kPickRotate = 1,
  kPickDirectedMove = 2,
  kPickPan = 3,
  kPickZoomWindow = 4,
  kPickZoomDrag = 5,
  kPickTracel = 8,
  kPickNodeInfo = 9,
  kPickElementInfo = 10,
  kPickSteelCheck = 27,
  kPickElevation2 = 6,
  kPickElevation3 = 7,
  kPickIntegralLine = 23,
  kPickIntegralRectangle = 24,
  kPickIntegralDelete = 25,
  kPickVerticalRectangle = 26,
  kPickPointDistance = 22,
};

class CPostaView;

struct ViewCommandRow {
  UINT id;
  void (*run)(CPostaView& view, UINT id);
  bool (*enabled)(const CPostaView& view, UINT id);  // null: always
  int (*checked)(const CPostaView& view, UINT id);   // null: no tick; else 0 or 1
};

// Every command of the view, in menu order.
const std::vector<ViewCommandRow>& ViewCommandTable();
const ViewCommandRow* FindViewCommand(UINT id);
// Completions of the integration picks: a line through two points, a rectangle from a screen
// window on the elevation, a vertical rectangle through the solids from two points. Each new item
// is added unless an equal one exists; the view is redrawn. (The deletion of a picked item
// completes with the view's other object picks, CPostaView::CompletePick.)
void OnIntegralLinePicked(CPostaView& view, const std::vector<double>& points);
void OnIntegralRectanglePicked(CPostaView& view, int x1, int y1, int x2, int y2);
void OnVerticalRectanglePicked(CPostaView& view, const std::vector<double>& points);
