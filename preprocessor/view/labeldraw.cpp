// labeldraw: element and segment labels.
#include "view/labeldraw.h"

#include <cmath>
#include <numbers>

#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "view/viewtransform.h"

namespace {

const char* LayerOf(const std::vector<const char*>& layers, size_t i) {
  if (layers.empty()) return "0";
  return layers[i < layers.size() ? i : layers.size() - 1];
}
}  // namespace

int LabelPixelHeight() {
  // A text size of 0.3 at 40 pixels per unit gives 12. The floor of 1 keeps the font height and
  // the line step of DrawElementLabel from becoming 0 when zoomed far out.
  int h = (int)std::lround(Model().project.textSize * VekView().transform.PixelsPerUnit());
  return h < 1 ? 1 : h;
}

void DrawElementLabel(CDC& dc, const double P[3], const std::vector<CString>& lines, COLORREF colour, double angle,
                      UINT align, const double* normal, const std::vector<const char*>& layers, bool toDxf) {
  // 3pi/4 becomes -pi/4 and 3pi/2 becomes pi/2, while pi/2 itself stays. The test expects an angle
  // counted from 0 to 2pi: -3pi/4 would slip through and be drawn upside down.
  if (angle > std::numbers::pi / 2 && angle <= 3 * std::numbers::pi / 2) angle -= std::numbers::pi;
  const int h = LabelPixelHeight();
  CFont font;
  // CreateFont takes the rotation in tenths of a degree, so pi/4 is passed as 450.
  font.CreateFont(h, 0, (int)std::lround(angle * 1800 / std::numbers::pi), 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0,
                  Model().project.labelFont.faceName);
  CFont* oldFont = dc.SelectObject(&font);
  COLORREF oldColour = dc.SetTextColor(colour);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  UINT oldAlign = dc.SetTextAlign(align);
  double X, Y;
  VekView().transform.WorldToViewXY(P, X, Y, nullptr);
  // One font height down the text's normal (screen y down) per line.
  const double nx = std::sin(angle), ny = std::cos(angle);
  // With h = 12 and angle 0 the lines start at Y, Y + 12 and Y + 24; at pi/2 the step goes to the
  // right instead.
  for (size_t i = 0; i < lines.size(); ++i)
    dc.TextOut((int)std::lround(X + i * h * nx), (int)std::lround(Y + i * h * ny), lines[i]);
  // The old font must be back in the DC before the local font is destroyed on return.
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
  if (toDxf && LabelDxf().label) {
    const double* n = normal ? normal : VekView().transform.viewDir;
    for (size_t i = 0; i < lines.size(); ++i)
      LabelDxf().label(P, n, -double(i), angle, lines[i].GetString(), LayerOf(layers, i));
  }
}

void DrawSegmentLabel(CDC& dc, const double A[3], const double B[3], const std::vector<CString>& lines, COLORREF colour,
                      const double* normal, const std::vector<const char*>& layers, bool readable, bool toDxf) {
  double XA, YA, XB, YB;
  VekView().transform.WorldToViewXY(A, XA, YA, nullptr);
  VekView().transform.WorldToViewXY(B, XB, YB, nullptr);
  // Only the screen ends are swapped; the midpoint and the DXF texts below keep the order A, B.
  if (readable && XB < XA) std::swap(XA, XB), std::swap(YA, YB);
  const double angle = std::atan2(YA - YB, XB - XA);  // screen y grows downwards
  const double M[3] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2, (A[2] + B[2]) / 2};
  // Negative angles gain a full turn to fit the range DrawElementLabel tests. toDxf is false
  // because the segment hook below writes these lines itself; true would export them twice.
  DrawElementLabel(dc, M, lines, colour, angle < 0 ? angle + 2 * std::numbers::pi : angle, TA_CENTER | TA_BOTTOM,
                   normal, layers, false);
  if (toDxf && LabelDxf().segment) {
    const double* n = normal ? normal : VekView().transform.viewDir;
    for (size_t i = 0; i < lines.size(); ++i)
      LabelDxf().segment(A, B, n, -double(i), lines[i].GetString(), LayerOf(layers, i));
  }
}

void AddMaterialLabel(std::vector<CString>& lines, std::vector<const char*>& layers, int material, bool values,
                      const char* layer) {
  // Material numbers count from 1, table positions from 0.
  if (material < 1 || material > Model().materials.GetCount()) return;
  const MaterialRecord& m = Model().materials.GetAt(material - 1);
  CString t;
  if (values)
    t.Format("E=%.4g", m.E);
  else
    t = m.name.c_str();
  // Both lists grow together so that layers[i] stays the layer of lines[i].
  lines.push_back(t), layers.push_back(layer);
}
