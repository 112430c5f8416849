// kavellib/jobseries: layout of the job file of static result series, one definition for the analysis
// core that writes it and the result reader (DResult) that reads it.
//
// NAME.DIS, direct access, records of 8 (equations + 1) bytes: the equation values, then one filler
// real. Records 1 .. LC hold the static load cases, records LC + 1 .. LC + DC the displacement
// combinations of the COMBINATION segment (DC in control word 23).
//
// (The buckling and construction-stage series NAME.BUC and NAME.CST are field lists in
// analysislib/result_files.h.)
#pragma once

#include <cstdint>

namespace kavel::series {

// Record (from 1) of NAME.DIS holding displacement combination k (from 1) of a job with `cases`
// static load cases.
inline constexpr int64_t combination_record(int64_t cases, int64_t k) { return cases + k; }

}  // namespace kavel::series
