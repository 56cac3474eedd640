// The tag side of the PLC driver libraries and of the maker's Ethernet library.
#include "tags/TagDialogUtilities.h"

#include <strings.h>

#include <filesystem>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/StringTable.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/TagsStrings.h"

namespace {

// Function-local static that holds the plain log viewer registered by SetTagLogViewer. It stays
// empty until then, so every caller tests it before calling it.
std::function<void(const std::string&)>& TagLogViewer()
{
    static std::function<void(const std::string&)> viewer;
    return viewer;
}

// Gives the file name without its folder and last extension, so "/drivers/libRavletLib.so" gives
// "libRavletLib". It is used both to skip that library and to name a file in messages.
std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

std::string Text(uint32_t id) { return plat::StringTable::Instance().Load(id); }

}  // namespace

void SetTagLogViewer(std::function<void(const std::string&)> viewer) { TagLogViewer() = std::move(viewer); }

namespace {
// A captioned log dialog, kept apart from the plain viewer. ShowTagLog prefers it when both are
// registered.
std::function<void(const std::string&, const std::string&)>& CaptionedTagLogDialog()
{
    static std::function<void(const std::string&, const std::string&)> dialog;
    return dialog;
}
}  // namespace

void SetTagLogDialog(std::function<void(const std::string& caption, const std::string& log)> dialog)
{
    CaptionedTagLogDialog() = std::move(dialog);
}

// Picks the first registered output: the captioned dialog, then the plain viewer (which drops the
// caption), then a message box showing only the log text.
void ShowTagLog(const std::string& caption, const std::string& log)
{
    if (CaptionedTagLogDialog())
        CaptionedTagLogDialog()(caption, log);
    else if (TagLogViewer())
        TagLogViewer()(log);
    else
        theApp().AppMessageBox(log, plat::MB_OK);
}

// A driver list given in the context always wins. Otherwise the application's list is used once it
// exists. Null means no drivers, which ValidatePlcAddress reports as an invalid address.
const CPlcDetailsList* CTagDialogUtilities::GetDrivers() const
{
    if (m_driverContext.pDrivers != nullptr)
        return m_driverContext.pDrivers;
    return HasPlcDetailsList() ? &GetPlcDetailsList() : nullptr;
}

// The path follows pDrivers, not the string. With a context holding drivers but an empty path, the
// result is that empty path. With null drivers, g_strProjectPath is returned even when
// strProjectPath was set.
const std::string& CTagDialogUtilities::GetDriverProjectPath() const
{
    return m_driverContext.pDrivers != nullptr ? m_driverContext.strProjectPath : g_strProjectPath;
}

// Count 255 gets no special treatment here; FillPlcDriverCombo handles it before calling. The
// pairs checked are limited by both count and half the code bytes: count 3 with 4 code bytes
// checks only 2 pairs.
bool CTagDialogUtilities::IsSupportedDriver(uint8_t mfgCode, uint8_t modelCode, const CSupportedDriverList* list)
{
    if (list == nullptr || list->count < 1)
        return false;
    const size_t count = std::min(static_cast<size_t>(list->count), list->codes.size() / 2);
    for (size_t i = 0; i < count; ++i)
        if (list->codes[2 * i] == mfgCode && list->codes[2 * i + 1] == modelCode)
            return true;
    return false;
}

