// CJobHistoryFiles: reading NAME.SYS, NAME.ID and the step response files by hand, a second
// reader that the tests hold the result reader against.
#include "curveviewer/tests/JobHistoryFiles.h"
#include <cstring>
#include "base/paths.h"

namespace {
// Least significant byte first. The top byte is widened to unsigned before the shift, since a
// value of 128 or more would not fit a signed int.
int32_t I32(const unsigned char* p) { return (int32_t)(p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24)); }

long long FileSize(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return (long long)ftello(f);
}
}  // namespace

CJobHistoryFiles::~CJobHistoryFiles() { Reset(); }

// Closes the response files and forgets the job. The pointers are nulled so that a later Reset or
// the destructor does not close them again.
void CJobHistoryFiles::Reset() {
  for (FILE*& f : m_files) {
    if (f) fclose(f);
    f = nullptr;
  }
  m_nodes = m_steps = m_kinds = m_equations = 0;
  m_ID.clear();
}

bool CJobHistoryFiles::SetFileName(const CString& sysPath) {
  // Everything is read into locals first: a job that cannot be read leaves the one already
  // open in place, as a failed open must not lose it.
  m_error.Empty();
  CString sys = ResolvePathNoCase(sysPath);
  FILE* f = sys.IsEmpty() ? nullptr : OpenFileGbk(sys, "rb");
  if (!f) {
    m_error = "cannot open " + sysPath;
    return false;
  }
  unsigned char rec[936];
  size_t got = fread(rec, 1, sizeof rec, f);
  fclose(f);
  // The 936 bytes are a 4-byte length, 928 bytes of data and the same length again; both lengths
  // must agree.
  if (got != sizeof rec || I32(rec) != 928 || I32(rec + 932) != 928) {
    m_error = "not a job system record: " + sys;
    return false;
  }
  int nodes = I32(rec + 684), equations = I32(rec + 692);
  // Words count from 1: word 12 lies at offset 704 + 44 = 748.
  auto word = [&](int k) { return I32(rec + 704 + 4 * (k - 1)); };
  // Output points: those of the last step-by-step run, else the mode-superposition points.
  int steps = 0;
  if (word(13) >= 1 && word(13) <= 3 && word(12) > 0)
    steps = word(12);
  else if (word(11) == 1 && word(10) > 0)
    steps = word(10);
  if (nodes <= 0 || equations < 0 || nodes > 50000000 || equations > 300000000) {
    m_error = "bad node or equation count in " + sys;
    return false;
  }
  CString base = PathWithoutExtension(sys);

  // Equation numbers.
  CString idPath = ResolvePathNoCase(base + ".ID");
  FILE* fid = idPath.IsEmpty() ? nullptr : OpenFileGbk(idPath, "rb");
  if (!fid) {
    m_error = "cannot open " + base + ".ID";
    return false;
  }
  unsigned char h[24];
  // These 24 bytes are the whole first record (length 12, three integers, length 12) and the
  // opening length of the second.
  bool ok = fread(h, 1, 24, fid) == 24 && I32(h) == 12 && I32(h + 16) == 12;
  int rows = ok ? I32(h + 4) : 0, cols = ok ? I32(h + 8) : 0;
  // With 5 nodes and 6 columns the count must be 30 and the second record 120 bytes long.
  ok = ok && rows == nodes && cols >= 6 && cols <= 16 && I32(h + 12) == rows * cols && I32(h + 20) == rows * cols * 4;
  std::vector<int32_t> raw;
  if (ok) {
    raw.resize((size_t)rows * (size_t)cols);
    std::vector<unsigned char> b(raw.size() * 4);
    ok = fread(b.data(), 1, b.size(), fid) == b.size();
    for (size_t i = 0; ok && i < raw.size(); ++i) raw[i] = I32(&b[4 * i]);
  }
  fclose(fid);
  if (!ok) {
    m_error = "bad equation-number file " + idPath;
    return false;
  }
  std::vector<int> ID((size_t)nodes * 6, 0);
  for (int n = 0; n < nodes; ++n) {
    for (int d = 0; d < 6; ++d) {
      // Stored column by column: with 5 rows, direction 2 of the second node (n = 1) is entry 2 *
      // 5 + 1 = 11. Columns after the sixth are not used.
      int e = raw[(size_t)d * rows + n];
      if (e > equations) {
        m_error = "equation number beyond the equation count in " + idPath;
        return false;
      }
      // Equation numbers start at 1, so 0 is free to mean that there is no equation.
      ID[(size_t)n * 6 + d] = e > 0 ? e : 0;
    }
  }

  // Response files of the announced point count.
  static const char* const ext[3] = {".RES", ".VEL", ".ACC"};
  FILE* files[3] = {nullptr, nullptr, nullptr};
  int kinds = 0;
  // One double per equation plus the time: 24 equations make 200 bytes a record, and 40 steps need
  // at least 8000 bytes.
  long long recBytes = 8LL * (equations + 1);
  for (int k = 0; k < 3 && steps > 0; ++k) {
    CString p = ResolvePathNoCase(base + ext[k]);
    // A missing or unsuitable response file is not an error; its kind is just not offered.
    if (p.IsEmpty()) continue;
    FILE* r = OpenFileGbk(p, "rb");
    if (!r) continue;
    long long size = FileSize(r);
    if (size < 0 || size % recBytes != 0 || size / recBytes < steps) {
      fclose(r);
      continue;
    }
    files[k] = r;
    kinds |= 1 << k;
  }
  // No failure return follows, so the old job can go now. Reset has to come before the
  // assignments, because it closes whatever m_files holds and zeroes the counts. The newly opened
  // files then belong to the object.
  Reset();
  for (int k = 0; k < 3; ++k) m_files[k] = files[k];
  m_kinds = kinds;
  m_ID.swap(ID);
  m_nodes = nodes;
  m_equations = equations;
  // Without a usable response file the job still opens, but with no steps.
  m_steps = m_kinds ? steps : 0;
  return true;
}

