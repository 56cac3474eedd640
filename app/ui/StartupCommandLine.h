#pragma once
// The editor's command line: one optional project file, checked against the
// product's two project extensions, and the switches that keep the splash away.

#include <string>
#include <vector>

struct CStartupCommandLine {
    std::string strFile;     ///< the file argument, empty when none
    bool bShowSplash = true; ///< false for embedded or automation starts
};

/// Reads the arguments after the program name: the first that is not a
/// switch (starting with '-') is the file; "-Embedding" and "-Automation"
/// (any case, also with "--") clear the splash switch.
[[nodiscard]] CStartupCommandLine ParseStartupArguments(const std::vector<std::string>& arguments);

/// The parts of a command-line file: folder up to the last path separator
/// (with it), file name after it, and extension from the last dot of the
/// whole text (empty when there is none).
struct CCommandLineFile {
    std::string strFolder;
    std::string strFileName;
    std::string strExtension;
};
[[nodiscard]] CCommandLineFile SplitCommandLineFile(const std::string& file);

/// True when the extension is one of the two project extensions (case ignored).
[[nodiscard]] bool IsProjectExtension(const std::string& extension);

/// Takes a command-line file into g_strProjectFolder / g_strProjectFileName,
/// or shows "Error_I03_9" with the extension and returns false (start-up
/// ends). An empty file empties g_strProjectFileName and passes.
bool AcceptCommandLineProject(const std::string& file);
