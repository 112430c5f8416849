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

#include "app/PickStack.h"
#include "view/PostaScene.h"
#include "ui/afxwin.h"

class DibImage;

class CPostaView : public CView {
  DECLARE_DYNCREATE(CPostaView)
 public:
  CPostaView();
  ~CPostaView() override;
  void OnDraw(CDC* pDC) override;
  // The document changed (a job opened over another, a new one): the scene is drawn afresh, not
  // the last frame of the job before copied again.
  void OnUpdate(CView* sender, LPARAM hint, CObject* pHint) override;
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

  // The commands of the view's table (PostaCommands.h) before the message map; it stands with
  // the table in ViewCommands.cpp.
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // An object pick of one object, repeating, ending every running operation; `mask` the kinds
  // it picks. The completion of the code runs on every pick.
  void BeginPick(int code, int mask);
  // Drag tools: pan (3), zoom (5), rotation (1); each replaces a running one of the others.
  void BeginViewTool(int code);
  bool PickRunning(int code) const { return m_picks.Running(code); }
  // A point pick of `needed` model points (nodes under the cursor, or on the elevation platform
  // the elevation plane under it), repeating, ending every running operation.
  void BeginPointPick(int code, int needed, const char* prompt, std::function<void(const std::vector<double>&)> done);
  // The same, not repeating and stacked on what runs, replacing a running `replaces`: the
  // elevation through two (code 6) or three (7) points.
  void BeginElevationPick(int code, int needed, const char* prompt, int replaces);
  // The screen-point tools: zoom to a window (code 4; replaces a running drag tool) and the
  // directed move between two points (code 2; stacks). Neither repeats.
  void BeginScreenTool(int code);
  // A screen window (two corners), repeating.
  void BeginWindowPick(int code, const char* prompt, std::function<void(int, int, int, int)> done);
  PickStack& Picks() { return m_picks; }
  // The working platform changed (the panel's platform list follows it).
  void PlatformChanged();
  std::function<void()> onPlatformChanged;
  // The view's window changed its size (the panel over its corner follows it).
  std::function<void()> onResized;
  // The object picks' completions; a test may replace the hand-over to the curve viewer.
  void CompletePick(int code, const std::vector<int>& numbers, const std::vector<int>& kinds);
  std::function<void(int node)> onTracelNode;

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
  // 32883, 32886, 32887, 32896: the view's bitmap as a BMP, GIF, PNG or JPG file; 32897: the
  // frames of the last animation as an animated GIF (enabled while there are frames). Each asks
  // for the file first, proposing the command's default name.
  void OnSavePicture(UINT id);
  void OnUpdateSaveAnimatedGif(CCmdUI* pCmdUI);
  void OnDestroy();
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonUp(UINT flags, CPoint p);
  // The middle button: a pan for as long as it is held (the drag of code 3).
  void OnMButtonDown(UINT flags, CPoint p);
  void OnMButtonUp(UINT flags, CPoint p);
  void OnMouseMove(UINT flags, CPoint p);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  // The cursor of the running operation (PickCursor); the arrow while nothing runs.
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

 public:
  // WM_USER + 1 (Esc, the Cancel of Posta's modeless windows): a playing animation stops; else an
  // operation without input ends ("当前操作被取消") and one with input starts over; with none
  // running, every picked node and element is unpicked.
  LRESULT OnCancelOperation(WPARAM wParam, LPARAM lParam);

 protected:
  // 32884 and 32885: the frame as an enhanced metafile on the clipboard or in a file.
  void OnCopyMetafile();
  void OnExportMetafile();
  void OutputMetafile(const CString& path);
  DECLARE_MESSAGE_MAP()

 private:
  // The drag operation of a view tool (pan 3, zoom 5, rotation 1), repeating, with its step.
  PickOperation ViewTool(int code);
  PostaScene m_scene;
  bool m_failed = false;                     // no rendering context: the view stays empty
  std::unique_ptr<DibImage> m_framePicture;  // the animation frame shown while playback runs
  int m_shownFrame = 0;
  int m_drawnWidth = 0, m_drawnHeight = 0;  // the size of the last frame drawn on the screen
  uint8_t m_metafileOutput = 0;             // the next OnDraw records the frame onto its metafile DC
  uint8_t m_printViaBitmap = 0;             // the page being printed renders into the bitmap
  uint8_t m_printPreview = 0;               // a print preview is running
  PickStack m_picks;
};

// The point of the elevation plane under a window pixel of the last frame; false when the ray
// runs parallel to the plane.
bool PointOnElevation(int x, int y, double* at);

enum { ID_PLAY_ANIMATION = 32797, ID_STOP_ANIMATION = 32799 };

// The view's cursor resources: object and point picks, the directed move, the pan (also the
// middle button's), the window zoom, the rotation about the screen normal (a drag from outside
// the viewport's middle) and about an axis in the screen (from inside), the real-time zoom.
enum {
  kCursorPick = 132,
  kCursorDirectedMove = 133,
  kCursorPan = 141,
  kCursorZoomWindow = 144,
  kCursorRotateScreen = 145,
  kCursorRotateFree = 147,
  kCursorZoomDrag = 148
};
// The cursor of a running operation's code; nearCentre: the cursor lies in the viewport's middle
// (NearViewportCentre's test), which only the rotation (code 1) tells apart.
UINT PickCursor(int code, bool nearCentre);
