// regionmesh: the small regions of a region covered with shells by the area mesher.
//
// The mesh is made in the region's own plane coordinates (u along e1, v along e2, the normal n
// pointing at the viewer; see region.h), so it does not depend on the view: a point (u, v) of
// the mesh is the model point u e1 + v e2 - d n of the plane n . p + d = 0.
//
// Each small region's boundary runs through its nodes and, between two of them, through every
// node of the plane that lies on that side (in order along it). The mesh points on a side are
// then nodes already, or nodes the mesh of a neighbouring small region made there, so the shells
// of neighbouring panels share their edge nodes. Nodes of the plane strictly inside a panel (a
// column top, say) are given to the mesher as fixed points and become shell corners.
//
// Mesh points are matched to nodes (an existing node within NodeSpacing in the plane, else a new
// node), so the generation leaves no coincident nodes behind; new nodes are added in the bulk
// node mode, without the node table's search, since the match is done here.
#include "region/regionmesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "region/region.h"
#include "shell/shell.h"
#include "mesher/areamesher.h"
#include "mesher/meshconfirm.h"

namespace {

struct PlaneNode {
  int number;
  double u, v;
};

// Nodes of one plane, found by their plane position within the node tolerance.
class PlaneNodeIndex {
 public:
  explicit PlaneNodeIndex(double tol) : m_tol(tol > 1e-9 ? tol : 1e-9) {}
  void Add(int number, double u, double v) {
    nodes.push_back({number, u, v});
    m_cells[Key(Cell(u), Cell(v))].push_back(static_cast<int>(nodes.size() - 1));
  }
  int Find(double u, double v) const {
    const int64_t cu = Cell(u), cv = Cell(v);
    int best = 0;
    for (int64_t a = cu - 1; a <= cu + 1; ++a)
      for (int64_t b = cv - 1; b <= cv + 1; ++b) {
        const auto it = m_cells.find(Key(a, b));
        if (it == m_cells.end()) continue;
        for (int i : it->second) {
          const PlaneNode& n = nodes[static_cast<size_t>(i)];
          if (std::fabs(n.u - u) <= m_tol && std::fabs(n.v - v) <= m_tol && (best == 0 || n.number < best))
            best = n.number;
        }
      }
    return best;
  }
  std::vector<PlaneNode> nodes;

 private:
  int64_t Cell(double x) const { return static_cast<int64_t>(std::floor(x / m_tol)); }
  static uint64_t Key(int64_t a, int64_t b) {
    return static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(b);
  }
  double m_tol;
  std::unordered_map<uint64_t, std::vector<int>> m_cells;
};

// Strictly inside the closed polygon: a point within tol of a side is not inside.
bool StrictlyInside(const std::vector<PlaneNode>& poly, double u, double v, double tol) {
  bool in = false;
  const size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const PlaneNode &a = poly[j], &b = poly[i];
    const double dx = b.u - a.u, dy = b.v - a.v, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((u - a.u) * dx + (v - a.v) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (std::hypot(a.u + t * dx - u, a.v + t * dy - v) <= tol) return false;
    if ((a.v > v) != (b.v > v) && u < a.u + (v - a.v) * dx / dy) in = !in;
  }
  return in;
}

// The node-on-boundary insertion: after point a of a boundary, the nodes lying on the side a-b
// (ends excluded, within tol), in order along it.
void AddNodesOnSide(std::vector<PlaneNode>& boundary, const PlaneNode& a, const PlaneNode& b,
                    const std::vector<PlaneNode>& candidates, double tol) {
  const double dx = b.u - a.u, dy = b.v - a.v, len = std::hypot(dx, dy);
  if (len <= tol) return;
  std::vector<std::pair<double, PlaneNode>> on;
  for (const PlaneNode& c : candidates) {
    if (c.number == a.number || c.number == b.number) continue;
    const double s = ((c.u - a.u) * dx + (c.v - a.v) * dy) / len;  // along, length units
    const double off = std::fabs((c.u - a.u) * dy - (c.v - a.v) * dx) / len;
    if (off <= tol && s > tol && s < len - tol) on.push_back({s, c});
  }
  std::sort(on.begin(), on.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& e : on)
    if (std::fabs(e.second.u - boundary.back().u) > tol || std::fabs(e.second.v - boundary.back().v) > tol)
      boundary.push_back(e.second);
}

}  // namespace

