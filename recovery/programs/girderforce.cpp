// recovery/programs/girderforce: internal forces of the steel frames (SFRAME group), input of the steel check
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "member/frame_forces.h"

void run_frame_forces(int32_t* work, int32_t words) {
  kavel::recovery::run_frame_member_forces(kavel::recovery::FrameKind::SteelFrame, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_frame_forces, {"GIRDERFORCE", "FORCE-13"});
}
