// recovery/framework/load_cases: parsing, printing and packing of the load combinations
#include "framework/load_cases.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <analysislib/combination_numbers.h>
#include <analysislib/job_counts.h>
#include <analysislib/job_files.h>
#include <analysislib/system_record.h>
#include <kavelresult/cqc_file.h>

#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"

namespace kavel::recovery {

void CombinationScratch::size(const CombinationState& cs, int n) {
  ncomb = n;
  STAT.assign(static_cast<std::size_t>(cs.nstat) * n, 0.0);
  SEIS.assign(static_cast<std::size_t>(cs.nseis + 1) * n, 0.0);
  DYN.assign(2 * static_cast<std::size_t>(n), 0.0);
  STEP.assign(2 * static_cast<std::size_t>(n), 0.0);
  TYPE.assign(n, 0);
}

void default_combinations(const CombinationState& cs, CombinationScratch& sc) {
  sc.size(cs, cs.nstat + cs.nseis);
  for (int i = 0; i < cs.nstat; ++i) sc.STAT[static_cast<std::size_t>(i) * cs.nstat + i] = 1.0;
  for (int j = 0; j < cs.nseis; ++j) {
    double* col = &sc.SEIS[static_cast<std::size_t>(cs.nstat + j) * (cs.nseis + 1)];
    col[j] = 1.0;
    col[cs.nseis] = 1.0;
  }
}

namespace {

// The lines of the tables go to the screen echo and the print file as they are formed: a table of
// many combinations over many load cases is never held whole in memory.
struct TableLines {
  void push_back(const std::string& line) const { put_line2(ECHO, PRINT, line); }
};

// Lines of a numbered table: the items in fields, per items to a line, continuation lines indented.
void table_lines(const TableLines& out, std::string head, const std::vector<std::string>& items, int per, int indent) {
  std::string line = std::move(head);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && i % per == 0) {
      out.push_back(line);
      line = blanks(indent);
    }
    line += items[i];
  }
  out.push_back(line);
}

std::string point_field(double p) {
  // F4.0: the whole number followed by its point
  long long v = static_cast<long long>(std::llround(std::fabs(p)));
  std::string s = std::to_string(v) + ".";
  return s.size() > 4 ? std::string(4, '*') : blanks(4 - static_cast<int>(s.size())) + s;
}

void time_table(const TableLines& L, const char* title, const std::vector<double>& T, int ncomb) {
  L.push_back("");
  L.push_back(blanks(10) + title);
  L.push_back("");
  L.push_back("  LOAD   ACCU.  TIME");
  L.push_back("  COMB.  TYPE   STEP   MULTIPLIER");
  for (int n = 0; n < ncomb; ++n) {
    double p = T[2 * n], m = T[2 * n + 1];
    const char* letter = p < 0.0 ? "E" : (p > 0.0 ? "A" : " ");
    L.push_back(blanks(5) + fmt_i(n + 1, 4) + blanks(6) + letter + blanks(5) + point_field(p) + blanks(10) +
                fmt_f(m, 4, 1));
  }
}

