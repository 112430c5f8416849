// kavelcore/coreerror: the coded messages of the analysis core (group CORE).
//
// Level 1 is a warning (the run goes on); level 2 stops the run with exit status 2. The English and
// the Chinese text name the item concerned (node, member, property line, segment, equation).
#pragma once

#include <string>

namespace kcore {

struct CoreError {
  int level = 2;
  std::string code;     // "CORE-nn"
  std::string english;  // system text
  std::string chinese;  // GBK in the program
};

[[noreturn]] void core_stop(const char* code, const std::string& english, const std::string& chinese);

}  // namespace kcore
