// sparse_setup: symbolic data of the solver, equation maps, run counts, block and pattern records.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <analysislib/job_counts.h>
#include <analysislib/job_files.h>
#include <analysislib/memory_pool.h>
#include <analysislib/messages.h>
#include <analysislib/solver_files.h>
#include <analysislib/system_record.h>

#include "solver/sparse.h"
#include "solver/worker.h"

namespace kavel::solver {

namespace {

constexpr const char* kIoCode = "SOLVE-26X";  // a file fault: apart from SOLVE-24X, an empty mass matrix
constexpr const char* kIoEn = "Sparse Stiffness Direct File I/O Error";
constexpr const char* kIoZh = "稀疏刚度直接文件 I/O 出错";
constexpr const char* kDataEn = "Sparse Solver Symbolic Data Error";
constexpr const char* kDataZh = "稀疏求解器符号数据出错";

// Puts the detail on the screen and in the print file, then raises the coded error at level 2. The
// checks in load_symbolic and check_list go on to index with the values they have just tested, so
// they count on that error not returning.
void bad_data(SparseState& st, const std::string& what) {
  st.reports->screen(" *** " + what);
  st.reports->print(" *** " + what);
  st.reports->error("SOLVE-25X", 2, kDataEn, kDataZh);
}

// Each run of a block-table list must end in ascending order at NS and fit its capacities.
void check_list(SparseState& st, const char* name, int from, int count, const int32_t* counts, long cap1, long cap2) {
  // The list holds the last supernode of each block, so a block covers prev + 1 to e. With NS = 5
  // the list 2, 5 means blocks 1 to 2 and 3 to 5, while 2, 4 fails the test after the loop.
  const int ns = st.ns;
  int prev = 0;
  for (int k = 0; k < count; ++k) {
    const int e = st.BLK[from + k];
    if (e <= prev || e > ns) bad_data(st, std::string(name) + " block list out of order");
    // The counts are running totals kept in two columns of NS + 1 words, so one subtraction gives
    // a block's entries. The second column is held to cap2, and a negative cap2 turns that test
    // off.
    const long n1 = long(counts[e]) - counts[prev];
    const long n2 = long(counts[ns + 1 + e]) - counts[ns + 1 + prev];
    if (n1 > cap1 || (cap2 >= 0 && n2 > cap2)) bad_data(st, std::string(name) + " block exceeds its record");
    prev = e;
  }
  if (prev != ns) bad_data(st, std::string(name) + " block list does not end at the last supernode");
}

}  // namespace

void SolverReports::screen(const std::string& line) { alib::put_line(alib::kScreen, line); }
void SolverReports::print(const std::string& line) { alib::put_line(alib::kPrintUnit, line); }
void SolverReports::record(const std::string& line) { alib::put_line(alib::kRunRecordUnit, line); }
void SolverReports::error(const char* code, int level, const char* english, const char* chinese) {
  alib::lib_error(level, code, english, chinese);
}

bool UnitIO::read(int unit, int64_t record, void* data, int64_t bytes) {
  return alib::read_direct_raw(unit, record, data, size_t(bytes));
}
bool UnitIO::read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes) {
  // The lengths are cast to size_t below, where a negative one would turn into a huge count.
  if (head_bytes < 0 || tail_bytes < 0) return false;
  return alib::read_direct_parts(unit, record, head, size_t(head_bytes), tail, size_t(tail_bytes));
}
bool UnitIO::write(int unit, int64_t record, const void* data, int64_t bytes) {
  return alib::write_direct_raw(unit, record, data, size_t(bytes));
}

// The default offers no pieces of work for reserving space; a store that can extend its file
// overrides this.
std::vector<std::function<void()>> SolverIO::reserver(int, int64_t, int64_t, int64_t) { return {}; }

// Fallback for a store that reads only whole buffers: head and tail lie back to back in the
// record, so one read into staging_ is split in two. If the read fails, neither destination has
// been touched.
bool SolverIO::read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes) {
  if (head_bytes < 0 || tail_bytes < 0) return false;
  staging_.resize(size_t(head_bytes + tail_bytes));
  if (!read(unit, record, staging_.data(), head_bytes + tail_bytes)) return false;
  std::memcpy(head, staging_.data(), size_t(head_bytes));
  std::memcpy(tail, staging_.data() + head_bytes, size_t(tail_bytes));
  return true;
}

