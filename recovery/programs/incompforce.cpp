// recovery/programs/incompforce: stresses of the 16-node incompatible solids (S16E group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "solid/solid_forces.h"

void run_solid_stresses(int32_t* work, int32_t words) {
  kavel::recovery::run_solid_forces(kavel::recovery::SolidKind::Incompatible16, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_solid_stresses, {"INCOMPFORCE", "FORCE-13"});
}
