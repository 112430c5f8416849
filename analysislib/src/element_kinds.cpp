// analysislib/element_kinds: the kind table.
#include <analysislib/element_kinds.h>

#include <cctype>

namespace alib {

const std::vector<ElementKind>& element_kinds() {
  // clang-format off
  static const std::vector<ElementKind> kinds = {
      {3, "FRAME", "FRAME", "beamforce"},
      {30, "SFRAME", "SFRAME", "girderforce"},
      {7, "VFRAME", "VFRAME", "taperforce"},
      {6, "CFRAME", "CFRAME", "warpforce"},
      {31, "SPRING", nullptr, "linkforce"},  // springs: the LSPRING node segment
      {5, "WALL", "WALL", nullptr},          // walls: the core writes their forces (NAME.U5) itself
      {8, "TRUSS", "TRUSS", "barforce"},
      {10, "PIPE", "PIPE", "tubeforce"},
      {14, "SHELL", "SHELL", "plateforce"},
      {2, "PLANE", "PLANE", "flatstress"},
      {17, "SOL8R", "SOL8R", "hexaforce"},
      {11, "SOL21", "SOL21", "quadhexforce"},
      {18, "S16E", "S16E", "incompforce"},
      {12, "THREED", "THREED", "blockforce"},
      {0, "PENALTY", "PENALTY", nullptr},    // couplings: no element file
  };
  // clang-format on
  return kinds;
}

const ElementKind* element_kind(int type) {
  for (const ElementKind& k : element_kinds())
    if (k.type == type) return &k;
  return nullptr;
}

std::string ElementKind::program_name() const {
  std::string s = program ? program : "";
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ElementKind::print_extension() const { return "F" + std::to_string(type); }

}  // namespace alib
