// walldraw: wall faces, plan bands, openings, marks, labels and loads.
#include "wall/walldraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "view/drawhelpers.h"
#include "view/dxfdraw.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/nodedraw.h"
#include "view/scene.h"
#include "view/viewtransform.h"
#include "common/tower.h"

namespace {
// Draws walls: DrawWall fetches the corners, shifted by the eccentricity where that display is on,
// and sends them to a plan band or a face, depending on the work plane. Both paths pick their
// colours from the wall's state, draw the body, then the labels, the loads of the current load
// case and the windward marks. While a DXF export runs, the same calls also write lines and faces
// in model coordinates, and the off-view tests are skipped so that the export is not cut at the
// window. InstallWallDrawing hands these routines to the element-kind registry.
struct WallColours {
  COLORREF line, fill, opening, text, direction, load;
};

WallColours ColoursOf(const WallElement& w) {
  const ColorOptions& c = ViewColors();
  const COLORREF back = (COLORREF)c.back, sel = (COLORREF)c.items[0], line = (COLORREF)c.items[4];
  WallColours k;
  // In layer mode the outline takes its layer's colour. Otherwise a wall without a material gets a
  // mix of the inverted background and the line colour, so that it looks different: a white line
  // on black gives 0xAAAAAA | 0xA5A5A5 = 0xAFAFAF.
  if (c.toLayer)
    k.line = LayerColour(w.layer, line);
  else
    k.line = w.material > 0 ? line : (((~back) & 0xAAAAAA) | (line & 0xA5A5A5));
  k.fill = (COLORREF)c.items[5];
  k.opening = (COLORREF)c.items[25];
  k.text = (COLORREF)c.items[12];
  k.direction = (COLORREF)c.items[32];
  k.load = (COLORREF)c.items[18];
  // A wall that is not live is painted wholly in the background colour, which wipes its earlier
  // picture; this goes before selection. Selection leaves the fill colour as it was.
  if (!w.live)
    k = {back, back, back, back, back, back};
  else if (w.selected)
    k.line = k.opening = k.text = k.direction = k.load = sel;
  return k;
}

void Arr(const NodePoint& p, double a[3]) { a[0] = p.x, a[1] = p.y, a[2] = p.z; }

// With a centre the texts are set at that point, and A and B may be null; without one they are set
// along the segment A-B, so both must be given. Each text is pushed together with its DXF layer
// name, because the two lists are matched by position.
void Labels(CDC& dc, const WallElement& w, const double A[3], const double B[3], const double* centre,
            COLORREF colour) {
  const DrawOptions& o = Model().drawOptions;
  std::vector<CString> lines;
  std::vector<const char*> layers;
  CString t;
  if (o.showElementNumbers == 1) t.Format("%1d", w.number), lines.push_back(t), layers.push_back("WALLNUM");
  if (o.showThickness && std::fabs(w.thickness) > 1e-5)
    t.Format("h=%.4g", w.thickness), lines.push_back(t), layers.push_back("WALLTHICKNESS");
  if (o.showMaterials == 1) AddMaterialLabel(lines, layers, w.material, o.sectionLabelMode, "WALLMATERIAL");
  if (lines.empty()) return;
  if (centre)
    DrawElementLabel(dc, centre, lines, colour, 0, TA_CENTER, nullptr, layers, true);
  else
    DrawSegmentLabel(dc, A, B, lines, colour, nullptr, layers, true, true);
}
}  // namespace

