// sparse_factor: out-of-core factorization of K + shift·M by reduction blocks.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <analysislib/run_context.h>

#include "solver/sparse.h"
#include "solver/worker.h"

namespace kavel::solver {

namespace {

inline int width(const SparseState& st, int s) { return st.SUPER[s] - st.SUPER[s - 1]; }

// Lowers `least` to v unless it holds less already (the first of the failures several threads met).
void keep_least(std::atomic<int>& least, int v) {
  for (int k = least.load(); v < k && !least.compare_exchange_weak(k, v);) {
  }
}

// Supernodes from+1..to in at most `pieces` runs of about equal work (their trapezoids' reals and
// row-list entries), each of at least st.piece_reals unless there is less: the runs' bounds.
std::vector<int> supernode_pieces(const SparseState& st, int from, int to, int pieces) {
  const int32_t *IU1 = st.IU, *IU2 = st.IU + st.ns + 1;
  auto work = [&](int s) { return int64_t(IU2[s]) + IU1[s]; };
  const int64_t total = work(to) - work(from);
  const int64_t step = std::max<int64_t>(std::max<int64_t>(st.piece_reals, 1), total / std::max(pieces, 1) + 1);
  std::vector<int> bounds{from};
  for (int s = from + 1; s < to; ++s)
    if (work(s) - work(bounds.back()) >= step) bounds.push_back(s);
  bounds.push_back(to);
  return bounds;
}

// work(lo, hi, worker) over supernodes from+1..to in runs lo+1..hi, on up to `threads` threads (the
// calling thread among them), `worker` the running thread's number below `threads` (for its scratch
// areas). Each run's work may touch only its own supernodes' lists and trapezoids, and raises no
// message (a coded message may stop the run: it is raised on the calling thread only).
template <typename F>
void on_supernode_pieces(const SparseState& st, int from, int to, int threads, F&& work) {
  const std::vector<int> bounds = supernode_pieces(st, from, to, threads < 2 ? 1 : 4 * threads);
  const int n = int(bounds.size()) - 1;
  if (threads < 2 || n < 2) {
    work(from, to, 0);
    return;
  }
  std::atomic<int> next{0}, workers{0};
  alib::on_threads(std::min(threads, n), [&] {
    const int worker = workers.fetch_add(1);
    for (int k; (k = next.fetch_add(1)) < n;) work(bounds[size_t(k)], bounds[size_t(k) + 1], worker);
  });
}

// Checks the row lists of supernodes a+1..b in the work area (as check_row_lists) and marks their
// contiguous rows, on `threads` threads.
void check_and_mark_rows(SparseState& st, int32_t* ints, int a, int b, int threads) {
  std::atomic<int> bad{st.ns + 1};
  on_supernode_pieces(st, a, b, threads, [&](int lo, int hi, int) {
    bool order = false;
    if (const int s = first_bad_row_list(st, ints, st.IU, a, lo, hi, &order)) {
      keep_least(bad, s);
      return;
    }
    mark_contiguous_range(ints, st.IU, a, lo, hi);
  });
  if (bad.load() <= st.ns) check_row_lists(st, ints, st.IU, a, b);  // reports the first
}

// Adds the unfactored stiffness of every block that overlaps supernodes a+1..b into the factor
// trapezoids (row lists and reals from entry/real 0 of the areas), and then each diagonal's
// shift·mass, the assembled diagonal kept in DIA. The stiffness blocks are read one after the other;
// the supernodes of each are assembled on `threads` threads, each trapezoid from its own block's
// entries alone.
void assemble_stiffness(SparseState& st, int32_t* in_ints, double* in_reals, const int32_t* ints, double* reals, int a,
                        int b, const double* mass, double shift, int threads) {
  const int ns = st.ns, base = st.w49 + st.w50;
  const int32_t *IU1 = st.IU, *IU2 = st.IU + ns + 1, *IA1 = st.IA, *IA2 = st.IA + ns + 1;
  int c1 = 1;
  while (c1 < st.w47 && blk(st, base + c1) <= a) ++c1;
  int c2 = c1;
  while (c2 < st.w47 && blk(st, base + c2) < b) ++c2;
  int s0 = blk_before(st, base + c1);
  std::atomic<int> bad_list{ns + 1}, bad_row{ns + 1};
  std::vector<std::vector<int32_t>> maps(size_t(std::max(threads, 1)), std::vector<int32_t>(size_t(ns) + 1));
  for (int j = c1; j <= c2; ++j) {
    const int last = blk(st, base + j);
    const int lo = std::max(s0, a), hi = std::min(last, b);
    stiffness_block_io(st, st.stiffness_unit, 2, j, in_ints, in_reals);
    on_supernode_pieces(st, lo, hi, threads, [&](int plo, int phi, int worker) {
      bool order = false;
      if (const int s = first_bad_row_list(st, in_ints, st.IA, s0, plo, phi, &order)) {
        keep_least(bad_list, s);
        return;
      }
      int32_t* map = maps[size_t(worker)].data();  // row map of the target in hand: its rows' first rows
      for (int t = plo + 1; t <= phi; ++t) {
        const int w = width(st, t);
        const int32_t* flist = ints + 2 * (IU1[t - 1] - IU1[a]);
        const int fn = IU1[t] - IU1[t - 1];
        const int m = (IU2[t] - IU2[t - 1] + w * (w - 1) / 2) / w;
        double* ftrap = reals + (IU2[t - 1] - IU2[a]);
        const int32_t* slist = in_ints + 2 * (IA1[t - 1] - IA1[s0]);
        const int sn = IA1[t] - IA1[t - 1];
        const int mk = (IA2[t] - IA2[t - 1] + w * (w - 1) / 2) / w;
        const double* strap = in_reals + (IA2[t - 1] - IA2[s0]);
        int run = w;
        for (int e = 2; e <= fn; ++e) {
          const int u = flist[2 * (e - 1)];
          map[u] = run;
          run += width(st, u);
        }
        // Each stiffness block row must be one of the factor's: both lists ascend, so one merge
        // walk finds them all.
        bool rows_ok = true;
        for (int e = 2, f = 2; e <= sn && rows_ok; ++e, ++f) {
          const int u = slist[2 * (e - 1)];
          while (f <= fn && flist[2 * (f - 1)] < u) ++f;
          rows_ok = f <= fn && flist[2 * (f - 1)] == u;
        }
        if (!rows_ok) {
          keep_least(bad_row, t);
          continue;
        }
        int p = 0;
        for (int e = 1; e <= sn; ++e) {
          const int u = slist[2 * (e - 1)];
          const int wu = width(st, u);
          for (int c = 0; c < w; ++c) {
            const double* src = strap + (long(c) * mk - long(c) * (c + 1) / 2);
            double* dst = ftrap + (long(c) * m - long(c) * (c + 1) / 2);
            if (e == 1) {
              for (int r = c; r < w; ++r) dst[r] += src[r];
            } else {
              const int to = map[u];
              for (int r = 0; r < wu; ++r) dst[to + r] += src[p + r];
            }
          }
          p += wu;
        }
        for (int c = 0; c < w; ++c) {
          const int e = st.SUPER[t - 1] + c + 1;
          double& d = ftrap[long(c) * m - long(c) * (c + 1) / 2 + c];
          if (shift != 0.0) d += shift * mass[e - 1];
          st.DIA[e - 1] = d;
        }
      }
    });
    if (bad_list.load() <= ns) check_row_lists(st, in_ints, st.IA, s0, last);  // reports the first
    if (bad_row.load() <= ns)
      st.reports->error("SOLVE-25X", 2, "Sparse Solver Symbolic Data Error", "稀疏求解器符号数据出错");
    s0 = last;
  }
}

// Puts each factored block first..last on the block list of the reduction block that holds
// its next target.
void link_blocks(SparseState& st, const int32_t* ints, int first, int last, int current_last) {
  const int ns = st.ns, base = st.w47 + st.w49 + st.w50, C = st.blocks_in_core;
  const int32_t* IU1 = st.IU;
  const int32_t* U1 = st.UPD - 1;
  int32_t* LU = st.LINKU - 1;
  const int s0 = blk_before(st, base + first);
  for (int j = first; j <= last; ++j) {
    const int ks = blk_before(st, base + j), kp = blk(st, base + j);
    int t = ns + 1;
    for (int s = ks + 1; s <= kp; ++s) {
      const int len = IU1[s] - IU1[s - 1];
      const int cur = U1[s];
      if (cur < 1 || cur > len) continue;
      t = std::min(t, ints[2 * (IU1[s - 1] - IU1[s0] + cur - 1)]);
    }
    if (t > ns) continue;
    int c = current_last + 1;
    while (c + C - 1 <= st.w48 && t > blk(st, base + c + C - 1)) c += C;
    if (c > st.w48) continue;
    int prev = 0, cur = LU[c];
    while (cur > 0 && cur < j) {
      prev = cur;
      cur = LU[cur];
    }
    if (prev == 0)
      LU[c] = j;
    else
      LU[prev] = j;
    LU[j] = cur;
  }
}

}  // namespace

void report_unstable_pivot(SparseState& st, int e0, int j, int s, double assembled, double pivot) {
  char line[160];
  std::snprintf(line, sizeof line, " ** Unstable structure ? - zero or negative at EQN #%8d", st.PERMS[s - 1] + j);
  std::string a = line;
  std::snprintf(line, sizeof line, " K(I,I) = %14.6E  D(I) = %14.6E", pivot, assembled);
  std::string b = line;
  st.reports->screen(a);
  st.reports->screen(b);
  st.reports->print(a);
  st.reports->print(b);
}

void report_lost_figures(SparseState& st, int e0, int j, int s, double figures) {
  char line[160];
  std::snprintf(line, sizeof line, " EQUATION #%8d(%8d) %6.2f FIGURES LOST", e0 + j, st.PERMS[s - 1] + j, figures);
  st.reports->screen(line);
  st.reports->print(line);
}

int factor_threads(const SparseState& st) { return st.threads > 0 ? st.threads : alib::run_threads(); }

double monotonic_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

namespace {

// Seconds since `t`, and `t` moved to now.
double lap(double& t) {
  const double now = monotonic_seconds(), s = now - t;
  t = now;
  return s;
}

// Where factored block i of the reduction block after supernode a lies in the work area: its row
// list entries e..e1-1 and reals q..q1-1.
void block_bounds(const SparseState& st, int a, int i, long& e, long& q, long& e1, long& q1) {
  const int base = st.w47 + st.w49 + st.w50, ns = st.ns;
  const int32_t *IU1 = st.IU, *IU2 = st.IU + ns + 1;
  const int s0 = blk_before(st, base + i), s = blk(st, base + i);
  e = IU1[std::max(s0, a)] - IU1[a];
  q = IU2[std::max(s0, a)] - IU2[a];
  e1 = IU1[s] - IU1[a];
  q1 = IU2[s] - IU2[a];
}

// Bytes of the parts of block i's record (its row list, padded to W45, and its reals): what its
// write gives; the rest of the record is zeros.
int64_t record_parts(const SparseState& st, int a, int i) {
  long e, q, e1, q1;
  block_bounds(st, a, i, e, q, e1, q1);
  return 4 * int64_t(st.w45) + 8 * std::clamp<int64_t>(q1 - q, 0, st.w46);
}

// Cores this process may run on (its affinity), at least 1.
int allowed_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
  return std::max(int(std::thread::hardware_concurrency()), 1);
}

// Storage of the factored records of one reduction block, readied on helper threads while the
// block is assembled and factored (SolverIO::reserver). finish() before the records are written.
//
// Each record is readied on its own, of the bytes its write will keep, in the store's pieces. With a
// store that takes concurrent writes the work is shared: the helpers then run at idle priority, one
// on each core the factorization's threads leave to the process (and on whatever core the
// factorization leaves free meanwhile: the waits of its threads, the serial assembly), instead of
// taking a core from a thread that all the others wait for; what they have not begun when the block
// is factored is done by all of the block's threads. Fresh memory costs 0.5 to 3 s per GB on
// virtual machines even on huge pages (the host backs the guest's pages on their first use). One
// helper readies about as fast as one thread factors (the 300x300 shell grid: 1.1 GB of records in
// 2.8 s, factored in 4.1 s), so from two threads on it fell behind and the threads waited for the
// rest; four ready a GB in about 1.4 s. The destructor abandons what is not begun and waits for the
// rest, so a pass left through a stop never leaves a helper running.
class Reservation {
 public:
  // Records of blocks f..l of the reduction block after supernode a, each of the bytes its write
  // gives (record_parts), readied by up to `helpers` threads (at idle priority when split).
  Reservation(SparseState& st, int a, int f, int l, bool split, int helpers) : split_(split) {
    int64_t total = 0;
    for (int i = f; i <= l; ++i) total += record_parts(st, a, i);
    if (!st.io || l < f || total < st.reserve_bytes) return;
    for (int i = f; i <= l; ++i)
      for (auto& piece : st.io->reserver(st.block_unit, st.block_offset + i, 1, record_parts(st, a, i)))
        if (piece) work_.push_back(std::move(piece));
    helpers = std::min(std::max(helpers, 1), int(work_.size()));
    try {
      for (int h = 0; h < helpers; ++h)
        helpers_.emplace_back([this, idle = split] {
#ifdef SCHED_IDLE
          if (idle && !finishing_.load()) {
            sched_param p{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &p);  // advice: without it the helper just competes
            if (finishing_.load()) pthread_setschedparam(pthread_self(), SCHED_OTHER, &p);  // finish() came between
          }
#endif
          drain();
        });
    } catch (const std::system_error&) {
      // No thread to spare: finish() does the work.
    }
  }
  ~Reservation() {
    next_.store(work_.size());
    join();
  }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  // One piece of the records' storage readied by a thread of the factorization that has nothing
  // else to do; null when there is no such work.
  const std::function<bool()>* idle_work() const { return split_ && !work_.empty() ? &step_ : nullptr; }
  // Does what the helpers have not begun, on the calling thread and threads-1 more, and waits for
  // the helpers: afterwards every record's storage is readied.
  //
  // On a busy machine an idle-priority helper may be kept off the processor in the middle of a piece
  // for a tenth of a second and more (measured under load), and the writes wait for it: it is put
  // back to the normal priority first, where the system lets a thread leave idle priority.
  void finish(int threads) {
    finishing_.store(true);
#ifdef SCHED_IDLE
    if (split_)
      for (std::thread& h : helpers_) {
        sched_param p{};
        pthread_setschedparam(h.native_handle(), SCHED_OTHER, &p);
      }
#endif
    if (const size_t begun = next_.load(); begun < work_.size())
      alib::on_threads(int(std::min<size_t>(size_t(std::max(threads, 1)), work_.size() - begun)), [this] { drain(); });
    join();
  }

