// soliddraw: solid faces, wire frames, labels and loads.
#include "solid/soliddraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "view/dxfdraw.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/nodedraw.h"
#include "view/scene.h"
#include "view/viewtransform.h"
#include "common/tower.h"

namespace {
// position is 0-based. It fails for a position beyond the node list and for a node number the
// table doesn't know, and the callers then leave out the face or the whole solid.
bool Corner(const SolidElement& e, int position, double out[3]) {
  if (position < 0 || position >= e.NodeCount()) return false;
  const ModelNode* n = Model().nodes.GetByID(e.nodes[static_cast<size_t>(position)]);
  if (!n) return false;
  out[0] = n->x, out[1] = n->y, out[2] = n->z;
  return true;
}

// Corners of face k (3 or 4), 0 when a node is missing.
int FaceCorners(const SolidElement& e, int k, double c[4][3]) {
  int pos[4];
  const int n = e.FacePositions(k, pos);
  for (int i = 0; i < n; ++i)
    if (!Corner(e, pos[i], c[i])) return 0;
  // A triangle repeats its third corner in the fourth place, so callers may project or export four
  // points without asking for the count.
  if (n == 3) CopyVector(c[3], c[2]);
  return n;
}

int FaceOnWorkPlane(const SolidElement& e) {
  // Kind 3 is the 3-D view, which has no work plane to lie in. Kind 1 is plan, and the remaining
  // kinds are treated as elevations.
  if (VekView().workPlaneKind == 3) return 0;
  return e.FaceInPlane(VekView().workPlaneKind == 1, VekView().planPlatformHeight);
}
}  // namespace

bool IsSolidShown(const SolidElement& e) {
  if (!Model().drawOptions.showSolids) return false;
  const auto& L = Model().layers.layers;
  // A layer number outside the layer list doesn't hide the solid; only a listed layer that is not
  // marked 'Y' does.
  if (e.layer >= 0 && e.layer < L.GetCount() && L.GetAt(e.layer).shown != 'Y') return false;
  // The flags are shifted by one so that storey -1 (no storey) has flag 0. Storey 200 uses the
  // last flag, 201, and anything beyond is not shown.
  const int flag = e.storey + 1;
  if (flag < 0 || flag >= 202 || !Model().storeyConfig.storeyShown[flag]) return false;
  return Model().elementFilter.ranges[4].Contains(e.number);
}

void DrawSolidLoad(CDC& dc, const SolidElement& e, int face, COLORREF colour) {
  const SolidLoad* load = CaseRecord(e.loads, Model().project.currentLoadCase, SolidData().loads);
  if (!load) return;
  const SolidLoad& L = *load;
  const double* V = VekView().transform.viewDir;
  DxfLoadLayer layer("TSLABLOAD");
  for (int f = 1; f <= e.FaceCount(); ++f) {
    if (face > 0 && f != face) continue;
    double c[4][3];
    const int n = FaceCorners(e, f, c);
    if (!n) continue;
    // Each face owns four values, so face 3 starts at P[8]. For a triangle only the first three
    // are read.
    const float* P = &L.P[4 * (f - 1)];
    double a[3], b[3], nrm[3];
    SubVector(c[1], c[0], a);
    SubVector(c[2], c[0], b);
    CrossProduct(a, b, nrm);
    // A face whose first three corners lie on one line has no normal to draw along and is skipped.
    if (!NormalizeVector(nrm)) continue;
    ScaleVector(nrm, -1);
    bool any = false;
    for (int i = 0; i < n; ++i) any = any || std::fabs(P[i]) > 0.0001;
    // The pressure is drawn edge by edge, each running linearly from its corner value to the next.
    // The index wraps, so a triangle gives edges 0-1, 1-2 and 2-0. Once one corner exceeds the
    // threshold all edges are drawn, as the others may carry part of the same distribution.
    if (any)
      for (int i = 0; i < n; ++i)
        DrawDistributedLoad(dc, c[i], c[(i + 1) % n], P[i], P[(i + 1) % n], nrm, V, colour, false, true, false);
    // Hydrostatic pressure is independent of the corner values, so a face may show both symbols.
    if (L.water[f - 1] && L.G > 0.0001) DrawHydrostaticSymbol(dc, L.C, L.N, L.G, c, n, colour);
  }
}

// Takes the largest absolute corner pressure over the whole load table, whatever the load case.
// Hydrostatic loads don't count, and an empty table gives 0.
double LargestSolidLoad() {
  double m = 0;
  const auto& loads = SolidData().loads;
  for (int i = 0; i < loads.GetCount(); ++i)
    for (float v : loads.GetAt(i).P) m = std::max(m, (double)std::fabs(v));
  return m;
}

