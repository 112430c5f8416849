// recovery/programs/quadhexforce: stresses of the 4-21-node isoparametric solids (SOL21 group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "solid/solid_forces.h"

void run_solid_stresses(int32_t* work, int32_t words) {
  kavel::recovery::run_solid_forces(kavel::recovery::SolidKind::Solid21, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_solid_stresses, {"QUADHEXFORCE", "FORCE-13"});
}
