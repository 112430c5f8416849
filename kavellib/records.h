// kavellib/records: the record classes of the library file NAME.DKV.
//
// Each class lists its payload once, in Fields(ar); that one list is what Serialize writes to a
// bofstream and reads from a bifstream, in the order the fields are declared in Fields. All
// scalars are little-endian at the width of their C++ type (int16_t 2 bytes, float 4, double 8,
// uint8_t 1); a std::string is an int32 length counting the NUL, then the bytes and the NUL.
// Lists carry their own count in front (int32 unless noted). The payload sizes quoted in the
// comments are those of a record with empty lists and empty names.
//
// Conventions shared by the element records written by the export:
//   storey = model storey + 2 (1: no storey, 2: ground storey), layer = layer index + 1;
//   `stage` is the construction stage (step) from which the element exists;
//   `loads` is a DElementLoad: (load case, 1-based load record number) pairs.
//
// Texts (names) are GBK bytes held in std::string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kavellib/biostream.h"
#include "kavellib/compactlist.h"

namespace kavel {
// Reads a record through its field list (bifstream::ReadFields), its decoder by runs offered the
// buffered bytes first where the class has one (DecodeRuns, see kavel::CopyRun).
template <class R>
__attribute__((always_inline)) inline void ReadRecord(bifstream& s, R& rec) {
  if constexpr (requires { &R::DecodeRuns; })
    s.ReadFields<&R::DecodeRuns>(rec);
  else
    s.ReadFields(rec);
}
}  // namespace kavel

// Boilerplate of every record class: value semantics, serialisation through the field list, and
// field-by-field equality. The records carry no virtual table: tables hold them by their own type
// (a job's node and member tables hold a hundred thousand of them, and every byte of a record is
// written at each load), and a derived record that adds payload declares its own Serialize.
#define KAVEL_RECORD(C)                                                   \
  C() = default;                                                          \
  C(const C&) = default;                                                  \
  C(C&&) noexcept = default;                                              \
  C& operator=(const C&) = default;                                       \
  C& operator=(C&&) noexcept = default;                                   \
  ~C() = default;                                                         \
  void Serialize(bofstream& s) const { const_cast<C*>(this)->Fields(s); } \
  void Serialize(bifstream& s) { kavel::ReadRecord(s, *this); }           \
  bool operator==(const C&) const = default;

// ---------------------------------------------------------------------------------------------
// Companion lists

// Element load list: entries (int16 load case, int32 load record number).
// Payload: int32 n, n x (int16, int32).
class DElementLoad {
 public:
  struct Entry {
    int16_t loadCase = 0;
    int32_t number = 0;
    template <class A>
    void Fields(A& a) {
      a& loadCase& number;
    }
    bool operator==(const Entry&) const = default;
  };
  void Clear() { items.clear(); }
  void Insert(int loadCase, int number) {
    items.push_back({static_cast<int16_t>(loadCase), static_cast<int32_t>(number)});
  }
  int Entries() const { return static_cast<int>(items.size()); }
  const Entry& operator[](int i) const { return items[static_cast<size_t>(i)]; }
  Entry& operator[](int i) { return items[static_cast<size_t>(i)]; }
  template <class A>
  void Fields(A& a) {
    kavel::SerializeList(a, items, 6);
  }
  bool operator==(const DElementLoad&) const = default;
  kavel::CompactList<Entry> items;
};

namespace kavel {
// The end of a run-decoded member or element record, from byte `head` of the n bytes at p: the
// load list, then the int16 construction stage. The record's bytes, or 0 as DecodeRuns gives.
__attribute__((always_inline)) inline size_t DecodeLoadsAndStage(const unsigned char* p, size_t n, size_t head,
                                                                 DElementLoad& loads, int16_t& stage) {
  if (n >= head + 6 && EmptyListAt<int32_t>(p + head, loads.items)) {
    stage = detail::DecodeScalar<int16_t>(p + head + 4);
    return head + 6;
  }
  bspanstream a(p + head, n - head);
  a& loads& stage;
  return a.Fail() ? 0 : head + a.Consumed();
}
}  // namespace kavel

// Numbered factor list: entries (int16 index, float value, uint8 flag): load-case factors of a
// combination, (mode, damping ratio) pairs, (load case, value) of a prescribed displacement.
// Payload: int32 n, n x (int16, float32, uint8). Insert appends; repeated indexes are kept.
class DNumFactors {
 public:
  struct Entry {
    int16_t index = 0;
    float value = 0;
    uint8_t flag = 0;
    template <class A>
    void Fields(A& a) {
      a& index& value& flag;
    }
    bool operator==(const Entry&) const = default;
  };
  void Clear() { items.clear(); }
  void Insert(int index, double value, int flag) {
    items.push_back({static_cast<int16_t>(index), static_cast<float>(value), static_cast<uint8_t>(flag)});
  }
  int Entries() const { return static_cast<int>(items.size()); }
  const Entry& operator[](int i) const { return items[static_cast<size_t>(i)]; }
  Entry& operator[](int i) { return items[static_cast<size_t>(i)]; }
  template <class A>
  void Fields(A& a) {
    kavel::SerializeList(a, items, 7);
  }
  bool operator==(const DNumFactors&) const = default;
  std::vector<Entry> items;
};

