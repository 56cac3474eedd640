// Stand-in for the configuration library of the maker's Ethernet library:
// reads a configuration file into it, and opens configuration objects.
#include "outside/ethernet/EthernetApi.h"

#include <fstream>
#include <sstream>
#include <string>

#define FENNOQ_EXPORT extern "C" __attribute__((visibility("default")))

FENNOQ_EXPORT int32_t InitializeNubrixWithConfData(const char* configFilePath, const NubrixLibraryHandle* nubrix)
{
    if (configFilePath == nullptr || nubrix == nullptr || nubrix->SetConfiguration == nullptr)
        return 0;
    std::ifstream in(configFilePath, std::ios::binary);
    if (!in)
        return 0;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return 0;
    return nubrix->SetConfiguration(text.str().c_str()) != 0 ? 1 : 0;
}

// Headless: the configuration object of a file (kinds 1-3) is the file
// itself; an existing one is taken into the Ethernet library, a missing one
// is created empty for the user to fill.
FENNOQ_EXPORT int32_t LaunchObject(const char* text, const NubrixLibraryHandle* nubrix, int32_t kind)
{
    if (text == nullptr || kind < 1 || kind > 3)
        return 0;
    std::ifstream existing(text, std::ios::binary);
    if (!existing) {
        std::ofstream created(text, std::ios::binary);
        return created ? 1 : 0;
    }
    existing.close();
    return InitializeNubrixWithConfData(text, nubrix);
}
