// PostaView: the scene bitmap of the open job on the screen.
#include "PostaView.h"

#include <cstring>

#include "Animation.h"
#include "DxfExport.h"
#include "MetafileExport.h"
#include "ModelStore.h"
#include "PictureExport.h"
#include "ResultDisplay.h"
#include "Settings.h"
#include "gifcoder.h"

IMPLEMENT_DYNCREATE(CPostaView, CView)

BEGIN_MESSAGE_MAP(CPostaView, CView)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_COMMAND(kCmdExportDxf, OnExportDxf)
  ON_COMMAND(kCmdCopyBitmap, OnCopyBitmap)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_COMMAND(ID_PLAY_ANIMATION, OnPlayAnimation)
  ON_UPDATE_COMMAND_UI(ID_PLAY_ANIMATION, OnUpdatePlayAnimation)
  ON_COMMAND(ID_STOP_ANIMATION, OnStopAnimation)
  ON_UPDATE_COMMAND_UI(ID_STOP_ANIMATION, OnUpdateStopAnimation)
  ON_COMMAND(kCmdCopyMetafile, OnCopyMetafile)
  ON_COMMAND(kCmdExportMetafile, OnExportMetafile)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreview)
END_MESSAGE_MAP()

namespace {
// The timer of the playback, and its first interval after 32797.
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT kFirstTick = 10;
}  // namespace

CPostaView::CPostaView() {
  m_scene.onInvalidate = [this] {
    if (m_hWnd) Invalidate();
  };
  // The result display has written an animation's frames: play them.
  m_scene.onPlay = [this] {
    if (m_hWnd) PostMessage(WM_COMMAND, ID_PLAY_ANIMATION);
  };
  SetResultView(&m_scene);
}

CPostaView::~CPostaView() {
  if (m_hWnd) KillTimer(kAnimationTimer);
  if (&TheResultView() == &m_scene) SetResultView(nullptr);
}

void CPostaView::InvalidateScene() { m_scene.InvalidateScene(); }

void CPostaView::OnSize(UINT type, int cx, int cy) {
  if (cx > 0 && cy > 0 && !m_printPreview) m_scene.InvalidateScene();
}

void CPostaView::OnBeginPrinting(CDC* pDC) {
  m_printViaBitmap = PostaSettings().options.hide || TheResultDisplay().stress.kind != 0 ? 1 : 0;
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
  if (m_scene.NeedsRebuild() || m_scene.Bitmap().Width() != w || m_scene.Bitmap().Height() != h)
    m_scene.Render(w, h);
  const CDib& b = m_scene.Bitmap();
  if (b.Width() == w && b.Height() == h)
    std::memcpy(target->Bits(), b.Bits(), sizeof(uint32_t) * size_t(w) * size_t(h));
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
  CFileDialog fd(FALSE, kEmfDialogExtension, kEmfDefaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                 kEmfDialogFilter, this);
  if (fd.DoModal() != IDOK) return;
  OutputMetafile(fd.GetPathName());
}
