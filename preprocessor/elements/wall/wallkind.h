// wallkind: installs the wall kind (project section 5, clearing, unit change, node references,
// storey lists, the whole-model hooks). Installs the beam-column kind as well, whose elements
// the wall generation splits.
#pragma once

void InstallWallKind();
