// kindpart: the base of an element kind's part of the model store (model/vekstore.h).
#pragma once

#include "model/vekstore.h"
#include "kavellib/valuearray.h"

// A kind's part is never rebuilt by the store: the kind's clear hook empties its tables (keeping
// their blocks), and its input records keep their values across ClearModel, as a project is
// read over them; a new project starts them again from their defaults (the kind's
// DefaultInputs, run by SetDefaultSettings).
struct KindPart {
  static constexpr PartLife kLife = PartLife::kSession;
};

// A kind's part with a load table, whose records the elements refer to by 1-based number.
template <class Load>
struct KindLoadsPart : KindPart {
  CValueArray<Load> loads;
};
