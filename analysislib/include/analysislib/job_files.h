// analysislib/job_files: job-file names, numbered I/O units, unformatted records, direct-access records
// and CR LF text lines.
//
// Fixed units: 6 screen, 10 print file, 11 run record NAME.RCD, 14 library job files (SYSTEM, NAME.SYS,
// array files), 15 data file NAME, 16 screen echo (null device or console). Callers pick other units for
// their own files and pass them to every routine.
//
// Usage (a module writing and reading an unformatted job file):
//     alib::open_job_file(3, "TEM", 1);                   // NAME.TEM, created or reused, positioned at start
//     alib::write_record(3, alib::RecordOut().i4(n).reals(X, n));
//     alib::rewind_unit(3);
//     alib::RecordIn r;
//     if (!alib::read_record(3, r) || !r.i4(n) || !r.reals(X, n)) { ...failed read... }
//     alib::close_unit(-3);                               // close and delete
// Direct access (record length in 4-byte words from the item counts a,b,c,d,e):
//     alib::open_direct_file(2, "KX", 1, 0, 0, 0, 101, 0);   // 202-word records
//     alib::write_direct_raw(2, k, buffer, bytes);          // record k (1-based); a shorter write is zero-padded
// Text: alib::put_line(10, text) writes text + CR LF to the print file (LF on the console, GBK turned into
// the terminal's encoding when the locale is UTF-8); a unit that is not open swallows the line.
//
// On-disk framing of unformatted sequential files: int32 LE byte count, data, the same count; no header.
// Values little-endian in their natural widths. Direct files: fixed records of 4*R bytes, no framing,
// record k at byte (k-1)*4*R (64-bit offsets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace alib {

inline constexpr int kScreen = 6;
inline constexpr int kPrintUnit = 10;
inline constexpr int kRunRecordUnit = 11;
inline constexpr int kJobUnit = 14;
inline constexpr int kDataUnit = 15;
inline constexpr int kEchoUnit = 16;

// ---- names -------------------------------------------------------------------------------------------
// Builds "NAME.EXT" padded to 14 characters (no point and extension when ext is blank) and keeps it as
// the run's current file name, which print headings and file messages show; returns it. Extensions are
// used in their first 3 characters. The drive letter of the job record is not part of it: file names
// on this platform have no drive.
std::string make_job_file_name(std::string_view ext);
// The 14-character name field of the last open or make_job_file_name.
std::string current_file_name();
// Path opened on this platform: the job name and extension without drive, in the current directory,
// matched exactly first, then case-insensitively against existing files.
std::string job_file_path(std::string_view ext);

