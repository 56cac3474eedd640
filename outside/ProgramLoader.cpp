#include "outside/ProgramLoader.h"
