// PostaView: the scene bitmap of the open job on the screen.
#include "app/PostaView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "view/Animation.h"
#include "doc/InfoText.h"
#include "app/PostaCommands.h"
#include "doc/SteelCheck.h"
#include "doc/PostaObjects.h"
#include "view/DxfExport.h"
#include "view/MetafileExport.h"
#include "doc/ModelStore.h"
#include "view/ScenePainter.h"
#include "view/PictureExport.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "gdi/gifcoder.h"
#include "base/paths.h"
#include "app/PostaApp.h"
#include "app/PostaResources.h"

IMPLEMENT_DYNCREATE(CPostaView, CView)

BEGIN_MESSAGE_MAP(CPostaView, CView)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_COMMAND(kCmdExportDxf, OnExportDxf)
ON_COMMAND(kCmdCopyBitmap, OnCopyBitmap)
ON_COMMAND_RANGE(kCmdSaveBmp, kCmdSaveBmp, OnSavePicture)
ON_COMMAND_RANGE(kCmdSaveGif, kCmdSaveGif, OnSavePicture)
ON_COMMAND_RANGE(kCmdSavePng, kCmdSavePng, OnSavePicture)
ON_COMMAND_RANGE(kCmdSaveJpg, kCmdSaveJpg, OnSavePicture)
ON_COMMAND_RANGE(kCmdSaveAnimatedGif, kCmdSaveAnimatedGif, OnSavePicture)
ON_UPDATE_COMMAND_UI(kCmdSaveAnimatedGif, OnUpdateSaveAnimatedGif)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(ID_PLAY_ANIMATION, OnPlayAnimation)
ON_UPDATE_COMMAND_UI(ID_PLAY_ANIMATION, OnUpdatePlayAnimation)
ON_COMMAND(ID_STOP_ANIMATION, OnStopAnimation)
ON_UPDATE_COMMAND_UI(ID_STOP_ANIMATION, OnUpdateStopAnimation)
ON_COMMAND(kCmdCopyMetafile, OnCopyMetafile)
ON_COMMAND(kCmdExportMetafile, OnExportMetafile)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreview)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
ON_MESSAGE(WM_CANCEL_OPERATION, OnCancelOperation)
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
END_MESSAGE_MAP()

namespace {
// The timer of the playback, and its first interval after 32797.
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT kFirstTick = 10;

// A window point inside the middle of the viewport: closer to its centre than a third of its
// width and a third of its height. A rotation dragged from there turns the model about an axis in
// the screen; from outside, about the screen normal.
bool NearViewportCentre(int x, int y) {
  const int* v = PostaSettings().view.viewport;
  const double w = v[2] - v[0], h = v[3] - v[1], cx = 0.5 * (v[0] + v[2]), cy = 0.5 * (v[1] + v[3]);
  return std::abs(x - cx) < w / 3 && std::abs(y - cy) < h / 3;
}

// The view's cursors, each one of the window system's shapes.
void RegisterPostaCursors() {
  static const bool registered = [] {
    AfxRegisterCursor(kCursorPick, CursorShape::kCross);
    AfxRegisterCursor(kCursorDirectedMove, CursorShape::kSizeAll);
    AfxRegisterCursor(kCursorPan, CursorShape::kClosedHand);
    AfxRegisterCursor(kCursorZoomWindow, CursorShape::kSizeNWSE);
    AfxRegisterCursor(kCursorRotateScreen, CursorShape::kSizeNESW);
    AfxRegisterCursor(kCursorRotateFree, CursorShape::kOpenHand);
    AfxRegisterCursor(kCursorZoomDrag, CursorShape::kSizeNS);
    return true;
  }();
  (void)registered;
}
}  // namespace

UINT PickCursor(int code, bool nearCentre) {
  switch (code) {
    case kPickRotate: return nearCentre ? kCursorRotateFree : kCursorRotateScreen;
    case kPickDirectedMove: return kCursorDirectedMove;
    case kPickPan: return kCursorPan;
    case kPickZoomWindow: return kCursorZoomWindow;
    case kPickZoomDrag: return kCursorZoomDrag;
    default: return kCursorPick;
  }
}

CPostaView::CPostaView() : m_scene(ModelStore(), TheResultDisplay()) {
  m_scene.onInvalidate = [this] {
    if (m_hWnd) Invalidate();
  };
  // The result display has written an animation's frames: play them.
  m_scene.onPlay = [this] {
    if (m_hWnd) PostMessage(WM_COMMAND, ID_PLAY_ANIMATION);
  };
  SetResultView(&m_scene);
  m_picks.onPrompt = [](const CString& text) { ThePostaUi().SetStatusText(text); };
  RegisterPostaCursors();
}

