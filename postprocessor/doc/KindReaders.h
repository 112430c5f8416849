// postprocessor/doc/KindReaders: what a kind's folder declares of the tables and results it reads
// beside its own records.
//
// - Its section and element-load tables in the library file (KindTables): the record class and
//   the tag of each, void and nullptr for a table the kind does not have. The store keeps one pair
//   per kind (the frames, trusses and curved beams share a section record, but each has a table of
//   its own under its own tag) and the library reader adds each under its tag.
// - Its results (KindResults): a member kind in the member force diagram and force text dialogs
//   names its force record and its two readers (one combination of every member; member after
//   member of one stream); a kind with node stresses names its reader and its buttons in the
//   stress contour dialog. A kind without a specialization has no results in these pictures.
//
// The pictures and the loader find these by walking the kinds' tables: a new kind states them once,
// in its folder's header, with the macros below.
#pragma once

#include "kavelresult/DResult.h"

template <class R>
struct KindTables {
  using Section = void;
  static constexpr const char* kSectionTag = nullptr;
  using Load = void;
  static constexpr const char* kLoadTag = nullptr;
};

// The section table (Sect under SectTag) and the load table (Load under LoadTag) of record class C.
#define POSTA_KIND_TABLES(C, Sect, SectTag, LoadRec, LoadTag) \
  template <>                                                 \
  struct KindTables<C> {                                      \
    using Section = Sect;                                     \
    static constexpr const char* kSectionTag = SectTag;       \
    using Load = LoadRec;                                     \
    static constexpr const char* kLoadTag = LoadTag;          \
  };

// Readers of one combination's records of every member, and of one member's records over every
// combination, member after member, from one stream.
template <class F>
using ReadCombination = int (DResult::*)(int, CSortedIDVector<F>&);
template <class F>
using ReadMember = int (DResult::*)(bifstream&, int&, CSortedIDVector<F>&);
// A reader of one combination's node stresses (9 values a node).
using ReadNodeStress = int (DResult::*)(int, double*);

template <class R>
struct KindResults {};

// A member kind's force record F and its readers, named after the result reader's Name.
#define POSTA_KIND_FORCES(C, F, Name)                                                        \
  template <>                                                                                \
  struct KindResults<C> {                                                                    \
    using Force = F;                                                                         \
    static constexpr ReadCombination<F> kCombination = &DResult::GetOneCombAll##Name##Force; \
    static constexpr ReadMember<F> kMembers = &DResult::RecycleGetOne##Name##Force;          \
  };

// A kind's node stresses, named after the result reader's Name, and its button in the stress
// contour dialog (numbered from 1) with the button of its element-valued contour (0: none).
#define POSTA_KIND_STRESSES(C, Name, Button, ElementButton)                            \
  template <>                                                                          \
  struct KindResults<C> {                                                              \
    static constexpr int kContour = Button;                                            \
    static constexpr int kElementContour = ElementButton;                              \
    static constexpr ReadNodeStress kCombination = &DResult::GetOneComb##Name##Stress; \
  };
