// Test helpers: a model from data-file text, and a dense reference solve (Eigen, tests only).
#pragma once

#include <Eigen/Dense>
#include <array>
#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/jobwrite.h"
#include "kavelcore/readmodel.h"

namespace kt {

inline void load(const std::string& text, kcore::Model& m, kcore::Assembly& a) {
  kcore::DataFile df;
  df.parse(text);
  kcore::read_model(df, m);
  kcore::assemble(m, a);
}

// The code of the coded stop that reading and assembling text ends in ("" when it is accepted).
inline std::string refusal_code(const std::string& text) {
  kcore::Model m;
  kcore::Assembly a;
  try {
    load(text, m, a);
  } catch (const kcore::CoreError& e) {
    return e.code;
  }
  return "";
}

// The same for text with its first `from` replaced by `to` (a marked code when `from` is missing).
inline std::string refusal_code(std::string text, const std::string& from, const std::string& to) {
  const size_t p = text.find(from);
  if (p == std::string::npos) return "(no \"" + from + "\" in the text)";
  return refusal_code(text.replace(p, from.size(), to));
}

// Dense LDLT of the assembled stiffness: the independent reference for the closed-form tests.
inline std::vector<std::vector<double>> dense_solve(const kcore::Assembly& a) {
  kcore::SparseLower Ks;
  kcore::build_csr(a, Ks);
  const int n = Ks.n;
  Eigen::MatrixXd K = Eigen::MatrixXd::Zero(n, n);
  for (int j = 0; j < n; ++j)
    for (int64_t p = Ks.colptr[j]; p < Ks.colptr[j + 1]; ++p) {
      K(Ks.row[p], j) = Ks.val[p];
      K(j, Ks.row[p]) = Ks.val[p];
    }
  Eigen::LDLT<Eigen::MatrixXd> f(K);
  std::vector<std::vector<double>> x;
  for (const auto& r : a.rhs) {
    Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(r.data(), n);
    Eigen::VectorXd s = f.solve(b);
    x.emplace_back(s.data(), s.data() + n);
  }
  return x;
}

// A member's element-file stress rows times the solved displacements x (one load case, by equation
// number less one): the six values the frame recovery starts from, in the rows' order (M3 at I and J,
// axial force, M2 at I and J, torque). Restrained freedoms (equation 0) contribute nothing.
inline std::array<double, 6> stress_row_forces(const kcore::MemberCalc& mc, const std::vector<double>& x) {
  std::vector<int> eq;
  std::vector<double> S;
  kcore::member_stress_rows(mc, eq, S);
  std::array<double, 6> Z{};
  for (size_t j = 0; j < eq.size(); ++j)
    if (eq[j] > 0)
      for (int z = 0; z < 6; ++z) Z[z] += S[j * 6 + z] * x[eq[j] - 1];
  return Z;
}

inline double rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

}  // namespace kt
