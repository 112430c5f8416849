// analysislib/memory_pool: named arrays placed from both ends of the work array.
//
// Invariants: mpUp arrays lie back to back from word 1 to LOW-1 (later rows higher), mpDn arrays back to
// back from HIGH upward (later rows lower); every array takes an even number of words; LOW <= HIGH after
// every successful operation. A failing operation restores the table before it raises its message, so
// a caller that catches the stop (a test) sees the pool as it was.
#include <analysislib/memory_pool.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/module_main.h>

#include "analysislib/src/context.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace alib {

namespace {

constexpr int32_t kMaxArrays = 100;
// Words are 4 bytes, so 262144 of them make 1048576 bytes; mp_define divides by this to print
// sizes in MB.
constexpr int32_t kMegaWords = 262144;

Pool& pool() { return ctx().pool; }

// Rows hold their names in this padded upper-case form, and find_row compares whole strings, so a
// key has to pass through pname or pgroup before a lookup. A "*" becomes the padded wildcard that
// find_row tests for.
std::string pname(std::string_view s) { return upper_case(pad(s, 6)); }
std::string pgroup(std::string_view s) { return upper_case(pad(s, 2)); }
std::string row_name(const PoolRow& r) { return std::string(r.name.data(), 6); }
std::string row_group(const PoolRow& r) { return std::string(r.group.data(), 2); }

[[noreturn]] void fail(const std::string& text) {
  lib_error(2, "CPOINT", text, text);
  throw RunStop{2};  // not reached: level 2 always stops
}

std::string named(const char* routine, const std::string& name, const std::string& group, const char* tail) {
  return std::string(" *") + routine + "* ARRAY " + name + "." + group + tail;
}

int32_t words_of(const PoolRow& r) { return mp_words(r.dim1, r.dim2, r.dim3, r.type); }

// Pool pointers count from 1: word 1 is words[0].
int32_t* W(int64_t p) { return pool().work.words + (p - 1); }

// The words between the ends have now held arrays: they leave the clean stretch.
void note_ends(Pool& pl) {
  // Both marks move only inward. If LOW rises from 1 to 101 and a delete brings it back to 1,
  // clean_low stays 101, because words 1 to 100 still carry the deleted array's values.
  pl.clean_low = std::max(pl.clean_low, pl.low);
  pl.clean_high = std::min(pl.clean_high, pl.high);
}

// Copies count words from word `from` to word `to`; overlapping blocks keep their contents.
void move_words(int64_t from, int64_t to, int64_t count) {
  if (count <= 0 || from == to) return;
  std::memmove(W(to), W(from), static_cast<size_t>(count) * 4);
}

void zero_words(int64_t p, int64_t count) {
  if (count > 0) std::memset(W(p), 0, static_cast<size_t>(count) * 4);
}

// Searches from start_row back to row 1, so the latest matching row wins. A start_row of 0 or less
// means the last row, and a larger one is cut to it. The result is a 1-based row number, 0 when
// nothing matches. "*" as the name matches any name of the group, "*" as the group matches the
// name in any group; given together they do not match every row.
int32_t find_row(const std::string& name, const std::string& group, int32_t start_row) {
  const auto& rows = pool().rows;
  int32_t r = start_row > 0 ? std::min<int32_t>(start_row, static_cast<int32_t>(rows.size()))
                            : static_cast<int32_t>(rows.size());
  for (; r >= 1; --r) {
    const PoolRow& row = rows[static_cast<size_t>(r - 1)];
    std::string n = row_name(row), g = row_group(row);
    if ((n == name && g == group) || (name == "*     " && g == group) || (group == "* " && n == name)) return r;
  }
  return 0;
}

std::string row_line(int32_t number, const PoolRow& r) {
  return Fmt()
      .A(" #")
      .I(3, number)
      .I(10, r.point)
      .X(2)
      .A(row_name(r))
      .X(3)
      .A(row_group(r))
      .I(8, r.dim1)
      .I(8, r.dim2)
      .I(8, r.dim3)
      .I(6, r.type)
      .I(5, r.mdir)
      .str();
}

void print_heading() {
  put_line(kPrintUnit, "");
  put_line(kPrintUnit, " #MEMORY PRINT OUT ");
  put_line(kPrintUnit, "");
  put_line(kPrintUnit, "    ARRAYS DEFINED IN COMMON BLOCK A");
  put_line(kPrintUnit, "");
  put_line(kPrintUnit, "  AR#     POINT    NAME GROUP    DIM1    DIM2    DIM3 TYPE MDIR");
  put_line(kPrintUnit, "");
}

// Resize of one table row (steps 2 to 10 of the resize rule); returns the new pointer, negated when empty.
int32_t resize_row(int32_t r, int32_t nd1, int32_t nd2, int32_t nd3, int32_t* words, const char* routine) {
  Pool& pl = pool();
  PoolRow& row = pl.rows[static_cast<size_t>(r - 1)];
  const int32_t ow = words_of(row);
  const int32_t nw = mp_words(nd1, nd2, nd3, row.type);
  if (nd1 == row.dim1 && nd2 == row.dim2 && nd3 == row.dim3) {
    if (words) *words = nw;
    return row.point;
  }
  // The row is overwritten below, before the words are moved, so the old extents and type must be
  // kept for the layout step.
  const PoolRow old = row;
  const int32_t P = row.point;
  const int32_t d = row.mdir;
  const int64_t delta = int64_t(nw) - ow;
  // An mpUp array keeps its first word, an mpDn array keeps its end, so its pointer moves. Growing
  // an mpDn array at 91 from 10 to 14 words gives delta 4 and a new pointer of 87.
  const int32_t Pn = d == mpDn ? static_cast<int32_t>(P - delta) : P;
  const int32_t old_low = pl.low, old_high = pl.high;
  const int64_t low = d == mpUp ? pl.low + delta : pl.low;
  const int64_t high = d == mpDn ? pl.high - delta : pl.high;
  // The test comes before the first change to the row, the ends or the words, so a refused resize
  // has nothing to restore. The sums are 64-bit, so a huge request cannot wrap around and appear
  // to fit.
  if (low > high) {
    mp_print();
    fail(named(routine, row_name(old), row_group(old), " NOT RESIZED"));
  }
  row.dim1 = nd1;
  row.dim2 = nd2;
  row.dim3 = nd3;
  row.point = Pn;
  pl.low = static_cast<int32_t>(low);
  pl.high = static_cast<int32_t>(high);
  note_ends(pl);
  const int32_t count = static_cast<int32_t>(pl.rows.size());
  for (int32_t i = r + 1; i <= count; ++i) {
    PoolRow& later = pl.rows[static_cast<size_t>(i - 1)];
    // Multiplying by d lets one test serve both directions: at or above P for mpUp, at or below P
    // for mpDn. Equality matters for empty arrays: when the resized array had no words, the next
    // mpUp array starts at P itself and must shift too.
    if (later.mdir == d && int64_t(d) * later.point >= int64_t(d) * P)
      later.point = static_cast<int32_t>(later.point + d * delta);
  }
  // The block of words beyond the array in its direction.
  auto move_block = [&]() {
    // Works from old_low and old_high because the pool's ends already hold their new values, while
    // the words still lie in the old places.
    if (r == count || delta == 0) return;
    if (d == mpUp)
      move_words(int64_t(P) + ow, int64_t(P) + ow + delta, int64_t(old_low) - (int64_t(P) + ow));
    else
      move_words(old_high, old_high - delta, int64_t(P) - old_high);
  };
  // Rearranges the array in place, column by column, keeping the part common to both shapes. For a
  // real array at word 1 growing from 3 x 2 to 4 x 2, columns go from 6 to 8 words: column 2 moves
  // from word 7 to word 9, then words 7-8 and 15-16 are zeroed.
  auto layout = [&]() {
    const int64_t oL = old.type == kReal ? 2 * int64_t(old.dim1) : old.dim1;
    const int64_t nL = row.type == kReal ? 2 * int64_t(nd1) : nd1;
    const int64_t oD2 = std::max(old.dim2, 1), oD3 = std::max(old.dim3, 1);
    const int64_t nD2 = std::max(nd2, 1), nD3 = std::max(nd3, 1);
    const int64_t kL = std::min(oL, nL), kD2 = std::min(oD2, nD2), kD3 = std::min(oD3, nD3);
    auto os = [&](int64_t j, int64_t k) { return int64_t(P) + oL * ((j - 1) + oD2 * (k - 1)); };
    auto ns = [&](int64_t j, int64_t k) { return int64_t(Pn) + nL * ((j - 1) + nD2 * (k - 1)); };
    // Columns moving to lower words go first, in rising order; those moving to higher words follow
    // in falling order. Kept columns have the same order in both shapes, so with these two passes
    // no column is overwritten before it has been copied. One single pass would not do for both
    // directions.
    for (int64_t k = 1; k <= kD3; ++k)
      for (int64_t j = 1; j <= kD2; ++j)
        if (ns(j, k) < os(j, k)) move_words(os(j, k), ns(j, k), kL);
    for (int64_t k = kD3; k >= 1; --k)
      for (int64_t j = kD2; j >= 1; --j)
        if (ns(j, k) > os(j, k)) move_words(os(j, k), ns(j, k), kL);
    // Zeroing has to wait until the moves are done, since the gaps may have been the source of a
    // column.
    for (int64_t k = 1; k <= nD3; ++k)
      for (int64_t j = 1; j <= nD2; ++j) {
        if (k > kD3 || j > kD2)
          zero_words(ns(j, k), nL);
        else if (nL > oL)
          zero_words(ns(j, k) + oL, nL - oL);
      }
  };
  if (ow > 0 && nw > 0) {
    // When growing, the neighbours must leave before the columns spread into their words. When
    // shrinking, the columns must be packed first, because the neighbours then slide over the
    // words given up.
    if (delta > 0) {
      move_block();
      layout();
    } else {
      layout();
      move_block();
    }
  } else {
    // With either size empty there are no values to keep, so a newly filled array just starts as
    // zeros.
    move_block();
    if (nw > 0) zero_words(Pn, nw);
  }
  if (words) *words = nw;
  return nw == 0 ? -Pn : Pn;
}

}  // namespace

