// recovery/solid/brick_forces: blockforce, face stresses of the 8-node bricks (THREED group)
//
// NAME.T12 holds per element record A (element number, n, kind, n equation numbers) and, unless kind is
// 3, record B (face 1, face 2, NR = 6 or 12, S NR x n, SL NR x nstat, column by column). The six global
// stresses XX YY ZZ XY YZ ZX of each face point go with their principal stresses to the print file and
// to NAME.U12: header (elements, combinations), then per element its number and per combination one
// record per point: face (int32), six stresses, σ1 >= σ2 >= σ3 (float64).
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../framework/load_cases.h"
#include "../framework/output_elements.h"
#include "../framework/services.h"
#include "../framework/text_format.h"
#include "../framework/vector_store.h"
#include "principal_stress.h"
#include "solid_forces.h"

namespace kavel::recovery {

namespace {
constexpr int K_UNIT = 1, U_UNIT = 7, T_UNIT = 8;
constexpr int MAX_DOF = 24, MAX_ROWS = 12;

[[noreturn]] void bad_t12() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T12", "应力(内力)-位移文件 T12 错误");
}
[[noreturn]] void bad_write() {
  coded_stop(2, "FORCE-11", "Error in writing internal-force file U12", "写内力文件 U12 时发生错误");
}
void echo(const std::string& s) { put_line2(ECHO, PRINT, s); }

struct BrickRecord {
  int number = 0, n = 0, kind = 0, face[2] = {}, NR = 0;
  int32_t EQ[MAX_DOF] = {};
  double S[MAX_ROWS * MAX_DOF] = {};
  std::vector<double> SL;
  bool has_b = false;
};

// Record A and, unless kind is 3, record B; every count checked against its array and the record size.
void read_brick_record(alib::RecordIn& rec, BrickRecord& e, int nstat, int neq) {
  int32_t h[3];
  if (!alib::read_record(T_UNIT, rec) || !rec.ints(h, 3)) bad_t12();
  e.number = h[0], e.n = h[1], e.kind = h[2];
  if (e.n < 1 || e.n > MAX_DOF || rec.remaining() != 4u * e.n) bad_t12();
  rec.ints(e.EQ, e.n);
  for (int j = 0; j < e.n; ++j)
    if (e.EQ[j] > neq) bad_t12();
  e.has_b = e.kind != 3;
  e.NR = 0;
  if (!e.has_b) return;
  int32_t b[3];
  if (!alib::read_record(T_UNIT, rec) || !rec.ints(b, 3)) bad_t12();
  e.face[0] = b[0], e.face[1] = b[1], e.NR = b[2];
  if (e.NR != 6 && e.NR != 12) bad_t12();
  const std::size_t ns = static_cast<std::size_t>(e.NR) * e.n, nl = static_cast<std::size_t>(e.NR) * nstat;
  if (rec.remaining() != 8 * (ns + nl)) bad_t12();
  e.SL.resize(nl);
  rec.reals(e.S, ns);
  rec.reals(e.SL.data(), nl);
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
    out(blanks(48) + "SIGMA-1" + blanks(4) + "SIGMA-2" + blanks(4) + "SIGMA-3");
    out(blanks(48) + "ALPHA-1" + blanks(4) + "ALPHA-2" + blanks(4) + "ALPHA-3");
    out(blanks(48) + "BETA-1 " + blanks(4) + "BETA-2 " + blanks(4) + "BETA-3 ");
    out(" " + std::string(79, '-'));
    out(" SIGMA-1, ALPHA-1 & BETA-1 are MAXIMUM principle stress and angles");
    out(" between the principle stress & Z and X, respectively");
    out(" SIGMA-2, ALPHA-2 & BETA-2 are MEDIUM  principle stress and angles");
    out(" between the principle stress & Z and X, respectively");
    out(" SIGMA-3, ALPHA-3 & BETA-3 are MINIMUM principle stress and angles");
    out(" between the principle stress & Z and X, respectively");
    out("");
    out("");
  }
}

// One U12 point record: face, six stresses, three principal stresses (76 bytes).
struct PointRecord {
  unsigned char b[76];
  PointRecord(int32_t face, const double* s, const double* p) {
    std::memcpy(b, &face, 4);
    std::memcpy(b + 4, s, 48);
    std::memcpy(b + 52, p, 24);
  }
};

