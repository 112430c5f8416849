// recovery/shell/shell_forces: plateforce, membrane stresses, moments and shears of the SHELL group
#pragma once
#include <cstdint>

namespace kavel::recovery {

// The whole run of plateforce: element loop, result files, nodal averaging, closing line.
void run_shell_forces(int32_t* work, int64_t words);

}  // namespace kavel::recovery
