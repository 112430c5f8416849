// kavellib/valuearray: small inline value arrays, load-case lists, construction stages.
//
// A value array is one contiguous buffer of `capacity` items of which `count` are in use; it
// grows by `growBy` items when an insertion finds it full (growBy 0: never by insertion).
// Its design rule: an index is never out of range. An out-of-range index is pulled to the first
// or last item, and an empty array grows to one item when it is indexed (ClampIndex).
// Allocation failures make SetCapacity, SetSize and InsertAt return 0 with nothing changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Slots kept inside an array object: N of them, or none.
template <class T, int N>
struct InlineSlots {
  T slots[N];
  T* Data() { return slots; }
};
template <class T>
struct InlineSlots<T, 0> {
  T* Data() { return nullptr; }
};

// With N > 0 the first N slots live in the array object itself and the capacity is never
// below N: a short list (a record's few load cases) costs no heap block of its own. An array
// that outgrows them moves to a heap buffer, and one cut back to N slots or fewer returns.
template <class T, int N = 0>
class CValueArray {
 public:
  CValueArray(int capacity = 0, int growBy = 128) : m_growBy(growBy) {
    if (capacity > N) {
      try {
        m_data = new T[static_cast<size_t>(capacity)];
        m_capacity = capacity;
      } catch (const std::bad_alloc&) {
        m_data = InlineData();
      }
    }
  }
  CValueArray(const CValueArray& o) : m_growBy(o.m_growBy) { Assign(o); }
  CValueArray& operator=(const CValueArray& o) {
    Assign(o);
    return *this;
  }
  // A move hands a heap buffer over (the source is left empty, with its inline slots or
  // capacity 0), so a record that holds an array can be put into a table without copying its
  // slots; items in inline slots are moved one by one.
  CValueArray(CValueArray&& o) noexcept : m_growBy(o.m_growBy) { TakeFrom(o); }
  CValueArray& operator=(CValueArray&& o) noexcept {
    if (&o != this) {
      ReleaseHeap();
      m_count = 0;
      m_growBy = o.m_growBy;
      TakeFrom(o);
    }
    return *this;
  }
  virtual ~CValueArray() {
    if (OnHeap()) delete[] m_data;
  }

  // --- virtual operations ---
  // Item equality (for keyed types: key equality only).
  virtual int IsEqual(const T* item, const T* key) const {
    if constexpr (requires(const T& a, const T& b) { a == b; })
      return *item == *key;
    else
      return 0;
  }
  // Linear search from pos for the first item equal to key: 1 and pos = its index, else 0 and
  // pos unchanged. mode is not used.
  virtual int Find(const T& key, int /*mode*/, int& pos) const {
    for (int i = std::max(pos, 0); i < m_count; ++i)
      if (IsEqual(&m_data[static_cast<size_t>(i)], &key)) {
        pos = i;
        return 1;
      }
    return 0;
  }
  virtual int Add(const T& item) { return InsertAt(m_count, item); }

