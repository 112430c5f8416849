// recovery/programs/tubeforce: end forces of pipe members (PIPE group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "member/small_members.h"

void run_link_forces(int32_t* work, int32_t words) {
  kavel::recovery::run_link_member_forces(kavel::recovery::LinkKind::Pipe, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_link_forces, {"TUBEFORCE", "FORCE-13"});
}
