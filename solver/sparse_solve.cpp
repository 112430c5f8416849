// sparse_solve: forward reduction, diagonal scaling and back substitution over the stored
// factored blocks, on one thread or several; sparse_multiply: product of the stored stiffness with a
// block of vectors.
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "solver/sparse.h"
#include "solver/worker.h"

namespace kavel::solver {

namespace {

// Puts factored block i into its slot unless the resident table says the slot holds it. A block
// written before the blocks held in memory alone (memory_from) is read into the area past the slots.
void fetch_factored(SparseState& st, int first, int i, int s, int e, int32_t* ints, double* reals, int32_t*& bi,
                    double*& br) {
  const int S = st.slots, C = st.blocks_in_core, NB = st.w48;
  if (st.memory_from > 0 && i < st.memory_from) {
    bi = ints + 2L * C * st.w45;
    br = reals + long(C) * st.w46;
    stiffness_block_io(st, st.block_unit, 2, st.block_offset + i, bi, br);
    check_row_lists(st, bi, st.IU, s, e);
    mark_contiguous_rows(bi, st.IU, s, e, st.ns);
    return;
  }
  int t = (i - NB + C - 1) % S;
  if (t < 0) t += S;
  t += 1;
  const int64_t rec = st.block_offset + i;
  bi = ints + 2L * (t - 1) * st.w45;
  br = reals + long(t - 1) * st.w46;
  int32_t& entry = st.resident[first + t - 2];
  if (entry != rec) {
    stiffness_block_io(st, st.block_unit, 2, rec, bi, br);
    check_row_lists(st, bi, st.IU, s, e);
    mark_contiguous_rows(bi, st.IU, s, e, st.ns);
    entry = static_cast<int32_t>(rec);
  }
}

// ---------------------------------------------------------------------------------------------------
// The solve on several threads, one factored block after the other (the supernodes s+1..e).
//
// The groups of a block (the group leaders the serial solve takes, up to the elimination limit) form
// a forest, a group's parent being the group of the first row below its own. Subtrees of it, the
// tasks, go whole to one thread each; the other groups, the top ones, lie above them. A parent's index
// is above its children's, but a subtree's groups need not be consecutive (a block may hold the
// leaves of several separators side by side), so a task lists its groups. A task's rows are those up
// to its root's last supernode: every ancestor of its groups outside it is an ancestor of its root.
//
// Forward reduction. Each thread reduces its tasks, each group on the rows of its own task only. Then
// every thread takes every group, ascending, on its own slice of the rows above the tasks (the top
// groups' rows and every row beyond the block); the thread whose slice holds a top group's own rows
// solves its diagonal block first, and the others wait for that. A row thus receives the products of
// its groups in ascending order of the groups, each product through the same multiply-add as in the
// serial solve (forward_rows), so every row ends with the serial solve's bits.
//
// Back substitution. The top groups in descending order, each once its parent is in, then each thread
// its tasks from the root down; every group on one thread with all of its rows, as in the serial
// solve, so its sums keep their order.
//
// A block with too little work for the threads goes on one thread as in the serial solve.
//
// The columns apart. A column's solution takes the same operations whichever columns share its
// kernel calls (every sum runs within one column), so the threads may instead take the columns of a
// solve of several in shares, each thread solving every block for its own columns as the serial
// solve does; they meet only to let thread 0 fetch the next block. Each thread reads the whole
// factor (much of it from the cache another has just filled), but no thread waits at every group
// of a block for another.
//
// The threads pay only while they run: on a machine crowded with other work each meeting waits for a
// thread the system has set aside, and the solve on several threads takes longer than on one; and
// how many threads the memory feeds best when each reads the whole factor depends on the machine.
// So a state's repeated solves of one column count and mode time each way once (one thread; the
// tree solve; the columns on 2, 3 and as many threads as there are columns, up to P), after a first
// solve on one thread that only warms the caches, and take the fastest, timing the others again in
// turn after kRetime solves, then after twice as many each time the fastest stays (up to 64 times
// kRetime), as the load changes. Since the bits are the same, the choice never changes a result.
// solve_parallel_work = 0 takes the threads every time, the columns apart where they may be (the
// tests).

void solve_serial(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode);

// One step of a short busy wait.
inline void pause_round(int round) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
  if (round % 64 == 63) std::this_thread::yield();
}

// The threads of a solve meet here between the steps: a short spin, then asleep.
class Barrier {
 public:
  explicit Barrier(int n) : n_(n) {}
  void wait() {
    const unsigned g = gen_.load(std::memory_order_acquire);
    if (count_.fetch_add(1, std::memory_order_acq_rel) + 1 == n_) {
      count_.store(0, std::memory_order_relaxed);
      gen_.store(g + 1, std::memory_order_release);
      gen_.notify_all();
      return;
    }
    for (int r = 0; r < 4096 && gen_.load(std::memory_order_acquire) == g; ++r) pause_round(r);
    while (gen_.load(std::memory_order_acquire) == g) gen_.wait(g, std::memory_order_acquire);
  }

