// recovery/tests/plane_program_test: flatstress on plane and axisymmetric patches
#include <gtest/gtest.h>

#include "solid_fixture.h"
