// The model store: numbering, replacement, clearing, lookups that do not crash, screen bounds.
#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "doc/tests/fixtures.h"
#include "kavellib/tests/fill.h"

using fx::PostaTest;

class StoreTest : public PostaTest {};

TEST_F(StoreTest, NumbersWithGapsAreFoundAndFreeNumbersReused) {
  auto& nodes = ModelStore().nodes;
  for (int n : {1, 2, 4, 9}) {
    ViewNode v;
    v.number = n;
    v[0] = n;
    nodes.Add(v);
  }
  for (int n : {1, 2, 4, 9}) {
    EXPECT_EQ(nodes.Exists(n), n);
    EXPECT_EQ((*nodes.Lookup(n))[0], n);
  }
  for (int n : {0, 3, 5, 8, 10, 1 << 30, -1}) {
    EXPECT_EQ(nodes.Exists(n), 0) << n;
    EXPECT_EQ(nodes.Lookup(n), nullptr) << n;
  }
  ViewNode zero;  // number 0 takes the lowest free number
  zero[0] = 33;
  nodes.Add(zero);
  EXPECT_EQ((*nodes.Lookup(3))[0], 33);
  ViewNode again;  // an existing number replaces in place
  again.number = 4;
  again[0] = 44;
  nodes.Add(again);
  EXPECT_EQ(nodes.GetCount(), 5);
  EXPECT_EQ((*nodes.Lookup(4))[0], 44);
  // Position order is number order.
  std::vector<int> order;
  for (int p = 0; p < nodes.GetCount(); ++p) order.push_back(nodes.GetAt(p)->number);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 9}));
}

TEST_F(StoreTest, CopiesCarryViewFieldsAndReadKeepsThemAtDefaults) {
  ViewFrame f;
  f.number = 7;
  f.nodeI = 1, f.nodeJ = 2;
  f.cables.Add(3, 0.5, 1.5);
  f.mode = 2, f.picked = 1, f.winX = 11, f.winY = 12, f.depth = 0.25f;
  ModelStore().frames.Add(f);
  const ViewFrame* g = ModelStore().frames.Lookup(7);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cables.Entries(), 1);
  EXPECT_EQ(g->mode, 2);
  EXPECT_EQ(g->winY, 12);

  // Through the library payload: the cables come back, the view fields are the constructor's.
  std::string path = Path("frames.bin");
  {
    bofstream s(path.c_str());
    ModelStore().frames.Write(s);
  }
  StoreTable<ViewFrame> back(1300);
  bifstream in(path.c_str());
  ASSERT_TRUE(back.Read(in));
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.Lookup(7)->cables.Entries(), 1);
  EXPECT_EQ(back.Lookup(7)->nodeJ, 2);
  EXPECT_EQ(back.Lookup(7)->mode, 0);
  EXPECT_EQ(back.Lookup(7)->picked, 0);
  EXPECT_EQ(in.Remaining(), 0);
}

TEST_F(StoreTest, ClearEmptiesEveryTableAndInvalidatesTheSpectrum) {
  PostaModelStore& m = ModelStore();
  ViewNode n;
  m.nodes.Add(n);
  ViewShell sh;
  m.shells.Add(sh);
  IntegralItem it;
  m.integrals.Add(it);
  DSpectrumDir d;
  m.specDirs.Add(d);
  m.spectrum.valid = true;
  ClearModelStore();
  EXPECT_EQ(m.nodes.GetCount() + m.shells.GetCount() + m.integrals.GetCount() + m.specDirs.GetCount(), 0);
  EXPECT_FALSE(m.spectrum.valid);
  ClearModelStore();  // clearing an empty store keeps it empty and usable
  m.nodes.Add(n);
  EXPECT_EQ(m.nodes.LastID(), 1);
}