 private:
  const int n_;
  std::atomic<int> count_{0};
  std::atomic<unsigned> gen_{0};
};

// The plan of a block's parallel solve on P threads (see above).
struct BlockPlan {
  int s = -1, e = -1, threads = 0, count_e = -1, reals_e = -1;  // the block it is for
  bool parallel = false;                                        // groups enough for the threads (twice as many)
  int64_t reals = 0;                                            // the block's reals
  std::vector<int32_t> group;                                   // the leaders, ascending
  std::vector<int32_t> parent;                                  // the parent group's index, -1 beyond the block
  std::vector<int32_t> task_end;                         // the last supernode of a group's task, 0 for a top group
  std::vector<int32_t> owner;                            // the slice of a top group's own rows, -1 for a task's group
  std::vector<int32_t> top;                              // the top groups' indices, ascending
  std::vector<std::vector<std::vector<int32_t>>> tasks;  // by thread: its tasks, each its groups ascending
  std::vector<int32_t> bounds;                           // slice t: the supernodes bounds[t] .. bounds[t+1]-1
  std::vector<int32_t> at;  // group i, slice t: the first row-list entry reaching it and its trapezoid row
  std::unique_ptr<std::atomic<uint32_t>[]> done;  // by group: the pass in which it was done
};

// The ways of a solve (see the top of the file): kOneThread, kTree, or the columns dealt to that many
// threads (2 and up).
constexpr int kOneThread = 1, kTree = 0;

// The ways a state's solves of one column count and mode may take, the seconds of the last timed
// solve of each (0: not yet timed), the solves so far, and the solve that times another way again.
constexpr uint32_t kRetime = 16;
struct SolveTimes {
  std::vector<int> ways;
  std::vector<double> seconds;
  uint32_t calls = 0, next = kRetime, gap = kRetime;
  size_t turn = 0;  // the way timed again last
  size_t fastest() const { return size_t(std::min_element(seconds.begin(), seconds.end()) - seconds.begin()); }
  void record(size_t way, double s) {
    const size_t before = fastest();
    seconds[way] = std::max(s, 1e-9);
    if (fastest() != before) gap = kRetime;  // another way won: look again soon
  }
};

struct SolvePlans {
  std::vector<std::unique_ptr<BlockPlan>> block;  // by factored block
  std::vector<std::pair<int, SolveTimes>> times;  // by column count and mode, the few a state solves
  SolveTimes& times_of(int n, int mode) {
    const int key = 4 * n + mode;  // n, mode and the threads fix the ways
    for (auto& [k, t] : times)
      if (k == key) return t;
    if (times.size() >= 8) times.erase(times.begin());
    return times.emplace_back(key, SolveTimes{}).second;
  }
  // The last block pass of any solve: the plans keep their groups' done marks from one solve to the
  // next, so a pass's number must not come again (it wraps after 2³² block passes, long after any
  // mark of the same number is gone).
  uint32_t passes = 0;
};

class PlanBuilder {
 public:
  PlanBuilder(const SparseState& st, const int32_t* ints, int s, int e, int P, BlockPlan& p)
      : st_(st),
        ints_(ints),
        s_(s),
        e_(e),
        P_(P),
        p_(p),
        S1(st.SUPER),
        S2(st.SUPER + st.ns + 1),
        IU1(st.IU),
        IU2(st.IU + st.ns + 1) {}
  void build();

