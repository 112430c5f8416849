// CPostaView: Posta's view window. It draws the scene of the open job into the off-screen
// bitmap when something asked for a new frame (InvalidateScene, a new size) and otherwise copies
// the bitmap of the last frame to the window.
#pragma once

#include "PostaScene.h"
#include "ui/afxwin.h"

class CPostaView : public CView {
  DECLARE_DYNCREATE(CPostaView)
public:
  CPostaView();
  ~CPostaView() override;
  void OnDraw(CDC* pDC) override;
  // The scene changed: the next paint draws a new frame.
  void InvalidateScene();
  PostaScene& Scene() { return m_scene; }

protected:
  BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  // 228: the view as a DXF drawing (the next frame writes it); 32882: the view's bitmap on the
  // clipboard.
  void OnExportDxf();
  void OnCopyBitmap();
  DECLARE_MESSAGE_MAP()

private:
  PostaScene m_scene;
  bool m_failed = false;  // no rendering context: the view stays empty
};
