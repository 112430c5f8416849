// viewinput: what the view does with the mouse and the keys while commands run: clicks become
// snapped model points or pixels for the top operation, moves run the snap search and the
// rubber band, typed characters go to the command line. InstallInteraction plugs it in.
#include "interaction/viewinput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/axisgrid.h"
#include "frame/frameelement.h"
#include "wall/wallelement.h"
#include "model/interaction.h"
#include "model/modeledit.h"
#include "model/modelstore.h"
#include "model/nodes.h"
#include "model/toolstate.h"
#include "interaction/promptbar.h"
#include "interaction/selection.h"
#include "interaction/snaptracker.h"
#include "commandline/toolboxsettings.h"
#include "viewwindow/viewinputhooks.h"
#include "view/viewtransform.h"

namespace {
ViewOperation g_viewOp;

const ViewOperation* CurrentViewOperation() {
  PromptBar* bar = ThePromptBar();
  const InputOperation* op = bar ? bar->GetCurrentOperation() : nullptr;
  if (!op) return nullptr;
  g_viewOp.code = op->opCode;
  g_viewOp.kind = op->kind;
  g_viewOp.points = op->entered;
  g_viewOp.repeat = op->repeat != 0;
  g_viewOp.areaToCallback = op->areaToCallback != 0;
  g_viewOp.callbackPerSelection = op->callbackPerSelection != 0;
  g_viewOp.hasCallback = op->onComplete != nullptr;
  return &g_viewOp;
}

// The nearest shown node whose pixel lies within the pick tolerance of (x, y) in x, in y and
// in distance.
bool NearestNode(int x, int y, double out[3]) {
  const double tol = VekView().pickTolerance;
  double best = tol + 1e-9;
  bool found = false;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    if (!n.IsShown(true, false)) continue;
    double sx, sy;
    NodeViewPosition(n, sx, sy);
    if (std::fabs(sx - x) > tol || std::fabs(sy - y) > tol) continue;
    const double d = std::hypot(sx - x, sy - y);
    if (d < best) best = d, found = true, out[0] = n.x, out[1] = n.y, out[2] = n.z;
  }
  return found;
}

// The model point a click at (x, y) gives an operation of kind 1 to 4; false when there is none.
bool ClickPoint(const InputOperation& op, int x, int y, double out[3]) {
  const int method = GenerationMethod();
  if ((op.opCode == kOpColumns && method == 3) || (op.opCode == kOpShells && method == 8) ||
      op.opCode == kOpMeshDelete) {
    out[0] = out[1] = out[2] = 0;  // these commands work on the cursor pixel
    return true;
  }
  if (Snap().valid == 'Y' && Snap().DistanceInput(out)) return true;
  const int platform = VekView().workPlaneKind;
  if ((platform == 3 || PickMode() == 0) && NearestNode(x, y, out)) return true;
  const ViewTransform& t = VekView().transform;
  if (platform != 3 && PickMode() == 1) {
    double a, b, sa, sb;
    t.PixelToPlane(x, y, a, b);
    if (SnapToGridPoint(a, b, VekView().pickTolerance / t.PixelsPerUnit(), sa, sb)) {
      t.FromPlaneCoords(sa, sb, out);
      return true;
    }
  }
  if (platform != 3) {
    t.PixelToWorld(x, y, out);
    return true;
  }
  UI().ShowBalloonHint("没有捕捉到任何点!", 500);
  return false;
}
}  // namespace

void ViewMouseMove(UINT flags, CPoint p) {
  PromptBar* bar = ThePromptBar();
  InputOperation* op = bar ? bar->GetCurrentOperation() : nullptr;
  if (!op || op->kind == kPumpingMessages) return;
  op->DrawRubberBand();
  op->cursorX = p.x, op->cursorY = p.y;
  if (op->kind < 5) {
    const bool hasLast = op->entered > 0;
    Snap().Search(hasLast ? op->points[op->entered - 1] : nullptr, hasLast, p.x, p.y);
  }
  // A drag follows the button that holds it: the left one, or the middle one of the pan.
  const UINT held = op->opCode == kOpDragView ? (MK_LBUTTON | MK_MBUTTON) : MK_LBUTTON;
  if (op->kind == kScreenDrag && (flags & held) && op->entered > 0) {
    const int s[2] = {p.x, p.y};
    const double zero[3] = {0, 0, 0};
    bar->InputPoint(zero, s);
    op = bar->GetCurrentOperation();
    if (!op) return;
  }
  op->DrawRubberBand();
}

