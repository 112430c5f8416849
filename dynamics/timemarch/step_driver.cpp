// step_driver: the step-by-step run from the STEP segment to the response file and NAME.STP.
//
// Work-array plan: OUT (ST) first, then CIR, SIN, FT, FL, WK, WKP, VC, XM, DIS, DISI, DISII, CC (ST)
// and ID, XYZ, LP (PR) from the low end; the solver's arrays from the high end (XL, XX); then the
// block buffers JU (2·W45 integers a buffer) and PU (W46 reals a buffer) in group XL. The effective
// stiffness K + diag(VC) is factorized once into NAME.LX; XX is freed and the buffers are resized for
// the solution phase, where every step costs one forward and back substitution.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "solver/sparse.h"
#include "timemarch/timemarch.h"

namespace kavel::step {

namespace {

using alib::Fmt;
using alib::kEchoUnit;
using alib::kPrintUnit;
using alib::kScreen;

constexpr int kNzpUnit = 1;
constexpr int kFactorUnit = 2;
constexpr int kStiffUnit = 3;
constexpr int kResponseUnit = 3;
constexpr int kResidentSlots = 30;

[[noreturn]] void bad_step_data(const std::string& what) {
  alib::put_line({kScreen, kPrintUnit}, " *** STEP DATA: " + what);
  alib::lib_error(2, "STEP-08", "Invalid step integration data", "不正确的逐步积分数据");
  throw alib::RunStop{2};  // not reached: a level-2 message stops the run
}

void check_step_solver_state(bool pdelta) {
  const int32_t w41 = alib::get_cw41();
  if (w41 < 1)
    alib::lib_error(2, "SOLVE-22X", "Sparse global stiffness matrix has not been formed", "稀疏总体刚度矩阵还没有形成");
  if (pdelta && (w41 & 4) == 0)
    alib::lib_error(2, "SOLVE-23X", "Sparse global P-Delta stiffness matrix has not been formed",
                    "稀疏总体 P-Delta 刚度矩阵还没有形成");
  if (alib::get_cw55() == 0)
    alib::lib_error(2, "SOLVE-24X", "Global Mass matrix does not contain non-zero terms", "总体质量矩阵没有非零元素");
}

void print_banners(const StepParams& p, bool pdelta) {
  Fmt f;
  if (p.alfa == 0.25) f.nl().nl().X(10).A("* * * * *     N E W M A R K      M E T H O D    * * * * *").nl();
  // The two tests below take the distance from 1/6 and from 1 either way.
  const bool sixth = std::abs(p.alfa - 0.16667) <= 0.001;
  if (sixth && std::abs(p.theta - 1.0) <= 0.001)
    f.X(3).A("* * * * *  L I N E A R   A C C E L E R A T I O N   M E T H O D").A("  * * * * *").nl();
  if (p.theta > 1.0 && sixth) f.X(6).A("* * * * *     W I L S O N -- T H E T A   M E T H O D    ").A("* * * * *").nl();
  if (pdelta)
    f.nl().nl().A(" D Y N A M I C   A N A L Y S I S").A("   W I T H   P - D E L T A   E F F E C T").nl().nl().nl();
  if (!f.str().empty()) alib::put_lines({kScreen, kPrintUnit}, f.str().substr(0, f.str().size() - 1));
}

void print_parameters(const StepParams& p) {
  Fmt f;
  f.nl().nl();
  f.X(10).A("NUMBER OF OUTPUT RESPONSES                         = ").I(5, p.nout).nl();
  f.X(10).A("NUMBER OF INTEGRATION STEPS                        = ").I(5, p.nsteps).nl();
  f.X(10).A("NUMBER OF MAX. TIME POINTS IN EACH TIME FUNCTION   = ").I(5, p.maxpts).nl();
  f.X(10).A("NUMBER OF TIME FUNCTIONS                           = ").I(5, p.nfunc).nl();
  f.X(10).A("DAMPING  CODE        =  ").I(3, p.damp).A("  ( 0 - UNDAMPED SYSTEM )").nl();
  f.X(7).A("                                ( 1 - DAMPED SYSTEM   )").nl();
  f.nl();
  f.X(10).A("TIME STEP                                  = ").F(12, 5, p.dt).nl();
  f.X(10).A("INTEGRATION PARAMETER delta = ").F(12, 5, p.delta).nl();
  f.X(10).A("INTEGRATION PARAMETER alfa  = ").F(12, 5, p.alfa).nl();
  f.X(10).A("INTEGRATION PARAMETER theta = ").F(12, 5, p.theta).nl();
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

// First line of STEP (and the damping line), with the output step list.
int32_t read_step_head(StepParams& p) {
  int32_t st = 0;
  alib::find_data_segment("STEP", st);
  alib::read_data_line();
  int32_t head[3] = {0, 0, 0};
  alib::get_int_values(" ", head, 3, st);
  p.nout = head[0];
  p.nsteps = head[1];
  p.damp = head[2];
  int32_t tv[2] = {0, 0};
  alib::get_int_values("T", tv, 2, st);
  p.maxpts = tv[0];
  p.nfunc = tv[1];
  alib::get_real_values("D", &p.dt, 1, st);
  double par[3] = {0.5, 0.25, 1.0};
  alib::get_real_values("P", par, 3, st);
  p.delta = par[0];
  p.alfa = par[1];
  p.theta = par[2];
  p.U = 0;
  alib::get_int_values("U", &p.U, 1, st);
  // Counts and constants the scheme cannot work with are refused before any array is sized by them.
  if (p.nout < 1) bad_step_data("NUMBER OF OUTPUT RESPONSES BELOW 1");
  if (p.nsteps < 0) bad_step_data("NUMBER OF INTEGRATION STEPS BELOW 0");
  if (p.nout > kMaxSteps) bad_step_data("NUMBER OF OUTPUT RESPONSES ABOVE " + std::to_string(kMaxSteps));
  if (p.nsteps > kMaxSteps) bad_step_data("NUMBER OF INTEGRATION STEPS ABOVE " + std::to_string(kMaxSteps));
  if (p.maxpts < 0 || p.maxpts > kMaxTablePoints)
    bad_step_data("TIME POINTS OF A FUNCTION (T=) BELOW 0 OR ABOVE " + std::to_string(kMaxTablePoints));
  if (p.nfunc < 0) bad_step_data("NUMBER OF TIME FUNCTIONS (T=) BELOW 0");
  if (!(p.dt > 0.0)) bad_step_data("TIME STEP NOT ABOVE 0 (D=)");
  if (!(p.alfa > 0.0) || !(p.theta > 0.0) || !std::isfinite(p.delta))
    bad_step_data("INTEGRATION PARAMETERS alfa AND theta MUST BE ABOVE 0 (P=)");
  const int32_t pout = alib::mp_define("OUT", "ST", p.nout, 0, 0, alib::kInt, alib::mpUp);
  int32_t* OUT = alib::mp_ints(pout);
  alib::get_int_values("O", OUT, p.nout, st);
  read_output_points(OUT, p.nout, p.nsteps);
  // The output list's last step is the step count.
  if (p.nsteps > kMaxSteps) bad_step_data("LAST OUTPUT STEP (O=) ABOVE " + std::to_string(kMaxSteps));
  p.maxpts = std::max(p.maxpts, 1);
  p.nfunc = std::max(p.nfunc, 1);
  p.S = 1;
  alib::get_int_values("S", &p.S, 1, st);
  if (p.U != 0) p.S = 0;
  return pout;
}

struct Arrays {
  int32_t *OUT, *ID, *LP;
  double *CIR, *SIN, *FT, *FL, *WK, *WKP, *VC, *XM, *DIS, *DISI, *DISII, *CC, *XYZ;
  int32_t* JU = nullptr;
  double* PU = nullptr;
};

void locate(Arrays& a, bool buffers) {
  auto r = [](const char* name, const char* group) {
    return alib::mp_reals(std::max(alib::mp_locate(name, group), 1));
  };
  auto i = [](const char* name, const char* group) { return alib::mp_ints(std::max(alib::mp_locate(name, group), 1)); };
  a.OUT = i("OUT", "ST");
  a.CIR = r("CIR", "ST");
  a.SIN = r("SIN", "ST");
  a.FT = r("FT", "ST");
  a.FL = r("FL", "ST");
  a.WK = r("WK", "ST");
  a.WKP = r("WKP", "ST");
  a.VC = r("VC", "ST");
  a.XM = r("XM", "ST");
  a.DIS = r("DIS", "ST");
  a.DISI = r("DISI", "ST");
  a.DISII = r("DISII", "ST");
  a.CC = r("CC", "ST");
  a.ID = i("ID", "PR");
  a.XYZ = r("XYZ", "PR");
  a.LP = i("LP", "PR");
  if (buffers) {
    a.JU = i("JU", "XL");
    a.PU = r("PU", "XL");
  }
}

void define_arrays(const StepParams& p) {
  const int32_t n = p.n, nodes = p.nodes;
  auto def = [](const char* name, const char* group, int32_t d1, int32_t d2, int32_t type) {
    alib::mp_define(name, group, d1, d2, 0, type, alib::mpUp);
  };
  def("CIR", "ST", 2, p.nfunc, alib::kReal);
  def("SIN", "ST", 6, p.nfunc, alib::kReal);
  def("FT", "ST", 2 * p.maxpts, p.nfunc, alib::kReal);
  def("FL", "ST", n, p.nfunc, alib::kReal);
  for (const char* name : {"WK", "WKP", "VC", "XM", "DIS", "DISI", "DISII", "CC"}) def(name, "ST", n, 0, alib::kReal);
  def("ID", "PR", nodes, 7, alib::kInt);
  def("XYZ", "PR", nodes, 3, alib::kReal);
  def("LP", "PR", nodes, 0, alib::kInt);
}

bool finite_state(const double* x, int64_t count) {
  double s = 0.0;
  for (int64_t i = 0; i < count; ++i) s += x[i] * 0.0;  // NaN or Inf leave a NaN
  return s == 0.0;
}

}  // namespace

void read_output_points(int32_t* OUT, int32_t m, int32_t& nsteps) {
  if (nsteps == 0) nsteps = m;
  if (m == 1) {
    OUT[0] = nsteps;
  } else if (m == 2) {
    if (OUT[0] == 0) OUT[0] = (nsteps - 1) / 2 + 1;
    OUT[1] = nsteps;
  } else {
    int32_t k = m;
    for (int32_t i = 1; i <= m; ++i)
      if (OUT[i - 1] == 0) {
        k = i;
        break;
      }
    const int32_t base = k == 1 ? 0 : OUT[k - 2];
    const double step = static_cast<double>(nsteps - base) / (m - k + 1);
    for (int32_t i = 1; i <= m - k + 1; ++i) OUT[k - 2 + i] = static_cast<int32_t>(base + i * step + 0.5);
  }
  // Kept: ascending step numbers from 1 on; a step number below 1 is never reached by the loop, so
  // keeping it would announce a record that is never written.
  int32_t kept = 0;
  for (int32_t i = 0; i < m; ++i)
    if (OUT[i] > 0 && (kept == 0 || OUT[i] > OUT[kept - 1])) OUT[kept++] = OUT[i];
  if (kept < m) {
    Fmt f;
    f.A("          Number of disp. which is wanted to output  = ").I(4, m).nl();
    f.A("          Number of disp. which will be output       = ").I(4, kept);
    alib::put_lines({kScreen, kPrintUnit, alib::kRunRecordUnit}, f.str());
    alib::lib_error(2, "STEP-03", "Number of output time points less then expected", "输出时间点数少于此前给定的数");
  }
  nsteps = OUT[m - 1];
}

}  // namespace kavel::step

void step_driver() {
  using namespace kavel::step;
  namespace solver = kavel::solver;
  const bool pdelta = alib::has_switch("/R") != 0;
  alib::start_run("TIMEMARCH", 1);
  if (pdelta)
    alib::open_print_file_append("STP");
  else
    alib::open_print_file("STP");
  check_step_solver_state(pdelta);

  StepParams p;
  const alib::JobRecord& rec = alib::job_record();
  p.n = rec.int5;
  p.nodes = rec.int3;
  read_step_head(p);
  print_banners(p, pdelta);
  print_parameters(p);
  // A response kind outside 1..3 would either write records nobody asked for or open a file that
  // stays empty.
  if (p.U == 0 && (p.S < 1 || p.S > 3)) bad_step_data("RESPONSE KIND MUST BE 1, 2 OR 3 (S=)");
  if (p.damp != 0) {
    int32_t st = 0;
    alib::read_data_line();
    double e[2] = {0.0, 0.0};
    alib::get_real_values("E", e, 2, st);
    p.E1 = e[0];
    p.E2 = e[1];
    if (p.E1 != 0.0 || p.E2 != 0.0) {
      Fmt f;
      f.X(15).A("* * * *  R A Y L E I G H  D A M P I N G  * * * *").nl().nl();
      f.X(15).A("        C = ").E(9, 3, p.E1).A("*K +").E(9, 3, p.E2).A("*M ");
      alib::put_lines({kScreen, kPrintUnit}, f.str());
    }
  }
  const int32_t n = p.n, nodes = p.nodes;
  define_arrays(p);

  solver::SparseState sp;
  solver::sizes_from_job_record(sp);
  sp.zero_threshold = alib::frtl();
  solver::sparse_setup(sp);

  Arrays a{};
  locate(a, false);
  TimeFunctions tf{a.CIR, a.SIN, a.FT, a.FL, p.nfunc, p.maxpts, n};
  read_time_functions(p, tf);

  solver::locate_arrays(sp);
  alib::read_equation_table(std::span<int32_t>(a.ID, static_cast<size_t>(nodes) * 7), nodes, n);
  int32_t rows = nodes, cols = 3;
  alib::read_real_array_file(std::span<double>(a.XYZ, static_cast<size_t>(nodes) * 3), "XYZ", rows, cols);
  read_step_loads(p, sp.INVPN, tf, a.DIS, a.XM, a.ID);

  const StepConstants c = step_constants(p);
  step_stiffness_diagonal(c, a.XM, a.CC, a.VC, n);

  // Buffers of the factorization: one of them receives the incoming blocks.
  const int64_t per = alib::even_words(2 * sp.w45) + 2LL * sp.w46;
  int64_t K = per > 0 ? alib::mp_free_words() / per : 2;
  K = std::clamp<int64_t>(K, 2, std::min<int64_t>(sp.w48 + 1, kResidentSlots + 1));
  alib::check_storage(K * per, alib::mp_free_words());
  {
    Fmt f;
    f.A(" NUMBER OF STIFFNESS BLOCKS IN CORE    = ").I(2, K - 1).nl();
    f.A(" TOTAL SIZE OF STIFFNESS DATA IN CORE  = ")
        .F(6, 2, static_cast<double>(int64_t{sp.w45} + sp.w46) * 2.0 * K / 262144.0)
        .A("(MB)")
        .nl()
        .nl();
    f.A(" F A C T O R I N G ......");
    alib::put_lines({kScreen, kPrintUnit}, f.str());
  }
  alib::mp_define("JU", "XL", 2 * sp.w45, static_cast<int32_t>(K), 0, alib::kInt, alib::mpUp);
  alib::mp_define("PU", "XL", sp.w46, static_cast<int32_t>(K), 0, alib::kReal, alib::mpUp);
  locate(a, true);
  solver::locate_arrays(sp);

  alib::open_direct_file(kNzpUnit, "NZP", 2, 0, 0, sp.w44, 0, 0);
  alib::open_direct_file(kFactorUnit, "LX", 1, 0, 0, sp.w45, sp.w46, 0);
  alib::open_direct_file(kStiffUnit, pdelta ? "KR" : "KX", 2, 0, 0, sp.w45, sp.w46, 0);
  sp.pattern_unit = kNzpUnit;
  sp.stiffness_unit = kStiffUnit;
  sp.block_unit = kFactorUnit;
  sp.block_offset = 0;
  sp.pivot_mode = 2;  // an unstable effective stiffness stops the run
  sp.blocks_in_core = static_cast<int32_t>(K - 1);
  solver::sparse_factor(sp, a.JU, a.PU, a.VC, 1.0);
  alib::close_unit(kNzpUnit);
  alib::close_unit(kStiffUnit);
  alib::mp_delete("*", "XX");

  // Solution phase: as many buffer slots as the freed words give, up to one per factored block.
  int32_t d1 = 0, d2 = 0;
  int32_t words_ju = 0, words_pu = 0;
  alib::mp_locate("JU", "XL", &d1, &d2, nullptr, nullptr, &words_ju);
  alib::mp_locate("PU", "XL", &d1, &d2, nullptr, nullptr, &words_pu);
  int64_t K2 = per > 0 ? (alib::mp_free_words() + int64_t(words_ju) + words_pu) / per : 1;
  K2 = std::clamp<int64_t>(K2, 1, std::min<int64_t>(std::max(sp.w48, 1), kResidentSlots));
  alib::mp_resize("JU", "XL", 2 * sp.w45, static_cast<int32_t>(K2), 0);
  alib::mp_resize("PU", "XL", sp.w46, static_cast<int32_t>(K2), 0);
  locate(a, true);
  // Only the XL arrays remain for the solution.
  sp.DIA = alib::mp_reals(alib::mp_locate("DIA", "XL"));
  sp.INVPN = alib::mp_ints(alib::mp_locate("INVPN", "XL"));
  sp.BLK = alib::mp_ints(alib::mp_locate("BLK", "XL"));
  sp.SUPER = alib::mp_ints(alib::mp_locate("SUPER", "XL"));
  sp.IU = alib::mp_ints(alib::mp_locate("IU", "XL"));
  sp.IA = sp.PERMS = sp.LINKU = sp.LINK = sp.UPD = nullptr;
  sp.slots = static_cast<int32_t>(K2);

  const bool write_file = p.U == 0 && p.S >= 1 && p.S <= 3;
  const char* rext = p.S == 1 ? "RES" : p.S == 2 ? "VEL" : "ACC";
  if (write_file) alib::open_direct_file(kResponseUnit, rext, 1, 0, 0, 0, n + 1, 0);

  // Step loop.
  alib::read_print_nodes(a.ID, a.LP, nodes);
  alib::put_lines({kScreen, kPrintUnit}, "\n\n                * * * *   T I M E   R E S P O N S E   * * * *");
  std::fill(std::begin(sp.resident), std::end(sp.resident), 0);
  StepState s{a.WK, a.WKP, a.VC, a.XM, a.DIS, a.DISI, a.DISII, a.CC, n};
  std::vector<double> record(static_cast<size_t>(n) + 1);
  auto solve = [&](double* x) { solver::sparse_solve(sp, 1, x, a.JU, a.PU, 1, 1); };
  auto output = [&](int32_t i, double t) {
    // A scheme run with unstable parameters (or a singular effective stiffness that slipped through)
    // shows as values that are no longer finite: the cause is said, and the run stops before any of
    // them is printed or stored.
    if (!finite_state(s.d, 3LL * n)) {
      alib::put_line({kScreen, kPrintUnit}, Fmt().A(" *** RESPONSE NOT FINITE AT TIME").F(12, 6, t).str());
      alib::lib_error(1, "STEP-09", "Step-by-step response does not converge", "逐步积分响应不收敛");
      alib::check_finite(std::span<const double>(s.d, static_cast<size_t>(3LL * n)), "Step Response Of Output", i);
    }
    Fmt f;
    f.nl().A("   OUTPUT RESPONSE NUMBER ").X(5).I(5, i).nl();
    f.A("   RESPONSE AT TIME ").X(10).F(12, 6, t).A(" sec");
    alib::put_lines({kPrintUnit, kEchoUnit}, f.str());
    const double* vec = p.S == 2 ? s.v : p.S == 3 ? s.a : s.d;
    const char* word = p.S == 2 ? "VELOCITIES" : p.S == 3 ? "ACCELERATIONS" : "DISPLACEMENTS";
    alib::put_lines({kEchoUnit, kPrintUnit}, std::string("\n   ") + word + " \"U\"  AND \"R\"\n");
    alib::print_node_displacements(vec, a.ID, a.XYZ, a.LP, n, nodes);
    if (write_file) {
      for (int32_t k = 0; k < n; ++k) record[k] = vec[sp.INVPN[k] - 1];
      record[n] = t;
      if (!alib::write_direct_raw(kResponseUnit, i, record.data(), record.size() * sizeof(double)))
        alib::lib_error(2, "STEP-10", "Can not write the step response file", "无法写逐步响应文件");
    }
  };
  step_march(p, c, s, tf, a.OUT, solve, output);

  alib::put_lines({kScreen, kPrintUnit}, "\n\n E N D  O F  \" S T E P \"\n\n");
  if (write_file) {
    // A response file left by a longer earlier run keeps no records beyond this run's.
    const std::string path = alib::job_file_path(rext);
    alib::close_unit(kResponseUnit);
    std::error_code ec;
    std::filesystem::resize_file(path, static_cast<uintmax_t>(p.nout) * (static_cast<uintmax_t>(n) + 1) * 8, ec);
  }
  alib::close_unit(kFactorUnit);
  alib::set_cw12(p.nout);
  alib::set_cw13(p.S);
  alib::set_cw10(0);
  alib::set_cw11(0);
  alib::write_system_files();
}
