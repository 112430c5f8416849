// drawhelpers: the standard small drawings of the view: member bands (tapered members, wall
// thickness), arrows and XOR arcs, and the preview of a proposed mesh.
//
// All pixels are view pixels (x right, y down); angles given to these functions are measured
// counter-clockwise with the view's y axis pointing up.
#pragma once
#include <functional>
#include <vector>

#include "mesher/areamesher.h"
#include "gdi/CDC.h"
#include "model/noncopyable.h"
#include "view/geometry.h"
#include "model/vekstore.h"

// The view's picture, lent to drawing that takes its own device context (rubber bands, the mesh
// preview) between two full redraws. The window shell sets the hooks: acquire returns the
// device context of the off-screen picture (null when there is none), release hands it back and
// lets the window show the change.
struct ViewPictureHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  std::function<CDC*()> acquire;
  std::function<void(CDC*)> release;
  std::function<void(CDC*)> flush;
};
inline ViewPictureHooks& ViewPicture() { return Model().part<ViewPictureHooks>(); }

// Holds the view's picture for the lifetime of the lock; Get() is null when no picture is lent.
// While a drawing pass runs, the lock gives the pass's context instead (printer page, metafile)
// and hands nothing back. Flush shows what has been drawn so far and keeps the picture.
class ViewDCLock : NonCopyable {
 public:
  ViewDCLock();
  ~ViewDCLock();
  CDC* Get() const { return m_dc; }
  void Flush();

 private:
  CDC* m_dc = nullptr;
  bool m_lent = false;
};

// A member between pixels A and B: a line when both widths are at most one pixel; else the
// quadrilateral whose sides run half the width at A and half the width at B on either side of
// A-B, outlined in the colour and filled with a diagonal-cross hatch when hatched, solid when
// filled, hollow otherwise. A band of zero length draws nothing.
void DrawMemberBand(CDC& dc, PixelPt A, PixelPt B, double widthA, double widthB, bool filled, COLORREF colour,
                    bool hatched);
// An arrow with the current pen: the shaft from P of length L (pixels) at the angle and a
// filled head in the pen's colour, tip at the end, back at L - min(L/2, 8), half-width 2 pixels.
// Every pixel of the arrow is drawn once, so that an arrow drawn twice with XOR leaves nothing.
// Nothing for a length below half a pixel.
void DrawArrow(CDC& dc, PixelPt P, double L, double angle);
// DrawArrow from A with the length and screen direction of A-B.
void DrawArrowBetween(CDC& dc, PixelPt A, PixelPt B);
// The arc of the work plane about a model point, counter-clockwise from the start to the end
// angle (radians, in the work plane's axes), radius in length units, drawn with a dotted or
// solid pen of width 0 in the colour; with xor the strokes are XORed and no brush is used.
// Nothing for a radius under half a pixel or an empty angle range.
void DrawArcXor(CDC& dc, const double centre[3], double startAngle, double endAngle, double radius, COLORREF colour,
                bool dotted, bool xorMode);
// Draws the elements of a proposed mesh (points in work-plane coordinates) on the view's
// picture in the meshing colour: every quadrilateral is first turned counter-clockwise (corners
// 2 and 4 exchanged when its first three corners turn clockwise); a quadrilateral that is then
// not convex is removed from the list (and freed) and the result becomes false; the others and
// every triangle are drawn as closed outlines. Without a picture nothing is drawn, but the
// quadrilaterals are still checked.
bool DrawMeshPreview(std::vector<MeshQuad*>& quadrilaterals, const std::vector<MeshTriangle*>& triangles);
