// analysislib/data_schema: the keywords of every kind of line of the analysis data file, stated once.
//
// A data line is "[leading numbers] KEY=v1 v2 ... KEY=..." (the grammar of segment_reader.h). Which
// keywords a line may hold depends on its segment and on the line's place in it (a WALL segment has a
// header, material lines, load lines and wall lines, each with keys of its own), and one keyword can
// mean different things on different lines (U= is the concrete grade of a frame property line, the
// Poisson ratio of a wall material line). A LineSchema lists the keywords of one kind of line, each
// with what it takes:
//   text      the keyword as written, with its "=" ("H=");
//   value     integers, reals, or a word (a steel designation "H400*200*8*12");
//   count     the values it takes, or kPerLoadCase (one a load case of SYSTEM L=) or kList (as many as
//             the line holds: load-value pairs, mode lists, curve points);
//   fallback  the value of each of its values when the keyword is absent;
//   unit      what the value measures, in the job's unit system (SYSTEM UNIT=);
//   range     the values the line may hold.
// The analysis core checks each line's keywords against its schema (a keyword that is not there is
// reported with its line), the pre-processor names the keywords it writes through the schema (a
// keyword that is not there does not compile: DATA_KEYS below), and the post-processor's data-file
// reads look their keywords up here the same way. A schema holds every keyword a program of the
// system writes or reads on that kind of line.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace alib::schema {

enum class Value : uint8_t { kInt, kReal, kWord };

// What a value measures; forces, lengths and masses are in the job's units.
enum class Unit : uint8_t {
  kNone,  // counts, codes, numbers of nodes, lines, curves and load cases; ratios and factors
  kLength,
  kArea,
  kInertia,         // second moments and torsion constants (length^4)
  kSectionModulus,  // length^3
  kForce,
  kMoment,
  kLineLoad,     // force per length
  kStress,       // force per area: moduli, strengths, pressures
  kWeight,       // force per volume
  kDensity,      // mass per volume
  kMass,         // node masses (rotational terms: mass times length^2)
  kStiffness,    // springs: force per length (moment per radian for rotations)
  kTemperature,  // degrees
  kExpansion,    // per degree
  kTime,         // seconds
  kAcceleration,
};

struct Range {
  enum Kind : uint8_t { kAny, kAbove, kAtLeast, kWithin };
  Kind kind = kAny;
  double low = 0, high = 0;
  constexpr bool holds(double v) const {
    switch (kind) {
      case kAbove: return v > low;
      case kAtLeast: return v >= low;
      case kWithin: return v >= low && v <= high;
      default: return v == v;
    }
  }
};
constexpr Range any() { return {}; }
constexpr Range above(double v) { return {Range::kAbove, v, 0}; }
constexpr Range at_least(double v) { return {Range::kAtLeast, v, 0}; }
constexpr Range within(double a, double b) { return {Range::kWithin, a, b}; }

inline constexpr int kPerLoadCase = -1;
inline constexpr int kList = -2;

struct Keyword {
  std::string_view text;  // "H=": a literal, so text.data() is a C string
  Value value = Value::kReal;
  int count = 1;
  double fallback = 0;
  Unit unit = Unit::kNone;
  Range range{};
  // false for a keyword the analysis does not take (one only the post-processor reads, or one the
  // pre-processor writes for no program yet): the core's readers report it as they report a keyword
  // of no schema, so a data file that relies on it is not run silently without it.
  bool analysed = true;
  constexpr std::string_view name() const { return text.substr(0, text.size() - 1); }
  constexpr const char* c_str() const { return text.data(); }
};

constexpr Keyword ints(std::string_view text, int count, double fallback = 0, Range range = {}) {
  return {text, Value::kInt, count, fallback, Unit::kNone, range};
}
constexpr Keyword reals(std::string_view text, int count, double fallback = 0, Unit unit = Unit::kNone,
                        Range range = {}) {
  return {text, Value::kReal, count, fallback, unit, range};
}
constexpr Keyword word(std::string_view text) { return {text, Value::kWord, 1, 0, Unit::kNone, {}}; }
constexpr Keyword not_analysed(Keyword k) {
  k.analysed = false;
  return k;
}

struct LineSchema {
  std::string_view segment;  // the segment's name as the file writes it ("SFRAME")
  std::string_view line;     // which of its lines ("element", "property", "header" ...)
  std::span<const Keyword> keys;

  // The keyword's place in the line, keys.size() when the line does not hold it. Compile-time lookups
  // go by place, not by pointer: a pointer compared with null is no constant expression under the
  // undefined-behaviour sanitizer's checks.
  constexpr size_t index_of(std::string_view name) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].name() == name) return i;
    return keys.size();
  }
  constexpr const Keyword* find(std::string_view name) const {
    const size_t i = index_of(name);
    return i < keys.size() ? &keys[i] : nullptr;
  }
  // A keyword named in the code: one the line does not hold does not compile.
  consteval const Keyword& operator[](std::string_view name) const {
    const size_t i = index_of(name);
    if (i == keys.size()) throw "the keyword is not in the line's schema";
    return keys[i];
  }
};

