// kavellib/units: factors of the unit system codes that a job's records carry.
#pragma once

namespace kavel {

// The number of the job's units in one kN and in one metre, by unit system code: 0 kN-m-t,
// 1 kN-cm-100t, 2 N-m-kg, 3 mN-mm-kg, 4 N-mm-t; -1 (user-defined) and unknown codes give 1 here,
// since the user's sizes are not part of the code.
inline double UnitForceFactor(int unit) {
  switch (unit) {
    case 2:
    case 4: return 1000.0;
    case 3: return 1000000.0;
    default: return 1.0;
  }
}

inline double UnitLengthFactor(int unit) {
  switch (unit) {
    case 1: return 100.0;
    case 3:
    case 4: return 1000.0;
    default: return 1.0;
  }
}

}  // namespace kavel
