// spectra/spectra_run: the driver of kavelspec.
#include "spectra/spectra_run.h"

#include <analysislib/analysislib.h>
#include <kavelresult/cqc_file.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "spectra/design_spectrum.h"
#include "spectra/modal_combination.h"
#include "kavelcore/spectrum_input.h"

namespace kspec {
namespace {

constexpr int P = alib::kPrintUnit;
constexpr int kVecUnit = 4;
constexpr double kTwoPi = 6.283185307179586;

void print(std::initializer_list<int> units, const std::string& s) { alib::put_line(units, s); }

const char* rule_name(int rule) { return rule == 1 ? "CQC" : "SRSS"; }

void print_direction(const kcore::SpectrumInput& in, size_t e, const std::vector<ModeInfo>& modes,
                     const kresult::CqcFile& f, double g, const double total[3]) {
  const kcore::SpectrumDirection& d = in.directions[e];
  const size_t nm = modes.size();
  print({P}, "");
  print({6, P}, alib::Fmt()
                    .A("  EARTHQUAKE DIRECTION")
                    .I(3, int64_t(e + 1))
                    .A("   (")
                    .F(9, 5, d.dir[0])
                    .F(9, 5, d.dir[1])
                    .F(9, 5, d.dir[2])
                    .A(" )   FACTOR")
                    .F(8, 3, d.factor)
                    .A(d.curve ? "   USER CURVE " + std::to_string(d.curve) : std::string("   CODE SPECTRUM"))
                    .str());
  print({P}, "");
  print({P}, "   MODE  PERIOD<SEC>   DAMPING      ALPHA   PARTICIPATION   EFF. MASS    MASS %   RESPONSE FACTOR");
  const double mass = d.dir[0] * d.dir[0] * total[0] + d.dir[1] * d.dir[1] * total[1] + d.dir[2] * d.dir[2] * total[2];
  double sum = 0.0;
  std::vector<double> F(nm, 0.0);  // modal base force along the direction
  for (size_t i = 0; i < nm; ++i) {
    const ModeInfo& m = modes[i];
    const bool live = m.lambda > 0.0 && m.Mg > 0.0;
    const double w = live ? std::sqrt(m.lambda) : 0.0;
    const double T = live ? kTwoPi / w : 0.0;
    const double L = d.dir[0] * m.L[0] + d.dir[1] * m.L[1] + d.dir[2] * m.L[2];
    const double G = live ? L / m.Mg : 0.0;
    const double eff = G * L;
    const double alpha = live ? spectrum_alpha(in, d, T * in.period_factor, m.zeta) : 0.0;
    F[i] = eff * alpha * g;
    sum += eff;
    print({P}, alib::Fmt()
                   .I(7, m.record)
                   .F(13, 5, T)
                   .F(10, 4, m.zeta)
                   .F(11, 5, alpha)
                   .E(16, 5, G)
                   .E(12, 4, eff)
                   .F(10, 2, mass > 0.0 ? 100.0 * eff / mass : 0.0)
                   .E(18, 6, f.q(i, e))
                   .str());
  }
  double V = 0.0;
  for (size_t i = 0; i < nm; ++i)
    for (size_t j = 0; j < nm; ++j) V += f.rho(i, j) * F[i] * F[j];
  print({P}, "");
  print({6, P}, alib::Fmt()
                    .A("   SUM OF EFFECTIVE MASSES / TOTAL MASS   =")
                    .F(10, 2, mass > 0.0 ? 100.0 * sum / mass : 0.0)
                    .A(" %")
                    .str());
  print({6, P}, alib::Fmt()
                    .A("   BASE FORCE ALONG THE DIRECTION (")
                    .A(rule_name(in.rule))
                    .A(")")
                    .X(in.rule == 1 ? 2 : 1)
                    .A("=")
                    .E(14, 6, std::sqrt(std::max(V, 0.0)))
                    .str());
}

// The master's X, Y and RZ values of every storey in one mode shape (0 where the master has no
// equation), storey by storey.
std::vector<std::array<double, 3>> storey_values(const std::vector<kcore::Storey>& storeys, const double* phi,
                                                 const int32_t* ID, int32_t nodes, int32_t neq) {
  std::vector<std::array<double, 3>> v(storeys.size(), {0, 0, 0});
  for (size_t s = 0; s < storeys.size(); ++s) {
    const int32_t n = storeys[s].master;
    if (n < 1 || n > nodes) continue;
    const int dof[3] = {0, 1, 5};
    for (int k = 0; k < 3; ++k) {
      const int32_t e = ID[int64_t(dof[k]) * nodes + (n - 1)];
      if (e >= 1 && e <= neq) v[s][size_t(k)] = phi[e - 1];
    }
  }
  return v;
}

// Storey drifts of every earthquake direction, in the layout of the static storey table of NAME.COR:
// per tower the masters from the lowest up, their U(X), U(Y), R(Z), the drift in X and Y (the master's
// motion less that of the master below; the lowest storey against the ground) and the drift ratio
// (drift over the storey height). Each value is the modes' values Q_i phi_i combined by the job's
// rule, sqrt(sum_ij rho_ij r_i r_j): the drift is the combination of the modal drifts, not the
// difference of two combined displacements, which would lose the modes' phases. Then the largest
// ratio in X and in Y with its storey. S[i][s]: mode i's master values at storey s.
void print_storey_drifts(const kcore::SpectrumInput& in, const kresult::CqcFile& f,
                         const std::vector<std::vector<std::array<double, 3>>>& S) {
  const std::vector<kcore::Storey>& st = in.storeys;
  if (st.empty()) return;
  const size_t nm = f.modes();
  print({P}, "");
  print({6, P}, "  S T O R E Y   D R I F T S   U N D E R   T H E   E A R T H Q U A K E");
  print({P}, "");
  print({P}, "  (drift: the master's displacement less that of the storey below, the lowest storey against the");
  print({P}, alib::Fmt()
                 .A("   ground; ratio: drift over the storey height; each value the modes' values combined by ")
                 .A(rule_name(in.rule))
                 .A(")")
                 .str());
  const char* head =
      " TOWER MASTER    LEVEL Z     HEIGHT       U(X)        U(Y)        R(Z)     DRIFT X     DRIFT Y    RATIO X"
      "    RATIO Y";
  std::vector<double> r(nm);
  for (size_t e = 0; e < in.directions.size(); ++e) {
    // The combined value of a modal quantity: value(i) for mode i at unit response factor.
    auto combined = [&](auto value) {
      for (size_t i = 0; i < nm; ++i) r[i] = f.q(i, e) * value(i);
      double v = 0.0;
      for (size_t i = 0; i < nm; ++i)
        for (size_t j = 0; j < nm; ++j) v += f.rho(i, j) * r[i] * r[j];
      return std::sqrt(std::max(v, 0.0));
    };
    print({P}, "");
    print({P}, alib::Fmt().A(" EARTHQUAKE DIRECTION").I(5, int64_t(e + 1)).str());
    print({P}, "");
    print({P}, head);
    double worst[2] = {-1.0, -1.0};
    size_t at[2] = {0, 0};
    for (size_t s = 0; s < st.size(); ++s) {
      const kcore::Storey& y = st[s];
      const bool first = s == 0 || st[s - 1].tower != y.tower;
      double u[3], d[2];
      for (size_t k = 0; k < 3; ++k) u[k] = combined([&](size_t i) { return S[i][s][k]; });
      for (size_t k = 0; k < 2; ++k)
        d[k] = combined([&](size_t i) { return S[i][s][k] - (first ? 0.0 : S[i][s - 1][k]); });
      alib::Fmt row;
      row.I(6, y.tower).I(7, y.master).X(1).F(11, 3, y.z).X(1).F(10, 3, y.height);
      for (double v : u) row.X(1).E(11, 4, v);
      row.X(1).E(11, 4, d[0]).X(1).E(11, 4, d[1]);
      for (size_t k = 0; k < 2; ++k) {
        const double ratio = y.height > 0 ? d[k] / y.height : 0.0;
        row.X(1).E(10, 3, ratio);
        if (ratio > worst[k]) worst[k] = ratio, at[k] = s;
      }
      print({P}, row.str());
    }
    print({P}, "");
    for (size_t k = 0; k < 2; ++k) {
      const kcore::Storey& y = st[at[k]];
      alib::Fmt line;
      line.A(k == 0 ? "   LARGEST DRIFT RATIO X =" : "   LARGEST DRIFT RATIO Y =").E(11, 4, worst[k]);
      // As 1/n too, the way codes state their limits (a ratio below 1/10^6 is none worth the form).
      std::string n = worst[k] >= 1e-6 ? "(1/" + std::to_string(std::lround(1.0 / worst[k])) + ")" : "";
      n.resize(std::max<size_t>(n.size(), 12), ' ');
      line.A("  ").A(n);
      line.A(" TOWER").I(4, y.tower).A("   MASTER").I(7, y.master).A("   LEVEL Z").F(11, 3, y.z);
      print({6, P}, line.str());
    }
  }
}

}  // namespace

void spectra_driver() {
  alib::start_run("KAVELSPEC", 1);
  alib::open_print_file("SPR");
  alib::set_cw07(0);
  alib::set_cw08(0);

  kcore::SpectrumInput in;
  // The core leaves no NAME.SPC when the spectrum segment names no direction: nothing to combine then.
  if (alib::find_file_nocase(alib::job_file_path("SPC")).empty()) {
    alib::lib_error(1, "CORE-42", "SPEC names no earthquake direction: no response-spectrum analysis",
                    "SPEC 没有指定地震方向: 不做反应谱分析");
    alib::write_system_files();
    return;
  }
  if (!kcore::read_spectrum_file(in))
    alib::lib_error(2, "CORE-41", "Response-spectrum data NAME.SPC is missing or damaged: run the analysis core first",
                    "反应谱数据文件 NAME.SPC 不存在或已损坏: 请先运行分析核心");
  const alib::JobRecord& r = alib::job_record();
  const int32_t neq = r.int5, nodes = r.int3, nvec = r.int7;
  if (nvec < 1 || neq < 1 || nodes < 1)
    alib::lib_error(2, "CORE-41", "No natural modes in the job: run the eigen module before the response spectrum",
                    "没有振型结果: 反应谱分析前须先计算振型");

  std::vector<int32_t> ID(size_t(nodes) * 7);
  alib::read_equation_table(ID, nodes, neq);
  std::vector<double> M(static_cast<size_t>(neq));
  int32_t rows = neq, cols = 1;
  alib::read_real_array_file(M, "MAS", rows, cols);
  double total[3] = {0, 0, 0};
  {
    ModeInfo unit;
    std::vector<double> one(static_cast<size_t>(neq), 1.0);
    modal_mass(one.data(), M.data(), ID.data(), nodes, neq, unit);
    for (int d = 0; d < 3; ++d) total[d] = unit.L[size_t(d)];
  }

  alib::open_direct_file(kVecUnit, "VEC", 2, 0, 0, 0, neq + 1, 0);
  std::vector<double> rec(static_cast<size_t>(neq) + 1);
  std::vector<ModeInfo> modes;
  std::vector<std::vector<std::array<double, 3>>> storey_shapes;  // per mode taken: the masters' values
  for (size_t k = 0; k < in.modes.size(); ++k) {
    const int m = in.modes[k];
    if (m > nvec) {
      alib::lib_error(
          1, "CORE-42",
          "Mode " + std::to_string(m) + " of SPEC was not computed (" + std::to_string(nvec) +
              " modes): it is left out of the spectrum analysis",
          "SPEC 中的振型 " + std::to_string(m) + " 未计算(共 " + std::to_string(nvec) + " 个振型): 不参与反应谱分析");
      continue;
    }
    if (!alib::read_direct_raw(kVecUnit, m, rec.data(), rec.size() * 8))
      alib::lib_error(2, "CORE-43", "Mode shape file NAME.VEC cannot be read (mode " + std::to_string(m) + ")",
                      "振型文件 NAME.VEC 无法读取(振型 " + std::to_string(m) + ")");
    alib::check_finite(rec, "Mode Shape", m);
    ModeInfo info;
    info.record = m;
    info.lambda = rec[static_cast<size_t>(neq)];
    modal_mass(rec.data(), M.data(), ID.data(), nodes, neq, info);
    info.zeta = mode_damping(in, k, info.lambda > 0.0 ? std::sqrt(info.lambda) : 0.0);
    if (!(info.lambda > 0.0))
      alib::lib_error(1, "CORE-42",
                      "Mode " + std::to_string(m) +
                          " has no positive eigenvalue (rigid-body motion): it takes no spectral response",
                      "振型 " + std::to_string(m) + " 的特征值不为正(刚体运动): 不计其反应谱响应");
    modes.push_back(info);
    storey_shapes.push_back(storey_values(in.storeys, rec.data(), ID.data(), nodes, neq));
  }
  alib::close_unit(kVecUnit);
  if (modes.empty())
    alib::lib_error(2, "CORE-41", "No mode of SPEC was computed by the eigen module", "SPEC 指定的振型均未计算");

  const double g = alib::gravity_value(alib::get_cw33());
  const kresult::CqcFile f = spectrum_factors(in, modes, g);
  alib::check_finite(f.Q, "Modal Response Factors");
  alib::check_finite(f.Rho, "Modal Correlation Coefficients");

  print({6, P}, "");
  print({6, P}, "  R E S P O N S E   S P E C T R U M   A N A L Y S I S");
  print({P}, "");
  print({P}, alib::Fmt()
                 .A("   DIRECTIONS =")
                 .I(4, int64_t(in.directions.size()))
                 .A("   MODES =")
                 .I(5, int64_t(modes.size()))
                 .A("   COMBINATION ")
                 .A(rule_name(in.rule))
                 .A("   PERIOD FACTOR")
                 .F(7, 3, in.period_factor)
                 .str());
  // The modes the eigen module computed and those taken here: the spectrum combines the modes SPEC
  // lists (K= of them), which may be fewer than were computed.
  if (static_cast<int32_t>(modes.size()) < nvec)
    print({6, P}, "   " + std::to_string(modes.size()) + " OF THE " + std::to_string(nvec) +
                      " MODES COMPUTED ARE COMBINED (THE MODES LISTED IN SPEC, K=" + std::to_string(in.modes.size()) +
                      ")");
  for (size_t e = 0; e < in.directions.size(); ++e) print_direction(in, e, modes, f, g, total);
  print_storey_drifts(in, f, storey_shapes);

  if (!kresult::write_cqc_file(alib::job_file_path("CQC"), f))
    alib::lib_error(2, "CORE-43", "Modal combination file NAME.CQC cannot be written",
                    "振型组合文件 NAME.CQC 无法写入");
  alib::set_cw07(static_cast<int32_t>(in.directions.size()));
  alib::set_cw08(static_cast<int32_t>(modes.size()));
  alib::write_system_files();
  print({6, P}, "");
  print({6, P}, " E N D  O F  \" K A V E L S P E C \"");
}

}  // namespace kspec
