// othersections: the project sections of the element kinds and analysis settings (see header).
#include "model/othersections.h"

#include <cstring>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"

namespace {
// The section table calls its functions without arguments: these adapters hand the routines of
// this file the model store, the one place here that reaches for it.
template <void (*F)(PrjWriter&, VekStore&)>
void StoreWriter(PrjWriter& w) {
  F(w, Model());
}
template <int (*F)(PrjReader&, int, VekStore&)>
int StoreReader(PrjReader& r, int V) {
  return F(r, V, Model());
}
}  // namespace

const char* const kUnsupportedContentMessage = "此项目文件中含有本版本程序还不能处理的单元数据, 无法读取!";

void RunViewRefresh(VekStore& m) {
  if (m.hooks.viewRefresh) m.hooks.viewRefresh();
}

// Raw images of input records that the kinds own, kept as last read (newest form only).
static std::vector<uint8_t> g_frameLoadInput, g_wallParams, g_shellSettings, g_solidInput, g_windParams;
// The loads of the region section as read, while no region kind holds the section: a model part,
// emptied with the regions.
namespace {
struct PlaceholderRegionLoads {
  static constexpr int kClearStage = kClearRegionsSolids;
  int32_t mode = 0;
  std::vector<std::pair<uint16_t, float>> loads;
};
}  // namespace
static PlaceholderRegionLoads& RegionLoads(VekStore& m) { return m.part<PlaceholderRegionLoads>(); }

// A table of a kind this build cannot keep yet must be empty.
static bool RequireEmpty(PrjReader& r, int64_t count) {
  if (r.Fail()) return false;
  if (count != 0) {
    UI().ShowMessageBox(kUnsupportedContentMessage);
    r.SetFail();
    return false;
  }
  return true;
}

// Keeps the bytes from `from` to the current position.
static void CaptureSpan(PrjReader& r, size_t from, std::vector<uint8_t>& out) {
  if (r.Fail()) return;
  size_t to = r.Pos();
  r.Seek(from);
  out.resize(to - from);
  r.Bytes(out.data(), out.size());
}

static void PutRawOr(PrjWriter& w, const std::vector<uint8_t>& raw, size_t zeros) {
  if (raw.empty())
    w.Zeros(zeros);
  else
    w.Bytes(raw.data(), raw.size());
}

// ---------------------------------------------------------------------------------------------
// 4: beam-columns (load input, elements, concrete and tapered sections, loads)

static void ReadFrameLoadInput(PrjReader& r, int V) {
  if (V < 600)
    r.Skip(48);
  else
    r.Skip(12);
  if (V <= 680) {
    SectRecord drop;
    LoadRecord(r, V, drop);
  }
  if (V < 520) {
    r.Skip(52);
    return;
  }
  r.Skip(4);  // type, direction, basis, operation
  int c = r.I16();
  if (c < 0) r.SetFail();
  r.Skip(8 * static_cast<size_t>(c > 0 ? c : 0));
  if (V > 610) r.Skip(1 + 48 + 8);
}

static void WriteFrames(PrjWriter& w, VekStore& m) {
  UI().ShowStatusText("正存入梁柱单元信息...");
  if (g_frameLoadInput.empty()) {
    w.Zeros(12 + 4);  // t1..t3, type, direction, basis, operation
    w.I16(0);         // no load points
    w.Zeros(1 + 48 + 8);
  } else {
    w.Bytes(g_frameLoadInput.data(), g_frameLoadInput.size());
  }
  w.I32(0);  // elements
  SaveRecords(w, m.sections);
  SaveRecords(w, m.varSections);
  w.I32(0);  // loads
}

static int ReadFrames(PrjReader& r, int V) {
  UI().ShowStatusText("正装入梁柱单元信息...");
  size_t at = r.Pos();
  ReadFrameLoadInput(r, V);
  if (V >= 681) CaptureSpan(r, at, g_frameLoadInput);
  if (V >= 460 && V < 600) ReadFrameLoadInput(r, V);
  if (!RequireEmpty(r, r.I32())) return 0;
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail() || m < 0 || !AppendOldMaterials(r, m, "梁柱单元材料数太多!", old)) {
      if (!r.Fail()) UI().ShowMessageBox("梁柱单元材料数太多!");
      r.SetFail();
      return 0;
    }
  }
  if (!ReadFrameSectionTables(r, V)) return 0;
  if (V >= 520) return RequireEmpty(r, r.I32()) ? 1 : 0;
  // Old load tables: with no elements nothing refers to them.
  int32_t p = r.Count(52);
  r.Skip(52 * static_cast<size_t>(p));
  int32_t q = r.Count(13 * (V >= 490 ? 4 : 2));
  r.Skip(13 * static_cast<size_t>(q) * (V >= 490 ? 4 : 2));
  return r.Fail() ? 0 : 1;
}

