/*
 * Holds a project's PLC system attributes and saves and loads them as the ladder system attribute
 * file. The attributes are colours, protection and access passwords, remote IO modules, PID loops,
 * clear-on-power-up ranges, Modbus mapping and high-speed counter settings. WriteToFile builds
 * three length-prefixed sections: colours, protection cipher and model; then modules, loops and
 * later options; then the counter settings. Module parameter sets and PID parameters go into the
 * PLC memory image while writing and come back from it while reading, so SaveFile also saves that
 * image and ReadFromFile loads it before reading the modules. ReadFromFile parses into locals and
 * assigns members only once its checks pass. The Edit methods copy the object, run a
 * caller-supplied sheet and restore the copy on cancel.
 */
#include "plcconfig/LadSystemAttr.h"

#include <algorithm>
#include <filesystem>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "imagelib/QvMetaUtility.h"
#include "outside/encryption/Encryption.h"
#include "outside/loader/ProgramLoader.h"
#include "plcconfig/ModuleRegisters.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/Settings.h"
#include "platform/gfx/Color.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

constexpr uint32_t kLadLightGrey = plat::RGB(240, 240, 240);
// The grid colour serves both the rung grid and the rung boundary.
constexpr uint32_t kLadGridColour = plat::RGB(192, 192, 144);
// The format byte of section 3; ReadFromFile ignores a section 3 that carries any other value.
constexpr uint8_t kLadHighSpeedSectionFormat = 1;
// The version this editor writes; projects are older or newer than it.
constexpr std::array<uint8_t, 3> kLadReferenceProjectVersion{2, 2, 3};
// Two length bytes, one format byte, three counter bytes, two 32-bit words and eight 32-bit output
// maps: 46 bytes, which fits the one-byte length written below.
constexpr size_t kLadHighSpeedSectionSize = 2 + 1 + 3 + 4 + 4 + 8 * 4;

// Order of the colours in section 1.
constexpr LAD_COLOR_INDEX kLadFileColorOrder[kLadApplicationColorCount] = {
    RungColor,        TagNameBackColor, TagNameForeColor,    ForceOffBackColor,    ForceOffForeColor,
    ForceOnBackColor, ForceOnForeColor, DiscOffBackColor,    DiscOffForeColor,     DiscOnBackColor,
    DiscOnForeColor,  DataBoxOutlineColor, DataBoxTextBackColor, DataBoxTextForeColor, ValueBackColor,
    ValueForeColor,   HVLineColor,      TagAddressBackColor, TagAddressForeColor,  RungGridColor,
    RungBoundaryColor, DisLineColor,
};

struct LadBaseSize {
    int32_t positions;
    const char* caption;
};
// Base size index 0, 1 or 2 selects 3, 5 or 7 module positions.
constexpr LadBaseSize kLadBaseSizes[] = {{3, "3 Modules"}, {5, "5 Modules"}, {7, "7 Modules"}};

// Returns false when no online hook is installed.
bool LadIsOnline()
{
    const auto& services = LadSystemAttrServices();
    return services.isOnline && services.isOnline();
}

// Writes low byte first, unlike the high-byte-first fields of section 2. Example: 0x01020304
// appends 04 03 02 01.
void PutLad32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// Reads the same byte order back; the caller must have four bytes at at.
uint32_t GetLad32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

/// A password as the file holds it: Windows-1252, at most 16 bytes.
std::string LadPasswordBytes(const std::string& text)
{
    // Truncation counts bytes after conversion, so a 20-character password keeps its first 16.
    std::string bytes = plat::Utf8ToCp1252(text);
    if (bytes.size() > CLadSystemAttr::kMaxPasswordLength)
        bytes.resize(CLadSystemAttr::kMaxPasswordLength);
    return bytes;
}

/// The field carries no check value, so a wrong key is told by its output:
/// noise, where a password is short printable ASCII text.
bool LadLooksLikePassword(const std::vector<uint8_t>& bytes)
{
    // An empty result, one over 16 bytes, or any byte outside 0x20 to 0x7E fails.
    if (bytes.empty() || bytes.size() > CLadSystemAttr::kMaxPasswordLength)
        return false;
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

void ShowLadAttrMessage(const std::string& text, uint32_t type) { theApp().AppMessageBox(text, type); }

}  // namespace

// A function-local static: one services object per process, created on first use. Callers check
// each hook for emptiness before calling it.
CLadSystemAttrServices& LadSystemAttrServices()
{
    static CLadSystemAttrServices services;
    return services;
}

