// kavellib/jobseries: layouts of the job files of static result series, one definition for the
// analysis core that writes them and the result reader (DResult) that reads them.
//
// NAME.DIS, direct access, records of 8 (equations + 1) bytes: the equation values, then one filler
// real. Records 1 .. LC hold the static load cases, records LC + 1 .. LC + DC the displacement
// combinations of the COMBINATION segment (DC in control word 23).
//
// NAME.BUC and NAME.CST, framed sequential files (4-byte length, data, the same length again), all
// little-endian:
//   record 1      int32 count, int32 equations;
//   NAME.BUC only record 2: count doubles, the buckling load factors, two per load combination: the
//                 smallest positive factor and the negative factor of smallest magnitude (the load
//                 reversed), the two bounds of the combination's stable load factors; 0 where no
//                 buckling was found on that side;
//   then          count records of `equations` doubles: the buckling mode of each factor (largest
//                 component +1, a zero vector where the factor is 0), or for NAME.CST the
//                 displacements accumulated at the end of each construction step, in equation order.
// Record k of the vectors lies at a fixed byte offset, so a reader can seek to it.
#pragma once

#include <cstdint>

namespace kavel::series {

// Buckling factors per load combination.
inline constexpr int kBucklePerCombination = 2;

// Framing of one record: 4-byte length before and after the data.
inline constexpr int64_t kFrame = 8;

// Bytes of the head record (count, equations), framed.
inline constexpr int64_t head_bytes() { return kFrame + 8; }
// Bytes of the factors record of NAME.BUC, framed.
inline constexpr int64_t factor_bytes(int64_t count) { return kFrame + 8 * count; }
// Bytes of one vector record, framed.
inline constexpr int64_t vector_bytes(int64_t equations) { return kFrame + 8 * equations; }
// Offset of the first vector: after the head, and after the factors where the file has them.
inline constexpr int64_t first_vector(bool factors, int64_t count) {
  return head_bytes() + (factors ? factor_bytes(count) : 0);
}
// Offset of vector k (from 1).
inline constexpr int64_t vector_offset(bool factors, int64_t count, int64_t equations, int64_t k) {
  return first_vector(factors, count) + (k - 1) * vector_bytes(equations);
}
// Bytes of the whole file.
inline constexpr int64_t file_bytes(bool factors, int64_t count, int64_t equations) {
  return vector_offset(factors, count, equations, count + 1);
}

// Record (from 1) of NAME.DIS holding displacement combination k (from 1) of a job with `cases`
// static load cases.
inline constexpr int64_t combination_record(int64_t cases, int64_t k) { return cases + k; }

}  // namespace kavel::series
