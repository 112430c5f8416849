// big_alloc: allocator of the solver's large areas (block records, work areas) on huge pages.
//
// Fresh memory costs a page fault on its first use, and on virtual machines a fault is dear (about
// 5 s per GB in 4 KB pages): a cold factorization used to spend some 40 % of its time there. Areas
// of 4 MB and more are therefore aligned to 2 MB and offered to the kernel for transparent huge
// pages, so they fault once per 2 MB. Smaller areas come from operator new as usual.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace kavel::solver {

template <typename T>
struct BigAllocator {
  using value_type = T;
  static constexpr size_t kHuge = size_t(2) << 20, kFrom = size_t(4) << 20;

  BigAllocator() = default;
  template <typename U>
  BigAllocator(const BigAllocator<U>&) {}

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kFrom) return static_cast<T*>(::operator new(bytes));
    const size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = nullptr;
    if (posix_memalign(&p, kHuge, size) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);  // advice only: without huge pages the area still works
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kFrom) ::operator delete(p);
    else std::free(p);
  }
  template <typename U>
  bool operator==(const BigAllocator<U>&) const { return true; }
};

}  // namespace kavel::solver
