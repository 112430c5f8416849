// PickStack: the view's pick operations and the search of the object under the cursor.
#include "app/PickStack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/WindowStack.h"
#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "doc/Settings.h"
#include "base/clock.h"

// Keeps a stack of running pick operations and finds the object nearest to the cursor. Input goes
// to the top operation, which counts it up to the number it needs, hands it to its callback and
// then starts again or is popped. Pushing and popping also set the kinds the shared hover target
// may mark, so the two have to change together. The hover target runs the search and holds the
// marked object until a click takes it. Bands and marks are drawn in XOR, so a second drawing
// removes them only while their coordinates are unchanged.
const char* const kIdlePrompt = "可采用各种方式进行各种操作，操作过程中按ESC可以退出。如需帮助，请按F1键";
const char* const kNothingPicked = "没有捕捉到任何对象";

namespace {

// White lines XOR-ed onto the picture, figures unfilled, text without a background: drawing the
// same thing twice leaves the picture as it was, so a band or a mark is taken away by drawing it
// again. The device context gets its pen, brush and modes back when this goes.
class XorWhite {
 public:
  XorWhite(CDC* dc, int penStyle) : m_dc(dc), m_pen(penStyle, 1, RGB(255, 255, 255)) {
    m_none.m_null = true;
    m_oldPen = dc->SelectObject(&m_pen);
    m_oldBrush = dc->SelectObject(&m_none);
    m_oldRop = dc->SetROP2(R2_XORPEN);
    m_oldBk = dc->SetBkMode(TRANSPARENT);
  }
  // Runs before the member pen and brush are destroyed, so the device context no longer holds them
  // when they go.
  ~XorWhite() {
    m_dc->SetBkMode(m_oldBk);
    m_dc->SetROP2(m_oldRop);
    m_dc->SelectObject(m_oldBrush);
    m_dc->SelectObject(m_oldPen);
  }
  // A copy would put the old pen, brush and modes back a second time.
  XorWhite(const XorWhite&) = delete;
  XorWhite& operator=(const XorWhite&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CBrush m_none;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  int m_oldRop = 0, m_oldBk = 0;
};

}  // namespace

// With the same code on top and no replace, the new operation is dropped and 0 comes back whether
// or not the top was popped.
int PickStack::Push(PickOperation op, bool replace, bool endAll) {
  if (!m_ops.empty() && m_ops.back().code == op.code && !replace) {
    if (m_ops.back().repeat) Pop();
    return 0;
  }
  // EndAll closes the windows and calls onEmpty before the new operation is in place. If that
  // leaves the stack empty, replace has nothing to overwrite and the operation is pushed.
  if (endAll && !m_ops.empty()) EndAll();
  op.count = 0;
  if (replace && !m_ops.empty())
    m_ops.back() = std::move(op);
  else
    m_ops.push_back(std::move(op));
  // The hover mark follows the top operation's kinds (objects and points only).
  HoverTarget& h = TheHoverTarget();
  h.Hide();
  // Kinds 11 to 14 work on bare screen positions, so they switch hovering off with mask 0.
  h.mask = m_ops.back().kind < 10 ? m_ops.back().mask : 0;
  UpdatePrompt();
  return 1;
}

// The operation underneath kept its own count and input, so it goes on where it was interrupted,
// with its own hover kinds.
void PickStack::Pop() {
  if (m_ops.empty()) return;
  m_ops.pop_back();
  HoverTarget& h = TheHoverTarget();
  h.Hide();
  h.mask = !m_ops.empty() && m_ops.back().kind < 10 ? m_ops.back().mask : 0;
  if (m_ops.empty()) {
    WindowStack::CloseWindows();
    if (onEmpty) onEmpty();
  }
  // Comes after onEmpty, so the prompt shown fits the stack as that callback leaves it.
  UpdatePrompt();
}

void PickStack::EndAll() {
  // Remembered before clearing: on a stack already empty no windows are closed and onEmpty is not
  // called.
  const bool had = !m_ops.empty();
  m_ops.clear();
  TheHoverTarget().Hide();
  TheHoverTarget().mask = 0;
  if (had) {
    WindowStack::CloseWindows();
    if (onEmpty) onEmpty();
  }
  UpdatePrompt();
}

void PickStack::RestartTop() {
  if (m_ops.empty()) return;
  PickOperation& op = m_ops.back();
  op.count = 0, op.numbers.clear(), op.kinds.clear(), op.points.clear();
  UpdatePrompt();
}

bool PickStack::Running(int code) const {
  for (const PickOperation& op : m_ops)
    if (op.code == code) return true;
  return false;
}

// With needed 2, the first object only raises the count and renews the prompt; the second one runs
// Complete.
void PickStack::AddObject(int number, int kind) {
  if (m_ops.empty()) return;
  PickOperation& op = m_ops.back();
  op.numbers.push_back(number);
  op.kinds.push_back(kind);
  if (++op.count < op.needed) return UpdatePrompt();
  Complete();
}

void PickStack::AddWindowPoint(int x, int y) {
  if (m_ops.empty()) return;
  PickOperation& op = m_ops.back();
  if (op.kind == 13 || op.kind == 14) {
    // A drag reports every step of more than 2 pixels from the previous point.
    if (op.count == 0 || std::abs(x - op.x[0]) > 2 || std::abs(y - op.y[0]) > 2) {
      // The count is 0 or 1 here, because a finished step sets it back to 1. The first point is
      // only the anchor. From anchor (100,100), a move to (102,101) is ignored, while (103,101)
      // reports a step and becomes the new anchor. Slow moves are not lost, since the anchor stays
      // until the distance is large enough.
      op.x[op.count] = x, op.y[op.count] = y;
      ++op.count;
    }
    if (op.count > 1) {
      if (op.drag) op.drag(op.x[0], op.y[0], op.x[1], op.y[1]);
      op.x[0] = op.x[1], op.y[0] = op.y[1];
      op.count = 1;
    }
    return;
  }
  // There is room for two points only. For a window with needed 2, the first click stores one
  // corner and the second passes both to the drag callback.
  if (op.count < 2) op.x[op.count] = x, op.y[op.count] = y;
  if (++op.count < op.needed) return UpdatePrompt();
  if (op.drag) op.drag(op.x[0], op.y[0], op.x[1], op.y[1]);
  if (op.repeat)
    op.count = 0, UpdatePrompt();
  else
    Pop();
}

void PickStack::AddPoint(const double* p) {
  if (m_ops.empty()) return;
  PickOperation& op = m_ops.back();
  op.points.insert(op.points.end(), p, p + 3);
  if (++op.count < op.needed) return UpdatePrompt();
  // The points and the callback are copied out because Pop destroys the operation they belong to.
  // The callback runs last, when the stack is settled, so it may push or pop.
  const std::vector<double> points = op.points;
  const auto done = op.pointsDone;
  op.points.clear(), op.count = 0;
  if (op.repeat)
    UpdatePrompt();
  else
    Pop();
  if (done) done(points);
}

void PickStack::EndDrag() {
  if (m_ops.empty()) return;
  PickOperation& op = m_ops.back();
  if (op.kind != 13 && op.kind != 14) return;
  // Count 0 makes the next point a fresh anchor; otherwise the way from the release to the next
  // press would be reported as a step.
  if (op.repeat)
    op.count = 0;
  else
    Pop();
}

bool PickStack::MoveMouse(int x, int y) {
  if (m_ops.empty()) return false;
  PickOperation& op = m_ops.back();
  if (op.mouseX == x && op.mouseY == y) return false;
  // Stored even when no band is visible yet, so the band's free end is right as soon as the first
  // point is picked.
  op.mouseX = x, op.mouseY = y;
  return op.kind == 14 || ((op.kind == 1 || op.kind == 11 || op.kind == 12) && op.count > 0);
}

void PickStack::DrawTopBand(CDC* dc, const int viewport[4],
                            const std::function<void(const double*, int&, int&)>& project) const {
  if (m_ops.empty()) return;
  const PickOperation& op = m_ops.back();
  if (op.kind == 2 || op.kind == 13 || (op.kind != 14 && op.count == 0)) return;
  const XorWhite xor_(dc, op.kind == 14 ? PS_SOLID : PS_DOT);
  switch (op.kind) {
    case 1:
      // The picked points are kept in model coordinates and projected at each drawing. A second
      // drawing erases the first only with the same points, cursor and projection.
      for (int i = 0; i < op.count; ++i) {
        int x = 0, y = 0;
        project(&op.points[size_t(3 * i)], x, y);
        if (i == 0)
          dc->MoveTo(x, y);
        else
          dc->LineTo(x, y);
      }
      dc->LineTo(op.mouseX, op.mouseY);
      break;
    case 11:
      dc->MoveTo(op.x[0], op.y[0]);
      dc->LineTo(op.mouseX, op.mouseY);
      break;
    case 12:
      // Rectangle leaves out its right and bottom edge, hence the +1; min and max allow the window
      // to be drawn in any direction. From (50,40) to (20,90) it becomes (20,40,51,91).
      dc->Rectangle(std::min(op.x[0], op.mouseX), std::min(op.y[0], op.mouseY), std::max(op.x[0], op.mouseX) + 1,
                    std::max(op.y[0], op.mouseY) + 1);
      break;
    case 14: {
      const int cx = (viewport[0] + viewport[2]) / 2, cy = (viewport[1] + viewport[3]) / 2;
      // The smaller side sets the sizes, so the circle fits a narrow view. A 900 by 450 viewport
      // gives m = 450, a radius of 150 and small handle circles of radius 10.
      const int m = std::min(viewport[2] - viewport[0], viewport[3] - viewport[1]);
      const int r = m / 3, q = m / 45;
      dc->Ellipse(cx - r, cy - r, cx + r, cy + r);
      const int at[4][2] = {{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}};
      for (const auto& c : at) dc->Ellipse(c[0] - q, c[1] - q, c[0] + q, c[1] + q);
      break;
    }
  }
}

void PickStack::Complete() {
  PickOperation& op = m_ops.back();
  // The completion may push or pop; it works on copies of the input.
  const std::vector<int> numbers = op.numbers, kinds = op.kinds;
  const bool repeat = op.repeat;
  // Cleared before the callback, so a repeating operation already stands at zero if the callback
  // pushes another one on top.
  op.numbers.clear(), op.kinds.clear(), op.count = 0;
  const auto done = op.done;
  if (!repeat)
    Pop();
  else
    UpdatePrompt();
  if (done) done(numbers, kinds);
}

CString PickStack::Prompt() const {
  if (m_ops.empty()) return kIdlePrompt;
  const PickOperation& op = m_ops.back();
  char text[160];
  std::string p = op.prompt;
  // An operation's own prompt wins over the text by kind; both get the ESC hint appended.
  if (p.empty()) {
    switch (op.kind) {
      case 1:
        // The count holds the points already picked, so with needed 2 and none picked it asks for
        // point 1 of 2.
        std::snprintf(text, sizeof text, "共需要捕捉%d个点，请捕捉第%d个点。", op.needed, op.count + 1), p = text;
        break;
      case 2:
        // Bit 1 of the mask chooses the node wording, even if other kinds are in the mask too.
        std::snprintf(text, sizeof text, (op.mask & 1) ? "请捕捉%d个节点。" : "请捕捉%d个单元。", op.needed);
        p = text;
        break;
      case 11: p = "需要捕捉两个屏幕点。"; break;
      case 12: p = "请捕捉一个窗口。"; break;
      case 13: p = "请按住鼠标左键拖动。"; break;
      case 14: p = "请按住鼠标左键拖动，圆圈外表示旋转轴垂直屏幕。"; break;
    }
  }
  return CString((p + "----按ESC键退出----").c_str());
}

void PickStack::UpdatePrompt() {
  if (onPrompt) onPrompt(Prompt());
}

namespace {

// The candidate search: every closer candidate becomes the target and its distance the radius.
struct Nearest {
  int x, y;
  double radius;
  int number = 0, kind = 0;
  double atX = 0, atY = 0;  // the mark's point of the best candidate
  void Offer(double d, int n, int k, double px, double py) {
    // The comparison is strict: with radius 60 a candidate at exactly 60 is refused, and one at 40
    // leaves room only for those below 40. At equal distance the first one offered stays.
    if (d < radius) radius = d, number = n, kind = k, atX = px, atY = py;
  }
};

template <class Table>
void OfferAnchors(const Table& t, int bit, Nearest& best) {
  for (int p = 0; p < t.GetCount(); ++p) {
    const auto* e = t.GetAt(p);
    // Records whose mode is 0 take no part in the search.
    if (!e->mode) continue;
    best.Offer(std::hypot(double(e->winX - best.x), double(e->winY - best.y)), e->number, bit, e->winX, e->winY);
  }
}

// Members: the foot of the perpendicular on the screen segment between their two nodes.
template <class Table>
void OfferMembers(const Table& t, int bit, Nearest& best) {
  const auto& nodes = ModelStore().nodes;
  for (int p = 0; p < t.GetCount(); ++p) {
    const auto* e = t.GetAt(p);
    if (!e->mode) continue;
    const ViewNode* I = nodes.Lookup(e->nodeI);
    const ViewNode* J = nodes.Lookup(e->nodeJ);
    if (!I || !J) continue;
    const double ax = I->winX, ay = I->winY, dx = J->winX - ax, dy = J->winY - ay;
    const double len2 = dx * dx + dy * dy;
    // Both ends fall on nearly the same pixel, as for a member seen end-on. It is offered at its
    // first node, which also keeps the division below away from zero.
    if (len2 < 2) {
      best.Offer(std::hypot(ax - best.x, ay - best.y), e->number, bit, ax, ay);
      continue;
    }
    const double t01 = ((best.x - ax) * dx + (best.y - ay) * dy) / len2;
    if (t01 < 0.1 || t01 > 0.9) continue;
    best.Offer(std::hypot(ax + t01 * dx - best.x, ay + t01 * dy - best.y), e->number, bit, ax + t01 * dx,
               ay + t01 * dy);
  }
}

}  // namespace

int FindPickTarget(int mask, int x, int y, int radius, int& number, int& kind, int* atX, int* atY) {
  const PostaModelStore& m = ModelStore();
  Nearest best{x, y, double(radius)};
  // Nodes are offered first, so a node wins over any other kind at the same distance.
  if (mask & kPickNode)
    for (int p = 0; p < m.nodes.GetCount(); ++p) {
      const ViewNode* n = m.nodes.GetAt(p);
      // A node that is not visible can still be picked while it is marked as used.
      if (!n->visible && !n->used) continue;
      best.Offer(std::hypot(double(n->winX - x), double(n->winY - y)), n->number, kPickNode, n->winX, n->winY);
    }
  // The kinds in the registry's order: of two targets at one distance the earlier kind's is kept.
  for (const PostaKind& k : kPostaKinds) {
    if (!(mask & k.pick)) continue;
    if (k.type != kIntegrationItems) {
      WithKindTable(m, k.type, [&](const auto& table) {
        // Decided at compile time for each table: records with a nodeI field are measured as
        // segments, the others by their anchor.
        if constexpr (requires { table.GetAt(0)->nodeI; })
          OfferMembers(table, k.pick, best);
        else
          OfferAnchors(table, k.pick, best);
      });
      continue;
    }
    for (int p = 0; p < m.integrals.GetCount(); ++p) {
      const IntegralItem* it = m.integrals.GetAt(p);
      if (it->visible)
        best.Offer(std::hypot(double(it->screenX - x), double(it->screenY - y)), it->GetID(), kPickIntegral,
                   it->screenX, it->screenY);
    }
  }
  // Kind 0 means no candidate came within the radius; the caller's outputs are then left
  // untouched.
  if (!best.kind) return 0;
  number = best.number, kind = best.kind;
  if (atX) *atX = int(std::lround(best.atX));
  if (atY) *atY = int(std::lround(best.atY));
  return 1;
}

// ---- hover target ----

HoverTarget& TheHoverTarget() {
  static HoverTarget target;
  return target;
}

bool HoverTarget::Update(int cx, int cy, int radius, bool force) {
  // Throttle by the model's size: the search walks every node and element.
  const int nodes = ModelStore().nodes.GetCount();
  // For example, a model of 25000 nodes waits until more than 140 ms have passed since the last
  // search.
  const uint64_t gap = nodes <= 10000 ? 100 : nodes <= 20000 ? 120 : nodes <= 30000 ? 140 : nodes <= 50000 ? 160 : 200;
  const uint64_t now = GetClock().NowMs();
  if (!force && searched && now - lastSearch <= gap) return false;
  // Noted before the distance test below, so a call that ends there also starts a new waiting
  // time.
  lastSearch = now, searched = true;
  const bool was = wanted;
  const int oldId = id;
  // Measured from the mark, not from the last cursor position; on a member the mark is the foot on
  // its segment.
  if (wanted && !force && std::abs(cx - x) < 5 && std::abs(cy - y) < 5) return false;
  wanted = false;
  // Returning the earlier state reports a change only if a mark was showing and has now gone.
  if (!mask) return was;
  int number = 0, bit = 0, px = cx, py = cy;
  if (!FindPickTarget(mask, cx, cy, radius, number, bit, &px, &py)) return was;
  id = number, kind = bit, x = px, y = py;
  wanted = true;
  return !was || oldId != id;
}

int HoverTarget::Take(int& number, int& bit) {
  if (!wanted || mask == 0 || id <= 0) return 0;
  // One mark gives one pick: another call returns 0 until Update or Show sets the mark again. The
  // number and kind stay stored, so Show can bring the same mark back.
  wanted = false;
  number = id, bit = kind;
  return 1;
}

void HoverTarget::Draw(CDC* dc) const {
  if (!wanted || mask == 0 || id <= 0) return;
  const XorWhite xor_(dc, PS_SOLID);
  dc->Ellipse(x - 6, y - 6, x + 7, y + 7);
  dc->MoveTo(x - 7, y - 7);
  dc->LineTo(x + 7, y + 7);
  dc->MoveTo(x + 7, y - 7);
  dc->LineTo(x - 7, y + 7);
  // The kind's name up and to the right of the mark, in the text font at 11 points: white
  // XOR-ed onto the picture, so it reads on any background and a second drawing takes it away.
  const TextFont& t = PostaSettings().options.fontText;
  CFont font;
  // The height is converted from points to pixels: at 96 dots per inch 11 * 96 / 72 rounds to 15.
  font.CreateFont(MulDiv(11, dc->GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, t.weight, t.italic, t.underline, t.strikeOut,
                  t.charSet, 0, 0, 0, t.pitchAndFamily, t.faceName);
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const CSize ext = dc->GetTextExtent(PickKindName(kind));
  // The text is aligned by its top, so its height is subtracted to end it 12 pixels above the
  // mark's centre. With the mark at y = 200 and text 15 high, it starts at 173.
  dc->TextOut(x + 12, y - 12 - ext.cy, PickKindName(kind));
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
  // The local font has to be out of the device context before it is destroyed at the end of the
  // function.
  dc->SelectObject(oldFont);
}
