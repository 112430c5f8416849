// recovery/programs/hexaforce: stresses of the 8-node solids with rotational freedoms (SOL8R group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "solid/solid_forces.h"

void run_solid8_forces(int32_t* work, int32_t words) {
  kavel::recovery::run_solid_forces(kavel::recovery::SolidKind::Solid8, work, words);
}

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_solid8_forces, {"HEXAFORCE", "FORCE-13"});
}
