// postprocessor/doc/ReportStoreys: the report's towers and storeys sorted from the model store, their
// weights, masses, gravity loads, centres and load sums, and the weights and load sections.
#include "doc/ReportModel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>

#include "doc/MemberLoads.h"
// Plane, shell, wall and solid weights and load sums, once that file is part of the library.
#if __has_include("ElementWeights.h")
#include "doc/ElementWeights.h"
#endif
#include "doc/LoadThreads.h"
#include "doc/ModelGeometry.h"
#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/ReportTowers.h"
#include "analysislib/run_context.h"

namespace {

void ZeroBlock(LoadBlock& b, int n) { b.assign(size_t(std::max(n, 0)), {0, 0, 0, 0, 0, 0}); }

void AddBlock(LoadBlock& to, const LoadBlock& from) {
  for (size_t c = 0; c < std::min(to.size(), from.size()); ++c)
    for (int k = 0; k < 6; ++k) to[c][size_t(k)] += from[c][size_t(k)];
}

// The weight and load operations each element kind offers. A kind picks up its operation as soon as
// one is declared for it; until then it weighs nothing and carries no element loads.
template <class R>
void ElementWeight(PostaModelStore& store, const R& e, double& w, double& m, double c[3]) {
  w = m = 0, c[0] = c[1] = c[2] = 0;
  if constexpr (requires { GetWeight(store, e); }) {
    const auto r = GetWeight(store, e);
    w = r.weight, m = r.mass;
    for (int i = 0; i < 3; ++i) c[i] = r.centre[i];
  }
}

template <class R>
void ElementLoads(PostaModelStore& store, const R& e, double (*sums)[6], int n) {
  if constexpr (requires { GetGravityLoad(store, e, sums, n); })
    GetGravityLoad(store, e, sums, n);
  else if constexpr (requires { GetLoadPoints(store, e, sums, n); })
    GetLoadPoints(store, e, sums, n);
}

// Nodes of an element with a node list, as the tower rule and the activation steps read them.
template <class R>
int ElementNodes(const R& e, const int*& nodes) {
  nodes = e.nodes.data();
  if constexpr (std::is_base_of_v<DShellBase, R>)
    return 4;
  else if constexpr (std::is_base_of_v<DSol21Base, R>)
    return std::min<int>(e.nodeCount, int(e.nodes.size()));
  else
    return int(e.nodes.size());
}

// Applies f(table, list index) to every element table of the store, in the order of the storey
// lists: the weights are summed in it, and another order would change their last bits.
template <class F>
void ForEachElementTable(PostaModelStore& m, F f) {
  for (int list = 1; list < kReportListCount; ++list)
    WithKindTable(m, kReportListType[static_cast<size_t>(list - 1)], [&](auto& table) { f(table, list); });
}

// What the storey builder needs of each node, by node number, in one compact array (16 bytes a
// node instead of a walk over the node records for every element end): Z and tower for the tower
// rules, the master node and the first construction step for the activation steps.
struct NodeFacts {
  double z;
  int32_t master;
  int16_t firstStep;
  uint8_t tower;
  uint8_t present;
};

class NodeFactTable {
 public:
  explicit NodeFactTable(const StoreTable<ViewNode>& nodes)
      : facts(size_t(nodes.LastID()) + 1, NodeFacts{0, 0, 0, 0, 0}) {}
  void Set(const ViewNode& v) { facts[size_t(v.number)] = {v.xyz[2], v.master, v.firstStep, v.tower, 1}; }
  NodeFacts* Find(int number) {
    return number > 0 && size_t(number) < facts.size() && facts[size_t(number)].present ? &facts[size_t(number)]
                                                                                        : nullptr;
  }
  bool Height(int number, double& z, int& tower) {
    const NodeFacts* f = Find(number);
    if (!f) return false;
    z = f->z, tower = f->tower;
    return true;
  }
  // A node takes an element's construction step when it is earlier; so does the node it names.
  void LowerStep(int number, int step) {
    NodeFacts* f = Find(number);
    if (!f || step >= f->firstStep) return;
    f->firstStep = static_cast<int16_t>(step);
    lowered = true;
    if (f->master > 0)
      if (NodeFacts* l = Find(f->master)) l->firstStep = std::min(l->firstStep, f->firstStep);
  }
  int16_t FirstStep(int number) const { return facts[size_t(number)].firstStep; }
  bool lowered = false;

