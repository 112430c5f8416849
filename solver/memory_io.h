// memory_io: solver records held in memory, one growing table per unit (in-core runs and tests).
#pragma once

#include <cstring>
#include <map>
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
    r.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
  }
  int64_t records(int unit) const {
    auto u = units_.find(unit);
    return u == units_.end() ? 0 : int64_t(u->second.size());
  }
  int64_t reads = 0;  // successful reads, for tests of the resident-block table

 private:
  std::map<int, std::vector<std::vector<unsigned char, BigAllocator<unsigned char>>>> units_;
};

}  // namespace kavel::solver
