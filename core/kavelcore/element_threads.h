// kavelcore/element_threads: the element work of a group (forming, loads) spread over the run's threads.
//
// Every element is formed by one thread from its own input, so its results do not depend on the thread
// count. Sums over elements (load vectors, resultants) are not formed in parallel: the threads form a
// batch of element contributions into slots, then the calling thread adds them in element order, so each
// sum receives the same terms in the same order as a serial loop and the results are the same bit for
// bit for every thread count. One thread runs the plain serial loop.
#pragma once

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <analysislib/run_context.h>

namespace kcore {

// Threads for work on n elements: the run's threads (KAVEL_THREADS, else every core), at most one per
// 256 elements (with fewer each thread spends more time starting than working).
inline int element_threads(size_t n) {
  return static_cast<int>(std::max<size_t>(1, std::min<size_t>(size_t(alib::run_threads()), n / 256)));
}

// Runs form(k) for every element k < n on `threads` threads, in runs of 64 elements taken in ascending
// order. form may write only element k's own results. When forms throw, the exception of the lowest
// element is raised again once every thread has stopped: the one a serial loop meets first.
template <typename Form>
void form_elements(size_t n, int threads, Form&& form) {
  threads = static_cast<int>(std::min<size_t>(size_t(std::max(threads, 1)), (n + 63) / 64));
  if (threads <= 1) {
    for (size_t k = 0; k < n; ++k) form(k);
    return;
  }
  constexpr size_t kRun = 64;
  std::atomic<size_t> next{0};
  std::atomic<size_t> failed_at{n};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      const size_t k0 = next.fetch_add(kRun);
      // Runs are taken in ascending order: once an element has failed, later runs cannot hold an
      // earlier failure, while the runs below it are already in hand and finish.
      if (k0 >= n || k0 > failed_at.load(std::memory_order_relaxed)) return;
      const size_t k1 = std::min(n, k0 + kRun);
      for (size_t k = k0; k < k1; ++k) try {
          form(k);
        } catch (...) {
          std::lock_guard<std::mutex> lock(failure_mutex);
          if (k < failed_at.load()) {
            failed_at.store(k);
            failure = std::current_exception();
          }
          break;
        }
    }
  };
  alib::on_threads(threads, work);  // fewer threads than asked share the elements alike
  if (failure) std::rethrow_exception(failure);
}

// For each batch of `batch` elements: form(k, slot) on `threads` threads writes element k's contribution
// into its own slot, then add(k, slot) runs on the calling thread for the batch's elements in ascending
// order while the other threads wait (add may take what the slot holds). Slots are reused from batch to
// batch (each form overwrites what it needs). The threads start once for all batches.
template <typename Slot, typename Form, typename Add>
void form_and_add(size_t n, int threads, size_t batch, Form&& form, Add&& add) {
  threads = static_cast<int>(std::min<size_t>(size_t(std::max(threads, 1)), (n + 63) / 64));
  if (threads <= 1) {
    Slot slot;
    for (size_t k = 0; k < n; ++k) {
      form(k, slot);
      add(k, slot);
    }
    return;
  }
  batch = std::max<size_t>(batch, 64);
  std::vector<Slot> slots(std::min(batch, n));
  constexpr size_t kRun = 16;
  size_t b0 = 0, nb = 0;  // the batch in hand: set by the calling thread between the phases
  std::atomic<size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  size_t failed_at = n;
  auto form_batch = [&] {
    for (;;) {
      const size_t i0 = next.fetch_add(kRun);
      if (i0 >= nb) return;
      for (size_t i = i0; i < std::min(nb, i0 + kRun); ++i) try {
          form(b0 + i, slots[i]);
        } catch (...) {
          std::lock_guard<std::mutex> lock(failure_mutex);
          if (b0 + i < failed_at) {
            failed_at = b0 + i;
            failure = std::current_exception();
          }
          break;
        }
    }
  };
  std::barrier sync(threads);
  auto helper = [&] {
    for (;;) {
      sync.arrive_and_wait();  // a batch is set, or the end
      if (b0 >= n) return;
      form_batch();
      sync.arrive_and_wait();  // the batch is formed
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) try {
      pool.emplace_back(helper);
    } catch (const std::system_error&) {
      sync.arrive_and_drop();  // one thread fewer in every phase
    }
  for (b0 = 0; b0 < n; b0 += batch) {
    nb = std::min(batch, n - b0);
    next.store(0);
    sync.arrive_and_wait();
    form_batch();
    sync.arrive_and_wait();
    if (failure) break;
    for (size_t i = 0; i < nb; ++i) add(b0 + i, slots[i]);
  }
  b0 = n;
  sync.arrive_and_wait();
  for (auto& th : pool) th.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kcore
