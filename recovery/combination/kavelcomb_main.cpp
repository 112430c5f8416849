// kavelcomb: the combination phase of the analysis core.  Usage: kavelcomb JOB [/C] [/M:n]
// Runs after the eigen, response-spectrum and step modules through the service library's main program
// (NAME.SYS read at the start, written back at the end); exit status 0, 1 after a warning, 2 or 3 after
// a stop.
#include <analysislib/module_main.h>

#include "combination/combination_run.h"

int main(int argc, char** argv) {
  return alib::module_main(argc, argv, kcomb::combination_driver, {"KAVELCOMB", "CORE-72"});
}