// Plan and elevation draw one filled face, while the 3-D view draws every face. Both paths end in
// the shared label code, with centroid holding the label position.
void DrawSolid(CDC& dc, const SolidElement& e) {
  const ColorOptions& co = ViewColors();
  const COLORREF back = (COLORREF)co.back, sel = (COLORREF)co.items[0];
  COLORREF pen = LayerColour(e.layer, (COLORREF)co.items[8]), fill = (COLORREF)co.items[9];
  COLORREF text = (COLORREF)co.items[14], load = (COLORREF)co.items[20];
  // A solid that is not live gets the background colour for everything, so drawing it wipes its
  // earlier picture.
  if (!e.live) pen = fill = text = load = back;
  const DrawOptions& o = Model().drawOptions;
  const int nc = std::min(e.CornerCount(), e.NodeCount());
  // An invalid kind has no corners and stops here, as does a node list too short to form a solid.
  if (nc < 4) return;
  double centroid[3] = {0, 0, 0};
  for (int i = 0; i < nc; ++i) {
    double p[3];
    if (!Corner(e, i, p)) return;
    for (int k = 0; k < 3; ++k) centroid[k] += p[k] / nc;
  }
  if (VekView().workPlaneKind != 3) {
    const int f = FaceOnWorkPlane(e);
    if (!f) return;
    double c[4][3];
    const int n = FaceCorners(e, f, c);
    if (!n) return;
    PixelPt p[4];
    for (int i = 0; i < 4; ++i) p[i] = ProjectPoint(c[i]);
    // While a DXF file is written the face goes out even when it lies off the view, so the export
    // doesn't depend on the current zoom.
    const bool dxf = DxfRunning();
    if (dxf)
      g_dxfWriter.Solid(c, n, 0, DxfOutlineLayer("TSLAB", e.layer));
    else if (IsQuadOffView(p))
      return;
    // The filled face shows selection by its fill and keeps its outline colour. The 3-D branch
    // changes the pen instead, because its lines carry the picture.
    if (e.selected) fill = sel, text = load = sel;
    ScopedPenBrush pb(dc, PS_SOLID, 1, pen, fill);
    const CPoint pts[4] = {CPoint(p[0].x, p[0].y), CPoint(p[1].x, p[1].y), CPoint(p[2].x, p[2].y),
                           CPoint(p[3].x, p[3].y)};
    dc.Polygon(pts, n);
    // The label belongs to the face that was drawn, so the centre of the body is replaced by the
    // centre of that face.
    for (int k = 0; k < 3; ++k) centroid[k] = 0;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) centroid[k] += c[i][k] / n;
    if (o.showLoads) DrawSolidLoad(dc, e, f, load);
  } else {
    if (e.selected) pen = text = load = sel;
    // Records whether at least one face reached the picture. Without one, neither loads nor labels
    // are drawn.
    bool drawn = false;
    for (int f = 1; f <= e.FaceCount(); ++f) {
      double c[4][3];
      const int n = FaceCorners(e, f, c);
      if (!n) continue;
      if (DxfRunning()) {
        g_dxfWriter.Face(c[0], c[1], c[2], c[3], DxfOutlineLayer("TSLAB", e.layer), 5);
      }
      if (HiddenLineView()) {
        // The drawing call stands before "|| drawn" so that it runs for every face; the other way
        // round, the first visible face would suppress the rest.
        drawn = (n == 4 ? DrawQuadFace(dc, c, pen, fill) : DrawTriangleFace(dc, c, pen, fill)) || drawn;
      } else {
        PixelPt p[4];
        for (int i = 0; i < 4; ++i) p[i] = ProjectPoint(c[i]);
        if (IsQuadOffView(p)) continue;
        ScopedPenBrush pb(dc, PS_SOLID, 1, pen, pen, true);
        const CPoint pts[4] = {CPoint(p[0].x, p[0].y), CPoint(p[1].x, p[1].y), CPoint(p[2].x, p[2].y),
                               CPoint(p[3].x, p[3].y)};
        dc.Polygon(pts, n);
        drawn = true;
      }
    }
    if (!drawn) return;
    if (o.showLoads) DrawSolidLoad(dc, e, 0, load);
    // The hidden-line picture gets no number or material labels.
    if (HiddenLineView()) return;
  }
  std::vector<CString> lines;
  // Runs parallel to lines: entry i names the DXF layer of text i, so both must grow together.
  std::vector<const char*> layers;
  CString t;
  if (o.showElementNumbers == 1) t.Format("%1d", e.number), lines.push_back(t), layers.push_back("TSLABNUM");
  if (o.showMaterials == 1) AddMaterialLabel(lines, layers, e.material, o.sectionLabelMode, "TSLABMATERIAL");
  if (!lines.empty()) DrawElementLabel(dc, centroid, lines, text, 0, TA_CENTER | TA_BOTTOM, nullptr, layers, true);
}

static void DrawSolids(CDC& dc) {
  const DrawOptions& o = Model().drawOptions;
  if (!(o.showSolids)) return;
  auto& T = SolidData().table;
  for (int p = 0; p < T.GetCount(); ++p)
    if (const SolidElement& s = *T.GetAt(p); IsSolidShown(s)) DrawSolid(dc, s);
}

// The solids of tower t (the tower display).
static int DrawSolidTower(CDC* dc, int t) {
  return DrawTowerRecords(
      SolidData().table, t, dc, [](const SolidElement& e) { return NodeListTower(e.nodes.data(), e.NodeCount()); },
      DrawSolid);
}

void InstallSolidDrawing() {
  SetElementKindDrawing(kKindSolids, DrawSolids, LargestSolidLoad, kPaintSolids, DrawSolidTower);
}
