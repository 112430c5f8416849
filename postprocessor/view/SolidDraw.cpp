// postprocessor/view/SolidDraw: solid elements in Posta's view.
#include "view/SolidDraw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "view/DxfExport.h"
#include "doc/ModelStore.h"
#include "doc/ResultDisplay.h"
#include "view/ScenePainter.h"
#include "doc/Settings.h"
#include "doc/SolidSection.h"
#include "gdi/CDC.h"

namespace {

// Topology. Hexahedron corners 0-3 one end face, 4-7 the other; mid-side nodes 8-11 on edges
// 0-1, 1-2, 2-3, 3-0, 12-15 on 4-5, 5-6, 6-7, 7-4 and 16-19 on 0-4, 1-5, 2-6, 3-7. Tetrahedron
// mid nodes 4 (0-1), 5 (1-2), 6 (2-0), 7 (0-3), 8 (1-3), 9 (2-3). Wedge mid nodes 6 (0-1),
// 7 (1-2), 8 (2-0), 9 (3-4), 10 (4-5), 11 (5-3), 12 (0-3), 13 (1-4), 14 (2-5).
// A face lists corner, mid, corner, mid, ...; -1 is an empty entry. Corners are entries 0, 2, 4, 6.
const int kHexFaces[6][8] = {{0, 11, 3, 19, 7, 15, 4, 16}, {5, 13, 6, 18, 2, 9, 1, 17}, {0, 16, 4, 12, 5, 17, 1, 8},
                             {2, 18, 6, 14, 7, 19, 3, 10}, {0, 8, 1, 9, 2, 10, 3, 11},  {7, 14, 6, 13, 5, 12, 4, 15}};
// A triangular face fills six entries and ends in two -1, so entry 6 is empty and its fourth
// corner is recorded as 0 by Visit.
const int kTetFaces[4][8] = {
    {2, 5, 1, 4, 0, 6, -1, -1}, {3, 9, 2, 6, 0, 7, -1, -1}, {1, 8, 3, 7, 0, 4, -1, -1}, {2, 9, 3, 8, 1, 5, -1, -1}};
const int kWedgeFaces[5][8] = {{1, 6, 0, 12, 3, 9, 4, 13},
                               {4, 10, 5, 14, 2, 7, 1, 13},
                               {0, 8, 2, 14, 5, 11, 3, 12},
                               {0, 6, 1, 7, 2, 8, -1, -1},
                               {5, 10, 4, 9, 3, 11, -1, -1}};
const int kHexEdges[12][3] = {{0, 8, 1},  {1, 9, 2},  {2, 10, 3}, {3, 11, 0}, {4, 12, 5}, {5, 13, 6},
                              {6, 14, 7}, {7, 15, 4}, {0, 16, 4}, {1, 17, 5}, {2, 18, 6}, {3, 19, 7}};
const int kTetEdges[6][3] = {{0, 4, 1}, {1, 5, 2}, {2, 6, 0}, {0, 7, 3}, {1, 8, 3}, {2, 9, 3}};
const int kWedgeEdges[9][3] = {{0, 6, 1},  {1, 7, 2},  {2, 8, 0},  {3, 9, 4}, {4, 10, 5},
                               {5, 11, 3}, {0, 12, 3}, {1, 13, 4}, {2, 14, 5}};

// Work arrays of the section drawing, kept from element to element.
std::vector<double>& SectionPoints() {
  // Each call returns the same array, so the next section overwrites the points of the one before.
  static std::vector<double> v;
  return v;
}
std::vector<double>& SectionValues() {
  static std::vector<double> v;
  return v;
}

// A face of the hidden-face pass: owner, face index, corner numbers (missing 0) and their sum.
struct FaceRecord {
  // Points at the mode byte of the owning record, so the tables must not move their records
  // between collecting the faces and clearing the bits.
  uint8_t* mask;
  int face;
  int32_t corners[4];
  int64_t sum;
};

// Draws one solid in one of three ways: its section polygon on an elevation, its front faces left
// in the mode mask with OpenGL, or its edges as window lines otherwise. The label follows in each
// case, except when the section is empty.
template <class E>
void Draw(E& e, const SolidFaces& s) {
  const PostaKind::Layers& layers = PostaKindOf(E::kType)->dxf;
  // The picked colour wins over the layer colour, and that over the colour of the kind; a layer
  // that is not found gives black.
  const COLORREF c = e.picked ? PostaSettings().colors.colorPicked
                              : PostaSettings().colors.colorToLayer
                                    ? [&] {
                                        const DLayerBase* L = ModelStore().layers.Lookup(e.layer);
                                        return L ? COLORREF(L->colour) : COLORREF(0);
                                      }()
                                    : PostaSettings().colors.Of(E::kType);
  ScenePainter& sp = TheScenePainter();
  const ResultDisplay& rd = TheResultDisplay();
  const PictureObject object{PictureObject::kSolid, s.kind, e.number};
  const PostaModelStore& m = ModelStore();
  if (PostaSettings().elevation.active) {
    // The section polygon by the elevation plane, coloured by a shown picture's values.
    int present[21];
    for (int k = 0; k < s.nodeCount; ++k) {
      const ViewNode* v = m.nodes.Lookup(s.Node(k));
      present[k] = v ? v->number : 0;
    }
    double t[21];
    const ResultPicture* colours = rd.FaceValues(object, s.nodeCount, present, t);
    const bool contour = colours != nullptr;
    std::vector<double>& P = SectionPoints();
    std::vector<double>& T = SectionValues();
    int x, y;
    float depth;
    // With OpenGL the points stay in model coordinates; otherwise they come back as window points
    // and are copied to W below.
    const int n = ProjectSolidSection(s.shape, s.nodeCount, s.nodes, contour ? t : nullptr, sp.gl, P, T, x, y, depth);
    // The plane misses this solid, so it is marked hidden and gets no label either.
    if (n < 3) {
      e.mode = 0;
      return;
    }
    e.winX = x, e.winY = y, e.depth = depth;  // the label stands on the section
    std::vector<uint8_t> visible(size_t(n), 1);
    std::vector<int> W(2 * size_t(n));
    if (!sp.gl)
      for (int i = 0; i < n; ++i)
        W[2 * size_t(i)] = int(P[3 * size_t(i)]), W[2 * size_t(i) + 1] = int(P[3 * size_t(i) + 1]);
    sp.DrawContourFan(n, visible.data(), reinterpret_cast<const double(*)[3]>(P.data()),
                      reinterpret_cast<const int(*)[2]>(W.data()), contour ? T.data() : nullptr, colours, c,
                      layers.name);
  } else if (sp.gl) {
    for (int f = 0; f < s.faceCount; ++f) {
      // Bit f was cleared if DrawSolids found the same face on another solid.
      if (!(e.mode & (1 << f))) continue;
      double P[8][3], t[8];
      int W[8][2], nodes[8];
      uint8_t visible[8];
      int n = 0;
      // Nodes that are not found are left out and the rest packed together, so P, W, visible and
      // nodes share the index n, and the outline simply runs on to the next node present.
      for (int k = 0; k < 8; ++k) {
        const ViewNode* v = m.nodes.Lookup(s.Node(s.faces[f][k]));
        if (!v) continue;
        DisplacedPosition(*v, P[n]);
        W[n][0] = v->winX, W[n][1] = v->winY;
        visible[n] = 1;
        nodes[n] = v->number;
        ++n;
      }
      if (n < 3) continue;
      // Front facing by the face's first three corners.
      const ViewNode* a = m.nodes.Lookup(s.Node(s.faces[f][0]));
      const ViewNode* b = m.nodes.Lookup(s.Node(s.faces[f][2]));
      const ViewNode* d = m.nodes.Lookup(s.Node(s.faces[f][4]));
      // Without all three corners the facing cannot be told, so the face is skipped even if enough
      // other nodes remain.
      if (!a || !b || !d) continue;
      double pa[3], pb[3], pd[3];
      DisplacedPosition(*a, pa), DisplacedPosition(*b, pb), DisplacedPosition(*d, pd);
      if (!sp.IsFrontFacing(pa, pb, pd)) continue;
      // The values are asked for in the packed order of nodes, matching P; with no picture the
      // face takes the plain colour c.
      const ResultPicture* colours = rd.FaceValues(object, n, nodes, t);
      sp.DrawContourFan(n, visible, P, W, colours ? t : nullptr, colours, c, layers.name);
    }
  } else {
    // An edge with a mid-side node is drawn as two segments, so it follows that node when the edge
    // bends. The lines use the window positions stored in the nodes, which must already belong to
    // this frame.
    for (int k = 0; k < s.edgeCount; ++k) {
      const ViewNode* a = m.nodes.Lookup(s.Node(s.edges[k][0]));
      const ViewNode* b = m.nodes.Lookup(s.Node(s.edges[k][2]));
      if (!a || !b) continue;
      const ViewNode* mid = m.nodes.Lookup(s.Node(s.edges[k][1]));
      const int x1 = a->winX, y1 = a->winY, x2 = b->winX, y2 = b->winY;
      if (mid) {
        sp.DrawWindowLine(x1, y1, mid->winX, mid->winY, PS_SOLID, 0, c, layers.name);
        sp.DrawWindowLine(mid->winX, mid->winY, x2, y2, PS_SOLID, 0, c, layers.name);
      } else {
        sp.DrawWindowLine(x1, y1, x2, y2, PS_SOLID, 0, c, layers.name);
      }
    }
  }
  if (PostaSettings().show.showElementID)
    sp.DrawRotatedLabel(e.winX, e.winY, {FormatC("%d", e.number)}, 0, TA_CENTER | TA_BOTTOM,
                        e.picked ? PostaSettings().colors.colorPicked : PostaSettings().colors.colorText, layers.text);
}

// Goes through one table: sets each record's mode, label anchor and used nodes, then either draws
// the solid at once or adds its faces to the list for DrawSolids to compare.
template <class Table>
void Visit(Table& table, int divisor, bool fast, bool eliminate, std::vector<FaceRecord>& faces) {
  const int count = table.GetCount();
  // Integer division sets the step: 5000 records with divisor 1000 give k = 5, so every fifth is
  // drawn, while 1500 give 1 and none is left out.
  const int k = fast && divisor > 0 && count / divisor > 1 ? count / divisor : 1;
  const int right = PostaSettings().view.viewport[2], bottom = PostaSettings().view.viewport[3];
  const ElevationFilter& ef = PostaSettings().elevation;
  for (int p = 0; p < count; ++p) {
    auto* e = table.GetAt(p);
    if (p % k) {
      e->mode = 0;
      continue;
    }
    e->mode = static_cast<uint8_t>(IsShown(*e));
    if (!e->mode) continue;
    const SolidFaces s = ShapeOf(*e);
    std::vector<int> list(s.nodes, s.nodes + s.nodeCount);
    bool visible = true;
    int x, y;
    float depth;
    ScreenBoundsOfNodes(list.data(), s.nodeCount, right, bottom, DxfWriting(), visible, x, y, depth);
    e->winX = x, e->winY = y, e->depth = depth;
    if (!visible) {
      e->mode = 0;
      continue;
    }
    // All six bits are set whatever the shape; Draw stops at faceCount, so the spare bits of a
    // tetrahedron or wedge select nothing.
    e->mode = 63;
    // Nodes are marked only for solids that passed the tests above, and on an elevation only those
    // on its plane. This comes before shared faces are removed, so nodes of interior faces are
    // marked too.
    for (int n : list)
      if (ViewNode* v = n > 0 ? ModelStore().nodes.Lookup(n) : nullptr)
        if (!ef.active || ef.IsNodeOnPlane(*v)) v->used = 1;
    if (!eliminate) {
      Draw(*e, s);
      continue;
    }
    for (int f = 0; f < s.faceCount; ++f) {
      FaceRecord r{&e->mode, f, {0, 0, 0, 0}, 0};
      // Entries 0, 2, 4, 6 are the corners: face 0 of a hexahedron gives corners 0, 3, 7, 4.
      // Mid-side nodes take no part in the comparison.
      for (int c = 0; c < 4; ++c) r.corners[c] = s.Node(s.faces[f][2 * c]), r.sum += r.corners[c];
      faces.push_back(r);
    }
  }
}

// Second walk, once the masks are final. A hexahedron whose six faces are all shared has mode 0 by
// now and gets neither faces nor label.
template <class Table>
void DrawMasked(Table& table) {
  for (int p = 0; p < table.GetCount(); ++p) {
    auto* e = table.GetAt(p);
    if (e->mode) Draw(*e, ShapeOf(*e));
  }
}

// f(table, line) with the table of each kind of the solids' pass, in the lines' order (the order
// their faces are collected and drawn in).
template <class F>
void ForEachSolidTable(F&& f) {
  for (const PostaKind& k : kPostaKinds)
    if (k.pass == kSolidPass)
      WithKindTable(ModelStore(), k.type, [&](auto& table) {
        using R = std::remove_cvref_t<decltype(*table.GetAt(0))>;
        // A kind whose records have no ShapeOf is dropped at compile time, so f is never
        // instantiated for its table.
        if constexpr (requires(const R& e) { ShapeOf(e); }) f(table, k);
      });
}

// Each of a's corners occurs among b's.
bool SameCorners(const FaceRecord& a, const FaceRecord& b) {
  // Order does not matter, as two neighbours may list their common face from different corners: 1,
  // 2, 3, 0 matches 3, 1, 2, 0. Only a's corners are looked up in b; the caller has already
  // checked that the sums agree.
  for (int32_t c : a.corners)
    if (std::find(std::begin(b.corners), std::end(b.corners), c) == std::end(b.corners)) return false;
  return true;
}

}  // namespace

