// Block vectors: the edge cases of their contract, and random operation sequences checked
// against std::map and std::vector models (numbers, order, record addresses).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <new>
#include <random>
#include <type_traits>
#include <vector>

#include "kavellib/blockvector.h"

namespace {

struct Rec {
  int32_t number = 0;
  int value = 0;
  void Serialize(bofstream& s) const { s& number& value; }
  void Serialize(bifstream& s) { s& number& value; }
  template <class A>
  void Fields(A& a) {
    a& number& value;
  }
  bool operator==(const Rec&) const = default;
};

struct Rec16 {
  int16_t number = 0;
  template <class A>
  void Fields(A& a) {
    a& number;
  }
  void Serialize(bofstream& s) const { s& number; }
  void Serialize(bifstream& s) { s& number; }
  bool operator==(const Rec16&) const = default;
};

Rec R(int n, int v = 0) { return Rec{n, v}; }

template <class T>
std::vector<int> Ids(const CSortedIDVector<T>& v) {
  std::vector<int> ids;
  for (int p = 0; p < v.GetCount(); ++p) ids.push_back(v.GetIDAt(p));
  return ids;
}

}  // namespace

TEST(SortedVector, ConstructionSizes) {
  CSortedIDVector<Rec> a(500, 1000);
  EXPECT_EQ(a.GetShift(), 9);
  EXPECT_EQ(a.GetBlockCount(), 1);
  EXPECT_EQ(a.GetMapSize(), 512);
  CSortedIDVector<Rec> b(0, 128);
  EXPECT_EQ(b.GetShift(), 7);
  EXPECT_EQ(b.GetBlockCount(), 0);
  EXPECT_EQ(b.GetMapSize(), 0);
  CSortedIDVector<Rec> c(3, 1);  // block size 1: one-record blocks
  EXPECT_EQ(c.GetShift(), 0);
  EXPECT_EQ(c.GetBlockCount(), 3);
}

TEST(SortedVector, NumbersAndNextFree) {
  CSortedIDVector<Rec> v(0, 128);
  EXPECT_EQ(v.NextFreeNumber(), 1);
  Rec r = R(0);
  EXPECT_EQ(v.Add(r), 1);
  EXPECT_EQ(r.number, 1);  // written back into the caller's record
  Rec two = R(2), four = R(4);
  v.Add(two), v.Add(four);
  EXPECT_EQ(v.NextFreeNumber(), 3);
  Rec three = R(3);
  v.Add(three);
  EXPECT_EQ(v.NextFreeNumber(), 5);
  // Add of a stored number replaces that record.
  Rec again = R(2, 99);
  v.Add(again);
  EXPECT_EQ(v.GetCount(), 4);
  EXPECT_EQ(v.GetByID(2)->value, 99);
  EXPECT_EQ(v.Find(R(3)), 3);
  EXPECT_EQ(v.Find(R(9)), 0);
  EXPECT_EQ(v.IsValidID(0), 0);
  EXPECT_EQ(v.RemoveID(0), 0);
  EXPECT_EQ(v.RemoveID(7), 0);
  // A number no record holds (a reference from damaged data) gives no record, in every build.
  v.RemoveID(3);
  const CSortedIDVector<Rec>& cv = v;
  for (int n : {0, -1, 3, 5, 1 << 20, -(1 << 30)}) {
    EXPECT_EQ(v.GetByID(n), nullptr) << n;
    EXPECT_EQ(cv.GetByID(n), nullptr) << n;
  }
  // Add numbered 5 to a table holding 1 and 2 leaves 3 and 4 free; the next number-0 Add takes 3.
  CSortedIDVector<Rec> w(0, 128);
  for (int n : {1, 2, 5}) w.Add(R(n));
  Rec z = R(0);
  w.Add(z);
  EXPECT_EQ(z.number, 3);
}

TEST(SortedVector, MapGrowthAndShrink) {
  CSortedIDVector<Rec> v(500, 512);
  v.Add(R(7));
  EXPECT_EQ(v.GetMapSize(), 512);
  v.Add(R(600));
  EXPECT_EQ(v.GetMapSize(), 512 + 600);
  v.RemoveID(600);
  EXPECT_EQ(v.GetMapSize(), 512 + 7);  // 2^shift + new highest
  EXPECT_EQ(v.LastID(), 7);
  EXPECT_EQ(v.LastID4(), 7);
  // A number beyond the limit is refused, not allocated.
  EXPECT_EQ(v.Add(R(kavel::kMaxRecordNumber + 1)), 0);
  EXPECT_EQ(v.GetCount(), 1);
  // 16-bit numbers: the next free number fills the gap below the highest.
  CSortedIDVector<Rec16> s(0, 128);
  Rec16 big{32767};
  s.Add(big);
  Rec16 next{0};
  EXPECT_EQ(s.AddByShortID(next), 1);
  EXPECT_EQ(next.number, 1);
}

