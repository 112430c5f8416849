// big_alloc: allocator of the solver's large areas (block records, work areas) on huge pages.
//
// Fresh memory costs a page fault on its first use, and on virtual machines a fault is dear (about
// 5 s per GB in 4 KB pages): a cold factorization used to spend some 40 % of its time there. Areas
// of 4 MB and more are therefore aligned to 2 MB and offered to the kernel for transparent huge
// pages, so they fault once per 2 MB. Smaller areas come from operator new as usual. Work areas
// that grow again and again while a factorization runs start on huge pages lower (`From`): a huge
// page holds at most twice their bytes then, and saves some hundreds of faults.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace kavel::solver {

template <typename T, size_t From = size_t(4) << 20>
struct BigAllocator {
  using value_type = T;
  static constexpr size_t kHuge = size_t(2) << 20, kFrom = From;
  template <typename U>
  struct rebind {
    using other = BigAllocator<U, From>;
  };

  BigAllocator() = default;
  template <typename U>
  BigAllocator(const BigAllocator<U, From>&) {}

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
    if (n * sizeof(T) < kFrom)
      ::operator delete(p);
    else
      std::free(p);
  }
  template <typename U>
  bool operator==(const BigAllocator<U, From>&) const {
    return true;
  }
};

// n values on pages fresh from the kernel: they read as zeros until written, and a page is first
// touched by its first write. A large array that is summed into (or written before it is read) thus
// costs one touch per page instead of a clearing pass and then the real one, and the pages it never
// writes cost nothing. Huge pages as for BigAllocator.
template <typename T>
class ZeroPages {
 public:
  ZeroPages() = default;
  explicit ZeroPages(size_t n) : n_(n) {
    if (n == 0) return;
    bytes_ = (n * sizeof(T) + BigAllocator<T>::kHuge - 1) / BigAllocator<T>::kHuge * BigAllocator<T>::kHuge;
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, bytes_, MADV_HUGEPAGE);
#endif
    p_ = static_cast<T*>(p);
  }
  ZeroPages(ZeroPages&& o) noexcept { swap(o); }
  ZeroPages& operator=(ZeroPages&& o) noexcept {
    ZeroPages(std::move(o)).swap(*this);
    return *this;
  }
  ZeroPages(const ZeroPages&) = delete;
  ZeroPages& operator=(const ZeroPages&) = delete;
  ~ZeroPages() {
    if (p_) munmap(p_, bytes_);
  }
  T* data() { return p_; }
  const T* data() const { return p_; }
  size_t size() const { return n_; }
  T& operator[](size_t k) { return p_[k]; }
  const T& operator[](size_t k) const { return p_[k]; }

 private:
  void swap(ZeroPages& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(bytes_, o.bytes_);
  }
  T* p_ = nullptr;
  size_t n_ = 0, bytes_ = 0;
};

// Makes the pages of [p, p+n) resident and writable now (their first-use faults taken here, on the
// caller's thread): with `populate`, one call to the kernel where it can populate a range, else a
// write per page. The call holds the process's address-space lock for the whole range, so a thread
// that may be kept off the processor meanwhile (an idle-priority helper) writes page by page: each
// fault then locks only its own area, briefly. The bytes' values are left to the caller (zero for
// pages new to the process).
inline void touch_pages(void* p, size_t n, bool populate = true) {
  if (n == 0) return;
  constexpr size_t kPage = 4096;
  auto* b = static_cast<unsigned char*>(p);
#ifdef MADV_POPULATE_WRITE
  const uintptr_t lo = (reinterpret_cast<uintptr_t>(b) + kPage - 1) & ~uintptr_t(kPage - 1);
  const uintptr_t hi = (reinterpret_cast<uintptr_t>(b) + n) & ~uintptr_t(kPage - 1);
  if (populate && hi > lo && madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE) == 0) {
    // The partial pages at either end are shared with other data: a volatile read-and-write of the same
    // value faults them in without changing them.
    volatile unsigned char* v = b;
    v[0] = v[0];
    v[n - 1] = v[n - 1];
    return;
  }
#endif
  volatile unsigned char* v = b;
  for (size_t k = 0; k < n; k += kPage) v[k] = v[k];
  v[n - 1] = v[n - 1];
}

}  // namespace kavel::solver