// Every "KEY=" of a text (a format of the writer: "M=%1d Q=%d %d %d %d ") is a keyword of the line: a
// run of capitals and digits that starts with a capital, stands at the start or after a character
// that is not a letter or digit, and is followed by "=".
consteval bool names_only_keys_of(const LineSchema& s, std::string_view text) {
  auto word_char = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    size_t b = i;
    while (b > 0 && word_char(text[b - 1])) --b;
    if (b == i || text[b] < 'A' || text[b] > 'Z') continue;
    if (s.index_of(text.substr(b, i - b)) == s.keys.size()) throw "a keyword of the text is not in the line's schema";
  }
  return true;
}

// ---- SYSTEM and the node segments ----------------------------------------------------------------------
inline constexpr Keyword kSystemKeys[] = {
    ints("N=", 1, 0, at_least(1)),                   // nodes
    ints("L=", 1, 1, at_least(1)),                   // load cases
    ints("U=", 2, 0),                                // output switches
    ints("UNIT=", 1, 0, within(-1, 4)),              // unit system: -1 the user's own, 0 kN-m-t ... 4 N-mm-t
    ints("B=", 2, 0),                                // "3 1": a tall structure (height the longest side)
    ints("ACT=", 1, 0, at_least(0)),                 // construction stages
    ints("W=", 1, 0),                                // work array of the modules (hand-written files)
    reals("FRTL=", 1, 0, Unit::kNone, at_least(0)),  // the factorization's pivot test
};
inline constexpr LineSchema kSystem{"SYSTEM", "control", kSystemKeys};

inline constexpr Keyword kJointKeys[] = {reals("C=", 3, 0, Unit::kLength)};
inline constexpr LineSchema kJoint{"JOINT", "node", kJointKeys};

// Node runs "first [last [step]] KEY=...".
inline constexpr Keyword kRestraintKeys[] = {reals("R=", 6, 0, Unit::kNone, within(0, 1))};  // X Y Z RX RY RZ held
inline constexpr LineSchema kRestraint{"RESTRAINT", "node run", kRestraintKeys};
inline constexpr Keyword kMasterKeys[] = {ints("M=", 1, 0, at_least(1))};  // the master node
inline constexpr LineSchema kMaster{"MASTER", "node run", kMasterKeys};
inline constexpr Keyword kTowerKeys[] = {ints("T=", 1, 1, at_least(1))};
inline constexpr LineSchema kTower{"TOWER", "node run", kTowerKeys};
inline constexpr Keyword kNodeLevelKeys[] = {ints("L=", 1, -1)};  // storey level, -1 none
inline constexpr LineSchema kNodeLevel{"NDLEVEL", "node run", kNodeLevelKeys};
inline constexpr Keyword kTemperatureKeys[] = {reals("T=", 2, 0, Unit::kTemperature)};
inline constexpr LineSchema kTemperature{"TEMPERATURE", "node run", kTemperatureKeys};
inline constexpr Keyword kMassKeys[] = {reals("M=", 6, 0, Unit::kMass, at_least(0))};
inline constexpr LineSchema kMass{"MASS", "node run", kMassKeys};
inline constexpr Keyword kLoadsKeys[] = {
    ints("L=", 1, 0, at_least(1)),    // the load case
    reals("F=", 6, 0, Unit::kForce),  // FX FY FZ MX MY MZ
};
inline constexpr LineSchema kLoads{"LOADS", "node run", kLoadsKeys};
// "number N=node1 node2 T=kind K=stiffness [DIR1=x y z] [KRF=factor] ACT=stage"; node2 0: to the ground.
inline constexpr Keyword kLinkSpringKeys[] = {
    ints("N=", 2, 0),
    ints("T=", 1, 0, within(0, 5)),
    reals("K=", 1, 0, Unit::kStiffness),
    reals("DIR1=", 3, 0),
    reals("KRF=", 1, 1, Unit::kNone, at_least(0)),  // stiffness factor (a spring switched off: 1e-10)
    ints("ACT=", 1, 0, at_least(0)),
};
inline constexpr LineSchema kLinkSpring{"LSPRING", "spring", kLinkSpringKeys};
// "node DIR1=x y z T=kind U=... | R=...": the displacement (T other than 0) or rotation of each load case.
inline constexpr Keyword kDisplacementKeys[] = {
    reals("DIR1=", 3, 0),
    ints("T=", 1, 0),
    reals("U=", kPerLoadCase, 0, Unit::kLength),
    reals("R=", kPerLoadCase, 0),
    ints("ACT=", 1, 0, at_least(0)),
};
inline constexpr LineSchema kDisplacement{"DISPLACEMENT", "node", kDisplacementKeys};

