// stability/stability_input: the COMBINATION, FORCE and STABILITY segments and the stage count.
#include <analysislib/messages.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kavelcore/coreerror.h"
#include "stability/stability.h"

namespace kcore {
namespace {

// Combination lines of a segment, up to the first line whose leading integer is 0 or missing (the
// rule of the recovery programs, so that both count the same combinations).
// directions: the earthquake directions of the response spectrum (-1: no spectrum is analysed); steps:
// whether the job has a step-by-step analysis that gives the time terms.
// The combinations come out in the order of their numbers, which the rule makes 1 to the count of lines.
std::vector<CombinationLine> read_combinations(const Segment& s, const Model& m, int directions, bool steps) {
  const std::vector<int> numbers = combination_numbers(s);
  std::vector<CombinationLine> out(numbers.size());
  for (size_t line = 0; line < numbers.size(); ++line) {
    const DataLine& l = s.lines[line];
    const int k = numbers[line];
    l.known_keys(s.name.c_str(), alib::schema::kCombination);
    CombinationLine c;
    // One factor a load case: a factor beyond them belongs to no load case, so the line cannot mean
    // what it says.
    c.C.assign(static_cast<size_t>(m.cases) + 1, 0.0);
    const int given = l.reals("C", c.C.data(), m.cases + 1);
    if (given > m.cases && l.file)
      l.file->line_message(
          2, l, "CORE-20",
          s.name + " Line Gives More Factors C= Than The " + std::to_string(m.cases) + " Load Case(s) Of SYSTEM (L=)",
          s.name + " 行给出的组合系数 C= 多于 SYSTEM 的 " + std::to_string(m.cases) + " 个工况 (L=)");
    c.C.resize(static_cast<size_t>(m.cases));
    l.reals("CACT", &c.cact, 1);
    auto message = [&](int level, const char* code, const std::string& en, const std::string& zh) {
      if (l.file)
        l.file->line_message(level, l, code, s.name + " " + std::to_string(k) + ": " + en,
                             s.name + " " + std::to_string(k) + ": " + zh);
    };
    // Earthquake factors: one a direction of the spectrum; the list is read one further to see a factor
    // that belongs to no direction. The absolute and square-root rules add magnitudes, so a negative
    // factor there loses its sign.
    const int room = std::max(directions, 3) + 1;
    for (const char* key : {"E", "A", "Q"}) {
      std::vector<double> e(static_cast<size_t>(room), 0.0);
      const int given = l.reals(key, e.data(), room);
      if (given <= 0) continue;
      for (double v : e) c.seismic = c.seismic || std::fabs(v) > 0.0;
      const std::string K = key;
      if (directions >= 0 && given > directions)
        message(2, "CORE-20",
                "More Factors " + K + "= Than The " + std::to_string(directions) + " Earthquake Direction(s) Of SPEC",
                "组合系数 " + K + "= 多于 SPEC 的 " + std::to_string(directions) + " 个地震方向");
      if (K != "E" && std::any_of(e.begin(), e.end(), [](double v) { return v < 0.0; }))
        message(1, "CORE-65", "A Negative Factor " + K + "= Is Taken By Its Magnitude (The Rule Adds Magnitudes)",
                "组合系数 " + K + "= 为负值, 按其绝对值计算 (该组合规则按绝对值相加)");
    }
    // Type code: 0 and up.
    int type = 0;
    if (l.ints("T", &type, 1) > 0 && type < 0)
      message(2, "CORE-26", "Type Code T=" + std::to_string(type) + " Below 0",
              "组合类型 T=" + std::to_string(type) + " 小于 0");
    // Time terms: a pair names an output step (counted from 1) and its multiplier; without a step-by-step
    // analysis nothing gives them.
    for (const char* key : {"ETI", "ATI"}) {
      double pair[2] = {0.0, 0.0};
      const int given = l.reals(key, pair, 2);
      if (given < 0) continue;
      const std::string K = key;
      if (given < 2)
        message(2, "CORE-26", K + "= Gives An Output Step Without Its Multiplier",
                K + "= 只给出输出步号, 没有荷载乘子");
      else if (!(pair[0] >= 1.0 - 1e-6))
        message(2, "CORE-26", K + "= Gives An Output Step Below 1: Steps Count From 1",
                K + "= 的输出步号小于 1: 输出步号从 1 开始");
    }
    if (!steps)
      for (const char* key : {"ETI", "ATI", "ET", "AT"})
        if (l.has(key)) {
          message(1, "CORE-66",
                  std::string("Its Time-History Factors (") + key + "=) Are Not Included: The Job Has No STEP Analysis",
                  std::string("其时程分析系数 (") + key + "=) 不计入组合: 本工程没有 STEP 时程分析");
          break;
        }
    out[size_t(k - 1)] = std::move(c);
  }
  return out;
}

}  // namespace

StabilityInput read_stability_input(const DataFile& df, const Model& m, int directions) {
  StabilityInput in;
  if (const Segment* s = df.find("SYSTEM"); s && !s->lines.empty()) {
    // Given, the count of construction stages is 1 to kMaxStages (1: the structure built at once).
    if (s->lines[0].ints("ACT", &in.stages, 1) >= 0 && (in.stages < 1 || in.stages > kMaxStages)) {
      const std::string n = std::to_string(in.stages), line = std::to_string(s->lines[0].line_no);
      core_stop("CORE-07",
                "SYSTEM, line " + line + ": " + n + " construction stages (ACT=), 1 to " + std::to_string(kMaxStages),
                "SYSTEM, 第 " + line + " 行: 施工阶段数 " + n + " (ACT=) 应为 1 到 " + std::to_string(kMaxStages));
    }
  }
  // find() matches the first four letters: "COMB" and "FORC" as the modules look them up.
  const bool steps = df.find("STEP") || df.find("DYNAMIC");
  if (const Segment* s = df.find("COMBINATION")) in.displacement = read_combinations(*s, m, directions, steps);
  if (const Segment* s = df.find("FORCE")) in.load = read_combinations(*s, m, directions, steps);
  if (in.load.empty())
    for (int c = 0; c < m.cases; ++c) {
      CombinationLine l;
      l.C.assign(static_cast<size_t>(m.cases), 0.0);
      l.C[static_cast<size_t>(c)] = 1.0;
      in.load.push_back(std::move(l));
    }
  if (const Segment* s = df.find("STABILITY")) {
    in.buckling = true;
    for (const DataLine& l : s->lines) {
      l.known_keys("STABILITY", alib::schema::kStability);
      double e = 0.0;
      if (l.reals("E", &e, 1) > 0 && e > 0.0) in.tolerance = e;
    }
  }
  // The combination phase after the eigen module adds the earthquake terms; without a response-spectrum
  // analysis (SPEC and an eigen segment) nothing ever gives them.
  const bool spectrum = df.find("SPEC") && !m.eigen.empty();
  for (size_t k = 0; k < in.displacement.size() && !spectrum; ++k)
    if (in.displacement[k].seismic) {
      const std::string n = std::to_string(k + 1);
      alib::lib_error(1, "CORE-61",
                      "Displacement combination " + n +
                          ": its earthquake factors are not included in the "
                          "combined displacements",
                      "位移组合 " + n + " 的地震作用系数未计入组合位移");
    }
  return in;
}

}  // namespace kcore
