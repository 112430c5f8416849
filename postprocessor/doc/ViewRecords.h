// postprocessor/doc/ViewRecords: Posta's record classes of the model store: the node record, and
// the macros with which each kind's folder declares its record (postprocessor/kinds/).
//
// Each node, member and element record is the library record of its kind followed by the fields
// the view keeps for it; the section records add the cached cross-section area. The library
// payload (Serialize) is the base record's alone, so a record read from NAME.DKV keeps the view
// fields' constructor values. Copying a record copies the base and then the added fields.
#pragma once

#include <cstdint>
#include <cstring>

#include "kavellib/records.h"

struct PostaModelStore;

// Fields every member and element record adds after its library base.
// mode: 0 hidden, 1 shown, 2 shown as a section symbol in a plan (for solids: a face mask).
struct ElementViewFields {
  uint8_t mode = 0;
  uint8_t picked = 0;
  int32_t winX = 0;  // label anchor in window pixels
  int32_t winY = 0;
  float depth = 0;
};

// Every library decoder of these records writes each field of its payload, so a reloaded table
// decodes a record straight over the one its slot held: ResetUnread then gives the view fields,
// which the payload does not carry, their constructor values.

// Node, member and element records hold plain values and lists alone (kavel::PlainRecord): a
// loader may build them in a buffer and move them to their slots by their bytes.

// NODEELEM
class ViewNode : public DNodeBase {
 public:
  using PlainRecord = ViewNode;
  int32_t winX = 0;
  int32_t winY = 0;
  float depth = 0;
  uint8_t visible = 0;  // lies in the window and passes its display test
  uint8_t picked = 0;
  uint8_t onFloor = 0;         // lies on a storey floor (report storeys)
  uint8_t used = 0;            // used by a shown member in the last drawing pass
  int16_t firstStep = 1;       // first construction step in which the node exists
  double disp[3] = {0, 0, 0};  // displacement of the shown deformed shape
  // The view fields (winX to the end of the record, all plain values) copied from a fresh record.
  void ResetUnread() {
    static const ViewNode fresh{};
    const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(&winX) - reinterpret_cast<const char*>(this));
    std::memcpy(static_cast<void*>(&winX), &fresh.winX, sizeof(ViewNode) - at);
  }
};

// The record class of a kind's group code, named by the record's own declaration (in its folder):
// the store makes its element tables from the kinds' lines through it.
template <int Code>
struct PostaKindRecord;

// A member or element record of a kind with an element file: its group code (the kind's line in
// PostaKinds), the tag of its section in the library file and the records per block of its store
// table (1300 for the kinds a building holds by the thousand). The store keeps one table per such
// record class and reaches it by the code.
#define POSTA_ELEMENT_RECORD(C, Base, Code, File, Block)                                 \
  class C : public Base, public ElementViewFields {                                      \
   public:                                                                               \
    using PlainRecord = C;                                                               \
    static constexpr int kType = Code;                                                   \
    static constexpr const char* kFile = File;                                           \
    static constexpr int kBlock = Block;                                                 \
    void ResetUnread() { static_cast<ElementViewFields&>(*this) = ElementViewFields{}; } \
  };                                                                                     \
  template <>                                                                            \
  struct PostaKindRecord<Code> {                                                         \
    using type = C;                                                                      \
  };

// A member kind's section record: the library's, with the area cached at job loading (job units).
#define POSTA_SECTION_RECORD(C, Base) \
  class C : public Base {             \
   public:                            \
    double area = 0;                  \
  };
// FRAMESEC, TRUSSSEC and CFRAMSEC: the one section record of the frames, trusses and curved beams.
POSTA_SECTION_RECORD(ViewFrameSect, DFrameSect)
