// postprocessor/doc/SolidKind: what every solid kind's folder gives for its record class.
//
// A solid kind weighs its records and sums their face loads (its document file), and gives their
// display test and the faces and edges the solids' pass draws them by (its drawing file, against
// view/SolidDraw.h). The kind's header declares them for its record class with POSTA_SOLID_KIND
// after the record's POSTA_ELEMENT_RECORD; each is found by the record's type wherever a list of
// kinds is walked (the storey weights, the solids' pass).
#pragma once

struct MemberWeight;
struct SolidFaces;

#define POSTA_SOLID_KIND(C)                                                             \
  MemberWeight GetWeight(PostaModelStore& m, const C& e);                               \
  void GetGravityLoad(PostaModelStore& m, const C& e, double(*sums)[6], int caseCount); \
  int IsShown(const C& e); /* the mode: 0 hidden, 1 shown */                            \
  SolidFaces ShapeOf(const C& e);
