// Memory pool: placement from both ends, lookup with wild cards, delete and resize against a model
// of where every array and value must end up.
#include "analysislib/tests/test_util.h"

#include <functional>
#include <vector>

namespace {

using alibtest::expect_stop;
using alibtest::screen_of;

// Each test starts with a fresh pool. Arrays are known by name and group, and a pointer is the
// number of an array's first 4-byte word, counted from 1.
class Pool : public alibtest::JobDir {
 protected:
  void SetUp() override {
    JobDir::SetUp();
    // An odd request leaves one word unused: 1001 gives words 1 to 1000, with the high pointer one
    // past the end. An even request is used whole, as the large pool in the scratch test shows.
    alib::mp_allocate(1001);
  }
  // Fills an integer array with value = base + index so moves can be checked.
  void fill(const char* name, const char* group, int32_t base) {
    auto v = alib::mp_int_view(name, group);
    for (size_t i = 0; i < v.size(); ++i) v[i] = base + static_cast<int32_t>(i);
  }
  // The view is looked up again by name, so the check follows an array that has moved. ASSERT_EQ
  // ends the helper at the first wrong value and keeps one bad move from filling the output.
  void expect_fill(const char* name, const char* group, int32_t base) {
    auto v = alib::mp_int_view(name, group);
    for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], base + static_cast<int32_t>(i)) << name << " " << i;
  }
};

TEST_F(Pool, SizesAndPlacement) {
  // A real takes two words and an integer one, and the total is rounded up to an even number:
  // three integers need 4 words. A zero second or third dimension counts as 1, so 3, 0, 3 means
  // nine integers in 10 words.
  EXPECT_EQ(alib::mp_words(3, 0, 0, alib::kReal), 6);
  EXPECT_EQ(alib::mp_words(3, 0, 0, alib::kInt), 4);
  EXPECT_EQ(alib::mp_words(3, 2, 0, alib::kInt), 6);
  EXPECT_EQ(alib::mp_words(3, 0, 3, alib::kInt), 10);
  EXPECT_EQ(alib::even_words(7), 8);
  EXPECT_EQ(alib::mp_low_pointer(), 1);
  EXPECT_EQ(alib::mp_high_pointer(), 1001);
  // Free space is the high pointer minus the low one, 1001 - 1.
  EXPECT_EQ(alib::mp_free_words(), 1000);

  int32_t w = -1;
  // A takes words 1 to 4, and the size handed back is the rounded one, not the three asked for.
  EXPECT_EQ(alib::mp_define("A", "G1", 3, 0, 0, alib::kInt, alib::mpUp, &w), 1);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(alib::mp_define("E", "G1", 0, 0, 0, alib::kInt, alib::mpUp, &w), -5);  // empty: negated
  EXPECT_EQ(w, 0);
  EXPECT_EQ(alib::mp_define("B", "G1", 2, 0, 0, alib::kReal, alib::mpUp), 5);  // same pointer as E
  // Arrays placed downwards end just below the high pointer: five reals take 10 words, 991 to
  // 1000.
  EXPECT_EQ(alib::mp_define("D", "G2", 5, 0, 0, alib::kReal, alib::mpDn), 991);
  EXPECT_EQ(alib::mp_locate("*", "G1"), 5);   // most recent of the group
  EXPECT_EQ(alib::mp_locate("e", "g1"), -5);  // upper-cased; empty gives its pointer negated
  double* d = alib::mp_reals(991);
  // Even sizes keep every start at an odd word number, and those lie on 8-byte boundaries. Without
  // the rounding a real array behind three integers would be misaligned.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 8, 0u);
  EXPECT_EQ(d[0], 0.0);  // defined arrays are zeroed
}