// Joins head and tail into one record of exactly the given length and zeroes what is left, so no
// bytes of an earlier, longer use of staging_ reach the file. With a head of 8, a tail of 16 and a
// record of 40 bytes, the last 16 are zero. Parts longer than the record are refused before
// anything is copied.
bool SolverIO::write_parts(int unit, int64_t record, const void* head, int64_t head_bytes, const void* tail,
                           int64_t tail_bytes, int64_t bytes) {
  if (head_bytes < 0 || tail_bytes < 0 || head_bytes + tail_bytes > bytes) return false;
  staging_.resize(size_t(bytes));
  unsigned char* buf = staging_.data();
  std::memcpy(buf, head, size_t(head_bytes));
  std::memcpy(buf + head_bytes, tail, size_t(tail_bytes));
  std::memset(buf + head_bytes + tail_bytes, 0, size_t(bytes - head_bytes - tail_bytes));
  return write(unit, record, buf, bytes);
}

// The cautious default: a store must override this before its records may be written concurrently.
bool SolverIO::concurrent_writes(int, int64_t) { return false; }

std::vector<std::function<void()>> UnitIO::reserver(int unit, int64_t first, int64_t count, int64_t) {
  std::vector<std::function<void()>> pieces;
  // The library can hand back an empty function, in which case the list stays empty and the caller
  // has nothing to run.
  if (std::function<void()> extend = alib::direct_extender(unit, first, count)) pieces.push_back(std::move(extend));
  return pieces;
}

SolverIO& unit_io() {
  static UnitIO io;
  return io;
}
SolverReports& run_reports() {
  static SolverReports r;
  return r;
}

// Fills the sizes that every allocation and check below is based on, so it has to run before
// sparse_setup or the SparseArrays constructor.
void sizes_from_job_record(SparseState& st) {
  const alib::JobRecord& r = alib::job_record();
  st.neq = r.int5;
  st.solve_length = r.int6;
  st.ns = alib::get_cw42();
  st.w43 = alib::get_cw43();
  st.w44 = alib::get_cw44();
  st.w45 = alib::get_cw45();
  st.w46 = alib::get_cw46();
  st.w47 = alib::get_cw47();
  st.w48 = alib::get_cw48();
  st.w49 = alib::get_cw49();
  st.w50 = alib::get_cw50();
  // The words size the solver's arrays (2 (NS + 1) entries, the block table's runs) and enter sums of
  // counts: a damaged record stops here rather than wrapping around in 32 bits.
  alib::checked_total("SOLVE-25X", "Supernodes And Block Runs (Control Words 42, 47 To 50)",
                      {2 * (int64_t{st.ns} + 1), st.w47, st.w48, st.w49, st.w50});
  // Zero passes this test but is refused later by load_symbolic, which wants at least 1.
  alib::checked_count("SOLVE-25X", "Elimination Limit (Control Word 43)", st.w43, 0, st.ns);
  alib::checked_count("SOLVE-25X", "Pattern Record Length (Control Word 44)", st.w44, 0, alib::kMaxCount);
  alib::checked_total("SOLVE-25X", "Block Record Words (Control Words 45, 46)",
                      {2 * int64_t{st.w45}, 2 * int64_t{st.w46}});
}

namespace {
struct ArrayDef {
  const char* name;
  const char* group;
  int32_t type;
};
// The order of this table is a contract: dims in sparse_setup and the at[] slots in locate_arrays
// use the same index. A new or moved array has to change in all three places, and its type here
// must match the cast there.
constexpr ArrayDef kArrays[10] = {{"DIA", "XL", alib::kReal},  {"INVPN", "XL", alib::kInt}, {"BLK", "XL", alib::kInt},
                                  {"SUPER", "XL", alib::kInt}, {"IU", "XL", alib::kInt},    {"IA", "XX", alib::kInt},
                                  {"PERMS", "XX", alib::kInt}, {"LINKU", "XX", alib::kInt}, {"LINK", "XX", alib::kInt},
                                  {"UPD", "XX", alib::kInt}};
}  // namespace

