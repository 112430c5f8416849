// analysislib/run_context: the state of one module run, and the stop that ends it.
//
// Usage. A module never builds a context itself: module_main / force_module_main create one for the run
// and every routine of the library works on it. Tests that call library routines in-process open a
// fresh run with
//     alib::RunScope run;                 // new, empty run state; the previous one comes back at scope exit
//     alib::set_job_name("FRAME1");       // job files are then FRAME1.<ext> in the current directory
// and catch the stop of a level-2/3 message with
//     try { ... } catch (const alib::RunStop& s) { EXPECT_EQ(s.status, 2); }
// RunStop deliberately does not derive from std::exception: only the main program (and tests) catch it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace alib {

// Thrown by a coded message of level 2 or 3 (and by the orderly stops of the main program); carries the
// exit status the process ends with. Units are closed by the main program, not by the thrower.
struct RunStop {
  int status;
};

struct RunContext;  // defined in the library's sources; one per module run

// The run every library routine works on.
RunContext& run_context();

// A fresh run state for the lifetime of the scope (all units closed, pool empty, language English,
// last message level 0, FRTL 8.0, program name blank). Units still open at scope exit are closed and kept.
class RunScope {
 public:
  RunScope();
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunContext* previous_;
  RunContext* own_;
};

// Command-line arguments as the switch routines see them (module_main sets them; tests may too).
void set_arguments(int argc, const char* const* argv);

// Job name (upper-cased, at most 8 characters for files with an extension) and drive letter of the job
// record; builds characters 11 and 12 of the 12-character name field as the job record keeps them.
void set_job_name(std::string_view name, char drive = 'C');
// The job name, its significant characters only (no padding).
std::string job_name();

// Language of coded messages: 0 English, 1 Chinese ("/C").
int language();
void set_language(int flag);

// Threads the run's parallel work (element forming, factorization) uses: the environment variable
// KAVEL_THREADS when it holds a positive count (at most 1024), else the cores the process may run on.
int run_threads();

// Runs work() on the calling thread and on up to threads-1 more, and returns when every one has
// returned. Threads the system refuses to start are done without: the ones running share the work.
template <typename F>
void on_threads(int threads, F&& work) {
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (auto& th : pool) th.join();
}

}  // namespace alib
