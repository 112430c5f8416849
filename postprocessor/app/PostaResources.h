// PostaResources: Posta's templates and control ids for the shared balloon hint and value dialog.
#pragma once

#include "ui/balloon.h"
#include "ui/valueeditdlg.h"

extern const BalloonResources kPostaBalloon;      // template 130, static 1079
extern const ValueEditResources kPostaValueEdit;  // template 150, edits 1104 + i