// Keeps only a pointer to profile, so the profile must outlive every later ProtectionKey call. The
// key is read from the settings at each call, not now.
void UseProtectionKeySetting(const plat::AppProfile& profile)
{
    const plat::AppProfile* settings = &profile;
    LadSystemAttrServices().protectionKey = [settings] {
        return settings->GetProfileString(trellack::kKeySettingSection, trellack::kKeySettingName, trellack::kDefaultKey);
    };
}

// SetDefaultPanelColors also resets the IO section format and the high-speed counter settings.
CLadSystemAttr::CLadSystemAttr()
{
    ResetToDefaults();
    SetDefaultApplicationColors();
    SetDefaultPanelColors();
    m_strProtectionPassword.clear();
}

// Starts from defaults because operator= copies only some members. Device networks, base size
// index, PID loops, project version and protection password stay as ResetToDefaults left them.
CLadSystemAttr::CLadSystemAttr(const CLadSystemAttr& other)
{
    ResetToDefaults();
    SetDefaultApplicationColors();
    SetDefaultPanelColors();
    *this = other;
}

// Members not assigned here keep their current values; EditIOConfiguration relies on this when it
// restores the base size itself. The remote IO modules are deep-copied into new objects after the
// old list is emptied.
CLadSystemAttr& CLadSystemAttr::operator=(const CLadSystemAttr& other)
{
    if (this == &other)
        return *this;
    m_applicationColors = other.m_applicationColors;
    m_bSingleDrop = other.m_bSingleDrop;
    m_bClearIO = other.m_bClearIO;
    m_bCompilerWarning = other.m_bCompilerWarning;
    m_panelColors = other.m_panelColors;
    m_nIOSectionFormat = other.m_nIOSectionFormat;
    m_highSpeedCounters = other.m_highSpeedCounters;
    m_strAccessPassword = other.m_strAccessPassword;
    m_bAccessPasswordRequired = other.m_bAccessPasswordRequired;
    DeleteAllListElements(m_remoteIOModules);
    for (const auto& module : other.m_remoteIOModules)
        m_remoteIOModules.push_back(std::make_unique<CLadRemoteIOModule>(*module));
    m_clearOnPowerUp = other.m_clearOnPowerUp;
    m_bMapModbusInputCoils = other.m_bMapModbusInputCoils;
    m_bMapModbusInputRegisters = other.m_bMapModbusInputRegisters;
    return *this;
}

// The second device network becomes Ethernet; the rest of the array keeps its defaults.
void CLadSystemAttr::ResetToDefaults()
{
    for (auto& network : m_deviceNetworks)
        network.SetDefaults();
    m_deviceNetworks[1].m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    m_strProtectionPassword.clear();
    m_storedProtectionCipher.clear();
    DeleteAllListElements(m_remoteIOModules);
    m_nBaseSizeIndex = 0;
    m_pidLoops.clear();
    // Version 1.0.0 is older than the reference version, so IsOlderProject stays true until a file
    // supplies another version.
    m_projectVersion = {1, 0, 0};
    m_strAccessPassword.clear();
    m_bAccessPasswordRequired = 0;
    m_clearOnPowerUp.clear();
    m_bMapModbusInputCoils = 0;
    m_bMapModbusInputRegisters = 0;
    // This changes the shared model code, not a member, so constructing any instance resets it.
    PlcModelCode() = kDefaultPlcModelCode;
}

// Every colour not listed stays 0.
void CLadSystemAttr::SetDefaultApplicationColors()
{
    m_applicationColors.fill(0);
    for (const LAD_COLOR_INDEX light : {TagNameBackColor, TagAddressBackColor, ValueBackColor, ForceOnForeColor,
                                        ForceOffBackColor, DiscOnForeColor, DiscOffBackColor, DataBoxTextBackColor,
                                        RungColor})
        m_applicationColors[light] = kLadLightGrey;
    m_applicationColors[RungGridColor] = kLadGridColour;
    m_applicationColors[RungBoundaryColor] = kLadGridColour;
}

// Saves the application colours and regenerates their defaults. It copies the first 18 of those
// plus the HV line colour into the panel set, then puts the application colours back, so only the
// panel colours change.
void CLadSystemAttr::SetDefaultPanelColors()
{
    // The panel colours take the defaults of their application namesakes.
    const std::array<uint32_t, kLadApplicationColorCount> saved = m_applicationColors;
    SetDefaultApplicationColors();
    std::copy_n(m_applicationColors.begin(), 18, m_panelColors.begin());
    m_panelColors[18] = m_applicationColors[HVLineColor];
    m_applicationColors = saved;
    m_nIOSectionFormat = kFileFormatVersion;
    m_highSpeedCounters = CLadHighSpeedCounterSettings();
}