// ---- the eigen and step modules' segments ----------------------------------------------------------------
// The first line of RITZ and LANCZOS (the block methods).
inline constexpr Keyword kBlockMethodKeys[] = {
    ints("V=", 1, 12, at_least(0)),  // vectors of one run (0: from the factor's column height)
    ints("P=", 1, 0, at_least(0)),   // modes wanted (0: min(L, 4))
    reals("C=", 1, 0.01),            // listed only
    reals("ERROR=", 1, 0.001, Unit::kNone, above(0)),
    ints("B=", 1, 4),  // vectors per block (default V / 3)
    ints("M=", 1, 1),  // start vectors: 1 sawtooth, above 1 earthquake loads
    ints("STURM=", 1, 0),
    ints("ITE=", 1, 0),                // iteration: any value but 0 iterates
    ints("IMAX=", 1, 0, at_least(0)),  // runs per factorization (0: computed)
    reals("STEP=", 1, 0.98, Unit::kNone, above(0)),
};
inline constexpr LineSchema kBlockMethod{"RITZ", "first line (RITZ, LANCZOS)", kBlockMethodKeys};
inline constexpr Keyword kSubspaceKeys[] = {
    ints("V=", 1, 0, at_least(0)),  // modes wanted
    reals("E=", 1, 1e30),           // no accepted eigenvalue above it
    reals("C=", 1, 1e-6, Unit::kNone, above(0)),
    reals("SHT=", 1, 0),
    ints("STURM=", 1, 0),
    ints("IMAX=", 1, 0, at_least(0)),
    ints("ITE=", 1, 0),  // written with STURM=1 by the pre-processor; subspace iteration always iterates
};
inline constexpr LineSchema kSubspace{"EIGEN", "first line", kSubspaceKeys};

// STEP (direct integration) and DYNAMIC (modal superposition): a head, the damping line, the time
// functions (a head "N= [J=] [C=] [S=] [D=] [I=]" and its lines "T= F="), and the node lines.
inline constexpr Keyword kStepHeadKeys[] = {
    ints("T=", 2, 0),                          // points of the longest function, functions
    reals("D=", 1, 0, Unit::kTime, above(0)),  // time step
    reals("P=", 3, 0),                         // integration parameters (Newmark gamma, beta, theta)
    ints("U=", 1, 0),
    ints("O=", 1, 0),                              // output steps
    ints("S=", 1, 0),                              // output kind
    not_analysed(ints("W=", 3, 0, within(0, 1))),  // displacements, velocities, accelerations written
};
inline constexpr LineSchema kStepHead{"STEP", "head", kStepHeadKeys};
inline constexpr Keyword kStepLineKeys[] = {
    reals("E=", 2, 0, Unit::kNone, at_least(0)),  // Rayleigh coefficients
    ints("N=", 1, 0, at_least(0)),                // points of a time function
    reals("C=", 2, 0, Unit::kTime),               // period and its start
    reals("S=", 6, 0),                            // harmonic: amplitude, phase, start, ...
    reals("D=", kList, 0),                        // point spacing / acceleration direction
    ints("I=", 1, 0),
    reals("J=", 1, 1),  // scale factor of a function
    reals("T=", kList, 0, Unit::kTime),
    reals("F=", kList, 0),
    ints("L=", 3, 0),   // function of a node line
    reals("U=", 7, 0),  // initial displacements
    reals("V=", 7, 0),  // initial velocities
    reals("A=", 7, 0),  // initial accelerations
};
inline constexpr LineSchema kStepLine{"STEP", "damping, function and node lines", kStepLineKeys};
inline constexpr Keyword kDynamicHeadKeys[] = {
    ints("T=", 2, 0),
    reals("D=", 1, 0, Unit::kTime, above(0)),
    ints("O=", 1, 0),
    ints("S=", 1, 0),
    ints("K=", 1, 0, at_least(0)),  // modes superposed
    ints("V=", kList, 0),           // their numbers
};
inline constexpr LineSchema kDynamicHead{"DYNAMIC", "head", kDynamicHeadKeys};
inline constexpr Keyword kDynamicLineKeys[] = {
    reals("E=", 2, 0, Unit::kNone, at_least(0)),
    reals("D=", kList, 0),  // modal damping ratios; a node line's acceleration direction
    ints("N=", 1, 0, at_least(0)),
    reals("J=", 1, 1),
    reals("C=", 2, 0, Unit::kTime),
    reals("S=", 6, 0),
    reals("T=", kList, 0, Unit::kTime),
    reals("F=", kList, 0),
    ints("L=", 3, 0),
    reals("V=", 7, 0),
    reals("R=", 3, 0, Unit::kLength),  // centre of the rotation
};
inline constexpr LineSchema kDynamicLine{"DYNAMIC", "damping, function and node lines", kDynamicLineKeys};

