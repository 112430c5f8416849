// recovery/framework/services: the recovery framework's calls into the service library
#include "framework/services.h"

#include <analysislib/job_files.h>
#include <analysislib/memory_pool.h>
#include <analysislib/messages.h>
#include <analysislib/run_context.h>
#include <analysislib/segment_reader.h>

namespace kavel::recovery {

void put_line(int unit, const std::string& text) { alib::put_line(unit, text); }

// Hands the level on unchanged, so whether control comes back depends on it; coded_stop is the
// variant that never returns.
void coded_message(int level, const char* code, const std::string& english, const std::string& chinese) {
  alib::lib_error(level, code, english, chinese);
}

// Levels 0 and 1 are raised to 2. Functions marked noreturn, such as cqc_read_error, end in this
// call and rely on it.
void coded_stop(int level, const char* code, const std::string& english, const std::string& chinese) {
  alib::lib_error(level < 2 ? 2 : level, code, english, chinese);
  throw alib::RunStop{level < 2 ? 2 : level};  // not reached: lib_error stops levels 2 and 3
}

void force_write_stop(const std::string& ext) {
  coded_stop(2, "FORCE-11", "Error in writing internal-force file " + ext, "写内力文件 " + ext + " 时发生错误");
}

void force_read_stop(const std::string& ext) {
  coded_stop(2, "FORCE-12", "Error in reading back internal-force file " + ext, "读内力文件 " + ext + " 时发生错误");
}

void check_storage(long long required, long long available) { alib::check_storage(required, available); }

// The flag is preset to 1, not found, and only a 0 set by the library counts as success.
bool DataLines::find_header(const char* word) {
  int32_t flag = 1;
  alib::find_header(word, flag);
  return flag == 0;
}

// Gives no result back, so readers of an optional segment, such as DELE, use find_header instead.
void DataLines::find_segment(const char* name) {
  int32_t st = 0;
  alib::find_data_segment(name, st);
}

void DataLines::read_line() { alib::read_data_line(); }

// Callers take a negative result as key absent and otherwise as the number of values given. The
// array must have room for count values, and the cast needs a 32-bit int.
int DataLines::ints(const char* key, int* values, int count) {
  int32_t st = -1;
  alib::get_int_values(key, reinterpret_cast<int32_t*>(values), count, st);
  return st;
}

// Same convention as ints; parse_time_term relies on the negative result to go on from one key to
// the next.
int DataLines::reals(const char* key, double* values, int count) {
  int32_t st = -1;
  alib::get_real_values(key, values, count, st);
  return st;
}

}  // namespace kavel::recovery
