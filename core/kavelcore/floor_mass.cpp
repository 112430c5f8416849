// kavelcore/floor_mass: how far a rigid floor's masses centre from its master.
#include "kavelcore/floor_mass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <analysislib/messages.h>

namespace kcore {

// Lumps the masses to the nodes, sums them by master node together with their first moments and
// plan extent, and keeps the floors whose centroid lies too far from the master. The warning
// routine runs this only when the job has eigen input, and reports one message per floor kept.
// Model and assembly are only read.
std::vector<FloorMassOffset> floor_mass_offsets(const Model& m, const Assembly& a) {
  std::vector<FloorMassOffset> out;
  bool floors = false;
  for (int n = 1; n <= m.nodes && !floors; ++n) floors = m.node[n].master > 0;
  if (!floors) return out;
  // The node masses as the assembly lumps them: the MASS segment's, then each group's.
  std::vector<std::array<double, 6>> M(static_cast<size_t>(m.nodes) + 1, {0, 0, 0, 0, 0, 0});
  // M is indexed by node number from 1, so entry 0 stays unused.
  for (int n = 1; n <= m.nodes; ++n) M[static_cast<size_t>(n)] = m.node[n].mass;
  for (const auto& g : a.groups) g->add_node_masses(m, M);
  struct Sum {
    double mass = 0, mx = 0, my = 0;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  };
  std::map<int, Sum> sums;
  auto add = [&](Sum& s, int n) {
    const Node& nd = m.node[n];
    // The X mass alone is the weight for both plan coordinates.
    const double w = M[static_cast<size_t>(n)][0];
    s.mass += w;
    s.mx += w * nd.xyz[0];
    s.my += w * nd.xyz[1];
    for (int k = 0; k < 2; ++k) s.lo[k] = std::min(s.lo[k], nd.xyz[k]), s.hi[k] = std::max(s.hi[k], nd.xyz[k]);
  };
  // A node that is its own master is passed over here, because the loop below adds each master
  // once.
  for (int n = 1; n <= m.nodes; ++n)
    if (const int mn = m.node[n].master; mn > 0 && mn != n) add(sums[mn], n);
  for (auto& [mn, s] : sums) {
    add(s, mn);
    // Without mass there is no centroid, and the division below would fail.
    if (s.mass <= 0) continue;
    const Node& c = m.node[mn];
    FloorMassOffset f;
    f.master = mn;
    f.mass = s.mass;
    f.offset = std::hypot(s.mx / s.mass - c.xyz[0], s.my / s.mass - c.xyz[1]);
    f.size = std::hypot(s.hi[0] - s.lo[0], s.hi[1] - s.lo[1]);
    // A floor 20 by 15 in plan has size 25, so an offset above 0.25 is reported.
    if (f.offset > 0.01 * f.size) out.push_back(f);
  }
  return out;
}

void warn_floor_mass_offsets(const Model& m, const Assembly& a) {
  if (m.eigen.empty()) return;
  for (const FloorMassOffset& f : floor_mass_offsets(m, a)) {
    char en[400], zh[400];
    std::snprintf(en, sizeof en,
                  "The masses of the rigid floor of master node %d centre %.4g from its master (%.2g %% of the "
                  "floor's size %.4g): the diagonal mass drops their coupling of translation and rotation",
                  f.master, f.offset, 100 * f.offset / f.size, f.size);
    // The Chinese sentence gives the size before the percentage, so the last two arguments are in
    // the opposite order to the English call.
    std::snprintf(
        zh, sizeof zh,
        "主节点 %d 的刚性楼板的质量中心偏离主节点 %.4g (楼板尺寸 %.4g 的 %.2g %%): 对角质量略去了平动与转动的耦合",
        f.master, f.offset, f.size, 100 * f.offset / f.size);
    alib::lib_error(1, "CORE-56", en, zh);
  }
}

}  // namespace kcore
