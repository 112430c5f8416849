// sparse: out-of-core supernodal L·D·Lᵀ solver on the symbolic data of NAME.IAX.
//
// Usage (a module that carries the solver; sizes come from control words 42 to 50):
//
//   kavel::solver::SparseState st;             // the solver's module-wide values
//   st.neq = ...; st.ns = cw42; st.w43 = cw43; ... st.w50 = cw50; st.solve_length = int6;
//   st.io = &files;                            // block and pattern files by unit (SolverFiles)
//   kavel::solver::SparseArrays arr(st);       // the ten arrays (or point st's arrays into a pool)
//   kavel::solver::symbolic_io(st, iax_path);  // NAME.IAX into BLK, LINK, SUPER, IA, IU
//   kavel::solver::build_permutation(st);      // PERMS and INVPN
//   st.blocks_in_core = C; st.slots = S;       // 1..30 each (the resident table has 30 entries)
//   std::vector<int32_t> ints(2 * (C + 1) * w45); std::vector<double> reals((C + 1) * w46);
//   kavel::solver::sparse_factor(st, ints.data(), reals.data(), mass, shift);
//   kavel::solver::sparse_solve(st, 1, B, ints.data(), reals.data(), nrhs, 0);  // B in solver order
//
// For a static solve in one call see static_solve.h. All counts follow the job files: 1-based
// supernodes, rows 0..NS of SUPER/IU/IA stored column-major (column 2 starts at NS+1).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "solver/big_alloc.h"

namespace kavel::solver {

// Access to the solver's direct files by unit. A block record is W45 int32 then W46 doubles;
// a pattern record is W44 int32. read takes the first `bytes` bytes of a record, write stores a
// record from its start. Each call returns false when the transfer fails (record beyond the end
// of the file, I/O error).
class SolverIO {
 public:
  virtual ~SolverIO() = default;
  virtual bool read(int unit, int64_t record, void* data, int64_t bytes) = 0;
  virtual bool write(int unit, int64_t record, const void* data, int64_t bytes) = 0;
  // Work that readies records first..first+count-1 of `unit` to take `bytes` bytes each (of a
  // write_parts, its head and tail), so that their writes land on storage already in memory: fresh
  // memory costs a page fault per page on its first use (some seconds per GB on virtual machines).
  // The factorization runs it on helper threads while it computes the reduction block those
  // records will hold. The work comes in pieces, each to be run once, in any order; a store with
  // much to ready gives small ones, so that a thread of the factorization that readies a piece while
  // it waits is soon free for work offered meanwhile. The pieces must not disturb reads and writes of
  // other records made meanwhile, and leave any failure for the write to report. None when the store
  // has nothing to ready. The factorization asks for one record at a time; with a store that takes
  // concurrent writes, pieces may run on several threads at once.
  virtual std::vector<std::function<void()>> reserver(int unit, int64_t first, int64_t count, int64_t bytes);
  // A block record in its two parts, which lie apart in the work area: the first head_bytes bytes
  // (the row list) and the next tail_bytes (the reals). write_parts stores a record of `bytes` bytes:
  // head, tail, then zeros. These go through one staging record and read/write; a store that holds
  // its records in memory copies the parts straight, so that a factorization first touches no
  // staging record (tens of MB of fresh memory).
  virtual bool read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes);
  virtual bool write_parts(int unit, int64_t record, const void* head, int64_t head_bytes, const void* tail,
                           int64_t tail_bytes, int64_t bytes);
  // Whether records 1..last of `unit` may now be written through write_parts from several threads at
  // once, each record by one thread (the call, made from one thread, readies the store for that).
  // The factorization then writes a reduction block's records on all its threads, so that the
  // copy and the first use of their fresh storage are shared out. A store that takes its writes
  // from one thread at a time says no.
  virtual bool concurrent_writes(int unit, int64_t last);

 private:
  std::vector<unsigned char, BigAllocator<unsigned char>> staging_;  // one record, for the parts
};

// Reports of the solver: progress lines, pivot reports and coded messages. The default writes to
// the run's units 6, 10 and 11 and raises coded messages through lib_error (level 2 and 3 stop
// the run with alib::RunStop).
class SolverReports {
 public:
  virtual ~SolverReports() = default;
  virtual void screen(const std::string& line);  // unit 6
  virtual void print(const std::string& line);   // unit 10
  virtual void record(const std::string& line);  // unit 11
  virtual void error(const char* code, int level, const char* english, const char* chinese);
};

