// vekviewinput: the view's cursor, context menu and edge panning.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>

#include "base/clock.h"
#include "ui/menu.h"
#include "model/vekstore.h"
#include "view/scene.h"
#include "viewwindow/vekview.h"
#include "view/viewtransform.h"

// The running operation decides first. One that matches no case below falls through to the edge
// test, so edge cursors can appear during a command too.
int ViewCursorAt(const CRect& client, CPoint p, const ViewOperation* op, bool shiftOrControl, bool autoPan) {
  if (op && op->code != 0) {
    if (op->code == 12) return kCursorPan;
    if (op->code == 15) return kCursorZoom;
    if (op->code == 14) {
      // In a 900 x 600 client the centre is (450, 300), and the trackball shows for x strictly
      // between 150 and 750 and y strictly between 100 and 500.
      const double cx = (client.left + client.right) / 2.0, cy = (client.top + client.bottom) / 2.0;
      return std::fabs(p.x - cx) < client.Width() / 3.0 && std::fabs(p.y - cy) < client.Height() / 3.0
                 ? kCursorTrackball
                 : kCursorRotateAxis;
    }
    if (op->kind >= 12 && op->kind <= 15) return shiftOrControl ? kCursorAddSelection : kCursorCross;
  }
  if (!autoPan) return kCursorCross;
  // The height sets the band on all four sides. A 900 x 640 client gives 12 pixels (12.8
  // truncated): x <= 12 or x >= 888, y <= 12 or y >= 628.
  const int m = (int)(0.02 * client.Height());
  const int l = client.left + m, r = client.right - m, t = client.top + m, b = client.bottom - m;
  // On the inner rectangle's left or right edge the point belongs to that side's band, on its
  // top or bottom edge to that band.
  const bool left = p.x <= l, right = p.x >= r, top = p.y <= t, bottom = p.y >= b;
  // Corners must be tested before the sides, because a corner point has two flags set and a side
  // test would take it first.
  if (top && left) return kCursorTopLeft;
  if (top && right) return kCursorTopRight;
  if (bottom && left) return kCursorBottomLeft;
  if (bottom && right) return kCursorBottomRight;
  if (left) return kCursorLeftEdge;
  if (right) return kCursorRightEdge;
  if (top) return kCursorTopEdge;
  if (bottom) return kCursorBottomEdge;
  return kCursorCross;
}

std::vector<std::pair<UINT, CString>> ViewContextMenuItems(const ViewOperation* op, bool anySelected) {
  std::vector<std::pair<UINT, CString>> items;
  if (op && op->code != 0) {
    // The closing item appears from the third point on; exactly one of the two special items can
    // precede the exit item.
    if ((op->kind == 2 || op->kind == 14) && op->points > 2)
      items.push_back({kCmdCloseRegion, CString("结束区域定义") + "(&E)\tEnter"});
    else if (op->kind >= 12 && op->kind <= 15 && op->points == 0 && !op->areaToCallback && !op->callbackPerSelection &&
             op->hasCallback)
      items.push_back({kCmdApplySelection, "应用选择对象(&A)\tEnter"});
    items.push_back({kCmdExitOperation, "退出当前操作(&X)\tEsc"});
    return items;
  }
  items = {{kCmdDeselect, "取消被选对象的选中状态\tEsc"},
           {0, ""},
           {32958, "@平移拷贝所选对象"},
           {32959, "@螺旋式拷贝所选对象"},
           {32960, "@镜面拷贝所选对象"},
           {32946, "@平移移动所选对象"},
           {32947, "@螺旋式移动所选对象"},
           {0, ""},
           {32963, "@删除所选对象"},
           {32950, "@改变所选对象的图层"}};
  // Relies on the deselect item standing first in the list above; an item put before it would be
  // the one that stays.
  if (!anySelected) items.resize(1);
  return items;
}

namespace {
// What the edge panning keeps between idle calls (a new model starts it afresh).
struct AutoPanState {
  // Far outside any client area, so the first call counts as a movement and starts the timers
  // instead of measuring a rest from time 0.
  CPoint last{-100000, -100000};
  uint64_t restStart = 0, lastStep = 0;
};
}  // namespace

