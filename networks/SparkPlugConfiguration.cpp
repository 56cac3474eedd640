/*
 * Holds the project's Sparkplug configuration and moves it between memory, the project's component
 * file and the device. FileBytes lays the whole configuration out in the device format, and
 * WriteFile stores that with an atomic replace. ReadFile and ReadBytes parse the same layout back,
 * then ConvertRootTopic gives the topic tree a single root named after the device ID.
 * RunSetupSheet runs the registered editor on a copy and, on OK, swaps the published-tag
 * references from the old list to the new one. The address bytes of each published tag are rebuilt
 * from the project's tag list at every write.
 */
#include "networks/SparkPlugConfiguration.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "ladder/model/DrawObjLad.h"
#include "networks/EipConfiguration.h"
#include "networks/SetupFiles.h"
#include "networks/SparkPlugPayload.h"
#include "plclib/Strivel.h"
#include "platform/base/File.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

CSparkPlugConfiguration theSparkPlugConfiguration;

namespace {

// A function-local static, so the slot is built on first use whatever order the globals are
// initialized in.
SparkPlugSetupEditor& SparkPlugSetupEditorSlot()
{
    static SparkPlugSetupEditor editor;
    return editor;
}

// The file's texts end with a zero in their last byte, whatever was stored there.
bool SparkPlugReadText(plat::ByteStream& file, std::string& text, size_t width)
{
    // Reads the full width so that the next field starts at the right offset, even though the last
    // byte is ignored.
    std::vector<uint8_t> field(width, 0);
    if (!file.Read(field.data(), field.size()))
        return false;
    text = MqttTextOf(field.data(), width - 1);
    return true;
}

// The bytes 2 to 9 of a published-tag record: how the PLC addresses the tag.
std::array<uint8_t, 8> SparkPlugTagAddressBytes(uint32_t tagId)
{
    std::array<uint8_t, 8> bytes{};
    std::array<uint8_t, 4> address{};
    if (!EipTagAddress(tagId, address))
        return bytes;
    const CTagList* tag = GetProjectTagList().FindById(tagId);
    std::copy(address.begin(), address.end(), bytes.begin());
    bytes[4] = tag->m_nDataType;
    const uint32_t words = (tag->GetByteSize() + 1) / 2;
    bytes[6] = static_cast<uint8_t>(words >> 8);
    bytes[7] = static_cast<uint8_t>(words);
    return bytes;
}

// A temporary file removed when it goes out of scope.
struct SparkPlugTemporaryFile {
    SparkPlugTemporaryFile() = default;
    // Removes each path recorded, using the error_code overload so that a missing file neither
    // throws nor stops the loop.
    ~SparkPlugTemporaryFile()
    {
        std::error_code error;
        for (const std::string& path : paths)
            if (!path.empty())
                std::filesystem::remove(path, error);
    }
    SparkPlugTemporaryFile(const SparkPlugTemporaryFile&) = delete;
    SparkPlugTemporaryFile& operator=(const SparkPlugTemporaryFile&) = delete;
    std::vector<std::string> paths;
};

}  // namespace

void SparkPlugNodeSettings::SetDefaults()
{
    publishUsbHostTags = 0;
    publishCpuCardTags = 0;
    groupId = "Group ID";
    nodeId = "Node ID";
    deviceId = "Device ID";
    primaryHostId.clear();
}

void CSparkPlugConfiguration::Reset()
{
    nodeSettings.SetDefaults();
    generalBroker = MqttBrokerSettings{};
    brokers.clear();
    topics.clear();
    publishTags.clear();
}

// An empty base path means the open project's path.
std::string CSparkPlugConfiguration::GetFilePath(const std::string& basePath)
{
    return GetProjectFileName(basePath.empty() ? g_strProjectPath : basePath, PFK_SPARKPLUG);
}