// The library file's section and load sections: each tag has one table in the store (the frames,
// trusses and curved beams share a section record but not a table), and clearing empties them.
TEST_F(StoreTest, EachSectionAndLoadTagOfTheLibraryFileHasOneTable) {
  PostaModelStore& m = ModelStore();
  std::vector<std::string> tags;
  ForEachSideTable(m.sides, [&](const char* tag, auto& table) {
    tags.push_back(tag);
    table.Add(typename std::remove_cvref_t<decltype(*table.GetAt(0))>{});
  });
  std::ranges::sort(tags);
  const std::vector<std::string> expected = {"CFRAMLOA", "CFRAMSEC", "FRAMELOA", "FRAMESEC", "PIPESECT", "PLANELOA",
                                             "S16LOADE", "SFRAMLOA", "SFRAMSEC", "SHELLLOA", "SOL21LOA", "SOL8RLOA",
                                             "THREELOA", "TRUSSSEC", "VFRAMLOA", "VFRAMSEC", "WALLLOAD"};
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(SectionTable<ViewTruss>(m).GetCount(), 1);
  EXPECT_NE(static_cast<void*>(&SectionTable<ViewTruss>(m)), static_cast<void*>(&SectionTable<ViewCframe>(m)));
  ClearModelStore();
  int left = 0;
  ForEachSideTable(m.sides, [&](const char*, auto& table) { left += table.GetCount(); });
  EXPECT_EQ(left, 0);
}

