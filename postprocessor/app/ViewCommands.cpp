// ViewCommands: the rows of the view's commands (deformed shapes, forces and stresses,
// information picks and view tools) with their update rules, and the view's routing of their ids
// to them (CPostaView::OnCmdMsg).
#include <algorithm>
#include <cmath>

#include "doc/InfoText.h"
#include "doc/IntegralSection.h"
#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "app/PostaCommands.h"
#include "doc/PostaObjects.h"
#include "app/PostaView.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "app/SteelCheckDlg.h"
#include "app/FilterDlg.h"
#include "app/ResultDialogs.h"

namespace {

DisplayOptions& Opt() { return PostaSettings().options; }
ViewState& View() { return PostaSettings().view; }
ResultDisplay& Show() { return TheResultDisplay(); }
// Without a bound result the flags are 0, which disables the time history commands in
// ShapeEnabled.
int HistKind() { return TheResult().IsBound() ? TheResult().GetHistKind() : 0; }

// Deformed shapes: the source of each command (+10 animated) and the current parameter it needs.
struct ShapeRow {
  UINT id;
  int mode;
};
constexpr ShapeRow kShapes[] = {{kCmdLoadCaseShape, 1},     {kCmdLoadCaseAnimation, 11},
                                {kCmdDispCombShape, 2},     {kCmdDispCombAnimation, 12},
                                {kCmdModeShape, 3},         {kCmdModeAnimation, 13},
                                {kCmdSpectrumShape, 4},     {kCmdSpectrumAnimation, 14},
                                {kCmdBucklingShape, 8},     {kCmdBucklingAnimation, 18},
                                {kCmdConstrStepShape, 9},   {kCmdConstrStepAnimation, 19},
                                {kCmdHistDisp, 5},          {kCmdHistVel, 6},
                                {kCmdHistAcc, 7},           {kCmdHistDispAnimation, 15},
                                {kCmdHistVelAnimation, 16}, {kCmdHistAccAnimation, 17}};

// An id outside the table gives 0, a mode no row uses, so RunShape draws no shape for it and
// ShapeEnabled answers false.
int ShapeMode(UINT id) {
  for (const ShapeRow& r : kShapes)
    if (r.id == id) return r.mode;
  return 0;
}

void RunShape(CPostaView& v, UINT id) {
  DeformedShape& d = Show().deformed;
  // The mode carries two facts: its last digit selects the picture and a value above 10 asks for
  // animation. For kCmdHistDispAnimation the mode is 15, so animate is true, the case is 5 and the
  // time history quantity passed on is 5 - 4 = 1; velocity gives 2 and acceleration 3.
  const int mode = ShapeMode(id);
  const bool animate = mode > 10;
  switch (mode % 10) {
    case 1: d.ShowLoadCase(animate); break;
    case 2: d.ShowDisplacementCombination(animate); break;
    case 3: d.ShowMode(animate); break;
    case 4: d.ShowSpectrumDirection(animate); break;
    case 5:
    case 6:
    case 7:
      if (animate)
        d.AnimateTimeHistory(mode % 10 - 4);
      else
        d.ShowTimeHistory(mode % 10 - 4);
      break;
    case 8: d.ShowBuckling(animate); break;
    case 9: d.ShowConstructionStep(animate); break;
  }
  v.InvalidateScene();
}

bool ShapeEnabled(const CPostaView&, UINT id) {
  const DisplayOptions& o = Opt();
  // Dropping the tens lets a still shape and its animation share one rule. The time history cases
  // need both a current step and the matching bit of the history flags: 1 displacement, 2
  // velocity, 4 acceleration.
  switch (ShapeMode(id) % 10) {
    case 1: return o.curLoadCase > 0;
    case 2: return o.curDispComb > 0;
    case 3: return o.curMode > 0;
    case 4: return o.curSpecDir > 0;
    case 5: return o.curHistStep > 0 && (HistKind() & 1);
    case 6: return o.curHistStep > 0 && (HistKind() & 2);
    case 7: return o.curHistStep > 0 && (HistKind() & 4);
    case 8: return o.curBuckle > 0;
    // IsBound is tested first so that the step count is not asked of an unbound result. A single
    // construction step does not enable the command.
    case 9: return TheResult().IsBound() && TheResult().GetConstrStepNum() > 1;
  }
  return false;
}

// The full mode is compared, not its last digit, so a running animation checks its own command and
// leaves the still one unchecked.
int ShapeChecked(const CPostaView&, UINT id) { return Show().deformed.mode == ShapeMode(id) ? 1 : 0; }

// Whether the model holds a record of a member kind (a kind whose records run from node I to J).
bool HasMembers() {
  bool any = false;
  for (const PostaKind& k : kPostaKinds)
    WithKindTable(ModelStore(), k.type, [&](const auto& table) {
      // The requires test is settled at compile time for each table type: a table whose records
      // have no nodeI compiles to an empty body and adds nothing. A new kind with a nodeI field is
      // therefore counted here without any change.
      if constexpr (requires { table.GetAt(0)->nodeI; }) any = any || table.GetCount() > 0;
    });
  return any;
}
bool HasContourElements() {
  const PostaModelStore& m = ModelStore();
  return m.planes.GetCount() + m.shells.GetCount() + m.sol21s.GetCount() + m.s16s.GetCount() + m.sol8rs.GetCount() > 0;
}
// The kind and component of a picture from its dialog for the envelope its command asks (0 the
// current combination, 1 minima and maxima, 2 absolute maxima); on OK the picture is built.
template <class Dialog, class Picture>
void RunEnvelopePicture(CPostaView& v, int envelope, Picture& picture) {
  // Cancel returns before the picture is touched, so its former envelope stays. After OK the
  // envelope must be stored ahead of Show, which builds the picture.
  Dialog dlg(envelope, &v);
  if (dlg.DoModal() != IDOK) return;
  picture.envelope = static_cast<uint8_t>(envelope);
  picture.Show();
  v.InvalidateScene();
}
void RunMemberForce(CPostaView& v, UINT id) {
  // The row's id is turned back into the envelope number, which lets three commands share this
  // function. The last branch takes whatever is not one of the two named ids, so a further command
  // added to the rows would be treated as absolute maxima.
  const int envelope = id == kCmdMemberForce ? 0 : id == kCmdForceEnvelope ? 1 : 2;
  RunEnvelopePicture<COneDimForceDlg>(v, envelope, Show().diagram);
}
void RunContour(CPostaView& v, UINT id) {
  const int envelope = id == kCmdStressContour ? 0 : id == kCmdStressEnvelope ? 1 : 2;
  RunEnvelopePicture<CContourCompDlg>(v, envelope, Show().stress);
}

// The force texts from their dialog; with file output they are written to the file chosen and
// then cleared (whether or not a file was chosen), otherwise drawn.
void RunForceText(CPostaView& v, UINT) {
  CForceTextDlg dlg(&v);
  if (dlg.DoModal() != IDOK) return;
  ForceTextSet& f = Show().forceText;
  // The texts are built before the output is chosen, because WriteFile works on the set that Show
  // filled. On the file path, Clear then keeps them from being drawn by the invalidation at the
  // end.
  f.Show();
  if (dlg.m_toFile) {
    CFileDialog fd(FALSE, "txt", "内力文件.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kForceFileFilter, &v);
    if (fd.DoModal() == IDOK) f.WriteFile(fd.GetPathName().GetString(), dlg.m_onlyShown != 0);
    f.Clear();
  }
  v.InvalidateScene();
}

bool HasForceTextKinds() {
  // Walls and integrals are asked for separately, so a model without any member records can still
  // offer force texts.
  return HasMembers() || ModelStore().walls.GetCount() > 0 || ModelStore().integrals.GetCount() > 0;
}

// Information picks: the code each command runs and the kinds it hovers.
// The pick bits of every kind (the element information picks any of them).
constexpr int kEveryKind = [] {
  // The mask is gathered at compile time from kPostaKinds, so a kind added to that table is picked
  // by the element information too.
  int mask = 0;
  for (const PostaKind& k : kPostaKinds) mask |= k.pick;
  return mask;
}();
struct InfoRow {
  UINT id;
  int code;
  int mask;
};
// The codes must differ from each other, because PickRunning compares by code to decide which
// command is checked. The solid row joins four kinds under one code, so one command serves all of
// them.
constexpr InfoRow kInfo[] = {{kCmdNodeInfo, 9, kPickNode},
                             {kCmdElementInfo, 10, kEveryKind},
                             {kCmdFrameInfo, 11, kPickFrame},
                             {kCmdSframeInfo, 12, kPickSframe},
                             {kCmdCframeInfo, 13, kPickCframe},
                             {kCmdVframeInfo, 14, kPickVframe},
                             {kCmdPipeInfo, 15, kPickPipe},
                             {kCmdPlaneInfo, 16, kPickPlane},
                             {kCmdShellInfo, 17, kPickShell},
                             {kCmdWallInfo, 18, kPickWall},
                             {kCmdSolidInfo, 19, kPickThreed | kPickSol21 | kPickSol8r | kPickS16},
                             {kCmdTrussInfo, 20, kPickTruss},
                             {kCmdIntegralInfo, 21, kPickIntegral}};
// The result points into the constant table, or is null for an unknown id. The rows in BuildTable
// use it without a null test, which holds because their ids are taken from kInfo itself.
const InfoRow* FindInfo(UINT id) {
  for (const InfoRow& r : kInfo)
    if (r.id == id) return &r;
  return nullptr;
}
bool KindExists(int mask) {
  const PostaModelStore& m = ModelStore();
  long long n = 0;
  // Nodes are counted from their own table, the element kinds through KindRecordCount. With a mask
  // of several bits, one record of one of the kinds is enough.
  if (mask & kPickNode) n += m.nodes.GetCount();
  for (const PostaKind& k : kPostaKinds)
    if (mask & k.pick) n += KindRecordCount(m, k);
  return n > 0;
}

void Redraw(CPostaView& v) { v.InvalidateScene(); }

bool HasSolids() {
  const PostaModelStore& m = ModelStore();
  return m.sol21s.GetCount() + m.sol8rs.GetCount() + m.s16s.GetCount() > 0;
}

const char* const kIntegralLinePrompt =
    "请捕捉两个点生成一条线段,线段与板壳或平面单元相交的部分就是需要求内力积分的线段";
const char* const kIntegralRectanglePrompt = "请捕捉两个点生成一个矩形,矩形内与三维实体相交的面就是需要求内力积分的面";
const char* const kVerticalRectanglePrompt =
    "请捕捉积分面(只能是竖向)内的两个点, 这两个点必须落在三维实体单元边界上或内部";
const char* const kIntegralFilter = "内力积分线和面文件(*.int)|*.int||";

void AddIntegralItem(CPostaView& v, const IntegralItem& item) {
  // The model box is computed again only when an item was really created, since the new item may
  // reach beyond the old box. The redraw happens in both cases.
  if (CreateIntegralItem(ModelStore().integrals, item)) View().ComputeModelBox();
  Redraw(v);
}

// Pan of the current platform by a sixth of the viewport, in model units.
void Pan(CPostaView& v, UINT id) {
  ViewState& vs = View();
  // The scale is in pixels per model unit and divides below, so zero or a negative value ends the
  // pan. With a viewport 1200 pixels wide and a scale of 2, one step sideways is 1200 / 6 / 2 =
  // 100 model units.
  const double s = vs.GetPixelScale();
  if (s <= 0) return;
  const double w = (vs.viewport[2] - vs.viewport[0]) / 6.0 / s, h = (vs.viewport[3] - vs.viewport[1]) / 6.0 / s;
  ViewPlatform& p = vs.Current();
  if (id == kCmdPanUp) p.panY += h;
  if (id == kCmdPanDown) p.panY -= h;
  if (id == kCmdPanLeft) p.panX -= w;
  if (id == kCmdPanRight) p.panX += w;
  Redraw(v);
}

void Platform(CPostaView& v, bool elevation) {
  // The flag is switched before PlatformChanged, so the view reacts to the new platform and not to
  // the one being left.
  PostaSettings().elevation.active = elevation ? 1 : 0;
  v.PlatformChanged();
  Redraw(v);
}

bool OnElevation(const CPostaView&, UINT) { return PostaSettings().elevation.active != 0; }
bool On3d(const CPostaView&, UINT) { return PostaSettings().elevation.active == 0; }
// The wire offset can be changed while hiding is on or a stress picture is chosen; both wire
// commands use this rule.
bool WireMovable(const CPostaView&, UINT) { return Opt().hide || Show().stress.kind != 0; }

void ScaleWireOffset(double f) {
  double& w = Opt().wireOffset;
  w *= f;
  // The offset is kept negative and at least 0.00001 in size. Halving -0.00001 gives -0.000005,
  // which is set back to -0.00001. The limit also keeps the value from reaching zero, from where
  // doubling could no longer move it.
  if (w > -0.00001) w = -0.00001;
}

void ScaleCharSize(double f) {
  const ViewState& vs = View();
  const double s = vs.GetPixelScale();
  double c = Opt().charSize * f;
  // The size is in model units, so its limits depend on the scale: no taller than the viewport and
  // no smaller than one pixel. With 800 pixels of height and a scale of 4 it stays between 0.25
  // and 200. Without a usable scale the limits are skipped and just the factor applies.
  if (s > 0) {
    c = std::min(c, (vs.viewport[3] - vs.viewport[1]) / s);
    c = std::max(c, 1.0 / s);
  }
  Opt().charSize = static_cast<float>(c);
}

// The pictures a clear command switches off through the registry: "clear forces" takes the
// diagram and the force texts together.
std::vector<ResultPicture*> ClearedBy(UINT id) {
  // The pointers refer to members of the one shared display and own nothing. An unknown id yields
  // an empty list.
  ResultDisplay& d = Show();
  switch (id) {
    case kCmdClearShape: return {&d.deformed};
    case kCmdClearNodeValues: return {&d.nodeContour};
    case kCmdClearForce: return {&d.diagram, &d.forceText};
    case kCmdClearContour: return {&d.stress};
  }
  return {};
}
// A picture whose frames are playing has its animation stopped before it is cleared.
void RunClear(CPostaView& v, UINT id) {
  const std::vector<ResultPicture*> pictures = ClearedBy(id);
  // SendMessage returns after the stop command has been handled, so the animation has ended before
  // Clear takes its picture away. Posting the command instead would let the clear run first.
  if (std::ranges::any_of(pictures, [](const ResultPicture* p) { return p->Animating(); }))
    v.SendMessage(WM_COMMAND, ID_STOP_ANIMATION);
  Show().Clear(pictures);
  Redraw(v);
}
// The same list serves the rule and the command, so a clear command is enabled exactly by the
// pictures it would remove.
bool ClearEnabled(const CPostaView&, UINT id) { return Show().AnyShown(ClearedBy(id)); }

// Each row gives the id, the action, the enabling rule and the check rule. As OnCmdMsg reads them,
// a null enabling rule means enabled at all times, and a null check rule leaves the check mark
// alone. Ids must be unique, since FindViewCommand stops at the first match.
std::vector<ViewCommandRow> BuildTable() {
  std::vector<ViewCommandRow> t;
  for (const ShapeRow& r : kShapes) t.push_back({r.id, RunShape, ShapeEnabled, ShapeChecked});
  t.push_back({kCmdClearShape, RunClear, ClearEnabled, nullptr});
  t.push_back({kCmdNodeValues,
               [](CPostaView& v, UINT) {
                 CDispTextDlg dlg(&v);
                 if (dlg.DoModal() != IDOK) return;
                 // Node display is switched on only when Compute reports success; the view is
                 // redrawn either way.
                 if (Show().nodeContour.Compute()) PostaSettings().show.showNode = 1;
                 Redraw(v);
               },
               [](const CPostaView&, UINT) { return ModelStore().nodes.GetCount() > 0; }, nullptr});
  t.push_back({kCmdClearNodeValues, RunClear, ClearEnabled, nullptr});
  // The three ids share one action, which works out the envelope from the id it is given.
  for (UINT id : {kCmdMemberForce, kCmdForceEnvelope, kCmdForceAbsEnvelope})
    t.push_back({id, RunMemberForce, [](const CPostaView&, UINT) { return HasMembers(); }, nullptr});
  t.push_back({kCmdForceText, RunForceText, [](const CPostaView&, UINT) { return HasForceTextKinds(); }, nullptr});
  t.push_back({kCmdClearForce, RunClear, ClearEnabled, nullptr});
  for (UINT id : {kCmdStressContour, kCmdStressEnvelope, kCmdStressAbsEnvelope})
    t.push_back({id, RunContour, [](const CPostaView&, UINT) { return HasContourElements(); }, nullptr});
  t.push_back({kCmdClearContour, RunClear, ClearEnabled, nullptr});
  t.push_back({kCmdPrincipalField,
               [](CPostaView& v, UINT) {
                 PrincipalStressField& f = Show().principal;
                 // The command is a toggle: a shown field is cleared, otherwise it is computed.
                 // The check mark follows the same flag.
                 if (f.on)
                   f.Clear();
                 else
                   f.Compute();
                 Redraw(v);
               },
               [](const CPostaView&, UINT) { return ModelStore().planes.GetCount() > 0 && Opt().planeKind < 3; },
               [](const CPostaView&, UINT) { return Show().principal.on ? 1 : 0; }});
  t.push_back({kCmdSteelCheckPick, [](CPostaView& v, UINT) { v.BeginPick(kPickSteelCheck, 4); },
               [](const CPostaView&, UINT) { return ModelStore().sframes.GetCount() > 0; },
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickSteelCheck) ? 1 : 0; }});
  t.push_back({kCmdSteelCheckValues,
               [](CPostaView& v, UINT) {
                 // The choice from the dialog; on OK the display is built from it.
                 CSfrChkTextDlg dlg(&v);
                 if (dlg.DoModal() != IDOK) return;
                 // The dialog's OK has already stored the choice in the display, so Read needs no
                 // arguments and must come after DoModal.
                 Show().steel.Read();
                 Redraw(v);
               },
               [](const CPostaView&, UINT) { return ModelStore().sframes.GetCount() > 0; },
               [](const CPostaView&, UINT) { return Show().steel.kind != 0 ? 1 : 0; }});
  t.push_back({kCmdSteelSelect,
               [](CPostaView& v, UINT) {
                 CSframeSelDlg dlg(&v);
                 const int result = dlg.DoModal();
                 // Picks made by the stay-open button count after Cancel too.
                 if (result == IDOK || dlg.m_runs > 0) v.InvalidateScene();
               },
               [](const CPostaView&, UINT) { return ModelStore().sframes.GetCount() > 0; }, nullptr});
  // The lambdas capture nothing and look their row up again by the id passed in. Element
  // information is enabled without a count, unlike the other rows, which need a record of their
  // kinds.
  for (const InfoRow& r : kInfo)
    t.push_back({r.id, [](CPostaView& v, UINT id) { v.BeginPick(FindInfo(id)->code, FindInfo(id)->mask); },
                 [](const CPostaView&, UINT id) { return id == kCmdElementInfo || KindExists(FindInfo(id)->mask); },
                 [](const CPostaView& v, UINT id) { return v.PickRunning(FindInfo(id)->code) ? 1 : 0; }});
  // Integration lines and rectangles.
  t.push_back(
      {kCmdIntegralLine,
       [](CPostaView& v, UINT) {
         // The lambda refers to the view itself, not to this handler's parameter, so it stays
         // valid after the handler returns as long as the view exists. Two points arrive as six
         // coordinates.
         v.BeginPointPick(kPickIntegralLine, 2, kIntegralLinePrompt,
                          [&v](const std::vector<double>& pts) { OnIntegralLinePicked(v, pts); });
       },
       [](const CPostaView&, UINT) { return ModelStore().planes.GetCount() + ModelStore().shells.GetCount() > 0; },
       [](const CPostaView& v, UINT) { return v.PickRunning(kPickIntegralLine) ? 1 : 0; }});
  t.push_back({kCmdIntegralRectangle,
               [](CPostaView& v, UINT) {
                 // This pick delivers screen coordinates, which OnIntegralRectanglePicked maps
                 // onto the elevation plane; hence the rule asks for an active elevation as well
                 // as solids.
                 v.BeginWindowPick(
                     kPickIntegralRectangle, kIntegralRectanglePrompt,
                     [&v](int x1, int y1, int x2, int y2) { OnIntegralRectanglePicked(v, x1, y1, x2, y2); });
               },
               [](const CPostaView&, UINT) { return PostaSettings().elevation.active != 0 && HasSolids(); },
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickIntegralRectangle) ? 1 : 0; }});
  t.push_back({kCmdVerticalRectangle,
               [](CPostaView& v, UINT) {
                 v.BeginPointPick(kPickVerticalRectangle, 2, kVerticalRectanglePrompt,
                                  [&v](const std::vector<double>& pts) { OnVerticalRectanglePicked(v, pts); });
               },
               [](const CPostaView&, UINT) { return HasSolids(); },
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickVerticalRectangle) ? 1 : 0; }});
  // The first argument is the pick's code, the second the kind mask, so only integrals can be
  // hovered for deletion.
  t.push_back({kCmdIntegralDelete, [](CPostaView& v, UINT) { v.BeginPick(kPickIntegralDelete, kPickIntegral); },
               [](const CPostaView&, UINT) { return ModelStore().integrals.GetCount() > 0; },
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickIntegralDelete) ? 1 : 0; }});
  t.push_back({kCmdIntegralSave,
               [](CPostaView& v, UINT) {
                 CFileDialog fd(FALSE, "int", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kIntegralFilter, &v);
                 if (fd.DoModal() == IDOK) WriteIntegralSet(fd.GetPathName().GetString(), ModelStore().integrals);
               },
               [](const CPostaView&, UINT) { return ModelStore().integrals.GetCount() > 0; }, nullptr});
  t.push_back({kCmdIntegralLoad,
               [](CPostaView& v, UINT) {
                 CFileDialog fd(TRUE, "int", nullptr, OFN_HIDEREADONLY, kIntegralFilter, &v);
                 if (fd.DoModal() != IDOK) return;
                 // The order matters: read the items, recompute their resultants, then compute the
                 // model box with the loaded geometry included. The recomputation runs over the
                 // whole table, not just over what the file brought.
                 ReadIntegralSet(fd.GetPathName().GetString(), ModelStore().integrals);
                 // Only the geometry is stored: the resultants come from this job's results.
                 for (int p = 0; p < ModelStore().integrals.GetCount(); ++p)
                   ModelStore().integrals.GetAt(p)->Recompute();
                 View().ComputeModelBox();
                 Redraw(v);
               },
               nullptr, nullptr});
  // View tools.
  t.push_back({kCmdRedraw, [](CPostaView& v, UINT) { Redraw(v); }, nullptr, nullptr});
  t.push_back({kCmdShowAll,
               [](CPostaView& v, UINT) {
                 // Only the pan and zoom of the current platform are reset; its other settings are
                 // left as they are.
                 ViewPlatform& p = View().Current();
                 p.panX = p.panY = 0;
                 p.zoom = 1;
                 Redraw(v);
               },
               nullptr, nullptr});
  // The two zoom steps are not inverse: zooming in and then out leaves 1.3 * 0.7 = 0.91 of the
  // former zoom.
  t.push_back({kCmdZoomIn, [](CPostaView& v, UINT) { View().Current().zoom *= 1.3, Redraw(v); }, nullptr, nullptr});
  t.push_back({kCmdZoomOut, [](CPostaView& v, UINT) { View().Current().zoom *= 0.7, Redraw(v); }, nullptr, nullptr});
  for (auto [id, code] :
       {std::pair<UINT, int>{kCmdZoomDrag, kPickZoomDrag}, {kCmdRotateDrag, kPickRotate}, {kCmdPanDrag, kPickPan}}) {
    (void)code;
    t.push_back({id,
                 [](CPostaView& v, UINT id) {
                   const int c = id == kCmdZoomDrag ? kPickZoomDrag : id == kCmdRotateDrag ? kPickRotate : kPickPan;
                   v.BeginViewTool(c);
                 },
                 nullptr,
                 [](const CPostaView& v, UINT id) {
                   const int c = id == kCmdZoomDrag ? kPickZoomDrag : id == kCmdRotateDrag ? kPickRotate : kPickPan;
                   return v.PickRunning(c) ? 1 : 0;
                 }});
  }
  t.push_back({kCmdZoomWindow, [](CPostaView& v, UINT) { v.BeginScreenTool(kPickZoomWindow); }, nullptr,
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickZoomWindow) ? 1 : 0; }});
  t.push_back({kCmdDirectedMove, [](CPostaView& v, UINT) { v.BeginScreenTool(kPickDirectedMove); }, nullptr,
               [](const CPostaView& v, UINT) { return v.PickRunning(kPickDirectedMove) ? 1 : 0; }});
  t.push_back({kCmdElevation2,
               [](CPostaView& v, UINT) {
                 v.BeginElevationPick(kPickElevation2, 2,
                                      "请捕捉立面上的两个点，立面将垂直于XY平面，两点的连线不能平行于Z轴。 ESC退出",
                                      kPickElevation3);
               },
               nullptr, nullptr});
  t.push_back({kCmdElevation3,
               [](CPostaView& v, UINT) {
                 // On an active elevation the three-point command just reports in the status bar
                 // that the elevation would equal the current one, and starts no pick. The
                 // two-point command has no such test.
                 if (PostaSettings().elevation.active) {
                   ThePostaUi().SetStatusText("立面工作平台下定义的立面与当前立面一样!");
                   return;
                 }
                 v.BeginElevationPick(kPickElevation3, 3,
                                      "请捕捉立面(空间任意一个平面)上的三个点，三个点不能在一条直线上。 ESC退出",
                                      kPickElevation2);
               },
               nullptr, nullptr});
  t.push_back({kCmdFilter,
               [](CPostaView& v, UINT) {
                 if (EditResultFilter(Show().filter, true, &v)) Redraw(v);
               },
               nullptr, nullptr});
  for (UINT id : {kCmdPanUp, kCmdPanDown, kCmdPanLeft, kCmdPanRight}) t.push_back({id, Pan, nullptr, nullptr});
  // The command id itself is passed on as the view's number, so these ids must stay contiguous and
  // in step with what SetStandardView accepts. The last id is included.
  for (UINT id = kCmdFirstStandardView; id <= kCmdLastStandardView; ++id)
    t.push_back({id,
                 [](CPostaView& v, UINT id) {
                   View().SetStandardView(static_cast<int>(id));
                   Redraw(v);
                 },
                 nullptr, nullptr});
  t.push_back({kCmdPerpendicularView,
               [](CPostaView& v, UINT id) {
                 View().SetStandardView(static_cast<int>(id));
                 Redraw(v);
               },
               OnElevation, nullptr});
  // The two platform commands exclude each other: each is enabled only while the other platform is
  // the active one.
  t.push_back({kCmdPlatform3d, [](CPostaView& v, UINT) { Platform(v, false); }, OnElevation, nullptr});
  t.push_back({kCmdPlatformElevation, [](CPostaView& v, UINT) { Platform(v, true); }, On3d, nullptr});
  t.push_back({kCmdCharLarger, [](CPostaView& v, UINT) { ScaleCharSize(1.2), Redraw(v); }, nullptr, nullptr});
  t.push_back({kCmdCharSmaller, [](CPostaView& v, UINT) { ScaleCharSize(0.8), Redraw(v); }, nullptr, nullptr});
  // Forward doubles the negative offset and backward halves it, so the two cancel each other
  // except where the limit in ScaleWireOffset steps in.
  t.push_back({kCmdWireForward, [](CPostaView& v, UINT) { ScaleWireOffset(2.0), Redraw(v); }, WireMovable, nullptr});
  t.push_back({kCmdWireBackward, [](CPostaView& v, UINT) { ScaleWireOffset(0.5), Redraw(v); }, WireMovable, nullptr});
  return t;
}

}  // namespace

