// sparse_setup: the sparse solver's named arrays in the work array, its symbolic data, and the
// solver's file and report hooks routed to the module's units and coded messages.
#pragma once

#include "ritz.h"

namespace kavel::ritz {

// Defines DIA, INVPN, BLK, SUPER, IU (group XL) and IA, PERMS, LINKU, LINK, UPD (group XX) from the
// high end of the work array, reads NAME.IAX into them and builds INVPN and PERMS.
void sparse_setup(RitzRun& rr);
// Points the solver state at the ten arrays again (after the pool has moved them).
void locate_solver_arrays(RitzRun& rr);

}  // namespace kavel::ritz