// Self-weight factors: entries (int16 load case, three float factors along X, Y, Z).
// Payload: int32 n, n x (int16, 3 x float32).
class DWeightFactor {
 public:
  struct Entry {
    int16_t loadCase = 0;
    std::array<float, 3> factor{};
    template <class A>
    void Fields(A& a) {
      a& loadCase& factor;
    }
    bool operator==(const Entry&) const = default;
  };
  void Clear() { items.clear(); }
  void Insert(int loadCase, double fx, double fy, double fz) {
    items.push_back(
        {static_cast<int16_t>(loadCase), {static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz)}});
  }
  int Entries() const { return static_cast<int>(items.size()); }
  const Entry& operator[](int i) const { return items[static_cast<size_t>(i)]; }
  template <class A>
  void Fields(A& a) {
    kavel::SerializeList(a, items, 14);
  }
  bool operator==(const DWeightFactor&) const = default;
  std::vector<Entry> items;
};

// Point list of one load component of a member: positions and values.
// Payload: int16 n, n x float32 positions, n x float32 values.
class DLoadPoints {
 public:
  void SetPoints(int n, const float* positions, const float* values);
  void SetPoints(int n, const double* positions, const double* values);
  void Clear() { pos.clear(), val.clear(); }
  int GetCount() const { return static_cast<int>(pos.size()); }
  template <class A>
  void Fields(A& a);
  bool operator==(const DLoadPoints&) const = default;
  std::vector<float> pos;
  std::vector<float> val;
};

// Cables carried by a member: entries (int32 cable number, float32 position of end I and of
// end J from the cable's start). Payload: int16 n, n x (int32, float32, float32).
class DTightWireIndex {
 public:
  struct Entry {
    int32_t cable = 0;
    float posI = 0;
    float posJ = 0;
    template <class A>
    void Fields(A& a) {
      a& cable& posI& posJ;
    }
    bool operator==(const Entry&) const = default;
  };
  void Clear() { items.clear(); }
  void Add(int cable, double posI, double posJ) {
    items.push_back({static_cast<int32_t>(cable), static_cast<float>(posI), static_cast<float>(posJ)});
  }
  int Entries() const { return static_cast<int>(items.size()); }
  const Entry& operator[](int i) const { return items[static_cast<size_t>(i)]; }
  template <class A>
  void Fields(A& a) {
    kavel::SerializeList16(a, items, 12);
  }
  bool operator==(const DTightWireIndex&) const = default;
  kavel::CompactList<Entry> items;
};

// ---------------------------------------------------------------------------------------------
// Storeys, layers, materials, common data

// LEVELINF: storey record n stands for model storey n - 2.
class DLevelBase {
 public:
  KAVEL_RECORD(DLevelBase)
  int16_t number = 0;
  float elevation = 0;  // top elevation of the storey (length unit)
  float height = 0;     // storey height
  uint8_t shown = 1;
  template <class A>
  void Fields(A& a) {
    a& number& elevation& height& shown;
  }
};

// LAYERINF
class DLayerBase {
 public:
  KAVEL_RECORD(DLayerBase)
  void SetName(const std::string& n) { name = n; }
  int16_t number = 0;
  std::string name;
  uint8_t shown = 1;
  uint32_t colour = 0;  // COLORREF: 0x00BBGGRR
  template <class A>
  void Fields(A& a) {
    a& number& name& shown& colour;
  }
};

// COMMDATA. Its unit factors are those of the unit system codes (kavellib/units.h): the number of
// the job's units in one kN, one metre and one tonne.
class DCommonData {
 public:
  KAVEL_RECORD(DCommonData)
  static double ForceFactor(int unit);
  static double DimensionFactor(int unit);
  static double MassFactor(int unit) { return ForceFactor(unit) / DimensionFactor(unit); }
  static double Gravity(int unit) { return 9.8 * DimensionFactor(unit); }

  uint8_t unit = 0;       // unit system code
  uint8_t stability = 0;  // 1: overall stability analysis requested
  uint8_t commonByte = 0;
  DNumFactors common1;      // (common-data case 1, factor 1)
  DNumFactors common2;      // (common-data case 2, factor 2)
  DWeightFactor weight;     // self-weight: (load case, 0, 0, -1)
  DNumFactors temperature;  // (temperature load case, 1.0)
  DNumFactors prestress;    // (prestress load case, 1.0)
  uint8_t stagesOn = 0;     // construction-stage simulation on
  int16_t stageCount = 0;   // number of construction stages
  uint8_t planeKind = 2;    // plane element kind of the job
  template <class A>
  void Fields(A& a) {
    a& unit& stability& commonByte& common1& common2& weight& temperature& prestress& stagesOn& stageCount& planeKind;
  }
};

// MATERIAL. Values in the job's units.
class DMaterial {
 public:
  KAVEL_RECORD(DMaterial)
  void SetName(const std::string& n) { name = n; }
  // Elastic modulus of a concrete of strength grade C`grade` (cube strength in N/mm2), in the
  // job's force/length^2 units. Between tabulated grades the modulus is interpolated linearly;
  // below C15 and above C80 the end values hold.
  static double GetElasticModuleFromConcret(double grade, int unit);
  // Weight and mass per volume as stored (job units); 0 when the material gives none.
  double GetVolWeight(int unit) const;
  double GetVolMass(int unit) const;

  int16_t number = 0;
  std::string name;
  float grade = 0;  // concrete grade; above 1 marks a concrete
  float E = 0;      // elastic modulus
  float poisson = 0;
  float W = 0;        // unit weight (force per volume)
  float M = 0;        // unit mass (mass per volume)
  float thermal = 0;  // thermal expansion coefficient
  template <class A>
  void Fields(A& a) {
    a& number& name& grade& E& poisson& W& M& thermal;
  }
};

// ---------------------------------------------------------------------------------------------
// Nodes

