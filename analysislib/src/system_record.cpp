// analysislib/system_record: reading and writing the job system record, control-word accessors and the
// element-group check.
#include <analysislib/system_record.h>

#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/unit_system.h>

#include "analysislib/src/context.h"

#include <cstdio>
#include <cstring>

namespace alib {

namespace {

// The one field list of the record: f(bytes, size) is called for every field in file order.
template <class R, class F>
void fields(R& r, F&& f) {
  // The order and sizes here are the file layout. Encoding and decoding both walk this list, so
  // moving, adding or resizing a field changes both together and makes files written before
  // unreadable. The sizes must add up to kJobRecordBytes, because neither walk checks its offset
  // against the buffer.
  f(r.name.data(), 12);
  for (auto& w : r.group_words) f(w.data(), 4);
  for (auto& v : r.group_counts) f(&v, 4);
  for (auto& v : r.group_types) f(&v, 4);
  f(&r.int1, 4);
  f(&r.int2, 4);
  f(&r.int3, 4);
  f(&r.int4, 4);
  f(&r.int5, 4);
  f(&r.int6, 4);
  f(&r.int7, 4);
  for (auto& v : r.cw) f(&v, 4);
  f(&r.trailer1, 4);
  f(&r.trailer2, 4);
}

// Little-endian copies of one field (integers are 4 bytes; character fields are bytes as they are).
void store(unsigned char* out, const void* p, size_t n) {
  if (n == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    // Shifting the value, instead of copying its memory, fixes the byte order whatever the host
    // uses: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
  } else {
    std::memcpy(out, p, n);
  }
}

// The inverse of store: it must choose its branch by the same size test, or a field would not
// survive a write and a read.
void load(void* p, const unsigned char* in, size_t n) {
  if (n == 4) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    // Copied through memcpy because the target is known only as a void pointer; a signed field
    // gets its bit pattern back unchanged, negative values included.
    std::memcpy(p, &v, 4);
  } else {
    std::memcpy(p, in, n);
  }
}

bool write_to_unit(int unit) {
  auto bytes = encode_job_record(ctx().job);
  return write_record_pieces(unit, {Piece{bytes.data(), bytes.size()}});
}

// Reads into a local buffer and decodes only after the whole read succeeded, so on false r keeps
// what it held.
bool read_from_unit(int unit, JobRecord& r) {
  std::array<unsigned char, kJobRecordBytes> bytes{};
  if (!read_record_pieces(unit, {MutPiece{bytes.data(), bytes.size()}})) return false;
  r = decode_job_record(bytes.data());
  return true;
}

// Runs once the loaded record is in the run context, because read_system_segment stores the unit
// code of the data file into that record. Called earlier, that code would be overwritten by the
// loaded one.
void after_read() {
  close_unit(kJobUnit);
  open_data_file();
  read_system_segment();
}

}  // namespace

// Hands out the run's own record, not a copy: a change made through the reference is seen at once
// by the control-word accessors and goes into the next file written.
JobRecord& job_record() { return ctx().job; }

// The running offset places each field directly after the one before, with no padding, so the
// layout does not depend on how the compiler arranges the struct.
std::array<unsigned char, kJobRecordBytes> encode_job_record(const JobRecord& r) {
  std::array<unsigned char, kJobRecordBytes> out{};
  size_t at = 0;
  fields(r, [&](const void* p, size_t n) {
    store(out.data() + at, p, n);
    at += n;
  });
  return out;
}

// The caller must supply at least kJobRecordBytes readable bytes; the length is not passed and
// cannot be tested here.
JobRecord decode_job_record(const unsigned char* data) {
  JobRecord r;
  size_t at = 0;
  fields(r, [&](void* p, size_t n) {
    load(p, data + at, n);
    at += n;
  });
  return r;
}

// Reads a record from a path with plain stdio, leaving the job unit and the run's record alone.
// The file holds a 4-byte length, the record, and the same length again; r is assigned only when
// all three parts agree.
bool read_job_record_file(const std::string& path, JobRecord& r) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  unsigned char head[4], tail[4];
  std::array<unsigned char, kJobRecordBytes> bytes{};
  // The reads are chained by &&, so they happen in file order and stop at the first short one.
  const bool ok = std::fread(head, 1, 4, fp) == 4 && std::fread(bytes.data(), 1, bytes.size(), fp) == bytes.size() &&
                  std::fread(tail, 1, 4, fp) == 4;
  // Closed before the result is judged, so that no return below leaves the file open.
  std::fclose(fp);
  // Lengths are little-endian: bytes 2C 01 00 00 give 44 + 1 * 256 = 300.
  auto count = [](const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  };
  if (!ok || count(head) != kJobRecordBytes || count(tail) != kJobRecordBytes) return false;
  r = decode_job_record(bytes.data());
  return true;
}

