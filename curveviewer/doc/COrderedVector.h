// COrderedVector: records in insertion order, reached by position 0..count-1. Copy
// assignment removes all and adds a copy of each source record in order.
#pragma once
#include <memory>
#include <vector>

template <class T>
class COrderedVector {
public:
  explicit COrderedVector(int blockSize = 128) : m_blockSize(blockSize) {}
  COrderedVector(const COrderedVector& o) : m_blockSize(o.m_blockSize) { *this = o; }
  COrderedVector& operator=(const COrderedVector& o)
  {
    if (this == &o) return *this;
    RemoveAll();
    SetSize(o.GetCount());
    for (int i = 0; i < o.GetCount(); ++i) Add(o.GetAt(i));
    return *this;
  }
  int GetCount() const { return (int)m_items.size(); }
  // Appends a copy; returns the new count.
  int Add(const T& r)
  {
    m_items.emplace_back(std::make_unique<T>(r));
    return GetCount();
  }
  void RemoveAt(int pos)
  {
    if (pos >= 0 && pos < GetCount()) m_items.erase(m_items.begin() + pos);
  }
  void RemoveAll() { m_items.clear(); }
  T& GetAt(int pos) { return *m_items[(size_t)pos]; }
  const T& GetAt(int pos) const { return *m_items[(size_t)pos]; }
  // Reserves room for n records, or drops records from the end down to n.
  int SetSize(int n)
  {
    if (n < GetCount()) m_items.resize((size_t)(n < 0 ? 0 : n));
    else m_items.reserve((size_t)n);
    return 1;
  }

private:
  int m_blockSize;
  std::vector<std::unique_ptr<T>> m_items;  // owned records keep their addresses
};
