// combination/combination_run: the driver of kavelcomb.
#include "combination/combination_run.h"

#include <analysislib/analysislib.h>
#include <kavellib/jobseries.h>

#include <cassert>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "framework/combination_state.h"
#include "framework/load_cases.h"
#include "framework/vector_store.h"
#include "kavelcore/readmodel.h"
#include "wall/wall_files.h"
#include "wall/wall_group.h"

namespace kcomb {
namespace {

namespace rec = kavel::recovery;
constexpr int P = alib::kPrintUnit;
constexpr int kDisUnit = 3;

void print(std::initializer_list<int> units, const std::string& s) { alib::put_line(units, s); }

// Which later results the job holds: earthquake cases, "DYNAMIC" and "STEP" output points.
struct LateResults {
  bool seismic = false, dynamic = false, step = false;
  bool any() const { return seismic || dynamic || step; }
};

LateResults late_results() {
  LateResults r;
  r.seismic = alib::get_cw07() > 0 && alib::get_cw08() > 0;
  r.dynamic = alib::get_cw11() == 1 && alib::get_cw10() > 0;
  r.step = alib::get_cw13() == 1 && alib::get_cw12() > 0;
  return r;
}

// Whether the combination lines of s (up to the first line whose leading integer is 0 or missing, as
// the force programs count them) take a term of a result the job holds. Without lines every earthquake
// case is a combination of its own.
bool takes_late_terms(const kcore::Segment* s, const LateResults& r) {
  if (!s) return r.seismic;
  for (const kcore::DataLine& l : s->lines) {
    int n = 0;
    if (l.leading(&n, 1) < 1 || n == 0) break;
    if (r.seismic)
      for (const char* key : {"E", "A", "Q"}) {
        double e[64] = {};
        const int k = l.reals(key, e, 64);
        for (int i = 0; i < k; ++i)
          if (e[i] != 0.0) return true;
      }
    if (r.dynamic)
      for (const char* key : {"EDI", "ADI", "ED", "AD"})
        if (l.has(key)) return true;
    if (r.step)
      for (const char* key : {"ETI", "ATI", "ET", "AT"})
        if (l.has(key)) return true;
  }
  return false;
}

// The displacement vectors the combinations of cs use, all equations of each (column by column), and
// room for one column per earthquake case after them: together the per-vector results of the
// displacements, as combine_modal_cqc and combine_with_modal_done take them (leading dimension neq).
struct Vectors {
  std::vector<int32_t> work;
  rec::VectorStore vs;
};

void read_vectors(const rec::CombinationState& cs, int neq, Vectors& v) {
  // In core: the vectors, the earthquake columns and the framework's slack (no element blocks here).
  const int64_t words = 2LL * neq * (cs.nv + cs.nseis + 1) + 2LL * neq + 64;
  v.work.assign(size_t(words), 0);
  rec::split_combination_storage(v.vs, v.work.data(), 0, words, cs.nv, neq, 1);
  assert(!v.vs.out_of_core && v.vs.rows == neq);
  rec::read_displacement_vectors(v.vs, cs);
}

// Wall forces of every combination of cs: per vector the section forces (a static vector with the loads
// of its load case), then per wall, region and value the force programs' combination.
std::vector<std::vector<kcore::WallSectionForces>> combine_walls(const kcore::WallElements& walls,
                                                                 const kcore::Model& m, const kcore::Assembly& a,
                                                                 const rec::CombinationState& cs, const Vectors& v) {
  const size_t nw = size_t(walls.count());
  std::vector<const double*> columns(size_t(cs.nv));
  std::vector<int> cases(size_t(cs.nv));
  for (int j = 0; j < cs.nv; ++j) {
    columns[size_t(j)] = v.vs.column(j);
    cases[size_t(j)] = j < cs.nvs ? cs.VLIST[size_t(j)] - 1 : -1;
  }
  const std::vector<std::vector<kcore::WallSectionForces>> per_vector = walls.section_forces(m, a, columns, cases);
  constexpr int ld = 12;
  const int ncol = cs.nv + cs.nseis;
  std::vector<std::vector<kcore::WallSectionForces>> out(size_t(cs.ncomb), std::vector<kcore::WallSectionForces>(nw));
  std::vector<double> results(size_t(ld) * size_t(ncol));
  for (size_t w = 0; w < nw; ++w)
    for (size_t r = 0; r < 5; ++r) {
      if (!per_vector[0][w].present[r]) continue;
      std::fill(results.begin(), results.end(), 0.0);
      for (int j = 0; j < cs.nv; ++j)
        std::copy_n(per_vector[size_t(j)][w].block[r].begin(), ld, results.begin() + ptrdiff_t(j) * ld);
      if (cs.nseis > 0) rec::combine_modal_cqc(cs, results.data(), ld, ld);
      for (int n = 1; n <= cs.ncomb; ++n) {
        kcore::WallSectionForces& f = out[size_t(n - 1)][w];
        f.present[r] = true;
        rec::combine_with_modal_done(cs, cs.multipliers(n), results.data(), f.block[r].data(), ld, ld);
      }
    }
  return out;
}

// Adds to each displacement combination of NAME.DIS (records after the load cases) the terms of cs beyond
// its static load cases: the framework's combination less its static part, so that the record keeps
// the static sum the core formed (with its construction-stage term).
void complete_displacement_combinations(const rec::CombinationState& cs, Vectors& v, int ncases) {
  const int neq = v.vs.neq;
  double* results = v.vs.V;  // in core: neq rows, the earthquake columns after the vectors
  if (cs.nseis > 0) rec::combine_modal_cqc(cs, results, neq, neq);
  const size_t n_eq = static_cast<size_t>(neq);
  std::vector<double> all(n_eq), stat(n_eq), record(n_eq + 1);
  std::vector<double> M_static(size_t(cs.nw));
  alib::open_direct_file(kDisUnit, "DIS", 2, 0, 0, 0, neq + 1, 0);
  for (int n = 1; n <= cs.ncomb; ++n) {
    const double* M = cs.multipliers(n);
    rec::combine_with_modal_done(cs, M, results, all.data(), neq, neq);
    // The static rows alone; a time term's point 0 and earthquake multipliers 0 add nothing.
    std::fill(M_static.begin(), M_static.end(), 0.0);
    std::copy_n(M, cs.nvs, M_static.begin());
    rec::combine_with_modal_done(cs, M_static.data(), results, stat.data(), neq, neq);
    const int64_t k = kavel::series::combination_record(ncases, n);
    if (!alib::read_direct_raw(kDisUnit, k, record.data(), record.size() * 8))
      alib::lib_error(2, "CORE-71", "Displacement combination " + std::to_string(n) + " is missing from NAME.DIS",
                      "NAME.DIS 中缺少位移组合 " + std::to_string(n));
    for (int q = 0; q < neq; ++q) record[size_t(q)] += all[size_t(q)] - stat[size_t(q)];
    if (!alib::write_direct_raw(kDisUnit, k, record.data(), record.size() * 8))
      alib::lib_error(2, "CORE-08", "Disk write error on NAME.DIS", "写文件 NAME.DIS 出错");
  }
  alib::close_unit(kDisUnit);
}

}  // namespace

void combination_driver() {
  alib::start_run("KAVELCOMB", 1);
  alib::open_print_file_append("COR");
  print({6, P}, "");
  print({6, P},
        "  C O M B I N A T I O N S   W I T H   E A R T H Q U A K E   A N D   T I M E - H I S T O R Y   T E R M S");

  const LateResults late = late_results();
  kcore::DataFile df;
  kcore::Model m;
  kcore::Assembly a;
  try {
    std::string err;
    if (!df.read(alib::job_file_path(""), err))
      kcore::core_stop("CORE-01", "Data file " + alib::job_name() + " not found",
                       "数据文件 " + alib::job_name() + " 不存在");
    kcore::read_model(df, m);  // its warnings were the core's to give
    kcore::assemble(m, a);
  } catch (const kcore::CoreError& e) {
    alib::lib_error(2, e.code, e.english, e.chinese);
  }
  const alib::JobRecord& r = alib::job_record();
  // The message names the count that differs, the data file's and the job's.
  if (a.dofs.neq != r.int5 || m.cases != r.int2) {
    const bool eq = a.dofs.neq != r.int5;
    const std::string mine = std::to_string(eq ? a.dofs.neq : m.cases), job = std::to_string(eq ? r.int5 : r.int2);
    alib::lib_error(2, "CORE-70",
                    "The data file no longer matches the job's results (" + mine + (eq ? " equations" : " load cases") +
                        ", the job " + job + "): run the analysis core again",
                    "数据文件与计算结果不符(" + mine + (eq ? " 个方程" : " 个工况") + ", 结果为 " + job +
                        " 个): 请重新运行分析核心");
  }

  const kcore::WallElements* walls = nullptr;
  for (const auto& g : a.groups)
    if (const auto* w = dynamic_cast<const kcore::WallElements*>(g.get())) walls = w;
  const kcore::Segment* force = df.find("FORCE");
  const kcore::Segment* comb = df.find("COMBINATION");
  // The force programs take FORCE, else COMBINATION, as the load combinations.
  const bool wall_work = walls && walls->count() > 0 && late.any() && takes_late_terms(force ? force : comb, late);
  const bool disp_work = comb && late.any() && takes_late_terms(comb, late);

  if (wall_work) {
    rec::CombinationState cs;
    rec::read_load_cases(cs, 0);
    Vectors v;
    read_vectors(cs, r.int5, v);
    kcore::write_wall_results(walls->input(), combine_walls(*walls, m, a, cs, v), false);
    print({6, P}, "");
    print(
        {6, P},
        alib::Fmt().A("  WALL FORCES OF").I(6, cs.ncomb).A(" LOAD COMBINATIONS WRITTEN TO NAME.U5 AND NAME.F5").str());
  }
  if (disp_work) {
    rec::CombinationState cs;
    rec::read_load_cases(cs, 1);
    Vectors v;
    read_vectors(cs, r.int5, v);
    complete_displacement_combinations(cs, v, m.cases);
    print({6, P}, "");
    print({6, P}, alib::Fmt().A("  ").I(6, cs.ncomb).A(" DISPLACEMENT COMBINATIONS OF NAME.DIS COMPLETED").str());
  }
  if (!wall_work && !disp_work) {
    print({6, P}, "");
    print({6, P}, "  NO WALL FORCES OR DISPLACEMENT COMBINATIONS TAKE EARTHQUAKE OR TIME-HISTORY TERMS");
  }
  alib::write_system_files();
  print({6, P}, "");
  print({6, P}, " E N D  O F  \" K A V E L C O M B \"");
}

}  // namespace kcomb
