// kavelresult/DResult: binding to a job, counts, and the node-vector queries (displacements, modes,
// masses, step-by-step histories).
#include "kavelresult/DResult.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kavellib/jobseries.h"
#include "result/src/job_records.h"

#include <analysislib/system_record.h>

using namespace kresult;

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

bool ends_with_nocase(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, 0, INT16_MAX)); }

// Whether a history file written by this analysis: exactly `steps` records of the job's
// equations and the time, written no earlier than the equation numbers NAME.ID, which the
// analysis core writes afresh at every analysis. A file of an earlier analysis, or of a run of
// another length, is a leftover.
bool history_of_this_analysis(const std::string& base, std::string_view ext, int32_t steps, int32_t neq) {
  const std::string path = find_job_file(base, ext);
  if (file_bytes(path) != int64_t(steps) * (int64_t(neq) + 1) * 8) return false;
  std::error_code e1, e2;
  const auto written = std::filesystem::last_write_time(path, e1);
  const auto numbered = std::filesystem::last_write_time(find_job_file(base, "ID"), e2);
  return !e1 && !e2 && written >= numbered;
}

}  // namespace

std::string ResultFaultText(const DResultFault& f, const std::string& shownFileName) {
  char what[160];
  switch (f.kind) {
    case DResultFault::kNotANumber: std::snprintf(what, sizeof what, "非数值(NaN)"); break;
    case DResultFault::kInfinite: std::snprintf(what, sizeof what, "无穷大的数值"); break;
    case DResultFault::kTooLarge:
      std::snprintf(what, sizeof what, "数值%.3g，其绝对值超过了实际结构的任何结果(%.0e)", f.value, kResultBound);
      break;
    default: return {};
  }
  char text[160];
  std::snprintf(text, sizeof text, "的第%lld个记录中有", static_cast<long long>(f.record));
  return "结果文件" + shownFileName + text + what + "，文件已损坏，该结果不能显示！";
}

std::string JobRecordFaultText(const std::string& shownSysPath) {
  return "LIB-09 不正确的 NAME.SYS 文件: " + shownSysPath + "\n分析结果系统文件或方程号文件已损坏，无法读取分析结果！";
}

bool DResult::Sound(std::string_view ext, int64_t record, const double* values, size_t n) const {
  // One pass that the compiler vectorises: |v| <= bound is false for a NaN as for an infinity.
  bool sound = true;
  for (size_t k = 0; k < n; ++k) sound &= std::fabs(values[k]) <= kResultBound;
  if (sound) return true;
  size_t k = 0;
  while (std::fabs(values[k]) <= kResultBound) ++k;
  const double v = values[k];
  m_fault.kind = std::isnan(v)   ? DResultFault::kNotANumber
                 : std::isinf(v) ? DResultFault::kInfinite
                                 : DResultFault::kTooLarge;
  m_fault.file = find_job_file(m_base, ext);
  m_fault.record = record;
  m_fault.value = v;
  return false;
}

int DResult::SetFileName(const char* path, int nodeCount) { return nodeCount < 0 ? 0 : Bind(path, nodeCount); }

int DResult::BindJob(const char* path) { return Bind(path, -1); }

int DResult::BindJob(const char* path, std::vector<int32_t>&& ID, int64_t at) { return Bind(path, -1, &ID, at); }

std::vector<int32_t> DResult::Unbind() {
  std::vector<int32_t> ID = std::move(m_ID);
  *this = DResult();
  return ID;
}

int DResult::SetModelNodes(int nodeCount) {
  if (!m_bound || nodeCount < 0) return 0;
  if (nodeCount > m_jobNodes) {
    *this = DResult();
    return 0;
  }
  m_nodes = nodeCount > 0 ? nodeCount : m_jobNodes;
  return 1;
}

