// framesection: the beam-column section of the project file (load input, elements, concrete and
// tapered sections, loads; the load tables of files older than version 520), and the hooks that
// plug the beam-column kind into the model store.
#include "elements/frame/framesection.h"

#include <cmath>

#include "app/interaction.h"
#include "app/modelstore.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/frame/elevationset.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/framegen.h"

void SaveFrames(PrjWriter& w) {
  UI().ShowStatusText("正存入梁柱单元信息...");
  g_FrameLoadInput.Write(w);
  WriteFrameRecords(w);
  w.I32(g_SectionArray.GetCount());
  for (int i = 0; i < g_SectionArray.GetCount(); ++i) g_SectionArray.GetAt(i).Write(w);
  w.I32(g_VarSectionArray.GetCount());
  for (int i = 0; i < g_VarSectionArray.GetCount(); ++i) g_VarSectionArray.GetAt(i).Write(w);
  w.I32(FrameLoadArray.GetCount());
  for (int i = 0; i < FrameLoadArray.GetCount(); ++i) FrameLoadArray.GetAt(i).Write(w);
}

static bool Fail(PrjReader& r, const char* message) {
  if (message) UI().ShowMessageBox(message);
  r.SetFail();
  return false;
}

template <class T>
static bool Reserve(CValueArray<T>& t, int64_t n) {
  int64_t want = t.GetCount() + n;
  return want <= 32767 && (want <= t.GetCapacity() || t.SetCapacity(static_cast<int>(want)));
}

// One old load item: an unused int32 and six float64.
struct OldLoadItem {
  double d[6];
};

static void AddOldPolyline(FrameLoadPoints& P, std::initializer_list<double> pv) {
  std::vector<double> p, v;
  for (auto it = pv.begin(); it != pv.end(); it += 2) p.push_back(*it), v.push_back(*(it + 1));
  P.AddPolyline(static_cast<int>(p.size()), p.data(), v.data(), 0);
}
static void AddOldPoint(FrameLoadPoints& P, double pos, double val) { P.AddConcentrated(1, &pos, &val); }

// Turns one old load item of the given value code into the new record.
static void ConvertOldItem(FrameLoad& ld, int code, const double* d, double L) {
  auto big = [](double x) { return std::fabs(x) >= 1e-10; };
  auto over = [](double x) { return std::fabs(x) > 1e-10; };
  switch (code) {
    case 0:
      for (int k = 0; k < 3; ++k)
        if (big(d[k])) AddOldPolyline(ld.distributed[k], {0, d[k], L, d[k]});
      break;
    case 1:
      for (int k = 0; k < 3; ++k)
        if (big(d[k])) AddOldPolyline(ld.distributed[3 + k], {0, d[k], L, d[k]});
      break;
    case 5:
    case 6:
    case 7:
      if (over(d[4])) AddOldPolyline(ld.distributed[4], {0, 0, d[0], d[4], L - d[1], d[4], L, 0});
      if (over(d[5])) AddOldPolyline(ld.distributed[5], {0, 0, d[2], d[5], L - d[3], d[5], L, 0});
      break;
    case 2:
    case 3:
    case 4:
      if (over(d[2]) || over(d[3])) AddOldPolyline(ld.distributed[4], {d[0], d[2], L - d[1], d[3]});
      if (over(d[4]) || over(d[5])) AddOldPolyline(ld.distributed[5], {d[0], d[4], L - d[1], d[5]});
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      for (int k = 0; k < 3; ++k)
        if (big(d[k + 1])) AddOldPoint(ld.forces[3 + k], d[0], d[k + 1]);
      break;
    case 12:
      for (int k = 0; k < 2; ++k)
        if (big(d[k + 1])) AddOldPoint(ld.moments[4 + k], d[0], d[k + 1]);
      break;
    default: break;
  }
}