// Panel slot 18 pairs with HVLineColor; the first 18 slots pair by index.
void CLadSystemAttr::CopyColors(bool toApplication)
{
    if (toApplication) {
        std::copy_n(m_panelColors.begin(), 18, m_applicationColors.begin());
        m_applicationColors[HVLineColor] = m_panelColors[18];
    } else {
        std::copy_n(m_applicationColors.begin(), 18, m_panelColors.begin());
        m_panelColors[18] = m_applicationColors[HVLineColor];
    }
}

bool CLadSystemAttr::PanelColorsEqual(const CLadSystemAttr& other) const
{
    return std::equal(m_panelColors.begin(), m_panelColors.begin() + 18, other.m_panelColors.begin());
}

bool CLadSystemAttr::HighSpeedCountersEqual(const CLadSystemAttr& other) const
{
    return m_highSpeedCounters == other.m_highSpeedCounters;
}

bool CLadSystemAttr::RemoteIOModulesEqual(const CLadSystemAttr& other) const
{
    // Order matters: the same modules in another order compare unequal.
    if (m_remoteIOModules.size() != other.m_remoteIOModules.size())
        return false;
    for (size_t i = 0; i < m_remoteIOModules.size(); ++i)
        if (!m_remoteIOModules[i]->IsEqual(*other.m_remoteIOModules[i]))
            return false;
    return true;
}

// std::array compares lexicographically, so {2,1,9} is older than {2,2,3} and {2,3,0} is newer.
bool CLadSystemAttr::IsOlderProject() const { return m_projectVersion < kLadReferenceProjectVersion; }

bool CLadSystemAttr::IsNewerProject() const { return kLadReferenceProjectVersion < m_projectVersion; }

void CLadSystemAttr::AddRemoteIOModule(int32_t serialId, int32_t position, int32_t inputStart, int32_t outputStart)
{
    m_remoteIOModules.push_back(std::make_unique<CLadRemoteIOModule>(serialId, position, inputStart, outputStart));
}

// An index outside 0 to 2 gives 0 positions, which makes WriteToFile write no modules.
int32_t CLadSystemAttr::GetBaseModuleCount(int32_t baseSizeIndex)
{
    return (baseSizeIndex >= 0 && baseSizeIndex < 3) ? kLadBaseSizes[baseSizeIndex].positions : 0;
}

std::string CLadSystemAttr::GetBaseSizeCaption(int32_t baseSizeIndex)
{
    return (baseSizeIndex >= 0 && baseSizeIndex < 3) ? kLadBaseSizes[baseSizeIndex].caption : "";
}

bool CLadSystemAttr::IsBuiltInIOModel()
{
    const CPanel& panel = GetPanel();
    const uint8_t model = PlcModelCode();
    return panel.IsNanoPLCDevice(model) || panel.IsMicroPLCDevice(model) || panel.IsGaldoroJrPLCDevice(model);
}

// Returns empty text for any model code without a fixed layout.
std::string CLadSystemAttr::GetBuiltInIOText()
{
    switch (PlcModelCode()) {
    case 102:
        return "Inputs (24VDC): I1-I16\nOutputs (Relay): O1-O8";
    case 103:
        return "Inputs(24VDC): I1-I24; Outputs(Relay): O1-O16\n4-Analog In: IR1-IR4; 4-Analog Out: OR1-OR4";
    case 104:
        return "Inputs(24VDC): I1-I8; Outputs(Relay): O1-O8\n4-Analog In: IR1-IR4; 4-Analog Out: OR1-OR4";
    default:
        return {};
    }
}

// Clearing the stored cipher makes the next write encipher this password, or write an empty field
// when the password is empty.
void CLadSystemAttr::SetProtectionPassword(const std::string& password)
{
    m_strProtectionPassword = password;
    m_storedProtectionCipher.clear();
}

// An unset hook or an empty key falls back to the default key.
std::string CLadSystemAttr::ProtectionKey() const
{
    const auto& services = LadSystemAttrServices();
    if (services.protectionKey) {
        std::string key = services.protectionKey();
        if (!key.empty())
            return key;
    }
    return trellack::kDefaultKey;
}