// Steps are paced by the clock, not by the number of calls, so it can be called as often as idle
// time allows. The result tells whether the cursor is in the band, even when no step was made.
bool AutoPanAtViewEdge(CPoint cursor) {
  const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
  if (!Model().project.autoPan || (op && op->kind == 18)) return false;
  const ViewRect& v = VekView().viewport;
  if (cursor.x < v.left || cursor.x >= v.right || cursor.y < v.top || cursor.y >= v.bottom) return false;
  const int m = (int)(0.02 * (v.bottom - v.top));
  const bool left = cursor.x <= v.left + m, right = cursor.x >= v.right - m;
  const bool top = cursor.y <= v.top + m, bottom = cursor.y >= v.bottom - m;
  if (!left && !right && !top && !bottom) return false;
  AutoPanState& s = Model().part<AutoPanState>();
  const uint64_t now = GetClock().NowMs();
  // One pixel of jitter still counts as resting. A larger move restarts both timers, so a cursor
  // just passing through the band does not pan.
  if (std::abs(cursor.x - s.last.x) > 1 || std::abs(cursor.y - s.last.y) > 1) {
    s.restStart = s.lastStep = now;
  } else {
    // Once the operation has points entered, the base is halved and panning starts sooner.
    const double base = op && op->points > 0 ? 500 : 1000;
    // The tiny addend keeps the division below from dividing by zero when the rest has only just
    // begun.
    const double rest = double(now - s.restStart) + 1e-10;
    // The wait between steps shrinks as the rest grows. With base 1000, a rest of 500 ms asks for
    // about 600 ms, so nothing moves yet; the first step can come at 548 ms, and after 700 ms the
    // wait is 428 ms. With base 500 the first can come at 388 ms.
    const double interval = std::trunc(base / rest * 300);
    if (double(now - s.lastStep) > interval) {
      ViewTransform& t = VekView().transform;
      // Model units per pixel, so the pixel steps below cover the same distance on screen at any
      // zoom.
      double u = 1 / t.PixelsPerUnit();
      // The centre of the current work plane against the model window (xMax, xMin, yMax, yMin).
      const int k = std::clamp(VekView().workPlaneKind - 1, 0, 2);
      double* c = t.centre[k];
      const double* w = t.window;
      int dx = 0, dy = 0;
      // A direction is taken only while the centre is more than 20 pixels short of the window's
      // limit on that side. Model y grows upward, so the top edge gives a positive dy.
      if (left && c[0] > w[1] - 20 * u) dx = -20;
      if (right && c[0] < w[0] + 20 * u) dx = 20;
      if (top && c[1] < w[2] + 20 * u) dy = 20;
      if (bottom && c[1] > w[3] - 20 * u) dy = -20;
      if (dx || dy) {
        // Lengthens the step with the rest: at 1100 ms with base 1000 the interval is 272, the
        // factor about 1.6 and the step about 32 pixels. The factor reaches its cap of 3 after
        // roughly 1.8 seconds.
        if (rest > interval) u *= std::min(3.0, 1 + 0.2 * (rest / interval - 1));
        c[0] += dx * u, c[1] += dy * u;
        if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
      }
      // Set even when the limits allowed no movement, so the next attempt waits a full interval as
      // well.
      s.lastStep = now;
    }
  }
  s.last = cursor;
  return true;
}

void CVekView::OnSetCursorAt(CPoint p, bool shiftOrControl) {
  if (m_inPrintPreview) return;
  CRect client;
  GetClientRect(&client);
  const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
  m_cursor = ViewCursorAt(client, p, op, shiftOrControl, Model().project.autoPan != 0);
}

LRESULT CVekView::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  // The window's own arrow during a print preview.
  if (m_inPrintPreview) return CView::DefWindowProc(WM_SETCURSOR, wParam, lParam);
  // WM_SETCURSOR carries no client point, so the place and keys kept by OnMouseMove are used.
  OnSetCursorAt(m_mouse, m_mouseShiftOrControl);
  AfxSetCursor((UINT)m_cursor);
  return TRUE;
}

void CVekView::OnMouseMove(UINT flags, CPoint p) {
  m_mouse = p;
  m_mouseShiftOrControl = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
  if (ViewInput().mouseMove) ViewInput().mouseMove(flags, p);
}

void CVekView::OnLButtonDown(UINT flags, CPoint p) {
  // A drag keeps the mouse until the button comes up, also when the cursor leaves the view.
  const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
  // The operation is read before leftDown runs, so this test sees the one running before the
  // press, not one the press starts.
  if (op && op->kind == 18) SetCapture();
  if (ViewInput().leftDown) ViewInput().leftDown(flags, p);
}

void CVekView::OnLButtonUp(UINT flags, CPoint p) {
  if (ViewInput().leftUp) ViewInput().leftUp(flags, p);
  // A drag ended under the button (Esc popped it) gives the mouse back too.
  if (GetCapture() == this) ReleaseCapture();
}

void CVekView::OnMButtonDown(UINT, CPoint p) {
  // An unset hook or a refused drag leaves both the cursor and the capture alone.
  if (!ViewInput().middleDown || !ViewInput().middleDown(p)) return;
  m_cursor = kCursorPan;
  SetCapture();
}

void CVekView::OnMButtonUp(UINT, CPoint p) {
  const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
  // Only a running pan drag is ended here; any other middle release is ignored.
  if (!op || op->kind != 18 || op->code != 12) return;
  if (GetCapture() == this) ReleaseCapture();
  if (ViewInput().middleUp) ViewInput().middleUp(p);
  InvalidateScene();
}

BOOL CVekView::OnMouseWheel(UINT, short delta, CPoint p) {
  VekView().transform.ZoomByWheel(delta, p.x, p.y);
  InvalidateScene();
  return TRUE;
}

void CVekView::OnKeyDown(UINT key, UINT, UINT) {
  if (key != VK_DELETE || !ViewInput().anySelected || !ViewInput().anySelected()) return;
  if (ViewInput().deleteSelection) ViewInput().deleteSelection();
  InvalidateScene();
}

void CVekView::OnContextMenu(CWnd*, CPoint) {
  const ViewOperation* op = ViewInput().current ? ViewInput().current() : nullptr;
  const bool selected = ViewInput().anySelected && ViewInput().anySelected();
  const std::vector<std::pair<UINT, CString>> items = ViewContextMenuItems(op, selected);
  // The menu's texts stay until the next menu (a menu keeps pointers to them).
  static std::vector<std::pair<UINT, CString>> kept;
  kept = items;
  std::vector<MenuItem> menu;
  // The pointers must come from kept, not from items, which dies on return, and kept must not
  // change while the menu is up.
  for (const auto& [id, text] : kept) menu.push_back({id, id ? text.GetString() : "", {}});
  // Tracked where the right button came up, the cursor's place.
  const UINT chosen = AfxGetBackend().TrackPopup(menu, -1, -1);
  CWnd* owner = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  // A result of 0 means no command was chosen, and nothing is sent.
  if (chosen && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM((int)chosen, 0), 0);
}

void CVekView::OnChar(UINT ch, UINT, UINT) {
  if (ViewInput().charTyped) ViewInput().charTyped(ch);
}