  // --- non-virtual ---
  // New buffer of n items holding the first min(old capacity, n) old slots (whole slots, used
  // or not). count is not touched. n <= N gives the inline slots (capacity N).
  int SetCapacity(int n) {
    if (n <= N) {
      if (OnHeap()) {
        if constexpr (N > 0)
          for (int i = 0; i < std::max(n, 0); ++i) InlineData()[i] = m_data[static_cast<size_t>(i)];
        ReleaseHeap();
      }
      return 1;
    }
    T* fresh = nullptr;
    try {
      fresh = new T[static_cast<size_t>(n)];
      for (int i = 0; i < std::min(m_capacity, n); ++i) fresh[static_cast<size_t>(i)] = m_data[static_cast<size_t>(i)];
    } catch (const std::bad_alloc&) {
      delete[] fresh;
      return 0;
    }
    ReleaseHeap();
    m_data = fresh;
    m_capacity = n;
    return 1;
  }
  int SetSize(int n) {
    if (!SetCapacity(n)) return 0;
    m_count = std::min(m_count, std::max(n, 0));
    return 1;
  }
  int ClampIndex(int i) {
    if (m_count > 0) return std::clamp(i, 0, m_count - 1);
    if (m_capacity > 0 || SetSize(1)) m_count = 1;
    return 0;
  }
  // The item at ClampIndex(i). On an empty array whose buffer cannot be had there is no item:
  // the result is null.
  T* ElementAt(int i) {
    int k = ClampIndex(i);
    return m_count > 0 ? &m_data[static_cast<size_t>(k)] : nullptr;
  }
  T& operator[](int i) { return *ElementAt(i); }
  const T& GetAt(int i) const { return m_data[static_cast<size_t>(std::clamp(i, 0, std::max(m_count - 1, 0)))]; }
  int InsertAt(int index, const T& item) {
    index = std::clamp(index, 0, m_count);
    if (m_count == m_capacity) {
      if (m_growBy <= 0) return 0;
      T copy = item;  // the item may live in this buffer
      if (!SetSize(m_capacity + m_growBy)) return 0;
      return InsertPlaced(index, copy);
    }
    return InsertPlaced(index, item);
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= m_count) return;
    for (int i = index + 1; i < m_count; ++i)
      m_data[static_cast<size_t>(i - 1)] = std::move(m_data[static_cast<size_t>(i)]);
    --m_count;
  }
  T TakeAt(int index) {
    T v = m_data[static_cast<size_t>(index)];
    RemoveAt(index);
    return v;
  }
  int IndexOf(const T& key) const {
    if (m_count == 0) return -1;
    int pos = 0;
    return Locate(key, pos) ? pos : -1;
  }
  void Assign(const CValueArray& o) {
    if (&o == this) return;
    ReleaseHeap();
    m_count = 0;
    m_growBy = o.m_growBy;
    try {
      if (o.m_capacity > N) {
        m_data = new T[static_cast<size_t>(o.m_capacity)];
        m_capacity = o.m_capacity;
      }
      for (int i = 0; i < o.m_capacity; ++i) m_data[static_cast<size_t>(i)] = o.m_data[static_cast<size_t>(i)];
      m_count = o.m_count;
    } catch (const std::bad_alloc&) {
      ReleaseHeap();
    }
  }
  void RemoveAll() { m_count = 0; }

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowBy() const { return m_growBy; }
  T* GetData() { return m_data; }
  const T* GetData() const { return m_data; }

 protected:
  // The search IndexOf uses: Find here, Search in the sorted arrays.
  virtual int Locate(const T& key, int& pos) const { return Find(key, 1, pos); }

  int InsertPlaced(int index, const T& item) {
    for (int i = m_count; i > index; --i)
      m_data[static_cast<size_t>(i)] = std::move(m_data[static_cast<size_t>(i - 1)]);
    m_data[static_cast<size_t>(index)] = item;
    ++m_count;
    return 1;
  }

  T* InlineData() const { return const_cast<InlineSlots<T, N>&>(m_inline).Data(); }
  bool OnHeap() const { return m_data != InlineData(); }
  // Back to the inline slots (capacity N), the heap buffer freed; count is not touched.
  void ReleaseHeap() {
    if (OnHeap()) delete[] m_data;
    m_data = InlineData();
    m_capacity = N;
  }
  // Takes o's items into this empty array on its inline slots and leaves o empty.
  void TakeFrom(CValueArray& o) noexcept {
    if (o.OnHeap()) {
      m_data = o.m_data;
      m_capacity = o.m_capacity;
      o.m_data = o.InlineData();
      o.m_capacity = N;
    } else {
      for (int i = 0; i < o.m_count; ++i) m_data[static_cast<size_t>(i)] = std::move(o.m_data[static_cast<size_t>(i)]);
    }
    m_count = o.m_count;
    o.m_count = 0;
  }

  [[no_unique_address]] InlineSlots<T, N> m_inline;
  T* m_data = InlineData();  // the inline slots, or a heap buffer of m_capacity > N items
  int m_capacity = N;
  int m_count = 0;
  int m_growBy = 128;
};

// Items kept in ascending key order (IsLess); equal keys form runs.
template <class T, int N = 0>
class CSortedValueArray : public CValueArray<T, N> {
 public:
  using CValueArray<T, N>::CValueArray;