// Looks the ten arrays up in the memory pool by name and group and stores their addresses in the
// state. They must already be defined; the pool keeps the storage and the state only points into
// it.
void locate_arrays(SparseState& st) {
  void* at[10];
  for (int k = 0; k < 10; ++k) {
    int32_t p = alib::mp_locate(kArrays[k].name, kArrays[k].group);
    if (p < 1) p = 1;  // an empty array: any valid word will do, nothing is read
    at[k] =
        kArrays[k].type == alib::kReal ? static_cast<void*>(alib::mp_reals(p)) : static_cast<void*>(alib::mp_ints(p));
  }
  st.DIA = static_cast<double*>(at[0]);
  st.INVPN = static_cast<int32_t*>(at[1]);
  st.BLK = static_cast<int32_t*>(at[2]);
  st.SUPER = static_cast<int32_t*>(at[3]);
  st.IU = static_cast<int32_t*>(at[4]);
  st.IA = static_cast<int32_t*>(at[5]);
  st.PERMS = static_cast<int32_t*>(at[6]);
  st.LINKU = static_cast<int32_t*>(at[7]);
  st.LINK = static_cast<int32_t*>(at[8]);
  st.UPD = static_cast<int32_t*>(at[9]);
}

// Sets up the solver on the memory pool in a fixed order. The arrays are defined from the control
// words, then located, because load_symbolic copies straight through the pointers. The permutation
// comes last since it is built from the loaded LINK and SUPER.
void sparse_setup(SparseState& st) {
  // One row for each entry of kArrays, in the same order. A second dimension of 0 marks a plain
  // vector; 2 marks two columns, and the code reaches the second column by adding the row count to
  // the index.
  const int32_t dims[10][2] = {{st.neq, 0},    {st.neq, 0}, {st.block_total(), 0}, {st.ns + 1, 2}, {st.ns + 1, 2},
                               {st.ns + 1, 2}, {st.ns, 0},  {st.w48, 0},           {st.ns, 0},     {st.ns, 2}};
  for (int k = 0; k < 10; ++k)
    alib::mp_define(kArrays[k].name, kArrays[k].group, std::max(dims[k][0], 0), dims[k][1], 0, kArrays[k].type,
                    alib::mpDn);
  locate_arrays(st);
  symbolic_io(st);
  build_permutation(st);
}

void symbolic_io(SparseState& st) {
  // The records are read through the file's one field list, each of exactly the length the control
  // words give; a missing or mis-sized record is left empty with those after it, and load_symbolic
  // refuses the short data with the coded message.
  alib::IaxRecords iax;
  alib::open_job_file(14, "IAX", 2);
  alib::read_iax_records(14, iax, {std::max(st.ns, 0), std::max(st.block_total(), 0)});
  alib::close_unit(14);
  load_symbolic(st, iax.rec1, iax.rec2, iax.rec3, iax.rec4);
  // The counts of the file replace control words 47 to 50 (load_symbolic has checked they agree).
}

// Holds the same ten arrays in vectors instead of the memory pool, for use with load_symbolic
// directly. The sizes in the state must be set first, and the state's pointers are good only while
// this object lives. Most lengths are raised to at least 1 so that data() gives a usable address.
SparseArrays::SparseArrays(SparseState& st)
    : dia_(std::max(st.neq, 1)),
      invpn_(std::max(st.neq, 1)),
      blk_(std::max(st.block_total(), 1)),
      super_(2 * (st.ns + 1)),
      iu_(2 * (st.ns + 1)),
      ia_(2 * (st.ns + 1)),
      perms_(std::max(st.ns, 1)),
      linku_(std::max(st.w48, 1)),
      link_(std::max(st.ns, 1)),
      upd_(2 * std::max(st.ns, 1)) {
  st.DIA = dia_.data();
  st.INVPN = invpn_.data();
  st.BLK = blk_.data();
  st.SUPER = super_.data();
  st.IU = iu_.data();
  st.IA = ia_.data();
  st.PERMS = perms_.data();
  st.LINKU = linku_.data();
  st.LINK = link_.data();
  st.UPD = upd_.data();
}

