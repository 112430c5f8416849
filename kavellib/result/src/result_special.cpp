// kavelresult/result_special: response-spectrum directions, mass participation, buckling and
// construction-stage results.
//
// Spectrum directions are not stored: each is combined on request from the mode shapes of NAME.VEC
// with the factors and correlation coefficients of NAME.CQC, node by node after the slave nodes have
// taken their masters' motion (the combination is not linear, so it must see the node values). The
// modes are held a block of nodes at a time, so memory stays bounded on large jobs.
//
// Buckling (NAME.BUC) and construction-stage (NAME.CST) results share one framed layout: a head
// (count, equations), for buckling a record of the count load factors, then one record of
// `equations` doubles per vector. Record k lies at a fixed offset. Each record is read through the
// field list the analysis core writes it with (analysislib/result_files.h).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kavelresult/DResult.h"
#include "kavelresult/cqc_file.h"
#include "result/src/job_records.h"

using namespace kresult;

namespace {

// Doubles of mode values held at once by a spectrum combination (32 MB).
constexpr size_t kModeBudget = size_t(1) << 22;

alib::SeriesFile series_kind(std::string_view ext) {
  return ext == "BUC" ? alib::SeriesFile::kBuckling : alib::SeriesFile::kStages;
}

// A series file's head and size; the head's counts are both >= 0.
struct SeriesInfo {
  alib::SeriesFile kind{};
  alib::SeriesHead head;
  int64_t bytes = -1;

  bool read(const std::string& path, std::string_view ext) {
    kind = series_kind(ext);
    bytes = file_bytes(path);
    std::ifstream in(path, std::ios::binary);
    alib::RecordIn rec;
    return in && read_record_fields(in, rec, uint64_t(alib::framed_bytes(head) - 8), head);
  }
  int64_t first_vector() const { return vector_offset(1); }
  int64_t vector_offset(int64_t k) const { return alib::series_vector_offset(kind, head, k); }
  int64_t vector_end(int64_t k) const { return vector_offset(k + 1); }
};

// One record of the series whose record length follows from the head, at the stream's position.
template <class R>
bool read_series_record(std::ifstream& in, const alib::SeriesHead& h, R& r) {
  alib::RecordIn rec;
  return read_record_fields(in, rec, uint64_t(alib::framed_bytes(R{}, h) - 8), r, h);
}

}  // namespace

// Counts of the buckling and construction-stage files; a file that does not match the job's equation
// count, or claims more results than a count can hold, counts as absent.
void DResult::BindSeries() {
  m_buckle = m_constr = 0;
  for (std::string_view ext : {std::string_view("BUC"), std::string_view("CST")}) {
    SeriesInfo f;
    if (!f.read(find_job_file(m_base, ext), ext) || f.head.equations != m_neq || f.head.count > INT16_MAX) continue;
    (f.kind == alib::SeriesFile::kBuckling ? m_buckle : m_constr) = static_cast<int16_t>(f.head.count);
  }
}

int DResult::SeriesVector(std::string_view ext, int k, double* disp) {
  m_fault = {};
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
  const int count = series_kind(ext) == alib::SeriesFile::kBuckling ? m_buckle : m_constr;
  if (k < 1 || k > count) return 0;
  const std::string path = find_job_file(m_base, ext);
  SeriesInfo f;
  if (!f.read(path, ext) || f.head.equations != m_neq || f.head.count != count) return 0;
  if (f.bytes < f.vector_end(k)) return 0;
  std::ifstream in(path, std::ios::binary);
  alib::SeriesVector v;
  if (!in.seekg(f.vector_offset(k)) || !read_series_record(in, f.head, v)) return 0;
  if (!Sound(ext, k, v.v.data(), v.v.size())) return 0;
  Expand(v.v, disp);
  return 1;
}