// ---- the response spectrum ----------------------------------------------------------------------------
inline constexpr Keyword kSpecHeadKeys[] = {
    ints("N=", 1, 0, at_least(0)),             // direction lines
    reals("F=", 1, 1, Unit::kNone, above(0)),  // period factor
    ints("Q=", 1, 0),                          // modal combination rule
    reals("I=", 2, 7),                         // intensity (and frequency code)
    reals("M=", 2, 2),                         // site (and design group)
    reals("BETA=", 1, 0, Unit::kNone, above(0)),
    ints("U=", 2, 0),                                // user curves
    ints("S=", 1, 1, within(0, 2)),                  // spectrum kind
    reals("ALFA=", 1, 0, Unit::kNone, at_least(0)),  // largest coefficient (kind 1)
    reals("AH=", 1, 0, Unit::kNone, at_least(0)),    // largest coefficient (other kinds)
    reals("T=", 1, 0, Unit::kTime, at_least(0)),     // characteristic period (kind 1)
    reals("TG=", 1, 0, Unit::kTime, at_least(0)),    // characteristic period (other kinds)
    ints("K=", 1, 0, at_least(0)),                   // modes combined
    ints("V=", kList, 0, at_least(1)),               // their numbers
};
inline constexpr LineSchema kSpecHead{"SPEC", "head", kSpecHeadKeys};
inline constexpr Keyword kSpecCurveKeys[] = {reals("T=", kList, 0, Unit::kTime, at_least(0)),
                                             reals("A=", kList, 0, Unit::kNone, at_least(0))};
inline constexpr LineSchema kSpecCurve{"SPEC", "user curve point line", kSpecCurveKeys};
inline constexpr Keyword kSpecDirectionKeys[] = {reals("D=", 4, 0), ints("M=", 1, 0, at_least(0))};
inline constexpr LineSchema kSpecDirection{"SPEC", "direction line", kSpecDirectionKeys};
inline constexpr Keyword kSpecDampingKeys[] = {reals("E=", 2, 0, Unit::kNone, at_least(0)),
                                               reals("D=", kList, 0.05, Unit::kNone, within(0, 1))};
inline constexpr LineSchema kSpecDamping{"SPEC", "damping line", kSpecDampingKeys};

// ---- combinations, stability, the recovery programs' segments -----------------------------------------
// A line of COMBINATION (displacement combinations) and FORCE (load combinations): "k C=factors of the
// load cases [E= A= Q= earthquake terms] T=type ...".
inline constexpr Keyword kCombinationKeys[] = {
    reals("C=", kPerLoadCase, 0), reals("E=", 3, 0),   reals("A=", 3, 0),   reals("Q=", 3, 0),  ints("T=", 1, 0),
    reals("CACT=", 1, 0),         reals("EDI=", 3, 0), reals("ADI=", 3, 0), reals("ED=", 3, 0), reals("AD=", 3, 0),
    reals("ETI=", 3, 0),          reals("ATI=", 3, 0), reals("ET=", 3, 0),  reals("AT=", 3, 0),
};
inline constexpr LineSchema kCombination{"FORCE", "combination (COMBINATION, FORCE)", kCombinationKeys};
inline constexpr Keyword kStabilityKeys[] = {reals("E=", 1, 0, Unit::kNone, above(0))};
inline constexpr LineSchema kStability{"STABILITY", "tolerance", kStabilityKeys};
inline constexpr Keyword kDeleKeys[] = {ints("M=", 1, 0), ints("I=", kList, 0)};
inline constexpr LineSchema kDele{"DELE", "element block", kDeleKeys};
// The reinforcement parameters of the frame programs (the first line of REIN).
inline constexpr Keyword kReinKeys[] = {
    ints("I=", 1, 0),                  // steel grade
    reals("F=", 2, 0, Unit::kStress),  // fy, fyc
    reals("K=", 3, 0),                 // ratios
    reals("Z=", 1, 0.004),
    reals("P=", 1, 0.8),  // axial compression ratio of columns
    reals("H=", 4, 0),    // hoop diameter and limbs in beams and columns
    reals("V=", 2, 0),    // hoop strength, tkoci
    reals("T=", 1, 0.7),  // torque reduction of beams
};
inline constexpr LineSchema kRein{"REIN", "parameters", kReinKeys};
inline constexpr LineSchema kDpri{"DPRI", "node numbers", {}};

// ---- FRAME, SFRAME, VFRAME ------------------------------------------------------------------------------
// Header "properties loads points [Z=-1] [O=] [PRE=cables P=...] ...".
inline constexpr Keyword kFrameHeadKeys[] = {
    ints("Z=", 1, 0),                 // -1: self-weight from the materials
    ints("O=", 1, 2),                 // force output
    ints("PRE=", 1, 0, at_least(0)),  // cable lines
    reals("P=", kPerLoadCase, 0),     // the load cases the cables pull in
    ints("M=", 1, 0),
    ints("L=", 1, 0),
    reals("RMAX=", 1, 0.95, Unit::kNone, within(0, 1)),  // members within this share of the largest force
    ints("N=", 1, 0),                                    // stress points printed
};
inline constexpr LineSchema kFrameHead{"FRAME", "header (FRAME, VFRAME)", kFrameHeadKeys};
inline constexpr Keyword kSteelHeadKeys[] = {
    ints("Z=", 1, 0),
    ints("O=", 1, 2),
    ints("PRE=", 1, 0, at_least(0)),
    reals("P=", kPerLoadCase, 0),
    ints("M=", 1, 0),
    ints("L=", 1, 0),
    reals("RMAX=", 1, 0.95, Unit::kNone, within(0, 1)),
    ints("N=", 1, 0),
    ints("U=", 1, 0),  // output level of the steel check
    ints("W=", 1, 0),  // combinations the steel check takes
};
inline constexpr LineSchema kSteelHead{"SFRAME", "header", kSteelHeadKeys};
// The material text shared by the property lines of every frame group.
#define ALIB_SCHEMA_MATERIAL                                                              \
  reals("U=", 1, 0),                                  /* concrete grade */                \
      reals("E=", 1, 0, Unit::kStress, above(0)),     /* elastic modulus */               \
      reals("G=", 1, 0, Unit::kStress, at_least(0)),  /* shear modulus (E / 2 without) */ \
      reals("W=", 1, 0, Unit::kWeight, at_least(0)),  /* weight per volume */             \
      reals("M=", 1, 0, Unit::kDensity, at_least(0)), /* mass per volume */               \
      reals("C=", 1, 0, Unit::kExpansion)             /* thermal expansion */
