// The download of changes made while online: rung by rung into the running
// program when only one rung changed, else a whole download with the PLC stopped.

#include "comm/CommInterface.h"

#include "comm/CommEnvironment.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "online/DebugRequest.h"
#include "online/ProjectTransfer.h"
#include "platform/base/UserDialogs.h"

#include <algorithm>
#include <cstdio>

namespace {

// Returns the first open document whose ladder screen has the given network number, or null when
// none is open.
CLadderDoc* FindNetworkDocument(int32_t network)
{
    for (CLadderDoc* document : TransferOpenDocuments())
        if (document->m_screen.m_nScreenNumber == network)
            return document;
    return nullptr;
}

}  // namespace

bool SendDebugSubCommand(CCommInterface& comm, uint8_t subCommand, std::span<const uint8_t> data,
                         std::vector<uint8_t>* reply)
{
    // The request is the sub-command byte followed by its data, sent as message code 63;
    // DBG_SET_OUTPUTS with data {1} sends the bytes 10, 1.
    std::vector<uint8_t> request = {subCommand};
    request.insert(request.end(), data.begin(), data.end());
    std::vector<uint8_t> buffer(kDebugReplySize);
    uint32_t length = 0;
    if (!comm.SendCommand(63, false, request, buffer, length))
        return false;
    if (reply != nullptr) {
        // The reported length is capped at the 250-byte buffer, so the reply never holds more than
        // that.
        buffer.resize(std::min<size_t>(length, buffer.size()));
        *reply = std::move(buffer);
    }
    return true;
}

// Returns 1 when nothing needs sending, 2 when a network fails to compile, 3 when the user
// declines stopping the PLC, 8 when the whole download fails, 5 when the restart fails, 6 when a
// rung fails and 9 on success.
int CCommInterface::DownloadOnlineEdits(CCommStatusWindow* statusWindow)
{
    const bool simulator = CommMode() == static_cast<int32_t>(CommModeSetting::Simulator);
    // The registry is emptied and refilled from every open network before any compiles, so it
    // holds only the elements of the documents now open.
    ClearInstructionIdRegistry();
    for (CLadderDoc* document : TransferOpenDocuments())
        document->m_screen.RegisterElements();

    std::vector<NetworkEditState> networks;
    for (CLadderDoc* document : TransferOpenDocuments()) {
        CLadderScreen& screen = document->m_screen;
        // A compile failure ends the download before anything is sent to the PLC.
        if (!screen.Compile(false, true, !simulator))
            return 2;
        NetworkEditState state;
        state.networkNumber = screen.m_nScreenNumber;
        state.read = 1;
        state.changedRungCount = static_cast<int32_t>(screen.m_changedRungNumbers.size());
        state.modified = screen.m_bStructureChanged;
        networks.push_back(state);
    }
    // Sorting by network number makes the single-rung sends below go out in ascending network
    // order.
    std::sort(networks.begin(), networks.end(),
              [](const auto& a, const auto& b) { return a.networkNumber < b.networkNumber; });
    const COnlineEditDecision decision = DecideOnlineEdit(networks, OnlineEditMarks());
    if (decision.kind == COnlineEditDecision::NothingToSend)
        return 1;
    OnlineEditMarks().pendingOnlineEdits = true;

    if (decision.kind == COnlineEditDecision::WholeDownload) {
        const std::string question = "In order to incorporate your changes, PLC would need to be stop.\n" +
                                     decision.reason + "\n\nAre you sure you want to continue?";
        // The simulator skips the question and always takes the whole download.
        if (!simulator && CommMessageBox(question, plat::MB_YESNO | plat::MB_ICONQUESTION, 61784) != plat::IDYES)
            return 3;
        bool cleared = false;
        if (!DownloadProject(statusWindow, cleared, true))
            return 8;
        (void)SendDebugSubCommand(*this, DBG_DELETE_ALL, {});
        // The PLC's breakpoints were deleted just before, with any failure ignored; the edit marks
        // are cleared only after a successful download.
        ClearOnlineEditMarks();
        // In the simulator the PLC restarts without asking.
        const bool restart = simulator || CommMessageBox("Do you want to restart the PLC?",
                                                         plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
        if (restart && !StartPlc()) {
            CommMessageBox("Unable to restart the PLC!", plat::MB_OK | plat::MB_ICONERROR);
            return 5;
        }
        return 9;
    }
    for (const auto& network : networks) {
        // Only networks with exactly one changed rung and no structure change send anything on
        // this path.
        if (network.read && !network.modified && network.changedRungCount == 1 &&
            !SendModifiedRungs(statusWindow, network.networkNumber))
            return 6;
    }
    (void)SendDebugSubCommand(*this, DBG_DELETE_ALL, {});
    OnlineEditMarks().furtherOnlineEdit = false;
    return 9;
}

bool CCommInterface::SendModifiedRungs(CCommStatusWindow* statusWindow, int32_t network)
{
    CLadderDoc* document = FindNetworkDocument(network);
    if (document == nullptr)
        return false;
    CLadderScreen& screen = document->m_screen;
    for (auto& rung : screen.m_rungs) {
        auto& changed = screen.m_changedRungNumbers;
        const auto found = std::find(changed.begin(), changed.end(), rung->m_nRungNumber);
        if (found == changed.end())
            continue;
        // The number leaves the changed list before encoding, so a rung that then fails to encode
        // or send is no longer listed as changed.
        changed.erase(found);
        std::vector<uint8_t> image;
        if (!rung->EncodeForPlc(image))
            return false;
        // Inserted rungs mark the whole network, so a single changed rung replaces its own.
        char text[128];
        // Network 3, rung 12 gives "Replacing Rung : Network 3 - Rung 12 ..."; snprintf cuts
        // longer text at 127 characters.
        std::snprintf(text, sizeof text, "%s Rung : Network %d - Rung %d ...", "Replacing", network,
                      rung->m_nRungNumber);
        SetStatusText(statusWindow, text);
        if (!SendRung(false, static_cast<uint16_t>(network), static_cast<uint16_t>(rung->m_nRungNumber), image))
            return false;
        // Only a rung the PLC accepted is marked unchanged.
        rung->SetChanged(false);
    }
    return true;
}
