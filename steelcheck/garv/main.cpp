// garv: the steel member check program.
#include <analysislib/drivers.h>
#include <analysislib/module_main.h>

int main(int argc, char** argv) { return alib::force_module_main(argc, argv, run_steel_check, {"GARV", "GARV-11"}); }