inline constexpr Keyword kFramePropertyKeys[] = {
    ints("N=", 1, 0),                  // section shape (with B=)
    reals("B=", 6, 0, Unit::kLength),  // its dimensions
    reals("A=", 1, 0, Unit::kArea, at_least(0)),
    reals("J=", 1, 0, Unit::kInertia, at_least(0)),
    reals("I=", 2, 0, Unit::kInertia, at_least(0)),  // I33, I22
    reals("S=", 2, 0, Unit::kArea, at_least(0)),     // shear areas (0: no shear deformation)
    ALIB_SCHEMA_MATERIAL,
    reals("Q=", 3, 0, Unit::kSectionModulus),  // section moduli of the stress points
    reals("X=", kList, 0, Unit::kLength),      // stress points
    reals("Y=", kList, 0, Unit::kLength),
};
inline constexpr LineSchema kFrameProperty{"FRAME", "property", kFramePropertyKeys};
// Steel text (before the four values of L=), then the material text.
inline constexpr Keyword kSteelPropertyKeys[] = {
    reals("J=", 1, 0, Unit::kInertia, at_least(0)),
    ints("H=", 2, 0),  // steel grade code
    ints("K=", 3, 0),  // section shape, lattice, limbs
    reals("V=", 8, 0, Unit::kSectionModulus),
    reals("A=", 2, 0, Unit::kArea, at_least(0)),  // gross, net
    reals("I=", 4, 0, Unit::kInertia),            // I33, I22, SI33, SI22
    reals("F=", 3, 0),
    reals("S=", 4, 0, Unit::kArea, at_least(0)),
    reals("T=", 7, 0, Unit::kLength),   // plate dimensions
    reals("L=", 4, 0),                  // lattice spacing, A3, A2, connection
    reals("O=", 15, 0, Unit::kLength),  // the plates of an outlined shape
    word("Z="),                         // a designation: "H400*200*8*12"
    ALIB_SCHEMA_MATERIAL,
    reals("Q=", 3, 0, Unit::kSectionModulus),
    reals("X=", kList, 0, Unit::kLength),
    reals("Y=", kList, 0, Unit::kLength),
};
inline constexpr LineSchema kSteelProperty{"SFRAME", "property", kSteelPropertyKeys};
inline constexpr Keyword kTaperPropertyKeys[] = {
    reals("BI=", 3, 0, Unit::kLength),
    reals("DI=", 3, 0, Unit::kLength),  // widths and depths at I
    reals("BJ=", 3, 0, Unit::kLength),
    reals("DJ=", 3, 0, Unit::kLength),  // and at J
    ALIB_SCHEMA_MATERIAL,
};
inline constexpr LineSchema kTaperProperty{"VFRAME", "property", kTaperPropertyKeys};
#undef ALIB_SCHEMA_MATERIAL
// A load line: "k [T=t1 t2 t3] KEY=position value ...": pairs of distance and value per key.
inline constexpr Keyword kFrameLoadKeys[] = {
    reals("T=", 3, 0, Unit::kTemperature),   reals("PX=", kList, 0, Unit::kLineLoad),
    reals("PY=", kList, 0, Unit::kLineLoad), reals("PZ=", kList, 0, Unit::kLineLoad),
    reals("P1=", kList, 0, Unit::kLineLoad), reals("P2=", kList, 0, Unit::kLineLoad),
    reals("P3=", kList, 0, Unit::kLineLoad), reals("MXX=", kList, 0, Unit::kMoment),
    reals("MYY=", kList, 0, Unit::kMoment),  reals("MZZ=", kList, 0, Unit::kMoment),
    reals("M11=", kList, 0, Unit::kMoment),  reals("M22=", kList, 0, Unit::kMoment),
    reals("M33=", kList, 0, Unit::kMoment),  reals("FX=", kList, 0, Unit::kForce),
    reals("FY=", kList, 0, Unit::kForce),    reals("FZ=", kList, 0, Unit::kForce),
    reals("F1=", kList, 0, Unit::kForce),    reals("F2=", kList, 0, Unit::kForce),
    reals("F3=", kList, 0, Unit::kForce),
};
inline constexpr LineSchema kFrameLoad{"FRAME", "load", kFrameLoadKeys};
inline constexpr Keyword kFrameCableKeys[] = {
    reals("D=", 3, 0, Unit::kLength),              // sag at start, middle, end
    reals("T=", 1, 0, Unit::kForce, at_least(0)),  // tension
    reals("L=", 1, 0, Unit::kLength, above(0)),    // length
};
inline constexpr LineSchema kFrameCable{"FRAME", "cable", kFrameCableKeys};
// A member line: "number node-I node-J M= DIRk= T= E= R= L= ..."; the core's keys, the pre-processor's
// (ECC, MPL, ACT) and the member force programs' (G lines sharing, J stress sections, the
// reinforcement keys).
#define ALIB_SCHEMA_MEMBER                                                                                            \
  ints("M=", 1, 0, at_least(1)), reals("DIR0=", 3, 0), reals("DIR1=", 3, 0), reals("DIR2=", 3, 0),                    \
      reals("DIR3=", 3, 0), ints("T=", 1, 0, at_least(0)), reals("E=", 2, 0, Unit::kLength, at_least(0)),             \
      reals("R=", 6, 0), reals("EGRF=", 1, 1, Unit::kNone, above(0)), ints("L=", kPerLoadCase, 0),                    \
      ints("ACT=", 1, 0, at_least(0)), reals("ECC=", 4, 0, Unit::kLength), reals("MPL=", kList, 0), ints("G=", 1, 0), \
      ints("J=", kList, 0), reals("I=", 4, 1), ints("V=", 1, 1), reals("X=", 1, 1), reals("Y=", 1, 1),                \
      reals("THKT=", 1, 0, Unit::kLength), reals("THKC=", 1, 0, Unit::kLength)