// Replaces the module list with a built-in model's fixed layout and sets its base size; any other
// model leaves both unchanged. Each row is serial ID, position, input start, output start.
void CLadSystemAttr::RebuildBuiltInModules()
{
    const CPanel& panel = GetPanel();
    const uint8_t model = PlcModelCode();
    struct BuiltIn {
        int32_t serial, position, inputStart, outputStart;
    };
    std::vector<BuiltIn> modules;
    if (panel.IsNanoPLCDevice(model)) {
        m_nBaseSizeIndex = 0;
        modules = {{0, 0, 1, 0}, {0, 1, 9, 0}, {5, 2, 0, 1}};
    } else if (panel.IsMicroPLCDevice(model)) {
        m_nBaseSizeIndex = 1;
        modules = {{17, 0, 1, 1}, {0, 1, 1, 0}, {0, 2, 9, 0}, {0, 3, 17, 0}, {4, 4, 0, 1}, {4, 5, 0, 9}};
    } else if (panel.IsGaldoroJrPLCDevice(model)) {
        m_nBaseSizeIndex = 0;
        modules = {{4, 0, 0, 1}, {0, 1, 1, 0}, {17, 2, 1, 1}};
    } else {
        return;
    }
    DeleteAllListElements(m_remoteIOModules);
    for (const auto& m : modules)
        AddRemoteIOModule(m.serial, m.position, m.inputStart, m.outputStart);
}

// Fails before building anything when a set password cannot be enciphered into 1 to 255 bytes,
// since its length takes one byte. With no plain password, the cipher kept from loading is written
// back unchanged.
bool CLadSystemAttr::WriteToFile(std::vector<uint8_t>& image)
{
    image.clear();
    std::vector<uint8_t> cipher;
    if (!m_strProtectionPassword.empty()) {
        const std::string plain = LadPasswordBytes(m_strProtectionPassword);
        const std::string key = ProtectionKey();
        if (trellack::EncryptData(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<uint32_t>(plain.size()),
                                  key.c_str(), trellack::kAlgorithmStream, cipher) != trellack::ENC_OK ||
            cipher.empty() || cipher.size() > 255) {
            // Writing the file without the password would drop the protection.
            ShowLadAttrMessage("Unable to encipher the protection password.\nThe ladder system attribute file is not written.",
                               plat::MB_ICONSTOP);
            return false;
        }
    } else {
        cipher = m_storedProtectionCipher;
    }

    // Section 1.
    image = {0, 0, kFileFormatVersion};
    for (const LAD_COLOR_INDEX index : kLadFileColorOrder)
        image.push_back(static_cast<uint8_t>(CQvMetaUtility::getPGIColorIndex(m_applicationColors[index])));
    image.push_back(g_bTagNameAsAddress ? 1 : 0);
    image.push_back(static_cast<uint8_t>(cipher.size()));
    image.insert(image.end(), cipher.begin(), cipher.end());
    // Only models that are not normal PLC devices get a model byte. ReadFromFile looks for one
    // only when section 1 is long enough to hold it.
    if (!GetPanel().IsNormalPLCDevice(PlcModelCode()))
        image.push_back(PlcModelCode());
    // Two trailing zero bytes, which ReadFromFile skips.
    image.push_back(0);
    image.push_back(0);
    // Example: 3 header bytes, 22 colours, the tag-name flag, the length byte, an 8-byte cipher, a
    // model byte and the two zeros give 3+22+1+1+8+1+2 = 38.
    const size_t l1 = image.size();
    image[0] = static_cast<uint8_t>(l1 & 0xFF);
    image[1] = static_cast<uint8_t>(l1 >> 8);

    // Section 2.
    if (IsBuiltInIOModel())
        RebuildBuiltInModules();
    // Built-in models rebuild their module list first. Module parameter sets are stored into the
    // image below, so the image must exist.
    if (!PlcMemoryImage().IsAllocated())
        AllocPlcMemoryImage();
    SignedAnalogChannelFlag() = 0;
    const CTagListArray& tags = GetProjectTagList();
    // Bytes 0 and 1 hold the length, 2 the format, 3 the base size index, and 4 the module count,
    // which is patched after the loop.
    std::vector<uint8_t> section = {0, 0, kFileFormatVersion, static_cast<uint8_t>(m_nBaseSizeIndex), 0};
    uint32_t position = static_cast<uint32_t>(section.size());
    uint8_t written = 0;
    const int32_t positions = GetBaseModuleCount(m_nBaseSizeIndex);
    for (const auto& module : m_remoteIOModules) {
        // The first module at or beyond the base's positions ends the loop, and no later module is
        // written.
        if (module->m_nPosition >= positions)
            break;
        // A module without an output start has no registers to hold its set.
        if (module->HasParameterBlock() && module->m_nOutputStart > 0) {
            switch (module->GetTypeCode()) {
            case IO_MODULE_TYPE_THERMOCOUPLE:
                module->m_thermoParams.StoreToMemory(module->m_nOutputStart);
                break;
            case IO_MODULE_TYPE_PWM:
                module->m_pwmParams.StoreToMemory(module->m_nOutputStart);
                break;
            case IO_MODULE_TYPE_COUNTER:
                module->m_counterParams.Encode(module->m_nOutputStart);
                break;
            default:
                break;
            }
        }
        // WriteRecord appends at position and advances it.
        module->WriteRecord(section, position, &tags);
        ++written;
    }
    section[4] = written;
    // The count is capped at 255 here; the size check below then rejects the whole file.
    section.push_back(static_cast<uint8_t>(std::min<size_t>(m_pidLoops.size(), 255)));
    position = static_cast<uint32_t>(section.size());
    for (const auto& loop : m_pidLoops)
        loop.Encode(section, position);
    // The reference project version plus one zero byte; ReadFromFile takes all four for version 2
    // and later.
    for (const uint8_t b : {2, 2, 3, 0})
        section.push_back(b);
    // When no access password is required, it is dropped from the object itself, not only from the
    // file.
    if (!m_bAccessPasswordRequired)
        m_strAccessPassword.clear();
    section.push_back(m_bAccessPasswordRequired ? 1 : 0);
    std::string access = LadPasswordBytes(m_strAccessPassword);
    // Padded with zeros to exactly 16 bytes; the reader stops at the first zero.
    access.resize(kMaxPasswordLength, '\0');
    section.insert(section.end(), access.begin(), access.end());
    // Nine fixed bytes that ReadFromFile skips from version 4.
    for (const uint8_t b : {1, 0, 1, 0, 0, 0, 0, 0, 0})
        section.push_back(b);
    section.push_back(static_cast<uint8_t>(m_clearOnPowerUp.size()));
    for (const auto& range : m_clearOnPowerUp) {
        section.push_back(range.memoryType);
        // Registers are stored zero-based and read back one-based: register 1 is stored as 0.
        AppendBigEndian16(section, static_cast<uint16_t>(range.firstRegister - 1));
        AppendBigEndian16(section, static_cast<uint16_t>(range.lastRegister - 1));
    }
    // Twelve zero bytes that ReadFromFile skips from version 6.
    section.insert(section.end(), 12, 0);
    section.push_back(m_bMapModbusInputCoils ? 1 : 0);
    section.push_back(m_bMapModbusInputRegisters ? 1 : 0);
    // The section length includes its own header bytes.
    section[0] = static_cast<uint8_t>(section.size() & 0xFF);
    section[1] = static_cast<uint8_t>(section.size() >> 8);
    image.insert(image.end(), section.begin(), section.end());

    // Section 3: the high-speed counter settings, so that they survive a save.
    std::vector<uint8_t> counters = {static_cast<uint8_t>(kLadHighSpeedSectionSize), 0, kLadHighSpeedSectionFormat,
                                     m_highSpeedCounters.count, m_highSpeedCounters.counter1Type,
                                     m_highSpeedCounters.counter2Type};
    // The length byte, a zero high byte, the format and three counter bytes come first; the 32-bit
    // values follow low byte first.
    PutLad32(counters, static_cast<uint32_t>(m_highSpeedCounters.setpointStart));
    PutLad32(counters, m_highSpeedCounters.outputEnables);
    for (const uint32_t map : m_highSpeedCounters.outputMaps)
        PutLad32(counters, map);
    image.insert(image.end(), counters.begin(), counters.end());

    // A count that does not fit its byte, or a file the reader would refuse,
    // is not written at all.
    if (m_pidLoops.size() > 255 || m_clearOnPowerUp.size() > 255 || image.size() > kFileBufferSize) {
        ShowLadAttrMessage("The PLC system attributes do not fit into the ladder system attribute file.\n"
                           "The file is not written.",
                           plat::MB_ICONSTOP);
        // On failure the image is emptied as well as false returned.
        image.clear();
        return false;
    }
    return true;
}

