// Test helpers of the steel check's chain tests: the reals of a result-file record (NAME.FGV) and the
// words of a listing line (NAME.SA2, NAME.SGV).
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "recovery/tests/job_fixture.h"

namespace garvtest {

// Real k (0-based) of a record.
inline double rd(const rtest::RecIn& r, size_t k) {
  double v;
  std::memcpy(&v, &r.b[8 * k], 8);
  return v;
}

// The blank-separated words of a line.
inline std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

}  // namespace garvtest
