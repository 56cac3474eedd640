// The editor's executable. The program-wide objects are built before wx
// starts and taken down after it has ended.

#include "app/ui/AllStrings.h"
#include "app/ui/LumbrelApp.h"
#include "app/ui/ProgramGlobals.h"

int main(int argc, char** argv)
{
    const auto globals = ConstructProgramGlobals();
    RegisterAllStrings();
    return plat::ui::RunApp(std::make_unique<CLumbrelApp>(), argc, argv);
}
