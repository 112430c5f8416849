// analysislib/periodic_table: how many table points a periodic time function needs, the one count
// shared by the step module (which refuses a table too short for its period) and the pre-processor
// (which writes the STEP line's T= large enough for every curve it writes).
//
// A periodic table of m points (times T[0..m-1], all within one period P, the function periodic
// after Tp) is continued by points 2..m shifted by whole periods. The step module maps every time t
// into (Tp - P, Tp + P), so the continued table must reach Tp + P; a table that ends short of it
// would give the load 0 for the rest of each period.
#pragma once

#include <cstdint>

namespace alib {

// Table points needed: m itself when the given points already reach Tp + P, else m plus the
// shifted points up to the first one at or beyond Tp + P. Counted in closed form, as Tp may be many
// periods long; INT64_MAX when the count is beyond any table. Requires m >= 2, P > 0 and ascending T.
int64_t periodic_table_points(const double* T, int32_t m, double P, double Tp);

}  // namespace alib
