#include "platform/base/Settings.h"
