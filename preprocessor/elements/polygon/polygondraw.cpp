// polygondraw: the screen polygon's fill into the depth-tested picture and a point list's outline.
#include <vector>

#include "polygon/screenpolygon.h"
#include "model/vekstore.h"
#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "view/viewtransform.h"

void ScreenPolygon::Fill(CDC& dc, IntPoint seed, const double plane[3], COLORREF colour) const {
  int left, top, width, height;
  const std::vector<uint8_t> M = FillMask(seed, left, top, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (M[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 2) continue;
      const int px = left + x, py = top + y;
      if (px < VekView().viewport.left || px >= VekView().viewport.right || py < VekView().viewport.top ||
          py >= VekView().viewport.bottom)
        continue;
      const long long k = Depth().buffer.Index(px, py);
      if (k < 0) continue;
      const double depth = plane[0] * px + plane[1] * py + plane[2];
      // A larger depth is nearer the viewer. The 0.001 lets a face repaint its own depth: over a
      // stored 5, a pixel at 4.9995 still passes and is stored, while one at 4.998 stays hidden.
      if (depth + 0.001 < Depth().buffer.At(k)) continue;
      // A pixel painted black hides nothing afterwards.
      Depth().buffer.At(k) = colour == 0 ? DepthBuffer::kEmpty : depth;
      dc.SetPixel(px, py, colour);
    }
}

void PointList::Draw(CDC& dc) const {
  const int n = Count();
  if (n == 0) return;
  CPen pen(PS_SOLID, 1, static_cast<COLORREF>(ViewColors().items[33]));
  CPen* old = dc.SelectObject(&pen);
  std::vector<CPoint> pts;
  // One step past the last point, so that i % n returns to point 0 and the polyline closes: 4
  // points give 5 vertices.
  for (int i = 0; i <= n; ++i) {
    int X, Y;
    VekView().transform.WorldToScreen(m_points[static_cast<size_t>(i % n)].data(), X, Y, nullptr);
    pts.emplace_back(X, Y);
  }
  dc.Polyline(pts.data(), static_cast<int>(pts.size()));
  // The pen is a local object, so the old one must be back in dc before the pen is destroyed at
  // the end of the method.
  dc.SelectObject(old);
}
