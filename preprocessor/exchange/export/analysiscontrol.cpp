// analysiscontrol: RunAnalysis, OnAnalysisDone and the one-way member iteration.
#include "export/analysiscontrol.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/promptlink.h"
#include "model/settings.h"
#include "model/stringtable.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "export/analysisexport.h"
#include "kavellib/blockvector.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"
#include "kavelresult/DResult.h"

namespace {

// Default runner, used while no other has been set: it forwards each call of the AnalysisRunner
// interface to the process manager it holds. MemorySize returns a reference into that manager, so
// the options dialog can read and write the value through it.
class ProcessManagerRunner : public AnalysisRunner {
 public:
  void SetMemoryAccordNodes(int nodes) override { pm.SetMemoryAccordNodes(nodes); }
  void SetFullPathName(const std::string& path) override { pm.SetFullPathName(path); }
  int& MemorySize() override { return pm.m_nMemory; }
  void SetProcessManagerWnd(CProcessManagerReceiver* r) override { pm.SetProcessManagerWnd(r); }
  bool ComputeKavelData(int flag) override { return pm.ComputeKavelData(flag); }
  bool JobInProgress() override { return pm.JobInProgress(); }
  bool JobLockUnavailable() override { return pm.JobLockUnavailable(); }
  CProcessManager pm;
};

// Null selects the built-in runner in TheAnalysisRunner. The pointer is not owned here, so whoever
// sets a runner must reset it before destroying it.
AnalysisRunner* g_runner = nullptr;

// Stands in when no dialog hook is installed. Answering Cancel makes RunAnalysis leave before it
// deletes or exports anything.
int DefaultOptionDialog(CAnalysisOptionDlg&) { return kIdCancel; }

// True for regular files alone; a directory of that name counts as absent.
bool FileExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whole-file copy into a fresh file beside the target, renamed over it, so that a twin is
// never half written.
bool CopyWhole(const std::string& from, const std::string& to) {
  // An empty source ends in false as well, because inserting a stream buffer that yields no
  // characters sets the output's fail bit; the part file is then removed.
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  const std::string tmp = to + ".part";
  {
    // The inner block closes the part file before the rename gives it the target's name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  return std::rename(tmp.c_str(), to.c_str()) == 0;
}

// Copies the byte ranges [offset, offset + length) of a result file into its twin at the same
// offsets. The twin is created as a whole copy when it does not exist yet.
bool CopyRanges(const std::string& file, const std::vector<std::pair<long long, long long>>& ranges) {
  // A result file that this job did not produce is no error: there is nothing to save.
  if (!FileExists(file)) return true;
  const std::string twin = file + "~";
  // The first save takes the whole file, so the twin has its full length and layout; later saves
  // overwrite just the ranges of their own item.
  if (!FileExists(twin)) return CopyWhole(file, twin);
  FILE* in = std::fopen(file.c_str(), "rb");
  // "r+b" updates in place; a mode that truncates would lose the ranges of the items saved before.
  FILE* out = std::fopen(twin.c_str(), "r+b");
  bool ok = in && out;
  std::vector<char> buf;
  for (const auto& [off, len] : ranges) {
    if (!ok) break;
    if (len <= 0) continue;
    buf.resize(static_cast<size_t>(len));
    ok = fseeko(in, off, SEEK_SET) == 0 && std::fread(buf.data(), 1, buf.size(), in) == buf.size() &&
         fseeko(out, off, SEEK_SET) == 0 && std::fwrite(buf.data(), 1, buf.size(), out) == buf.size();
  }
  if (in) std::fclose(in);
  // Buffered data may reach the disk only on closing, so a failed close of the twin counts as a
  // failed copy.
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

// Reads a little-endian integer at an absolute offset, independent of the host's byte order. On
// failure v keeps its value, so callers must test the result.
bool ReadI32(FILE* f, long long off, int32_t& v) {
  uint8_t b[4];
  if (fseeko(f, off, SEEK_SET) != 0 || std::fread(b, 1, 4, f) != 4) return false;
  v = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Ranges of force combination k in a member force file (U3, U7, U30): a 16-byte header with
// the member count at offset 4; per member 12 bytes, the section count n, n * 8 + 4 bytes, then
// n * 56 bytes per combination.
bool MemberFileRanges(const std::string& file, int k, int FC, std::vector<std::pair<long long, long long>>& r) {
  // Members have different section counts, so their offsets are found by walking the file from the
  // first member on. Ranges gathered before a failure stay in r; the caller must drop them when
  // the result is false.
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  int32_t members = 0;
  bool ok = ReadI32(f, 4, members) && members >= 0;
  long long off = 16;
  for (int32_t i = 0; ok && i < members; ++i) {
    int32_t n = 0;
    // The limits stop a damaged count from sending the walk to a senseless offset.
    ok = ReadI32(f, off + 12, n) && n >= 0 && n < 100000;
    if (!ok) break;
    // Example with n = 2, FC = 3, k = 2 for the first member: off = 16, start = 16 + 16 + 16 + 4 =
    // 52, the range begins at 52 + 112 = 164 and is 112 bytes long, and the next member begins at
    // 52 + 336 = 388.
    long long start = off + 16 + n * 8LL + 4;
    r.push_back({start + (k - 1) * n * 56LL, n * 56LL});
    off = start + static_cast<long long>(FC) * n * 56LL;
  }
  std::fclose(f);
  return ok;
}

// Spring file U31: 16-byte header with the spring count at offset 4; per spring 20 bytes and
// 16 bytes per combination.
bool SpringFileRanges(const std::string& file, int k, int FC, std::vector<std::pair<long long, long long>>& r) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  int32_t springs = 0;
  bool ok = ReadI32(f, 4, springs) && springs >= 0;
  std::fclose(f);
  // Springs have a fixed size, so each offset is computed directly. With FC = 3 a spring takes 20
  // + 48 = 68 bytes; the second spring's range for k = 2 begins at 16 + 68 + 20 + 16 = 120.
  long long per = 20 + 16LL * FC;
  for (int32_t i = 0; ok && i < springs; ++i) r.push_back({16 + i * per + 20 + (k - 1) * 16LL, 16});
  return ok;
}

// Averaging file U5: per element 4 bytes, five integers I1..I5, 4 bytes; then one group of
// points when I3 is not 0, else two; P points per group (1 when I2 is 1, else 3 when I4 > 0,
// else 5 when I5 > 0, else 1), 56 bytes per point and combination.
bool AveragingFileRanges(const std::string& file, int k, int FC, std::vector<std::pair<long long, long long>>& r) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  int32_t elements = 0;
  bool ok = ReadI32(f, 4, elements) && elements >= 0;
  long long off = 16;
  for (int32_t e = 0; ok && e < elements; ++e) {
    int32_t I[5];
    // I[0] to I[4] are the I1 to I5 of the description above, hence the shift by one in the tests
    // below.
    for (int i = 0; i < 5 && ok; ++i) ok = ReadI32(f, off + 4 + 4 * i, I[i]);
    if (!ok) break;
    int groups = I[2] == 0 ? 2 : 1;
    int P = I[1] == 1 ? 1 : I[3] > 0 ? 3 : I[4] > 0 ? 5 : 1;
    long long start = off + 28;
    // Here the combinations of one point lie together, so each point gives its own 56-byte range.
    // Example: I2 = 0, I3 = 0, I4 = 4 give 2 groups of 3 points; with FC = 2 and k = 2 the first
    // element has start = 44, its second point's range begins at 44 + (2 + 1) * 56 = 212, and the
    // next element begins at 44 + 672 = 716.
    for (int p = 0; p < groups * P; ++p) r.push_back({start + (p * static_cast<long long>(FC) + (k - 1)) * 56, 56});
    off = start + static_cast<long long>(groups) * P * FC * 56;
  }
  std::fclose(f);
  return ok;
}

}  // namespace

AnalysisRunner& TheAnalysisRunner() {
  static ProcessManagerRunner pm;
  return g_runner ? *g_runner : pm;
}
// Passing null returns to the built-in runner.
void SetAnalysisRunner(AnalysisRunner* runner) { g_runner = runner; }

// ---------------------------------------------------------------------------------------------
// Options dialog model

CAnalysisOptionDlg::CAnalysisOptionDlg(AnalysisRunner* pm, CAnalysisControl* control) : pm(pm), control(control) {
  memory = pm ? pm->MemorySize() : 0;
}

// Sets the proposed answers and which of them can be changed. It reads the member lists and
// combination flags of the control, so RunAnalysis must have filled those first. Computing modes
// or a history analysis turns the proposal to no iteration.
void CAnalysisOptionDlg::OnInitDialog() {
  const bool modesOrHistory = Model().eigen.computeModes || Model().history.analysisOn;
  iterateCases = iterateDispComb = forceComb = modesOrHistory ? 0 : 1;
  noIteration = modesOrHistory ? 1 : 0;
  iterationShown = !(control->m_frames.empty() && control->m_springs.empty());
  enabledCases = !(control->m_noCombinations || noIteration);
  enabledDispComb = !(control->m_combinationsAlike || noIteration);
  enabledForceComb = false;
  enabledNoIteration = !noIteration;
}

// Hands the memory size to the runner and the two iteration choices to the control. noIteration
// stays in the dialog, where RunAnalysis reads it afterwards.
void CAnalysisOptionDlg::OnOK() {
  if (pm) pm->MemorySize() = memory;
  control->m_iterateCases = static_cast<uint8_t>(iterateCases);
  control->m_iterateDispComb = static_cast<uint8_t>(iterateDispComb);
}

// ---------------------------------------------------------------------------------------------
// The run

CAnalysisControl::~CAnalysisControl() {
  // The runner holds a bare pointer to this object as its receiver; detaching it keeps a later
  // message from reaching a destroyed object.
  if (m_active) TheAnalysisRunner().SetProcessManagerWnd(nullptr);
}

// Job files lie in the folder of m_path but take the job name, not the file's own name: with
// m_path "/w/a.x" and job name "J", JobFile("U3") gives "/w/J.U3". Without a slash the result is
// relative to the current folder.
std::string CAnalysisControl::JobBase() const {
  std::string p = m_path.GetString();
  size_t slash = p.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  return dir + Model().project.jobName;
}

std::string CAnalysisControl::JobFile(const char* ext) const { return JobBase() + "." + ext; }

CString CAnalysisControl::RunRecordErrors() const {
  const std::string path = JobFile("RCD");
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  // A record older than the start of the chain belongs to an earlier run, and its errors must not
  // be shown for this one.
  if (ec || stamp < m_chainStart) return CString();
  std::ifstream f(path, std::ios::binary);
  std::string line, text;
  bool take = false;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The line after an error heading is taken whatever it holds, so this test comes before the
    // search for the next heading.
    if (take) {
      text += "\n" + line;
      take = false;
    } else if (line.rfind("## ERROR:", 0) == 0 || line.rfind("## FATAL ERROR:", 0) == 0) {
      if (!text.empty()) text += "\n";
      // Drops the leading "## ", so "## ERROR: x" is shown as "ERROR: x".
      text += line.substr(3);
      take = true;
    }
  }
  return CString(text.c_str());
}