namespace {
// Picks the widest kernel set the processor can run. AVX2 also needs FMA, and AVX-512 needs all
// four listed extensions on top of both, so a processor with only some of them falls back to the
// AVX2 set. Other architectures get the base set.
const Worker* best_worker() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return &avx512::worker;
  if (avx2) return &avx2::worker;
#endif
  return &base::worker;
}
const Worker* chosen_worker = nullptr;
}  // namespace

// The choice is made on the first call and kept until use_kernels changes it.
const Worker& worker() {
  if (!chosen_worker) chosen_worker = best_worker();
  return *chosen_worker;
}

// Forces a kernel set by name; null or an empty name returns to the automatic choice. A set the
// processor cannot run, or an unknown name, gives false and leaves the current choice alone.
// "avx2" is accepted on an AVX-512 machine as well, since the test only rules out the base set.
bool use_kernels(const char* isa) {
  const std::string want = isa ? isa : "";
  if (want.empty())
    chosen_worker = best_worker();
  else if (want == "base")
    chosen_worker = &base::worker;
  else if (want == "avx2" && best_worker() != &base::worker)
    chosen_worker = &avx2::worker;
  else if (want == "avx512" && best_worker() == &avx512::worker)
    chosen_worker = &avx512::worker;
  else
    return false;
  return true;
}

const char* kernel_isa() { return worker().name; }

