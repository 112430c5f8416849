// modelcmds: the table of interactive commands and their callbacks.
#include "app/modelcmds.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <map>
#include <vector>

#include "app/modelcommandhooks.h"
#include "desktop/balloon.h"
#include "panels/commandpanels.h"
#include "view/axisgrid.h"
#include "common/copycommands.h"
#include "region/regionedit.h"
#include "region/regionmesh.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/frameloadcmd.h"
#include "shell/shell.h"
#include "shell/shelldialogs.h"
#include "solid/solid.h"
#include "wall/wallcmd.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "wind/wind.h"
#include "panels/elementpanels.h"
#include "model/modeledit.h"
#include "model/modelkinds.h"
#include "model/modeltables.h"
#include "model/nodecommands.h"
#include "model/selectfilter.h"
#include "model/stringtable.h"
#include "model/storeys.h"
#include "model/toolstate.h"
#include "modeldlg/smalldlgs.h"
#include "modeldlg/tabledlgs.h"
#include "desktop/valueeditdlg.h"
#include "commandline/dialogstack.h"
#include "modeldlg/meshdlgs.h"
#include "modeldlg/modeldlghooks.h"
#include "panels/parampanels.h"
#include "interaction/pickedgeometry.h"
#include "interaction/promptbar.h"
#include "interaction/selection.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "view/geometry.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace {

// kNoRegionsOrAxes: every kind but the regions, axis lines and grids (the copies and moves).
enum class Filter {
  kNone,
  kNodes,
  kBeams,
  kColumns,
  kBeamColumns,
  kWalls,
  kShells,
  kSolids,
  kBeamsAndWalls,
  kNoRegionsOrAxes,
  kRegions,
  kSmallRegions,
  kAxisLines
};

// An area pick: a kind-12 operation that hands the dragged window or polygon to its callback.
constexpr uint8_t kAreaPick = 200;

struct Command {
  uint8_t kind;  // input kind, or kAreaPick
  int code;
  int wanted;  // points (kind 1)
  InputCallback callback;
  Filter filter = Filter::kNone;
  bool repeat = true;
  unsigned prompt = 0;          // string number of the command's own prompt, 0 for the kind's
  bool cancelOthers = true;     // off: pushed over the running command
  void (*started)() = nullptr;  // what the command does once its operation and panels are up
};

NodePoint EnteredPoint(const InputOperation* op, int i) {
  return NodePoint{op->points[i][0], op->points[i][1], op->points[i][2]};
}

void RedrawScene() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

// Selection commands: the operation's work on the selected objects, then the scene redrawn.
template <void (*Work)()>
void OnSelection(InputOperation*) {
  Work();
  RedrawScene();
}
// The same for work on the model store: the command hands it the program's store.
template <void (*Work)(VekStore&)>
void OnSelection(InputOperation*) {
  Work(Model());
  RedrawScene();
}

// Every point the operation collected for the tool box's generation method: one or two for a
// single member, two for a segment, four for a quadrilateral or two crossing lines.
std::vector<NodePoint> EnteredPoints(const InputOperation* op) {
  std::vector<NodePoint> pts;
  for (int i = 0; i < op->entered; ++i) pts.push_back(EnteredPoint(op, i));
  return pts;
}

// The arc method (6) of the node, column, beam and wall generations: the three picks make the
// arc by the tool box's arc definition, and the arc generator asks for the count and makes the
// nodes or members. False when the method is another one.
bool GeneratedOnArc(const InputOperation* op) {
  if (GenerationMethod() != 6 || op->entered < 3) return false;
  double pts[3][3], centre[3], a0, a1, radius;
  for (int i = 0; i < 3; ++i) std::copy(op->points[i], op->points[i] + 3, pts[i]);
  if (ConstructArc(pts, std::clamp<int>(Tools().curveKind, 1, 6), false, centre, a0, a1, radius))
    GenerateAlongArc(centre, a0, a1, radius);
  return true;
}