CPostaView::~CPostaView() {
  if (m_hWnd) KillTimer(kAnimationTimer);
  if (&TheResultView() == &m_scene) SetResultView(nullptr);
}

void CPostaView::InvalidateScene() { m_scene.InvalidateScene(); }

void CPostaView::OnUpdate(CView*, LPARAM, CObject*) {
  m_scene.InvalidateScene();
  Invalidate();
}

void CPostaView::OnSize(UINT type, int cx, int cy) {
  if (cx > 0 && cy > 0 && !m_printPreview) m_scene.InvalidateScene();
  if (onResized) onResized();
}

void CPostaView::OnBeginPrinting(CDC* pDC) {
  m_printViaBitmap = PostaSettings().options.hide || (TheResultDisplay().FrameNeeds() & kNeedsColouredFaces) ? 1 : 0;
}

void CPostaView::OnEndPrinting(CDC* pDC) {
  m_printPreview = 0;
  m_printViaBitmap = 0;
  InvalidateScene();
}

void CPostaView::OnPrintPreview() {
  m_printPreview = 1;
  OnFilePrintPreview();
}

void CPostaView::OnDestroy() {
  if (TheResultDisplay().deformed.playing) SendMessage(WM_COMMAND, ID_STOP_ANIMATION);
  KillTimer(kAnimationTimer);
}

void CPostaView::OnPlayAnimation() {
  DeformedShape& d = TheResultDisplay().deformed;
  if (d.frameCount <= 0) return;
  d.frame = 0;
  d.playing = 1;
  m_framePicture.reset();  // a frame of an earlier animation is not shown again
  m_shownFrame = 0;
  SetTimer(kAnimationTimer, kFirstTick);
}

void CPostaView::OnUpdatePlayAnimation(CCmdUI* pCmdUI) {
  const DeformedShape& d = TheResultDisplay().deformed;
  pCmdUI->Enable(d.frameCount > 0 && !d.playing);
}

void CPostaView::OnStopAnimation() {
  DeformedShape& d = TheResultDisplay().deformed;
  d.frame = 0;
  d.playing = 0;
}

void CPostaView::OnUpdateStopAnimation(CCmdUI* pCmdUI) { pCmdUI->Enable(TheResultDisplay().deformed.playing != 0); }

void CPostaView::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimer) return;
  KillTimer(kAnimationTimer);
  DeformedShape& d = TheResultDisplay().deformed;
  d.frame = static_cast<int16_t>(NextAnimationFrame(d.mode, d.frameCount, d.frame));
  const int k = d.frame < 0 ? -d.frame : d.frame;
  // A frame file that cannot be read shows nothing new: the window keeps its picture and the
  // next tick tries the next frame.
  auto picture = std::make_unique<DibImage>();
  if (ReadPictureFile(*picture, DeformedShape::FramePath(k).c_str(), 2)) {
    m_framePicture = std::move(picture);
    m_shownFrame = k;
  } else {
    m_shownFrame = 0;
  }
  const int interval = PostaSettings().options.timeG;
  if (d.playing) SetTimer(kAnimationTimer, static_cast<UINT>(interval > 0 ? interval : 0));
  Invalidate();  // playing: the frame picture; stopped: the scene bitmap again (no new frame drawn)
}

