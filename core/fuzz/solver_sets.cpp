// The fuzz target's kernel sets: the baseline set stands in for the AVX2 and AVX-512 sets. Their files
// take the wider instruction sets through GCC's target pragma, which clang does not apply to the
// intrinsics' headers; the data-file reading under test never depends on the kernels' speed.
#include "solver/worker.h"

namespace kavel::solver {
namespace avx2 {
const Worker worker = base::worker;
}
namespace avx512 {
const Worker worker = base::worker;
}
}  // namespace kavel::solver