// Draws nothing when the wall has no record for the current load case or a corner node is missing.
void DrawWallLoad(CDC& dc, const WallElement& w, COLORREF colour) {
  const WallLoad* load = CaseRecord(w.loads, Model().project.currentLoadCase, WallData().loads);
  if (!load) return;
  const WallLoad& L = *load;
  NodePoint P[4];
  if (!w.GetDrawCorners(P)) return;
  double c[4][3];
  for (int i = 0; i < 4; ++i) Arr(P[i], c[i]);
  const double* V = VekView().transform.viewDir;
  const bool plan = VekView().workPlaneKind == 1;
  DxfLoadLayer layer("WALLLOAD");
  // Edges 2->4, 4->3, 3->1 (0-based 1->3, 3->2, 2->0), each loaded toward the corner before its
  // start in the loop 1, 2, 4, 3: from 2 toward 1, from 4 toward 2, from 3 toward 4.
  const int edges[3][3] = {{1, 3, 0}, {3, 2, 1}, {2, 0, 3}};
  for (int e = 0; e < 3; ++e) {
    // In plan the side edges are seen end on, so just the upper edge N4->N3 is loaded.
    if (plan && e != 1) continue;
    const int s = edges[e][0], t = edges[e][1], toward = edges[e][2];
    double D[3];
    SubVector(c[toward], c[s], D);
    if (!NormalizeVector(D)) continue;
    // Values go in pairs, start then end of the edge: S1, S2 on N2->N4, S3, S4 on N4->N3, S5, S6
    // on N3->N1. Exchanging an edge's ends without its pair would mirror a trapezoidal load.
    DrawDistributedLoad(dc, c[s], c[t], L.S[2 * e], L.S[2 * e + 1], D, V, colour, true, true, false);
  }
  if (std::fabs(L.S[6]) >= 1e-10) {
    double a[3], b[3], n[3];
    SubVector(c[2], c[0], a);
    SubVector(c[1], c[0], b);
    // The factors stand in the reverse order of WallElement::Normal, so n points the opposite way:
    // for a wall along +X with Z up, n is +Y while Normal gives -Y.
    CrossProduct(a, b, n);
    if (!NormalizeVector(n)) return;
    if (plan) {
      DrawDistributedLoad(dc, c[3], c[2], L.S[6], L.S[6], n, V, colour, true, true, false);
    } else {
      // Corners are stored as N1, N2, N3, N4; going round the outline needs N1, N2, N4, N3, or two
      // of the edges would become diagonals.
      const int loop[4] = {0, 1, 3, 2};
      for (int i = 0; i < 4; ++i)
        DrawDistributedLoad(dc, c[loop[i]], c[loop[(i + 1) % 4]], L.S[6], L.S[6], n, V, colour, false, true, false);
    }
  }
}

double LargestWallLoad() {
  double m = 0;
  // Scans the whole load table, so the result covers every load case and does not depend on the
  // walls on view. Line and surface values are compared by size alone; an empty table gives 0.
  const auto& loads = WallData().loads;
  for (int i = 0; i < loads.GetCount(); ++i)
    for (double v : loads.GetAt(i).S) m = std::max(m, std::fabs(v));
  return m;
}

