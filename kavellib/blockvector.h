// kavellib/blockvector: record tables that never move their records.
//
// Records live in fixed blocks of 2^shift slots; a block has a used-slot bitmap. A record
// stays in its slot until it is removed, so a pointer from GetAt or GetByID is valid until
// that record is removed or the table emptied. Growing adds blocks and enlarges only the
// pointer array and the int map.
//
//   slot number = (block index << shift) + offset in the block
//   COrderedVector:  slotMap[position]   = slot      (blockCount << shift entries)
//   CSortedIDVector: slotMap[number - 1] = slot or -1 (mapSize entries)
//
// Invariants: count = set bits over all blocks; every free slot lies in a block between
// firstFreeBlock and lastBlock (= blockCount - 1); in a sorted vector lastIndex is the highest
// index whose map entry is >= 0, and the cursor (cursorPos, cursorIndex), when set, names a
// stored record with exactly cursorPos stored records of smaller number.
//
// Removing a record only clears its bit: the object keeps its contents until the slot is
// reused (assigned over) or its block destroyed.
//
// Allocation failures make the placing and reserving operations return 0 and leave the table
// as it was. A record number above kMaxRecordNumber is refused the same way, so that a stray
// number cannot make the int map absurdly large.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kavellib/biostream.h"
#include "kavellib/compactlist.h"
#include "kavellib/linestream.h"

namespace kavel {

inline constexpr int kMaxRecordNumber = 1 << 26;

// Record number of a table record: its GetID()/SetID() when it has them, else its `number`
// field (int16 or int32).
template <class T>
int RecordID(const T& r) {
  if constexpr (requires { r.GetID(); })
    return static_cast<int>(r.GetID());
  else
    return static_cast<int>(r.number);
}

template <class T>
void SetRecordID(T& r, int n) {
  if constexpr (requires { r.SetID(n); })
    r.SetID(n);
  else
    r.number = static_cast<std::remove_reference_t<decltype(r.number)>>(n);
}

// A record class that a table's stream reader may decode straight over the record its slot held
// before (a reloaded table's kept blocks), without destroying and rebuilding it first: its
// default constructor cannot throw, its decoder (Serialize from a bifstream) writes every field of
// the payload (lists and strings emptied before they are read; a failed read may leave any of
// them written), and ResetUnread() gives every field outside the payload its constructor value.
template <class T>
concept DecodesOver = std::is_nothrow_default_constructible_v<T> && requires(T& r) {
  r.ResetUnread();
};

// A record class made of plain values and kavel::CompactList members alone (no string, no other
// owner, nothing pointing into the record), which says so by a member type `PlainRecord`: a
// record may be moved to other storage by copying its bytes (the original then forgotten, not
// destroyed), and destroying one frees nothing while no list holds storage (AnyListHoldsStorage).
// Trivially copyable classes are plain records as they are. (A class deriving from a plain
// record declares the type again once its own members are checked: it is not inherited as a
// promise.)
template <class T>
concept PlainRecord = std::is_trivially_copyable_v<T> || std::is_same_v<typename T::PlainRecord, T>;

}  // namespace kavel