void CPostaView::OnDraw(CDC* pDC) {
  if (m_metafileOutput) {
    // The metafile DC records the frame; the window's bitmap stays as it is.
    m_metafileOutput = 0;
    if (!m_failed && !m_scene.IsCreated()) m_failed = !m_scene.Create();
    if (!m_failed) m_scene.RenderToMetafile(pDC);
    return;
  }
  if (pDC->m_bPrinting) {
    if (!m_failed && !m_scene.IsCreated()) m_failed = !m_scene.Create();
    CRect client;
    GetClientRect(&client);
    PagePrint page;
    page.viaBitmap = m_printViaBitmap != 0;
    page.preview = m_printPreview != 0;
    page.clientWidth = client.Width(), page.clientHeight = client.Height();
    // Without a rendering context only the wire frame can be printed.
    if (m_failed) page.viaBitmap = false;
    m_scene.PrintPage(pDC, page);
    m_printViaBitmap = 0;
    return;
  }
  CDib* target = pDC->GetDib();
  if (!target) return;
  const int w = target->Width(), h = target->Height();
  // The window system gives the view its size as it draws it (a frame's maximised placement may
  // arrive after the panel was put over the view's corner): what sits over the corner follows.
  if (w != m_drawnWidth || h != m_drawnHeight) {
    m_drawnWidth = w, m_drawnHeight = h;
    if (onResized) onResized();
  }
  const DeformedShape& d = TheResultDisplay().deformed;
  if (d.playing && m_framePicture) {
    // The frame stretched over the viewport of the view state; nothing of the model is drawn.
    const int32_t* v = PostaSettings().view.viewport;
    const int vw = v[2] - v[0] > 0 ? v[2] - v[0] : w, vh = v[3] - v[1] > 0 ? v[3] - v[1] : h;
    pDC->FillSolidRect(CRect(0, 0, w, h), PostaSettings().colors.colorBack);
    m_framePicture->Draw(pDC, v[0], v[1], vw, vh, nullptr, nullptr);
    return;
  }
  if (!m_failed && !m_scene.IsCreated()) m_failed = !m_scene.Create();
  if (m_failed) {
    pDC->FillSolidRect(CRect(0, 0, w, h), RGB(255, 255, 255));
    return;
  }
  if (m_scene.NeedsRebuild() || m_scene.Bitmap().Width() != w || m_scene.Bitmap().Height() != h) m_scene.Render(w, h);
  const CDib& b = m_scene.Bitmap();
  if (b.Width() == w && b.Height() == h)
    std::memcpy(target->Bits(), b.Bits(), sizeof(uint32_t) * size_t(w) * size_t(h));
  // The rubber band over the copy of the frame: every paint starts from the clean frame, so the
  // band moves with the cursor without the scene being drawn again.
  m_picks.DrawTopBand(pDC, PostaSettings().view.viewport,
                      [](const double* p, int& x, int& y) { TheScenePainter().ProjectToWindow(p, x, y); });
  TheHoverTarget().Draw(pDC);
}

void CPostaView::OnExportDxf() {
  CFileDialog fd(FALSE, kDxfDialogExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                 kDxfDialogFilter, this);
  if (fd.DoModal() != IDOK) return;
  ExportViewToDxf(m_scene, fd.GetPathName());
}

void CPostaView::OnCopyBitmap() {
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  CopyPictureToClipboard(m_scene.Bitmap(), main ? main->m_hWnd : 0);
}

void CPostaView::OnSavePicture(UINT id) {
  const PictureDialogText* t = PictureDialogFor(static_cast<int>(id));
  if (!t) return;
  CFileDialog fd(FALSE, t->extension, t->proposedName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                 t->filter, this);
  if (fd.DoModal() != IDOK) return;
  const std::string path = NativePath(fd.GetPathName());
  if (id == kCmdSaveAnimatedGif)
    ExportAnimatedGif(path);
  else
    ExportPicture(m_scene.Bitmap(), static_cast<int>(id), path);
}

void CPostaView::OnUpdateSaveAnimatedGif(CCmdUI* pCmdUI) { pCmdUI->Enable(TheResultDisplay().deformed.frameCount > 0); }

void CPostaView::OutputMetafile(const CString& path) {
  CMetaFileDC dc;
  if (!BeginViewMetafile(dc, m_scene, path)) return;
  m_metafileOutput = 1;
  OnDraw(&dc);
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  FinishViewMetafile(dc, path.IsEmpty(), main ? main->m_hWnd : 0);
}

void CPostaView::OnCopyMetafile() { OutputMetafile(CString()); }

void CPostaView::OnExportMetafile() {
  CFileDialog fd(FALSE, kEmfDialogExtension, kEmfDefaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kEmfDialogFilter,
                 this);
  if (fd.DoModal() != IDOK) return;
  OutputMetafile(fd.GetPathName());
}

void CPostaView::BeginPick(int code, int mask) {
  PickOperation op;
  op.code = code;
  op.kind = 2;
  op.mask = mask;
  op.done = [this, code](const std::vector<int>& numbers, const std::vector<int>& kinds) {
    CompletePick(code, numbers, kinds);
  };
  m_picks.Push(std::move(op), false, true);
}

