// analysislib/array_files: two-record array files (NAME.XYZ, NAME.ID, NAME.MAS, NAME.DIR, NAME.TIA ...).
//
// Layout: record 1 = int32 rows, columns, count (= rows*columns); record 2 = count values in column
// order (int32 or float64). With the framing the first value lies at byte 24.
//
// Usage (unit 14 is opened and closed inside):
//     int32_t rows = nnode, cols = 7;                              // 0 asks for the file's value
//     alib::read_int_array_file(std::span<int32_t>(ID, cap), "ID", rows, cols);
//     alib::read_real_vector_file(std::span<double>(XM, neq), "MAS", neq, INVPN);   // value i -> XM[INVPN[i]-1]
//     alib::write_real_array_file(DIR, "DIR", 6, nmode);
// The span bounds the caller's storage: a file whose count exceeds it (or whose positions fall outside
// it) fails with the routine's coded message (LIB-24/23/26) instead of writing past the array.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace alib {

void read_int_array_file(std::span<int32_t> A, std::string_view ext, int32_t& rows, int32_t& columns);
void read_real_array_file(std::span<double> A, std::string_view ext, int32_t& rows, int32_t& columns);
// positions: n 1-based indices into v.
void read_real_vector_file(std::span<double> v, std::string_view ext, int32_t n, const int32_t* positions);
void write_real_array_file(const double* A, std::string_view ext, int32_t rows, int32_t columns);
// The integer array in the same two records; false (nothing reported) when the file could not be
// written, so that the caller names the file in its own message.
bool write_int_array_file(const int32_t* A, std::string_view ext, int32_t rows, int32_t columns);

// NAME.ID, the equation table: nodes rows x 7 columns. Columns 1-6 hold each freedom's equation number
// (0 or less: no equation), column 7 the master node of a node tied to a rigid floor (> 0) or a rigid
// body (< 0). Every entry is checked against the job's counts, equation numbers against 1..neq and
// masters against 1..nodes in size, so that no module indexes its vectors with a damaged value;
// a file that fails is LIB-24.
void read_equation_table(std::span<int32_t> ID, int32_t nodes, int32_t neq);

}  // namespace alib
