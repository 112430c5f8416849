// sectionshape: the shapes of concrete and general beam-column sections, stated once for every
// program that reads them: the pre-processor's section dialogs, labels, area, data check and
// data-file writer, the analysis core and the post-processor.
//
// A section is a shape code (the data file's "N=", the section record's kind) and six dimensions
// B1..B6. Member axes: axis 2 runs down the section's height (B1 of a rectangle), axis 3 across its
// width; I33 is the inertia for bending in the 1-2 plane, I22 for bending in the 1-3 plane.
// Shape 11 holds the properties themselves, in the order A, J, I33, I22, A2, A3.
#pragma once

#include <string>

namespace kavel {

constexpr int kSectionShapeCount = 11;

struct SectionShape {
  int code;                 // 1..11
  const char* label;        // label pattern, one "%s" per dimension ("%sX%s"); shape 11 builds its own
  int dimensions;           // B1..Bn that the shape uses
  const char* names[6];     // what B1..Bn are, as the section dialog labels its boxes
  const char* description;  // property-panel text, one "%.6g" per dimension, B1 first
  bool analysed;            // the analysis core forms a member's stiffness from this shape
};

// The shape of code 1..11, or nullptr.
const SectionShape* FindSectionShape(int code);

// The number of dimensions a shape code uses (0 for codes outside 1..11).
int SectionShapeDimensions(int code);

// Area of the shape from its dimensions; 0 for codes outside 1..11. Shape 8 (the annular sector of
// inner radius B1, thickness B2 and half-angle B3 in degrees) is B3·π/180·B2·(2·B1 + B2).
double SectionShapeArea(int code, const double B[6]);

struct SectionShapeProps {
  double A = 0, J = 0, I33 = 0, I22 = 0;
  double As2 = 0, As3 = 0;  // shear areas; 0 = no shear deformation in that plane
};

// Properties about the centroid along the member's axes 2 and 3. False when the shape is not
// analysed (its principal axes do not follow the member's: the angle and the Z) or its dimensions
// make no section (a zero or negative size, an inner radius at or beyond the outer, plates wider
// than the section). Plated shapes sum their rectangles' St Venant constants; the box and the ring
// take the closed-section constant. The shear areas stay 0: members built from shapes bend without
// shear deformation.
bool SectionShapeProperties(int code, const double B[6], SectionShapeProps& p);

// Why the analysis cannot take the section `name` of this shape and these dimensions, as a message
// for the user of the pre-processor; empty when it can.
std::string SectionShapeRefusal(int code, const double B[6], const std::string& name);

}  // namespace kavel