// Any value other than tetrahedron or wedge gets the hexahedron tables. Nodes, node count and kind
// are left for the caller to fill.
void SetShape(SolidFaces& s, int shape) {
  s.shape = shape;
  if (shape == kSolidTetra)
    s.faces = kTetFaces, s.faceCount = 4, s.edges = kTetEdges, s.edgeCount = 6;
  else if (shape == kSolidWedge)
    s.faces = kWedgeFaces, s.faceCount = 5, s.edges = kWedgeEdges, s.edgeCount = 9;
  else
    s.faces = kHexFaces, s.faceCount = 6, s.edges = kHexEdges, s.edgeCount = 12;
}

int ProjectSolidSection(int shape, int count, const int* nodes, const double* values, bool modelPoints,
                        std::vector<double>& points, std::vector<double>& pointValues, int& anchorX, int& anchorY,
                        float& anchorDepth) {
  const ElevationFilter& ef = PostaSettings().elevation;
  SectionPlane plane;
  plane.A = ef.A, plane.B = ef.B, plane.C = ef.C, plane.D = ef.D;
  plane.tolerance = ef.tolerance;
  plane.faceBehindOnly = PostaSettings().options.foutside != 0;
  plane.facing = ef.facing != 0;
  plane.displacementScale = TheResultDisplay().DisplacementScale();
  // Cleared first, so a return with fewer than 3 points leaves a zero anchor and no values.
  anchorX = anchorY = 0, anchorDepth = 0;
  pointValues.clear();
  // With values the solid is cut twice into the same points array: pointValues come from the first
  // cut, the returned count and positions from the second. Callers pair the two by index.
  if (values) {
    const int nv = CutSolidByPlane(shape, count, nodes, 1, values, plane, points, &pointValues);
    if (nv < 3) return nv;
  }
  const int n = CutSolidByPlane(shape, count, nodes, 0, nullptr, plane, points, nullptr);
  if (n < 3) return n;
  // The mean is taken while the points are still model coordinates, because the loop below
  // overwrites them in place and ProjectToWindow needs model points.
  double centre[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int d = 0; d < 3; ++d) centre[d] += points[3 * size_t(i) + size_t(d)] / n;
  const ScenePainter& sp = TheScenePainter();
  if (!modelPoints)
    for (int i = 0; i < n; ++i) {
      double* p = &points[3 * size_t(i)];
      int x, y;
      float depth;
      sp.ProjectToWindow(p, x, y, &depth);
      p[0] = x, p[1] = y, p[2] = depth;
    }
  sp.ProjectToWindow(centre, anchorX, anchorY, &anchorDepth);
  return n;
}