// nodeCount -1: not known yet (the job's nodes stand in until SetModelNodes). given: NAME.ID's values
// as the caller read them from byte `at`, taken when the file passes the reader's checks with its
// values there (else the file is read here).
int DResult::Bind(const char* path, int nodeCount, std::vector<int32_t>* given, int64_t at) {
  if (!path || !*path) return 0;
  std::string base = path;
  if (ends_with_nocase(base, ".SYS")) base.resize(base.size() - 4);

  alib::JobRecord sys;
  if (!alib::read_job_record_file(find_job_file(base, "SYS"), sys)) return 0;
  auto cw = [&](int k) { return sys.control_word(k); };
  const int32_t jobNodes = sys.int3, neq = sys.int5;
  if (jobNodes <= 0 || neq < 0 || nodeCount > jobNodes) return 0;

  std::vector<int32_t> ID;
  const std::string idPath = find_job_file(base, "ID");
  if (given && given->size() == size_t(jobNodes) * 7 && check_array_file(idPath, jobNodes, 7, 4, at))
    ID = std::move(*given);
  else if (!read_array_file(idPath, jobNodes, 7, ID))
    return 0;
  // No freedom number above the equations, no master outside the nodes: passes of comparisons
  // folded by OR, which the compiler vectorises with the base instruction set (a running maximum
  // would need a later one).
  const size_t N = static_cast<size_t>(jobNodes);
  int32_t above = 0;
  for (size_t k = 0; k < 6 * N; ++k) above |= ID[k] > neq;
  if (above) return 0;
  int32_t masters = 0, strayMaster = 0;
  const int32_t* masterColumn = &ID[size_t(6) * N];
  for (size_t k = 0; k < N; ++k) {
    const int32_t m = masterColumn[k];
    strayMaster |= (m > jobNodes) | (m < -jobNodes);  // (no negation: the column may hold INT32_MIN)
    masters |= m != 0;
  }
  if (strayMaster) return 0;
  // Coordinates serve only the kinematics of nodes carried by a master.
  std::vector<double> XYZ;
  if (masters && !read_array_file(find_job_file(base, "XYZ"), jobNodes, 3, XYZ)) return 0;

  m_bound = true;
  m_base = base;
  m_jobNodes = jobNodes;
  m_nodes = nodeCount > 0 ? nodeCount : jobNodes;
  m_neq = neq;
  m_ID = std::move(ID);
  m_XYZ = std::move(XYZ);
  // Static results count once the static solution is complete.
  m_cond = (cw(1) >= 5 || cw(51) >= 2) ? clamp16(sys.int2) : 0;
  m_dispComb = clamp16(cw(23));
  m_loadComb = clamp16(cw(24));
  m_modes = clamp16(sys.int7);
  m_specDir = clamp16(cw(7));
  m_specModes = clamp16(cw(8));
  const int32_t kind = cw(13);
  m_steps = kind >= 1 && kind <= 3 ? std::max(cw(12), 0) : 0;
  // The run's own kind (control word 13), and the other kinds whose files this analysis wrote
  // (a run of each kind in turn on the same equations).
  m_histKind = 0;
  if (m_steps > 0) {
    static const char* const kHistoryFile[3] = {"RES", "VEL", "ACC"};
    m_histKind = static_cast<uint8_t>(1u << (kind - 1));
    for (int k = 1; k <= 3; ++k)
      if (k != kind && history_of_this_analysis(base, kHistoryFile[k - 1], m_steps, m_neq))
        m_histKind |= static_cast<uint8_t>(1u << (k - 1));
  }
  BindSeries();
  return 1;
}

std::string DResult::FileName(std::string_view ext) const {
  if (!m_bound) return {};
  if (ext.empty()) return m_base;
  return find_job_file(m_base, ext);
}

void DResult::GetFileName(char* buffer, const char* ext) const {
  if (!buffer) return;
  const std::string s = FileName(ext ? ext : "");
  const size_t n = std::min<size_t>(s.size(), 259);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
}

// Record `record` (from 1) of a direct vector file: equations values and the trailing real.
int DResult::ReadVector(std::string_view ext, int64_t record, std::vector<double>& v, double& last,
                        bool lastIsValue) const {
  if (!m_bound || record < 1) return 0;
  const std::string path = find_job_file(m_base, ext);
  const int64_t len = (int64_t(m_neq) + 1) * 8;
  // By division: a record number read from another file (the spectrum modes' NAME.VEC records) times
  // a large record length may pass 64 bits.
  const int64_t bytes = file_bytes(path);
  if (bytes < 0 || record > bytes / len) return 0;
  std::ifstream in(path, std::ios::binary);
  // The record's bytes go straight into v and are turned into values in place (each value is read
  // whole before its own eight bytes are written).
  v.resize(static_cast<size_t>(m_neq) + 1);
  unsigned char* rec = reinterpret_cast<unsigned char*>(v.data());
  if (!in.seekg((record - 1) * len) || !in.read(reinterpret_cast<char*>(rec), len)) return 0;
  if constexpr (std::endian::native != std::endian::little)
    for (int32_t k = 0; k <= m_neq; ++k) v[size_t(k)] = get_r8(rec + 8 * size_t(k));
  last = v[size_t(m_neq)];
  if (!Sound(ext, record, v.data(), static_cast<size_t>(m_neq) + (lastIsValue ? 1 : 0))) return 0;
  v.resize(static_cast<size_t>(m_neq));
  return 1;
}

