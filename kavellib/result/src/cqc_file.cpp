// kavelresult/cqc_file: writing and reading NAME.CQC (layout in cqc_file.h).
#include "kavelresult/cqc_file.h"

#include <fstream>

#include "result/src/job_records.h"

namespace kresult {
namespace {

// Bytes of record r's fields (without the framing) for the counts of s.
uint64_t record_bytes(CqcRecord r, const CqcShape& s) {
  CqcFile none;
  alib::RecordArchive a = alib::RecordArchive::sizer();
  none.fields(a, r, s);
  return a.counted();
}

// The framing's length word: records beyond int32 cannot be written or read.
constexpr uint64_t kMaxRecord = 0x7fffffffu;

}  // namespace

uint64_t cqc_file_bytes(int64_t nm, int64_t ne) {
  uint64_t total = 0;
  for (CqcRecord r : kCqcRecords) total += record_bytes(r, {nm, ne}) + 8;
  return total;
}

bool write_cqc_file(const std::string& path, const CqcFile& f) {
  const size_t nm = f.VecRecords.size();
  if (nm == 0 || f.Q.empty() || f.Q.size() % nm != 0 || f.Rho.size() != nm * nm) return false;
  const CqcShape s{int64_t(nm), int64_t(f.Q.size() / nm)};
  for (CqcRecord r : kCqcRecords)
    if (record_bytes(r, s) > kMaxRecord) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  CqcFile values = f;  // the field list takes its fields by reference
  for (CqcRecord r : kCqcRecords) {
    alib::RecordOut rec;
    alib::RecordArchive a(rec);
    values.fields(a, r, s);
    if (!a.ok()) return false;
    const int32_t len = static_cast<int32_t>(rec.size());
    alib::RecordOut framing;
    framing.i4(len);
    out.write(reinterpret_cast<const char*>(framing.data().data()), 4);
    out.write(reinterpret_cast<const char*>(rec.data().data()), static_cast<std::streamsize>(rec.size()));
    out.write(reinterpret_cast<const char*>(framing.data().data()), 4);
  }
  out.close();
  return static_cast<bool>(out);
}

bool read_cqc_file(const std::string& path, int64_t nm, int64_t ne, CqcFile& f) {
  if (nm < 1 || ne < 1) return false;
  const CqcShape s{nm, ne};
  for (CqcRecord r : kCqcRecords)
    if (record_bytes(r, s) > kMaxRecord) return false;
  const int64_t have = file_bytes(path);
  if (have < 0 || uint64_t(have) < cqc_file_bytes(nm, ne)) return false;
  std::ifstream in(path, std::ios::binary);
  alib::RecordIn rec;
  for (CqcRecord r : kCqcRecords)
    if (!read_record_fields(in, rec, record_bytes(r, s), f, r, s)) return false;
  return true;
}

}  // namespace kresult
