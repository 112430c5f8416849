// scene: the pass's context, projection and the point depth test.
#include "view/scene.h"

#include "view/drawhelpers.h"
#include "view/viewtransform.h"

bool HiddenLineView() { return VekView().workPlaneKind == 3 && Scene().depthBufferEnabled != 0; }

PixelPt ProjectPoint(const double p[3], double* depth) {
  PixelPt q;
  VekView().transform.WorldToScreen(p, q.x, q.y, depth);
  return q;
}

bool DepthMarkVisible(int x, int y, double depth, bool erasing) {
  const long long i = Depth().buffer.Index(x, y);
  if (i < 0) return false;
  double& stored = Depth().buffer.At(i);
  // Larger depths are nearer. The slack lets a mark drawn again at its own depth pass despite
  // rounding: with 2.0 stored, 1.9995 passes and replaces it, 1.99 fails.
  if (stored > depth + 0.001) return false;
  stored = erasing ? DepthBuffer::kEmpty : depth;
  return true;
}

ScopedPenBrush::ScopedPenBrush(CDC& dc, int style, int width, COLORREF pen, COLORREF brush, bool hollow)
    : m_dc(dc), m_pen(style, width, pen), m_brush(brush) {
  m_brush.m_null = hollow;
  m_oldPen = dc.SelectObject(&m_pen);
  m_oldBrush = dc.SelectObject(&m_brush);
}

ScopedPenBrush::~ScopedPenBrush() {
  // Members are destroyed after this body, so the old objects go back while m_pen and m_brush
  // still exist; nested scopes on one context must end in reverse order.
  m_dc.SelectObject(m_oldPen);
  m_dc.SelectObject(m_oldBrush);
}

void DrawPixelLine(CDC& dc, PixelPt A, PixelPt B) {
  dc.MoveTo(A.x, A.y);
  dc.LineTo(B.x, B.y);
  // LineTo leaves out its end pixel, so this step sets B itself: from (2, 5) to (6, 5) the call
  // before stops at x = 5.
  dc.LineTo(B.x + 1, B.y);
}

void DrawWindwardMarks(CDC& dc, const double P1[3], const double P2[3], int windward1, int windward2, int storey,
                       bool live, bool selected) {
  const auto& draw = WindwardMarks().draw;
  // Calling an empty std::function would throw.
  if (!draw) return;
  const DrawOptions& o = Model().drawOptions;
  if (o.showWindDir1 && windward1 > 0) draw(dc, P1, P2, 1, windward1, storey, live, selected);
  if (o.showWindDir2 && windward2 > 0) draw(dc, P1, P2, 2, windward2, storey, live, selected);
}