// Takes the four symbolic records, copies them into the state's arrays and proves the relations
// the later code indexes by. Sizes are tested before the copies, so no copy runs past its record;
// the contents are tested afterwards, in place. The tests build on each other: group checks rely
// on the block lists being sound, and those on the supernode counts.
void load_symbolic(SparseState& st, const std::vector<int32_t>& rec1, const std::vector<int32_t>& rec2,
                   const std::vector<int32_t>& rec3, const std::vector<int32_t>& rec4) {
  const int ns = st.ns;
  if (ns < 1 || st.neq < 1) bad_data(st, "no equations");
  if (st.w43 < 1 || st.w43 > ns || st.w44 < 1 || st.w45 < 1 || st.w46 < 1)
    bad_data(st, "control words 43 to 46 out of range");
  const int total = st.block_total();
  // Record 2 holds two columns of NS + 1 words and record 4 holds four; record 3 has four counts
  // ahead of the block table. For NS = 100 that is at least 202 and 404 words. Longer records pass
  // and their surplus is ignored.
  if (long(rec1.size()) < ns || long(rec2.size()) < 2L * (ns + 1) || long(rec3.size()) < 4L + total ||
      long(rec4.size()) < 4L * (ns + 1))
    bad_data(st, "symbolic data shorter than the control words make it");
  if (st.solve_length < 0 || st.solve_length > st.neq) bad_data(st, "solve length exceeds the number of equations");
  // The file gives the pattern counts first (words 49, 50) and then the block counts (47, 48), the
  // same order as the four runs inside BLK.
  if (rec3[0] != st.w49 || rec3[1] != st.w50 || rec3[2] != st.w47 || rec3[3] != st.w48)
    bad_data(st, "block counts differ from control words 47 to 50");
  if (st.w47 < 1 || st.w48 < 1 || st.w49 < 1 || st.w50 < 1) bad_data(st, "empty block list");
  std::copy_n(rec1.begin(), ns, st.LINK);
  std::copy_n(rec2.begin(), 2 * (ns + 1), st.SUPER);
  std::copy_n(rec3.begin() + 4, total, st.BLK);
  std::copy_n(rec4.begin(), 2 * (ns + 1), st.IA);
  std::copy_n(rec4.begin() + 2 * (ns + 1), 2 * (ns + 1), st.IU);

  // LINK is a permutation of the supernodes.
  std::vector<char> seen(ns + 1, 0);
  for (int i = 0; i < ns; ++i) {
    const int s = st.LINK[i];
    // NS values, all within 1 to NS and none repeated, must cover every supernode once.
    if (s < 1 || s > ns || seen[s]) bad_data(st, "supernode order is not a permutation");
    seen[s] = 1;
  }
  // Widths, groups and counts.
  const int32_t *S1 = st.SUPER, *S2 = st.SUPER + ns + 1;
  const int32_t *IA1 = st.IA, *IA2 = st.IA + ns + 1, *IU1 = st.IU, *IU2 = st.IU + ns + 1;
  if (S1[0] != 0 || S1[ns] != st.neq) bad_data(st, "equation counts differ from the number of equations");
  if (IA1[0] != 0 || IA2[0] != 0 || IU1[0] != 0 || IU2[0] != 0) bad_data(st, "row-list counts do not start at 0");
  for (int s = 1; s <= ns; ++s) {
    // Differences of counts read from the file are taken in 64 bits: a damaged count near -2^31
    // must be refused, not overflow.
    const long w = long(S1[s]) - S1[s - 1];
    if (w < 1 || w > 6) bad_data(st, "supernode " + std::to_string(s) + " is not 1 to 6 equations wide");
    for (const int32_t* c : {IA1, IU1}) {
      const long n = long(c[s]) - c[s - 1];
      // A row list names supernodes from s upwards, so it has at most NS - s + 1 entries; the last
      // supernode can list only itself.
      if (n < 1 || n > ns - s + 1) bad_data(st, "row list of supernode " + std::to_string(s) + " has a bad length");
    }
    for (const int32_t* c : {IA2, IU2}) {
      const long n = long(c[s]) - c[s - 1];
      // A supernode w equations wide with m rows stores w * m - w * (w - 1) / 2 reals, and this
      // solves for m. With w = 3 and n = 12, m is (12 + 3) / 3 = 5. A remainder means no such
      // shape exists, and m cannot exceed the equations left from the supernode's first one.
      const long m = (n + w * (w - 1) / 2) / w;
      if (n < 1 || (n + w * (w - 1) / 2) % w != 0 || m < w || m > long(st.neq) - S1[s - 1])
        bad_data(st, "trapezoid of supernode " + std::to_string(s) + " has a bad size");
    }
    // Factoring can add entries to the stiffness pattern but not remove any, so the factor's
    // counts must be at least as large.
    if (long(IA1[s]) - IA1[s - 1] > long(IU1[s]) - IU1[s - 1] || long(IA2[s]) - IA2[s - 1] > long(IU2[s]) - IU2[s - 1])
      bad_data(st, "stiffness of supernode " + std::to_string(s) + " exceeds its factor");
  }
  // Pattern records hold row lists without reals, hence the -1 for the second capacity. Each start
  // offset is the sum of the run lengths before it.
  check_list(st, "stiffness pattern", 0, st.w49, st.IA, st.w44, -1);
  check_list(st, "factor pattern", st.w49, st.w50, st.IU, st.w44, -1);
  check_list(st, "stiffness", st.w49 + st.w50, st.w47, st.IA, st.w45, st.w46);
  check_list(st, "factor", st.w49 + st.w50 + st.w47, st.w48, st.IU, st.w45, st.w46);
  // Update groups: a leader (count g >= 1) followed by g-1 members (count 0), combined width at most
  // 6, inside one factored block and not across the elimination limit.
  const int32_t* FB = st.BLK + st.w49 + st.w50 + st.w47;
  // This index only moves forward along with s. The search for the block holding s must end,
  // because check_list has shown that the last entry is NS.
  int fb = 0;
  for (int s = 1; s <= ns;) {
    const int g = S2[s];
    if (g < 1 || s + g - 1 > ns) bad_data(st, "update group of supernode " + std::to_string(s) + " is broken");
    while (FB[fb] < s) ++fb;
    const int last = s + g - 1;
    if (last > FB[fb] || S1[last] - S1[s - 1] > 6 || (s <= st.w43 && last > st.w43))
      bad_data(st, "update group of supernode " + std::to_string(s) + " is too wide or split");
    // Each member's row list must be one entry shorter than that of the supernode before it, as
    // when a leader has 5 entries and its members 4 and 3. Only the lengths are compared here.
    for (int k = s + 1; k <= last; ++k)
      if (S2[k] != 0 || IU1[k] - IU1[k - 1] != IU1[k - 1] - IU1[k - 2] - 1)
        bad_data(st, "update group of supernode " + std::to_string(s) + " does not nest");
    s = last + 1;
  }
}

