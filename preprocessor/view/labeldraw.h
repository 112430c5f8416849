// labeldraw: rotated labels of elements and segments in the view's label font, with their DXF
// texts while a DXF export runs.
#pragma once
#include <functional>
#include <vector>

#include "base/CString.h"
#include "gdi/CDC.h"
#include "model/vekstore.h"

// DXF output of labels, set by the DXF export while it holds a file (unset otherwise); a
// session part of the model store.
struct LabelDxfHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // A label line: point, plane normal, offset in text heights, angle in radians, text, layer.
  std::function<void(const double p[3], const double normal[3], double offset, double angle, const char* text,
                     const char* layer)>
      label;
  // A segment label: a text between A and B (offset in text heights).
  std::function<void(const double A[3], const double B[3], const double normal[3], double offset, const char* text,
                     const char* layer)>
      segment;
};
inline LabelDxfHooks& LabelDxf() { return Model().part<LabelDxfHooks>(); }

// Label height in pixels: the label size option times the view's pixels per length unit.
int LabelPixelHeight();

// The material line of an element label, on the layer: "E=" and the modulus when `values`, else
// the material's name; nothing for a number outside the material table.
void AddMaterialLabel(std::vector<CString>& lines, std::vector<const char*>& layers, int material, bool values,
                      const char* layer);
// Draws each record of an element table that is shown with its view checks (IsShown(true,
// false)), in table order.
template <class Table, class Draw>
void DrawShownRecords(CDC& dc, Table& table, Draw draw) {
  for (int p = 0; p < table.GetCount(); ++p)
    if (const auto& e = *table.GetAt(p); e.IsShown(true, false)) draw(dc, e);
}

// The lines of a label at a model point, turned to the angle (radians, counter-clockwise on the
// screen); an angle in (pi/2, 3pi/2] is turned by -pi so that text never stands on its head.
// Line i lies i font heights below the first, perpendicular to the text; background
// transparent. With toDxf (and an export running) every line is also written as a DXF text at
// the point in the plane of the normal (the view direction when null), on layers[i] or the last
// layer given ("0" without any).
void DrawElementLabel(CDC& dc, const double P[3], const std::vector<CString>& lines, COLORREF colour, double angle,
                      UINT align, const double* normal, const std::vector<const char*>& layers, bool toDxf);
// A label at the midpoint of A-B along the segment's screen direction (from left to right when
// readable), aligned bottom-centre; DXF: the texts between A and B.
void DrawSegmentLabel(CDC& dc, const double A[3], const double B[3], const std::vector<CString>& lines, COLORREF colour,
                      const double* normal, const std::vector<const char*>& layers, bool readable, bool toDxf);
