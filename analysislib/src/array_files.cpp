// analysislib/array_files: read and write the two-record array files on unit 14.
//
// A reader never writes beyond the caller's storage: a file whose count exceeds the span (or disagrees
// with rows x columns) fails like a short file, with the routine's coded message.
#include <analysislib/array_files.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>

#include "analysislib/src/context.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace alib {

namespace {

// "NAME    .EXT " : characters 1-8 of the job name, a point and the 4-character extension word.
std::string diag_name(std::string_view ext) { return std::string(ctx().job.name.data(), 8) + "." + pad(ext, 4); }

void read_failed(std::string_view ext, int32_t rows, int32_t cols, bool integer) {
  std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
  close_unit(kJobUnit);
  put_line(to, "");
  put_line(to, "");
  put_line(to, " *** End of file on " + diag_name(ext));
  put_line(to, Fmt()
                   .A(integer ? "  Attempt to read" : "   Attempt to read")
                   .I(6, rows)
                   .A(" rows and")
                   .I(6, cols)
                   .A(" columns")
                   .str());
  if (integer)
    lib_error(2, "LIB-24", "Unsuccessful In Reading Integer Array File", "无法读整数组文件");
  else
    lib_error(2, "LIB-23", "Unsuccessful In Reading Real Array File", "无法读实数组文件");
}

template <class T>
void read_array(std::span<T> A, std::string_view ext, int32_t& rows, int32_t& columns, bool integer) {
  open_job_file(kJobUnit, ext, 2);
  int32_t head[3] = {0, 0, 0};
  bool ok = read_record_pieces(kJobUnit, {MutPiece{head, sizeof head}});
  ok = ok && (rows == 0 || rows == head[0]) && (columns == 0 || columns == head[1]);
  // The count must be the shape's and fit the caller's array.
  const int64_t count = head[2];
  ok = ok && (count <= 0 || (count == int64_t(head[0]) * head[1] && static_cast<uint64_t>(count) <= A.size()));
  if (ok) {
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    ok = read_record_pieces(kJobUnit, {MutPiece{A.data(), n * sizeof(T)}});
    // No program stores a value that is not finite (results are checked before they are written), so
    // one in a real array file is damage; taken in, a NaN mass or coordinate would make an iteration
    // never converge.
    if constexpr (std::is_floating_point_v<T>)
      for (size_t i = 0; ok && i < n; ++i) ok = std::isfinite(A[i]);
  }
  if (!ok) read_failed(ext, rows, columns, integer);
  if (rows == 0) rows = head[0];
  if (columns == 0) columns = head[1];
  close_unit(kJobUnit);
}

}  // namespace

void read_int_array_file(std::span<int32_t> A, std::string_view ext, int32_t& rows, int32_t& columns) {
  read_array(A, ext, rows, columns, true);
}

void read_real_array_file(std::span<double> A, std::string_view ext, int32_t& rows, int32_t& columns) {
  read_array(A, ext, rows, columns, false);
}

void read_equation_table(std::span<int32_t> ID, int32_t nodes, int32_t neq) {
  int32_t rows = nodes, cols = 7;
  read_int_array_file(ID, "ID", rows, cols);
  for (int32_t d = 0; d < 7; ++d) {
    for (int32_t i = 0; i < nodes; ++i) {
      const int64_t v = ID[static_cast<size_t>(i) + static_cast<size_t>(d) * static_cast<size_t>(nodes)];
      const bool ok = d < 6 ? v <= neq : (v >= -int64_t(nodes) && v <= nodes);
      if (ok) continue;
      std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
      put_line(to, "");
      put_line(
          to, " *** " + std::string(d < 6 ? "Equation number" : "Master node") + " out of range on " + diag_name("ID"));
      put_line(to, Fmt().A("  Node").I(8, i + 1).A(" column").I(2, d + 1).A(" holds").I(12, int32_t(v)).str());
      lib_error(2, "LIB-24", "Unsuccessful In Reading Integer Array File", "无法读整数组文件");
    }
  }
}

void read_real_vector_file(std::span<double> v, std::string_view ext, int32_t n, const int32_t* positions) {
  open_job_file(kJobUnit, ext, 2);
  int32_t head[3] = {0, 0, 0};
  bool ok = read_record_pieces(kJobUnit, {MutPiece{head, sizeof head}}) && head[2] == n;
  std::vector<double> values;
  if (ok && n > 0) {
    values.resize(static_cast<size_t>(n));
    ok = read_record_pieces(kJobUnit, {MutPiece{values.data(), values.size() * 8}});
    for (int32_t i = 0; ok && i < n; ++i)
      ok = positions[i] >= 1 && static_cast<size_t>(positions[i]) <= v.size() && std::isfinite(values[size_t(i)]);
  } else if (ok) {
    ok = skip_record(kJobUnit);
  }
  if (!ok) {
    std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
    close_unit(kJobUnit);
    put_line(to, "");
    put_line(to, "");
    put_line(to, "  End of file on " + diag_name(ext));
    put_line(to, Fmt().A("   Attempt to read a ").I(6, n).A(" vector").str());
    lib_error(2, "LIB-26", "Unsuccessful In Reading Real Vector File", "无法读实向量文件");
  }
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(positions[i] - 1)] = values[static_cast<size_t>(i)];
  close_unit(kJobUnit);
}

namespace {

// The two records of an array file: the head (rows, columns, count), then the count values.
// False when the count does not fit the head's integer or a write fails; the unit is left open.
bool write_array_records(std::string_view ext, int32_t rows, int32_t columns, const void* values, size_t width) {
  open_job_file(kJobUnit, ext, 1);
  const int64_t count = int64_t(rows) * columns;
  int32_t head[3] = {rows, columns, static_cast<int32_t>(count)};
  bool ok = count <= INT32_MAX && write_record_pieces(kJobUnit, {Piece{head, sizeof head}});
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  return ok && write_record_pieces(kJobUnit, {Piece{values, n * width}});
}

}  // namespace

bool write_int_array_file(const int32_t* A, std::string_view ext, int32_t rows, int32_t columns) {
  const bool ok = write_array_records(ext, rows, columns, A, sizeof *A);
  close_unit(kJobUnit);
  return ok;
}

void write_real_array_file(const double* A, std::string_view ext, int32_t rows, int32_t columns) {
  if (!write_array_records(ext, rows, columns, A, sizeof *A)) {
    std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
    close_unit(kJobUnit);
    put_line(to, "");
    put_line(to, "");
    put_line(to, Fmt()
                     .A(" *** Disk write error - file NAME = ")
                     .A(diag_name(ext))
                     .A(" Attempt to write")
                     .I(6, rows)
                     .A(" rows and")
                     .I(6, columns)
                     .A(" columns")
                     .str());
    lib_error(2, "LIB-21", "Unsuccessful In Writing Real Array File", "无法写实数组文件");
  }
  close_unit(kJobUnit);
}

}  // namespace alib