// NODEELEM
class DNodeBase {
 public:
  KAVEL_RECORD(DNodeBase)
  double& operator[](int i) { return xyz[static_cast<size_t>(i)]; }
  double operator[](int i) const { return xyz[static_cast<size_t>(i)]; }
  // (Declared widest first, so that the record has no padding: 56 bytes.)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  std::array<double, 3> xyz{};
  int32_t master = 0;  // master node (> 0 rigid floor)
  int32_t mass = 0;    // 1-based NODEMASS record, 0 none
  float temperature = 0;
  uint8_t elementCount = 0;  // attached elements (low byte)
  uint8_t restraint = 0;     // bit d: direction d restrained (X, Y, Z, RX, RY, RZ)
  uint8_t hasMaster = 0;
  uint8_t tower = 0;
  DElementLoad loads;  // (load case, NODELOAD record)
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& xyz& elementCount& restraint& master& hasMaster& mass& temperature& tower& loads;
  }
  // The field list in runs (see kavel::CopyRun): bytes 0-31 (number .. xyz) as the record holds
  // them, the 16 bytes elementCount .. tower one by one, then the load list.
  size_t DecodeRuns(const unsigned char* p, size_t n) {
    static_assert(offsetof(DNodeBase, storey) == 4 && offsetof(DNodeBase, layer) == 6 &&
                  offsetof(DNodeBase, xyz) == 8 && sizeof xyz == 24);
    constexpr size_t kHead = 48;
    if (n < kHead) return 0;
    using kavel::detail::DecodeScalar;
    kavel::CopyRun<32>(this, &number, p);
    elementCount = p[32];
    restraint = p[33];
    master = DecodeScalar<int32_t>(p + 34);
    hasMaster = p[38];
    mass = DecodeScalar<int32_t>(p + 39);
    temperature = DecodeScalar<float>(p + 43);
    tower = p[47];
    if (n >= kHead + 4 && kavel::EmptyListAt<int32_t>(p + kHead, loads.items)) return kHead + 4;
    bspanstream a(p + kHead, n - kHead);
    a& loads;
    return a.Fail() ? 0 : kHead + a.Consumed();
  }
};

// NODELOAD: six load components Fx, Fy, Fz, Mx, My, Mz.
class DNodeLoad {
 public:
  KAVEL_RECORD(DNodeLoad)
  int32_t number = 0;
  std::array<float, 6> value{};
  template <class A>
  void Fields(A& a) {
    a& number& value;
  }
};

// NODEMASS: masses X, Y, Z and rotational masses about X, Y, Z.
class DNodeMass {
 public:
  KAVEL_RECORD(DNodeMass)
  int32_t number = 0;
  std::array<float, 6> value{};
  template <class A>
  void Fields(A& a) {
    a& number& value;
  }
};

// NODESPRI: spring between node I and node J (0: grounded).
class DNodeSpring {
 public:
  KAVEL_RECORD(DNodeSpring)
  int32_t number = 0;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  uint8_t kind = 0;  // 0 axial ...
  double stiffness = 0;
  std::array<double, 3> dir{};
  template <class A>
  void Fields(A& a) {
    a& number& nodeI& nodeJ& kind& stiffness& dir;
  }
};

// NODEDISP: prescribed displacement of a node; the value of load case k is the entry (k, value).
class DNodeDisplacement {
 public:
  KAVEL_RECORD(DNodeDisplacement)
  int32_t node = 0;
  int32_t kind = 0;
  DNumFactors values;
  std::array<float, 3> dir{};
  template <class A>
  void Fields(A& a) {
    a& node& kind& values& dir;
  }
};

// ---------------------------------------------------------------------------------------------
// Sections

// Concrete and general section kinds and their dimensions B1..B6:
//   1 rectangle B1 x B2; 2 I (B1 x B4 + B2 x B5 + B3 x B6); 3, 4 T and L (B1 x B3 + B2 x B4);
//   5 angle B3 (B1 + B2 - B3); 6 B4 (B1 + B2 + B3); 7 ring pi (B2^2 - B1^2);
//   8 0.5 B2 B3 (2 B1 + B2); 9 box 2 (B1 B3 + B4 (B2 - 2 B3)); 10 2 B1 B4 + B3 (B2 - 2 B4);
//   11 given properties (B1 = A); 40 and others: no area.
double SectionKindArea(int kind, const float* B);

// FRAMESEC (also the truss and curved-beam section tables)
class DFrameSect {
 public:
  KAVEL_RECORD(DFrameSect)
  void SetName(const std::string& n) { name = n; }
  double GetSectArea() const { return SectionKindArea(kind, dims.data()); }
  int16_t number = 0;
  uint8_t kind = 1;
  std::string name;
  std::array<float, 6> dims{};
  template <class A>
  void Fields(A& a) {
    a& number& kind& name& dims;
  }
};

// VFRAMSEC: a tapered section, dimensions at end I and end J.
class DVframeSect {
 public:
  KAVEL_RECORD(DVframeSect)
  void SetName(const std::string& n) { name = n; }
  // Mean of the two end areas.
  double GetSectArea() const {
    return 0.5 * (SectionKindArea(kind, dimsI.data()) + SectionKindArea(kind, dimsJ.data()));
  }
  int16_t number = 0;
  uint8_t kind = 1;
  std::string name;
  std::array<float, 6> dimsI{};
  std::array<float, 6> dimsJ{};
  template <class A>
  void Fields(A& a) {
    a& number& kind& name& dimsI& dimsJ;
  }
};