void brick_element_loop(const CombinationState& cs, const OutputElements& dele, VectorStore& vs, int O, int count,
                        int nstat, int neq) {
  const int ncol = cs.nv + cs.nseis;
  std::vector<double> V(static_cast<std::size_t>(MAX_ROWS) * std::max(ncol, 1));
  std::vector<unsigned char> OUT;
  BrickRecord e;
  alib::RecordIn rec;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    read_brick_record(rec, e, nstat, neq);
    const bool printed = dele.printed(e.number);
    if (printed) echo(" " + std::string(" ELEMENT ") + fmt_i(e.number, 8) + blanks(2) + std::string(61, '-'));
    if (O > 0 && !alib::write_record_pieces(U_UNIT, {{&e.number, 4}})) bad_write();
    OUT.clear();
    if (!e.has_b) {
      // no stresses of its own: one point of face code 0 and zero values per combination keeps the
      // file's record count, and nothing of the element before stands for it
      const double zero[6] = {};
      for (int c = 1; c <= cs.ncomb; ++c) {
        PointRecord r(0, zero, zero);
        OUT.insert(OUT.end(), r.b, r.b + 76);
      }
    } else {
      const int NR = e.NR;
      std::fill(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(NR) * ncol, 0.0);
      for (int c = 0; c < cs.nvs; ++c) {
        const int L = cs.VLIST[c];
        if (L >= 1 && L <= nstat)
          std::memcpy(&V[static_cast<std::size_t>(c) * NR], &e.SL[static_cast<std::size_t>(L - 1) * NR], 8u * NR);
      }
      apply_stress_matrix(vs, NR, NR, e.n, e.EQ, e.S, V.data());
      for (int c = 1; c <= cs.ncomb; ++c) {
        double R[MAX_ROWS];
        combine_element_results(cs, cs.multipliers(c), V.data(), R, NR, NR);
        for (int p = 0; p < NR / 6; ++p) {
          const double* s = R + 6 * p;
          const Principal pr = principal_stress_point(s);
          if (!pr.converged) {
            put_line(SCREEN, "too many iterations in jacobi");
            coded_message(1, "THREED-57", "Too many iterations in finding principle stresses by jacobi method",
                          "用Jacobi方法求特征值(即主应力)时迭代次数过多");
          }
          if (printed) {
            std::string l = (p == 0 ? fmt_i(c, 4) : blanks(4)) + fmt_i(e.face[p], 6) + blanks(3);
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
          PointRecord r(e.face[p], s, pr.sigma);
          OUT.insert(OUT.end(), r.b, r.b + 76);
        }
      }
    }
    if (O > 0 && !OUT.empty() && !alib::write_records(U_UNIT, OUT.data(), 76, OUT.size() / 76)) bad_write();
  }
}
}  // namespace

void run_brick_forces(int32_t* work, int64_t words) {
  alib::start_run("BLOCKFORCE", 1);
  alib::open_print_file("F12");
  int32_t count = 0;
  alib::check_element_attached(12, "THREED", count);
  CombinationState cs;
  read_load_cases(cs, 0);
  OutputElements dele = read_output_elements(count, 12);
  DataLines::find_segment("THRE");
  DataLines::read_line();
  int O = 2;
  DataLines::ints("O", &O, 1);
  const int nstat = std::max(0, alib::job_record().int2);
  const int neq = alib::job_record().int5;
  if (O > 0) {
    alib::open_job_file(U_UNIT, "U12", 1);
    int32_t h[2] = {count, cs.ncomb};
    if (!alib::write_record_pieces(U_UNIT, {{h, 8}})) bad_write();
  }
  alib::open_job_file(T_UNIT, "T12", 2);
  const long long ncol = cs.nv + cs.nseis;
  const long long F = cs.words() + dele.words() + 2LL * MAX_ROWS * (nstat + ncol);
  check_storage(F, words);
  VectorStore vs;
  plan_vector_store(vs, work, F, words, cs.nv, neq, count, K_UNIT, "K12");
  std::string ver(alib::version_text());
  ver.resize(40, ' ');
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, blanks(5) + repeat("* ", 32));
    put_line(u, blanks(5) + "* *  8 - N O D E  N O N C O N F O R M I N G  E L E M E N T  * *");
    put_line(u, blanks(5) + repeat("* ", 32));
    put_line(u, blanks(5) + ver);
    put_line(u, "");
  }
  alib::print_unit_system();
  brick_heading();
  brick_element_loop(cs, dele, vs, O, count, nstat, neq);
  alib::close_unit(T_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  if (O > 0) alib::close_unit(U_UNIT);
  alib::write_system_files();
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, " E N D  O F  \" " + spaced("BLOCKFORCE") + " \"");
    put_line(u, "");
  }
}

}  // namespace kavel::recovery
