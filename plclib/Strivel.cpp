#include "plclib/Strivel.h"