// One block of 2^shift record slots. The slots are raw storage: a record is constructed in its
// slot the first time the slot is used (copy- or move-constructed from the record placed), so
// making a block costs one allocation and no per-record work, and the block's pages are only
// touched as records arrive. A slot once constructed stays constructed (a removed record keeps
// its contents until the slot is reused) and is destroyed with the block.
template <class T>
class RecordBlock {
 public:
  explicit RecordBlock(int n)
      : storage(static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(n), std::align_val_t(alignof(T))))),
        records(storage.get()),
        usedBits(static_cast<size_t>((n + 7) / 8), 0),
        builtBits(static_cast<size_t>((n + 7) / 8), 0),
        size(n),
        freeLimit(n - 1) {}
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;
  // A slot holds exactly a T (it was built as one), so its destructor is called by name, not
  // through the record's virtual destructor: the call can then be inlined.
  virtual ~RecordBlock() {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (int i = 0; i < size; ++i)
        if (IsBuilt(i)) records[i].T::~T();
  }

  bool IsUsed(int i) const { return (usedBits[static_cast<size_t>(i >> 3)] >> (i & 7)) & 1; }
  bool IsBuilt(int i) const { return (builtBits[static_cast<size_t>(i >> 3)] >> (i & 7)) & 1; }

  // Puts a record in slot i: assigned over the old object when the slot holds one, else
  // constructed in place. When the copy or move throws, an unbuilt slot stays unbuilt.
  template <class R>
  void Put(int i, R&& rec) {
    if (IsBuilt(i)) {
      records[i] = std::forward<R>(rec);
    } else {
      ::new (static_cast<void*>(records + i)) T(std::forward<R>(rec));
      builtBits[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(1u << (i & 7));
    }
  }

  // The record in slot i, default-constructed there when the slot was never built. A slot built
  // before keeps its old record as it is (buffers and all), for a caller that sets every field.
  T& Built(int i) {
    if (!IsBuilt(i)) {
      ::new (static_cast<void*>(records + i)) T();
      builtBits[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(1u << (i & 7));
    }
    return records[i];
  }

  // A fresh default-constructed record in slot i, for a caller that sets only some fields: the
  // old object, when the slot holds one, is destroyed first, so the record starts from its
  // constructor values and keeps no list of the slot's previous record.
  T& PutDefault(int i) {
    if constexpr (std::is_nothrow_default_constructible_v<T>) {
      if (IsBuilt(i)) {
        records[i].T::~T();
        builtBits[static_cast<size_t>(i >> 3)] &= static_cast<uint8_t>(~(1u << (i & 7)));
      }
    } else if (IsBuilt(i)) {
      records[i] = T();  // a throwing constructor leaves the old record standing
    }
    return Built(i);
  }

  // First clear bit from freeHint up to freeLimit: set it and return 1 with the slot, else 0.
  int AllocSlot(int& slot) {
    for (int i = freeHint; i <= freeLimit; ++i) {
      if (!IsUsed(i)) {
        usedBits[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(1u << (i & 7));
        ++used;
        freeHint = i + 1;
        slot = i;
        return 1;
      }
    }
    slot = -1;
    return 0;
  }

  // Empties the block for reuse: every slot free again; built slots stay built (assigned over
  // when reused, destroyed with the block).
  void Reset() {
    std::fill(usedBits.begin(), usedBits.end(), uint8_t{0});
    used = 0;
    freeHint = 0;
    freeLimit = size - 1;
  }

  void FreeSlot(int slot) {
    usedBits[static_cast<size_t>(slot >> 3)] &= static_cast<uint8_t>(~(1u << (slot & 7)));
    --used;
    freeHint = std::min(freeHint, slot);
    freeLimit = std::max(freeLimit, slot);
  }

 private:
  struct RawDelete {
    void operator()(T* p) const { ::operator delete(static_cast<void*>(p), std::align_val_t(alignof(T))); }
  };
  std::unique_ptr<T, RawDelete> storage;  // freed after the destructor body has destroyed the built slots

 public:
  T* records;  // size slots; only the built ones hold objects
  std::vector<uint8_t> usedBits;
  std::vector<uint8_t> builtBits;
  int size = 0;
  int used = 0;
  int freeLimit = 0;
  int freeHint = 0;
};

namespace kavel::detail {
// An allocator whose containers leave the elements a resize without a value adds unwritten, for
// a map whose entries are all written later by the caller (resizing with a value writes them).
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() = default;
  template <class U>
  UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
}  // namespace kavel::detail

// Abstract base: storage, placing, removing and the stream forms. Find and Add are left to
// the two kinds of table.
template <class T>
class CBlockVector {
 public:
  // blockSize is rounded down to a power of two (0 or 1 give one-record blocks); initialCapacity
  // records' worth of blocks are made at once.
  CBlockVector(int initialCapacity, int blockSize) {
    shift = 0;
    while (blockSize >= (2 << shift)) ++shift;
    int per = 1 << shift;
    int want = initialCapacity > 0 ? (initialCapacity + per - 1) / per : 0;
    try {
      for (int b = 0; b < want; ++b) blocks.push_back(NewBlock());
      slotMap.assign(static_cast<size_t>(want) << shift, 0);
    } catch (const std::bad_alloc&) {
      blocks.clear();
      slotMap.clear();
    }
    blockCount = static_cast<int>(blocks.size());
    lastBlock = blockCount - 1;
  }
  CBlockVector(const CBlockVector&) = delete;
  CBlockVector& operator=(const CBlockVector&) = delete;
  virtual ~CBlockVector() = default;

  // --- the virtual operations, in this order ---
  // Ordered: insert at position index (0..count), returns index + 1. Sorted: store under
  // number index + 1, replacing a record of that number, returns 1. 0 on allocation failure.
  virtual int SetAt(int index, const T& record) = 0;
  virtual void RemoveAll() {
    if (keepBlocks) {
      // Emptied blocks wait in the spare list for the next fill, the first block last so that it
      // is taken first (the first blocks are the ones whose slots are all built); the map keeps
      // its memory.
      for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        (*b)->Reset();
        spareBlocks.push_back(std::move(*b));
      }
      blocks.clear();
      slotMap.clear();
    } else {
      blocks.clear();
      slotMap.clear();
      slotMap.shrink_to_fit();
    }
    count = blockCount = firstFreeBlock = 0;
    lastBlock = -1;
  }
  virtual int RemoveAt(int position) = 0;
  virtual int Remove(const T& record) = 0;
  virtual int RemoveMany(const int* positions, int n) = 0;
  // n within the blocks: remove records from the end until n remain. Above: reserve blocks
  // for n records without changing the count. 1, or 0 when memory runs out.
  virtual int SetSize(int n) {
    if (n < 0) n = 0;
    long long cap = static_cast<long long>(blockCount) << shift;
    if (n <= cap) {
      while (count > n)
        if (!RemoveAt(count - 1)) break;
      return 1;
    }
    int per = 1 << shift;
    int need = static_cast<int>((static_cast<long long>(n) + per - 1) / per);
    try {
      std::vector<std::unique_ptr<RecordBlock<T>>> fresh;
      for (int b = blockCount; b < need; ++b) fresh.push_back(NewBlock());
      if (!GrowMapForBlocks(need)) return 0;
      for (auto& f : fresh) blocks.push_back(std::move(f));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    blockCount = need;
    lastBlock = need - 1;
    return 1;
  }
  virtual const T* GetAt(int position) const = 0;
  virtual T* GetAt(int position) = 0;
  virtual int Find(const T& record) const = 0;
  virtual int Add(T& record) = 0;
  // int32 count, then each record's payload in position order.
  virtual void Write(bofstream& s) {
    s << static_cast<int32_t>(count);
    for (int p = 0; p < count; ++p) GetAt(p)->Serialize(s);
  }
  // Empties the table, then reads a count and that many records. A bad count, a short or
  // malformed record or a refused record empties the table again and fails the stream;
  // the result is then 0.
  virtual int Read(bifstream& s) {
    RemoveAll();
    int32_t n = 0;
    if (!s.ReadCount(n, kavel::MinPayloadSize<T>())) return 0;
    if (!SetSize(n)) {
      s.SetFail();
      return 0;
    }
    T rec = T();
    for (int32_t i = 0; i < n; ++i) {
      rec.Serialize(s);
      if (s.Fail() || !AcceptRead(rec, n) || !Add(rec)) {
        s.SetFail();
        RemoveAll();
        return 0;
      }
    }
    return 1;
  }

  // --- non-virtual ---
  int GetSize() const { return count; }
  int GetCount() const { return count; }
  int IsEmpty() const { return count == 0; }
  int GetShift() const { return shift; }
  int GetBlockCount() const { return blockCount; }
  int GetCapacity() const { return blockCount << shift; }

  // A table that is emptied and filled again and again (a document's model, reloaded with every
  // job) can keep its memory: RemoveAll then keeps the emptied blocks, their records still
  // constructed, and the next fill assigns over them instead of taking fresh pages from the
  // system. Off (the default): RemoveAll frees everything. Turning it off frees the spares.
  void SetKeepBlocks(bool keep) {
    keepBlocks = keep;
    if (!keep) spareBlocks.clear();
  }
  int GetSpareBlockCount() const { return static_cast<int>(spareBlocks.size()); }

  // Copies another table (records keep their numbers in a sorted table). Nothing happens
  // when the source is this table.
  CBlockVector& Copy(const CBlockVector& source) {
    if (&source == this) return *this;
    RemoveAll();
    if (source.count) SetSize(source.count);
    for (int p = 0; p < source.count; ++p) {
      T rec = *source.GetAt(p);
      Add(rec);
    }
    return *this;
  }

 protected:
  // Whether a record read from a stream of n records may be stored.
  virtual bool AcceptRead(const T&, int32_t) const { return true; }

  // An empty block: a kept spare when there is one, else a new one.
  std::unique_ptr<RecordBlock<T>> NewBlock() {
    if (!spareBlocks.empty()) {
      std::unique_ptr<RecordBlock<T>> b = std::move(spareBlocks.back());
      spareBlocks.pop_back();
      return b;
    }
    return std::make_unique<RecordBlock<T>>(1 << shift);
  }

  T& Slot(int slot) const { return blocks[static_cast<size_t>(slot >> shift)]->records[slot & ((1 << shift) - 1)]; }

  // Grows the int map to cover newBlockCount blocks; the base and the ordered table keep one
  // entry per slot. Returns false when memory runs out.
  virtual bool GrowMapForBlocks(int newBlockCount) {
    size_t want = static_cast<size_t>(newBlockCount) << shift;
    if (slotMap.size() < want) slotMap.resize(want, -1);
    return true;
  }
  virtual void ShrinkMapToBlocks(int newBlockCount) { slotMap.resize(static_cast<size_t>(newBlockCount) << shift, 0); }

  // Takes a free slot (adding one block when every slot is taken) and assigns the record to
  // it. Returns false, with nothing changed, when memory runs out.
  template <class R>
  bool PlaceRecord(R&& rec, int& slot) {
    return PlaceWith([&](RecordBlock<T>& b, int s) { b.Put(s, std::forward<R>(rec)); }, slot);
  }

  // PlaceRecord with a default-constructed record, for the caller to fill where it lies. The count
  // is not changed: the caller either stores the slot (and counts it) or frees it again before
  // any other record is placed.
  T* PlaceDefault(int& slot) {
    if (!PlaceWith([](RecordBlock<T>& b, int s) { b.PutDefault(s); }, slot)) return nullptr;
    return &Slot(slot);
  }

  // PlaceDefault's common case in one step, for a table filled in order: the first block with
  // room has its next slot (its free hint) free. Null, with nothing changed, otherwise (the block
  // list is full, the hint's slot is taken, or the record's constructor may throw); the caller
  // then takes PlaceDefault, which finds the same slot when there is one.
  T* PlaceDefaultAtHint(int& slot) {
    if constexpr (!std::is_nothrow_default_constructible_v<T>) {
      return nullptr;
    } else {
      const int target = firstFreeBlock;
      if (target > lastBlock) return nullptr;
      RecordBlock<T>& b = *blocks[static_cast<size_t>(target)];
      const int s = b.freeHint;
      if (s > b.freeLimit) return nullptr;
      const size_t byte = static_cast<size_t>(s >> 3);
      const uint8_t bit = static_cast<uint8_t>(1u << (s & 7));
      if (b.usedBits[byte] & bit) return nullptr;
      T* rec = b.records + s;
      if (b.builtBits[byte] & bit)
        rec->T::~T();  // the slot's earlier record (kept blocks, or one removed)
      else
        b.builtBits[byte] |= bit;
      ::new (static_cast<void*>(rec)) T();
      b.usedBits[byte] |= bit;
      ++b.used;
      b.freeHint = s + 1;
      if (b.used >= b.size) firstFreeBlock = target + 1;
      slot = (target << shift) + s;
      return rec;
    }
  }

  // PlaceRecord with the record put by put(block, offset), which may throw bad_alloc.
  template <class Put>
  bool PlaceWith(Put&& put, int& slot) {
    int target;
    bool grown = false;
    if (static_cast<long long>(count) == (static_cast<long long>(blockCount) << shift)) {
      try {
        auto block = NewBlock();
        if (!GrowMapForBlocks(blockCount + 1)) return false;
        blocks.push_back(std::move(block));
      } catch (const std::bad_alloc&) {
        return false;
      }
      target = blockCount;
      ++blockCount;
      lastBlock = target;
      grown = true;
    } else {
      target = firstFreeBlock;
      while (target <= lastBlock &&
             blocks[static_cast<size_t>(target)]->used >= blocks[static_cast<size_t>(target)]->size)
        ++target;
      assert(target <= lastBlock);
    }
    RecordBlock<T>& b = *blocks[static_cast<size_t>(target)];
    int s = -1;
    b.AllocSlot(s);
    try {
      put(b, s);
    } catch (const std::bad_alloc&) {
      b.FreeSlot(s);
      (void)grown;
      return false;
    }
    firstFreeBlock = b.used >= b.size ? target + 1 : target;
    slot = (target << shift) + s;
    return true;
  }

  void FreeRecordSlot(int slot) {
    int block = slot >> shift;
    if (block < firstFreeBlock) firstFreeBlock = block;
    blocks[static_cast<size_t>(block)]->FreeSlot(slot & ((1 << shift) - 1));
  }

  // After a removal: when the last block is empty and is not block 0, the empty run below it
  // is released down to (and keeping) its lowest block. One empty block always stays after
  // the last block with records; block 0 is never released.
  void ReleaseTrailingBlocks() {
    if (blockCount <= 1) return;
    int last = lastBlock;
    if (blocks[static_cast<size_t>(last)]->used != 0) return;
    int k = last;
    while (k > 0 && blocks[static_cast<size_t>(k - 1)]->used == 0) --k;
    if (k == last) return;
    blocks.resize(static_cast<size_t>(k + 1));
    blockCount = k + 1;
    lastBlock = k;
    if (firstFreeBlock > k) firstFreeBlock = k;
    ShrinkMapToBlocks(blockCount);
  }

  int shift = 0;
  int count = 0;
  int blockCount = 0;
  int firstFreeBlock = 0;
  int lastBlock = -1;
  std::vector<std::unique_ptr<RecordBlock<T>>> blocks;
  // (Entries a resize without a value adds are left unwritten: see BeginFreshRun.)
  std::vector<int32_t, kavel::detail::UnwrittenAllocator<int32_t>> slotMap;
  bool keepBlocks = false;
  std::vector<std::unique_ptr<RecordBlock<T>>> spareBlocks;  // emptied blocks kept by RemoveAll
};

// Records in position order; found by equality.
template <class T>
class COrderedVector : public CBlockVector<T> {
  using Base = CBlockVector<T>;

 public:
  COrderedVector(int initialCapacity = 0, int blockSize = 128) : Base(initialCapacity, blockSize) {}

  int SetAt(int index, const T& record) override {
    if (index < 0) index = 0;
    if (index > this->count) index = this->count;
    int slot;
    if (!this->PlaceRecord(record, slot)) return 0;
    auto& M = this->slotMap;
    std::memmove(&M[static_cast<size_t>(index) + 1], &M[static_cast<size_t>(index)],
                 sizeof(int32_t) * static_cast<size_t>(this->count - index));
    M[static_cast<size_t>(index)] = slot;
    ++this->count;
    return index + 1;
  }
  int InsertAt(int index, const T& record) { return SetAt(index, record); }

  int RemoveAt(int position) override {
    if (position < 0 || position >= this->count) return 0;
    auto& M = this->slotMap;
    this->FreeRecordSlot(M[static_cast<size_t>(position)]);
    std::memmove(&M[static_cast<size_t>(position)], &M[static_cast<size_t>(position) + 1],
                 sizeof(int32_t) * static_cast<size_t>(this->count - position - 1));
    --this->count;
    this->ReleaseTrailingBlocks();
    return 1;
  }
  int Remove(const T& record) override {
    int f = Find(record);
    return f ? RemoveAt(f - 1) : 0;
  }
  // Removes the listed positions (positions as they were before the call); a position out of
  // range or listed twice is ignored. Returns the number removed.
  int RemoveMany(const int* positions, int n) override {
    auto& M = this->slotMap;
    int before = this->count, removed = 0;
    for (int i = 0; i < n; ++i) {
      int p = positions[i];
      if (p < 0 || p >= before || M[static_cast<size_t>(p)] < 0) continue;
      this->FreeRecordSlot(M[static_cast<size_t>(p)]);
      M[static_cast<size_t>(p)] = -1;
      ++removed;
    }
    int w = 0;
    for (int r = 0; r < before; ++r)
      if (M[static_cast<size_t>(r)] >= 0) M[static_cast<size_t>(w++)] = M[static_cast<size_t>(r)];
    this->count = before - removed;
    this->ReleaseTrailingBlocks();
    return removed;
  }
  const T* GetAt(int position) const override { return &this->Slot(this->slotMap[static_cast<size_t>(position)]); }
  T* GetAt(int position) override { return &this->Slot(this->slotMap[static_cast<size_t>(position)]); }
  T& operator[](int position) { return *GetAt(position); }
  const T& operator[](int position) const { return *GetAt(position); }
  // Position + 1 of the first record equal to the given one, 0 when none.
  int Find(const T& record) const override {
    for (int p = 0; p < this->count; ++p)
      if (*GetAt(p) == record) return p + 1;
    return 0;
  }
  int IndexOf(const T& record) const { return Find(record) - 1; }
  // Appends; returns the new count (0 on allocation failure).
  int Add(T& record) override { return SetAt(this->count, record) ? this->count : 0; }
  int Add(const T& record) { return SetAt(this->count, record) ? this->count : 0; }
};

// Records keyed by a 1-based number; position p is the p-th stored record in number order.
template <class T>
class CSortedIDVector : public CBlockVector<T> {
  using Base = CBlockVector<T>;

 public:
  CSortedIDVector(int initialCapacity = 0, int blockSize = 128) : Base(initialCapacity, blockSize) {
    mapSize = static_cast<int>(this->slotMap.size());
    std::fill(this->slotMap.begin(), this->slotMap.end(), -1);
  }

  int SetAt(int index, const T& record) override { return Store(index, record); }
  // Add for a record the caller gives up: it is moved into the table (a record that holds
  // arrays keeps their buffers), and left empty. Same result as Add.
  int AddMoved(T& record) {
    int n = kavel::RecordID(record);
    if (n <= 0) {
      n = NextFreeNumber();
      kavel::SetRecordID(record, n);
      if (kavel::RecordID(record) != n) return 0;
    }
    return Store(n - 1, std::move(record));
  }

  // A record read straight into a free slot, for a loader that would otherwise fill a scratch
  // record and move it in. fill(T&) gets the slot's record (when the table keeps its blocks,
  // possibly a record it held before, buffers and all; else a default-constructed one) and
  // must set every field; it returns false to refuse the record. A record fill accepts whose
  // number is 1 .. kMaxRecordNumber and not yet stored is stored under that number: result 1.
  // Otherwise (or when memory runs out) the slot is given back and the result is 0.
  template <class Fill>
  int AddFilled(Fill&& fill) {
    int slot;
    T* rec = nullptr;
    if (!this->PlaceWith([&](RecordBlock<T>& b, int s) { rec = &b.Built(s); }, slot)) return 0;
    bool ok;
    try {
      ok = fill(*rec);
    } catch (...) {
      this->FreeRecordSlot(slot);
      throw;
    }
    const int n = kavel::RecordID(*rec);
    if (!ok || n < 1 || n > kavel::kMaxRecordNumber || IsValidID(n) || !CoverIndex(n - 1)) {
      this->FreeRecordSlot(slot);
      return 0;
    }
    Register(n - 1, slot);
    return 1;
  }

  // AddFilled for n records in a row (a loader's whole table): fill(T&, i) for i = 0, 1, ...
  // Stops at the first record refused; the result is the number stored, and the table is as
  // after that many calls of AddFilled. The free slots are walked block by block rather than
  // searched for record by record.
  template <class Fill>
  int AddFilledRun(int n, Fill&& fill) {
    int i = 0;
    while (i < n) {
      if (static_cast<long long>(this->count) == (static_cast<long long>(this->blockCount) << this->shift)) {
        // Every slot taken: one record through AddFilled, which adds a block.
        if (!AddFilled([&](T& rec) { return fill(rec, i); })) return i;
        ++i;
        continue;
      }
      int target = this->firstFreeBlock;
      while (target <= this->lastBlock &&
             this->blocks[static_cast<size_t>(target)]->used >= this->blocks[static_cast<size_t>(target)]->size)
        ++target;
      if (target > this->lastBlock) return i;  // cannot happen while count < capacity
      RecordBlock<T>& b = *this->blocks[static_cast<size_t>(target)];
      const int base = target << this->shift;
      const int before = i;
      // The block's bounds and bitmaps are held in locals over the run (fill only fills its
      // record, so they stay as they are); its count and free hint are written per record, so a
      // refusal or an exception leaves the block as after the records stored.
      uint8_t* const usedBits = b.usedBits.data();
      const uint8_t* const builtBits = b.builtBits.data();
      T* const records = b.records;
      const int limit = b.freeLimit;
      for (int s = b.freeHint; s <= limit && i < n; ++s) {
        const size_t byte = static_cast<size_t>(s >> 3);
        const uint8_t bit = static_cast<uint8_t>(1u << (s & 7));
        if (usedBits[byte] & bit) continue;
        T* rec = records + s;
        // The record some 2.5 KiB further on is asked for now, for writing: a loader's records
        // are new to the cache (a table of tens of thousands is far larger than it), and a
        // record read over (its lists' buffers kept) is read before it is written.
        if (s + kPrefetchAhead <= limit) PrefetchForWrite(rec + kPrefetchAhead);
        if (!(builtBits[byte] & bit)) [[unlikely]] {
          try {
            rec = &b.Built(s);
          } catch (const std::bad_alloc&) {
            this->firstFreeBlock = target;
            return i;
          }
        }
        const bool ok = fill(*rec, i);
        const int id = kavel::RecordID(*rec);
        if (!ok || !IsFreeNumber(id)) [[unlikely]] {
          this->firstFreeBlock = target;
          return i;
        }
        usedBits[byte] |= bit;
        ++b.used;
        b.freeHint = s + 1;
        Register(id - 1, base + s);
        ++i;
      }
      this->firstFreeBlock = b.used >= b.size ? target + 1 : target;
      if (i == before) {
        // No free slot where the block's bounds said (cannot happen): the general path.
        if (!AddFilled([&](T& rec) { return fill(rec, i); })) return i;
        ++i;
      }
    }
    return i;
  }

  static constexpr int kPrefetchAhead = std::max<int>(1, 2560 / sizeof(T));
  static void PrefetchForWrite(const T* rec) {
    const char* const p = reinterpret_cast<const char*>(rec);
    for (size_t o = 0; o < sizeof(T); o += 64) __builtin_prefetch(p + o, 1);
    if (sizeof(T) % 64 != 0) __builtin_prefetch(p + sizeof(T) - 1, 1);
  }

  // A default record stored under `number`, replacing a stored record of that number, for the
  // caller to fill where it lies: no temporary record is built and copied. Its number field is
  // set and must stay as it is. Null when the number is out of range or when memory runs out
  // (nothing changed), or when the record's number field cannot hold it (nothing is then stored
  // under that number).
  T* Emplace(int number) {
    const int index = number - 1;
    if (index < 0 || index >= kavel::kMaxRecordNumber) return nullptr;
    T* rec;
    if (const int stored = StoredSlot(index); stored >= 0) {
      try {
        rec = &this->blocks[static_cast<size_t>(stored >> this->shift)]->PutDefault(stored & ((1 << this->shift) - 1));
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    } else {
      int slot;
      if (!CoverIndex(index)) return nullptr;
      if (!(rec = this->PlaceDefaultAtHint(slot)) && !(rec = this->PlaceDefault(slot))) return nullptr;
      Register(index, slot);
    }
    kavel::SetRecordID(*rec, number);
    if (kavel::RecordID(*rec) != number) {
      RemoveID(number);
      return nullptr;
    }
    return rec;
  }

  // n records of rising numbers (1 .. kMaxRecordNumber, each above the one before) put into an
  // emptied table by several threads at once, as n Emplace calls in a row would put them: the
  // i-th in slot i. BeginFreshRun reserves the slots and the number map up to the highest number
  // (false when the table is not empty or memory runs out); FillFreshRecords then fills runs of
  // slots, for any thread, each slot once, while nothing else touches the table; EndFreshRun
  // counts them stored, given the run's first and last numbers, so that the map keeps the size
  // the calls of Emplace would have left it.
  //   The map is grown up to the highest number without writing its entries (with tens of
  // thousands of records, writing them costs the serial part of a load a tenth of a millisecond):
  // FillFreshRecords writes the entries up to its last record's number, -1 for the numbers not in
  // the run, so that the whole map is written on the fill's threads; EndFreshRun writes the entries
  // past the last number. A run that is begun and not ended must be followed by RemoveAll.
  bool BeginFreshRun(int n, int highest) {
    static_assert(std::is_nothrow_default_constructible_v<T>);
    if (this->count != 0 || n < 0 || highest > kavel::kMaxRecordNumber || !this->SetSize(n)) return false;
    if (n == 0 || highest - 1 < mapSize) return true;
    try {
      this->slotMap.resize((static_cast<size_t>(1) << this->shift) + static_cast<size_t>(highest));
    } catch (const std::bad_alloc&) {
      return false;
    }
    mapSize = static_cast<int>(this->slotMap.size());
    return true;
  }
  // Slots first .. first+n-1 of the run, in slot order: slot first+k gets a default-constructed
  // record under number(k), and fill(record, k) sets the rest of its fields (fill must not read
  // the slots). `before` is the number of the run's record in slot first-1 (0 for slot 0): the
  // map entries of the numbers between it and number(n-1) that are not the run's are written -1.
  // The slots' earlier records (kept blocks) are destroyed first.
  //   A plain record (kavel::PlainRecord) is built in a buffer that stays in the cache and then
  // moved to its slot by its bytes, whole cache lines by non-temporal stores (kavel::LineStream),
  // the run's bytes being in memory when the call returns. A slot's earlier record is then not
  // read at all while no list in the process holds storage: its destructor would free nothing,
  // and its storage is simply reused. Any other record is built where it lies.
  template <class Number, class Fill>
  void FillFreshRecords(int first, int n, int before, Number&& number, Fill&& fill) {
    const bool destroy = !kavel::PlainRecord<T> || kavel::AnyListHoldsStorage();
    for (int done = 0; done < n;) {
      RecordBlock<T>& b = *this->blocks[static_cast<size_t>((first + done) >> this->shift)];
      const int s0 = (first + done) & ((1 << this->shift) - 1), k = std::min(n - done, b.size - s0);
      if (!std::is_trivially_destructible_v<T> && destroy)
        for (int s = s0; s < s0 + k; ++s)
          if (b.IsBuilt(s)) b.records[s].T::~T();
      int32_t* const map = this->slotMap.data();
      if constexpr (kavel::PlainRecord<T>) {
        static_assert(alignof(T) <= kavel::LineStream::kLine && sizeof(T) <= kavel::LineStream::kBytes / 2);
        kavel::LineStream out(reinterpret_cast<unsigned char*>(b.records + s0));
        for (int j = 0; j < k; ++j) {
          T* rec = ::new (static_cast<void*>(out.Reserve(sizeof(T)))) T();
          const int id = number(done + j);
          kavel::SetRecordID(*rec, id);
          fill(*rec, done + j);
          for (int gap = before; gap < id - 1; ++gap) map[gap] = -1;
          map[static_cast<size_t>(id - 1)] = first + done + j;
          before = id;
          out.Commit(sizeof(T));
        }
        out.Finish();
      } else {
        for (int j = 0; j < k; ++j) {
          T* rec = ::new (static_cast<void*>(b.records + s0 + j)) T();
          const int id = number(done + j);
          kavel::SetRecordID(*rec, id);
          fill(*rec, done + j);
          for (int gap = before; gap < id - 1; ++gap) map[gap] = -1;
          map[static_cast<size_t>(id - 1)] = first + done + j;
          before = id;
        }
      }
      done += k;
    }
  }
  void EndFreshRun(int n, int firstNumber, int lastNumber) {
    const int per = 1 << this->shift;
    for (int first = 0; first < n; first += per) {
      RecordBlock<T>& b = *this->blocks[static_cast<size_t>(first >> this->shift)];
      const int k = std::min(per, n - first);
      std::fill_n(b.usedBits.begin(), k / 8, uint8_t{0xFF});
      std::fill_n(b.builtBits.begin(), k / 8, uint8_t{0xFF});
      for (int s = k & ~7; s < k; ++s) {
        b.usedBits[static_cast<size_t>(s >> 3)] |= static_cast<uint8_t>(1u << (s & 7));
        b.builtBits[static_cast<size_t>(s >> 3)] |= static_cast<uint8_t>(1u << (s & 7));
      }
      b.used = k;
      b.freeHint = k;
      this->firstFreeBlock = k == per ? (first >> this->shift) + 1 : first >> this->shift;
    }
    // Emplace grows the map to one block's worth past a number it does not reach: from the first
    // number on, the next number past the map's end is found in the map the fill wrote (one probe
    // a grow where the numbers follow one another), and the entries past the last number are -1.
    const int32_t* const map = this->slotMap.data();
    int size = 0;
    if (n > 0)
      for (int index = firstNumber - 1; index < lastNumber;) {
        size = per + index + 1;
        for (index = size; index < lastNumber && map[index] < 0;) ++index;
      }
    this->count = n;
    lastIndex = n > 0 ? lastNumber - 1 : -1;
    const size_t written = static_cast<size_t>(n > 0 ? lastNumber : 0);
    this->slotMap.resize(static_cast<size_t>(size), -1);
    if (written < this->slotMap.size())
      std::fill(this->slotMap.begin() + static_cast<std::ptrdiff_t>(written), this->slotMap.end(), -1);
    mapSize = size;
    // The cursor on the first record: a table whose numbers start high (the element numbers of a
    // job run on from one kind to the next) is not walked from number 1 to find its first record.
    cursorPos = n > 0 ? 0 : -1;
    cursorIndex = n > 0 ? firstNumber - 1 : -1;
  }

  // Same result as the general reader (count, records, the same refusals), but each record is
  // read straight into a free slot and only then entered under its number.
  int Read(bifstream& s) override {
    return ReadRecords(s, [](const T&) {});
  }

  // Read, with note(record) called for each record as it is decoded, before it is stored: a
  // table that gathers what its reader meets does so there, in one inlined call a record, and a
  // note may set fields the payload does not carry while the record is in the cache. The
  // records are decoded by AddFilledRun straight into the free slots; a record of a class that
  // decodes over (kavel::DecodesOver) is decoded over the slot's earlier record, which is neither
  // destroyed nor rebuilt first (the decoder writes every payload field, ResetUnread the rest). A
  // record the run does not take whole (number <= 0, or one already stored) is set aside and
  // added as Add would.
  template <class Note>
  int ReadRecords(bifstream& s, Note&& note) {
    RemoveAll();
    int32_t n = 0;
    if (!s.ReadCount(n, kavel::MinPayloadSize<T>())) return 0;
    if (!this->SetSize(n)) {
      s.SetFail();
      return 0;
    }
    const long long limit = ReadNumberLimit(n);
    T* aside = nullptr;  // a record decoded whole that the run gave back for its number
    auto decode = [&](T& rec, int) {
      if constexpr (kavel::DecodesOver<T>) {
        rec.Serialize(s);
        rec.ResetUnread();
      } else {
        rec = T();
        rec.Serialize(s);
      }
      if (s.Fail()) [[unlikely]]
        return false;
      note(rec);
      const int id = kavel::RecordID(rec);
      if (id > limit) [[unlikely]]
        return false;
      if (id <= 0 || IsValidID(id)) [[unlikely]] {
        aside = &rec;
        return false;
      }
      return true;
    };
    try {
      for (int32_t i = 0; i < n;) {
        aside = nullptr;
        i += AddFilledRun(n - i, decode);
        if (i == n) break;
        if (!aside) return FailRead(s);  // short or malformed, or its number refused
        T rec = std::move(*aside);
        if (!AddMoved(rec)) return FailRead(s);
        ++i;
      }
    } catch (const std::bad_alloc&) {
      return FailRead(s);
    }
    return 1;
  }

  // Numbers a record read from a stream of n records may carry: a stray number may not make the
  // number map absurdly large, so up to 2^20, or up to 64 per record of the table, are taken.
  static long long ReadNumberLimit(int32_t n) { return std::max<long long>(1 << 20, 64LL * n); }

 private:
  int FailRead(bifstream& s) {
    s.SetFail();
    RemoveAll();
    return 0;
  }

  template <class R>
  int Store(int index, R&& record) {
    if (index < 0 || index >= kavel::kMaxRecordNumber) return 0;
    if (const int stored = StoredSlot(index); stored >= 0) {
      try {
        this->Slot(stored) = std::forward<R>(record);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      return 1;
    }
    if (!CoverIndex(index)) return 0;
    int slot;
    if (!this->PlaceRecord(std::forward<R>(record), slot)) return 0;
    Register(index, slot);
    return 1;
  }
  // The slot of the record stored under index 0 .. kMaxRecordNumber-1, or -1.
  int StoredSlot(int index) const { return index < mapSize ? this->slotMap[static_cast<size_t>(index)] : -1; }
  // The map reaches index (it keeps the new number plus one block's worth of entries); false
  // when memory runs out.
  bool CoverIndex(int index) {
    if (index < mapSize) return true;
    try {
      this->slotMap.resize((static_cast<size_t>(1) << this->shift) + static_cast<size_t>(index) + 1, -1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    mapSize = static_cast<int>(this->slotMap.size());
    return true;
  }
  // Whether a record may be stored under number id: 1 .. kMaxRecordNumber, nothing stored under
  // it, and the map reaching it (grown when needed; false when memory runs out).
  bool IsFreeNumber(int id) {
    const unsigned index = static_cast<unsigned>(id) - 1u;  // numbers below 1 wrap above the limit
    if (index >= static_cast<unsigned>(kavel::kMaxRecordNumber)) return false;
    if (index < static_cast<unsigned>(mapSize)) return this->slotMap[index] < 0;
    return CoverIndex(static_cast<int>(index));
  }
  // A placed record's slot entered under a free index.
  void Register(int index, int slot) {
    if (cursorIndex > index) ++cursorPos;
    this->slotMap[static_cast<size_t>(index)] = slot;
    lastIndex = std::max(lastIndex, index);
    ++this->count;
  }

 public:
  void RemoveAll() override {
    Base::RemoveAll();
    lastIndex = cursorIndex = cursorPos = -1;
    mapSize = 0;
  }
  void Clear() { RemoveAll(); }

  int RemoveAt(int position) override {
    if (position < 0 || position >= this->count) return 0;
    return RemoveID(GetIDAt(position));
  }
  int Remove(const T& record) override { return RemoveID(kavel::RecordID(record)); }
  // Calls RemoveAt for each listed position in list order (later positions see the earlier
  // removals). Returns n.
  int RemoveMany(const int* positions, int n) override {
    for (int i = 0; i < n; ++i) RemoveAt(positions[i]);
    return n;
  }
  const T* GetAt(int position) const override {
    int id = GetIDAt(position);
    return &this->Slot(this->slotMap[static_cast<size_t>(id - 1)]);
  }
  T* GetAt(int position) override {
    int id = GetIDAt(position);
    return &this->Slot(this->slotMap[static_cast<size_t>(id - 1)]);
  }
  T& operator[](int position) { return *GetAt(position); }
  // The record's number when it is stored, else 0.
  int Find(const T& record) const override { return IsValidID(kavel::RecordID(record)); }
  // A number <= 0 is replaced, in the caller's record, by NextFreeNumber; the record is then
  // stored under its number, replacing a stored record of that number.
  int Add(T& record) override {
    int n = kavel::RecordID(record);
    if (n <= 0) {
      n = NextFreeNumber();
      kavel::SetRecordID(record, n);
      if (kavel::RecordID(record) != n) return 0;  // the number field cannot hold it
    }
    return SetAt(n - 1, record);
  }
  int Add(const T& record) {
    T copy = record;
    return Add(copy);
  }

  // f(record) for every stored record in number order (the order of GetAt), for a pass over a
  // whole table: a walk over the number map that leaves the cursor alone.
  template <class F>
  void ForEachInOrder(F&& f) {
    const int32_t* M = this->slotMap.data();
    for (size_t i = 0, end = static_cast<size_t>(lastIndex + 1); i < end; ++i)
      if (M[i] >= 0) f(this->Slot(M[i]));
  }
  template <class F>
  void ForEachInOrder(F&& f) const {
    const int32_t* M = this->slotMap.data();
    for (size_t i = 0, end = static_cast<size_t>(lastIndex + 1); i < end; ++i)
      if (M[i] >= 0) f(static_cast<const T&>(this->Slot(M[i])));
  }
  // f(number) for every stored record's number in number order, from the number map alone: the
  // records themselves are not touched.
  template <class F>
  void ForEachIDInOrder(F&& f) const {
    const int32_t* M = this->slotMap.data();
    for (size_t i = 0, end = static_cast<size_t>(lastIndex + 1); i < end; ++i)
      if (M[i] >= 0) f(static_cast<int>(i) + 1);
  }

  // Number of the record at a position (0 .. count-1); moves the cursor. Out-of-range
  // positions give 0.
  int GetIDAt(int position) const {
    if (position < 0 || position >= this->count) return 0;
    const auto& M = this->slotMap;
    if (position == cursorPos) return cursorIndex + 1;
    if (position == this->count - 1) {
      cursorPos = position;
      cursorIndex = lastIndex;
      return cursorIndex + 1;
    }
    if (cursorPos < 0 || cursorIndex < 0 || position == 0) {
      cursorPos = 0;
      cursorIndex = 0;
      while (M[static_cast<size_t>(cursorIndex)] < 0) ++cursorIndex;
    }
    while (cursorPos < position) {
      do ++cursorIndex;
      while (M[static_cast<size_t>(cursorIndex)] < 0);
      ++cursorPos;
    }
    while (cursorPos > position) {
      do --cursorIndex;
      while (M[static_cast<size_t>(cursorIndex)] < 0);
      --cursorPos;
    }
    return cursorIndex + 1;
  }
  // The record stored under a number; nullptr when none is (the number checked in every build, so that
  // a number from damaged data never reads outside the map: callers that may meet one test the result
  // or ask IsValidID first).
  T* GetByID(int number) {
    if (!IsValidID(number)) [[unlikely]]
      return nullptr;
    return &this->Slot(this->slotMap[static_cast<size_t>(number - 1)]);
  }
  const T* GetByID(int number) const {
    if (!IsValidID(number)) [[unlikely]]
      return nullptr;
    return &this->Slot(this->slotMap[static_cast<size_t>(number - 1)]);
  }
  // The number when 1 <= number <= mapSize and it is stored, else 0.
  int IsValidID(int number) const {
    return number >= 1 && number <= mapSize && this->slotMap[static_cast<size_t>(number - 1)] >= 0 ? number : 0;
  }
  int Exists(int number) const { return IsValidID(number); }
  // Highest stored number + 1 when 1 .. highest are all taken (1 when empty), else the lowest
  // free number.
  int NextFreeNumber() const {
    if (this->count >= lastIndex + 1) return lastIndex + 2;
    for (int i = 0; i < mapSize; ++i)
      if (this->slotMap[static_cast<size_t>(i)] < 0) return i + 1;
    return mapSize + 1;
  }
  // Highest stored number, 0 when empty.
  int LastID() const { return lastIndex + 1; }

  // Names the model store's callers use for the same operations: the record's number field is
  // found by RecordID whatever its width or place, so every Add variant is Add, and the two
  // stream writers are Write.
  int AddByID(T& record) { return Add(record); }
  int AddByID0(T& record) { return Add(record); }
  int AddByID6(T& record) { return Add(record); }
  int AddByShortID(T& record) { return Add(record); }
  int LastID4() const { return LastID(); }
  int LastShortID() const { return LastID(); }
  void SaveAll(bofstream& s) { this->Write(s); }
  void SaveAllObjects(bofstream& s) { this->Write(s); }
  int RemoveID(int number) {
    if (number <= 0 || number > lastIndex + 1) return 0;
    auto& M = this->slotMap;
    int idx = number - 1;
    int slot = M[static_cast<size_t>(idx)];
    if (slot < 0) return 0;
    this->FreeRecordSlot(slot);
    if (cursorIndex == idx) {
      if (cursorPos < this->count - 1) {
        do ++cursorIndex;
        while (M[static_cast<size_t>(cursorIndex)] < 0);
      } else {
        --cursorPos;
        if (cursorPos < 0) {
          cursorPos = cursorIndex = -1;
        } else {
          do --cursorIndex;
          while (M[static_cast<size_t>(cursorIndex)] < 0);
        }
      }
    } else if (cursorIndex > idx) {
      --cursorPos;
    }
    M[static_cast<size_t>(idx)] = -1;
    --this->count;
    if (idx == lastIndex) {
      while (lastIndex >= 0 && M[static_cast<size_t>(lastIndex)] < 0) --lastIndex;
      int want = (1 << this->shift) + lastIndex + 1;
      if (mapSize > want) {
        M.resize(static_cast<size_t>(want));
        mapSize = want;
      }
    }
    this->ReleaseTrailingBlocks();
    return 1;
  }

  int GetMapSize() const { return mapSize; }
  int GetCursorPos() const { return cursorPos; }

 protected:
  // The reader's number check (ReadNumberLimit). Final: the sorted table's reader takes its
  // records through ReadRecords, whose note is where a derived table sees them.
  bool AcceptRead(const T& rec, int32_t n) const final { return kavel::RecordID(rec) <= ReadNumberLimit(n); }

  // The id map follows the numbers, not the blocks.
  bool GrowMapForBlocks(int) override { return true; }
  void ShrinkMapToBlocks(int) override {}

  mutable int cursorPos = -1;
  mutable int cursorIndex = -1;
  int mapSize = 0;
  int lastIndex = -1;
};
