// postprocessor/doc/ReportModel: the report object: its towers and storeys, clearing, per-case blocks.
#include "doc/ReportModel.h"

#include <algorithm>

namespace {

// Gravity factors a report starts with in a fresh program: dead load in full, live load halved.
void DefaultFactors(DNumFactors& f) {
  f.Clear();
  f.Insert(1, 1.0, 1);
  f.Insert(2, 0.5, 1);
}

}  // namespace

// Only the record lists count, the node list included: a storey holding just nodes is not empty,
// while totals, load blocks and work values are ignored.
bool StoreyWeight::IsEmpty() const {
  for (const auto& l : lists)
    if (!l.empty()) return false;
  return true;
}

ReportModel::ReportModel(PostaModelStore& store, DResult& results) : m_store(&store), m_results(&results) {
  DefaultFactors(gravityFactors);
}

// The returned pointer stays valid while other towers are added, since std::map does not move its
// elements; Clear ends its life.
ReportTower* ReportModel::GetTower(int number, bool create) {
  if (number < 1) return nullptr;
  auto it = towers.find(number);
  if (it != towers.end()) return &it->second;
  if (!create) return nullptr;
  ReportTower& t = towers[number];
  t.number = number;
  return &t;
}

StoreyWeight* ReportModel::GetStorey(int tower, int storey, bool create) {
  // Tested before GetTower, so that a bad storey number with create set does not leave a new tower
  // without storeys.
  if (storey < 1) return nullptr;
  ReportTower* t = GetTower(tower, create);
  if (!t) return nullptr;
  auto it = t->storeys.find(storey);
  if (it != t->storeys.end()) return &it->second;
  if (!create) return nullptr;
  StoreyWeight& s = t->storeys[storey];
  s.number = storey;
  return &s;
}

const StoreyWeight* ReportModel::FindStorey(int tower, int storey) const {
  const auto t = towers.find(tower);
  if (t == towers.end()) return nullptr;
  const auto s = t->second.storeys.find(storey);
  return s == t->second.storeys.end() ? nullptr : &s->second;
}

// The drift method, centre method and detail options keep their values; the gravity factors end up
// empty, not back at the constructor's defaults.
void ReportModel::Clear() {
  towers.clear();
  weight = mass = gravity = 0;
  std::fill(std::begin(kindWeight), std::end(kindWeight), 0.0);
  loads.clear();
  gravityFactors.Clear();
}

void ReportModel::FreeLoads() {
  // LoadCaseCount reads this vector's size, so it returns 0 from here on.
  loads.clear();
  for (auto& [tn, t] : towers) {
    t.loads.clear();
    for (auto& [sn, s] : t.storeys) s.loads.clear();
  }
}

void ReportModel::AllocWork(int n) {
  // A negative n counts as 0 and leaves the arrays empty; a repeated call overwrites old values
  // with zeros.
  for (auto& [tn, t] : towers)
    for (auto& [sn, s] : t.storeys) s.work.assign(size_t(std::max(n, 0)), 0.0);
}

void ReportModel::FreeWork() {
  for (auto& [tn, t] : towers)
    for (auto& [sn, s] : t.storeys) s.work.clear();
}
