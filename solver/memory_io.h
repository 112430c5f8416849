// memory_io: solver records held in memory, one growing table per unit (in-core runs and tests).
#pragma once

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "big_alloc.h"
#include "sparse.h"

namespace kavel::solver {

class MemoryIO : public SolverIO {
 public:
  bool read(int unit, int64_t record, void* data, int64_t bytes) override {
    auto u = units_.find(unit);
    if (u == units_.end() || record < 1 || record > int64_t(u->second.size())) return false;
    const auto& r = u->second[record - 1];
    if (int64_t(r.size()) < bytes) return false;
    ++reads;
    std::memcpy(data, r.data(), bytes);
    return true;
  }
  bool write(int unit, int64_t record, const void* data, int64_t bytes) override {
    if (record < 1) return false;
    auto& u = units_[unit];
    if (int64_t(u.size()) < record) u.resize(record);
    auto& r = u[record - 1];
    if (int64_t(r.capacity()) < bytes) {
      // Storage readied for this record (already faulted in) replaces a fresh allocation.
      std::lock_guard<std::mutex> lock(ready_mutex_);
      auto k = ready_.find({unit, record});
      if (k != ready_.end()) {
        if (int64_t(k->second.size()) >= bytes) {
          r = std::move(k->second);
          ++readied;
        }
        ready_.erase(k);
      }
    }
    r.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
  }
  // Records without storage of `bytes` get it on the helper thread, touched page by page there,
  // and kept aside until their write takes it: the table itself is not changed meanwhile.
  std::function<void()> reserver(int unit, int64_t first, int64_t count, int64_t bytes) override {
    if (first < 1 || count < 1 || bytes < 1) return {};
    std::vector<int64_t> want;
    auto u = units_.find(unit);
    for (int64_t k = first; k < first + count; ++k)
      if (u == units_.end() || k > int64_t(u->second.size()) || int64_t(u->second[k - 1].capacity()) < bytes)
        want.push_back(k);
    if (want.empty()) return {};
    return [this, unit, bytes, want = std::move(want)] {
      for (int64_t k : want) {
        Record r(static_cast<size_t>(bytes));  // value-initialised: every page written once here
        std::lock_guard<std::mutex> lock(ready_mutex_);
        ready_[{unit, k}] = std::move(r);
      }
    };
  }
  int64_t records(int unit) const {
    auto u = units_.find(unit);
    return u == units_.end() ? 0 : int64_t(u->second.size());
  }
  int64_t reads = 0;    // successful reads, for tests of the resident-block table
  int64_t readied = 0;  // writes that took storage readied for them, for tests of the reservation

 private:
  using Record = std::vector<unsigned char, BigAllocator<unsigned char>>;
  std::map<int, std::vector<Record>> units_;
  std::mutex ready_mutex_;
  std::map<std::pair<int, int64_t>, Record> ready_;  // readied storage by unit and record
};

}  // namespace kavel::solver