 private:
  const int32_t* list(int k) const { return ints_ + 2 * (IU1[k - 1] - IU1[s_]); }
  int length(int k) const { return IU1[k] - IU1[k - 1]; }
  int width(int k) const { return S1[k] - S1[k - 1]; }
  int last(int i) const { return p_.group[size_t(i)] + std::max(int(S2[p_.group[size_t(i)]]), 1) - 1; }
  int group_of(int k) const;
  void forest();
  void choose_tasks();
  void slices();
  void entries();

  const SparseState& st_;
  const int32_t* ints_;
  const int s_, e_, P_;
  BlockPlan& p_;
  const int32_t *S1, *S2, *IU1, *IU2;
  std::vector<int64_t> work_;  // by group: the reals of its subtree within the block
};

// Index of the group that holds supernode k, -1 when none does.
int PlanBuilder::group_of(int k) const {
  const auto it = std::upper_bound(p_.group.begin(), p_.group.end(), k);
  if (it == p_.group.begin()) return -1;
  const int i = int(it - p_.group.begin()) - 1;
  return k <= last(i) ? i : -1;
}

// The groups, their parents, and the first supernode of each one's subtree within the block.
void PlanBuilder::forest() {
  for (int k = s_ + 1; k <= std::min(e_, st_.w43); ++k) {
    const int g = S2[k];
    if (g == 0) continue;
    const int w = g > 1 ? S1[k + g - 1] - S1[k - 1] : width(k);
    if (w >= 1 && w <= 6) p_.group.push_back(k);
  }
  const int G = int(p_.group.size());
  p_.parent.assign(size_t(G), -1);
  work_.resize(size_t(G));
  for (int i = 0; i < G; ++i) {
    const int k = p_.group[size_t(i)], g = std::max(int(S2[k]), 1);
    work_[size_t(i)] = int64_t(IU2[last(i)]) - IU2[k - 1];
    if (g + 1 <= length(k)) {
      const int r = list(k)[2 * g];
      if (r <= e_) p_.parent[size_t(i)] = group_of(r);
    }
  }
  for (int i = 0; i < G; ++i)
    if (const int q = p_.parent[size_t(i)]; q >= 0) work_[size_t(q)] += work_[size_t(i)];
}

// Tasks: from the roots down, each subtree of no more than a quarter of a thread's share of the
// block's reals whole, the groups above them top; the tasks dealt to the threads largest first, each
// to the thread with the least so far.
void PlanBuilder::choose_tasks() {
  const int G = int(p_.group.size());
  auto work = [&](int i) { return work_[size_t(i)]; };
  std::vector<int32_t> first_child(size_t(G), -1), next_sibling(size_t(G), -1);
  int64_t total = 0;
  std::vector<int32_t> pending;
  for (int i = G - 1; i >= 0; --i) {
    if (const int q = p_.parent[size_t(i)]; q >= 0) {
      next_sibling[size_t(i)] = first_child[size_t(q)];
      first_child[size_t(q)] = i;
    } else {
      pending.push_back(i);
      total += work(i);
    }
  }
  const int64_t grain = std::max<int64_t>(total / (4 * P_), 1);
  std::vector<std::pair<int64_t, int32_t>> roots;  // the tasks' work and root
  p_.task_end.assign(size_t(G), 0);
  p_.owner.assign(size_t(G), -1);
  while (!pending.empty()) {
    const int i = pending.back();
    pending.pop_back();
    if (work(i) <= grain) {
      roots.emplace_back(work(i), i);
      continue;
    }
    p_.top.push_back(i);
    for (int c = first_child[size_t(i)]; c >= 0; c = next_sibling[size_t(c)]) pending.push_back(c);
  }
  std::sort(p_.top.begin(), p_.top.end());
  std::sort(roots.begin(), roots.end(), std::greater<>());
  p_.tasks.assign(size_t(P_), {});
  std::vector<int64_t> load(size_t(P_), 0);
  for (const auto& [w, root] : roots) {
    const size_t t = size_t(std::min_element(load.begin(), load.end()) - load.begin());
    load[t] += w;
    // The subtree's groups, ascending (a parent's index is above its children's, so the root is last).
    std::vector<int32_t>& task = p_.tasks[t].emplace_back(1, root);
    for (size_t x = 0; x < task.size(); ++x)
      for (int c = first_child[size_t(task[x])]; c >= 0; c = next_sibling[size_t(c)]) task.push_back(c);
    std::sort(task.begin(), task.end());
    for (const int i : task) p_.task_end[size_t(i)] = last(root);
  }
}

// The slices of the rows above the tasks: supernodes s+1..NS cut where each slice takes about a
// thread's share of the products they receive, never inside a top group.
void PlanBuilder::slices() {
  const int G = int(p_.group.size()), ns = st_.ns;
  std::vector<double> weight(size_t(ns - s_) + 1, 0.0);  // by supernode, from s+1
  for (int i = 0; i < G; ++i) {
    const int k = p_.group[size_t(i)], g = std::max(int(S2[k]), 1), end = p_.task_end[size_t(i)];
    const int w = S1[last(i)] - S1[k - 1];
    if (end == 0) weight[size_t(k - s_ - 1)] += double(w) * w;
    const int32_t* L = list(k);
    for (int x = g + 1; x <= length(k);) {
      const int r = L[2 * (x - 1)], u = L[2 * (x - 1) + 1];
      for (int q = std::max(r, end + 1); q <= r + u; ++q) weight[size_t(q - s_ - 1)] += double(w) * width(q);
      x += u + 1;
    }
  }
  const double total = std::accumulate(weight.begin(), weight.end(), 0.0);
  p_.bounds.assign(size_t(P_) + 1, ns + 1);
  p_.bounds[0] = s_ + 1;
  double sum = 0;
  int t = 1;
  for (int q = s_ + 1; q <= ns && t < P_; ++q) {
    if (sum >= total * t / P_) {
      // A cut inside a top group moves to its leader.
      const int i = q <= e_ ? group_of(q) : -1;
      int cut = i >= 0 && p_.task_end[size_t(i)] == 0 ? p_.group[size_t(i)] : q;
      cut = std::max(cut, p_.bounds[size_t(t) - 1]);
      while (t < P_ && sum >= total * t / P_) p_.bounds[size_t(t++)] = cut;
    }
    sum += weight[size_t(q - s_ - 1)];
  }
  for (const int i : p_.top) {
    const int k = p_.group[size_t(i)];
    p_.owner[size_t(i)] = int(std::upper_bound(p_.bounds.begin(), p_.bounds.end(), k) - p_.bounds.begin()) - 1;
  }
}

// Each group's first row-list entry that reaches each slice, above its task, and that entry's
// trapezoid row.
void PlanBuilder::entries() {
  const int G = int(p_.group.size());
  p_.at.assign(size_t(G) * P_ * 2, 0);
  for (int i = 0; i < G; ++i) {
    const int k = p_.group[size_t(i)], g = std::max(int(S2[k]), 1), n = length(k), end = p_.task_end[size_t(i)];
    const int32_t* L = list(k);
    int x = g + 1, rho = S1[last(i)] - S1[k - 1];
    for (int t = 0; t < P_; ++t) {
      const int lo = std::max(p_.bounds[size_t(t)], end + 1);
      while (x <= n && L[2 * (x - 1)] + L[2 * (x - 1) + 1] < lo) {
        const int r = L[2 * (x - 1)], u = L[2 * (x - 1) + 1];
        rho += S1[r + u] - S1[r - 1];
        x += u + 1;
      }
      p_.at[2 * (size_t(i) * P_ + t)] = x;
      p_.at[2 * (size_t(i) * P_ + t) + 1] = rho;
    }
  }
}

void PlanBuilder::build() {
  p_.s = s_;
  p_.e = e_;
  p_.threads = P_;
  p_.count_e = IU1[e_];
  p_.reals_e = IU2[e_];
  p_.reals = int64_t(p_.reals_e) - IU2[s_];
  forest();
  const int G = int(p_.group.size());
  p_.done = std::make_unique<std::atomic<uint32_t>[]>(size_t(std::max(G, 1)));
  for (int i = 0; i < G; ++i) p_.done[size_t(i)].store(0, std::memory_order_relaxed);
  p_.parallel = G >= 2 * P_;
  if (!p_.parallel) return;
  choose_tasks();
  slices();
  entries();
}

// The solve of one call on P threads: thread 0 is the caller, which alone reads blocks and raises
// messages; a stop there ends the other threads at the next meeting and goes on from the caller.
class ParallelSolve {
 public:
  // columns: the solve's columns dealt to the P threads (see the top of the file), else the tree solve.
  ParallelSolve(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode, int P,
                bool columns = false)
      : st_(st),
        wk_(worker()),
        first_(first),
        B_(B),
        ints_(ints),
        reals_(reals),
        n_(n),
        mode_(mode),
        P_(P),
        bar_(P),
        columns_(columns) {
    if (!st.solve_plans) st.solve_plans = std::make_shared<SolvePlans>();
    plans_ = static_cast<SolvePlans*>(st.solve_plans.get());
    if (plans_->block.size() < size_t(st.w48) + 1) plans_->block.resize(size_t(st.w48) + 1);
    // The shares of the columns, the earlier ones larger by at most one.
    for (int r = P, f = 0; r >= 1; --r) {
      const int c = (n - f + r - 1) / r;
      share_.emplace_back(f, c);
      f += c;
    }
  }
  // False when the system refused a thread (nothing was done then).
  bool run() {
    if (columns_ && st_.w48 <= st_.slots) {
      // Every block fits a slot of its own: fetched now, in the solve's order, the threads only read
      // them and need not meet at all.
      const int base = st_.w47 + st_.w49 + st_.w50;
      for (int i = 1, s = 0; i <= st_.w48; ++i) {
        const int e = blk(st_, base + i);
        fetch_factored(st_, first_, i, s, e, ints_, reals_, bi_, br_);
        s = e;
      }
      st_.parallel_solve_blocks = st_.w48;
      resident_ = true;
    }
    std::vector<std::thread> pool;
    try {
      for (int t = 1; t < P_; ++t)
        pool.emplace_back([this, t] {
          gate_.wait(0, std::memory_order_acquire);
          if (gate_.load(std::memory_order_acquire) == 1) run_thread(t);
        });
    } catch (const std::system_error&) {
      gate_.store(2, std::memory_order_release);
      gate_.notify_all();
      for (auto& th : pool) th.join();
      st_.parallel_solve_blocks = 0;
      return false;
    }
    gate_.store(1, std::memory_order_release);
    gate_.notify_all();
    run_thread(0);
    for (auto& th : pool) th.join();
    if (stop_) std::rethrow_exception(stop_);
    return true;
  }