int DResult::GetOneBuckleDisp(int k, double* disp) { return SeriesVector("BUC", k, disp); }
int DResult::GetOneConstrDisp(int k, double* disp) { return SeriesVector("CST", k, disp); }

int DResult::GetBuckleFactor(double* factors) {
  m_fault = {};
  if (!factors || !m_bound) return 0;
  std::fill_n(factors, size_t(m_buckle), 0.0);
  if (m_buckle < 1) return 0;
  const std::string path = find_job_file(m_base, "BUC");
  SeriesInfo s;
  if (!s.read(path, "BUC") || s.head.equations != m_neq || s.head.count != m_buckle || s.bytes < s.first_vector())
    return 0;
  std::ifstream in(path, std::ios::binary);
  alib::SeriesFactors f;
  if (!in.seekg(alib::framed_bytes(s.head)) || !read_series_record(in, s.head, f)) return 0;
  if (!Sound("BUC", 1, f.f.data(), f.f.size())) return 0;
  std::copy(f.f.begin(), f.f.end(), factors);
  return 1;
}

int DResult::GetOneNodeAllConstrDisp(int node, double* disp) {
  m_fault = {};
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_constr) * 6, 0.0);
  if (node < 1 || node > m_nodes || m_constr < 1) return 0;
  const std::string path = find_job_file(m_base, "CST");
  SeriesInfo f;
  if (!f.read(path, "CST") || f.head.equations != m_neq || f.head.count != m_constr || f.bytes < f.vector_end(m_constr))
    return 0;
  std::ifstream in(path, std::ios::binary);
  alib::SeriesVector v;
  // Step after step through the file: one vector in memory at a time.
  in.seekg(f.first_vector());
  for (int k = 0; k < m_constr; ++k) {
    if (!read_series_record(in, f.head, v) || !Sound("CST", k + 1, v.v.data(), v.v.size())) {
      std::fill_n(disp, size_t(m_constr) * 6, 0.0);
      return 0;
    }
    ExpandNode(v.v, node, disp + size_t(k) * 6);
  }
  return 1;
}

// NAME.CQC (layout in kavelresult/cqc_file.h): the NAME.VEC records of the nm spectrum modes, the
// factors Q and the correlation coefficients rho. The whole file must be there before anything is
// allocated for it.
int DResult::ReadCqc(std::vector<int32_t>& vecRecords, std::vector<double>& Q, std::vector<double>& rho) const {
  const int64_t nm = m_specModes, ne = m_specDir;
  if (!m_bound || nm < 1 || ne < 1) return 0;
  CqcFile f;
  if (!read_cqc_file(find_job_file(m_base, "CQC"), nm, ne, f)) return 0;
  vecRecords = std::move(f.VecRecords);
  Q = std::move(f.Q);
  rho = std::move(f.Rho);
  return 1;
}

