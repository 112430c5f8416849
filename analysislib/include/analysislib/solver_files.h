// analysislib/solver_files: NAME.IAX, the symbolic data of the sparse solver, its layout stated once as a
// field list over the record archive of element_files.h.
//
// The analysis core's symbolic phase writes the file and checks it back; the solver reads it. Four
// unformatted sequential records of int32 (framed as job_files.h says), their lengths given by control
// words 42 (NS, the supernodes) and 47 to 50 (the stiffness and factor block runs W47, W48 and the
// stiffness and factor pattern runs W49, W50) of the job record:
//   1  LINK, NS values: the supernode of each job group;
//   2  SUPER, 2 (NS + 1) values, column by column over rows 0..NS: the running equation count, then the
//      size of the update group a supernode leads (0 for the other members of a group);
//   3  W49, W50, W47 and W48, then BLK, W49 + W50 + W47 + W48 values: the last supernode of each
//      pattern run and each block run, in that order;
//   4  IA then IU, 2 (NS + 1) values each, column by column: the running row-list entries and reals of
//      the stiffness and of the factor.
#pragma once

#include <cstdint>
#include <vector>

#include <analysislib/element_files.h>

namespace alib {

// The counts that size the records: NS and the runs W47 + W48 + W49 + W50.
struct IaxShape {
  int64_t ns = 0;
  int64_t runs = 0;
};

inline constexpr int kIaxRecords = 4;

struct IaxRecords {
  std::vector<int32_t> rec1;  // LINK
  std::vector<int32_t> rec2;  // SUPER
  std::vector<int32_t> rec3;  // W49, W50, W47, W48, then BLK
  std::vector<int32_t> rec4;  // IA, then IU
  // The fields of record `record` (1..4).
  void fields(RecordArchive& a, int record, const IaxShape& s) {
    switch (record) {
      case 1: a.ints(rec1, s.ns); break;
      case 2: a.ints(rec2, 2 * (s.ns + 1)); break;
      case 3: a.ints(rec3, 4 + s.runs); break;
      default: a.ints(rec4, 4 * (s.ns + 1)); break;
    }
  }
};

// Writes the four records to sequential unit `unit`; false when a write fails or a record's length
// differs from what the shape gives.
inline bool write_iax_records(int unit, IaxRecords& r, const IaxShape& s) {
  for (int k = 1; k <= kIaxRecords; ++k)
    if (!write_fields(unit, r, k, s)) return false;
  return true;
}

// Reads the four records from sequential unit `unit`, each of exactly the length the shape gives.
// Returns 0, or the number of the first record that is missing or of another length. A record is
// sized only once it is known to hold the values, so a damaged shape never allocates.
inline int read_iax_records(int unit, IaxRecords& r, const IaxShape& s) {
  RecordIn in;
  for (int k = 1; k <= kIaxRecords; ++k) {
    if (!read_record(unit, in)) return k;
    RecordArchive a(in);
    r.fields(a, k, s);
    if (!a.exhausted()) return k;
  }
  return 0;
}

}  // namespace alib
