// Vek's templates for the shared window parts.
#include "ui/kitresources.h"

// Their layouts are in kitresources.rc.
extern const DlgTemplate kVekHintTemplate, kVekValueEditTemplate;

const BalloonResources kVekBalloon = {&kVekHintTemplate, 1020};
const ValueEditResources kVekValueEdit = {&kVekValueEditTemplate, 103};
