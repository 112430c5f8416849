// CRgn: a window shape as a union of ellipses and polygons (pixel-centre tests), enough for
// the shaped windows of the programs. A point belongs to the region when it lies in any part.
#pragma once
#include <vector>
#include "base/geometry.h"
#include "gdi/gdiobj.h"

#define RGN_OR 2
#define ALTERNATE 1
#define NULLREGION 1
#define COMPLEXREGION 3
#define ERROR_REGION 0

class CRgn : public CGdiObject {
 public:
  struct Part {
    bool ellipse;
    CRect box;                 // bounding box of an ellipse
    std::vector<CPoint> poly;  // corners of a polygon (even-odd fill)
  };
  BOOL CreateEllipticRgn(int l, int t, int r, int b);
  BOOL CreatePolygonRgn(const CPoint* pts, int n, int fillMode);
  // This region becomes a op b (only RGN_OR); returns the region kind, ERROR_REGION on failure.
  int CombineRgn(const CRgn* a, const CRgn* b, int op);
  int CopyRgn(const CRgn* src) {
    m_parts = src->m_parts;
    return m_parts.empty() ? NULLREGION : COMPLEXREGION;
  }
  BOOL PtInRegion(int x, int y) const;
  const std::vector<Part>& Parts() const { return m_parts; }

 private:
  std::vector<Part> m_parts;
};
