// postprocessor/doc/PostaDoc: opening a job: the library file, the job-file fallback, the data file.
#include "doc/PostaDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "doc/LoadThreads.h"
#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "analysis/ProcessManager.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"
#include "analysislib/job_name.h"
#include "analysislib/data_schema.h"
#include "analysislib/result_files.h"
#include "analysislib/run_context.h"
#include "analysislib/system_record.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "kavellib/datafile.h"
#include "kavellib/library.h"

namespace {

// Keeps the status text of the status line and puts it back when it goes out of scope.
struct StatusKeeper {
  CString saved = ThePostaUi().GetStatusText();
  ~StatusKeeper() { ThePostaUi().SetStatusText(saved); }
};
// The storage of the last NAME.ID values read, kept for the next load of the job files: a fresh
// array of a large job costs as much as reading the file (every page is first zeroed).
std::vector<int32_t>& SpareJobValues() {
  static std::vector<int32_t> values;
  return values;
}

}  // namespace

CString JobBasePath(const CString& path) { return PathWithoutExtension(path); }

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
  // The job is named after the file: a name the modules could not have run is refused before the
  // model in the store is let go, with the rule it breaks.
  {
    const CString basePath = JobBasePath(path);
    const std::string& base = basePath.str();
    const size_t sep = base.find_last_of("/\\");
    const std::string job = sep == std::string::npos ? base : base.substr(sep + 1);
    if (const alib::JobNameFault f = alib::check_job_name(job); f != alib::JobNameFault::none) {
      ThePostaUi().MessageBox(CString(alib::job_name_message(f, job).zh));
      return 0;
    }
  }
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
  const std::string sys = FindJobFile(base, ".SYS");
  if (sys.empty()) {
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
    if (!ReadJobFiles(base, &bound)) return false;
    keep.saved = ThePostaUi().GetStatusText();  // the note on the missing library file stays
    ReadWallSegment(base);
  }

  PostaModelStore& m = ModelStore();
  // The section areas in the job's units.
  const int unit = PostaSettings().options.unit;
  ForEachSideTable(m.sides, [unit](const char*, auto& table) {
    using R = std::remove_cvref_t<decltype(*table.GetAt(0))>;
    if constexpr (requires(R s, int u) { s.area = s.GetSectArea(u); })
      for (int i = 0; i < table.GetCount(); ++i) table.GetAt(i)->area = table.GetAt(i)->GetSectArea(unit);
    else if constexpr (requires(R s) { s.area = s.GetSectArea(); })
      for (int i = 0; i < table.GetCount(); ++i) table.GetAt(i)->area = table.GetAt(i)->GetSectArea();
  });

  // The result reader was bound to the job beside the tables by either path.
  DResult& r = TheResult();
  SpareJobValues() = r.Unbind();
  r = std::move(bound);
  // The model of the library file is shown without results when the job's record cannot be read;
  // the user is told why every result stays off.
  if (!r.SetModelNodes(m.nodes.GetCount()) && !r.IsBound())
    ThePostaUi().MessageBox(CString(JobRecordFaultText(Utf8ToGbk(sys))));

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

// A section is taken only when its reader, read(table, stream), consumed exactly its bytes.
template <class V, class ReadTable>
void AddTableWith(DLibraryReader& r, const char* tag, V& table, ReadTable read) {
  r.AddSection(
      tag, [&table, read](bifstream& s) { return read(table, s) != 0 && !s.Fail() && s.Remaining() == 0; },
      [&table] { table.RemoveAll(); });
}

template <class V>
void AddTable(DLibraryReader& r, const char* tag, V& table) {
  AddTableWith(r, tag, table, [](V& t, bifstream& s) { return t.Read(s); });
}

