// depthdraw: the per-pixel depth raster of the view and the drawing that tests against it
// (hidden-line display of faces): depth-tested lines and filled quadrilateral and triangle
// faces, drawn on the platform's raster device.
//
// Depth is the view transform's depth of a model point: larger is nearer to the viewer. The
// raster covers the view rectangle (VekView().viewport) row by row; the empty value is -1e11. A pixel
// is drawn when its depth + 0.001 is at least the stored depth, so that an edge drawn after the
// face it bounds stays visible; drawing in the background colour erases the stored depth.
#pragma once
#include <cstdint>
#include <vector>

#include "view/geometry.h"
#include "gdi/CDC.h"
#include "model/vekstore.h"

class DepthBuffer {
 public:
  static constexpr double kEmpty = -1e11;
  // Frees the raster and allocates one value per pixel of the current view rectangle, all
  // empty; false (and no raster) when the rectangle is empty or the memory cannot be had.
  bool Allocate();
  void Free();
  void Clear();
  // -1 outside left <= x < right, top <= y < bottom of the allocated rectangle (and without a
  // raster); else (right - left) * (y - top) + (x - left).
  long long Index(int x, int y) const;
  double& At(long long index) { return m_depth[static_cast<size_t>(index)]; }
  double At(long long index) const { return m_depth[static_cast<size_t>(index)]; }

 private:
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  std::vector<double> m_depth;
};

// The depth raster of the view and the background colour (drawing in it erases depth), a
// session part of the model store.
struct DepthState {
  static constexpr PartLife kLife = PartLife::kSession;
  DepthBuffer buffer;
  COLORREF background = RGB(0, 0, 0);
};
inline DepthState& Depth() { return Model().part<DepthState>(); }

// The pixels from A to B (the first and last pixel only with includeEnds), each at depth
// plane[0] x + plane[1] y + plane[2], drawn where the depth test passes.
void DrawDepthTestedLine3D(CDC& dc, PixelPt A, PixelPt B, const double plane[3], COLORREF colour, bool includeEnds);
// The same with the depth interpolated linearly from dA at A to dB at B over the line's steps.
void DrawDepthTestedLine(CDC& dc, PixelPt A, PixelPt B, double dA, double dB, COLORREF colour, bool includeEnds);
// A face of model points (a quadrilateral, or a triangle) filled with depth testing and its
// edges drawn; false when the face lies wholly off the view or is thinner than three pixels at
// its test pixel (then nothing is drawn).
bool DrawQuadFace(CDC& dc, const double P[4][3], COLORREF edge, COLORREF fill);
bool DrawTriangleFace(CDC& dc, const double P[3][3], COLORREF edge, COLORREF fill);
