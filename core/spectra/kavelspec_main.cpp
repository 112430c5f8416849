// kavelspec: the response-spectrum phase of the analysis core.  Usage: kavelspec JOB [/C] [/M:n]
// Runs after the eigen module through the service library's main program (NAME.SYS read at the start,
// written back at the end); exit status 0, 1 after a warning, 2 or 3 after a stop.
#include <analysislib/module_main.h>

#include "spectra/spectra_run.h"

int main(int argc, char** argv) {
  return alib::module_main(argc, argv, kspec::spectra_driver, {"KAVELSPEC", "CORE-72"});
}