  virtual int IsLess(const T* a, const T* b) const {
    if constexpr (requires(const T& x, const T& y) { x < y; })
      return *a < *b;
    else
      return 0;
  }
  // Mode 2: test position pos alone. Other modes: binary search; when found, mode 3 gives the
  // index after the run of equal items and other modes the first equal item; when not found,
  // mode 3 gives the insertion point. The array must not be empty (except for mode 2).
  virtual int Search(const T& key, int mode, int& pos) const {
    const T* D = this->m_data;
    int n = this->m_count;
    if (mode == 2) return pos >= 0 && pos < n && this->IsEqual(&D[pos], &key);
    if (n == 0) {
      if (mode == 3) pos = 0;
      return 0;
    }
    int lo = 0, hi = n - 1;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (IsLess(&D[mid], &key))
        lo = mid + 1;
      else
        hi = mid;
    }
    if (!this->IsEqual(&D[lo], &key)) {
      if (mode == 3) pos = IsLess(&D[lo], &key) ? lo + 1 : lo;
      return 0;
    }
    if (mode == 3) {
      int e = lo;
      while (e < n && this->IsEqual(&D[e], &key)) ++e;
      pos = e;
    } else {
      pos = lo;
    }
    return 1;
  }
  int Add(const T& item) override {
    int pos = 0;
    if (this->m_count > 0) Search(item, 3, pos);
    return this->InsertAt(pos, item);
  }

 protected:
  int Locate(const T& key, int& pos) const override { return Search(key, 1, pos); }
};

// One (load case, value) entry of a node's or element's load list. The 4-byte value is a float
// (a temperature, a factor, an intensity) or an int32 (a load record number) by the owner's
// use; the bits are kept as they are. Project-file form: uint16 load case, then the 4 bytes.
struct LoadCaseEntry {
  uint16_t loadCase = 0;
  uint32_t bits = 0;

  LoadCaseEntry() = default;
  LoadCaseEntry(int lc, double v) : loadCase(static_cast<uint16_t>(lc)) { SetFloat(static_cast<float>(v)); }
  static LoadCaseEntry WithNumber(int lc, int32_t number) {
    LoadCaseEntry e;
    e.loadCase = static_cast<uint16_t>(lc);
    e.SetInt(number);
    return e;
  }
  float GetFloat() const {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  int32_t GetInt() const { return static_cast<int32_t>(bits); }
  void SetFloat(float f) { std::memcpy(&bits, &f, 4); }
  void SetInt(int32_t i) { bits = static_cast<uint32_t>(i); }
  // A load case is given and the value, read as a float, lies outside [-0.0001, 0.0001].
  bool IsSet() const {
    float f = GetFloat();
    return loadCase > 0 && (f < -0.0001f || f > 0.0001f);
  }
  void Clear() { loadCase = 0, bits = 0; }
  bool operator==(const LoadCaseEntry&) const = default;
};

// Sorted list of LoadCaseEntry by load case, at most one entry per case. The first two entries
// are kept in the list itself: most nodes and members carry loads in one or two cases, and a
// model has tens of thousands of them. For the same reason the list is a plain class of 24
// bytes (the value arrays' interface without their table of virtual functions, and always
// growing by 128 entries; a heap buffer's address is kept in the place of the inline entries):
// every node and member record holds one, and a project load writes them all.
// An index is never out of range: as in the value arrays, it is pulled to the first or last
// entry, and an empty list grows to one (zero) entry when it is indexed for writing.
class LoadCaseList {
 public:
  static constexpr int kInline = 2;
  static constexpr int kGrowBy = 128;

  explicit LoadCaseList(int capacity = 0) {
    if (capacity > kInline) {
      try {
        m_heap = new LoadCaseEntry[static_cast<size_t>(capacity)];
        m_capacity = capacity;
      } catch (const std::bad_alloc&) {
      }
    }
  }
  LoadCaseList(const LoadCaseList& o) { Assign(o); }
  LoadCaseList& operator=(const LoadCaseList& o) {
    Assign(o);
    return *this;
  }
  // A move hands a heap buffer over; the source is left empty on its inline slots.
  LoadCaseList(LoadCaseList&& o) noexcept { TakeFrom(o); }
  LoadCaseList& operator=(LoadCaseList&& o) noexcept {
    if (&o != this) {
      ReleaseHeap();
      m_count = 0;
      TakeFrom(o);
    }
    return *this;
  }
  ~LoadCaseList() {
    if (OnHeap()) delete[] m_heap;
  }

