// clock: the steady process clock and its test replacement.
#include "base/clock.h"
#include <time.h>

namespace {
class CSteadyClock : public CClock {
 public:
  uint64_t NowMs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
  }
};
CSteadyClock g_steady;
CClock* g_clock = &g_steady;
}  // namespace

CClock& GetClock() { return *g_clock; }
void SetClock(CClock* c) { g_clock = c ? c : &g_steady; }