TEST(SortedVector, CursorWalksBothWaysAndSurvivesRemoval) {
  CSortedIDVector<Rec> v(0, 4);
  for (int n : {2, 5, 9, 11, 20}) v.Add(R(n));
  EXPECT_EQ(v.GetIDAt(0), 2);
  EXPECT_EQ(v.GetIDAt(1), 5);
  EXPECT_EQ(v.GetIDAt(2), 9);
  EXPECT_EQ(v.GetIDAt(1), 5);   // one step back
  EXPECT_EQ(v.GetIDAt(4), 20);  // the last position jumps
  EXPECT_EQ(v.GetIDAt(3), 11);
  // Remove the record under the cursor: the same position now gives the following record.
  v.GetIDAt(2);
  v.RemoveID(9);
  EXPECT_EQ(v.GetAt(2)->number, 11);
  // Remove at the last position under the cursor.
  v.GetIDAt(3);
  v.RemoveID(20);
  EXPECT_EQ(v.GetCursorPos(), 2);
  EXPECT_EQ(Ids(v), (std::vector<int>{2, 5, 11}));
  // Inserting below the cursor moves it.
  v.GetIDAt(1);
  v.Add(R(1));
  EXPECT_EQ(v.GetIDAt(2), 5);
}

TEST(SortedVector, TrailingBlocksAndSetSize) {
  CSortedIDVector<Rec> v(0, 2);
  for (int n = 1; n <= 6; ++n) v.Add(R(n));
  EXPECT_EQ(v.GetBlockCount(), 3);
  v.RemoveID(6);
  v.RemoveID(5);  // last of three blocks empty, block below holds records: kept
  EXPECT_EQ(v.GetBlockCount(), 3);
  v.RemoveID(4);
  v.RemoveID(3);  // two empty blocks: the lower is kept
  EXPECT_EQ(v.GetBlockCount(), 2);
  v.RemoveID(2);
  v.RemoveID(1);
  EXPECT_EQ(v.GetBlockCount(), 1);  // block 0 is never released
  // SetSize above the capacity reserves, below the count truncates from the end.
  EXPECT_EQ(v.SetSize(9), 1);
  EXPECT_EQ(v.GetBlockCount(), 5);
  EXPECT_EQ(v.GetCount(), 0);
  for (int n = 1; n <= 5; ++n) v.Add(R(n * 10));
  v.SetSize(2);
  EXPECT_EQ(Ids(v), (std::vector<int>{10, 20}));
}

TEST(SortedVector, CopyAndStreamForms) {
  CSortedIDVector<Rec> v(0, 128), w(0, 16);
  for (int n : {4, 1, 9}) v.Add(R(n, n * 3));
  v.Copy(v);
  EXPECT_EQ(v.GetCount(), 3);
  w.Copy(v);
  EXPECT_EQ(Ids(w), (std::vector<int>{1, 4, 9}));
  EXPECT_EQ(w.GetByID(9)->value, 27);
}