 private:
  std::vector<NodeFacts> facts;
};

template <class R>
int RecordTower(const R& e, NodeFactTable& nodes) {
  auto height = [&nodes](int n, double& z, int& t) { return nodes.Height(n, z, t); };
  if constexpr (requires { e.nodeI; })
    return MemberTower(e.nodeI, e.nodeJ, height);
  else if constexpr (std::is_base_of_v<DWallBase, R>)
    return MemberTower(e.nodes[0], e.nodes[1], height);
  else {
    const int* list;
    const int n = ElementNodes(e, list);
    return ElementTower(list, n, height);
  }
}

// Every node starts at the job's step count (initial), so an element of that step or later lowers
// nothing and its nodes are not looked at.
template <class R>
void LowerSteps(const R& e, NodeFactTable& nodes, int16_t initial) {
  if (e.stage >= initial) return;
  if constexpr (requires { e.nodeI; }) {
    nodes.LowerStep(e.nodeI, e.stage), nodes.LowerStep(e.nodeJ, e.stage);
  } else {
    const int* list;
    const int n = ElementNodes(e, list);
    for (int i = 0; i < n; ++i) nodes.LowerStep(list[i], e.stage);
  }
}

}  // namespace

bool ReportModel::IsStoreyed() const { return m_store->levels.GetCount() > 2; }

void ReportModel::BuildStoreys() { BuildStoreys(m_results->GetConstrStepNum()); }

