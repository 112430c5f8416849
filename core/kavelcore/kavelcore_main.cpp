// kavelcore: the analysis core program.  Usage: kavelcore JOB [/C] [/M:n] [/K:n]
// Starts through the service library's main program like every module: the job name is the first
// argument that starts with a letter or digit (upper-cased, at most 8 characters), else the job named in
// the file SYSTEM; the run ends with the timing line and exit status 0, 1 after a final warning, 2 or 3
// after a stop. The core makes the job system record, so the main program does not read NAME.SYS.
#include <analysislib/module_main.h>

#include "kavelcore/core_run.h"

int main(int argc, char** argv) { return alib::record_module_main(argc, argv, kcore::run_core); }
