// analysislib/unit_system: the SYSTEM data segment and unit-system factors.
//
// A factor is the number of job units in one kN (force), one metre (length) or one tonne (mass); gravity
// is in job length units per s^2. Codes: 0 kN-m-t, 1 kN-cm-100t, 2 N-m-kg, 3 mN-mm-kg, 4 N-mm-t,
// -1 user-defined (F2 = user force unit in kN, F3 = user length unit in m).
// Usage in a recovery program:
//     int32_t code = alib::get_cw33();
//     double to_job_force = alib::force_factor(code);     // kN -> job force units
//     alib::print_unit_system();                          // block at the head of the report
// read_system_segment runs inside the job-record readers; drivers do not call it.
#pragma once

#include <array>
#include <cstdint>

namespace alib {

void read_system_segment();
double force_factor(int32_t code);
double length_factor(int32_t code);
double mass_factor(int32_t code);
double gravity_value(int32_t code);
void print_unit_system();

// Values kept from the SYSTEM segment.
const std::array<double, 4>& unit_values();  // UNIT code (as read), F2, F3, fourth value
double gravity();
double frtl();                 // precision-loss threshold in decimal digits (8.0 by default)
int32_t screen_echo_switch();  // not 0: unit 16 on the null device
int32_t print_switch();        // not 0: print files go to the null device

}  // namespace alib