void print_combination_tables(const CombinationState& cs, const CombinationScratch& sc, int kind) {
  const TableLines L;
  L.push_back("");
  L.push_back(std::string("  L O A D  C O M B I N A T I O N S   F O R   ") +
              (kind == 0 ? "F O R C E S" : "D I S P L A C E M E N T S"));
  if (cs.nvs > 0) {
    L.push_back("");
    L.push_back(blanks(10) + "  S T A T I C   L O A D   M U L T I P L I E R S");
    L.push_back("");
    L.push_back("  LOAD     L O A D    C O N D I T I O N");
    std::vector<std::string> items;
    for (int i = 1; i <= cs.nstat; ++i) items.push_back(fmt_i(i, 4));
    table_lines(L, "  COMB.", items, 18, 7);
    for (int n = 0; n < sc.ncomb; ++n) {
      items.clear();
      for (int i = 0; i < cs.nstat; ++i)
        items.push_back(fmt_f(sc.STAT[static_cast<std::size_t>(n) * cs.nstat + i], 4, 1));
      table_lines(L, "  " + fmt_i(n + 1, 3) + "  ", items, 18, 7);
    }
  }
  if (cs.nvsup > 0) time_table(L, "  \" D Y N A M I C \"   L O A D   M U L T I P L I E R S", sc.DYN, sc.ncomb);
  if (cs.nvstep > 0) time_table(L, "  \" B S T E P \"   L O A D   M U L T I P L I E R S", sc.STEP, sc.ncomb);
  if (cs.nvm > 0) {
    L.push_back("");
    L.push_back(blanks(10) + "  E A R T H Q U A K E   L O A D   M U L T I P L I E R S");
    L.push_back("");
    L.push_back("  LOAD   ACCU.  L O A D    C O N D I T I O N");
    std::vector<std::string> items;
    for (int e = 1; e <= cs.nseis; ++e) items.push_back(fmt_i(e, 5));
    table_lines(L, "  COMB.  TYPE", items, 12, 13);
    for (int n = 0; n < sc.ncomb; ++n) {
      const double* col = &sc.SEIS[static_cast<std::size_t>(n) * (cs.nseis + 1)];
      double f = col[cs.nseis];
      const char* rule = std::fabs(f - 1) <= 0.01   ? "E"
                         : std::fabs(f - 2) <= 0.01 ? "A"
                         : std::fabs(f - 3) <= 0.01 ? "Q"
                                                    : "*";
      items.clear();
      for (int e = 0; e < cs.nseis; ++e) items.push_back(fmt_f(col[e], 5, 1));
      table_lines(L, "  " + fmt_i(n + 1, 3) + blanks(5) + rule + blanks(2), items, 12, 13);
    }
  }
}

inline int point_of(double p) { return static_cast<int>(std::fabs(p) + 1e-4); }

}  // namespace

void finish_combinations(CombinationState& cs, CombinationScratch& sc, const std::vector<int>& modes, int kind,
                         bool print) {
  const int ncomb = sc.ncomb;
  cs.ncomb = ncomb;
  // 1. used static load cases
  std::vector<int> usedStat;
  for (int i = 0; i < cs.nstat; ++i) {
    bool used = false;
    for (int n = 0; n < ncomb && !used; ++n) used = sc.STAT[static_cast<std::size_t>(n) * cs.nstat + i] != 0.0;
    if (used) usedStat.push_back(i);
  }
  cs.nvs = static_cast<int>(usedStat.size());
  // 2. mode shapes when some earthquake multiplier is not zero
  cs.nvm = 0;
  if (cs.nseis > 0) {
    bool any = false;
    for (int n = 0; n < ncomb && !any; ++n)
      for (int e = 0; e < cs.nseis && !any; ++e) any = sc.SEIS[static_cast<std::size_t>(n) * (cs.nseis + 1) + e] != 0.0;
    if (any && !modes.empty() && modes[0] >= 1) cs.nvm = cs.nmode;
  }
  // 3. used output points
  auto used_points = [&](const std::vector<double>& T, int count) {
    std::vector<char> mark(count + 1, 0);
    for (int n = 0; n < ncomb; ++n) {
      int j = point_of(T[2 * n]);
      if (T[2 * n] != 0.0 && j >= 1 && j <= count) mark[j] = 1;
    }
    std::vector<int> pts;
    for (int j = 1; j <= count; ++j)
      if (mark[j]) pts.push_back(j);
    return pts;
  };
  std::vector<int> dynPts = used_points(sc.DYN, cs.nsup);
  std::vector<int> stepPts = used_points(sc.STEP, cs.nstep);
  cs.nvsup = static_cast<int>(dynPts.size());
  cs.nvstep = static_cast<int>(stepPts.size());
  // 4. tables, with the points as given
  if (print) print_combination_tables(cs, sc, kind);
  // 6. points become vector positions
  auto renumber = [&](std::vector<double>& T, const std::vector<int>& pts, int base) {
    for (int n = 0; n < ncomb; ++n) {
      double p = T[2 * n];
      if (p == 0.0) continue;
      int j = point_of(p);
      auto it = std::lower_bound(pts.begin(), pts.end(), j);
      if (it == pts.end() || *it != j) {
        T[2 * n] = 0.0;
        continue;
      }
      double pos = base + static_cast<double>(it - pts.begin()) + 1;
      T[2 * n] = p < 0.0 ? -pos : pos;
    }
  };
  renumber(sc.DYN, dynPts, cs.nvs + cs.nvm);
  renumber(sc.STEP, stepPts, cs.nvs + cs.nvm + cs.nvsup);
  // 7. vector list
  cs.VLIST.clear();
  for (int i : usedStat) cs.VLIST.push_back(i + 1);
  if (cs.nvm > 0)
    for (int i = 0; i < cs.nmode; ++i) cs.VLIST.push_back(modes[i]);
  for (int j : dynPts) cs.VLIST.push_back(j);
  for (int j : stepPts) cs.VLIST.push_back(j);
  cs.nv = static_cast<int>(cs.VLIST.size());
  if (cs.nv == 0)
    coded_stop(2, "FORCE-02", "Combination requires no displacement vector", "内力或位移组合不涉及任何位移向量");
  // 8. no earthquake terms without mode shapes
  const int nseisGiven = cs.nseis;
  if (cs.nvm == 0) cs.nseis = 0;
  // packing
  cs.nw = cs.nvs + (cs.nvsup > 0 ? 2 : 0) + (cs.nvstep > 0 ? 2 : 0) + (cs.nvm > 0 ? cs.nseis + 1 : 0);
  cs.MULT.assign(static_cast<std::size_t>(cs.nw) * ncomb, 0.0);
  for (int n = 0; n < ncomb; ++n) {
    double* col = &cs.MULT[static_cast<std::size_t>(n) * cs.nw];
    int r = 0;
    for (int i : usedStat) col[r++] = sc.STAT[static_cast<std::size_t>(n) * cs.nstat + i];
    if (cs.nvsup > 0) {
      col[r++] = sc.DYN[2 * n];
      col[r++] = sc.DYN[2 * n + 1];
    }
    if (cs.nvstep > 0) {
      col[r++] = sc.STEP[2 * n];
      col[r++] = sc.STEP[2 * n + 1];
    }
    if (cs.nvm > 0)
      for (int e = 0; e <= cs.nseis; ++e) col[r++] = sc.SEIS[static_cast<std::size_t>(n) * (nseisGiven + 1) + e];
  }
  cs.TYPE = sc.TYPE;
}

