#pragma once
// The PLC drivers of a project, one per panel port: their loading from the
// program's driver folder, the per-port attribute files, the confirmation of
// a driver change, and the predicates by manufacturer and model code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/plcdriver/PlcDriverLibrary.h"

struct NubrixLibraryHandle;

/// One loaded driver.
class CPlcDetails {
public:
    CPlcDetails(int32_t port, CPlcDetailsRecord details, std::unique_ptr<CPlcDriverLibrary> module);
    ~CPlcDetails();
    CPlcDetails(const CPlcDetails&) = delete;
    CPlcDetails& operator=(const CPlcDetails&) = delete;

    [[nodiscard]] int32_t GetPort() const { return m_nPort; }
    [[nodiscard]] CPlcDetailsRecord GetDetailsRecord() const { return m_details; }
    [[nodiscard]] const CPlcDetailsRecord& Details() const { return m_details; }
    /// The loaded library, null once released.
    [[nodiscard]] const CPlcDriverLibrary* GetModule() const { return m_pModule.get(); }

    [[nodiscard]] bool IsMfgCode21Model1() const { return m_details.nMfgCode == 0x21 && m_details.nModelCode == 1; }
    [[nodiscard]] bool IsMfgCode22() const { return m_details.nMfgCode == 0x22; }
    [[nodiscard]] bool IsMfg20Model4() const { return m_details.nMfgCode == 20 && m_details.nModelCode == 4; }
    [[nodiscard]] bool IsMfg20Model5Or6() const
    {
        return m_details.nMfgCode == 20 && (m_details.nModelCode == 5 || m_details.nModelCode == 6);
    }
    [[nodiscard]] bool IsMfgCode29Model1() const { return m_details.nMfgCode == 0x29 && m_details.nModelCode == 1; }

    /// Frees the library (asking it first to release its language resources
    /// when the program language is Spanish) and clears the record.
    void Release(int32_t programLanguage);

private:
    int32_t m_nPort;
    CPlcDetailsRecord m_details;
    std::unique_ptr<CPlcDriverLibrary> m_pModule;
};

[[nodiscard]] bool IsPlcMfg20Model6Or12(uint8_t mfgCode, uint8_t modelCode);

/// The program folder the drivers and the Ethernet libraries are taken from:
/// g_strProgramFolder once set, else the executable's folder (with '/').
[[nodiscard]] std::string PlcProgramFolder();
/// PlcProgramFolder() + "drivers/".
[[nodiscard]] std::string DefaultPlcDriverFolder();

/// Loads the maker's Ethernet library from the program folder once; on
/// failure says "Initialization of configuration file data failed." and
/// answers null.
const NubrixLibraryHandle* LoadNubrixDll();
/// Frees the Ethernet library (application exit).
void FreeNubrixDll();

class CPlcDetailsList {
public:
    /// Drivers are searched in the folder (absolute; DefaultPlcDriverFolder()
    /// when empty).
    explicit CPlcDetailsList(std::string driverFolder = {});
    ~CPlcDetailsList();
    CPlcDetailsList(const CPlcDetailsList&) = delete;
    CPlcDetailsList& operator=(const CPlcDetailsList&) = delete;

    [[nodiscard]] const std::string& DriverFolder() const { return m_strDriverFolder; }
    /// 1 is Spanish: drivers are then asked to release their resources.
    void SetProgramLanguage(int32_t language) { m_nProgramLanguage = language; }

    [[nodiscard]] size_t GetCount() const { return m_drivers.size(); }
    /// Ports 1-4 are accepted, 3 and 4 as 1; port 2 only while two drivers
    /// are loaded. 0 when the port is not accepted (or the list is empty).
    [[nodiscard]] int32_t NormalizePort(int32_t port) const;
    [[nodiscard]] CPlcDetails* GetDriver(int32_t port) const;
    [[nodiscard]] std::string GetPlcName(int32_t port) const;
    [[nodiscard]] uint32_t GetTagDataSize(int32_t port) const;
    [[nodiscard]] std::string GetAttributeFileName(int32_t port, const std::string& projectPath) const;
    [[nodiscard]] std::string GetTempAttributeFileName(int32_t port, const std::string& projectPath) const;

