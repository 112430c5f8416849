// recovery/member/rein_data: design parameters and member data of the reinforcement file NAME.RN
#include "member/rein_data.h"

#include <analysislib/job_files.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <string>

#include "framework/services.h"
#include "framework/text_format.h"

namespace kavel::recovery {

namespace {
// Reads the reinforcement design options and member keys and passes them on as records of the RN
// file. The options are read over unit-scaled defaults, echoed and written as the head record, so
// read_rein_options has to run before the member and type records are written. Member keys live in
// a ReinMember that the caller keeps between lines and hands to write_rein_member. A failed write
// ends the run here.
[[noreturn]] void rn_write_error() { coded_stop(2, "FORCE-11", "Error in writing file RN", "写文件 RN 时发生错误"); }
}  // namespace

void ReinMember::read_keys() {
  double v[4] = {0, 0, 0, 0};
  if (DataLines::reals("I", v, 4) == 4)
    for (int k = 0; k < 4; ++k) I[k] = v[k];
  int iv = V;
  if (DataLines::ints("V", &iv, 1) >= 1) V = iv;
  DataLines::reals("X", &X, 1);
  DataLines::reals("Y", &Y, 1);
  DataLines::reals("THKT", &thkt, 1);
  DataLines::reals("THKC", &thkc, 1);
}

ReinParameters read_rein_options(int unit_code) {
  const double f = alib::force_factor(unit_code), l = alib::length_factor(unit_code);
  // Stress is force over length squared: with both factors 1000, s is 0.001 and the default 300000
  // becomes 300. Values from the data line are not scaled; they are taken in the job's units.
  const double s = f / (l * l);
  ReinParameters p;
  p.fy = p.fyc = 300000.0 * s;
  // Only the diameters H[0] and H[2] carry a length; H[1] and H[3] are limb counts and stay
  // unscaled.
  p.H[0] = p.H[2] = 0.008 * l;
  p.fyv = 210000.0 * s;
  DataLines::read_line();
  DataLines::ints("I", &p.grade, 1);
  double v[4];
  // F, K and V take effect only with their exact number of values
  if (DataLines::reals("F", v, 2) == 2) {
    p.fy = v[0];
    p.fyc = v[1];
  }
  if (DataLines::reals("K", v, 3) == 3)
    for (int k = 0; k < 3; ++k) p.K[k] = v[k];
  DataLines::reals("Z", &p.Z, 1);
  DataLines::reals("P", &p.P, 1);
  // Unlike F, K and V, a short H list is accepted: two values change the beam diameter and limb
  // number and leave the column ones.
  double h[4] = {p.H[0], p.H[1], p.H[2], p.H[3]};
  int nh = DataLines::reals("H", h, 4);
  for (int k = 0; k < nh && k < 4; ++k) p.H[k] = h[k];
  if (DataLines::reals("V", v, 2) == 2) {
    p.fyv = v[0];
    p.tkoci = v[1];
  }
  DataLines::reals("T", &p.T, 1);
  // Has to follow the reading of F, so that a compression strength given as 0 takes the final
  // tension strength.
  if (p.fyc == 0.0) p.fyc = p.fy;

  struct Row {
    const char* label;
    double value;
    int kind;
  };  // kind 0 real, 1 integer, 2 percentage
  const Row rows[] = {
      {" GRADE OF SRUCTURE RESISTANCE AGAINST SEISEMIC -------  =", static_cast<double>(p.grade), 1},
      {" STRENGTH OF STEEL RESISTANCE AGAINST TENSION  -------  =", p.fy, 0},
      {" STRENGTH OF STEEL RESISTANCE AGAINST COMPRESSION ----  =", p.fyc, 0},
      {" RELATIVE CRITICAL HEIGHT OF COMPRESSION AREA OF BEAMS  =", p.K[0], 0},
      {" RELATIVE CRITICAL HEIGHT OF COMPRESSION AREA OF COLUMNS=", p.K[1], 0},
      {" R. C. HEIGHT OF COMPRESSION AREA OF BEAMS ( SEISMIC )  =", p.K[2], 0},
      {" MINIMUM REIFORCEMENT RATIO OF TOTAL BARS OF COLUMNS -- =", p.Z, 2},
      {" MAXIMUM AXIAL COMPRESSION RATIO OF COLUMNS( SEISMIC )  =", p.P, 0},
      {" DIAMETER OF HOOPED REINFORCEMENT IN BEAMS -----------  =", p.H[0], 0},
      {" LIMB NUMBER OF HOOPED REINFORCEMENT  IN BEAMS -------  =", p.H[1], 0},
      {" DIAMETER OF HOOPED REINFORCEMENT  IN COLUMNS --------  =", p.H[2], 0},
      {" LIMB NUMBER OF HOOPED REINFORCEMENT  IN COLUMNS -----  =", p.H[3], 0},
      {" STRENGTH OF HOOPED BARS -----------------------------  =", p.fyv, 0},
      {" TKOCI = (fy*AstL*S)/(fyv*Ast1*Ucor) [0.6, 1.7] ------  =", p.tkoci, 0},
      {" REDUCTION FACTOR OF TORQUE IN BEAMS [0.4, 1.0] ------  =", p.T, 0},
  };
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    for (const Row& r : rows) {
      // Ratios are stored as fractions and shown in percent: 0.02 prints as 2.000 %. The record
      // keeps the fraction.
      std::string v = r.kind == 1   ? fmt_i(static_cast<long long>(r.value), 12)
                      : r.kind == 2 ? fmt_f(r.value * 100.0, 10, 3) + " %"
                                    : fmt_f(r.value, 12, 3);
      put_line(u, r.label + v);
    }
  }
  if (!alib::write_fields(RN_UNIT, p)) rn_write_error();
  return p;
}

// six must point to at least six values. The keys in m are written as they stand, including those
// kept from earlier lines.
void write_rein_member(const ReinMember& m, double a, double b, double single, const double six[6], double clear) {
  alib::ReinMemberRecord r;
  r.a = a, r.b = b, r.thkt = m.thkt, r.thkc = m.thkc, r.V = m.V;
  std::copy_n(m.I, 4, r.I.begin());
  r.single = single;
  std::copy_n(six, 6, r.section.begin());
  r.clear = clear, r.X = m.X, r.Y = m.Y;
  if (!alib::write_fields(RN_UNIT, r)) rn_write_error();
}

void write_rein_type(int type_code) {
  alib::ReinTypeRecord r{type_code};
  if (!alib::write_fields(RN_UNIT, r)) rn_write_error();
}

}  // namespace kavel::recovery