void mp_allocate(int32_t n) {
  Pool& pl = pool();
  pl.rows.clear();
  try {
    pl.work.reset(n > 0 ? n : 0);
  } catch (const std::bad_alloc&) {
    // Leaves a consistent pool of zero words before the stop, so a caller that catches it finds no
    // row or pointer into a missing array.
    pl.n = 0;
    pl.low = pl.high = pl.clean_low = pl.clean_high = 1;
    fail("ALLOCATING OF MAIN MEMORY SPACE FAILED!");
  }
  pl.n = n > 0 ? n : 0;
  pl.low = pl.clean_low = 1;
  // An odd total gives up its last word: 1000 and 1001 words both put HIGH at 1001. Both ends thus
  // start odd, and with even array sizes every pointer stays odd, as mp_reals requires.
  pl.high = pl.clean_high = pl.n - (pl.n % 2) + 1;
}

int32_t even_words(int32_t w) { return static_cast<int32_t>(((int64_t(w) + 1) / 2) * 2); }

// Second and third extents below 1 count as 1, but a first extent of 0 makes the array empty.
// Integers of 5 x 3 need 15 words and take 16; three reals take 6. The upper cap is itself even,
// so the rounding rule holds there too.
int32_t mp_words(int32_t dim1, int32_t dim2, int32_t dim3, int32_t type) {
  int64_t e = int64_t(dim1) * std::max(dim2, 1) * std::max(dim3, 1);
  int64_t w = type == kReal ? 2 * e : e;
  w = ((w + 1) / 2) * 2;
  if (w > INT32_MAX - 1) w = INT32_MAX - 1;  // larger than any work array: placement then fails
  return static_cast<int32_t>(w);
}

