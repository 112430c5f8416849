// recovery/programs/linkforce: spring forces (SPRING group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "member/small_members.h"

// Runs the link member recovery for the kind Spring; main hands this function to
// force_module_main, which supplies the work array.
void run_link_forces(int32_t* work, int32_t words) {
  kavel::recovery::run_link_member_forces(kavel::recovery::LinkKind::Spring, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_link_forces, {"LINKFORCE", "FORCE-13"});
}