bool CTagDialogUtilities::FillPlcDriverCombo(std::vector<std::string>& names, int port,
                                             const CSupportedDriverList& supported)
{
    names.clear();
    const std::string folder = HasPlcDetailsList() ? GetPlcDetailsList().DriverFolder() : DefaultPlcDriverFolder();
    // Each driver file is loaded in turn. A file that fails to load gets its own message and is
    // skipped, so the others can still be listed.
    for (const std::string& path : ListPlcDriverFiles(folder)) {
        if (strcasecmp(FileTitle(path).c_str(), "libRavletLib") == 0)
            continue;
        CPlcDriverLibrary library;
        if (!library.Load(path)) {
            theApp().AppMessageBoxFormat(IDS_UNABLE_TO_LOAD, plat::MB_ICONINFORMATION, FileTitle(path).c_str());
            continue;
        }
        const std::string name = library.PlcName();
        if (name.empty())
            continue;
        bool keep = true;
        // An unrestricted panel keeps every named driver without reading its details.
        if (supported.count != 255) {
            const CPlcDetailsRecord details = library.Details();
            // When the panel allows exactly one pair, port 2 still accepts any driver; only port 1
            // is held to the list.
            keep = (supported.count == 1 && port == 2) ||
                   IsSupportedDriver(details.nMfgCode, details.nModelCode, &supported);
        }
        if (keep)
            names.push_back(name);
    }
    if (names.empty()) {
        theApp().AppMessageBoxFormat(IDS_NO_PLC_DLLS, plat::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// A first Validate call must succeed for the address syntax. Only after that does the second call,
// whose last flag is 1, raise the status from wrong data type to valid. The access check may then
// lower it to wrong access.
int CTagDialogUtilities::ValidatePlcAddress(std::string& address, uint8_t dataType, uint8_t* parsedAddress,
                                            uint8_t& access, int operandKind, int checkMode, int port,
                                            bool withMessages)
{
    m_strValidationText.clear();
    const std::string trimmed = app_text::Trim(address);
    // A blank address returns before any driver lookup, so it works without drivers. The
    // validation text stays empty in that case.
    if (trimmed.empty())
        return PLC_ADDRESS_EMPTY;
    const CPlcDetailsList* drivers = GetDrivers();
    const CPlcDetails* driver = drivers != nullptr ? drivers->GetDriver(port) : nullptr;
    // A missing driver for the port, or one without a module, gives status 0 without any message,
    // even when withMessages is set.
    if (driver == nullptr || driver->GetModule() == nullptr)
        return PLC_ADDRESS_INVALID;
    const CPlcDriverLibrary& module = *driver->GetModule();
    PlcDriverContext context{};
    std::string attributeFile;
    // Drivers of maker 0x21 model 1 get the Ethernet library handle, and maker 0x22 drivers get
    // their port's attribute file. attributeFile lives in this scope so that the pointer stored in
    // the context stays valid through both Validate calls.
    if (driver->IsMfgCode21Model1()) {
        context.nubrix = ::LoadNubrixDll();
        if (context.nubrix == nullptr)
            return PLC_ADDRESS_INVALID;
    } else if (driver->IsMfgCode22()) {
        attributeFile =
            GetProjectFileName(GetDriverProjectPath(), port == 2 ? PFK_DRIVER2_ATTRIBUTES : PFK_DRIVER_ATTRIBUTES);
        context.attributeFilePath = attributeFile.c_str();
    }
    // The context is passed only when one of its fields was filled; otherwise the driver receives
    // null.
    const PlcDriverContext* extra = context.nubrix != nullptr || context.attributeFilePath != nullptr ? &context : nullptr;

    PlcAddressResult syntax{};
    std::string syntaxText = trimmed;
    if (!module.Validate(withMessages, syntax, syntaxText, 0, dataType, 0, 0, extra)) {
        // Our drivers refuse in silence, so the caller's user would not learn why nothing happened.
        if (withMessages)
            theApp().AppMessageBox(CStrivel::GetDLLErrorString(3), plat::MB_ICONEXCLAMATION);
        return PLC_ADDRESS_INVALID;
    }
    int status = PLC_ADDRESS_WRONG_DATA_TYPE;
    // Built from the driver's reformatted text, the format phrase and the PLC name. This is what
    // GetLastValidationText returns.
    m_strValidationText = syntaxText + " " + Text(IDS_CORRECT_FORMAT_FOR) + " " + driver->Details().strPlcName + "\n";

    PlcAddressResult typed{};
    std::string typedText = trimmed;
    if (module.Validate(withMessages, typed, typedText, 0, dataType, 0, 1, extra))
        status = PLC_ADDRESS_VALID;

    if (status == PLC_ADDRESS_VALID) {
        bool accessOk = false;
        // Mode 0 applies the operand kind's access rules. Mode 1 requires the driver's access to
        // equal the caller's, except that a caller asking for read-only also accepts a driver
        // access of 0. Mode 2 accepts anything, and any other mode always fails.
        switch (checkMode) {
        case 0: accessOk = IsTagAccessAllowed(typed.access, operandKind); break;
        case 1: accessOk = typed.access == access || (access == TAG_ACCESS_READ_ONLY && typed.access == 0); break;
        case 2: accessOk = true; break;
        default: accessOk = false; break;
        }
        if (!accessOk)
            status = PLC_ADDRESS_WRONG_ACCESS;
    }
    // Clamped so that a copy into parsedAddress never takes more than kAddressByteCount bytes,
    // whatever size the driver reports.
    const size_t size = std::min<size_t>(driver->Details().GetAddressSize(), kAddressByteCount);
    switch (status) {
    // The bytes come from the syntax pass. The address text and access are left as the caller
    // passed them.
    case PLC_ADDRESS_WRONG_DATA_TYPE:
        m_strValidationText += " " + Text(IDS_NOT_CORRECT_DATATYPE);
        if (withMessages)
            theApp().AppMessageBox(m_strValidationText, plat::MB_ICONINFORMATION);
        if (parsedAddress != nullptr)
            std::copy(syntax.address, syntax.address + size, parsedAddress);
        break;
    // The driver's access is reported back through access. Neither the parsed bytes nor the
    // address text are written.
    case PLC_ADDRESS_WRONG_ACCESS:
        access = typed.access;
        if (withMessages)
            theApp().AppMessageBoxFormat(IDS_READONLY_ADDRESS, plat::MB_ICONINFORMATION, trimmed.c_str());
        break;
    case PLC_ADDRESS_VALID:
        access = typed.access;
        if (parsedAddress != nullptr)
            std::copy(typed.address, typed.address + size, parsedAddress);
        // The caller's address is replaced by the driver's normalised text.
        address = typedText;
        break;
    default:
        break;
    }
    return status;
}

// Returns an empty string in three cases: when there is no loaded module (after a message), when
// the Ethernet library is needed for maker 0x21 model 1 but cannot be loaded, or when the driver
// fails. In the last case any partial text is cleared.
std::string CTagDialogUtilities::RebuildAddress(const uint8_t* parsedAddress, const CPlcDriverLibrary* module,
                                                const CPlcDetailsRecord& details, bool discrete)
{
    std::string text;  // the one result, made in place
    if (module == nullptr || !module->IsLoaded()) {
        theApp().AppMessageBoxFormat(IDS_INVALID_PLC_DLL_HANDLE, plat::MB_ICONSTOP);
        return text;
    }
    PlcDriverContext context{};
    if (details.nMfgCode == 0x21 && details.nModelCode == 1) {
        context.nubrix = ::LoadNubrixDll();
        if (context.nubrix == nullptr)
            return text;
    }
    PlcAddressDescriptor descriptor{};
    if (parsedAddress != nullptr)
        std::copy(parsedAddress, parsedAddress + std::min<size_t>(details.GetAddressSize(), PLCDRV_ADDRESS_SIZE),
                  descriptor.address);
    descriptor.discrete = discrete ? 1 : 0;
    if (!module->RebuildAddress(descriptor, text, "error", context.nubrix != nullptr ? &context : nullptr))
        text.clear();
    return text;
}

bool CTagDialogUtilities::LoadNubrixDll() { return ::LoadNubrixDll() != nullptr; }

// Always reports success; the library call gives no result to pass on.
bool CTagDialogUtilities::FreeNubrixDll()
{
    ::FreeNubrixDll();
    return true;
}

std::string CTagDialogUtilities::GetTempConfigFilePath() { return PlcProgramFolder() + "Temp.cfg"; }

// The Ethernet library must be loaded before the configuration library, which receives its handle.
// A failure to unload only informs the user and still returns true.
bool CTagDialogUtilities::InitNubrixWithConfigFile(const std::string& configFilePath)
{
    const NubrixLibraryHandle* nubrix = ::LoadNubrixDll();
    if (nubrix == nullptr)
        return false;
    CFennoqLibrary fennoq;
    if (!fennoq.Load(PlcProgramFolder() + kFennoqLibraryFile)) {
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_LOAD, plat::MB_ICONSTOP, kFennoqLibraryFile);
        return false;
    }
    if (!fennoq.InitializeWithConfigFile(configFilePath, nubrix))
        return false;
    if (!fennoq.Free())
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_UNLOAD, plat::MB_ICONINFORMATION, kFennoqLibraryFile);
    return true;
}

// Defaults to the temporary configuration file. With useProject and a driver list, the attribute
// file of the first port (1, then 2) whose driver is maker 0x21 model 1 is used instead.
bool CTagDialogUtilities::InitNubrixFromConfigFile(bool useProject)
{
    std::string path = GetTempConfigFilePath();
    if (useProject && HasPlcDetailsList()) {
        const CPlcDetailsList& list = GetPlcDetailsList();
        for (int port : {1, 2}) {
            if (list.IsMfgCode21Model1(port)) {
                path = list.GetAttributeFileName(port, g_strProjectPath);
                break;
            }
        }
    }
    std::error_code error;
    // A missing file, or one whose existence cannot be checked (reported through the error code,
    // not thrown), counts as nothing to apply and returns true.
    if (!std::filesystem::exists(path, error))
        return true;
    return InitNubrixWithConfigFile(path);
}

// The result of LaunchObject is not checked. False comes only from a library that cannot be loaded
// or unloaded.
bool CTagDialogUtilities::LaunchEthernetObject(int kind, const std::string& text)
{
    const NubrixLibraryHandle* nubrix = ::LoadNubrixDll();
    if (nubrix == nullptr)
        return false;
    CFennoqLibrary fennoq;
    if (!fennoq.Load(PlcProgramFolder() + kFennoqLibraryFile)) {
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_LOAD, plat::MB_ICONSTOP, kFennoqLibraryFile);
        return false;
    }
    fennoq.LaunchObject(text, nubrix, kind);
    if (!fennoq.Free()) {
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_UNLOAD, plat::MB_ICONINFORMATION, kFennoqLibraryFile);
        return false;
    }
    return true;
}

