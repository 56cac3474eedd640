/*
 * Keeps the PLC driver libraries loaded for a project, one per port with at most ports 1 and 2
 * filled by the loading paths, and manages the per-port driver attribute files. Loading takes
 * manufacturer and model codes from the project's tag database header or from the caller, scans
 * the driver folder for the first library whose codes match, and wraps it with its port in a
 * CPlcDetails. Port 1 is always kept at the front. Caller port numbers pass through NormalizePort
 * before any lookup, so "front" and "back" stand for port 1 and port 2. Attribute files are
 * created and checked through driver exports, copied to temporary files before editing, then
 * either moved back or discarded. One list is installed program-wide through SetPlcDetailsList,
 * and GetPlcDetailsList aborts until that has happened.
 */
#include "outside/plcdriver/PlcDetailsList.h"

#include <strings.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "plclib/Strivel.h"

namespace fs = std::filesystem;

namespace {

// This is the list GetPlcDetailsList hands out. It is not owned here; SetPlcDetailsList sets and
// clears it.
CPlcDetailsList* g_pActiveList = nullptr;

// The error_code overload turns a missing path or a filesystem error into false instead of an
// exception. Directories also give false.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Errors are ignored, so removing a file that does not exist is a no-op.
void RemoveFile(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error);
}

}  // namespace

CPlcDetails::CPlcDetails(int32_t port, CPlcDetailsRecord details, std::unique_ptr<CPlcDriverLibrary> module)
    : m_nPort(port), m_details(std::move(details)), m_pModule(std::move(module))
{
}

CPlcDetails::~CPlcDetails() = default;

// With program language 1, the driver's unload export runs first. A result of 0 only shows a
// message, and the library is dropped anyway. The details are cleared in every case, so a released
// entry reports an empty PLC name.
void CPlcDetails::Release(int32_t programLanguage)
{
    if (m_pModule) {
        if (programLanguage == 1) {
            const auto unload = m_pModule->Function<PlcUnloadResourcesFn>(PLCDRV_EXPORT_UNLOAD_RESOURCES);
            if (unload != nullptr && unload() == 0)
                theApp().AppMessageBox(m_details.strPlcName + "'s resource dll unloading failed!",
                                       plat::MB_ICONEXCLAMATION);
        }
        m_pModule.reset();
    }
    m_details.Clear();
}

bool IsPlcMfg20Model6Or12(uint8_t mfgCode, uint8_t modelCode)
{
    return mfgCode == 20 && (modelCode == 6 || modelCode == 12);
}

std::string PlcProgramFolder()
{
    // An empty global folder falls back to the platform's program folder.
    return g_strProgramFolder.empty() ? plat::ProgramFolder() : g_strProgramFolder;
}

std::string DefaultPlcDriverFolder() { return PlcProgramFolder() + "drivers/"; }

// Loads the Ethernet library from the program folder through its shared instance. On failure it
// shows a message and returns null, so every caller must check the result before using it.
const NubrixLibraryHandle* LoadNubrixDll()
{
    CNubrixLibrary& library = CNubrixLibrary::Instance();
    if (!library.Load(PlcProgramFolder() + kNubrixLibraryFile)) {
        theApp().AppMessageBoxFormat(IDS_NUBRIX_INIT_FAILED, plat::MB_ICONINFORMATION);
        return nullptr;
    }
    return library.Handle();
}

void FreeNubrixDll() { CNubrixLibrary::Instance().Free(); }

// An empty argument selects the drivers folder under the program folder.
CPlcDetailsList::CPlcDetailsList(std::string driverFolder)
    : m_strDriverFolder(driverFolder.empty() ? DefaultPlcDriverFolder() : std::move(driverFolder))
{
}

// Destruction goes through RemoveAllDrivers, so each driver's unload export still runs with the
// current program language.
CPlcDetailsList::~CPlcDetailsList() { RemoveAllDrivers(); }

