// mode_checks: what every eigen module's modes must satisfy, checked in the model's own K and M.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "testing/job_fixture.h"

namespace vectest {

// M-orthonormality of the modes and the residual of each pair, ||K x - lambda M x|| / ||M x||, relative
// to max(lambda, 1); tol_orth bounds the off-diagonal M-products.
inline void check_modes(const Model& md, const Modes& modes, double tol_residual, double tol_orth = 1e-10) {
  const int n = md.n, p = static_cast<int>(modes.lambda.size());
  for (int a = 0; a < p; ++a) {
    for (int b = 0; b <= a; ++b) {
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += modes.shape[a][i] * md.m[i] * modes.shape[b][i];
      EXPECT_NEAR(s, a == b ? 1.0 : 0.0, a == b ? 1e-10 : tol_orth) << "modes " << a + 1 << "," << b + 1;
    }
    double r2 = 0.0, m2 = 0.0;
    for (int i = 0; i < n; ++i) {
      double kx = 0.0;
      for (int j = 0; j < n; ++j) kx += md.K[i + static_cast<size_t>(j) * n] * modes.shape[a][j];
      const double mx = md.m[i] * modes.shape[a][i];
      r2 += (kx - modes.lambda[a] * mx) * (kx - modes.lambda[a] * mx);
      m2 += mx * mx;
    }
    const double scale = std::max(modes.lambda[a], 1.0);
    EXPECT_LE(std::sqrt(r2 / m2) / scale, tol_residual) << "mode " << a + 1;
  }
}

}  // namespace vectest

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vectest {

// The (count, shift) rows printed under the shift-table heading " STURM CK. ..." of a print file.
inline std::vector<std::pair<int, double>> sturm_rows(const std::string& text) {
  std::vector<std::pair<int, double>> rows;
  const std::regex line("STURM CK\\.[^\\n]*\\n([ 0-9]{3})( *-?[0-9.]+E[-+][0-9]+)\\r?\\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    rows.emplace_back(std::stoi((*it)[1].str()), std::stod((*it)[2].str()));
  return rows;
}

// Eigenvalues of the reference below sigma (ascending reference).
inline int dense_count_below(const std::vector<double>& ref, double sigma) {
  return static_cast<int>(std::lower_bound(ref.begin(), ref.end(), sigma) - ref.begin());
}

}  // namespace vectest
