// loadsymbols: the symbols of loads on the view: arrows scaled to the largest load of the
// model, rows of arrows with their outline for linearly varying loads, and the hydrostatic
// pressure symbol. The element kinds draw their loads through these.
//
// An arrow of value v is |v| x lengthPerUnit long (model units); lengthPerUnit makes the largest
// load of the model baseLength long, a tenth of the load size option times the smallest model
// extent above 0.21. An arrow along the line of sight is drawn end-on: a circle with a small
// circle (toward the viewer) or an X (away).
#pragma once
#include "base/CString.h"
#include "gdi/CDC.h"
#include "model/vekstore.h"

struct LoadSymbolScale {
  static constexpr PartLife kLife = PartLife::kSession;
  double baseLength = 1;       // model length of the arrow of the largest load
  double lengthPerUnit = 1;    // model length per unit of load value
  const char* dxfLayer = "0";  // DXF layer of the symbols being drawn (DxfLoadLayer sets it)
};
inline LoadSymbolScale& LoadSymbols() { return Model().part<LoadSymbolScale>(); }

// The DXF layer of the load symbols that a kind's load drawing draws while this lives
// ("NODELOAD", "FRAMELOAD", "SHELLLOAD", "WALLLOAD", "TSLABLOAD").
class DxfLoadLayer {
 public:
  explicit DxfLoadLayer(const char* layer) : m_old(LoadSymbols().dxfLayer) { LoadSymbols().dxfLayer = layer; }
  ~DxfLoadLayer() { LoadSymbols().dxfLayer = m_old; }
  DxfLoadLayer(const DxfLoadLayer&) = delete;
  DxfLoadLayer& operator=(const DxfLoadLayer&) = delete;

 private:
  const char* m_old;
};

// The scale of a pass from the model's extents (the model box of the view) and the largest
// absolute load value m of the model (below 1e-10: the arrows of a tenth of baseLength per unit).
void ComputeLoadSymbolScale(double largestLoad);

// One arrow at P along the unit direction D (reversed for a negative value) with the view
// normal N; a moment has a second head. The value text ("%.3f" compacted) when asked; the tip is
// stored when asked. 1 when drawn; 0 for |v| < 1e-10 (tip = P) or a degenerate frame (the
// message "荷载显示程序有错误!"). While a DXF export runs, the lines P-T, T-H1, H1-H2, H2-T (and
// the second head's) and the value as a text between the head's corners in the plane normal to
// the barbs' axis, of the label height in model units, on the current load layer.
int DrawLoadArrow(CDC& dc, const double P[3], const double D[3], double v, const double N[3], COLORREF colour,
                  bool moment, bool showValue, double* tip);
// A load varying linearly from a at S to b at E along D: n + 1 arrows, n = |E - S| / (0.4
// baseLength) (at least 1), texts only on the first (textAtStart) and the last (textAtEnd), and
// the line through the first and last tip (also to a running DXF export). Nothing when both
// values are within 1e-10.
void DrawDistributedLoad(CDC& dc, const double S[3], const double E[3], double a, double b, const double D[3],
                         const double N[3], COLORREF colour, bool textAtStart, bool textAtEnd, bool moment);
// The hydrostatic pressure symbol of a face of n corners: an arrow from the reference point C's
// pixel (on the liquid's surface) to Np's (in the liquid) with a tick at the first, "静水压" at
// the first and "比重G=%.2f" at the second, and at the centre of the corners' pixels the water
// surface of three lines.
void DrawHydrostaticSymbol(CDC& dc, const float C[3], const float Np[3], double G, const double (*corners)[3], int n,
                           COLORREF colour);
// The label font of load values (the view's label font).
void DrawLoadText(CDC& dc, int x, int y, const CString& text, COLORREF colour, double angleRad, UINT align);