void GenerateNodesAt(InputOperation* op) {
  if (!GeneratedOnArc(op)) GenerateNodes(Model(), EnteredPoints(op));
  RedrawScene();
}
void TypedNode(InputOperation* op) { AddNodeAtTypedPoint(Model(), EnteredPoint(op, 0)), RedrawScene(); }
void RelativeNode(InputOperation* op) { AddNodeAtRelativePoint(Model(), EnteredPoint(op, 1)), RedrawScene(); }
void GenerateBeamsAt(InputOperation* op) {
  if (!GeneratedOnArc(op)) GenerateFrames(EnteredPoints(op));
  RedrawScene();
}
// The window method hands over the dragged rectangle in pixels; the others their points.
void GenerateColumnsAt(InputOperation* op) {
  if (op->kind == kScreenWindow)
    GenerateColumnsInWindow(op->screenPoints[0][0], op->screenPoints[0][1], op->screenPoints[1][0],
                            op->screenPoints[1][1]);
  else if (!GeneratedOnArc(op))
    GenerateColumns(EnteredPoints(op));
  RedrawScene();
}
void GenerateWallsAt(InputOperation* op) {
  if (!GeneratedOnArc(op)) OnGenerateWalls(GenerationMethod(), EnteredPoints(op));
  RedrawScene();
}
// Solids on the picked corners: three for the prism kinds, four for the hexahedra (the first
// point decides how many are wanted); the quadrilateral method meshes the four first.
void GenerateSolidsAt(InputOperation* op) {
  GenerateSolidsByPoints(op->points, op->entered, GenerationMethod() == 5), RedrawScene();
}
// Local axes of the selected beam-columns from the local-axis panel's direction.
void LocalAxes(InputOperation*) {
  const LocalAxisSpec& s = CurrentLocalAxis();
  const double d[3] = {s.x, s.y, s.z};
  DefineLocalAxes(s.kind, s.flag != 0, d);
  RedrawScene();
}
// The local axes drawn over the picture stay until it is next drawn afresh: no scene redraw.
void LocalAxesShown(InputOperation*) { ShowLocalAxes(); }
void ShapeCoef() { SetShellShapeCoef(ShellPanels().shapeCoef); }
// The wind face panel's current face to the selected beams and walls, for wind direction d.
template <int d>
void WindFaces() {
  AssignWindFaces(d);
}
void ShowDistanceAt(InputOperation* op) { ShowPointDistance(Model(), EnteredPoint(op, 0), EnteredPoint(op, 1)); }
void AssignCablesAt(InputOperation* op) { AssignCables(EnteredPoint(op, 0), EnteredPoint(op, 1)), RedrawScene(); }
void LinkSpring(InputOperation* op) {
  ApplyLinkSpring(Model(), EnteredPoint(op, 0), EnteredPoint(op, 1)), RedrawScene();
}
void ToggleRelease(InputOperation* op) { ToggleEndRelease(op->cursorX, op->cursorY), RedrawScene(); }
// Shells on the picked corners (the one-shell and grid methods), or with the single-point method
// on the corners of the beams and walls around the click.
void ShellsByPoints(InputOperation* op) {
  if (GenerationMethod() == 8) {
    int corners[4] = {0, 0, 0, 0};
    GenerateShellOnMembers(FindBeamWallQuad(op->cursorX, op->cursorY, corners) ? corners : nullptr);
  } else {
    GenerateShellsByPoints(GenerationMethod(), op->points, op->entered);
  }
  RedrawScene();
}
void ShellInfo() { ShowSelectedShellInfo(); }
void SolidInfo() { ShowSolidInfo(); }
void RegionInfo() { ShowSmallRegionInfo(); }
void RegionShells() { GenerateShellsInSmallRegions(); }
void SmallRegionLoads() { ApplyRegionLoads(); }
// The automatic solid generation brings the nodes of the storey below up to the work storey.
void LowerStoreyNodes() {
  if (CopyLowerStoreyNodes() > 0) RedrawScene();
}

// ---- Axis lines --------------------------------------------------------------------------------
// A picked reference line, then the distance typed or measured by two points: the new line
// (operation 301) or the line's move (302) at that distance.

enum : int32_t { kOpAddAxisLine = 301, kOpMoveAxisLine = 302, kOpPickLineToAdd = 303, kOpPickLineToMove = 304 };

void AxisLineDistance(InputOperation* op) {
  double dx = op->points[0][0], dy = dx;
  if (!op->valueTyped) {
    double a[2], b[2];
    VekView().transform.ToPlaneCoords(op->points[0], a[0], a[1]);
    VekView().transform.ToPlaneCoords(op->points[1], b[0], b[1]);
    dx = b[0] - a[0], dy = b[1] - a[1];
  }
  if (AddOrMoveGridLine(op->opCode == kOpAddAxisLine, dx, dy)) RedrawScene();
}

void AxisLinePicked(InputOperation* op) {
  PromptBar* bar = ThePromptBar();
  if (!bar || !HasSelection(false)) return;
  const bool add = op->opCode == kOpPickLineToAdd;
  auto* next = new InputOperation;
  next->SetTwoPointsOrValue(add ? kOpAddAxisLine : kOpMoveAxisLine, AxisLineDistance, false);
  next->prompt = StringOf(add ? 129 : 130);
  bar->StartOperation(next, false, false);
}
// ---- Copies and moves of the selection ---------------------------------------------------------
// The selection is made first (or was there when the command came); Enter hands it to the
// command's next step, the geometric input: a translation vector (typed, or two picked points),
// the rotation axis (two points on the 3-D platform, one on a plan or elevation) or the mirror
// plane (three points on the 3-D platform, two elsewhere).