// Places a row without testing for room or for a duplicate name; the caller must compare LOW and
// HIGH afterwards, as mp_define does. The words are not zeroed here.
int32_t mp_insert(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3, int32_t type,
                  int32_t mdir) {
  Pool& pl = pool();
  if (mdir != mpUp && mdir != mpDn) fail(" *mp_insert* ARRAY LOCATION FLAG MUST BE 1(mpUp) OR -1(mpDn)");
  int32_t w = mp_words(dim1, dim2, dim3, type);
  PoolRow r;
  std::string n = pname(name), g = pgroup(group);
  std::memcpy(r.name.data(), n.data(), 6);
  std::memcpy(r.group.data(), g.data(), 2);
  r.dim1 = dim1;
  r.dim2 = dim2;
  r.dim3 = dim3;
  r.type = type;
  r.mdir = mdir;
  if (mdir == mpUp) {
    r.point = pl.low;
    // The limit keeps an oversized request from wrapping to a negative LOW, which would hide the
    // collision from the caller's test.
    pl.low = static_cast<int32_t>(std::min<int64_t>(int64_t(pl.low) + w, INT32_MAX));
  } else {
    // HIGH drops first, because the pointer of an mpDn array is its lowest word.
    pl.high = static_cast<int32_t>(std::max<int64_t>(int64_t(pl.high) - w, INT32_MIN + 2));
    r.point = pl.high;
  }
  note_ends(pl);
  pl.rows.push_back(r);
  return r.point;
}

