// subspmodes: natural modes by blocked subspace iteration.
#include <analysislib/module_main.h>

#include "subspmodes/subspace.h"

int main(int argc, char** argv) {
  return alib::module_main(argc, argv, kavel::subspace::subspace_driver, {"SUBSPMODES", "EIGEN-27"});
}
