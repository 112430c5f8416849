// combination/combination_run: the combination phase of the analysis core (program kavelcomb), run after
// the eigen module, the response spectrum and the step module.
//
// The core writes what it knows when it ends: the wall forces of the static load cases and their static
// combinations (NAME.U5, NAME.F5) and the static part of the displacement combinations (NAME.DIS, records
// after the load cases). Earthquake cases (E=, A=, Q= over the modes of NAME.VEC combined by NAME.CQC)
// and time-history terms (EDI=, ADI=, ED=, AD= of "DYNAMIC", ETI=, ATI=, ET=, AT= of "STEP" on NAME.RES)
// exist only after the modules that follow the core. This phase reads the model again (the same data
// file gives the same equations; a job record with another equation count stops the run), and:
//
//   walls          forms each wall's section forces for every displacement vector a load combination
//                  uses (a static vector with its load case's loads, a mode or time-history state without
//                  loads) and combines them as every force program combines its element results (the
//                  combinations of FORCE, else COMBINATION, else each static and earthquake case alone;
//                  earthquake cases by CQC over the modes, the sign of the dominant mode); NAME.U5 and
//                  NAME.F5 are written again with every combination;
//   displacements  when the COMBINATION segment holds terms beyond the static ones, adds to each
//                  displacement combination of NAME.DIS its non-static terms, combined by the same rules
//                  over the equations. The static part the core wrote (with its construction-stage
//                  term CACT=) stays; a term added in the direction of the running result follows the
//                  sign of the static load cases' sum.
//
// Tables of the combinations and notes go to the core's print file NAME.COR, appended. Without wall
// forces or displacement combinations to complete, the phase says so and changes nothing.
#pragma once

namespace kcomb {

void combination_driver();

}  // namespace kcomb
