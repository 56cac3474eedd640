#pragma once
// The installer plug-in: tells the installer in which folder a program was
// installed before, from the application-path key of the machine-wide
// registry (here the machine's settings store).
//
// The installer's calling convention: an exported function gets the parent
// window, the string size, the variables (25 slots of string-size chars, one
// after another; variable 0 first) and the top of the string stack. Stack
// entries are allocated with malloc by the installer; taking one frees it.

#include <string>

extern "C" {

/// One entry of the installer's string stack; its text runs on for the string size.
struct PluginStackEntry {
    PluginStackEntry* next;
    char text[1];
};

/// Takes a program's file name from the stack and sets variable 0 to the
/// folder recorded for it under the application-path key of the program
/// (value "Path") in the machine-wide store, or to the
/// empty text when none is recorded. Pushes nothing.
__attribute__((visibility("default"))) void GetLastInstalledPath(void* parent, int stringSize, char* variables,
                                                                  PluginStackEntry** stackTop);
}

namespace pintrevo {

inline constexpr int kVariableCount = 25;
inline constexpr size_t kMaxProgramName = 99;
inline constexpr size_t kMaxFolder = 255;

/// The machine-wide store: $LUM_MACHINE_REGISTRY, else
/// "/etc/xdg/Lumbrel/registry.ini".
[[nodiscard]] std::string MachineRegistryPath();
/// Test seam: the store to read (empty: back to the default).
void SetMachineRegistryPath(std::string path);

/// The installer's side of the stack, for the command-line front and tests.
void PushString(PluginStackEntry** stackTop, const std::string& text, int stringSize);
/// Takes the top entry's text and frees it; false when the stack is empty.
bool PopString(PluginStackEntry** stackTop, std::string& text);

}  // namespace pintrevo
