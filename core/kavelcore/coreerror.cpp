// kavelcore/coreerror: raising the analysis core's coded messages.
#include "kavelcore/coreerror.h"

namespace kcore {

void core_stop(const char* code, const std::string& english, const std::string& chinese) {
  throw CoreError{2, code, english, chinese};
}

}  // namespace kcore