namespace {
// The name of the combination segment found (FORCE first for kind 0, COMBINATION first for kind 1),
// positioned at its first line; nullptr when the data file holds neither.
const char* find_combination_segment(int kind) {
  const char* first = kind == 0 ? "FORC" : "COMB";
  const char* second = kind == 0 ? "COMB" : "FORC";
  auto name = [](const char* head) { return head[0] == 'F' ? "FORCE" : "COMBINATION"; };
  if (DataLines::find_header(first)) return name(first);
  if (DataLines::find_header(second)) return name(second);
  return nullptr;
}

[[noreturn]] void combination_number_stop(const alib::CombinationNumberFault& f, const char* segment) {
  const alib::CombinationNumberMessage m = alib::combination_number_message(f, segment);
  coded_stop(2, "FORCE-03", m.en, m.zh);
}

// Leading combination number of the current line, 0 when missing.
int leading_number() {
  int n = 0;
  if (DataLines::ints(" ", &n, 1) < 1) return 0;
  return n;
}

// One time term: pair keys (point, multiplier) first, then the lists over the output points. A pair
// names an output step 1..count and its multiplier: a step outside them (0 and negatives included, as
// the steps count from 1) and a step without its multiplier stop the run.
void parse_time_term(double* term, int count, const char* pairE, const char* pairA, const char* listE,
                     const char* listA, const char* code_text_en, const char* code_text_zh) {
  double pair[2] = {0.0, 0.0};
  const char* key = pairE;
  int given = DataLines::reals(pairE, pair, 2);
  if (given < 0) given = DataLines::reals(key = pairA, pair, 2);
  if (given >= 0) {
    if (given < 2)
      coded_stop(2, "FORCES-03", std::string(key) + "= gives an output step without its multiplier",
                 std::string(key) + "= 只给出输出步号, 没有荷载乘子");
    if (!(pair[0] >= 1.0 - 1e-6) || static_cast<int64_t>(pair[0] + 1e-6) > count)
      coded_stop(2, "FORCES-01", code_text_en, code_text_zh);
    term[0] = key == pairE ? -pair[0] : pair[0];
    term[1] = pair[1];
    return;
  }
  term[0] = term[1] = 0.0;
  // The list over the output points: its first non-zero entry gives the point and the multiplier.
  std::vector<double> list(static_cast<std::size_t>(count), 0.0);
  int sign = -1;
  int st = DataLines::reals(listE, list.data(), count);
  if (st < 0) {
    std::fill(list.begin(), list.end(), 0.0);
    sign = 1;
    st = DataLines::reals(listA, list.data(), count);
  }
  if (st >= 0)
    for (int j = 0; j < count; ++j)
      if (list[static_cast<std::size_t>(j)] != 0.0) {
        term[0] = sign * (j + 1.0);
        term[1] = list[static_cast<std::size_t>(j)];
        break;
      }
}
}  // namespace

