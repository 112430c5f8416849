// PostaView: the scene bitmap of the open job on the screen.
#include "PostaView.h"

#include <cstring>

#include "DxfExport.h"
#include "ModelStore.h"
#include "PictureExport.h"
#include "ResultDisplay.h"

IMPLEMENT_DYNCREATE(CPostaView, CView)

BEGIN_MESSAGE_MAP(CPostaView, CView)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_COMMAND(kCmdExportDxf, OnExportDxf)
  ON_COMMAND(kCmdCopyBitmap, OnCopyBitmap)
END_MESSAGE_MAP()

CPostaView::CPostaView() {
  m_scene.onInvalidate = [this] {
    if (m_hWnd) Invalidate();
  };
  SetResultView(&m_scene);
}

CPostaView::~CPostaView() {
  if (&TheResultView() == &m_scene) SetResultView(nullptr);
}

void CPostaView::InvalidateScene() { m_scene.InvalidateScene(); }

void CPostaView::OnSize(UINT type, int cx, int cy) {
  if (cx > 0 && cy > 0) m_scene.InvalidateScene();
}

void CPostaView::OnDraw(CDC* pDC) {
  CDib* target = pDC->GetDib();
  if (!target) return;
  const int w = target->Width(), h = target->Height();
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
