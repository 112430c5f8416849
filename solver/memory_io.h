// memory_io: solver records held in memory, one growing table per unit (in-core runs and tests).
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "solver/big_alloc.h"
#include "solver/sparse.h"

namespace kavel::solver {

class MemoryIO : public SolverIO {
 public:
  bool read(int unit, int64_t record, void* data, int64_t bytes) override {
    const Stored* r = find(unit, record);
    if (!r || r->size < bytes || bytes < 0) return false;
    ++reads;
    copy_out(*r, 0, static_cast<unsigned char*>(data), bytes);
    return true;
  }
  bool write(int unit, int64_t record, const void* data, int64_t bytes) override {
    return write_parts(unit, record, data, bytes, nullptr, 0, bytes);
  }
  bool read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes) override {
    const Stored* r = find(unit, record);
    if (!r || head_bytes < 0 || tail_bytes < 0 || r->size < head_bytes + tail_bytes) return false;
    ++reads;
    copy_out(*r, 0, static_cast<unsigned char*>(head), head_bytes);
    copy_out(*r, head_bytes, static_cast<unsigned char*>(tail), tail_bytes);
    return true;
  }
  bool write_parts(int unit, int64_t record, const void* head, int64_t head_bytes, const void* tail, int64_t tail_bytes,
                   int64_t bytes) override {
    if (record < 1 || head_bytes < 0 || tail_bytes < 0 || head_bytes + tail_bytes > bytes) return false;
    // Writes of records the table already holds change only their own record (and the readied
    // storage under its lock): concurrent_writes sizes the table first.
    auto u = units_.find(unit);
    if (u == units_.end() || int64_t(u->second.size()) < record) {
      u = units_.try_emplace(unit).first;
      u->second.resize(record);
    }
    // The zeros after the parts are not kept: a block's reals may end short of its record, and
    // fresh memory costs its first touch.
    Stored& r = u->second[record - 1];
    const int64_t kept = head_bytes + tail_bytes;
    if (int64_t(r.bytes.capacity()) < kept) {
      // Storage readied for this record (already faulted in) replaces a fresh allocation.
      std::lock_guard<std::mutex> lock(ready_mutex_);
      auto k = ready_.find({unit, record});
      if (k != ready_.end()) {
        if (int64_t(k->second.size()) >= kept) {
          r.bytes = std::move(k->second);
          ++readied;
        }
        ready_.erase(k);
      }
    }
    // Every byte kept is written below: the record's storage is not cleared first.
    r.bytes.resize(size_t(kept));
    r.size = bytes;
    unsigned char* d = r.bytes.data();
    if (head_bytes > 0) std::memcpy(d, head, size_t(head_bytes));
    if (tail_bytes > 0) std::memcpy(d + head_bytes, tail, size_t(tail_bytes));
    return true;
  }
  bool concurrent_writes(int unit, int64_t last) override {
    auto& u = units_[unit];
    if (int64_t(u.size()) < last) u.resize(last);
    return true;
  }
  // Records without storage of `bytes` (what their writes will keep) get it here, set aside until
  // their write takes it (the table itself is not changed meanwhile); the pieces touch its pages, a
  // huge page each, by a write per page (a helper may run at idle priority). Only the address space
  // is taken on the calling thread: the first touch, the kernel's clearing of the pages and the
  // host's backing of them, is the cost (about 5 ms a piece when the memory is new to the machine).
  std::vector<std::function<void()>> reserver(int unit, int64_t first, int64_t count, int64_t bytes) override {
    std::vector<std::function<void()>> pieces;
    if (first < 1 || count < 1 || bytes < 1) return pieces;
    auto u = units_.find(unit);
    std::lock_guard<std::mutex> lock(ready_mutex_);
    for (int64_t k = first; k < first + count; ++k) {
      if (u != units_.end() && k <= int64_t(u->second.size()) && int64_t(u->second[k - 1].bytes.capacity()) >= bytes)
        continue;
      Record& r = ready_[{unit, k}];
      r = Record();
      r.resize(static_cast<size_t>(bytes));  // not cleared: its write fills every byte
      for (int64_t at = 0; at < bytes; at += int64_t(kPiece))
        pieces.push_back([p = r.data() + at, n = std::min<int64_t>(int64_t(kPiece), bytes - at)] {
          touch_pages(p, size_t(n), false);
        });
    }
    return pieces;
  }
  int64_t records(int unit) const {
    auto u = units_.find(unit);
    return u == units_.end() ? 0 : int64_t(u->second.size());
  }
  // Bytes the store keeps for records first..first+count-1 of `unit` (their zeros after the parts
  // written are not kept).
  int64_t kept_bytes(int unit, int64_t first, int64_t count) const {
    int64_t sum = 0;
    for (int64_t k = first; k < first + count; ++k)
      if (const Stored* r = find(unit, k)) sum += int64_t(r->bytes.size());
    return sum;
  }
  int64_t reads = 0;    // successful reads, for tests of the resident-block table
  int64_t readied = 0;  // writes that took storage readied for them, for tests of the reservation

 private:
  static constexpr size_t kPiece = BigAllocator<unsigned char>::kHuge;  // bytes readied at a time
  // Storage of a record: growing it leaves the new bytes as they are (its write then fills every byte,
  // so memory new to the process is written once, not cleared first).
  struct RecordAllocator : BigAllocator<unsigned char> {
    template <typename U>
    struct rebind {
      using other = RecordAllocator;
    };
    void construct(unsigned char*) {}
    void construct(unsigned char* p, unsigned char v) { *p = v; }
  };
  using Record = std::vector<unsigned char, RecordAllocator>;
  // A record: its first bytes as written, and its size; the bytes past those kept read as zeros.
  struct Stored {
    Record bytes;
    int64_t size = 0;
  };
  const Stored* find(int unit, int64_t record) const {
    auto u = units_.find(unit);
    if (u == units_.end() || record < 1 || record > int64_t(u->second.size())) return nullptr;
    return &u->second[size_t(record - 1)];
  }
  // Bytes from..from+n-1 of record r into `to`.
  static void copy_out(const Stored& r, int64_t from, unsigned char* to, int64_t n) {
    const int64_t kept = std::clamp<int64_t>(int64_t(r.bytes.size()) - from, 0, n);
    if (kept > 0) std::memcpy(to, r.bytes.data() + from, size_t(kept));
    if (n > kept) std::memset(to + kept, 0, size_t(n - kept));
  }
  std::map<int, std::vector<Stored>> units_;
  std::mutex ready_mutex_;
  std::map<std::pair<int, int64_t>, Record> ready_;  // readied storage by unit and record
};

}  // namespace kavel::solver