// Returns 1 on success and 0 on any structural failure. A failure before the module checks pass
// leaves everything unchanged. A later failure has already changed the model code, the memory
// image and the navigator IO entries, though no members.
int CLadSystemAttr::ReadFromFile(const std::vector<uint8_t>& image, const std::string& path)
{
    // A file of fewer than three bytes cannot hold the section 1 header.
    if (image.size() > kFileBufferSize || image.size() < 3)
        return 0;
    // Reading past the bytes present reads zeros, as from the zero-filled
    // buffer; the margin holds the fixed-size fields that follow the last count.
    std::vector<uint8_t> buffer = image;
    buffer.resize(kFileBufferSize + 64, 0);
    const size_t length = image.size();
    const size_t l1 = buffer[0] | (buffer[1] << 8);
    const uint8_t version = buffer[2];

    // The cipher length sits at byte 26, after 3 header bytes, 22 colours and the tag-name flag;
    // every file version is read at these fixed offsets.
    size_t at = 26;
    std::string protection;
    std::vector<uint8_t> keptCipher;
    // A section 1 with no more than its two trailing zero bytes left has no password field.
    if (l1 > at + 2) {
        const size_t n = buffer[at++];
        // A cipher that runs past section 1 rejects the file.
        if (at + n > l1)
            return 0;
        if (n > 0) {
            std::vector<uint8_t> plain;
            const std::string key = ProtectionKey();
            const int result = trellack::DecryptData(&buffer[at], static_cast<uint32_t>(n), key.c_str(),
                                                     trellack::kAlgorithmStream, plain);
            // Output that does not look like a password counts as the wrong key. The cipher is
            // then kept so the next save writes it back unchanged.
            if (result == trellack::ENC_OK && LadLooksLikePassword(plain)) {
                protection = plat::Cp1252ToUtf8(std::string(plain.begin(), plain.end()));
            } else {
                keptCipher.assign(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                  buffer.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
        }
        at += n;
    }
    uint8_t model = kDefaultPlcModelCode;
    // The model byte exists only when at least three bytes of section 1 remain. Stored 0 maps to
    // the default model code and 1 to a fixed other code; any other value is used as stored.
    if (l1 > at + 2) {
        const uint8_t stored = buffer[at++];
        model = stored == 0 ? kDefaultPlcModelCode : stored == 1 ? uint8_t{97} : stored;
    }
    // Skips the two trailing zero bytes of section 1.
    at += 2;
    // Section 2 needs its five header bytes inside the file.
    if (at + 5 > length)
        return 0;

    // Section 2, bounded by its length and by the file.
    const size_t sectionStart = at;
    const size_t l2 = buffer[at] | (buffer[at + 1] << 8);
    // A length field that reaches beyond the file is cut to the file's end.
    const size_t sectionEnd = std::min(sectionStart + l2, length);
    const uint8_t ioFormat = buffer[at + 2];
    const int32_t baseSize = buffer[at + 3];
    const size_t moduleCount = buffer[at + 4];
    at += 5;
    // Every fixed-size module record must fit inside section 2 before any is read.
    if (moduleCount > kMaxModuleCount || at + moduleCount * kRemoteIOModuleRecordSize > sectionEnd)
        return 0;

    // From here on, shared state changes (model code, memory image, navigator entries) even if a
    // later check fails.
    PlcModelCode() = model;
    LoadPlcMemoryImage(path);
    if (LadSystemAttrServices().clearNavigatorIOEntries)
        LadSystemAttrServices().clearNavigatorIOEntries();
    // Restarts instance numbering for the modules created below.
    RemoteIOModuleInstanceCounter() = 1;
    CLadRemoteIOModuleList modules;
    uint32_t position = static_cast<uint32_t>(at);
    for (size_t i = 0; i < moduleCount; ++i) {
        auto module = std::make_unique<CLadRemoteIOModule>();
        module->ReadRecord(buffer, position);
        // Parameter sets come back from the image just loaded, at each module's output start,
        // mirroring WriteToFile.
        if (module->HasParameterBlock() && module->m_nOutputStart > 0) {
            switch (module->GetTypeCode()) {
            case IO_MODULE_TYPE_THERMOCOUPLE:
                module->m_thermoParams.LoadFromMemory(module->m_nOutputStart);
                break;
            case IO_MODULE_TYPE_PWM:
                module->m_pwmParams.LoadFromMemory(module->m_nOutputStart);
                break;
            case IO_MODULE_TYPE_COUNTER:
                module->m_counterParams.Decode(module->m_nOutputStart);
                break;
            default:
                break;
            }
        }
        modules.push_back(std::move(module));
    }
    at = position;

    std::vector<CLadPID> loops;
    // Each file version appends one more group after the previous one's. Each version check below
    // reads or skips that group in the order WriteToFile writes them.
    if (version > 0) {
        if (at + 1 > sectionEnd)
            return 0;
        const size_t loopCount = buffer[at++];
        // A loop count above the maximum rejects the file.
        if (loopCount > kMaxPIDLoopCount)
            return 0;
        for (size_t i = 0; i < loopCount; ++i) {
            CLadPID loop;
            uint32_t loopAt = static_cast<uint32_t>(at);
            // Each loop is bounded by the section end, and one cut-short loop rejects the whole
            // file.
            if (!loop.Decode(buffer, loopAt, static_cast<uint32_t>(sectionEnd)))
                return 0;
            at = loopAt;
            loops.push_back(loop);
        }
    }
    std::array<uint8_t, 3> projectVersion = m_projectVersion;
    if (version > 1) {
        // Three version bytes and one unused byte.
        projectVersion = {buffer[at], buffer[at + 1], buffer[at + 2]};
        at += 4;
    }
    uint8_t accessRequired = m_bAccessPasswordRequired;
    std::string access = m_strAccessPassword;
    if (version > 2) {
        accessRequired = buffer[at] != 0 ? 1 : 0;
        const auto* first = &buffer[at + 1];
        // The password ends at the first zero or after 16 bytes.
        const auto* zero = std::find(first, first + kMaxPasswordLength, uint8_t{0});
        access = plat::Cp1252ToUtf8(std::string(first, zero));
        at += 1 + kMaxPasswordLength;
    }
    if (version > 3)
        at += 9;
    std::vector<CLadClearRange> ranges;
    if (version > 4) {
        size_t count = buffer[at++];
        // A count whose ranges would run past the file reads no ranges instead of failing.
        // Example: a count of 3 needs 15 bytes.
        if (at + 5 * count > length)
            count = 0;
        for (size_t i = 0; i < count; ++i, at += 5) {
            CLadClearRange range;
            range.memoryType = buffer[at];
            // Stored zero-based, so a stored 0 becomes register 1.
            range.firstRegister = static_cast<uint16_t>(((buffer[at + 1] << 8) | buffer[at + 2]) + 1);
            range.lastRegister = static_cast<uint16_t>(((buffer[at + 3] << 8) | buffer[at + 4]) + 1);
            ranges.push_back(range);
        }
    }
    if (version >= 6)
        at += 12;
    uint8_t coils = m_bMapModbusInputCoils;
    uint8_t registers = m_bMapModbusInputRegisters;
    if (version >= 7) {
        coils = buffer[at] != 0 ? 1 : 0;
        registers = buffer[at + 1] != 0 ? 1 : 0;
    }

    // Section 3, when the file carries it.
    const size_t countersAt = sectionStart + l2;
    // Section 3 starts right after section 2's stated length, not where parsing stopped. It is
    // read only from version 7, when all 46 bytes are present, its length field is at least 46 and
    // its format matches; otherwise the current counter settings stay.
    if (version >= 7 && countersAt + kLadHighSpeedSectionSize <= length &&
        static_cast<size_t>(buffer[countersAt] | (buffer[countersAt + 1] << 8)) >= kLadHighSpeedSectionSize &&
        buffer[countersAt + 2] == kLadHighSpeedSectionFormat) {
        CLadHighSpeedCounterSettings counters;
        counters.count = buffer[countersAt + 3];
        counters.counter1Type = buffer[countersAt + 4];
        counters.counter2Type = buffer[countersAt + 5];
        counters.setpointStart = static_cast<int32_t>(GetLad32(buffer, countersAt + 6));
        counters.outputEnables = GetLad32(buffer, countersAt + 10);
        for (size_t i = 0; i < counters.outputMaps.size(); ++i)
            counters.outputMaps[i] = GetLad32(buffer, countersAt + 14 + 4 * i);
        m_highSpeedCounters = counters;
    }

    // Members are replaced only now, all together.
    m_nFileFormatVersion = version;
    m_strProtectionPassword = protection;
    m_storedProtectionCipher = keptCipher;
    m_nIOSectionFormat = ioFormat;
    m_nBaseSizeIndex = baseSize;
    m_remoteIOModules = std::move(modules);
    m_pidLoops = std::move(loops);
    m_projectVersion = projectVersion;
    m_bAccessPasswordRequired = accessRequired;
    m_strAccessPassword = access;
    m_clearOnPowerUp = std::move(ranges);
    m_bMapModbusInputCoils = coils;
    m_bMapModbusInputRegisters = registers;
    // The warning comes after assignment so the kept cipher is already in place for the next save.
    if (!keptCipher.empty())
        ShowLadAttrMessage("The protection password of the project cannot be deciphered with the key of this "
                           "editor.\nIt is kept as stored, and the project stays protected.",
                           plat::MB_ICONWARNING);
    return 1;
}

// An empty path means the current project path. Writes device networks, then the attribute file
// (replaced atomically), then the memory image. A failure stops at that step and leaves earlier
// files written. The modified flag clears only when all three succeed.
int CLadSystemAttr::SaveFile(const std::string& path)
{
    const std::string projectPath = path.empty() ? g_strProjectPath : path;
    std::vector<uint8_t> image;
    if (!WriteToFile(image))
        return 0;
    std::string errorText;
    if (!SaveDeviceNetworks(projectPath, m_deviceNetworks[1], m_deviceNetworks[0], &errorText)) {
        ShowLadAttrMessage("Unable to write the device network file!\n" + errorText, plat::MB_ICONSTOP);
        return 0;
    }
    if (!plat::AtomicReplace(GetProjectFileName(projectPath, PFK_SYSTEM_ATTRIBUTES), image, &errorText)) {
        ShowLadAttrMessage("Unable to create ladder system attribute file!", plat::MB_ICONSTOP);
        return 0;
    }
    if (!SavePlcMemoryImage(projectPath, &errorText)) {
        ShowLadAttrMessage("Unable to write the PLC memory image file!\n" + errorText, plat::MB_ICONSTOP);
        return 0;
    }
    m_bModified = 0;
    return 1;
}

// Device networks load first. A missing attribute file is first created by SaveFile from the
// current state, then read back.
int CLadSystemAttr::LoadFile(const std::string& path)
{
    const std::string projectPath = path.empty() ? g_strProjectPath : path;
    LoadDeviceNetworks(projectPath, m_deviceNetworks[1], m_deviceNetworks[0]);
    const std::string fileName = GetProjectFileName(projectPath, PFK_SYSTEM_ATTRIBUTES);
    std::error_code error;
    if (!std::filesystem::exists(fileName, error) && SaveFile(projectPath) == 0)
        return 0;
    std::vector<uint8_t> image;
    // An empty file is treated as a failed read.
    if (!plat::ReadWholeFile(fileName, image) || image.empty())
        return 0;
    return ReadFromFile(image, projectPath);
}

// Marks the object modified. When online, it also saves to the project path with communication
// locked around the save.
void CLadSystemAttr::ApplyOnlineChange()
{
    m_bModified = 1;
    if (!LadIsOnline())
        return;
    const auto& services = LadSystemAttrServices();
    if (services.lockComm)
        services.lockComm();
    SaveFile(g_strProjectPath);
    if (services.unlockComm)
        services.unlockComm();
}

// Copies the whole object first and restores it when the sheet is missing or cancelled. A panel
// colour change marks the object modified and saves at once only when online.
bool CLadSystemAttr::EditOptions(const std::function<bool(CLadSystemAttr&)>& runSheet)
{
    const CLadSystemAttr kept(*this);
    if (!runSheet || !runSheet(*this)) {
        *this = kept;
        return false;
    }
    if (!PanelColorsEqual(kept)) {
        m_bModified = 1;
        if (LadIsOnline())
            SaveFile(g_strProjectPath);
    }
    return true;
}

// Only a changed counter setting goes through ApplyOnlineChange.
bool CLadSystemAttr::EditHighSpeedCounters(const std::function<bool(CLadSystemAttr&)>& runSheet)
{
    const CLadSystemAttr kept(*this);
    if (!runSheet || !runSheet(*this)) {
        *this = kept;
        return false;
    }
    if (!HighSpeedCountersEqual(kept))
        ApplyOnlineChange();
    return true;
}

// Built-in models only show their fixed layout and return false. When online, the sheet still runs
// after the notice.
bool CLadSystemAttr::EditIOConfiguration(const std::function<bool(CLadSystemAttr&)>& runSheet)
{
    if (IsBuiltInIOModel()) {
        ShowLadAttrMessage("I/O Configuration:\n\n" + GetBuiltInIOText(), plat::MB_ICONINFORMATION);
        return false;
    }
    if (LadIsOnline())
        ShowLadAttrMessage("I/O configuration can only be viewed in the online mode.\nAll modifications must be made offline.",
                           plat::MB_ICONINFORMATION);
    const CLadSystemAttr kept(*this);
    const int32_t keptBaseSize = m_nBaseSizeIndex;
    if (!runSheet || !runSheet(*this)) {
        // The page stores a base change at once; Cancel takes it back with the modules.
        *this = kept;
        m_nBaseSizeIndex = keptBaseSize;
        return false;
    }
    // A module or base size change goes through ApplyOnlineChange.
    if (!RemoteIOModulesEqual(kept) || m_nBaseSizeIndex != keptBaseSize)
        ApplyOnlineChange();
    return true;
}

// The dialog edits a copy, and the loops are replaced only when it confirms; the tag usage hook
// then runs. No modified flag is set here.
bool CLadSystemAttr::EditPIDLoops(const std::function<bool(std::vector<CLadPID>&)>& runDialog)
{
    std::vector<CLadPID> loops = m_pidLoops;
    if (!runDialog || !runDialog(loops))
        return false;
    m_pidLoops.clear();
    for (const auto& loop : loops)
        m_pidLoops.push_back(loop);
    if (LadSystemAttrServices().updatePidTagUsage)
        LadSystemAttrServices().updatePidTagUsage();
    return true;
}