  // New buffer of n entries holding the first min(old capacity, n) old slots; count is not
  // touched. n <= 2 gives the inline slots. 0 when memory runs out (nothing changed).
  int SetCapacity(int n) {
    if (n <= kInline) {
      if (OnHeap()) {
        // The entries go where the buffer's address is kept: taken out before it is freed.
        LoadCaseEntry keep[kInline];
        for (int i = 0; i < std::max(n, 0); ++i) keep[i] = m_heap[i];
        ReleaseHeap();
        for (int i = 0; i < std::max(n, 0); ++i) m_inline[i] = keep[i];
      }
      return 1;
    }
    LoadCaseEntry* fresh = nullptr;
    try {
      fresh = new LoadCaseEntry[static_cast<size_t>(n)];
    } catch (const std::bad_alloc&) {
      return 0;
    }
    const LoadCaseEntry* const old = Entries();
    for (int i = 0; i < std::min(m_capacity, n); ++i) fresh[i] = old[i];
    ReleaseHeap();
    m_heap = fresh;
    m_capacity = n;
    return 1;
  }
  int SetSize(int n) {
    if (!SetCapacity(n)) return 0;
    m_count = std::min(m_count, std::max(n, 0));
    return 1;
  }
  int ClampIndex(int i) {
    if (m_count > 0) return std::clamp(i, 0, m_count - 1);
    Entries()[0] = LoadCaseEntry();
    m_count = 1;
    return 0;
  }
  LoadCaseEntry* ElementAt(int i) { return &Entries()[ClampIndex(i)]; }
  LoadCaseEntry& operator[](int i) { return *ElementAt(i); }
  const LoadCaseEntry& GetAt(int i) const { return Entries()[std::clamp(i, 0, std::max(m_count - 1, 0))]; }
  int InsertAt(int index, const LoadCaseEntry& item) {
    index = std::clamp(index, 0, m_count);
    if (m_count == m_capacity) {
      const LoadCaseEntry copy = item;  // the item may live in this buffer
      if (!SetCapacity(m_capacity + kGrowBy)) return 0;
      return InsertPlaced(index, copy);
    }
    return InsertPlaced(index, item);
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= m_count) return;
    LoadCaseEntry* const D = Entries();
    for (int i = index + 1; i < m_count; ++i) D[i - 1] = D[i];
    --m_count;
  }
  // Index of the entry of key's load case, or -1.
  int IndexOf(const LoadCaseEntry& key) const {
    int pos = 0;
    return m_count > 0 && Search(key, 1, pos) ? pos : -1;
  }
  void Assign(const LoadCaseList& o) {
    if (&o == this) return;
    ReleaseHeap();
    m_count = 0;
    if (o.m_capacity > kInline) {
      try {
        m_heap = new LoadCaseEntry[static_cast<size_t>(o.m_capacity)];
      } catch (const std::bad_alloc&) {
        return;  // left empty
      }
      m_capacity = o.m_capacity;
    }
    std::copy(o.Entries(), o.Entries() + o.m_count, Entries());
    m_count = o.m_count;
  }
  void RemoveAll() { m_count = 0; }

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowBy() const { return kGrowBy; }
  LoadCaseEntry* GetData() { return Entries(); }
  const LoadCaseEntry* GetData() const { return Entries(); }

