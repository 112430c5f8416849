// recovery/member/link_forces: spring, truss and pipe member forces
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_check.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <span>
#include <string>
#include <vector>

#include "../framework/load_cases.h"
#include "../framework/output_elements.h"
#include "../framework/services.h"
#include "../framework/text_format.h"
#include "../framework/vector_store.h"
#include "small_members.h"

namespace kavel::recovery {

namespace {
constexpr int U_UNIT = 7, T_UNIT = 8, K_UNIT = 1;
constexpr int PIPE_LD = 18;  // values of a bend: six at I, at the middle and at J

struct LinkProgram {
  const char* name;
  const char* group;
  int type;
  const char* segment;  // nullptr: none, the force file is always written
  int maxeq;            // most equations of one member
};

LinkProgram program_of(LinkKind k) {
  switch (k) {
    case LinkKind::Spring: return {"LINKFORCE", "SPRING", 31, nullptr, 6};
    case LinkKind::Truss: return {"BARFORCE", "TRUSS", 8, "TRUS", 6};
    default: return {"TUBEFORCE", "PIPE", 10, "PIPE", 12};
  }
}
}  // namespace

void run_link_member_forces(LinkKind kind, int32_t* work, int64_t words) {
  const LinkProgram p = program_of(kind);
  const std::string ext = std::to_string(p.type);
  auto bad_t = [&]() {
    coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T" + ext,
               "应力(内力)-位移文件 T" + ext + " 错误");
  };
  auto bad_u = [&]() {
    coded_stop(2, "FORCE-11", "Error in writing internal-force file U" + ext, "写内力文件 U" + ext + " 时发生错误");
  };
  alib::start_run(p.name, 1);
  alib::open_print_file("F" + ext);
  int32_t count = 0;
  alib::check_element_attached(p.type, p.group, count);
  CombinationState cs;
  read_load_cases(cs, 0);
  OutputElements dele = read_output_elements(count, p.type);
  int O = 2;
  if (p.segment) {
    DataLines::find_segment(p.segment);
    DataLines::read_line();
    DataLines::ints("O", &O, 1);
  } else {
    O = 1;
  }
  if (O > 0) {
    alib::open_job_file(U_UNIT, "U" + ext, 1);
    int32_t head[2] = {count, cs.ncomb};
    if (!alib::write_record_pieces(U_UNIT, {{head, 8}})) bad_u();
  }
  alib::open_job_file(T_UNIT, "T" + ext, 2);

