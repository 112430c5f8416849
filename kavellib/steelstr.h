// kavellib/steelstr: designations of standard steel sections (DSteelStrManager).
//
// A designation names a section pattern and its sizes in millimetres, as pieces joined without
// blanks: fixed texts (field type 1), typed numbers (type 6) and catalogue items (types 2..16,
// one catalogue per type). The patterns:
//
//   index  syntax              shape                                     example
//   0      D<d>*<t>            circular tube, outer diameter, wall       D100*8
//   1      H<h>*<b>*<tw>*<tf>  welded I: height, flange width, web, flange H400*200*8*12
//   2      B<h>*<b>*<tw>*<tf>  welded box: height, width, webs, flanges  B300*200*10*12
//   3      I<item>             rolled I beam of catalogue SectI          I20a
//   4      [<item>             rolled channel of catalogue SectC         [20a
//   5      L<b>*<d>*<t>        angle: legs b and d, thickness            L100*80*8
//   6      T<h>*<b>*<tw>*<tf>  welded tee: height, flange width, web, flange
//   7      R<d>                solid round bar                            R30
//   8      P<b>*<t>            flat plate: width, thickness               P200*10
//
// Section axes: axis 2 along the height (web), axis 3 along the width; I33 is the inertia for
// bending in the 1-2 plane (about axis 3, the major axis of an I), I22 the minor one.
#pragma once

#include <string>

struct SteelSectionProps {
  double A = 0;    // area
  double I33 = 0;  // inertia, bending in the 1-2 plane
  double I22 = 0;  // inertia, bending in the 1-3 plane
  double J = 0;    // torsion constant
};

class DSteelStrManager {
 public:
  enum { kMaxFields = 40, kFieldChars = 20 };

  static int GetPatternNum();
  // Splits a designation into its pattern and fields. Returns 1 and pattern >= 0 when the text
  // is a designation of some pattern, else 0 and pattern -1. texts and types need kMaxFields
  // entries.
  static int DetachInfoFromString(const char* designation, int& pattern, int& fieldCount, char (*texts)[kFieldChars],
                                  int* types);
  // The fields of a pattern with default texts ("0" for numbers, the first catalogue item).
  static int DetachInfoFromPatternIndex(int pattern, int& fieldCount, char (*texts)[kFieldChars], int* types);
  // -1 when a spacing is zero (none of our patterns has one), 1 when a size is zero or negative
  // or the text is not a designation, 0 otherwise.
  static int StringIncludeZero(const char* designation);
  // Area in the job's units (length factor of the unit code squared); 0 for an unknown text.
  static double GetSteelArea(const char* designation, int unit);
  // Area, inertias and torsion constant in the job's units; 0 when the text is not a
  // designation or its sizes are not positive.
  static int GetSteelProperties(const char* designation, int unit, SteelSectionProps& props);

  // Pattern type names, by index (GBK).
  static const char* const SteelTypeStr[];
  // Catalogues: designation items ending with a null entry. SectI (rolled I beams) and SectC
  // (rolled channels) are filled; the others are empty.
  static const char* const SectE[];
  static const char* const SectI[];
  static const char* const SectC[];
  static const char* const SectL[];
  static const char* const SectHK[];
  static const char* const SectHZ[];
  static const char* const SectHA[];
  static const char* const SectHAQ[];
  static const char* const SectT[];
  static const char* const SectHW[];
  static const char* const SectHM[];
  static const char* const SectHN[];
  static const char* const SectIQ[];
  static const char* const SectCQ[];
  // Catalogue of a field type (2..16), null for other types.
  static const char* const* Catalogue(int type);
};
