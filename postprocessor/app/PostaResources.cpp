// PostaResources: Posta's templates and control ids for the shared balloon hint and value dialog.
#include "app/PostaResources.h"

// Their layouts are in posta.rc.
extern const DlgTemplate kPostaHintTemplate, kPostaValueEditTemplate;

const BalloonResources kPostaBalloon = {&kPostaHintTemplate, 1079};
const ValueEditResources kPostaValueEdit = {&kPostaValueEditTemplate, 1104};
