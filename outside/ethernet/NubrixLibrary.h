#pragma once
// The maker's Ethernet library inside the editor: loaded once from the
// program folder and kept until exit; and its configuration library, loaded
// for one call at a time.

#include <string>

#include "outside/ethernet/EthernetApi.h"
#include "platform/base/DynamicLibrary.h"

/// File names in the program folder.
inline constexpr const char* kNubrixLibraryFile = "libNubrix.so";
inline constexpr const char* kFennoqLibraryFile = "libFennoq_Ethernet.so";

class CNubrixLibrary {
public:
    /// The program's one Ethernet library.
    static CNubrixLibrary& Instance();

    /// Loads the library at the path (absolute) unless one is loaded; false
    /// when it does not load, or lacks an entry point or the interface version.
    bool Load(const std::string& path);
    void Free();
    [[nodiscard]] bool IsLoaded() const { return m_library.IsLoaded(); }
    /// The handle handed to drivers and to the configuration library; null
    /// while not loaded.
    [[nodiscard]] const NubrixLibraryHandle* Handle() const { return IsLoaded() ? &m_handle : nullptr; }
    /// The loaded module, for the device command layer's exchanges; null
    /// while not loaded.
    [[nodiscard]] const plat::DynamicLibrary* Module() const { return IsLoaded() ? &m_library : nullptr; }
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }

private:
    plat::DynamicLibrary m_library;
    NubrixLibraryHandle m_handle{};
    std::string m_errorText;
};

/// The configuration library, loaded for the lifetime of the object.
class CFennoqLibrary {
public:
    /// False when the library does not load or lacks its two entry points.
    bool Load(const std::string& path);
    /// Frees the library; false when it was not loaded.
    bool Free();
    [[nodiscard]] bool InitializeWithConfigFile(const std::string& path, const NubrixLibraryHandle* nubrix) const;
    /// False only when the library is not loaded; the export's own answer is
    /// informative only.
    bool LaunchObject(const std::string& text, const NubrixLibraryHandle* nubrix, int32_t kind) const;

private:
    plat::DynamicLibrary m_library;
    FennoqInitializeFn m_initialize = nullptr;
    FennoqLaunchObjectFn m_launchObject = nullptr;
};
