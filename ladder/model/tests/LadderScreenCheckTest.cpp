// Screen-level compile checks on real elements: For/Next pairing and
// duplicate coils.

#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderScreen.h"
