#include "platform/base/File.h"
