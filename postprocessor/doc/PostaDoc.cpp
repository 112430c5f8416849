// postprocessor/doc/PostaDoc: opening a job: the library file, the job-file fallback, the data file.
#include "PostaDoc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "ModelStore.h"
#include "ProcessManager.h"
#include "ReportModel.h"
#include "Settings.h"
#include "analysislib/run_context.h"
#include "base/paths.h"
#include "kavellib/datafile.h"
#include "kavellib/library.h"

// ---------------------------------------------------------------------------------------------
// Process-wide objects

namespace {
PostaUi g_defaultUi;
PostaUi* g_ui = nullptr;

// Keeps the status text of the status line and puts it back when it goes out of scope.
struct StatusKeeper {
  CString saved = ThePostaUi().GetStatusText();
  ~StatusKeeper() { ThePostaUi().SetStatusText(saved); }
};
}  // namespace

PostaUi& ThePostaUi() { return g_ui ? *g_ui : g_defaultUi; }
void SetPostaUi(PostaUi* ui) { g_ui = ui; }

DResult& TheResult() {
  static DResult r;
  return r;
}

CProcessManager& TheProcessManager() {
  static CProcessManager pm;
  return pm;
}

CString JobBasePath(const CString& path) {
  const std::string& s = path.str();
  size_t dot = s.rfind('.');
  size_t sep = s.find_last_of("/\\");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
  return CString(s.substr(0, dot));
}