template <class T>
constexpr const char* RecordTag(const StoreTable<T>&) {
  return T::kFile;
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
  // A job without a construction-stage file has no construction steps: the storey builder would
  // give every node step 0, so the records are given it as they are decoded.
  const bool noStages = FindJobFile(base, ".CST").empty();
  AddTableWith(reader, "NODEELEM", m.nodes, [noStages](StoreTable<ViewNode>& t, bifstream& s) {
    return noStages ? t.ReadSetting(s, [](ViewNode& v) { v.firstStep = 0; }) : t.Read(s);
  });
  // Each kind's element table under its record's tag (sections are found by their tags, so the
  // order of the entries is free).
  std::apply([&reader](auto&... table) { (AddTable(reader, RecordTag(table), table), ...); }, m.kinds);
  AddTable(reader, "NODEMASS", m.nodeMasses);
  AddTable(reader, "NODELOAD", m.nodeLoads);
  // Each kind's section and load tables under their tags.
  ForEachSideTable(m.sides, [&reader](const char* tag, auto& table) { AddTable(reader, tag, table); });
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
  LoadThreads::Get().Run(std::min(threads, tasks), [&] {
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
  m.nodesFirstStep = noStages ? 0 : -1;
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

template <class T>
T LE(const unsigned char* p) {
  return kavel::detail::DecodeScalar<T>(p);
}

// `bytes` bytes of the file at offset `at` into `to`; false on a read error or a short file.
bool ReadAt(int fd, unsigned char* to, size_t bytes, long long at) {
  while (bytes > 0) {
    const ssize_t got = ::pread(fd, to, bytes, static_cast<off_t>(at));
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    to += got, bytes -= static_cast<size_t>(got), at += got;
  }
  return true;
}

// An open file descriptor, closed with its holder.
struct FileHandle {
  int fd = -1;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  bool Open(const std::string& path) { return !path.empty() && (fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) >= 0; }
  long long Size() const {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
};

// NAME.ID and NAME.XYZ: a 24-byte head, then the columns one after the other, n values each
// (ID: int32 freedom numbers, XYZ: double coordinates). Rows are read a block at a time, a piece
// of every column (positioned reads: several threads may read blocks of one file at once).
class ColumnFile {
 public:
  // The file must hold the head and `columns` columns of n values of `width` bytes; up to `more`
  // columns after them are read too when the file holds them whole.
  bool Open(const std::string& path, long long n, int columns, int width, int more = 0) {
    const long long size = m_file.Open(path) ? m_file.Size() : -1;
    if (size < 24 + static_cast<long long>(columns) * width * n) return false;
    while (more-- > 0 && size >= 24 + (columns + 1LL) * width * n) ++columns;
    m_n = n, m_columns = columns, m_width = width;
    return true;
  }
  int Columns() const { return m_columns; }
  // Rows first .. first+rows-1 of every column into out, column after column, `stride` values
  // apart (little-endian as in the file).
  bool ReadRows(long long first, long long rows, unsigned char* out, long long stride) const {
    const size_t bytes = static_cast<size_t>(rows * m_width);
    for (int c = 0; c < m_columns; ++c)
      if (!ReadAt(m_file.fd, out + c * stride * m_width, bytes, 24 + (c * m_n + first) * m_width)) return false;
    return true;
  }

 private:
  FileHandle m_file;
  long long m_n = 0;
  int m_columns = 0, m_width = 0;
};

// Reference vector of local axis 2 of a member from a to b: global Z for a horizontal member,
// global X for a vertical one, else Z made square to the member, (d x Z) x d normalised. (Inlined
// into the loader's member fill, where most members take one of the first two answers.)
__attribute__((always_inline)) inline void MemberReferenceVector(const double a[3], const double b[3], float v[3]) {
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

namespace {

// ---- The element file NAME.PL
//
// Framed records (int32 length, the record, the length again) whose fields are those of
// alib::ElementListRecord (analysislib/result_files.h): node count, element number, the nodes. A
// record of count 0 is a type record: its number is the element type of the records after it (0
// before the first). The core writes them through that field list and the loader decodes each record
// of the mapped file through the same list, in place (the archive's fields are inline, so the decode
// costs no more than loads at fixed offsets would).
static_assert(kMaxPlNodes == alib::kMaxListNodes);

// What lies at a place of the element file.
enum class PlFrame { kRecord, kEnd, kTooManyNodes, kBad };

// The fields of the record at p, `left` bytes before the file's end (at least 12: the framing's
// length, the count and the number are there); the nodes as far as the file holds them. (Flattened:
// the field list and the archive are compiled into this reader, for an archive over memory.)
__attribute__((always_inline, flatten)) inline void DecodePl(const unsigned char* p, size_t left,
                                                             alib::ElementListRecord& rec) {
  alib::RecordArchive a(std::span<const unsigned char>(p + 4, left - 4));
  rec.fields(a);
}

// The record at p, `left` bytes before the file's end: kRecord with its length in bytes (framing
// included) and its fields in rec; kEnd at the end (fewer than 12 bytes, or a torn last record); else
// the damage found.
__attribute__((flatten)) inline PlFrame CheckPlFrame(const unsigned char* p, size_t left, size_t& bytes,
                                                     alib::ElementListRecord& rec) {
  if (left < 12) return PlFrame::kEnd;
  DecodePl(p, left, rec);
  if (rec.count > kMaxPlNodes) return PlFrame::kTooManyNodes;
  alib::RecordArchive size = alib::RecordArchive::sizer();
  rec.fields(size);
  const int32_t len = LE<int32_t>(p);
  if (rec.count < 0 || static_cast<size_t>(len) != size.counted()) return PlFrame::kBad;
  bytes = static_cast<size_t>(len) + 8;
  if (left < bytes) return PlFrame::kEnd;
  if (LE<int32_t>(p + 4 + len) != len) return PlFrame::kBad;
  return PlFrame::kRecord;
}

// The type of the records a slice reads before its first type record: the type in force where
// the slice starts, known once the slices before it are joined.
constexpr int kTypeBefore = INT_MIN;

// Element records of one type that follow one another (type records between them of the same
// type do not break a run).
struct PlRun {
  int type;
  size_t first;  // its first record, in the slice's list
  size_t end;    // one past its last
  int lastId;
  bool rising;  // every number above 0 and above the one before
};

// A slice of the element file's bytes [from, to) and what was read of it: the records that start
// in it, from the first record `start` to `end` (a record that runs on past `to` is the slice's).
struct PlSlice {
  size_t from = 0, to = 0;
  size_t start = 0, end = 0;
  PlFrame stop = PlFrame::kRecord;  // kRecord: the slice read to its end
  // The element records (not the type records) and their numbers: the first `count` entries. (The
  // arrays keep the length of the most records the slice's bytes could hold, so that the slice is
  // read by plain stores and a reload takes no fresh pages.)
  std::vector<const unsigned char*> records;
  std::vector<int32_t> ids;
  size_t count = 0;
  std::vector<PlRun> runs;
  int endType = kTypeBefore;  // the type in force after the slice
  // [node]: the slice's elements naming it, up to 65535 (16 bits, not 8: a byte store could be any
  // field, and the loop would then reload every pointer it keeps after each count).
  std::vector<uint16_t> attached;
  int lastNamed = 0;  // highest node of the job an element names

  // Reads the slice's records from `at` on (the records of a file of `size` bytes); nodes 1..made
  // are the job's.
  void Read(const unsigned char* file, size_t size, size_t at, int made) {
    start = at;
    runs.clear();
    const size_t most = (to > at ? to - at : 0) / 20 + 1;  // an element record is 20 bytes long or more
    if (records.size() < most) records.resize(most), ids.resize(most);
    attached.assign(static_cast<size_t>(made) + 1, 0);
    const unsigned char** const record = records.data();
    int32_t* const id = ids.data();
    uint16_t* const named = attached.data();
    size_t k = 0;
    PlRun run{};  // the run being read (k > 0), added to `runs` once it ends
    int type = kTypeBefore, highest = 0;
    stop = PlFrame::kRecord;
    alib::ElementListRecord rec;
    while (at < to) {
      size_t bytes = 0;
      const unsigned char* p = file + at;
      if ((stop = CheckPlFrame(p, size - at, bytes, rec)) != PlFrame::kRecord) break;
      at += bytes;
      const int n = rec.count, number = rec.number;
      if (n == 0) {
        type = number;
        continue;
      }
      if (k == 0 || run.type != type) {
        if (k > 0) runs.push_back(run);
        run = {type, k, k, number, number > 0};
      } else {
        run.rising = run.rising && number > run.lastId;
        run.lastId = number;
      }
      record[k] = p;
      id[k] = number;
      run.end = ++k;
      for (int i = 0; i < n; ++i) {
        const int node = rec.nodes[static_cast<size_t>(i)];
        if (static_cast<unsigned>(node) - 1u < static_cast<unsigned>(made)) {
          named[node] = static_cast<uint16_t>(named[node] + (named[node] != 0xFFFF));
          highest = std::max(highest, node);
        }
      }
    }
    if (k > 0) runs.push_back(run);
    count = k;
    end = at;
    endType = type;
    lastNamed = highest;
  }
};

// Where the records of a slice starting at `from` (a multiple of 4) begin, found without the
// slices before it: the first place from which a few whole records follow one another (or whole
// records up to the file's end). A wrong guess is caught when the slices are joined, and the
// slice is then read again from where the one before it ended.
size_t GuessPlRecordStart(const unsigned char* file, size_t size, size_t from, size_t to) {
  for (size_t p = from; p < to; p += 4) {
    size_t q = p, bytes = 0;
    int whole = 0;
    alib::ElementListRecord rec;
    while (whole < 4 && CheckPlFrame(file + q, size - q, bytes, rec) == PlFrame::kRecord) q += bytes, ++whole;
    if (whole == 4 || (whole > 0 && q == size)) return p;
  }
  return to;
}

// ---- The tables the element types go to
//
// Each shown type has a table of its own (the others are passed over): the kinds 0..kPlKinds-1,
// the lines of the kind table with an element file (kPlKindType).
// The kinds whose thicknesses come from the data file: plane elements (type 2) and shells (type 14).
constexpr int kPlPlanes = 6, kPlShells = 8;
static_assert(kPlKindType[kPlPlanes] == 2 && kPlKindType[kPlShells] == 14);
// The group a kind's records are filled in: 0 the plane and shell tables, 1 the others.
size_t ThicknessGroup(int kind) { return kind == kPlPlanes || kind == kPlShells ? 0 : 1; }
int PlKind(int type) {
  const int* k = std::find(kPlKindType.begin(), kPlKindType.end(), type);
  return k == kPlKindType.end() ? -1 : static_cast<int>(k - kPlKindType.begin());
}

// f(table) with the table of a kind (the types in kPlKindType's order).
template <class F>
void WithPlTable(PostaModelStore& m, int kind, F&& f) {
  if (kind >= 0 && kind < kPlKinds) WithKindTable(m, kPlKindType[static_cast<size_t>(kind)], f);
}

// The nodes 1..made of the job: coordinates as rows of (x, y, z) (NAME.XYZ holds three columns:
// a member end then costs one cache line, not three, and the node records are filled from the same
// rows), and the restrained directions (bit d: NAME.ID's column d holds 0 or less).
struct JobNodes {
  std::vector<double> points;      // [3 (node - 1) + c]
  std::vector<uint8_t> restraint;  // [node - 1]
  int made = 0;
  bool Has(int node) const { return static_cast<unsigned>(node) - 1u < static_cast<unsigned>(made); }
  const double* Coordinates(int node) const { return &points[3 * static_cast<size_t>(node - 1)]; }
};

template <class R>
void FillPlNodeList(R& rec, const alib::ElementListRecord& e);

// The fields of an element record the element file gives, from its record p (a whole record, read
// once already) of the file ending at `end`.
template <class R>
__attribute__((always_inline)) inline void FillPlRecord(R& rec, const unsigned char* p, const unsigned char* end,
                                                        const JobNodes& nodes) {
  alib::ElementListRecord e;
  DecodePl(p, static_cast<size_t>(end - p), e);
  const int count = e.count;  // 1 .. 21
  if constexpr (requires { rec.nodeI; }) {
    // A member takes its first two nodes (the second 0 when the record lists one).
    const int a = e.nodes[0], b = count > 1 ? e.nodes[1] : 0;
    rec.nodeI = a;
    rec.nodeJ = b;
    if constexpr (requires { rec.axis; }) {
      // A member with an end outside the job's nodes keeps global Z.
      float v[3] = {0, 0, 1};
      if (nodes.Has(a) && nodes.Has(b)) MemberReferenceVector(nodes.Coordinates(a), nodes.Coordinates(b), v);
      rec.axis = {v[0], v[1], v[2]};
    }
  } else {
    FillPlNodeList(rec, e);
  }
}

// The other element records: the node list holds the record's nodes and then zeros up to 21 slots,
// arranged as each kind keeps its nodes.
template <class R>
void FillPlNodeList(R& rec, const alib::ElementListRecord& e) {
  int list[kMaxPlNodes] = {};
  for (int i = 0; i < e.count; ++i) list[i] = e.nodes[static_cast<size_t>(i)];
  if constexpr (std::is_same_v<R, ViewPlane>) {
    if (list[8] <= 0) {
      int o[9];
      std::copy(list, list + 9, o);
      list[1] = o[2], list[2] = o[6], list[3] = o[1], list[5] = o[3], list[6] = 0;
    }
    rec.SetQuadNodes(list);
  } else if constexpr (std::is_same_v<R, ViewWall>) {
    std::swap(list[2], list[3]);
    std::copy(list, list + 4, rec.nodes.begin());
  } else if constexpr (std::is_same_v<R, ViewShell>) {
    if (list[3] > 0) std::swap(list[2], list[3]);
    if (list[3] == list[2]) list[3] = 0;
    std::copy(list, list + 4, rec.nodes.begin());
  } else if constexpr (std::is_same_v<R, ViewSol21>) {
    int kind = 1, n = 21;
    if (list[4] == 0) {
      kind = 2, n = 10;
      std::copy(list + 8, list + 14, list + 4);
    } else if (list[6] == 0) {
      kind = 3, n = 15;
      std::copy(list + 8, list + 17, list + 6);
    }
    while (n > 0 && list[n - 1] == 0) --n;
    rec.SetNodes(list, n, kind);
  } else if constexpr (std::is_same_v<R, ViewThreed>) {
    std::copy(list, list + 8, rec.nodes.begin());
  } else if constexpr (std::is_same_v<R, ViewSol8r>) {
    rec.kind = 1;
    std::copy(list, list + 8, rec.nodes.begin());
  } else {
    static_assert(std::is_same_v<R, ViewS16>);
    std::copy(list, list + 16, rec.nodes.begin());
  }
}

// ---- The work of a load

//
// The items of a load in the order they are taken: each is taken once, by whichever thread comes
// for work next, and first waits for the items it needs. Those all come before it in the list and
// so have been taken already: no thread ever waits for an item nobody runs, whatever number of
// threads the system grants, and a load on one thread does them in order. An item that runs out of
// memory fails the load; once the load has failed the items after do nothing.
class LoadWork {
 public:
  // Returns the item's index.
  int Add(std::vector<int> needs, std::function<void()> run) {
    m_items.push_back({std::move(needs), std::move(run)});
    return static_cast<int>(m_items.size()) - 1;
  }
  // `parts` items running body(piece) over pieces 0 .. pieces()-1, each piece once; pieces() is
  // asked once the items needed are done. Returns the indices of the items.
  std::vector<int> AddPieces(int parts, const std::vector<int>& needs, std::function<int()> pieces,
                             std::function<void(int)> body) {
    auto next = std::make_shared<std::atomic<int>>(0);
    auto total = std::make_shared<std::atomic<int>>(-1);
    std::vector<int> added;
    for (int k = 0; k < parts; ++k)
      added.push_back(Add(needs, [this, next, total, pieces, body] {
        int n = total->load(std::memory_order_acquire);
        if (n < 0) {
          n = pieces();
          total->store(n, std::memory_order_release);
        }
        for (int i; (i = next->fetch_add(1)) < n && !Failed();) body(i);
      }));
    return added;
  }
  void Fail() { m_failed.store(true, std::memory_order_relaxed); }
  bool Failed() const { return m_failed.load(std::memory_order_relaxed); }

  void Run(int threads) {
    const int n = static_cast<int>(m_items.size());
    m_done = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m_done[static_cast<size_t>(i)].store(false, std::memory_order_relaxed);
    std::atomic<int> next{0};
    LoadThreads::Get().Run(std::min(threads, n), [&] {
      for (int i; (i = next.fetch_add(1)) < n;) {
        Item& item = m_items[static_cast<size_t>(i)];
        // (A short spin first, most waits being short; then the thread sleeps until it is woken,
        // rather than hold a core another thread of the load or another program could use.)
        for (int j : item.needs) {
          std::atomic<bool>& done = m_done[static_cast<size_t>(j)];
          for (int spin = 0; spin < 2000 && !done.load(std::memory_order_acquire); ++spin) SpinPause();
          done.wait(false, std::memory_order_acquire);
        }
        if (!Failed()) {
          try {
            item.run();
          } catch (const std::bad_alloc&) {
            Fail();
          } catch (...) {
            // Any other exception goes on from the calling thread once the threads are done.
            std::lock_guard<std::mutex> lock(m_thrownLock);
            if (!m_thrown) m_thrown = std::current_exception();
            Fail();
          }
        }
        m_done[static_cast<size_t>(i)].store(true, std::memory_order_release);
        m_done[static_cast<size_t>(i)].notify_all();
      }
    });
    if (m_thrown) std::rethrow_exception(m_thrown);
  }

 private:
  struct Item {
    std::vector<int> needs;
    std::function<void()> run;
  };
  std::vector<Item> m_items;
  std::unique_ptr<std::atomic<bool>[]> m_done;
  std::atomic<bool> m_failed{false};
  std::mutex m_thrownLock;
  std::exception_ptr m_thrown;
};

// Rows a block of NAME.XYZ or NAME.ID is read by (a block of either is 96 KiB), and nodes a
// piece of the node fill takes.
constexpr int kRowBlock = 4096;

// What a load of the job files keeps for the next one: the element file's bytes, the slices, the
// node rows (kept like the tables' blocks, so that a reload takes no fresh pages).
struct JobScratch {
  std::vector<unsigned char> pl;
  std::vector<PlSlice> slices;
  JobNodes nodes;
};

// The element records of one table, in file order, given out in pieces.
struct PlPiece {
  int kind;
  const PlSlice* slice;
  size_t first, end;  // records of the slice
  int slot;           // the table slot of `first`
  int before;         // the number of the table's record before `first` (0: none)
};

// A load of the job files NAME.SYS, ID, XYZ and PL into the model store, as a plain object: each step
// below adds its work items to one LoadWork (a list whose items wait only for items before them), and
// Run takes them on the load's threads. The steps in order:
//   ReadJobRecord   the nodes of the job and the nodes to create (NAME.SYS)
//   OpenFiles       the element file's size, the thread count, NAME.ID and NAME.XYZ checked to hold
//                   the nodes, the scratch sized, the element file cut into slices
//   AddFileReads    1. the slices' bytes read and parsed (a slice's first record is guessed and
//                   checked when the slices are joined), the construction-stage file looked for
//   AddNodeRows     1. the node rows of NAME.XYZ and NAME.ID; the result reader bound to NAME.ID
//   AddJoin         2. the slices joined in file order and the tables' fill planned
//   AddTableFill    3. the element records filled, in pieces where a table takes a fresh run
//   AddEntries      4. the tables' records entered under their numbers, the data file's thicknesses
//   AddNodeRecords  5. the node records with their coordinates, supports and element counts
//   Finish          the work run; a failed load leaves nothing; the fixed layer and level
class JobFileLoad {
 public:
  JobFileLoad(const CString& base, DResult* bound) : m_base(base), m_bound(bound), m_m(ModelStore()) {}

  bool Load() {
    if (!ReadJobRecord() || !OpenFiles()) return false;
    AddFileReads();
    AddNodeRows();
    AddJoin();
    AddTableFill();
    AddEntries();
    AddNodeRecords();
    return Finish();
  }

 private:
  std::string Path(const char* ext) const { return FindJobFile(m_base, ext); }

  bool ReadJobRecord() {
    // The job record: its nodes, and in its first trailer word the nodes to create.
    const std::string sys = Path(".SYS");
    if (sys.empty() || !std::ifstream(sys, std::ios::binary)) {
      ThePostaUi().MessageBox("无法打开KAVEL分析结果系统文件!");
      return false;
    }
    alib::JobRecord r;
    if (!alib::read_job_record_file(sys, r)) {
      ThePostaUi().MessageBox(CString(JobRecordFaultText(Utf8ToGbk(sys))));
      return false;
    }
    m_n = r.int3;
    // A job record that does not give the number of nodes to create (0) creates them all.
    m_made = r.trailer1 == 0 ? m_n : r.trailer1;
    if (m_n < 0 || m_made < 0 || m_made > m_n) {
      ThePostaUi().MessageBox("分析结果系统文件中的节点数不对！");
      return false;
    }
    return true;
  }

  bool OpenFiles() {
    if (!m_plFile.Open(Path(".PL"))) return false;
    const long long plSize = m_plFile.Size();
    if (plSize < 0 || static_cast<unsigned long long>(plSize) > SIZE_MAX / 2) return false;
    // The run's threads, one for each 64 KiB the job's files give to read (a small job is read on
    // the calling thread alone: starting threads would cost more than they save), woken while the
    // other files are opened.
    const long long work64k = (plSize + 36LL * m_made) >> 16;
    m_threads = static_cast<int>(std::clamp<long long>(work64k, 1, std::max(1, alib::run_threads())));
    if (m_threads > 1) LoadThreads::Get().Warm(m_threads);
    // Nodes 1..made: coordinates from NAME.XYZ, freedom numbers from NAME.ID (<= 0 is a support).
    // Both files are checked to hold n nodes before anything is read. The node records are made up
    // to the highest node an element names, once NAME.PL is read. NAME.ID's masters column is read
    // too when the result reader is bound, which takes the values over.
    if (!m_idFile.Open(FindJobFile(m_base, ".ID"), m_n, 6, 4, m_bound ? 1 : 0)) return false;
    if (!m_xyzFile.Open(Path(".XYZ"), m_n, 3, 8)) return false;
    // A job without a construction-stage file has no construction steps: the report's storey builder
    // would give every node step 0, so the records are given it here, where they are written anyway.
    m_firstStep = ViewNode().firstStep;
    m_resultBase = m_bound ? NativePath(m_base) : std::string();
    m_size = static_cast<size_t>(plSize);
    // The element file in slices of at least 64 KiB, one a thread.
    const int S = static_cast<int>(std::clamp<long long>(plSize >> 16, 1, m_threads));
    try {
      Scratch().pl.resize(m_size + 1);
      Scratch().slices.resize(static_cast<size_t>(S));
      Scratch().nodes.points.resize(3 * static_cast<size_t>(m_made) + 1);
      Scratch().nodes.restraint.resize(static_cast<size_t>(m_made) + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Nodes().made = m_made;
    for (int k = 0; k < S; ++k) {
      Slice(k).from = (m_size * static_cast<size_t>(k) / static_cast<size_t>(S)) & ~size_t{3};
      Slice(k).to = k + 1 < S ? (m_size * static_cast<size_t>(k + 1) / static_cast<size_t>(S)) & ~size_t{3} : m_size;
    }
    return true;
  }

  // 1. Each slice's bytes, and the slice read once its bytes and the next slice's (where its last
  //    record may end) are in; the construction-stage file looked for beside them.
  void AddFileReads() {
    const int S = Slices();
    std::vector<int> reads;
    for (int k = 0; k < S; ++k)
      reads.push_back(m_work.Add({}, [this, k] {
        const PlSlice& s = Slice(k);
        if (!ReadAt(m_plFile.fd, Scratch().pl.data() + s.from, s.to - s.from, static_cast<long long>(s.from)))
          m_work.Fail();
      }));
    m_stagesItem = m_work.Add({}, [this] {
      m_noStages = FindJobFile(m_base, ".CST").empty();
      if (m_noStages) m_firstStep = 0;
    });
    for (int k = 0; k < S; ++k) {
      std::vector<int> needs = {reads[static_cast<size_t>(k)]};
      if (k + 1 < S) needs.push_back(reads[static_cast<size_t>(k + 1)]);
      m_sliceItems.push_back(m_work.Add(needs, [this, k] {
        const unsigned char* file = Scratch().pl.data();
        Slice(k).Read(file, m_size, k == 0 ? 0 : GuessPlRecordStart(file, m_size, Slice(k).from, Slice(k).to), m_made);
      }));
    }
  }

  // 1. The node rows: coordinates from NAME.XYZ; NAME.ID's values, column after column as the file
  //    holds them: the rows of the nodes made, or, when the file holds the masters column for the
  //    result reader, every row of the seven columns, which the reader then takes over (it checks
  //    them and the file's framing as when it reads them).
  void AddNodeRows() {
    const int rowBlocks = static_cast<int>((static_cast<long long>(m_made) + kRowBlock - 1) / kRowBlock);
    m_xyzItems = m_work.AddPieces(
        m_threads, {}, [=] { return rowBlocks; },
        [this](int b) {
          const size_t r0 = static_cast<size_t>(b) * kRowBlock,
                       rows = std::min<size_t>(kRowBlock, static_cast<size_t>(m_made) - r0);
          std::unique_ptr<unsigned char[]> columns(new unsigned char[3 * 8 * rows]);
          if (!m_xyzFile.ReadRows(static_cast<long long>(r0), static_cast<long long>(rows), columns.get(),
                                  static_cast<long long>(rows)))
            return m_work.Fail();
          double* const to = Nodes().points.data() + 3 * r0;
          for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < rows; ++i) to[3 * i + c] = LE<double>(columns.get() + (c * rows + i) * 8);
        });
    m_idColumns = m_idFile.Columns();
    m_idRows = static_cast<size_t>(m_idColumns == 7 ? m_n : m_made);
    m_idValues = std::move(SpareJobValues());
    const int idAlloc = m_work.Add({}, [this] { m_idValues.resize(m_idRows * static_cast<size_t>(m_idColumns)); });
    const int idBlocks = static_cast<int>((m_idRows + kRowBlock - 1) / kRowBlock);
    m_idItems = m_work.AddPieces(
        m_threads, {idAlloc}, [=] { return idBlocks; }, [this](int b) { ReadIdRows(b); });
    // The result reader, bound once NAME.ID is read.
    if (m_bound)
      m_work.Add(m_idItems, [this] {
        if (m_idColumns == 7)
          m_bound->BindJob(m_resultBase.c_str(), std::move(m_idValues), 24);
        else
          m_bound->BindJob(m_resultBase.c_str());
      });
  }

  // Block b of NAME.ID's rows, and the supports of the nodes made among them.
  void ReadIdRows(int b) {
    const size_t r0 = static_cast<size_t>(b) * kRowBlock, rows = std::min<size_t>(kRowBlock, m_idRows - r0);
    int32_t* const values = m_idValues.data() + r0;
    if (!m_idFile.ReadRows(static_cast<long long>(r0), static_cast<long long>(rows),
                           reinterpret_cast<unsigned char*>(values), static_cast<long long>(m_idRows)))
      return m_work.Fail();
    if constexpr (std::endian::native != std::endian::little)
      for (int c = 0; c < m_idColumns; ++c)
        for (size_t i = 0; i < rows; ++i) {
          int32_t& v = values[static_cast<size_t>(c) * m_idRows + i];
          v = LE<int32_t>(reinterpret_cast<const unsigned char*>(&v));
        }
    if (r0 >= static_cast<size_t>(m_made)) return;  // rows of nodes not made: for the result reader alone
    const size_t madeRows = std::min(rows, static_cast<size_t>(m_made) - r0);
    uint8_t* const r = Nodes().restraint.data() + r0;
    std::fill_n(r, madeRows, uint8_t{0});
    for (size_t d = 0; d < 6; ++d) {
      const int32_t* column = values + d * m_idRows;
      for (size_t i = 0; i < madeRows; ++i) r[i] = static_cast<uint8_t>(r[i] | (column[i] <= 0) << d);
    }
  }

  // 2. The slices joined, then the fill planned; the node and coordinate rows wait for the join.
  void AddJoin() {
    m_afterJoin = {m_work.Add(m_sliceItems, [this] {
      if (JoinSlices()) PlanFill();
    })};
    m_afterJoin.insert(m_afterJoin.end(), m_xyzItems.begin(), m_xyzItems.end());
  }

  // The slices in file order. A slice whose guessed start is not where the one before it ended is
  // read again from there; the first damage in file order is the load's message. False: failed.
  bool JoinSlices() {
    size_t at = 0;
    int type = 0;
    for (int k = 0; k < Slices(); ++k) {
      PlSlice& s = Slice(k);
      if (s.start != at) s.Read(Scratch().pl.data(), m_size, at, m_made);
      for (PlRun& r : s.runs)
        if (r.type == kTypeBefore) r.type = type;
      if (s.endType != kTypeBefore) type = s.endType;
      at = s.end;
      m_joined = k + 1;
      m_last = std::max(m_last, s.lastNamed);
      if (s.stop == PlFrame::kTooManyNodes) m_message = "单元信息文件(扩展名为PL)中有节点数超过21个的单元！";
      if (s.stop == PlFrame::kBad) m_message = "单元信息文件(扩展名为PL)的格式不对！";
      if (m_message) {
        m_work.Fail();
        return false;
      }
      if (s.stop == PlFrame::kEnd) break;
    }
    return true;
  }

  // An empty table whose records carry rising numbers (above 0) takes them in slots 0, 1, ... in file
  // order, as record by record placing would: such a fresh run is filled in pieces by all the threads.
  // Any other table is filled record by record in file order, as its numbers need.
  void PlanFill() {
    std::array<int, kPlKinds> lastId{};
    m_freshRun.fill(true);
    for (int k = 0; k < m_joined; ++k)
      for (const PlRun& r : Slice(k).runs) {
        const int kind = PlKind(r.type);
        if (kind < 0) continue;
        const size_t t = static_cast<size_t>(kind);
        m_freshRun[t] = m_freshRun[t] && r.rising && Slice(k).ids[r.first] > lastId[t];
        m_tablePieces[t].push_back({kind, &Slice(k), r.first, r.end, m_tableCount[t], lastId[t]});
        lastId[t] = r.lastId;
        m_tableCount[t] += static_cast<int>(r.end - r.first);
      }
    long long total = 0;
    for (int kind = 0; kind < kPlKinds; ++kind) {
      const size_t t = static_cast<size_t>(kind);
      if (m_tableCount[t] == 0) continue;
      WithPlTable(m_m, kind, [&](auto& table) {
        using R = std::remove_reference_t<decltype(*table.GetAt(0))>;
        // (The record's number field must hold the highest number, as placing one by one checks.)
        R probe;
        kavel::SetRecordID(probe, lastId[t]);
        bool& fresh = m_freshRun[t];
        fresh = fresh && table.GetCount() == 0 && lastId[t] <= kavel::kMaxRecordNumber &&
                kavel::RecordID(probe) == lastId[t];
        if (fresh && !table.BeginFreshRun(m_tableCount[t], lastId[t])) m_work.Fail();
      });
      if (m_freshRun[t]) total += m_tableCount[t];
    }
    // Pieces of about a quarter of a thread's share.
    const size_t piece = static_cast<size_t>(std::max<long long>(1024, total / (4LL * m_threads) + 1));
    for (int kind = 0; kind < kPlKinds; ++kind) {
      if (!m_freshRun[static_cast<size_t>(kind)]) continue;
      for (const PlPiece& p : m_tablePieces[static_cast<size_t>(kind)])
        for (size_t a = p.first; a < p.end; a += piece)
          m_fillPieces[ThicknessGroup(kind)].push_back({kind, p.slice, a, std::min(p.end, a + piece),
                                                        p.slot + static_cast<int>(a - p.first),
                                                        a == p.first ? p.before : p.slice->ids[a - 1]});
    }
    if (!m_m.nodes.BeginFreshRun(m_last, m_last)) m_work.Fail();
  }

  // 3. The element records: the fresh runs in pieces, the other tables a table at a time; the plane
  //    and shell tables (group 0) first, so that the data file's thicknesses are read (4.) beside the
  //    other tables' fill rather than after it.
  void AddTableFill() {
    m_fill[0] = AddFillGroup(0);
    m_fill[1] = AddFillGroup(1);
  }

  std::vector<int> AddFillGroup(size_t group) {
    std::vector<int> items = m_work.AddPieces(
        m_threads, m_afterJoin, [this, group] { return static_cast<int>(m_fillPieces[group].size()); },
        [this, group](int i) {
          const PlPiece& p = m_fillPieces[group][static_cast<size_t>(i)];
          const unsigned char* const* records = p.slice->records.data() + p.first;
          const int32_t* ids = p.slice->ids.data() + p.first;
          const unsigned char* const end = Scratch().pl.data() + m_size;
          WithPlTable(m_m, p.kind, [&](auto& table) {
            table.FillFreshRecords(
                p.slot, static_cast<int>(p.end - p.first), p.before, [ids](int k) { return ids[k]; },
                [&](auto& rec, int k) { FillPlRecord(rec, records[k], end, Nodes()); });
          });
        });
    for (int kind = 0; kind < kPlKinds; ++kind)
      if (ThicknessGroup(kind) == group)
        items.push_back(m_work.Add(m_afterJoin, [this, kind] {
          if (m_freshRun[static_cast<size_t>(kind)]) return;
          const unsigned char* const end = Scratch().pl.data() + m_size;
          WithPlTable(m_m, kind, [&](auto& table) {
            for (const PlPiece& p : m_tablePieces[static_cast<size_t>(kind)])
              for (size_t e = p.first; e < p.end; ++e) {
                const int id = p.slice->ids[e];
                if (auto* r = table.Emplace(id > 0 ? id : table.NextFreeNumber()))
                  FillPlRecord(*r, p.slice->records[e], end, Nodes());
              }
          });
        }));
    return items;
  }

  // 4. The plane and shell tables' records entered under their numbers as soon as they are filled,
  //    and the data file's plane and shell thicknesses read then; the other tables' after the node
  //    records (5.), which are not kept waiting for them.
  void AddEntries() {
    AddEntry(kPlPlanes);
    AddEntry(kPlShells);
    m_work.Add({m_entered[kPlPlanes], m_entered[kPlShells]},
               [this] { CPostaDoc::ReadAnalysisDataFile(m_base, false); });
  }

  void AddEntry(int kind) {
    m_entered[static_cast<size_t>(kind)] = m_work.Add(m_fill[ThicknessGroup(kind)], [this, kind] {
      const size_t t = static_cast<size_t>(kind);
      if (!m_freshRun[t] || m_tableCount[t] == 0) return;
      const std::vector<PlPiece>& pieces = m_tablePieces[t];
      const int firstId = pieces.front().slice->ids[pieces.front().first],
                lastId = pieces.back().slice->ids[pieces.back().end - 1];
      WithPlTable(m_m, kind, [&](auto& table) { table.EndFreshRun(m_tableCount[t], firstId, lastId); });
    });
  }

  // 5. The node records 1..last: number, coordinates, supports, and the elements naming each (the
  //    slices' counts summed, up to 255); then the other tables entered.
  void AddNodeRecords() {
    std::vector<int> needs = m_afterJoin;
    needs.insert(needs.end(), m_idItems.begin(), m_idItems.end());
    needs.push_back(m_stagesItem);
    const std::vector<int> nodeItems = m_work.AddPieces(
        m_threads, needs, [this] { return (m_last + kRowBlock - 1) / kRowBlock; }, [this](int b) { FillNodeRows(b); });
    for (int kind = 0; kind < kPlKinds; ++kind)
      if (ThicknessGroup(kind) != 0) AddEntry(kind);
    m_work.Add(nodeItems, [this] { m_m.nodes.EndFreshRun(m_last, 1, m_last); });
  }

  void FillNodeRows(int b) {
    const int i0 = b * kRowBlock, i1 = std::min(m_last, i0 + kRowBlock);
    uint32_t named[kRowBlock] = {};  // (summed slice by slice: each sum is a pass over two arrays)
    for (int s = 0; s < m_joined; ++s) {
      const uint16_t* const a = Slice(s).attached.data() + i0 + 1;
      for (int k = 0; k < i1 - i0; ++k) named[k] += a[k];
    }
    const double* const xyz = Nodes().Coordinates(i0 + 1);
    const uint8_t* const restraint = Nodes().restraint.data() + i0;
    m_m.nodes.FillFreshRecords(
        i0, i1 - i0, i0, [i0](int k) { return i0 + k + 1; },
        [&](ViewNode& v, int k) {
          const double* c = xyz + 3 * k;
          v.xyz = {c[0], c[1], c[2]};
          v.restraint = restraint[k];
          v.elementCount = static_cast<uint8_t>(std::min(named[k], 255u));
          v.firstStep = m_firstStep;
        });
  }

  bool Finish() {
    m_work.Run(m_threads);
    // Values the result reader did not take over (not bound, or the reader read the file itself).
    if (m_idValues.capacity() > SpareJobValues().capacity()) SpareJobValues() = std::move(m_idValues);
    if (m_work.Failed()) {
      // Nothing of a half-read job stays.
      ClearModelStore();
      if (m_bound) *m_bound = DResult();
      if (m_message) ThePostaUi().MessageBox(m_message);
      return false;
    }
    m_m.nodesFirstStep = m_noStages ? 0 : -1;
    DLayerBase layer;
    layer.number = 1;
    layer.SetName("固定图层");
    m_m.layers.Add(layer);
    DLevelBase level;
    level.number = 1;
    level.elevation = 0;
    level.height = 0;
    m_m.levels.Add(level);
    m_m.plainRecords = true;
    ThePostaUi().SetStatusText("由于不存在DKV文件,杆件局部坐标系、内力方向可能不对，部分统计结果也无法输出.");
    return true;
  }

  // What a load keeps for the next one: the element file's bytes, the slices, the node rows (kept
  // like the tables' blocks, so that a reload takes no fresh pages).
  static JobScratch& Scratch() {
    static JobScratch scratch;
    return scratch;
  }
  static JobNodes& Nodes() { return Scratch().nodes; }
  static PlSlice& Slice(int k) { return Scratch().slices[static_cast<size_t>(k)]; }
  static int Slices() { return static_cast<int>(Scratch().slices.size()); }

  const CString& m_base;
  DResult* m_bound;
  PostaModelStore& m_m;
  int32_t m_n = 0, m_made = 0;  // nodes of the job, nodes created
  int m_threads = 1;
  size_t m_size = 0;  // bytes of the element file
  FileHandle m_plFile;
  ColumnFile m_idFile, m_xyzFile;
  bool m_noStages = false;
  int16_t m_firstStep = 0;
  std::string m_resultBase;
  LoadWork m_work;
  int m_stagesItem = 0;
  std::vector<int> m_sliceItems, m_xyzItems, m_idItems, m_afterJoin;
  std::array<std::vector<int>, 2> m_fill;
  std::array<int, kPlKinds> m_entered{};
  int m_idColumns = 0;
  size_t m_idRows = 0;
  std::vector<int32_t> m_idValues;
  // What the joined slices give: the slices up to the file's end (or its damage), the tables' pieces,
  // the highest node named.
  const char* m_message = nullptr;
  int m_joined = 0, m_last = 0;
  std::array<std::vector<PlPiece>, kPlKinds> m_tablePieces;
  std::array<int, kPlKinds> m_tableCount{};
  std::array<bool, kPlKinds> m_freshRun{};
  std::array<std::vector<PlPiece>, 2> m_fillPieces;  // [0] the plane and shell tables', [1] the others'
};

}  // namespace

bool CPostaDoc::ReadJobFiles(const CString& base, DResult* bound) { return JobFileLoad(base, bound).Load(); }

// ---------------------------------------------------------------------------------------------
// The analysis data file

namespace {

namespace ds = alib::schema;

// Applies f to element e and to e+1 .. e+a*b-1 ("G=a b", the generation key of the line's schema), for
// the numbers that exist.
template <class V, class F>
void ForGeneratedElements(V& table, DKavelDataFile& f, const ds::Keyword& generation, int e, F apply) {
  if (auto* r = table.Lookup(e)) apply(*r);
  int g[2] = {0, 0};
  if (f.ExtractInts(generation.c_str(), 2, g) && f.GetLastCount() >= 2) {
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
    if (f.ExtractInts(ds::kSystem["UNIT"].c_str(), 1, &u)) o.unit = static_cast<uint8_t>(u);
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
        if (f.ExtractDoubles(ds::kPlane["H"].c_str(), 1, &th)) t = th < 0.00001 ? 1 : th;
        int e = 0;
        if (!f.ExtractInts(nullptr, 1, &e) || f.GetLastCount() < 1) break;
        ForGeneratedElements(m.planes, f, ds::kPlane["G"], e, [t](ViewPlane& p) { p.thick = static_cast<float>(t); });
      }
    }
  }

  if (m.shells.GetCount() > 0 && f.GotoSection("SHELL") && f.ReadOneLine()) {
    int h[2] = {1, 0};
    f.ExtractInts(nullptr, 2, h);
    f.ExtractInts(ds::kShellHead["M"].c_str(), 1, &h[0]);
    f.ExtractInts(ds::kShellHead["L"].c_str(), 1, &h[1]);
    SkipLines(f, std::max(h[0], 1) + 2LL * std::max(h[1], 0));
    double t1 = 1, t2 = 1;
    while (f.ReadOneLine() && !f.IsBlankLine()) {
      int kind = 0;
      f.ExtractInts(ds::kShell["E"].c_str(), 1, &kind);
      double t[2];
      if (f.ExtractDoubles(ds::kShell["H"].c_str(), 2, t) && f.GetLastCount() >= 2) {
        t1 = t[0] < 1e-8 ? 1 : t[0];
        t2 = t[1] < 1e-8 ? t1 : t[1];
      }
      int e = 0;
      if (!f.ExtractInts(nullptr, 1, &e) || f.GetLastCount() < 1) break;
      ForGeneratedElements(m.shells, f, ds::kShell["G"], e, [=](ViewShell& s) {
        s.type = static_cast<uint8_t>(kind);
        s.SetThick(t1, t2);
      });
    }
  }
}

// WALL: the job files give a wall its four nodes only; its thickness and its opening come from
// its line of the data file. The header's "M=" material and "L=" load lines are skipped; then
// each wall line "k ... N=kind H=t [B=width height sill distance]" until a blank line. A wall line
// whose wall the job lacks, or whose opening is not four numbers, changes nothing.
void CPostaDoc::ReadWallSegment(const CString& base) {
  PostaModelStore& m = ModelStore();
  DKavelDataFile f;
  const CString path = ResolvePathNoCase(base);
  if (m.walls.GetCount() == 0 || path.IsEmpty() || !f.Open(NativePath(path).c_str(), 1) || !f.GotoSection("WALL") ||
      !f.ReadOneLine())
    return;
  int lines[2] = {0, 0};
  f.ExtractInts(ds::kWallHead["M"].c_str(), 1, &lines[0]);
  f.ExtractInts(ds::kWallHead["L"].c_str(), 1, &lines[1]);
  SkipLines(f, std::max(lines[0], 0) + static_cast<long long>(std::max(lines[1], 0)));
  while (f.ReadOneLine() && !f.IsBlankLine()) {
    int e = 0;
    if (!f.ExtractInts(nullptr, 1, &e) || f.GetLastCount() < 1) break;
    ViewWall* w = m.walls.Lookup(e);
    if (!w) continue;
    double t = 0;
    if (f.ExtractDoubles(ds::kWall["H"].c_str(), 1, &t) && t > 0)
      w->thick = {static_cast<float>(t), static_cast<float>(t)};
    int kind = 1;
    double b[4];
    if (f.ExtractInts(ds::kWall["N"].c_str(), 1, &kind) && kind == 2 &&
        f.ExtractDoubles(ds::kWall["B"].c_str(), 4, b) && f.GetLastCount() >= 4) {
      w->openingKind = 2;
      for (int k = 0; k < 4; ++k) w->opening[size_t(k)] = static_cast<float>(b[k]);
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
  const ds::LineSchema& head = ds::kSpecHead;
  double d2[2] = {7, 1};
  f.ExtractDoubles(head["I"].c_str(), 2, d2);
  sp.intensity = static_cast<float>(d2[0]);
  sp.frequency = static_cast<uint8_t>(d2[1]);
  // The largest coefficient and the characteristic period are ALFA= and T= for the first spectrum
  // kind and AH= and TG= for the others, as the pre-processor writes them and the core reads them.
  double a = 0;
  if (!f.ExtractDoubles(head["ALFA"].c_str(), 1, &a)) f.ExtractDoubles(head["AH"].c_str(), 1, &a);
  sp.alphaMax = static_cast<float>(a);
  double ms[2] = {2.0, 1};
  f.ExtractDoubles(head["M"].c_str(), 2, ms);
  sp.siteCategory = static_cast<float>(ms[0]);
  sp.designGroup = static_cast<uint8_t>(ms[1]);
  double tg = 0, fr = 1.0;
  if (!f.ExtractDoubles(head["T"].c_str(), 1, &tg)) f.ExtractDoubles(head["TG"].c_str(), 1, &tg);
  f.ExtractDoubles(head["F"].c_str(), 1, &fr);
  sp.Tg = static_cast<float>(tg);
  sp.periodReduction = static_cast<float>(fr);
  int s = 1, q = 0, nDir = 1, nCurve = 0;
  f.ExtractInts(head["S"].c_str(), 1, &s);
  f.ExtractInts(head["Q"].c_str(), 1, &q);
  f.ExtractInts(head["N"].c_str(), 1, &nDir);
  f.ExtractInts(head["U"].c_str(), 1, &nCurve);
  sp.curveKind = static_cast<uint8_t>(s);
  sp.combination = static_cast<uint8_t>(q);
  int K = TheResult().GetModeNum();
  f.ExtractInts(head["K"].c_str(), 1, &K);
  // Mode lists are read into buffers of K entries: K is held to what a job can have.
  K = std::clamp(K, 0, 1 << 15);
  std::vector<int> modes(static_cast<size_t>(K));
  for (int i = 0; i < K; ++i) modes[static_cast<size_t>(i)] = i + 1;
  if (K > 0) f.ExtractInts(head["V"].c_str(), K, modes.data());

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
      if (!f.ExtractDoubles(ds::kSpecCurve["T"].c_str(), want, tl.data())) break;
      const int k = std::clamp(f.GetLastCount(), 0, want);
      if (k == 0) break;
      f.ExtractDoubles(ds::kSpecCurve["A"].c_str(), k, al.data());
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
    f.ExtractDoubles(ds::kSpecDirection["D"].c_str(), 4, d);
    int curve = 0;
    f.ExtractInts(ds::kSpecDirection["M"].c_str(), 1, &curve);
    DSpectrumDir dir;
    dir.dir = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    dir.factor = static_cast<float>(d[3]);
    dir.curve = static_cast<int16_t>(curve);
    m.specDirs.Add(dir);
  }
  double e[2] = {0, 0};
  std::vector<double> damping(static_cast<size_t>(K), 0.05);
  if (f.ReadOneLine()) {
    f.ExtractDoubles(ds::kSpecDamping["E"].c_str(), 2, e);
    if (K > 0) f.ExtractDoubles(ds::kSpecDamping["D"].c_str(), K, damping.data());
  }
  sp.Ck = static_cast<float>(e[0]);
  sp.Cm = static_cast<float>(e[1]);
  sp.damping.Clear();
  for (int i = 0; i < K; ++i) sp.damping.Insert(modes[static_cast<size_t>(i)], damping[static_cast<size_t>(i)], 1);
}
