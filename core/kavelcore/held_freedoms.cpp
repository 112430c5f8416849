// kavelcore/held_freedoms: node freedoms that no element stiffens, held by the core.
#include "kavelcore/held_freedoms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <analysislib/messages.h>

#include "frame/frame_group.h"

namespace kcore {

namespace {
// Finds free equations that receive practically no diagonal stiffness, restrains them in the model
// and assembles again. The search needs an assembly already made, since it reads equation numbers
// and groups from it. The names here serve the warning text, indexed by freedom 0 to 5.
const char* const kDofNames[6] = {"X", "Y", "Z", "RX", "RY", "RZ"};

// Groups whose element matrices are cheap to form and whose releases or axes can leave a freedom
// without stiffness.
bool formed(const ElementGroup& g) {
  return dynamic_cast<const FrameElements*>(&g) != nullptr || g.type() == 8 || g.type() == 10 || g.type() == 31;
}
}  // namespace

std::vector<std::pair<int, int>> unstiffened_freedoms(const Model& m, const Assembly& a) {
  const int neq = a.dofs.neq;
  std::vector<double> diag(static_cast<size_t>(neq) + 1, 0.0);
  std::vector<char> other(static_cast<size_t>(neq) + 1, 0);  // reached by a group not formed here
  std::vector<int> eq;
  std::vector<double> Ke;
  for (const auto& g : a.groups)
    for (size_t k = 0; k < g->matrices(); ++k) {
      if (!formed(*g)) {
        // Only positive numbers are equations; the rest have no row to mark.
        for (int e : g->equations(k))
          if (e > 0) other[static_cast<size_t>(e)] = 1;
        continue;
      }
      g->stiffness(k, eq, Ke);
      const size_t n = eq.size();
      // Absolute values are summed so that contributions of opposite sign can't cancel and make a
      // stiffened freedom look free.
      for (size_t i = 0; i < n; ++i)
        if (eq[i] > 0) diag[static_cast<size_t>(eq[i])] += std::fabs(Ke[i * n + i]);
    }
  // Scales: the largest translational and rotational diagonals.
  double scale[2] = {0, 0};
  // Translations and rotations have different units, so each gets its own scale: d / 3 is 0 for X
  // to Z and 1 for RX to RZ.
  for (int n = 1; n <= m.nodes; ++n)
    for (int d = 0; d < 6; ++d)
      if (const int e = a.dofs.id[n][d]; e > 0) scale[d / 3] = std::max(scale[d / 3], diag[static_cast<size_t>(e)]);
  std::vector<std::pair<int, int>> held;
  for (int n = 1; n <= m.nodes; ++n)
    for (int d = 0; d < 6; ++d) {
      const int e = a.dofs.id[n][d];
      if (e <= 0 || other[static_cast<size_t>(e)]) continue;
      // With a largest diagonal of 1e9, anything up to 1e-3 counts as unstiffened. The comparison
      // includes equality, so a zero diagonal is caught even when its scale is zero.
      if (diag[static_cast<size_t>(e)] <= 1e-12 * scale[d / 3]) held.emplace_back(n, d);
    }
  return held;
}

int hold_unstiffened_freedoms(Model& m, Assembly& a) {
  const std::vector<std::pair<int, int>> held = unstiffened_freedoms(m, a);
  if (held.empty()) return 0;
  std::string en, zh;
  int last = 0;
  for (const auto& [n, d] : held) {
    // Bit d stands for freedom d: RY, d = 4, sets 16 and leaves the other restraints as they were.
    m.node[n].restraint |= 1 << d;
    // The list is ordered by node, so comparing with the previous one is enough to name each node
    // once.
    if (n != last) {
      en += (last ? "; node " : "node ") + std::to_string(n);
      zh += (last ? "; 节点 " : "节点 ") + std::to_string(n);
      last = n;
    }
    en += std::string(" ") + kDofNames[d];
    zh += std::string(" ") + kDofNames[d];
  }
  alib::lib_error(1, "CORE-55",
                  "No element stiffens " + std::to_string(held.size()) +
                      " freedoms (every member released there); they are held: " + en,
                  "有 " + std::to_string(held.size()) + " 个自由度没有任何单元提供刚度(杆端均已释放), 已被约束: " + zh);
  // The old assembly still numbers the held freedoms as equations, so it is emptied and rebuilt;
  // equation numbers taken from it earlier no longer apply.
  a = Assembly{};
  assemble(m, a);
  return static_cast<int>(held.size());
}

}  // namespace kcore
