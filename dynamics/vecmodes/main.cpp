// vecmodes: natural modes by load-dependent Ritz vectors.
#include <analysislib/module_main.h>

#include "vecmodes/ritz.h"

int main(int argc, char** argv) {
  return alib::module_main(argc, argv, kavel::ritz::ritz_driver, {"VECMODES", "EIGEN-27"});
}