namespace {
// The integral item picked for deletion is deleted; the model box follows and the view is redrawn.
void OnIntegralItemDeletePicked(CPostaView& view, int number) {
  if (!DeleteIntegralItem(ModelStore().integrals, number)) return;
  PostaSettings().view.ComputeModelBox();
  view.InvalidateScene();
}
}  // namespace

void CPostaView::CompletePick(int code, const std::vector<int>& numbers, const std::vector<int>& kinds) {
  if (numbers.empty()) return;
  const int n = static_cast<int>(numbers.size());
  if (code == kPickSteelCheck) return ShowSteelCheckText(n, numbers.data());
  if (code == kPickIntegralDelete) return OnIntegralItemDeletePicked(*this, numbers[0]);
  if (code == kPickTracel) {
    if (onTracelNode) onTracelNode(numbers[0]);
    return;
  }
  if (kinds[0] == kPickNode)
    ShowNodeInfo(n, numbers.data());
  else
    ShowElementInfo(n, numbers.data(), kinds.data());
}

// An operation of two window points (kind 11 two screen points, 12 a window, 13 a drag, 14 a
// rotation), repeated or once, that moves the picture: each drag calls move(view state, its
// current platform, pixels per model unit, x1, y1, x2, y2), and the scene is drawn again when the
// move says so.
using PictureMove = std::function<bool(ViewState&, ViewPlatform&, double, int, int, int, int)>;
static PickOperation TwoPointTool(CPostaView* view, int code, int kind, bool repeat, PictureMove move) {
  PickOperation op;
  op.code = code, op.kind = kind, op.needed = 2, op.repeat = repeat;
  op.drag = [view, move = std::move(move)](int x1, int y1, int x2, int y2) {
    ViewState& vs = PostaSettings().view;
    if (move(vs, vs.Current(), vs.GetPixelScale(), x1, y1, x2, y2)) view->InvalidateScene();
  };
  return op;
}

// The picture follows the mouse: the drag's screen displacement in model units (y up).
static void PanBy(ViewPlatform& p, double s, int x1, int y1, int x2, int y2) {
  p.panX += (x2 - x1) / s;
  p.panY += (y1 - y2) / s;
}

PickOperation CPostaView::ViewTool(int code) {
  auto move = [code](ViewState& vs, ViewPlatform& p, double s, int x1, int y1, int x2, int y2) {
    if (code == kPickPan && s > 0) {
      PanBy(p, s, x1, y1, x2, y2);
    } else if (code == kPickZoomDrag) {
      double c = 0.005 * (std::abs(x2 - x1) + std::abs(y2 - y1)) + 0.05;
      if (c > 0.9) c = 0.9;
      p.zoom *= y1 < y2 ? 1 - c : 1 + c;
      if (p.zoom < 0.05) p.zoom = 0.05;
    } else if (code == kPickRotate) {
      const int* v = vs.viewport;
      const double w = v[2] - v[0], h = v[3] - v[1], cx = 0.5 * (v[0] + v[2]), cy = 0.5 * (v[1] + v[3]);
      if (NearViewportCentre(x1, y1)) {
        const double m = std::min(w, h);
        const double angle = 540.0 * std::hypot(double(x2 - x1), double(y2 - y1)) / (m > 0 ? m : 1);
        vs.RotateByDrag(angle, y2 - y1, x2 - x1, 0);
      } else {
        // About the screen normal by the change of direction seen from the centre (y up).
        const double a1 = std::atan2(cy - y1, x1 - cx), a2 = std::atan2(cy - y2, x2 - cx);
        double d = (a2 - a1) * 180.0 / M_PI;
        if (d < 0) d += 360;
        vs.RotateByDrag(d, 0, 0, 1);
      }
    }
    return true;
  };
  return TwoPointTool(this, code, code == kPickRotate ? 14 : 13, true, move);
}

void CPostaView::BeginViewTool(int code) {
  const int running = m_picks.GetCurrentCode();
  const bool replace =
      running == kPickRotate || running == kPickPan || running == kPickZoomDrag || running == kPickZoomWindow;
  m_picks.Push(ViewTool(code), replace && running != code, false);
}

void CPostaView::BeginPointPick(int code, int needed, const char* prompt,
                                std::function<void(const std::vector<double>&)> done) {
  PickOperation op;
  op.code = code;
  op.kind = 1;
  op.needed = needed;
  op.mask = kPickNode;
  op.prompt = prompt ? prompt : "";
  op.pointsDone = std::move(done);
  m_picks.Push(std::move(op), false, true);
}

