// PickStack: the pick operations of Posta's view. The top operation takes the mouse input:
// object picks (kind 2) take the nearest node or element of the hover mask, drags (13) and the
// rotation (14) report every step from the previous point, point picks (1) collect model points.
// Esc pops the top; the idle prompt returns when the stack empties.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/CString.h"
#include "gdi/CDC.h"
#include "msg/CWnd.h"

struct PickOperation {
  int code = 0;
  int kind = 2;  // 1 points, 2 objects, 11 two screen points, 12 window, 13 drag, 14 rotation
  int needed = 1;
  bool repeat = true;
  int mask = 0;        // hover kinds (InfoText.h) of this operation
  std::string prompt;  // its own prompt; empty: by kind
  // Completion: numbers and kind bits (kind 2), or the window points (x1, y1, x2, y2) of a drag.
  std::function<void(const std::vector<int>& numbers, const std::vector<int>& kinds)> done;
  std::function<void(int x1, int y1, int x2, int y2)> drag;
  // Completion of a point pick: the model points, three coordinates each.
  std::function<void(const std::vector<double>& points)> pointsDone;
  // Progress.
  int count = 0;
  std::vector<int> numbers, kinds;
  std::vector<double> points;
  int x[2] = {0, 0}, y[2] = {0, 0};
  // The last cursor position seen while the operation is on top (its rubber band's free end).
  int mouseX = 0, mouseY = 0;
};

// "可采用各种方式进行各种操作，操作过程中按ESC可以退出。如需帮助，请按F1键"
extern const char* const kIdlePrompt;
// "没有捕捉到任何对象"
extern const char* const kNothingPicked;

class PickStack {
 public:
  // 1 when pushed; 0 when the top has the same code (a repeating top is popped: the command
  // toggles its tool off). replace: op takes the top's place; endAll: every running one ends first.
  int Push(PickOperation op, bool replace, bool endAll);
  void Pop();
  void EndAll();
  // The top operation drops the input it has and starts over.
  void RestartTop();
  const PickOperation* Top() const { return m_ops.empty() ? nullptr : &m_ops.back(); }
  int GetCurrentCode() const { return m_ops.empty() ? 0 : m_ops.back().code; }
  bool Running(int code) const;
  size_t Depth() const { return m_ops.size(); }
  // Input to the top operation.
  void AddObject(int number, int kind);
  void AddWindowPoint(int x, int y);
  void AddPoint(const double* p);
  // The end of a drag (button released): a repeating drag starts again, another is popped.
  void EndDrag();
  // The cursor moved: the top's rubber band follows it. True when the band changed.
  bool MoveMouse(int x, int y);
  // The top operation's rubber band, drawn in XOR with a white pen (dotted; solid for the
  // rotation) so that drawing it twice leaves the picture as it was: points picked so far to the
  // cursor (kind 1, through `project`), a line (11) or a rectangle (12) from the first point to
  // the cursor, the rotation's circles around the viewport centre (14). Nothing for objects,
  // drags and an operation without input yet (the rotation excepted).
  void DrawTopBand(CDC* dc, const int viewport[4], const std::function<void(const double*, int&, int&)>& project) const;
  // The prompt of the top, or the idle text.
  CString Prompt() const;
  // Called with the prompt whenever it changes; and when the stack empties.
  std::function<void(const CString&)> onPrompt;
  std::function<void()> onEmpty;

 private:
  void Complete();
  void UpdatePrompt();
  std::vector<PickOperation> m_ops;
};

// The nearest pickable object of the mask to the window point (x, y) within `radius` pixels,
// searched over the window positions of the last drawing pass: nodes at their position, members
// by the foot of the perpendicular on their screen segment (middle 80 % only), elements by their
// label anchor. 1 with number and kind bit, 0 when nothing lies close enough.
// (atX, atY) get the mark's point: the node, the foot on the member, the anchor.
int FindPickTarget(int mask, int x, int y, int radius, int& number, int& kind, int* atX = nullptr, int* atY = nullptr);

// The hover target: while an operation wants objects or points, the object of its kinds nearest
// to the cursor is marked (a circle with a cross and the kind's name beside it, XOR-drawn over
// the frame) and a left click takes it. The search runs on mouse moves, at most once per 100 ms
// (up to 10000 nodes) to 200 ms (above 50000), and not while the cursor stays within 5 pixels
// of the mark.
struct HoverTarget {
  int mask = 0;  // kinds that may be marked; 0: hovering off
  int id = 0, kind = 0;
  int x = 0, y = 0;  // the mark's window point
  bool wanted = false;
  uint64_t lastSearch = 0;
  bool searched = false;
  // A mouse move to (x, y); `radius` the search radius (60, or 10 for a point pick on the
  // elevation). force: search now whatever the time (a click). True when the mark changed.
  bool Update(int x, int y, int radius, bool force = false);
  void Show() { wanted = true; }
  void Hide() { wanted = false; }
  // 1 with the marked object's number and kind (and the mark hidden), 0 when nothing is marked.
  int Take(int& number, int& kindBit);
  // The mark on the DC (XOR), nothing when not wanted.
  void Draw(CDC* dc) const;
};
HoverTarget& TheHoverTarget();