const std::vector<ViewCommandRow>& ViewCommandTable() {
  // The table is built once, on first use, and is constant afterwards, so the row pointers handed
  // out by FindViewCommand stay valid for the rest of the run.
  static const std::vector<ViewCommandRow> table = BuildTable();
  return table;
}

const ViewCommandRow* FindViewCommand(UINT id) {
  for (const ViewCommandRow& r : ViewCommandTable())
    if (r.id == id) return &r;
  return nullptr;
}

void OnIntegralLinePicked(CPostaView& view, const std::vector<double>& pts) {
  // Two points of three coordinates are expected, stored one after the other; a shorter list adds
  // nothing. Kind 1 marks a line, kind 0 a rectangle.
  if (pts.size() < 6) return;
  IntegralItem item;
  item.kind = 1;
  for (int k = 0; k < 3; ++k) item.corner[0][k] = pts[size_t(k)], item.corner[1][k] = pts[size_t(3 + k)];
  AddIntegralItem(view, item);
}

void OnIntegralRectanglePicked(CPostaView& view, int x1, int y1, int x2, int y2) {
  // The window's corners put onto the elevation plane, in the order (x1, y1), (x1, y2),
  // (x2, y2), (x2, y1); the direction is the screen-horizontal side.
  const int xs[4] = {x1, x1, x2, x2}, ys[4] = {y1, y2, y2, y1};
  IntegralItem item;
  item.kind = 0;
  // If one corner cannot be put onto the elevation, the whole rectangle is given up and the model
  // stays unchanged.
  for (int k = 0; k < 4; ++k)
    if (!PointOnElevation(xs[k], ys[k], item.corner[k])) return;
  double d[3], len = 0;
  // The direction runs from corner 0 to corner 3, that is from (x1, y1) to (x2, y1), and is scaled
  // to length 1. A difference of (3, 0, 4) has the length 5 and gives (0.6, 0, 0.8).
  for (int k = 0; k < 3; ++k) d[k] = item.corner[3][k] - item.corner[0][k], len += d[k] * d[k];
  len = std::sqrt(len);
  // A window without width has no such side; leaving here avoids dividing by zero.
  if (len < 1e-12) return;
  for (int k = 0; k < 3; ++k) item.direction[k] = d[k] / len;
  AddIntegralItem(view, item);
}