// The rest of a wall or solid section after its input record: the element table (which must be
// empty), the kind's own materials of files before 600 (they join the material table), and the
// load table (which must be empty).
static int ReadEmptyTables(PrjReader& r, int V, const char* tooManyMaterials) {
  if (!RequireEmpty(r, r.I32())) return 0;
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail() || m < 0) return 0;
    if (!AppendOldMaterials(r, m, tooManyMaterials, old)) return 0;
  }
  return RequireEmpty(r, r.I32()) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// 5: walls

static void WriteWalls(PrjWriter& w) {
  UI().ShowStatusText("正存入墙单元信息...");
  PutRawOr(w, g_wallParams, 108);
  w.I32(0);  // walls
  w.I32(0);  // wall loads
}

static int ReadWalls(PrjReader& r, int V) {
  UI().ShowStatusText("正读入墙单元信息...");
  size_t at = r.Pos();
  r.Skip(40);
  if (V < 520) {
    r.Skip(8);
  } else {
    r.Skip(64);
    if (V < 600) {
      MaterialRecord drop;
      LoadRecord(r, V, drop);
    }
    r.Skip(4);
    if (V >= 600) CaptureSpan(r, at, g_wallParams);
  }
  return ReadEmptyTables(r, V, "墙单元材料数太多!");
}

// ---------------------------------------------------------------------------------------------
// 6: rigid-floor and load-guide regions

static void WriteRegions(PrjWriter& w, VekStore& m) {
  w.I32(RegionLoads(m).mode);
  w.I16(static_cast<int16_t>(RegionLoads(m).loads.size()));
  for (auto& e : RegionLoads(m).loads) {
    w.U16(e.first);
    w.F32(e.second);
  }
  w.I32(0);  // regions
}

