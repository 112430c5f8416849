// kavelcore: the analysis core program.  Usage: kavelcore JOB [/C]
// The job name is the first argument that starts with a letter or digit (upper-cased); without one the
// job named in the file SYSTEM is taken. Exit status 0, 1 after a final warning, 2 after a stop.
#include <analysislib/analysislib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core_run.h"

int main(int argc, char** argv) {
  alib::set_arguments(argc, argv);
  try {
    alib::set_language(alib::has_switch("/C"));
    std::string name;
    for (int i = 1; i < argc && name.empty(); ++i) {
      const unsigned char c = static_cast<unsigned char>(argv[i][0]);
      if (std::isalnum(c)) name = alib::upper_case(argv[i]);
    }
    if (name.empty()) {
      // The job of the file SYSTEM: characters 1-10 of its name field.
      std::ifstream in("SYSTEM", std::ios::binary);
      char buf[16] = {};
      if (in.read(buf, 16)) name = std::string(buf + 4, 10);
      while (!name.empty() && name.back() == ' ') name.pop_back();
    }
    if (name.empty() || name.size() > 8)
      alib::lib_error_screen(2, "LIB-02", "Job name missing or longer than 8 characters",
                             "工程名缺少或超过8个字符");
    char cwd[4096];
    alib::set_job_name(name, ::getcwd(cwd, sizeof cwd) ? cwd[0] : 'C');
    kcore::run_core();
  } catch (const alib::RunStop& s) {
    alib::flush_units();
    alib::close_all_units();
    return s.status;
  }
  const int status = alib::last_message_level() == 1 ? 1 : 0;
  alib::flush_units();
  alib::close_all_units();
  return status;
}
