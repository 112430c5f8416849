// frameload: the loads of beam-columns. One load record per element and load case, shared
// through one table: distributed loads as polylines, in-span moments and forces as point lists,
// an axial prestress force and three temperature values.
//
// Positions of a point list. p >= 0 is a distance from end I in length units; p = -t is the
// fraction t of the element length (0 end I, -1 end J). |p| <= 1e-5 belongs to neither form;
// a list takes the form of its first position outside that band (absolute when there is none).
// A polyline's points ascend; consecutive points at one position are a jump (left value first);
// the load is zero outside the first and last point.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/prjio.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "kavellib/valuearray.h"
#include "common/kindpart.h"

struct FrameLoadPoints {
  std::vector<float> positions;
  std::vector<float> values;

  int Count() const { return static_cast<int>(positions.size()); }
  void Clear() {
    positions.clear();
    values.clear();
  }
  void Set(int n, const float* p, const float* v);
  void SetFromDoubles(int n, const double* p, const double* v);
  void Append(double p, double v);
  void InsertAt(int index, double p, double v);
  void RemoveAt(int index);
  bool IsZero() const;
  bool operator==(const FrameLoadPoints& o) const;
  bool IsRelative() const;

  // Superposition of a polyline given by n points. elementLength: the length of the loaded
  // element, which converts between the two position forms; without it (null) a list of the
  // other form is refused. 1 done, 0 refused with a message.
  int AddPolyline(int n, const double* p, const double* v, const double* elementLength);
  // Adds the linear load (xa, qa)..(xb, qb) to a polyline of one form (positions >= 0).
  int AddSegment(double xa, double qa, double xb, double qb);
  void AddConcentrated(int n, const double* p, const double* v);
  void Simplify();
  // Cut at distance b of an element of length L into the part I..b and b..J.
  void SplitPolyline(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const;
  void SplitConcentrated(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const;
  // The cuts that need no interpolation: an empty list or element (both parts empty), a cut at
  // I (all to the second part) or at J (all to the first). True when it has split the list.
  bool SplitAtEnd(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const;
  // The list of the element that joins elements of lengths a and b (orientation 1: first's I
  // meets second's J, 2: first's J meets second's I, 3: both I, 4: both J).
  void Join(double a, double b, const FrameLoadPoints& first, const FrameLoadPoints& second, int orientation);
  void Mirror(double length);
  void ScaleUnits(double valueFactor, double lengthFactor);

  // The data-file text: "pos value " per point, each "%.3f" compacted.
  std::string FormatDataText() const;
  // The project-file record: int16 n, n float32 positions, n float32 values.
  template <class A>
  void Fields(A& a, int version);
};

enum FrameLoadGroup { kDistributed = 0, kMoments = 1, kForces = 2 };

class FrameLoad {
 public:
  virtual ~FrameLoad() = default;
  float prestress = 0;
  float t1 = 0, t2 = 0, t3 = 0;
  FrameLoadPoints distributed[6];  // global X, Y, Z, local 1, 2, 3
  FrameLoadPoints moments[6];
  FrameLoadPoints forces[6];

  FrameLoadPoints& List(int group, int dir) {
    return group == kDistributed ? distributed[dir] : group == kMoments ? moments[dir] : forces[dir];
  }
  const FrameLoadPoints& List(int group, int dir) const { return const_cast<FrameLoad*>(this)->List(group, dir); }
  void Clear() { *this = FrameLoad(); }
  bool IsZero() const;
  bool operator==(const FrameLoad& o) const;
  void ScaleUnits(double F, double L);
  void Split(double L, double b, FrameLoad& first, FrameLoad& second) const;
  void Join(double a, double b, const FrameLoad& first, const FrameLoad& second, int orientation);
  CString Describe() const;
  // The data-file text of the record after its number (the caller writes "%d ").
  void WriteDataLine(FILE* f) const;
  std::string DataLineText() const;
  // The project-file record (frameload.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};

class DFrameLoad;
// The library record of a load: its number, the temperatures and the eighteen lists (the
// prestress is turned into a temperature change by the export before).
void ToLibraryRecord(const FrameLoad& load, int number, DFrameLoad& out);

// The data-file keys of the 18 lists, group by group.
extern const char* const kFrameLoadKeys[18];

// The global load table; elements refer to records by 1-based number.
// 0 for a zero record; else the number of an equal record, appending one when none is equal.
int FindOrAddFrameLoad(const FrameLoad& load);

struct FrameLoadShape {
  uint8_t type = 1;       // 1 polyline, 2 in-span moment, 3 in-span force
  uint8_t direction = 3;  // 1 X, 2 Y, 3 Z, 4 local 1, 5 local 2, 6 local 3
  uint8_t basis = 0;      // polylines: 0 per element length, 1 per projected length
  uint8_t operation = 2;  // 1 replace, 2 add, 3 subtract, 4 delete this kind, 5 delete all
  FrameLoadPoints points;
  uint8_t interpolate = 0;
  double point1[3] = {}, point2[3] = {};
  float value1 = 0, value2 = 0;

  void SetDefaults() { *this = FrameLoadShape(); }
  CString Describe() const;
  void ScaleUnits(double F, double L);
  // Values at the element's end nodes interpolated between point1 (value1) and point2 (value2).
  void ApplyInterpolation(int nodeI, int nodeJ);
  // The project-file record (frameload.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};

struct FrameLoadInput {
  int32_t axialOnlyChoice = 1;
  float prestress = 0;
  float t1 = 0, t2 = 0, t3 = 0;
  FrameLoadShape shape;

  void ScaleUnits(double F, double L) { shape.ScaleUnits(F, L); }
  // The project-file record (frameload.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the beam-column loads: the load table, whose records elements refer
// to by 1-based number, and the load panel's input.
struct FrameLoadState : KindLoadsPart<FrameLoad> {
  FrameLoadInput input;
};
inline FrameLoadState& FrameLoadData() { return Model().part<FrameLoadState>(); }
