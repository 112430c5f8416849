// Value arrays, load-case lists and construction stages.
#include <gtest/gtest.h>

#include "kavellib/valuearray.h"

TEST(ValueArray, ClampingAndGrowth) {
  CValueArray<int> a(0, 0);
  int* e = a.ElementAt(0);  // empty, capacity 0: one item is made current
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetCapacity(), 1);
  EXPECT_EQ(a.InsertAt(0, 5), 0);  // full and growBy 0
  CValueArray<int> b(3, 128);
  for (int v : {10, 20, 30}) b.Add(v);
  EXPECT_EQ(*b.ElementAt(5), 30);
  EXPECT_EQ(*b.ElementAt(-1), 10);
  EXPECT_EQ(b.InsertAt(99, 40), 1);  // appends
  EXPECT_EQ(b.GetCapacity(), 3 + 128);
  EXPECT_EQ(*b.ElementAt(3), 40);
  EXPECT_EQ(b.IndexOf(20), 1);
  EXPECT_EQ(b.IndexOf(21), -1);
  b.RemoveAt(0);
  EXPECT_EQ(*b.ElementAt(0), 20);
  CValueArray<int> c;
  c.Assign(b);
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_EQ(c.GetCapacity(), b.GetCapacity());
  c.Assign(c);
  EXPECT_EQ(c.GetCount(), 3);
  c.SetSize(2);
  EXPECT_EQ(c.GetCount(), 2);
}

TEST(ValueArray, SortedSearchModes) {
  CSortedValueArray<int> s(0, 8);
  for (int v : {5, 1, 3, 3, 9}) s.Add(v);
  std::vector<int> got;
  for (int i = 0; i < s.GetCount(); ++i) got.push_back(s.GetAt(i));
  EXPECT_EQ(got, (std::vector<int>{1, 3, 3, 5, 9}));
  int pos = 0;
  EXPECT_EQ(s.Search(3, 1, pos), 1);
  EXPECT_EQ(pos, 1);  // first of the run
  EXPECT_EQ(s.Search(3, 3, pos), 1);
  EXPECT_EQ(pos, 3);  // after the run
  EXPECT_EQ(s.Search(4, 3, pos), 0);
  EXPECT_EQ(pos, 3);  // insertion point
  EXPECT_EQ(s.Search(10, 3, pos), 0);
  EXPECT_EQ(pos, 5);
  pos = 4;
  EXPECT_EQ(s.Search(9, 2, pos), 1);
}

TEST(LoadCaseList, SetCaseValue) {
  LoadCaseList L;
  EXPECT_EQ(L.SetCaseValue(LoadCaseEntry(2, 0.0)), 0);  // zero entry, nothing to remove
  L.SetCaseValue(LoadCaseEntry(1, 1.5));
  L.SetCaseValue(LoadCaseEntry(5, 2.5));
  L.SetCaseValue(LoadCaseEntry(3, 7.0));  // between 1 and 5
  ASSERT_EQ(L.GetCount(), 3);
  EXPECT_EQ(L.GetAt(1).loadCase, 3);
  L.SetCaseValue(LoadCaseEntry(3, 8.0));  // replaces
  EXPECT_EQ(L.GetCount(), 3);
  EXPECT_FLOAT_EQ(L.FindCase(3)->GetFloat(), 8.0f);
  EXPECT_EQ(L.SetCaseValue(LoadCaseEntry(3, 0.0)), 1);  // removes
  EXPECT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L.FindCase(3), nullptr);
  L.SetCaseValue(LoadCaseEntry::WithNumber(40000, 12));  // unsigned order
  EXPECT_EQ(L.GetAt(2).loadCase, 40000);
  EXPECT_EQ(L.GetAt(2).GetInt(), 12);
}