TEST(OrderedVector, InsertRemoveFind) {
  COrderedVector<Rec> v(0, 2);
  EXPECT_EQ(v.Find(R(1)), 0);
  for (int i = 0; i < 5; ++i) v.Add(R(i));
  EXPECT_EQ(v.InsertAt(2, R(77)), 3);
  EXPECT_EQ(v.Find(R(0)), 1);
  EXPECT_EQ(v.Find(R(77)), 3);
  EXPECT_EQ(v.IndexOf(R(42)), -1);
  const int kill[] = {0, 2, 2, 5, 99};  // duplicates and out-of-range positions are ignored
  EXPECT_EQ(v.RemoveMany(kill, 5), 3);
  std::vector<int> left;
  for (int p = 0; p < v.GetCount(); ++p) left.push_back(v.GetAt(p)->number);
  EXPECT_EQ(left, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(v.Remove(R(3)), 1);
  EXPECT_EQ(v.Remove(R(3)), 0);
}

// Random sequences against std::map: numbers, positions, values and record addresses agree.
TEST(SortedVector, RandomAgainstMap) {
  std::mt19937 rng(12345);
  for (int blockSize : {1, 4, 64}) {
    CSortedIDVector<Rec> v(0, blockSize);
    std::map<int, int> model;
    std::map<int, const Rec*> where;
    for (int step = 0; step < 4000; ++step) {
      int op = static_cast<int>(rng() % 10);
      if (op < 5) {
        int n = static_cast<int>(rng() % 150);  // 0: next free number
        int val = static_cast<int>(rng());
        Rec r = R(n, val);
        int expect = n > 0 ? n : [&] {
          int k = 1;
          while (model.count(k)) ++k;
          return k;
        }();
        ASSERT_EQ(v.Add(r), 1);
        ASSERT_EQ(r.number, expect);
        if (model.count(expect)) {
          ASSERT_EQ(where[expect], v.GetByID(expect));  // replaced in place
        }
        model[expect] = val;
        where[expect] = v.GetByID(expect);
      } else if (op < 7 && !model.empty()) {
        int p = static_cast<int>(rng() % model.size());
        auto it = std::next(model.begin(), p);
        ASSERT_EQ(v.RemoveAt(p), 1);
        where.erase(it->first);
        model.erase(it);
      } else if (op < 8) {
        int n = static_cast<int>(rng() % 160);
        ASSERT_EQ(v.RemoveID(n), model.erase(n) ? 1 : 0);
        where.erase(n);
      } else if (op < 9 && !model.empty()) {
        int p = static_cast<int>(rng() % model.size());
        auto it = std::next(model.begin(), p);
        ASSERT_EQ(v.GetIDAt(p), it->first);
        ASSERT_EQ(v.GetAt(p)->value, it->second);
      } else {
        int k = 1;
        while (model.count(k)) ++k;
        ASSERT_EQ(v.NextFreeNumber(), k);
      }
      ASSERT_EQ(v.GetCount(), static_cast<int>(model.size()));
    }
    int p = 0;
    for (auto& [n, val] : model) {
      ASSERT_EQ(v.GetIDAt(p), n);
      ASSERT_EQ(v.GetAt(p++), where[n]);  // records never moved
      ASSERT_EQ(v.GetByID(n)->value, val);
    }
  }
}

TEST(OrderedVector, RandomAgainstVector) {
  std::mt19937 rng(777);
  COrderedVector<Rec> v(0, 8);
  std::vector<int> model;
  for (int step = 0; step < 4000; ++step) {
    int op = static_cast<int>(rng() % 6);
    if (op < 3) {
      int at = static_cast<int>(rng() % (model.size() + 1));
      int val = static_cast<int>(rng() % 1000);
      ASSERT_EQ(v.InsertAt(at, R(val)), at + 1);
      model.insert(model.begin() + at, val);
    } else if (op < 5 && !model.empty()) {
      int at = static_cast<int>(rng() % model.size());
      ASSERT_EQ(v.RemoveAt(at), 1);
      model.erase(model.begin() + at);
    } else if (model.size() > 3) {
      int ps[3] = {static_cast<int>(rng() % model.size()), static_cast<int>(rng() % model.size()),
                   static_cast<int>(rng() % model.size())};
      std::vector<bool> gone(model.size());
      int removed = 0;
      for (int q : ps) removed += !gone[static_cast<size_t>(q)], gone[static_cast<size_t>(q)] = true;
      ASSERT_EQ(v.RemoveMany(ps, 3), removed);
      std::vector<int> keep;
      for (size_t i = 0; i < model.size(); ++i)
        if (!gone[i]) keep.push_back(model[i]);
      model = keep;
    }
    ASSERT_EQ(v.GetCount(), static_cast<int>(model.size()));
  }
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(v.GetAt(static_cast<int>(i))->number, model[i]);
}

namespace {

// A record that owns a buffer and counts its live objects, so that a table's object lifetimes
// can be read off: every object made is destroyed once, and reserving builds none.
struct Counted {
  static inline int live = 0;
  int32_t number = 0;
  std::vector<double> data;
  Counted() { ++live; }
  Counted(int n, int len) : number(n), data(static_cast<size_t>(len), n) { ++live; }
  Counted(const Counted& o) : number(o.number), data(o.data) { ++live; }
  Counted(Counted&& o) noexcept : number(o.number), data(std::move(o.data)) { ++live; }
  Counted& operator=(const Counted&) = default;
  Counted& operator=(Counted&&) = default;
  ~Counted() { --live; }
  template <class A>
  void Fields(A& a) {
    a& number;
  }
  void Serialize(bofstream& s) const { s& number; }
  void Serialize(bifstream& s) { s& number; }
  bool operator==(const Counted& o) const { return number == o.number && data == o.data; }
};

}  // namespace

TEST(BlockVectorLifetimes, SlotsAreBuiltOnFirstUseAndDestroyedWithTheirBlock) {
  Counted::live = 0;
  {
    CSortedIDVector<Counted> v(10000, 256);
    COrderedVector<Counted> o(10000, 256);
    ASSERT_EQ(v.GetCapacity(), 10240);
    EXPECT_EQ(Counted::live, 0);  // reserving makes no records
    ASSERT_EQ(v.SetSize(40000), 1);
    EXPECT_EQ(Counted::live, 0);
    for (int n = 1; n <= 300; ++n) {
      Counted c(n, n % 7);
      ASSERT_EQ(v.Add(c), 1);
      ASSERT_GT(o.Add(c), 0);
    }
    EXPECT_EQ(Counted::live, 600);
    // A removed slot keeps its object; reusing it assigns over it rather than building anew.
    EXPECT_EQ(v.RemoveID(5), 1);
    EXPECT_EQ(o.RemoveAt(4), 1);
    EXPECT_EQ(Counted::live, 600);
    Counted again(1000, 3);
    ASSERT_EQ(v.Add(again), 1);
    ASSERT_GT(o.Add(again), 0);
    EXPECT_EQ(Counted::live, 601);
    EXPECT_EQ(v.GetByID(1000)->data, std::vector<double>(3, 1000.0));
    EXPECT_EQ(o[o.GetCount() - 1].data, std::vector<double>(3, 1000.0));
    Counted moved(2000, 4);
    ASSERT_EQ(v.AddMoved(moved), 1);
    EXPECT_EQ(v.GetByID(2000)->data.size(), 4u);
    EXPECT_EQ(Counted::live, 603);  // slot 300 of the sorted table built by moving
    for (int n = 1; n <= 300; ++n) {
      if (n == 5) continue;
      ASSERT_EQ(v.GetByID(n)->data, std::vector<double>(static_cast<size_t>(n % 7), n));
    }
    // Emptying the reserved tail releases blocks whose slots were never built.
    for (int n = 300; n > 200; --n) v.RemoveID(n);
    v.RemoveID(1000);
    v.RemoveID(2000);
    EXPECT_EQ(v.GetBlockCount(), 2);
    EXPECT_EQ(Counted::live, 603);
    v.RemoveAll();
    EXPECT_EQ(Counted::live, 302);  // the ordered table's 300 and the two locals remain
  }
  EXPECT_EQ(Counted::live, 0);
}

// A table that keeps its blocks across RemoveAll: the refill reuses the same memory and the
// same built objects, reads back exactly what was put in the second time, and every object is
// still destroyed once with the table.
TEST(BlockVectorLifetimes, KeptBlocksAreReusedByTheNextFill) {
  Counted::live = 0;
  {
    CSortedIDVector<Counted> v(0, 64);
    COrderedVector<Counted> o(0, 64);
    v.SetKeepBlocks(true);
    o.SetKeepBlocks(true);
    for (int n = 1; n <= 200; ++n) {
      Counted c(n, n % 5);
      ASSERT_EQ(v.Add(c), 1);
      ASSERT_GT(o.Add(c), 0);
    }
    const Counted* first = v.GetByID(1);
    int blocks = v.GetBlockCount();
    v.RemoveAll();
    o.RemoveAll();
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.IsValidID(1), 0);
    EXPECT_EQ(v.GetSpareBlockCount(), blocks);
    EXPECT_EQ(Counted::live, 400);  // the emptied blocks keep their objects for reuse
    // The second fill: other numbers, fewer records, a reservation first.
    ASSERT_EQ(v.SetSize(150), 1);
    for (int n = 150; n >= 1; --n) {
      Counted c(n + 1000, 3);
      ASSERT_EQ(v.Add(c), 1);
      ASSERT_GT(o.Add(c), 0);
    }
    EXPECT_EQ(Counted::live, 400);  // no new object: every slot was assigned over
    EXPECT_EQ(v.GetCount(), 150);
    EXPECT_EQ(v.GetSpareBlockCount(), blocks - 3);
    EXPECT_EQ(v.LastID(), 1150);
    for (int p = 0; p < 150; ++p) {
      ASSERT_EQ(v.GetIDAt(p), 1001 + p);
      ASSERT_EQ(v.GetAt(p)->data, std::vector<double>(3, 1001.0 + p));
      ASSERT_EQ(o[p].number, 1150 - p);
    }
    bool reused = false;
    for (int n = 1001; n <= 1150; ++n) reused |= v.GetByID(n) == first;
    EXPECT_TRUE(reused);
    // Turning the keeping off frees the spares at once.
    v.SetKeepBlocks(false);
    EXPECT_EQ(v.GetSpareBlockCount(), 0);
  }
  EXPECT_EQ(Counted::live, 0);
}

