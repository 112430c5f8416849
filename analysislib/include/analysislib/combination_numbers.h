// analysislib/combination_numbers: the one rule for the numbers of the load-combination lines, shared
// by the analysis core (its displacement combinations and wall forces), the combination phase and the
// force programs.
//
// The lines of a FORCE or COMBINATION segment, up to the first line whose leading integer is 0 or
// missing, number the combinations: with L such lines every number is one of 1 to L and each is given
// once, in any order. Every program sizes its tables by L and places a line by its number, so a number
// beyond L (a gap in the numbering, or a mistyped 65536) or a number given twice would leave a
// combination undefined that a program could only invent as zeros. Such a line is refused, with the
// reading program's code at level 2, before anything is sized or written.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace alib {

struct CombinationNumberFault {
  int number = 0;         // the first number, in the order of the lines, that breaks the rule
  bool repeated = false;  // given before (else: outside 1 to lines)
  int lines = 0;          // the count of combination lines
};

// The first fault of the leading numbers of the combination lines (0 and the lines after it left out
// by the caller); none when they number the combinations 1 to numbers.size(), each once.
std::optional<CombinationNumberFault> combination_number_fault(std::span<const int> numbers);

// The texts of a fault (English, Chinese), the segment's name ("FORCE", "COMBINATION") in front.
struct CombinationNumberMessage {
  std::string en;
  std::string zh;
};
CombinationNumberMessage combination_number_message(const CombinationNumberFault& fault, std::string_view segment);

}  // namespace alib