// Turns the elimination order in LINK into equation positions. PERMS gives the number of equations
// ahead of each supernode, and INVPN the original equation, from 1, at each position. With widths
// 2, 1, 3 and LINK = 3, 1, 2, PERMS becomes 3, 5, 0 and INVPN becomes 4, 5, 6, 1, 2, 3.
void build_permutation(SparseState& st) {
  int p = 0;
  for (int i = 1; i <= st.ns; ++i) {
    const int s = st.LINK[i - 1];
    st.PERMS[s - 1] = p;
    const int w = st.SUPER[s] - st.SUPER[s - 1];
    for (int k = 1; k <= w; ++k) st.INVPN[p + k - 1] = st.SUPER[s - 1] + k;
    p += w;
  }
}

void mark_contiguous_rows(int32_t* area, const int32_t* counts, int a, int b, int ns) {
  mark_contiguous_range(area, counts, a, a, b);
}

// Marks, beside each row-list entry, how many entries after it continue without a gap. The area
// holds entry and mark in pairs and starts at supernode a + 1, while only the lists of lo + 1 to
// hi are changed, so a block can be handled in separate ranges. A list 4, 5, 6, 9 gets marks 1, 0,
// 0 from its second entry on.
void mark_contiguous_range(int32_t* area, const int32_t* counts, int a, int lo, int hi) {
  const int base = counts[a];
  int prev_end = counts[lo] - base;
  for (int s = lo + 1; s <= hi; ++s) {
    const int end = counts[s] - base;  // entries prev_end+1 .. end (from 1)
    area[2 * (end - 1) + 1] = 0;
    // Runs backwards because each mark is built from the one after it. It stops at the second
    // entry, so the first entry's mark stays as it was unless the list has just one entry, which
    // gets 0 above.
    for (int k = end - 1; k >= prev_end + 2; --k) {
      area[2 * (k - 1) + 1] = area[2 * (k - 1)] + 1 == area[2 * k] ? area[2 * k + 1] + 1 : 0;
    }
    prev_end = end;
  }
}

// Direction 1 writes a block and 2 reads it; other values do nothing. The full capacity is moved
// whatever the block really holds: W45 row entries of 4 bytes, then W46 reals of 8. Contiguity
// marks are not stored, so after a read they have to be set again.
void stiffness_block_io(SparseState& st, int unit, int direction, int64_t record, int32_t* ints, double* reals) {
  if (direction != 1 && direction != 2) return;
  const size_t ib = 4 * size_t(st.w45), rb = 8 * size_t(st.w46);
  // The row list goes through the staging area (the work area keeps each entry beside its contiguity
  // mark), the reals straight between the work area and the store.
  st.staging.resize(ib);
  unsigned char* buf = st.staging.data();
  bool ok;
  if (direction == 1) {
    for (int k = 0; k < st.w45; ++k) std::memcpy(buf + 4 * size_t(k), ints + 2 * size_t(k), 4);
    ok = st.io && st.io->write_parts(unit, record, buf, int64_t(ib), reals, int64_t(rb), int64_t(ib + rb));
  } else {
    ok = st.io && st.io->read_parts(unit, record, buf, int64_t(ib), reals, int64_t(rb));
    // The row entries are unpacked only after a good read, and the mark beside each one is left
    // alone.
    if (ok)
      for (int k = 0; k < st.w45; ++k) std::memcpy(ints + 2 * size_t(k), buf + 4 * size_t(k), 4);
  }
  if (!ok) st.reports->error(kIoCode, 2, kIoEn, kIoZh);
}

// Writes a factored block in the same record layout as stiffness_block_io, but sends only the part
// in use. The caller supplies the staging buffer and gets a result instead of an error message, so
// it can decide where to report a failure.
bool write_factored_record(SparseState& st, std::vector<unsigned char>& staging, int64_t record, const int32_t* ints,
                           const double* reals, int64_t entries, int64_t count) {
  const size_t ib = 4 * size_t(st.w45), rb = 8 * size_t(st.w46);
  entries = std::clamp<int64_t>(entries, 0, st.w45);
  count = std::clamp<int64_t>(count, 0, st.w46);
  staging.resize(ib);
  unsigned char* buf = staging.data();
  for (int64_t k = 0; k < entries; ++k) std::memcpy(buf + 4 * size_t(k), ints + 2 * size_t(k), 4);
  // The buffer may still hold an earlier block, so unused row entries are cleared. With W45 = 4
  // and two entries in use, the last 8 of 16 bytes become zero. The unused reals are covered by
  // giving write_parts the full record length.
  std::memset(buf + 4 * size_t(entries), 0, ib - 4 * size_t(entries));
  return st.io && st.io->write_parts(st.block_unit, record, buf, int64_t(ib), reals, 8 * count, int64_t(ib + rb));
}

