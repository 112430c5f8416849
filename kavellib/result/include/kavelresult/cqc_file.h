// kavelresult/cqc_file: NAME.CQC, the modal-combination file of the response-spectrum analysis.
//
// Written by the analysis core's spectrum phase; read by the result reader (DResult) and by the force
// recovery programs. Unformatted sequential, four records, each framed by its int32 byte count before
// and after:
//   1  one 8-byte real, not used by the readers (the writer stores the acceleration of gravity in job
//      units, the unit of the spectrum's coefficients)
//   2  nm int32: the NAME.VEC record of each mode of the spectrum analysis, in the order of the tables
//   3  nm x ne 8-byte reals, direction by direction: Q(i, e), the modal response factor of mode i for
//      earthquake direction e; Q(i, e) times the mass-normalised shape of mode i is that mode's peak
//      displacement in the direction (participation factor times spectral displacement)
//   4  nm x nm 8-byte reals, column by column: the modal correlation coefficients rho(i, j)
// nm is control word 8 and ne control word 7 of the job record; the readers take the counts from there.
// Each record's layout is the field list CqcFile::fields (over the record archive of
// analysislib/element_files.h), which drives the writer, the reader and the file's size alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <analysislib/element_files.h>

namespace kresult {

// The records of the file, in file order, and the counts that size them.
enum class CqcRecord { kHead, kModes, kFactors, kRho };
inline constexpr CqcRecord kCqcRecords[] = {CqcRecord::kHead, CqcRecord::kModes, CqcRecord::kFactors, CqcRecord::kRho};
struct CqcShape {
  int64_t nm = 0;  // modes
  int64_t ne = 0;  // earthquake directions
};

struct CqcFile {
  double head = 0.0;
  std::vector<int32_t> VecRecords;  // nm
  std::vector<double> Q;            // nm x ne, Q(i, e) at e * nm + i
  std::vector<double> Rho;          // nm x nm, rho(i, j) at j * nm + i

  size_t modes() const { return VecRecords.size(); }
  size_t directions() const { return VecRecords.empty() ? 0 : Q.size() / VecRecords.size(); }
  double q(size_t i, size_t e) const { return Q[e * modes() + i]; }
  double rho(size_t i, size_t j) const { return Rho[j * modes() + i]; }

  // The fields of record `r` for the counts of `s`.
  void fields(alib::RecordArchive& a, CqcRecord r, const CqcShape& s) {
    switch (r) {
      case CqcRecord::kHead: a.r8(head); break;
      case CqcRecord::kModes: a.ints(VecRecords, s.nm); break;
      case CqcRecord::kFactors: a.reals(Q, s.nm * s.ne); break;
      case CqcRecord::kRho: a.reals(Rho, s.nm * s.nm); break;
    }
  }
};

// Bytes of the file for nm modes and ne directions, framing included.
uint64_t cqc_file_bytes(int64_t nm, int64_t ne);

// Writes the file; false when the tables do not fit together (Q not nm x ne, Rho not nm x nm, no
// mode) or the file cannot be written whole.
bool write_cqc_file(const std::string& path, const CqcFile& f);

// Reads the file for nm modes and ne directions (both >= 1); false unless every record is there with
// exactly its size. Nothing is allocated before the file's size has been checked.
bool read_cqc_file(const std::string& path, int64_t nm, int64_t ne, CqcFile& f);

}  // namespace kresult
