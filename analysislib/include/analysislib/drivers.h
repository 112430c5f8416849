// analysislib/drivers: the drivers a module links and hands to its main program.
//
// Each module defines exactly one of these (in the global namespace) and passes it to
// alib::module_main (no arguments) or alib::force_module_main (work array of zeroed 4-byte words and its
// size in words). A driver calls alib::start_run(<MODULE NAME>, 1) first, writes the job record back
// with alib::write_system_files() at the end of its work and returns; on errors it raises a level-2/3
// coded message, which ends the run.
#pragma once

#include <cstdint>

// Solver variant (the memory pool holds the work array).
void ritz_driver();      // vecmodes
void lanczos_driver();   // krylmodes
void subspace_driver();  // subspmodes
void step_driver();      // timemarch

// Recovery variant.
void run_frame_forces(int32_t* work, int32_t words);    // beamforce, girderforce, taperforce, warpforce
void run_link_forces(int32_t* work, int32_t words);     // linkforce, barforce, tubeforce
void run_shell_forces(int32_t* work, int32_t words);    // plateforce
void run_plane_stresses(int32_t* work, int32_t words);  // flatstress
void run_solid8_forces(int32_t* work, int32_t words);   // hexaforce
void run_solid_stresses(int32_t* work, int32_t words);  // quadhexforce, incompforce, blockforce
void run_steel_check(int32_t* work, int32_t words);     // GARV