int count_combination_lines(const CombinationState& cs, int kind) {
  const char* segment = find_combination_segment(kind);
  if (!segment) return cs.nstat + cs.nseis;
  // The lines number the combinations 1 to their count, each once: checked here, before the count sizes
  // the tables.
  std::vector<int> numbers;
  for (;;) {
    DataLines::read_line();
    const int n = leading_number();
    if (n == 0) break;
    numbers.push_back(n);
  }
  if (const auto f = alib::combination_number_fault(numbers)) combination_number_stop(*f, segment);
  return static_cast<int>(numbers.size());
}

bool parse_combination_lines(const CombinationState& cs, CombinationScratch& sc, int kind) {
  const char* segment = find_combination_segment(kind);
  if (!segment) return false;
  std::vector<char> seen(sc.ncomb + 1, 0);
  for (;;) {
    DataLines::read_line();
    int n = leading_number();
    if (n == 0) break;
    // A number outside the table would write past it, and a repeated one would leave another
    // combination undefined: both are refused (the count of the lines has checked them already when
    // it sized the table).
    if (n < 1 || n > sc.ncomb || seen[n]) combination_number_stop({n, n >= 1 && n <= sc.ncomb, sc.ncomb}, segment);
    seen[n] = 1;
    const std::size_t c = static_cast<std::size_t>(n - 1);
    int t = 0;
    if (DataLines::ints("T", &t, 1) >= 0) sc.TYPE[c] = t;
    if (cs.nstat > 0) DataLines::reals("C", &sc.STAT[c * cs.nstat], cs.nstat);
    if (cs.nseis > 0) {
      // One factor an earthquake direction: a factor beyond them belongs to no direction. The list is
      // read one value further than the directions to see it.
      std::vector<double> factors(static_cast<std::size_t>(cs.nseis) + 1, 0.0);
      double* col = &sc.SEIS[c * (cs.nseis + 1)];
      int rule = 0, given = -1;
      for (const char* key : {"E", "A", "Q"}) {
        ++rule;
        if ((given = DataLines::reals(key, factors.data(), cs.nseis + 1)) >= 0) {
          if (given > cs.nseis)
            coded_stop(2, "FORCES-05",
                       "Load combination " + std::to_string(n) + ": more factors " + key + "= than the " +
                           std::to_string(cs.nseis) + " earthquake direction(s)",
                       "荷载组合 " + std::to_string(n) + ": " + key + "= 的系数多于 " + std::to_string(cs.nseis) +
                           " 个地震方向");
          std::copy_n(factors.begin(), cs.nseis, col);
          col[cs.nseis] = rule;
          break;
        }
      }
    }
    if (cs.nsup > 0)
      parse_time_term(&sc.DYN[2 * c], cs.nsup, "EDI", "ADI", "ED", "AD",
                      "Specified output point for DYNAMIC of EDI or ADI out of range",
                      "在EDI或ADI中指定的DYNAMIC载荷乘子的输出步号大于最大步数");
    if (cs.nstep > 0)
      parse_time_term(&sc.STEP[2 * c], cs.nstep, "ETI", "ATI", "ET", "AT",
                      "Specified output point for STEP of ETI or ATI out of range",
                      "在ETI或ATI中指定的DYNAMIC载荷乘子的输出步号大于最大步数");
  }
  return true;
}

