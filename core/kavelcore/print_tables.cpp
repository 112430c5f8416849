// kavelcore/print_tables: node displacements, support reactions and storey drifts of NAME.COR.
#include "kavelcore/print_tables.h"

#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kcore {
namespace {

constexpr int P = alib::kPrintUnit;

void print(const std::string& s) { alib::put_line(P, s); }

// Titles go to unit 6 as well as to the print file; the table rows below them go to the print file
// alone.
void heading(const char* spaced) {
  print("");
  alib::put_line({6, P}, spaced);
}

// Node displacements through the service library's print selection (DPRI) and print routine, so that
// the core's table and the modules' mode and response tables read alike.
void print_displacements(const PrintSelection& sel, const std::vector<std::vector<double>>& x, int neq) {
  heading("  N O D E   D I S P L A C E M E N T S");
  for (size_t c = 0; c < x.size(); ++c) {
    print("");
    print(alib::Fmt().A(" LOAD CASE").I(5, static_cast<int64_t>(c) + 1).str());
    print("");
    alib::print_node_displacements(x[c].data(), sel.id.data(), sel.xyz.data(), sel.list.data(), neq, sel.nodes);
  }
}

void print_reactions(const std::vector<Balance>& bal) {
  heading("  S U P P O R T   R E A C T I O N S");
  const char* head = "  JOINT          F(X)         F(Y)         F(Z)         M(X)         M(Y)         M(Z)";
  for (size_t c = 0; c < bal.size(); ++c) {
    print("");
    print(alib::Fmt().A(" LOAD CASE").I(5, static_cast<int64_t>(c) + 1).str());
    print("");
    print(head);
    // Restarts for each load case and adds the unrounded values, so SUM may differ in its last
    // digit from a total of the printed rows.
    std::array<double, 6> sum{0, 0, 0, 0, 0, 0};
    for (const Balance::Support& s : bal[c].supports) {
      alib::Fmt f;
      f.I(7, s.node);
      for (int k = 0; k < 6; ++k) {
        f.X(1).E(12, 5, s.f[k]);
        sum[k] += s.f[k];
      }
      print(f.str());
    }
    const std::array<double, 3>& g = bal[c].grounded;
    if (g[0] != 0 || g[1] != 0 || g[2] != 0) {
      alib::Fmt f;
      f.A(" SPRING");
      for (int k = 0; k < 3; ++k) f.X(1).E(12, 5, g[k]);
      print(f.str());
    }
    alib::Fmt f;
    f.A("    SUM");
    // The grounded springs hold three force components and no moments, so they enter the first
    // three sums only; reading g[k] for k of 3 or more would run past the array.
    for (int k = 0; k < 6; ++k) f.X(1).E(12, 5, sum[k] + (k < 3 ? g[k] : 0.0));
    print(f.str());
  }
}

// Relies on the order storeys() returns: within a tower the entry before a storey is the one below
// it, so drifts need no search.
void print_storeys(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x) {
  const std::vector<Storey> st = storeys(m);
  if (st.empty()) return;
  heading("  S T O R E Y   D R I F T S");
  print("");
  print("  (drift: the master's displacement less that of the storey below, the lowest storey against the");
  print("   ground; ratio: drift over the storey height)");
  const char* head =
      " TOWER MASTER    LEVEL Z     HEIGHT       U(X)        U(Y)        R(Z)     DRIFT X     DRIFT Y    RATIO X"
      "    RATIO Y";
  for (size_t c = 0; c < x.size(); ++c) {
    print("");
    print(alib::Fmt().A(" LOAD CASE").I(5, static_cast<int64_t>(c) + 1).str());
    print("");
    print(head);
    // Equation numbers count from 1 while x counts from 0. A freedom without a positive equation
    // number has no entry in x and reads as zero displacement.
    auto value = [&](int node, int d) {
      const int e = a.dofs.id[node][d];
      return e > 0 ? x[c][static_cast<size_t>(e) - 1] : 0.0;
    };
    for (size_t s = 0; s < st.size(); ++s) {
      const Storey& y = st[s];
      // A change of tower restarts the chain, so a tower's lowest storey is not measured against
      // the top of the tower before it.
      const bool first = s == 0 || st[s - 1].tower != y.tower;
      const double u[3] = {value(y.master, 0), value(y.master, 1), value(y.master, 5)};
      // Masters moving 0.004 and 0.010 in X give drifts of 0.004 and 0.006; over a height of 3.0
      // the second has the ratio 0.002.
      const double dx = u[0] - (first ? 0.0 : value(st[s - 1].master, 0));
      const double dy = u[1] - (first ? 0.0 : value(st[s - 1].master, 1));
      alib::Fmt f;
      f.I(6, y.tower).I(7, y.master).X(1).F(11, 3, y.z).X(1).F(10, 3, y.height);
      for (double v : u) f.X(1).E(11, 4, v);
      f.X(1).E(11, 4, dx).X(1).E(11, 4, dy);
      // Two masters of a tower at the same Z, or a lowest master at its tower's lowest node, give
      // a height of zero; the ratio is then printed as 0 instead of dividing.
      f.X(1).E(10, 3, y.height > 0 ? dx / y.height : 0.0).X(1).E(10, 3, y.height > 0 ? dy / y.height : 0.0);
      print(f.str());
    }
  }
}

}  // namespace