// Blank names skip the duplicate test, so several unnamed arrays can share a group. An array
// without words still gets its row, and its pointer comes back negated.
int32_t mp_define(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3, int32_t type,
                  int32_t mdir, int32_t* words) {
  Pool& pl = pool();
  std::string n = pname(name), g = pgroup(group);
  if (n != "      " && find_row(n, g, 0) > 0) fail(named("mp_define", n, g, " EXSIT"));
  if (static_cast<int32_t>(pl.rows.size()) >= kMaxArrays) fail(" *mp_define* TOO MANY ARRAIES WERE DEFINED");
  const int32_t low = pl.low, high = pl.high;
  int32_t p = mp_insert(n, g, dim1, dim2, dim3, type, mdir);
  if (pl.low > pl.high) {
    // The overlap of the ends is what is lacking. With 1000 words, LOW 601 and HIGH 1001, an mpUp
    // array of 500 words brings LOW to 1101, so 1100 words are required. This must be computed
    // before the ends are put back.
    int64_t required = int64_t(pl.n) + pl.low - pl.high;
    pl.rows.pop_back();
    pl.low = low;
    pl.high = high;
    for (int u : {kPrintUnit, kScreen}) {
      put_line(u, "");
      put_line(u, "");
      put_line(u, Fmt().A("          STORAGE REQUIRED  = ").I(4, required / kMegaWords).A(" (MB)").str());
      put_line(u, Fmt().A("          STORAGE AVAILABLE = ").I(4, pl.n / kMegaWords).A(" (MB)").str());
    }
    fail(named("mp_define", n, g, " NOT DEFINED"));
  }
  int32_t w = mp_words(dim1, dim2, dim3, type);
  if (words) *words = w;
  if (w > 0) {
    // The words may hold values of arrays deleted earlier or scratch data, so they are cleared
    // here.
    zero_words(p, w);
    return p;
  }
  return -p;
}

// The quiet lookup: a missing array gives 0 and leaves the outputs untouched, and an empty one
// keeps its positive pointer, unlike in mp_locate. To go on to the next match, pass row - 1 as
// start_row, but stop after row 1, since 0 starts again from the last row.
int32_t mp_find(std::string_view name, std::string_view group, int32_t& dim1, int32_t& dim2, int32_t& dim3,
                int32_t& type, int32_t& row, int32_t start_row) {
  int32_t r = find_row(pname(name), pgroup(group), start_row);
  if (r == 0) return 0;
  const PoolRow& pr = pool().rows[static_cast<size_t>(r - 1)];
  dim1 = pr.dim1;
  dim2 = pr.dim2;
  dim3 = pr.dim3;
  type = pr.type;
  row = r;
  return pr.point;
}

// The array must exist, otherwise the table is printed and the run stops. A negative result marks
// an empty array; null outputs are skipped.
int32_t mp_locate(std::string_view name, std::string_view group, int32_t* dim1, int32_t* dim2, int32_t* dim3,
                  int32_t* type, int32_t* words) {
  std::string n = pname(name), g = pgroup(group);
  int32_t r = find_row(n, g, 0);
  if (r == 0) {
    mp_print();
    fail(named("mp_locate", n, g, " DOES NOT EXSIT"));
  }
  const PoolRow& pr = pool().rows[static_cast<size_t>(r - 1)];
  if (dim1) *dim1 = pr.dim1;
  if (dim2) *dim2 = pr.dim2;
  if (dim3) *dim3 = pr.dim3;
  if (type) *type = pr.type;
  int32_t w = words_of(pr);
  if (words) *words = w;
  return w > 0 ? pr.point : -pr.point;
}

void mp_locate_list(int32_t* pointers, const std::string_view* names, const std::string_view* groups, int32_t k,
                    int32_t* dim1, int32_t* dim2, int32_t* dim3) {
  for (int32_t i = 0; i < k; ++i) {
    int32_t a = 0, b = 0, c = 0;
    pointers[i] = mp_locate(names[i], groups[i], &a, &b, &c);
    if (dim1) dim1[i] = a;
    if (dim2) dim2[i] = b;
    if (dim3) dim3[i] = c;
  }
}