// Records read straight into their slots: a fresh table builds each slot once, a kept table
// hands the earlier records (buffers and all) to the filler, and a refused, numberless,
// repeated or out-of-range record leaves the table as it was, its slot free for the next one.
TEST(BlockVectorInPlace, FilledRecordsAreStoredByTheirNumbers) {
  Counted::live = 0;
  {
    CSortedIDVector<Counted> v(0, 4);
    v.SetKeepBlocks(true);
    auto fillWith = [](int n, int len) {
      return [n, len](Counted& c) {
        c.number = n;
        c.data.assign(static_cast<size_t>(len), n);
        return true;
      };
    };
    for (int n = 10; n >= 1; --n) ASSERT_EQ(v.AddFilled(fillWith(n, 3)), 1);
    EXPECT_EQ(Counted::live, 10);
    EXPECT_EQ(v.GetCount(), 10);
    EXPECT_EQ(v.LastID(), 10);
    for (int p = 0; p < 10; ++p) ASSERT_EQ(*v.GetAt(p), Counted(p + 1, 3));
    // Refusals: by the filler, number 0, a stored number, a number past the limit.
    const int blocks = v.GetBlockCount();
    EXPECT_EQ(v.AddFilled([](Counted& c) {
      c.number = 11;
      return false;
    }),
              0);
    EXPECT_EQ(v.AddFilled(fillWith(0, 1)), 0);
    EXPECT_EQ(v.AddFilled(fillWith(4, 1)), 0);
    EXPECT_EQ(v.AddFilled(fillWith(kavel::kMaxRecordNumber + 1, 1)), 0);
    EXPECT_EQ(v.GetCount(), 10);
    EXPECT_EQ(v.IsValidID(11), 0);
    EXPECT_EQ(*v.GetByID(4), Counted(4, 3));
    EXPECT_EQ(v.GetBlockCount(), blocks);
    EXPECT_EQ(v.AddFilled(fillWith(12, 2)), 1);
    EXPECT_EQ(v.GetIDAt(10), 12);
    EXPECT_EQ(v.NextFreeNumber(), 11);
    // A filler that throws gives its slot back and the exception goes on.
    EXPECT_THROW(v.AddFilled([](Counted&) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(v.GetCount(), 11);
    // The refill after emptying sees the records of the first fill and builds nothing new.
    const int built = Counted::live;
    v.RemoveAll();
    ASSERT_EQ(v.SetSize(11), 1);
    int withBuffers = 0;
    for (int n = 1; n <= 11; ++n)
      ASSERT_EQ(v.AddFilled([&](Counted& c) {
        withBuffers += c.data.capacity() > 0;
        c.number = n;
        c.data.assign(1, -n);
        return true;
      }),
                1);
    EXPECT_EQ(withBuffers, 11);
    EXPECT_EQ(Counted::live, built);
    for (int n = 1; n <= 11; ++n) ASSERT_EQ(v.GetByID(n)->data, std::vector<double>(1, -n)) << n;
  }
  EXPECT_EQ(Counted::live, 0);
}

// A run of filled records ends as the same records one AddFilled each would give: over a
// table with holes (removed records, spread over several blocks, some full), stopping at the
// first refusal, and going on into new blocks past the reserved ones; the table then works on
// as usual (the freed slots are found again, numbers follow).
TEST(BlockVectorInPlace, FilledRunMatchesOneByOne) {
  Counted::live = 0;
  {
    auto build = [](CSortedIDVector<Counted>& v) {
      v.SetKeepBlocks(true);
      for (int n = 1; n <= 40; ++n) v.Add(Counted(n, 1));
      for (int n : {3, 4, 17, 18, 19, 33, 40}) v.RemoveID(n);
    };
    // Numbers to fill: the freed ones, then new ones past the reserved blocks; 0 takes the next
    // free number; 21 is taken already and stops the run.
    const std::vector<int> numbers = {3, 40, 0, 18, 33, 0, 50, 51, 52, 53, 54, 55, 56, 57, 58, 21, 60};
    auto fillOf = [&](int i, Counted& c, CSortedIDVector<Counted>& v) {
      c.number = numbers[static_cast<size_t>(i)];
      if (c.number == 0) c.number = v.NextFreeNumber();
      c.data.assign(2, i);
      return true;
    };
    CSortedIDVector<Counted> one(0, 8), run(0, 8);
    build(one);
    build(run);
    int stored = 0;
    while (stored < static_cast<int>(numbers.size()) &&
           one.AddFilled([&](Counted& c) { return fillOf(stored, c, one); }))
      ++stored;
    EXPECT_EQ(stored, 15);
    EXPECT_EQ(run.AddFilledRun(static_cast<int>(numbers.size()), [&](Counted& c, int i) { return fillOf(i, c, run); }),
              15);
    auto same = [&] {
      ASSERT_EQ(run.GetCount(), one.GetCount());
      ASSERT_EQ(run.LastID(), one.LastID());
      ASSERT_EQ(run.NextFreeNumber(), one.NextFreeNumber());
      ASSERT_EQ(run.GetBlockCount(), one.GetBlockCount());
      for (int p = 0; p < one.GetCount(); ++p) ASSERT_EQ(*run.GetAt(p), *one.GetAt(p)) << p;
    };
    same();
    EXPECT_EQ(run.GetByID(21)->data, std::vector<double>(1, 21));  // the refused record left it alone
    // A filler refusing its first record stores nothing.
    EXPECT_EQ(run.AddFilledRun(3,
                               [](Counted& c, int) {
                                 c.number = 99;
                                 return false;
                               }),
              0);
    EXPECT_EQ(run.IsValidID(99), 0);
    // Going on with both: removals and additions land alike.
    for (CSortedIDVector<Counted>* v : {&one, &run}) {
      v->RemoveID(5);
      v->RemoveID(58);
      for (int n : {5, 58, 70, 71}) v->Add(Counted(n, 3));
    }
    same();
    // An emptied table with kept blocks is refilled in one run, over the earlier records.
    const int built = Counted::live;
    run.RemoveAll();
    ASSERT_EQ(run.SetSize(30), 1);
    EXPECT_EQ(run.AddFilledRun(30,
                               [](Counted& c, int i) {
                                 c.number = 30 - i;
                                 c.data.assign(1, i);
                                 return true;
                               }),
              30);
    EXPECT_EQ(Counted::live, built);
    for (int n = 1; n <= 30; ++n) ASSERT_EQ(run.GetByID(n)->data, std::vector<double>(1, 30 - n)) << n;
    EXPECT_EQ(run.GetIDAt(29), 30);
  }
  EXPECT_EQ(Counted::live, 0);
}

// A record filled where it lies starts from its constructor values, whatever the slot held
// before (kept blocks of an earlier fill, a replaced record), and a number the table or the
// number field cannot take is refused with nothing stored.
TEST(BlockVectorInPlace, EmplaceGivesFreshRecords) {
  Counted::live = 0;
  {
    CSortedIDVector<Counted> v(0, 16);
    v.SetKeepBlocks(true);
    for (int n = 1; n <= 40; ++n) {
      Counted c(n, 5);
      ASSERT_EQ(v.Add(c), 1);
    }
    v.RemoveAll();
    for (int n = 40; n >= 1; n -= 3) {
      Counted* r = v.Emplace(n);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->number, n);
      EXPECT_TRUE(r->data.empty());
      r->data.assign(2, n);
    }
    EXPECT_EQ(v.GetCount(), 14);
    EXPECT_EQ(v.LastID(), 40);
    Counted* again = v.Emplace(7);  // replaces record 7 where it lies
    ASSERT_EQ(again, v.GetByID(7));
    EXPECT_TRUE(again->data.empty());
    EXPECT_EQ(v.GetCount(), 14);
    EXPECT_EQ(v.Emplace(0), nullptr);
    EXPECT_EQ(v.Emplace(kavel::kMaxRecordNumber + 1), nullptr);
    EXPECT_EQ(v.GetCount(), 14);
    EXPECT_EQ(v.GetByID(40)->data, std::vector<double>(2, 40.0));
  }
  EXPECT_EQ(Counted::live, 0);
  CSortedIDVector<Rec16> s;
  EXPECT_EQ(s.Emplace(40000), nullptr);  // an int16 number cannot hold it
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.IsValidID(40000), 0);
}