TEST_F(Pool, DefineFailuresLeaveThePoolAsItWas) {
  alib::mp_define("A", "G1", 10, 0, 0, alib::kInt, alib::mpUp);
  std::string out = expect_stop(2, [] { alib::mp_define("A", "G1", 1, 0, 0, alib::kInt, alib::mpUp); });
  EXPECT_NE(out.find("## ERROR:CPOINT"), std::string::npos);
  EXPECT_NE(out.find(" *mp_define* ARRAY A     .G1 EXSIT"), std::string::npos);
  alib::mp_define("A", "G2", 1, 0, 0, alib::kInt, alib::mpUp);  // same name, other group: fine
  alib::mp_define(" ", "G2", 1, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define(" ", "G2", 1, 0, 0, alib::kInt, alib::mpUp);  // blank names are never duplicates

  out = expect_stop(2, [] { alib::mp_define("BIG", "G3", 2000, 0, 0, alib::kInt, alib::mpDn); });
  EXPECT_NE(out.find(" *mp_define* ARRAY BIG   .G3 NOT DEFINED"), std::string::npos);
  // The four are A in both groups and the two blank ones. Neither the duplicate nor the array that
  // was too large has left an entry.
  EXPECT_EQ(alib::mp_count(), 4);
  EXPECT_EQ(alib::mp_high_pointer(), 1001);
  // The direction must be mpUp or mpDn; a 0 is refused and leaves no entry either.
  expect_stop(2, [] { alib::mp_define("X", "G3", 1, 0, 0, alib::kInt, 0); });
  EXPECT_EQ(alib::mp_count(), 4);

  // Four entries exist already, so this fills the table to 100. The arrays are empty, so the limit
  // met next is the number of entries and not the space.
  for (int i = 4; i < 100; ++i) alib::mp_define("N" + std::to_string(i), "G4", 0, 0, 0, alib::kInt, alib::mpUp);
  out = expect_stop(2, [] { alib::mp_define("LAST", "G4", 0, 0, 0, alib::kInt, alib::mpUp); });
  EXPECT_NE(out.find("TOO MANY ARRAIES WERE DEFINED"), std::string::npos);
}

TEST_F(Pool, DeleteGroupClosesTheGapsAndKeepsOtherContents) {
  // The low end becomes A1 1-6, B1 7-14, A3 15-24, B3 25-26. The high end becomes A2 995-1000, B2
  // 991-994, A4 985-990. Each array that stays has a deleted one on the side it must move towards.
  alib::mp_define("A1", "AA", 5, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define("B1", "BB", 7, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define("A2", "AA", 3, 0, 0, alib::kReal, alib::mpDn);
  alib::mp_define("B2", "BB", 4, 0, 0, alib::kInt, alib::mpDn);
  alib::mp_define("A3", "AA", 9, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define("B3", "BB", 2, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define("A4", "AA", 6, 0, 0, alib::kInt, alib::mpDn);
  // The bases lie far apart, so values that end up in the wrong array are noticed.
  fill("B1", "BB", 100);
  fill("B2", "BB", 200);
  fill("B3", "BB", 300);
  // B1 moves from 7-14 to 1-8 and overlaps its old place, so the move must not overwrite values
  // still to be copied. B3 follows to 9-10, and B2 rises to 997-1000.
  alib::mp_delete("*", "AA");
  // As if the group had never been defined.
  EXPECT_EQ(alib::mp_locate("B1", "BB"), 1);
  EXPECT_EQ(alib::mp_locate("B3", "BB"), 9);
  EXPECT_EQ(alib::mp_low_pointer(), 11);
  EXPECT_EQ(alib::mp_locate("B2", "BB"), 997);
  EXPECT_EQ(alib::mp_high_pointer(), 997);
  expect_fill("B1", "BB", 100);
  expect_fill("B2", "BB", 200);
  expect_fill("B3", "BB", 300);
  std::string out = expect_stop(2, [] { alib::mp_delete("A1", "AA"); });
  EXPECT_NE(out.find(" *mp_delete* ARRAY A1    .AA NOT EXSITS"), std::string::npos);
  out = expect_stop(2, [] { alib::mp_group("AA"); });
  EXPECT_NE(out.find(" *mp_group* ARRAYS *.AA NOT EXSIT"), std::string::npos);
  // The sum of the group's rounded sizes for B1, B2 and B3.
  EXPECT_EQ(alib::mp_group("BB"), 8 + 4 + 2);
}

TEST_F(Pool, ResizeKeepsValuesAtTheirPlaces) {
  // Growing a 3 x 2 integer array to 4 x 3 keeps the six values at (i, j); shrinking to 2 x 2 keeps (1..2, 1..2).
  for (int32_t dir : {alib::mpUp, alib::mpDn}) {
    // Each direction gets a new pool, so the names can be defined again.
    alib::mp_allocate(1001);
    alib::mp_define("BEFORE", "GG", 3, 0, 0, alib::kInt, dir);
    alib::mp_define("M", "GG", 3, 2, 0, alib::kInt, dir);
    alib::mp_define("AFTER", "GG", 5, 0, 0, alib::kInt, dir);
    fill("BEFORE", "GG", 10);
    fill("AFTER", "GG", 50);
    auto m = alib::mp_int_view("M", "GG");
    // The value tells its own place, row in the tens and column in the units, so 21 belongs at (2,
    // 1). Storage is by columns.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) m[i + 3 * j] = 10 * (i + 1) + (j + 1);
    int32_t p0 = alib::mp_locate("M", "GG");
    // Going down, M lies in words 991 to 996. The last word is the fixed end there, since growth
    // goes towards the free middle.
    int32_t last_word = p0 + 6 - 1;
    // The column length changes from 3 to 4, so the values cannot stay where they are: (1, 2) goes
    // from m[3] to m[4]. Twelve words ending at 996 start at 985, and AFTER has to give way.
    int32_t p = alib::mp_resize("M", "GG", 4, 3, 0);
    if (dir == alib::mpUp)
      EXPECT_EQ(p, p0);
    else
      EXPECT_EQ(p + 12 - 1, last_word);  // the upper end stays
    // A view taken before the resize may point at the old place, so it is fetched again.
    m = alib::mp_int_view("M", "GG");
    // The added row and column must be zero and hold nothing left over from the neighbour that was
    // moved away.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(m[i + 4 * j], (i < 3 && j < 2) ? 10 * (i + 1) + (j + 1) : 0);
    expect_fill("BEFORE", "GG", 10);
    expect_fill("AFTER", "GG", 50);
    // Shrinking packs the columns closer: (1, 2) comes back from m[4] to m[2].
    alib::mp_resize("M", "GG", 2, 2, 0);
    m = alib::mp_int_view("M", "GG");
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], 11);
    EXPECT_EQ(m[1], 21);
    EXPECT_EQ(m[2], 12);
    EXPECT_EQ(m[3], 22);
    expect_fill("AFTER", "GG", 50);
    EXPECT_EQ(alib::mp_resize("M", "GG", 2, 2, 0), alib::mp_locate("M", "GG"));  // unchanged: stored pointer
  }
}

TEST_F(Pool, ResizeOfRealArraysAndEmptyingByGroup) {
  alib::mp_define("R", "GG", 2, 2, 0, alib::kReal, alib::mpUp);
  alib::mp_define("S", "GG", 3, 0, 0, alib::kInt, alib::mpUp);
  alib::mp_define("T", "HH", 3, 0, 0, alib::kInt, alib::mpUp);
  auto r = alib::mp_real_view("R", "GG");
  for (int i = 0; i < 4; ++i) r[i] = 0.5 + i;
  fill("T", "HH", 70);
  // A third row is added to both columns. The second column moves from r[2] to r[3], and the new
  // places r[2] and r[5] are zero.
  alib::mp_resize("R", "GG", 3, 2, 0);
  r = alib::mp_real_view("R", "GG");
  EXPECT_EQ(r[0], 0.5);
  EXPECT_EQ(r[1], 1.5);
  EXPECT_EQ(r[2], 0.0);
  EXPECT_EQ(r[3], 2.5);
  EXPECT_EQ(r[4], 3.5);
  EXPECT_EQ(r[5], 0.0);
  expect_fill("T", "HH", 70);

  // Emptying the group keeps its entries: R is still found, with a negated pointer and 0 words. T
  // from the other group slides down to word 1 with its values.
  alib::mps_resize("*", "GG");
  int32_t w = -1;
  EXPECT_LT(alib::mp_locate("R", "GG", nullptr, nullptr, nullptr, nullptr, &w), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(alib::mp_locate("T", "HH"), 1);
  expect_fill("T", "HH", 70);
  EXPECT_EQ(alib::mp_low_pointer(), 5);
  std::string out = expect_stop(2, [] { alib::mp_resize("NONE", "GG", 1, 0, 0); });
  EXPECT_NE(out.find(" *mp_resize* ARRAY NONE  .GG DOES NOT EXSIT"), std::string::npos);
  // A resize that does not fit stops the run but leaves pointer and size as they were.
  out = expect_stop(2, [] { alib::mp_resize("T", "HH", 5000, 0, 0); });
  EXPECT_NE(out.find(" *mp_resize* ARRAY T     .HH NOT RESIZED"), std::string::npos);
  EXPECT_EQ(alib::mp_locate("T", "HH", nullptr, nullptr, nullptr, nullptr, &w), 1);
  EXPECT_EQ(w, 4);  // unchanged after the failure
}

// mp_scratch counts, from the low pointer, the words that no array and no scratch has held since the
// allocation. Each history leaves non-zero values where it wrote; the words counted must be zeros
// and the count exact. The last pool is large enough to be mapped on huge pages.
TEST_F(Pool, ScratchCountsOnlyWordsNothingHasHeld) {
  // Writes ones into the words just handed out, so a count that wrongly includes them finds
  // non-zero values later.
  auto ones = [](int32_t p, int64_t count) {
    for (int64_t k = 0; k < count; ++k) alib::mp_ints(p)[k] = 1;
  };
  struct Case {
    const char* history;
    int32_t words;
    std::function<void()> run;
    int64_t zeros;
  };
  // The count is an unbroken stretch from the low pointer, not a total. After a deletion the
  // pointer is back at 1, where words have been used, so the count is 0 although 990 words were
  // never touched. Shrinking to four integers likewise puts used words at the low pointer. Asking
  // for the low pointer alone also ends the claim to zeros, as the caller may write there.
  const Case cases[] = {
      {"fresh", 1001, [] {}, 1000},
      {"arrays at both ends", 1001,
       [&] {
         // Both arrays take 10 words, ten integers and five reals, which leaves 1000 - 20 = 980.
         ones(alib::mp_define("A", "G1", 10, 0, 0, alib::kInt, alib::mpUp), 10);
         ones(alib::mp_define("D", "G1", 5, 0, 0, alib::kReal, alib::mpDn), 10);
       },
       980},
      {"an array deleted at the low end", 1001,
       [&] {
         ones(alib::mp_define("A", "G1", 10, 0, 0, alib::kInt, alib::mpUp), 10);
         alib::mp_delete("A", "G1");
       },
       0},
      {"an array shrunk at the low end", 1001,
       [&] {
         ones(alib::mp_define("A", "G1", 10, 0, 0, alib::kInt, alib::mpUp), 10);
         alib::mp_resize("A", "G1", 4, 0, 0);
       },
       0},
      {"an earlier scratch", 1001,
       [&] {
         int64_t z = 0;
         ones(alib::mp_scratch(z), 1000);
       },
       0},
      {"the low pointer handed out", 1001, [&] { ones(alib::mp_low_pointer(), 1000); }, 0},
      {"a large pool and an array", 3 << 20,
       [&] { ones(alib::mp_define("A", "G1", 100, 0, 0, alib::kInt, alib::mpUp), 100); }, (3 << 20) - 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    alib::mp_allocate(c.words);
    c.run();
    int64_t zeros = -1;
    // The scratch call must come before the low pointer is asked for below, since that request
    // would bring the count to 0.
    const int32_t p = alib::mp_scratch(zeros);
    EXPECT_EQ(p, alib::mp_low_pointer());
    EXPECT_EQ(zeros, c.zeros);
    const int32_t* w = alib::mp_ints(p);
    int64_t nonzero = 0;
    for (int64_t k = 0; k < zeros; ++k) nonzero += w[k] != 0;
    EXPECT_EQ(nonzero, 0);
    int64_t again = -1;
    alib::mp_scratch(again);
    EXPECT_EQ(again, 0);  // the stretch is the first caller's now
  }
}

TEST_F(Pool, StorageCheckAndPrintOut) {
  // A need equal to the space available passes; one word more stops the run with status 3.
  screen_of([] { alib::check_storage(10, 10); });
  std::string out = expect_stop(3, [] { alib::check_storage(11, 10); });
  EXPECT_NE(out.find(std::string(13, ' ') + " STORAGE AVAILABLE =       10"), std::string::npos);
  EXPECT_NE(out.find("## FATAL ERROR:LIB-00"), std::string::npos);
  // The table goes to the print unit, so the unit is opened before mp_print and closed before the
  // file is read.
  alib::open_text_unit(10, "FRAME1.OUT", 'w');
  alib::mp_define("XM", "EI", 4, 0, 0, alib::kReal, alib::mpUp);
  alib::mp_define("PERMS", "SP", 3, 0, 0, alib::kInt, alib::mpDn);
  alib::mp_print();
  alib::close_unit(10);
  std::string p = alibtest::read_file("FRAME1.OUT");
  EXPECT_NE(p.find("  AR#     POINT    NAME GROUP    DIM1    DIM2    DIM3 TYPE MDIR\r\n"), std::string::npos);
  // The type column shows 3 for reals and, in the next row, 1 for integers. The last column is 1
  // for an array placed upwards and -1 for one placed downwards.
  EXPECT_NE(p.find(" #  1         1  XM       EI       4       0       0     3    1\r\n"), std::string::npos);
  // Three integers take 4 words, so the start is 1001 - 4 = 997.
  EXPECT_NE(p.find(" #  2       997  PERMS    SP       3       0       0     1   -1\r\n"), std::string::npos);
}

}  // namespace
