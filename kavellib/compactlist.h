// compactlist.h: a list held by one pointer, for record members that are nearly always empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kavel {

// Lists (of any element type) that hold storage in the process, counted as their storage is taken
// and given back. While it is 0 no record anywhere owns a list's storage, so that destroying a
// record made of plain values and lists (kavel::PlainRecord) frees nothing: a table overwriting
// such records may leave their destructors out.
inline std::atomic<long> g_listsHoldingStorage{0};
inline bool AnyListHoldsStorage() { return g_listsHoldingStorage.load(std::memory_order_relaxed) != 0; }

// A list held by a pointer: an empty list (the usual case for a node's or an element's loads and
// cables, in the pre-processor's and the post-processor's records alike) costs its record 8 bytes
// and no allocation. The interface is the part of std::vector the records and their readers use;
// clear() gives the storage back.
template <class T>
class CompactList {
 public:
  using value_type = T;
  CompactList() = default;
  CompactList(const CompactList& o) : m_v(o.empty() ? nullptr : NewStorage(*o.m_v)) {}
  CompactList(CompactList&& o) noexcept = default;
  CompactList& operator=(const CompactList& o) {
    if (this != &o) m_v.reset(o.empty() ? nullptr : NewStorage(*o.m_v));
    return *this;
  }
  CompactList& operator=(CompactList&& o) noexcept = default;
  size_t size() const { return m_v ? m_v->size() : 0; }
  bool empty() const { return !m_v || m_v->empty(); }
  void clear() { m_v.reset(); }
  void resize(size_t n) {
    if (n == 0)
      m_v.reset();
    else
      Vec().resize(n);
  }
  void reserve(size_t n) {
    if (n) Vec().reserve(n);
  }
  void push_back(const T& e) { Vec().push_back(e); }
  T& operator[](size_t i) { return (*m_v)[i]; }
  const T& operator[](size_t i) const { return (*m_v)[i]; }
  T* data() { return m_v ? m_v->data() : nullptr; }
  const T* data() const { return m_v ? m_v->data() : nullptr; }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& front() { return (*m_v).front(); }
  T& back() { return (*m_v).back(); }
  const T& front() const { return (*m_v).front(); }
  const T& back() const { return (*m_v).back(); }
  T* erase(const T* first, const T* last) {
    if (first == last) return const_cast<T*>(first);
    auto& v = *m_v;
    auto it = v.erase(v.begin() + (first - v.data()), v.begin() + (last - v.data()));
    return v.data() + (it - v.begin());
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  bool operator==(const CompactList& o) const {
    const size_t n = size();
    if (n != o.size()) return false;
    for (size_t i = 0; i < n; ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }

 private:
  std::vector<T>& Vec() {
    if (!m_v) m_v.reset(NewStorage());
    return *m_v;
  }
  // The storage, counted in g_listsHoldingStorage from its making to its deletion. (Both out of
  // line: nearly every list is empty, and the record decoders that clear lists stay small.)
  template <class... A>
  __attribute__((noinline)) static std::vector<T>* NewStorage(A&&... a) {
    std::vector<T>* v = new std::vector<T>(std::forward<A>(a)...);
    g_listsHoldingStorage.fetch_add(1, std::memory_order_relaxed);
    return v;
  }
  struct CountedDelete {
    __attribute__((noinline)) void operator()(std::vector<T>* v) const {
      delete v;
      g_listsHoldingStorage.fetch_sub(1, std::memory_order_relaxed);
    }
  };
  std::unique_ptr<std::vector<T>, CountedDelete> m_v;
};

}  // namespace kavel
