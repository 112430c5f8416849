// stability/series_write: NAME.BUC and NAME.CST through their field lists (analysislib/result_files.h),
// and the buckling table of the print file.
#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include <cstdio>
#include <filesystem>

#include "stability/stability.h"

namespace kcore {
namespace {

// Shared by write_series and write_error, so one series file is open at a time.
constexpr int kUnit = 3;

// Deletes the incomplete file before reporting, so it is gone whether or not lib_error returns.
void write_error(const char* ext) {
  alib::close_unit(kUnit);
  std::remove(alib::job_file_path(ext).c_str());
  const std::string f = std::string("NAME.") + ext;
  alib::lib_error(2, "CORE-08", "Disk write error on " + f, "写文件 " + f + " 出错");
}

// The file written afresh: head, the factors where given, the vectors; its size checked against the
// layout.
void write_series(alib::SeriesFile kind, const char* ext, const std::vector<double>* factors,
                  const std::vector<std::vector<double>>& V, int neq) {
  const std::string path = alib::job_file_path(ext);
  // Must precede the empty return: with no vectors, the removal is the whole job.
  std::remove(path.c_str());
  if (V.empty()) return;
  alib::open_job_file(kUnit, ext, 1);
  alib::SeriesHead head{static_cast<int32_t>(V.size()), neq};
  bool ok = alib::write_fields(kUnit, head);
  // The stage file passes a null factors pointer, so it is dereferenced only for a kind that
  // carries factors.
  if (alib::series_factors(kind)) {
    alib::SeriesFactors f{*factors};
    // One factor per vector: three load combinations give six factors and six modes, so head.count
    // is 6.
    ok = ok && f.f.size() == size_t(head.count) && alib::write_fields(kUnit, f, head);
  }
  for (const std::vector<double>& v : V) {
    alib::SeriesVector rec{v};
    // A vector of the wrong length counts as a write failure, and once ok is false no further
    // record is written.
    ok = ok && v.size() == size_t(neq) && alib::write_fields(kUnit, rec, head);
  }
  alib::close_unit(kUnit);
  std::error_code ec;
  // Measured after the unit is closed, so that buffered output is counted; with ec a failed query
  // is reported here instead of throwing.
  const auto bytes = std::filesystem::file_size(path, ec);
  if (!ok || ec || int64_t(bytes) != alib::series_file_bytes(kind, head)) write_error(ext);
}

}  // namespace

void write_buckling_file(const BucklingResult& r, int neq) {
  write_series(alib::SeriesFile::kBuckling, "BUC", &r.factors, r.modes, neq);
}

// U is empty for fewer than two stages or when a stage is a mechanism; then no file remains.
void write_stage_file(const std::vector<std::vector<double>>& U, int neq) {
  write_series(alib::SeriesFile::kStages, "CST", nullptr, U, neq);
}

void print_buckling(const StabilityInput& in, const BucklingResult& r) {
  constexpr int P = alib::kPrintUnit;
  alib::put_line({P}, "");
  alib::put_line({6, P}, "  O V E R A L L   B U C K L I N G   F A C T O R S");
  alib::put_line({P}, "");
  alib::put_line({P}, "  COMBINATION     POSITIVE FACTOR   NEGATIVE FACTOR");
  // Factors lie in pairs, positive then negative: combination 3 (c = 2) reads entries 4 and 5. The
  // second bound ends the table at the last complete pair.
  for (size_t c = 0; c < in.load.size() && 2 * c + 1 < r.factors.size(); ++c)
    alib::put_line({P}, alib::Fmt()
                            .X(2)
                            .I(11, static_cast<int64_t>(c + 1))
                            .X(3)
                            .E(18, 6, r.factors[2 * c])
                            .E(18, 6, r.factors[2 * c + 1])
                            .str());
  alib::put_line({P}, "");
  alib::put_line({P}, "  (0: NO BUCKLING FOUND ON THAT SIDE; A NEGATIVE FACTOR APPLIES TO THE REVERSED LOADS)");
}

}  // namespace kcore
