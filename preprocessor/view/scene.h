// scene: the drawing state of the view that every drawing of a model object reads while the
// model drawing pass runs, and the small tools that drawing shares (projection with depth, the
// depth test of a single point, pens and brushes held for a scope).
//
// The view lends a device context for one pass (its off-screen picture, a printer page or a
// metafile) through `dc`; drawing between passes (a single changed object, rubber bands) takes
// the view's picture through ViewDCLock (drawhelpers.h). Hidden-line drawing runs only on the
// 3-D platform with the depth buffer on.
#pragma once
#include <cstdint>
#include <functional>

#include "view/depthdraw.h"
#include "gdi/CDC.h"
#include "view/geometry.h"
#include "model/vekstore.h"

struct SceneState {
  static constexpr PartLife kLife = PartLife::kSession;
  CDC* dc = nullptr;               // the context of the running pass; null outside a pass
  int32_t depthBufferEnabled = 0;  // hidden-line drawing with the depth buffer
  bool fast = false;               // the fast form of a pass (view drags): nodes thinned out
  bool printing = false;           // the pass goes to a printer page
  // Windows of the clip rectangle the pass fills; objects wholly outside are skipped.
};
inline SceneState& Scene() { return Model().part<SceneState>(); }

// The windward-face mark of a member or of a wall's upper edge from P1 to P2 for wind direction
// 1 or 2 and the element's face number and storey (the wind loads draw it; the model drawing
// pass installs it). Unset: no marks.
struct WindwardMarkHook {
  static constexpr PartLife kLife = PartLife::kSession;
  std::function<void(CDC& dc, const double P1[3], const double P2[3], int direction, int number, int storey, bool live,
                     bool selected)>
      draw;
};
inline WindwardMarkHook& WindwardMarks() { return Model().part<WindwardMarkHook>(); }
// Both directions' marks of an element whose display switches are on.
void DrawWindwardMarks(CDC& dc, const double P1[3], const double P2[3], int windward1, int windward2, int storey,
                       bool live, bool selected);

// Hidden-line drawing: the 3-D platform with the depth buffer on.
bool HiddenLineView();

// A model point's pixel (truncated, as every drawing projects) and its depth.
PixelPt ProjectPoint(const double p[3], double* depth = nullptr);

// The depth test of a single mark (a node, an element's label point): false when the pixel
// lies off the depth raster or the raster holds a nearer value (more than depth + 0.001);
// otherwise the raster takes the depth (the empty value when erasing) and true.
bool DepthMarkVisible(int x, int y, double depth, bool erasing);

// A pen and a brush selected into a context for a scope (a null brush when hollow).
class ScopedPenBrush {
 public:
  ScopedPenBrush(CDC& dc, int style, int width, COLORREF pen, COLORREF brush, bool hollow = false);
  ~ScopedPenBrush();
  ScopedPenBrush(const ScopedPenBrush&) = delete;
  ScopedPenBrush& operator=(const ScopedPenBrush&) = delete;

 private:
  CDC& m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};

// A line between two pixels with the current pen, both ends drawn.
void DrawPixelLine(CDC& dc, PixelPt A, PixelPt B);