// The run's direct files (the service library's units).
class UnitIO : public SolverIO {
 public:
  bool read(int unit, int64_t record, void* data, int64_t bytes) override;
  bool write(int unit, int64_t record, const void* data, int64_t bytes) override;
  // Straight into the two parts: a factored block read back goes from the file into its slot with no
  // staging record between (one copy of the factor, not two).
  bool read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes) override;
  std::vector<std::function<void()>> reserver(int unit, int64_t first, int64_t count, int64_t bytes) override;
};
SolverIO& unit_io();
SolverReports& run_reports();

struct SparseState {
  // Sizes (control words and job record).
  int32_t neq = 0, ns = 0;
  int32_t w43 = 0, w44 = 0, w45 = 0, w46 = 0, w47 = 0, w48 = 0, w49 = 0, w50 = 0;
  int32_t solve_length = 0;  // equations scaled by the solve (job record integer 6)

  // The ten named arrays (pointers into the work array or into SparseArrays).
  double* DIA = nullptr;
  int32_t *INVPN = nullptr, *BLK = nullptr, *SUPER = nullptr, *IU = nullptr, *IA = nullptr;
  int32_t *PERMS = nullptr, *LINKU = nullptr, *LINK = nullptr, *UPD = nullptr;

  // Memory plan and files.
  int32_t blocks_in_core = 1;  // C, factored blocks of one reduction block (capped at 30)
  int32_t slots = 1;           // S, buffer slots of the solve and product (capped at 30)
  int pattern_unit = 1, stiffness_unit = 2, block_unit = 2;
  int64_t block_offset = 0;  // factored block i is record block_offset + i of block_unit
  // Reals from the start of the work area that the caller knows to hold zeros (memory fresh from the
  // system that nothing has written yet): the first reduction block does not clear them again.
  // sparse_factor spends the count: it is 0 again when the factorization returns.
  int64_t zero_reals = 0;
  // Whether the factored blocks go to their records of the block file. A caller that only solves with
  // the factor in hand (nothing reads the records after it) may keep them in memory alone when the
  // whole factor is one reduction block: its blocks then stay in their buffer slots, named by the
  // resident-block table. A factorization by several reduction blocks writes them all the same.
  bool factor_on_file = true;
  // Without factor_on_file, a factorization by several reduction blocks writes the blocks of all but
  // the last (their reals leave memory for the next reduction block's), and the last one's stay in
  // their buffer slots: memory_from is the first factored block held in memory alone (0: every block
  // is on file). The solve reads each earlier block into the area past the slots, which the
  // factorization used for its incoming blocks, so the blocks held alone are never displaced.
  int32_t memory_from = 0;

  // Pivots.
  int pivot_mode = 0;           // 0 record zero pivots, 1 stop at the first, 2 report and stop the run
  double zero_threshold = 8.0;  // figures a pivot may lose
  int32_t zero_count = 0;
  int32_t zero_list[6] = {};
  int32_t resident[30] = {};  // record held by each buffer slot (>0 factored, <0 unfactored, 0 none)

