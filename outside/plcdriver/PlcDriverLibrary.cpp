/*
 * Loads one PLC driver plug-in, checks that it really is one, and wraps its entry points so that
 * texts come back as std::string, never read past the driver's buffers. Load resolves every
 * required entry point into a member pointer and keeps the library only after all checks pass. The
 * accessors call those pointers only while IsLoaded() holds, and answer empty or 0 otherwise.
 * ListPlcDriverFiles finds the candidate files by name alone. Load then decides whether each one
 * is a driver.
 */
#include "outside/plcdriver/PlcDriverLibrary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// strnlen stops at capacity, so a driver that fills the buffer without a terminating 0 still
// yields at most capacity characters.
std::string TerminatedText(const char* text, size_t capacity)
{
    return std::string(text, strnlen(text, capacity));
}

}  // namespace

CPlcDetailsRecord CPlcDetailsRecord::FromDriver(const PlcDriverDetails& details)
{
    CPlcDetailsRecord record;
    record.strPlcName = TerminatedText(details.plcName, sizeof details.plcName);
    record.strPanelDriverFile = TerminatedText(details.panelDriverFile, sizeof details.panelDriverFile);
    record.nMfgCode = details.manufacturerCode;
    record.nModelCode = details.modelCode;
    record.nDiscreteSize = details.discreteSize;
    // The record's four texts match the four text fields of the C record one to one.
    for (size_t i = 0; i < record.texts.size(); ++i)
        record.texts[i] = TerminatedText(details.texts[i], sizeof details.texts[i]);
    std::copy(std::begin(details.numbers), std::end(details.numbers), record.numbers.begin());
    std::copy(std::begin(details.flags), std::end(details.flags), record.flags.begin());
    // A driver cannot make the editor read past its address buffers.
    record.numbers[2] = std::min<uint32_t>(record.numbers[2], PLCDRV_ADDRESS_SIZE);
    return record;
}

bool IsPlcDriverFileName(const std::string& fileName)
{
    const std::string prefix = PLCDRV_FILE_PREFIX;
    const std::string suffix = PLCDRV_FILE_SUFFIX;
    // The length test demands at least one character between the parts: "libplcdrv_.so" has 10 + 3
    // = 13 characters, not more than 13, so it is refused.
    return fileName.size() > prefix.size() + suffix.size() && fileName.starts_with(prefix) &&
           fileName.ends_with(suffix);
}

std::vector<std::string> ListPlcDriverFiles(const std::string& folder)
{
    std::vector<std::string> paths;
    // The error_code overloads make failures quiet: a folder that cannot be resolved or opened
    // gives an empty list instead of an exception.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(folder, error);
    if (error)
        return paths;
    // Any error, whether from opening the folder, stepping on, or checking an entry's type, ends
    // the scan. The paths found so far are kept.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && IsPlcDriverFileName(it->path().filename().string()))
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool CPlcDriverLibrary::Load(const std::string& absolutePath)
{
    // Freeing first means a reload drops the old library and its pointers before the new file is
    // tried.
    Free();
    m_errorText.clear();
    // The library stays local until every check passes and is moved into m_library only at the
    // end. On any failure the member stays unloaded, so IsLoaded() is false.
    plat::DynamicLibrary library;
    if (!library.Load(absolutePath)) {
        m_errorText = library.ErrorText();
        return false;
    }
    const auto version = library.Function<PlcDriverApiVersionFn>(PLCDRV_EXPORT_API_VERSION);
    m_plcName = library.Function<PlcNameFn>(PLCDRV_EXPORT_PLC_NAME);
    m_mfgCode = library.Function<PlcCodeFn>(PLCDRV_EXPORT_MFG_CODE);
    m_modelCode = library.Function<PlcCodeFn>(PLCDRV_EXPORT_MODEL_CODE);
    m_details = library.Function<PlcDetailsFn>(PLCDRV_EXPORT_PLC_DETAILS);
    m_validate = library.Function<PlcValidateFn>(PLCDRV_EXPORT_VALIDATE);
    m_validateNoMessages = library.Function<PlcValidateFn>(PLCDRV_EXPORT_VALIDATE_NO_MSG);
    m_rebuild = library.Function<PlcRebuildAddressFn>(PLCDRV_EXPORT_REBUILD_ADDRESS);
    if (version == nullptr || m_plcName == nullptr || m_mfgCode == nullptr || m_modelCode == nullptr ||
        m_details == nullptr || m_validate == nullptr || m_validateNoMessages == nullptr || m_rebuild == nullptr) {
        m_errorText = absolutePath + ": not a PLC driver (driver entry points missing)";
        m_plcName = nullptr;
        return false;
    }
    // The version is asked only after all required entry points are known to exist.
    if (version() != PLCDRV_API_VERSION) {
        m_errorText = absolutePath + ": PLC driver of another interface version";
        m_plcName = nullptr;
        return false;
    }
    m_library = std::move(library);
    return true;
}

void CPlcDriverLibrary::Free()
{
    m_library.Free();
    m_plcName = nullptr;
    m_mfgCode = m_modelCode = nullptr;
    m_details = nullptr;
    m_validate = m_validateNoMessages = nullptr;
    m_rebuild = nullptr;
}

std::string CPlcDriverLibrary::PlcName() const
{
    if (!IsLoaded())
        return {};
    // Zero-filled, so a driver that writes nothing still leaves an empty, terminated text.
    char text[PLCDRV_TEXT_SIZE] = {};
    m_plcName(text, sizeof text);
    return TerminatedText(text, sizeof text);
}

uint8_t CPlcDriverLibrary::MfgCode() const
{
    uint8_t code = 0;
    if (IsLoaded())
        m_mfgCode(&code);
    return code;
}

uint8_t CPlcDriverLibrary::ModelCode() const
{
    uint8_t code = 0;
    if (IsLoaded())
        m_modelCode(&code);
    return code;
}

CPlcDetailsRecord CPlcDriverLibrary::Details() const
{
    PlcDriverDetails details{};
    if (!IsLoaded())
        return {};
    m_details(&details);
    // FromDriver caps numbers[2] at PLCDRV_ADDRESS_SIZE, so GetAddressSize() never exceeds 16.
    return CPlcDetailsRecord::FromDriver(details);
}

bool CPlcDriverLibrary::Validate(bool withMessages, PlcAddressResult& result, std::string& addressText,
                                 int32_t option, uint8_t dataType, int32_t port, int32_t checkDataType,
                                 const PlcDriverContext* context) const
{
    if (!IsLoaded())
        return false;
    char text[PLCDRV_ADDRESS_TEXT_SIZE] = {};
    // Copying at most size - 1 bytes into the zeroed buffer keeps the last byte 0. Text beyond 255
    // characters is cut off before the driver sees it.
    std::strncpy(text, addressText.c_str(), sizeof text - 1);
    const PlcValidateFn validate = withMessages ? m_validate : m_validateNoMessages;
    const bool valid = validate(&result, text, sizeof text, option, dataType, port, checkDataType, context) != 0;
    // The driver's normalised text is written back whether or not the address was valid.
    addressText = TerminatedText(text, sizeof text);
    return valid;
}

bool CPlcDriverLibrary::RebuildAddress(const PlcAddressDescriptor& descriptor, std::string& text,
                                       const char* errorText, const PlcDriverContext* context) const
{
    // Cleared first so that every false return leaves the text empty.
    text.clear();
    if (!IsLoaded())
        return false;
    char buffer[PLCDRV_ADDRESS_TEXT_SIZE] = {};
    if (m_rebuild(&descriptor, buffer, sizeof buffer, errorText, context) == 0)
        return false;
    text.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}
