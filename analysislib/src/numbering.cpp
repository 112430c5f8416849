// analysislib/numbering: numbering strings and the node displacement print.
#include <analysislib/numbering.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/segment_reader.h>

#include "analysislib/src/context.h"

#include <algorithm>
#include <vector>

namespace alib {

namespace {

struct KindText {
  const char* range_code;
  const char* range_en;
  const char* range_zh;
  const char* match_code;
  const char* match_en;
  const char* match_zh;
  int level;
};

const KindText* kind_text(int32_t kind) {
  static const KindText node{"LIB-32", "Node String Out of Range", "节点串编号越界",
                             "LIB-35", "Node String Mismatching",  "节点串编号与增量不匹配",
                             0};
  static const KindText load{"LIB-33", "Load String Out of Range", "荷载串编号越界",
                             "LIB-36", "Load String Mismatching",  "荷载串编号与增量不匹配",
                             0};
  static const KindText elem{"LIB-34", "Element String Out of Range", "单元串编号越界",
                             "LIB-37", "Element String Mismatching",  "单元串编号与增量不匹配",
                             0};
  static const KindText mode{"LIB-33", "Load or mode String Out of Range", "载荷或模态串编号越界",
                             "LIB-36", "Load or mode String Mismatching",  "载荷或模态串编号与增量不匹配",
                             0};
  static const KindText eqn{"LIB-32", "Equation String Out of Range", "方程串编号越界",
                            "LIB-35", "Equation String Mismatching",  "方程串编号与增量不匹配",
                            0};
  switch (kind) {
    case 1:
    case 4: return &node;
    case 2: return &load;
    case 5: return &mode;
    case 3:
    case 6: return &elem;
    case 7: return &eqn;
    default: return nullptr;
  }
}

std::string string_line(const char* lead, int32_t a, int32_t b, int32_t c) {
  return Fmt().A(lead).I(8, a).I(8, b).I(8, c).str();
}

// Raises the message of a failed check; the run goes on for kinds 4 to 7, which are then set to 0.
void reject(int32_t& kind, bool range) {
  const KindText* t = kind_text(kind);
  if (t) {
    int level = kind <= 3 ? 2 : 1;
    if (range)
      lib_error(level, t->range_code, t->range_en, t->range_zh);
    else
      lib_error(level, t->match_code, t->match_en, t->match_zh);
  }
  if (kind >= 4) kind = 0;
}

}  // namespace

void check_number_string(int32_t& first, int32_t& last, int32_t& increment, int32_t limit, int32_t& kind) {
  std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
  // Numbers run from 1 to the limit; a last of 0 stands for the first.
  if (first > limit || last > limit || first < 1 || last < 0) {
    report_line_error();
    put_line(to, string_line(" *** Undefined Data String ", first, last, increment));
    reject(kind, true);
    return;
  }
  if (last == 0) last = first;
  if (increment == 0) increment = first > last ? -1 : 1;
  if ((int64_t(last) - first) % increment != 0) {
    report_line_error();
    put_line(to, string_line(" *** Incompatiable Data String ", first, last, increment));
    reject(kind, false);
  }
}

void read_print_nodes(const int32_t* ID, int32_t* LIST, int32_t nnode) {
  RunContext& c = ctx();
  c.print_nodes.clear();
  c.print_dirs.clear();
  const int32_t N = std::max(nnode, 0);
  int32_t flag = 1;
  find_header("DPRI", flag);
  if (flag != 0) {
    for (int32_t i = 1; i <= N; ++i) c.print_nodes.push_back(i);
  } else {
    std::vector<char> mark(static_cast<size_t>(N) + 1, 0);
    while (true) {
      read_data_line();
      int32_t v[3] = {0, 0, 0};
      int32_t st = 0;
      get_int_values(" ", v, 3, st);
      if (v[0] == 0) break;
      int32_t kind = 1;
      check_number_string(v[0], v[1], v[2], N, kind);
      for (int64_t i = v[0]; v[2] > 0 ? i <= v[1] : i >= v[1]; i += v[2])
        if (i >= 1 && i <= N) mark[static_cast<size_t>(i)] = 1;
    }
    for (int32_t i = 1; i <= N; ++i)
      if (mark[static_cast<size_t>(i)]) c.print_nodes.push_back(i);
  }
  for (size_t i = 0; i < c.print_nodes.size(); ++i) LIST[i] = c.print_nodes[i];
  // Printed directions: those in which some node of the model moves, by an equation of its own or
  // through its master. A rigid-floor slave takes U(X) and U(Y) from the master's translation and
  // floor rotation R(Z); a rigid-body slave takes each translation from the master's translation
  // and its two rotations about the other axes. A building's first nodes are usually fixed
  // supports, so no single node can speak for the model.
  bool active[6] = {};
  auto has = [&](int32_t node, int k) {
    return ID[static_cast<size_t>(k - 1) * static_cast<size_t>(N) + static_cast<size_t>(node - 1)] > 0;
  };
  for (int32_t i = 1; i <= N; ++i) {
    for (int k = 1; k <= 6; ++k)
      if (has(i, k)) active[k - 1] = true;
    const int32_t m = ID[static_cast<size_t>(6) * static_cast<size_t>(N) + static_cast<size_t>(i - 1)];
    if (m > 0 && m <= N && has(m, 6)) {
      active[0] = active[1] = true;
    } else if (m < 0 && -m <= N) {
      if (has(-m, 5) || has(-m, 6)) active[0] = true;
      if (has(-m, 4) || has(-m, 6)) active[1] = true;
      if (has(-m, 4) || has(-m, 5)) active[2] = true;
    }
  }
  for (int k = 1; k <= 6; ++k)
    if (active[k - 1]) c.print_dirs.push_back(k);
}

int32_t print_node_count() { return static_cast<int32_t>(ctx().print_nodes.size()); }

void print_node_displacements(const double* V, const int32_t* ID, const double* XYZ, const int32_t* LIST, int32_t neq,
                              int32_t nnode) {
  static const char* labels[6] = {"U(X)", "U(Y)", "U(Z)", "R(X)", "R(Y)", "R(Z)"};
  const RunContext& c = ctx();
  const size_t N = static_cast<size_t>(std::max(nnode, 0));
  Fmt head;
  head.A("  JOINT");
  for (int k : c.print_dirs) head.A(labels[k - 1], 12);
  put_line({kEchoUnit, kPrintUnit}, head.str());
  auto id = [&](int32_t node, int col) { return ID[static_cast<size_t>(col - 1) * N + static_cast<size_t>(node - 1)]; };
  auto xyz = [&](int32_t node, int col) {
    return XYZ[static_cast<size_t>(col - 1) * N + static_cast<size_t>(node - 1)];
  };
  // Values of a node's own equations; true when at least one was taken.
  auto take = [&](int32_t node, double D[6]) {
    bool any = false;
    for (int k = 1; k <= 6; ++k) {
      D[k - 1] = 0.0;
      int32_t e = id(node, k);
      if (e > 0 && e <= neq) {
        D[k - 1] = V[e - 1];
        any = true;
      }
    }
    return any;
  };
  const int32_t count = std::min<int32_t>(print_node_count(), nnode);
  for (int32_t n = 0; n < count; ++n) {
    const int32_t i = LIST[n];
    if (i < 1 || i > nnode) continue;
    double D[6], M[6];
    bool shown = take(i, D);
    const int32_t m = id(i, 7);
    if (m > 0 && m <= nnode) {  // rigid floor: in-plane motion follows the master
      shown = take(m, M) || shown;
      const double dx = xyz(i, 1) - xyz(m, 1), dy = xyz(i, 2) - xyz(m, 2);
      D[0] = M[0] - dy * M[5];
      D[1] = M[1] + dx * M[5];
      D[5] = M[5];
    } else if (m < 0 && -m <= nnode) {  // rigid body: translations follow the master's rotation
      const int32_t mm = -m;
      take(mm, M);
      shown = true;
      const double dx = xyz(i, 1) - xyz(mm, 1), dy = xyz(i, 2) - xyz(mm, 2), dz = xyz(i, 3) - xyz(mm, 3);
      D[0] = M[0] + M[4] * dz - M[5] * dy;
      D[1] = M[1] + M[5] * dx - M[3] * dz;
      D[2] = M[2] + M[3] * dy - M[4] * dx;
    }
    if (!shown) continue;
    Fmt line;
    line.I(7, i);
    for (int k : c.print_dirs) line.X(1).E(11, 5, D[k - 1]);
    put_line({kEchoUnit, kPrintUnit}, line.str());
  }
}

}  // namespace alib
