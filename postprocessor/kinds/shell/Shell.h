// postprocessor/kinds/shell/Shell: shells (group code 14), the record and what Posta asks of it.
#pragma once

#include <array>
#include <string>

#include "doc/KindReaders.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewShell, DShellBase, 14, "SHELLELE", 1300)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewShell, void, nullptr, DShellLoad, "SHELLLOA")
POSTA_KIND_STRESSES(ViewShell, Shell, 2, 3)

struct MemberWeight;

// The information text after the number and name: the corner nodes, and with results the
// stresses and forces of every combination. (Shell.cpp)
std::string KindInfoText(const ViewShell& e);
// The thickness the surface stresses are taken at: the surface thickness when given, else the
// first, the mean or the second mean thickness by the shell's kind.
double ShellThick(const DShellBase& s);
// Upper- and lower-surface stresses of a shell corner's eight values: membrane value plus or minus
// 6 M / t^2 (s11 with M11, s22 with M22, s12 with M12).
void SurfaceStresses(const std::array<double, 8>& v, double t, double out[6]);

// Weight: A over its 3 or 4 corners; t the first thickness for kind 1, the mean of both for kind 0,
// the second otherwise. Load sums: corner pressures (with the hydrostatic part) along the normal
// and the directional surface load along its direction, as mean value times area; edge loads per
// unit length: normal in-plane (S), along the edge (T), transverse (Q, against the normal) as
// forces, and the edge moment (B) about the edge as a moment.
MemberWeight GetWeight(PostaModelStore& m, const ViewShell& e);
void GetGravityLoad(PostaModelStore& m, const ViewShell& e, double (*sums)[6], int caseCount);

// Display test (1 drawn, 0 not), drawing with the local axes, and the corner nodes bounding it.
// (ShellDraw.cpp)
int IsShown(const ViewShell& e);
void Draw(ViewShell& e);
int ElementOutline(const ViewShell& e, int* nodes);
