// analysislib/system_record: the job system record (SYSTEM and NAME.SYS) and its control words.
//
// Usage: the main program reads the record before the driver runs; a driver reads fields directly
//     const alib::JobRecord& r = alib::job_record();   int32_t neq = r.int5;
// and control words only through their accessors (alib::get_cw41(), alib::set_cw54(n)); at the end of its
// work it calls alib::write_system_files(). Recovery programs check their element group first:
//     int32_t count; alib::check_element_attached(14, "SHELL", count);
//
// On-disk layout: one unformatted record of 928 data bytes, file 936 bytes (offsets from file start):
//   0 count 928 | 4 name[12] | 16 group words 55x4 | 236 group counts 55xint32 | 456 group types 55xint32 |
//   676 int1..int7 (684 nodes, 688 groups, 692 equations, 696 solve length, 700 modes) |
//   704 control block 55xint32 (word k at 704+4(k-1)) | 924 trailer1 | 928 trailer2 | 932 count 928.
// Name field: characters 1-10 the job name blank-padded, 11 the character of code (length + 2), 12 the
// drive letter. All integers little-endian.
//
// Programs outside a run (the result reader, the process manager) read a job's record with
// read_job_record_file and take the same fields; nothing else spells out the offsets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace alib {

inline constexpr int kGroups = 55;
inline constexpr int kControlWords = 55;
inline constexpr int kJobRecordBytes = 928;

struct JobRecord {
  std::array<char, 12> name{};
  std::array<std::array<char, 4>, kGroups> group_words{};
  std::array<int32_t, kGroups> group_counts{};  // a group exists in the run when its count is >= 1
  std::array<int32_t, kGroups> group_types{};   // element type number of each group
  int32_t int1 = 0;                             // carried unchanged
  int32_t int2 = 0;                             // static load cases
  int32_t int3 = 0;                             // nodes
  int32_t int4 = 0;                             // element groups in use
  int32_t int5 = 0;                             // equations
  int32_t int6 = 0;                             // solve length (equations covered by the diagonal scaling)
  int32_t int7 = 0;                             // modes of the last eigen run
  std::array<int32_t, kControlWords> cw{};      // use the accessors; cw[k-1] is word k
  int32_t trailer1 = 0;                         // nodes the post-processor creates (0: all)
  int32_t trailer2 = 0;

  // Control word k (1..55) of a record read outside the run; a run uses the accessors below.
  int32_t control_word(int k) const { return cw[static_cast<size_t>(k - 1)]; }
};

// The record of the run (filled by the readers).
JobRecord& job_record();

// 928 data bytes <-> record (the one field list both directions use).
std::array<unsigned char, kJobRecordBytes> encode_job_record(const JobRecord& r);
JobRecord decode_job_record(const unsigned char* data928);

// The record of the job file at path (NAME.SYS or SYSTEM), for programs outside a run: false, and r
// untouched, when the file cannot be opened or its first record is not framed as 928 bytes. No message.
bool read_job_record_file(const std::string& path, JobRecord& r);

// Read SYSTEM / NAME.SYS (then open the data file and read its SYSTEM segment). Failures stop the run:
// LIB-20/LIB-08 for SYSTEM, LIB-14/LIB-09 for NAME.SYS.
void read_system_file();
void read_name_sys();
// Write NAME.SYS then SYSTEM (LIB-13/LIB-19 on open, LIB-04 on a failed write); NAME.SYS alone (LIB-05).
void write_system_files();
void write_name_sys();

// Count of the first group of this element type with count >= 1; FORCE-01 (level 2) when none.
void check_element_attached(int32_t type, std::string_view kind, int32_t& count);

// Control-word accessors (the 37 words that have them).
int32_t get_cw01();
void set_cw01(int32_t v);
int32_t get_cw02();
void set_cw02(int32_t v);
int32_t get_cw03();
void set_cw03(int32_t v);
int32_t get_cw04();
void set_cw04(int32_t v);
int32_t get_cw05();
void set_cw05(int32_t v);
int32_t get_cw06();
void set_cw06(int32_t v);
int32_t get_cw07();
void set_cw07(int32_t v);
int32_t get_cw08();
void set_cw08(int32_t v);
int32_t get_cw09();
void set_cw09(int32_t v);
int32_t get_cw10();
void set_cw10(int32_t v);
int32_t get_cw11();
void set_cw11(int32_t v);
int32_t get_cw12();
void set_cw12(int32_t v);
int32_t get_cw13();
void set_cw13(int32_t v);
int32_t get_cw14();
void set_cw14(int32_t v);
int32_t get_cw23();
void set_cw23(int32_t v);
int32_t get_cw24();
void set_cw24(int32_t v);
int32_t get_cw25();
void set_cw25(int32_t v);
int32_t get_cw26();
void set_cw26(int32_t v);
int32_t get_cw30();
void set_cw30(int32_t v);
int32_t get_cw31();
void set_cw31(int32_t v);
int32_t get_cw33();
void set_cw33(int32_t v);
int32_t get_cw35();
void set_cw35(int32_t v);
int32_t get_cw36();
void set_cw36(int32_t v);
int32_t get_cw37();
void set_cw37(int32_t v);
int32_t get_cw41();
void set_cw41(int32_t v);
int32_t get_cw42();
void set_cw42(int32_t v);
int32_t get_cw43();
void set_cw43(int32_t v);
int32_t get_cw44();
void set_cw44(int32_t v);
int32_t get_cw45();
void set_cw45(int32_t v);
int32_t get_cw46();
void set_cw46(int32_t v);
int32_t get_cw47();
void set_cw47(int32_t v);
int32_t get_cw48();
void set_cw48(int32_t v);
int32_t get_cw49();
void set_cw49(int32_t v);
int32_t get_cw50();
void set_cw50(int32_t v);
int32_t get_cw51();
void set_cw51(int32_t v);
int32_t get_cw54();
void set_cw54(int32_t v);
int32_t get_cw55();
void set_cw55(int32_t v);

}  // namespace alib
