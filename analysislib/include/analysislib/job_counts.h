// analysislib/job_counts: counts read from job files, checked before they size anything.
//
// A count in a job file (the job system record NAME.SYS, a file's own header) sizes arrays and enters
// integer arithmetic. A damaged or foreign file can carry any 32-bit value there: 2^31 - 1 nodes asks
// for tens of gigabytes, and sums of such counts wrap around in 32 bits. Every count is therefore held
// against what the files it describes can hold and against 64-bit arithmetic before it is used; one
// out of range stops the reading program with its own code at level 2, never with an allocation
// failure.
//
// Usage:
//     alib::check_record_counts("EIGEN-27");     // the main program: every count of the job record
//     const int32_t n = alib::checked_count("FORCE-13", "Elements In NAME.T3", value, 0, holds);
//     const int64_t w = alib::checked_total("EIGEN-27", "Work Words", {2 * n, b * n}, limit);
//
// Bounds of the job record (each applies when its file exists; programs run before a file is written
// find it missing and take the plain range). Counts up to 2^16 pass the files' bounds: they size nothing
// that could fail, and the reader of a file shorter than they ask reports it with its own message.
//   nodes (int3)            NAME.XYZ (3 reals a node) and NAME.ID (7 integers a node) after the arrays'
//                           28 bytes of heading and framing
//   equations (int5)        at most 6 a node; NAME.MAS (one real an equation)
//   solve length (int6)     at most the equations
//   static load cases (int2) records of (equations + 1) reals in NAME.DIS, when the static results count
//                           (the force programs and the combination phase hold it exactly, small counts
//                           too: their combination tables are sized by it)
//   modes (int7)            records of NAME.VEC
//   element groups (int4)   at most 55; each group's element count: bytes of its element file NAME.T<type>
//                           (every element takes a framed record of at least 8 bytes)
//   earthquake directions d and their modes m (words 7, 8): NAME.CQC, 8 + 4 m + 8 m d + 8 m^2 bytes and
//                           its framing; no directions without modes
//   output points (words 10, 12): records of the step response file NAME.RES, NAME.VEL or NAME.ACC
//   solver words 42 to 50, when word 41 records a stiffness: NAME.IAX (its four records), NAME.NZP
//                           (W49 + W50 records of W44 integers), NAME.KX (W47 records of W45 integers and
//                           W46 reals, W47 + W48 once factored)
//   rigid-body count (54) and mass terms (55): at most the equations
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace alib {

// The largest count a job file may give: sizes of 32-bit words stay below 2^31 with room for the
// sentinels and the +1 of one-based tables.
inline constexpr int64_t kMaxCount = 2147483647 - 64;

// Counts this small size nothing that could fail: a file shorter than such a count asks is left to the
// reader of the file, which reports it with its own message (a short element file, a missing load
// case). The files' bounds stop the counts that would size gigabytes.
inline constexpr int64_t kSmallCount = int64_t{1} << 16;

// Bytes of job file NAME.<ext> (found as every job file is, case-insensitively); -1 when it is missing.
int64_t job_file_bytes(std::string_view ext);

// Items of `each` bytes that NAME.<ext> holds after `fixed` bytes: the largest count the file can
// describe; -1 when the file is missing (no bound).
int64_t job_file_items(std::string_view ext, int64_t each, int64_t fixed = 0);

// The coded stop of a count out of range: "<what> = <value> In The Job Files Is Out Of Range (lo To hi)",
// level 2, with the reading program's code.
[[noreturn]] void count_out_of_range(std::string_view code, std::string_view what, int64_t value, int64_t lo,
                                     int64_t hi);

// value when lo <= value <= hi (hi capped at kMaxCount), else the coded stop.
int32_t checked_count(std::string_view code, std::string_view what, int64_t value, int64_t lo, int64_t hi);

// The sum of the terms (each a product already formed in 64 bits of checked counts) when it lies in
// 0..hi, else the coded stop naming what.
int64_t checked_total(std::string_view code, std::string_view what, std::initializer_list<int64_t> terms,
                      int64_t hi = kMaxCount);

// Every count of the run's job record against the bounds above; the first one out of range stops the
// run with code (on the screen alone when the print file is not open yet). The main program calls it
// right after the record is read, before anything is sized.
void check_record_counts(std::string_view code);

}  // namespace alib
