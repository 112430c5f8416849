// recovery/programs/plateforce: membrane stresses, moments and shears of the plates and shells (SHELL group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "shell/shell_forces.h"

void run_plate_forces(int32_t* work, int32_t words) { kavel::recovery::run_shell_forces(work, words); }

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_plate_forces, {"PLATEFORCE", "FORCE-13"});
}
