// The plug-in's command-line front: asks it for a program as the installer does.
#include "installer/Pintrevo.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pintrevo-cli PROGRAM\n");
        return 2;
    }
    constexpr int kStringSize = 1024;
    std::vector<char> variables(static_cast<size_t>(kStringSize) * pintrevo::kVariableCount, '\0');
    PluginStackEntry* stack = nullptr;
    pintrevo::PushString(&stack, argv[1], kStringSize);
    GetLastInstalledPath(nullptr, kStringSize, variables.data(), &stack);
    std::string left;
    while (pintrevo::PopString(&stack, left)) {
    }
    std::puts(variables.data());
    return 0;
}
