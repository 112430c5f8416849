// kavelcore/core_run: the analysis core's driver.
//
// Reads the data file NAME, forms and assembles the members and springs, prepares the sparse solver's
// symbolic data, writes NAME.IAX, NAME.NZP and NAME.KX, factors and solves the static load cases, checks
// that the reactions balance the loads, and writes the job record (NAME.SYS, SYSTEM), NAME.ID, XYZ, MAS,
// DIS (load cases and displacement combinations), the buckling factors and modes NAME.BUC when
// STABILITY asks for them, the construction-stage displacements NAME.CST when SYSTEM gives stages,
// the element files and the print file NAME.COR. A stop leaves no solver file of a failed run:
// the other job files are written only after the solution succeeded.
#pragma once

namespace kcore {

// Runs inside a service-library run (job name set). Stops through coded messages (RunStop).
void run_core();

}  // namespace kcore