int DResult::GetOneSpecDirDisp(int k, double* disp) {
  m_fault = {};
  if (!disp || !m_bound) return 0;
  std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
  if (k < 1 || k > m_specDir) return 0;
  std::vector<int32_t> vecRecords;
  std::vector<double> Q, rho;
  if (!ReadCqc(vecRecords, Q, rho)) return 0;
  const size_t nm = vecRecords.size();
  const double* Qe = &Q[size_t(k - 1) * nm];

  // The dominant mode gives the sign; modes with a zero factor add nothing and are not read.
  size_t dom = 0;
  for (size_t i = 1; i < nm; ++i)
    if (std::fabs(Qe[i]) > std::fabs(Qe[dom])) dom = i;
  if (Qe[dom] == 0.0) return 1;
  std::vector<size_t> Active;
  for (size_t i = 0; i < nm; ++i)
    if (Qe[i] != 0.0) Active.push_back(i);
  const size_t na = Active.size();
  const size_t ad = size_t(std::find(Active.begin(), Active.end(), dom) - Active.begin());

  // R(a, node, c): factor times mode value for the active modes and one block of nodes.
  const size_t nb = std::clamp<size_t>(kModeBudget / (na * 6), 1, size_t(m_nodes));
  std::vector<double> R(na * nb * 6), v;
  double lambda;
  for (int32_t first = 1; first <= m_nodes; first += int32_t(nb)) {
    const int32_t last = std::min<int32_t>(m_nodes, first + int32_t(nb) - 1);
    for (size_t a = 0; a < na; ++a) {
      if (!ReadVector("VEC", vecRecords[Active[a]], v, lambda)) {
        std::fill_n(disp, size_t(m_nodes) * 6, 0.0);
        return 0;
      }
      for (int32_t i = first; i <= last; ++i) {
        double* r = &R[(a * nb + size_t(i - first)) * 6];
        ExpandNode(v, i, r);
        for (int c = 0; c < 6; ++c) r[c] *= Qe[Active[a]];
      }
    }
    for (int32_t i = first; i <= last; ++i)
      for (int c = 0; c < 6; ++c) {
        auto r = [&](size_t a) { return R[(a * nb + size_t(i - first)) * 6 + size_t(c)]; };
        double sum = 0.0;
        for (size_t a = 0; a < na; ++a)
          for (size_t b = 0; b < na; ++b) sum += rho[Active[a] + nm * Active[b]] * r(a) * r(b);
        const double value = std::sqrt(std::max(sum, 0.0));
        disp[size_t(i - 1) * 6 + size_t(c)] = r(ad) < 0.0 ? -value : value;
      }
  }
  return 1;
}

int DResult::GetSpecMassPartRatio(const COrderedVector<DSpectrumDir>& dirs, const std::vector<int>* modes,
                                  double* ratio) {
  const int n = dirs.GetSize();
  if (!ratio || !m_bound || n < 1) return 0;
  std::fill_n(ratio, size_t(n), 0.0);

  std::vector<int> List;
  if (modes) {
    List = *modes;
  } else {
    std::vector<int32_t> vecRecords;
    std::vector<double> Q, rho;
    if (!ReadCqc(vecRecords, Q, rho)) return 0;
    List.assign(vecRecords.begin(), vecRecords.end());
  }
  if (List.empty()) return 0;
  for (int m : List)
    if (m < 1 || m > m_modes) return 0;

  std::vector<double> DIR, M;
  if (!read_array_file(find_job_file(m_base, "DIR"), 6, m_modes, DIR)) return 0;
  if (!read_array_file(find_job_file(m_base, "MAS"), m_neq, 1, M)) return 0;

  // Total mass moving with the ground in X, Y and Z: each equation once, column X first.
  double total[3] = {0, 0, 0};
  std::vector<char> Seen(size_t(m_neq), 0);
  const size_t N = size_t(m_jobNodes);
  for (int col = 0; col < 3; ++col)
    for (size_t node = 0; node < N; ++node) {
      const int32_t e = m_ID[size_t(col) * N + node];
      if (e > 0 && !Seen[size_t(e - 1)]) {
        Seen[size_t(e - 1)] = 1;
        total[col] += M[size_t(e - 1)];
      }
    }

  for (int d = 0; d < n; ++d) {
    const DSpectrumDir& dir = dirs[d];
    double u[3] = {dir.dir[0], dir.dir[1], dir.dir[2]};
    const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (len <= 0.0) continue;
    for (double& x : u) x /= len;
    const double mass = u[0] * u[0] * total[0] + u[1] * u[1] * total[1] + u[2] * u[2] * total[2];
    if (mass <= 0.0) continue;
    double effective = 0.0;
    for (int m : List) {
      const double* f = &DIR[size_t(m - 1) * 6 + 3];  // Mx, My, Mz of the mode
      const double gamma = u[0] * f[0] + u[1] * f[1] + u[2] * f[2];
      effective += gamma * gamma;
    }
    ratio[d] = effective / mass;
  }
  return 1;
}
