// commandpanels: the panel each interactive command of the view shows while it runs. The command
// starts its input operation first; then the panels shown are closed and the command's panel is
// stacked beside the view, where it stays until the operation ends.
#pragma once

#include "ui/afxwin.h"

// Shows the panel of the command (owner: the main frame); false when the command has none.
bool ShowCommandPanel(UINT commandId, CWnd* owner);
