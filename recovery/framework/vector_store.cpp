// recovery/framework/vector_store: displacement vectors of a recovery run, in core or by element blocks
#include "framework/vector_store.h"

#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/system_record.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/services.h"

namespace kavel::recovery {

namespace {
// Plans where the displacement vectors lie in the caller's work array, fills them from the vector
// files and multiplies element matrices by them. Planning fixes V, BUF, MAP and the row count;
// reading then walks the vector files kind by kind through one visitor. Out of core, a read first
// scans the read-ahead file to build MAP, and it has to be repeated whenever block_starts reports
// a new block. The products look up rows through that map, so they hold for elements of the block
// last read.
inline int64_t even_words(int64_t n) { return (n + 1) / 2 * 2; }

[[noreturn]] void vector_read_error() {
  coded_stop(2, "FORCES-01", "File error in reading displacement vector", "在读位移文件时发生错误");
}

// Vector files: with a vector length other than neq the one-letter extensions hold them.
const char* file_of_kind(int kind) {
  const bool alt = alib::job_record().int6 != alib::job_record().int5;
  switch (kind) {
    case 0: return alt ? "D" : "DIS";
    case 1: return alt ? "V" : "VEC";
    default: return alt ? "R" : "RES";
  }
}

constexpr int VUNIT = 14;
}  // namespace

const char* response_file() { return file_of_kind(2); }

namespace {

// Calls f(column, record) for every vector, kind by kind, with the kind's file open.
template <class F>
void for_each_vector(const VectorStore& vs, const CombinationState& cs, F&& f) {
  // Columns follow one another by kind. With nvs=2, nvm=3, nvsup=1, nvstep=1 the first columns are
  // 0, 2, 5 and 6. The last two kinds share the response file.
  const int first[4] = {0, cs.nvs, cs.nvs + cs.nvm, cs.nvs + cs.nvm + cs.nvsup};
  const int count[4] = {cs.nvs, cs.nvm, cs.nvsup, cs.nvstep};
  const int kindfile[4] = {0, 1, 2, 2};
  for (int k = 0; k < 4; ++k) {
    // A kind without vectors must not open its file, which the job need not have written.
    if (count[k] == 0) continue;
    alib::open_direct_file(VUNIT, file_of_kind(kindfile[k]), 2, 0, 0, 0, vs.neq + 1, 0);
    for (int j = first[k]; j < first[k] + count[k]; ++j) f(j, cs.VLIST[j]);
    alib::close_unit(VUNIT);
  }
}
}  // namespace

void split_combination_storage(VectorStore& vs, int32_t* work, int64_t F, int64_t size, int nv, int neq,
                               int64_t elements) {
  // Reals take two words, so an even F keeps V on an 8-byte boundary as long as work itself starts
  // on one.
  F = even_words(F);
  vs.neq = neq;
  vs.nv = nv;
  vs.elements = elements;
  vs.taken = 0;
  const int64_t need = 2LL * neq * nv;
  if (need < size - F) {
    vs.out_of_core = 0;
    vs.rows = neq;
    vs.V = reinterpret_cast<double*>(work + F);
    vs.BUF = nullptr;
    vs.MAP = nullptr;
    vs.next_free = F + need;
    return;
  }
  vs.out_of_core = 1;
  // With a single vector the divisor below would be zero; asking for one word more than there is
  // forces the storage stop first.
  if (nv < 2) check_storage(size + 1, size);
  // Only nv-1 columns are charged, since the last lies under BUF. With size=10000, F=0, neq=1000,
  // nv=6: (10000-1000-2000)/10 = 700 rows, BUF at word 7000, MAP at 9000, next_free 10000.
  int64_t rows = (size - F - even_words(neq) - 2LL * neq) / (2LL * nv - 2);
  // No room for even one row: full columns push next_free beyond size, so check_storage below ends
  // the run.
  if (rows < 1) rows = neq;
  if (rows > neq) rows = neq;
  vs.rows = static_cast<int>(rows);
  const int64_t buf = F + 2 * rows * (nv - 1);
  const int64_t map = buf + 2LL * neq;
  vs.next_free = map + even_words(neq);
  check_storage(vs.next_free, size);
  vs.V = reinterpret_cast<double*>(work + F);
  vs.BUF = reinterpret_cast<double*>(work + buf);
  vs.MAP = work + map;
}

void read_displacement_vectors(VectorStore& vs, const CombinationState& cs) {
  const std::size_t bytes = 8u * static_cast<std::size_t>(vs.neq);
  if (!vs.out_of_core) {
    for_each_vector(vs, cs, [&](int j, int rec) {
      if (!alib::read_direct_raw(VUNIT, rec, vs.V + static_cast<int64_t>(j) * vs.rows, bytes)) vector_read_error();
    });
    return;
  }
  // 1. mark the equations of the next block's elements
  for (int q = 0; q < vs.neq; ++q) vs.MAP[q] = 0;
  int marked = 0;
  int inBlock = 0;
  alib::RecordIn rec;
  alib::ReadAheadRecord ra;
  std::vector<int32_t> fresh;
  // The scan goes on from where the last block ended, and taken becomes the index of the element
  // that starts the next block.
  while (vs.taken < vs.elements && marked < vs.rows) {
    if (!alib::read_fields(vs.kunit, rec, ra)) vector_read_error();
    fresh.clear();
    for (int32_t q : ra.eq) {
      if (q > vs.neq) vector_read_error();
      if (q > 0 && vs.MAP[q - 1] == 0) {
        // The mark keeps an equation that occurs twice in one element from being counted twice.
        vs.MAP[q - 1] = -1;  // provisional mark of this element
        fresh.push_back(q);
      }
    }
    if (marked + static_cast<int>(fresh.size()) > vs.rows) {
      for (int32_t q : fresh) vs.MAP[q - 1] = 0;
      // An element that alone needs more rows than a block holds would be stepped back for ever.
      if (inBlock == 0)
        coded_stop(2, "FORCES-02", "Element has more equations than an out-of-core block holds; enlarge the work array",
                   "单元的方程数超过分块容量，请加大工作数组");
      // Only the element's first record has been read, so one step back lets the next block begin
      // with it; taken has not counted it yet.
      if (!alib::backspace_unit(vs.kunit)) vector_read_error();
      break;
    }
    for (int32_t q : fresh) vs.MAP[q - 1] = 1;
    marked += static_cast<int>(fresh.size());
    ++inBlock;
    ++vs.taken;
    // The code tells how many records still belong to this element; they are passed over so that
    // the next read meets an element's first record.
    int further = ra.code <= 1 ? 2 : (ra.code == 2 ? 1 : 0);
    for (int k = 0; k < further; ++k)
      if (!alib::skip_record(vs.kunit)) vector_read_error();
  }
  // 2. rows in rising equation order
  int r = 0;
  // If equations 2 and 5 are marked, they get rows 1 and 2.
  for (int q = 0; q < vs.neq; ++q)
    if (vs.MAP[q]) vs.MAP[q] = ++r;
  // 3. the held rows of every vector
  for_each_vector(vs, cs, [&](int j, int recno) {
    // Each read fills all neq places of BUF and so overwrites the last column. That column must
    // therefore be loaded last, which the rising column order of for_each_vector ensures.
    if (!alib::read_direct_raw(VUNIT, recno, vs.BUF, bytes)) vector_read_error();
    double* col = vs.V + static_cast<int64_t>(j) * vs.rows;
    for (int q = 0; q < vs.neq; ++q)
      if (vs.MAP[q] > 0) col[vs.MAP[q] - 1] = vs.BUF[q];
  });
}

// Adds to results without clearing them, so the caller sets the starting values. One equation is
// taken at a time across all vectors, stepping by rows from column to column.
void apply_stress_matrix(const VectorStore& vs, int ld, int ncomp, int m, const int32_t* eqs, const double* S,
                         double* results) {
  for (int j = 0; j < m; ++j) {
    int q = vs.row(eqs[j]);
    if (q <= 0) continue;
    const double* s = S + static_cast<int64_t>(j) * ld;
    const double* d = vs.V + (q - 1);
    for (int v = 0; v < vs.nv; ++v) {
      const double dv = d[static_cast<int64_t>(v) * vs.rows];
      if (dv == 0.0) continue;
      double* r = results + static_cast<int64_t>(v) * ld;
      for (int k = 0; k < ncomp; ++k) r[k] += dv * s[k];
    }
  }
}

void plan_vector_store(VectorStore& vs, int32_t* work, int64_t F, int64_t size, int nv, int neq, int64_t elements,
                       int kunit, const std::string& kfile) {
  split_combination_storage(vs, work, F, size, nv, neq, elements);
  if (vs.out_of_core) {
    vs.kunit = kunit;
    alib::open_job_file(kunit, kfile, 2);
  }
}

void element_vector_results(const VectorStore& vs, const CombinationState& cs, int rows, int nstat, int m,
                            const int32_t* eqs, const double* S, const double* SL, double* results) {
  // Clearing also covers the nseis columns behind the vectors, which nothing here fills. The held
  // values are copied before the product is added, because the copy overwrites its column.
  std::fill(results, results + static_cast<std::ptrdiff_t>(rows) * (cs.nv + cs.nseis), 0.0);
  for (int c = 0; c < cs.nvs; ++c) {
    const int L = cs.VLIST[c];
    if (L >= 1 && L <= nstat)
      std::memcpy(&results[static_cast<std::size_t>(c) * rows], &SL[static_cast<std::size_t>(L - 1) * rows], 8u * rows);
  }
  apply_stress_matrix(vs, rows, rows, m, eqs, S, results);
}

}  // namespace kavel::recovery