static int ReadRegions(PrjReader& r, int V, VekStore& m) {
  RegionLoads(m).loads.clear();
  RegionLoads(m).mode = r.I32();
  if (V <= 610) {
    double a = r.F64(), b = r.F64();
    if (a != 0) RegionLoads(m).loads.push_back({1, static_cast<float>(a)});
    if (b != 0) RegionLoads(m).loads.push_back({2, static_cast<float>(b)});
  } else {
    int n = r.CheckCount(r.I16(), 6);
    for (int i = 0; i < n; ++i) {
      uint16_t c = r.U16();
      RegionLoads(m).loads.push_back({c, r.F32()});
    }
  }
  UI().ShowStatusText("正读入刚性区域和导载区域...");
  return RequireEmpty(r, r.I32()) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// 7: plates and shells

static void WriteShells(PrjWriter& w) {
  UI().ShowStatusText("正存入板壳单元信息...");
  if (g_shellSettings.empty()) {
    w.Zeros(16 + 1 + 96 + 4);
    w.U8(0);  // type
    w.U8(4);  // corner count
    w.Zeros(163);
  } else {
    w.Bytes(g_shellSettings.data(), g_shellSettings.size());
  }
  w.I32(0);  // shells
  w.I32(0);  // shell loads
}

static int ReadShells(PrjReader& r, int V) {
  UI().ShowStatusText("正读入板壳单元信息...");
  size_t at = r.Pos();
  r.Skip(V >= 660 ? 113 : 8);
  r.Skip(4);
  if (V > 370) r.Skip(2);
  if (V >= 460 && V <= 599) {
    MaterialRecord drop;
    LoadRecord(r, V, drop);
  }
  if (V >= 520)
    r.Skip(163);
  else if (V >= 460)
    r.Skip(68);
  if (V >= 660) {
    CaptureSpan(r, at, g_shellSettings);
    if (g_shellSettings.size() > 118) g_shellSettings[118] = 4;  // corner count is always 4
  }
  if (V < 600) {
    int32_t k = r.I32();
    int old = 0;
    if (r.Fail() || k < 0) return 0;
    if (!AppendOldMaterials(r, k, "板壳单元材料数太多!", old)) return 0;
  }
  if (!RequireEmpty(r, r.I32())) return 0;
  if (!RequireEmpty(r, r.I32())) return 0;
  // Before 520 the loads are followed by the table of old load references: int32 count, then
  // an int32 and 16 bytes each (from 490), an int16 and 8 bytes before.
  if (V < 520) {
    const size_t refBytes = V >= 490 ? 20 : 10;
    const int32_t q = r.Count(refBytes);
    r.Skip(static_cast<size_t>(q) * refBytes);
  }
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// 8: solids

static void WriteSolids(PrjWriter& w) {
  UI().ShowStatusText("正在保存三维单元信息...");
  PutRawOr(w, g_solidInput, 160);
  w.I32(0);  // solids
  w.I32(0);  // solid loads
}

static int ReadSolids(PrjReader& r, int V) {
  UI().ShowStatusText("正在读取三维单元信息...");
  if (V <= 340) r.Skip(4);
  size_t at = r.Pos();
  if (V < 520) {
    r.Skip(4);
    if (V > 340) r.Skip(4);
  } else {
    r.Skip(6);
  }
  if (V < 600) {
    MaterialRecord drop;
    LoadRecord(r, V, drop);
  }
  r.Skip(V < 520 ? 32 : 154);
  if (V >= 600) CaptureSpan(r, at, g_solidInput);
  return ReadEmptyTables(r, V, "三维实体单元材料数太多!");
}

// ---------------------------------------------------------------------------------------------
// 11: wind parameters

static void WriteWind(PrjWriter& w) {
  if (g_windParams.empty()) {
    w.Zeros(55);
    w.I32(0);
    w.Zeros(8);
  } else {
    w.Bytes(g_windParams.data(), g_windParams.size());
  }
}

static int ReadWind(PrjReader& r, int V) {
  if (V < 600) {
    r.Skip(V < 470 ? 36 : V < 520 ? 37 : 46);
    return r.Fail() ? 0 : 1;
  }
  size_t at = r.Pos();
  r.Skip(55);
  int32_t n = r.Count(20);
  r.Skip(20 * static_cast<size_t>(n) + 8);
  CaptureSpan(r, at, g_windParams);
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// 12: axis grids (their count travels in the project options)

static void WriteAxisGrids(PrjWriter&) {}
static int ReadAxisGrids(PrjReader& r, int, VekStore& m) {
  if (m.project.axisGridCount < 0 || m.project.axisGridCount > 20) {
    r.SetFail();
    return 0;
  }
  return RequireEmpty(r, m.project.axisGridCount) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// 13: the current and the named elevations

double ElevationPlane::Coef(int i) const {
  switch (i) {
    case 1: return b;
    case 2: return c;
    case 3: return d;
    default: return a;
  }
}
// A plane whose normal is a unit vector already is kept bit for bit: dividing by a norm that
// differs from 1 in the last place would change the coefficients at every save and read, so a
// project would not read back to the bytes it was written from.
void ElevationPlane::Normalize() {
  const double L = std::sqrt(a * a + b * b + c * c);
  if (L > 1e-10 && std::fabs(L - 1) > 1e-12) {
    a /= L;
    b /= L;
    c /= L;
    d /= L;
  }
  origin[0] = -d * a;
  origin[1] = -d * b;
  origin[2] = -d * c;
}
bool ElevationPlane::Contains(const double p[3]) const {
  return std::fabs(a * p[0] + b * p[1] + c * p[2] + d) < Model().elevations.tolerance;
}
void ElevationPlane::Scale(double f) {
  for (double& o : origin) o *= f;
  d *= f;
  // The point-on-plane tolerance scales with the model.
  Model().elevations.tolerance *= f;
}
bool ElevationPlane::IsSame(const ElevationPlane& o) const {
  double t = 0.1 * Model().elevations.tolerance;
  bool haveRatio = false;
  double ratio = 0;
  for (int i = 0; i < 4; ++i) {
    double p = Coef(i), q = o.Coef(i);
    if (std::fabs(p) < t) {
      if (std::fabs(q) >= t) return false;
      continue;
    }
    if (std::fabs(q) < t) return false;
    double r = p / q;
    if (!haveRatio) {
      ratio = r;
      haveRatio = true;
    } else if (std::fabs(r - ratio) >= t)
      return false;
  }
  return true;
}

static void WriteElevations(PrjWriter& w, VekStore& m) {
  double P[4];
  m.elevations.current.GetCoefs(P);
  for (double v : P) w.F64(v);
  w.F64(m.elevations.tolerance);
  w.I32(static_cast<int32_t>(m.elevations.named.size()));
  for (auto& e : m.elevations.named) {
    for (double v : e.plane) w.F64(v);
    w.Str(std::string(e.name, strnlen(e.name, sizeof e.name - 1)));
  }
}

static int ReadElevations(PrjReader& r, int V, VekStore& m) {
  ElevationPlane& P = m.elevations.current;
  P.a = r.F64(), P.b = r.F64(), P.c = r.F64(), P.d = r.F64();
  if (V >= 400) {
    if (V < 520) r.Skip(24);
    m.elevations.tolerance = r.F64();
  }
  if (V >= 600) {
    int32_t n = r.Count(37);
    m.elevations.named.clear();
    for (int32_t i = 0; i < n && !r.Fail(); ++i) {
      ElevationRecord e;
      for (double& v : e.plane) v = r.F64();
      std::string name = r.Str(sizeof e.name);
      std::memset(e.name, 0, sizeof e.name);
      std::memcpy(e.name, name.c_str(), std::min(name.size(), sizeof e.name - 1));
      m.elevations.named.push_back(e);
    }
  }
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// 16 snap options, 17 combinations, 19 end releases, 20 eigen options

// The store keeps the switches as the snap search takes them (enabled, end points, grid points,
// midpoints, perpendicular feet, on line, intersections, tracking perpendiculars); the file
// holds the grid-point switch after the perpendicular one. kSnapFileOrder[i] is the store's
// byte of file byte i.
static constexpr int kSnapFileOrder[8] = {0, 1, 3, 4, 2, 5, 6, 7};
static void WriteSnap(PrjWriter& w, VekStore& m) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = m.snapOptions[kSnapFileOrder[i]];
  w.Bytes(bytes, 8);
}
static int ReadSnap(PrjReader& r, int V, VekStore& m) {
  if (V < 400) return 1;
  char bytes[8] = {'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  r.Bytes(bytes, V >= 520 ? 8 : 6);
  if (r.Fail()) return 0;
  for (int i = 0; i < 8; ++i) m.snapOptions[kSnapFileOrder[i]] = bytes[i];
  return 1;
}

template <class A>
void Combination::Fields(A& a, int V) {
  items.Fields(a, V);
  a.Field(E);
  if (V > 610)
    a.Field(cact);
  else if constexpr (A::kLoading)
    cact = 0;
}

namespace {
// Section 17: the load combinations (from version 460) and the displacement combinations (from
// 600), each an int32 count and the combinations.
struct CombinationLists {
  std::vector<Combination>& loads;
  std::vector<Combination>& displacements;
  template <class A>
  void Fields(A& a, int V) {
    const size_t least = V < 520 ? 52 : 16;
    if (V >= 460) RecordListField(a, V, loads, least);
    if (V >= 600) RecordListField(a, V, displacements, least);
  }
};
}  // namespace

static void WriteCombinations(PrjWriter& w, VekStore& m) {
  SaveRecord(w, CombinationLists{m.loadCombinations, m.dispCombinations});
}
static int ReadCombinations(PrjReader& r, int V, VekStore& m) {
  CombinationLists lists{m.loadCombinations, m.dispCombinations};
  return LoadRecord(r, V, lists) ? 1 : 0;
}

static void WriteEndRelease(PrjWriter& w, VekStore& m) { w.Bytes(m.endReleaseInput, 6); }
static int ReadEndRelease(PrjReader& r, int V, VekStore& m) {
  if (V < 480)
    std::memset(m.endReleaseInput, 0, 6);
  else
    r.Bytes(m.endReleaseInput, 6);
  return r.Fail() ? 0 : 1;
}

static void WriteEigen(PrjWriter& w, VekStore& m) { SaveRecord(w, m.eigen); }
static int ReadEigen(PrjReader& r, int V, VekStore& m) { return LoadRecord(r, V, m.eigen) ? 1 : 0; }

// ---------------------------------------------------------------------------------------------
// 21 windward list, 23 reinforcement options, 24 meshing boundaries, 25 construction stages

static void WriteWindward(PrjWriter& w, VekStore& m) {
  w.I32(static_cast<int32_t>(m.windwardList.size()));
  for (auto& f : m.windwardList) w.Bytes(f.data(), 5);
  w.Bytes(m.currentWindFace.data(), 5);
}

static int ReadWindward(PrjReader& r, int V, VekStore& m) {
  if (V < 520) return 1;
  int32_t n = r.Count(5);
  m.windwardList.clear();
  for (int32_t i = 0; i < n; ++i) {
    std::array<uint8_t, 5> f{};
    r.Bytes(f.data(), 5);
    m.windwardList.push_back(f);
  }
  r.Bytes(m.currentWindFace.data(), 5);
  return r.Fail() ? 0 : 1;
}

static void WriteWallOptions(PrjWriter& w, VekStore& m) { SaveRecord(w, m.reinforce); }
static int ReadWallOptions(PrjReader& r, int V, VekStore& m) {
  LoadRecord(r, V, m.reinforce);
  return r.Fail() ? 0 : 1;
}

// int32 count, then each boundary as a point list.
struct MeshBoundaryList {
  std::vector<std::vector<std::array<double, 3>>>& list;
  template <class A>
  void Fields(A& a, int) {
    int32_t n = static_cast<int32_t>(list.size());
    a.Count(n, 4);
    if constexpr (A::kLoading) list.clear();
    for (int32_t i = 0; i < n && !a.Fail(); ++i) {
      if constexpr (A::kLoading) list.emplace_back();
      PointsField(a, list[static_cast<size_t>(i)]);
    }
  }
};

static void WriteMeshBoundaries(PrjWriter& w, VekStore& m) { SaveRecord(w, MeshBoundaryList{m.meshBoundaries}); }
static int ReadMeshBoundaries(PrjReader& r, int V, VekStore& m) {
  MeshBoundaryList list{m.meshBoundaries};
  return LoadRecord(r, V, list) ? 1 : 0;
}

// The stages write and read themselves through a FILE*; the context carries the store (and the
// version being read).
struct StagesContext {
  VekStore& m;
  int version;
};
static int SaveStagesFile(FILE* fp, void* c) { return static_cast<StagesContext*>(c)->m.constructionStages.Save(fp); }
static int LoadStagesFile(FILE* fp, void* c) {
  StagesContext& s = *static_cast<StagesContext*>(c);
  return s.m.constructionStages.Load(fp, s.version);
}
static void WriteStages(PrjWriter& w, VekStore& m) {
  StagesContext c{m, kProjectVersion};
  w.WithFile(SaveStagesFile, &c);
}
static int ReadStages(PrjReader& r, int V, VekStore& m) {
  StagesContext c{m, V};
  return r.WithFile(LoadStagesFile, &c);
}

// ---------------------------------------------------------------------------------------------

static void ClearLists(VekStore& m) {
  m.loadCombinations.clear();
  m.dispCombinations.clear();
  m.meshBoundaries.clear();
}
static void ClearWindward(VekStore& m) { m.windwardList.clear(); }
static void DefaultElevationTolerance(VekStore& m) { m.elevations.tolerance = 0.001; }

void InstallOtherSections() {
  auto place = [](int n, ProjectSection sec) {
    if (!ProjectSectionSlot(Model(), n).write) ProjectSectionSlot(Model(), n) = sec;
  };
  place(4, {"beam-columns", StoreWriter<WriteFrames>, ReadFrames});
  place(5, {"walls", WriteWalls, ReadWalls});
  place(6, {"regions", StoreWriter<WriteRegions>, StoreReader<ReadRegions>});
  place(7, {"plates and shells", WriteShells, ReadShells});
  place(8, {"solids", WriteSolids, ReadSolids});
  place(11, {"wind", WriteWind, ReadWind});
  place(12, {"axis grids", WriteAxisGrids, StoreReader<ReadAxisGrids>});
  place(13, {"named elevations", StoreWriter<WriteElevations>, StoreReader<ReadElevations>});
  place(16, {"snap options", StoreWriter<WriteSnap>, StoreReader<ReadSnap>});
  place(17, {"combinations", StoreWriter<WriteCombinations>, StoreReader<ReadCombinations>});
  place(19, {"end-release input", StoreWriter<WriteEndRelease>, StoreReader<ReadEndRelease>});
  place(20, {"eigen options", StoreWriter<WriteEigen>, StoreReader<ReadEigen>});
  place(21, {"windward elements", StoreWriter<WriteWindward>, StoreReader<ReadWindward>});
  place(23, {"wall options", StoreWriter<WriteWallOptions>, StoreReader<ReadWallOptions>, 600});
  place(24, {"meshing boundaries", StoreWriter<WriteMeshBoundaries>, StoreReader<ReadMeshBoundaries>});
  place(25, {"construction stages", StoreWriter<WriteStages>, StoreReader<ReadStages>});
  RegisterClearHook(Model(), kClearWindward, ClearWindward);
  if (!ProjectSectionSlot(Model(), 14).write) InstallTimeHistory(Model());
  RegisterClearHook(Model(), kClearLists, ClearLists);
  RegisterDefaultSettingsHook(Model(), DefaultElevationTolerance);
}