void factored_block_write(SparseState& st, int64_t record, const int32_t* ints, const double* reals, int64_t entries,
                          int64_t count) {
  if (!write_factored_record(st, st.staging, record, ints, reals, entries, count))
    st.reports->error(kIoCode, 2, kIoEn, kIoZh);
}

// Gathers the factor row lists of supernodes a + 1 to b, which may span several pattern records.
// With record ends 4, 7, 10, a = 5 and b = 9, it takes supernodes 6 to 7 from the second record
// and 8 to 9 from the third. Only the entries are stored; the marks beside them are not set.
void read_row_lists(SparseState& st, int32_t* area, int a, int b) {
  const int ns = st.ns;
  const int32_t* IU1 = st.IU;
  const int32_t* P = st.BLK + st.w49;  // P[r-1] = BLK(W49 + r)
  int r1 = 1;
  while (r1 < st.w50 && P[r1 - 1] <= a) ++r1;
  int r2 = r1;
  while (r2 < st.w50 && P[r2 - 1] < b) ++r2;
  std::vector<int32_t> rec;
  for (int r = r1; r <= r2; ++r) {
    const int s0 = st.BLK[st.w49 + r - 2] % ns;  // BLK(W49) is NS: 0 for the first record
    const int lo = std::max(s0, a), hi = std::min(int(P[r - 1]), b);
    // The wanted lists may start inside the record, but a read begins at its front, so the leading
    // entries are read and skipped. Nothing beyond hi is read.
    const long skip = IU1[lo] - IU1[s0], count = IU1[hi] - IU1[lo];
    rec.resize(skip + count);
    if (!st.io || !st.io->read(st.pattern_unit, st.w49 + r, rec.data(), int64_t(4 * (skip + count))))
      st.reports->error(kIoCode, 2, kIoEn, kIoZh);
    int32_t* dst = area + 2 * (IU1[lo] - IU1[a]);
    for (long k = 0; k < count; ++k) dst[2 * k] = rec[skip + k];
  }
}

// Checks the row lists of supernodes lo + 1 to hi in an area that starts at a + 1. Returns the
// first bad supernode, or 0 if there is none, and order is set only when one is found. It reports
// nothing itself, which leaves the message to check_row_lists.
int first_bad_row_list(const SparseState& st, const int32_t* area, const int32_t* counts, int a, int lo, int hi,
                       bool* order) {
  const int ns = st.ns;
  const int32_t *S1 = st.SUPER, *C1 = counts, *C2 = counts + ns + 1;
  for (int s = lo + 1; s <= hi; ++s) {
    const int32_t* list = area + 2 * (C1[s - 1] - C1[a]);
    const int n = C1[s] - C1[s - 1];
    // Differences of counts read from the file are taken in 64 bits: a damaged count near -2^31
    // must be refused, not overflow.
    const long w = long(S1[s]) - S1[s - 1];
    long m = 0;
    int prev = s - 1;
    for (int e = 0; e < n; ++e) {
      const int t = list[2 * e];
      // A list must begin with its own supernode and rise strictly up to at most NS. This has to
      // be tested before the widths are looked up, since t is used as an index into S1.
      if ((e == 0 && t != s) || t <= prev || t > ns) {
        *order = true;
        return s;
      }
      m += S1[t] - S1[t - 1];
      prev = t;
    }
    // The rows named by the list must give the stored size of the trapezoid. A supernode 2 wide
    // whose list adds one of width 3 has m = 5, so its count must be 2 * 5 - 1 = 9.
    if (w * m - w * (w - 1) / 2 != C2[s] - C2[s - 1]) {
      *order = false;
      return s;
    }
  }
  return 0;
}

void check_row_lists(SparseState& st, const int32_t* area, const int32_t* counts, int a, int b) {
  bool order = false;
  if (const int s = first_bad_row_list(st, area, counts, a, a, b, &order))
    bad_data(st,
             "row list of supernode " + std::to_string(s) + (order ? " is out of order" : " disagrees with its size"));
}

}  // namespace kavel::solver
