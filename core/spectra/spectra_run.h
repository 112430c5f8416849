// spectra/spectra_run: the response-spectrum phase (program kavelspec), run after the eigen module.
//
// Reads the spectrum data the core left in NAME.SPC, the equations (NAME.ID), the diagonal mass
// (NAME.MAS) and the modes (NAME.VEC: records of neq shape values and the eigenvalue); for every
// earthquake direction forms the modes' response factors and, for the whole analysis, their
// correlation coefficients; writes NAME.CQC; prints the modal table, the effective masses and the
// base forces to NAME.SPR; and sets control words 7 (directions) and 8 (modes) of the job record,
// which the force recovery programs and the result reader combine the modes by. A mode listed but not
// computed by the eigen module is left out with a warning.
#pragma once

namespace kspec {

void spectra_driver();

}  // namespace kspec