namespace {
// The press that opened a selection window, while its second corner is pending: a release away
// from it (the mouse dragged) gives that corner, as a second click does.
struct WindowPress {
  bool open = false;
  CPoint at;
};
WindowPress& PendingWindowPress() {
  static WindowPress press;
  return press;
}
// A release within this many pixels of the press is a click: the window waits for its corner.
constexpr int kDragSlack = 4;
}  // namespace

void ViewLeftDown(UINT flags, CPoint p) {
  PendingWindowPress().open = false;
  PromptBar* bar = ThePromptBar();
  if (!bar) return;
  InputOperation* op = bar->GetCurrentOperation();
  if (!op) {
    // A click with no command running starts the default selection at that point.
    op = new InputOperation();
    op->SetPickElements(kOpDefaultSelection, nullptr, false, false);
    bar->StartOperation(op);
  }
  if (op->kind == kPumpingMessages) return;
  op->cursorX = p.x, op->cursorY = p.y;
  const int s[2] = {p.x, p.y};
  if (op->kind >= kPickOne) {
    const double zero[3] = {0, 0, 0};
    const bool pending = op->kind == kSelectWindow;
    bar->InputPoint(zero, s);
    const InputOperation* now = bar->GetCurrentOperation();
    if (!pending && now && now->kind == kSelectWindow) PendingWindowPress() = {true, p};
    return;
  }
  double world[3];
  if (!ClickPoint(*op, p.x, p.y, world)) return;
  // With an arc construction chosen the third point is taken as the simpler construction's.
  int& curve = Tools().curveKind;
  const int saved = curve;
  if (curve > 0 && op->entered == 2) curve = curve <= 3 ? 1 : 4;
  bar->InputPoint(world, s);
  curve = saved;
  (void)flags;
}

void ViewLeftUp(UINT, CPoint p) {
  PromptBar* bar = ThePromptBar();
  InputOperation* op = bar ? bar->GetCurrentOperation() : nullptr;
  const WindowPress press = PendingWindowPress();
  PendingWindowPress().open = false;
  if (op && op->kind == kSelectWindow && press.open &&
      (std::abs(p.x - press.at.x) > kDragSlack || std::abs(p.y - press.at.y) > kDragSlack)) {
    op->cursorX = p.x, op->cursorY = p.y;
    const int s[2] = {p.x, p.y};
    const double zero[3] = {0, 0, 0};
    bar->InputPoint(zero, s);
    return;
  }
  if (!op || op->kind != kScreenDrag) return;
  CWnd::ReleaseCapture();
  if (op->repeat)
    op->entered = 0;
  else
    bar->PopOperation(false);
}

namespace {
// Each drag step of the middle button moves the view with the mouse.
void MiddlePanStep(InputOperation* op) {
  PanCallback(op->screenPoints[0][0], op->screenPoints[0][1], op->screenPoints[1][0], op->screenPoints[1][1]);
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}
}  // namespace

bool ViewMiddleDown(CPoint p) {
  PromptBar* bar = ThePromptBar();
  if (!bar) return false;
  // Pushed over the running command, which resumes with its points when the button comes up.
  auto* op = new InputOperation;
  op->SetScreenDrag(kOpDragView, MiddlePanStep, true);
  if (!bar->StartOperation(op, CurrentOperationCode() == kOpDragView, false)) return false;
  InputOperation* top = bar->GetCurrentOperation();
  if (!top || top->opCode != kOpDragView) return false;
  top->cursorX = p.x, top->cursorY = p.y;
  const int s[2] = {p.x, p.y};
  const double zero[3] = {0, 0, 0};
  bar->InputPoint(zero, s);
  return true;
}

