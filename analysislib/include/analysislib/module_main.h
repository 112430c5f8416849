// analysislib/module_main: the main program of every analysis module and the command-line switches.
//
// Usage (a module's main.cpp):
//     #include <analysislib/module_main.h>
//     #include <analysislib/drivers.h>
//     int main(int argc, char** argv) { return alib::module_main(argc, argv, lanczos_driver); }        // solver
//     int main(int argc, char** argv) { return alib::force_module_main(argc, argv, run_shell_forces); } // recovery
// The main program takes the job name (first argument starting with a letter or digit, upper-cased,
// at most 8 characters) and switches ("/C" Chinese messages, "/M:n" n*262144 words, "/K:n" n*256
// words, else control word 6), reads NAME.SYS (or SYSTEM without a job name) and the SYSTEM segment,
// obtains the work array (solver variant: the memory pool; recovery variant: zeroed words passed to
// the driver), runs the driver, appends "Time for running =" to the run record and returns the exit
// status: 0, 1 after a final warning, 2/3 after a stop. Every count of the record read is held against
// the job files before the work array is obtained (RecordCheck). A driver stops the run by a level-2/3 coded
// message (RunStop), never by exit().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace alib {

using SolverDriver = std::function<void()>;
using ForceDriver = std::function<void(int32_t* work, int32_t words)>;

// The check of the job record's counts that the main program runs right after reading the record,
// before anything is sized (job_counts.h): the program's name and its code for a count out of range.
struct RecordCheck {
  std::string_view program;
  std::string_view code = "LIB-12";
};

int module_main(int argc, char** argv, const SolverDriver& driver, const RecordCheck& check = {});
int force_module_main(int argc, char** argv, const ForceDriver& driver, const RecordCheck& check = {});
// The main program of the analysis core, the program that makes a job's system record instead of
// reading it: the run starts from an empty record that carries the job name (command line, else the
// record in SYSTEM), opens the data file and reads its SYSTEM segment; "/M:" and "/K:" set control
// word 6 as in every module, and no work array is allocated (the driver owns its memory). Argument
// checks, the timing line and the exit status are those of every module.
int record_module_main(int argc, char** argv, const SolverDriver& driver);

// 1 when an argument, upper-cased, equals text exactly ("/R"); else 0.
int has_switch(std::string_view text);
// The integer after prefix ("/LOAD:") of the first argument giving a non-zero value; 0 when none.
// A value that is not an integer stops the run (level 2).
int switch_value(std::string_view prefix);
// In place, the first count bytes 'a'..'z' to upper case (other bytes, GBK included, untouched).
void upper_case(char* text, int count);
std::string upper_case(std::string_view text);

// Largest work array the switches may ask for, in words.
inline constexpr int64_t kMaxWorkWords = 2147483646;

}  // namespace alib