bool CSparkPlugConfiguration::WritePublishTag(plat::ByteStream& file, const SparkPlugPublishTag& tag)
{
    std::array<uint8_t, 8> address = SparkPlugTagAddressBytes(tag.tagId);
    // Kept for a tag that no longer exists too, so that a save loses nothing.
    address[5] = tag.flags;
    // The record is 2 + 8 + 64 + 2 = 76 bytes, matching kPublishTagRecordSize.
    return MqttWriteNumber(file, tag.topicId) && file.Write(address.data(), address.size()) &&
           MqttWriteText(file, tag.metricName, SparkPlugPublishTag::kMetricNameSize) &&
           MqttWriteNumber(file, tag.tagId);
}

bool CSparkPlugConfiguration::ReadPublishTag(plat::ByteStream& file, SparkPlugPublishTag& tag)
{
    // Cleared first, so a record that ends early leaves no values from an earlier call.
    tag = SparkPlugPublishTag{};
    std::array<uint8_t, 8> address{};
    if (!MqttReadNumber(file, tag.topicId) || !file.Read(address.data(), address.size()) ||
        !SparkPlugReadText(file, tag.metricName, SparkPlugPublishTag::kMetricNameSize) ||
        !MqttReadNumber(file, tag.tagId))
        return false;
    // The address bytes are derived from the tag again at every write.
    tag.flags = address[5];
    return true;
}

std::vector<uint8_t> CSparkPlugConfiguration::FileBytes() const
{
    plat::MemoryFile file;
    const SparkPlugNodeSettings& node = nodeSettings;
    const std::array<uint8_t, 10> zeros{};
    // Laid out as 10 zeros plus nine numbers and three 32-byte IDs plus the 64-byte primary host
    // ID: 10 + 2 + 2 + 2 + 96 + 64 + 2 + 2 + 2 = 182 bytes, followed by the general broker. The
    // broker count includes the general broker, so two listed brokers are written as 3.
    bool written = file.Write(zeros.data(), zeros.size()) &&
                   MqttWriteNumber(file, static_cast<uint32_t>(brokers.size() + 1)) &&
                   MqttWriteNumber(file, node.publishUsbHostTags) && MqttWriteNumber(file, node.publishCpuCardTags) &&
                   MqttWriteText(file, node.groupId, SparkPlugNodeSettings::kIdSize) &&
                   MqttWriteText(file, node.nodeId, SparkPlugNodeSettings::kIdSize) &&
                   MqttWriteText(file, node.deviceId, SparkPlugNodeSettings::kIdSize) &&
                   MqttWriteText(file, node.primaryHostId, SparkPlugNodeSettings::kPrimaryHostIdSize) &&
                   MqttWriteNumber(file, static_cast<uint32_t>(topics.size())) &&
                   MqttWriteNumber(file, static_cast<uint32_t>(publishTags.size())) && MqttWriteNumber(file, 0) &&
                   WriteBrokerSettings(file, generalBroker);
    for (const MqttBrokerSettings& broker : brokers) {
        // The node has one client ID: the general one, whatever the entry holds.
        MqttBrokerSettings copy = broker;
        copy.clientId = generalBroker.clientId;
        written = written && WriteBrokerSettings(file, copy);
    }
    for (const SparkPlugTopic& topic : topics)
        written = written && MqttWriteNumber(file, topic.parentTopicId) && MqttWriteNumber(file, topic.topicId) &&
                  MqttWriteText(file, topic.name, SparkPlugTopic::kNameSize);
    for (const SparkPlugPublishTag& tag : publishTags)
        written = written && WritePublishTag(file, tag);
    // A memory buffer takes every write.
    (void)written;
    return file.TakeBytes();
}

bool CSparkPlugConfiguration::WriteFile(const std::string& basePath, std::string* errorText) const
{
    // The bytes are built in memory first, so a failed replace leaves the old file whole.
    return plat::AtomicReplace(GetFilePath(basePath), FileBytes(), errorText);
}