enum : int32_t { kOpTranslation = 404, kOpHelical = 405, kOpMirror = 406 };

bool OnSpacePlatform() { return Model().viewSettings.viewMode == 3; }

void TranslationCopy(InputOperation* op) { OnTranslationCopy(Model(), EnteredPoint(op, 0)), RedrawScene(); }
void TranslationMove(InputOperation* op) { OnTranslationMove(Model(), EnteredPoint(op, 0)), RedrawScene(); }
void HelicalCopy(InputOperation* op) { OnHelicalCopy(op->points, op->wanted), RedrawScene(); }
void HelicalMove(InputOperation* op) { OnHelicalMove(op->points, op->wanted), RedrawScene(); }
void MirrorCopy(InputOperation* op) { OnMirrorCopy(op->points, op->wanted), RedrawScene(); }

// Starts the geometric input `code` with its callback. From the selection's own callback
// (`selection` set) it takes that operation's place; at once on an existing selection it ends
// the running commands. Nothing happens while nothing is selected.
void StartGeometricInput(InputOperation* selection, int32_t code, InputCallback cb) {
  PromptBar* bar = ThePromptBar();
  if (!bar || !HasSelection(true)) return;
  auto* op = new InputOperation;
  const bool space = OnSpacePlatform();
  if (code == kOpTranslation) {
    op->SetTwoPoints(code, cb);
  } else if (code == kOpHelical) {
    op->SetPickPoints(code, cb, space ? 2 : 1, false);
    op->prompt = StringOf(space ? 183 : 184);
  } else {
    op->SetPickPoints(code, cb, space ? 3 : 2, false);
    op->prompt = StringOf(space ? 185 : 186);
  }
  bar->StartOperation(op, selection != nullptr, selection == nullptr);
}
template <int32_t code, InputCallback cb>
void ThenGeometry(InputOperation* selection) {
  StartGeometricInput(selection, code, cb);
}

// ---- Storey copies ------------------------------------------------------------------------------

// The listed records of one kind's storey list whose own storey is s become selected.
template <class Table>
void SelectListed(Table& table, const NumberList& list, int s) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const int n = list.GetAt(i);
    if (table.IsValidID(n) && table.GetByID(n)->storey == s) table.GetByID(n)->selected = 1;
  }
}

void StoreyCopyOfSelection(InputOperation*) {
  CopySelectionToStoreys();
  RedrawScene();
}

// The selection commands whose next step runs at once on an existing selection.
bool ActsOnExistingSelection(UINT id) {
  switch (id) {
    case 32958:
    case 32959:
    case 32960:
    case 32946:
    case 32947:
    case 32963:
    case 32950: return true;
    default: return false;
  }
}

// The elevation definitions by two and by three points.
enum : int32_t { kOpElevationTwoPoints = 700, kOpElevationThreePoints = 701 };

// An elevation through the picked points: two make a vertical plane (the third point is the first
// raised by 10), three any plane. The plane becomes the current elevation and the view turns to it.
void DefineElevationAt(InputOperation* op) {
  switch (DefineElevation(&op->points[0][0], op->entered)) {
    case 0: RedrawScene(); return;
    case 1: UI().ShowMessageBox("定义立面的两点形成的直线不能和Z轴平行!"); return;
    default: UI().ShowMessageBox("给定的点在一条线上, 无法形成一个平面!"); return;
  }
}

bool IsElevationCode(int code) { return code == kOpElevationTwoPoints || code == kOpElevationThreePoints; }

// View operations on the two pixels of the operation.
template <auto Callback>
void OnScreenPoints(InputOperation* op) {
  Callback(op->screenPoints[0][0], op->screenPoints[0][1], op->screenPoints[1][0], op->screenPoints[1][1]);
  RedrawScene();
}