// Maps caller port numbers onto list slots, with 0 meaning no driver. Ports 1, 3 and 4 share slot
// 1. Port 2 maps to 2 only when two drivers are loaded. For example, port 2 with one driver gives
// 0, and port 7 always gives 0.
int32_t CPlcDetailsList::NormalizePort(int32_t port) const
{
    if (m_drivers.empty())
        return 0;
    if (port == 1 || port == 3 || port == 4)
        return 1;
    if (port == 2 && m_drivers.size() == 2)
        return 2;
    return 0;
}

CPlcDetails* CPlcDetailsList::DriverOfPort(int32_t port) const
{
    // Port 0 never matches, so an unnormalizable port finds nothing. Otherwise the first driver
    // whose stored port is equal wins.
    for (const auto& driver : m_drivers)
        if (port != 0 && driver->GetPort() == port)
            return driver.get();
    return nullptr;
}

// With a single driver, any port that normalizes to 1 returns that driver, whatever port it was
// stored under. With two drivers, the normalized port is matched against the stored ports.
CPlcDetails* CPlcDetailsList::GetDriver(int32_t port) const
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return nullptr;
    if (m_drivers.size() == 1)
        return m_drivers.front().get();
    return DriverOfPort(normalized);
}

std::string CPlcDetailsList::GetPlcName(int32_t port) const
{
    const CPlcDetails* driver = GetDriver(port);
    return driver != nullptr ? driver->Details().strPlcName : std::string();
}

uint32_t CPlcDetailsList::GetTagDataSize(int32_t port) const
{
    const CPlcDetails* driver = GetDriver(port);
    return driver != nullptr ? driver->Details().GetAddressSize() : 0;
}

// The attribute file kind follows the normalized port. A port that normalizes to 0 yields an empty
// path.
std::string CPlcDetailsList::GetAttributeFileName(int32_t port, const std::string& projectPath) const
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return {};
    return GetProjectFileName(projectPath, normalized == 1 ? PFK_DRIVER_ATTRIBUTES : PFK_DRIVER2_ATTRIBUTES);
}

std::string CPlcDetailsList::GetTempAttributeFileName(int32_t port, const std::string& projectPath) const
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return {};
    return GetProjectFileName(projectPath,
                              normalized == 1 ? PFK_TEMP_DRIVER_ATTRIBUTES : PFK_TEMP_DRIVER2_ATTRIBUTES);
}

// The header holds port 1's manufacturer and model in bytes 0 and 1 and a count in byte 2. Bytes 3
// and 4, port 2's codes, are read only when the count is above zero; otherwise they stay 0 and
// only port 1 is loaded. The list is emptied first, so any failure leaves no drivers. The count
// byte is stored even when the second read fails.
bool CPlcDetailsList::LoadDriversFromProject(const std::string& projectPath)
{
    RemoveAllDrivers();
    plat::File file;
    if (!file.Open(GetProjectFileName(projectPath, PFK_TAG_DATABASE), plat::File::Mode::Read))
        return false;
    uint8_t head[5] = {};
    if (!file.Read(head, 3))
        return false;
    m_nTagFileCountByte = head[2];
    if (head[2] > 0 && !file.Read(head + 3, 2))
        return false;
    return LoadDriversByCode(head[0], head[1], head[3], head[4]);
}

bool CPlcDetailsList::LoadDriversByCode(uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2)
{
    RemoveAllDrivers();
    // A zero model code for port 1 means there is no driver to load.
    if (model1 == 0)
        return false;
    if (!LoadPortDriver(1, mfg1, model1))
        return false;
    // Port 1 is loaded before port 2. If port 2 fails, false is returned, but the port 1 driver
    // stays in the list.
    return model2 == 0 || LoadPortDriver(2, mfg2, model2);
}

bool CPlcDetailsList::LoadPortDriver(int32_t port, uint8_t mfgCode, uint8_t modelCode)
{
    std::unique_ptr<CPlcDriverLibrary> module;
    CPlcDetailsRecord details;
    if (!LoadDriverByCode(mfgCode, modelCode, module, details))
        return false;
    AddDriver(std::make_unique<CPlcDetails>(port, std::move(details), std::move(module)));
    return true;
}

