// wall/wall_mesh: structured panel meshes that meet node to node across shared wall edges.
#include "wall/wall_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace kcore {
namespace {

using P3 = std::array<double, 3>;

constexpr double kSame = 1e-9;  // two parameters closer than this are one grid line

P3 lerp(const P3& a, const P3& b, double t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

// Inserts x into the ascending set unless a value within kSame is there; true when inserted.
bool insert(std::vector<double>& s, double x) {
  auto it = std::lower_bound(s.begin(), s.end(), x - kSame);
  if (it != s.end() && std::fabs(*it - x) <= kSame) return false;
  s.insert(it, x);
  return true;
}

int index_of(const std::vector<double>& s, double x) {
  auto it = std::lower_bound(s.begin(), s.end(), x - kSame);
  return static_cast<int>(it - s.begin());
}

// Splits the intervals of both parameter sets (lengths L along u, H along v) so that no interval is
// longer than twice the shortest one, the shortest taken no smaller than the longer side / kMaxDivisions.
void refine(std::vector<double>& u, double L, std::vector<double>& v, double H) {
  double smin = 1e300;
  for (size_t k = 1; k < u.size(); ++k) smin = std::min(smin, (u[k] - u[k - 1]) * L);
  for (size_t k = 1; k < v.size(); ++k) smin = std::min(smin, (v[k] - v[k - 1]) * H);
  const double target = 2.0 * std::max(smin, std::max(L, H) / kMaxDivisions);
  auto split = [&](std::vector<double>& s, double len) {
    const std::vector<double> old = s;
    for (size_t k = 1; k < old.size(); ++k) {
      const double d = (old[k] - old[k - 1]) * len;
      const int n = static_cast<int>(std::ceil(d / target - 1e-9));
      for (int q = 1; q < n; ++q) insert(s, old[k - 1] + (old[k] - old[k - 1]) * q / n);
    }
  };
  split(u, L);
  split(v, H);
}

using EdgeKey = std::pair<int, int>;

struct Edge {
  std::vector<double> t;                     // grid points along the edge, from its lower node number
  std::vector<std::pair<double, int>> hit;   // model nodes lying on the edge: (t, node)
  std::vector<std::pair<double, int>> made;  // mesh nodes made on the edge: (t, ref)
};

// Side s of a wall: 0 bottom N1-N2 and 1 top N3-N4 (parameter u), 2 left N1-N3 and 3 right N2-N4 (v).
constexpr int kSideNodes[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};

struct Side {
  EdgeKey key;
  bool reversed = false;  // the side runs from the edge's higher node number to its lower
  double to_edge(double f) const { return reversed ? 1.0 - f : f; }
};

Side side_of(const Wall& w, int s) {
  const int a = w.node[size_t(kSideNodes[s][0])], b = w.node[size_t(kSideNodes[s][1])];
  Side sd;
  sd.key = {std::min(a, b), std::max(a, b)};
  sd.reversed = a > b;
  return sd;
}

// Model nodes in a uniform grid of cells, for the search of nodes on wall edges.
struct NodeGrid {
  double h = 1;
  P3 lo{0, 0, 0};
  std::unordered_map<long long, std::vector<int>> cell;
  // The hash wraps (unsigned arithmetic): cells of far-off nodes have indices of any size.
  long long key(long long i, long long j, long long k) const {
    const auto u = [](long long x) { return static_cast<unsigned long long>(x); };
    return static_cast<long long>((u(i) * 73856093ULL) ^ (u(j) * 19349663ULL) ^ (u(k) * 83492791ULL));
  }
  // Cell indices are held within ±2^52, where doubles are still whole numbers: nodes beyond it share
  // the outermost cells, which only makes the search look at more nodes, as it checks every distance.
  std::array<long long, 3> idx(const P3& p) const {
    constexpr double cap = 4503599627370496.0;  // 2^52
    std::array<long long, 3> out{};
    for (size_t c = 0; c < 3; ++c) {
      const double x = std::floor((p[c] - lo[c]) / h);
      out[c] = static_cast<long long>(x != x ? 0.0 : std::clamp(x, -cap, cap));
    }
    return out;
  }
};

}  // namespace

std::array<std::array<double, 3>, 3> wall_axes(const Wall& w, const WallNodeAccess& nodes) {
  const P3 P1 = nodes.xyz(w.node[0]), P2 = nodes.xyz(w.node[1]), P3v = nodes.xyz(w.node[2]);
  P3 a = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
  const P3 b = {P3v[0] - P1[0], P3v[1] - P1[1], P3v[2] - P1[2]};
  P3 n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  auto unit = [](P3& x) {
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= l;
  };
  unit(a);
  unit(n);
  const P3 c = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
  return {a, c, n};
}

void mesh_walls(const WallGroup& g, const WallNodeAccess& nodes, WallMeshSet& out) {
  const size_t nw = g.walls.size();
  out.mesh.assign(nw, WallMesh{});
  out.internal.clear();
  out.internal_edge.clear();
  if (nw == 0) return;

  // Own grid lines of each wall: corners, opening, requested subdivisions, then the side ratio.
  std::vector<double> Lw(nw), Hw(nw);
  for (size_t w = 0; w < nw; ++w) {
    const Wall& wall = g.walls[w];
    WallMesh& m = out.mesh[w];
    const P3 P1 = nodes.xyz(wall.node[0]), P2 = nodes.xyz(wall.node[1]), P3v = nodes.xyz(wall.node[2]);
    const double L = point_distance(P1, P2), H = point_distance(P1, P3v);
    Lw[w] = L;
    Hw[w] = H;
    m.u = {0.0, 1.0};
    m.v = {0.0, 1.0};
    for (int k = 1; k < wall.sub_h; ++k) insert(m.u, double(k) / wall.sub_h);
    for (int k = 1; k < wall.sub_v; ++k) insert(m.v, double(k) / wall.sub_v);
    if (wall.has_opening()) {
      insert(m.u, wall.B[3] / L);
      insert(m.u, (wall.B[3] + wall.B[0]) / L);
      if (!wall.is_door()) insert(m.v, wall.B[2] / H);
      insert(m.v, (wall.B[2] + wall.B[1]) / H);
    }
    refine(m.u, L, m.v, H);
  }

  // Model nodes lying inside a wall side become grid points there.
  std::map<EdgeKey, Edge> edges;
  {
    NodeGrid grid;
    double sum = 0;
    for (size_t w = 0; w < nw; ++w) sum += Lw[w] + Hw[w];
    grid.h = std::max(sum / (2.0 * nw), 1e-9);
    bool first = true;
    for (int n = 1; n <= nodes.count(); ++n) {
      if (!nodes.defined(n)) continue;
      const P3 p = nodes.xyz(n);
      if (first) grid.lo = p, first = false;
      for (int c = 0; c < 3; ++c) grid.lo[size_t(c)] = std::min(grid.lo[size_t(c)], p[size_t(c)]);
    }
    for (int n = 1; n <= nodes.count(); ++n) {
      if (!nodes.defined(n)) continue;
      const auto i = grid.idx(nodes.xyz(n));
      grid.cell[grid.key(i[0], i[1], i[2])].push_back(n);
    }
    for (size_t w = 0; w < nw; ++w) {
      const Wall& wall = g.walls[w];
      for (int s = 0; s < 4; ++s) {
        const Side sd = side_of(wall, s);
        Edge& e = edges[sd.key];
        const P3 A = nodes.xyz(sd.key.first), B = nodes.xyz(sd.key.second);
        const double len = point_distance(A, B), tol = 1e-5 * len + 1e-9;
        if (!e.hit.empty() || len <= 0) continue;  // the edge was searched for an earlier wall
        P3 lo, hi;
        for (int c = 0; c < 3; ++c) {
          lo[size_t(c)] = std::min(A[size_t(c)], B[size_t(c)]) - tol;
          hi[size_t(c)] = std::max(A[size_t(c)], B[size_t(c)]) + tol;
        }
        const auto i0 = grid.idx(lo), i1 = grid.idx(hi);
        auto visit = [&](int n) {
          if (n == sd.key.first || n == sd.key.second) return;
          const P3 p = nodes.xyz(n);
          double t = 0;
          for (int q = 0; q < 3; ++q) t += (p[size_t(q)] - A[size_t(q)]) * (B[size_t(q)] - A[size_t(q)]);
          t /= len * len;
          if (t * len <= tol || (1 - t) * len <= tol) return;
          if (point_distance(p, lerp(A, B, t)) > tol) return;
          if (std::none_of(e.hit.begin(), e.hit.end(), [&](const auto& h) { return h.second == n; }))
            e.hit.push_back({t, n});
        };
        // A side that crosses more cells than there are nodes (far-off nodes make cells large and
        // sides long) looks at every node instead.
        double cells = 1;
        for (size_t c = 0; c < 3; ++c) cells *= double(i1[c]) - double(i0[c]) + 1;
        if (cells > nodes.count()) {
          for (int n = 1; n <= nodes.count(); ++n)
            if (nodes.defined(n)) visit(n);
        } else {
          for (long long a = i0[0]; a <= i1[0]; ++a)
            for (long long b = i0[1]; b <= i1[1]; ++b)
              for (long long c = i0[2]; c <= i1[2]; ++c) {
                auto it = grid.cell.find(grid.key(a, b, c));
                if (it == grid.cell.end()) continue;
                for (int n : it->second) visit(n);
              }
        }
        if (e.hit.empty()) e.hit.push_back({-1.0, 0});  // searched, nothing found
      }
    }
    for (auto& [k, e] : edges) {
      e.hit.erase(std::remove_if(e.hit.begin(), e.hit.end(), [](const auto& h) { return h.second == 0; }), e.hit.end());
      std::sort(e.hit.begin(), e.hit.end());
      for (const auto& h : e.hit) insert(e.t, h.first);
    }
  }

  // Grid lines are exchanged across shared edges until every wall of an edge has the same points on it.
  auto push = [&](size_t w) {
    const Wall& wall = g.walls[w];
    const WallMesh& m = out.mesh[w];
    for (int s = 0; s < 4; ++s) {
      const Side sd = side_of(wall, s);
      for (double f : (s < 2 ? m.u : m.v)) insert(edges[sd.key].t, sd.to_edge(f));
    }
  };
  for (size_t w = 0; w < nw; ++w) push(w);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t w = 0; w < nw; ++w) {
      const Wall& wall = g.walls[w];
      WallMesh& m = out.mesh[w];
      bool mine = false;
      for (int s = 0; s < 4; ++s) {
        const Side sd = side_of(wall, s);
        for (double t : edges[sd.key].t) mine |= insert(s < 2 ? m.u : m.v, sd.to_edge(t));
      }
      if (mine) {
        push(w);
        changed = true;
      }
    }
  }

  // Nodes and cells.
  auto edge_node = [&](const Side& sd, double f) {
    Edge& e = edges[sd.key];
    const double t = sd.to_edge(f);
    for (const auto& mk : e.made)
      if (std::fabs(mk.first - t) <= kSame) return mk.second;
    int ref = 0;
    for (const auto& h : e.hit)
      if (std::fabs(h.first - t) <= kSame) ref = h.second;
    if (ref == 0) {
      out.internal.push_back(lerp(nodes.xyz(sd.key.first), nodes.xyz(sd.key.second), t));
      out.internal_edge.push_back({sd.key.first, sd.key.second});
      ref = -static_cast<int>(out.internal.size());
    }
    e.made.push_back({t, ref});
    return ref;
  };
  for (size_t w = 0; w < nw; ++w) {
    const Wall& wall = g.walls[w];
    WallMesh& m = out.mesh[w];
    const int nu = m.nu(), nv = m.nv();
    const P3 C[4] = {nodes.xyz(wall.node[0]), nodes.xyz(wall.node[1]), nodes.xyz(wall.node[2]),
                     nodes.xyz(wall.node[3])};
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    if (wall.has_opening()) {
      i0 = index_of(m.u, wall.B[3] / Lw[w]);
      i1 = index_of(m.u, (wall.B[3] + wall.B[0]) / Lw[w]);
      j0 = wall.is_door() ? 0 : index_of(m.v, wall.B[2] / Hw[w]);
      j1 = index_of(m.v, (wall.B[2] + wall.B[1]) / Hw[w]);
      m.i_open = {i0, i1};
      m.j_open = {j0, j1};
    }
    auto in_opening = [&](int i, int j) { return wall.has_opening() && i >= i0 && i < i1 && j >= j0 && j < j1; };
    std::vector<char> used(size_t(nu) * size_t(nv), 0);
    for (int j = 0; j + 1 < nv; ++j)
      for (int i = 0; i + 1 < nu; ++i) {
        if (in_opening(i, j)) continue;
        m.cells.push_back({i, j, {}});
        for (int a : {0, 1})
          for (int b : {0, 1}) used[size_t(i + a) + size_t(j + b) * size_t(nu)] = 1;
      }
    m.ref.assign(size_t(nu) * size_t(nv), 0);
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        if (!used[size_t(i) + size_t(j) * size_t(nu)]) continue;
        const bool left = i == 0, right = i == nu - 1, bottom = j == 0, top = j == nv - 1;
        int ref = 0;
        if ((left || right) && (bottom || top))
          ref = wall.node[size_t((right ? 1 : 0) + (top ? 2 : 0))];
        else if (bottom || top)
          ref = edge_node(side_of(wall, top ? 1 : 0), m.u[size_t(i)]);
        else if (left || right)
          ref = edge_node(side_of(wall, right ? 3 : 2), m.v[size_t(j)]);
        else {
          const double u = m.u[size_t(i)], v = m.v[size_t(j)];
          P3 p;
          for (int c = 0; c < 3; ++c)
            p[size_t(c)] = (1 - u) * (1 - v) * C[0][size_t(c)] + u * (1 - v) * C[1][size_t(c)] +
                           (1 - u) * v * C[2][size_t(c)] + u * v * C[3][size_t(c)];
          out.internal.push_back(p);
          out.internal_edge.push_back({0, 0});
          ref = -static_cast<int>(out.internal.size());
        }
        m.ref[size_t(i) + size_t(j) * size_t(nu)] = ref;
      }
    for (WallMesh::Cell& c : m.cells)
      c.node = {m.at(c.i, c.j), m.at(c.i + 1, c.j), m.at(c.i + 1, c.j + 1), m.at(c.i, c.j + 1)};
  }
}

}  // namespace kcore