const std::map<UINT, Command>& Commands() {
  static const std::map<UINT, Command> t = {
      // generation
      {32852, {kPickPoints, 40, 1, GenerateNodesAt}},
      {32855, {kPickPoints, 41, 1, TypedNode}},
      {32856, {kPickPoints, 42, 2, RelativeNode}},
      {32858, {kPickPoints, 80, 2, GenerateBeamsAt}},
      {32859, {kPickPoints, 81, 1, GenerateColumnsAt}},
      {32867, {kPickPoints, 120, 2, GenerateWallsAt}},
      {32875, {kPickPoints, 200, 1, GenerateSolidsAt}},
      {32868, {kPickPoints, 160, 4, ShellsByPoints}},
      {325, {kSelectObjects, 168, 0, OnSelection<RegionShells>, Filter::kRegions}},
      {32869, {kNoInput, 161, 0, nullptr}},
      {32876, {kNoInput, 201, 0, nullptr, Filter::kNone, true, 0, true, LowerStoreyNodes}},
      {32811, {kPickPoints, 82, 2, AssignCablesAt, Filter::kNone, true, 174}},
      {32997, {kPickPoints, 56, 2, LinkSpring, Filter::kNone, true, 176}},
      {32815, {kPickOne, kOpPickLineToAdd, 0, AxisLinePicked, Filter::kAxisLines, true, 178, false}},
      {32816, {kPickOne, kOpPickLineToMove, 0, AxisLinePicked, Filter::kAxisLines, true, 0, false}},
      {32771, {kAreaPick, kOpRigidRegion, 0, DefineRegionFromArea, Filter::kNone, true, 187}},
      {32772, {kAreaPick, kOpLoadGuideRegion, 0, DefineRegionFromArea, Filter::kNone, true, 187}},
      {32774, {kPolyline, 3, 0, SmallRegionFromPicks}},
      // properties
      {32878, {kSelectObjects, 83, 0, OnSelection<AssignFrameSection>, Filter::kBeams}},
      {32880, {kSelectObjects, 84, 0, OnSelection<AssignCurrentMaterial>, Filter::kBeams}},
      {32883, {kSelectObjects, 86, 0, OnSelection<AssignFrameSection>, Filter::kColumns}},
      {32884, {kSelectObjects, 87, 0, OnSelection<AssignCurrentMaterial>, Filter::kColumns}},
      {32887, {kSelectObjects, 89, 0, OnSelection<AssignColumnRotation>, Filter::kColumns}},
      {32908, {kSelectObjects, 92, 0, OnSelection<AssignRigidZones>, Filter::kBeams}},
      {32909, {kSelectObjects, 94, 0, OnSelection<AssignRigidZones>, Filter::kColumns}},
      {333, {kSelectObjects, 109, 0, OnSelection<AssignOutputSections>, Filter::kBeams}},
      {334, {kSelectObjects, 110, 0, OnSelection<AssignOutputSections>, Filter::kColumns}},
      {273, {kSelectObjects, 107, 0, OnSelection<AssignAxialOnly>, Filter::kBeamColumns}},
      {33050, {kSelectObjects, 91, 0, OnSelection<ReverseLocalAxes>, Filter::kBeamColumns}},
      {32906, {kSelectObjects, 91, 0, LocalAxes, Filter::kBeams}},
      {32907, {kSelectObjects, 93, 0, LocalAxes, Filter::kColumns}},
      {32889, {kSelectObjects, 121, 0, OnSelection<ApplyWallOpening>, Filter::kWalls}},
      {32898, {kSelectObjects, 162, 0, OnSelection<ChangeShellThickness>, Filter::kShells}},
      {32899, {kSelectObjects, 163, 0, OnSelection<ChangeShellType>, Filter::kShells}},
      {32896, {kSelectObjects, 123, 0, OnSelection<AssignCurrentMaterial>, Filter::kWalls}},
      {32900, {kSelectObjects, 164, 0, OnSelection<AssignCurrentMaterial>, Filter::kShells}},
      {32902, {kSelectObjects, 202, 0, OnSelection<AssignCurrentMaterial>, Filter::kSolids}},
      {32894, {kSelectObjects, 122, 0, OnSelection<ApplyWallThickness>, Filter::kWalls}},
      {32903, {kSelectObjects, 250, 0, OnSelection<ConvertSelectedRegions>, Filter::kRegions}},
      // loads
      {32904, {kSelectObjects, 45, 0, OnSelection<ApplyNodeLoad>, Filter::kNodes}},
      {32905, {kSelectObjects, 46, 0, OnSelection<ApplyNodeTemperature>, Filter::kNodes}},
      {32910, {kSelectObjects, 95, 0, OnSelection<ApplyFrameLoads>, Filter::kBeams}},
      {32913, {kSelectObjects, 98, 0, OnSelection<ApplyFrameLoads>, Filter::kColumns}},
      {32911, {kSelectObjects, 96, 0, OnSelection<ApplyEndReleases>, Filter::kBeams}},
      {32914, {kSelectObjects, 99, 0, OnSelection<ApplyEndReleases>, Filter::kColumns}},
      {32916, {kSelectObjects, 124, 0, OnSelection<ApplyWallLoad>, Filter::kWalls}},
      {331, {kPickOne, 108, 0, ToggleRelease, Filter::kBeams, true, 173}},
      {32918, {kSelectObjects, 251, 0, OnSelection<SmallRegionLoads>, Filter::kSmallRegions}},
      {32919, {kSelectObjects, 165, 0, OnSelection<ApplyShellLoad>, Filter::kShells}},
      {32920, {kSelectObjects, 203, 0, OnSelection<ApplySolidLoads>, Filter::kSolids}},
      {33008, {kSelectObjects, 506, 0, OnSelection<ShapeCoef>, Filter::kShells}},
      {32922, {kSelectObjects, 503, 0, OnSelection<WindFaces<1>>, Filter::kBeamsAndWalls}},
      {32923, {kSelectObjects, 504, 0, OnSelection<WindFaces<2>>, Filter::kBeamsAndWalls}},
      {32912, {kSelectObjects, 97, 0, OnSelection<ApplyFrameTemperature>, Filter::kBeams}},
      {32915, {kSelectObjects, 100, 0, OnSelection<ApplyFrameTemperature>, Filter::kColumns}},
      // nodes
      {32933, {kSelectObjects, 47, 0, OnSelection<ApplyNodeRestraint>, Filter::kNodes}},
      {32934, {kSelectObjects, 48, 0, OnSelection<ApplyNodeMass>, Filter::kNodes}},
      {32935, {kSelectObjects, 49, 0, OnSelection<ApplyGroundSpring>, Filter::kNodes}},
      {329, {kSelectObjects, 60, 0, OnSelection<ReverseGroundSprings>, Filter::kNodes, true, 181, false}},
      {32993, {kSelectObjects, 54, 0, OnSelection<ApplyPrescribedDisplacement>, Filter::kNodes}},
      {33010, {kSelectObjects, 57, 0, OnSelection<ApplyNodeTower>, Filter::kNodes}},
      {32936, {kSelectObjects, 51, 0, OnSelection<AddShellSprings>, Filter::kShells}},
      {32992, {kSelectObjects, 167, 0, OnSelection<ChangeShellNodeOrder>, Filter::kShells}},
      {32937, {kSelectObjects, 50, 0, OnSelection<SplitElementsAtNodes>, Filter::kNodes}},
      {32825, {kSelectObjects, 44, 0, OnSelection<MergeSelectedNodes>, Filter::kNodes, true, 177}},
      // editing
      {32957, {kSelectObjects, 605, 0, StoreyCopyOfSelection, Filter::kNoRegionsOrAxes, true, 179}},
      {32963, {kSelectObjects, 300, 0, OnSelection<DeleteSelection>}},
      {32961, {kSelectObjects, 611, 0, OnSelection<ScaleSelectedNodes>, Filter::kNodes}},
      {32950, {kSelectObjects, 600, 0, OnSelection<ChangeSelectionLayer>}},
      {32951, {kSelectObjects, 601, 0, OnSelection<DivideSelectedFrames>, Filter::kBeams}},
      {32952, {kSelectObjects, 602, 0, OnSelection<DivideSelectedWalls>, Filter::kWalls}},
      {32953, {kSelectObjects, 603, 0, OnSelection<MergeSelectedFrames>, Filter::kBeamColumns}},
      {32954, {kSelectObjects, 604, 0, OnSelection<MergeSelectedWalls>, Filter::kWalls}},
      {32958, {kSelectObjects, 606, 0, ThenGeometry<kOpTranslation, TranslationCopy>, Filter::kNoRegionsOrAxes}},
      {32959, {kSelectObjects, 607, 0, ThenGeometry<kOpHelical, HelicalCopy>, Filter::kNoRegionsOrAxes}},
      {32960, {kSelectObjects, 608, 0, ThenGeometry<kOpMirror, MirrorCopy>, Filter::kNoRegionsOrAxes}},
      {32946, {kSelectObjects, 609, 0, ThenGeometry<kOpTranslation, TranslationMove>, Filter::kNoRegionsOrAxes}},
      {32947, {kSelectObjects, 610, 0, ThenGeometry<kOpHelical, HelicalMove>, Filter::kNoRegionsOrAxes}},
      // information
      {32974, {kPickOne, 52, 0, OnSelection<ShowNodeInfo>, Filter::kNodes}},
      {32977, {kPickOne, 101, 0, OnSelection<ShowSelectedFrameInfo>, Filter::kBeams}},
      {32978, {kPickOne, 102, 0, LocalAxesShown, Filter::kBeams}},
      {32981, {kPickOne, 103, 0, OnSelection<ShowSelectedFrameInfo>, Filter::kColumns}},
      {32982, {kPickOne, 104, 0, LocalAxesShown, Filter::kColumns}},
      {32984, {kPickOne, 126, 0, OnSelection<ShowWallInfo>, Filter::kWalls}},
      {32985, {kPickOne, 166, 0, OnSelection<ShellInfo>, Filter::kShells}},
      {32986, {kPickOne, 204, 0, OnSelection<SolidInfo>, Filter::kSolids}},
      {32987, {kPickOne, 252, 0, OnSelection<RegionInfo>, Filter::kSmallRegions}},
      {32988, {kPickPoints, 53, 2, ShowDistanceAt}},
      // elevations by two or three points, pushed over the running command
      {32830, {kPickPoints, kOpElevationTwoPoints, 2, DefineElevationAt, Filter::kNone, false, 171, false}},
      {32831, {kPickPoints, kOpElevationThreePoints, 3, DefineElevationAt, Filter::kNone, false, 172, false}},
      // view operations
      {32782, {kScreenTwoPoints, 10, 2, OnScreenPoints<PanCallback>, Filter::kNone, false}},
      {32785, {kScreenWindow, 11, 2, OnScreenPoints<ZoomWindowCallback>, Filter::kNone, false}},
      {352, {kScreenDrag, 15, 0, OnScreenPoints<ZoomDragCallback>}},
      {353, {kScreenDrag, 14, 0, OnScreenPoints<RotateDragCallback>}},
      {32840, {kScreenDrag, 12, 0, OnScreenPoints<PanCallback>}},
  };
  return t;
}