std::string FindJobFile(const CString& base, const char* ext) {
  CString found = ResolvePathNoCase(base + ext);
  return found.IsEmpty() ? std::string() : NativePath(found);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

int CPostaDoc::OnNewDocument() {
  DeleteContents();
  m_path.Empty();
  LoadPostaSettings(PostaProfile());
  m_title = "未读取任何结果文件！";
  return 1;
}

void CPostaDoc::DeleteContents() {
  if (ModelStore().nodes.GetCount() >= 1) {
    SavePostaSettings(PostaProfile());
    ClearModelStore();
  }
}

int CPostaDoc::OnOpenDocument(const char* path) {
  if (!path || ResolvePathNoCase(path).IsEmpty()) return 0;
  DeleteContents();
  if (!LoadJob(path)) {
    // Nothing of a half-read job stays, and results are not read for a model that is not there.
    ClearModelStore();
    TheResult() = DResult();
    return 0;
  }
  TheProcessManager().SetFullPathName(NativePath(path));
  LoadPostaSettings(PostaProfile());
  PostaSettingsSet& st = PostaSettings();
  st.view.ComputeModelBox();
  if (st.ranges.resetIDRange) st.ranges.ResetToModel();

  // A planar model opens on its plane, seen square on.
  const auto& nodes = ModelStore().nodes;
  if (nodes.GetCount() > 0) {
    const double* b = st.view.box;
    const ViewNode* first = nodes.GetAt(0);
    ElevationFilter& e = st.elevation;
    bool planar = true;
    if (b[1] - b[0] < 1e-10) {
      e.A = 1, e.B = 0, e.C = 0, e.D = -(*first)[0];
    } else if (b[3] - b[2] < 1e-10) {
      e.A = 0, e.B = -1, e.C = 0, e.D = (*first)[1];
    } else if (b[5] - b[4] < 1e-10) {
      e.A = 0, e.B = 0, e.C = 1, e.D = -(*first)[2];
    } else {
      planar = false;
    }
    if (planar) {
      e.active = 1;
      st.view.SetStandardView(32881);
    }
  }

  DisplayOptions& o = st.options;
  DResult& r = TheResult();
  o.curLoadCase = r.GetCondNum() > 0;
  o.curLoadComb = r.GetLoadCombNum() > 0;
  o.curDispComb = r.GetDispCombNum() > 0;
  o.curMode = r.GetModeNum() > 0;
  o.curHistStep = r.GetHistStepNum() > 0;
  o.curSpecDir = r.GetSpecDirNum() > 0;
  o.curBuckle = r.GetBuckleNum() > 0;
  o.curConstrStep = r.GetConstrStepNum() > 0 ? r.GetConstrStepNum() : 10000;

  m_path = path;
  const std::string& s = m_path.str();
  size_t sep = s.find_last_of("/\\");
  m_title = CString(sep == std::string::npos ? s : s.substr(sep + 1));
  return 1;
}

bool CPostaDoc::LoadJob(const CString& path) {
  CString base = JobBasePath(path);
  if (FindJobFile(base, ".SYS").empty()) {
    ThePostaUi().MessageBox("分析结果系统文件不存在！");
    return false;
  }
  StatusKeeper keep;
  ThePostaUi().SetStatusText("正在读取几何信息和分析结果......");
  ClearModelStore();

  DResult bound;
  const bool library = !FindJobFile(base, ".DKV").empty() && ReadLibraryFile(base, &bound);
  if (!library) {
    if (FindJobFile(base, ".PL").empty()) {
      ThePostaUi().MessageBox("无法找到分析结果产生的单元信息文件(扩展名为PL)！");
      return false;
    }
    if (FindJobFile(base, ".XYZ").empty()) {
      ThePostaUi().MessageBox("无法找到分析结果产生的节点信息文件(扩展名为XYZ)！");
      return false;
    }
    if (!ReadJobFiles(base)) return false;
    keep.saved = ThePostaUi().GetStatusText();  // the note on the missing library file stays
  }

  PostaModelStore& m = ModelStore();
  int unit = PostaSettings().options.unit;
  for (int i = 0; i < m.sframeSects.GetCount(); ++i) m.sframeSects.GetAt(i)->area = m.sframeSects.GetAt(i)->GetSectArea(unit);
  for (int i = 0; i < m.frameSects.GetCount(); ++i) m.frameSects.GetAt(i)->area = m.frameSects.GetAt(i)->GetSectArea();
  for (int i = 0; i < m.trussSects.GetCount(); ++i) m.trussSects.GetAt(i)->area = m.trussSects.GetAt(i)->GetSectArea();
  for (int i = 0; i < m.cframeSects.GetCount(); ++i) m.cframeSects.GetAt(i)->area = m.cframeSects.GetAt(i)->GetSectArea();
  for (int i = 0; i < m.vframeSects.GetCount(); ++i) m.vframeSects.GetAt(i)->area = m.vframeSects.GetAt(i)->GetSectArea();
  for (int i = 0; i < m.pipeSects.GetCount(); ++i) m.pipeSects.GetAt(i)->area = m.pipeSects.GetAt(i)->GetSectArea();

  DResult& r = TheResult();
  r = DResult();
  if (library) {
    r = std::move(bound);
    r.SetModelNodes(m.nodes.GetCount());
  } else {
    r.SetFileName(NativePath(base).c_str(), m.nodes.GetCount());
  }

  if (r.GetSpecDirNum() > 0 && r.GetSpecDirNum() != m.specDirs.GetCount()) {
    m.specDirs.RemoveAll();
    ReadSpectrumSegment(base);
  }
  // Towers and storeys of the calculation report; the nodes' first construction steps need the
  // reader's step count.
  TheReportModel().BuildStoreys();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The library file

namespace {

// A section is taken only when its reader consumed exactly the section's bytes.
template <class V>
void AddTable(DLibraryReader& r, const char* tag, V& table) {
  r.AddSection(
      tag, [&table](bifstream& s) { return table.Read(s) != 0 && !s.Fail() && s.Remaining() == 0; },
      [&table] { table.RemoveAll(); });
}

template <class R>
void AddRecord(DLibraryReader& r, const char* tag, R& rec, bool* seen) {
  r.AddSection(
      tag,
      [&rec](bifstream& s) {
        rec.Serialize(s);
        return !s.Fail() && s.Remaining() == 0;
      },
      [&rec] { rec = R(); }, seen);
}

}  // namespace

bool CPostaDoc::ReadLibraryFile(const CString& base, DResult* bound) {
  std::string path = FindJobFile(base, ".DKV");
  if (path.empty()) {
    ThePostaUi().MessageBox("无法打开相应的KAVEL库文件！");
    return false;
  }
  PostaModelStore& m = ModelStore();
  DCommonData common;
  bool commonSeen = false;
  DLibraryReader reader;
  AddTable(reader, "LEVELINF", m.levels);
  AddTable(reader, "LAYERINF", m.layers);
  AddTable(reader, "MATERIAL", m.materials);
  AddTable(reader, "NODESPRI", m.springs);
  AddTable(reader, "NODEELEM", m.nodes);
  AddTable(reader, "NODEMASS", m.nodeMasses);
  AddTable(reader, "NODELOAD", m.nodeLoads);
  AddTable(reader, "SFRAMELE", m.sframes);
  AddTable(reader, "SFRAMSEC", m.sframeSects);
  AddTable(reader, "SFRAMLOA", m.sframeLoads);
  AddTable(reader, "FRAMEELE", m.frames);
  AddTable(reader, "FRAMESEC", m.frameSects);
  AddTable(reader, "FRAMELOA", m.frameLoads);
  AddTable(reader, "TRUSSELE", m.trusses);
  AddTable(reader, "TRUSSSEC", m.trussSects);
  AddTable(reader, "CFRAMELE", m.cframes);
  AddTable(reader, "CFRAMSEC", m.cframeSects);
  AddTable(reader, "CFRAMLOA", m.cframeLoads);
  AddTable(reader, "VFRAMELE", m.vframes);
  AddTable(reader, "VFRAMSEC", m.vframeSects);
  AddTable(reader, "VFRAMLOA", m.vframeLoads);
  AddTable(reader, "PIPEELEM", m.pipes);
  AddTable(reader, "PIPESECT", m.pipeSects);
  AddTable(reader, "PLANEELE", m.planes);
  AddTable(reader, "PLANELOA", m.planeLoads);
  AddTable(reader, "THREEELE", m.threeds);
  AddTable(reader, "THREELOA", m.threedLoads);
  AddTable(reader, "SOL21ELE", m.sol21s);
  AddTable(reader, "SOL21LOA", m.sol21Loads);
  AddTable(reader, "SOL8RELE", m.sol8rs);
  AddTable(reader, "SOL8RLOA", m.sol8rLoads);
  AddTable(reader, "S16ELEME", m.s16s);
  AddTable(reader, "S16LOADE", m.s16Loads);
  AddTable(reader, "SHELLELE", m.shells);
  AddTable(reader, "SHELLLOA", m.shellLoads);
  AddTable(reader, "WALLELEM", m.walls);
  AddTable(reader, "WALLLOAD", m.wallLoads);
  AddRecord(reader, "COMMDATA", common, &commonSeen);
  AddRecord(reader, "SPECDATA", m.spectrum, nullptr);
  AddTable(reader, "SPECTDIR", m.specDirs);
  AddTable(reader, "SPECCURV", m.specCurves);

  // The tables on the run's threads (KAVEL_THREADS, else the cores; one thread reads section after
  // section), the result binding on one of them beside the tables. Tables and binding share
  // nothing: the binding reads only the job files.
  const int threads = alib::run_threads();
  const std::string job = bound ? NativePath(base) : std::string();
  int r = DLibraryReader::kNotOpen;
  std::atomic<int> next{0};
  const int tasks = bound ? 2 : 1;
  std::exception_ptr thrown[2];  // (an allocation failure goes on from the calling thread)
  alib::on_threads(std::min(threads, tasks), [&] {
    for (int t; (t = next.fetch_add(1)) < tasks;) {
      try {
        if (t == 0)
          r = reader.ReadFile(path.c_str(), std::max(threads - (tasks - 1), 1));
        else
          bound->BindJob(job.c_str());
      } catch (...) {
        thrown[t] = std::current_exception();
      }
    }
  });
  for (const std::exception_ptr& e : thrown)
    if (e) std::rethrow_exception(e);
  if (r == DLibraryReader::kNotOpen) {
    ThePostaUi().MessageBox("无法打开相应的KAVEL库文件！");
    return false;
  }
  if (r == DLibraryReader::kBadHeader) {
    ThePostaUi().MessageBox("相应的扩展名为DKV的文件不是KAVEL库文件！");
    return false;
  }
  if (r != DLibraryReader::kOk) {
    // A damaged section (bad length, a table that does not fill its section exactly): the
    // reader has emptied every table, and the job files take over.
    ThePostaUi().MessageBox("相应的扩展名为DKV的文件不是KAVEL库文件！");
    return false;
  }
  // A model without storeys, towers or earlier stages: its report storeys follow the tables' numbers.
  m.plainRecords = m.ReadPlacementsPlain();
  if (commonSeen) {
    PostaSettings().options.unit = common.unit;
    PostaSettings().options.planeKind = common.planeKind;
  } else {
    ReadAnalysisDataFile(base, true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The job files of the analysis

namespace {

// NAME.ID and NAME.XYZ: a 24-byte head, then the columns one after the other, n values each
// (ID: int32 freedom numbers, XYZ: double coordinates). The loader takes the first rows of every
// column in one read a column.
class ColumnFile {
public:
  ~ColumnFile() {
    if (m_fp) std::fclose(m_fp);
  }
  // The file must hold the head and `columns` columns of n values of `width` bytes.
  bool Open(const std::string& path, long long n, int columns, int width) {
    if (path.empty() || !(m_fp = std::fopen(path.c_str(), "rb"))) return false;
    std::setvbuf(m_fp, nullptr, _IONBF, 0);  // every read is a long one: no copy through a stdio buffer
    if (fseeko(m_fp, 0, SEEK_END) != 0 || ftello(m_fp) < 24 + static_cast<long long>(columns) * width * n) return false;
    m_n = n, m_columns = columns, m_width = width;
    return true;
  }
  // Rows 0 .. rows-1 of every column into out, column after column (columns x rows x width bytes,
  // little-endian as in the file). The buffer is not cleared first: every byte is read into it.
  bool ReadRows(long long rows, std::unique_ptr<unsigned char[]>& out) {
    size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(m_width);
    out.reset(new (std::nothrow) unsigned char[bytes * static_cast<size_t>(m_columns) + 1]);
    if (!out) return false;
    for (int c = 0; c < m_columns; ++c)
      if (fseeko(m_fp, static_cast<off_t>(24 + c * m_n * m_width), SEEK_SET) != 0 ||
          std::fread(out.get() + c * bytes, 1, bytes, m_fp) != bytes)
        return false;
    return true;
  }

private:
  FILE* m_fp = nullptr;
  long long m_n = 0;
  int m_columns = 0, m_width = 0;
};

template <class T>
T LE(const unsigned char* p) {
  return kavel::detail::DecodeScalar<T>(p);
}

// Reference vector of local axis 2 of a member from a to b: global Z for a horizontal member,
// global X for a vertical one, else Z made square to the member, (d x Z) x d normalised. (Inlined
// into the loader's member loop, where most members take one of the first two answers.)
__attribute__((always_inline)) inline void ReferenceVector(const double a[3], const double b[3], float v[3]) {
  v[0] = 0, v[1] = 0, v[2] = 1;
  double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  if (std::fabs(d[2]) < 0.001) return;
  if (std::fabs(d[0]) < 0.001 && std::fabs(d[1]) < 0.001) {
    v[0] = 1, v[1] = 0, v[2] = 0;
    return;
  }
  double w[3] = {-d[0] * d[2], -d[1] * d[2], d[0] * d[0] + d[1] * d[1]};
  double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  if (len >= 1e-10)
    for (double& c : w) c /= len;
  for (int c = 0; c < 3; ++c) v[c] = static_cast<float>(w[c]);
}

}  // namespace

void CPostaDoc::MemberReferenceVector(int nodeI, int nodeJ, float v[3]) {
  const auto& nodes = ModelStore().nodes;
  const ViewNode* a = nodes.Lookup(nodeI);
  const ViewNode* b = nodes.Lookup(nodeJ);
  v[0] = 0, v[1] = 0, v[2] = 1;
  if (!a || !b) return;
  ReferenceVector(a->xyz.data(), b->xyz.data(), v);
}

namespace {

// The nodes 1..made of the job files while NAME.PL is read: their coordinates and how many
// elements name each. NAME.XYZ holds the coordinates as three columns of made little-endian
// doubles; they are turned into rows of (x, y, z) once, so that a member end costs one cache line,
// not three, and the node records are filled from the same rows. (Every row is written before it
// is read: the array is not zero-filled first.)
struct PlNodes {
  std::unique_ptr<double[]> points;  // [3 (node - 1) + c]
  int made = 0;
  std::vector<uint8_t> attached;  // [node]: elements naming it, up to 255
  int last = 0;                   // highest node named (set once NAME.PL is read)

  bool SetCoordinates(const unsigned char* columns, int n) {
    made = n;
    points.reset(new (std::nothrow) double[3 * static_cast<size_t>(n) + 1]);
    if (!points) return false;
    const size_t rows = static_cast<size_t>(n);
    for (size_t c = 0; c < 3; ++c)
      for (size_t i = 0; i < rows; ++i) points[3 * i + c] = LE<double>(columns + (c * rows + i) * 8);
    attached.assign(rows + 1, 0);
    return true;
  }
  bool Has(int node) const { return static_cast<unsigned>(node) - 1u < static_cast<unsigned>(made); }
  const double* Coordinates(int node) const { return &points[3 * static_cast<size_t>(node - 1)]; }
};

// A fresh record of the table under number id (the next free number when id <= 0), filled where
// it lies; null when the table cannot take the number.
template <class V>
auto* NewRecord(V& table, int id) {
  return table.Emplace(id > 0 ? id : table.NextFreeNumber());
}

template <class V>
void AddMember(V& table, int id, const int* list, const PlNodes& nodes) {
  auto* rec = NewRecord(table, id);
  if (!rec) return;
  rec->nodeI = list[0];
  rec->nodeJ = list[1];
  if constexpr (requires { rec->axis; }) {
    // A member with an end outside the job's nodes keeps global Z.
    float v[3] = {0, 0, 1};
    if (nodes.Has(list[0]) && nodes.Has(list[1])) ReferenceVector(nodes.Coordinates(list[0]), nodes.Coordinates(list[1]), v);
    rec->axis = {v[0], v[1], v[2]};
  }
}

// The NAME.PL element types read as two-node members (AddPlElement leaves their node list as it is).
constexpr bool IsPlMember(int type) {
  return type == 3 || type == 7 || type == 30 || type == 6 || type == 10 || type == 8;
}

// One element record of NAME.PL into its table; `list` holds 21 slots (unused ones 0).
void AddPlElement(PostaModelStore& m, int type, int id, int* list, const PlNodes& nodes) {
  switch (type) {
    case 3: AddMember(m.frames, id, list, nodes); break;
    case 7: AddMember(m.vframes, id, list, nodes); break;
    case 30: AddMember(m.sframes, id, list, nodes); break;
    case 6: AddMember(m.cframes, id, list, nodes); break;
    case 10: AddMember(m.pipes, id, list, nodes); break;
    case 8: AddMember(m.trusses, id, list, nodes); break;
    case 2: {
      if (list[8] <= 0) {
        int o[9];
        std::copy(list, list + 9, o);
        list[1] = o[2], list[2] = o[6], list[3] = o[1], list[5] = o[3], list[6] = 0;
      }
      if (ViewPlane* p = NewRecord(m.planes, id)) p->SetQuadNodes(list);
      break;
    }
    case 5: {
      std::swap(list[2], list[3]);
      if (ViewWall* w = NewRecord(m.walls, id)) std::copy(list, list + 4, w->nodes.begin());
      break;
    }
    case 14: {
      if (list[3] > 0) std::swap(list[2], list[3]);
      if (list[3] == list[2]) list[3] = 0;
      if (ViewShell* sh = NewRecord(m.shells, id)) std::copy(list, list + 4, sh->nodes.begin());
      break;
    }
    case 11: {
      int kind = 1, count = 21;
      if (list[4] == 0) {
        kind = 2, count = 10;
        std::copy(list + 8, list + 14, list + 4);
      } else if (list[6] == 0) {
        kind = 3, count = 15;
        std::copy(list + 8, list + 17, list + 6);
      }
      while (count > 0 && list[count - 1] == 0) --count;
      if (ViewSol21* e = NewRecord(m.sol21s, id)) e->SetNodes(list, count, kind);
      break;
    }
    case 12: {
      if (ViewThreed* e = NewRecord(m.threeds, id)) std::copy(list, list + 8, e->nodes.begin());
      break;
    }
    case 17: {
      if (ViewSol8r* e = NewRecord(m.sol8rs, id)) {
        e->kind = 1;
        std::copy(list, list + 8, e->nodes.begin());
      }
      break;
    }
    case 18: {
      if (ViewS16* e = NewRecord(m.s16s, id)) std::copy(list, list + 16, e->nodes.begin());
      break;
    }
    default: break;  // other element types are not shown
  }
}

}  // namespace

bool CPostaDoc::ReadJobFiles(const CString& base) {
  PostaModelStore& m = ModelStore();
  int32_t n = 0, made = 0;
  {
    bifstream s;
    std::string sys = FindJobFile(base, ".SYS");
    if (sys.empty() || !s.Open(sys)) {
      ThePostaUi().MessageBox("无法打开KAVEL分析结果系统文件!");
      return false;
    }
    unsigned char b[4];
    if (!s.Seek(684, 0) || !s.Read(b, 4)) return false;
    n = LE<int32_t>(b);
    if (!s.Seek(924, 0) || !s.Read(b, 4)) return false;
    made = LE<int32_t>(b);
  }
  // A job record that does not give the number of nodes to create (0) creates them all.
  if (made == 0) made = n;
  if (n < 0 || made < 0 || made > n) {
    ThePostaUi().MessageBox("分析结果系统文件中的节点数不对！");
    return false;
  }

  // Nodes 1..made: coordinates from NAME.XYZ, freedom numbers from NAME.ID (<= 0 is a support).
  // Both files are checked to hold n nodes before anything is read; the coordinates are read
  // first, for the members' reference vectors, and the node records made once NAME.PL has told
  // which nodes the elements use. (Sizes are bounded by the files' sizes.)
  ColumnFile idFile, xyzFile;
  if (!idFile.Open(FindJobFile(base, ".ID"), n, 6, 4)) return false;
  if (!xyzFile.Open(FindJobFile(base, ".XYZ"), n, 3, 8)) return false;
  std::unique_ptr<unsigned char[]> xyz, ids;
  if (!xyzFile.ReadRows(made, xyz)) return false;
  PlNodes plNodes;
  if (!plNodes.SetCoordinates(xyz.get(), made)) return false;
  xyz.reset();

  // NAME.PL: framed records (length, int32 count, int32 id, count node numbers, length), taken
  // record by record through a window on the file that is refilled as it is used up; a record is
  // at most 8 + 4 * (2 + kMaxPlNodes) bytes, so it always fits the window whole.
  FILE* plFile = nullptr;
  {
    std::string plPath = FindJobFile(base, ".PL");
    if (plPath.empty() || !(plFile = std::fopen(plPath.c_str(), "rb"))) return false;
    std::setvbuf(plFile, nullptr, _IONBF, 0);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> closePl(plFile, std::fclose);
  constexpr size_t kWindow = 1 << 17;
  std::vector<unsigned char> window(kWindow);
  size_t have = 0;      // bytes in the window
  size_t at = 0;        // first unread byte
  bool fileEnd = false;
  int type = 0;
  // (The counts are held by a plain pointer and the highest node in a local: a byte store could
  // otherwise be any of the loader's fields.)
  uint8_t* const attached = plNodes.attached.data();
  int lastNamed = 0;
  int list[kMaxPlNodes] = {};  // the record's nodes; unused slots 0
  int dirty = 0;               // slots 0..dirty-1 may be set
  for (;;) {
    if (have - at < 8 + 4 * (2 + kMaxPlNodes) && !fileEnd) {
      std::memmove(window.data(), window.data() + at, have - at);
      have -= at, at = 0;
      size_t got = std::fread(window.data() + have, 1, kWindow - have, plFile);
      if (got < kWindow - have) {
        if (std::ferror(plFile)) return false;
        fileEnd = true;
      }
      have += got;
    }
    const unsigned char* p = window.data() + at;
    size_t left = have - at;
    if (left < 12) break;  // fewer bytes: the end, or a torn last record
    int32_t len = LE<int32_t>(p), count = LE<int32_t>(p + 4), num = LE<int32_t>(p + 8);
    if (count > kMaxPlNodes) {
      ThePostaUi().MessageBox("单元信息文件(扩展名为PL)中有节点数超过21个的单元！");
      return false;
    }
    if (count < 0 || len != 8 + 4 * count) {
      ThePostaUi().MessageBox("单元信息文件(扩展名为PL)的格式不对！");
      return false;
    }
    size_t recordBytes = static_cast<size_t>(len) + 8;
    if (left < recordBytes) break;
    if (LE<int32_t>(p + 4 + len) != len) {
      ThePostaUi().MessageBox("单元信息文件(扩展名为PL)的格式不对！");
      return false;
    }
    const unsigned char* b = p + 12;
    at += recordBytes;
    if (count == 0) {
      type = num;
      continue;
    }
    // Slots count.. that the last record left set are cleared; the rest are written now, and the
    // nodes of the job counted (up to 255 a node).
    for (int i = count; i < dirty; ++i) list[i] = 0;
    for (int i = 0; i < count; ++i) {
      const int node = LE<int32_t>(b + 4 * i);
      list[i] = node;
      if (plNodes.Has(node)) {
        attached[node] = static_cast<uint8_t>(attached[node] + (attached[node] != 255));
        lastNamed = std::max(lastNamed, node);
      }
    }
    AddPlElement(m, type, num, list, plNodes);
    dirty = IsPlMember(type) ? count : kMaxPlNodes;  // other elements may move nodes about the slots
  }

  plNodes.last = lastNamed;

  // The node records, up to the highest node an element names: the nodes after it are not part
  // of the model (rigid-floor masters, spares). Each is one copy of a fresh record, then its
  // number, coordinates, supports and element count; the supports are gathered first, column by
  // column of NAME.ID.
  const int last = plNodes.last;
  if (!idFile.ReadRows(last, ids)) return false;
  const size_t rows = static_cast<size_t>(last);
  std::vector<uint8_t> restraint(rows, 0);
  uint8_t* const r = restraint.data();  // (held apart: a byte store could otherwise be the vector's own pointer)
  for (size_t d = 0; d < 6; ++d) {
    const unsigned char* column = ids.get() + d * rows * 4;
    for (size_t i = 0; i < rows; ++i) r[i] = static_cast<uint8_t>(r[i] | (LE<int32_t>(column + 4 * i) <= 0) << d);
  }
  ids.reset();
  // A job without a construction-stage file has no construction steps: the report's storey builder
  // would give every node step 0, so the records are given it here, where they are written anyway.
  const bool noStages = FindJobFile(base, ".CST").empty();
  const int16_t firstStep = noStages ? 0 : ViewNode().firstStep;
  if (!m.nodes.SetSize(last)) return false;
  static const ViewNode fresh{};
  const int stored = m.nodes.AddFilledRun(last, [&](ViewNode& v, int i) {
    v = fresh;
    v.number = i + 1;
    const double* c = plNodes.Coordinates(i + 1);
    v.xyz = {c[0], c[1], c[2]};
    v.restraint = restraint[static_cast<size_t>(i)];
    v.elementCount = plNodes.attached[static_cast<size_t>(i) + 1];
    v.firstStep = firstStep;
    return true;
  });
  if (stored != last) return false;
  m.nodesFirstStep = noStages ? 0 : -1;

  DLayerBase layer;
  layer.number = 1;
  layer.SetName("固定图层");
  m.layers.Add(layer);
  DLevelBase level;
  level.number = 1;
  level.elevation = 0;
  level.height = 0;
  m.levels.Add(level);

  m.plainRecords = true;
  ReadAnalysisDataFile(base, false);
  ThePostaUi().SetStatusText("由于不存在DKV文件,杆件局部坐标系、内力方向可能不对，部分统计结果也无法输出.");
  return true;
}

// ---------------------------------------------------------------------------------------------
// The analysis data file

namespace {

// Applies f to element e and to e+1 .. e+a*b-1 ("G=a b"), for the numbers that exist.
template <class V, class F>
void ForGeneratedElements(V& table, DKavelDataFile& f, int e, F apply) {
  if (auto* r = table.Lookup(e)) apply(*r);
  int g[2] = {0, 0};
  if (f.ExtractInts("G=", 2, g) && f.GetLastCount() >= 2) {
    long long span = static_cast<long long>(g[0]) * g[1];
    if (span > 1) {
      long long last = std::min<long long>(static_cast<long long>(e) + span - 1, table.LastID());
      for (long long k = static_cast<long long>(e) + 1; k <= last; ++k)
        if (auto* r = table.Lookup(static_cast<int>(k))) apply(*r);
    }
  }
}

void SkipLines(DKavelDataFile& f, long long n) {
  for (long long i = 0; i < n; ++i)
    if (!f.ReadOneLine()) return;
}

}  // namespace

void CPostaDoc::ReadAnalysisDataFile(const CString& base, bool unitOnly) {
  DisplayOptions& o = PostaSettings().options;
  DKavelDataFile f;
  if (ResolvePathNoCase(base).IsEmpty() || !f.Open(NativePath(ResolvePathNoCase(base)).c_str(), 1)) {
    o.unit = 0;
    o.planeKind = 2;
    return;
  }
  if (f.GotoSection("SYSTEM") && f.ReadOneLine()) {
    int u = 0;
    if (f.ExtractInts("UNIT=", 1, &u)) o.unit = static_cast<uint8_t>(u);
  }
  if (unitOnly) return;
  PostaModelStore& m = ModelStore();

  if (m.planes.GetCount() > 0 && f.GotoSection("PLANE") && f.ReadOneLine()) {
    int h[4] = {1, 0, 2, 0};
    f.ExtractInts(nullptr, 4, h);
    int groups = std::max(h[0], 1), skip = h[3];
    o.planeKind = static_cast<uint8_t>(h[2]);
    if (h[2] == 2 || h[2] == 3) {
      for (int g = 0; g < groups; ++g) {
        if (!f.ReadOneLine()) return;
        int v[2] = {0, 1};
        f.ExtractInts(nullptr, 2, v);
        SkipLines(f, std::max(v[1], 1));
      }
      SkipLines(f, skip);
      double t = 1;
      while (f.ReadOneLine() && !f.IsBlankLine()) {
        double th;
        if (f.ExtractDoubles("H=", 1, &th)) t = th < 0.00001 ? 1 : th;
        int e = 0;
        if (!f.ExtractInts(nullptr, 1, &e) || f.GetLastCount() < 1) break;
        ForGeneratedElements(m.planes, f, e, [t](ViewPlane& p) { p.thick = static_cast<float>(t); });
      }
    }
  }

  if (m.shells.GetCount() > 0 && f.GotoSection("SHELL") && f.ReadOneLine()) {
    int h[2] = {1, 0};
    f.ExtractInts(nullptr, 2, h);
    f.ExtractInts("M=", 1, &h[0]);
    f.ExtractInts("L=", 1, &h[1]);
    SkipLines(f, std::max(h[0], 1) + 2LL * std::max(h[1], 0));
    double t1 = 1, t2 = 1;
    while (f.ReadOneLine() && !f.IsBlankLine()) {
      int kind = 0;
      f.ExtractInts("E=", 1, &kind);
      double t[2];
      if (f.ExtractDoubles("H=", 2, t) && f.GetLastCount() >= 2) {
        t1 = t[0] < 1e-8 ? 1 : t[0];
        t2 = t[1] < 1e-8 ? t1 : t[1];
      }
      int e = 0;
      if (!f.ExtractInts(nullptr, 1, &e) || f.GetLastCount() < 1) break;
      ForGeneratedElements(m.shells, f, e, [=](ViewShell& s) {
        s.type = static_cast<uint8_t>(kind);
        s.SetThick(t1, t2);
      });
    }
  }
}

void CPostaDoc::ReadSpectrumSegment(const CString& base) {
  DKavelDataFile f;
  CString path = ResolvePathNoCase(base);
  if (path.IsEmpty() || !f.Open(NativePath(path).c_str(), 1)) return;
  if (!f.GotoSection("SPECTRUM") || !f.ReadOneLine()) return;
  PostaModelStore& m = ModelStore();
  DSpectrum& sp = m.spectrum;
  sp.valid = true;
  double d2[2] = {7, 1};
  f.ExtractDoubles("I=", 2, d2);
  sp.intensity = static_cast<float>(d2[0]);
  sp.frequency = static_cast<uint8_t>(d2[1]);
  double a = 0;
  f.ExtractDoubles("A=", 1, &a);
  sp.alphaMax = static_cast<float>(a);
  double ms[2] = {2.0, 1};
  f.ExtractDoubles("M=", 2, ms);
  sp.siteCategory = static_cast<float>(ms[0]);
  sp.designGroup = static_cast<uint8_t>(ms[1]);
  double tg = 0, fr = 1.0;
  f.ExtractDoubles("T=", 1, &tg);
  f.ExtractDoubles("F=", 1, &fr);
  sp.Tg = static_cast<float>(tg);
  sp.periodReduction = static_cast<float>(fr);
  int s = 1, q = 0, nDir = 1, nCurve = 0;
  f.ExtractInts("S=", 1, &s);
  f.ExtractInts("Q=", 1, &q);
  f.ExtractInts("N=", 1, &nDir);
  f.ExtractInts("U=", 1, &nCurve);
  sp.curveKind = static_cast<uint8_t>(s);
  sp.combination = static_cast<uint8_t>(q);
  int K = TheResult().GetModeNum();
  f.ExtractInts("K=", 1, &K);
  // Mode lists are read into buffers of K entries: K is held to what a job can have.
  K = std::clamp(K, 0, 1 << 15);
  std::vector<int> modes(static_cast<size_t>(K));
  for (int i = 0; i < K; ++i) modes[static_cast<size_t>(i)] = i + 1;
  if (K > 0) f.ExtractInts("V=", K, modes.data());

  for (int c = 0; c < nCurve; ++c) {
    if (!f.ReadOneLine()) return;
    int h[3] = {0, 9, 5};
    f.ExtractInts(nullptr, 3, h);
    int number = h[0];
    // The head's third number (values per line) is not trusted: the pre-processor writes more
    // points on a line than it announces, so each point line gives as many points as it holds,
    // up to what the curve still lacks. A line without periods ends the curve short.
    const int points = std::clamp(h[1] >= 1 ? h[1] : 9, 1, 1 << 15);
    std::vector<double> T, A;
    std::vector<double> tl(static_cast<size_t>(points)), al(static_cast<size_t>(points));
    for (int got = 0; got < points;) {
      if (!f.ReadOneLine()) return;
      const int want = points - got;
      std::fill(tl.begin(), tl.end(), 0.0), std::fill(al.begin(), al.end(), 0.0);
      if (!f.ExtractDoubles("T=", want, tl.data())) break;
      const int k = std::clamp(f.GetLastCount(), 0, want);
      if (k == 0) break;
      f.ExtractDoubles("A=", k, al.data());
      T.insert(T.end(), tl.begin(), tl.begin() + k);
      A.insert(A.end(), al.begin(), al.begin() + k);
      got += k;
    }
    // A curve without a usable number is passed over, its point lines with it.
    if (number <= 0) continue;
    DSpectrumCurve curve;
    curve.SetCurve(static_cast<int>(T.size()), T.data(), A.data());
    curve.number = static_cast<int16_t>(number);
    m.specCurves.Add(curve);
  }
  for (int i = 0; i < nDir; ++i) {
    if (!f.ReadOneLine()) return;
    double d[4] = {0, 0, 0, 0};
    f.ExtractDoubles("D=", 4, d);
    int curve = 0;
    f.ExtractInts("M=", 1, &curve);
    DSpectrumDir dir;
    dir.dir = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    dir.factor = static_cast<float>(d[3]);
    dir.curve = static_cast<int16_t>(curve);
    m.specDirs.Add(dir);
  }
  double e[2] = {0, 0};
  std::vector<double> damping(static_cast<size_t>(K), 0.05);
  if (f.ReadOneLine()) {
    f.ExtractDoubles("E=", 2, e);
    if (K > 0) f.ExtractDoubles("D=", K, damping.data());
  }
  sp.Ck = static_cast<float>(e[0]);
  sp.Cm = static_cast<float>(e[1]);
  sp.damping.Clear();
  for (int i = 0; i < K; ++i) sp.damping.Insert(modes[static_cast<size_t>(i)], damping[static_cast<size_t>(i)], 1);
}
