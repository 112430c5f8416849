// postprocessor/doc/MemberKind: what a member kind's folder declares for its records.
//
// A member kind (a record from node I to node J) gives its records, in its folder: the information
// text after the head (KindInfoText), the weight (GetWeight, usually WeighMember of its section
// table), compiled into the document library, and the display test returning the record's mode and
// the drawing (IsShown, Draw), compiled into the view library. Each is found by the record's type
// wherever a list of kinds is walked; a kind with element loads adds its load sums (GetGravityLoad
// or GetLoadPoints) beside.
#pragma once

#include <string>

#include "doc/ViewRecords.h"

struct MemberWeight;

// The record of a member kind (as POSTA_ELEMENT_RECORD) and its functions' declarations.
#define POSTA_MEMBER_KIND(C, Base, Code, File, Block)     \
  POSTA_ELEMENT_RECORD(C, Base, Code, File, Block)        \
  std::string KindInfoText(const C& e);                   \
  MemberWeight GetWeight(PostaModelStore& m, const C& e); \
  int IsShown(const C& m);                                \
  void Draw(C& m);
