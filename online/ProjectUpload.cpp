// Reading the project a PLC holds back into component files with one base
// path, and the tag device adapter the comparisons read through.

#include "comm/CommInterface.h"

#include "app/ProjectFiles.h"
#include "comm/CommEnvironment.h"
#include "ladder/model/LadderScreen.h"
#include "online/CommTagDevice.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/TextProgressCtrl.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

#include <algorithm>
#include <cstdio>

namespace {

// Loader product value for which ReadDeviceNetwork reads only the Ethernet attributes.
constexpr int kUploadProductWithoutFieldbus = 52;

void UploadError(const std::string& text) { CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

// Big-endian; every caller checks that at + 1 lies inside the span.
uint16_t UploadGet16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::string UploadText(const char* format, auto... values)
{
    // Output longer than 255 characters is cut; snprintf always ends it with a zero.
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

/// The ".lsa" file from the attribute file the PLC keeps and its I/O
/// configuration block. The kept file already holds a configuration block
/// when the editor sent the whole file; the PLC's block takes its place, so
/// that reading back and downloading again does not grow the file.
std::vector<uint8_t> UploadAttributeFile(const std::vector<uint8_t>& kept, const std::vector<uint8_t>& ioConfiguration)
{
    std::vector<uint8_t> file = kept;
    if (kept.size() >= 2) {
        // Block lengths here are little-endian and include their own two bytes: kept 0A 00 ...
        // with 06 00 at offset 10 gives first 10, second 6, and the result kept[0,10) +
        // ioConfiguration + kept[16,end).
        const size_t first = kept[0] | size_t{kept[1]} << 8;
        // Both checks make sure the second length field and the whole second block lie inside
        // kept.
        if (first >= 2 && first + 2 <= kept.size()) {
            const size_t second = kept[first] | size_t{kept[first + 1]} << 8;
            if (second >= 2 && first + second <= kept.size()) {
                file.assign(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
                file.insert(file.end(), ioConfiguration.begin(), ioConfiguration.end());
                file.insert(file.end(), kept.begin() + static_cast<std::ptrdiff_t>(first + second), kept.end());
                return file;
            }
        }
    }
    // When the layout does not parse, kept shorter than 2 bytes included, the configuration is
    // appended after the whole kept file.
    file.insert(file.end(), ioConfiguration.begin(), ioConfiguration.end());
    return file;
}

/// A rung read back holds the code with its addresses resolved; compiled
/// against the tags read back it stores what the editor stores, so the
/// ladder file matches the one that was downloaded. A rung that does not
/// compile keeps what was read.
void TakeCompiledCode(const std::string& basePath, std::vector<std::unique_ptr<CLadderScreen>>& screens)
{
    // ReadNetworks runs after ReadProjectFiles has written the tag database under basePath, so
    // this list holds the tags read back.
    CProjectTagList readTags;
    // Only the open project's records concern the holders of tag pointers.
    readTags.Tags().SetBeforeDeleteHook({});
    // Without the tag file no rung is recompiled and the changed marks stay as they are.
    if (!ReadTagDatabaseFile(GetProjectFileName(basePath, PFK_TAG_DATABASE), readTags.Tags()))
        return;
    for (auto& screen : screens) {
        for (auto& rung : screen->m_rungs) {
            // Only a clone is compiled, so a rung whose compile fails keeps its read code
            // unchanged.
            std::unique_ptr<CRung> copy = rung->Clone(screen->m_nScreenNumber);
            copy->SetRowOwners();
            std::string pseudoCode;
            CCompileErrorList errors;
            if (copy->Compile(pseudoCode, errors))
                rung->m_code = copy->m_code;
            // Cleared whether or not the compile succeeded.
            rung->SetChanged(false);
        }
    }
}

// Lets the steps set a position when the connection has no progress control.
class UploadProgress {
public:
    explicit UploadProgress(CTextProgressCtrl* progress) : m_progress(progress) {}
    void Set(int position)
    {
        if (m_progress != nullptr)
            m_progress->SetPos(position);
    }

private:
    CTextProgressCtrl* m_progress;
};

}  // namespace

// ---------------------------------------------------------------- tag device adapter

bool CCommTagDevice::ReadTagValues(uint32_t wordCount, std::span<const uint8_t> request,
                                   std::array<uint8_t, kTagReplyBufferSize>& reply, uint32_t& replyLength)
{
    std::vector<uint8_t> values;
    // Each address in a request is 3 bytes (memory type, word high, word low), so wordCount 4
    // keeps at most 12 bytes.
    if (!m_comm.ReadTagValues(request.first(std::min<size_t>(request.size(), size_t{wordCount} * 3)), values))
        return false;
    // Reply bytes beyond the fixed buffer are dropped; replyLength reports what was kept.
    replyLength = static_cast<uint32_t>(std::min(values.size(), reply.size()));
    std::copy_n(values.begin(), replyLength, reply.begin());
    return true;
}

bool CCommTagDevice::WriteTagValues(uint32_t entryCount, std::span<const uint8_t> entries)
{
    // Write entries take 5 bytes each: entryCount 3 keeps at most 15 bytes.
    return m_comm.WriteTagValues(entries.first(std::min<size_t>(entries.size(), size_t{entryCount} * 5)));
}

bool CCommTagDevice::ForceTagValues(uint32_t count, std::span<const uint8_t> entries)
{
    // Force entries take 4 bytes each.
    return m_comm.ForceTagValues(entries.first(std::min<size_t>(entries.size(), size_t{count} * 4)));
}

bool CCommTagDevice::ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries)
{
    // Unlike the others, the span is passed whole together with the count.
    return m_comm.ReleaseForcedTags(count, entries);
}

// ---------------------------------------------------------------- reading the project

bool CCommInterface::LockPanel(const std::string& password, bool lock)
{
    // 17 bytes: byte 0 the lock flag, then the password, cut at 16 characters and zero-padded.
    std::vector<uint8_t> request(17, 0);
    request[0] = lock ? 1 : 0;
    std::copy_n(password.begin(), std::min<size_t>(password.size(), 16), request.begin() + 1);
    return RequestOnly(50, false, request);
}

bool CCommInterface::ReadProjectFromPlc(const std::string& basePath, CCommStatusWindow* statusWindow)
{
    // The status id must come first: the device check and the lock byte below read the record it
    // fills.
    if (!ReadPlcStatusId(statusWindow)) {
        UploadError("Error reading status ID!");
        return false;
    }
    if (!ValidateConnectedPlcDevice(statusWindow))
        return false;
    const StatusIdRecord& status = ProgramStatusIdRecord();
    std::optional<std::string> password;
    // A nonzero byte 31 marks a locked PLC; Cancel or a refused unlock ends the read with false
    // and no message here.
    if (status.bytes[31] != 0) {
        const auto& ask = ProjectTransferServices().askUnlockPassword;
        password = ask ? ask() : std::nullopt;
        if (!password || !LockPanel(*password, false))
            return false;
    }
    const bool read = ReadProjectFiles(basePath, statusWindow);
    // The PLC is locked again with the same password whether or not the read succeeded; a failed
    // relock is ignored.
    if (password)
        (void)LockPanel(*password, true);
    UploadProgress(m_pProgressCtrl).Set(100);
    return read;
}

bool CCommInterface::ReadProjectFiles(const std::string& basePath, CCommStatusWindow* statusWindow)
{
    // Order matters: the I/O configuration is needed by the attribute file and the counter
    // registers, the tag file must be written before ReadNetworks recompiles rungs against it, and
    // the comparisons at the end read the tag file and the memory image written earlier.
    UploadProgress progress(m_pProgressCtrl);
    SetStatusText(statusWindow, "Reading the I/O Configuration Data");
    progress.Set(0);
    std::vector<uint8_t> ioConfiguration;
    if (!ReadIoConfiguration(ioConfiguration))
        return false;
    progress.Set(100);
    SetStatusText(statusWindow, "Reading the Tag Database");
    progress.Set(0);
    std::vector<uint8_t> ptd, lsa, atr;
    if (!ReadProjectDataFiles(ptd, lsa, atr))
        return false;
    progress.Set(100);
    const std::pair<int32_t, std::vector<uint8_t>> files[] = {
        {PFK_TAG_DATABASE, ptd}, {PFK_TEMP_DRIVER_ATTRIBUTES, atr},
        {PFK_SYSTEM_ATTRIBUTES, UploadAttributeFile(lsa, ioConfiguration)}};
    for (const auto& [kind, bytes] : files) {
        // Stops at the first failed write; files already replaced stay replaced.
        if (!plat::AtomicReplace(GetProjectFileName(basePath, kind), bytes)) {
            UploadError(kind == PFK_TAG_DATABASE         ? "Problem Writing to Tag Database File!"
                        : kind == PFK_SYSTEM_ATTRIBUTES ? "Problem Writing to Ladder System Attribute File!"
                                                        : "Problem Writing to Attribute File!");
            return false;
        }
    }
    SetStatusText(statusWindow, "Reading the ladder screens");
    if (!ReadNetworks(basePath, statusWindow)) {
        UploadError("Error reading ladder screens!");
        return false;
    }
    const StatusIdRecord& status = ProgramStatusIdRecord();
    // The results of the message database, register and device-network reads are not checked; the
    // read continues after any of them fails.
    if (GetPanel().IsPLCDeviceSupportsMessages(status.DeviceType())) {
        SetStatusText(statusWindow, "Reading Message Database");
        (void)ReadMessageDatabase(GetProjectFileName(basePath, PFK_MESSAGE_DATABASE));
    }
    (void)ReadRegistersFromPlc(basePath, ioConfiguration);
    if (GetPanel().IsNormalPLCDevice(status.DeviceType())) {
        SetStatusText(statusWindow, "Reading DeviceNet/Profibus Related Information");
        (void)ReadDeviceNetwork(basePath);
    }
    static constexpr std::pair<const char*, const char*> kFeatureTexts[kNetworkFeatureCount] = {
        {"Reading MQTT Setup", "Error reading MQTT Setup!"},
        {"Reading EtherNet/IP Setup", "Error reading EtherNet/IP Setup!"},
        {"Reading Sparkplug Configuration", "Error reading Sparkplug Configuration!"},
        {"Reading MQTT Broker Certificates", "Error reading MQTT Broker Certificates!"}};
    const auto& services = ProjectTransferServices();
    // Features run in enum order; an owner without a reader is skipped and the first failing
    // reader ends the read with its error text.
    for (int feature = 0; feature < kNetworkFeatureCount; ++feature) {
        SetStatusText(statusWindow, kFeatureTexts[feature].first);
        const auto& read = services.features[static_cast<size_t>(feature)].read;
        if (read && !read(*this, basePath)) {
            UploadError(kFeatureTexts[feature].second);
            return false;
        }
    }
    (void)ReadSignature(PlcProjectSignature());
    // In view mode 1, reading for going online, the comparisons and the sync are skipped.
    const int onlineState = services.editorOnlineState ? services.editorOnlineState() : EditorViewMode();
    if (onlineState != 1) {
        SetStatusText(statusWindow, "Checking for changes in tag initial values");
        const bool tagsChanged = CompareTagInitialValuesWithPlc(basePath);
        SetStatusText(statusWindow, "Checking for changes in config settings");
        const bool configurationChanged = CompareConfigurationWithPlc(basePath);
        // The sync's result becomes the read's result; without changes the read succeeds as is.
        if (tagsChanged || configurationChanged) {
            SetStatusText(statusWindow, "Synchronizing initial values with current values");
            return SendInitialValueSync(configurationChanged, tagsChanged);
        }
    }
    return true;
}

bool CCommInterface::ReadNetworks(const std::string& basePath, CCommStatusWindow* statusWindow)
{
    SetStatusText(statusWindow, "Retrieving number of networks... ");
    std::vector<uint8_t> counts;
    // Counts reply: bytes 0-1 hold the network count, bytes 2k+1 and 2k+2 the rung count of
    // network k; network 1 needs at least 5 bytes.
    if (!ReadNetworkCounts(counts) || counts.size() < 2)
        return false;
    const int networks = UploadGet16(counts, 0);
    CTextProgressCtrl* progress = m_pProgressCtrl;
    // The member stays null until the loop ends, so calls made in the loop find no progress
    // control; the bar steps once per network instead. No return lies between here and the
    // restore.
    m_pProgressCtrl = nullptr;
    if (progress != nullptr) {
        // At least 1, so zero networks still give a usable range.
        progress->SetRange(0, std::max(networks, 1));
        progress->SetPos(0);
        progress->SetStep(1);
    }
    std::vector<std::unique_ptr<CLadderScreen>> screens;
    bool read = true;
    for (int k = 1; k <= networks && read; ++k) {
        SetStatusText(statusWindow, UploadText("Reading Network Header %d / %d...", k, networks));
        std::vector<uint8_t> header;
        auto screen = std::make_unique<CLadderScreen>();
        read = ReadNetworkHeader(static_cast<uint16_t>(k), header) &&
               screen->DecodeHeaderFromPlc(header, static_cast<uint8_t>(k));
        if (!read)
            break;
        SetStatusText(statusWindow, UploadText("Reading number of rungs in Network %d / %d...", k, networks));
        // The counts are read again for each network before its rungs.
        read = ReadNetworkCounts(counts) && counts.size() >= size_t(2 * k + 3);
        if (!read)
            break;
        const int rungs = UploadGet16(counts, static_cast<size_t>(2 * k + 1));
        // Row starts at 0 for each screen and goes to every rung added to it.
        int32_t row = 0;
        for (int j = 1; j <= rungs && read; ++j) {
            SetStatusText(statusWindow, UploadText("Reading : Network  %d / %d  - Rung %d / %d ...", k, networks, j,
                                                   rungs));
            std::vector<uint8_t> image;
            read = ReadRung(static_cast<uint16_t>(k), static_cast<uint16_t>(j), image) &&
                   screen->AddRungFromPlcImage(image, j, row);
        }
        // A screen is kept even after a failed rung, but the loop then ends and nothing is
        // written.
        screens.push_back(std::move(screen));
        if (progress != nullptr)
            progress->StepIt();
    }
    m_pProgressCtrl = progress;
    if (!read)
        return false;
    TakeCompiledCode(basePath, screens);
    plat::MemoryFile file;
    // Any record that fails to serialise ends with false before the ladder file is replaced.
    for (auto& screen : screens)
        if (!screen->WriteRecord(file))
            return false;
    return plat::AtomicReplace(GetProjectFileName(basePath, PFK_LADDER), file.Bytes());
}

bool CCommInterface::ReadRegistersFromPlc(const std::string& basePath, std::span<const uint8_t> ioConfiguration)
{
    if (!PlcMemoryImage().IsAllocated())
        AllocPlcMemoryImage();
    // Cleared first, so memory the PLC does not send stays zero in the saved image.
    ClearPlcMemoryImage(false);
    SetStatusText(m_pStatusWindow, "Reading 'OR' Registers");
    UploadProgress progress(m_pProgressCtrl);
    progress.Set(0);
    std::vector<uint8_t> image;
    if (!ReadMemoryTypeImage(PLC_MEMORY_OR, GetPlcMemoryTypeByteSize(PLC_MEMORY_OR), image))
        return false;
    // Each big-endian word goes to its own byte offset: 00 05 12 34 stores 5 at offset 0 and
    // 0x1234 at offset 2; an odd last byte is ignored.
    for (size_t at = 0; at + 1 < image.size(); at += 2)
        SetPlcMemoryValue(UploadGet16(image, at), static_cast<uint32_t>(at), UNSIGNED_INT_16, PLC_MEMORY_OR);
    progress.Set(100);
    if (m_pProgressCtrl != nullptr)
        m_pProgressCtrl->SetPercentageComplete("100%");
    // Counters are added to the same image before it is saved; a failure there saves nothing.
    if (!ReadCounterRegisters(ioConfiguration))
        return false;
    std::string error;
    if (!SavePlcMemoryImage(basePath, &error)) {
        UploadError(error);
        return false;
    }
    return true;
}

bool CCommInterface::ReadCounterRegisters(std::span<const uint8_t> ioConfiguration)
{
    // Byte 4 counts 11-byte entries from byte 5; then the counter-module count and entries.
    if (ioConfiguration.size() < 5)
        return true;
    // Byte 4 = 2 puts the counter-module count at byte 27; no room for it means no counter
    // modules.
    size_t at = 5 + size_t{ioConfiguration[4]} * 11;
    if (at >= ioConfiguration.size())
        return true;
    const size_t counters = ioConfiguration[at++];
    struct Set {
        uint8_t type;
        uint16_t start;
        size_t count;
    };
    std::vector<Set> sets;
    for (size_t i = 0; i < counters; ++i) {
        if (at >= ioConfiguration.size())
            return false;
        // Type byte 1 or 2 gives a 28-byte entry with 6 discrete and 15 word values, any other a
        // 22-byte entry with 3 and 11; a cut entry ends with false.
        const bool wide = ioConfiguration[at] == 1 || ioConfiguration[at] == 2;
        const size_t length = wide ? 28 : 22;
        if (at + length > ioConfiguration.size())
            return false;
        const auto entry = ioConfiguration.subspan(at, length);
        // Each module adds two sets: the discrete one from bytes 14-16 (type, start) and the word
        // one from bytes 19-21.
        sets.push_back({entry[14], UploadGet16(entry, 15), wide ? size_t{6} : size_t{3}});
        sets.push_back({entry[19], UploadGet16(entry, 20), wide ? size_t{15} : size_t{11}});
        at += length;
    }
    // One request per module covers both its sets, 3 address bytes per value: a 22-byte entry asks
    // for 14 values in 42 bytes.
    for (size_t i = 0; i + 1 < sets.size(); i += 2) {
        std::vector<uint8_t> addresses;
        for (size_t s = i; s < i + 2; ++s)
            for (size_t k = 0; k < sets[s].count; ++k) {
                const auto word = static_cast<uint16_t>(sets[s].start + k);
                addresses.insert(addresses.end(),
                                 {sets[s].type, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
            }
        std::vector<uint8_t> values;
        if (!ReadTagValues(addresses, values))
            return false;
        size_t v = 0;
        // The reply holds one byte per discrete value, then two big-endian bytes per word; each
        // lands at byte offset 2 × (start + k), and a short reply leaves the rest unset.
        for (size_t k = 0; k < sets[i].count && v < values.size(); ++k, ++v)
            SetPlcMemoryValue(values[v], static_cast<uint32_t>(2 * (sets[i].start + k)), DISCRETE, sets[i].type);
        for (size_t k = 0; k < sets[i + 1].count && v + 1 < values.size(); ++k, v += 2)
            SetPlcMemoryValue(UploadGet16(values, v), static_cast<uint32_t>(2 * (sets[i + 1].start + k)),
                              UNSIGNED_INT_16, sets[i + 1].type);
    }
    return true;
}

bool CCommInterface::ReadDeviceNetwork(const std::string& basePath)
{
    std::vector<uint8_t> ethernet, deviceNet, profibus, deviceNetMap, profibusMap;
    if (!ReadNetworkAttributes(DEVICE_NETWORK_ETHERNET, ethernet))
        return false;
    // For the product without fieldbus only the Ethernet block is read; the empty fieldbus answers
    // then give the default block and an empty map.
    if (GetProgramLoader().GetPL() != kUploadProductWithoutFieldbus &&
        !(ReadNetworkAttributes(DEVICE_NETWORK_DEVICENET, deviceNet) &&
          ReadNetworkAttributes(DEVICE_NETWORK_PROFIBUS, profibus) &&
          ReadNetworkMapEntries(DEVICE_NETWORK_DEVICENET, deviceNetMap) &&
          ReadNetworkMapEntries(DEVICE_NETWORK_PROFIBUS, profibusMap)))
        return false;
    if (!WriteDeviceNetworkFileFromPlc(basePath, ethernet, deviceNet, profibus, deviceNetMap, profibusMap)) {
        UploadError("Problem Writing to Device Network File!");
        return false;
    }
    return true;
}

bool CCommInterface::CompareTagInitialValuesWithPlc(const std::string& basePath)
{
    // Uses the tag file written under basePath earlier in this read.
    const std::string path = GetProjectFileName(basePath, PFK_TAG_DATABASE);
    CTagListArray tags;
    if (!ReadTagDatabaseFile(path, tags))
        return false;
    std::vector<CTagList*> compared;
    // Only tags with an initial value, and no strings, are compared; none gives false.
    for (CTagList* tag : tags)
        if (tag->m_bHasInitialValue && tag->m_nDataType != ASCII_STRING)
            compared.push_back(tag);
    if (compared.empty())
        return false;
    CCommTagDevice device(*this);
    // ReadTagValuesInBatches reaches the PLC through the CCommTagDevice adapter above.
    if (!ReadTagValuesInBatches(&device, compared))
        return false;
    const bool differ = std::any_of(compared.begin(), compared.end(), [](const CTagList* tag) {
        return tag->GetOnlineSnapshot().value != tag->m_initialValue;
    });
    if (!differ)
        return false;
    // Returns true only when values differ, the user answers Yes and the rewritten tag file is
    // saved; true makes ReadProjectFiles send the sync.
    if (CommMessageBox("Differences have been detected between your tag initial values and current values.\nDo you "
                       "want to replace the original tag initial values with current values?",
                       plat::MB_YESNO | plat::MB_ICONINFORMATION) != plat::IDYES)
        return false;
    for (CTagList* tag : compared)
        tag->m_initialValue = tag->GetOnlineSnapshot().value;
    return WriteTagDatabaseFile(path, tags);
}

namespace {

/// Calls each(type, byte offset, value) for every value of a configuration
/// record (count, memory type, start word, the values), within its bytes.
template <typename Each>
void ForEachConfigRecordValue(const std::vector<uint8_t>& record, Each&& each)
{
    // Shorter than the 5-byte header: no values. Record 00 02 07 00 0A 00 01 00 02 gives type 7,
    // value 1 at byte offset 20 and 2 at 22; values past the record's end are skipped.
    if (record.size() < 5)
        return;
    const size_t count = UploadGet16(record, 0);
    const uint8_t type = record[2];
    const size_t start = UploadGet16(record, 3);
    for (size_t i = 0; i < count && 5 + 2 * i + 1 < record.size(); ++i)
        each(type, static_cast<uint32_t>(2 * (start + i)), static_cast<int32_t>(UploadGet16(record, 5 + 2 * i)));
}

}  // namespace

bool ConfigRecordsDifferFromImage(const std::vector<std::vector<uint8_t>>& records)
{
    // Every value is checked against the memory image ReadRegistersFromPlc filled earlier in the
    // read; one difference makes the result true.
    bool differ = false;
    for (const auto& record : records)
        ForEachConfigRecordValue(record, [&differ](uint8_t type, uint32_t offset, int32_t value) {
            int32_t stored = 0;
            GetPlcMemoryValue(&stored, offset, UNSIGNED_INT_16, type);
            differ = differ || stored != value;
        });
    return differ;
}

bool CCommInterface::CompareConfigurationWithPlc(const std::string& basePath)
{
    std::vector<std::vector<uint8_t>> records;
    // A failed read counts as no change.
    if (!ReadConfigurationSettings(records))
        return false;
    if (!ConfigRecordsDifferFromImage(records))
        return false;
    // Yes returns true, which makes ReadProjectFiles sync with the configuration flag set; any
    // other answer writes the records' values into the memory image, saves it without checking the
    // result and returns false.
    if (CommMessageBox("Differences have been detected between your original configuration values and current "
                       "values.\nDo you want to replace the original configuration values with current values?",
                       plat::MB_YESNO | plat::MB_ICONINFORMATION) == plat::IDYES)
        return true;
    for (const auto& record : records)
        ForEachConfigRecordValue(record, [](uint8_t type, uint32_t offset, int32_t value) {
            SetPlcMemoryValue(value, offset, UNSIGNED_INT_16, type);
        });
    (void)SavePlcMemoryImage(basePath);
    return false;
}
