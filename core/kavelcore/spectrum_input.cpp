// kavelcore/spectrum_input: the response-spectrum segment and the job file NAME.SPC.
#include "kavelcore/spectrum_input.h"

#include <analysislib/element_files.h>
#include <analysislib/job_files.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "kavelcore/coreerror.h"

namespace kcore {
namespace {

// The longest list a spectrum line may hold (mode numbers, damping ratios, curve points).
constexpr int kMaxList = 100000;

// Callers count on this not returning: they go straight on to use the value just rejected. The
// line number is added to both texts here, so messages are passed without it.
[[noreturn]] void spec_stop(int line, const std::string& english, const std::string& chinese) {
  char at[64];
  std::snprintf(at, sizeof at, " (line %d)", line);
  char at_c[64];
  std::snprintf(at_c, sizeof at_c, " (第 %d 行)", line);
  core_stop("CORE-40", "SPEC: " + english + at, "SPEC 数据段: " + chinese + at_c);
}

std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// The values of KEY on a line: the count given (0 when the key is absent).
int list(const DataLine& l, const char* key, std::vector<double>& v, int n) {
  // The count can come straight from the data, so it is clamped before it sizes the buffer; the
  // buffer's size is in turn the limit handed to reals.
  v.assign(static_cast<size_t>(std::clamp(n, 0, kMaxList)), 0.0);
  const int got = l.reals(key, v.data(), static_cast<int>(v.size()));
  v.resize(static_cast<size_t>(std::max(got, 0)));
  return std::max(got, 0);
}

// Returns the counts that steer the rest of the read. ndir stays -1 without N=, which later
// switches off the check on the number of direction lines.
void read_head(const DataLine& l, SpectrumInput& in, int& ndir, int& ncurves, int& nmodes) {
  l.known_keys("SPEC", alib::schema::kSpecHead);
  ndir = -1;
  l.ints("N", &ndir, 1);
  l.reals("F", &in.period_factor, 1);
  l.ints("Q", &in.rule, 1);
  int u[2] = {0, 0};
  l.ints("U", u, 2);
  ncurves = std::max(u[0], 0);
  // The kind follows from U= unless S= is given: U=2 makes it 0, no curves makes it 1, and S=
  // overrides either.
  in.kind = ncurves > 0 ? 0 : 1;
  if (l.has("S")) l.ints("S", &in.kind, 1);
  if (in.kind < 0 || in.kind > 2)
    spec_stop(l.line_no, "unknown spectrum kind S=" + std::to_string(in.kind),
              "反应谱类型 S=" + std::to_string(in.kind) + " 不存在");
  if (in.kind == 2) {
    l.reals("I", &in.intensity, 1);
    l.reals("M", &in.site, 1);
  } else {
    double v[2] = {in.intensity, double(in.frequency)};
    // Both values arrive as reals, so the second is rounded to its integer field: I=7.5 2 gives
    // intensity 7.5 and frequency 2.
    if (l.reals("I", v, 2) >= 0) in.intensity = v[0], in.frequency = static_cast<int>(std::lround(v[1]));
    double w[2] = {in.site, double(in.group)};
    if (l.reals("M", w, 2) >= 0) in.site = w[0], in.group = static_cast<int>(std::lround(w[1]));
  }
  l.reals("BETA", &in.beta, 1);
  // AH= is looked at only when ALFA= is absent, so ALFA= wins if a line has both; T= and TG= work
  // the same way.
  if (l.reals("ALFA", &in.alpha_max, 1) < 0) l.reals("AH", &in.alpha_max, 1);
  if (l.reals("T", &in.Tg, 1) < 0) l.reals("TG", &in.Tg, 1);
  nmodes = -1;
  l.ints("K", &nmodes, 1);
  std::vector<double> v;
  // Without K= the length of the V= list sets the number of modes. With K=3 and V=1 2, the third
  // pass of the loop below finds no value, takes 0 and stops.
  const int got = list(l, "V", v, nmodes >= 0 ? nmodes : kMaxList);
  if (nmodes < 0) nmodes = got;
  in.modes.clear();
  // Only detects repeats. in.modes keeps the order of V=, because damping ratios are matched to
  // modes by position.
  std::set<int> seen;
  for (int i = 0; i < nmodes; ++i) {
    const int m = i < got ? static_cast<int>(std::lround(v[static_cast<size_t>(i)])) : 0;
    if (m < 1)
      spec_stop(l.line_no, "mode number " + std::to_string(i + 1) + " of V= is missing or below 1",
                "V= 的第 " + std::to_string(i + 1) + " 个振型号缺少或小于 1");
    if (!seen.insert(m).second)
      spec_stop(l.line_no, "mode " + std::to_string(m) + " is listed twice", "振型 " + std::to_string(m) + " 重复");
    in.modes.push_back(m);
  }
  // The comparisons are negated so that NaN fails too: NaN > 0.0 is false, hence bad. Zero passes
  // for alpha_max and Tg because it means they are to be derived.
  const bool bad = !(in.period_factor > 0.0) || !std::isfinite(in.period_factor) || !std::isfinite(in.intensity) ||
                   !std::isfinite(in.site) || !(in.alpha_max >= 0.0) || !(in.Tg >= 0.0) ||
                   !std::isfinite(in.alpha_max) || !std::isfinite(in.Tg) || !(in.beta > 0.0);
  if (bad)
    spec_stop(l.line_no, "period factor, intensity, site, ALFA, Tg or BETA out of range",
              "周期折减系数、烈度、场地类别、ALFA、Tg 或 BETA 超出范围");
}

}  // namespace

const SpectrumCurve* SpectrumInput::find_curve(int number) const {
  // The pointer refers into curves and becomes invalid when that vector grows, so use it before
  // adding a curve.
  for (const SpectrumCurve& c : curves)
    if (c.number == number) return &c;
  return nullptr;
}

// Resets the result first, so a null or empty segment leaves no directions and empty() is true.
// The head line supplies the counts; one index then moves through curves, directions and damping
// without going back.
void read_spectrum_segment(const Segment* s, SpectrumInput& in) {
  in = SpectrumInput{};
  if (!s || s->lines.empty()) return;
  const std::vector<DataLine>& L = s->lines;
  int ndir = 0, ncurves = 0, nmodes = 0;
  read_head(L[0], in, ndir, ncurves, nmodes);
  size_t k = 1;

  // User curves: a head line (number, points, values per line), then point lines until the curve is full.
  for (int c = 0; c < ncurves; ++c) {
    if (k >= L.size())
      spec_stop(L.back().line_no, "user curve " + std::to_string(c + 1) + " is missing",
                "缺少第 " + std::to_string(c + 1) + " 条自定义曲线");
    int head[3] = {0, 0, 0};
    L[k].leading(head, 3);
    SpectrumCurve curve;
    curve.number = head[0];
    const int points = head[1];
    if (curve.number < 1 || points < 1 || points > kMaxList)
      spec_stop(L[k].line_no, "user curve head needs a number and a point count", "自定义曲线的首行需给出曲线号和点数");
    // Kept before k advances, since k may run past the last line while the curve is still short
    // and the message must name its head.
    const int head_line = L[k].line_no;
    ++k;
    // Ends because each accepted line adds at least one point. With 20 points at 8 per line, want
    // is 20, then 12, then 4.
    while (static_cast<int>(curve.T.size()) < points) {
      // The bounds test must come first, as it guards L[k]. A direction line met too early has no
      // T=, so it is reported as a short curve.
      if (k >= L.size() || !L[k].has("T") || !L[k].has("A"))
        spec_stop(
            head_line,
            "user curve " + std::to_string(curve.number) + " has fewer than " + std::to_string(points) + " points",
            "自定义曲线 " + std::to_string(curve.number) + " 的点数少于 " + std::to_string(points));
      L[k].known_keys("SPEC", alib::schema::kSpecCurve);
      const int want = points - static_cast<int>(curve.T.size());
      std::vector<double> T, A;
      const int nt = list(L[k], "T", T, want), na = list(L[k], "A", A, want);
      if (nt < 1 || nt != na)
        spec_stop(L[k].line_no,
                  "a curve line needs as many coefficients A= as periods T=", "曲线数据行的 A= 个数须与 T= 个数相同");
      curve.T.insert(curve.T.end(), T.begin(), T.end());
      curve.Alpha.insert(curve.Alpha.end(), A.begin(), A.end());
      ++k;
    }
    for (size_t i = 0; i < curve.T.size(); ++i) {
      // The first period may be 0, later ones must be strictly greater: 0, 0.1, 0.1 stops at point
      // 3.
      const bool rising = i == 0 ? curve.T[0] >= 0.0 : curve.T[i] > curve.T[i - 1];
      if (!rising || !std::isfinite(curve.T[i]) || !(curve.Alpha[i] >= 0.0) || !std::isfinite(curve.Alpha[i]))
        spec_stop(head_line,
                  "user curve " + std::to_string(curve.number) +
                      ": periods must rise from 0 and coefficients be >= 0 (point " + std::to_string(i + 1) +
                      ", T=" + num(curve.T[i]) + ")",
                  "自定义曲线 " + std::to_string(curve.number) + ": 周期须从 0 起递增, 系数须 >= 0 (第 " +
                      std::to_string(i + 1) + " 点, T=" + num(curve.T[i]) + ")");
    }
    if (in.find_curve(curve.number))
      spec_stop(head_line, "user curve " + std::to_string(curve.number) + " is given twice",
                "自定义曲线 " + std::to_string(curve.number) + " 重复");
    in.curves.push_back(std::move(curve));
  }

  // Direction lines (D= without E=), then the damping line (E= and D=).
  for (; k < L.size(); ++k) {
    const DataLine& l = L[k];
    // Tested before D= because the damping line carries D= as well and would otherwise be taken
    // for a direction.
    if (l.has("E")) {
      l.known_keys("SPEC", alib::schema::kSpecDamping);
      double e[2] = {0, 0};
      l.reals("E", e, 2);
      in.Ck = e[0];
      in.Cm = e[1];
      std::vector<double> d;
      list(l, "D", d, static_cast<int>(in.modes.size()));
      in.damping = d;
      if (!(in.Ck >= 0.0) || !(in.Cm >= 0.0) || !std::isfinite(in.Ck) || !std::isfinite(in.Cm))
        spec_stop(l.line_no, "Rayleigh coefficients E= must not be negative", "Rayleigh 阻尼系数 E= 不能为负");
      // The upper bound is exclusive: 0.05 passes, 1.0 stops, and NaN fails the negated test.
      for (double z : in.damping)
        if (!(z >= 0.0 && z < 1.0))
          spec_stop(l.line_no, "damping ratio " + num(z) + " outside 0 to 1", "阻尼比 " + num(z) + " 不在 0 到 1 之间");
      continue;
    }
    if (!l.has("D")) continue;
    l.known_keys("SPEC", alib::schema::kSpecDirection);
    double d[4] = {0, 0, 0, 1.0};
    const int got = l.reals("D", d, 4);
    SpectrumDirection dir;
    dir.factor = got >= 4 ? d[3] : 1.0;
    l.ints("M", &dir.curve, 1);
    // Only the direction of the vector counts, its size does not scale the motion: D=3 4 0 has
    // length 5 and is stored as 0.6, 0.8, 0. Scaling is left to the fourth value. The lower limit
    // keeps the division from blowing up.
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 1e-12) || !std::isfinite(len) || !std::isfinite(dir.factor))
      spec_stop(l.line_no, "direction vector D= is zero", "地震方向向量 D= 为零");
    dir.dir = {d[0] / len, d[1] / len, d[2] / len};
    // Works only because all user curves have been read before the first direction line.
    if (dir.curve != 0 && !in.find_curve(dir.curve))
      spec_stop(l.line_no, "user curve M=" + std::to_string(dir.curve) + " is not defined",
                "自定义曲线 M=" + std::to_string(dir.curve) + " 未定义");
    in.directions.push_back(dir);
  }
  if (ndir >= 0 && ndir != static_cast<int>(in.directions.size()))
    spec_stop(
        L[0].line_no,
        "N=" + std::to_string(ndir) + " directions, but " + std::to_string(in.directions.size()) + " direction lines",
        "N=" + std::to_string(ndir) + " 个地震方向, 但有 " + std::to_string(in.directions.size()) + " 个方向行");
  if (!in.directions.empty() && in.modes.empty())
    spec_stop(L[0].line_no, "no mode listed (K=, V=)", "没有指定参与组合的振型 (K=, V=)");
  // Pads with 0, meaning not given: three modes with two ratios get 0 for the third. It also makes
  // damping as long as modes, which fields() relies on when it indexes both.
  in.damping.resize(in.modes.size(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// NAME.SPC: one field list over the record archive for writing and reading.

void SpectrumInput::fields(alib::RecordArchive& a) {
  // The order of these calls is the file layout for both writing and reading, so any change here
  // makes existing NAME.SPC files unreadable or misread.
  a.i4(kind).i4(rule).r8(period_factor).r8(intensity).i4(frequency).r8(site).i4(group);
  a.r8(alpha_max).r8(Tg).r8(beta).r8(Ck).r8(Cm);
  // Each list: its count, which must leave room for that many entries of their least size, then the
  // entries.
  auto count = [&a](size_t size, size_t least) {
    int32_t n = static_cast<int32_t>(size);
    // When reading, n is replaced by the count in the file, so it is checked against the record
    // before any list is resized by it. After a failure the count becomes 0 and the list ends up
    // empty.
    a.i4(n).holds(n, least);
    return a.ok() ? static_cast<size_t>(n) : size_t(0);
  };
  // The least size is 4 + 8 bytes. One count serves both lists, so they are resized together.
  size_t n = count(modes.size(), 12);  // mode number and damping ratio
  modes.resize(n);
  damping.resize(n);
  for (size_t k = 0; k < n; ++k) a.i4(modes[k]).r8(damping[k]);
  curves.resize(count(curves.size(), 12));  // number and the two counts
  for (SpectrumCurve& c : curves) {
    a.i4(c.number);
    // Periods and coefficients each carry their own count, so a file could hold unequal lists;
    // read_spectrum_file checks for that.
    int32_t points = static_cast<int32_t>(c.T.size());
    a.i4(points).reals(c.T, points);
    points = static_cast<int32_t>(c.Alpha.size());
    a.i4(points).reals(c.Alpha, points);
  }
  // 3 x 8 for the vector, 8 for the factor and 4 for the curve make 36 bytes.
  directions.resize(count(directions.size(), 36));  // vector, factor and curve
  for (SpectrumDirection& d : directions) a.reals(d.dir.data(), d.dir.size()).r8(d.factor).i4(d.curve);
  storeys.resize(count(storeys.size(), 24));  // master, tower, level and height
  for (Storey& s : storeys) a.i4(s.master).i4(s.tower).r8(s.z).r8(s.height);
}

namespace {
constexpr int kSpcUnit = 21;
}  // namespace

void write_spectrum_file(const SpectrumInput& in) {
  // Done before the empty test, so a job without a spectrum does not leave an earlier run's file
  // for the spectrum phase to find.
  std::remove(alib::job_file_path("SPC").c_str());
  if (in.empty()) return;
  SpectrumInput copy = in;  // the field list takes its fields by reference
  alib::open_job_file(kSpcUnit, "SPC", 1);
  alib::write_fields(kSpcUnit, copy);
  alib::close_unit(kSpcUnit);
}

bool read_spectrum_file(SpectrumInput& in) {
  in = SpectrumInput{};
  // A missing file is an ordinary case, so it is tested here and answered with false before the
  // unit is opened.
  std::FILE* probe = std::fopen(alib::job_file_path("SPC").c_str(), "rb");
  if (!probe) return false;
  std::fclose(probe);
  alib::RecordIn rec;
  alib::open_job_file(kSpcUnit, "SPC", 2);
  bool ok = alib::read_fields(kSpcUnit, rec, in);
  alib::close_unit(kSpcUnit);
  // Runs after the unit is closed and can only turn ok to false, so a failed read stays failed.
  for (const SpectrumCurve& c : in.curves) ok = ok && c.T.size() == c.Alpha.size() && !c.T.empty();
  // Partly read data is dropped, so after false the caller holds defaults and empty() is true.
  if (!ok) in = SpectrumInput{};
  return ok;
}

}  // namespace kcore