// Gathers the one-way members by number, not by pointer, and tells whether there are any.
// Non-empty lists are what makes the run iterate; the later methods check each number again before
// using it.
bool CAnalysisControl::CollectSwitchMembers() {
  m_frames.clear();
  m_springs.clear();
  for (int p = 0; p < FrameData().table.GetCount(); ++p)
    if (FrameData().table.GetAt(p)->axialOnly) m_frames.push_back(FrameData().table.GetAt(p)->number);
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    if (s.oneWay && s.kind == 0) m_springs.push_back(s.number);
  }
  return !m_frames.empty() || !m_springs.empty();
}

// Switches the listed members on again. It works from the lists, so it must run before they are
// cleared.
void CAnalysisControl::ResetSwitchStates() {
  for (int n : m_frames)
    if (FrameData().table.IsValidID(n)) FrameData().table.GetByID(n)->switchedOff = 0;
  for (int n : m_springs)
    if (Model().springs.IsValidID(n)) Model().springs.GetByID(n)->switchedOff = 0;
}

// Compares position by position: the same combinations in another order count as different, and so
// do equal items listed in another order. Factors may differ by up to CombinationError.
static bool SameCombinations(const std::vector<Combination>& a, const std::vector<Combination>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Combination& x = a[i];
    const Combination& y = b[i];
    if (x.items.items.size() != y.items.items.size()) return false;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(x.E[k] - y.E[k]) > CombinationError) return false;
    if (std::fabs(x.cact - y.cact) > CombinationError) return false;
    for (size_t j = 0; j < x.items.items.size(); ++j)
      if (x.items.items[j].first != y.items.items[j].first ||
          std::fabs(x.items.items[j].second - y.items.items[j].second) > CombinationError)
        return false;
  }
  return true;
}