void ReportModel::BuildStoreys(int steps) {
  towers.clear();
  PostaModelStore& m = *m_store;
  // Without storeys everything belongs to storey 1 of tower 1, also the records that carry no tower
  // or storey number (a model read from the job files alone has none); with storeys such records
  // join no storey. Records come in runs of one storey: the last storey found is kept.
  const bool single = m.levels.GetCount() < 2;
  int lastTower = -1, lastStorey = -1;
  StoreyWeight* last = nullptr;
  auto storeyOf = [&](int tower, int storey) {
    if (single) tower = std::max(tower, 1), storey = std::max(storey, 1);
    if (tower != lastTower || storey != lastStorey) {
      last = GetStorey(tower, storey, true);
      lastTower = tower, lastStorey = storey;
    }
    return last;
  };
  if (single) {
    StoreyWeight* s = GetStorey(1, 1, true);
    s->lists[kReportNodes].reserve(size_t(m.nodes.GetCount()));
    ForEachElementTable(m, [s](auto& table, int list) { s->lists[list].reserve(size_t(table.GetCount())); });
  }
  const int16_t initial = static_cast<int16_t>(steps);
  // A model with no levels and every record in storey 0 or 1 of tower 0 or 1 at stage 1 or later
  // (the job files alone give such a model; so does a library file of a model without storeys).
  // Every record then joins storey 1 of tower 1 in number order, no node lies on a floor, and,
  // unless the job has more than one construction step (an element's stage 1 would then bring its
  // nodes forward), every node exists from the job's step count on.
  const bool plain = m.plainRecords && single && initial <= 1;
  const bool stepsGiven = m.nodesFirstStep == initial;  // the loader gave every node this step
  m.plainRecords = false;
  m.nodesFirstStep = -1;
  if (plain) {
    StoreyWeight* s = GetStorey(1, 1, true);
    // A table holding one unbroken run of numbers (as the job files' tables do: the element numbers
    // run on from one kind to the next) lists them straight off; a table with gaps is walked
    // through its number map.
    auto listNumbers = [](const auto& table, std::vector<int>& l) {
      const int n = table.GetCount();
      const int first = n > 0 ? table.GetIDAt(0) : 1;
      if (table.LastID() - first + 1 == n) {
        const size_t from = l.size();
        l.resize(from + static_cast<size_t>(n));
        std::iota(l.begin() + static_cast<std::ptrdiff_t>(from), l.end(), first);
      } else {
        table.ForEachIDInOrder([&l](int k) { l.push_back(k); });
      }
    };
    // The lists, a table each, on the load's threads (one for each 32768 numbers listed at most).
    std::vector<std::function<void()>> lists;
    long long numbers = m.nodes.GetCount();
    lists.push_back([&] {
      listNumbers(m.nodes, s->lists[kReportNodes]);
      if (initial != 1 && !stepsGiven) m.nodes.ForEachInOrder([initial](ViewNode& v) { v.firstStep = initial; });
    });
    ForEachElementTable(m, [&](auto& table, int list) {
      if (table.GetCount() == 0) return;
      numbers += table.GetCount();
      lists.push_back([&table, &listNumbers, s, list] { listNumbers(table, s->lists[list]); });
    });
    const int threads = static_cast<int>(std::clamp<long long>(
        numbers >> 15, 1, std::min<long long>(alib::run_threads(), static_cast<long long>(lists.size()))));
    std::atomic<size_t> next{0};
    std::mutex thrownLock;
    std::exception_ptr thrown;  // (an allocation failure goes on from the calling thread)
    auto work = [&] {
      for (size_t k; (k = next.fetch_add(1)) < lists.size();) {
        try {
          lists[k]();
        } catch (...) {
          std::lock_guard<std::mutex> lock(thrownLock);
          if (!thrown) thrown = std::current_exception();
        }
      }
    };
    if (threads > 1)
      LoadThreads::Get().Run(threads, work);
    else
      work();
    if (thrown) std::rethrow_exception(thrown);
    return;
  }
  NodeFactTable facts(m.nodes);
  int highestTower = 0;
  m.nodes.ForEachInOrder([&](ViewNode& v) {
    UpdateOnFloor(v);
    v.firstStep = initial;
    facts.Set(v);
    highestTower = std::max<int>(highestTower, v.tower);
    if (StoreyWeight* s = storeyOf(v.tower, v.storey)) s->lists[kReportNodes].push_back(v.number);
  });
  // Without storeys and with no node in a tower above 1 every element's tower comes out as 0 or
  // 1, and both join tower 1: the tower rules need not look at the element's nodes.
  const bool oneTower = single && highestTower <= 1;
  ForEachElementTable(m, [&](auto& table, int list) {
    table.ForEachInOrder([&](const auto& e) {
      if (StoreyWeight* s = storeyOf(oneTower ? 1 : RecordTower(e, facts), e.storey))
        s->lists[list].push_back(e.number);
      LowerSteps(e, facts, initial);
    });
  });
  if (facts.lowered) m.nodes.ForEachInOrder([&](ViewNode& v) { v.firstStep = facts.FirstStep(v.number); });
}

void ReportModel::PrepareLoads() { PrepareLoads(m_results->GetCondNum()); }

void ReportModel::PrepareLoads(int n) {
  if (gravityFactors.Entries() == 0 && n > 0) gravityFactors.Insert(1, 1.0, 0);
  ZeroBlock(loads, n);
  for (auto& [tn, t] : towers) {
    ZeroBlock(t.loads, n);
    for (auto& [sn, s] : t.storeys) ZeroBlock(s.loads, n);
  }
}