// SFRAMSEC: a steel section. Kind 1: `data` holds a NUL-terminated designation (millimetres,
// see DSteelStrManager). Kind 2: `data` holds 44 float32 user values P0..P43 and then four
// int16 shape codes s0..s3, little-endian; P15 is the gross area and P16 the net area.
class DSframeSect {
 public:
  KAVEL_RECORD(DSframeSect)
  void SetName(const std::string& n) { name = n; }
  void SetDesignation(const std::string& d);
  std::string GetDesignation() const;
  float GetUserValue(int i) const;  // P0..P43 of a kind 2 section
  void SetUserValue(int i, float v);
  // Cross-section area in the job's units: the designation's area for kind 1, P15 for kind 2
  // (or, when P15 is not given, A3 + A2 of a built-up section).
  double GetSectArea(int unit) const;
  int16_t number = 0;
  uint8_t kind = 1;
  std::string name;
  std::array<char, 184> data{};
  uint8_t grade = 3;       // "H=" steel grade 1..3
  uint8_t connection = 0;  // built-up column: 0 lacing bars, 1 batten plates
  float spacing = 0;       // connection spacing
  float A3 = 0;
  float A2 = 0;
  template <class A>
  void Fields(A& a) {
    a& number& kind& name& data& grade& connection& spacing& A3& A2;
  }
};

// PIPESECT
class DPipeSect {
 public:
  KAVEL_RECORD(DPipeSect)
  void SetName(const std::string& n) { name = n; }
  // Area of the tube, or `area` when it is given (> 0).
  double GetSectArea() const;
  int16_t number = 0;
  std::string name;
  float diameter = 0;   // outer diameter
  float thickness = 0;  // wall thickness
  float area = 0;
  template <class A>
  void Fields(A& a) {
    a& number& name& diameter& thickness& area;
  }
};

// ---------------------------------------------------------------------------------------------
// Members

// SFRAMELE; also the leading part of FRAMEELE and VFRAMELE (FrameLibRecord).
class DSframeBase {
 public:
  KAVEL_RECORD(DSframeBase)
  // Sum of the four bending releases (planes 1-2 and 1-3 at both ends), in percent.
  int BendingReleaseSum() const { return releases[0] + releases[1] + releases[3] + releases[4]; }
  // (Number, storey and stage first, where a pass over the table finds them in one cache line.)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int16_t stage = 1;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  std::array<float, 3> axis{};  // reference vector of local axis 2
  int16_t section = 0;
  int16_t material = 0;
  std::array<float, 2> stiffness{};   // the two end stiffness factors (E=)
  std::array<float, 4> offsets{};     // eccentricities I2, I3, J2, J3 (ECC=)
  std::array<uint8_t, 6> releases{};  // percent, or 'd' for a one-way member: M12 I, M12 J, N, M13 I, M13 J, T
  uint8_t orientation = 0;            // 1 horizontal, 2 vertical, 3 inclined
  uint8_t outputSections = 1;         // sections between the ends
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodeI& nodeJ& axis& section& material& stiffness& offsets& releases& orientation&
        outputSections& loads& stage;
  }
  // The field list in runs (see kavel::CopyRun): bytes 0-7 (number .. layer) and 8-63 (nodeI ..
  // outputSections) as the record holds them, then the load list and the stage. (Always inlined:
  // the member tables' readers decode a record of tens of thousands with it, and a call costs them
  // a tenth of a millisecond a load.)
  __attribute__((always_inline)) size_t DecodeRuns(const unsigned char* p, size_t n) {
    static_assert(offsetof(DSframeBase, storey) == 4 && offsetof(DSframeBase, layer) == 6);
    static_assert(offsetof(DSframeBase, nodeI) == 12 && offsetof(DSframeBase, nodeJ) == 16 &&
                  offsetof(DSframeBase, axis) == 20 && offsetof(DSframeBase, section) == 32 &&
                  offsetof(DSframeBase, material) == 34 && offsetof(DSframeBase, stiffness) == 36 &&
                  offsetof(DSframeBase, offsets) == 44 && offsetof(DSframeBase, releases) == 60 &&
                  offsetof(DSframeBase, orientation) == 66 && offsetof(DSframeBase, outputSections) == 67);
    constexpr size_t kHead = 8 + 56;
    if (n < kHead) return 0;
    kavel::CopyRun<8>(this, &number, p);
    kavel::CopyRun<56>(this, &nodeI, p + 8);
    return kavel::DecodeLoadsAndStage(p, n, kHead, loads, stage);
  }
};

// FRAMEELE / VFRAMELE: the steel member record followed by the cables the member carries.
class FrameLibRecord : public DSframeBase {
 public:
  FrameLibRecord() = default;
  FrameLibRecord(const FrameLibRecord&) = default;
  FrameLibRecord(FrameLibRecord&&) noexcept = default;
  FrameLibRecord& operator=(const FrameLibRecord&) = default;
  FrameLibRecord& operator=(FrameLibRecord&&) noexcept = default;
  void Serialize(bofstream& s) const { const_cast<FrameLibRecord*>(this)->Fields(s); }
  void Serialize(bifstream& s) { kavel::ReadRecord(s, *this); }
  bool operator==(const FrameLibRecord&) const = default;
  DTightWireIndex cables;
  template <class A>
  void Fields(A& a) {
    DSframeBase::Fields(a);
    a& cables;
  }
  size_t DecodeRuns(const unsigned char* p, size_t n) {
    const size_t head = DSframeBase::DecodeRuns(p, n);
    if (head == 0) return 0;
    if (n >= head + 2 && kavel::EmptyListAt<int16_t>(p + head, cables.items)) return head + 2;
    bspanstream a(p + head, n - head);
    a& cables;
    return a.Fail() ? 0 : head + a.Consumed();
  }
};

// TRUSSELE
class DTrussBase {
 public:
  KAVEL_RECORD(DTrussBase)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  int16_t section = 0;
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodeI& nodeJ& section& material& loads& stage;
  }
};

