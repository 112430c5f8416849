// CPostaView: Posta's view window. It draws the scene of the open job into the off-screen
// bitmap when something asked for a new frame (InvalidateScene, a new size) and otherwise copies
// the bitmap of the last frame to the window.
//
// Animation playback runs on timer 1 of the view: each tick shows the next frame file of the
// last animation (the order of NextAnimationFrame) stretched over the viewport, and sets the
// timer again to the display option timeG (ms); the timer is one-shot per tick, so slow drawing
// never piles up ticks. The model is not drawn while an animation plays.
#pragma once

#include <memory>

#include "PostaScene.h"
#include "ui/afxwin.h"

class DibImage;

class CPostaView : public CView {
  DECLARE_DYNCREATE(CPostaView)
public:
  CPostaView();
  ~CPostaView() override;
  void OnDraw(CDC* pDC) override;
  // The scene changed: the next paint draws a new frame.
  void InvalidateScene();
  PostaScene& Scene() { return m_scene; }
  // The frame number of the picture the last tick loaded (0 before any, or when it could not be
  // loaded).
  int ShownFrame() const { return m_shownFrame; }

  // 32797 "播放动画": playback from frame 1; 32799 "停止 ESC": stop.
  void OnPlayAnimation();
  void OnUpdatePlayAnimation(CCmdUI* pCmdUI);
  void OnStopAnimation();
  void OnUpdateStopAnimation(CCmdUI* pCmdUI);
  void OnTimer(UINT_PTR id);

  // The print job renders through the bitmap (hidden-line drawing or a contour at its start).
  bool PrintViaBitmap() const { return m_printViaBitmap != 0; }
  // A print preview is running (57609 until the preview ends).
  bool InPrintPreview() const { return m_printPreview != 0; }

protected:
  BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  // Printing: the page's frame through the bitmap when hidden-line drawing is on or a stress
  // contour is shown, else GDI's wire frame straight onto the page. The end of a print or
  // preview asks the window for a new frame.
  void OnBeginPrinting(CDC* pDC) override;
  void OnEndPrinting(CDC* pDC) override;
  // 57609: the preview takes its bitmap width from the window and keeps resizing from asking
  // for a new frame.
  void OnPrintPreview();
  // 228: the view as a DXF drawing (the next frame writes it); 32882: the view's bitmap on the
  // clipboard.
  void OnExportDxf();
  void OnCopyBitmap();
  void OnDestroy();
  // 32884 and 32885: the frame as an enhanced metafile on the clipboard or in a file.
  void OnCopyMetafile();
  void OnExportMetafile();
  void OutputMetafile(const CString& path);
  DECLARE_MESSAGE_MAP()

private:
  PostaScene m_scene;
  bool m_failed = false;  // no rendering context: the view stays empty
  std::unique_ptr<DibImage> m_framePicture;  // the animation frame shown while playback runs
  int m_shownFrame = 0;
  uint8_t m_metafileOutput = 0;  // the next OnDraw records the frame onto its metafile DC
  uint8_t m_printViaBitmap = 0;  // the page being printed renders into the bitmap
  uint8_t m_printPreview = 0;    // a print preview is running
};

enum { ID_PLAY_ANIMATION = 32797, ID_STOP_ANIMATION = 32799 };