void ReportModel::ComputeWeights() {
  PostaModelStore& m = *m_store;
  const int L = LoadCaseCount();
  weight = mass = gravity = 0;
  std::fill(std::begin(kindWeight), std::end(kindWeight), 0.0);
  ZeroBlock(loads, L);

  // Without materials the elements have no mass: the analysis's node masses stand for all of it.
  const bool noMaterial = m.materials.GetCount() == 0;
  std::vector<double> nodeMass;
  if (noMaterial) {
    DResult& r = *m_results;
    nodeMass.assign(size_t(std::max(r.GetNodeNum(), 0)) * 6, 0.0);
    if (nodeMass.empty() || !r.GetAllNodeMass(nodeMass.data())) std::fill(nodeMass.begin(), nodeMass.end(), 0.0);
  }
  const bool byGravity = centreMethod == 1;
  LoadBlock sums;

  for (auto& [tn, t] : towers) {
    t.weight = t.mass = t.gravity = 0;
    ZeroBlock(t.loads, L);
    for (auto& entry : t.storeys) {
      StoreyWeight& s = entry.second;  // a plain reference: the lambdas below capture it
      double W = 0, M = 0, G = 0, mom[3] = {0, 0, 0};
      ZeroBlock(s.loads, L);
      auto addLoads = [&]() {
        return AddLoads(reinterpret_cast<const double(*)[6]>(sums.data()),
                        reinterpret_cast<double(*)[6]>(s.loads.data()), L, gravityFactors);
      };
      for (int n : s.lists[kReportNodes]) {
        const ViewNode* v = m.nodes.Lookup(n);
        if (!v) continue;
        ZeroBlock(sums, L);
        SumNodeLoads(m, *v, reinterpret_cast<double(*)[6]>(sums.data()), L);
        const double g = addLoads();
        G += g;
        if (byGravity)
          for (int i = 0; i < 3; ++i) mom[i] += g * v->xyz[size_t(i)];
        if (noMaterial) {
          if (n >= 1 && 6 * size_t(n) <= nodeMass.size()) M += nodeMass[6 * size_t(n - 1) + 2];
        } else if (const DNodeMass* nm = m.nodeMasses.Lookup(v->mass)) {
          M += nm->value[2];
        }
      }
      ForEachElementTable(m, [&](auto& table, int list) {
        const bool loaded = list != kReportTrusses && list != kReportPipes;
        for (int n : s.lists[list]) {
          const auto* e = table.Lookup(n);
          if (!e) continue;
          double g = 0;
          if (loaded) {
            ZeroBlock(sums, L);
            ElementLoads(m, *e, reinterpret_cast<double(*)[6]>(sums.data()), L);
            g = addLoads();
          }
          double w, mm, c[3];
          ElementWeight(m, *e, w, mm, c);
          W += w;
          kindWeight[list - 1] += w;
          G += g + w;
          const double cw = byGravity ? g + w : w;
          for (int i = 0; i < 3; ++i) mom[i] += cw * c[i];
          if (!noMaterial) M += mm;
        }
      });
      s.weight = W, s.mass = M, s.gravity = G;
      const double d = byGravity ? G : W;
      if (d > 1e-8) {
        for (int i = 0; i < 3; ++i) s.centre[i] = mom[i] / d;
      } else {
        double c[3] = {0, 0, 0};
        int count = 0;
        for (int n : s.lists[kReportNodes])
          if (const ViewNode* v = m.nodes.Lookup(n)) {
            for (int i = 0; i < 3; ++i) c[i] += v->xyz[size_t(i)];
            ++count;
          }
        for (int i = 0; i < 3; ++i) s.centre[i] = count ? c[i] / count : 0;
      }
      t.weight += W, t.mass += M, t.gravity += G;
      AddBlock(t.loads, s.loads);
    }
    weight += t.weight, mass += t.mass, gravity += t.gravity;
    AddBlock(loads, t.loads);
  }
}

void ReportModel::WriteLoads(FILE* f) const {
  const bool storeyed = IsStoreyed();
  const bool perStorey = storeyed && detail;
  std::fprintf(f, "%s", perStorey ? " 层号" : "     ");
  std::fprintf(f, "       X方向荷载    Y方向荷载    Z方向荷载    X方向弯矩    Y方向弯矩    Z方向弯矩\n");
  for (int i = 1; i <= LoadCaseCount(); ++i) {
    std::fprintf(f, "\n 工况%2d:", i);
    if (perStorey) {
      std::fprintf(f, "\n");
      for (const auto& [tn, t] : towers) {
        if (towers.size() > 1) std::fprintf(f, "    %d号塔:\n", tn);
        for (const auto& [sn, s] : t.storeys) {
          if (sn <= 1) continue;
          const double* v = size_t(i) <= s.loads.size() ? s.loads[size_t(i - 1)].data() : nullptr;
          const double z[6] = {0, 0, 0, 0, 0, 0};
          if (!v) v = z;
          std::fprintf(f, "  %3d  %12.3f %12.3f %12.3f %12.3f %12.3f %12.3f\n", sn - 2, v[0], v[1], v[2], v[3], v[4],
                       v[5]);
        }
      }
    }
    if (storeyed) std::fprintf(f, "--------------------------------\n总荷载:");
    const auto& v = loads[size_t(i - 1)];
    std::fprintf(f, "%12.3f %12.3f %12.3f %12.3f %12.3f %12.3f\n", v[0], v[1], v[2], v[3], v[4], v[5]);
  }
}

