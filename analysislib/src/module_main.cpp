// analysislib/module_main: command line, job record, work array, driver, timing line, exit status.
#include <analysislib/module_main.h>

#include <analysislib/format.h>
#include <analysislib/job_counts.h>
#include <analysislib/job_files.h>
#include <analysislib/job_lock.h>
#include <analysislib/job_name.h>
#include <analysislib/memory_pool.h>
#include <analysislib/messages.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include "analysislib/src/context.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace alib {

namespace {

constexpr size_t kArgumentChars = 20;  // an argument is examined in its first 20 characters

// Process CPU time, user plus system, in seconds.
double cpu_seconds() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

void refuse(std::string_view code, const std::string& en, const std::string& zh) { lib_error_screen(2, code, en, zh); }

// Step 3 of the main program: the job name is the first argument starting with a letter or digit,
// upper-cased, and must keep the job-name rule (job_name.h). Over-long arguments and names that break
// the rule are refused before anything is opened. When no argument starts with a letter or digit, an
// argument that is not a switch (every switch begins with "/") was meant as a job name: it is refused
// rather than the job of the SYSTEM file being run in its place.
bool take_job_name() {
  for (const std::string& a : ctx().args) {
    if (a.size() > kArgumentChars)
      refuse("LIB-01", "Command Line Argument Longer Than 20 Characters: " + a, "命令行参数超过20个字符: " + a);
  }
  const std::string* stray = nullptr;
  for (const std::string& a : ctx().args) {
    if (!stray && (a.empty() || a[0] != '/')) stray = &a;
    if (a.empty()) continue;
    std::string u = upper_case(a);
    unsigned char c = static_cast<unsigned char>(u[0]);
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) continue;
    if (const JobNameFault f = check_job_name(u); f != JobNameFault::none) {
      const JobNameMessage m = job_name_message(f, u);
      refuse(m.code, m.en, m.zh);
    }
    // The record keeps a drive letter for its layout; paths here have none, so C stands in unless the
    // current directory starts with a letter.
    char drive = 'C';
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) && std::isalpha(static_cast<unsigned char>(cwd[0])))
      drive = static_cast<char>(std::toupper(static_cast<unsigned char>(cwd[0])));
    set_job_name(u, drive);
    return true;
  }
  if (stray) {
    const JobNameMessage m = job_name_message(check_job_name(*stray), *stray);
    refuse(m.code, m.en, m.zh);
  }
  return false;
}

// Step 5: the work-array size in words from "/M:" or "/K:", computed in 64 bits and capped.
int32_t work_size() {
  int64_t size = int64_t(switch_value("/M:")) * 262144;
  if (size == 0) size = int64_t(switch_value("/K:")) * 256;
  if (size > kMaxWorkWords) size = kMaxWorkWords;
  if (size > 0) {
    set_cw06(static_cast<int32_t>(size));
    return static_cast<int32_t>(size);
  }
  return get_cw06();
}

void timing_line(double total) {
  put_line(kRunRecordUnit, Fmt().X(31).A("Time for running =").F(10, 2, total).A(" sec.").str());
}

int finish(int status) {
  flush_units();
  close_all_units();
  // A file that lost data while closing turns a finished run into a failed one, so that nothing after
  // it in the chain works on a cut file.
  if (status < 2 && write_failed()) {
    try {
      report_write_failure();
    } catch (const RunStop& s) {
      status = s.status;
    }
  }
  if (status != 0) std::printf("%d\n", status);
  std::fflush(stdout);
  return status;
}

// One run of a job at a time in its folder: the lock the chain passed down, else the module's own for
// its run. A job that another run holds is refused before any of its files is read or written.
void hold_job(JobLock& lock) {
  const JobLock::State state = lock.take_or_join("", job_name());
  if (state == JobLock::State::busy || state == JobLock::State::unavailable) {
    const JobLockMessage m = job_lock_message(state, job_name());
    refuse(m.code, m.en, m.zh);
  }
}

// How the job system record comes to the run: read from NAME.SYS (or SYSTEM), or made by the driver.
enum class Record { Read, Made };