  // Threads of the factorization (0: the environment variable KAVEL_THREADS, else every core).
  // Every count gives the same factor bit for bit; 1 runs the plain serial pass.
  int32_t threads = 0;
  // Idle threads take windows of a large target's rows (the targets of the top separators, where
  // subtrees give no more parallel work): at least share_rows rows and share_work multiply-adds
  // each, and a three-hundredth of that more for each source it visits.
  int32_t share_rows = 512;
  int32_t share_work = 100000;
  // Chains of targets (each the next one's only child, its rows those of the next one and its own
  // diagonal block: the top separators) are factored up to chain_targets at a time (at most 32, as a
  // batch of the serial pass): first the updates by the sources from outside the chain, each over
  // every target of the chain it reaches in one pass, window by window of the first target's rows;
  // then their own rows, target after target, with the chain's own targets as sources; then their
  // rows below in windows of up to chain_rows rows, each window taking every target of the chain in
  // order with those sources. A source's rows of a window are then read from memory once for the
  // chain, not once for each target; every entry still receives its updates in the same order.
  // Chains end where fewer than two of the smallest windows (chain_rows_min rows) lie below them, so
  // near the root they grow shorter rather than leave the root's last targets to one thread;
  // chain_targets 0 factors no chains.
  int32_t chain_targets = 32;
  int32_t chain_rows = 256;
  // A window of a chain takes as many rows, from chain_rows_min to chain_rows, as keep the chain's
  // columns over them within chain_cache_bytes (0: the second-level cache of the processor it runs
  // on), where they stay while the sources pass; fewer than chain_rows_min, down to a quarter of
  // them, where those rows would take more than chain_share_bytes (0: twice the second-level cache).
  // Every window size gives the same factor. The cap is below what the cache would hold for a
  // chain of 192 columns: near the root, where the rows below are few, more windows keep more
  // threads busy, and a window of 256 rows still reads each source row once for the chain.
  int32_t chain_rows_min = 64;
  int64_t chain_cache_bytes = 0;
  int64_t chain_share_bytes = 0;
  // A chain's own rows, target after target, are the path every thread near the root waits on: a
  // target's own rows are cut into row ranges of chain_split_rows rows or more and chain_split_work
  // multiply-adds or more each, which idle threads update beside the chain's thread (each range
  // with every source in the target's order, so every entry still receives its updates in that
  // order). chain_split_rows 0 keeps them on the chain's thread.
  int32_t chain_split_rows = 32;
  int32_t chain_split_work = 200000;
  // On one thread, chains of targets are updated in batches of up to batch_targets targets (at most
  // 32, 1 or less none; see SerialPass in worker.inc): a source row read from memory serves every
  // column of the batch. A batch takes its sources window by window of its rows, each window of
  // every target within batch_cache_bytes (0: four times the second-level cache), at least 8 rows.
  // Every batch length and window size gives the same factor.
  int32_t batch_targets = 32;
  int64_t batch_cache_bytes = 0;
  // Storage of a reduction block's factored records is readied beside its factorization (see
  // SolverIO::reserver) when the records take at least this many bytes together.
  int64_t reserve_bytes = int64_t(16) << 20;
  // The steps around the factorization of a reduction block (checking its row lists, adding the
  // stiffness into its trapezoids, moving its blocks into their buffer slots) are shared out over
  // the threads in pieces of at least piece_reals reals (with the row-list entries, for the
  // assembly). Every piece size gives the same bytes.
  int64_t piece_reals = int64_t(1) << 15;
  int32_t parallel_blocks = 0;  // reduction blocks the last factorization ran on several threads
  int32_t shared_targets = 0;   // targets of the last factorization whose rows were shared out
  int32_t chained_targets = 0;  // targets of the last factorization factored in chains
  int32_t split_ranges = 0;     // row ranges of chains' own rows the last factorization's helpers took
  int32_t outer_passes = 0;     // passes of sources from outside chains the last factorization made in windows
  // Update coefficients of the passes of batches and chains the last factorization made (a making:
  // one pass's, for one window or for all of them) and the target columns they covered: the
  // parallel pass makes a chain's passes' coefficients once, never more than the serial pass.
  int64_t coefficient_makings = 0, coefficient_columns = 0;
  // Wall seconds of the last factorization by phase: reading row lists and stiffness and adding it
  // into the trapezoids; updates from factored blocks of earlier reduction blocks (with their
  // reads); the in-core factorization of each reduction block; writing the factored blocks.
  struct PhaseSeconds {
    double assemble = 0, earlier = 0, factor = 0, write = 0;
  } phase_seconds;
  // Thread seconds of the last factorization's in-core passes on several threads, summed over the
  // threads, by what they were doing: targets taken one at a time (their updates, diagonal blocks
  // and hand-over to the next target, rows not shared out); the own rows of chains; windows of the
  // chains' rows below; the preparation parts and windows of targets shared out; waiting (for the
  // items of a target in other threads' hands, for a target to be offered, for the pass to end).
  // Their sum over the passes' wall time is the threads the passes kept busy.
  struct ThreadSeconds {
    double targets = 0, chain_own = 0, chain_windows = 0, shared = 0, waiting = 0;
  } thread_seconds;

  SolverIO* io = &unit_io();
  SolverReports* reports = &run_reports();
  std::vector<unsigned char> staging;  // the row list of a record on its way to or from a buffer slot
  // Work areas of the factorization's threads (row maps, source lists, stretches, coefficients),
  // kept from one reduction block and factorization to the next; made by the kernel set that uses
  // them (parallel_areas_kind names it).
  std::shared_ptr<void> parallel_areas;
  const void* parallel_areas_kind = nullptr;
  // Plans of the solve on several threads, one for each factored block (made on the first solve,
  // kept for the next ones; see sparse_solve).
  std::shared_ptr<void> solve_plans;
  // The solve takes a factored block on the factorization's threads when the block's reals times the
  // columns solved reach solve_parallel_work (and its groups are twice the threads or more); every
  // block and thread count gives the same solution bit for bit. parallel_solve_blocks counts the
  // blocks of the last solve so taken.
  int64_t solve_parallel_work = int64_t(1) << 18;
  int32_t parallel_solve_blocks = 0;
  // A solve of at least this many columns (0: none) may also deal its columns to the threads, each
  // thread solving its share (see sparse_solve).
  int32_t solve_split_columns = 2;