// Loads the record from the SYSTEM file into the run, then reopens the data file and reads its
// SYSTEM segment. The record is taken into a local first, so the run's own is still intact when a
// failed read is reported.
void read_system_file() {
  open_system_file(kJobUnit, "SYSTEM", 2);
  JobRecord r;
  if (!read_from_unit(kJobUnit, r)) {
    close_unit(kJobUnit);
    lib_error_screen(2, "LIB-08", "SYSTEM File Not Ready For Reading", "不正确的 SYSTEM 文件");
  }
  ctx().job = r;
  after_read();
}

// Same sequence as read_system_file, but from the job's own SYS file and with its own message
// code.
void read_name_sys() {
  open_job_file(kJobUnit, "SYS", 2);
  JobRecord r;
  if (!read_from_unit(kJobUnit, r)) {
    close_unit(kJobUnit);
    lib_error_screen(2, "LIB-09", "NAME.SYS File Not Ready For Reading", "不正确的 NAME.SYS 文件");
  }
  ctx().job = r;
  after_read();
}

// Both files get the same record through the same unit, which is why the first is closed before
// the second is opened. If the job's SYS file fails, SYSTEM is not opened at all, and one message
// covers either failure.
void write_system_files() {
  open_job_file(kJobUnit, "SYS", 1);
  bool ok = write_to_unit(kJobUnit);
  close_unit(kJobUnit);
  if (ok) {
    open_system_file(kJobUnit, "SYSTEM", 1);
    ok = write_to_unit(kJobUnit);
    close_unit(kJobUnit);
  }
  if (!ok) lib_error_screen(2, "LIB-04", "Can Not Write SYSTEM File To Disk", "不能写磁盘文件 SYSTEM");
}

// Updates the job's own SYS file only; SYSTEM keeps the record it had.
void write_name_sys() {
  open_job_file(kJobUnit, "SYS", 1);
  bool ok = write_to_unit(kJobUnit);
  close_unit(kJobUnit);
  if (!ok) lib_error_screen(2, "LIB-05", "Can Not Write NAME.SYS File To Disk", "不能写磁盘文件 NAME.SYS");
}

// Gives the size of the first group that has this type and at least one element; later groups of
// the same type are not added in. When none matches, count is left as the caller set it and a
// level-2 message is raised.
void check_element_attached(int32_t type, std::string_view kind, int32_t& count) {
  const JobRecord& r = ctx().job;
  // The group number comes from the record, so it is capped at the array size to keep the loop
  // inside the tables.
  int32_t groups = r.int4 < kGroups ? r.int4 : kGroups;
  for (int32_t i = 0; i < groups; ++i) {
    if (r.group_counts[i] >= 1 && r.group_types[i] == type) {
      count = r.group_counts[i];
      return;
    }
  }
  std::string en = "Element " + std::string(kind) + " NotAttached in Current Running";
  std::string zh = "当前运行中没有生成" + std::string(kind) + "单元";
  lib_error(2, "FORCE-01", en, zh);
}