// A record whose constructor cannot throw is placed by the in-order quick path: it must take the
// slot the general search takes (the lowest free one, holes left by removals first), start from
// its constructor values over a kept slot and destroy that slot's earlier record exactly once.
namespace {
struct QuickRec {
  static inline int live = 0;
  int32_t number = 0;
  std::vector<int> data;
  QuickRec() noexcept { ++live; }
  QuickRec(const QuickRec& o) : number(o.number), data(o.data) { ++live; }
  QuickRec& operator=(const QuickRec&) = default;
  ~QuickRec() { --live; }
  template <class A>
  void Fields(A& a) {
    a& number;
  }
  void Serialize(bofstream& s) const { s& number; }
  void Serialize(bifstream& s) { s& number; }
  bool operator==(const QuickRec& o) const { return number == o.number && data == o.data; }
};
}  // namespace

TEST(BlockVectorInPlace, EmplaceInOrderTakesTheSlotsTheSearchTakes) {
  static_assert(std::is_nothrow_default_constructible_v<QuickRec>);
  QuickRec::live = 0;
  {
    CSortedIDVector<QuickRec> v(0, 16);
    v.SetKeepBlocks(true);
    for (int round = 0; round < 2; ++round) {  // fresh blocks, then kept ones holding old records
      v.RemoveAll();
      std::vector<QuickRec*> at;
      for (int n = 1; n <= 40; ++n) {
        QuickRec* r = v.Emplace(n);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->data.empty()) << n;
        r->data.assign(3, n);
        at.push_back(r);
      }
      // Slots follow one another within a block.
      for (int n = 2; n <= 16; ++n) EXPECT_EQ(at[static_cast<size_t>(n - 1)], at[static_cast<size_t>(n - 2)] + 1);
      ASSERT_EQ(v.RemoveID(5), 1);
      ASSERT_EQ(v.RemoveID(20), 1);
      ASSERT_EQ(v.RemoveID(21), 1);
      QuickRec* a = v.Emplace(50);
      QuickRec* b = v.Emplace(51);
      QuickRec* c = v.Emplace(52);
      QuickRec* d = v.Emplace(53);
      EXPECT_EQ(a, at[4]);  // the holes, lowest first
      EXPECT_EQ(b, at[19]);
      EXPECT_EQ(c, at[20]);
      EXPECT_EQ(d, at[39] + 1);  // then the next free slot after the last record
      for (QuickRec* r : {a, b, c, d}) EXPECT_TRUE(r->data.empty());
      EXPECT_EQ(v.GetCount(), 41);
      EXPECT_EQ(v.GetByID(40)->data, std::vector<int>(3, 40));
      EXPECT_EQ(v.GetByID(50), a);
    }
  }
  EXPECT_EQ(QuickRec::live, 0);
}

