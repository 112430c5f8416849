// solver_file_writer: NAME.IAX, NAME.NZP, NAME.KX/KR written from the symbolic data, and read back by
// the checker.
#include <algorithm>
#include <cstring>
#include <string>

#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/system_record.h>

#include "symbolic/symbolic.h"

namespace kavel::symbolic {

namespace {

// Writes the symbolic data and stiffness trapezoids as direct and sequential job files, then reads
// them back to test them and rebuild the matrix. Writers re-create a file, send its records one by
// one and close the unit before reporting a failed write. The checker takes its sizes from the
// control words of the job record, so these must be stored before it runs. Its tests go from
// counts to block lists to row lists to values, because later steps index through arrays tested
// earlier.
constexpr int kPatternUnit = 1, kBlockUnit = 2, kIaxUnit = 14;

void io_error() {
  alib::lib_error(2, "SOLVE-26X", "Sparse Stiffness Direct File I/O Error", "稀疏刚度直接文件 I/O 出错");
}

// Opens a direct file empty: an existing file of the name is deleted first.
void create_direct(int unit, const char* ext, int32_t ints, int32_t reals) {
  alib::open_direct_file(unit, ext, 1, 0, 0, ints, reals, 0);
  // The negated unit number makes this close delete the file; the open before it only ties the
  // name to the unit.
  alib::close_unit(-unit);
  alib::open_direct_file(unit, ext, 1, 0, 0, ints, reals, 0);
}

void write_blocks(const SymbolicData& d, const StiffnessValues& k, const char* ext) {
  create_direct(kBlockUnit, ext, d.w45, d.w46);
  std::vector<int32_t> ints(d.w45);
  std::vector<double> reals(d.w46);
  // One record is the integers followed directly by the reals, without padding: w45 = 3 and w46 =
  // 2 give 28 bytes with the reals from byte 12. That offset need not be a multiple of 8, hence
  // the byte copies.
  std::vector<unsigned char> rec(4 * ints.size() + 8 * reals.size());
  for (int j = 1; j <= d.w47; ++j) {
    // Rewrites both buffers in full, filler included, so nothing of block j-1 remains in a shorter
    // block j.
    stiffness_record(d, k, j, ints.data(), reals.data());
    std::memcpy(rec.data(), ints.data(), 4 * ints.size());
    std::memcpy(rec.data() + 4 * ints.size(), reals.data(), 8 * reals.size());
    if (!alib::write_direct_raw(kBlockUnit, j, rec.data(), rec.size())) {
      alib::close_unit(kBlockUnit);
      io_error();
    }
  }
  alib::close_unit(kBlockUnit);
}

}  // namespace

void write_solver_files(const SymbolicData& d, const StiffnessValues& kx, const StiffnessValues* kr) {
  IaxRecords iax = iax_records(d);
  alib::open_job_file(kIaxUnit, "IAX", 1);
  alib::close_unit(-kIaxUnit);
  alib::open_job_file(kIaxUnit, "IAX", 1);
  // The result is kept until the unit is closed, so a failed write does not leave it open.
  const bool ok = alib::write_iax_records(kIaxUnit, iax, iax_shape(d));
  alib::close_unit(kIaxUnit);
  if (!ok) io_error();

  create_direct(kPatternUnit, "NZP", d.w44, 0);
  // Records 1..w49 hold the stiffness row lists and the next w50 the factor row lists, the order
  // in which BLK lists their ends.
  for (int r = 1; r <= d.w49 + d.w50; ++r) {
    const auto rec = pattern_record(d, r);
    if (!alib::write_direct_raw(kPatternUnit, r, rec.data(), 4 * rec.size())) {
      alib::close_unit(kPatternUnit);
      io_error();
    }
  }
  alib::close_unit(kPatternUnit);
  write_blocks(d, kx, "KX");
  // A null kr leaves any existing NAME.KR untouched.
  if (kr) write_blocks(d, *kr, "KR");
}

void write_stiffness_file(const SymbolicData& d, const StiffnessValues& k, const char* ext) { write_blocks(d, k, ext); }

// The equation count is not stored here, though the checker also needs it, from int5 of the job
// record.
void store_control_words(const SymbolicData& d) {
  alib::set_cw42(d.ns);
  alib::set_cw43(d.w43);
  alib::set_cw44(d.w44);
  alib::set_cw45(d.w45);
  alib::set_cw46(d.w46);
  alib::set_cw47(d.w47);
  alib::set_cw48(d.w48);
  alib::set_cw49(d.w49);
  alib::set_cw50(d.w50);
}

// Stops at the first problem found. Entries gathered from earlier blocks stay in the result when a
// later block fails, so look at ok before using them.
FileCheck check_solver_files(const char* ext) {
  FileCheck out;
  auto fail = [&](const std::string& what) {
    out.problems.push_back(what);
    return out;
  };
  const int ns = alib::get_cw42(), neq = alib::job_record().int5;
  const int w43 = alib::get_cw43(), w44 = alib::get_cw44(), w45 = alib::get_cw45(), w46 = alib::get_cw46();
  const int w47 = alib::get_cw47(), w48 = alib::get_cw48(), w49 = alib::get_cw49(), w50 = alib::get_cw50();
  if (ns < 1 || neq < 1 || w43 < 1 || w43 > ns || w44 < 1 || w45 < 1 || w46 < 1 || w47 < 1 || w48 < 1 || w49 < 1 ||
      w50 < 1)
    return fail("control words 42 to 50 out of range");
  const int total = w47 + w48 + w49 + w50;
  // NAME.IAX: four records of exactly the lengths the control words give.
  IaxRecords iax;
  alib::open_job_file(kIaxUnit, "IAX", 2);
  // Zero means that all four records fit; otherwise this is the number of the record that does
  // not.
  const int bad = alib::read_iax_records(kIaxUnit, iax, {ns, total});
  alib::close_unit(kIaxUnit);
  if (bad) return fail("NAME.IAX record " + std::to_string(bad) + " has the wrong length");
  const auto& LINK = iax.rec1;
  // Both columns have rows 0..ns, so the second starts ns + 1 further on: with ns = 3, S2 begins
  // at element 4.
  const int32_t* S1 = iax.rec2.data();
  const int32_t* S2 = S1 + ns + 1;
  const int32_t* BLK = iax.rec3.data() + 4;
  const int32_t *IA1 = iax.rec4.data(), *IA2 = IA1 + ns + 1, *IU1 = IA2 + ns + 1, *IU2 = IU1 + ns + 1;
  if (iax.rec3[0] != w49 || iax.rec3[1] != w50 || iax.rec3[2] != w47 || iax.rec3[3] != w48)
    return fail("block counts of NAME.IAX differ from control words 47 to 50");
  // LINK has ns values, so values in range without a repeat must name every supernode once.
  std::vector<char> seen(ns + 1, 0);
  for (int s : LINK) {
    if (s < 1 || s > ns || seen[s]) return fail("LINK is not a permutation");
    seen[s] = 1;
  }
  if (S1[0] != 0 || S1[ns] != neq) return fail("SUPER does not count the equations");
  for (int s = 1; s <= ns; ++s) {
    const int w = S1[s] - S1[s - 1];
    if (w < 1 || w > 6) return fail("supernode " + std::to_string(s) + " is not 1 to 6 wide");
  }
  // A group's first supernode holds the member count and the others hold 0: S2 = 2, 0, 1 for
  // supernodes 1..3 means the groups {1, 2} and {3}. A group may span at most 6 equations in
  // total.
  for (int s = 1; s <= ns;) {
    const int g = S2[s];
    if (g < 1 || s + g - 1 > ns || S1[s + g - 1] - S1[s - 1] > 6)
      return fail("bad update group at " + std::to_string(s));
    for (int k = s + 1; k < s + g; ++k)
      if (S2[k] != 0) return fail("member of a group leads at " + std::to_string(k));
    s += g;
  }
  struct List {
    const char* name;
    int from, count;
    const int32_t *c1, *c2;
    long cap1, cap2;
  };
  // The order follows BLK, so each from is the sum of the counts before it. A null c2 marks a
  // pattern list, whose records hold no reals.
  const List lists[4] = {{"stiffness pattern", 0, w49, IA1, nullptr, w44, 0},
                         {"factor pattern", w49, w50, IU1, nullptr, w44, 0},
                         {"stiffness block", w49 + w50, w47, IA1, IA2, w45, w46},
                         {"factor block", w49 + w50 + w47, w48, IU1, IU2, w45, w46}};
  for (const auto& l : lists) {
    int prev = 0;
    for (int k = 0; k < l.count; ++k) {
      // Each entry is the last supernode of a run that starts after the previous end: ends 3, 5
      // cover 1..3 and 4..5. Differences of the running counts give the run's size.
      const int e = BLK[l.from + k];
      if (e <= prev || e > ns) return fail(std::string(l.name) + " list out of order");
      if (l.c1[e] - l.c1[prev] > l.cap1 || (l.c2 && l.c2[e] - l.c2[prev] > l.cap2))
        return fail(std::string(l.name) + " run exceeds its record");
      prev = e;
    }
    if (prev != ns) return fail(std::string(l.name) + " list does not end at NS");
  }
  // Groups inside one factored block.
  for (int s = 1, fb = 0; s <= ns; s += S2[s]) {
    while (BLK[w49 + w50 + w47 + fb] < s) ++fb;
    if (s + S2[s] - 1 > BLK[w49 + w50 + w47 + fb]) return fail("update group crosses a factored block");
  }
  // Row lists from NAME.NZP (factor and stiffness) and NAME.<ext> (stiffness, must match).
  std::vector<int32_t> rowa(IA1[ns]), rowu(IU1[ns]);
  alib::open_direct_file(kPatternUnit, "NZP", 2, 0, 0, w44, 0, 0);
  std::vector<int32_t> buf(w44);
  for (int r = 1; r <= w49 + w50; ++r) {
    const bool factor = r > w49;
    // The factor list starts again from supernode 0. With w49 = 2 and BLK = 3, 5, 4, 5, record 3
    // covers supernodes 1..4, not a run after 5.
    const int s0 = (r == 1 || r == w49 + 1) ? 0 : BLK[r - 2], s1 = BLK[r - 1];
    const int32_t* C1 = factor ? IU1 : IA1;
    if (!alib::read_direct_raw(kPatternUnit, r, buf.data(), 4 * size_t(w44))) {
      alib::close_unit(kPatternUnit);
      return fail("NAME.NZP record " + std::to_string(r) + " missing");
    }
    // Drops the zero filler and puts the run at its running offset, which joins the records into
    // continuous lists.
    std::copy(buf.begin(), buf.begin() + (C1[s1] - C1[s0]), (factor ? rowu : rowa).begin() + C1[s0]);
  }
  alib::close_unit(kPatternUnit);
  // Returns an empty string when every list passes.
  auto check_lists = [&](const std::vector<int32_t>& rows, const int32_t* C1, const int32_t* C2, const char* what) {
    for (int s = 1; s <= ns; ++s) {
      long m = 0;
      int prev = s - 1;
      for (int k = C1[s - 1]; k < C1[s]; ++k) {
        const int t = rows[k];
        if ((k == C1[s - 1] && t != s) || t <= prev || t > ns)
          return std::string(what) + " row list of " + std::to_string(s) + " out of order";
        m += S1[t] - S1[t - 1];
        prev = t;
      }
      const int w = S1[s] - S1[s - 1];
      // Column by column a trapezoid loses one row: w = 3 and m = 10 hold 10 + 9 + 8 = 27 values,
      // which is 3 * 10 - 3.
      if (w * m - w * (w - 1) / 2 != C2[s] - C2[s - 1])
        return std::string(what) + " size of " + std::to_string(s) + " wrong";
    }
    return std::string();
  };
  if (auto e = check_lists(rowa, IA1, IA2, "stiffness"); !e.empty()) return fail(e);
  if (auto e = check_lists(rowu, IU1, IU2, "factor"); !e.empty()) return fail(e);
  for (int s = 1; s <= ns; ++s) {
    // std::includes needs both ranges sorted, which check_lists has just established.
    if (!std::includes(rowu.begin() + IU1[s - 1], rowu.begin() + IU1[s], rowa.begin() + IA1[s - 1],
                       rowa.begin() + IA1[s]))
      return fail("stiffness row list of " + std::to_string(s) + " not inside its factor list");
    const int g = S2[s];
    // The comparison starts one entry into the list of k-1, because that list begins with k-1
    // itself, which cannot occur in the list of k.
    for (int k = s + 1; k < s + g; ++k)
      if (!std::equal(rowu.begin() + IU1[k - 1], rowu.begin() + IU1[k], rowu.begin() + IU1[k - 2] + 1))
        return fail("update group member " + std::to_string(k) + " does not nest");
  }
  // Stiffness blocks: row lists equal NAME.NZP's, values rebuilt into job equations.
  std::vector<int> job_of(neq + 1);  // solver equation -> job equation
  {
    int p = 0;
    // Walks the groups in job order, with p equations numbered so far. For widths 6, 3 and LINK =
    // 2, 1, supernode 1 is the second group, so job_of[1] = 7 and job_of[4] = 1.
    for (int i = 1; i <= ns; ++i) {
      const int s = LINK[i - 1];
      for (int k = 1; k <= S1[s] - S1[s - 1]; ++k) job_of[S1[s - 1] + k] = p + k;
      p += S1[s] - S1[s - 1];
    }
  }
  alib::open_direct_file(kBlockUnit, ext, 2, 0, 0, w45, w46, 0);
  std::vector<unsigned char> rb(4 * size_t(w45) + 8 * size_t(w46));
  for (int j = 1; j <= w47; ++j) {
    const int s0 = j == 1 ? 0 : BLK[w49 + w50 + j - 2], s1 = BLK[w49 + w50 + j - 1];
    if (!alib::read_direct_raw(kBlockUnit, j, rb.data(), rb.size())) {
      alib::close_unit(kBlockUnit);
      return fail("stiffness block " + std::to_string(j) + " missing");
    }
    const int32_t* ints = reinterpret_cast<const int32_t*>(rb.data());
    std::vector<double> reals(w46);
    std::memcpy(reals.data(), rb.data() + 4 * size_t(w45), 8 * size_t(w46));
    if (!std::equal(ints, ints + (IA1[s1] - IA1[s0]), rowa.begin() + IA1[s0])) {
      alib::close_unit(kBlockUnit);
      return fail("stiffness block " + std::to_string(j) + " row lists differ from NAME.NZP");
    }
    for (int s = s0 + 1; s <= s1; ++s) {
      const int w = S1[s] - S1[s - 1];
      std::vector<int> rows;
      for (int k = IA1[s - 1]; k < IA1[s]; ++k)
        for (int q = 1; q <= S1[rowa[k]] - S1[rowa[k] - 1]; ++q) rows.push_back(S1[rowa[k] - 1] + q);
      const int m = int(rows.size());
      // IA2 runs over the whole matrix, so the block's starting count is subtracted to get a
      // position within this record.
      const double* trap = reals.data() + (IA2[s - 1] - IA2[s0]);
      for (int c = 0; c < w; ++c)
        for (int r = c; r < m; ++r) {
          // Column c stores rows c..m-1 only. With m = 4, c = 1, r = 1 the index is 4 - 1 + 1 = 4,
          // right after column 0.
          const double v = trap[long(c) * m - long(c) * (c + 1) / 2 + r];
          int a = job_of[rows[r]], b = job_of[S1[s - 1] + c + 1];
          // Elimination order can reverse a pair's job order; the swap keeps the entry in the
          // lower triangle.
          if (a < b) std::swap(a, b);
          out.entries.push_back({a, b, v});
        }
    }
  }
  alib::close_unit(kBlockUnit);
  out.ok = true;
  return out;
}

}  // namespace kavel::symbolic