// Tries each driver file in the order ListPlcDriverFiles returns them, and skips any that fail to
// load. The first library that satisfies match is moved into module, with its details copied.
// Libraries that do not match are destroyed at the end of their iteration. If none matches, a
// not-found message shows the codes, and the outputs are left untouched.
template <typename Match>
bool CPlcDetailsList::LoadDriverLibrary(Match match, uint8_t mfgCode, uint8_t modelCode,
                                        std::unique_ptr<CPlcDriverLibrary>& module, CPlcDetailsRecord& details) const
{
    for (const std::string& path : ListPlcDriverFiles(m_strDriverFolder)) {
        auto library = std::make_unique<CPlcDriverLibrary>();
        if (!library->Load(path))
            continue;
        if (match(*library)) {
            details = library->Details();
            module = std::move(library);
            return true;
        }
    }
    theApp().AppMessageBoxFormat(IDS_PLC_DLL_NOT_FOUND, plat::MB_ICONSTOP, static_cast<int>(mfgCode),
                                 static_cast<int>(modelCode));
    return false;
}

bool CPlcDetailsList::LoadDriverByName(const std::string& plcName, std::unique_ptr<CPlcDriverLibrary>& module,
                                       CPlcDetailsRecord& details) const
{
    // An empty name fails without scanning or showing a message.
    if (plcName.empty())
        return false;
    // The zero codes only feed the not-found message; matching here is by PLC name.
    return LoadDriverLibrary([&](const CPlcDriverLibrary& library) { return library.PlcName() == plcName; }, 0, 0,
                             module, details);
}

bool CPlcDetailsList::LoadDriverByCode(uint8_t mfgCode, uint8_t modelCode,
                                       std::unique_ptr<CPlcDriverLibrary>& module, CPlcDetailsRecord& details) const
{
    const CProgramLoader& loader = GetProgramLoader();
    // A loader limited to its default driver refuses every other code pair before any file is
    // scanned.
    if (loader.IsOnlyDefaultDriver() &&
        (mfgCode != loader.GetDefaultPLCManufactureCode() || modelCode != loader.GetDefaultPLCModelCode())) {
        theApp().AppMessageBox("Unable to load PLC driver library.", plat::MB_ICONSTOP);
        return false;
    }
    return LoadDriverLibrary(
        [&](const CPlcDriverLibrary& library) {
            return library.MfgCode() == mfgCode && library.ModelCode() == modelCode;
        },
        mfgCode, modelCode, module, details);
}

// Putting port 1 at the front keeps front() as port 1 and back() as the other port. With one
// driver, both are the same entry.
void CPlcDetailsList::AddDriver(std::unique_ptr<CPlcDetails> driver)
{
    if (driver->GetPort() == 1)
        m_drivers.insert(m_drivers.begin(), std::move(driver));
    else
        m_drivers.push_back(std::move(driver));
}

bool CPlcDetailsList::RemoveDriver(int32_t port)
{
    for (auto it = m_drivers.begin(); it != m_drivers.end(); ++it) {
        if ((*it)->GetPort() == port) {
            (*it)->Release(m_nProgramLanguage);
            m_drivers.erase(it);
            return true;
        }
    }
    return false;
}

void CPlcDetailsList::RemoveAllDrivers()
{
    for (auto& driver : m_drivers)
        driver->Release(m_nProgramLanguage);
    m_drivers.clear();
}