bool CSparkPlugConfiguration::ReadBytes(const std::vector<uint8_t>& bytes, std::string* errorText)
{
    // Reset first, so a failed read returns the defaults plus whatever records were read before
    // the failure.
    Reset();
    const auto fail = [&](const std::string& what) {
        if (errorText != nullptr)
            *errorText = "The Sparkplug settings file " + what + " (" + std::to_string(bytes.size()) + " bytes).";
        return false;
    };
    plat::MemoryFile file(bytes);
    std::array<uint8_t, 10> zeros{};
    uint32_t brokerCount = 0;
    if (!file.Read(zeros.data(), zeros.size()) || !MqttReadNumber(file, brokerCount))
        return fail("ends before its header");
    // A count of 0 is refused because the general broker record is always present.
    if (brokerCount == 0)
        return fail("holds no broker record");
    uint32_t usb = 0, cpu = 0, topicCount = 0, tagCount = 0, reserved = 0;
    SparkPlugNodeSettings node;
    if (!MqttReadNumber(file, usb) || !MqttReadNumber(file, cpu) ||
        !SparkPlugReadText(file, node.groupId, SparkPlugNodeSettings::kIdSize) ||
        !SparkPlugReadText(file, node.nodeId, SparkPlugNodeSettings::kIdSize) ||
        !SparkPlugReadText(file, node.deviceId, SparkPlugNodeSettings::kIdSize) ||
        !SparkPlugReadText(file, node.primaryHostId, SparkPlugNodeSettings::kPrimaryHostIdSize) ||
        !MqttReadNumber(file, topicCount) || !MqttReadNumber(file, tagCount) || !MqttReadNumber(file, reserved))
        return fail("ends before its header");
    // Any nonzero switch value becomes 1.
    node.publishUsbHostTags = usb > 0 ? 1 : 0;
    node.publishCpuCardTags = cpu > 0 ? 1 : 0;
    // Stored before the broker records are read, so a file damaged later still keeps its node
    // identity.
    nodeSettings = node;
    if (!ReadBrokerSettings(file, generalBroker))
        return fail("ends before its broker records");
    // Starts at 1 because the first counted record is the general broker, which was already read.
    for (uint32_t i = 1; i < brokerCount; ++i) {
        MqttBrokerSettings broker;
        if (!ReadBrokerSettings(file, broker))
            return fail("ends before its broker records");
        brokers.push_back(std::move(broker));
    }
    for (uint32_t i = 0; i < topicCount; ++i) {
        SparkPlugTopic topic;
        if (!MqttReadNumber(file, topic.parentTopicId) || !MqttReadNumber(file, topic.topicId) ||
            !SparkPlugReadText(file, topic.name, SparkPlugTopic::kNameSize))
            return fail("ends before its topic records");
        topics.push_back(std::move(topic));
    }
    for (uint32_t i = 0; i < tagCount; ++i) {
        SparkPlugPublishTag tag;
        if (!ReadPublishTag(file, tag))
            return fail("ends before its published-tag records");
        publishTags.push_back(std::move(tag));
    }
    // Runs only after a complete read; a damaged file returns earlier with its topics unconverted.
    ConvertRootTopic();
    return true;
}

void CSparkPlugConfiguration::ConvertRootTopic()
{
    // Counting stops at three; only whether there is exactly one root matters.
    int roots = 0;
    const SparkPlugTopic* root = nullptr;
    for (const SparkPlugTopic& topic : topics) {
        if (topic.parentTopicId != 0)
            continue;
        root = &topic;
        if (++roots == 3)
            break;
    }
    if (roots == 1 && root->name == nodeSettings.deviceId)
        return;
    // Files of the older layout: their top-level topics go under a new root.
    for (SparkPlugTopic& topic : topics) {
        ++topic.topicId;
        ++topic.parentTopicId;
    }
    for (SparkPlugPublishTag& tag : publishTags)
        ++tag.topicId;
    topics.insert(topics.begin(), SparkPlugTopic{1, 0, nodeSettings.deviceId});
}

bool CSparkPlugConfiguration::ReadFile(std::string* errorText)
{
    // Reset first, so a project without the file keeps the defaults while the call returns false.
    Reset();
    std::vector<uint8_t> bytes;
    return ReadSetupFile(GetFilePath(), bytes, errorText) && ReadBytes(bytes, errorText);
}