inline constexpr Keyword kFrameMemberKeys[] = {ALIB_SCHEMA_MEMBER};
inline constexpr LineSchema kFrameMember{"FRAME", "member (FRAME, VFRAME)", kFrameMemberKeys};
// Steel members add the steel check's keys.
inline constexpr Keyword kSteelMemberKeys[] = {
    ALIB_SCHEMA_MEMBER,    ints("O=", 1, 0), reals("Q=", kList, 0), ints("Z=", 1, 0),
    ints("U=", 1, 0),      ints("W=", 1, 0), ints("B=", 1, 0),      reals("F=", kList, 0),
    reals("D=", kList, 0), ints("K=", 1, 0), reals("C=", kList, 0),
};
inline constexpr LineSchema kSteelMember{"SFRAME", "member", kSteelMemberKeys};
#undef ALIB_SCHEMA_MEMBER

// ---- WALL ----------------------------------------------------------------------------------------------
inline constexpr Keyword kWallHeadKeys[] = {
    ints("M=", 1, 0, at_least(0)),  // material lines
    ints("L=", 1, 0, at_least(0)),  // load lines
    ints("Z=", 1, 0),               // -1: self-weight
    ints("I=", 1, 0),
    ints("O=", 1, 0),
    ints("T=", kPerLoadCase, 0),
};
inline constexpr LineSchema kWallHead{"WALL", "header", kWallHeadKeys};
inline constexpr Keyword kWallMaterialKeys[] = {
    reals("M=", 1, 0, Unit::kDensity, at_least(0)),
    reals("W=", 1, 0, Unit::kWeight, at_least(0)),
    reals("U=", 1, 0, Unit::kNone, within(-1, 0.5)),  // Poisson's ratio (0.2 for a concrete by grade)
    reals("I=", 1, 0),                                // concrete grade
    reals("E=", 1, 0, Unit::kStress, above(0)),
    reals("A=", 1, 0, Unit::kExpansion),
};
inline constexpr LineSchema kWallMaterial{"WALL", "material", kWallMaterialKeys};
inline constexpr Keyword kWallLoadKeys[] = {reals("P=", 1, 0, Unit::kStress), reals("S=", 6, 0, Unit::kLineLoad)};
inline constexpr LineSchema kWallLoad{"WALL", "load", kWallLoadKeys};
inline constexpr Keyword kWallKeys[] = {
    ints("M=", 1, 0, at_least(1)),                  // material line
    ints("Q=", 4, 0, at_least(1)),                  // corner nodes
    ints("N=", 1, 1, within(1, 3)),                 // opening: 1 none, 2 one opening (B=), 3 door
    ints("E=", 1, 0),                               // element code
    ints("P=", 1, 0),                               // 1: in-plane only
    reals("H=", 1, 0, Unit::kLength, above(0)),     // thickness
    reals("B=", 4, 0, Unit::kLength, at_least(0)),  // opening: width, height, sill, distance
    ints("R=", 2, 1, within(1, 255)),               // subdivisions along and up
    reals("ECC=", 1, 0, Unit::kLength),
    ints("L=", kPerLoadCase, 0, at_least(0)),  // load line of each load case
    ints("ACT=", 1, 0, at_least(0)),
};
inline constexpr LineSchema kWall{"WALL", "wall", kWallKeys};

