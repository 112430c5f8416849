// kavelcore/core_run: the driver of the analysis core.
#include "kavelcore/core_run.h"

#include <analysislib/analysislib.h>
#include "solver/static_solve.h"
#include "symbolic/symbolic.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "kavelcore/assemble.h"
#include "kavelcore/floor_mass.h"
#include "kavelcore/held_freedoms.h"
#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/stiffness_fill.h"
#include "kavelcore/jobwrite.h"
#include "kavelcore/readmodel.h"
#include "kavelcore/print_tables.h"
#include "kavelcore/spectrum_input.h"
#include "stability/stability.h"

namespace kcore {
namespace {

constexpr int P = alib::kPrintUnit;

void print(std::initializer_list<int> units, const std::string& s) { alib::put_line(units, s); }

[[noreturn]] void stop(const CoreError& e) {
  alib::lib_error(2, e.code, e.english, e.chinese);
  throw alib::RunStop{2};  // not reached: level 2 throws
}

const char* dof_name(int d) {
  static const char* n[] = {"X", "Y", "Z", "RX", "RY", "RZ"};
  return n[d];
}

// Where the masses come from: the MASS segment's node masses and each element group's masses from its
// material density, in X, Y and Z, then their total and the part on the free equations, which the modes
// and the time history move (the rest stands on supports; a rigid floor's slaves count at its master).
void print_mass_summary(const Model& m, const Assembly& a) {
  print({P}, "");
  print({P}, "  M A S S   S U M M A R Y");
  print({P}, "");
  print({P}, "  (translational mass in the job's mass units: node masses of MASS, and the elements' own masses");
  print({P}, "   from the density M= of their materials, lumped to their nodes)");
  print({P}, "");
  print({P}, "                                          X              Y              Z");
  std::array<double, 3> total = a.line_mass;
  auto row = [](const std::string& label, const std::array<double, 3>& v) {
    alib::Fmt f;
    std::string l = label;
    l.resize(std::max<size_t>(l.size(), 36), ' ');
    f.A(l);
    for (double x : v) f.E(15, 6, x);
    print({P}, f.str());
  };
  row("  NODE MASSES (MASS)", a.line_mass);
  for (size_t g = 0; g < a.groups.size() && g < a.group_mass.size(); ++g) {
    row("  ELEMENTS OF GROUP " + std::to_string(g + 1) + " (" + a.groups[g]->word() + ")", a.group_mass[g]);
    for (int k = 0; k < 3; ++k) total[k] += a.group_mass[g][k];
  }
  row("  TOTAL", total);
  std::array<double, 3> free{0, 0, 0};
  for (int n = 1; n <= m.nodes; ++n)
    for (int k = 0; k < 3; ++k)
      if (const int e = a.dofs.id[n][k]; e > 0) free[k] += a.mass[static_cast<size_t>(e) - 1];
  row("  ON THE FREE EQUATIONS", free);
}

// The memory of a static factor that nothing keeps, in reals: a larger factor is factored by
// reduction blocks within it, its earlier blocks written to the stiffness file and read back by the
// solve, the last ones kept in memory. The factorization's threads each take work areas of their
// own besides (some tens of MB on a large solid), so each thread past the first takes its share
// from the blocks: the run's peak then hardly depends on its thread count. A peak resident memory
// above a gigabyte or two costs more in first-touched pages than the reads of the written blocks
// back from the page cache, and leaves the machine's memory to the other runs on it.
int64_t static_factor_reals(int threads) {
  constexpr int64_t kReals = int64_t(160) << 20, kPerThread = int64_t(10) << 20, kLeast = int64_t(48) << 20;
  return std::max(kLeast, kReals - kPerThread * (std::max(threads, 1) - 1));
}

void print_summary(const Model& m, const Assembly& a) {
  print({6, P}, "");
  print({6, P}, "  * * * *   A N A L Y S I S   C O R E   * * * *");
  print({6, P}, "");
  print({P}, alib::Fmt().A(" NUMBER OF NODES                       =").I(10, m.nodes).str());
  print({P}, alib::Fmt().A(" NUMBER OF STATIC LOAD CASES           =").I(10, m.cases).str());
  print({P}, alib::Fmt().A(" NUMBER OF EQUATIONS                   =").I(10, a.dofs.neq).str());
  for (const auto& g : a.groups) print({P}, g->summary());
  print({P}, alib::Fmt().A(" NON-ZERO MASS TERMS                   =").I(10, a.mass_terms).str());
  if (!m.eigen.empty())
    print({P}, alib::Fmt()
                   .A(" MODES REQUESTED (")
                   .A(m.eigen)
                   .A(")")
                   .X(std::max(0, 20 - (int)m.eigen.size()))
                   .A("=")
                   .I(10, m.modes)
                   .str());
  print_mass_summary(m, a);
}

}  // namespace

void run_core() {
  alib::start_run("KAVELCORE", 0);
  alib::start_run("KAVELCORE", 1);
  alib::open_print_file("COR");

  Model m;
  Assembly a;
  SpectrumInput spectrum;
  StabilityInput extra;
  try {
    DataFile df;
    std::string err;
    const std::string path = alib::job_file_path("");
    if (!df.read(path, err))
      core_stop("CORE-01", "Data file " + alib::job_name() + " not found", "数据文件 " + alib::job_name() + " 不存在");
    read_model(df, m);
    read_spectrum_segment(df.find("SPEC"), spectrum);
    if (!spectrum.empty() && m.eigen.empty()) {
      m.warnings.push_back("SPEC needs natural modes (RITZ, LANCZOS or EIGEN): the response spectrum is not analysed");
      spectrum = SpectrumInput{};
    }
    extra = read_stability_input(df, m, spectrum.empty() ? -1 : static_cast<int>(spectrum.directions.size()));
    df.stop_on_bad_lines();  // the segments read after the model: spectrum and combinations
    for (const std::string& w : m.warnings) alib::lib_error(1, "CORE-51", w, w);
    assemble(m, a);
    hold_unstiffened_freedoms(m, a);
    warn_floor_mass_offsets(m, a);
  } catch (const CoreError& e) {
    stop(e);
  }
  const int neq = a.dofs.neq;
  const int nc = m.cases;
  print_summary(m, a);
  if (neq < 1) {
    alib::lib_error(2, "CORE-05", "The model has no free equation", "模型没有自由度");
  }
  const PrintSelection printed = read_print_selection(m, a);

  // Job record: counts, element groups, control words.
  alib::JobRecord& r = alib::job_record();
  r.group_words = {};
  r.group_counts = {};
  r.group_types = {};
  int ng = 0;
  auto add_group = [&](const char* word, int count, int type) {
    if (ng >= alib::kGroups)
      alib::lib_error(2, "CORE-15", "More than " + std::to_string(alib::kGroups) + " element groups",
                      "单元组多于 " + std::to_string(alib::kGroups) + " 个");
    for (int k = 0; k < 4; ++k) r.group_words[ng][k] = word[k];
    r.group_counts[ng] = count;
    r.group_types[ng] = type;
    ++ng;
  };
  for (const auto& g : a.groups) add_group(g->word().c_str(), g->count(), g->type());
  r.int2 = nc;
  r.int3 = m.nodes;
  r.int4 = ng;
  r.int5 = neq;
  r.int6 = neq;
  r.int7 = 0;
  alib::set_cw33(m.unit);
  alib::set_cw41(1);
  alib::set_cw55(a.mass_terms);
  alib::set_cw01(0);
  alib::set_cw51(0);

  // Symbolic preparation: one group per node that has equations.
  namespace sym = kavel::symbolic;
  std::vector<int> group_of_eq(neq + 1, -1);
  sym::GroupGraph graph;
  for (int n = 1; n <= m.nodes; ++n)
    if (a.dofs.group_size[n] > 0) {
      const int gi = static_cast<int>(graph.width.size());
      graph.width.push_back(a.dofs.group_size[n]);
      for (int k = 0; k < a.dofs.group_size[n]; ++k) group_of_eq[a.dofs.first_eq[n] + k] = gi;
    }
  std::vector<int> gl;
  auto couple = [&](const std::vector<int>& e) {
    gl.clear();
    for (int q : e) gl.push_back(group_of_eq[q]);
    std::sort(gl.begin(), gl.end());
    gl.erase(std::unique(gl.begin(), gl.end()), gl.end());
    graph.couple_all(gl.data(), static_cast<int>(gl.size()));
  };
  for (const auto& g : a.groups)
    for (size_t k = 0; k < g->matrices(); ++k) couple(g->equations(k));
  const sym::SymbolicData sd = sym::prepare(graph, sym::SymbolicOptions{});
  // The modules' work array (unless the run gave one): room for their vectors, and for every factored
  // block with the incoming one, so that an eigen module keeps the whole factor in memory instead of
  // reading part of it back from its file at every solve. Words never used cost nothing.
  const int64_t slots = (int64_t(sd.w48) + 2) * 2 * (int64_t(sd.w45) + sd.w46);
  const int64_t words = std::min<int64_t>(alib::kMaxWorkWords, 4194304 + int64_t(400) * neq + slots);
  if (alib::get_cw06() <= 0) alib::set_cw06(static_cast<int32_t>(words));
  {
    sym::StiffnessValues K(sd);
    try {
      fill_stiffness(a, K, 0, 2048, true);  // with the element files that hold what it forms
    } catch (const CoreError& e) {
      stop(e);
    }
    sym::write_solver_files(sd, K, nullptr);
  }  // the stiffness is on its file: its memory is free before the factor takes its own
  sym::store_control_words(sd);

  // Factor and solve.
  std::vector<double> B(static_cast<size_t>(neq) * nc);
  BucklingResult buckled;
  for (int c = 0; c < nc; ++c) std::copy(a.rhs[c].begin(), a.rhs[c].end(), B.begin() + static_cast<size_t>(c) * neq);
  {
    // A job with natural modes keeps this factor for its eigen module, as an eigen run keeps its own:
    // the factored blocks in NAME.KX behind the stiffness blocks and the reciprocal pivots in NAME.TIA,
    // marked in control word 41, so that the module does not factorize the same matrix again. Without
    // modes nothing reads it after the run: it stays in memory when it fits there.
    const bool keep_factor = !m.eigen.empty();
    kavel::solver::StaticOptions options;
    options.factor_on_file = keep_factor;
    if (!keep_factor) options.memory_reals = static_factor_reals(alib::run_threads());
    kavel::solver::StaticSolver solver(options);
    print({6}, " F A C T O R I N G ......");
    solver.factor();
    if (solver.zero_pivots() > 0) {
      std::string items;
      for (int e : solver.zero_pivot_equations()) {
        for (int n = 1; n <= m.nodes; ++n)
          for (int d = 0; d < 6; ++d)
            if (a.dofs.id[n][d] == e) items += " node " + std::to_string(n) + " " + dof_name(d) + ";";
      }
      alib::close_all_units();
      for (const char* ext : {"IAX", "NZP", "KX"}) std::remove(alib::job_file_path(ext).c_str());
      // Element files written with the stiffness: no recovery runs on a mechanism.
      for (const auto& g : a.groups)
        if (g->file_with_stiffness())
          for (const char* kind : {"T", "K"})
            std::remove(alib::job_file_path(kind + std::to_string(g->type())).c_str());
      alib::open_print_file_append("COR");
      alib::open_run_record(2);  // the stop and its nodes belong in the run record, where Vek reads them
      alib::lib_error(
          2, "CORE-05",
          "The structure is a mechanism: " + std::to_string(solver.zero_pivots()) + " zero pivots, at" + items,
          "结构为机构(有 " + std::to_string(solver.zero_pivots()) + " 个零主元):" + items);
    }
    solver.solve(B.data(), nc);
    // The buckling analysis iterates with this factor of the stiffness.
    if (extra.buckling) {
      std::vector<std::vector<double>> xs(nc);
      for (int c = 0; c < nc; ++c)
        xs[c].assign(B.begin() + static_cast<size_t>(c) * neq, B.begin() + static_cast<size_t>(c + 1) * neq);
      for (int c = 0; c < nc; ++c) alib::check_finite(xs[c], "Displacements Of Load Case", c + 1);
      buckled = buckling(m, a, xs, extra, solver);
    }
    solver.close();  // the factor written into NAME.KX: a full disk stops the run here (LIB-07)
    if (keep_factor) {
      // A factor without zero pivots (a mechanism stopped above): no rigid-body modes.
      alib::write_real_array_file(solver.state().DIA, "TIA", neq, 1);
      alib::set_cw41(alib::get_cw41() | 3);
      alib::set_cw54(0);
    }
  }
  std::vector<std::vector<double>> x(nc);
  for (int c = 0; c < nc; ++c)
    x[c].assign(B.begin() + static_cast<size_t>(c) * neq, B.begin() + static_cast<size_t>(c + 1) * neq);
  // Coordinates or section values near the top of the range can overflow the solve: nothing of it is
  // printed or written then.
  for (int c = 0; c < nc; ++c) alib::check_finite(x[c], "Displacements Of Load Case", c + 1);
  // Construction stages, each with its own factor of the stiffness of the structure built so far, and
  // the displacement combinations (which may take the final stage).
  const std::vector<std::vector<double>> staged = construction_stages(m, a, sd, extra.stages);
  std::vector<std::vector<double>> records = x;
  for (std::vector<double>& v : displacement_combinations(extra, x, staged.empty() ? nullptr : &staged.back())) {
    // A factor whose product with a displacement overflows (C=1E308) gives no combination to store.
    alib::check_finite(v, "Displacement Combination", static_cast<int64_t>(records.size()) - nc + 1);
    records.push_back(std::move(v));
  }

  // Static check: the sum of reactions against the sum of loads.
  const std::vector<Balance> bal = static_balance(m, a, x);
  print({P}, "");
  print({6, P}, "  S T A T I C   E Q U I L I B R I U M   C H E C K");
  print({P}, "");
  print({P},
        "  LOAD CASE     SUM OF LOADS  X        Y              Z      SUM OF REACTIONS  X        Y              Z");
  bool balanced = true;
  for (int c = 0; c < nc; ++c) {
    alib::Fmt f;
    f.X(2).I(9, c + 1).X(3);
    // The scale of the check: the resultants, and the largest load on one equation, so that a
    // self-equilibrated case (pressure on a closed surface) is judged against its own loads.
    double scale = 1e-12;
    for (double v : a.rhs[c]) scale = std::max(scale, std::fabs(v));
    for (int k = 0; k < 3; ++k) {
      f.E(15, 6, bal[c].load[k]);
      scale = std::max(scale, std::fabs(bal[c].load[k]) + std::fabs(bal[c].reaction[k]) + bal[c].magnitude[k]);
    }
    f.X(3);
    for (int k = 0; k < 3; ++k) f.E(15, 6, bal[c].reaction[k]);
    print({P}, f.str());
    for (int k = 0; k < 3; ++k)
      if (std::fabs(bal[c].load[k] + bal[c].reaction[k]) > 1e-6 * scale) balanced = false;
  }
  if (!balanced)
    alib::lib_error(1, "CORE-52", "Reactions do not balance the loads: the solution lost accuracy",
                    "支座反力与荷载不平衡: 求解精度不足");
  print_result_tables(m, a, printed, x, bal);

  // The job files of the modules, now that the solution stands.
  alib::set_cw01(5);
  write_array_files(m, a);
  write_element_list(m);
  write_displacements(a, records);
  alib::set_cw23(static_cast<int32_t>(extra.displacement.size()));
  write_buckling_file(buckled, neq);
  write_stage_file(staged, neq);
  if (extra.buckling) print_buckling(extra, buckled);
  write_element_files(m, a);
  for (const auto& g : a.groups) g->write_results(m, a, x);
  write_steel_sections(m);
  spectrum.storeys = storeys(m);  // the spectrum phase's storey drifts
  write_spectrum_file(spectrum);  // for the spectrum phase after the eigen module
  alib::write_system_files();
  print({6, P}, "");
  print({6, P}, " E N D  O F  \" K A V E L C O R E \"");
}

}  // namespace kcore
