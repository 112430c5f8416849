// projectfile: the project file NAME.PRJ and its autosave copy ~NAME.PRJ.
//
// Layout: a 9-byte header (magic "VEKPRJ", then three ASCII characters of the version; this
// program writes "685"), then 26 sections in a fixed order without tags, lengths or
// separators, each written by its owner (ProjectSectionSlot, modelstore.h). Older files are read by their
// version; a few gaps between sections are skipped here:
//
//   after                skipped when          bytes
//   header               350 < V < 600         4
//   section 13           V <= 400              the obsolete "FORCE.TMP" block, when present
//   section 15           372 <= V < 520        404
//   section 15           520 <= V < 600        4
//   section 21           V < 600               sections 22 and 23 absent
//   section 25           V <= 680              section 26 absent
//
// A file that ends early, or holds a count that cannot fit in what is left, fails the read
// of its section; the read then leaves an empty, unnamed model with default settings.
// Saving writes the whole image to a temporary file in the project's folder, checks every
// write and the close, and renames it over the old file, so a failed save never leaves the
// old project damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/modelstore.h"  // the section table
#include "model/prjio.h"

inline constexpr int kAcceptedVersions[] = {330, 340, 350, 360, 370, 371, 372, 400, 460, 470, 480,
                                            490, 500, 520, 600, 610, 650, 660, 670, 671, 680, 685};

class VekStore;

// The forms with a store work on that store; those without take the process's model store.

// Writes ~JOB.PRJ (autosave) or JOB.PRJ in the current folder: 1 when written. Nothing is
// written while the job has no name.
int SaveProject(bool autosave);
int SaveProject(bool autosave, VekStore& m);
// Reads JOB.PRJ of the current folder into the model.
enum class LoadOutcome {
  Loaded,      // the model holds the file
  Rejected,    // missing file or refused header: the model is untouched
  BodyFailed,  // a section failed: the model is empty, unnamed, with default settings
};
LoadOutcome LoadProjectEx();
LoadOutcome LoadProjectEx(VekStore& m);

// Reads and checks the 9-byte header; 1 when accepted (the store's readVersion set), 0 after a
// message.
int CheckProjectHeader(PrjReader& r);
int CheckProjectHeader(PrjReader& r, VekStore& m);
// The version number of the three version characters ("685" -> 685, "3.5" -> 350).
int ParseProjectVersion(const char v[3]);

// The whole project image (header and sections) as SaveProject writes it.
std::vector<uint8_t> BuildProjectImage();
// Reads a project image into the model (the body of LoadProjectEx after the file is read).
LoadOutcome ReadProjectImage(const uint8_t* data, size_t size);
LoadOutcome ReadProjectImage(const uint8_t* data, size_t size, VekStore& m);

// Skips the obsolete block of old files: "FORCE.TMP" and a NUL, then bytes up to and
// including a '~', then one byte. Without the tag the position is kept.
void SkipForceTmpBlock(PrjReader& r);