std::vector<Storey> storeys(const Model& m) {
  std::vector<char> is_master(static_cast<size_t>(m.nodes) + 1, 0);
  for (int n = 1; n <= m.nodes; ++n)
    if (m.node[n].master > 0 && m.node[n].master <= m.nodes) is_master[static_cast<size_t>(m.node[n].master)] = 1;
  // Seeded from the tower's first node, not from zero, so towers wholly above or below Z = 0 get
  // their true base. Masters are included, so no storey height comes out negative.
  std::map<int, double> ground;  // lowest node of each tower
  for (int n = 1; n <= m.nodes; ++n) {
    const Node& nd = m.node[n];
    auto it = ground.find(nd.tower);
    if (it == ground.end())
      ground[nd.tower] = nd.xyz[2];
    else
      it->second = std::min(it->second, nd.xyz[2]);
  }
  std::vector<Storey> out;
  for (int n = 1; n <= m.nodes; ++n)
    if (is_master[static_cast<size_t>(n)]) out.push_back({n, m.node[n].tower, m.node[n].xyz[2], 0.0});
  // Masters of one tower at equal Z keep their node-number order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Storey& p, const Storey& q) { return p.tower != q.tower ? p.tower < q.tower : p.z < q.z; });
  for (size_t s = 0; s < out.size(); ++s) {
    const bool first = s == 0 || out[s - 1].tower != out[s].tower;
    // With the ground at 0 and masters at Z 3.0 and 6.5, the heights are 3.0 and 3.5.
    out[s].height = out[s].z - (first ? ground[out[s].tower] : out[s - 1].z);
  }
  return out;
}

PrintSelection read_print_selection(const Model& m, const Assembly& a) {
  PrintSelection sel;
  const int n = m.nodes;
  sel.nodes = n;
  sel.id.assign(static_cast<size_t>(n) * 7, 0);
  sel.xyz.assign(static_cast<size_t>(n) * 3, 0.0);
  for (int k = 1; k <= n; ++k) {
    // Column by column with n rows each: for n = 10, freedom 4 of node 3 lands at 4 * 10 + 2 = 42.
    // The seventh column takes the master node.
    for (int d = 0; d < 6; ++d) sel.id[static_cast<size_t>(d) * n + (k - 1)] = a.dofs.id[k][d];
    sel.id[static_cast<size_t>(6) * n + (k - 1)] = m.node[k].master;
    for (int c = 0; c < 3; ++c) sel.xyz[static_cast<size_t>(c) * n + (k - 1)] = m.node[k].xyz[c];
  }
  sel.list.assign(static_cast<size_t>(n) + 1, 0);
  alib::open_data_file();
  alib::read_print_nodes(sel.id.data(), sel.list.data(), n);
  alib::close_unit(alib::kDataUnit);
  return sel;
}

void print_result_tables(const Model& m, const Assembly& a, const PrintSelection& sel,
                         const std::vector<std::vector<double>>& x, const std::vector<Balance>& bal) {
  print_displacements(sel, x, a.dofs.neq);
  print_reactions(bal);
  print_storeys(m, a, x);
}

}  // namespace kcore
