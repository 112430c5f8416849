// recovery/programs/warpforce: end forces of the thin-walled frames (CFRAME group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "member/small_members.h"

void run_frame_forces(int32_t* work, int32_t words) { kavel::recovery::run_warp_member_forces(work, words); }

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_frame_forces, {"WARPFORCE", "FORCE-13"});
}