// The index counts doubles from the start of the file. The caller must have checked that the kind
// is 1 to 3 and its file is open.
bool CJobHistoryFiles::ReadDouble(int kind, long long index, double& v) {
  FILE* f = m_files[kind - 1];
  unsigned char b[8];
  if (fseeko(f, (off_t)(index * 8), SEEK_SET) != 0 || fread(b, 1, 8, f) != 8) return false;
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  memcpy(&v, &u, 8);
  return true;
}

// Needs room for 6 values per step, in step order, and one time per step. A failed read returns at
// once, leaving the arrays partly filled.
bool CJobHistoryFiles::GetOneNodeAllHist(int kind, int node, double* values, double* times) {
  if (kind < 1 || kind > 3 || !m_files[kind - 1] || node < 1 || node > m_nodes) return false;
  long long per = m_equations + 1;
  const int* eq = &m_ID[(size_t)(node - 1) * 6];
  for (int s = 0; s < m_steps; ++s) {
    long long rec = (long long)s * per;
    for (int d = 0; d < 6; ++d) {
      double v = 0;
      // Equation e is the double at e - 1 of its record: with 24 equations, equation 5 at s = 2 is
      // number 2 * 25 + 4 = 54 in the file. A direction without an equation keeps 0 and reads
      // nothing.
      if (eq[d] > 0 && !ReadDouble(kind, rec + eq[d] - 1, v)) return false;
      values[(size_t)s * 6 + d] = v;
    }
    if (!ReadDouble(kind, rec + m_equations, times[s])) return false;
  }
  return true;
}

// Steps count from 1 here. The record is read in one piece, as every node takes its values from
// it, and the outputs are written only after that read succeeds.
bool CJobHistoryFiles::GetOneHist(int kind, int step, double* values, double* time) {
  if (kind < 1 || kind > 3 || !m_files[kind - 1] || step < 1 || step > m_steps) return false;
  FILE* f = m_files[kind - 1];
  long long per = m_equations + 1;
  std::vector<unsigned char> b((size_t)per * 8);
  if (fseeko(f, (off_t)((long long)(step - 1) * per * 8), SEEK_SET) != 0 || fread(b.data(), 1, b.size(), f) != b.size())
    return false;
  // Takes double i of the record in memory, assembled from its lowest byte up as in ReadDouble.
  auto at = [&](long long i) {
    uint64_t u = 0;
    for (int k = 7; k >= 0; --k) u = (u << 8) | b[(size_t)i * 8 + k];
    double v;
    memcpy(&v, &u, 8);
    return v;
  };
  for (int n = 0; n < m_nodes; ++n)
    for (int d = 0; d < 6; ++d) {
      int e = m_ID[(size_t)n * 6 + d];
      values[(size_t)n * 6 + d] = e > 0 ? at(e - 1) : 0.0;
    }
  *time = at(m_equations);
  return true;
}