void CPostaView::BeginElevationPick(int code, int needed, const char* prompt, int replaces) {
  PickOperation op;
  op.code = code;
  op.kind = 1;
  op.needed = needed;
  op.repeat = false;
  op.mask = kPickNode;
  op.prompt = prompt;
  op.pointsDone = [this](const std::vector<double>& pts) {
    double p[3][3];
    const int n = static_cast<int>(pts.size() / 3);
    for (int i = 0; i < n && i < 3; ++i)
      for (int k = 0; k < 3; ++k) p[i][k] = pts[size_t(3 * i + k)];
    std::string message;
    if (!PostaSettings().elevation.DefineFromPoints(p, n, &message)) {
      if (!message.empty()) AfxMessageBox(message.c_str(), MB_ICONWARNING);
      return;
    }
    if (PostaSettings().options.perpElev) PostaSettings().view.SetStandardView(32881);
    PlatformChanged();
    InvalidateScene();
  };
  const int running = m_picks.GetCurrentCode();
  m_picks.Push(std::move(op), running == replaces, false);
}

void CPostaView::BeginScreenTool(int code) {
  auto move = [code](ViewState& vs, ViewPlatform& p, double s, int x1, int y1, int x2, int y2) {
    if (s <= 0) return false;
    if (code == kPickDirectedMove) {
      PanBy(p, s, x1, y1, x2, y2);
      return true;
    }
    // A window of no size is ignored; a window of no width or no height zooms by the other side
    // alone.
    const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    if (w == 0 && h == 0) return false;
    const int* v = vs.viewport;
    const double cx = 0.5 * (v[0] + v[2]), cy = 0.5 * (v[1] + v[3]);
    p.panX -= ((x1 + x2) / 2.0 - cx) / s;
    p.panY += ((y1 + y2) / 2.0 - cy) / s;
    const double fx = w ? double(v[2] - v[0]) / w : 0, fy = h ? double(v[3] - v[1]) / h : 0;
    p.zoom *= !w ? fy : !h ? fx : std::min(fx, fy);
    return true;
  };
  PickOperation op = TwoPointTool(this, code, code == kPickZoomWindow ? 12 : 11, false, move);
  const int running = m_picks.GetCurrentCode();
  const bool replace =
      code == kPickZoomWindow && (running == kPickRotate || running == kPickPan || running == kPickZoomDrag);
  m_picks.Push(std::move(op), replace, false);
}

void CPostaView::BeginWindowPick(int code, const char* prompt, std::function<void(int, int, int, int)> done) {
  PickOperation op;
  op.code = code;
  op.kind = 12;
  op.needed = 2;
  op.prompt = prompt ? prompt : "";
  op.drag = std::move(done);
  m_picks.Push(std::move(op), false, true);
}

void CPostaView::PlatformChanged() {
  if (onPlatformChanged) onPlatformChanged();
}

namespace {
// A short balloon over the view: information (red on yellow) for `ms` milliseconds.
void Balloon(const char* text, int ms) {
  auto* hint = new CBalloonHint(nullptr, kPostaBalloon);
  hint->Show(text, nullptr, 0, ms);
}
}  // namespace

void CPostaView::OnLButtonDown(UINT, CPoint p) {
  const PickOperation* op = m_picks.Top();
  if (!op) return;
  HoverTarget& hover = TheHoverTarget();
  const bool elevation = PostaSettings().elevation.active != 0;
  if (op->kind == 1 || op->kind == 2) {
    // The click takes the marked object; the mark is brought up to the click's point first, so a
    // click that came without a move before it finds what lies under it.
    hover.Update(p.x, p.y, op->kind == 1 && elevation ? 10 : 60, true);
  }
  if (op->kind == 2) {
    int number = 0, kind = 0;
    if (!hover.Take(number, kind)) {
      ThePostaUi().SetStatusText(kNothingPicked);
      Balloon(kNothingPicked, 500);
      return;
    }
    Invalidate();
    m_picks.AddObject(number, kind);
    return;
  }
  if (op->kind == 1) {
    // A node under the cursor gives its coordinates; on the elevation platform, else, the point
    // of the elevation plane under the cursor.
    int number = 0, kind = 0;
    if (hover.Take(number, kind) && kind == kPickNode) {
      const ViewNode* n = ModelStore().nodes.Lookup(number);
      const double at[3] = {n->xyz[0], n->xyz[1], n->xyz[2]};
      Invalidate();
      m_picks.AddPoint(at);
      return;
    }
    double at[3];
    if (elevation && PointOnElevation(p.x, p.y, at)) {
      m_picks.AddPoint(at);
      return;
    }
    ThePostaUi().SetStatusText(kNothingPicked);
    Balloon(kNothingPicked, 500);
    return;
  }
  if (op->kind >= 11) {
    if (op->kind >= 13) SetCapture();
    m_picks.AddWindowPoint(p.x, p.y);
  }
}

