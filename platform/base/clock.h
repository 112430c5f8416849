// clock: milliseconds since an arbitrary start. Timers and waits read it; tests replace it.
#pragma once
#include <cstdint>

class CClock {
 public:
  virtual ~CClock() = default;
  virtual uint64_t NowMs() = 0;
};

// The process clock (steady); SetClock(nullptr) puts it back.
CClock& GetClock();
void SetClock(CClock* c);

// A clock that moves only when told.
class CFakeClock : public CClock {
 public:
  uint64_t NowMs() override { return m_now; }
  void Advance(uint64_t ms) { m_now += ms; }
  uint64_t m_now = 1000;
};
