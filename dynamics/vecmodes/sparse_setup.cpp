// sparse_setup: the sparse solver's named arrays, symbolic data and unit hooks.
#include "sparse_setup.h"

#include <analysislib/analysislib.h>

#include <vector>

namespace kavel::ritz {

namespace {

// Block and pattern records through the module's direct-access units.
class UnitIO final : public solver::SolverIO {
 public:
  // The outcome of the transfer goes back to the solver as it is; nothing is reported here.
  bool read(int unit, int64_t record, void* data, int64_t bytes) override
  {
    return alib::read_direct_raw(unit, record, data, static_cast<size_t>(bytes));
  }
  bool write(int unit, int64_t record, const void* data, int64_t bytes) override
  {
    return alib::write_direct_raw(unit, record, data, static_cast<size_t>(bytes));
  }
};

// Gives the solver's text its three destinations, and passes errors on with the level moved ahead
// of the code, the order lib_error takes.
class UnitReports final : public solver::SolverReports {
 public:
  void screen(const std::string& line) override { alib::put_line(alib::kScreen, line); }
  void print(const std::string& line) override { alib::put_line(alib::kPrintUnit, line); }
  void record(const std::string& line) override { alib::put_line(alib::kRunRecordUnit, line); }
  void error(const char* code, int level, const char* english, const char* chinese) override
  {
    alib::lib_error(level, code, english, chinese);
  }
};

// Static lifetime matters: sparse_setup stores the addresses of both objects in the solver state,
// which outlives that call.
UnitIO g_io;
UnitReports g_reports;

}  // namespace

// Looks each array up by name and group and replaces only the pointers, so contents and sizes stay
// as they are. The names and groups must match those defined in sparse_setup.
void locate_solver_arrays(RitzRun& rr)
{
  solver::SparseState& sp = rr.sp;
  auto ints = [](const char* name, const char* group) {
    // The index is held at 1 or more, so a lookup result of zero or less is not handed to mp_ints.
    return alib::mp_ints(std::max(alib::mp_locate(name, group), 1));
  };
  sp.DIA = alib::mp_reals(std::max(alib::mp_locate("DIA", "XL"), 1));
  sp.INVPN = ints("INVPN", "XL");
  sp.BLK = ints("BLK", "XL");
  sp.SUPER = ints("SUPER", "XL");
  sp.IU = ints("IU", "XL");
  sp.IA = ints("IA", "XX");
  sp.PERMS = ints("PERMS", "XX");
  sp.LINKU = ints("LINKU", "XX");
  sp.LINK = ints("LINK", "XX");
  sp.UPD = ints("UPD", "XX");
}

void sparse_setup(RitzRun& rr)
{
  const eigen::EigenRun& er = rr.er;
  solver::SparseState& sp = rr.sp;
  sp.neq = er.n;
  sp.ns = er.w42;
  sp.w43 = er.w43;
  sp.w44 = er.w44;
  sp.w45 = er.w45;
  sp.w46 = er.w46;
  sp.w47 = er.w47;
  sp.w48 = er.w48;
  sp.w49 = er.w49;
  sp.w50 = er.w50;
  sp.solve_length = alib::job_record().int6;
  sp.zero_threshold = alib::frtl();
  sp.io = &g_io;
  sp.reports = &g_reports;
  const int32_t n = er.n, ns = er.w42;
  auto def = [](const char* name, const char* group, int32_t d1, int32_t d2, int32_t type) {
    alib::mp_define(name, group, d1, d2, 0, type, alib::mpDn);
  };
  def("DIA", "XL", n, 0, alib::kReal);
  def("INVPN", "XL", n, 0, alib::kInt);
  def("BLK", "XL", er.block_total, 0, alib::kInt);
  def("SUPER", "XL", ns + 1, 2, alib::kInt);
  def("IU", "XL", ns + 1, 2, alib::kInt);
  def("IA", "XX", ns + 1, 2, alib::kInt);
  def("PERMS", "XX", ns, 0, alib::kInt);
  def("LINKU", "XX", er.w48, 0, alib::kInt);
  def("LINK", "XX", ns, 0, alib::kInt);
  def("UPD", "XX", ns, 2, alib::kInt);
  // All ten arrays must be defined by now, because the two solver calls at the end reach them
  // through sp.
  locate_solver_arrays(rr);
  // NAME.IAX: four unformatted records, read whole; the solver checks their lengths and contents.
  std::vector<int32_t> rec[4];
  alib::open_job_file(alib::kJobUnit, "IAX", 2);
  for (auto& r : rec) {
    alib::RecordIn in;
    // The words are 4 bytes each, so a record of 42 bytes would leave 2 over and is refused, while
    // 40 bytes give 10 integers.
    if (!alib::read_record(alib::kJobUnit, in) || in.size() % 4 != 0)
      alib::lib_error(2, "SOLVE-25X", "Symbolic data file NAME.IAX is short or damaged",
                      "稀疏矩阵符号数据文件 NAME.IAX 不完整或已损坏");
    r.resize(in.size() / 4);
    in.ints(r.data(), r.size());
  }
  alib::close_unit(alib::kJobUnit);
  // The permutation step receives nothing but sp, so the symbolic data has to be loaded first.
  solver::load_symbolic(sp, rec[0], rec[1], rec[2], rec[3]);
  solver::build_permutation(sp);
}

}  // namespace kavel::ritz
