// stability/stability_input: the COMBINATION, FORCE and STABILITY segments and the stage count.
#include <analysislib/messages.h>

#include <cmath>

#include "coreerror.h"
#include "stability.h"

namespace kcore {
namespace {

// Combination lines of a segment, up to the first line whose leading integer is 0 or missing (the
// rule of the recovery programs, so that both count the same combinations).
std::vector<CombinationLine> read_combinations(const Segment& s, const Model& m) {
  std::vector<CombinationLine> out;
  for (const DataLine& l : s.lines) {
    int k = 0;
    if (l.leading(&k, 1) < 1 || k == 0) break;
    l.known_keys(s.name.c_str(), alib::schema::kCombination);
    CombinationLine c;
    // One factor a load case: a factor beyond them belongs to no load case, so the line cannot mean
    // what it says.
    c.C.assign(static_cast<size_t>(m.cases) + 1, 0.0);
    const int given = l.reals("C", c.C.data(), m.cases + 1);
    if (given > m.cases && l.file)
      l.file->line_message(2, l, "CORE-20",
                           s.name + " Line Gives More Factors C= Than The " + std::to_string(m.cases) +
                               " Load Case(s) Of SYSTEM (L=)",
                           s.name + " 行给出的组合系数 C= 多于 SYSTEM 的 " + std::to_string(m.cases) + " 个工况 (L=)");
    c.C.resize(static_cast<size_t>(m.cases));
    l.reals("CACT", &c.cact, 1);
    for (const char* key : {"E", "A", "Q"}) {
      double e[3] = {0, 0, 0};
      if (l.reals(key, e, 3) > 0)
        for (double v : e) c.seismic = c.seismic || std::fabs(v) > 0.0;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

StabilityInput read_stability_input(const DataFile& df, const Model& m) {
  StabilityInput in;
  if (const Segment* s = df.find("SYSTEM"); s && !s->lines.empty()) {
    s->lines[0].ints("ACT", &in.stages, 1);
    if (in.stages > kMaxStages) {
      const std::string n = std::to_string(in.stages), line = std::to_string(s->lines[0].line_no);
      core_stop("CORE-07",
                "SYSTEM, line " + line + ": " + n + " construction stages (ACT=), at most " +
                    std::to_string(kMaxStages),
                "SYSTEM, 第 " + line + " 行: 施工阶段数 " + n + " (ACT=) 超过 " + std::to_string(kMaxStages));
    }
  }
  if (in.stages < 0) in.stages = 0;
  // find() matches the first four letters: "COMB" and "FORC" as the modules look them up.
  if (const Segment* s = df.find("COMBINATION")) in.displacement = read_combinations(*s, m);
  if (const Segment* s = df.find("FORCE")) in.load = read_combinations(*s, m);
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
                      "Displacement combination " + n + ": its earthquake factors are not included in the "
                          "combined displacements",
                      "位移组合 " + n + " 的地震作用系数未计入组合位移");
    }
  return in;
}

}  // namespace kcore