  // Entries are equal, and ordered, by their load case alone.
  int IsEqual(const LoadCaseEntry* a, const LoadCaseEntry* b) const { return a->loadCase == b->loadCase; }
  int IsLess(const LoadCaseEntry* a, const LoadCaseEntry* b) const { return a->loadCase < b->loadCase; }
  // Mode 2: test position pos alone. Other modes: binary search; when found, mode 3 gives the
  // index after the entry and other modes the entry's index; when not found, mode 3 gives the
  // insertion point.
  int Search(const LoadCaseEntry& key, int mode, int& pos) const;
  int Add(const LoadCaseEntry& e) { return SetCaseValue(e); }
  // A non-zero entry (load case given and some value bit set) replaces the value of its case
  // or is inserted in order; a zero entry removes its case. Returns 1 when the list changed
  // (or the value was replaced), 0 when a zero entry found nothing to remove.
  int SetCaseValue(const LoadCaseEntry& e);
  // SetCaseValue for lists read back in case order: a non-zero entry above the last case is
  // put at the end when there is room (reserve the list's length first); any other entry takes
  // the general path. Same result as SetCaseValue.
  int AppendCaseValue(const LoadCaseEntry& e) {
    LoadCaseEntry* const D = Entries();
    if (e.loadCase != 0 && e.bits != 0 && m_count < m_capacity &&
        (m_count == 0 || D[m_count - 1].loadCase < e.loadCase)) {
      D[m_count++] = e;
      return 1;
    }
    return SetCaseValue(e);
  }
  // The same for a case and value bits read from a file. The fast path stores the two fields
  // where they go, so a reader decoding thousands of lists never builds an entry in memory only
  // to load it back whole (a load of 8 bytes after two narrower stores cannot be forwarded from
  // the store buffer and stalls).
  int AppendCaseValue(int loadCase, uint32_t bits) {
    const uint16_t lc = static_cast<uint16_t>(loadCase);
    LoadCaseEntry* const D = Entries();
    if (lc != 0 && bits != 0 && m_count < m_capacity && (m_count == 0 || D[m_count - 1].loadCase < lc)) {
      LoadCaseEntry& d = D[m_count++];
      d.loadCase = lc;
      d.bits = bits;
      return 1;
    }
    LoadCaseEntry e;
    e.loadCase = lc;
    e.bits = bits;
    return SetCaseValue(e);
  }
  // The fast path of AppendCaseValue alone: true when the entry was put at the end, false (and
  // nothing changed) where AppendCaseValue would take the general path. A reader's loop over
  // thousands of lists then makes no call, and keeps its pointers in registers.
  bool TryAppendCaseValue(int loadCase, uint32_t bits) {
    const uint16_t lc = static_cast<uint16_t>(loadCase);
    LoadCaseEntry* const D = Entries();
    if (lc == 0 || bits == 0 || m_count >= m_capacity || (m_count > 0 && D[m_count - 1].loadCase >= lc)) return false;
    LoadCaseEntry& d = D[m_count++];
    d.loadCase = lc;
    d.bits = bits;
    return true;
  }
  // Value of a load case, or null.
  const LoadCaseEntry* FindCase(int loadCase) const;

 private:
  int InsertPlaced(int index, const LoadCaseEntry& item) {
    LoadCaseEntry* const D = Entries();
    for (int i = m_count; i > index; --i) D[i] = D[i - 1];
    D[index] = item;
    ++m_count;
    return 1;
  }
  // A list holds more than the inline entries only in a heap buffer.
  bool OnHeap() const { return m_capacity > kInline; }
  LoadCaseEntry* Entries() { return OnHeap() ? m_heap : m_inline; }
  const LoadCaseEntry* Entries() const { return OnHeap() ? m_heap : m_inline; }
  // Back to the inline slots, the heap buffer freed; count is not touched.
  void ReleaseHeap() {
    if (OnHeap()) delete[] m_heap;
    m_capacity = kInline;
  }
  // Takes o's entries into this empty list on its inline slots and leaves o empty.
  void TakeFrom(LoadCaseList& o) noexcept {
    if (o.OnHeap()) {
      m_heap = o.m_heap;
      m_capacity = o.m_capacity;
      o.m_capacity = kInline;
    } else {
      std::copy(o.m_inline, o.m_inline + o.m_count, m_inline);
    }
    m_count = o.m_count;
    o.m_count = 0;
  }

  union {
    LoadCaseEntry m_inline[kInline] = {};  // while m_capacity is kInline
    LoadCaseEntry* m_heap;                 // a buffer of m_capacity > kInline entries
  };
  int m_capacity = kInline;
  int m_count = 0;
};
static_assert(sizeof(LoadCaseList) <= 24);

// Construction-stage settings and the storey-to-stage table of the export.
struct ConstructionStages {
  uint8_t enabled = 0;          // the analysis simulates construction stages
  uint8_t byStorey = 1;         // stages follow storeys at export
  uint8_t storeysPerStage = 1;  // N > 0: every stage erects N storeys; 0: stageStoreys lists them
  CValueArray<int16_t> stageStoreys{0, 128};
  int16_t stageCount = 0;  // computed at export, not stored

  // Stage of every storey 0 .. S (entry 0 = that of storey 1). With N > 0 storey s gets
  // (s - 1) / N + 1. With N = 0 list item k (1-based) of value c > 0 gives the next c storeys
  // stage k; items <= 0 are skipped but still count as stage numbers. Storeys that a short
  // list does not reach take the last stage the list gave (1 when it gave none). An empty list
  // with N = 0 sets N to 1.
  std::vector<int16_t> StageTable(int storeyCount);

  // Project-file section: uint8 enabled, byStorey, storeysPerStage; int16 n; n x int16 storeys.
  int Save(FILE* fp) const;
  // Versions above 610 hold the section; older files turn the stages off. 0 on a short read.
  int Load(FILE* fp, int version);
};
