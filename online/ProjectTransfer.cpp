/*
 * Keeps the state the transfer code shares, each as a function-local static: the registered
 * services table, whose attributes and open-document members fall back to built-in defaults when
 * empty, the editor view mode, the last PLC project signature and the online-edit marks. Around
 * it, the code clears the editors' change marks, checks the connected device, rebuilds the memory
 * image from tag initial values, reads and writes the three length-prefixed blocks of the
 * device-network file, and turns edit states and marks into a download decision.
 */
#include "online/ProjectTransfer.h"

#include "app/Globals.h"
#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "app/ProjectFiles.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/model/LadderScreen.h"
#include "platform/base/File.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

#include <algorithm>

namespace {

CProjectTransferServices& TransferServicesStore()
{
    static CProjectTransferServices services;
    return services;
}

uint16_t TransferGet16(const std::vector<uint8_t>& bytes, size_t at)
{
    // Big-endian: bytes 0x01, 0x2C give 300. The caller must keep at + 1 inside the vector.
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace

void SetProjectTransferServices(CProjectTransferServices services) { TransferServicesStore() = std::move(services); }

const CProjectTransferServices& ProjectTransferServices() { return TransferServicesStore(); }

std::string TransferProjectPath() { return g_strProjectPath; }

CLadSystemAttr& TransferSystemAttributes()
{
    const auto& services = ProjectTransferServices();
    if (services.systemAttributes)
        return services.systemAttributes();
    // Without a registered provider every caller shares this one default-built object, so changes
    // made through the returned reference persist.
    static CLadSystemAttr defaults;
    return defaults;
}

std::vector<CLadderDoc*> TransferOpenDocuments()
{
    const auto& services = ProjectTransferServices();
    return services.openDocuments ? services.openDocuments() : CLadderDoc::OpenDocuments();
}

int& EditorViewMode()
{
    static int mode = 0;
    return mode;
}

std::array<uint8_t, 7>& PlcProjectSignature()
{
    static std::array<uint8_t, 7> signature{};
    return signature;
}

COnlineEditMarks& OnlineEditMarks()
{
    static COnlineEditMarks marks;
    return marks;
}

void ClearOnlineEditMarks()
{
    for (CLadderDoc* document : TransferOpenDocuments()) {
        document->m_screen.m_changedRungNumbers.clear();
        document->m_screen.m_bStructureChanged = 0;
        for (auto& rung : document->m_screen.m_rungs)
            rung->SetChanged(false);
    }
    // Saved before the marks are reset to defaults and written back after, so a pending online
    // edit stays recorded.
    const bool pending = OnlineEditMarks().pendingOnlineEdits;
    OnlineEditMarks() = COnlineEditMarks{};
    OnlineEditMarks().pendingOnlineEdits = pending;
}

bool ValidateConnectedPlcDevice(CCommStatusWindow* statusWindow)
{
    if (statusWindow != nullptr)
        statusWindow->SetWindowText("Validating Device Type");
    // The device type comes from the last status-id record, so the status id must have been read
    // before this call.
    if (GetPanel().IsValidPLCDevice(ProgramStatusIdRecord().DeviceType()))
        return true;
    CommMessageBox("Not a valid PLC device!", plat::MB_OK | plat::MB_ICONERROR, 61782);
    return false;
}

void BuildPlcMemoryImage()
{
    // Allocated once; cleared on every call so values from an earlier build or read do not
    // survive.
    if (!PlcMemoryImage().IsAllocated())
        AllocPlcMemoryImage();
    ClearPlcMemoryImage(false);
    for (CTagList* tag : GetProjectTagList())
        tag->ApplyInitialValueToMemoryImage();
    // Building the attribute image stores every module's and loop's values.
    std::vector<uint8_t> image;
    (void)TransferSystemAttributes().WriteToFile(image);
}

bool ReadDeviceNetworkFileBlocks(const std::string& projectPath, CDeviceNetworkFileBlocks& blocks)
{
    // Defaults: three 3-byte blocks, each a big-endian length of 3 and one data byte; they stay
    // when the file is missing or shorter than 2 bytes.
    blocks = {{0, 3, 1}, {0, 3, 0}, {0, 3, 0}};
    const std::string name = GetProjectFileName(projectPath, PFK_DEVICE_NETWORKS);
    std::error_code error;
    // The error_code overload keeps a filesystem error from throwing; such an error counts as a
    // missing file.
    if (!std::filesystem::exists(name, error))
        return true;
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(name, bytes))
        return false;
    if (bytes.size() < 2)
        return true;
    size_t at = 0;
    // Blocks follow each other, each starting with a big-endian length that includes its own two
    // bytes: 00 03 01 00 03 00 00 05 ... gives blocks of 3, 3 and 5 bytes. On a failure the blocks
    // already taken keep the file's bytes and the rest keep the defaults.
    for (auto* block : {&blocks.ethernet, &blocks.fieldbus, &blocks.map}) {
        if (at + 3 > bytes.size())
            return false;
        const size_t length = TransferGet16(bytes, at);
        if (length < 3 || at + length > bytes.size())
            return false;
        block->assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return true;
}

bool WriteDeviceNetworkFileFromPlc(const std::string& basePath, const std::vector<uint8_t>& ethernet,
                                   const std::vector<uint8_t>& deviceNet, const std::vector<uint8_t>& profibus,
                                   const std::vector<uint8_t>& deviceNetMap, const std::vector<uint8_t>& profibusMap)
{
    std::vector<uint8_t> file;
    // An ethernet answer of 2 bytes or fewer carries no block, so the default 00 03 01 is written.
    if (ethernet.size() <= 2)
        file = {0, 3, 1};
    else
        file = ethernet;
    // DeviceNet wins over Profibus when both hold a full block; neither gives 00 03 00.
    if (deviceNet.size() >= 3)
        file.insert(file.end(), deviceNet.begin(), deviceNet.end());
    else if (profibus.size() >= 3)
        file.insert(file.end(), profibus.begin(), profibus.end());
    else
        file.insert(file.end(), {0, 3, 0});
    const std::vector<uint8_t>& map = deviceNetMap.empty() ? profibusMap : deviceNetMap;
    // Whole entries only, so that the count matches the entries written.
    const size_t entries = std::min<size_t>(map.size() / 10, 255);
    const size_t bytes = entries * 10;
    // Map block: big-endian length (data plus 3), then the entry count, then the entries. A
    // 25-byte map gives 2 entries, 20 bytes and the header 00 17 02; the cap of 255 entries limits
    // it to 2550 bytes.
    file.push_back(static_cast<uint8_t>((bytes + 3) >> 8));
    file.push_back(static_cast<uint8_t>(bytes + 3));
    file.push_back(static_cast<uint8_t>(entries));
    file.insert(file.end(), map.begin(), map.begin() + static_cast<std::ptrdiff_t>(bytes));
    return plat::AtomicReplace(GetProjectFileName(basePath, PFK_DEVICE_NETWORKS), file);
}

COnlineEditDecision DecideOnlineEdit(const std::vector<NetworkEditState>& networks, const COnlineEditMarks& marks)
{
    int whole = 0;
    int single = 0;
    for (const auto& network : networks) {
        if (!network.read)
            continue;
        if (network.modified || network.changedRungCount >= 2)
            ++whole;
        else if (network.changedRungCount == 1)
            ++single;
    }
    COnlineEditDecision decision;
    // One network with one changed rung gives a rung transfer; two such networks, or any modified
    // one, give a whole download; none leaves NothingToSend.
    if (whole > 0 || single >= 2)
        decision = {COnlineEditDecision::WholeDownload, "Reason: Modification of multiple rungs."};
    else if (single == 1)
        decision = {COnlineEditDecision::RungTransfer, {}};
    // Each check below overrides the one before, so with several marks set the last one's reason
    // wins, the tag database over all. otherOnlineEdit and furtherOnlineEdit are not consulted.
    if (marks.subroutineAdded || marks.subroutineRenamed || marks.subroutineNameChanged)
        decision = {COnlineEditDecision::WholeDownload, "Reason: Addition/Renaming of subroutine."};
    if (marks.rungsCopiedFromOtherProject)
        decision = {COnlineEditDecision::WholeDownload, "Reason: Copied rungs from other project."};
    if (marks.messageDatabaseModified)
        decision = {COnlineEditDecision::WholeDownload, "Reason: Modified the message database."};
    if (marks.tagDatabaseModified)
        decision = {COnlineEditDecision::WholeDownload, "Reason: Modified the tag database."};
    return decision;
}