// CFRAMELE: curved beam.
class DCframeBase {
 public:
  KAVEL_RECORD(DCframeBase)
  int BendingReleaseSum() const { return releases[0] + releases[1] + releases[2] + releases[3]; }
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  std::array<float, 3> axis{};
  int16_t section = 0;
  int16_t material = 0;
  std::array<uint8_t, 4> releases{};  // M12 I, M12 J, M13 I, M13 J
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodeI& nodeJ& axis& section& material& releases& loads& stage;
  }
};

// PIPEELEM
class DPipeBase {
 public:
  KAVEL_RECORD(DPipeBase)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  std::array<float, 3> axis{};
  int16_t section = 0;
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodeI& nodeJ& axis& section& material& loads& stage;
  }
};

// FRAMELOA / SFRAMLOA / VFRAMLOA: the load of a member in one load case. The eighteen point
// lists are, in order: distributed loads (force/length) along global X, Y, Z and local 1, 2, 3;
// in-span moments along the same six directions; in-span forces along the same six. A negative
// position -t means t times the member length from end I.
class DFrameLoad {
 public:
  KAVEL_RECORD(DFrameLoad)
  enum { kDistributed = 0, kMoments = 6, kForces = 12 };
  DLoadPoints& List(int group, int dir) { return lists[static_cast<size_t>(group + dir)]; }
  int32_t number = 0;
  float t1 = 0;  // axial temperature change
  float t2 = 0;  // temperature gradient along section direction 2
  float t3 = 0;  // temperature gradient along section direction 3
  std::array<DLoadPoints, 18> lists{};
  template <class A>
  void Fields(A& a) {
    a& number& t1& t2& t3& lists;
  }
};

// CFRAMLOA: curved-beam load: uniform loads along local 1, 2, 3, concentrated moments and
// concentrated forces along local 1, 2, 3.
class DCframeLoad {
 public:
  KAVEL_RECORD(DCframeLoad)
  int32_t number = 0;
  std::array<float, 3> uniform{};
  std::array<DLoadPoints, 3> first{};   // concentrated moments
  std::array<DLoadPoints, 3> second{};  // concentrated forces
  template <class A>
  void Fields(A& a) {
    a& number& uniform& first& second;
  }
};

// FRAMETIW: a prestress cable: sags at start, middle and end, tension and length.
class DTightWire {
 public:
  KAVEL_RECORD(DTightWire)
  int32_t number = 0;
  float Ti = 0;
  float Tc = 0;
  float Tj = 0;
  float tension = 0;
  float length = 0;
  template <class A>
  void Fields(A& a) {
    a& number& Ti& Tc& Tj& tension& length;
  }
};

// ---------------------------------------------------------------------------------------------
// Walls, plates and shells, plane elements

// WALLELEM. Corner nodes: 1 and 2 along the bottom, 3 above node 2, 4 above node 1.
class DWallBase {
 public:
  KAVEL_RECORD(DWallBase)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  uint8_t thickKind = 0;  // 0: mean of the two thicknesses, 1: the first, else the second
  uint8_t pFlag = 0;
  uint8_t openingKind = 0;  // 2: one rectangular opening
  uint8_t flag = 1;
  std::array<float, 4> opening{};  // width, height, sill height, distance from node 1
  std::array<int32_t, 4> nodes{};
  int16_t material = 0;
  int16_t stage = 1;
  std::array<float, 2> thick{};
  float offset = 0;
  int32_t extra = 0;  // the wall's 32-bit value (eccentricity mark), copied unchanged
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& thickKind& pFlag& openingKind& opening& nodes& material& thick& offset& extra& flag&
        loads& stage;
  }
};

// WALLLOAD: uniform pressure and the end values of the edge loads on edges 2, 3 and 4.
class DWallLoad {
 public:
  KAVEL_RECORD(DWallLoad)
  int32_t number = 0;
  float pressure = 0;
  std::array<float, 6> edge{};
  template <class A>
  void Fields(A& a) {
    a& number& pressure& edge;
  }
};

// SHELLELE. A triangle has its fourth corner 0 (or equal to the third).
class DShellBase {
 public:
  KAVEL_RECORD(DShellBase)
  int GetNodeNum() const { return (nodes[3] <= 0 || nodes[3] == nodes[2]) ? 3 : 4; }
  int IsTriangle() const { return GetNodeNum() == 3; }
  // Sets every corner's pair of thicknesses.
  void SetThick(double t1, double t2);
  // Means of the first and of the second thicknesses over the corners in use.
  void GetAverageThick(double& t1, double& t2) const;
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int16_t stage = 1;
  int16_t material = 0;
  std::array<int32_t, 4> nodes{};
  std::array<float, 8> thick{};  // per corner: first, second
  float surfaceThick = 0;        // thickness for surface stresses; 0: from the corners
  uint8_t type = 0;              // 0: means of the pairs, 1: first values, else second values
  uint8_t spare = 0;
  uint8_t mark = 'd';
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& type& spare& nodes& material& thick& mark& surfaceThick& loads& stage;
  }
  // The field list in runs (see kavel::CopyRun): bytes 0-7 (number .. layer), the corner nodes
  // and the thicknesses as the record holds them, the single fields between, then the load list
  // and the stage.
  size_t DecodeRuns(const unsigned char* p, size_t n) {
    static_assert(offsetof(DShellBase, storey) == 4 && offsetof(DShellBase, layer) == 6);
    static_assert(sizeof nodes == 16 && sizeof thick == 32);
    constexpr size_t kHead = 65;
    if (n < kHead) return 0;
    using kavel::detail::DecodeScalar;
    kavel::CopyRun<8>(this, &number, p);
    type = p[8];
    spare = p[9];
    kavel::CopyRun<16>(this, nodes.data(), p + 10);
    material = DecodeScalar<int16_t>(p + 26);
    kavel::CopyRun<32>(this, thick.data(), p + 28);
    mark = p[60];
    surfaceThick = DecodeScalar<float>(p + 61);
    return kavel::DecodeLoadsAndStage(p, n, kHead, loads, stage);
  }
};