// A list keeps its first two entries in itself and moves to a heap buffer beyond them: every
// copy, move, swap and size change keeps the entries whichever side they are on.
TEST(LoadCaseList, InlineEntriesAndHeapBuffer) {
  auto cases = [](const LoadCaseList& L) {
    std::vector<int> out;
    for (int i = 0; i < L.GetCount(); ++i) out.push_back(L.GetAt(i).loadCase * 1000 + L.GetAt(i).GetInt());
    return out;
  };
  auto make = [](int n) {
    LoadCaseList L;
    for (int k = n; k >= 1; --k) L.SetCaseValue(LoadCaseEntry::WithNumber(k, 10 + k));
    return L;
  };
  for (int n : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    std::vector<int> want;
    for (int k = 1; k <= n; ++k) want.push_back(k * 1000 + 10 + k);
    LoadCaseList a = make(n);
    EXPECT_EQ(cases(a), want);
    EXPECT_EQ(a.GetCapacity(), n <= 2 ? 2 : 2 + 128);  // grown by growBy from the inline two
    LoadCaseList copy(a);
    EXPECT_EQ(cases(copy), want);
    LoadCaseList moved(std::move(copy));
    EXPECT_EQ(cases(moved), want);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetCapacity(), 2);
    LoadCaseList other = make(4 - std::min(n, 4));
    const std::vector<int> otherWant = cases(other);
    std::swap(moved, other);
    EXPECT_EQ(cases(other), want);
    EXPECT_EQ(cases(moved), otherWant);
    other = moved;  // copy over a list of either kind
    EXPECT_EQ(cases(other), otherWant);
    other = std::move(a);
    EXPECT_EQ(cases(other), want);
    // Cut back to the inline slots: the entries within them stay.
    other.SetSize(1);
    EXPECT_EQ(other.GetCapacity(), 2);
    EXPECT_EQ(cases(other), std::vector<int>(want.begin(), want.begin() + std::min(n, 1)));
    other.SetCapacity(7);
    EXPECT_EQ(cases(other), std::vector<int>(want.begin(), want.begin() + std::min(n, 1)));
    EXPECT_EQ(other.AppendCaseValue(LoadCaseEntry::WithNumber(60, 1)), 1);
    EXPECT_EQ(other.AppendCaseValue(LoadCaseEntry::WithNumber(50, 2)), 1);  // out of order: inserted
    EXPECT_EQ(other.AppendCaseValue(LoadCaseEntry::WithNumber(70, 0)), 0);  // zero: nothing added
    EXPECT_EQ(other.GetAt(other.GetCount() - 1).loadCase, 60);
    EXPECT_EQ(other.GetAt(other.GetCount() - 2).loadCase, 50);
  }
}

// An emptied list indexed for writing grows to one zero entry, never to the entry it held
// before it was emptied; the list stays a small plain record.
TEST(LoadCaseList, EmptiedListIndexedGivesAZeroEntry) {
  static_assert(sizeof(LoadCaseList) <= 24);
  for (int n : {1, 3}) {
    LoadCaseList L;
    for (int k = 1; k <= n; ++k) L.SetCaseValue(LoadCaseEntry::WithNumber(k, 7));
    L.RemoveAll();
    LoadCaseEntry& e = L[5];
    EXPECT_EQ(L.GetCount(), 1);
    EXPECT_EQ(e.loadCase, 0);
    EXPECT_EQ(e.bits, 0u);
  }
}

TEST(LoadCaseList, IsSet) {
  EXPECT_FALSE(LoadCaseEntry(1, 0.0001).IsSet());
  EXPECT_TRUE(LoadCaseEntry(1, 0.00011).IsSet());
  EXPECT_FALSE(LoadCaseEntry(0, 5.0).IsSet());
  EXPECT_TRUE(LoadCaseEntry(1, -0.5).IsSet());
}

TEST(ConstructionStages, StageTables) {
  struct Case {
    int N;
    std::vector<int16_t> list;
    int S;
    std::vector<int16_t> expect;  // storeys 0..S
  };
  const Case cases[] = {
      {3, {}, 7, {1, 1, 1, 1, 2, 2, 2, 3}},
      {0, {2, 0, 3}, 5, {1, 1, 1, 3, 3, 3}},  // the 0 item still counts as a stage number
      {0, {1, 2}, 6, {1, 1, 2, 2, 2, 2, 2}},  // storeys beyond the list take the last stage
      {0, {}, 3, {1, 1, 2, 3}},               // empty list: one storey per stage
  };
  for (const Case& c : cases) {
    ConstructionStages cs;
    cs.storeysPerStage = static_cast<uint8_t>(c.N);
    for (int16_t v : c.list) cs.stageStoreys.Add(v);
    EXPECT_EQ(cs.StageTable(c.S), c.expect) << c.N << " " << c.S;
  }
}

TEST(ConstructionStages, ProjectSection) {
  ConstructionStages a;
  a.enabled = 1, a.byStorey = 0, a.storeysPerStage = 0;
  a.stageStoreys.Add(2), a.stageStoreys.Add(4);
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_TRUE(a.Save(fp));
  std::rewind(fp);
  ConstructionStages b;
  ASSERT_TRUE(b.Load(fp, 685));
  EXPECT_EQ(b.enabled, 1);
  EXPECT_EQ(b.byStorey, 0);
  ASSERT_EQ(b.stageStoreys.GetCount(), 2);
  EXPECT_EQ(b.stageStoreys.GetAt(1), 4);
  std::rewind(fp);
  ConstructionStages c;
  c.enabled = 1;
  ASSERT_TRUE(c.Load(fp, 610));  // older files: stages off
  EXPECT_EQ(c.enabled, 0);
  std::fclose(fp);
}
