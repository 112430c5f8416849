// Vek's templates for the shared window parts: the balloon hint and the value edit dialog.
#pragma once
#include "desktop/balloon.h"
#include "desktop/valueeditdlg.h"

extern const BalloonResources kVekBalloon;      // template 147, static 1020
extern const ValueEditResources kVekValueEdit;  // template 135, edits 103 + i
