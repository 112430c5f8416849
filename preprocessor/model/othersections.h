// othersections: project sections of the element kinds and of the analysis settings.
//
// Until a kind's own code plugs its section into the section table, its section is written
// here in its newest form with an empty table, and read by the version rules of its layout.
// What is held beside the tables (input panels, settings) is carried through as read, so a
// project round-trips unchanged. A file whose section holds records of a kind that this build
// cannot keep yet is refused (nothing of it is dropped silently).
//
// Fully kept here: the named elevations, the snap switches, the load and
// displacement combinations, the end-release input, the eigen options, the windward list, the
// reinforcement (wall) options, the meshing boundaries and the construction stages.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/prjio.h"
#include "model/modelstore.h"
#include "model/settings.h"
#include "model/timehistory.h"
#include "kavellib/valuearray.h"

// Puts the placeholder sections into the slots no kind has taken, and the clear hooks of the
// lists kept here.
void InstallOtherSections();
// Refreshes the view transform over the model after reading an old file (the view sets it).
void RunViewRefresh(class VekStore& m);

// Shown when a section holds records of a kind this build cannot keep.
extern const char* const kUnsupportedContentMessage;

struct ElevationRecord {
  double plane[4] = {};
  char name[29] = "立面名称";
};
// A plane a x + b y + c z + d = 0 with its reference point. Copying takes the four coefficients
// only; Normalize makes (a, b, c) a unit vector and recomputes the reference point, the point of
// the plane nearest the model origin. The membership tests use the point-on-plane tolerance of
// the elevation set (a settings value, saved with the elevations).
class ElevationPlane {
 public:
  double a = 0, b = 0, c = 0, d = 0;
  double origin[3] = {0, 0, 0};  // point of the plane nearest to the model origin

  void Clear() { a = b = c = d = 0; }
  void Set(double A, double B, double C, double D) {
    a = A;
    b = B;
    c = C;
    d = D;
  }
  void Assign(const ElevationPlane& o) {
    a = o.a;
    b = o.b;
    c = o.c;
    d = o.d;
  }
  ElevationPlane& operator=(const ElevationPlane& o) {
    Assign(o);
    return *this;
  }
  ElevationPlane() = default;
  ElevationPlane(double A, double B, double C, double D) : a(A), b(B), c(C), d(D) {}
  ElevationPlane(const ElevationPlane& o) { Assign(o); }
  double Coef(int i) const;
  void GetCoefs(double out[4]) const {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
  }
  void GetNormal(double n[3]) const {
    n[0] = a;
    n[1] = b;
    n[2] = c;
  }
  void GetOrigin(double o[3]) const {
    o[0] = origin[0];
    o[1] = origin[1];
    o[2] = origin[2];
  }
  void Normalize();
  bool IsSame(const ElevationPlane& o) const;
  bool Contains(const double p[3]) const;
  bool Contains(double x, double y, double z) const {
    const double p[3] = {x, y, z};
    return Contains(p);
  }
  // Model scaling: the reference point, d and the point-on-plane tolerance.
  void Scale(double f);
  void Flip() {
    a = -a;
    b = -b;
    c = -c;
    d = -d;
  }
};

// The current elevation (the one plane the elevation view works in, its display filters test and
// the project keeps; all zero: no plane, every point in it), the point-on-plane tolerance of its
// membership test and the named elevations.
struct ElevationSet {
  ElevationPlane current{0, 1, 0, 0};  // the plane y = 0
  double tolerance = 0.001;
  std::vector<ElevationRecord> named;
  // |a x + b y + c z + d| < tolerance.
  bool Contains(double x, double y, double z) const { return current.Contains(x, y, z); }
};

struct Combination {
  CombItemArray items;
  float E[3] = {};
  float cact = 0;
  // The project-file record: the item list, three float32 E, float32 cact (from version 611;
  // older files read 0).
  template <class A>
  void Fields(A& a, int version);
};

struct ReinforceOptions {
  uint8_t formData = 0;
  float tensile = 300000, compressive = 300000, beamZone = 0.544f, columnZone = 0.544f, seismicBeamZone = 0.35f,
        minColumnRatio = 0.004f, axialRatio = 0.8f, beamStirrupDia = 0.008f, columnStirrupDia = 0.008f;
  uint8_t beamLegs = 2, columnLegs = 2;
  float stirrupStrength = 210000, torsionRatio = 1.2f, torqueReduction = 0.7f;
  // The project-file record, 51 bytes, alike in every version: the fields in the order above.
  template <class A>
  void Fields(A& a, int) {
    a.Field(formData);
    a.Field(tensile), a.Field(compressive), a.Field(beamZone), a.Field(columnZone), a.Field(seismicBeamZone);
    a.Field(minColumnRatio), a.Field(axialRatio), a.Field(beamStirrupDia), a.Field(columnStirrupDia);
    a.Field(beamLegs), a.Field(columnLegs);
    a.Field(stirrupStrength), a.Field(torsionRatio), a.Field(torqueReduction);
  }
};
