#pragma once
// One PLC driver plug-in loaded into the editor, and the discovery of the
// plug-ins in the program's driver folder.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/plcdriver/PlcDriverApi.h"
#include "platform/base/DynamicLibrary.h"

/// The PLC details record as the editor keeps it.
struct CPlcDetailsRecord {
    std::string strPlcName;
    std::string strPanelDriverFile;
    uint8_t nMfgCode = 0;
    uint8_t nModelCode = 0;
    uint8_t nDiscreteSize = 0;
    std::array<std::string, 4> texts;
    std::array<uint32_t, 7> numbers{};
    std::array<uint8_t, 3> flags{1, 0, 0};

    /// Bytes of the driver's binary address record.
    [[nodiscard]] uint32_t GetAddressSize() const { return numbers[2]; }
    /// Empty texts, codes and numbers 0, the first flag 1.
    void Clear() { *this = CPlcDetailsRecord{}; }
    [[nodiscard]] static CPlcDetailsRecord FromDriver(const PlcDriverDetails& details);
};

/// True for "libplcdrv_<name>.so" with a non-empty name.
[[nodiscard]] bool IsPlcDriverFileName(const std::string& fileName);
/// Absolute paths of the files in the folder that follow the driver naming
/// pattern, sorted by name so that the choice between two drivers of the same
/// identity does not depend on the file system. Empty for a missing folder.
[[nodiscard]] std::vector<std::string> ListPlcDriverFiles(const std::string& folder);

class CPlcDriverLibrary {
public:
    CPlcDriverLibrary() = default;
    CPlcDriverLibrary(const CPlcDriverLibrary&) = delete;
    CPlcDriverLibrary& operator=(const CPlcDriverLibrary&) = delete;

    /// Loads the library at an absolute path and checks it is a driver: every
    /// required entry point present and the interface version ours. A library
    /// that is not one is freed again; ErrorText() says why.
    [[nodiscard]] bool Load(const std::string& absolutePath);
    void Free();
    [[nodiscard]] bool IsLoaded() const { return m_library.IsLoaded(); }
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }
    [[nodiscard]] const std::string& Path() const { return m_library.Path(); }

    [[nodiscard]] std::string PlcName() const;
    [[nodiscard]] uint8_t MfgCode() const;
    [[nodiscard]] uint8_t ModelCode() const;
    [[nodiscard]] CPlcDetailsRecord Details() const;

    [[nodiscard]] bool Validate(bool withMessages, PlcAddressResult& result, std::string& addressText, int32_t option,
                                uint8_t dataType, int32_t port, int32_t checkDataType,
                                const PlcDriverContext* context) const;
    /// Empty when the driver cannot write the address.
    [[nodiscard]] bool RebuildAddress(const PlcAddressDescriptor& descriptor, std::string& text,
                                      const char* errorText, const PlcDriverContext* context) const;

    /// An optional entry point, or null.
    template <typename Fn>
    [[nodiscard]] Fn Function(const char* name) const { return m_library.Function<Fn>(name); }

private:
    plat::DynamicLibrary m_library;
    std::string m_errorText;
    PlcNameFn m_plcName = nullptr;
    PlcCodeFn m_mfgCode = nullptr;
    PlcCodeFn m_modelCode = nullptr;
    PlcDetailsFn m_details = nullptr;
    PlcValidateFn m_validate = nullptr;
    PlcValidateFn m_validateNoMessages = nullptr;
    PlcRebuildAddressFn m_rebuild = nullptr;
};
