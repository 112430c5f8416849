// Control ids of the dialog-script test's layout (dialogscript_test.rc).
#pragma once

enum : unsigned { kProbeBase = 1500 };
