#include "platform/gfx/Canvas.h"