// ---- SHELL ---------------------------------------------------------------------------------------------
inline constexpr Keyword kShellHeadKeys[] = {
    ints("M=", 1, 0, at_least(0)),
    ints("L=", 1, 0, at_least(0)),
    ints("Z=", 1, 0),
    ints("S=", 1, 2, within(0, 2)),  // averages: 0 global, 1 local, 2 both
    ints("O=", 1, 2),                // corner values written
    ints("I=", 1, 0),                // side resultants
    ints("F=", 1, 0),                // plate formulation
    reals("T=", kPerLoadCase, 0),    // the load cases of the temperature
};
inline constexpr LineSchema kShellHead{"SHELL", "header", kShellHeadKeys};
inline constexpr Keyword kShellMaterialKeys[] = {
    reals("U=", 1, 0, Unit::kNone, within(-1, 0.5)), reals("I=", 1, 0),
    reals("E=", 1, 0, Unit::kStress, above(0)),      reals("A=", 1, 0, Unit::kExpansion),
    reals("W=", 1, 0, Unit::kWeight, at_least(0)),   reals("M=", 1, 0, Unit::kDensity, at_least(0)),
    reals("G=", 1, 0, Unit::kStress, at_least(0)),   reals("C=", 1, 0, Unit::kExpansion),
};
inline constexpr LineSchema kShellMaterial{"SHELL", "material", kShellMaterialKeys};
// Corner values in the order 1, 2, 4, 3; edge values two an edge in edge order.
inline constexpr Keyword kShellLoadKeys[] = {
    reals("P=", 4, 0, Unit::kStress),   reals("PD=", 4, 0, Unit::kStress),  reals("D=", 3, 0),
    reals("S=", 8, 0, Unit::kLineLoad), reals("T=", 8, 0, Unit::kLineLoad), reals("Q=", 8, 0, Unit::kLineLoad),
    reals("B=", 8, 0, Unit::kMoment),   reals("C=", 3, 0, Unit::kLength),   reals("N=", 3, 0),
    reals("G=", 1, 0, Unit::kWeight),  // liquid: unit weight, surface point C=, depth direction N=
};
inline constexpr LineSchema kShellLoad{"SHELL", "load", kShellLoadKeys};
inline constexpr Keyword kShellKeys[] = {
    ints("M=", 1, 0, at_least(1)),
    ints("Q=", 4, 0, at_least(0)),                  // corners 1, 2, 4, 3 (a triangle: three)
    ints("E=", 1, 0),                               // kind: 1 membrane, 2 plate, other both
    reals("H=", 2, 0, Unit::kLength, at_least(0)),  // membrane and plate thickness
    reals("O=", 1, 1),                              // stiffness factor
    ints("L=", kPerLoadCase, 0, at_least(0)),
    ints("ACT=", 1, 0, at_least(0)),
    // "a b": the post-processor gives elements e+1 .. e+ab-1 this line's kind and thickness
    not_analysed(ints("G=", 2, 0, at_least(0))),
};
inline constexpr LineSchema kShell{"SHELL", "element", kShellKeys};

// ---- SOL8R, SOL21 --------------------------------------------------------------------------------------
inline constexpr Keyword kSolidHeadKeys[] = {
    ints("E=", 1, 0), ints("I=", 1, 0), ints("Z=", 1, 0),
    ints("O=", 1, 0), ints("P=", 1, 0), ints("T=", kPerLoadCase, 0),
    ints("A=", 1, 1),
};
inline constexpr LineSchema kSolidHead{"SOL8R", "control (SOL8R, SOL21)", kSolidHeadKeys};
inline constexpr Keyword kSolidMaterialKeys[] = {
    reals("W=", 1, 0, Unit::kWeight, at_least(0)),
    reals("M=", 1, 0, Unit::kDensity, at_least(0)),
    reals("U=", 1, 0, Unit::kNone, within(-1, 0.5)),
    reals("E=", 1, 0, Unit::kStress, above(0)),
    reals("A=", 1, 0, Unit::kExpansion),
    reals("G=", 1, 0, Unit::kStress, at_least(0)),
    reals("I=", 1, 0),
    reals("C=", 1, 0, Unit::kExpansion),
};
inline constexpr LineSchema kSolidMaterial{"SOL8R", "material (SOL8R, SOL21)", kSolidMaterialKeys};
inline constexpr Keyword kSolidLoadKeys[] = {
    reals("P1=", 4, 0, Unit::kStress),  reals("P2=", 4, 0, Unit::kStress), reals("P3=", 4, 0, Unit::kStress),
    reals("P4=", 4, 0, Unit::kStress),  reals("P5=", 4, 0, Unit::kStress), reals("P6=", 4, 0, Unit::kStress),
    ints("WATER=", 6, 0, within(0, 6)),  // faces under a liquid
    reals("G=", 1, 0, Unit::kWeight),   reals("C=", 3, 0, Unit::kLength),  reals("N=", 3, 0),
};
inline constexpr LineSchema kSolidLoad{"SOL8R", "load (SOL8R, SOL21)", kSolidLoadKeys};
inline constexpr Keyword kSolidSetKeys[] = {ints("L=", kList, 0, within(0, 21))};  // node positions
inline constexpr LineSchema kSolidSet{"SOL8R", "output set (SOL8R, SOL21)", kSolidSetKeys};
// An element line "n S=kind O=set J=nodes M=material L=... ACT=" and its node line "N=corners P=others".
inline constexpr Keyword kSolidKeys[] = {
    ints("S=", 1, 0),
    ints("O=", 1, 0),
    ints("J=", 1, 0, within(4, 21)),
    ints("M=", 2, 0),
    ints("L=", kPerLoadCase, 0, at_least(0)),
    ints("ACT=", 1, 0, at_least(0)),
    ints("N=", kList, 0, at_least(1)),
    ints("P=", kList, 0, at_least(0)),
};
inline constexpr LineSchema kSolid{"SOL8R", "element and node (SOL8R, SOL21)", kSolidKeys};

