// inputoperation: the setters of an input operation and its rubber band.
#include "interaction/inputoperation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "view/drawhelpers.h"
#include "gdi/CDC.h"
#include "view/geometry.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "view/scene.h"
#include "view/viewtransform.h"

// Holds one pending input and draws it. The setters pass through Set, which records the kind and
// the wanted count and drops the entered points by zeroing their count; later the drawing joins
// those points to the cursor. Model kinds are read from points and projected by the view's
// transform, pixel kinds straight from screenPoints. Drawing is XOR, so a band is removed by
// drawing it again with the same state.
InputOperation::InputOperation() {
  std::memset(points, 0, sizeof points);
  std::memset(screenPoints, 0, sizeof screenPoints);
}

// Leaves the point arrays, valueTyped, the prompt and the cursor as they were; the setters whose
// input may be typed reset valueTyped themselves.
void InputOperation::Set(int32_t code, InputCallback cb, uint8_t k, int16_t n, bool rep) {
  opCode = code;
  onComplete = cb;
  kind = k;
  wanted = n;
  entered = 0;
  areaToCallback = 0;
  callbackPerSelection = 0;
  repeat = rep ? 1 : 0;
}

void InputOperation::SetPickPoints(int32_t code, InputCallback cb, int count, bool rep) {
  Set(code, cb, kPickPoints, (int16_t)count, rep);
}
void InputOperation::SetPolyline(int32_t code, InputCallback cb, bool rep) {
  Set(code, cb, kPolyline, kMaxPoints, rep);
}
void InputOperation::SetTwoPointsOrValue(int32_t code, InputCallback cb, bool rep) {
  Set(code, cb, kTwoPointsOrValue, 2, rep);
  valueTyped = 0;
}
void InputOperation::SetTwoPoints(int32_t code, InputCallback cb) {
  Set(code, cb, kTwoPointVector, 2, false);
  valueTyped = 0;
}
void InputOperation::SetPickOne(int32_t code, InputCallback cb, bool rep) { Set(code, cb, kPickOne, 1, rep); }
void InputOperation::SetPickElements(int32_t code, InputCallback cb, bool rep, bool perSelection) {
  Set(code, cb, kSelectObjects, 1, rep);
  // Written after Set, which clears this flag.
  callbackPerSelection = perSelection ? 1 : 0;
}
void InputOperation::SetAreaPick(int32_t code, InputCallback cb, bool rep) {
  SetPickElements(code, cb, rep, false);
  areaToCallback = 1;
}
void InputOperation::SetScreenTwoPoints(int32_t code, InputCallback cb, bool rep) {
  Set(code, cb, kScreenTwoPoints, 2, rep);
}
void InputOperation::SetScreenWindow(int32_t code, InputCallback cb, bool rep) { Set(code, cb, kScreenWindow, 2, rep); }
void InputOperation::SetScreenDrag(int32_t code, InputCallback cb, bool rep) { Set(code, cb, kScreenDrag, 2, rep); }
void InputOperation::SetNoInput(int32_t code) { Set(code, nullptr, kNoInput, 0, true); }

void InputOperation::DrawRubberBand() {
  ViewDCLock lock;
  if (CDC* dc = lock.Get()) DrawRubberBand(*dc);
}