void CPostaView::OnMouseMove(UINT flags, CPoint p) {
  const PickOperation* op = m_picks.Top();
  if (!op) return;
  // The hover mark follows the cursor while objects or points are wanted.
  const bool elevation = PostaSettings().elevation.active != 0;
  if (op->kind < 10 && TheHoverTarget().Update(p.x, p.y, op->kind == 1 && elevation ? 10 : 60)) Invalidate();
  if (m_picks.MoveMouse(p.x, p.y)) Invalidate();
  if (!(flags & (MK_LBUTTON | MK_MBUTTON))) return;
  if ((op->kind == 13 || op->kind == 14) && op->count == 1) m_picks.AddWindowPoint(p.x, p.y);
}

void CPostaView::OnLButtonUp(UINT, CPoint) {
  const PickOperation* op = m_picks.Top();
  if (!op || (op->kind != 13 && op->kind != 14)) return;
  m_picks.EndDrag();
  ReleaseCapture();
  InvalidateScene();
}

// The middle button drags the picture whatever runs: the pan stacks on a running pick (which
// takes the mouse again when the button comes up) and takes the place of a running pan.
void CPostaView::OnMButtonDown(UINT, CPoint p) {
  if (!m_picks.Push(ViewTool(kPickPan), m_picks.GetCurrentCode() == kPickPan, false)) return;
  AfxSetCursor(kCursorPan);
  SetCapture();
  m_picks.AddWindowPoint(p.x, p.y);
}

void CPostaView::OnMButtonUp(UINT, CPoint) {
  const PickOperation* op = m_picks.Top();
  if (!op || op->code != kPickPan || op->kind != 13) return;
  ReleaseCapture();
  m_picks.Pop();
  InvalidateScene();
}

void CPostaView::OnKeyDown(UINT key, UINT, UINT) {
  if (key != VK_ESCAPE) return;
  OnCancelOperation(0, 0);
}

LRESULT CPostaView::OnCancelOperation(WPARAM, LPARAM) {
  SetFocus();
  // A playing animation stops first.
  if (TheResultDisplay().deformed.playing) {
    OnStopAnimation();
    KillTimer(kAnimationTimer);
    InvalidateScene();
    return 0;
  }
  if (const PickOperation* op = m_picks.Top()) {
    // An operation without input yet ends; one with input starts over.
    if (op->count == 0) {
      m_picks.Pop();
      Balloon("当前操作被取消", 700);
    } else {
      m_picks.RestartTop();
    }
    Invalidate();
    return 0;
  }
  // Nothing runs: whatever is picked is let go.
  if (ModelStore().UnpickAll()) {
    Balloon("所有处于选中状态的对象将被设置成非选中状态", 1000);
    InvalidateScene();
  }
  return 0;
}

LRESULT CPostaView::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  // The window's own cursor during a print preview and while nothing runs.
  const PickOperation* op = m_picks.Top();
  if (InPrintPreview() || !op) return CView::DefWindowProc(WM_SETCURSOR, wParam, lParam);
  // The rotation's cursor tells which way a drag from the cursor's place turns the model.
  AfxSetCursor(PickCursor(op->code, NearViewportCentre(op->mouseX, op->mouseY)));
  return TRUE;
}

LRESULT CPostaView::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  const int delta = (short)HIWORD(wParam);
  PostaSettings().view.ZoomByWheel(delta, (short)LOWORD(lParam), (short)HIWORD(lParam));
  InvalidateScene();
  return 0;
}

bool PointOnElevation(int x, int y, double* at) {
  // The ray through the pixel (window depths 0 and 0.5) meets the elevation plane.
  const ScenePainter& sp = TheScenePainter();
  double a[3], b[3];
  if (!sp.UnProject(x, y, 0.0, a) || !sp.UnProject(x, y, 0.5, b)) return false;
  return PostaSettings().elevation.IntersectLine(a, b, at) != 0;
}
