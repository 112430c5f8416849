// analysislib/unit_system: the SYSTEM data segment, unit-system factors and the unit-system block.
//
// Factors are job units per kN (force), per metre (length) and per tonne (mass = force / length);
// gravity is 9.8 m/s^2 in job length units.
#include <analysislib/unit_system.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/segment_reader.h>
#include <analysislib/system_record.h>

#include "analysislib/src/context.h"

#include <cmath>

namespace alib {

namespace {

// Printed names, 14 GBK bytes each.
std::string_view unit_name(int32_t code) {
  // The default covers code 0 and matches the factors of 1.0 that such codes get below.
  switch (code) {
    case 1: return "千牛-厘米-百吨";
    case 2: return "牛顿-  米-千克";
    case 3: return "毫牛-毫米-千克";
    case 4: return "牛顿-毫米-  吨";
    case -1: return "用户定义单位制";
    default: return "千牛-  米-  吨";
  }
}

// A factor in 13 columns with 2 decimals: fixed point while that shows it, else the exponent form.
std::string factor_field(double v) {
  double a = std::fabs(v);
  // Two decimals show the value when a * 100 is whole within a relative 1e-9: 9.8 gives 980 and
  // stays fixed, while 0.001 is under 0.01 and 12.345 gives 1234.5, so both take the exponent
  // form.
  if (a == 0.0 || (a >= 0.01 && a < 1e9 && std::fabs(a * 100 - std::round(a * 100)) <= 1e-9 * a * 100))
    return format_F(13, 2, v);
  return format_E(13, 2, v);
}

}  // namespace

void read_system_segment() {
  RunContext& c = ctx();
  int32_t st = 0;
  // Leaves the file just after the segment's heading, so the next logical line read is the one
  // holding the keywords.
  find_data_segment("SYSTEM", st);
  read_data_line();
  set_last_message_level(0);
  c.unit_values = {0.0, 0.0, 0.0, 0.0};
  get_real_values("UNIT", c.unit_values.data(), 4, st);
  double first = c.unit_values[0];
  // The size test comes before lround so that the rounded value fits an int32_t. 2.4 becomes 2; 7
  // is rounded to 7 and then reset to 0 below.
  int32_t code = std::isfinite(first) && std::fabs(first) < 1e9 ? static_cast<int32_t>(std::lround(first)) : 0;
  if (code < -1 || code > 4) code = 0;
  if (code == -1) {
    // Zero, negative and tiny user factors become 1.0, since force_factor and length_factor divide
    // by them. This must precede gravity_value, which uses the length one.
    if (c.unit_values[1] < 1e-10) c.unit_values[1] = 1.0;
    if (c.unit_values[2] < 1e-10) c.unit_values[2] = 1.0;
  }
  set_cw33(code);
  c.gravity = gravity_value(code);
  int32_t w[1] = {1};
  get_int_values("W", w, 1, st);
  // These defaults hold only when the keyword is absent. Once it is found the whole list is zeroed
  // first, so "U=2" gives 2 and 0.
  int32_t u[2] = {1, 0};
  get_int_values("U", u, 2, st);
  c.echo_switch = u[0];
  c.print_switch = u[1];
  // Starting from the current value keeps it when the line has no FRTL.
  double f[1] = {c.frtl};
  get_real_values("FRTL", f, 1, st);
  c.frtl = f[0];
  if (c.echo_switch != 0)
    open_null_unit(kEchoUnit);
  else
    open_console_unit(kEchoUnit);
}

double force_factor(int32_t code) {
  if (code == 2 || code == 4) return 1000.0;
  if (code == 3) return 1000000.0;
  // The user gives kN per job unit, the inverse of the factor: 0.001 yields 1000.
  if (code < 0) return 1.0 / ctx().unit_values[1];
  return 1.0;
}

double length_factor(int32_t code) {
  if (code == 1) return 100.0;
  if (code == 3 || code == 4) return 1000.0;
  if (code < 0) return 1.0 / ctx().unit_values[2];
  return 1.0;
}

// For code 3 this is 1000000 / 1000 = 1000, for code 1 it is 1 / 100 = 0.01.
double mass_factor(int32_t code) { return force_factor(code) / length_factor(code); }
double gravity_value(int32_t code) { return 9.8 * length_factor(code); }

void print_unit_system() {
  int32_t code = get_cw33();
  std::string rule = "  " + std::string(79, '-');
  std::string l3 =
      "  单  位  制: " + std::string(unit_name(code)) + "      单位转换系数:     力          长度         质量";
  std::string l4 = "  重力加速度: " + format_F(14, 2, ctx().gravity) + std::string(17, ' ') +
                   factor_field(1.0 / force_factor(code)) + factor_field(1.0 / length_factor(code)) +
                   factor_field(1.0 / mass_factor(code));
  for (int u : {kScreen, kPrintUnit}) {
    put_line(u, "");
    put_line(u, rule);
    put_line(u, l3);
    put_line(u, l4);
    put_line(u, rule);
  }
}

const std::array<double, 4>& unit_values() { return ctx().unit_values; }
double gravity() { return ctx().gravity; }
double frtl() { return ctx().frtl; }
int32_t screen_echo_switch() { return ctx().echo_switch; }
int32_t print_switch() { return ctx().print_switch; }

}  // namespace alib