bool ConvertOldFrameLoads(PrjReader& r, int V) {
  int32_t p = r.Count(52);
  if (r.Fail()) return false;
  std::vector<OldLoadItem> items(static_cast<size_t>(p));
  for (auto& it : items) {
    r.I32();
    for (double& x : it.d) x = r.F64();
  }
  const size_t w = V >= 490 ? 4 : 2;
  int32_t q = r.Count(13 * w);
  if (r.Fail()) return false;
  std::vector<std::array<int32_t, 13>> sets(static_cast<size_t>(q));
  for (auto& s : sets)
    for (int32_t& v : s) v = w == 4 ? r.I32() : r.I16();
  if (r.Fail()) return false;
  if (p == 0 || q == 0) return true;
  static const int order[13] = {0, 1, 5, 6, 7, 2, 3, 4, 8, 9, 10, 11, 12};
  for (int pos = 0; pos < FrameTable.GetCount(); ++pos) {
    FrameElement* e = FrameTable.GetAt(pos);
    const double L = e->Length();
    for (int i = e->loads.GetCount() - 1; i >= 0; --i) {
      LoadCaseEntry ent = e->loads.GetAt(i);
      int set = ent.GetInt();
      if (set <= 0) continue;
      FrameLoad ld;
      if (set <= q) {
        for (int code : order) {
          int item = sets[static_cast<size_t>(set - 1)][static_cast<size_t>(code)];
          if (item >= 1 && item <= p) ConvertOldItem(ld, code, items[static_cast<size_t>(item - 1)].d, L);
        }
      }
      int n = FindOrAddFrameLoad(ld);
      if (n == 0)
        e->loads.RemoveAt(i);
      else
        e->loads[i].SetInt(n);
    }
  }
  return true;
}

int LoadFrames(PrjReader& r, int V) {
  UI().ShowStatusText("正装入梁柱单元信息...");
  g_FrameLoadInput.Read(r, V);
  if (V >= 460 && V < 600) {
    FrameLoadInput scratch;
    scratch.Read(r, V);
  }
  int32_t n = r.I32();
  if (r.Fail()) return 0;
  // A record has at least 55 bytes (the smallest old form).
  if (n < 0 || static_cast<uint64_t>(n) * 55 > r.Remaining()) return Fail(r, "梁柱单元太多!");
  // The table's blocks for all n records at once; each record is decoded straight into its
  // slot (a table reloaded keeps its blocks, so the records of the model before are read over,
  // their load and cable lists' buffers reused).
  if (!FrameTable.SetSize(static_cast<int>(FrameTable.GetCount() + n))) return Fail(r, "梁柱单元太多!");
  if (ReadFrameRecords(r, V, n) != n) return r.Fail() ? 0 : Fail(r, "梁柱单元太多!");
  if (r.Fail()) return 0;
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail() || m < 0) return Fail(r, "梁柱单元材料数太多!");
    if (!AppendOldMaterials(r, m, "梁柱单元材料数太多!", old)) return 0;
    if (m > 0)
      for (int p = 0; p < FrameTable.GetCount(); ++p) {
        FrameElement* e = FrameTable.GetAt(p);
        if (e->material > 0) e->material = static_cast<int16_t>(e->material + old);
      }
  }
  int32_t s = r.I32();
  if (r.Fail()) return 0;
  if (s < 0 || static_cast<uint64_t>(s) * 52 > r.Remaining() || !Reserve(g_SectionArray, s))
    return Fail(r, "梁柱单元截面数太多!");
  for (int32_t i = 0; i < s && !r.Fail(); ++i) {
    SectRecord* sr = g_SectionArray.AppendNew();
    sr->Read(r, V);
    if (V < 600) sr->name = FormatC("截面%d", i + 1);
  }
  if (V >= 611) {
    int32_t v = r.I32();
    if (r.Fail()) return 0;
    if (v < 0 || static_cast<uint64_t>(v) * 101 > r.Remaining() || !Reserve(g_VarSectionArray, v))
      return Fail(r, "梁柱单元变截面数太多!");
    for (int32_t i = 0; i < v && !r.Fail(); ++i) g_VarSectionArray.AppendNew()->Read(r, V);
  }
  if (V >= 520) {
    int32_t c = r.I32();
    if (r.Fail()) return 0;
    // 12 bytes of numbers and 18 list counts at least.
    if (c < 0 || static_cast<uint64_t>(c) * 36 > r.Remaining() || !Reserve(FrameLoadArray, c))
      return Fail(r, "梁柱单元荷载太多!");
    for (int32_t i = 0; i < c && !r.Fail(); ++i) {
      FrameLoad ld;
      ld.Read(r, V);
      FrameLoadArray.Add(ld);
    }
    return r.Fail() ? 0 : 1;
  }
  return ConvertOldFrameLoads(r, V) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the model store