bool CSparkPlugConfiguration::SendToDevice(CCommInterface& comm)
{
    // Sends the file as last saved on disk, not the configuration held in memory.
    return SendToDevice(*MakePlcDeviceFiles(comm));
}

bool CSparkPlugConfiguration::SendToDevice(IEipDeviceFiles& device)
{
    return device.SelectDrive('R') && device.CopyFileToDevice(kDeviceFileName, GetFilePath());
}

bool CSparkPlugConfiguration::ReadFromDevice(IEipDeviceFiles& device, const std::string& basePath)
{
    if (!device.SelectDrive('R'))
        return false;
    // If the copy fails, the fallback writes a default configuration to the same path; its error
    // text is not passed on.
    if (device.CopyFileFromDevice(kDeviceFileName, GetFilePath(basePath)))
        return true;
    // A device without Sparkplug settings: the project gets the defaults.
    return CSparkPlugConfiguration().WriteFile(basePath);
}

bool CSparkPlugConfiguration::RunSetupSheet()
{
    if (!SparkPlugSetupEditorSlot())
        return false;
    // The editor works on a copy, so a cancelled sheet changes nothing.
    CSparkPlugConfiguration workingCopy = *this;
    if (!SparkPlugSetupEditorSlot()(workingCopy))
        return false;
    // The old list's tag uses are released while its IDs are still present. The new list's
    // references are added only after the assignment, and the usage index is refreshed last from
    // the result.
    ReleaseTagUses();
    *this = std::move(workingCopy);
    AddTagReferences();
    GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_SPARKPLUG);
    return true;
}

bool CSparkPlugConfiguration::CheckPayloadSize() const
{
    if (brokers.empty())
        return true;
    SparkPlugTemporaryFile temporary;
    const std::string name = CStrivel().GetTemporaryFileName("spk");
    // No temporary name means no check, and the configuration is taken as fitting.
    if (name.empty())
        return true;
    // Both the temporary name and the component path derived from it are recorded, so the
    // destructor removes whichever exists.
    temporary.paths.push_back(name);
    const std::string path = GetFilePath(name);
    temporary.paths.push_back(path);
    std::error_code error;
    std::filesystem::rename(name, path, error);
    // Starts at nonzero, so a failed write is reported like an oversized payload; only a check
    // result of 0 counts as fitting.
    int result = 1;
    if (WriteFile(name))
        result = check_sparkplug_payload(path.c_str());
    if (result == 0)
        return true;
    theApp().AppMessageBox("SparkPlug payload buffer limit exceeded!\nRemove some published tag or topics and try.",
                           plat::MB_OK);
    return false;
}

void CSparkPlugConfiguration::AddTagUsageEntries(CTagUsageList& entries) const
{
    // Used only as the maker of cross-reference entries, each labelled "Sparkplug" and "Publish
    // Tag".
    const CDrawObjLad entryMaker;
    for (const SparkPlugPublishTag& tag : publishTags)
        entryMaker.AddTagCrossRefEntry(entries, tag.tagId, "Sparkplug", "Publish Tag");
}

void CSparkPlugConfiguration::RemapTagIds()
{
    for (SparkPlugPublishTag& tag : publishTags)
        RemapTagId(tag.tagId, false);
}

void CSparkPlugConfiguration::ReleaseTagUses() const
{
    CTagDialogUtilities access;
    for (const SparkPlugPublishTag& tag : publishTags)
        access.ReleaseTag(tag.tagId, false);
}

void CSparkPlugConfiguration::AddTagReferences()
{
    CTagDialogUtilities access;
    for (SparkPlugPublishTag& tag : publishTags)
        access.AddTagReferenceOnLoad(&tag.tagId, 1, false, false);
}

SparkPlugSetupEditor SetSparkPlugSetupEditor(SparkPlugSetupEditor editor)
{
    // Returns the editor that was registered before, or an empty one.
    return std::exchange(SparkPlugSetupEditorSlot(), std::move(editor));
}