// Points, entered, cursor and transform must not change between the drawing and the erasing call,
// or traces of the old band remain.
void InputOperation::DrawRubberBand(CDC& dc) {
  const bool rotation = kind == kScreenDrag && opCode == kOpRotateDrag;
  // The rotation circle needs no entered point; other bands need a first point and a second one
  // still wanted. kPumpingMessages can pass this test but matches no branch below, so it draws
  // nothing.
  if (!rotation && (kind == kScreenDrag || kind == kNoInput || entered < 1 || wanted <= 1)) return;
  ScopedPenBrush pen(dc, rotation ? PS_SOLID : PS_DOT, 0, RGB(255, 255, 255), RGB(255, 255, 255), true);
  const int oldRop = dc.SetROP2(R2_XORPEN);
  const int oldBk = dc.SetBkMode(TRANSPARENT);
  const ViewTransform& t = VekView().transform;
  auto pixel = [&t](const double p[3]) {
    PixelPt q;
    t.WorldToScreen(p, q.x, q.y, nullptr);
    return CPoint(q.x, q.y);
  };
  const CPoint cursor(cursorX, cursorY);
  const int platform = VekView().workPlaneKind;
  // entered is capped at the size of the arrays it indexes.
  const int n = std::min<int>(entered, kMaxPoints);
  if (rotation) {
    const ViewRect& v = VekView().viewport;
    const int w = v.right - v.left, h = v.bottom - v.top;
    const int d = std::min(w, h);
    // A 900 by 600 viewport at the origin gives d = 600, centre (450, 300), r = 200 and handles of
    // s = 13.
    const int cx = v.left + w / 2, cy = v.top + h / 2, r = d / 3, s = d / 45;
    dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
    const int at[4][2] = {{cx, cy - r}, {cx, cy + r}, {cx - r, cy}, {cx + r, cy}};
    for (const auto& c : at) dc.Ellipse(c[0] - s, c[1] - s, c[0] + s, c[1] + s);
  } else if (kind == kPickPoints && platform != 3 && Tools().curveKind > 0 && n >= 2) {
    // The arc through the points picked so far and the cursor.
    t.PixelToWorld(cursorX, cursorY, points[2]);
    // Kinds 2 and 3 are constructed like 1, and 5 and 6 like 4. The line from the centre to the
    // cursor tests the unreduced kind, so kinds 1 to 3 get it.
    int arcKind = Tools().curveKind;
    if (arcKind == 2 || arcKind == 3) arcKind = 1;
    if (arcKind == 5 || arcKind == 6) arcKind = 4;
    double centre[3], a0, a1, r;
    // Slot 2 of points holds the cursor's model position here, not a pick, and entered is not
    // raised for it. When no arc can be built, nothing is drawn.
    if (ConstructArc(points, arcKind, true, centre, a0, a1, r)) {
      DrawArcXor(dc, centre, a0, a1, r, RGB(255, 255, 255), true, true);
      if (Tools().curveKind <= 3) {
        const CPoint c = pixel(centre);
        dc.MoveTo(c.x, c.y);
        dc.LineTo(cursor.x, cursor.y);
      }
    }
  } else if (kind >= kPickPoints && kind <= kTwoPointVector) {
    // The polyline of the entered points and a segment to the cursor; method 7 of the node
    // command shows two separate lines.
    const bool twoLines = opCode == kOpNodes && GenerationMethod() == 7;
    std::vector<CPoint> p;
    for (int i = 0; i < n; ++i) p.push_back(pixel(points[i]));
    for (int i = 0; i + 1 < n; ++i) {
      if (twoLines && i == 1) continue;
      dc.MoveTo(p[i].x, p[i].y);
      dc.LineTo(p[i + 1].x, p[i + 1].y);
    }
    // With two separate lines, n = 1 runs from point 0 to the cursor, n = 2 shows only 0-1, and n
    // = 3 shows 0-1 and then point 2 to the cursor, the segment 1-2 being skipped above.
    if (!twoLines || n == 1 || n == 3) {
      dc.MoveTo(p[n - 1].x, p[n - 1].y);
      dc.LineTo(cursor.x, cursor.y);
    }
    // Continues from the cursor, where the last LineTo ended. With one point it would retrace that
    // same segment and XOR would erase it, hence n >= 2.
    if (kind == kPolyline && n >= 2) dc.LineTo(p[0].x, p[0].y);
  } else if (kind == kSelectLine || kind == kScreenTwoPoints || (kind == kSelectPolygon && n == 1)) {
    dc.MoveTo(screenPoints[0][0], screenPoints[0][1]);
    dc.LineTo(cursor.x, cursor.y);
  } else if (kind == kSelectWindow || kind == kScreenWindow) {
    const int x0 = screenPoints[0][0], y0 = screenPoints[0][1];
    const CPoint r[5] = {{x0, y0}, {cursor.x, y0}, {cursor.x, cursor.y}, {x0, cursor.y}, {x0, y0}};
    dc.Polyline(r, 5);
  } else if (kind == kSelectPolygon) {
    // Two or more vertices here; a single one is drawn above as a plain line, because going to the
    // cursor and back would cancel itself in XOR.
    std::vector<CPoint> p;
    for (int i = 0; i < n; ++i) p.emplace_back(screenPoints[i][0], screenPoints[i][1]);
    p.push_back(cursor);
    p.push_back(p.front());
    dc.Polyline(p.data(), (int)p.size());
  }
  dc.SetBkMode(oldBk);
  dc.SetROP2(oldRop);
}
