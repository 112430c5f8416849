// kavelresult/result_shells: plate and shell values at element corners in element axes (NAME.A41,
// layout in DResult.h), the averaged nodal values rotated back into each element's own axes.
//
// The file is combination-major and its element records carry no combination number: combination c
// is the c-th run of `elements` element records. Element records differ in length (3 or 4 corners),
// so a combination is reached by reading the element heads before it and seeking over their corners.
#include "kavelresult/DResult.h"
#include "result_files.h"

using namespace kresult;

namespace {

constexpr int64_t kCornerRecord = 4 + 64 + 4;
constexpr int64_t kHeadRecord = 4 + 8 + 4;

struct ShellFile {
  bifstream& in;
  int64_t bytes = 0;
  int32_t elements = 0, combinations = 0;
  std::vector<unsigned char> rec;

  explicit ShellFile(bifstream& s) : in(s) {}

  // The header; the file must hold every element of every combination with at least three corners.
  bool header(const std::string& path) {
    bytes = file_bytes(path);
    return stream_open(in, path) && counts();
  }
  bool counts() {
    if (!read_counts(in, elements, combinations)) return false;
    const int64_t least = kHeadRecord + 3 * kCornerRecord;
    return elements == 0 || int64_t(combinations) <= (bytes - kHeadRecord) / least / elements;
  }
  // An element head: number and corner count (3 or 4).
  bool head(int32_t& number, int& corners) {
    if (!read_framed(in, rec, 8) || rec.size() != 8) return false;
    number = get_i4(&rec[0]);
    corners = get_i4(&rec[4]);
    return corners == 3 || corners == 4;
  }
  bool corners(int n, DShellForce& s) {
    s.corners.resize(size_t(n));
    for (auto& c : s.corners) {
      if (!read_framed(in, rec, 64) || rec.size() != 64) return false;
      for (size_t j = 0; j < 8; ++j) c[j] = get_r8(&rec[8 * j]);
    }
    return true;
  }
  // Over an element's corners; the file must still hold them.
  bool skip_corners(int n) { return stream_seek(in, n * kCornerRecord, 1) && stream_tell(in) <= bytes; }
  bool skip_element() {
    int32_t number;
    int n;
    return head(number, n) && skip_corners(n);
  }
  bool skip_combinations(int64_t count) {
    for (int64_t i = 0; i < count * elements; ++i)
      if (!skip_element()) return false;
    return true;
  }
  // Every element of the combination at the stream's position, keyed by element number.
  bool combination(CSortedIDVector<DShellForce>& table) {
    DShellForce s;
    int n;
    for (int32_t e = 0; e < elements; ++e)
      if (!head(s.number, n) || !corners(n, s) || s.number < 1 || !table.SetAt(s.number - 1, s)) return false;
    return true;
  }
};

int fail(CSortedIDVector<DShellForce>& table) {
  table.RemoveAll();
  return 0;
}

}  // namespace

int DResult::GetOneCombAllShellForce(int k, CSortedIDVector<DShellForce>& table) {
  table.RemoveAll();
  if (!m_bound || k < 1) return 0;
  bifstream in;
  ShellFile f(in);
  if (!f.header(FileName("A41")) || k > f.combinations || !f.skip_combinations(k - 1) || !f.combination(table))
    return fail(table);
  return 1;
}

int DResult::GetOneShellAllCombForce(int shell, CSortedIDVector<DShellForce>& table) {
  table.RemoveAll();
  if (!m_bound) return 0;
  bifstream in;
  ShellFile f(in);
  if (!f.header(FileName("A41"))) return 0;
  DShellForce s;
  for (int32_t c = 1; c <= f.combinations; ++c) {
    int found = 0;
    for (int32_t e = 0; e < f.elements; ++e) {
      int n;
      if (!f.head(s.number, n)) return fail(table);
      if (s.number == shell && !found) {
        if (!f.corners(n, s)) return fail(table);
        s.number = c;
        found = table.SetAt(c - 1, s);
        if (!found) return fail(table);
      } else if (!f.skip_corners(n)) {
        return fail(table);
      }
    }
    if (!found) return fail(table);
  }
  return table.GetSize() > 0;
}

int DResult::RecycleGetAllShellForce(bifstream& in, int& combination, CSortedIDVector<DShellForce>& table) {
  combination = 0;
  table.RemoveAll();
  auto stop = [&] {
    in.Close();
    m_shellStream = nullptr;
    return fail(table);
  };
  if (!m_bound) return 0;
  ShellFile f(in);
  int32_t done = 0;
  if (!in.IsOpen()) {
    if (!f.header(FileName("A41"))) return stop();
  } else {
    // The stream must be where the last call left it; the header is read again for the counts.
    if (m_shellStream != &in || in.Tell() != m_shellAt) return stop();
    done = m_shellComb;
    const int64_t at = in.Tell();
    f.bytes = file_bytes(FileName("A41"));
    if (!in.Seek(0, 0) || !f.counts() || !in.Seek(at, 0)) return stop();
  }
  if (done >= f.combinations || !f.combination(table)) return stop();
  combination = done + 1;
  m_shellStream = &in;
  m_shellAt = in.Tell();
  m_shellComb = combination;
  return 1;
}
