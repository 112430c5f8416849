// recovery/programs/flatstress: stresses of the plane and axisymmetric elements (PLANE group)
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

#include "solid/plane_stresses.h"

void run_plane_stresses(int32_t* work, int32_t words) { kavel::recovery::run_plane_stresses(work, words); }

int main(int argc, char** argv) {
  return alib::force_module_main(argc, argv, run_plane_stresses, {"FLATSTRESS", "FORCE-13"});
}