// SHELLLOA: corner pressures P, directional corner values PD with their direction, edge loads
// S, T, Q, B (two end values per edge), hydrostatic C (surface point), N (direction), G (unit weight).
class DShellLoad {
 public:
  KAVEL_RECORD(DShellLoad)
  int32_t number = 0;
  std::array<float, 4> P{};
  std::array<float, 4> PD{};
  std::array<float, 3> dir{};
  std::array<float, 8> S{};
  std::array<float, 8> T{};
  std::array<float, 8> Q{};
  std::array<float, 8> B{};
  std::array<float, 3> C{};
  std::array<float, 3> N{};
  float G = 0;
  template <class A>
  void Fields(A& a) {
    a& number& P& PD& dir& S& T& Q& B& C& N& G;
  }
};

// PLANEELE: nine node slots as a 3 x 3 grid row by row; a quadrilateral has its corners in
// slots 0, 2, 8, 6; slot 8 <= 0 marks the triangle family (corners 0, 1, 2, mid-sides 3, 4, 5).
class DPlaneBase {
 public:
  KAVEL_RECORD(DPlaneBase)
  void SetQuadNodes(const int* slots9);
  // Corner node numbers in drawing order; returns their count (3 or 4).
  int GetVertex(int* corners) const;
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  int16_t material = 0;
  int16_t stage = 1;
  float thick = 1;
  std::array<int32_t, 9> nodes{};
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& material& thick& nodes& loads& stage;
  }
};

// PLANELOA: per edge two end pressures and a hydrostatic flag; unit weight, surface point S and
// direction point D of a hydrostatic load.
class DPlaneLoad {
 public:
  KAVEL_RECORD(DPlaneLoad)
  int32_t number = 0;
  std::array<float, 8> pressure{};
  std::array<uint8_t, 4> hydro{};
  float gamma = 0;
  std::array<float, 3> S{};
  std::array<float, 3> D{};
  template <class A>
  void Fields(A& a) {
    a& number& pressure& hydro& gamma& S& D;
  }
};

// ---------------------------------------------------------------------------------------------
// Solids

// SOL21ELE: kind 1 hexahedron (8..21 nodes), 2 tetrahedron (4..10), 3 wedge (6..15).
class DSol21Base {
 public:
  KAVEL_RECORD(DSol21Base)
  // count is clamped to 0..21.
  void SetNodes(const int* list, int count, int kind);
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  uint8_t kind = 1;
  uint8_t nodeCount = 0;
  std::array<int32_t, 21> nodes{};
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& kind& nodeCount& nodes& material& loads& stage;
  }
};

// SOL8RELE: kind 1 hexahedron (8 nodes), 3 wedge (6), otherwise tetrahedron (4).
class DSol8rBase {
 public:
  KAVEL_RECORD(DSol8rBase)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  uint8_t kind = 1;
  std::array<int32_t, 8> nodes{};
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& kind& nodes& material& loads& stage;
  }
};

// THREEELE: 8-node brick.
class DThreedBase {
 public:
  KAVEL_RECORD(DThreedBase)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  std::array<int32_t, 8> nodes{};
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodes& material& loads& stage;
  }
};

// S16ELEME: 16-node element (8 corners, then the mid-side nodes of the bottom and top edges).
class DS16Base {
 public:
  KAVEL_RECORD(DS16Base)
  int32_t number = 0;
  int16_t storey = 0;
  int16_t layer = 0;
  std::array<int32_t, 16> nodes{};
  int16_t material = 0;
  int16_t stage = 1;
  DElementLoad loads;
  template <class A>
  void Fields(A& a) {
    a& number& storey& layer& nodes& material& loads& stage;
  }
};

// SOL21LOA / SOL8RLOA / THREELOA / S16LOADE: four pressures on each of the six faces, the faces
// flagged for a hydrostatic load, its unit weight G, surface point C and direction N.
class DSol21Load {
 public:
  KAVEL_RECORD(DSol21Load)
  int32_t number = 0;
  std::array<float, 24> P{};
  std::array<uint8_t, 6> water{};
  float G = 0;
  std::array<float, 3> C{};
  std::array<float, 3> N{};
  template <class A>
  void Fields(A& a) {
    a& number& P& water& G& C& N;
  }
};

// ---------------------------------------------------------------------------------------------
// Analysis parameters

// EIGENCOM
class DEigen {
 public:
  KAVEL_RECORD(DEigen)
  uint8_t compute = 0;  // modes are computed
  uint8_t method = 1;   // 1 Ritz vectors, 2 subspace iteration, 3 block Lanczos
  int16_t modes = 0;
  float tolerance = 1e-5f;
  uint8_t sturm = 0;
  float spare = 0;
  uint8_t one = 1;
  template <class A>
  void Fields(A& a) {
    a& compute& method& modes& tolerance& sturm& spare& one;
  }
};

// REINCOMM: reinforcement options, in their order: form flag; rebar tensile and compressive
// strengths, compression-zone limits of beams, columns and seismic beams, minimum column
// ratio, axial ratio limit, beam and column stirrup diameters; beam and column stirrup legs;
// stirrup strength, torsion strength ratio, torque reduction.
class DReinforce {
 public:
  KAVEL_RECORD(DReinforce)
  uint8_t form = 0;
  std::array<float, 9> value{};
  std::array<uint8_t, 2> legs{};
  std::array<float, 3> stirrup{};
  template <class A>
  void Fields(A& a) {
    a& form& value& legs& stirrup;
  }
};