void ReportModel::WriteWeights(FILE* f) const {
  std::fprintf(f, "重力荷载=单元重量");
  for (int i = 0; i < gravityFactors.Entries(); ++i)
    std::fprintf(f, "+%d×%.2f", gravityFactors[i].index, double(gravityFactors[i].value));
  std::fprintf(f, "\n");
  if (!IsStoreyed()) {
    if (const StoreyWeight* s = FindStorey(1, 1))
      std::fprintf(f, "结构重心坐标(x,y,z): (%.4f %.4f %.4f)\n", s->centre[0], s->centre[1], s->centre[2]);
  } else if (detail) {
    std::fprintf(f, "     层号       层重量       层质量     层重力荷载        层重心坐标\n");
    for (const auto& [tn, t] : towers) {
      if (towers.size() > 1) std::fprintf(f, "    %d号塔:\n", tn);
      for (const auto& [sn, s] : t.storeys) {
        if (s.IsEmpty()) continue;
        if (sn == 1)
          std::fprintf(f, "不属于任何层 %10.3f   %10.3f   %10.3f    X=%-10.3f Y=%-10.3f Z=%-10.3f\n", s.weight, s.mass,
                       s.gravity, s.centre[0], s.centre[1], s.centre[2]);
        else
          std::fprintf(f, "    %3d      %10.3f   %10.3f   %10.3f    X=%-10.3f Y=%-10.3f\n", sn - 2, s.weight, s.mass,
                       s.gravity, s.centre[0], s.centre[1]);
      }
    }
  }

  const PostaModelStore& m = *m_store;
  const int solids = m.threeds.GetCount() + m.sol21s.GetCount() + m.sol8rs.GetCount() + m.s16s.GetCount();
  const double solidWeight = kindWeight[kReportBricks - 1] + kindWeight[kReportSol21s - 1] +
                             kindWeight[kReportSol8rs - 1] + kindWeight[kReportS16s - 1];
  const bool more = m.trusses.GetCount() + m.cframes.GetCount() + m.pipes.GetCount() > 0;
  std::fprintf(f, "\n单元类型:  钢梁柱    普通梁柱  变截面梁    平面单元   板壳单元   墙单元  三维实体单元");
  if (more) std::fprintf(f, "  桁架       曲梁     管道单元");
  std::fprintf(f, "\n单元数量:   %-5d      %-5d      %-5d      %-5d      %-5d      %-5d      %-5d",
               m.sframes.GetCount(), m.frames.GetCount(), m.vframes.GetCount(), m.planes.GetCount(),
               m.shells.GetCount(), m.walls.GetCount(), solids);
  if (more)
    std::fprintf(f, "      %-5d      %-5d      %-5d", m.trusses.GetCount(), m.cframes.GetCount(), m.pipes.GetCount());
  std::fprintf(f, "\n  总重量:%-10.3f %-10.3f %-10.3f %-10.3f %-10.3f %-10.3f %-10.3f", kindWeight[kReportSframes - 1],
               kindWeight[kReportFrames - 1], kindWeight[kReportVframes - 1], kindWeight[kReportPlanes - 1],
               kindWeight[kReportShells - 1], kindWeight[kReportWalls - 1], solidWeight);
  if (more)
    std::fprintf(f, " %-10.3f %-10.3f %-10.3f", kindWeight[kReportTrusses - 1], kindWeight[kReportCframes - 1],
                 kindWeight[kReportPipes - 1]);
  std::fprintf(f, "\n");
  std::fprintf(f, "-------------------------\n结构总重量     总质量     总重力荷载:\n%-10.3f    %-10.3f   %-10.3f\n",
               weight, mass, gravity);
}
