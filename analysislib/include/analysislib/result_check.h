// analysislib/result_check: a module's results must be finite numbers before they are printed or stored.
//
// Coordinates or section values near the top of the floating-point range pass every input check and
// still make a product overflow, so a solve or a force recovery can end with an infinite value or a
// NaN. Such a value printed fills its field with asterisks and, stored, reaches the post-processor as
// a result; the run instead stops with LIB-47 (level 2), naming the result set and the first bad
// position (1-based), before anything of it is written.
//
// Usage:
//     alib::check_finite(std::span<const double>(X, neq), "Displacements Of Load Case", c);
//     alib::check_finite(std::span<const double>(EIG, nmodes), "Eigenvalues");
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace alib {

// Position (1-based) of the first value that is not finite, 0 when all are.
int64_t first_non_finite(std::span<const double> v);
// LIB-47 when a value of v is not finite. `set` (0: none) follows the name, as a load case or mode number.
void check_finite(std::span<const double> v, std::string_view what, int64_t set = 0);

}  // namespace alib