// Port 1 uses the front driver and port 2 the back one. If the attribute file is missing, the
// driver's create export builds it, and a nonzero result means success. The old temporary copy is
// then deleted and rewritten with the attribute file's bytes, so a later restore can bring the
// file back to this state.
bool CPlcDetailsList::PrepareAttributeFile(const std::string& projectPath, int32_t port)
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return false;
    const CPlcDetails& driver = normalized == 1 ? *m_drivers.front() : *m_drivers.back();
    const std::string attributeFile =
        GetProjectFileName(projectPath, normalized == 1 ? PFK_DRIVER_ATTRIBUTES : PFK_DRIVER2_ATTRIBUTES);
    if (!FileExists(attributeFile)) {
        const auto create = driver.GetModule() != nullptr
                                ? driver.GetModule()->Function<PlcAttributeFileFn>(PLCDRV_EXPORT_CREATE_ATR_FILE)
                                : nullptr;
        if (create == nullptr || create(attributeFile.c_str()) == 0)
            return false;
    }
    const std::string copy = GetProjectFileName(
        projectPath, normalized == 1 ? PFK_TEMP_DRIVER_ATTRIBUTES : PFK_TEMP_DRIVER2_ATTRIBUTES);
    // Deleting first means that when the read or the write fails, no older copy is left behind for
    // a restore to pick up.
    RemoveFile(copy);
    std::vector<uint8_t> bytes;
    std::string errorText;
    bool copied = false;
    if (!plat::ReadWholeFile(attributeFile, bytes, &errorText))
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_OPEN_ATR, plat::MB_ICONSTOP);
    else if (!plat::AtomicReplace(copy, bytes, &errorText))
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_CREATE_TEMP_ATR, plat::MB_ICONSTOP);
    else
        copied = true;
    if (!copied) {
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_CREATE_TEMP_ATR, plat::MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CPlcDetailsList::PrepareAttributeFiles(const std::string& projectPath)
{
    if (m_drivers.empty())
        return false;
    if (!PrepareAttributeFile(projectPath, 1))
        return false;
    // The second port is prepared only when two drivers are loaded, and only after port 1
    // succeeded.
    return m_drivers.size() < 2 || PrepareAttributeFile(projectPath, 2);
}

// Each copy that exists replaces its attribute file: the file is deleted, then the copy is renamed
// over it, which consumes the copy. Errors are ignored. The port 2 copy is handled only when two
// drivers are loaded.
void CPlcDetailsList::RestoreAttributeFiles(const std::string& projectPath)
{
    const auto restore = [&](int32_t copyKind, int32_t fileKind) {
        const std::string copy = GetProjectFileName(projectPath, copyKind);
        if (!FileExists(copy))
            return;
        const std::string file = GetProjectFileName(projectPath, fileKind);
        RemoveFile(file);
        std::error_code error;
        fs::rename(copy, file, error);
    };
    restore(PFK_TEMP_DRIVER_ATTRIBUTES, PFK_DRIVER_ATTRIBUTES);
    if (m_drivers.size() == 2)
        restore(PFK_TEMP_DRIVER2_ATTRIBUTES, PFK_DRIVER2_ATTRIBUTES);
}

// Both copies are removed whatever the driver count, so a copy left from an earlier two-driver
// setup also goes.
void CPlcDetailsList::DiscardAttributeCopies(const std::string& projectPath)
{
    RemoveFile(GetProjectFileName(projectPath, PFK_TEMP_DRIVER_ATTRIBUTES));
    RemoveFile(GetProjectFileName(projectPath, PFK_TEMP_DRIVER2_ATTRIBUTES));
}

// An existing file is kept when the driver's match export accepts it. A missing file, a missing
// match export or a rejected file leads to recreation through the create export. The result is
// true only if that export exists and returns nonzero.
bool CPlcDetailsList::CheckAttributeFile(const std::string& projectPath, int32_t port)
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return false;
    const CPlcDetails* driver = GetDriver(normalized);
    if (driver == nullptr || driver->GetModule() == nullptr)
        return false;
    const CPlcDriverLibrary& module = *driver->GetModule();
    const std::string file =
        GetProjectFileName(projectPath, normalized == 1 ? PFK_DRIVER_ATTRIBUTES : PFK_DRIVER2_ATTRIBUTES);
    const auto matches = module.Function<PlcAttributeFileFn>(PLCDRV_EXPORT_ATR_FILE_MATCHES);
    if (FileExists(file) && matches != nullptr && matches(file.c_str()) != 0)
        return true;
    const auto create = module.Function<PlcAttributeFileFn>(PLCDRV_EXPORT_CREATE_ATR_FILE);
    return create != nullptr && create(file.c_str()) != 0;
}