// Removes all matching rows, so a "*" name clears a whole group. The search restarts from the last
// row after each removal because row numbers shift. Pointers obtained earlier for arrays placed
// later in the same direction are stale afterwards and must be located again.
void mp_delete(std::string_view name, std::string_view group) {
  Pool& pl = pool();
  std::string n = pname(name), g = pgroup(group);
  bool any = false;
  while (int32_t r = find_row(n, g, 0)) {
    any = true;
    const PoolRow row = pl.rows[static_cast<size_t>(r - 1)];
    const int32_t P = row.point, w = words_of(row), d = row.mdir;
    const int32_t count = static_cast<int32_t>(pl.rows.size());
    // Closes the gap. With mpUp arrays of 10 words at 1 and 6 words at 11, deleting the first
    // copies words 11-16 to 1-6, sets the second pointer to 1 and brings LOW from 17 to 7. For
    // mpDn the block moves to higher words instead.
    if (r != count) {
      if (d == mpUp)
        move_words(int64_t(P) + w, P, int64_t(pl.low) - (int64_t(P) + w));
      else
        move_words(pl.high, int64_t(pl.high) + w, int64_t(P) - pl.high);
      for (int32_t i = r + 1; i <= count; ++i) {
        PoolRow& later = pl.rows[static_cast<size_t>(i - 1)];
        if (later.mdir == d && int64_t(d) * later.point >= int64_t(d) * P) later.point -= d * w;
      }
    }
    pl.rows.erase(pl.rows.begin() + (r - 1));
    if (d == mpUp)
      pl.low -= w;
    else
      pl.high += w;
  }
  if (!any) fail(named("mp_delete", n, g, " NOT EXSITS"));
}

int32_t mp_resize(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3,
                  int32_t* words) {
  std::string n = pname(name), g = pgroup(group);
  int32_t r = find_row(n, g, 0);
  if (r == 0) {
    mp_print();
    fail(named("mp_resize", n, g, " DOES NOT EXSIT"));
  }
  return resize_row(r, dim1, dim2, dim3, words, "mp_resize");
}

// A null extent list stands for zeros, so a null dim1 empties the arrays. Each pointer is the
// place right after that array's own resize; a resize moves only rows after it in its direction,
// so arrays listed in table order keep the pointers returned.
void mp_resize_list(int32_t* pointers, const std::string_view* names, const std::string_view* groups, int32_t k,
                    const int32_t* dim1, const int32_t* dim2, const int32_t* dim3) {
  for (int32_t i = 0; i < k; ++i)
    pointers[i] = mp_resize(names[i], groups[i], dim1 ? dim1[i] : 0, dim2 ? dim2[i] : 0, dim3 ? dim3[i] : 0);
}

// Empties all matching arrays but keeps their rows, so the names remain defined. As rows stay in
// place, the search can continue below the current one; row 1 ends it explicitly because a
// start_row of 0 would begin again at the last row.
void mps_resize(std::string_view name, std::string_view group) {
  std::string n = pname(name), g = pgroup(group);
  int32_t r = find_row(n, g, 0);
  if (r == 0) fail(named("mps_resize", n, g, " NOT EXSIT"));
  while (r > 0) {
    resize_row(r, 0, 0, 0, nullptr, "mp_resize");
    r = r > 1 ? find_row(n, g, r - 1) : 0;
  }
}

// The group is compared literally, so "*" is no wildcard here. Empty arrays count as present and
// add nothing.
int32_t mp_group(std::string_view group) {
  std::string g = pgroup(group);
  int64_t sum = 0;
  bool any = false;
  for (const PoolRow& r : pool().rows)
    if (row_group(r) == g) {
      any = true;
      sum += words_of(r);
    }
  if (!any) fail(" *mp_group* ARRAYS *." + g + " NOT EXSIT");
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t mp_free_words() { return pool().high - pool().low; }
int32_t mp_low_pointer() {
  int64_t zero_words = 0;
  // Not a plain read: the call uses up the clean stretch, as the caller may write from the
  // returned pointer on.
  return mp_scratch(zero_words);
}

// Offers the free words from LOW on as scratch space; zero_words tells how many of them have held
// no array or scratch data. With 1000 words and one mpUp array of 100, the first call returns 101
// with zero_words 900. It then raises clean_low to HIGH, so later calls give 0 until mp_allocate
// resets the marks. No row is made, so a later mp_define can take the same words.
int32_t mp_scratch(int64_t& zero_words) {
  Pool& pl = pool();
  zero_words = pl.clean_low <= pl.low ? std::max<int64_t>(int64_t(pl.clean_high) - pl.low, 0) : 0;
  pl.clean_low = std::max(pl.clean_low, pl.high);
  return pl.low;
}
int32_t mp_high_pointer() { return pool().high; }
int32_t mp_total_words() { return pool().n; }
int32_t mp_count() { return static_cast<int32_t>(pool().rows.size()); }

void mp_print() {
  print_heading();
  const auto& rows = pool().rows;
  // Lists the mpUp rows before the mpDn rows; the printed number remains the row's place in the
  // table.
  for (int32_t dir : {mpUp, mpDn})
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].mdir == dir) put_line(kPrintUnit, row_line(static_cast<int32_t>(i + 1), rows[i]));
}