void OnVerticalRectanglePicked(CPostaView& view, const std::vector<double>& pts) {
  if (pts.size() < 6) return;
  IntegralItem item;
  // The two points start at indices 0 and 3 of the list, which is why the size is tested first.
  // When no rectangle can be made from them, nothing is added.
  if (!MakeVerticalRectangle(&pts[0], &pts[3], item)) return;
  AddIntegralItem(view, item);
}

// The view's commands: an id of the table runs its row, or answers its update with the row's
// rules; any other id goes on to the message map.
bool CPostaView::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  // A probe asks only whether the id is handled: it gets true for a command or an update without
  // running the action or reading pExtra. A table id with some other notification code falls
  // through to the base class, like an unknown id.
  if (const ViewCommandRow* row = FindViewCommand(nID)) {
    if (nCode == CN_COMMAND) {
      if (!probe) row->run(*this, nID);
      return true;
    }
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
      if (probe) return true;
      auto* ui = static_cast<CCmdUI*>(pExtra);
      // A missing enabling rule counts as enabled, while a missing check rule makes no SetCheck
      // call at all.
      ui->Enable(!row->enabled || row->enabled(*this, nID));
      if (row->checked) ui->SetCheck(row->checked(*this, nID));
      return true;
    }
  }
  return CView::OnCmdMsg(nID, nCode, pExtra, probe);
}
