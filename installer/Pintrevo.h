#pragma once
// The installer plug-in: tells where a program was installed before.

#include <string>

extern "C" {
/// Writes the folder in which program was last installed into out (at most
/// outSize bytes with the terminator); an empty text when none is known.
__attribute__((visibility("default"))) void GetLastInstalledPath(const char* program, char* out, unsigned outSize);
}