// Exports the model with only the combinations that the current kind needs: none for kind 3,
// displacement combinations for kind 2, both lists for kind 1. The model's lists are emptied for
// the duration of the export and put back whether or not it succeeds.
bool CAnalysisControl::ExportForKind(int fromAnalysis, int renumber, int library) {
  std::vector<Combination> loads = Model().loadCombinations, disps = Model().dispCombinations;
  if (m_kind == 3) Model().loadCombinations.clear(), Model().dispCombinations.clear();
  if (m_kind == 2) Model().loadCombinations.clear();
  bool ok = GenerateAnalysisFiles(fromAnalysis, renumber, library);
  Model().loadCombinations = std::move(loads);
  Model().dispCombinations = std::move(disps);
  return ok;
}

// Starts a run and returns once the first pass has been launched; the rest follows from
// OnAnalysisDone. True means the chain was launched, not that it has finished. Each early exit
// clears m_active again.
bool CAnalysisControl::RunAnalysis(const CString& path) {
  AnalysisRunner& pm = TheAnalysisRunner();
  m_active = true;
  bool lists = CollectSwitchMembers();
  m_limitReached = 0;
  m_path = path;
  if (lists) {
    m_noCombinations = Model().loadCombinations.empty() && Model().dispCombinations.empty();
    m_combinationsAlike = Model().dispCombinations.empty() || Model().loadCombinations.empty() ||
                          SameCombinations(Model().loadCombinations, Model().dispCombinations);
  }
  m_item = 1, m_step = 1, m_stepLimit = 15;
  // Comes before the dialog is built, because the dialog's constructor copies the runner's memory
  // size.
  pm.SetMemoryAccordNodes(Model().nodes.GetCount());
  pm.SetFullPathName(path.GetString());
  // Another run of the job is in progress in its folder: its files are neither deleted nor written
  // over, and no second chain is started (the chain itself would be refused as well).
  if (pm.JobInProgress()) {
    UI().ShowMessageBox("该工程的分析正在进行中, 请等待其结束后再分析!");
    m_active = false;
    return false;
  }
  // Nor when the job's lock cannot be taken: the chain would be refused, and another run might be
  // working on the files that would be deleted here.
  if (pm.JobLockUnavailable()) {
    UI().ShowMessageBox("该工程的锁文件既不能建立也不能打开加锁, 不能开始分析!");
    m_active = false;
    return false;
  }
  CAnalysisOptionDlg dlg(&pm, this);
  dlg.OnInitDialog();
  auto* run = AnalysisControlHooks().runOptionDialog;
  if ((run ? run : DefaultOptionDialog)(dlg) != kIdOk) {
    m_active = false;
    return false;
  }
  dlg.OnOK();
  // Runs only after OK, so a cancelled dialog leaves the old results in place.
  DeleteOldResults();
  m_kind = 1;
  if (lists) {
    if (dlg.noIteration) {
      // With empty lists OnAnalysisDone ends the run after its first pass.
      m_frames.clear(), m_springs.clear();
      lists = false;
    } else if (!m_noCombinations && m_iterateCases) {
      // Kinds are worked through in the order 3 (load cases), 2 (displacement combinations), 1
      // (load combinations); this picks the first one that applies.
      m_kind = 3;
    } else if (!m_combinationsAlike && m_iterateDispComb) {
      m_kind = 2;
    }
  }
  bool ok = lists ? ExportForKind(1, 1, 1) : GenerateAnalysisFiles(1, 1, 1);
  // The first export is the one called with renumber set, so the member numbers are gathered again
  // after it. Later passes export without renumbering and can rely on these lists.
  if (lists) CollectSwitchMembers();
  if (!ok) {
    m_active = false;
    return false;
  }
  pm.SetProcessManagerWnd(this);
  // Taken before the chain starts, so that a record written by any pass of this run is newer than
  // it.
  m_chainStart = std::filesystem::file_time_type::clock::now();
  pm.ComputeKavelData(0);
  if (!m_frames.empty() || !m_springs.empty()) ShowIterationProgress();
  return true;
}

