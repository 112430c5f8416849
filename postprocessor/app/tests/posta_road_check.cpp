// posta-road-check: the road's checks of what the real Posta (driven by X events from outside,
// scripts/road.sh) left on disk, against readers of its own (a test tool, not part of the program):
//   report REPORT KAVELRUN_JOB  the calculation report's largest displacements of load case 1 (with
//                               their nodes) and its period of mode 1 equal the job's results as
//                               kavelrun left them (read through the result reader);
//   curve CURVES SYSTEM_FILE    the curve Tracel saved (its curve record file) is the Y velocity
//                               of a node of the job, and its points equal the job's NAME.VEL for
//                               that node (read straight from the job's files);
//   same JOB_A JOB_B            two runs of one building (say Vek's data file and one written by
//                               hand) give the same displacements in every load case and the same
//                               shapes and periods in every mode, to 1e-9 relative to 1 + |value|.
// Each check prints what it compared; the status is 0 when it holds, 1 when not, 2 on bad use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "curveviewer/tests/JobHistoryFiles.h"
#include "kavelresult/DResult.h"
#include "kavelresult/run_compare.h"

namespace {

int Fail(const std::string& why) {
  std::printf("check failed: %s\n", why.c_str());
  return 1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The report's largest displacement of load case 1 along one axis ("Ux=", "Uy=", "Uz=", in mm,
// times 1000) and its node must be kavelrun's: node 1's value, replaced by any node's of strictly
// larger magnitude, in node order.
bool CheckLargest(const std::string& text, const std::vector<double>& u, int axis) {
  const size_t block = text.find(" 工况1:");
  const std::string key = std::string("U") + "xyz"[axis] + "=";
  const size_t at = block == std::string::npos ? block : text.find(key, block);
  double value = 0;
  int node = 0;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + key.size(), "%lf %d", &value, &node) != 2) {
    Fail("the report has no " + key + " of load case 1");
    return false;
  }
  size_t best = 0;
  for (size_t n = 1; n < u.size() / 6; ++n)
    if (std::fabs(u[6 * n + size_t(axis)]) > std::fabs(u[6 * best + size_t(axis)])) best = n;
  char want[32], got[32];
  std::snprintf(want, sizeof want, "%.3f", u[6 * best + size_t(axis)] * 1000);
  std::snprintf(got, sizeof got, "%.3f", value);
  std::printf("report %s%s at node %d; kavelrun %s at node %zu\n", key.c_str(), got, node, want, best + 1);
  if (std::strcmp(want, got) != 0 || node != int(best) + 1) {
    Fail("the report's " + key + " is not kavelrun's");
    return false;
  }
  return true;
}

int Report(const std::string& path, const std::string& job) {
  const std::string text = ReadFile(path);
  std::printf("report %s: %zu bytes\n", path.c_str(), text.size());
  for (const char* heading : {"KAVEL计算结果报告", "一、", "总体信息", "工况和组合的位移结果", "振型与周期"})
    if (text.find(heading) == std::string::npos) return Fail("the report lacks one of its headings");
  DResult ref;
  if (!ref.SetFileName(job.c_str(), 0)) return Fail("kavelrun's results of " + job + " are not readable");
  std::vector<double> u(size_t(ref.GetNodeNum()) * 6);
  if (!ref.GetOneCondDisp(1, u.data())) return Fail("kavelrun's load case 1 is not readable");
  for (int axis = 0; axis < 3; ++axis)
    if (!CheckLargest(text, u, axis)) return 1;
  double period = 0;
  if (!ref.GetEigenDisp(1, u.data(), period)) return Fail("kavelrun's mode 1 is not readable");
  char line[64];
  std::snprintf(line, sizeof line, "第1振型: 周期=%.4f (秒)", period);
  if (text.find(line) == std::string::npos) return Fail("the report's period of mode 1 is not kavelrun's");
  std::printf("report mode 1 period %.4f s as kavelrun's\n", period);
  return 0;
}

// A job table as the modules write it: a record of three counts (rows, columns, values) framed
// by its length 12, then one record of the values column by column (rows are nodes), framed by
// its byte length; little-endian. Empty when the file is not of that form.
template <class T>
std::vector<T> ReadTable(const std::string& path, int rows, int cols) {
  const std::string b = ReadFile(path);
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  const size_t values = size_t(rows) * size_t(cols), bytes = values * sizeof(T);
  if (b.size() != 24 + bytes + 4 || i32(0) != 12 || i32(4) != rows || i32(8) != cols || i32(12) != int32_t(values) ||
      i32(16) != 12 || i32(20) != int32_t(bytes))
    return {};
  std::vector<T> out(values);
  std::memcpy(out.data(), b.data() + 24, bytes);
  return out;
}