// The program that makes a job's record starts from an empty one that carries only the job name (from
// the command line, else from the record in SYSTEM), so that nothing of an earlier run of the job
// survives; the data file is then opened and its SYSTEM segment read as the record readers do.
void start_new_record(bool named) {
  if (!named) read_system_file();
  JobRecord fresh;
  fresh.name = ctx().job.name;
  ctx().job = fresh;
  open_data_file();
  read_system_segment();
}

template <class Run>
int main_program(int argc, char** argv, Record record, const RecordCheck& check, Run&& run) {
  RunContext& c = ctx();
  c.last_level = 0;
  set_arguments(argc, argv);
  JobLock lock;  // held to the end of the run; the kernel drops it should the process die
  try {
    c.language = has_switch("/C");
    const bool named = take_job_name();
    if (named) hold_job(lock);
    if (record == Record::Made)
      start_new_record(named);
    else if (named)
      read_name_sys();
    else
      read_system_file();
    if (!named) hold_job(lock);  // the job's name came from the SYSTEM file
    if (record == Record::Read) {
      // Named before the driver starts its run, so that a count out of range names the program.
      if (!check.program.empty()) ctx().program = pad(check.program, 8);
      check_record_counts(check.code);
    }
    int32_t size = work_size();
    run(size);
    flush_units();
    if (write_failed()) report_write_failure();
    double total = cpu_seconds();  // CPU time from the process start to the driver's return
    timing_line(total);
  } catch (const RunStop& s) {
    return finish(s.status);
  } catch (const std::exception& e) {
    // A failure that no coded message covers (memory exhausted inside a driver, a library fault) still
    // ends the run in order: reported on every open unit, status 3.
    try {
      std::string what = e.what();
      lib_error(3, "LIB-99", "Unexpected Failure: " + what, "意外故障: " + what);
    } catch (const RunStop& s) {
      return finish(s.status);
    }
  }
  return finish(c.last_level == 1 ? 1 : 0);
}

}  // namespace

int module_main(int argc, char** argv, const SolverDriver& driver, const RecordCheck& check) {
  return main_program(argc, argv, Record::Read, check, [&](int32_t size) {
    mp_allocate(size);
    driver();
  });
}

int force_module_main(int argc, char** argv, const ForceDriver& driver, const RecordCheck& check) {
  return main_program(argc, argv, Record::Read, check, [&](int32_t size) {
    WorkArray& w = ctx().pool.work;
    try {
      w.reset(size > 0 ? size : 0);
    } catch (const std::bad_alloc&) {
      lib_error_screen(3, "CPOINT", "ALLOCATING OF MAIN MEMORY SPACE FAILED!",
                       "ALLOCATING OF MAIN MEMORY SPACE FAILED!");
    }
    // the work array comes zeroed from its allocation (see WorkArray): no pass over it here
    driver(w.words, size > 0 ? size : 0);
    w.reset(0);
  });
}

int record_module_main(int argc, char** argv, const SolverDriver& driver) {
  return main_program(argc, argv, Record::Made, RecordCheck{}, [&](int32_t) { driver(); });
}

int has_switch(std::string_view text) {
  std::string t = upper_case(text);
  for (const std::string& a : ctx().args)
    if (upper_case(std::string_view(a).substr(0, kArgumentChars)) == t) return 1;
  return 0;
}

int switch_value(std::string_view prefix) {
  std::string p = upper_case(prefix);
  for (const std::string& raw : ctx().args) {
    std::string a = upper_case(std::string_view(raw).substr(0, kArgumentChars));
    if (a.size() <= p.size() || a.compare(0, p.size(), p) != 0) continue;
    // Free-format integer: optional blanks and sign, digits, optional trailing blanks.
    std::string_view rest = std::string_view(a).substr(p.size());
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    bool neg = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) neg = rest[i++] == '-';
    size_t d0 = i;
    int64_t v = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
      v = v * 10 + (rest[i] - '0');
      if (v > INT32_MAX) v = INT32_MAX;
      ++i;
    }
    bool digits = i > d0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (!digits || i != rest.size()) refuse("LIB-03", "Invalid Switch Value: " + raw, "无效的开关值: " + raw);
    int32_t r = static_cast<int32_t>(neg ? -v : v);
    if (r != 0) return r;
  }
  return 0;
}

void upper_case(char* text, int count) {
  for (int i = 0; i < count; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  upper_case(s.data(), static_cast<int>(s.size()));
  return s;
}

}  // namespace alib