void DrawSolids(bool fast) {
  // On an elevation every shown solid draws its section at once; there are no faces to compare.
  const bool eliminate = TheScenePainter().gl && !PostaSettings().elevation.active;
  std::vector<FaceRecord> faces;
  // The tables of all kinds feed one list, so a face shared by solids of different kinds is found
  // as well. When nothing is to be eliminated, this pass has already drawn everything.
  ForEachSolidTable([&](auto& table, const PostaKind& k) { Visit(table, k.thinning, fast, eliminate, faces); });
  if (!eliminate) return;
  // Faces with the same corner sum are compared; a face whose corners all occur in another face
  // is shared by two solids, lies inside the body and is drawn by neither.
  std::vector<FaceRecord*> order(faces.size());
  // Pointers are taken only after the list is complete, since a growing vector may move its
  // records.
  for (size_t i = 0; i < faces.size(); ++i) order[i] = &faces[i];
  // Sorting brings possible partners together, so each face is compared only within its run of
  // equal sums. Corners 1, 2, 3, 4 and 1, 2, 7, 0 both sum to 10, which is why SameCorners still
  // decides. The stable sort keeps the collecting order inside a run.
  std::stable_sort(order.begin(), order.end(),
                   [](const FaceRecord* a, const FaceRecord* b) { return a->sum < b->sum; });
  std::vector<uint8_t> gone(order.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    if (gone[i]) continue;
    for (size_t j = i + 1; j < order.size() && order[j]->sum == order[i]->sum; ++j) {
      if (gone[j] || !SameCorners(*order[i], *order[j])) continue;
      *order[i]->mask &= static_cast<uint8_t>(~(1 << order[i]->face));
      *order[j]->mask &= static_cast<uint8_t>(~(1 << order[j]->face));
      // Faces are removed in pairs and the search stops at the first partner, so a third face with
      // the same corners finds none left and stays drawn.
      gone[i] = gone[j] = 1;
      break;
    }
  }
  // Drawing waits until every pair is settled, because a later table can still clear faces of an
  // earlier one.
  ForEachSolidTable([](auto& table, const PostaKind&) { DrawMasked(table); });
}