 private:
  void run_thread(int t);
  bool next_block(int t, int i, int s, int e);
  void forward(int t);
  void back(int t);
  BlockPlan& plan_for(int i, int s, int e);
  void wait_done(int i) const {
    for (int r = 0; plan_->done[size_t(i)].load(std::memory_order_acquire) != pass_; ++r) pause_round(r);
  }

  SparseState& st_;
  const Worker& wk_;
  const int first_;
  double* B_;
  int32_t* ints_;
  double* reals_;
  const int n_, mode_, P_;
  Barrier bar_;
  const bool columns_;
  bool resident_ = false;                   // every block in its slot before the threads start
  std::vector<std::pair<int, int>> share_;  // by thread: its first column and column count
  SolvePlans* plans_ = nullptr;
  // The block in hand (set by thread 0 between meetings).
  BlockPlan* plan_ = nullptr;
  int32_t* bi_ = nullptr;
  double* br_ = nullptr;
  uint32_t pass_ = 0;             // the block pass in hand, for the groups' done marks (never 0)
  bool shared_ = false;           // whether the threads share the block in hand
  std::atomic<size_t> claim_{0};  // top groups claimed in the back substitution
  std::exception_ptr stop_;
  std::atomic<bool> stopped_{false};
  std::atomic<int> gate_{0};  // the other threads start at 1, or end at 2
};

BlockPlan& ParallelSolve::plan_for(int i, int s, int e) {
  std::unique_ptr<BlockPlan>& p = plans_->block[size_t(i)];
  if (!p || p->s != s || p->e != e || p->threads != P_ || p->count_e != st_.IU[e] ||
      p->reals_e != st_.IU[st_.ns + 1 + e]) {
    p = std::make_unique<BlockPlan>();
    PlanBuilder(st_, bi_, s, e, P_, *p).build();
  }
  return *p;
}

// Thread 0 reads block i (supernodes s+1..e) and readies its plan; then every thread meets. False when
// a stop ended the solve.
bool ParallelSolve::next_block(int t, int i, int s, int e) {
  if (t == 0) {
    try {
      fetch_factored(st_, first_, i, s, e, ints_, reals_, bi_, br_);
      if (columns_) {
        ++st_.parallel_solve_blocks;
      } else {
        plan_ = &plan_for(i, s, e);
        shared_ = plan_->parallel && plan_->reals * n_ >= st_.solve_parallel_work;
        st_.parallel_solve_blocks += shared_;
      }
      if (++plans_->passes == 0) ++plans_->passes;
      pass_ = plans_->passes;
      claim_.store(0, std::memory_order_relaxed);
    } catch (...) {
      stop_ = std::current_exception();
      stopped_.store(true, std::memory_order_release);
    }
  }
  bar_.wait();
  return !stopped_.load(std::memory_order_acquire);
}

void ParallelSolve::run_thread(int t) {
  const int base = st_.w47 + st_.w49 + st_.w50, NB = st_.w48;
  double* const mine = B_ + long(share_[size_t(t)].first) * st_.neq;  // the columns of thread t
  const int count = share_[size_t(t)].second;
  if (resident_) {  // no block to fetch: the serial solve of the thread's columns (reads no file)
    try {
      solve_serial(st_, first_, mine, ints_, reals_, count, mode_);
    } catch (...) {
      if (!stopped_.exchange(true)) stop_ = std::current_exception();
    }
    return;
  }
  if (mode_ != 3) {
    for (int i = 1, s = 0; i <= NB; ++i) {
      const int e = blk(st_, base + i);
      if (!next_block(t, i, s, e)) return;
      if (columns_)
        wk_.forward_reduce_block(st_, mine, count, bi_, br_, s, e);
      else if (shared_)
        forward(t);
      else if (t == 0)
        wk_.forward_reduce_block(st_, B_, n_, bi_, br_, s, e);
      bar_.wait();
      s = e;
    }
    if (mode_ == 2) return;
    const int L = std::min(st_.solve_length, st_.neq);
    for (int c = t; c < n_; c += P_) {
      double* b = B_ + long(c) * st_.neq;
      for (int q = 0; q < L; ++q) b[q] *= st_.DIA[q];
    }
    if (st_.w43 < st_.ns) return;
  }
  for (int i = NB, e = st_.ns; i >= 1; --i) {
    const int s = blk_before(st_, base + i);
    if (s <= st_.w43) {
      bar_.wait();  // every row of the scaling or of the block before is in
      if (!next_block(t, i, s, e)) return;
      if (columns_)
        wk_.back_substitute_block(st_, mine, count, bi_, br_, s, e);
      else if (shared_)
        back(t);
      else if (t == 0)
        wk_.back_substitute_block(st_, B_, n_, bi_, br_, s, e);
    }
    e = s;
  }
}

// Forward reduction of the block in hand on thread t.
void ParallelSolve::forward(int t) {
  const BlockPlan& p = *plan_;
  const int s = p.s;
  auto own_width = [&](int k) {
    const int g = std::max(int(st_.SUPER[st_.ns + 1 + k]), 1);
    return st_.SUPER[k + g - 1] - st_.SUPER[k - 1];
  };
  for (const auto& task : p.tasks[size_t(t)])
    for (const int i : task) {
      const int k = p.group[size_t(i)], g = std::max(int(st_.SUPER[st_.ns + 1 + k]), 1);
      wk_.forward_diagonal_group(st_, B_, n_, bi_, br_, s, k);
      wk_.forward_rows_group(st_, B_, n_, bi_, br_, s, k, g + 1, own_width(k), 0, p.task_end[size_t(i)] + 1);
    }
  bar_.wait();
  const int G = int(p.group.size());
  const int lo = p.bounds[size_t(t)], hi = p.bounds[size_t(t) + 1];
  for (int i = 0; i < G; ++i) {
    const int k = p.group[size_t(i)];
    const bool top = p.task_end[size_t(i)] == 0;
    if (top && p.owner[size_t(i)] == t) {
      wk_.forward_diagonal_group(st_, B_, n_, bi_, br_, s, k);
      p.done[size_t(i)].store(pass_, std::memory_order_release);
    }
    const int x = p.at[2 * (size_t(i) * P_ + t)];
    if (x > st_.IU[k] - st_.IU[k - 1]) continue;
    if (top && p.owner[size_t(i)] != t) wait_done(i);
    wk_.forward_rows_group(st_, B_, n_, bi_, br_, s, k, x, p.at[2 * (size_t(i) * P_ + t) + 1],
                           std::max(lo, p.task_end[size_t(i)] + 1), hi);
  }
}

// Back substitution of the block in hand on thread t.
void ParallelSolve::back(int t) {
  const BlockPlan& p = *plan_;
  const int s = p.s;
  for (size_t j; (j = claim_.fetch_add(1, std::memory_order_relaxed)) < p.top.size();) {
    const int i = p.top[p.top.size() - 1 - j];
    if (const int q = p.parent[size_t(i)]; q >= 0) wait_done(q);
    wk_.back_group(st_, B_, n_, bi_, br_, s, p.group[size_t(i)]);
    p.done[size_t(i)].store(pass_, std::memory_order_release);
  }
  for (const auto& task : p.tasks[size_t(t)]) {
    if (const int q = p.parent[size_t(task.back())]; q >= 0) wait_done(q);
    for (auto i = task.rbegin(); i != task.rend(); ++i) wk_.back_group(st_, B_, n_, bi_, br_, s, p.group[size_t(*i)]);
  }
}

// Threads of a solve of n columns: those of the factorization, or one where no block has work enough
// for them.
int solve_threads(const SparseState& st, int n) {
  const int P = factor_threads(st);
  if (P < 2 || st.SUPER == nullptr) return 1;
  const int base = st.w47 + st.w49 + st.w50;
  const int32_t* IU2 = st.IU + st.ns + 1;
  for (int i = 1, s = 0; i <= st.w48; ++i) {
    const int e = blk(st, base + i);
    if (int64_t(IU2[e] - IU2[s]) * n >= st.solve_parallel_work) return P;
    s = e;
  }
  return 1;
}

// Whether the columns of a solve of n may go to the threads apart.
bool columns_apart(const SparseState& st, int n) { return st.solve_split_columns > 0 && n >= st.solve_split_columns; }

// The way of this solve on P threads (see the top of the file), its timing record and the way's index
// there if it is timed.
int choose_way(SparseState& st, int n, int mode, int P, SolveTimes*& timed, size_t& index) {
  timed = nullptr;
  const int most = std::min(P, n);
  if (st.solve_parallel_work <= 0) return columns_apart(st, n) ? most : kTree;
  if (!st.solve_plans) st.solve_plans = std::make_shared<SolvePlans>();
  SolveTimes& t = static_cast<SolvePlans*>(st.solve_plans.get())->times_of(n, mode);
  if (t.ways.empty()) {
    if (columns_apart(st, n))
      for (const int T : {2, 3, most})
        if (T <= most && std::find(t.ways.begin(), t.ways.end(), T) == t.ways.end()) t.ways.push_back(T);
    t.ways.push_back(kTree);
    t.ways.push_back(kOneThread);
    t.seconds.assign(t.ways.size(), 0.0);
  }
  const uint32_t call = t.calls++;
  if (call == 0) return kOneThread;  // warms the caches, untimed
  const auto untimed = std::find(t.seconds.begin(), t.seconds.end(), 0.0);
  if (untimed != t.seconds.end()) {
    index = size_t(untimed - t.seconds.begin());
  } else if (call >= t.next) {  // another way, timed again
    const size_t best = t.fastest();
    do t.turn = (t.turn + 1) % t.ways.size();
    while (t.turn == best);
    index = t.turn;
    t.next = call + t.gap;
    t.gap = std::min(2 * t.gap, 64 * kRetime);
  } else {
    return t.ways[t.fastest()];
  }
  timed = &t;
  return t.ways[index];
}

// The solve on the calling thread alone.
void solve_serial(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode) {
  const Worker& wk = worker();
  const int base = st.w47 + st.w49 + st.w50, NB = st.w48;
  if (mode != 3) {
    int p = 0;
    for (int i = 1; i <= NB; ++i) {
      const int e = blk(st, base + i);
      int32_t* bi;
      double* br;
      fetch_factored(st, first, i, p, e, ints, reals, bi, br);
      wk.forward_reduce_block(st, B, n, bi, br, p, e);
      p = e;
    }
    if (mode == 2) return;
    const int L = std::min(st.solve_length, st.neq);
    for (int c = 0; c < n; ++c) {
      double* b = B + long(c) * st.neq;
      for (int e = 0; e < L; ++e) b[e] *= st.DIA[e];
    }
    if (st.w43 < st.ns) return;
  }
  int p = st.ns;
  for (int i = NB; i >= 1; --i) {
    const int e = p;
    const int s = blk_before(st, base + i);
    p = s;
    if (s > st.w43) continue;  // the block starts above the elimination limit
    int32_t* bi;
    double* br;
    fetch_factored(st, first, i, s, e, ints, reals, bi, br);
    wk.back_substitute_block(st, B, n, bi, br, s, e);
  }
}

}  // namespace

