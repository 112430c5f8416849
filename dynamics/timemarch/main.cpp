// timemarch: step-by-step dynamic response of the job.
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

int main(int argc, char** argv) { return alib::module_main(argc, argv, step_driver, {"TIMEMARCH", "STEP-11"}); }