void ViewMiddleUp(CPoint) {
  PromptBar* bar = ThePromptBar();
  const InputOperation* op = bar ? bar->GetCurrentOperation() : nullptr;
  if (op && op->kind == kScreenDrag && op->opCode == kOpDragView) bar->PopOperation(false);
}

void ViewCharTyped(UINT ch) {
  PromptBar* bar = ThePromptBar();
  if (!bar) return;
  CommandEdit& line = bar->CommandLine();
  if (!line.m_hWnd) return;
  line.SendMessage(WM_CHAR, ch, 0);
}

void CollectSnapCandidates() {
  SnapTracker& s = Snap();
  s.collecting = 0;
  s.Reset(true);
  s.collecting = 1;
  const DrawOptions& o = Model().drawOptions;
  auto xyz = [](const NodePoint& p, double out[3]) { out[0] = p.x, out[1] = p.y, out[2] = p.z; };
  if (o.showWalls) {
    auto& T = WallData().table;
    for (int p = 0; p < T.GetCount(); ++p) {
      const WallElement& w = *T.GetAt(p);
      NodePoint c[4];
      if (!w.IsShown(true, false) || !w.GetCorners(c)) continue;
      for (int k = 0; k < 4; ++k) {
        double A[3], B[3];
        xyz(c[k], A), xyz(c[(k + 1) % 4], B);
        s.AddLineCandidate(A, B, w.nodes[k], w.nodes[(k + 1) % 4]);
      }
    }
  }
  if (o.showBeams || o.showColumns) {
    auto& T = FrameData().table;
    for (int p = 0; p < T.GetCount(); ++p) {
      const FrameElement& e = *T.GetAt(p);
      NodePoint I, J;
      if (!e.IsShown(true, false) || !e.GetEnds(I, J)) continue;
      double A[3], B[3];
      xyz(I, A), xyz(J, B);
      s.AddLineCandidate(A, B, e.nodeI, e.nodeJ);
    }
  }
  if (o.showNodes) {
    auto& T = Model().nodes;
    for (int p = 0; p < T.GetCount(); ++p) {
      const ModelNode& n = *T.GetAt(p);
      if (!n.IsShown(true, false)) continue;
      const double q[3] = {n.x, n.y, n.z};
      s.AddPointCandidate(q, n.number);
    }
  }
  const int kind = VekView().workPlaneKind;
  if ((kind == 1 || (kind == 2 && AxisGrids().validInElevations)) && o.showAxisGrids && AxisGrids().shown)
    for (const auto& g : AxisGrids().points) {
      double q[3];
      VekView().transform.FromPlaneCoords(g.first, g.second, q);
      s.AddGridPointCandidate(q);
    }
}

void InstallInteraction() {
  ViewInputHooks& v = ViewInput();
  v.current = CurrentViewOperation;
  v.anySelected = [] { return HasSelection(true); };
  v.drawRubberBand = [](CDC& dc) {
    if (PromptBar* bar = ThePromptBar()) bar->DrawCurrentOperation(dc);
  };
  v.mouseMove = ViewMouseMove;
  v.leftDown = ViewLeftDown;
  v.leftUp = ViewLeftUp;
  v.charTyped = ViewCharTyped;
  v.middleDown = ViewMiddleDown;
  v.middleUp = ViewMiddleUp;
  v.deleteSelection = [] {
    DeleteSelection(Model());
    UI().SetModelModified(true);
  };
  v.collectSnapCandidates = CollectSnapCandidates;
  v.sceneRedrawn = [] {
    // The fresh picture holds no mark: show the snap point's mark again.
    if (Snap().markShown == 'Y') {
      Snap().markShown = 'N';
      Snap().ShowMark();
    }
  };
  Model().hooks.nodeScreenPosition = NodeViewPosition;
  // A change of the length unit moves the snap candidates with the model they were taken from.
  RegisterUnitScaler(Model(), [](VekStore&, double, double, double L) { Snap().ScaleCandidates(L); });
}
