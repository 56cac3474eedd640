/*
 * Loads the Ethernet library into one process-wide object and keeps it, and wraps the
 * configuration library for the lifetime of a local object. CNubrixLibrary::Load resolves the API
 * version export and five more entry points into a NubrixLibraryHandle, and keeps the module only
 * when all six are present and the reported version equals NUBRIX_API_VERSION; otherwise
 * m_errorText says why. CFennoqLibrary resolves its two entry points and forwards calls to them,
 * answering false while nothing is loaded.
 */
#include "outside/ethernet/NubrixLibrary.h"

// A function-local static: it is built on the first call and kept until exit, so every caller
// shares one handle.
CNubrixLibrary& CNubrixLibrary::Instance()
{
    static CNubrixLibrary library;
    return library;
}

bool CNubrixLibrary::Load(const std::string& path)
{
    // The path is not compared: a second Load with any path answers true and keeps the module
    // already loaded.
    if (IsLoaded())
        return true;
    m_errorText.clear();
    // The module lives in a local until every check has passed and only then moves into m_library,
    // so a failed Load leaves IsLoaded() false and m_handle empty.
    plat::DynamicLibrary library;
    if (!library.Load(path)) {
        m_errorText = library.ErrorText();
        return false;
    }
    auto version = library.Function<NubrixApiVersionFn>(NUBRIX_EXPORT_API_VERSION);
    NubrixLibraryHandle handle{};
    handle.IsDriverCompatible = library.Function<NubrixIsDriverCompatibleFn>(NUBRIX_EXPORT_IS_DRIVER_COMPATIBLE);
    handle.SetConfiguration = library.Function<NubrixSetConfigurationFn>(NUBRIX_EXPORT_SET_CONFIGURATION);
    handle.IsConfigured = library.Function<NubrixIsConfiguredFn>(NUBRIX_EXPORT_IS_CONFIGURED);
    handle.FindAddress = library.Function<NubrixFindAddressFn>(NUBRIX_EXPORT_FIND_ADDRESS);
    handle.NameOfAddress = library.Function<NubrixNameOfAddressFn>(NUBRIX_EXPORT_NAME_OF_ADDRESS);
    if (version == nullptr || handle.IsDriverCompatible == nullptr || handle.SetConfiguration == nullptr ||
        handle.IsConfigured == nullptr || handle.FindAddress == nullptr || handle.NameOfAddress == nullptr) {
        m_errorText = path + ": not the Ethernet library (entry points missing)";
        return false;
    }
    // Called only after the null checks above, because any missing entry point would leave version
    // null.
    handle.apiVersion = version();
    if (handle.apiVersion != NUBRIX_API_VERSION) {
        m_errorText = path + ": Ethernet library of another interface version";
        return false;
    }
    m_library = std::move(library);
    m_handle = handle;
    return true;
}

void CNubrixLibrary::Free()
{
    m_library.Free();
    // Clearing the handle drops pointers into the freed module as well as reporting it unloaded
    // through Handle().
    m_handle = NubrixLibraryHandle{};
}

// Unlike CNubrixLibrary::Load, there is no early return when already loaded and no error text; a
// failure leaves the members as they were.
bool CFennoqLibrary::Load(const std::string& path)
{
    plat::DynamicLibrary library;
    if (!library.Load(path))
        return false;
    auto initialize = library.Function<FennoqInitializeFn>(FENNOQ_EXPORT_INITIALIZE);
    auto launch = library.Function<FennoqLaunchObjectFn>(FENNOQ_EXPORT_LAUNCH_OBJECT);
    if (initialize == nullptr || launch == nullptr)
        return false;
    m_library = std::move(library);
    m_initialize = initialize;
    m_launchObject = launch;
    return true;
}

bool CFennoqLibrary::Free()
{
    // The answer tells the caller whether a module was actually released, so a second Free returns
    // false.
    if (!m_library.IsLoaded())
        return false;
    m_library.Free();
    m_initialize = nullptr;
    m_launchObject = nullptr;
    return true;
}

bool CFennoqLibrary::InitializeWithConfigFile(const std::string& path, const NubrixLibraryHandle* nubrix) const
{
    // False both when nothing is loaded and when the export returns 0.
    return m_initialize != nullptr && m_initialize(path.c_str(), nubrix) != 0;
}

bool CFennoqLibrary::LaunchObject(const std::string& text, const NubrixLibraryHandle* nubrix, int32_t kind) const
{
    if (m_launchObject == nullptr)
        return false;
    m_launchObject(text.c_str(), nubrix, kind);
    return true;
}