// Only queues the message under the lock, so it may be called from another thread; the handling
// happens in DispatchPending on its caller's thread.
void CAnalysisControl::PostMessage(unsigned message, long wParam, long lParam) {
  if (message != kAnalysisDoneMessage) return;
  std::lock_guard<std::mutex> g(m_queueLock);
  m_queue.push_back({wParam, lParam});
}

// Handles queued messages until none is left, including those that arrive meanwhile, and returns
// how many it took. Messages of a run that is no longer active are taken and counted but have no
// effect.
int CAnalysisControl::DispatchPending() {
  int handled = 0;
  for (;;) {
    std::pair<long, long> m;
    {
      // The lock covers only the removal. OnAnalysisDone may start the next pass, whose message
      // needs the same lock.
      std::lock_guard<std::mutex> g(m_queueLock);
      if (m_queue.empty()) return handled;
      m = m_queue.front();
      m_queue.pop_front();
    }
    ++handled;
    if (m_active) OnAnalysisDone(m.first, m.second);
  }
}

bool CAnalysisControl::CountsOfJob(int& LC, int& DC, int& FC, int& nodes, int& m) {
  DResult r;
  if (!r.SetFileName(JobBase().c_str(), 0)) return false;
  LC = r.GetCondNum(), DC = r.GetDispCombNum(), FC = r.GetLoadCombNum();
  nodes = r.GetNodeNum(), m = r.GetEquationNum();
  return true;
}