    // Loading.
    /// Reads the identities from the head of the project's tag database file
    /// and loads their drivers; false when the file is missing or short, or a
    /// driver cannot be loaded.
    bool LoadDriversFromProject(const std::string& projectPath);
    /// The count byte of the tag database head that LoadDriversFromProject read.
    [[nodiscard]] uint8_t GetTagFileCountByte() const { return m_nTagFileCountByte; }
    bool LoadDriversByCode(uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2);
    /// Finds the driver by its exact PLC name; out: its library and record.
    bool LoadDriverByName(const std::string& plcName, std::unique_ptr<CPlcDriverLibrary>& module,
                          CPlcDetailsRecord& details) const;
    bool LoadDriverByCode(uint8_t mfgCode, uint8_t modelCode, std::unique_ptr<CPlcDriverLibrary>& module,
                          CPlcDetailsRecord& details) const;
    /// Port 1 goes to the head, other ports to the tail.
    void AddDriver(std::unique_ptr<CPlcDetails> driver);
    bool RemoveDriver(int32_t port);
    void RemoveAllDrivers();
    /// Exchanges the loaded drivers with another list's (the folder stays).
    void SwapDrivers(CPlcDetailsList& other) noexcept;

    // Attribute files.
    bool PrepareAttributeFile(const std::string& projectPath, int32_t port);
    bool PrepareAttributeFiles(const std::string& projectPath);
    void RestoreAttributeFiles(const std::string& projectPath);
    void DiscardAttributeCopies(const std::string& projectPath);
    bool CheckAttributeFile(const std::string& projectPath, int32_t port);
    /// False (after message 3415) when a driver lacks the export, or no
    /// port-1 driver is loaded.
    bool InitializeGlobalAttributeValues(const std::string& projectPath);

    // Driver changes.
    [[nodiscard]] bool IsDriverSelectionChanged(const std::string& plcName1, const std::string& plcName2) const;
    bool ConfirmDriverChanges(const std::string& plcName1, const std::string& plcName2);
    bool ConfirmDriverChange(int32_t port, const std::string& newPlcName);
    bool LaunchDriverObject(const std::string& text, int32_t port);

    // Predicates.
    [[nodiscard]] bool IsMfgCode22(int32_t port) const;
    [[nodiscard]] bool IsMfgCode21Model1(int32_t port) const;
    [[nodiscard]] bool IsMfg20Model4(int32_t port) const;
    [[nodiscard]] bool IsMfg20Model5Or6(int32_t port) const;
    [[nodiscard]] bool IsMfgCode22OnAnyPort() const;
    [[nodiscard]] bool IsMfgCode21Model1OnAnyPort() const;
    [[nodiscard]] const CPlcDriverLibrary* GetMfgCode29Module() const;

private:
    /// The entry whose port equals the normalised port.
    [[nodiscard]] CPlcDetails* DriverOfPort(int32_t port) const;
    template <typename Match>
    bool LoadDriverLibrary(Match match, uint8_t mfgCode, uint8_t modelCode,
                           std::unique_ptr<CPlcDriverLibrary>& module, CPlcDetailsRecord& details) const;
    bool LoadPortDriver(int32_t port, uint8_t mfgCode, uint8_t modelCode);

    std::string m_strDriverFolder;
    int32_t m_nProgramLanguage = 0;
    uint8_t m_nTagFileCountByte = 0;
    std::vector<std::unique_ptr<CPlcDetails>> m_drivers;
};

/// Asks for an older map file to import; empty when the user cancels.
[[nodiscard]] std::string BrowseOldMapFile();

/// The program's active driver list. The start-up construction installs the
/// one the application owns; tests install their own.
[[nodiscard]] CPlcDetailsList& GetPlcDetailsList();
[[nodiscard]] bool HasPlcDetailsList();
/// Replaces the active list (not owned); returns the previous one.
CPlcDetailsList* SetPlcDetailsList(CPlcDetailsList* list);
