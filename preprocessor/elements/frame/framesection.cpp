// framesection: the beam-column section of the project file (load input, elements, concrete and
// tapered sections, loads; the load tables of files older than version 520), and the hooks that
// plug the beam-column kind into the model store.
#include "frame/framesection.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "frame/elevationset.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"

void SaveFrames(PrjWriter& w) {
  UI().ShowStatusText("正存入梁柱单元信息...");
  SaveRecord(w, FrameLoadData().input);
  Frames::WriteRecords(w);
  SaveRecords(w, Model().sections);
  SaveRecords(w, Model().varSections);
  SaveRecords(w, FrameLoadData().loads);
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
  for (int pos = 0; pos < FrameData().table.GetCount(); ++pos) {
    FrameElement* e = FrameData().table.GetAt(pos);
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
  LoadRecord(r, V, FrameLoadData().input);
  if (V >= 460 && V < 600) {
    FrameLoadInput scratch;
    LoadRecord(r, V, scratch);
  }
  // A record has at least 55 bytes (the smallest old form). The table's blocks are taken for
  // all records at once, each record decoded straight into its slot (a table reloaded keeps its
  // blocks, so the records of the model before are read over, their load and cable lists'
  // buffers reused).
  if (!Frames::ReadRecords(r, V, 55, "梁柱单元太多!")) return 0;
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail() || m < 0) return Fail(r, "梁柱单元材料数太多!");
    if (!AppendOldMaterials(r, m, "梁柱单元材料数太多!", old)) return 0;
    Frames::OffsetMaterials(m, old);
  }
  if (!ReadFrameSectionTables(r, V)) return 0;
  if (V >= 520) {
    int32_t c = r.I32();
    if (r.Fail()) return 0;
    // 12 bytes of numbers and 18 list counts at least.
    if (c < 0 || static_cast<uint64_t>(c) * 36 > r.Remaining() || !Reserve(FrameLoadData().loads, c))
      return Fail(r, "梁柱单元荷载太多!");
    for (int32_t i = 0; i < c && !r.Fail(); ++i) {
      FrameLoad ld;
      LoadRecord(r, V, ld);
      FrameLoadData().loads.Add(ld);
    }
    return r.Fail() ? 0 : 1;
  }
  return ConvertOldFrameLoads(r, V) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the model store

void FrameTraits::ScaleUnits(double F, double, double L) {
  for (int p = 0; p < FrameData().table.GetCount(); ++p) FrameData().table.GetAt(p)->ScaleUnits(L);
  for (int i = 0; i < FrameLoadData().loads.GetCount(); ++i) FrameLoadData().loads[i].ScaleUnits(F, L);
  FrameLoadData().input.ScaleUnits(F, L);
  FrameData().columnGen.ScaleUnits(L);
  for (float& v : FrameData().rigidZoneParams) v = static_cast<float>(v * L);
  ScaleElevations(L);
}

void FrameTraits::DefaultInputs() {
  FrameState& s = FrameData();
  s.columnGen = ColumnGenParams();
  s.divideCount = 2;
  std::fill(std::begin(s.rigidZoneParams), std::end(s.rigidZoneParams), 0.0f);
  FrameLoadData().input = FrameLoadInput();
}

void FrameTraits::UpdateStorey(FrameElement& e) {
  int s = -1;
  for (int n : {e.nodeI, e.nodeJ})
    if (Model().nodes.IsValidID(n)) s = std::max<int>(s, Model().nodes.GetByID(n)->storey);
  e.storey = static_cast<int16_t>(s);
}

void InstallFrameKind() {
  static bool done = false;
  InstallModelStore(Model());  // the store's own sections first: this kind replaces and wraps some
  ProjectSectionSlot(Model(), FrameTraits::kSection) = {"beam-columns", SaveFrames, LoadFrames};
  InstallElevationSet();
  if (done) return;
  done = true;
  // Kept blocks: a reload reads over the records of the model before (see InstallNodeSection).
  FrameData().table.SetKeepBlocks(true);
  Frames::InstallStoreHooks();
  InstallFrameModelHooks();
}
