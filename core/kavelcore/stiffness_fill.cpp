// kavelcore/stiffness_fill: element matrices formed and added on several threads, bit-identical to one.
#include "kavelcore/stiffness_fill.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <analysislib/element_files.h>
#include "solver/sparse.h"

#include "kavelcore/jobwrite.h"

namespace kcore {

namespace {

// The element files written in the stiffness pass: the records of each matrix, taken in element order,
// go to the file of their group, opened at its first matrix and closed after its last.
class StiffnessFiles {
 public:
  explicit StiffnessFiles(bool on) : on_(on) {}
  bool on() const { return on_; }
  void write(const ElementGroup* g, alib::FieldBatch& records) {
    if (!on_) return;
    if (g != open_) {
      close();
      if (g->file_with_stiffness()) {
        g->open_element_file();
        open_ = g;
      }
    }
    if (open_ && !records.write(kElementUnit)) write_error();
  }
  void close() {
    if (open_) std::exchange(open_, nullptr)->close_element_file();
  }

 private:
  bool on_;
  const ElementGroup* open_ = nullptr;
};

void form(const ElementGroup* g, size_t k, std::vector<int>& eq, std::vector<double>& Ke, alib::FieldBatch& records,
          const StiffnessFiles& files) {
  if (files.on() && g->file_with_stiffness())
    g->stiffness_and_records(k, eq, Ke, records);
  else
    g->stiffness(k, eq, Ke);
}

}  // namespace

void fill_stiffness(const Assembly& a, kavel::symbolic::StiffnessValues& K, int threads, size_t batch,
                    bool element_files) {
  std::vector<std::pair<const ElementGroup*, size_t>> items;
  for (const auto& g : a.groups)
    for (size_t k = 0; k < g->matrices(); ++k) items.emplace_back(g.get(), k);
  const size_t total = items.size();
  if (threads <= 0) {
    // Each thread must get a few hundred matrices to form, or the threads only wait.
    kavel::solver::SparseState st;
    threads = static_cast<int>(std::min<size_t>(size_t(kavel::solver::factor_threads(st)), total / 256));
  }
  const size_t kBatch = std::max<size_t>(batch, 1);
  threads = static_cast<int>(std::min<size_t>(size_t(std::max(threads, 1)), std::max<size_t>(total, 1)));
  std::vector<int> eq;
  std::vector<double> Ke;
  StiffnessFiles files(element_files);
  if (threads <= 1) {
    alib::FieldBatch records;
    for (const auto& [g, k] : items) {
      form(g, k, eq, Ke, records, files);
      files.write(g, records);
      K.add_element(eq.data(), static_cast<int>(eq.size()), Ke.data());
    }
    files.close();
    return;
  }
  // A group may settle shared data on its first matrix (the penalties of the couplings): each forms
  // one here, on this thread, before the threads ask for matrices at the same time.
  for (const auto& g : a.groups)
    if (g->matrices() > 0) g->stiffness(0, eq, Ke);
  // Supernode ranges of about equal numbers of stiffness values, one per thread.
  const kavel::symbolic::SymbolicData& d = K.symbolic();
  std::vector<int> first(threads + 1, d.ns + 1);
  first[0] = 1;
  {
    const double all = double(d.ia(d.ns, 2));
    int t = 1;
    for (int s = 1; s <= d.ns && t < threads; ++s)
      while (t < threads && double(d.ia(s - 1, 2)) >= all * t / threads) first[t++] = s;
  }
  std::vector<std::vector<int>> eqs(kBatch);
  std::vector<std::vector<double>> kes(kBatch);
  std::vector<alib::FieldBatch> records(kBatch);
  std::mutex failure_mutex;
  std::exception_ptr failure;
  size_t failure_at = total;
  std::atomic<bool> failed{false};
  auto fail = [&](size_t at) {
    std::lock_guard<std::mutex> lock(failure_mutex);
    if (at < failure_at) {
      failure_at = at;
      failure = std::current_exception();
    }
    failed.store(true);
  };
  std::barrier sync(threads);
  auto work = [&](int t) {
    for (size_t b0 = 0; b0 < total; b0 += kBatch) {
      const size_t nb = std::min(kBatch, total - b0);
      for (size_t i = t; i < nb && !failed.load(std::memory_order_relaxed); i += threads) try {
          form(items[b0 + i].first, items[b0 + i].second, eqs[i], kes[i], records[i], files);
        } catch (...) {
          fail(b0 + i);
        }
      sync.arrive_and_wait();
      // The element files take the batch's records in element order, on the calling thread.
      if (t == 0)
        for (size_t i = 0; i < nb && !failed.load(std::memory_order_relaxed); ++i) try {
            files.write(items[b0 + i].first, records[i]);
          } catch (...) {
            fail(b0 + i);
          }
      for (size_t i = 0; i < nb && !failed.load(std::memory_order_relaxed); ++i) try {
          K.add_element(eqs[i].data(), static_cast<int>(eqs[i].size()), kes[i].data(), first[t], first[t + 1] - 1);
        } catch (...) {
          fail(b0 + i);
        }
      sync.arrive_and_wait();
    }
  };
  {
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool) th.join();
  }
  if (failure) std::rethrow_exception(failure);
  files.close();
}

}  // namespace kcore
