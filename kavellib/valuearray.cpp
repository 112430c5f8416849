// kavellib/valuearray: load-case lists and construction stages.
#include "kavellib/valuearray.h"

#include "kavellib/biostream.h"

int LoadCaseList::Search(const LoadCaseEntry& key, int mode, int& pos) const {
  const LoadCaseEntry* D = Entries();
  const int n = m_count;
  if (mode == 2) return pos >= 0 && pos < n && D[pos].loadCase == key.loadCase;
  if (n == 0) {
    if (mode == 3) pos = 0;
    return 0;
  }
  // hi starts at the last entry, not after it, so D[lo] below always exists.
  int lo = 0, hi = n - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (D[mid].loadCase < key.loadCase)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (D[lo].loadCase != key.loadCase) {
    // A key above all cases leaves lo on the last entry, hence the + 1. With cases 1, 5, 9, key 12
    // ends at lo = 2 and gives 3, while key 4 ends at lo = 1 and gives 1.
    if (mode == 3) pos = D[lo].loadCase < key.loadCase ? lo + 1 : lo;
    return 0;
  }
  if (mode == 3) {
    int e = lo;
    while (e < n && D[e].loadCase == key.loadCase) ++e;
    pos = e;
  } else {
    pos = lo;
  }
  return 1;
}

int LoadCaseList::SetCaseValue(const LoadCaseEntry& e) {
  // The bits decide, not the float: -0.0 has its sign bit set and counts as a value.
  bool nonZero = e.loadCase != 0 && e.bits != 0;
  int pos = 0;
  if (m_count > 0 && Search(e, 3, pos)) {
    // Mode 3 returned the index after the entry, so the entry itself is at pos - 1.
    if (nonZero)
      Entries()[pos - 1] = e;
    else
      RemoveAt(ClampIndex(pos - 1));
    return 1;
  }
  if (!nonZero) return 0;
  return InsertAt(pos, e);
}

const LoadCaseEntry* LoadCaseList::FindCase(int loadCase) const {
  if (m_count == 0) return nullptr;
  LoadCaseEntry key;
  key.loadCase = static_cast<uint16_t>(loadCase);
  int pos = 0;
  return Search(key, 1, pos) ? &Entries()[pos] : nullptr;
}

std::vector<int16_t> ConstructionStages::StageTable(int S) {
  if (S < 0) S = 0;
  std::vector<int16_t> stageOf(static_cast<size_t>(S) + 1, 1);
  // This changes the object itself, so a later Save writes 1.
  if (stageStoreys.GetCount() == 0 && storeysPerStage == 0) storeysPerStage = 1;
  if (storeysPerStage > 0) {
    for (int s = 1; s <= S; ++s) stageOf[static_cast<size_t>(s)] = static_cast<int16_t>((s - 1) / storeysPerStage + 1);
  } else {
    int s = 1, lastStage = 1;
    for (int k = 1; k <= stageStoreys.GetCount() && s <= S; ++k) {
      int c = stageStoreys.GetAt(k - 1);
      // k still advances: the list 2, 0, 3 gives storeys 1-2 stage 1 and storeys 3-5 stage 3.
      if (c <= 0) continue;
      for (int i = 0; i < c && s <= S; ++i) stageOf[static_cast<size_t>(s++)] = static_cast<int16_t>(k);
      lastStage = k;
    }
    for (; s <= S; ++s) stageOf[static_cast<size_t>(s)] = static_cast<int16_t>(lastStage);
  }
  if (S >= 1) stageOf[0] = stageOf[1];
  return stageOf;
}

namespace {
bool PutBytes(FILE* fp, const void* p, size_t n) { return std::fwrite(p, 1, n, fp) == n; }
bool GetBytes(FILE* fp, void* p, size_t n) { return std::fread(p, 1, n, fp) == n; }
}  // namespace

int ConstructionStages::Save(FILE* fp) const {
  unsigned char b[2];
  bool ok = PutBytes(fp, &enabled, 1) && PutBytes(fp, &byStorey, 1) && PutBytes(fp, &storeysPerStage, 1);
  kavel::detail::PutLE(b, static_cast<int16_t>(stageStoreys.GetCount()));
  ok = ok && PutBytes(fp, b, 2);
  for (int i = 0; ok && i < stageStoreys.GetCount(); ++i) {
    kavel::detail::PutLE(b, stageStoreys.GetAt(i));
    ok = PutBytes(fp, b, 2);
  }
  return ok;
}

int ConstructionStages::Load(FILE* fp, int version) {
  stageStoreys.SetCapacity(0);
  // SetCapacity frees the buffer but leaves the count, so the count is cleared separately.
  stageStoreys.RemoveAll();
  // Nothing is read from fp here, and the other settings keep their values.
  if (version <= 610) {
    enabled = 0;
    return 1;
  }
  unsigned char b[2];
  // After a failure the fields already read keep their new values.
  if (!GetBytes(fp, &enabled, 1) || !GetBytes(fp, &byStorey, 1) || !GetBytes(fp, &storeysPerStage, 1) ||
      !GetBytes(fp, b, 2))
    return 0;
  int n = kavel::detail::GetLE<int16_t>(b);
  if (n < 0) return 0;
  // This only reserves room: the count stays 0, so the Adds below fill from index 0 without
  // growing the buffer.
  if (n > 0 && !stageStoreys.SetSize(n)) return 0;
  for (int i = 0; i < n; ++i) {
    if (!GetBytes(fp, b, 2)) return 0;
    stageStoreys.Add(kavel::detail::GetLE<int16_t>(b));
  }
  return 1;
}