// Every button of the member force dialogs but the integration items' reads a kind's member
// forces, and each button of the stress contour dialog a kind's stresses, one kind a button.
TEST_F(StoreTest, EveryResultButtonHasOneKindWithItsReaders) {
  PostaModelStore& m = ModelStore();
  std::vector<int> contour;
  ForEachKindTable(m, [&](auto& table) {
    using K = KindResults<KindRecordOf<decltype(table)>>;
    if constexpr (requires { K::kContour; }) {
      contour.push_back(K::kContour);
      if (K::kElementContour) contour.push_back(K::kElementContour);
    }
  });
  std::ranges::sort(contour);
  EXPECT_EQ(contour, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (const PostaKind& k : kPostaKinds) {
    if (k.button <= 0) continue;
    bool forces = false;
    WithKindTable(m, k.type, [&](auto& table) {
      forces = requires { KindResults<KindRecordOf<decltype(table)>>::kMembers; };
    });
    EXPECT_EQ(forces, k.type != kIntegrationItems) << k.button;
  }
}

TEST_F(StoreTest, MissingLayersAndStoreysCountAsShownAndUnpickReports) {
  PostaModelStore& m = ModelStore();
  DLayerBase hidden;
  hidden.number = 2;
  hidden.shown = 0;
  m.layers.Add(hidden);
  EXPECT_FALSE(m.IsLayerShown(2));
  EXPECT_TRUE(m.IsLayerShown(1));
  EXPECT_TRUE(m.IsLayerShown(-3));
  EXPECT_TRUE(m.IsLevelShown(5));

  ViewWall w;
  w.number = 1;
  m.walls.Add(w);
  EXPECT_FALSE(m.UnpickAll());
  m.walls.Lookup(1)->picked = 1;
  EXPECT_TRUE(m.UnpickAll());
  EXPECT_EQ(m.walls.Lookup(1)->picked, 0);
}

TEST_F(StoreTest, ScreenBoundsAverageAndClipping) {
  auto& nodes = ModelStore().nodes;
  for (int k = 1; k <= 2; ++k) {
    ViewNode v;
    v.number = k;
    v.winX = -100 * k, v.winY = 50, v.depth = 0.5f * k;
    nodes.Add(v);
  }
  int list[] = {1, 2, 0, 77};  // 0 and a missing node are passed over
  bool visible = true;
  int x, y;
  float z;
  ScreenBoundsOfNodes(list, 4, 640, 480, false, visible, x, y, z);
  EXPECT_EQ(x, -150);
  EXPECT_EQ(y, 50);
  EXPECT_FLOAT_EQ(z, 0.75f);
  EXPECT_FALSE(visible);  // all left of the window
  visible = true;
  ScreenBoundsOfNodes(list, 4, 640, 480, true, visible, x, y, z);
  EXPECT_TRUE(visible);  // a DXF export draws everything
  int none[] = {0, -1};
  visible = true;
  ScreenBoundsOfNodes(none, 2, 640, 480, false, visible, x, y, z);  // no node: no division by zero
  EXPECT_FALSE(visible);
  EXPECT_EQ(x, 0);
}

// A table read again over its kept blocks (a job loaded after another) decodes each record over
// the one its slot held: every record must come back as a new table reads it, with nothing of the
// earlier record (payload, lists, view fields) left in it.
template <class T>
class ReloadTest : public PostaTest {};
using ViewRecordKinds = ::testing::Types<ViewNode, ViewSframe, ViewFrame, ViewVframe, ViewTruss, ViewCframe, ViewPipe,
                                         ViewPlane, ViewThreed, ViewSol21, ViewSol8r, ViewS16, ViewShell, ViewWall>;
TYPED_TEST_SUITE(ReloadTest, ViewRecordKinds);

namespace {

template <class T>
auto ViewFieldsOf(const T& r) {
  if constexpr (std::is_same_v<ViewNode, T>)
    return std::tuple(r.winX, r.winY, r.depth, r.visible, r.picked, r.onFloor, r.used, r.firstStep, r.disp[0],
                      r.disp[1], r.disp[2]);
  else
    return std::tuple(r.mode, r.picked, r.winX, r.winY, r.depth);
}

template <class T>
void MarkViewFields(T& r, int k) {
  if constexpr (std::is_same_v<ViewNode, T>) {
    r.winX = k, r.winY = -k, r.depth = 0.5f, r.visible = r.picked = r.onFloor = r.used = 1, r.firstStep = 9;
    r.disp[0] = r.disp[1] = r.disp[2] = 2.5;
  } else {
    r.mode = 2, r.picked = 1, r.winX = k, r.winY = -k, r.depth = 0.5f;
  }
}

// A table of n records numbered 1..n, every payload field filled from the record's seed (the
// lists too, unless emptyLists), written as the library file holds it.
template <class T>
void WriteFilledTable(const std::string& path, int n, unsigned seed, bool emptyLists) {
  CSortedIDVector<T> t;
  for (int k = 1; k <= n; ++k) {
    T r = Filled<T>(seed + static_cast<unsigned>(k), emptyLists);
    kavel::SetRecordID(r, k);
    t.Add(r);
  }
  bofstream s(path.c_str());
  t.Write(s);
}

}  // namespace

TYPED_TEST(ReloadTest, ARecordReadOverAnEarlierOneKeepsNothingOfIt) {
  using T = TypeParam;
  const std::string first = this->Path("first.bin"), second = this->Path("second.bin");
  WriteFilledTable<T>(first, 300, 1, false);
  WriteFilledTable<T>(second, 200, 1000, true);
  StoreTable<T> table(128), fresh(128);
  {
    bifstream in(first.c_str());
    ASSERT_TRUE(table.Read(in));
  }
  int k = 0;
  table.ForEachInOrder([&k](T& r) { MarkViewFields(r, ++k); });
  {
    bifstream in(second.c_str());
    ASSERT_TRUE(table.Read(in));
  }
  bifstream in(second.c_str());
  ASSERT_TRUE(fresh.Read(in));
  ASSERT_EQ(table.GetCount(), 200);
  ASSERT_EQ(fresh.GetCount(), 200);
  const T blank{};
  for (int n = 1; n <= 200; ++n) {
    const T& r = *table.Lookup(n);
    ASSERT_TRUE(r == *fresh.Lookup(n)) << n;  // the library record, every field
    ASSERT_TRUE(ViewFieldsOf(r) == ViewFieldsOf(blank)) << n;
  }
}