// Panel type 2 gives kind 1 whatever the driver. Otherwise panel type 1 with maker 0x21 model 1
// gives 2, and any other pair gives 3.
int CTagDialogUtilities::GetEthernetObjectKind(uint32_t panelType, uint8_t mfgCode, uint8_t modelCode)
{
    if (panelType == 2)
        return 1;
    return mfgCode == 0x21 && modelCode == 1 ? 2 : 3;
}

int CTagDialogUtilities::GetEthernetObjectKind(uint32_t panelType, const CPlcDetailsRecord& details)
{
    return GetEthernetObjectKind(panelType, details.nMfgCode, details.nModelCode);
}

bool CTagDialogUtilities::LaunchEthernetObjectByType(uint32_t panelType, uint8_t mfgCode, uint8_t modelCode,
                                                     const std::string& text)
{
    return LaunchEthernetObject(GetEthernetObjectKind(panelType, mfgCode, modelCode), text);
}

bool CTagDialogUtilities::LaunchEthernetObjectByDetails(uint32_t panelType, const CPlcDetailsRecord& details,
                                                        const std::string& text)
{
    return LaunchEthernetObject(GetEthernetObjectKind(panelType, details), text);
}

bool CTagDialogUtilities::ConvertTagAddresses(const std::string& projectPath, const std::string& previousPlc1,
                                              const std::string& previousPlc2)
{
    CTagListArray& tags = GetProjectTagList();
    // An empty list returns at once: nothing is saved and no log is shown.
    if (tags.empty())
        return true;
    CPlcDetailsList& drivers = GetPlcDetailsList();
    // The second port is handled only when exactly two drivers are loaded.
    const bool twoDrivers = drivers.GetCount() == 2;
    std::string heading = LoadFormattedString(IDS_CONVERTING_ADDRESSES, previousPlc1.c_str(),
                                              drivers.GetPlcName(1).c_str());
    if (twoDrivers)
        heading += " " + Text(IDS_AND) + " " +
                   LoadFormattedString(IDS_CONVERTING_ADDRESSES, previousPlc2.c_str(), drivers.GetPlcName(2).c_str());
    heading += "....................\r\n\r\n";

    // Ethernet-library drivers are configured with the project's attribute file before any tag is
    // checked. A launch failure returns false before any tag has been changed.
    for (int port = 1; port <= (twoDrivers ? 2 : 1); ++port) {
        if (!drivers.IsMfgCode21Model1(port))
            continue;
        theApp().AppMessageBoxFormat(IDS_CONFIGURE_FOR_CONVERSION, plat::MB_ICONINFORMATION);
        if (!drivers.LaunchDriverObject(drivers.GetAttributeFileName(port, projectPath), port))
            return false;
    }

    // A fresh object with no driver context, so validation uses the application's drivers and
    // g_strProjectPath. projectPath serves only the launches above.
    CTagDialogUtilities access;
    std::string log;
    int logged = 0;
    // Only PLC 1 and PLC 2 tags are examined; internal and expression tags stay as they are.
    for (CTagList* tag : tags) {
        if (tag->m_nIoType != TAG_IO_PLC1 && tag->m_nIoType != TAG_IO_PLC2)
            continue;
        uint32_t reason = 0;
        // With one driver, PLC 2 tags are made internal without validation.
        if (tag->m_nIoType == TAG_IO_PLC2 && !twoDrivers) {
            reason = IDS_DESELECTED_SECOND_PLC;
        } else {
            const int port = tag->m_nIoType;
            tag->SetAddressBytes(4, nullptr);
            std::array<uint8_t, kAddressByteCount> parsed{};
            uint8_t accessCode = tag->m_nAccess;
            std::string address = tag->m_strAddress;
            // Check mode 1 with operand kind 1 requires the driver to report the tag's own access.
            // No messages are shown, so the batch runs without dialogs. An empty address leaves
            // reason 0, and the tag is kept unchanged.
            const int status = access.ValidatePlcAddress(address, tag->m_nDataType, parsed.data(), accessCode, 1,
                                                         1, port, false);
            if (status == PLC_ADDRESS_INVALID)
                reason = IDS_ADDRESS_INVALID_OR_NO_DLL;
            else if (status == PLC_ADDRESS_WRONG_DATA_TYPE)
                reason = IDS_DATATYPE_MISMATCH;
            else if (status == PLC_ADDRESS_WRONG_ACCESS)
                reason = IDS_IO_TYPE_MISMATCH;
            else if (status == PLC_ADDRESS_VALID) {
                tag->SetAddressBytes(4, parsed.data());
                tag->m_strAddress = address;
            }
        }
        // Only failures are logged, numbered from 1. The failing tag loses its address and becomes
        // internal.
        if (reason == 0)
            continue;
        ++logged;
        log += FormatString("%d ) ", logged) + tag->m_strName + "  " + Text(IDS_WITH_ADDRESS) + " " +
               tag->m_strAddress + "  -- " + Text(IDS_UNABLE_TO_CONVERT_ADDRESS) + "\r\n" + Text(IDS_REASON) +
               ": " + Text(reason) + ".  " + Text(IDS_MADE_INTERNAL) + "\r\n\r\n";
        tag->m_strAddress.clear();
        tag->m_nIoType = TAG_IO_INTERNAL;
    }
    // The database is saved even when nothing failed, since valid tags may have received new bytes
    // and normalised address text.
    access.SaveProjectTagDatabase();
    // The log goes to the plain viewer or a message box, not to the captioned dialog that
    // ShowTagLog would prefer.
    if (logged > 0) {
        if (TagLogViewer())
            TagLogViewer()(heading + log);
        else
            theApp().AppMessageBox(heading + log, plat::MB_OK);
    }
    return true;
}