// Equation values to nodes x 6 in node-table order. A node carried by a master takes the master's
// motion: on a rigid floor X, Y and RZ follow the floor's in-plane rigid motion (the node's own Z, RX
// and RY stay); in a rigid body the translations follow the master's translation and rotation.
void DResult::Expand(const std::vector<double>& V, double* out) const {
  if (m_XYZ.empty()) {
    // No node is carried by a master (the coordinates are read only for such jobs): every value is
    // the node's own equation's, column by column of NAME.ID.
    const size_t N = static_cast<size_t>(m_jobNodes);
    for (int k = 0; k < 6; ++k) {
      const int32_t* col = &m_ID[size_t(k) * N];
      for (int32_t i = 0; i < m_nodes; ++i) {
        const int32_t e = col[i];
        out[size_t(i) * 6 + size_t(k)] = e > 0 ? V[size_t(e - 1)] : 0.0;
      }
    }
    return;
  }
  for (int32_t i = 1; i <= m_nodes; ++i) ExpandNode(V, i, out + size_t(i - 1) * 6);
}

void DResult::ExpandNode(const std::vector<double>& V, int32_t i, double* D) const {
  const size_t N = static_cast<size_t>(m_jobNodes);
  auto id = [&](int32_t node, int col) { return m_ID[size_t(col - 1) * N + size_t(node - 1)]; };
  auto xyz = [&](int32_t node, int col) { return m_XYZ[size_t(col - 1) * N + size_t(node - 1)]; };
  auto take = [&](int32_t node, double* to) {
    for (int k = 1; k <= 6; ++k) {
      const int32_t e = id(node, k);
      to[k - 1] = e > 0 ? V[size_t(e - 1)] : 0.0;
    }
  };
  {
    take(i, D);
    const int32_t m = id(i, 7);
    double M[6];
    if (m > 0) {
      take(m, M);
      const double dx = xyz(i, 1) - xyz(m, 1), dy = xyz(i, 2) - xyz(m, 2);
      D[0] = M[0] - dy * M[5];
      D[1] = M[1] + dx * M[5];
      D[5] = M[5];
    } else if (m < 0) {
      take(-m, M);
      const double dx = xyz(i, 1) - xyz(-m, 1), dy = xyz(i, 2) - xyz(-m, 2), dz = xyz(i, 3) - xyz(-m, 3);
      D[0] = M[0] + M[4] * dz - M[5] * dy;
      D[1] = M[1] + M[5] * dx - M[3] * dz;
      D[2] = M[2] + M[3] * dy - M[4] * dx;
    }
  }
}

int DResult::GetOneCondDisp(int k, double* disp) {
  m_fault = {};
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
  if (k < 1 || k > m_cond) return 0;
  std::vector<double> v;
  double filler;
  if (!ReadVector("DIS", k, v, filler, false)) return 0;
  Expand(v, disp);
  return 1;
}

int DResult::GetOneCombDisp(int k, double* disp) {
  m_fault = {};
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
  if (k < 1 || k > m_dispComb) return 0;
  std::vector<double> v;
  double filler;
  if (!ReadVector("DIS", kavel::series::combination_record(m_cond, k), v, filler, false)) return 0;
  Expand(v, disp);
  return 1;
}

int DResult::GetOneNodeAllCondCombDisp(int node, double* disp) {
  if (!disp || !m_bound) return 0;
  const int n = m_cond + m_dispComb;
  std::fill_n(disp, size_t(n) * 6, 0.0);
  if (node < 1 || node > m_nodes || n == 0) return 0;
  std::vector<double> all(size_t(m_nodes) * 6);
  for (int k = 1; k <= n; ++k) {
    const int ok = k <= m_cond ? GetOneCondDisp(k, all.data()) : GetOneCombDisp(k - m_cond, all.data());
    if (!ok) {
      std::fill_n(disp, size_t(n) * 6, 0.0);
      return 0;
    }
    std::copy_n(all.data() + size_t(node - 1) * 6, 6, disp + size_t(k - 1) * 6);
  }
  return 1;
}

int DResult::GetPeriod(int k, double& period) {
  m_fault = {};
  period = 0.0;
  if (!m_bound || k < 1 || k > m_modes) return 0;
  std::vector<double> v;
  double lambda;
  if (!ReadVector("VEC", k, v, lambda)) return 0;
  // A rigid-body or unconverged mode (eigenvalue not positive) has no period.
  if (lambda > 0.0) period = kTwoPi / std::sqrt(lambda);
  return 1;
}