// ---- opening and closing -----------------------------------------------------------------------------
// mode 1: open whether or not it exists (created when missing); other modes: must exist (LIB-13/LIB-14).
void open_job_file(int unit, std::string_view ext, int mode);
// Record length R = (a + 2b + 4c + 8d + 8e + 3) / 4 words; mode 1 open or create, mode 2 existing
// (LIB-15/LIB-16).
void open_direct_file(int unit, std::string_view ext, int mode, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// Print file on unit 10 (or the null device when the SYSTEM segment suppresses it), with its heading;
// replaced, or appended to. LIB-18 through lib_error_screen.
void open_print_file(std::string_view ext);
void open_print_file_append(std::string_view ext);
// unit > 0: close and keep; unit <= 0: close unit -unit and delete its file.
void close_unit(int unit);
// Closes the unit and keeps its file without stopping the run: a file that lost data is only noted
// (write_failed), and the main program reports it when the run ends. For destructors, which release
// and never report; the normal path closes its files with close_unit, where the failure is reported.
void release_unit(int unit) noexcept;
// The fixed file SYSTEM: mode 1 open or create (LIB-19), mode 2 existing (LIB-20).
void open_system_file(int unit, std::string_view name, int mode);
// The data file NAME (no extension) on unit 15; a missing file writes a screen note only.
void open_data_file();
// Rewinds unit 15 and reads to the line whose first 4 characters (upper-cased) equal word; flag 0 found
// (unit 15 stands after it), 1 not found. Sets the data-line counter to the lines read.
void find_header(std::string_view word, int32_t& flag);

// Opens a text file on a unit by path (used for NUL/CON style units and by tests).
// mode: 'r' read, 'w' replace, 'a' append. Returns false when it cannot be opened.
bool open_text_unit(int unit, const std::string& path, char mode);
void open_null_unit(int unit);     // swallows every line
void open_console_unit(int unit);  // writes to the screen
bool unit_is_open(int unit);

// ---- unformatted sequential records -------------------------------------------------------------------
class RecordOut {
 public:
  RecordOut& i4(int32_t v);
  RecordOut& r8(double v);
  RecordOut& chars(std::string_view s);            // raw bytes, no length
  RecordOut& chars(std::string_view s, size_t w);  // blank-padded or cut to w bytes
  RecordOut& ints(const int32_t* v, size_t n);
  RecordOut& reals(const double* v, size_t n);
  RecordOut& bytes(const void* p, size_t n);
  const std::vector<unsigned char>& data() const { return buf_; }
  size_t size() const { return buf_.size(); }
  void clear() { buf_.clear(); }  // empty again, its storage kept for the next record

 private:
  std::vector<unsigned char> buf_;
};

class RecordIn {
 public:
  // Each getter takes the next values; false (and nothing taken) when the record has fewer bytes left.
  bool i4(int32_t& v);
  bool r8(double& v);
  bool chars(char* s, size_t n);
  bool ints(int32_t* v, size_t n);
  bool reals(double* v, size_t n);
  bool bytes(void* p, size_t n);
  size_t remaining() const { return buf_.size() - pos_; }
  size_t size() const { return buf_.size(); }
  std::vector<unsigned char>& buffer() { return buf_; }
  void reset() { pos_ = 0; }

 private:
  std::vector<unsigned char> buf_;
  size_t pos_ = 0;
};

// One piece of a record gathered from / scattered to caller memory (no copy through a buffer).
struct Piece {
  const void* data;
  size_t bytes;
};
struct MutPiece {
  void* data;
  size_t bytes;
};

bool write_record(int unit, const RecordOut& rec);
bool write_record_pieces(int unit, std::initializer_list<Piece> pieces);
// Writes count records of rec_bytes each, taken one after the other from data: the same file as count
// calls of write_record_pieces, at a fraction of the cost for short records.
bool write_records(int unit, const void* data, size_t rec_bytes, size_t count);
// Framed records of any lengths gathered in memory and handed to a sequential unit in one call: the
// same file as one write_record_pieces per record, without the per-call cost of many short records.
class RecordBatch {
 public:
  bool add(std::initializer_list<Piece> pieces);  // false for a record longer than the framing holds
  bool empty() const { return buf_.empty(); }
  bool write(int unit);  // writes the gathered records and empties the batch
 private:
  std::vector<unsigned char> buf_;
  size_t last_ = 0;  // offset of the last record's framing in buf_
};
// Reads the next record whole. False at the end of the file or on broken framing.
bool read_record(int unit, RecordIn& rec);
// Reads the next record into the pieces in order; the rest of the record is skipped. False when the
// record holds fewer bytes than the pieces ask for, at the end of the file, or on broken framing.
bool read_record_pieces(int unit, std::initializer_list<MutPiece> pieces);
bool skip_record(int unit);
void rewind_unit(int unit);
// Steps back over the record just read or written.
bool backspace_unit(int unit);

// ---- direct-access records ----------------------------------------------------------------------------
int32_t direct_record_words(int unit);
// Writes record k (1-based); bytes beyond the data up to the record length are zero. False when the data
// exceed the record length or the write fails.
bool write_direct_raw(int unit, int64_t k, const void* data, size_t bytes);
bool write_direct(int unit, int64_t k, const RecordOut& rec);
// Reads the first `bytes` bytes of record k. False when bytes exceed the record length or the record
// lies beyond the end of the file.
bool read_direct_raw(int unit, int64_t k, void* data, size_t bytes);
// The first head_bytes + tail_bytes bytes of record k, the first head_bytes into head and the rest
// into tail (two areas apart), read straight into them.
bool read_direct_parts(int unit, int64_t k, void* head, size_t head_bytes, void* tail, size_t tail_bytes);
// Work that extends the file of direct unit `unit` with zero bytes to the end of record
// first+count-1, when the records first.. lie (partly) beyond its end: their later writes then find
// the file's pages already in memory (a file's fresh pages cost a page fault each on their first
// use). Empty when there is nothing to extend. The work may run on another thread while records
// before `first` are read and written through the unit, and until it ends the unit must stay open
// and records first.. untouched; it writes at fixed positions only and leaves any failure for the
// records' own writes to report.
std::function<void()> direct_extender(int unit, int64_t first, int64_t count);

// ---- text ---------------------------------------------------------------------------------------------
// One line to a unit: files get CR LF, the screen LF. Unit not open: nothing.
void put_line(int unit, std::string_view text);
// The same line to several units in order (e.g. {6, 11, 10}).
void put_line(std::initializer_list<int> units, std::string_view text);
// Lines split at '\n' (as the formatter's "/" makes them).
void put_lines(int unit, std::string_view text);
void put_lines(std::initializer_list<int> units, std::string_view text);
// Reads one text line from a unit (CR LF or LF, CR dropped); false at end of file.
bool get_line(int unit, std::string& line);
// Flushes every open unit (before a stop and at the end of the run).
// Flushing and closing note the first file that lost data on its way to the disk (a full disk):
// write_failed() tells whether one did, report_write_failure() stops the run with LIB-07 naming it.
// close_unit raises LIB-07 itself when the file it closes lost data.
void flush_units();
void close_all_units();
bool write_failed();
void report_write_failure();

// Screen conversion: GBK bytes to the terminal's encoding (UTF-8 when the locale says so).
std::string screen_text(std::string_view gbk);

}  // namespace alib
