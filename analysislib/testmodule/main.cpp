// alibtestmod: a trivial module for the process tests of the main program. "/F" runs the recovery
// variant (work array passed to the driver), otherwise the solver variant (memory pool). "/W" raises a
// warning, "/E" an error, "/S" a fatal storage shortage, "/T" an exception no coded
// message covers; the print file NAME.TST records the work size.
#include <analysislib/analysislib.h>

#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace {

void body(int64_t words) {
  alib::start_run("ALIBTESTMOD", 1);
  alib::open_print_file("TST");
  alib::put_line(alib::kPrintUnit, alib::Fmt().A(" WORDS =").I(12, words).str());
  if (alib::has_switch("/W")) alib::lib_error(1, "TEST-01", "Test Warning", "测试警告");
  if (alib::has_switch("/E")) alib::lib_error(2, "TEST-02", "Test Error", "测试错误");
  if (alib::has_switch("/S")) alib::check_storage(words + 1, words);
  if (alib::has_switch("/T")) throw std::runtime_error("vector too long");
  alib::write_system_files();
}

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  for (int i = 1; i < argc; ++i) force = force || ::strcasecmp(argv[i], "/F") == 0;
  if (force) return alib::force_module_main(argc, argv, [](int32_t*, int32_t n) { body(n); });
  return alib::module_main(argc, argv, [] { body(alib::mp_total_words()); });
}
