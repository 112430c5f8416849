// analysislib/context: the run context behind the library's routines (internal).
#pragma once

#include <analysislib/run_context.h>
#include <analysislib/segment_reader.h>
#include <analysislib/system_record.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace alib {

// One numbered I/O unit.
struct Unit {
  enum class Kind { Sequential, Direct, TextIn, TextOut, Null, Console };
  Kind kind = Kind::Null;
  std::FILE* fp = nullptr;
  std::string path;         // file on disk ("" for null and console)
  int32_t recl = 0;         // direct access: record length in 4-byte words
  int64_t pos = 0;          // sequential: byte position of the next record
  int64_t size = 0;         // sequential: file size
  int64_t last_start = -1;  // sequential: start of the record just read or written
  // Where the stdio stream stands and whether it last read ('r') or wrote ('w'); 0 when unknown.
  // Lets consecutive records go through the buffer without a seek (a seek flushes it).
  int64_t io_pos = -1;
  char io_dir = 0;
  // stdio buffer of a sequential unit; freed only after its stream is closed
  std::shared_ptr<char[]> buffer;
};

// Pool table row of a named array.
struct PoolRow {
  std::array<char, 6> name{};
  std::array<char, 2> group{};
  int32_t point = 0;
  int32_t dim1 = 0, dim2 = 0, dim3 = 0;
  int32_t type = 0;
  int32_t mdir = 0;
};

// The work array starts all zero. The zeros come from the allocator (fresh pages from the system are
// zero already), so a large array costs only the pages a run actually touches; a large one is mapped
// on huge pages (see reset).
struct WorkArray {
  int32_t* words = nullptr;  // 64-byte aligned; word p is words[p-1]
  int64_t n = 0;
  WorkArray() = default;
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  ~WorkArray();
  void reset(int64_t count);  // throws std::bad_alloc on failure

 private:
  void release();
  void* block_ = nullptr;  // the allocation words lies in
  size_t mapped_ = 0;      // bytes of block_ when it is a mapping of its own, else 0 (from calloc)
};

struct Pool {
  WorkArray work;
  int32_t n = 0;              // pool total
  int32_t low = 1;            // first free word at the low end
  int32_t high = 1;           // word just above the free stretch
  std::vector<PoolRow> rows;  // at most 100
  // Words in [clean_low, clean_high) have held no array and no scratch since the allocation: they are
  // the allocator's zeros still. The marks only close in; a deleted array's words stay outside.
  int32_t clean_low = 1, clean_high = 1;
};

// The run's data-file reader: the grammar's reader on unit 15 and the current logical line.
struct Reader {
  DataFileReader file;
  DataLine line;
  // Line numbers of the comment lines shown on the screen: a program that reads a segment twice (the
  // steel check reads SFRAME in several passes) shows each comment once.
  std::set<int32_t> comments_shown;
};

struct RunContext {
  std::vector<std::string> args;
  int language = 0;
  int last_level = 0;
  std::string program = std::string(8, ' ');
  JobRecord job;
  std::string file_name = std::string(14, ' ');
  std::map<int, Unit> units;
  // The first file whose writing failed (a full disk, a lost device): the run cannot end well with it.
  std::string failed_write;
  std::vector<unsigned char> record_scratch;  // gathering buffer of write_records
  Pool pool;
  Reader reader;
  // SYSTEM segment
  std::array<double, 4> unit_values{};
  double gravity = 9.8;
  int32_t echo_switch = 1;
  int32_t print_switch = 0;
  double frtl = 8.0;
  // print selection
  std::vector<int32_t> print_nodes;
  std::vector<int> print_dirs;

  RunContext();
  ~RunContext();
};

RunContext& ctx();

// The stdio stream of an open text unit (nullptr when the unit is not an open file).
std::FILE* unit_stream(int unit);

// Local date and time as "yy-mm-dd" and "hh:mm:ss" (two digits each, year modulo 100).
void local_date_time(std::string& date, std::string& time);

// Name field helpers: blank-padded upper-case copies.
std::string pad(std::string_view s, size_t w);
int job_name_length();

}  // namespace alib