int FloorRegion::MeshSmallRegions(bool* stopped) {
  if (stopped) *stopped = false;
  if (smallRegions.empty() || outline.nodes.size() < 3) return 0;
  const double tol = Model().drawOptions.NodeSpacing;
  double e1[3], e2[3];
  PlaneBasis(outline.plane, e1, e2);
  const double* nrm = outline.plane;
  auto modelPoint = [&](double u, double v) {
    return NodePoint{u * e1[0] + v * e2[0] - nrm[3] * nrm[0], u * e1[1] + v * e2[1] - nrm[3] * nrm[1],
                     u * e1[2] + v * e2[2] - nrm[3] * nrm[2]};
  };

  // Element size: the shell settings' mesh size, else the mean side length of the panels.
  double size = ShellData().settings.meshSize;
  if (size < 1e-10) {
    double sides = 0;
    size_t count = 0;
    for (const SmallRegion& sr : smallRegions) {
      const size_t n = sr.nodes.size();
      for (size_t i = 0; i < n; ++i) {
        const ModelNode* a = Model().nodes.IsValidID(sr.nodes[i]) ? Model().nodes.GetByID(sr.nodes[i]) : nullptr;
        const ModelNode* b =
            Model().nodes.IsValidID(sr.nodes[(i + 1) % n]) ? Model().nodes.GetByID(sr.nodes[(i + 1) % n]) : nullptr;
        if (a && b)
          sides +=
              std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
      }
      count += n;
    }
    size = count ? sides / static_cast<double>(count) : 0;
  }
  if (!(size > 1e-10)) return 0;

  // The nodes of the plane near the region: boundary and inner points, and the nodes mesh points
  // fall on.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int n : outline.nodes)
    if (const ModelNode* p = Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr) {
      const PlanePoint q = outline.ToPlane(p->x, p->y, p->z);
      lo[0] = std::min(lo[0], q.u), lo[1] = std::min(lo[1], q.v), hi[0] = std::max(hi[0], q.u),
      hi[1] = std::max(hi[1], q.v);
    }
  PlaneNodeIndex index(tol);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& m = *Model().nodes.GetAt(p);
    if (!outline.IsOnPlane(m.x, m.y, m.z)) continue;
    const PlanePoint q = outline.ToPlane(m.x, m.y, m.z);
    if (q.u < lo[0] - tol || q.u > hi[0] + tol || q.v < lo[1] - tol || q.v > hi[1] + tol) continue;
    index.Add(m.number, q.u, q.v);
  }

  // The command's state while it runs: the meshing boundaries, the current layer, the bulk mode.
  std::vector<std::vector<std::array<double, 3>>> savedBoundaries;
  savedBoundaries.swap(Model().meshBoundaries);
  const int32_t savedLayer = Model().layers.currentLayer;
  const int layer = GetAutoMeshLayer(false);
  if (layer >= 0) Model().layers.currentLayer = layer;
  const auto savedBulk = Model().project.BulkNodeMode;
  Model().project.BulkNodeMode = 1;

  AreaMesher mesher;
  int made = 0;
  // The panels are copied: new nodes reach this region's lists through the node upkeep.
  const std::vector<SmallRegion> panels = smallRegions;
  for (size_t k = 0; k < panels.size(); ++k) {
    const SmallRegion& sr = panels[k];
    std::vector<PlaneNode> corners;
    for (int n : sr.nodes)
      if (const ModelNode* p = Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr) {
        const PlanePoint q = outline.ToPlane(p->x, p->y, p->z);
        corners.push_back({n, q.u, q.v});
      }
    if (corners.size() < 3) continue;
    // Boundary: every corner followed by the nodes on its side (no cap on its length).
    std::vector<PlaneNode> boundary;
    for (size_t i = 0; i < corners.size(); ++i) {
      boundary.push_back(corners[i]);
      AddNodesOnSide(boundary, corners[i], corners[(i + 1) % corners.size()], index.nodes, tol);
    }
    std::vector<std::array<double, 3>> list;
    for (const PlaneNode& b : boundary) {
      const NodePoint p = modelPoint(b.u, b.v);
      list.push_back({p.x, p.y, p.z});
    }
    Model().meshBoundaries.push_back(list);
    mesher.Clear();
    mesher.targetSize = size;
    for (size_t i = 0; i < boundary.size(); ++i) {
      const PlaneNode &a = boundary[i], &b = boundary[(i + 1) % boundary.size()];
      mesher.AddBoundarySegment(a.u, a.v, b.u, b.v);
    }
    for (const PlaneNode& c : index.nodes)
      if (StrictlyInside(corners, c.u, c.v, tol)) mesher.AddPoint(c.u, c.v);
    if (!RunAutoMesh(mesher, false, false)) {
      if (stopped) *stopped = true;
      mesher.Clear();
      Model().meshBoundaries.clear();
      break;
    }
    UI().ShowProgress(static_cast<double>(k + 1) / static_cast<double>(panels.size()));

    // Mesh points to nodes, each once.
    std::unordered_map<const MeshPoint*, int> nodeOf;
    auto nodeAt = [&](const MeshPoint* m) {
      const auto it = nodeOf.find(m);
      if (it != nodeOf.end()) return it->second;
      int n = index.Find(m->x, m->y);
      if (n == 0) {
        n = AddNode(modelPoint(m->x, m->y));
        if (n > 0) index.Add(n, m->x, m->y);
      }
      nodeOf[m] = n;
      return n;
    };
    auto addShell = [&](int count, MeshPoint* const* v) {
      int c[4] = {0, 0, 0, 0};
      for (int i = 0; i < count; ++i)
        if ((c[i] = nodeAt(v[i])) <= 0) return;
      for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
          if (c[i] == c[j]) return;  // collapsed on one node: no element
      if (AddShell(c[0], c[1], c[2], count == 4 ? c[3] : 0)) ++made;
    };
    for (MeshQuad* q : mesher.quadrilaterals) addShell(4, q->v);
    for (MeshTriangle* t : mesher.triangles) addShell(3, t->v);
    mesher.Clear();
    Model().meshBoundaries.clear();
  }

  Model().project.BulkNodeMode = savedBulk;
  Model().layers.currentLayer = savedLayer;
  Model().meshBoundaries.swap(savedBoundaries);
  return made;
}

int GenerateShellsInSmallRegions() {
  int processed = 0, made = 0;
  Model().undo.BeginGroup();
  for (size_t i = 0; i < RegionData().regions.size(); ++i) {
    FloorRegion& r = RegionData().regions[i];
    if (!r.selected) continue;
    r.selected = 0;
    ++processed;
    made += r.MeshSmallRegions();
  }
  Model().undo.EndGroup();
  if (processed) {
    // Only coincident nodes made elsewhere are left to merge; a merge renumbers the nodes and
    // so ends the undo history.
    SortNodes(Model(), false, true, nullptr, 0);
    UI().SetModelModified(true);
  }
  return made;
}
