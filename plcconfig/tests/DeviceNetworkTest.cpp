#include "PlcConfigTestFixture.h"