  const int nlc = std::max(0, alib::job_record().int2);
  const int neq = alib::job_record().int5;
  const int ncol = cs.nv + cs.nseis;
  const int ld = kind == LinkKind::Pipe ? PIPE_LD : 1;
  const int tper = kind == LinkKind::Pipe ? PIPE_LD : (kind == LinkKind::Truss ? 4 : 0);
  long long F = cs.words() + dele.words() + 2LL * tper * nlc + 2LL * ld * ncol;
  check_storage(F, words);
  VectorStore vs;
  plan_vector_store(vs, work, F, words, cs.nv, neq, count, K_UNIT, "K" + ext);

  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, "  " + repeat("* ", 32));
    if (kind == LinkKind::Spring)
      put_line(u, "  * * * *     S P R I N G   M E M B E R   F O R C E S     * * * *");
    else if (kind == LinkKind::Truss)
      put_line(u, "  * * * *      T R U S S   M E M B E R   F O R C E S      * * * *");
    else
      put_line(u, "  * * * *" + blanks(6) + spaced("TUBEFORCE") + blanks(4) + "M E M B E R    F O R C E S" + blanks(6) +
                      "* * * *");
    put_line(u, "  " + repeat("* ", 32));
    put_line(u, "   " + std::string(alib::version_text()));
    put_line(u, "");
    put_line(u, "");
  }
  alib::print_unit_system();
  for (int u : {PRINT, SCREEN}) {
    put_line(u, "");
    put_line(u, "");
    if (kind == LinkKind::Spring)
      put_line(u, "    LOAD COMB.#" + blanks(15) + " Spring force");
    else if (kind == LinkKind::Truss)
      put_line(u, "    LOAD COMB.#" + blanks(15) + " Axial force");
    else {
      put_line(u, " LOAD   NODE     AXIAL     2-DIR.     3-DIR.   TORSIONAL    2-DIR.     3-DIR.");
      put_line(u, " COMB.  POINT    FORCE      SHEAR      SHEAR     MOMENT     MOMENT     MOMENT");
      put_line(u, "    #");
    }
  }

  std::vector<double> S(static_cast<std::size_t>(ld) * p.maxeq), T(static_cast<std::size_t>(std::max(tper, 1)) * nlc);
  std::vector<double> RES(static_cast<std::size_t>(ld) * ncol);
  alib::RecordIn rec;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    int32_t eqs[12] = {};
    int n = 0, k = 1, number = 0;
    int32_t i12[2] = {0, 0};
    // record A
    if (!alib::read_record(T_UNIT, rec)) bad_t();
    int32_t a[5];
    if (kind == LinkKind::Spring) {
      if (!rec.ints(a, 5)) bad_t();
      n = a[0];
      i12[0] = a[1];
      i12[1] = a[2];
      number = a[4];
      if (n < 0 || n > p.maxeq || !rec.ints(eqs, n)) bad_t();
    } else if (kind == LinkKind::Truss) {
      if (!rec.ints(a, 3)) bad_t();
      n = a[0];
      number = a[2];
      if (n < 0 || n > p.maxeq || !rec.ints(eqs, n)) bad_t();
    } else {
      if (!rec.ints(a, 4) || !rec.ints(eqs, 12)) bad_t();
      n = a[0];
      k = a[1];
      number = a[2];
      if (n < 0 || n > p.maxeq || k < 1 || k > PIPE_LD) bad_t();
    }
    for (int j = 0; j < n; ++j)
      if (eqs[j] > neq) bad_t();
    // record B
    if (!alib::read_record(T_UNIT, rec)) bad_t();
    if (kind == LinkKind::Spring) {
      if (!rec.reals(S.data(), n)) bad_t();
    } else if (kind == LinkKind::Truss) {
      int32_t iu;
      double ru;
      if (!rec.i4(iu) || !rec.r8(ru) || !rec.reals(T.data(), 4 * static_cast<std::size_t>(nlc)) || !rec.reals(S.data(), n))
        bad_t();
    } else {
      // S is k x n column by column; spread to the leading dimension of 18
      std::vector<double> tmp(static_cast<std::size_t>(k) * n);
      if (!rec.reals(tmp.data(), tmp.size())) bad_t();
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < k; ++c) S[static_cast<std::size_t>(j) * ld + c] = tmp[static_cast<std::size_t>(j) * k + c];
      tmp.resize(static_cast<std::size_t>(k) * nlc);
      if (!rec.reals(tmp.data(), tmp.size())) bad_t();
      for (int c = 0; c < nlc; ++c)
        for (int r = 0; r < k; ++r) T[static_cast<std::size_t>(c) * ld + r] = tmp[static_cast<std::size_t>(c) * k + r];
    }
    const int ncomp = kind == LinkKind::Pipe ? k : 1;
    const bool printed = dele.printed(number);
    const bool bending = kind == LinkKind::Pipe && k == 18;
    if (printed) {
      put_line2(ECHO, PRINT, "");
      if (kind == LinkKind::Pipe)
        put_line2(ECHO, PRINT,
                  " MEMBER" + fmt_i(number, 5) + blanks(3) + (bending ? "BENDING" : "TANGENT") + " PIPE" + blanks(2) +
                      std::string(28, '-'));
      else
        put_line2(ECHO, PRINT, blanks(13) + "MEM.#" + fmt_i(number, 8) + blanks(2) + std::string(40, '-'));
    }
    if (O > 0) {
      bool ok;
      int32_t nb = number;
      if (kind == LinkKind::Spring) {
        int32_t r3[3] = {number, i12[0], i12[1]};
        ok = alib::write_record_pieces(U_UNIT, {{r3, 12}});
      } else if (kind == LinkKind::Truss) {
        ok = alib::write_record_pieces(U_UNIT, {{&nb, 4}});
      } else {
        int32_t r2[2] = {number, k};
        ok = alib::write_record_pieces(U_UNIT, {{r2, 8}});
      }
      if (!ok) bad_u();
    }
    // per-vector results: initial values of the static vectors, then S times the displacements
    std::fill(RES.begin(), RES.end(), 0.0);
    for (int v = 0; v < cs.nvs; ++v) {
      const int c = cs.VLIST[v] - 1;
      if (kind == LinkKind::Truss)
        RES[v] = T[4 * static_cast<std::size_t>(c)];
      else if (kind == LinkKind::Pipe)
        for (int r = 0; r < k; ++r) RES[static_cast<std::size_t>(v) * ld + r] = T[static_cast<std::size_t>(c) * ld + r];
    }
    apply_stress_matrix(vs, ld, ncomp, n, eqs, S.data(), RES.data());
    double Rc[PIPE_LD];
    for (int nc = 1; nc <= cs.ncomb; ++nc) {
      combine_element_results(cs, cs.multipliers(nc), RES.data(), Rc, ld, ncomp);
      alib::check_finite(std::span<const double>(Rc, static_cast<std::size_t>(ncomp)), "Forces Of Member", number);
      if (printed) {
        if (kind == LinkKind::Spring)
          put_line2(PRINT, ECHO, blanks(3) + fmt_i(nc, 6) + blanks(13) + fmt_f(Rc[0], 15, 4));
        else if (kind == LinkKind::Truss)
          put_line2(PRINT, ECHO, blanks(3) + fmt_i(nc, 6) + blanks(13) + fmt_f(Rc[0], 20, 4));
        else if (k == 12 || k == 18) {
          auto vals = [&](int first, bool trailing) {
            std::string s;
            for (int c = 0; c < 6; ++c) s += trailing ? fmt_1pe(Rc[first + c], 10, 3) + " " : " " + fmt_1pe(Rc[first + c], 10, 3);
            return s;
          };
          put_line2(PRINT, ECHO, " " + fmt_i(nc, 4) + blanks(9) + "I " + vals(0, false));
          if (bending) put_line2(PRINT, ECHO, blanks(8) + "MID." + vals(6, true));
          put_line2(PRINT, ECHO, blanks(9) + "J " + vals(k - 6, false));
        }
      }
      if (O > 0 && !alib::write_record_pieces(U_UNIT, {{Rc, 8 * static_cast<std::size_t>(ncomp)}})) bad_u();
    }
  }
  alib::close_unit(T_UNIT);
  if (O > 0) {
    alib::close_unit(U_UNIT);
    const char* label = kind == LinkKind::Pipe ? " % % % I N N E R  F O R C E S  F I L E = "
                                               : " % % % I N T E R N A L  F O R C E S  F I L E = ";
    put_line(SCREEN, "");
    put_line(SCREEN, label + ("\"" + alib::job_name() + ".U" + ext + "\""));
    put_line(SCREEN, "");
    put_line(SCREEN, "");
  }
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  alib::write_system_files();
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, " E N D   O F  \" " + spaced(p.name) + " \"  ");
    put_line(u, "");
  }
}

}  // namespace kavel::recovery
