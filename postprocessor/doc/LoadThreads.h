// postprocessor/doc/LoadThreads: the threads a load of a job runs on, kept between loads.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// A pause in a spin loop (it tells the core that the loop waits for another core's store).
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The threads a load runs on besides the calling one, kept asleep between loads: starting a
// thread and ending it cost the calling thread tens of microseconds each, before the work and
// after it, a tenth of a load of tens of thousands of elements on two threads. Waking a sleeping
// thread takes tens of microseconds too: a load that knows its thread count early wakes them
// (Warm) while it opens its files, and they spin until the work is listed.
class LoadThreads {
 public:
  static LoadThreads& Get() {
    static LoadThreads threads;
    return threads;
  }
  ~LoadThreads() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  // Wakes threads-1 kept threads (started when missing) ahead of a Run: they spin for a while
  // (some hundreds of microseconds) for its work before they sleep again.
  void Warm(int threads) {
    std::lock_guard<std::mutex> one(m_run);
    Start(threads - 1);
    std::lock_guard<std::mutex> lock(m_lock);
    m_warm = threads - 1;
    ++m_warmings;
    if (m_sleeping > 0) m_wake.notify_all();
  }
  // Runs work() on the calling thread and on up to threads-1 kept threads (started the first time
  // they are wanted; threads the system refuses to start are done without), and returns when every
  // one has returned. work must not throw. One load at a time uses the threads.
  void Run(int threads, const std::function<void()>& work) {
    std::lock_guard<std::mutex> one(m_run);
    Start(threads - 1);
    const int helpers = std::min(threads - 1, static_cast<int>(m_threads.size()));
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_work = &work;
      m_helpers = helpers;
      m_pending.store(helpers, std::memory_order_relaxed);
      m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
      if (helpers > 0 && m_sleeping > 0) m_wake.notify_all();
    }
    work();
    // (The helpers end their share about when the calling thread does: a short spin first, as a
    // sleeping thread is woken only tens of microseconds after the last helper is done.)
    for (int spin = 0; spin < 2000 && m_pending.load(std::memory_order_acquire) != 0; ++spin) SpinPause();
    for (int p; (p = m_pending.load(std::memory_order_acquire)) != 0;) m_pending.wait(p, std::memory_order_acquire);
  }

 private:
  LoadThreads() = default;
  // Up to `helpers` threads (m_run held).
  void Start(int helpers) {
    while (static_cast<int>(m_threads.size()) < helpers) {
      try {
        std::lock_guard<std::mutex> lock(m_lock);
        m_threads.emplace_back(&LoadThreads::Serve, this, m_threads.size(),
                               m_generation.load(std::memory_order_relaxed), m_warmings);
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  // Thread k: runs the work of each generation after `seen` that wants more than k helpers.
  // After a warming that wants it, and after a share of work (a load's storeys follow its tables
  // at once), it spins for the next generation before it sleeps again.
  void Serve(size_t k, uint64_t seen, uint64_t warmingsSeen) {
    std::unique_lock<std::mutex> lock(m_lock);
    bool spin = false;
    for (;;) {
      if (!spin) {
        ++m_sleeping;
        m_wake.wait(lock, [&] {
          return m_stop || m_generation.load(std::memory_order_relaxed) != seen || m_warmings != warmingsSeen;
        });
        --m_sleeping;
        if (m_stop) return;
        spin = m_warmings != warmingsSeen && static_cast<int>(k) < m_warm;
        warmingsSeen = m_warmings;
      }
      if (spin && m_generation.load(std::memory_order_relaxed) == seen) {
        lock.unlock();
        for (int i = 0; i < 10000 && m_generation.load(std::memory_order_acquire) == seen; ++i) SpinPause();
        lock.lock();
        if (m_stop) return;
      }
      spin = false;
      if (m_generation.load(std::memory_order_relaxed) == seen) continue;
      seen = m_generation.load(std::memory_order_relaxed);
      if (static_cast<int>(k) >= m_helpers) continue;
      const std::function<void()>& work = *m_work;
      lock.unlock();
      work();
      lock.lock();
      if (m_pending.fetch_sub(1, std::memory_order_release) == 1) m_pending.notify_one();
      spin = true;
    }
  }

  std::mutex m_run;   // held by the load using the threads
  std::mutex m_lock;  // guards the fields below (the generation is changed under it)
  std::condition_variable m_wake;
  std::vector<std::thread> m_threads;
  const std::function<void()>* m_work = nullptr;
  int m_helpers = 0;
  std::atomic<int> m_pending{0};  // helpers of the generation not yet done
  std::atomic<uint64_t> m_generation{0};
  uint64_t m_warmings = 0;
  int m_warm = 0;      // threads the last warming wants
  int m_sleeping = 0;  // threads waiting on m_wake
  bool m_stop = false;
};