static void ClearFrames() {
  FrameTable.Clear();
  FrameLoadArray.SetSize(0);
}

static void ScaleFrameUnits(double F, double, double L) {
  for (int p = 0; p < FrameTable.GetCount(); ++p) FrameTable.GetAt(p)->ScaleUnits(L);
  for (int i = 0; i < FrameLoadArray.GetCount(); ++i) FrameLoadArray[i].ScaleUnits(F, L);
  g_FrameLoadInput.ScaleUnits(F, L);
  g_ColumnGenParams.ScaleUnits(L);
  for (float& v : g_RigidZoneParams) v = static_cast<float>(v * L);
  ScaleElevations(L);
}

static void RewriteFrameNodes(const int* map, int H) {
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (e->nodeI >= 1 && e->nodeI <= H) e->nodeI = map[e->nodeI - 1];
    if (e->nodeJ >= 1 && e->nodeJ <= H) e->nodeJ = map[e->nodeJ - 1];
  }
}

static bool FrameWithBoth(int a, int b, CString& text) {
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    const FrameElement* e = FrameTable.GetAt(p);
    if ((e->nodeI == a && e->nodeJ == b) || (e->nodeI == b && e->nodeJ == a)) {
      text = FormatC("%d号梁柱", e->number);
      return true;
    }
  }
  return false;
}

static int FrameExists(int n) { return FrameTable.IsValidID(n) ? 1 : 0; }

// An element belongs to the higher storey of its two nodes (the nodes are recomputed first).
static void RecomputeFrameStoreys() {
  StoreyRecord* recs = StoreyRecords();
  if (recs)
    for (int s = 0; s <= g_StoreyConfig.storeyCount; ++s) recs[s].frames.RemoveAll();
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    int s = -1;
    for (int n : {e->nodeI, e->nodeJ})
      if (NodeTable.IsValidID(n)) s = std::max<int>(s, NodeTable.GetByID(n)->storey);
    e->storey = static_cast<int16_t>(s);
    if (recs && s >= 0) AddToStorey(kStoreyFrames, s, e->number);
  }
}

float g_RigidZoneParams[6] = {};

void InstallFrameKind() {
  static bool done = false;
  InstallModelStore();  // the store's own sections first: this kind replaces and wraps some
  ProjectSectionSlot(4) = {"beam-columns", SaveFrames, LoadFrames};
  InstallElevationSet();
  if (done) return;
  done = true;
  // Kept blocks: a reload reads over the records of the model before (see InstallNodeSection).
  FrameTable.SetKeepBlocks(true);
  RegisterClearHook(kClearFrames, ClearFrames);
  RegisterUnitScaler(ScaleFrameUnits);
  NodeReferenceHooks h;
  h.rewrite = RewriteFrameNodes;
  h.elementWithBoth = FrameWithBoth;
  RegisterNodeReferenceHooks(h);
  InstallFrameModelHooks();
  StoreyHooks(kStoreyFrames).exists = FrameExists;
  StoreyHooks(kStoreyFrames).recompute = RecomputeFrameStoreys;
}
