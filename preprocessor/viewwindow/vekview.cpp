// vekview: the view's drawing, printing and picture export.
#include "viewwindow/vekview.h"

#include <algorithm>
#include <cstring>

#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "gdi/dibimage.h"
#include "view/drawhelpers.h"
#include "viewwindow/drawmodel.h"
#include "exchange/dxfexport.h"
#include "gdi/metafile.h"
#include "ui/clipboard.h"
#include "gdi/gifcoder.h"
#include "model/interaction.h"
#include "view/scene.h"
#include "view/viewtransform.h"

// Draws the model for the screen, the printer, metafiles and DXF through one routine, OnDraw. On
// the screen the scene is kept in m_sceneBitmap: a paint redraws it only when m_sceneStale is set
// or the size differs, then copies its pixels to the target. Printing and metafile recording
// bypass that picture and send the drawing commands straight to their device context. BMP, GIF and
// bitmap copies read the picture as last drawn, so they need a paint first. A pass temporarily
// changes the shared viewport, clip, colours and depth switch, and puts them back at its end.
IMPLEMENT_DYNCREATE(CVekView, CView)

BEGIN_MESSAGE_MAP(CVekView, CView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CHAR()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
ON_COMMAND(kCmdSaveBmp, OnSaveBmp)
ON_COMMAND(kCmdSaveGif, OnSaveGif)
ON_COMMAND(kCmdCopyBitmap, OnCopyBitmap)
ON_COMMAND(kCmdSaveEmf, OnSaveEmf)
ON_COMMAND(kCmdSaveWmf, OnSaveWmf)
ON_COMMAND(kCmdCopyEnhMetafile, OnCopyEnhMetafile)
ON_COMMAND(kCmdCopyMetafile, OnCopyMetafile)
ON_COMMAND(kCmdPrint, OnFilePrint)
ON_COMMAND(kCmdPrintDirect, OnFilePrint)
ON_COMMAND(kCmdPrintPreview, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {
const char* const kDone = "图形输出完毕！";
const char* const kBusy = "正在输出图形...";
}  // namespace

CVekView::CVekView() {
  // Drawing between passes (a changed object, a rubber band) goes to the picture; the window
  // shows it at the next paint.
  ViewPicture().acquire = [this]() -> CDC* {
    // Before the first paint there is no picture to draw on, so the caller gets a null context.
    if (m_sceneBitmap.Width() == 0) return nullptr;
    // Attached anew on each call, because OnDraw may have created the picture again at another
    // size.
    m_memDC.Attach(&m_sceneBitmap);
    return &m_memDC;
  };
  // Only the window is invalidated and m_sceneStale stays as it was, so the next paint copies the
  // picture with the addition instead of redrawing the model.
  ViewPicture().release = [this](CDC*) { Invalidate(FALSE); };
  ViewPicture().flush = [this](CDC*) { Invalidate(FALSE); };
  // A DXF export is one redraw of the scene while the writer holds the file.
  DxfExportHooks().scenePass = [this] { DrawSceneForDxf(); };
}

// The hooks capture this view's pointer and live in global objects, so they must be cleared before
// the view is gone.
CVekView::~CVekView() {
  ViewPicture().acquire = nullptr;
  ViewPicture().release = nullptr;
  ViewPicture().flush = nullptr;
  DxfExportHooks().scenePass = nullptr;
}

void CVekView::DrawSceneForDxf() {
  // The scene is redrawn into the picture as the next paint would, without hidden lines so that
  // no element is dropped from the drawing; every routine of the pass writes its entities.
  SceneState& sc = Scene();
  // Saved here as well as in OnDraw: OnDraw is entered with the switch already at 0 and puts back
  // that 0, not the user's setting.
  const int depthWas = sc.depthBufferEnabled;
  sc.depthBufferEnabled = 0;
  const ViewRect& v = VekView().viewport;
  // At least one pixel each way, so that a view without a size still gives the pass a picture to
  // run on.
  CDib screen(std::max(v.right - v.left, 1), std::max(v.bottom - v.top, 1));
  CDC dc(&screen);
  // Without this an up-to-date picture would merely be copied, DrawModel would not run and no
  // entities would be written.
  m_sceneStale = true;
  OnDraw(&dc);
  sc.depthBufferEnabled = depthWas;
}

// To be called after a model change; a plain Invalidate would show the old picture again.
void CVekView::InvalidateScene() {
  m_sceneStale = true;
  Invalidate(TRUE);
}

// Reports the background as erased, since OnDraw covers the window with the picture; erasing first
// would only flicker.
BOOL CVekView::OnEraseBkgnd(CDC*) { return TRUE; }

// An unchanged size keeps the picture, and sizes arriving during print preview leave the screen's
// viewport alone. If the depth buffer can't be allocated, the view goes on without hidden-line
// removal.
void CVekView::OnSize(UINT, int cx, int cy) {
  const ViewRect& v = VekView().viewport;
  if (m_inPrintPreview || (cx == v.right - v.left && cy == v.bottom - v.top)) return;
  VekView().viewport = {0, 0, cx, cy};
  VekView().clip = VekView().viewport;
  m_sceneStale = true;
  if (Scene().depthBufferEnabled && !Depth().buffer.Allocate()) Scene().depthBufferEnabled = 0;
}

void CVekView::OnDraw(CDC* pDC) {
  SceneState& sc = Scene();
  VekViewState& view = VekView();
  const int depthWas = sc.depthBufferEnabled;
  if (depthWas) Depth().buffer.Clear();
  const bool printing = pDC->m_bPrinting;
  const ViewRect viewportWas = view.viewport;
  bool fast = false;
  if (printing) {
    // The page less a tenth of its width and height on every side; no hidden lines; lines and
    // texts black when the colour scheme asks.
    int w = pDC->GetDeviceCaps(HORZRES), h = pDC->GetDeviceCaps(VERTRES);
    // A page that is itself a bitmap gives its own size in place of the device's. For 1000 x 750
    // pixels the viewport becomes (100, 75)-(900, 675).
    if (CDib* page = pDC->GetDib()) w = page->Width(), h = page->Height();
    view.viewport = {w / 10, h / 10, w - w / 10, h - h / 10};
    sc.depthBufferEnabled = 0;
    view.clip = view.viewport;
    ViewColors().BlackenForPrinting();
  } else {
    CRect clip;
    pDC->GetClipBox(&clip);
    view.clip = {clip.left, clip.top, clip.right, clip.bottom};
    const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
    // While an operation of kind 18 has a point entered, the scene is drawn in the fast mode and
    // without the depth buffer; depthWas brings the switch back after the pass.
    if (op && op->kind == 18 && op->points > 0) fast = true, sc.depthBufferEnabled = 0;
  }
  const int vw = view.viewport.right - view.viewport.left, vh = view.viewport.bottom - view.viewport.top;
  // Printing and metafiles take the drawing commands directly; the screen goes through the
  // picture, redrawn only when stale.
  if (printing || m_drawDirect) {
    sc.dc = pDC;
    sc.printing = printing;
    DrawModel(*pDC, fast);
    sc.dc = nullptr;
    sc.printing = false;
  } else {
    if (m_sceneStale || m_sceneBitmap.Width() != vw || m_sceneBitmap.Height() != vh) {
      m_sceneBitmap.Create(std::max(vw, 1), std::max(vh, 1), (COLORREF)ViewColors().back);
      m_memDC.Attach(&m_sceneBitmap);
      sc.dc = &m_memDC;
      DrawModel(m_memDC, fast);
      sc.dc = nullptr;
      // These run only after a redraw and once the model is drawn, so the rubber band lies on top
      // of the scene in the fresh picture.
      if (ViewInput().sceneRedrawn) ViewInput().sceneRedrawn();
      if (ViewInput().drawRubberBand) ViewInput().drawRubberBand(m_memDC);
    }
    // Rows are copied from the top left corner, over the smaller of the two sizes, so neither
    // bitmap is overrun when they differ. Each row starts Width() 32-bit pixels after the last.
    if (CDib* target = pDC->GetDib()) {
      const int w = std::min(target->Width(), m_sceneBitmap.Width()),
                h = std::min(target->Height(), m_sceneBitmap.Height());
      for (int y = 0; y < h; ++y)
        std::memcpy(target->Bits() + size_t(y) * target->Width(),
                    m_sceneBitmap.Bits() + size_t(y) * m_sceneBitmap.Width(), sizeof(uint32_t) * size_t(w));
    }
  }
  if (printing) {
    // The viewport has to be back before the clip is set from it below, or the screen would keep
    // the page's rectangle as its clip.
    view.viewport = viewportWas;
    ViewColors().RestoreAfterPrinting();
  }
  view.clip = view.viewport;
  sc.depthBufferEnabled = depthWas;
  // The direct mode holds for a single pass; RecordScene must set it again for each recording.
  m_drawDirect = false;
  // A printed page leaves the picture untouched, so a pending redraw stays pending.
  if (!printing) m_sceneStale = false;
}

namespace {
// The viewport's size moved to the origin, used as the bounds of both kinds of metafile.
CRect ViewportFrame() {
  const ViewRect& v = VekView().viewport;
  return CRect(0, 0, v.right - v.left, v.bottom - v.top);
}
void ReportUnopened(const char* path) {
  CString t;
  t.Format("无法打开文件：%s", path ? path : "");
  UI().ShowMessageBox(t);
}
}  // namespace

// Runs one direct pass into the given context. OnDraw clears the stale mark although the picture
// was not redrawn, hence the mark is saved and put back.
void CVekView::RecordScene(CDC& dc) {
  m_drawDirect = true;
  const bool stale = m_sceneStale;
  OnDraw(&dc);
  m_sceneStale = stale;  // the picture on the screen is as it was
}

// With a null path the metafile stays in memory, otherwise it is written to the file. Failure to
// open or close is reported here and gives null; the caller must delete a handle it receives.
HENHMETAFILE CVekView::RecordMetafile(const char* path, const char* description) {
  CMetaFileDC dc;
  const CRect bounds = ViewportFrame();
  if (!dc.CreateEnhanced(nullptr, path, &bounds, description)) return ReportUnopened(path), nullptr;
  RecordScene(dc);
  HENHMETAFILE h = dc.Close();
  if (!h) UI().ShowMessageBox(CString(dc.LastError().c_str()));
  return h;
}

// Same contract as RecordMetafile: null after a reported failure, otherwise a handle the caller
// deletes.
HMETAFILE CVekView::RecordWinMetafile(const char* path) {
  CWinMetaFileDC dc;
  if (!dc.Create(nullptr, path, ViewportFrame())) return ReportUnopened(path), nullptr;
  RecordScene(dc);
  HMETAFILE h = dc.Close();
  if (!h) UI().ShowMessageBox(CString(dc.LastError().c_str()));
  return h;
}

int CVekView::CopyMetafile() {
  HMETAFILE h = RecordWinMetafile(nullptr);
  if (!h) return 0;
  const CRect frame = ViewportFrame();
  // The block carries the frame size ahead of the metafile bytes: for a 400 x 300 view it holds
  // 400 and 300, and the metafile starts at byte 16.
  int ok = OpenClipboard(m_hWnd) && EmptyClipboard() &&
           SetClipboardData(CF_METAFILEPICT, MetafilePictureBlock(*h, frame.Width(), frame.Height()));
  // CloseClipboard stands first so that it is called even when an earlier step failed; with the
  // operands swapped, a failure would skip it.
  ok = CloseClipboard() && ok;
  DeleteMetaFile(h);
  if (ok) UI().ShowStatusText(kDone);
  return ok;
}

int CVekView::OutputMetafile(const char* path, const char* description) {
  HENHMETAFILE h = RecordMetafile(path, description);
  if (!h) return 0;
  // The file was completed by Close in RecordMetafile; this frees only the handle.
  DeleteEnhMetaFile(h);
  return 1;
}

int CVekView::CopyEnhMetafile() {
  HENHMETAFILE h = RecordMetafile(nullptr, "EMF");
  if (!h) return 0;
  // The clipboard takes the metafile's bytes and owns them from now on.
  int ok = OpenClipboard(m_hWnd) && EmptyClipboard() && SetClipboardData(CF_ENHMETAFILE, std::move(h->bytes));
  ok = CloseClipboard() && ok;
  // The handle is still ours after its bytes were moved out, so it is deleted whether or not the
  // copy succeeded.
  DeleteEnhMetaFile(h);
  if (ok) UI().ShowStatusText(kDone);
  return ok;
}

// Returns 1 on success and 0 on failure, cancelling or an unknown command. Metafiles are recorded
// by a new pass, while BMP and GIF convert the existing picture.
int CVekView::ExportPicture(UINT command, const char* path) {
  if (!path || !*path) return 0;  // the dialog was cancelled: nothing happens
  UI().ShowStatusText(kBusy);
  int ok = 0;
  if (command == kCmdSaveBmp || command == kCmdSaveGif) {
    DibImage pic;
    // GIF holds at most 8 bits per pixel, so a deeper picture is reduced first; BMP keeps its
    // depth. The chain stops at the first failure, so nothing is written after a failed
    // conversion.
    ok = pic.FromBitmap(m_sceneBitmap) && (command == kCmdSaveBmp || pic.Bits() <= 8 || pic.ConvertDepth(8)) &&
         WritePictureFile(pic, path, command == kCmdSaveBmp ? 1 : 2);
    // Shown only for BMP and GIF, as the metafile recorders report their own failures.
    if (!ok) UI().ShowMessageBox("图形文件输出失败！");
  } else if (command == kCmdSaveEmf) {
    ok = OutputMetafile(path, "EMFfile");
  } else if (command == kCmdSaveWmf) {
    HMETAFILE h = RecordWinMetafile(path);
    ok = h != nullptr;
    DeleteMetaFile(h);
  }
  if (ok) UI().ShowStatusText(kDone);
  return ok;
}

namespace {
// Cancelling gives an empty string, which ExportPicture takes as nothing to do.
CString AskPath(const char* ext, const char* name, const char* filter, DWORD flags, CWnd* parent) {
  CFileDialog fd(FALSE, ext, name, flags, filter, parent);
  return fd.DoModal() == IDOK ? fd.GetPathName() : CString();
}
const DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
}  // namespace

void CVekView::OnSaveBmp() {
  ExportPicture(kCmdSaveBmp,
                AskPath("bmp", "图片1.bmp", "位图文件(*.bmp)|*.bmp||", kSaveFlags | OFN_ENABLESIZING, this));
}
void CVekView::OnSaveGif() {
  ExportPicture(kCmdSaveGif, AskPath("GIF", "图片1.GIF", "GIF格式文件(*.GIF)|*.GIF||", kSaveFlags, this));
}
void CVekView::OnSaveEmf() {
  ExportPicture(kCmdSaveEmf, AskPath("emf", "图片1.emf", "Window 增强型图元文件(*.emf)|*.emf||",
                                     kSaveFlags | OFN_ENABLESIZING, this));
}
void CVekView::OnCopyBitmap() {
  DibImage pic;
  // The main window owns the clipboard copy when there is one, otherwise this view does.
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  if (pic.FromBitmap(m_sceneBitmap) && pic.CopyToClipboard(main ? main->m_hWnd : m_hWnd)) UI().ShowStatusText(kDone);
}
void CVekView::OnSaveWmf() {
  ExportPicture(kCmdSaveWmf,
                AskPath("wmf", "图片1.wmf", "Window 图元文件(*.wmf)|*.wmf||", kSaveFlags | OFN_ENABLESIZING, this));
}
void CVekView::OnCopyEnhMetafile() { CopyEnhMetafile(); }
void CVekView::OnCopyMetafile() { CopyMetafile(); }
void CVekView::OnFilePrintPreview() {
  m_inPrintPreview = true;
  CView::OnFilePrintPreview();
}
void CVekView::OnFilePrint() { CView::OnFilePrint(); }