// SPECDATA. `valid` is set whenever the record is read (from the library or the data file); it
// is not part of the payload.
class DSpectrum {
 public:
  DSpectrum() = default;
  DSpectrum(const DSpectrum&) = default;
  DSpectrum& operator=(const DSpectrum&) = default;
  virtual ~DSpectrum() = default;
  virtual void Serialize(bofstream& s) const { const_cast<DSpectrum*>(this)->Fields(s); }
  virtual void Serialize(bifstream& s) {
    Fields(s);
    valid = !s.Fail();
  }
  bool operator==(const DSpectrum& o) const;

  uint8_t grade = 0;  // seismic grade
  uint8_t hasDirection = 0;
  float intensity = 7;
  uint8_t frequency = 1;
  float alphaMax = 0;
  float siteCategory = 2;
  uint8_t designGroup = 1;
  float Tg = 0;
  float periodReduction = 1;
  uint8_t curveKind = 1;    // 0 user curve, 1 civil building code, 2 hydraulic code
  uint8_t combination = 0;  // 0 SRSS, 1 CQC
  float beta = 2;
  float Ck = 0;
  float Cm = 0;
  DNumFactors damping;  // (mode, damping ratio)
  bool valid = false;
  template <class A>
  void Fields(A& a) {
    a& grade& hasDirection& intensity& frequency& alphaMax& siteCategory& designGroup& Tg& periodReduction& curveKind&
        combination& beta& Ck& Cm& damping;
  }
};

// SPECCURV: (period, coefficient) points. Payload: int16 number, int32 n, n periods, n values.
class DSpectrumCurve {
 public:
  KAVEL_RECORD(DSpectrumCurve)
  void SetCurve(int n, const float* periods, const float* values);
  void SetCurve(int n, const double* periods, const double* values);
  int GetCount() const { return static_cast<int>(period.size()); }
  int16_t number = 0;
  std::vector<float> period;
  std::vector<float> value;
  template <class A>
  void Fields(A& a);
};

// SPECTDIR
class DSpectrumDir {
 public:
  KAVEL_RECORD(DSpectrumDir)
  int16_t curve = 0;  // 0: the code spectrum
  std::array<float, 3> dir{};
  float factor = 1;
  template <class A>
  void Fields(A& a) {
    a& curve& dir& factor;
  }
};

// FORCECOM / DISPCOMB: one combination: (load case, factor) items, a flag byte, the earthquake
// factors as (1, E1), (2, E2), (3, E3), and the construction-stage factor CACT.
class DCombFactor {
 public:
  KAVEL_RECORD(DCombFactor)
  DNumFactors factors;
  uint8_t flag = 1;
  DNumFactors quake;
  float cact = 0;
  template <class A>
  void Fields(A& a) {
    a& factors& flag& quake& cact;
  }
};

// HISTCOMM
class DHistory {
 public:
  KAVEL_RECORD(DHistory)
  uint8_t kind = 0;  // 0 off, 1 mode superposition, 2 step-by-step integration
  int16_t outputPoints = 20;
  int16_t outputStart = 0;
  int16_t stepCount = 0;
  float timeStep = 0;
  uint8_t outputMask = 1;  // 1 displacements, 2 velocities, 4 accelerations
  uint8_t dampingOn = 0;
  float Ck = 0;
  float Cm = 0;
  DNumFactors modes;                               // (mode, damping ratio, 1)
  std::array<float, 3> params{0.5f, 0.25f, 1.0f};  // integration parameters; the third is theta
  template <class A>
  void Fields(A& a) {
    a& kind& outputPoints& outputStart& stepCount& timeStep& outputMask& dampingOn& Ck& Cm& modes& params;
  }
};

// HISTCURV: a time curve: eight parameters (period, periodStart, harmonic A, B, Ts, To, Tf, Tt)
// and its points. Payload: int32 number, 8 x float32, int32 n, n times, n values.
class DHistoryCurve {
 public:
  KAVEL_RECORD(DHistoryCurve)
  // Sizes both point buffers for n points (contents zeroed).
  void SetCurveBuffer(int n);
  void Clear() { time.clear(), value.clear(); }
  int GetCount() const { return static_cast<int>(time.size()); }
  int32_t number = 0;
  std::array<float, 8> params{};
  std::vector<float> time;
  std::vector<float> value;
  template <class A>
  void Fields(A& a);
};

// HISTLOAD: a curve applied to a node (-1: every node).
class DHistoryLoad {
 public:
  KAVEL_RECORD(DHistoryLoad)
  int32_t node = -1;
  int32_t curve = 0;
  std::array<float, 6> forceDir{};
  std::array<float, 6> initialDisp{};
  std::array<float, 6> initialVel{};
  std::array<float, 6> initialAcc{};
  std::array<float, 6> nonPropDamping{};
  std::array<float, 3> accelDir{};
  std::array<uint8_t, 3> angularAccel{};
  std::array<float, 3> rotationCentre{};
  template <class A>
  void Fields(A& a) {
    a& node& curve& forceDir& initialDisp& initialVel& initialAcc& nonPropDamping& accelDir& angularAccel&
        rotationCentre;
  }
};

// ---------------------------------------------------------------------------------------------
// Results kept in record tables

// Result records carry a record number: the member (element) number in a table of one
// combination, the combination number in a table of one member (element) over all combinations.
// Force components of members, in this order everywhere: axial force, shear and moment in the
// 1-2 plane, shear and moment in the 1-3 plane, torsion.

// Axial force of a truss member (tension positive). Payload: int32 number, float64.
class DTrussForce {
 public:
  KAVEL_RECORD(DTrussForce)
  int32_t number = 0;
  double force = 0.0;
  template <class A>
  void Fields(A& a) {
    a& number& force;
  }
};

