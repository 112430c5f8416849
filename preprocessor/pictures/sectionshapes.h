// sectionshapes: the pictures of the section shapes that the section panels and dialogs show,
// drawn by the program's own code. Each picture is a strip of square cells side by side (as
// wide as the strip is high):
//   bigsect.gif    the eleven concrete section kinds 1..11 (cell kind - 1), large
//   smallsect.gif  the same eleven shapes, small, for the cell window that picks a kind
//   steelsect.gif  the steel designation patterns 0..8 (cell = pattern) and, last, the
//                  user-defined steel section
//   selfdefsteel.gif  the types of a user-defined steel section: the solid-web types 1..28
//                  (cell = type - 1, each numbered) and, last, the two-limb lattice column
// Shapes are drawn in ink over paper with the material's fill; the large concrete cells name
// their dimensions as the section dialogs label them (b, h, t ...).
#pragma once

#include <string>

#include "gdi/dibimage.h"

enum class SectionStrip { kConcreteLarge, kConcreteSmall, kSteel, kCustomSteel };

// Cells of a strip: 11 for the concrete strips, the steel patterns plus one for the steel strip,
// the solid-web types plus the lattice cell for the user-defined types.
int SectionStripCells(SectionStrip strip);
// The file name of the strip in the program's picture folder.
const char* SectionStripFile(SectionStrip strip);
// The side of one cell in pixels.
int SectionStripCellSide(SectionStrip strip);

// Draws the whole strip into `out` as an 8-bit picture (paper, ink, fill and the axis colour).
bool DrawSectionStrip(SectionStrip strip, DibImage& out);

// Draws every strip and writes it as GIF into `folder` (which must exist); false with the
// failing file in `error` when a file cannot be written.
bool WriteSectionPictures(const std::string& folder, std::string& error);
