// krylmodes: natural modes by the block Lanczos method.
#include <analysislib/module_main.h>

#include "krylmodes/lanczos.h"

int main(int argc, char** argv) {
  return alib::module_main(argc, argv, kavel::lanczos::lanczos_driver, {"KRYLMODES", "EIGEN-27"});
}