 private:
  void drain() {
    while (step()) {
    }
  }
  void join() {
    for (std::thread& h : helpers_)
      if (h.joinable()) h.join();
  }
  // The next piece not begun; false when every one is begun.
  bool step() {
    const size_t k = next_.fetch_add(1);
    if (k >= work_.size()) return false;
    try {
      work_[k]();
    } catch (...) {
      // Left for the writes: they allocate or extend themselves and report their own failure.
    }
    return true;
  }
  std::vector<std::function<void()>> work_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> finishing_{false};
  std::vector<std::thread> helpers_;
  bool split_ = false;
  std::function<bool()> step_ = [this] { return step(); };
};

// Zeros reals[0, count) on up to `threads` threads, 2 MB at a time: a work area new to the process
// (a module's first factorization) costs a page fault per page on its first use, and those go to
// every thread too.
void clear_reals(double* reals, int64_t count, int threads) {
  constexpr int64_t kSlice = int64_t(1) << 18;
  const int64_t slices = (count + kSlice - 1) / kSlice;
  if (threads < 2 || slices < 2) {
    std::fill(reals, reals + count, 0.0);
    return;
  }
  std::atomic<int64_t> next{0};
  alib::on_threads(int(std::min<int64_t>(threads, slices)), [&] {
    for (int64_t k; (k = next.fetch_add(1)) < slices;)
      std::fill(reals + k * kSlice, reals + std::min(count, (k + 1) * kSlice), 0.0);
  });
}

// Writes factored blocks f..l of the reduction block that starts after supernode a (from the work
// area) as their records, on `threads` threads when the store takes concurrent writes: each record
// is one thread's, and each holds the same bytes whoever writes it.
void write_blocks(SparseState& st, const int32_t* ints, const double* reals, int a, int f, int l, int threads,
                  bool concurrent) {
  auto bounds = [&](int i, long& e, long& q, long& e1, long& q1) { block_bounds(st, a, i, e, q, e1, q1); };
  if (threads < 2 || l <= f || !concurrent) {
    for (int i = f; i <= l; ++i) {
      long e, q, e1, q1;
      bounds(i, e, q, e1, q1);
      factored_block_write(st, st.block_offset + i, ints + 2 * e, reals + q, e1 - e, q1 - q);
    }
    return;
  }
  std::atomic<int> next{f}, failed{l + 1};
  auto write = [&] {
    std::vector<unsigned char> staging;
    for (int i; (i = next.fetch_add(1)) <= l;) {
      long e, q, e1, q1;
      bounds(i, e, q, e1, q1);
      if (!write_factored_record(st, staging, st.block_offset + i, ints + 2 * e, reals + q, e1 - e, q1 - q))
        keep_least(failed, i);
    }
  };
  alib::on_threads(std::min(threads, l - f + 1), write);
  // A failed record is written once more on this thread, which reports the failure (a coded message
  // may stop the run, so it is never raised on a helper thread).
  if (const int i = failed.load(); i <= l) {
    long e, q, e1, q1;
    bounds(i, e, q, e1, q1);
    factored_block_write(st, st.block_offset + i, ints + 2 * e, reals + q, e1 - e, q1 - q);
  }
}

// Moves factored blocks f+1..l of the last reduction block (after supernode a) from where the pass
// left them, one after the other from the work area's start, into their buffer slots: block i's
// row list to entry (i-f)·W45 and its reals to (i-f)·W46 (block f is in its slot already). Past its
// own reals a slot holds whatever was there: nothing reads it.
//
// Every block moves up, and block i at least as far as block i-1 (a slot holds the largest block),
// so the reals are one stream in which every real moves up by a distance that never falls from one
// real to the next; that distance is small beside the stream (the slots' slack). The stream is cut
// into one segment per thread. A segment's head, as far as the segments below write into it, is
// first put aside; once every head is, each segment moves the rest of its reals from the top down
// and then its head from where it was put, and no segment reads what another writes.
void spread_blocks(const SparseState& st, int32_t* ints, double* reals, int a, int f, int l, int threads) {
  const long W45 = st.w45, W46 = st.w46;
  struct Run {
    long from, n, d;  // a block's reals from..from+n-1, to move up by d
  };
  std::vector<Run> runs;
  for (int i = l; i >= f + 1; --i) {  // the row lists (a few entries), last block first
    long e, q, e1, q1;
    block_bounds(st, a, i, e, q, e1, q1);
    std::memmove(ints + 2 * (i - f) * W45, ints + 2 * e, sizeof(int32_t) * 2 * W45);
    if (q1 > q && (i - f) * W46 != q) runs.push_back(Run{q, q1 - q, (i - f) * W46 - q});
  }
  if (runs.empty()) return;
  std::reverse(runs.begin(), runs.end());
  const long lo = runs.front().from, hi = runs.back().from + runs.back().n;
  // Moves reals x0..x1-1 (in the stream) from the top down, or copies them from `from` instead.
  auto move = [&](long x0, long x1, const double* from) {
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
      const long y0 = std::max(x0, r->from), y1 = std::min(x1, r->from + r->n);
      if (y0 >= y1) continue;
      const double* src = from ? from + (y0 - x0) : reals + y0;
      std::memmove(reals + y0 + r->d, src, sizeof(double) * size_t(y1 - y0));
    }
  };
  auto distance_below = [&](long x) {  // how far the real just below x moves
    auto r = std::upper_bound(runs.begin(), runs.end(), x - 1, [](long v, const Run& u) { return v < u.from; });
    return r == runs.begin() ? 0L : std::prev(r)->d;
  };
  const int segments = int(std::clamp<long>(threads, 1, std::max(1L, (hi - lo) / std::max<long>(st.piece_reals, 1))));
  const size_t n = static_cast<size_t>(segments);
  std::vector<long> cut(n + 1), head(n), kept(n + 1);
  for (int u = 0; u <= segments; ++u) cut[size_t(u)] = lo + (hi - lo) * u / segments;
  for (int u = 0; u < segments; ++u) {
    head[size_t(u)] = u == 0 ? 0 : std::min(cut[size_t(u) + 1] - cut[size_t(u)], distance_below(cut[size_t(u)]));
    kept[size_t(u) + 1] = kept[size_t(u)] + head[size_t(u)];
  }
  std::vector<double> heads(static_cast<size_t>(kept[n]));
  std::atomic<int> next_save{0}, saved{0}, next_move{0};
  auto work = [&] {
    for (int u; (u = next_save.fetch_add(1)) < segments; saved.fetch_add(1, std::memory_order_release))
      if (head[size_t(u)] > 0)
        std::memcpy(heads.data() + kept[size_t(u)], reals + cut[size_t(u)], sizeof(double) * size_t(head[size_t(u)]));
    // Every head is taken by a thread that runs: the wait ends.
    while (saved.load(std::memory_order_acquire) < segments) std::this_thread::yield();
    for (int u; (u = next_move.fetch_add(1)) < segments;) {
      const long c0 = cut[size_t(u)], c1 = cut[size_t(u) + 1], h = head[size_t(u)];
      move(c0 + h, c1, nullptr);
      move(c0, c0 + h, heads.data() + kept[size_t(u)]);
    }
  };
  if (segments < 2)
    work();
  else
    alib::on_threads(segments, work);
}