  int32_t block_total() const { return w47 + w48 + w49 + w50; }
  int32_t super1(int s) const { return SUPER[s]; }
  int32_t super2(int s) const { return SUPER[ns + 1 + s]; }
};

// Entry k (1-based) of the block table, and the supernode before the run that entry k ends.
inline int blk(const SparseState& st, int k) { return st.BLK[k - 1]; }
inline int blk_before(const SparseState& st, int k) { return k <= 1 ? 0 : st.BLK[k - 2] % st.ns; }

// Owned storage for the ten arrays, for callers without a memory pool.
class SparseArrays {
 public:
  explicit SparseArrays(SparseState& st);

 private:
  std::vector<double> dia_;
  std::vector<int32_t> invpn_, blk_, super_, iu_, ia_, perms_, linku_, link_, upd_;
};

// Set-up and symbolic data.
// Sizes from the job record: neq (integer 5), solve length (integer 6), control words 42 to 50.
void sizes_from_job_record(SparseState& st);
// Defines the ten named arrays in the work array (placed from the high end; DIA, INVPN, BLK, SUPER
// and IU in group XL, the rest in XX), reads NAME.IAX and builds INVPN and PERMS.
void sparse_setup(SparseState& st);
// Points the state at the named arrays again (after the pool has moved them).
void locate_arrays(SparseState& st);
// Reads NAME.IAX (unit 14) and hands its records to load_symbolic.
void symbolic_io(SparseState& st);
// Takes the four records of NAME.IAX (LINK; SUPER; the four counts and BLK; IA and IU), checks
// their lengths against the sizes held before and every invariant the solver relies on, and
// stops with the coded message SOLVE-25X when one fails.
void load_symbolic(SparseState& st, const std::vector<int32_t>& rec1, const std::vector<int32_t>& rec2,
                   const std::vector<int32_t>& rec3, const std::vector<int32_t>& rec4);
void build_permutation(SparseState& st);
void mark_contiguous_rows(int32_t* area, const int32_t* counts, int a, int b, int ns);
// The same over supernodes lo+1..hi of an area whose entries start with supernode a+1's (a <= lo):
// each supernode's marks depend on its own list alone, so ranges may be marked side by side.
void mark_contiguous_range(int32_t* area, const int32_t* counts, int a, int lo, int hi);

// Block files.
void stiffness_block_io(SparseState& st, int unit, int direction, int64_t record, int32_t* ints, double* reals);
// Writes factored block `record` of the block unit: its `entries` row-list entries and `count`
// reals, the rest of the record zero (what lay beyond the block in the work area never reaches the
// file, so a record depends on its block alone).
void factored_block_write(SparseState& st, int64_t record, const int32_t* ints, const double* reals, int64_t entries,
                          int64_t count);
// The same write with the row list staged in `staging` (one per writing thread); false when the
// store refuses it (the caller reports SOLVE-26X).
bool write_factored_record(SparseState& st, std::vector<unsigned char>& staging, int64_t record, const int32_t* ints,
                           const double* reals, int64_t entries, int64_t count);
// Reads the row lists of supernodes a+1..b into the work area (unchecked: see check_row_lists).
void read_row_lists(SparseState& st, int32_t* area, int a, int b);

// Threads a factorization of `st` runs with: st.threads when positive, else KAVEL_THREADS when
// it holds a positive count, else the processor's cores.
int factor_threads(const SparseState& st);

// Factorization of K + shift·diag(mass) (mass read only when shift != 0).
void sparse_factor(SparseState& st, int32_t* ints, double* reals, const double* mass, double shift);

// Solve K·X = B in place for n columns of length neq in the solver order.
// mode 2: forward reduction only; 3: back substitution only; other: full solve.
void sparse_solve(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode);

// Y += K·X for nv columns, K the unfactored stiffness of the stiffness unit.
void sparse_multiply(SparseState& st, int first, const double* X, double* Y, int32_t* ints, double* reals, int nv);

// Instruction set the numeric kernels run with ("avx512", "avx2" or "base"), and a switch to another
// set (false when the processor lacks it; null or "" goes back to the best set).
const char* kernel_isa();
bool use_kernels(const char* isa);

}  // namespace kavel::solver