// A record the reader decodes over its slot's earlier record: `view` lies outside the payload.
struct OverRec : Rec {
  int view = 7;
  void ResetUnread() { view = 7; }
};
static_assert(kavel::DecodesOver<OverRec> && !kavel::DecodesOver<Rec>);

// The table reader builds each record in its slot; what it stores must be what adding the
// records one by one stores (numbers <= 0 take the next free number, a repeated number
// replaces), over fresh and over kept blocks, and a damaged stream leaves the table empty. A
// record decoded over an earlier one (OverRec) keeps nothing of it.
template <class T>
void CheckReadMatchesAddingRecordByRecord() {
  std::mt19937 rng(17);
  CSortedIDVector<T> table(0, 8), reference(0, 8);
  table.SetKeepBlocks(true);
  for (int round = 0; round < 30; ++round) {
    std::vector<T> recs(static_cast<size_t>(rng() % 60));
    for (T& r : recs) static_cast<Rec&>(r) = R(static_cast<int>(rng() % 50) - 5, static_cast<int>(rng() % 1000));
    // int32 count, then each record's number and value, little-endian.
    std::vector<unsigned char> bytes;
    auto put = [&bytes](int32_t x) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(x) >> (8 * i)));
    };
    put(static_cast<int32_t>(recs.size()));
    for (const T& r : recs) put(r.number), put(r.value);
    const size_t whole = bytes.size();
    const bool cut = round % 5 == 4 && !recs.empty();

    bifstream s;
    ASSERT_TRUE(s.Attach(fmemopen(bytes.data(), cut ? whole - 3 : whole, "rb")));
    int ok = table.Read(s);
    reference.RemoveAll();
    for (T r : recs) reference.Add(r);
    if (cut) {
      EXPECT_EQ(ok, 0);
      EXPECT_TRUE(s.Fail());
      EXPECT_EQ(table.GetCount(), 0);
      continue;
    }
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(Ids(table), Ids(reference));
    for (int p = 0; p < reference.GetCount(); ++p) ASSERT_EQ(*table.GetAt(p), *reference.GetAt(p));
    EXPECT_EQ(table.NextFreeNumber(), reference.NextFreeNumber());
    if constexpr (std::is_same_v<T, OverRec>) {
      for (int p = 0; p < table.GetCount(); ++p) {
        ASSERT_EQ(table.GetAt(p)->view, 7) << round;
        table.GetAt(p)->view = -round;  // what the next round's records must not keep
      }
    }
  }
}