bool IsViewCode(int code) { return code == 10 || code == 11 || code == 12 || code == 14 || code == 15; }

void EnableFilter(Filter f) {
  SelectFilter& s = SelectionFilter();
  const bool beamsOnly = Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1;
  switch (f) {
    case Filter::kNone: break;
    case Filter::kNodes: s.EnableNodes(true); break;
    case Filter::kBeams: beamsOnly ? s.EnableBeams(true) : s.EnableBeamColumns(true); break;
    case Filter::kColumns: s.EnableColumns(true); break;
    case Filter::kBeamColumns: s.EnableBeamColumns(true); break;
    case Filter::kWalls: s.EnableWalls(true); break;
    case Filter::kShells: s.EnableShells(true); break;
    case Filter::kSolids: s.EnableSolids(true); break;
    case Filter::kBeamsAndWalls:
      s.EnableBeams(true);
      s.EnableWalls(false);
      break;
    case Filter::kNoRegionsOrAxes: s.ClearRegionAndAxisKinds(); break;
    case Filter::kRegions: s.EnableRegions(true); break;
    case Filter::kSmallRegions: s.EnableSmallRegions(true); break;
    case Filter::kAxisLines: s.EnableAxisLines(true); break;
  }
}

}  // namespace

void CopySelectionToStoreys() {
  CWinApp* app = AfxGetApp();
  CStoreyCopyDlg dlg(Model().storeyConfig.storeyCount, app ? app->m_pMainWnd : nullptr);
  if (dlg.DoModal() == IDOK) {
    std::vector<int> targets;
    for (size_t t = 0; t < dlg.m_targets.size(); ++t)
      if (dlg.m_targets[t]) targets.push_back(static_cast<int>(t));
    OnStoreyCopy(Model(), targets, dlg.m_keepSpan != 0);  // clears the selection
  } else {
    ClearSelection(false);
  }
}