// A floor node's Y velocity follows its rigid floor: the master's Y velocity plus the floor's
// turning speed times the node's X distance from the master (NAME.ID's seventh column names the
// master, positive for a rigid floor; NAME.XYZ gives the coordinates). A node of its own is left.
bool FollowRigidFloor(CJobHistoryFiles& job, const std::string& sys, int node, int points,
                      std::vector<double>& values) {
  const std::string base = sys.substr(0, sys.rfind('.'));
  const int nodes = job.GetNodeCount();
  const std::vector<int32_t> id = ReadTable<int32_t>(base + ".ID", nodes, 7);
  if (id.empty()) return !ReadTable<int32_t>(base + ".ID", nodes, 6).empty();  // no masters at all
  const int32_t m = id[size_t(6) * size_t(nodes) + size_t(node - 1)];
  if (m <= 0) return m == 0;
  const std::vector<double> xyz = ReadTable<double>(base + ".XYZ", nodes, 3);
  std::vector<double> master(values.size()), times(static_cast<size_t>(points));
  if (xyz.empty() || !job.GetOneNodeAllHist(2, m, master.data(), times.data())) return false;
  const double dx = xyz[size_t(node - 1)] - xyz[size_t(m - 1)];
  for (int s = 0; s < points; ++s)
    values[size_t(s) * 6 + 1] = master[size_t(s) * 6 + 1] + dx * master[size_t(s) * 6 + 5];
  std::printf("node %d is carried by the rigid floor of master %d (X distance %.3f)\n", node, m, dx);
  return true;
}

// Tracel's curve record file: "%d :曲线总数", then per curve a header of seven integers (node,
// kind 1-3, direction 0-7, line style, colour, point count, shown) and its "time value" lines.
int Curve(const std::string& path, const std::string& sys) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return Fail("no curve record file " + path);
  char line[256];
  int curves = 0;
  if (!std::fgets(line, sizeof line, f) || std::sscanf(line, "%d", &curves) != 1 || curves < 1) {
    std::fclose(f);
    return Fail("the curve record file holds no curve");
  }
  int node = 0, kind = 0, dir = 0, style = 0, points = 0, shown = 0;
  long colour = 0;
  if (!std::fgets(line, sizeof line, f) ||
      std::sscanf(line, "%d %d %d %d %ld %d %d", &node, &kind, &dir, &style, &colour, &points, &shown) != 7) {
    std::fclose(f);
    return Fail("the curve's header is not readable");
  }
  std::vector<double> t, v;
  for (int i = 0; i < points && std::fgets(line, sizeof line, f); ++i) {
    double a, b;
    if (std::sscanf(line, "%lf %lf", &a, &b) == 2) t.push_back(a), v.push_back(b);
  }
  std::fclose(f);
  std::printf("curve of node %d, kind %d, direction %d: %zu of %d points\n", node, kind, dir, t.size(), points);
  if (kind != 2 || dir != 1) return Fail("the curve is not the Y velocity");
  if (int(t.size()) != points || points < 2) return Fail("the curve's points are not all there");
  CJobHistoryFiles job;
  if (!job.SetFileName(sys.c_str())) return Fail(std::string("the job's histories: ") + job.LastError().GetString());
  if (!(job.GetHistoryKinds() & 2) || job.GetStepCount() != points)
    return Fail("the job's velocities do not match the curve's steps");
  std::vector<double> values(static_cast<size_t>(points) * 6), times(static_cast<size_t>(points));
  if (!job.GetOneNodeAllHist(2, node, values.data(), times.data()))
    return Fail("the node's velocities are not readable");
  if (!FollowRigidFloor(job, sys, node, points, values)) return Fail("the job's rigid floors are not readable");
  // The record file prints "%f": six decimals.
  double worst = 0, largest = 0;
  for (int s = 0; s < points; ++s) {
    worst = std::max(
        {worst, std::fabs(t[size_t(s)] - times[size_t(s)]), std::fabs(v[size_t(s)] - values[size_t(s) * 6 + 1])});
    largest = std::max(largest, std::fabs(values[size_t(s) * 6 + 1]));
  }
  std::printf("curve equals NAME.VEL of node %d (Y): %d points, largest %.4g, largest difference %.2g\n", node, points,
              largest, worst);
  if (worst > 6e-7) return Fail("the curve differs from the job's velocities");
  if (largest == 0) return Fail("the node's Y velocity is zero throughout: nothing was compared");
  return 0;
}

int Same(const std::string& jobA, const std::string& jobB) {
  DResult a, b;
  if (!a.SetFileName(jobA.c_str(), 0) || !b.SetFileName(jobB.c_str(), 0)) return Fail("results not readable");
  const RunComparison c = CompareRuns(a, b);
  std::printf("same: %d and %d nodes, %d and %d load cases, %d and %d modes\n", c.nodes[0], c.nodes[1], c.cases[0],
              c.cases[1], c.modes[0], c.modes[1]);
  if (!c.error.empty()) return Fail(c.error);
  if (c.modes[0] > 0) std::printf("same: mode 1 period %.6f s and %.6f s\n", c.period1[0], c.period1[1]);
  std::printf("same: largest difference %.3g (largest value %.4g)\n", c.worst, c.largest);
  if (!(c.worst <= 1e-9)) return Fail("the two runs differ");
  if (c.largest == 0) return Fail("every value is zero: nothing was compared");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "report") == 0) return Report(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "curve") == 0) return Curve(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "same") == 0) return Same(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: posta-road-check report REPORT KAVELRUN_JOB | curve CURVES SYSTEM_FILE | same JOB_A JOB_B\n");
  return 2;
}
