// elementfields: runs of project-record fields that several element kinds share, for their
// field lists (model/prjfields.h).
#pragma once
#include <cstdint>

// The windward flags of the element's two faces and its construction stage, an int16 each from
// version 611 on. Older files held the two flags as int32 and no stage: then the stage is left
// to the caller and the result is false.
template <class A>
bool WindwardStageFields(A& a, int version, int16_t& windward1, int16_t& windward2, int16_t& stage) {
  if (version >= 611) {
    a.Field(windward1);
    a.Field(windward2);
    a.Field(stage);
    return true;
  }
  a.AsInt32(windward1);
  a.AsInt32(windward2);
  return false;
}