TEST(BlockVectorInPlace, ReadMatchesAddingRecordByRecord) {
  CheckReadMatchesAddingRecordByRecord<Rec>();
  CheckReadMatchesAddingRecordByRecord<OverRec>();
}

// A run of bytes written through a LineStream lands exactly where it goes, from any place in a
// line and at any length (inside one line, across two, over many buffer flushes), staged in
// pieces of sizes that are not multiples of 16; the bytes on either side are left as they were.
TEST(LineStream, WritesTheRunExactlyAndNothingBeside) {
  struct Case {
    size_t offset, bytes, piece;
  } cases[] = {{0, 0, 20},      {13, 40, 20},   {0, 64, 64},     {40, 50, 20}, {24, 64, 8},
               {0, 10000, 104}, {8, 10000, 20}, {40, 9999, 104}, {63, 4097, 1}};
  for (const Case& c : cases) {
    std::vector<unsigned char> memory(c.bytes + 3 * 64, 0xAB);
    unsigned char* line = memory.data() + (64 - reinterpret_cast<uintptr_t>(memory.data()) % 64) % 64;
    unsigned char* to = line + c.offset;
    kavel::LineStream out(to);
    for (size_t at = 0; at < c.bytes; at += c.piece) {
      const size_t n = std::min(c.piece, c.bytes - at);
      unsigned char* p = out.Reserve(n);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64,
                reinterpret_cast<uintptr_t>(to + at) % 64);  // the slot's alignment
      for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>((at + i) * 7 + 1);
      out.Commit(n);
    }
    out.Finish();
    for (size_t i = 0; i < memory.size(); ++i) {
      const size_t k = static_cast<size_t>(&memory[i] - to);
      const bool inside = &memory[i] >= to && k < c.bytes;
      ASSERT_EQ(memory[i], inside ? static_cast<unsigned char>(k * 7 + 1) : 0xAB)
          << c.offset << "+" << c.bytes << " at " << i;
    }
  }
}

