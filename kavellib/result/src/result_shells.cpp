// kavelresult/result_shells: plate and shell values at element corners in element axes (NAME.A41,
// layout: alib::ResultCounts, alib::ShellCornerHead and alib::ShellCornerValues in
// analysislib/result_files.h), the averaged nodal values rotated back into each element's own axes.
//
// The file is combination-major and its element records carry no combination number: combination c
// is the c-th run of `elements` element records. Every combination lists the same elements in the
// same order with the same corners, so every run has the same length: the first run's heads give it,
// and combination c starts (c - 1) runs after the header. A file too short for every run is refused.
#include "kavelresult/DResult.h"
#include "result/src/job_records.h"

using namespace kresult;

namespace {

const int64_t kCornerRecord = alib::framed_bytes(alib::ShellCornerValues{});
const int64_t kShellHeadRecord = alib::framed_bytes(alib::ShellCornerHead{});

const int64_t kData = alib::framed_bytes(alib::ResultCounts{});  // the header record

struct ShellFile {
  bifstream& in;
  int64_t bytes = 0;
  int32_t elements = 0, combinations = 0;
  int64_t run = 0;  // bytes of one combination's element records
  alib::RecordIn rec;

  explicit ShellFile(bifstream& s) : in(s) {}

  bool header(const std::string& path) {
    bytes = file_bytes(path);
    return stream_open(in, path) && layout();
  }
  // The counts and the run length; `at` and `n` give the place of element `shell` in a run (its head's
  // offset from the run's start, -1 when the run lacks it) and its corners. The stream is left at the
  // first run.
  bool layout(int32_t shell = 0, int64_t* at = nullptr, int* n = nullptr) {
    if (!stream_seek(in, 0, 0) || !read_counts(in, elements, combinations)) return false;
    // Each element has at least three corners: a damaged count is refused before the walk.
    if (elements > 0 && combinations > 0 && (bytes - kData) / (kShellHeadRecord + 3 * kCornerRecord) / elements < 1)
      return false;
    if (at) *at = -1;
    for (int32_t e = 0; e < elements; ++e) {
      const int64_t here = stream_tell(in) - kData;
      int32_t number;
      int corners;
      if (!head(number, corners) || !skip_corners(corners)) return false;
      if (at && number == shell && *at < 0) {
        *at = here;
        *n = corners;
      }
    }
    run = stream_tell(in) - kData;
    return (run == 0 || int64_t(combinations) <= (bytes - kData) / run) && stream_seek(in, kData, 0);
  }
  // An element head: number and corner count (3 or 4).
  bool head(int32_t& number, int& corners) {
    alib::ShellCornerHead h;
    if (!read_record_fields(in, rec, uint64_t(kShellHeadRecord - 8), h)) return false;
    number = h.number;
    corners = h.corners;
    return true;
  }
  bool corners(int n, DShellForce& s) {
    s.corners.resize(size_t(n));
    alib::ShellCornerValues v;
    for (auto& c : s.corners) {
      if (!read_record_fields(in, rec, uint64_t(kCornerRecord - 8), v)) return false;
      std::copy(v.v.begin(), v.v.end(), c.begin());
    }
    return true;
  }
  // Over an element's corners; the file must still hold them.
  bool skip_corners(int n) { return stream_seek(in, n * kCornerRecord, 1) && stream_tell(in) <= bytes; }
  // To combination c (from 1), plus `offset` bytes into its run.
  bool seek(int32_t c, int64_t offset = 0) { return stream_seek(in, kData + int64_t(c - 1) * run + offset, 0); }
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
  if (!f.header(FileName("A41")) || k > f.combinations || !f.seek(k) || !f.combination(table)) return fail(table);
  return 1;
}

int DResult::GetOneShellAllCombForce(int shell, CSortedIDVector<DShellForce>& table) {
  table.RemoveAll();
  if (!m_bound) return 0;
  bifstream in;
  ShellFile f(in);
  int64_t at = -1;
  int n = 0;
  f.bytes = file_bytes(FileName("A41"));
  if (!in.Open(FileName("A41")) || !f.layout(shell, &at, &n) || at < 0 || f.combinations < 1) return 0;
  DShellForce s;
  for (int32_t c = 1; c <= f.combinations; ++c) {
    int32_t number;
    int corners;
    if (!f.seek(c, at) || !f.head(number, corners) || number != shell || corners != n || !f.corners(n, s))
      return fail(table);
    s.number = c;
    if (!table.SetAt(c - 1, s)) return fail(table);
  }
  return 1;
}

// Between calls the stream's position tells the combinations already read: it stands at the start
// of a run. A stream moved elsewhere ends the read.
int DResult::RecycleGetAllShellForce(bifstream& in, int& combination, CSortedIDVector<DShellForce>& table) {
  combination = 0;
  table.RemoveAll();
  auto stop = [&] {
    in.Close();
    return fail(table);
  };
  if (!m_bound) return 0;
  ShellFile f(in);
  int64_t done = 0;
  if (!in.IsOpen()) {
    if (!f.header(FileName("A41"))) return stop();
  } else {
    const int64_t at = in.Tell();
    f.bytes = file_bytes(FileName("A41"));
    if (!f.layout() || f.run <= 0 || at < kData || (at - kData) % f.run != 0) return stop();
    done = (at - kData) / f.run;
    if (!in.Seek(at, 0)) return stop();
  }
  if (done >= f.combinations || !f.combination(table)) return stop();
  combination = static_cast<int>(done + 1);
  return 1;
}