namespace {
[[noreturn]] void cqc_read_error() {
  coded_stop(2, "FORCES-01", "File error in reading modal combination file CQC", "在读振型组合文件CQC时发生错误");
}

// NAME.CQC (layout in kavelresult/cqc_file.h): one real (unused); nmode mode record numbers; nmode x
// nseis modal factors; nmode x nmode correlation coefficients. A missing file is LIB-14 as for every
// job file; a short or damaged one FORCES-01.
void read_cqc_file(CombinationState& cs, std::vector<int>& modes) {
  const int unit = 14;
  alib::open_job_file(unit, "CQC", 2);
  alib::close_unit(unit);
  kresult::CqcFile f;
  if (!kresult::read_cqc_file(alib::job_file_path("CQC"), cs.nmode, cs.nseis, f)) cqc_read_error();
  modes.assign(f.VecRecords.begin(), f.VecRecords.end());
  // Factors first, then the correlation coefficients, as combine_modal_cqc indexes them.
  cs.CQC = std::move(f.Q);
  cs.CQC.insert(cs.CQC.end(), f.Rho.begin(), f.Rho.end());
}

void note(const char* text) {
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, text);
    put_line(u, "");
  }
}
}  // namespace

void read_load_cases(CombinationState& cs, int kind) {
  const alib::JobRecord& r = alib::job_record();
  cs = CombinationState{};
  cs.nstat = r.int2;
  if (alib::get_cw01() < 5 && alib::get_cw51() < 2) cs.nstat = 0;
  if (cs.nstat < 0) cs.nstat = 0;
  cs.nseis = std::max(0, alib::get_cw07());
  cs.nmode = std::max(0, alib::get_cw08());
  cs.nsup = alib::get_cw11() == 1 ? std::max(0, alib::get_cw10()) : 0;
  cs.nstep = alib::get_cw13() == 1 ? std::max(0, alib::get_cw12()) : 0;
  // Output points are records of the response file, and the combination tables are sized by them: a
  // count the file cannot hold (or a file that is gone) is damage, not a size.
  if (cs.nsup > 0 || cs.nstep > 0) {
    const int64_t held = std::max(alib::job_file_items(response_file(), 8 * (int64_t{r.int5} + 1)), alib::kSmallCount);
    alib::checked_count("FORCE-13", "\"DYNAMIC\" Output Points (Control Word 10)", cs.nsup, 0, held);
    alib::checked_count("FORCE-13", "\"STEP\" Output Points (Control Word 12)", cs.nstep, 0, held);
  }
  if (alib::checked_total("FORCE-13", "Results Of The Job (Load Cases, Earthquake Cases, Output Points)",
                          {cs.nstat, cs.nseis, cs.nsup, cs.nstep}) == 0)
    coded_stop(2, "FORCE-02", "No static or dyanamica ayalysis have been completed", "没有任何已完成的静力和动力分析");
  // Every static load case is a record of NAME.DIS, and the count sizes the combination tables (without
  // a combination segment a square of it): a count the file cannot hold is damage, refused before
  // anything is sized.
  if (cs.nstat > 0) {
    const int64_t held = alib::job_file_items("DIS", 8 * (int64_t{r.int5} + 1));
    if (held < 0) {  // gone: reported as the vectors' reader reports it
      alib::open_direct_file(14, "DIS", 2, 0, 0, 0, r.int5 + 1, 0);
      alib::close_unit(14);
    }
    alib::checked_count("FORCE-13", "Static Load Cases (NAME.SYS)", cs.nstat, 0, std::max<int64_t>(held, 0));
  }
  int ncomb = count_combination_lines(cs, kind);
  // The tables hold a multiplier of every load case and earthquake direction for every combination, and
  // the packed table takes its place at the bottom of the work array: a run whose tables alone exceed
  // the work array stops here (LIB-00), before they are sized.
  check_storage(2 * int64_t{ncomb} * (int64_t{cs.nstat} + cs.nseis + 5), alib::get_cw06());
  std::vector<int> modes;
  if (cs.nseis > 0 && cs.nmode > 0) read_cqc_file(cs, modes);
  CombinationScratch sc;
  sc.size(cs, ncomb);
  if (!parse_combination_lines(cs, sc, kind)) default_combinations(cs, sc);
  finish_combinations(cs, sc, modes, kind, true);
  if (cs.nvm == 0) cs.CQC.clear();
  if (kind == 0)
    alib::set_cw24(cs.ncomb);
  else
    alib::set_cw23(cs.ncomb);
  if (cs.nvs > 0) note(" STATIC  LOADS INCLUDED");
  if (cs.nvm > 0) note(" SEISMIC LOADS INCLUDED");
  if (cs.nvsup > 0) note(" DYANMIC LOADS INCLUDED (SUPER-POSITION)");
  if (cs.nvstep > 0) note(" DYANMIC LOADS INCLUDED (STEP BY STEP)");
}

}  // namespace kavel::recovery