// Control word n is kept at cw[n - 1], so word 1 is cw[0] and word 33 is cw[32]. Setters change
// the record in memory only; a file sees the change at the next write of the record.
int32_t get_cw01() { return ctx().job.cw[0]; }
void set_cw01(int32_t v) { ctx().job.cw[0] = v; }
int32_t get_cw02() { return ctx().job.cw[1]; }
void set_cw02(int32_t v) { ctx().job.cw[1] = v; }
int32_t get_cw03() { return ctx().job.cw[2]; }
void set_cw03(int32_t v) { ctx().job.cw[2] = v; }
int32_t get_cw04() { return ctx().job.cw[3]; }
void set_cw04(int32_t v) { ctx().job.cw[3] = v; }
int32_t get_cw05() { return ctx().job.cw[4]; }
void set_cw05(int32_t v) { ctx().job.cw[4] = v; }
int32_t get_cw06() { return ctx().job.cw[5]; }
void set_cw06(int32_t v) { ctx().job.cw[5] = v; }
int32_t get_cw07() { return ctx().job.cw[6]; }
void set_cw07(int32_t v) { ctx().job.cw[6] = v; }
int32_t get_cw08() { return ctx().job.cw[7]; }
void set_cw08(int32_t v) { ctx().job.cw[7] = v; }
int32_t get_cw09() { return ctx().job.cw[8]; }
void set_cw09(int32_t v) { ctx().job.cw[8] = v; }
int32_t get_cw10() { return ctx().job.cw[9]; }
void set_cw10(int32_t v) { ctx().job.cw[9] = v; }
int32_t get_cw11() { return ctx().job.cw[10]; }
void set_cw11(int32_t v) { ctx().job.cw[10] = v; }
int32_t get_cw12() { return ctx().job.cw[11]; }
void set_cw12(int32_t v) { ctx().job.cw[11] = v; }
int32_t get_cw13() { return ctx().job.cw[12]; }
void set_cw13(int32_t v) { ctx().job.cw[12] = v; }
int32_t get_cw14() { return ctx().job.cw[13]; }
void set_cw14(int32_t v) { ctx().job.cw[13] = v; }
// The numbering jumps from 14 to 23 here and has further gaps below, so take the index from the
// word's number, not from its place in the list.
int32_t get_cw23() { return ctx().job.cw[22]; }
void set_cw23(int32_t v) { ctx().job.cw[22] = v; }
int32_t get_cw24() { return ctx().job.cw[23]; }
void set_cw24(int32_t v) { ctx().job.cw[23] = v; }
int32_t get_cw25() { return ctx().job.cw[24]; }
void set_cw25(int32_t v) { ctx().job.cw[24] = v; }
int32_t get_cw26() { return ctx().job.cw[25]; }
void set_cw26(int32_t v) { ctx().job.cw[25] = v; }
int32_t get_cw30() { return ctx().job.cw[29]; }
void set_cw30(int32_t v) { ctx().job.cw[29] = v; }
int32_t get_cw31() { return ctx().job.cw[30]; }
void set_cw31(int32_t v) { ctx().job.cw[30] = v; }
// Word 33 carries the unit-system code, -1 to 4 as read_system_segment stores it;
// print_unit_system reads it back.
int32_t get_cw33() { return ctx().job.cw[32]; }
void set_cw33(int32_t v) { ctx().job.cw[32] = v; }
int32_t get_cw35() { return ctx().job.cw[34]; }
void set_cw35(int32_t v) { ctx().job.cw[34] = v; }
int32_t get_cw36() { return ctx().job.cw[35]; }
void set_cw36(int32_t v) { ctx().job.cw[35] = v; }
int32_t get_cw37() { return ctx().job.cw[36]; }
void set_cw37(int32_t v) { ctx().job.cw[36] = v; }
int32_t get_cw41() { return ctx().job.cw[40]; }
void set_cw41(int32_t v) { ctx().job.cw[40] = v; }
int32_t get_cw42() { return ctx().job.cw[41]; }
void set_cw42(int32_t v) { ctx().job.cw[41] = v; }
int32_t get_cw43() { return ctx().job.cw[42]; }
void set_cw43(int32_t v) { ctx().job.cw[42] = v; }
int32_t get_cw44() { return ctx().job.cw[43]; }
void set_cw44(int32_t v) { ctx().job.cw[43] = v; }
int32_t get_cw45() { return ctx().job.cw[44]; }
void set_cw45(int32_t v) { ctx().job.cw[44] = v; }
int32_t get_cw46() { return ctx().job.cw[45]; }
void set_cw46(int32_t v) { ctx().job.cw[45] = v; }
int32_t get_cw47() { return ctx().job.cw[46]; }
void set_cw47(int32_t v) { ctx().job.cw[46] = v; }
int32_t get_cw48() { return ctx().job.cw[47]; }
void set_cw48(int32_t v) { ctx().job.cw[47] = v; }
int32_t get_cw49() { return ctx().job.cw[48]; }
void set_cw49(int32_t v) { ctx().job.cw[48] = v; }
int32_t get_cw50() { return ctx().job.cw[49]; }
void set_cw50(int32_t v) { ctx().job.cw[49] = v; }
int32_t get_cw51() { return ctx().job.cw[50]; }
void set_cw51(int32_t v) { ctx().job.cw[50] = v; }
int32_t get_cw54() { return ctx().job.cw[53]; }
void set_cw54(int32_t v) { ctx().job.cw[53] = v; }
int32_t get_cw55() { return ctx().job.cw[54]; }
void set_cw55(int32_t v) { ctx().job.cw[54] = v; }

}  // namespace alib
