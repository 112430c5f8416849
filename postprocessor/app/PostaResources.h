// PostaResources: Posta's templates and control ids for the shared balloon hint and value dialog.
#pragma once

#include "desktop/balloon.h"
#include "desktop/valueeditdlg.h"

extern const BalloonResources kPostaBalloon;      // template 130, static 1079
extern const ValueEditResources kPostaValueEdit;  // template 150, edits 1104 + i
