// recovery/member/rein_data: design parameters and member data of the reinforcement file NAME.RN
#pragma once

#include <analysislib/result_files.h>

namespace kavel::recovery {

// Parameters of the REIN segment, in the job's units (defaults scaled by the unit system): the head
// record of NAME.RN.
using ReinParameters = alib::ReinDesignRecord;

// Member reinforcement keys of a member line; they keep their values from line to line.
struct ReinMember {
  double I[4] = {1.0, 1.0, 1.0, 1.0};
  int V = 1;
  double X = 1.0, Y = 1.0;
  double thkt = 0, thkc = 0;
  void defaults(double length_factor) {
    *this = ReinMember{};
    thkt = thkc = 0.035 * length_factor;
  }
  void read_keys();  // from the current member line
};

constexpr int RN_UNIT = 3;

// Reads the first line of the REIN segment (the data file stands after its header), echoes the
// values on the screen and the print file, and writes the header record of NAME.RN (open on RN_UNIT).
ReinParameters read_rein_options(int unit_code);

// Member record of NAME.RN.
void write_rein_member(const ReinMember& m, double a, double b, double single, const double six[6], double clear);
void write_rein_type(int type_code);

}  // namespace kavel::recovery
