// CObject: the root runtime class.
#include "base/CObject.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
