#include "outside/loader/ProgramLoader.h"
