#include "installer/Pintrevo.h"

extern "C" void GetLastInstalledPath(const char* /*program*/, char* out, unsigned outSize)
{
    if (out != nullptr && outSize > 0)
        out[0] = '\0';
}