void mp_dump() {
  print_heading();
  const auto& rows = pool().rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    const PoolRow& r = rows[i];
    if (r.dim1 < 1 && r.dim2 < 1 && r.dim3 < 1) continue;
    put_line(kPrintUnit, "");
    put_line(kPrintUnit, row_line(static_cast<int32_t>(i + 1), r));
    if (words_of(r) == 0) continue;
    const int64_t L = std::max(r.dim1, 1), D2 = std::max(r.dim2, 1), D3 = std::max(r.dim3, 1);
    const bool real = r.type == kReal;
    // Prints at most the first 10 values of the first 10 columns in the first 10 planes.
    for (int64_t k = 0; k < std::min<int64_t>(D3, 10); ++k)
      for (int64_t j = 0; j < std::min<int64_t>(D2, 10); ++j) {
        Fmt f;
        int on_line = 0;
        const int per_line = real ? 5 : 10;
        for (int64_t v = 0; v < std::min<int64_t>(L, 10); ++v) {
          int64_t index = v + L * (j + D2 * k);  // value index in column order
          if (real) {
            double x;
            // A real fills two integer words; copying its bytes reads it without treating the
            // integer storage as doubles.
            std::memcpy(&x, W(r.point + 2 * index), 8);
            f.E(15, 5, x);
          } else {
            f.I(7, *W(r.point + index));
          }
          if (++on_line == per_line) {
            f.nl();
            on_line = 0;
          }
        }
        put_lines(kPrintUnit, f.str());
      }
  }
}

void check_storage(int64_t required, int64_t available) {
  if (required <= available) return;
  for (int u : {kScreen, kRunRecordUnit, kPrintUnit}) {
    put_line(u, Fmt().X(13).A(" STORAGE AVAILABLE = ").I(8, available).str());
    put_line(u, Fmt().X(13).A(" STORAGE REQUIRED  = ").I(8, required).str());
    put_line(u, "");
  }
  lib_error(3, "LIB-00", "Memory Not Enough", "内存不够");
}

int32_t* mp_ints(int32_t p) {
  // One past the last word is allowed, since an empty array can have its pointer there.
  assert(p >= 1 && p <= pool().n + 1);
  return W(p);
}

double* mp_reals(int32_t p) {
  // An odd pointer lies a multiple of 8 bytes from the start of the work array: word 3 is at byte
  // 8.
  assert(p >= 1 && p <= pool().n + 1 && p % 2 == 1);
  return reinterpret_cast<double*>(W(p));
}

// The view has the product of the extents, without the rounding word: 5 x 3 integers give 15
// values, not 16. It points into the pool, so a delete or resize that moves the array leaves it
// stale.
std::span<int32_t> mp_int_view(std::string_view name, std::string_view group) {
  int32_t d1 = 0, d2 = 0, d3 = 0;
  int32_t p = mp_locate(name, group, &d1, &d2, &d3);
  size_t n = static_cast<size_t>(std::max(d1, 0)) * std::max(d2, 1) * std::max(d3, 1);
  return {W(p < 1 ? (p < 0 ? -p : 1) : p), n};
}

std::span<double> mp_real_view(std::string_view name, std::string_view group) {
  int32_t d1 = 0, d2 = 0, d3 = 0;
  int32_t p = mp_locate(name, group, &d1, &d2, &d3);
  size_t n = static_cast<size_t>(std::max(d1, 0)) * std::max(d2, 1) * std::max(d3, 1);
  // mp_locate negates the pointer of an empty array; the sign is undone here so that the address
  // stays inside the work array's range.
  return {reinterpret_cast<double*>(W(p < 1 ? (p < 0 ? -p : 1) : p)), n};
}

}  // namespace alib