// Reads the axial forces of item m_item and switches the one-way members accordingly. Returns 1
// when no state changed, 0 when at least one did and another pass is needed, -1 when the results
// cannot be read.
int CAnalysisControl::ReadMemberForces() {
  DResult r;
  if (!r.SetFileName(JobBase().c_str(), 0)) {
    UI().ShowMessageBox("结果文件读取错误!");
    return -1;
  }
  bool converged = true;
  // Tension is positive: a tension-only member goes off in compression and on again in
  // tension; a compression-only member the other way round.
  auto rule = [&](uint8_t kind, uint8_t& off, double N) {
    // Forces within this band around zero change nothing, which keeps a nearly unloaded member
    // from switching back and forth. Example for kind 1: -5 switches it off, 0.00005 leaves it
    // off, 2 switches it on again.
    const double t = 0.0001;
    uint8_t before = off;
    if (kind == 1 && !off && N < -t)
      off = 1;
    else if (kind == 1 && off && N > t)
      off = 0;
    else if (kind == 2 && !off && N > t)
      off = 1;
    else if (kind == 2 && off && N < -t)
      off = 0;
    if (off != before) converged = false;
  };
  if (!m_frames.empty()) {
    CSortedIDVector<DFrameForce> steel, other;
    int first = r.GetOneCombAllSframeForce(m_item, steel);
    int second = r.GetOneCombAllFrameForce(m_item, other);
    CSortedIDVector<DFrameForce> tapered;
    if (r.GetOneCombAllVframeForce(m_item, tapered))
      for (int p = 0; p < tapered.GetCount(); ++p) other.Add(*tapered.GetAt(p));
    if (second)
      for (int p = 0; p < other.GetCount(); ++p) steel.Add(*other.GetAt(p));
    // Fails only when both reads gave nothing; a model may have members of just one sort.
    if (!(second ? second : first)) {
      UI().ShowMessageBox("结果文件读取错误!");
      return -1;
    }
    for (int n : m_frames) {
      // A member without forces in the results keeps its state and does not hold up convergence.
      if (!FrameData().table.IsValidID(n) || !steel.IsValidID(n)) continue;
      const DFrameForce& f = *steel.GetByID(n);
      if (f.sections.empty()) continue;
      double sum = 0;
      for (const auto& s : f.sections) sum += s[1];
      FrameElement& e = *FrameData().table.GetByID(n);
      // The mean over the sections decides for the whole member: values of -1, -2 and -3 give -2,
      // which switches a tension-only member off.
      rule(e.axialOnly, e.switchedOff, sum / static_cast<double>(f.sections.size()));
    }
  }
  if (!m_springs.empty()) {
    CSortedIDVector<DSpringForce> springs;
    if (!r.GetOneCombAllSpringForce(m_item, springs)) {
      UI().ShowMessageBox("结果文件读取错误!");
      return -1;
    }
    for (int n : m_springs) {
      if (!Model().springs.IsValidID(n) || !springs.IsValidID(n)) continue;
      NodeSpring& s = *Model().springs.GetByID(n);
      rule(s.oneWay, s.switchedOff, springs.GetByID(n)->force[0]);
    }
  }
  return converged ? 1 : 0;
}

