// analysislib/job_files: job-file names, numbered units, unformatted and direct records, text lines.
#include <analysislib/job_files.h>

#include <analysislib/file_names.h>
#include <analysislib/format.h>
#include <analysislib/messages.h>
#include <analysislib/module_main.h>
#include <analysislib/segment_reader.h>
#include <analysislib/unit_system.h>

#include "analysislib/src/context.h"

#include <new>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace alib {

namespace {

std::string trim_right(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

// Extension word: its first 3 characters, upper-cased, trailing blanks dropped; "" when it starts blank.
std::string ext3(std::string_view ext) {
  if (ext.empty() || ext[0] == ' ') return "";
  return trim_right(upper_case(ext.substr(0, 3)));
}

// Exact name first, then a case-insensitive match in the directory; the name itself when neither exists
// (a file about to be created).
std::string resolve(const std::string& name) {
  std::string found = find_file_nocase(name);
  return found.empty() ? name : found;
}

Unit* find_unit(int unit) {
  auto& u = ctx().units;
  auto it = u.find(unit);
  return it == u.end() ? nullptr : &it->second;
}

// A stream whose error flag is set lost data on some write (a short write leaves the flag), and one whose
// closing flush fails loses its buffered tail: either way the file on disk is not what the run wrote.
void note_write_failure(const Unit& u) {
  if (ctx().failed_write.empty()) ctx().failed_write = u.path.empty() ? std::string("?") : u.path;
}

// Returns false when the file lost data.
bool close_one(int unit, bool remove) {
  auto& units = ctx().units;
  auto it = units.find(unit);
  if (it == units.end()) return true;
  Unit& u = it->second;
  bool ok = true;
  if (u.fp) {
    ok = !std::ferror(u.fp);
    ok = std::fclose(u.fp) == 0 && ok;
    if (!ok && !remove) note_write_failure(u);
  }
  if (remove && !u.path.empty()) std::remove(u.path.c_str());
  units.erase(it);
  return ok || remove;
}

// A new file (create) starts empty: a file an earlier run left would otherwise keep its tail past what
// this run writes (a direct file its records beyond this run's last), a stale end that a reader takes
// for data. An old file is opened for reading and writing in place.
std::FILE* open_binary(const std::string& path, bool create) {
  return std::fopen(path.c_str(), create ? "w+b" : "r+b");
}

int64_t file_size(std::FILE* fp) {
  struct stat st;
  if (::fstat(::fileno(fp), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

void write_print_heading() {
  std::string date, time;
  local_date_time(date, time);
  std::string b(30, ' ');
  for (int u : {kScreen, kPrintUnit}) {
    put_line(u, b + " OUTPUT PRINT FILE NAME = " + current_file_name());
    put_line(u, b + "  DATE: " + date);
    put_line(u, b + "  TIME: " + time);
    put_line(u, "");
  }
}

void print_file(std::string_view ext, bool append) {
  close_one(kPrintUnit, false);
  if (print_switch() != 0) {
    open_null_unit(kPrintUnit);
    return;
  }
  make_job_file_name(ext);
  std::string path = job_file_path(ext);
  if (!open_text_unit(kPrintUnit, path, append ? 'a' : 'w')) {
    int code = errno;
    put_line({kScreen, kRunRecordUnit}, "");
    put_line({kScreen, kRunRecordUnit}, " *** Can not open OUTPUT file " + current_file_name());
    put_line({kScreen, kRunRecordUnit}, Fmt().X(10).A("IOSTAT =").I(4, code).str());
    lib_error_screen(2, "LIB-18", "Output File Open Error", "输出文件无法打开");
  }
  write_print_heading();
}

// Sequential job files are read and written front to back in records of a few dozen bytes upwards: a
// buffer of 256 KiB turns those into few system calls (the stdio default is one block of the file system).
// The unit owns the buffer and outlives the stream.
void sequential_buffer(Unit& u) {
  constexpr size_t bytes = size_t{256} << 10;
  u.buffer.reset(new (std::nothrow) char[bytes]);
  if (u.buffer) std::setvbuf(u.fp, u.buffer.get(), _IOFBF, bytes);
}

// The modules run on one thread: the stream lock of every call is dead weight on files of short records.
bool write_all(std::FILE* fp, const void* p, size_t n) { return n == 0 || ::fwrite_unlocked(p, 1, n, fp) == n; }
bool read_all(std::FILE* fp, void* p, size_t n) { return n == 0 || ::fread_unlocked(p, 1, n, fp) == n; }

void put_le32(unsigned char* b, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  b[0] = static_cast<unsigned char>(u);
  b[1] = static_cast<unsigned char>(u >> 8);
  b[2] = static_cast<unsigned char>(u >> 16);
  b[3] = static_cast<unsigned char>(u >> 24);
}

int32_t get_le32(const unsigned char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// Moves the stream of a sequential unit to byte pos for reading ('r') or writing ('w'). The seek is
// left out when the stream already stands there in the same direction: every seek flushes the stdio
// buffer, so files of many short records would otherwise cost system calls per record. Turning from
// reading to writing or back always seeks, as the C library requires.
bool seek_for(Unit& u, int64_t pos, char dir) {
  if (u.io_dir == dir && u.io_pos == pos) return true;
  if (::fseeko(u.fp, pos, SEEK_SET) != 0) {
    u.io_dir = 0;
    return false;
  }
  u.io_dir = dir;
  u.io_pos = pos;
  return true;
}

bool unit_read(Unit& u, void* p, size_t n) {
  if (!read_all(u.fp, p, n)) {
    u.io_dir = 0;
    return false;
  }
  u.io_pos += static_cast<int64_t>(n);
  return true;
}

bool unit_write(Unit& u, const void* p, size_t n) {
  if (!write_all(u.fp, p, n)) {
    u.io_dir = 0;
    return false;
  }
  u.io_pos += static_cast<int64_t>(n);
  return true;
}

Unit* sequential(int unit) {
  Unit* u = find_unit(unit);
  return (u && u->kind == Unit::Kind::Sequential && u->fp) ? u : nullptr;
}

// Reads the framing of the next record: its data length; leaves the file at the data.
bool begin_record(Unit& u, int64_t& len) {
  unsigned char b[4];
  if (u.pos + 8 > u.size) return false;
  if (!seek_for(u, u.pos, 'r') || !unit_read(u, b, 4)) return false;
  int32_t n = get_le32(b);
  if (n < 0 || u.pos + 8 + n > u.size) return false;
  len = n;
  return true;
}

bool end_record(Unit& u, int64_t len) {
  unsigned char b[4];
  if (!seek_for(u, u.pos + 4 + len, 'r') || !unit_read(u, b, 4)) return false;
  if (get_le32(b) != len) return false;
  u.last_start = u.pos;
  u.pos += 8 + len;
  return true;
}

}  // namespace

// ---- names -------------------------------------------------------------------------------------------

std::string make_job_file_name(std::string_view ext) {
  // The job record keeps a drive letter for its layout; file names here have no drive, so the name
  // shown in headings and messages is the name the file has, in the same 14-character field.
  std::string e = ext3(ext);
  std::string n = job_name();
  if (!e.empty()) n += "." + e;
  n = pad(n, 14);
  ctx().file_name = n;
  return n;
}

std::string current_file_name() { return ctx().file_name; }

std::string job_file_path(std::string_view ext) {
  std::string e = ext3(ext);
  std::string name = job_name();
  if (!e.empty()) name += "." + e;
  return resolve(name);
}

// ---- opening and closing -----------------------------------------------------------------------------

// The lines before the coded message of a job file that would not open: which file, on which unit, and
// the system's error number.
static void report_open_failure(const char* kind, int unit, int code) {
  std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
  put_line(to, "");
  put_line(to, std::string(" *** Can not open ") + kind + " file " + current_file_name());
  put_line(to, Fmt().A(" UNIT = ").I(4, unit).X(4).A("IOSTAT =").I(4, code).str());
}

void open_job_file(int unit, std::string_view ext, int mode) {
  close_one(unit, false);
  make_job_file_name(ext);
  std::string path = job_file_path(ext);
  std::FILE* fp = open_binary(path, mode == 1);
  if (!fp) {
    report_open_failure("an UNFORMATTED", unit, errno);
    if (mode == 1)
      lib_error(2, "LIB-13", "New File Open Error", "新文件无法打开");
    else
      lib_error(2, "LIB-14", "Old File Open Error", "旧文件无法打开");
    return;
  }
  Unit u;
  u.kind = Unit::Kind::Sequential;
  u.fp = fp;
  sequential_buffer(u);
  u.path = path;
  u.size = file_size(fp);
  ctx().units[unit] = u;
}

void open_direct_file(int unit, std::string_view ext, int mode, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  close_one(unit, false);
  make_job_file_name(ext);
  std::string path = job_file_path(ext);
  int64_t bytes = int64_t(a) + 2 * int64_t(b) + 4 * int64_t(c) + 8 * int64_t(d) + 8 * int64_t(e);
  int64_t recl = (bytes + 3) / 4;
  std::FILE* fp = (recl > 0 && recl <= INT32_MAX) ? open_binary(path, mode == 1) : nullptr;
  if (!fp) {
    report_open_failure("a DIRECT", unit, recl > 0 ? errno : EINVAL);
    if (mode == 1)
      lib_error(2, "LIB-15", "New Direct File Open Error", "新直接文件无法打开");
    else
      lib_error(2, "LIB-16", "Old Direct File Open Error", "旧直接文件无法打开");
    return;
  }
  Unit u;
  u.kind = Unit::Kind::Direct;
  u.fp = fp;
  u.path = path;
  u.recl = static_cast<int32_t>(recl);
  ctx().units[unit] = u;
}

void open_print_file(std::string_view ext) { print_file(ext, false); }
void open_print_file_append(std::string_view ext) { print_file(ext, true); }

void close_unit(int unit) {
  const bool ok = unit > 0 ? close_one(unit, false) : close_one(-unit, true);
  if (!ok) report_write_failure();
}

void release_unit(int unit) noexcept {
  try {
    close_one(unit, false);
  } catch (...) {  // the note of a failed write could not be stored: the stream is closed regardless
  }
}

void report_write_failure() {
  const std::string& f = ctx().failed_write;
  std::string name = f.substr(f.find_last_of('/') + 1);
  lib_error_screen(2, "LIB-07", "Can Not Write File To Disk " + name, "不能写磁盘文件 " + name);
}

bool write_failed() { return !ctx().failed_write.empty(); }

void open_system_file(int unit, std::string_view name, int mode) {
  close_one(unit, false);
  std::string path = resolve(trim_right(name.substr(0, 6)));
  std::FILE* fp = open_binary(path, mode == 1);
  if (!fp) {
    int code = errno;
    std::initializer_list<int> to = {kScreen, kRunRecordUnit};
    put_line(to, "");
    if (mode == 1) {
      put_line(to, " *** Can not open new SYSTEM file");
      put_line(to, Fmt().X(5).A("IOSTAT =").I(4, code).str());
      lib_error(2, "LIB-19", "Fail to Open New SYSTEM File", "打开新SYSTEM文件失败");
    } else {
      put_line(to, " *** SYSTEM file not on logged drive ?");
      put_line(to, "  Copy a SYSTEM file to logged drive and run again or run \"KAV\" first !");
      put_line(to, Fmt().A(" IOSTAT =").I(4, code).str());
      lib_error(2, "LIB-20", "Fail to Open Old SYSTEM File", "打开旧SYSTEM文件失败");
    }
    return;
  }
  Unit u;
  u.kind = Unit::Kind::Sequential;
  u.fp = fp;
  sequential_buffer(u);
  u.path = path;
  u.size = file_size(fp);
  ctx().units[unit] = u;
}

void open_data_file() {
  close_one(kDataUnit, false);
  make_job_file_name(" ");
  std::string path = job_file_path(" ");
  struct stat st;
  bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!regular || !open_text_unit(kDataUnit, path, 'r')) {
    int code = regular ? errno : ENOENT;
    put_line(kScreen, "");
    put_line(kScreen, " *** Input DATA file " + current_file_name() + " not on logged drive");
    put_line(kScreen, Fmt().A(" IOSTAT =").I(4, code).str());
  }
}

void find_header(std::string_view word, int32_t& flag) {
  flag = 1;
  DataFileReader& r = ctx().reader.file;
  r.set_counter(0);
  Unit* u = find_unit(kDataUnit);
  if (!u || u->kind != Unit::Kind::TextIn) return;
  r.attach(u->fp);
  if (r.find_segment(word)) flag = 0;
}

std::FILE* unit_stream(int unit) {
  Unit* u = find_unit(unit);
  return u ? u->fp : nullptr;
}

bool open_text_unit(int unit, const std::string& path, char mode) {
  close_one(unit, false);
  const char* m = mode == 'r' ? "rb" : mode == 'a' ? "ab" : "wb";
  std::FILE* fp = std::fopen(path.c_str(), m);
  if (!fp) return false;
  Unit u;
  u.kind = mode == 'r' ? Unit::Kind::TextIn : Unit::Kind::TextOut;
  u.fp = fp;
  u.path = path;
  ctx().units[unit] = u;
  return true;
}

void open_null_unit(int unit) {
  close_one(unit, false);
  ctx().units[unit] = Unit{};
}

void open_console_unit(int unit) {
  close_one(unit, false);
  Unit u;
  u.kind = Unit::Kind::Console;
  ctx().units[unit] = u;
}

bool unit_is_open(int unit) { return unit == kScreen || find_unit(unit) != nullptr; }

// ---- records ------------------------------------------------------------------------------------------

RecordOut& RecordOut::i4(int32_t v) {
  unsigned char b[4];
  put_le32(b, v);
  buf_.insert(buf_.end(), b, b + 4);
  return *this;
}
RecordOut& RecordOut::r8(double v) { return bytes(&v, 8); }
RecordOut& RecordOut::chars(std::string_view s) { return bytes(s.data(), s.size()); }
RecordOut& RecordOut::chars(std::string_view s, size_t w) { return chars(pad(s, w)); }
RecordOut& RecordOut::ints(const int32_t* v, size_t n) { return bytes(v, n * 4); }
RecordOut& RecordOut::reals(const double* v, size_t n) { return bytes(v, n * 8); }
RecordOut& RecordOut::bytes(const void* p, size_t n) {
  const unsigned char* c = static_cast<const unsigned char*>(p);
  buf_.insert(buf_.end(), c, c + n);
  return *this;
}

bool RecordIn::bytes(void* p, size_t n) {
  if (n > remaining()) return false;
  if (n) std::memcpy(p, buf_.data() + pos_, n);
  pos_ += n;
  return true;
}
bool RecordIn::i4(int32_t& v) { return bytes(&v, 4); }
bool RecordIn::r8(double& v) { return bytes(&v, 8); }
bool RecordIn::chars(char* s, size_t n) { return bytes(s, n); }
bool RecordIn::ints(int32_t* v, size_t n) { return bytes(v, n * 4); }
bool RecordIn::reals(double* v, size_t n) { return bytes(v, n * 8); }

bool write_record(int unit, const RecordOut& rec) {
  return write_record_pieces(unit, {Piece{rec.data().data(), rec.size()}});
}

bool write_record_pieces(int unit, std::initializer_list<Piece> pieces) {
  Unit* u = sequential(unit);
  if (!u) return false;
  size_t len = 0;
  for (const Piece& p : pieces) len += p.bytes;
  if (len > static_cast<size_t>(INT32_MAX)) return false;
  unsigned char b[4];
  put_le32(b, static_cast<int32_t>(len));
  if (!seek_for(*u, u->pos, 'w') || !unit_write(*u, b, 4)) return false;
  for (const Piece& p : pieces)
    if (!unit_write(*u, p.data, p.bytes)) return false;
  if (!unit_write(*u, b, 4)) return false;
  // A sequential write makes this record the last one of the file.
  u->last_start = u->pos;
  u->pos += 8 + static_cast<int64_t>(len);
  if (u->size > u->pos) {
    if (std::fflush(u->fp) != 0 || ::ftruncate(::fileno(u->fp), u->pos) != 0) return false;
  }
  u->size = u->pos;
  return true;
}

bool write_records(int unit, const void* data, size_t rec_bytes, size_t count) {
  Unit* u = sequential(unit);
  if (!u) return false;
  if (count == 0) return true;
  if (rec_bytes > static_cast<size_t>(INT32_MAX)) return false;
  if (!seek_for(*u, u->pos, 'w')) return false;
  // The framed records are gathered into a buffer of some tens of kilobytes and handed to the stream
  // in one call: on files of many short records the per-call cost otherwise outweighs the copying.
  unsigned char b[4];
  put_le32(b, static_cast<int32_t>(rec_bytes));
  const size_t framed = rec_bytes + 8;
  const size_t per_chunk = std::max<size_t>(1, (size_t{64} << 10) / framed);
  std::vector<unsigned char>& buf = ctx().record_scratch;
  const auto* src = static_cast<const unsigned char*>(data);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(per_chunk, count - done);
    buf.resize(n * framed);
    unsigned char* d = buf.data();
    for (size_t k = 0; k < n; ++k, d += framed, src += rec_bytes) {
      std::memcpy(d, b, 4);
      std::memcpy(d + 4, src, rec_bytes);
      std::memcpy(d + 4 + rec_bytes, b, 4);
    }
    if (!unit_write(*u, buf.data(), buf.size())) return false;
    done += n;
  }
  const int64_t total = static_cast<int64_t>(framed) * static_cast<int64_t>(count);
  u->last_start = u->pos + total - static_cast<int64_t>(framed);
  u->pos += total;
  if (u->size > u->pos) {
    if (std::fflush(u->fp) != 0 || ::ftruncate(::fileno(u->fp), u->pos) != 0) return false;
  }
  u->size = u->pos;
  return true;
}

bool RecordBatch::add(std::initializer_list<Piece> pieces) {
  size_t len = 0;
  for (const Piece& p : pieces) len += p.bytes;
  if (len > static_cast<size_t>(INT32_MAX)) return false;
  unsigned char b[4];
  put_le32(b, static_cast<int32_t>(len));
  last_ = buf_.size();
  buf_.insert(buf_.end(), b, b + 4);
  for (const Piece& p : pieces) {
    const auto* c = static_cast<const unsigned char*>(p.data);
    buf_.insert(buf_.end(), c, c + p.bytes);
  }
  buf_.insert(buf_.end(), b, b + 4);
  return true;
}

bool RecordBatch::write(int unit) {
  Unit* u = sequential(unit);
  if (!u) return false;
  if (buf_.empty()) return true;
  if (!seek_for(*u, u->pos, 'w') || !unit_write(*u, buf_.data(), buf_.size())) return false;
  u->last_start = u->pos + static_cast<int64_t>(last_);
  u->pos += static_cast<int64_t>(buf_.size());
  buf_.clear();
  if (u->size > u->pos) {
    if (std::fflush(u->fp) != 0 || ::ftruncate(::fileno(u->fp), u->pos) != 0) return false;
  }
  u->size = u->pos;
  return true;
}

bool read_record(int unit, RecordIn& rec) {
  Unit* u = sequential(unit);
  rec.buffer().clear();
  rec.reset();
  int64_t len = 0;
  if (!u || !begin_record(*u, len)) return false;
  rec.buffer().resize(static_cast<size_t>(len));
  if (!unit_read(*u, rec.buffer().data(), static_cast<size_t>(len))) return false;
  return end_record(*u, len);
}

bool read_record_pieces(int unit, std::initializer_list<MutPiece> pieces) {
  Unit* u = sequential(unit);
  int64_t len = 0;
  if (!u || !begin_record(*u, len)) return false;
  int64_t want = 0;
  for (const MutPiece& p : pieces) want += static_cast<int64_t>(p.bytes);
  if (want > len) {
    end_record(*u, len);  // the record is passed over all the same
    return false;
  }
  for (const MutPiece& p : pieces)
    if (!unit_read(*u, p.data, p.bytes)) return false;
  return end_record(*u, len);
}

bool skip_record(int unit) {
  Unit* u = sequential(unit);
  int64_t len = 0;
  return u && begin_record(*u, len) && end_record(*u, len);
}

void rewind_unit(int unit) {
  Unit* u = find_unit(unit);
  if (!u || !u->fp) return;
  u->pos = 0;
  u->last_start = -1;
  u->io_dir = 0;
  // A file rewound to be read back must hold what was written: one that lost data stops the run
  // here, before anything is read from it.
  if (std::fflush(u->fp) != 0 || std::ferror(u->fp)) {
    note_write_failure(*u);
    report_write_failure();
  }
  if (u->kind == Unit::Kind::Sequential) u->size = file_size(u->fp);
  std::rewind(u->fp);
}

bool backspace_unit(int unit) {
  Unit* u = sequential(unit);
  if (!u || u->pos < 8) return false;
  unsigned char b[4];
  if (!seek_for(*u, u->pos - 4, 'r') || !unit_read(*u, b, 4)) return false;
  int64_t len = get_le32(b);
  if (len < 0 || len + 8 > u->pos) return false;
  u->pos -= len + 8;
  u->last_start = -1;
  return true;
}

// ---- direct records -----------------------------------------------------------------------------------

int32_t direct_record_words(int unit) {
  Unit* u = find_unit(unit);
  return (u && u->kind == Unit::Kind::Direct) ? u->recl : 0;
}

bool write_direct_raw(int unit, int64_t k, const void* data, size_t bytes) {
  Unit* u = find_unit(unit);
  if (!u || u->kind != Unit::Kind::Direct || k < 1) return false;
  size_t rl = static_cast<size_t>(u->recl) * 4;
  if (bytes > rl) return false;
  if (::fseeko(u->fp, (k - 1) * static_cast<int64_t>(rl), SEEK_SET) != 0) return false;
  if (!write_all(u->fp, data, bytes)) return false;
  if (bytes < rl) {
    static const unsigned char zeros[4096] = {};
    size_t left = rl - bytes;
    while (left > 0) {
      size_t n = left < sizeof zeros ? left : sizeof zeros;
      if (!write_all(u->fp, zeros, n)) return false;
      left -= n;
    }
  }
  return true;
}

bool write_direct(int unit, int64_t k, const RecordOut& rec) {
  return write_direct_raw(unit, k, rec.data().data(), rec.size());
}

bool read_direct_raw(int unit, int64_t k, void* data, size_t bytes) {
  Unit* u = find_unit(unit);
  if (!u || u->kind != Unit::Kind::Direct || k < 1) return false;
  size_t rl = static_cast<size_t>(u->recl) * 4;
  if (bytes > rl) return false;
  std::fflush(u->fp);
  int64_t start = (k - 1) * static_cast<int64_t>(rl);
  if (start + static_cast<int64_t>(rl) > file_size(u->fp)) return false;
  if (::fseeko(u->fp, start, SEEK_SET) != 0) return false;
  return read_all(u->fp, data, bytes);
}

bool read_direct_parts(int unit, int64_t k, void* head, size_t head_bytes, void* tail, size_t tail_bytes) {
  Unit* u = find_unit(unit);
  if (!u || u->kind != Unit::Kind::Direct || k < 1) return false;
  size_t rl = static_cast<size_t>(u->recl) * 4;
  if (head_bytes > rl || tail_bytes > rl - head_bytes) return false;
  std::fflush(u->fp);
  int64_t start = (k - 1) * static_cast<int64_t>(rl);
  if (start + static_cast<int64_t>(rl) > file_size(u->fp)) return false;
  if (::fseeko(u->fp, start, SEEK_SET) != 0) return false;
  return read_all(u->fp, head, head_bytes) && read_all(u->fp, tail, tail_bytes);
}

std::function<void()> direct_extender(int unit, int64_t first, int64_t count) {
  Unit* u = find_unit(unit);
  if (!u || u->kind != Unit::Kind::Direct || !u->fp || first < 1 || count < 1 || u->recl < 1) return {};
  // Data still in the stream's buffer belongs to records before `first`: out first, so that the
  // size below counts it and nothing the stream holds lands in the range extended.
  if (std::fflush(u->fp) != 0) return {};
  const int64_t rl = static_cast<int64_t>(u->recl) * 4;
  const int64_t from = std::max(file_size(u->fp), (first - 1) * rl), to = (first - 1 + count) * rl;
  if (from >= to) return {};
  const int fd = ::fileno(u->fp);
  return [fd, from, to] {
    static const char zeros[1 << 16] = {};
    for (int64_t at = from; at < to;) {
      const ssize_t n = ::pwrite(fd, zeros, static_cast<size_t>(std::min<int64_t>(to - at, sizeof zeros)), at);
      if (n <= 0) return;
      at += n;
    }
  };
}

// ---- text ---------------------------------------------------------------------------------------------

void put_line(int unit, std::string_view text) {
  if (unit == kScreen) {
    Unit* s = find_unit(kScreen);
    if (s && s->kind == Unit::Kind::Null) return;
    std::string t = screen_text(text);
    t += '\n';
    std::fwrite(t.data(), 1, t.size(), stdout);
    return;
  }
  Unit* u = find_unit(unit);
  if (!u) return;
  if (u->kind == Unit::Kind::Console) {
    put_line(kScreen, text);
    return;
  }
  if (u->kind != Unit::Kind::TextOut || !u->fp) return;
  write_all(u->fp, text.data(), text.size());
  write_all(u->fp, "\r\n", 2);
}

void put_line(std::initializer_list<int> units, std::string_view text) {
  for (int u : units) put_line(u, text);
}

void put_lines(int unit, std::string_view text) {
  size_t start = 0;
  while (true) {
    size_t e = text.find('\n', start);
    if (e == std::string_view::npos) {
      if (start < text.size()) put_line(unit, text.substr(start));
      return;
    }
    put_line(unit, text.substr(start, e - start));
    start = e + 1;
  }
}

void put_lines(std::initializer_list<int> units, std::string_view text) {
  for (int u : units) put_lines(u, text);
}

bool get_line(int unit, std::string& line) {
  line.clear();
  Unit* u = find_unit(unit);
  if (!u || u->kind != Unit::Kind::TextIn || !u->fp) return false;
  static thread_local char* buf = nullptr;  // grows to the longest line read, kept for the process
  static thread_local size_t cap = 0;
  ssize_t n = ::getline(&buf, &cap, u->fp);
  if (n < 0) return false;
  line.assign(buf, static_cast<size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void flush_units() {
  std::fflush(stdout);
  for (auto& [n, u] : ctx().units)
    if (u.fp && (std::fflush(u.fp) != 0 || std::ferror(u.fp))) note_write_failure(u);
}

void close_all_units() {
  std::fflush(stdout);
  auto& units = ctx().units;
  while (!units.empty()) close_one(units.begin()->first, false);
}

}  // namespace alib
