// meshpairing: the pairing of neighbouring triangles into quadrilaterals (mixed mode) or the
// split of every element into quadrilaterals through edge midpoints (quadrilateral mode), each
// followed by the mesher's smoothing when asked.
//
// Pair quality: for the four triangles that the quadrilateral's four points form, the ratio
// r = area / (sum of squared sides) is taken; with r1 >= r2 >= r3 >= r4 the quality is
// (r3 r4) / (r1 r2): 1 for a rectangle, falling towards 0 as the quadrilateral degenerates.
#include <algorithm>
#include <cmath>
#include "mesher/areamesher.h"

int CrossingClass(const MeshPoint* A, const MeshPoint* B, const MeshPoint* C, const MeshPoint* D);

namespace {
double Heron(const MeshPoint* a, const MeshPoint* b, const MeshPoint* c, double& sumSq) {
  double ab = std::hypot(a->x - b->x, a->y - b->y), bc = std::hypot(b->x - c->x, b->y - c->y),
         ca = std::hypot(c->x - a->x, c->y - a->y);
  sumSq = ab * ab + bc * bc + ca * ca;
  double s = (ab + bc + ca) / 2;
  return std::sqrt(std::fabs(s * (s - ab) * (s - bc) * (s - ca)));
}
double Quality(const PairCandidate& c) {
  const MeshPoint* tri[4][3] = {{c.p1, c.p2, c.o1}, {c.p1, c.p2, c.o2}, {c.p1, c.o1, c.o2}, {c.p2, c.o1, c.o2}};
  double r[4];
  for (int i = 0; i < 4; ++i) {
    double sq, area = Heron(tri[i][0], tri[i][1], tri[i][2], sq);
    r[i] = sq > 0 ? area / sq : 0;
  }
  std::sort(r, r + 4, [](double a, double b) { return a > b; });
  return r[0] * r[1] > 0 ? (r[2] * r[3]) / (r[0] * r[1]) : 0;
}
}  // namespace

bool AreaMesher::IsBoundaryEdge(MeshPoint* a, MeshPoint* b) const {
  return m_boundaryEdgeKeys.count(EdgeKey(a, b)) != 0;
}

MeshPoint* AreaMesher::Midpoint(MeshPoint* a, MeshPoint* b) {
  bool fixedEdge = !a->movable && !b->movable && IsBoundaryEdge(a, b);
  return FindOrAddPoint((a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2, (a->size + b->size) / 2,
                        fixedEdge ? 0 : 1, 0);
}

// Candidates in the order a search of the list would make them: a shared edge is recorded when
// its earlier triangle is visited; boundary edges are skipped.
void AreaMesher::CollectCandidates() {
  for (auto* c : pairCandidates) delete c;
  pairCandidates.clear();
  for (MeshTriangle* t : triangles) {
    for (int k = 0; k < 3; ++k) {
      if (t->constrained >> k & 1) continue;
      MeshPoint* a = t->v[k];
      MeshPoint* b = t->v[(k + 1) % 3];
      if (IsBoundaryEdge(a, b)) continue;
      MeshTriangle* n = t->nb[k];
      if (!n || n->seq < t->seq) continue;  // one triangle only, or recorded already
      MeshPoint* o2 = nullptr;
      for (MeshPoint* v : n->v)
        if (v != a && v != b) o2 = v;
      if (!o2) continue;
      pairCandidates.push_back(new PairCandidate{a, b, t->v[(k + 2) % 3], o2, t, n, 0});
    }
  }
  // Only convex (or degenerate) quadrilaterals: the edge and the join of the opposite vertices
  // must meet.
  std::vector<PairCandidate*> keep;
  for (PairCandidate* c : pairCandidates) {
    if (CrossingClass(c->p1, c->p2, c->o1, c->o2) != 0) {
      c->quality = Quality(*c);
      keep.push_back(c);
    } else
      delete c;
  }
  pairCandidates.swap(keep);
}

void AreaMesher::PairByQuality(int percent, int steps, const std::function<void(const PairCandidate&)>& pair) {
  for (MeshTriangle* t : triangles) t->used = 0;
  CollectCandidates();
  double x = (double)(percent * steps) * 0.01;
  for (int d = 1; x >= 1 && d <= x; ++d) {
    double thr = 1 - (double)d / steps;
    for (PairCandidate* c : pairCandidates) {
      if (c->t1->used || c->t2->used || !(c->quality > thr)) continue;
      c->t1->used = c->t2->used = 1;
      pair(*c);
    }
  }
  for (auto* c : pairCandidates) delete c;
  pairCandidates.clear();
}

int AreaMesher::MergeTrianglePairs(int percent, int steps, int smooth, int passes) {
  if (triangles.empty()) return 0;
  PairByQuality(percent, steps, [&](const PairCandidate& c) {
    quadrilaterals.push_back(new MeshQuad{{c.p1, c.o2, c.p2, c.o1}});
  });
  for (MeshTriangle* t : triangles)
    if (t->used) {
      // Unpaired neighbours lose their link to the merged triangles.
      for (MeshTriangle* n : t->nb)
        if (n)
          for (int k = 0; k < 3; ++k)
            if (n->nb[k] == t) n->nb[k] = nullptr;
      KillTriangle(t);
    }
  CompactTriangles();
  ResetHints();
  if (smooth) SmoothQuads(passes);
  return 1;
}

int AreaMesher::SplitTrianglePairsToQuads(int percent, int steps, int smooth, int passes) {
  if (triangles.empty()) return 0;
  auto add = [&](MeshPoint* a, MeshPoint* b, MeshPoint* c, MeshPoint* d) {
    quadrilaterals.push_back(new MeshQuad{{a, b, c, d}});
  };
  PairByQuality(percent, steps, [&](const PairCandidate& c) {
    MeshPoint *P1 = c.p1, *P2 = c.p2, *O1 = c.o1, *O2 = c.o2;
    MeshPoint* C = Midpoint(P1, P2);
    MeshPoint* m1 = Midpoint(P1, O2);
    MeshPoint* m2 = Midpoint(O1, P1);
    MeshPoint* m3 = Midpoint(P2, O2);
    MeshPoint* m4 = Midpoint(P2, O1);
    add(P1, m1, C, m2);
    add(m1, O2, m3, C);
    add(m2, C, m4, O1);
    add(C, m3, P2, m4);
  });
  for (MeshTriangle* t : triangles) {
    if (t->used) continue;
    MeshPoint *V0 = t->v[0], *V1 = t->v[1], *V2 = t->v[2];
    MeshPoint* G = FindOrAddPoint((V0->x + V1->x + V2->x) / 3, (V0->y + V1->y + V2->y) / 3, 0,
                                  (V0->size + V1->size + V2->size) / 3, 1, 0);
    MeshPoint* a = Midpoint(V0, V1);
    MeshPoint* b = Midpoint(V1, V2);
    MeshPoint* c = Midpoint(V2, V0);
    add(V0, a, G, c);
    add(a, V1, b, G);
    add(G, b, V2, c);
  }
  for (MeshTriangle* t : triangles) KillTriangle(t);
  CompactTriangles();
  triangles.clear();
  for (MeshPoint* p : points) p->hint = nullptr;
  if (smooth) SmoothQuads(passes);
  return 1;
}