// ---- PIPE, TRUSS, PENALTY, PLANE -------------------------------------------------------------------------
inline constexpr Keyword kBarHeadKeys[] = {ints("Z=", 1, 0), ints("O=", 1, 0)};
inline constexpr LineSchema kPipeHead{"PIPE", "header", kBarHeadKeys};
inline constexpr LineSchema kTrussHead{"TRUSS", "header", kBarHeadKeys};
inline constexpr Keyword kPipePropertyKeys[] = {
    reals("D=", 1, 0, Unit::kLength, above(0)),    reals("T=", 1, 0, Unit::kLength, above(0)),
    reals("E=", 1, 0, Unit::kStress, above(0)),    reals("G=", 1, 0, Unit::kStress, at_least(0)),
    reals("W=", 1, 0, Unit::kWeight, at_least(0)), reals("M=", 1, 0, Unit::kDensity, at_least(0)),
    reals("C=", 1, 0, Unit::kExpansion),
};
inline constexpr LineSchema kPipeProperty{"PIPE", "property", kPipePropertyKeys};
inline constexpr Keyword kPipeKeys[] = {ints("M=", 1, 0, at_least(1)), reals("DIR2=", 3, 0), reals("DIR3=", 3, 0),
                                        reals("EGRF=", 1, 1, Unit::kNone, above(0))};
inline constexpr LineSchema kPipe{"PIPE", "member", kPipeKeys};
inline constexpr Keyword kTrussPropertyKeys[] = {
    reals("A=", 1, 0, Unit::kArea, above(0)),      reals("E=", 1, 0, Unit::kStress, above(0)),
    reals("W=", 1, 0, Unit::kWeight, at_least(0)), reals("M=", 1, 0, Unit::kDensity, at_least(0)),
    reals("C=", 1, 0, Unit::kExpansion),
};
inline constexpr LineSchema kTrussProperty{"TRUSS", "property", kTrussPropertyKeys};
inline constexpr Keyword kTrussKeys[] = {ints("M=", 1, 0, at_least(1)), reals("EGRF=", 1, 1, Unit::kNone, above(0))};
inline constexpr LineSchema kTruss{"TRUSS", "member", kTrussKeys};
// The header and the coefficient-group heads hold numbers alone.
inline constexpr LineSchema kPenaltyHead{"PENALTY", "header and group head", {}};
inline constexpr Keyword kPenaltyKeys[] = {ints("M=", 1, 0, at_least(1)), ints("N=", kList, 0, at_least(1)),
                                           reals("U=", 1, 0), ints("ACT=", 1, 0, at_least(0))};
inline constexpr LineSchema kPenalty{"PENALTY", "element", kPenaltyKeys};
inline constexpr Keyword kPenaltyCoefficientKeys[] = {reals("G=", 6, 0)};
inline constexpr LineSchema kPenaltyCoefficients{"PENALTY", "coefficients", kPenaltyCoefficientKeys};
inline constexpr Keyword kPlaneHeadKeys[] = {ints("S=", 1, 0), ints("O=", 1, 0)};
inline constexpr LineSchema kPlaneHead{"PLANE", "header", kPlaneHeadKeys};
inline constexpr Keyword kPlaneKeys[] = {reals("H=", 1, 1, Unit::kLength, above(0)), ints("G=", 2, 0, at_least(0))};
inline constexpr LineSchema kPlane{"PLANE", "element", kPlaneKeys};

// Every schema, for the tests that walk them.
std::span<const LineSchema* const> all_line_schemas();

}  // namespace alib::schema

// A text of the pre-processor's data-file writer that names keywords of a line: the text itself, once
// the compiler has found every "KEY=" of it in the line's schema ("M=%1d Q=%d %d %d %d " for a WALL
// line). Both arms are the literal, so printf-style checks of the format still see it.
#define DATA_KEYS(line, text) (::alib::schema::names_only_keys_of(line, text) ? (text) : (text))
