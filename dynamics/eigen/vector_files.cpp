// vector_files: mode records of NAME.VEC and basis records of NAME.TEM (direct access, n+1 doubles).
//
// The modules hold vectors in the solver's equation order; NAME.VEC is in job order, so every transfer
// goes through INVPN: job value i sits at solver row INVPN[i-1]. NAME.TEM stays in solver order.
#include <analysislib/analysislib.h>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

namespace {

size_t record_bytes(const EigenRun& run) { return (static_cast<size_t>(run.n) + 1) * 8; }

}  // namespace

void read_mode_record(EigenRun& run, int unit, int k, const int32_t* INVPN, double* x, double* lambda) {
  run.record.resize(static_cast<size_t>(run.n) + 1);
  if (!alib::read_direct_raw(unit, k, run.record.data(), record_bytes(run)))
    alib::lib_error(2, "EIGEN-23", "Mode shape file NAME.VEC cannot be read", "振型文件 NAME.VEC 无法读取");
  for (int32_t i = 0; i < run.n; ++i) x[INVPN[i] - 1] = run.record[i];
  if (lambda) *lambda = run.record[run.n];
}

void write_mode_record(EigenRun& run, int unit, int k, const int32_t* INVPN, const double* x, double lambda) {
  run.record.resize(static_cast<size_t>(run.n) + 1);
  for (int32_t i = 0; i < run.n; ++i) run.record[i] = x[INVPN[i] - 1];
  run.record[run.n] = lambda;
  alib::check_finite(run.record, "Mode Shape And Eigenvalue Of Mode", k);
  if (!alib::write_direct_raw(unit, k, run.record.data(), record_bytes(run)))
    alib::lib_error(2, "EIGEN-24", "Mode shape file NAME.VEC cannot be written", "振型文件 NAME.VEC 无法写入");
}

void read_basis_record(EigenRun& run, int k, double* x) {
  if (!alib::read_direct_raw(kTemUnit, k, x, static_cast<size_t>(run.n) * 8))
    alib::lib_error(2, "EIGEN-25", "Scratch file NAME.TEM cannot be read or written", "临时文件 NAME.TEM 读写出错");
}

void write_basis_record(EigenRun& run, int k, const double* x) {
  if (!alib::write_direct_raw(kTemUnit, k, x, static_cast<size_t>(run.n) * 8))
    alib::lib_error(2, "EIGEN-25", "Scratch file NAME.TEM cannot be read or written", "临时文件 NAME.TEM 读写出错");
}

}  // namespace kavel::eigen