// Puts the parts of the result files that belong to the converged item into the twins, because the
// next pass writes the result files anew. Over the run the twins collect each item from its own
// last pass.
void CAnalysisControl::SaveConvergedResults() {
  int LC = 0, DC = 0, FC = 0, nodes = 0, m = 0;
  if (!CountsOfJob(LC, DC, FC, nodes, m)) return;
  const int k = m_item;
  // Size of one displacement record. With m = 100 it is 808 bytes, so record 3 begins at 1616. The
  // load cases come first and the displacement combinations follow, hence LC + k below.
  const long long rec = 8 + 8LL * m;
  auto dis = [&](int record) { CopyRanges(JobFile("DIS"), {{(record - 1) * rec, rec}}); };
  if (m_kind == 1) {
    if (k <= FC) {
      ShowStatusString(kStrSavingConverged);
      for (const char* ext : {"U3", "U7", "U30"}) {
        // A fresh list for each file: offsets found in one file do not fit another.
        std::vector<std::pair<long long, long long>> r;
        if (FileExists(JobFile(ext)) && MemberFileRanges(JobFile(ext), k, FC, r)) CopyRanges(JobFile(ext), r);
      }
      std::vector<std::pair<long long, long long>> r;
      if (FileExists(JobFile("U31")) && SpringFileRanges(JobFile("U31"), k, FC, r)) CopyRanges(JobFile("U31"), r);
      r.clear();
      if (FileExists(JobFile("U5")) && AveragingFileRanges(JobFile("U5"), k, FC, r)) CopyRanges(JobFile("U5"), r);
      // These files hold 72 bytes per node, combination after combination: with 10 nodes and k = 3
      // the range begins at 1440 and is 720 bytes long.
      for (const char* ext : {"A2", "A11", "A17", "A14"})
        CopyRanges(JobFile(ext), {{(k - 1) * 72LL * nodes, 72LL * nodes}});
      // A41: NA41 holds an integer, then the start offset of every combination.
      if (FileExists(JobFile("A41"))) {
        if (FC < 2) {
          CopyWhole(JobFile("A41"), JobFile("A41") + "~");
        } else if (FILE* f = std::fopen(JobFile("NA41").c_str(), "rb")) {
          int32_t a = 0, b = 0, s = 0;
          // The distance between the first two start offsets serves as the length for each
          // combination: with a = 0, b = 500 and s = 1000, bytes 1000 to 1499 are copied.
          bool ok = ReadI32(f, 4 + 4LL * (k - 1), s) && ReadI32(f, 4, a) && ReadI32(f, 8, b);
          std::fclose(f);
          if (ok) CopyRanges(JobFile("A41"), {{s, static_cast<long long>(b) - a}});
        }
      }
    }
    // When the displacement combinations match the load combinations they get no iteration of
    // their own, so their displacements are saved from this pass. The next line does the same for
    // the load cases when there are no combinations.
    if (m_combinationsAlike && k <= DC) dis(LC + k);
    if (m_noCombinations && k <= LC) dis(k);
  } else if (m_kind == 2) {
    if (k <= DC) dis(LC + k);
  } else if (k <= LC) {
    dis(k);
  }
}

// Each twin replaces its result file by one rename (atomic: the result file is never missing
// or half written); a failed rename is reported.
void CAnalysisControl::ReplaceResultsByConverged() {
  for (const char* ext : {"DIS", "U3", "U5", "U7", "U30", "U31", "A2", "A11", "A17", "A14", "A41"}) {
    const std::string file = JobFile(ext), twin = file + "~";
    // No twin means that nothing was saved for this file, and the result file stays as the last
    // pass left it.
    if (!FileExists(twin)) continue;
    if (std::rename(twin.c_str(), file.c_str()) != 0)
      UI().ShowMessageBox(CString("无法用迭代收敛的结果替换文件") + file.c_str());
  }
}

void CAnalysisControl::DeleteOldResults() {
  // Twins left by an interrupted run become plain result files here and are then deleted with the
  // rest. A twin left lying would be taken by CopyRanges for one of this run and would mix old
  // results into the new ones.
  ReplaceResultsByConverged();
  for (const char* ext : {"SYS", "F3",  "U3", "F6",  "U6",  "F7",  "U7",  "F8",  "U8",  "F10", "U10", "F30", "U30",
                          "F31", "U31", "F2", "A2",  "F11", "A11", "F17", "A17", "F18", "A18", "F14", "A14", "A41",
                          "F5",  "U5",  "ID", "XYZ", "DIS", "VEC", "EQU", "RES", "VEL", "ACC", "STP"})
    std::remove(JobFile(ext).c_str());
}