// P should come from GetDrawCorners: DrawWallLoad fetches its own corners that way, and the loads
// would otherwise lie beside the face.
void DrawWallFace(CDC& dc, const WallElement& w, const NodePoint P[4]) {
  double c[4][3], d[4];
  PixelPt p[4];
  for (int i = 0; i < 4; ++i) Arr(P[i], c[i]), p[i] = ProjectPoint(c[i], &d[i]);
  const bool dxf = DxfRunning();
  if (dxf)
    g_dxfWriter.Face(c[0], c[1], c[3], c[2], DxfOutlineLayer("WALL", w.layer), 5);
  else if (IsQuadOffView(p))
    return;
  const WallColours k = ColoursOf(w);
  const double centre[3] = {(c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4, (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4,
                            (c[0][2] + c[1][2] + c[2][2] + c[3][2]) / 4};
  if (HiddenLineView()) {
    // Hatch: one depth-tested line of the fill colour per pixel step of the shorter of the
    // edges N1-N3 and N2-N4 between matching pixels, the rest of the longer run joined to the
    // shorter run's last pixel; then the outline.
    std::vector<PixelPt> left, right;
    // Both edges run from bottom to top, so equal indexes in the two pixel lists mean matching
    // places on the wall.
    RasterizeLine(p[0], p[2], left, true);
    RasterizeLine(p[1], p[3], right, true);
    const bool leftShorter = left.size() <= right.size();
    const std::vector<PixelPt>& S = leftShorter ? left : right;
    const std::vector<PixelPt>& Lg = leftShorter ? right : left;
    const double sA = leftShorter ? d[0] : d[1], sB = leftShorter ? d[2] : d[3];
    const double lA = leftShorter ? d[1] : d[0], lB = leftShorter ? d[3] : d[2];
    // Linear depth at pixel i of n: from 10 to 20 over 5 pixels, pixel 2 gets 15. A single pixel
    // takes the start depth, which avoids a division by zero.
    auto depthAt = [](double a, double b, size_t i, size_t n) {
      return n > 1 ? a + (b - a) * double(i) / double(n - 1) : a;
    };
    // With 3 pixels on the short side and 5 on the long one the pairs are 0-0, 1-1, 2-2, 2-3, 2-4.
    // The test for an empty S also keeps S.size() - 1 from wrapping round.
    for (size_t i = 0; i < Lg.size() && !S.empty(); ++i) {
      const size_t j = std::min(i, S.size() - 1);
      DrawDepthTestedLine(dc, S[j], Lg[i], depthAt(sA, sB, j, S.size()), depthAt(lA, lB, i, Lg.size()), k.fill, true);
    }
    const int loop[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
      const int a = loop[i], b = loop[(i + 1) % 4];
      DrawDepthTestedLine(dc, p[a], p[b], d[a], d[b], k.line, true);
    }
    // The centre stands for the whole wall: if it is off the view or behind something nearer, the
    // direction mark, labels, loads and windward marks are left out.
    const PixelPt m = ProjectPoint(centre);
    if (IsOutsideView(m.x, m.y) || !DepthMarkVisible(m.x, m.y, (d[0] + d[1] + d[2] + d[3]) / 4, !w.live)) return;
  } else {
    {
      ScopedPenBrush pb(dc, PS_SOLID, 1, k.line, k.fill, true);
      const CPoint pts[4] = {CPoint(p[0].x, p[0].y), CPoint(p[1].x, p[1].y), CPoint(p[3].x, p[3].y),
                             CPoint(p[2].x, p[2].y)};
      dc.Polygon(pts, 4);
    }
    if (w.HasOpening()) {
      double e12[3], e13[3];
      SubVector(c[1], c[0], e12);
      SubVector(c[2], c[0], e13);
      // The lengths divide the opening's distances below, so a wall with a collapsed edge gets no
      // opening drawn.
      const double l = VectorLength(e12), h = VectorLength(e13);
      if (l > 1e-12 && h > 1e-12) {
        const double* B = w.opening;
        double q[4][3];
        // Turns distances along N1-N2 and up N1-N3 into a model point, stored through at, and
        // returns its pixel. On a wall 6 long, B4 = 2 and B1 = 1 place the sides at 2/6 and 3/6 of
        // the lower edge.
        auto corner = [&](double along, double up, double* at) {
          for (int i = 0; i < 3; ++i) at[i] = c[0][i] + along / l * e12[i] + up / h * e13[i];
          const PixelPt r = ProjectPoint(at);
          return CPoint(r.x, r.y);
        };
        const CPoint o[4] = {corner(B[3], B[2], q[0]), corner(B[3] + B[0], B[2], q[1]),
                             corner(B[3] + B[0], B[2] + B[1], q[2]), corner(B[3], B[2] + B[1], q[3])};
        ScopedPenBrush pb(dc, PS_SOLID, 1, k.opening, k.opening, true);
        dc.Polygon(o, 4);
        if (dxf) g_dxfWriter.Face(q[0], q[1], q[2], q[3], "WALLHOLE", 5);
      }
    }
  }
  const DrawOptions& o = Model().drawOptions;
  if (o.showOrientation) {
    // The mark runs parallel to the lower edge a quarter of the way up. With corners (0,0), (8,0),
    // (0,4), (8,4) it goes from (2,1) to (6,1), which shows on which side N1-N2 lies.
    const PixelPt a = {p[0].x / 2 + (p[1].x + p[2].x) / 4, p[0].y / 2 + (p[1].y + p[2].y) / 4};
    const PixelPt b = {p[1].x / 2 + (p[0].x + p[3].x) / 4, p[1].y / 2 + (p[0].y + p[3].y) / 4};
    ScopedPenBrush pb(dc, PS_SOLID, 1, k.direction, k.direction);
    DrawPixelLine(dc, a, b);
  }
  Labels(dc, w, nullptr, nullptr, centre, k.text);
  if (o.showLoads) DrawWallLoad(dc, w, k.load);
  DrawWindwardMarks(dc, c[2], c[3], w.windward1, w.windward2, w.storey, w.live, w.selected);
}

void DrawWallPlan(CDC& dc, const WallElement& w, const NodePoint& P3, const NodePoint& P4) {
  double a[3], b[3];
  Arr(P3, a), Arr(P4, b);
  const PixelPt p3 = ProjectPoint(a), p4 = ProjectPoint(b);
  const bool dxf = DxfRunning();
  const char* layer = DxfOutlineLayer("WALL", w.layer);
  if (!dxf && IsSegmentOffView(p3.x, p3.y, p4.x, p4.y)) return;
  // A wall with an opening is exported further down in three pieces, once the opening's ends are
  // known.
  if (dxf && !w.HasOpening()) g_dxfWriter.Line(a, b, layer);
  const WallColours k = ColoursOf(w);
  // The band has the wall's thickness in pixels when double lines are on, otherwise it is one
  // pixel wide.
  const double width = Model().drawOptions.showDoubleLines ? VekView().transform.PixelsPerUnit() * w.thickness : 1;
  if (!w.HasOpening()) {
    DrawMemberBand(dc, p3, p4, width, width, true, k.line, false);
  } else {
    double u[3];
    SubVector(b, a, u);
    const double len = VectorLength(u);
    if (len > 1e-12) ScaleVector(u, 1 / len);
    double o1[3], o2[3];
    // The opening is measured from N3 towards N4: B4 = 2 and B1 = 1 put its ends 2 and 3 from N3.
    // For an edge of almost no length u stays unscaled, which avoids dividing by zero.
    for (int i = 0; i < 3; ++i) o1[i] = a[i] + w.opening[3] * u[i], o2[i] = a[i] + (w.opening[3] + w.opening[0]) * u[i];
    const PixelPt q1 = ProjectPoint(o1), q2 = ProjectPoint(o2);
    if (dxf) {
      g_dxfWriter.Line(a, o1, layer);
      g_dxfWriter.Line(o2, b, layer);
      g_dxfWriter.Line(o1, o2, "WALLHOLE");
    }
    DrawMemberBand(dc, p3, q1, width, width, true, k.line, false);
    DrawMemberBand(dc, q2, p4, width, width, true, k.line, false);
    ScopedPenBrush pb(dc, PS_SOLID, 1, k.opening, k.opening);
    DrawPixelLine(dc, q1, q2);
  }
  Labels(dc, w, a, b, nullptr, k.text);
  if (Model().drawOptions.showLoads) DrawWallLoad(dc, w, k.load);
  DrawWindwardMarks(dc, a, b, w.windward1, w.windward2, w.storey, w.live, w.selected);
}

void DrawWall(CDC& dc, const WallElement& w) {
  NodePoint P[4];
  if (!w.GetDrawCorners(P)) return;
  if (VekView().workPlaneKind == 1)
    DrawWallPlan(dc, w, P[2], P[3]);
  else
    DrawWallFace(dc, w, P);
}

static void DrawWalls(CDC& dc) {
  if (Model().drawOptions.showWalls) DrawShownRecords(dc, WallData().table, DrawWall);
}

// The walls of tower t (the tower display).
static int DrawWallTower(CDC* dc, int t) {
  // The tower is found from all four corner nodes, not from the wall's storey.
  return DrawTowerRecords(
      WallData().table, t, dc, [](const WallElement& w) { return NodeListTower(w.nodes, 4); }, DrawWall);
}

void InstallWallDrawing() { SetElementKindDrawing(kKindWalls, DrawWalls, LargestWallLoad, kPaintWalls, DrawWallTower); }