int DResult::GetEigenDisp(int k, double* disp, double& period) {
  m_fault = {};
  period = 0.0;
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
  if (k < 1 || k > m_modes) return 0;
  std::vector<double> v;
  double lambda;
  if (!ReadVector("VEC", k, v, lambda)) return 0;
  Expand(v, disp);
  if (lambda > 0.0) period = kTwoPi / std::sqrt(lambda);
  return 1;
}

int DResult::GetAllNodeMass(double* mass) {
  if (!mass || !m_bound) return 0;
  std::fill_n(mass, size_t(m_nodes) * 6, 0.0);
  std::vector<double> M;
  if (!read_array_file(find_job_file(m_base, "MAS"), m_neq, 1, M)) return 0;
  // Masses are not carried over to slave nodes: a master's mass is its own floor's.
  const size_t N = static_cast<size_t>(m_jobNodes);
  for (int32_t i = 0; i < m_nodes; ++i)
    for (int d = 0; d < 6; ++d) {
      const int32_t e = m_ID[size_t(d) * N + size_t(i)];
      if (e > 0) mass[size_t(i) * 6 + d] = M[size_t(e - 1)];
    }
  return 1;
}

int DResult::HistStep(std::string_view ext, uint8_t bit, int k, double* values, double& time) {
  m_fault = {};
  time = 0.0;
  if (!values || !m_bound) return 0;
  if (!(m_histKind & bit) || k < 1 || k > m_steps || !ReadVector(ext, k, m_stepScratch, time)) {
    std::fill_n(values, size_t(m_nodes) * 6, 0.0);
    time = 0.0;
    return 0;
  }
  Expand(m_stepScratch, values);  // writes every node's six values
  return 1;
}

int DResult::HistNode(std::string_view ext, uint8_t bit, int node, double* values, double* times) {
  m_fault = {};
  if (!values || !times || !m_bound) return 0;
  std::fill_n(values, size_t(m_steps) * 6, 0.0);
  std::fill_n(times, size_t(m_steps), 0.0);
  if (!(m_histKind & bit) || node < 1 || node > m_nodes) return 0;
  const std::string path = find_job_file(m_base, ext);
  const int64_t len = (int64_t(m_neq) + 1) * 8;
  // By division: a job record's step and equation counts may multiply beyond 64 bits.
  const int64_t bytes = file_bytes(path);
  if (bytes < 0 || int64_t(m_steps) > bytes / len) return 0;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> rec(static_cast<size_t>(len));
  std::vector<double> v(static_cast<size_t>(m_neq));
  // Step by step through the file: one record in memory at a time.
  for (int32_t k = 0; k < m_steps; ++k) {
    if (!in.read(reinterpret_cast<char*>(rec.data()), len)) {
      std::fill_n(values, size_t(m_steps) * 6, 0.0);
      std::fill_n(times, size_t(m_steps), 0.0);
      return 0;
    }
    for (int32_t e = 0; e < m_neq; ++e) v[e] = get_r8(&rec[8 * size_t(e)]);
    times[k] = get_r8(&rec[8 * size_t(m_neq)]);
    // Every value of the step, not only the node's: a step with a damaged value is a damaged step.
    if (!Sound(ext, k + 1, v.data(), v.size()) || !Sound(ext, k + 1, &times[k], 1)) {
      std::fill_n(values, size_t(m_steps) * 6, 0.0);
      std::fill_n(times, size_t(m_steps), 0.0);
      return 0;
    }
    ExpandNode(v, node, values + size_t(k) * 6);
  }
  return 1;
}

int DResult::GetOneHistResDisp(int k, double* values, double& time) { return HistStep("RES", 1, k, values, time); }
int DResult::GetOneHistResVel(int k, double* values, double& time) { return HistStep("VEL", 2, k, values, time); }
int DResult::GetOneHistResAcc(int k, double* values, double& time) { return HistStep("ACC", 4, k, values, time); }
int DResult::GetOneNodeAllHistResDisp(int node, double* values, double* times) {
  return HistNode("RES", 1, node, values, times);
}
int DResult::GetOneNodeAllHistResVel(int node, double* values, double* times) {
  return HistNode("VEL", 2, node, values, times);
}
int DResult::GetOneNodeAllHistResAcc(int node, double* values, double* times) {
  return HistNode("ACC", 4, node, values, times);
}
