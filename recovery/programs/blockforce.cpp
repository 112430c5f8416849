// recovery/programs/blockforce: face stresses of the 8-node bricks (THREED group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "solid/solid_forces.h"

void run_solid_stresses(int32_t* work, int32_t words) { kavel::recovery::run_brick_forces(work, words); }

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_solid_stresses, {"BLOCKFORCE", "FORCE-13"});
}