// One pass over the reduction blocks. Returns false when a pivot stopped a parallel block: the
// caller then repeats the whole pass on one thread. `reported` counts the progress lines already
// written, so that a repeated pass does not write them twice.
bool factor_pass(SparseState& st, int32_t* ints, double* reals, const double* mass, double shift, int threads,
                 int& reported) {
  const Worker& wk = worker();
  const int ns = st.ns, base = st.w47 + st.w49 + st.w50;
  const int C = st.blocks_in_core = std::clamp(st.blocks_in_core, 1, std::min(30, std::max(st.w48, 1)));
  const long W45 = st.w45, W46 = st.w46;
  std::fill(st.LINKU, st.LINKU + st.w48, 0);
  std::fill(st.LINK, st.LINK + ns, 0);
  std::fill(st.UPD, st.UPD + 2 * ns, 0);
  st.zero_count = 0;
  st.parallel_blocks = 0;
  st.shared_targets = 0;
  st.chained_targets = 0;
  st.split_ranges = 0;
  st.outer_passes = 0;
  st.coefficient_makings = 0;
  st.coefficient_columns = 0;
  st.phase_seconds = {};
  st.thread_seconds = {};
  double clock = monotonic_seconds();
  int32_t* in_ints = ints + 2 * C * W45;
  double* in_reals = reals + C * W46;
  const int R = (st.w48 + C - 1) / C;
  st.memory_from = 0;
  int l = 0, b = 0, f = 1;
  const int32_t* IU2 = st.IU + ns + 1;
  for (int r = 0; r < R; ++r) {
    f = l + 1;
    l = ((st.w48 - 1) % C) + C * r + 1;
    const int a = b;
    b = blk(st, base + l);
    // The last reduction block's factored blocks stay in memory when nothing reads their records.
    const bool write = st.factor_on_file || r < R - 1;
    const bool concurrent =
        write && threads > 1 && st.io && st.io->concurrent_writes(st.block_unit, st.block_offset + l);
    Reservation reservation(st, a, f, write ? l : f - 1, concurrent,
                            concurrent ? std::min(allowed_cores() - threads, 4) : 1);
    read_row_lists(st, ints, a, b);
    check_and_mark_rows(st, ints, a, b, threads);
    const int64_t zeros = std::min<int64_t>(std::exchange(st.zero_reals, 0), IU2[b] - IU2[a]);
    clear_reals(reals + zeros, IU2[b] - IU2[a] - zeros, threads);
    assemble_stiffness(st, in_ints, in_reals, ints, reals, a, b, mass, shift, threads);
    st.phase_seconds.assemble += lap(clock);
    for (int j = st.LINKU[f - 1]; j > 0;) {
      const int jn = st.LINKU[j - 1];
      const int ks = blk_before(st, base + j), kp = blk(st, base + j);
      stiffness_block_io(st, st.block_unit, 2, st.block_offset + j, in_ints, in_reals);
      check_row_lists(st, in_ints, st.IU, ks, kp);
      mark_contiguous_rows(in_ints, st.IU, ks, kp, ns);
      wk.block_update(st, in_ints, in_reals, ints, reals, ks, kp, a, b, threads);
      if (l < st.w48) link_blocks(st, in_ints, j, j, l);
      j = jn;
    }
    st.phase_seconds.earlier += lap(clock);
    if (r >= reported) {
      char line[96];
      std::snprintf(line, sizeof line, " Reduction blocks %8d%8d of%8d", f, l, st.w48);
      st.reports->screen(line);
      reported = r + 1;
    }
    const int outcome =
        threads > 1 ? wk.factor_in_core_threads(st, ints, reals, a, b, threads, reservation.idle_work()) : kSerialBlock;
    if (outcome == kRestart) return false;
    if (outcome == kFactored) ++st.parallel_blocks;
    if (outcome == kSerialBlock) wk.factor_in_core(st, ints, reals, a, b);
    if (l < st.w48) link_blocks(st, ints, f, l, l);
    st.phase_seconds.factor += lap(clock);
    reservation.finish(concurrent ? threads : 1);
    if (write) write_blocks(st, ints, reals, a, f, l, threads, concurrent);
    for (int i = f; i <= l; ++i) st.resident[i - f] = static_cast<int32_t>(st.block_offset + i);
    st.phase_seconds.write += lap(clock);
  }
  spread_blocks(st, ints, reals, blk_before(st, base + f), f, l, threads);
  if (!st.factor_on_file) st.memory_from = f;
  return true;
}

}  // namespace

void sparse_factor(SparseState& st, int32_t* ints, double* reals, const double* mass, double shift) {
  int reported = 0;
  const int threads = factor_threads(st);
  if (!factor_pass(st, ints, reals, mass, shift, threads, reported))
    factor_pass(st, ints, reals, mass, shift, 1, reported);
  st.zero_reals = 0;
}

}  // namespace kavel::solver