void CAnalysisControl::ShowIterationProgress() {
  const char* word = m_kind == 1 ? "荷载组合" : m_kind == 2 ? "位移组合" : "工况";
  char buf[160];
  std::snprintf(buf, sizeof buf, "正在对%s%d进行第%d次迭代分析......", word, m_item, m_step);
  UI().ShowStatusText(buf);
}

void CAnalysisControl::EndRun(long wParam) {
  // The states are reset before the lists are cleared, since the reset finds the members through
  // them.
  ResetSwitchStates();
  m_frames.clear(), m_springs.clear();
  // Runs for a stopped chain too, so the items that had converged by then keep their saved
  // results.
  ReplaceResultsByConverged();
  TheAnalysisRunner().SetProcessManagerWnd(nullptr);
  if (m_limitReached) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "计算过程中迭代步数曾经达到最大的迭代步数:%d，可能并非因为收敛而结束！",
                  m_stepLimit);
    UI().ShowMessageBox(buf);
  }
  // The end of the run is told on the prompt line, which stays until the next prompt; without a
  // prompt bar (a headless run) the status pane takes it, so the outcome is never lost.
  // A chain that stopped says why: the modules' own coded messages, with the nodes they name.
  if (wParam != 1)
    if (CString why = RunRecordErrors(); !why.IsEmpty())
      UI().ShowMessageBox(CString(StringOf(kStrAnalysisAborted)) + "\n" + why, kMbIconStop);
  const char* outcome = StringOf(wParam == 1 ? kStrAnalysisDone : kStrAnalysisAborted);
  if (PromptBarLink().setPrompt)
    PromptBarLink().setPrompt(outcome, false, true);
  else
    UI().ShowStatusText(outcome);
  m_active = false;
}

// One step of the iteration, taken after each finished pass: judge the item, save it or repeat it,
// then export and launch again. Example with LC = 2, DC = 1, FC = 3 and both iterations chosen:
// cases 1 and 2, displacement combination 1, load combinations 1 to 3, then the end.
long CAnalysisControl::OnAnalysisDone(long wParam, long) {
  if (wParam != 1 || (m_frames.empty() && m_springs.empty())) {
    EndRun(wParam);
    return -1;
  }
  int LC = 0, DC = 0, FC = 0, nodes = 0, m = 0;
  if (!CountsOfJob(LC, DC, FC, nodes, m)) {
    UI().ShowMessageBox("结果文件读取错误!");
    EndRun(0);
    return -1;
  }
  // Without load combinations in the results there are no items to iterate; the run ends with the
  // outcome of the pass.
  if (FC < 1) {
    EndRun(wParam);
    return -1;
  }
  int converged;
  // Steps count from 1, so an item gets at most 15 passes. The last one is accepted without
  // looking at its forces, and the flag makes EndRun tell the user.
  if (m_step >= m_stepLimit) {
    m_limitReached = 1;
    converged = 1;
  } else {
    converged = ReadMemberForces();
    if (converged < 0) {
      EndRun(0);
      return -1;
    }
  }
  if (converged) {
    SaveConvergedResults();
    const int last = m_kind == 1 ? FC : m_kind == 2 ? DC : LC;
    if (m_item >= last) {
      if (m_kind == 3)
        m_kind = !m_combinationsAlike && m_iterateDispComb ? 2 : 1;
      else if (m_kind == 2)
        m_kind = 1;
      else {
        EndRun(wParam);
        return -1;
      }
      // The next kind starts again at its first item.
      m_item = 1;
    } else {
      ++m_item;
    }
    m_step = 1;
    // Each item starts with its members switched on, independent of the states the previous item
    // ended in.
    ResetSwitchStates();
  } else {
    // The same item goes again with the states that ReadMemberForces has just set.
    ++m_step;
  }
  if (!ExportForKind(1, 0, 0)) {
    EndRun(0);
    return -1;
  }
  ShowIterationProgress();
  // Launches the next pass; its end comes back through PostMessage and DispatchPending to this
  // method.
  TheAnalysisRunner().ComputeKavelData(0);
  return -1;
}