void sparse_solve(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode) {
  st.slots = std::clamp(st.slots, 1, 31 - std::max(first, 1));
  st.blocks_in_core = std::clamp(st.blocks_in_core, 1, 30);
  st.parallel_solve_blocks = 0;
  const int P = solve_threads(st, n);
  SolveTimes* timed = nullptr;
  size_t index = 0;
  const int way = P > 1 ? choose_way(st, n, mode, P, timed, index) : kOneThread;
  const double t0 = monotonic_seconds();
  const bool threads = way >= 2 ? ParallelSolve(st, first, B, ints, reals, n, mode, way, true).run()
                                : way == kTree && ParallelSolve(st, first, B, ints, reals, n, mode, P).run();
  if (!threads) {
    solve_serial(st, first, B, ints, reals, n, mode);
  }
  if (timed) timed->record(index, monotonic_seconds() - t0);
}

void sparse_multiply(SparseState& st, int first, const double* X, double* Y, int32_t* ints, double* reals, int nv) {
  const Worker& wk = worker();
  const int base = st.w49 + st.w50;
  // The stiffness blocks take the last D of the S slots, the factored blocks of a solve the first ones
  // (block i of NB in slot i when S >= NB): where the slots hold both, a product between two solves
  // evicts no factored block, and neither is read again.
  const int S = std::clamp(st.slots, 1, 31 - std::max(first, 1));
  const int D = std::clamp(st.w47, 1, S);
  int s = 0;
  for (int j = 1; j <= st.w47; ++j) {
    const int e = blk(st, base + j);
    // A static factor kept partly in memory keeps its slots for the factored blocks: the stiffness
    // blocks pass through the area past them.
    const bool past = st.memory_from > 0;
    const int t = past ? st.blocks_in_core + 1 : S - D + (j - 1) % D + 1;
    int32_t* bi = ints + 2L * (t - 1) * st.w45;
    double* br = reals + long(t - 1) * st.w46;
    int32_t unlisted = 0;
    int32_t& entry = past ? unlisted : st.resident[first + t - 2];
    if (entry != -j) {
      stiffness_block_io(st, st.stiffness_unit, 2, j, bi, br);
      check_row_lists(st, bi, st.IA, s, e);
      mark_contiguous_rows(bi, st.IA, s, e, st.ns);
      entry = -j;
    }
    wk.multiply_block(st, X, Y, nv, bi, br, s, e);
    s = e;
  }
}

}  // namespace kavel::solver