bool CPlcDetailsList::InitializeGlobalAttributeValues(const std::string& projectPath)
{
    if (m_drivers.empty())
        return false;
    // A driver without the initialize export shows an upgrade message and fails. When the export
    // exists, its result is not checked.
    const auto initialize = [&](const CPlcDetails& driver, int32_t kind) {
        const auto function = driver.GetModule() != nullptr
                                  ? driver.GetModule()->Function<PlcInitGlobalAttributesFn>(
                                        PLCDRV_EXPORT_INIT_GLOBAL_ATTRIBUTES)
                                  : nullptr;
        if (function == nullptr) {
            theApp().AppMessageBoxById(IDS_UPGRADE_PLC_DLL, plat::MB_OK);
            return false;
        }
        function(GetProjectFileName(projectPath, kind).c_str());
        return true;
    };
    if (!initialize(*m_drivers.front(), PFK_DRIVER_ATTRIBUTES))
        return false;
    return m_drivers.size() < 2 || initialize(*m_drivers.back(), PFK_DRIVER2_ATTRIBUTES);
}

// Only the drivers and the count byte change hands. The driver folder and the program language
// stay with each list.
void CPlcDetailsList::SwapDrivers(CPlcDetailsList& other) noexcept
{
    m_drivers.swap(other.m_drivers);
    std::swap(m_nTagFileCountByte, other.m_nTagFileCountByte);
}

// The names are compared without regard to case. The second name is checked only when two drivers
// are loaded and a name was given.
bool CPlcDetailsList::IsDriverSelectionChanged(const std::string& plcName1, const std::string& plcName2) const
{
    if (strcasecmp(plcName1.c_str(), GetPlcName(1).c_str()) != 0)
        return true;
    if (m_drivers.size() == 2 && !plcName2.empty())
        return strcasecmp(plcName2.c_str(), GetPlcName(2).c_str()) != 0;
    return false;
}

bool CPlcDetailsList::ConfirmDriverChanges(const std::string& plcName1, const std::string& plcName2)
{
    if (plcName1 != GetPlcName(1) && !ConfirmDriverChange(1, plcName1))
        return false;
    if (m_drivers.size() == 2 && !plcName2.empty() && plcName2 != GetPlcName(2) && !ConfirmDriverChange(2, plcName2))
        return false;
    return true;
}

// Loads the named driver only to read its codes, then releases it at once. When the current driver
// is manufacturer 21 model 1, the Ethernet library judges compatibility. Otherwise
// IsPLCConvertible is asked, with the new codes first and the current ones second. The user then
// sees one of two yes/no messages, and the change goes ahead only on Yes. An empty new name is
// accepted without asking.
bool CPlcDetailsList::ConfirmDriverChange(int32_t port, const std::string& newPlcName)
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return false;
    if (newPlcName.empty())
        return true;
    std::unique_ptr<CPlcDriverLibrary> module;
    CPlcDetailsRecord newDetails;
    if (!LoadDriverByName(newPlcName, module, newDetails))
        return false;
    module.reset();
    const CPlcDetails* current = GetDriver(normalized);
    if (current == nullptr)
        return false;
    const CPlcDetailsRecord& currentDetails = current->Details();
    bool compatible = false;
    if (current->IsMfgCode21Model1()) {
        const NubrixLibraryHandle* nubrix = LoadNubrixDll();
        if (nubrix == nullptr)
            return false;
        // The Ethernet library judges whether the new driver can take over the
        // device its configuration describes.
        compatible = nubrix->IsDriverCompatible(newDetails.nMfgCode, newDetails.nModelCode) != 0;
    } else {
        compatible = CStrivel().IsPLCConvertible(newDetails.nMfgCode, newDetails.nModelCode, currentDetails.nMfgCode,
                                                 currentDetails.nModelCode);
    }
    const int answer =
        compatible ? theApp().AppMessageBoxFormat(IDS_PLC_CHANGE_LOSS, plat::MB_YESNO)
                   : theApp().AppMessageBoxFormat(IDS_PLC_NOT_COMPATIBLE, plat::MB_YESNO | plat::MB_ICONQUESTION,
                                                  newPlcName.c_str(), currentDetails.strPlcName.c_str());
    return answer == plat::IDYES;
}

