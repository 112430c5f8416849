// recovery/programs/beamforce: internal forces of the beam-columns (FRAME group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "member/frame_forces.h"

// Runs the frame member recovery for the kind Frame on the work array; main hands this function to
// force_module_main with the module's name.
void run_frame_forces(int32_t* work, int32_t words) {
  kavel::recovery::run_frame_member_forces(kavel::recovery::FrameKind::Frame, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_frame_forces, {"BEAMFORCE", "FORCE-13"});
}
