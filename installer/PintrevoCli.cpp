#include "installer/Pintrevo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pintrevo-cli PROGRAM\n");
        return 2;
    }
    char path[4096];
    GetLastInstalledPath(argv[1], path, sizeof path);
    std::puts(path);
    return 0;
}