bool SelectWholeStorey() {
  const StoreyConfig& sc = Model().storeyConfig;
  const int s = sc.currentStorey;
  StoreyRecord* recs = StoreyRecords();
  if (!recs || s < 0 || s > sc.storeyCount) return false;
  SelectListed(Model().nodes, recs[s].nodes, s);
  for (const ElementKindHooks& h : ElementKinds())
    if (h.selectStorey) h.selectStorey(s);
  return true;
}

namespace {

// The commands of the prompt bar's keys and of the tool box that start no operation of their own;
// false for any other command.
bool RunPromptCommand(PromptBar& bar, UINT id) {
  switch (id) {
    case 295:
      // Esc on the command line: it cancels the operation or clears the selection. Handed to the
      // line itself (its own Esc handling posts the cancel), so that no dialog holding the keys
      // takes it for its own Esc on the way.
      bar.CommandLine().SendMessage(WM_CHAR, 27, 0);
      return true;
    case 32799:
      // The polyline or region closed as by Enter.
      if (bar.GetCurrentOperation()) bar.PostMessage(kMsgInputEntered);
      return true;
    case 32803:
      // The selection applied as by Enter.
      bar.PostMessage(kMsgInputEntered);
      return true;
    case 32826: {
      // F9: point, window, polygon, crossing line, and round again.
      int32_t& m = SelectionMethod();
      m = (m + 1) % 4;
      if (m < 0) m = 0;
      if (ToolBox* box = TheToolBox()) box->ShowSelectMode();
      return true;
    }
    case 32857:
      // Ctrl+J: nodes at intersections; the running node generation only switches its method.
      GenerationMethod() = 7;
      if (CurrentOperationCode() == 40) {
        if (ToolBox* box = TheToolBox()) box->UpdateOperationOptions(false);
      } else {
        StartModelCommand(32852);
      }
      return true;
    default: return false;
  }
}

}  // namespace