// End forces of a thin-walled member: the six components at end I, then at end J.
// Payload: int32 number, 12 float64.
class DCframeForce {
 public:
  KAVEL_RECORD(DCframeForce)
  int32_t number = 0;
  std::array<double, 12> force{};
  template <class A>
  void Fields(A& a) {
    a& number& force;
  }
};

// Forces of a pipe at end I, at the middle (bends only: threeSections = 1) and at end J, six
// components each; a straight pipe leaves the middle zero. Payload: int32 number, uint8, 18 float64.
class DPipeForce {
 public:
  KAVEL_RECORD(DPipeForce)
  int32_t number = 0;
  uint8_t threeSections = 0;
  std::array<double, 18> force{};
  template <class A>
  void Fields(A& a) {
    a& number& threeSections& force;
  }
};

// Plate or shell element values at its corners (3 or 4), in the element's local axes, eight per
// corner: membrane stresses s11, s22, s12 (force per area), transverse shears Q31, Q32 and moments
// M11, M22, M12 (per unit length). Payload: int32 number, int16 n, n x 8 float64.
class DShellForce {
 public:
  KAVEL_RECORD(DShellForce)
  int GetCornerCount() const { return static_cast<int>(corners.size()); }
  int32_t number = 0;
  std::vector<std::array<double, 8>> corners;
  template <class A>
  void Fields(A& a);
};

// Forces of a wall: the whole wall and the four sub-regions around an opening, each present or
// not. A block holds twelve values: N22, Q11, M33 at the first end, the same at the second end,
// then M11, M12, Q33 at the first end and at the second end. The ends are the lower and upper edge
// for the whole wall and the left and right sub-regions, the left and right edge for the
// sub-regions above and below the opening. Payload: int32 number, uint8 mask of the blocks present
// (bit r for block r), then 12 float64 per present block in block order.
class DWallForce {
 public:
  KAVEL_RECORD(DWallForce)
  enum { kWhole = 0, kLeft = 1, kRight = 2, kAbove = 3, kBelow = 4, kBlocks = 5 };
  const double* GetBlock(int r) const { return (present >> r) & 1 ? blocks[static_cast<size_t>(r)].data() : nullptr; }
  void SetBlock(int r, const double* v);
  int32_t number = 0;
  uint8_t present = 0;
  std::array<std::array<double, 12>, kBlocks> blocks{};
  template <class A>
  void Fields(A& a) {
    a& number& present;
    for (size_t r = 0; r < kBlocks; ++r)
      if ((present >> r) & 1) a& blocks[r];
  }
};

// Steel-check results of one steel member for one checked combination, per check section twenty
// values: 0 the section position, 1 to 18 the checker's quantities (strength stress and ratio, f,
// stability stress and ratio, shear stress and ratio, fv, the two effective-length factors, the two
// slendernesses with their limits, width-thickness and depth-thickness ratios with their limits),
// 19 the governing-item code. Payload: int32 number, uint8 n, n x 20 float64.
class DSframeCheck {
 public:
  KAVEL_RECORD(DSframeCheck)
  int GetSectionCount() const { return static_cast<int>(sections.size()); }
  int32_t number = 0;
  std::vector<std::array<double, 20>> sections;
  template <class A>
  void Fields(A& a) {
    a& number;
    kavel::SerializeLists<uint8_t>(a, 160, sections);
  }
};

// Member forces of one member in one combination: per output section the position (as the force
// program gives it: distance from end I) and the six force components.
// Payload: int32 number, uint8 n, n x 7 float64.
class DFrameForce {
 public:
  KAVEL_RECORD(DFrameForce)
  int GetSectionCount() const { return static_cast<int>(sections.size()); }
  // Stations of the other member kinds, under the record's number, for diagrams and texts that
  // treat every member alike; length places end J (0 puts every station at 0). A truss gives two
  // stations of its axial force; a thin-walled member its two ends; a pipe its ends and, for a
  // bend, the middle at length / 2. A wall gives its lower and upper edge as stations with N22,
  // Q11, M33, Q33, M11, M12; a wall with an opening has no such stations and gives 0 (the record
  // is then emptied). Return 1 otherwise.
  int CopyFrom(const DTrussForce& r, double length);
  int CopyFrom(const DCframeForce& r, double length);
  int CopyFrom(const DPipeForce& r, double length);
  int CopyFrom(const DWallForce& r, double length);
  int32_t number = 0;
  std::vector<std::array<double, 7>> sections;
  template <class A>
  void Fields(A& a);
};

// Spring force of one spring in one combination: six components (axial first).
class DSpringForce {
 public:
  KAVEL_RECORD(DSpringForce)
  int32_t number = 0;
  std::array<double, 6> force{};
  template <class A>
  void Fields(A& a) {
    a& number& force;
  }
};

// ---------------------------------------------------------------------------------------------
// Out-of-line field lists with parallel lists

template <class A>
void DLoadPoints::Fields(A& a) {
  kavel::SerializeLists<int16_t>(a, 8, pos, val);
}

template <class A>
void DSpectrumCurve::Fields(A& a) {
  a& number;
  kavel::SerializeLists<int32_t>(a, 8, period, value);
}

template <class A>
void DHistoryCurve::Fields(A& a) {
  a& number& params;
  kavel::SerializeLists<int32_t>(a, 8, time, value);
}

template <class A>
void DShellForce::Fields(A& a) {
  a& number;
  kavel::SerializeLists<int16_t>(a, 64, corners);
}

template <class A>
void DFrameForce::Fields(A& a) {
  a& number;
  kavel::SerializeLists<uint8_t>(a, 56, sections);
}