// The driver is chosen as in PrepareAttributeFile. Manufacturer 21 model 1 drivers also receive
// the Ethernet library handle and 2, and all others receive null and 0. True means launch was
// called; its outcome is not reported.
bool CPlcDetailsList::LaunchDriverObject(const std::string& text, int32_t port)
{
    const int32_t normalized = NormalizePort(port);
    if (normalized == 0)
        return false;
    const CPlcDetails& driver = normalized == 1 ? *m_drivers.front() : *m_drivers.back();
    if (driver.GetModule() == nullptr)
        return false;
    const auto launch = driver.GetModule()->Function<PlcLaunchObjectFn>(PLCDRV_EXPORT_LAUNCH_OBJECT);
    if (launch == nullptr)
        return false;
    if (driver.IsMfgCode21Model1()) {
        const NubrixLibraryHandle* nubrix = LoadNubrixDll();
        if (nubrix == nullptr)
            return false;
        launch(text.c_str(), nubrix, 2);
        return true;
    }
    launch(text.c_str(), nullptr, 0);
    return true;
}

// These queries go through DriverOfPort, not GetDriver, so a driver is found only when its stored
// port equals the normalized port. For example, port 3 with one driver stored on port 1 normalizes
// to 1 and finds it.
bool CPlcDetailsList::IsMfgCode22(int32_t port) const
{
    const CPlcDetails* driver = DriverOfPort(NormalizePort(port));
    return driver != nullptr && driver->IsMfgCode22();
}

bool CPlcDetailsList::IsMfgCode21Model1(int32_t port) const
{
    const CPlcDetails* driver = DriverOfPort(NormalizePort(port));
    return driver != nullptr && driver->IsMfgCode21Model1();
}

bool CPlcDetailsList::IsMfg20Model4(int32_t port) const
{
    const CPlcDetails* driver = DriverOfPort(NormalizePort(port));
    return driver != nullptr && driver->IsMfg20Model4();
}

bool CPlcDetailsList::IsMfg20Model5Or6(int32_t port) const
{
    const CPlcDetails* driver = DriverOfPort(NormalizePort(port));
    return driver != nullptr && driver->IsMfg20Model5Or6();
}

bool CPlcDetailsList::IsMfgCode22OnAnyPort() const
{
    // Port 2 is consulted only when two drivers are loaded.
    return IsMfgCode22(1) || (m_drivers.size() == 2 && IsMfgCode22(2));
}

bool CPlcDetailsList::IsMfgCode21Model1OnAnyPort() const
{
    return IsMfgCode21Model1(1) || (m_drivers.size() == 2 && IsMfgCode21Model1(2));
}

// Returns the module of the first driver that passes the check, or null if no driver does.
const CPlcDriverLibrary* CPlcDetailsList::GetMfgCode29Module() const
{
    for (const auto& driver : m_drivers)
        if (driver->IsMfgCode29Model1())
            return driver->GetModule();
    return nullptr;
}

std::string BrowseOldMapFile()
{
    plat::FileDialogRequest request;
    request.defaultExtension = "map";
    request.initialName = "*.map";
    request.title = plat::StringTable::Instance().Load(IDS_OPEN_MAP_FILE);
    request.filter = "Glimmar map files (*.map)|*.map||";
    request.mustExist = true;
    const plat::FileDialogResult result = plat::ShowFileDialog(request);
    // Returns the first chosen path. A cancelled dialog or an empty selection gives an empty
    // string.
    return result.ok && !result.paths.empty() ? result.paths.front() : std::string();
}

// Aborting with a message makes a use before installation fail loudly instead of dereferencing
// null.
CPlcDetailsList& GetPlcDetailsList()
{
    if (g_pActiveList == nullptr) {
        std::fprintf(stderr, "internal error: the PLC driver list used before it was installed\n");
        std::abort();
    }
    return *g_pActiveList;
}

bool HasPlcDetailsList() { return g_pActiveList != nullptr; }

// Returning the previous list lets a caller put it back after a temporary swap.
CPlcDetailsList* SetPlcDetailsList(CPlcDetailsList* list)
{
    CPlcDetailsList* previous = g_pActiveList;
    g_pActiveList = list;
    return previous;
}
