/*
 * Reads the startup arguments into a file and a splash flag, splits the file into folder, name and
 * extension, and accepts it as the project only when its extension matches one of the loader's two
 * project extensions.
 */
#include "app/ui/StartupCommandLine.h"

#include <strings.h>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"

namespace {

bool IsSwitch(const std::string& argument, const char* name)
{
    std::string text = argument;
    // All leading dashes are removed, so "-embedding" and "--Embedding" both match, and strcasecmp
    // ignores case.
    while (!text.empty() && text.front() == '-')
        text.erase(text.begin());
    return strcasecmp(text.c_str(), name) == 0;
}

}  // namespace

CStartupCommandLine ParseStartupArguments(const std::vector<std::string>& arguments)
{
    CStartupCommandLine result;
    for (const std::string& argument : arguments) {
        // Every dash argument is skipped as a switch even when it is unknown; only the first other
        // argument becomes the file.
        if (!argument.empty() && argument.front() == '-') {
            if (IsSwitch(argument, "Embedding") || IsSwitch(argument, "Automation"))
                result.bShowSplash = false;
            continue;
        }
        if (result.strFile.empty())
            result.strFile = argument;
    }
    return result;
}

CCommandLineFile SplitCommandLineFile(const std::string& file)
{
    CCommandLineFile parts;
    const size_t separator = file.find_last_of("/\\");
    if (separator == std::string::npos) {
        parts.strFileName = file;
    } else {
        // A non-empty folder keeps a trailing forward slash: "C:\a\b.prj" gives folder "C:\a/" and
        // name "b.prj".
        parts.strFolder = file.substr(0, separator) + "/";
        parts.strFileName = file.substr(separator + 1);
    }
    // The dot is searched in the whole text, so "a.d/file" yields the extension ".d/file".
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos)
        parts.strExtension = file.substr(dot);
    return parts;
}

bool IsProjectExtension(const std::string& extension)
{
    const CProgramLoader& loader = GetProgramLoader();
    return strcasecmp(extension.c_str(), loader.ExtWithDot(true).c_str()) == 0
           || strcasecmp(extension.c_str(), loader.ExtWithDot(false).c_str()) == 0;
}

bool AcceptCommandLineProject(const std::string& file)
{
    // The name is cleared first so that an empty or rejected argument leaves no old name; the
    // folder changes only on success.
    g_strProjectFileName.clear();
    if (file.empty())
        return true;
    const CCommandLineFile parts = SplitCommandLineFile(file);
    if (!IsProjectExtension(parts.strExtension)) {
        theApp().AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP,
                                     parts.strExtension.c_str());
        return false;
    }
    g_strProjectFolder = parts.strFolder;
    g_strProjectFileName = parts.strFileName;
    return true;
}
