// recovery/solid/brick_forces: blockforce, face stresses of the 8-node bricks (THREED group)
//
// NAME.T12 holds per element record A (element number, n, kind, n equation numbers) and, unless kind is
// 3, record B (face 1, face 2, NR = 6 or 12, S NR x n, SL NR x nstat, column by column). The six global
// stresses XX YY ZZ XY YZ ZX of each face point go with their principal stresses to the print file and
// to NAME.U12: header (elements, combinations), then per element its number and per combination one
// record per point: face (int32), six stresses, σ1 >= σ2 >= σ3 (float64).
#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/load_cases.h"
#include "framework/output_elements.h"
#include "framework/recovery_run.h"
#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"
#include "solid/principal_stress.h"
#include "solid/solid_forces.h"

namespace kavel::recovery {

namespace {
constexpr int K_UNIT = 1, U_UNIT = 7, T_UNIT = 8;
constexpr int MAX_DOF = 24, MAX_ROWS = 12;

[[noreturn]] void bad_t12() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T12", "应力(内力)-位移文件 T12 错误");
}
void echo(const std::string& s) { put_line2(ECHO, PRINT, s); }

// Record A and, unless kind is 3, record B (layouts: analysislib/element_files.h); each record filled
// exactly by its fields, the counts and equations within the reader's arrays and the job.
struct BrickRecord {
  alib::BrickHead a;
  alib::BrickValues b;
  bool has_b() const { return a.kind != 3; }
};

void read_brick_record(alib::RecordIn& rec, BrickRecord& e, int nstat, int neq) {
  if (!alib::read_fields(T_UNIT, rec, e.a) || rec.remaining() != 0 || !alib::check(e.a, neq, MAX_DOF)) bad_t12();
  if (!e.has_b()) return;
  if (!alib::read_fields(T_UNIT, rec, e.b, e.a, nstat) || rec.remaining() != 0 || !alib::check(e.b)) bad_t12();
}

void brick_heading() {
  for (int u : {SCREEN, PRINT}) {
    auto out = [u](const std::string& s) { put_line(u, s); };
    out("");
    out("");
    out(blanks(7) + " 8 - N O D E   B R I C K   E L E M E N T   S T R E S S E S");
    out(blanks(28) + "(in global system)");
    out("");
    out(" LOAD# FACE    SIG-XX     SIG-YY     SIG-ZZ     SIG-XY     SIG-YZ     SIG-ZX");
    for (const std::string& line : principal_heading(4)) out(line);
    out("");
    out("");
  }
}

void brick_element_loop(const CombinationState& cs, const OutputElements& dele, VectorStore& vs, int O, int count,
                        int nstat, int neq) {
  const int ncol = cs.nv + cs.nseis;
  std::vector<double> V(static_cast<std::size_t>(MAX_ROWS) * std::max(ncol, 1));
  alib::FieldBatch OUT;  // the element's U12 records, every combination, written in one call
  BrickRecord e;
  alib::RecordIn rec;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    read_brick_record(rec, e, nstat, neq);
    const bool printed = dele.printed(e.a.number);
    if (printed) echo(" " + std::string(" ELEMENT ") + fmt_i(e.a.number, 8) + blanks(2) + std::string(61, '-'));
    alib::BrickElementRecord element{e.a.number};
    if (O > 0 && !alib::write_fields(U_UNIT, element)) force_write_stop("U12");
    if (!e.has_b()) {
      // no stresses of its own: one point of face code 0 and zero values per combination keeps the
      // file's record count, and nothing of the element before stands for it
      alib::BrickPointStresses zero;
      for (int c = 1; O > 0 && c <= cs.ncomb; ++c)
        if (!OUT.add(zero)) force_write_stop("U12");
    } else {
      const int NR = e.b.rows;
      element_vector_results(vs, cs, NR, nstat, e.a.count, e.a.eq.data(), e.b.S.data(), e.b.SL.data(), V.data());
      if (cs.nseis > 0) combine_modal_cqc(cs, V.data(), NR, NR);  // the element's alone: once, not per combination
      for (int c = 1; c <= cs.ncomb; ++c) {
        double R[MAX_ROWS];
        combine_with_modal_done(cs, cs.multipliers(c), V.data(), R, NR, NR);
        for (int p = 0; p < NR / 6; ++p) {
          const double* s = R + 6 * p;
          const Principal pr = principal_stress_point(s);
          if (!pr.converged) {
            put_line(SCREEN, "too many iterations in jacobi");
            coded_message(1, "THREED-57", "Too many iterations in finding principle stresses by jacobi method",
                          "用Jacobi方法求特征值(即主应力)时迭代次数过多");
          }
          if (printed) {
            std::string l = (p == 0 ? fmt_i(c, 4) : blanks(4)) + fmt_i(e.b.faces[p], 6) + blanks(3);
            for (int k = 0; k < 6; ++k) l += fmt_e(s[k], 11, 4);
            echo(l);
            std::string l2 = blanks(46), l3 = blanks(42), l4 = blanks(42);
            for (int k = 0; k < 3; ++k) {
              l2 += fmt_e(pr.sigma[k], 11, 4);
              l3 += fmt_f(pr.alpha[k], 12, 3);
              l4 += fmt_f(pr.beta[k], 12, 3);
            }
            echo(l2);
            echo(l3);
            echo(l4);
          }
          alib::BrickPointStresses r{e.b.faces[p], {}, {}};
          std::copy_n(s, 6, r.s.begin());
          std::copy_n(pr.sigma, 3, r.principal.begin());
          if (O > 0 && !OUT.add(r)) force_write_stop("U12");
        }
      }
    }
    if (O > 0 && !OUT.write(U_UNIT)) force_write_stop("U12");
  }
}
}  // namespace

void run_brick_forces(int32_t* work, int64_t words) {
  RecoveryRun run = begin_recovery(12, "THRE");
  auto& [group, count, cs, dele, nstat, nnode, neq, ncol] = run;
  DataLines::read_line();
  int O = 2;
  DataLines::ints("O", &O, 1);
  if (O > 0) {
    if (!open_force_file(run, U_UNIT)) force_write_stop("U12");
  }
  alib::open_job_file(T_UNIT, "T12", 2);
  VectorStore vs;
  plan_vectors(vs, run, work, words, 2LL * MAX_ROWS * (nstat + ncol), K_UNIT);
  for (int u : {SCREEN, PRINT})
    put_banner(u, {2, 5, {"* *  8 - N O D E  N O N C O N F O R M I N G  E L E M E N T  * *"}, 5, true});
  alib::print_unit_system();
  brick_heading();
  brick_element_loop(cs, dele, vs, O, count, nstat, neq);
  alib::close_unit(T_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  if (O > 0) alib::close_unit(U_UNIT);
  end_recovery(*run.kind, EndLine::Short);
}

}  // namespace kavel::recovery
