// vekview: CVekView, the one view of Vek's document. It keeps the scene in an off-screen
// picture and redraws it (the model drawing pass, drawmodel.h) only when the picture is stale:
// after InvalidateScene, a resize or construction. It prints the scene on a page, exports the
// last painted picture as BMP or GIF (or to the clipboard) and the scene as a metafile (enhanced
// or Windows, to a file or the clipboard), chooses
// the cursor, builds the context menu, and pans the view while the cursor rests at its edge.
//
// The view routes mouse input to the current input operation of the prompt bar; what that
// operation is, the view learns through ViewInputHooks (set by the prompt bar; unset: none).
//
// CVekView.cpp implements the drawing, printing and export; vekviewinput.cpp the cursor, the
// context menu and the edge panning.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/CDib.h"
#include "gdi/metafile.h"
#include "gdi/winmetafile.h"
#include "model/vekstore.h"
#include "ui/afxwin.h"
#include "viewwindow/viewinputhooks.h"

// Command and resource ids of the view.
enum VekViewCommand : UINT {
  kCmdExitOperation = 32841,
  kCmdDeselect = 295,
  kCmdCloseRegion = 32799,
  kCmdApplySelection = 32803,
  kCmdSaveBmp = 32998,
  kCmdCopyBitmap = 33000,
  kCmdSaveGif = 33017,
  kCmdCopyEnhMetafile = 33001,
  kCmdCopyMetafile = 33002,
  kCmdSaveWmf = 33003,
  kCmdSaveEmf = 33004,
  kCmdPrint = 57607,
  kCmdPrintDirect = 57608,
  kCmdPrintPreview = 57609,
};

// Cursor resources: edges and corners, cross, pan hand, add to selection, zoom, rotations.
enum VekViewCursor : int {
  kCursorRightEdge = 138,
  kCursorLeftEdge = 139,
  kCursorTopEdge = 140,
  kCursorBottomEdge = 141,
  kCursorTopRight = 142,
  kCursorTopLeft = 143,
  kCursorBottomLeft = 144,
  kCursorBottomRight = 145,
  kCursorCross = 146,
  kCursorPan = 209,
  kCursorAddSelection = 318,
  kCursorZoom = 354,
  kCursorTrackball = 355,
  kCursorRotateAxis = 356,
};

// The cursor over the client rectangle at a point: by the operation (code 12 pan, 15 zoom, 14
// trackball inside the middle third or rotation about the viewing axis outside it, selections
// the cross or, with Shift or Control, the add cursor); otherwise with edge panning on the edge
// or corner cursor of the band of trunc(0.02 x height) pixels along the client's edges, else the
// cross. A point exactly on the inner rectangle's left or right edge is in the side band.
int ViewCursorAt(const CRect& client, CPoint p, const ViewOperation* op, bool shiftOrControl, bool autoPan);

// The context menu's items (command, text) for the current operation or, without one, the
// selection menu (only its first item when nothing is selected). Separators have command 0.
std::vector<std::pair<UINT, CString>> ViewContextMenuItems(const ViewOperation* op, bool anySelected);

// Edge panning, called by the idle handler on every idle call with the cursor's client point:
// while the cursor rests in the edge band (pan on, no drag running, inside the viewport), the
// work plane's centre steps 20 pixels toward that edge, faster the longer it rests (up to 60
// pixels a step), within the model window. True while the cursor is in the band.
bool AutoPanAtViewEdge(CPoint cursor);

class CVekView : public CView {
  DECLARE_DYNCREATE(CVekView)
 public:
  CVekView();
  ~CVekView() override;

  // The scene must be redrawn: the whole window is invalidated.
  void InvalidateScene();
  void OnDraw(CDC* pDC) override;
  // The picture as last painted, read by the tests that probe what the view shows.
  const CDib& SceneBitmap() const { return m_sceneBitmap; }
  bool IsSceneStale() const { return m_sceneStale; }
  // Message boxes clear it while they are up, so repaints only copy the existing picture.
  void SetSceneStale(bool stale) { m_sceneStale = stale; }

  // Picture export after the save dialog: 32998 BMP, 33017 GIF (8 bits per pixel), 33004 EMF,
  // 33003 WMF. 1 when written; 0 for an empty path (the dialog was cancelled) or a failure
  // (reported).
  int ExportPicture(UINT command, const char* path);
  // 33001: the scene recorded as an enhanced metafile in memory (description "EMF") and put on
  // the clipboard; 1 when done.
  int CopyEnhMetafile();
  // 33002: the scene recorded as a Windows metafile in memory and put on the clipboard as a
  // metafile picture over the viewport (gdi/winmetafile.h); 1 when done.
  int CopyMetafile();
  // The cursor last chosen by OnSetCursor.
  int m_cursor = kCursorCross;
  // Where the mouse last moved over the view, and whether Shift or Control was down then: the
  // cursor is chosen for that place.
  CPoint m_mouse{0, 0};
  bool m_mouseShiftOrControl = false;
  bool m_inPrintPreview = false;

  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  // Chooses the cursor for a client point (the handler of WM_SETCURSOR with the cursor there).
  void OnSetCursorAt(CPoint p, bool shiftOrControl);
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnMouseMove(UINT flags, CPoint p);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonUp(UINT flags, CPoint p);
  // The middle button pans the view in the middle of any command (the pan hand while it drags).
  void OnMButtonDown(UINT flags, CPoint p);
  void OnMButtonUp(UINT flags, CPoint p);
  // The wheel zooms about the cursor: the model point under it stays under it.
  BOOL OnMouseWheel(UINT flags, short delta, CPoint p);
  // The Delete key with anything selected deletes the selection.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // The context menu of the current operation, or of the selection when none runs; the item
  // chosen goes to the main frame as its command.
  void OnContextMenu(CWnd* wnd, CPoint p);
  // Every typed character goes to the command line.
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSaveBmp();
  void OnSaveGif();
  void OnCopyBitmap();
  void OnSaveEmf();
  void OnSaveWmf();
  void OnCopyEnhMetafile();
  void OnCopyMetafile();
  void OnFilePrintPreview();
  void OnFilePrint();

 protected:
  void OnEndPrinting(CDC* pDC) override { m_inPrintPreview = false; }
  // The scene as drawing commands in an enhanced metafile (file or memory); null, reported, on
  // failure.
  HENHMETAFILE RecordMetafile(const char* path, const char* description);
  // The same for a file; 1 when written.
  int OutputMetafile(const char* path, const char* description);
  // The scene as drawing commands in a Windows metafile (file or memory); null, reported, on
  // failure.
  HMETAFILE RecordWinMetafile(const char* path);
  // The scene drawn into a recording context: drawing commands, not the picture.
  void RecordScene(CDC& dc);
  // The export's drawing pass: the scene redrawn while the DXF writer holds the file.
  void DrawSceneForDxf();
  CDC m_memDC;
  CDib m_sceneBitmap;
  bool m_sceneStale = true;
  bool m_drawDirect = false;
  DECLARE_MESSAGE_MAP()
};