bool StartModelCommand(UINT id) {
  PromptBar* bar = ThePromptBar();
  if (bar && RunPromptCommand(*bar, id)) return true;
  auto it = Commands().find(id);
  if (!bar || it == Commands().end()) return false;
  const Command& c = it->second;
  // The axis lines are picked on a plan or an elevation only.
  if ((c.code == kOpPickLineToAdd || c.code == kOpPickLineToMove) && VekView().workPlaneKind == 3) {
    UI().ShowMessageBox(StringOf(117));
    return true;
  }
  // Chosen over an existing selection, a selection command acts on it at once.
  if (ActsOnExistingSelection(id) && CurrentOperationCode() != c.code && HasSelection(true)) {
    c.callback(nullptr);
    return true;
  }
  // Points picked on an elevation lie in it, so a new elevation from them is the same one.
  if (IsElevationCode(c.code) && VekView().workPlaneKind == 2)
    UI().ShowBalloonHint("立面工作平台下定义的立面与当前立面一样!", 1500);
  auto* op = new InputOperation;
  switch (c.kind) {
    case kPickPoints: op->SetPickPoints(c.code, c.callback, c.wanted, c.repeat); break;
    case kPolyline: op->SetPolyline(c.code, c.callback, c.repeat); break;
    case kAreaPick: op->SetAreaPick(c.code, c.callback, c.repeat); break;
    case kPickOne: op->SetPickOne(c.code, c.callback, c.repeat); break;
    case kSelectObjects: op->SetPickElements(c.code, c.callback, c.repeat, false); break;
    case kScreenTwoPoints: op->SetScreenTwoPoints(c.code, c.callback, c.repeat); break;
    case kScreenWindow: op->SetScreenWindow(c.code, c.callback, c.repeat); break;
    case kScreenDrag: op->SetScreenDrag(c.code, c.callback, c.repeat); break;
    case kNoInput: op->SetNoInput(c.code); break;
  }
  if (c.prompt) op->prompt = StringOf(c.prompt);
  EnableFilter(c.filter);
  // A single pick starts from nothing selected of its kinds.
  if (c.kind == kPickOne) ClearSelection(true);
  // View operations replace a running view operation and otherwise go over the running command;
  // every other command ends the running ones.
  if (IsViewCode(c.code)) return bar->StartOperation(op, IsViewCode(CurrentOperationCode()), false) != 0;
  // One elevation definition takes the place of the other.
  if (IsElevationCode(c.code)) return bar->StartOperation(op, IsElevationCode(CurrentOperationCode()), false) != 0;
  if (!bar->StartOperation(op, false, c.cancelOthers)) return false;
  // The command's values are typed into its panel beside the view while it runs.
  ShowCommandPanel(id, AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  if (c.started) c.started();
  return true;
}

namespace {

// ---- The dialogs' own picks -------------------------------------------------------------------
// A panel or dialog beside the view asks for points or a selection through ModelDialogHooks().
// Its pick is pushed over the running command, so that the command (and the panel with it) goes
// on when the pick is done or left with Esc. The operation carries the dialog's callback.

struct DialogPick : InputOperation {
  PickedPointsProc pointsDone = nullptr;
  void (*selectionDone)() = nullptr;
};

void DialogPointsPicked(InputOperation* op) {
  if (auto done = static_cast<DialogPick*>(op)->pointsDone) done(op->points, op->entered);
}
void DialogSelectionConfirmed(InputOperation* op) {
  if (auto done = static_cast<DialogPick*>(op)->selectionDone) done();
  RedrawScene();
}

void StartDialogPointPick(int code, int count, unsigned, const char* prompt, PickedPointsProc done) {
  PromptBar* bar = ThePromptBar();
  if (!bar || count < 1) return;
  auto* op = new DialogPick;
  op->SetPickPoints(code, DialogPointsPicked, std::min(count, 4), false);
  op->pointsDone = done;
  if (prompt && *prompt) op->prompt = prompt;
  bar->StartOperation(op, false, false);
}

void StartDialogSelection(int code, unsigned, const char* prompt, void (*done)()) {
  PromptBar* bar = ThePromptBar();
  if (!bar) return;
  auto* op = new DialogPick;
  op->SetPickElements(code, DialogSelectionConfirmed, false, false);
  op->selectionDone = done;
  if (prompt && *prompt) op->prompt = prompt;
  bar->StartOperation(op, false, false);
}

// The meshing boundary operations: a polyline of vertices (500), the beams and walls inside a
// window or polygon (501), a click near the boundary to delete (502); each repeats, and one
// replaces another.
bool IsBoundaryCode(int code) { return code >= kOpMeshPolyline && code <= kOpMeshDelete; }

// The boundary panel's delete and generate buttons follow the table, so each boundary operation
// refreshes the open panels after its work.
template <InputCallback Work>
void BoundaryWork(InputOperation* op) {
  Work(op);
  for (const DialogStack::Entry& e : Dialogs().below)
    if (e.Alive())
      if (auto* panel = dynamic_cast<CMeshBoundaryDlg*>(e.wnd)) panel->UpdateButtons();
}

void StartBoundaryOperation(int code, unsigned, const char* prompt) {
  PromptBar* bar = ThePromptBar();
  if (!bar || !IsBoundaryCode(code)) return;
  auto* op = new InputOperation;
  if (code == kOpMeshPolyline)
    op->SetPolyline(code, BoundaryWork<MeshBoundaryFromPolyline>, true);
  else if (code == kOpMeshSelection)
    op->SetAreaPick(code, BoundaryWork<MeshBoundaryFromSelection>, true);
  else
    op->SetPickPoints(code, BoundaryWork<DeleteMeshBoundaryAtPoint>, 1, true);
  if (prompt && *prompt) op->prompt = prompt;
  bar->StartOperation(op, IsBoundaryCode(CurrentOperationCode()), false);
}

void EndOperationIn(int first, int last) {
  PromptBar* bar = ThePromptBar();
  const int code = CurrentOperationCode();
  if (bar && bar->GetCurrentOperation() && code >= first && code <= last) bar->PopOperation(true);
}

CParaDispDlg* FirstParaDispPanel() {
  for (const DialogStack::Entry& e : Dialogs().below)
    if (e.Alive() && e.wnd->IsKindOf(RUNTIME_CLASS(CParaDispDlg))) return static_cast<CParaDispDlg*>(e.wnd);
  return nullptr;
}

// ---- The prompt bar's elevation entries -------------------------------------------------------

// The first bytes of a GBK name that fit in n bytes, a double-byte character never cut in two.
std::string FitName(const CString& text, size_t n) {
  const std::string s(text);
  size_t i = 0;
  while (i < s.size()) {
    const size_t w = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size() ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  return s.substr(0, i);
}

// Entry 2: the current elevation kept under the name the user types, for the later entries to
// bring it back; a name already in the list is refused.
void NameCurrentElevation() {
  CString name;
  if (!AskTextByValueEdit(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr, kVekValueEdit,
                          "为当前使用的立面命名,以后可通过此名转换到此立面",
                          "输入立面(此立面将被保存起来)的名称:", name) ||
      name.IsEmpty())
    return;
  ElevationRecord r;
  const std::string fitted = FitName(name, sizeof r.name - 1);
  std::memcpy(r.name, fitted.c_str(), fitted.size() + 1);
  for (const ElevationRecord& e : Model().elevations.named)
    if (std::strcmp(e.name, r.name) == 0) {
      UI().ShowMessageBox("已经存在相同名称的立面，请重新输入其它的名称");
      return;
    }
  Model().elevations.current.GetCoefs(r.plane);
  Model().elevations.named.push_back(r);
  if (PromptBar* bar = ThePromptBar()) bar->FillElevationCombo();
  UI().SetModelModified(true);
}

void InstallDialogHooks() {
  ModelDialogShellHooks& d = ModelDialogHooks();
  d.startPointPick = StartDialogPointPick;
  d.startSelection = StartDialogSelection;
  d.startOperation = StartBoundaryOperation;
  d.endOperation = EndOperationIn;
  d.findParaDispPanel = FirstParaDispPanel;
}

}  // namespace

// Entries 0 to 3 of the elevation combo: the two definitions as Ctrl+F2 and Ctrl+F3 start them,
// naming the current elevation, and the editor of the named elevations (the bar refills its list
// after it).
void RunElevationEntry(int entry) {
  switch (entry) {
    case 0:
    case 1: StartModelCommand(entry == 0 ? 32830 : 32831); return;
    case 2: NameCurrentElevation(); return;
    case 3: {
      CNamedElevationDlg dlg(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
      if (dlg.DoModal() == IDOK) UI().SetModelModified(true);
      return;
    }
    default: return;
  }
}

void InstallModelCommands() {
  // The panels and the tool box are placed against the frame's active view.
  SetBalloonViewProvider([]() -> CWnd* {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    return frame ? frame->GetActiveView() : nullptr;
  });
  ModelCommandHooks& h = ModelCommands();
  h.currentOperationCode = [] { return static_cast<int>(CurrentOperationCode()); };
  h.startCommand = StartModelCommand;
  h.cancelAllOperations = [] {
    if (PromptBar* bar = ThePromptBar()) bar->CancelAllOperations();
  };
  InstallDialogHooks();
  InstallMeshDialogs();
  ShellDialogs().askLoadCases = InputTextByDialog;
  AxisGridState& grids = AxisGrids();
  grids.message = [](const char* text) { UI().ShowMessageBox(text); };
  grids.balloon = [](const char* text) { UI().ShowBalloonHint(text, 1500); };
  grids.modified = [] { UI().SetModelModified(true); };
}