namespace {
// Plain records of a fresh run: 20 bytes of values, and values with a list (the list's storage
// counted by kavel::g_listsHoldingStorage).
struct Plain20 {
  using PlainRecord = Plain20;
  int32_t number = 0;
  float a = 1, b = 2, c = 3;
  uint8_t d = 4, e = 5, f = 6, g = 7;
  template <class A>
  void Fields(A& ar) {
    ar& number& a& b& c& d& e& f& g;
  }
  void Serialize(bofstream& s) const { const_cast<Plain20*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
  bool operator==(const Plain20&) const = default;
};
struct PlainListed {
  using PlainRecord = PlainListed;
  int32_t number = 0;
  int16_t kind = 9;
  kavel::CompactList<int32_t> list;
  double x = 0;
  template <class A>
  void Fields(A& ar) {
    ar& number& kind& x;
  }
  void Serialize(bofstream& s) const { const_cast<PlainListed*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
  bool operator==(const PlainListed&) const = default;
};
static_assert(sizeof(Plain20) == 20 && kavel::PlainRecord<Plain20> && kavel::PlainRecord<PlainListed>);

// A fresh run of n records numbered from + 3k + 1, filled in pieces whose edges fall inside blocks
// and cache lines, taken last piece first (as threads may take them), into a kept table whose
// blocks held records with lists: the same table as Emplace in number order gives.
template <class T>
void CheckFreshRunMatchesEmplace(int n, int blockSize, int from = 0) {
  auto number = [from](int k) { return from + 3 * k + 1; };
  auto set = [](T& r, int k) {
    if constexpr (std::is_same_v<T, Plain20>)
      r.a = static_cast<float>(k), r.g = static_cast<uint8_t>(k);
    else
      r.x = 0.5 * k;
  };
  CSortedIDVector<T> reference(0, blockSize), run(0, blockSize);
  for (int k = 0; k < n; ++k) set(*reference.Emplace(number(k)), k);
  const long listsBefore = kavel::g_listsHoldingStorage.load();
  run.SetKeepBlocks(true);
  for (int k = 1; k <= n + 5; ++k) {
    T r;
    r.number = k;
    if constexpr (std::is_same_v<T, PlainListed>)
      if (k <= n) r.list.push_back(k);  // (the records past the run keep their slots' objects)
    run.Add(r);
  }
  run.RemoveAll();
  for (int round = 0; round < 2; ++round) {  // over kept records with lists (destroyed), then without (left)
    ASSERT_TRUE(run.BeginFreshRun(n, number(n - 1)));
    const int cuts[] = {0, 1, 7, blockSize - 1, blockSize + 2, 3 * blockSize + 5, n};
    for (int c = 6; c > 0; --c) {
      const int first = std::min(cuts[c - 1], n), end = std::min(cuts[c], n);
      if (first < end)
        run.FillFreshRecords(
            first, end - first, first > 0 ? number(first - 1) : 0, [&](int k) { return number(first + k); },
            [&](T& r, int k) { set(r, first + k); });
    }
    run.EndFreshRun(n, number(0), number(n - 1));
    EXPECT_EQ(kavel::g_listsHoldingStorage.load(), listsBefore);  // the earlier lists were freed
    ASSERT_EQ(run.GetCount(), n);
    EXPECT_EQ(run.GetMapSize(), reference.GetMapSize());
    EXPECT_EQ(run.LastID(), reference.LastID());
    EXPECT_EQ(run.NextFreeNumber(), reference.NextFreeNumber());
    for (int k = 0; k < n; ++k) ASSERT_EQ(*run.GetByID(number(k)), *reference.GetByID(number(k))) << k;
    for (int id = 1; id <= number(n - 1) + 2 * blockSize; ++id)  // every number of the map, stored or not
      ASSERT_EQ(run.IsValidID(id), reference.IsValidID(id)) << id;
    run.RemoveAll();
  }
}
}  // namespace

TEST(BlockVectorInPlace, FreshRunsStreamedAcrossBlockEndsMatchEmplace) {
  CheckFreshRunMatchesEmplace<Plain20>(200, 16);
  CheckFreshRunMatchesEmplace<Plain20>(1000, 256);  // runs longer than the stream's buffer
  CheckFreshRunMatchesEmplace<PlainListed>(200, 16);
  CheckFreshRunMatchesEmplace<PlainListed>(1000, 256);
  CheckFreshRunMatchesEmplace<Plain20>(1000, 256, 5000);  // numbers starting many blocks up
}
