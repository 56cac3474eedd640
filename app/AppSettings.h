#pragma once
// Settings helpers outside the application object.

#include <string>

#include "platform/base/Settings.h"

/// Display name of g_nComMode; the serial port name for serial and unknown modes.
[[nodiscard]] std::string GetCommunicationModeName();

/// Deletion of whole keys of the settings store.
class CRegistryCleaner {
public:
    /// Deletes every key directly below keyPath whose name begins with prefix
    /// (case ignored), with everything below them. The empty path is the top.
    static void DeleteKeysWithPrefix(plat::SettingsStore& store, const std::string& keyPath,
                                     const std::string& prefix);
    /// Deletes the key and everything below it; true when it is gone or never existed.
    static bool DeleteKeyTree(plat::SettingsStore& store, const std::string& keyPath);
};
