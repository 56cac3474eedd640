// The device checks before an update and the replay of the package's
// recorded firmware and project downloads.
#include "updater/QvupdateCore.h"

#include <cctype>
#include <cstdio>

#include "platform/base/UserDialogs.h"

namespace framsey {

namespace {

constexpr const char* kTransferPanelMismatch = "Connected panel does not match with Package file panel.";
constexpr const char* kTransferSendFailed = "Unable to send the packets";

}  // namespace

// Gives true only when the user presses Yes; SendProject uses it before a PLC package's last
// packet and before the restart packet of some panels.
bool CQvupdateCore::AskRestartPlc()
{
    return UpdaterMessage("Do you want to restart the PLC?\n\n"
                           "(Note: if you decide not to restart the PLC now,\nthe PLC can always be restarted by "
                           "powering it down and up.)",
                           plat::MB_YESNO | plat::MB_ICONINFORMATION) == plat::IDYES;
}

// Checks the connected device against deviceRecord[0..3] of the package, using a different check
// for each productType; any other type gives false with no message. plcReachable is cleared first,
// so a panel check that never gets to the PLC leaves the PLC packets out of SendProject. For
// panels (type 1), a failed read of the PLC behind the panel becomes a Yes/No question: Yes gives
// true with plcReachable false.
bool CQvupdateCore::CheckConnectedDevice()
{
    plcReachable = false;
    const uint8_t r0 = deviceRecord[0], r1 = deviceRecord[1], r2 = deviceRecord[2], r3 = deviceRecord[3];
    switch (productType) {
    case 1: {
        if (!m_comm.ReadPanelStatus())
            return false;
        // The catalogue is built lazily on the first panel check and reused afterwards.
        if (!m_catalogue)
            BuildModelCatalogue();
        // The panel's model is looked up from status bytes 33, 0 and 42, and the catalogue entry's
        // model and display must equal r0 and r1.
        const int position = m_catalogue->FindEntry(panelStatusRecord[33], panelStatusRecord[0], panelStatusRecord[42]);
        uint8_t model = 0, display = 0, depth = 0;
        if (!m_catalogue->GetEntry(position, model, display, depth) || model != r0 || display != r1) {
            UpdaterMessage(kTransferPanelMismatch);
            return false;
        }
        // When r2 is zero the package holds no PLC project, so the PLC behind the panel is not
        // asked.
        if (r2 == 0)
            return true;
        plcReachable = true;
        if (!m_comm.ReadPlcStatusThroughPanel()) {
            plcReachable = false;
            return UpdaterMessage("Unable to connect to PLC.\nPLC project can not be transfered.\nDo you want to "
                                   "continue transer of project to panel?",
                                   plat::MB_YESNO) == plat::IDYES;
        }
        if (plcStatusRecord[0] != r2) {
            UpdaterMessage("The PLC connected to the panel does not match with the Package file PLC device.");
            return false;
        }
        // When r3 is 1, the package asks for a PLC firmware revision check.
        return r3 == 1 ? CheckPlcFirmwareRevision() : true;
    }
    case 2:
        if (!m_comm.ReadPlcStatus())
            return false;
        if (plcStatusRecord[0] != r0) {
            UpdaterMessage("Connected PLC does not match with Package file.");
            return false;
        }
        // Model 106 never gets the revision check here, even when r1 asks for it.
        if (r1 != 1 || plcStatusRecord[0] == 106)
            return true;
        return CheckPlcFirmwareRevision();
    case 3:
        if (!m_comm.ReadPanelStatus())
            return false;
        // For this product type the package names no model, only 255 in the first three bytes; r3
        // must equal the first byte of the panel status reply.
        if (r0 != 255 || r1 != 255 || r2 != 255 || r3 != panelStatusHead[0]) {
            UpdaterMessage(kTransferPanelMismatch);
            return false;
        }
        if (r3 == 52)
            m_comm.m_serial.m_baudRate = 38400;
        return true;
    default:
        return false;
    }
}

// The required revision is d.17 for models 96 and 106, and c.3 for every other model. It is
// compared with status bytes 4 (letter) and 5 (number), and a compare result of zero or less
// passes. For example, a model 97 at c.2 is refused, while c.3 passes.
bool CQvupdateCore::CheckPlcFirmwareRevision()
{
    const uint8_t model = plcStatusRecord[0];
    const char letter = model == 96 || model == 106 ? 'd' : 'c';
    const int number = model == 96 || model == 106 ? 17 : 3;
    if (CModelCatalogue::CompareRevisions(letter, number, static_cast<char>(plcStatusRecord[4]), plcStatusRecord[5]) <=
        0)
        return true;
    char text[400];
    std::snprintf(text, sizeof text,
                  "This project requires PLC firmware rev %c.%d or greater as it uses\n  1. SD register address "
                  "greater than 16 or\n  2. SR register address gerater than 20.\nPlease upgrade the PLC firmware "
                  "before transferring the project to PLC.",
                  letter, number);
    UpdaterMessage(text, plat::MB_OK | plat::MB_ICONINFORMATION);
    return false;
}

bool CQvupdateCore::PanelSupportsExtendedCommands() const
{
    const int letter = std::toupper(panelStatusRecord[4]);
    const int number = panelStatusRecord[5];
    const int least = IsFamily5Model(panelStatusRecord[0]) ? 7 : 2;
    return letter > 'I' || (letter == 'I' && number >= least);
}

bool CQvupdateCore::PanelNeedsRestartQuestion() const
{
    return panelStatusRecord[26] == 20 && (panelStatusRecord[27] == 6 || panelStatusRecord[27] == 12);
}

// With send false, only walks the firmware section and checks its framing; SeekProjectSection
// relies on this to reach the project section. With send true, it checks size and compatibility,
// sends every frame, then waits for the device to come back.
bool CQvupdateCore::WalkFirmware(CPackageFile& file, bool send)
{
    if (!SeekPacketSections(file)) {
        ReportCorruptedPackage();
        return false;
    }
    if (FirmwareCarriesSizeAndType()) {
        file.Skip(2);
        const uint32_t size = CLsbMsbFourBytes::Read(file);
        const uint8_t type = file.ReadByte();
        file.Skip(2);
        if (send) {
            // The capacity is read little-endian from status bytes 6 to 9, so 00 00 10 00 gives
            // 0x100000. The size must be strictly below it: 0x90000 against a capacity of 0x90000
            // is refused.
            const uint32_t capacity = static_cast<uint32_t>(panelStatusRecord[6]) |
                                      static_cast<uint32_t>(panelStatusRecord[7]) << 8 |
                                      static_cast<uint32_t>(panelStatusRecord[8]) << 16 |
                                      static_cast<uint32_t>(panelStatusRecord[9]) << 24;
            if (size >= capacity) {
                UpdaterMessage("Firmware exec too big to fit into panel!");
                return false;
            }
            if (!CModelCatalogue::IsFirmwareCompatible(type, size, panelStatusRecord[0], panelStatusRecord[33],
                                                       panelStatusRecord[42])) {
                UpdaterMessage("Firmware-Panel compatibility mismatch.");
                return false;
            }
        }
    }
    const uint16_t count = ReadSectionHeader(file);
    if (file.Failed()) {
        ReportCorruptedPackage();
        return false;
    }
    if (send) {
        SetProgressRange(1, 100);
    }
    std::vector<uint8_t> frame;
    for (int k = 1; k <= count; ++k) {
        if (!ReadPacketFrame(file, frame)) {
            ReportCorruptedPackage();
            return false;
        }
        if (!send)
            continue;
        const uint8_t command = frame[4];
        // Result 18 is accepted only for command 63 on panels. The flag is cleared right after the
        // call, so later exchanges treat 18 as a failure again.
        m_comm.m_acceptNoFirmware = productType == 1 && command == 63;
        const bool sent = m_comm.SendRecordedPacket(frame);
        m_comm.m_acceptNoFirmware = false;
        if (!sent) {
            SetStatusLine(kIdUpdateStatus, "Sending Firmware to device failed");
            UpdaterMessage(kTransferSendFailed);
            return false;
        }
        // Panels get an extra 3 s after commands 62 and 63, and after command 57 when bit 1 of
        // byte 6 is set.
        if (productType == 1 &&
            ((command == 57 && frame.size() > 6 && (frame[6] & 2) != 0) || command == 62 || command == 63))
            WaitPumping(3000);
        // With count 3 the bar goes to 33, 66 and 100.
        SetProgressPos(100 * k / count);
    }
    if (!send)
        return true;
    SetProgressPos(99);
    WaitPumping(3000);
    if (productType == 2 && plcStatusRecord[0] == 106)
        WaitPumping(13000);
    // A restarting device stays silent for a while: that is no failure.
    m_comm.m_reportErrors = false;
    // Polls the status every 2 s for at most 60 s of ElapsedMs. The firmware is reported as sent
    // even when the device never answers.
    const int64_t pollStart = ElapsedMs();
    for (;;) {
        const bool answered = productType == 2 ? m_comm.ReadPlcStatus() : m_comm.ReadPanelStatus();
        if (answered || ElapsedMs() - pollStart >= 60000)
            break;
        WaitPumping(2000);
    }
    m_comm.m_reportErrors = true;
    SetProgressPos(100);
    SetStatusLine(kIdUpdateStatus, "Firmware sent successfully");
    return true;
}

bool CQvupdateCore::SendFirmware(bool send)
{
    if (send)
        SetStatusLine(kIdUpdateStatus, "Sending firmware to device...");
    CPackageFile file;
    if (!OpenPackage(file))
        return false;
    return WalkFirmware(file, send);
}

// Leaves the file at the first project frame and puts the frame count in count. When firmware
// comes first, the firmware is walked without sending, then 15 bytes are skipped, a two-byte count
// is read and 5 more bytes are skipped.
bool CQvupdateCore::SeekProjectSection(CPackageFile& file, uint16_t& count)
{
    if (PackageHasFirmware()) {
        if (!WalkFirmware(file, false))
            return false;
        file.Skip(15);
        count = CLsbMsb::Read(file);
        file.Skip(5);
    } else {
        if (!SeekPacketSections(file)) {
            ReportCorruptedPackage();
            return false;
        }
        count = ReadSectionHeader(file);
    }
    if (file.Failed()) {
        ReportCorruptedPackage();
        return false;
    }
    return true;
}

bool CQvupdateCore::SendProject()
{
    SetStatusLine(kIdUpdateStatus, "Sending packets to device...");
    CPackageFile file;
    if (!OpenPackage(file))
        return false;
    uint16_t count = 0;
    if (!SeekProjectSection(file, count))
        return false;
    SetProgressRange(1, 100);
    const bool extended = PanelSupportsExtendedCommands();
    std::vector<uint8_t> frame;
    for (int k = 1; k <= count; ++k) {
        if (!ReadPacketFrame(file, frame)) {
            ReportCorruptedPackage();
            return false;
        }
        const uint8_t command = frame[4];
        // The two data bytes are read only when the frame is longer than 7 and 8 bytes
        // respectively; shorter frames give 0.
        const uint8_t data0 = frame.size() > 7 ? frame[5] : 0;
        const uint8_t data1 = frame.size() > 8 ? frame[6] : 0;
        // Answering No before a PLC package's last packet ends the loop with true, so that packet
        // is never sent.
        if (productType == 2 && k == count && !AskRestartPlc())
            break;
        // Continue also skips the progress update, so for five packets with two left out the bar
        // shows 20, 80 and 100.
        if (productType == 1 && !plcReachable && (command == 112 || command == 84))
            continue;
        bool skip = false;
        // Command 112 with data 30 asks before sending when the panel status calls for it or the
        // package's device code is in this list; answering No skips only that packet.
        if (command == 112 && data0 == 30 &&
            (PanelNeedsRestartQuestion() || packageDeviceCode == 91 || packageDeviceCode == 168 ||
             packageDeviceCode == 174 || packageDeviceCode == 178 || packageDeviceCode == 179 ||
             packageDeviceCode == 180))
            skip = !AskRestartPlc();
        // Panels whose firmware fails PanelSupportsExtendedCommands never receive these five
        // commands.
        if (productType == 1 && !extended &&
            (command == 126 || command == 129 || command == 130 || command == 134 || command == 135))
            skip = true;
        if (!skip) {
            if (!m_comm.SendRecordedPacket(frame)) {
                SetStatusLine(kIdUpdateStatus, "Sending Packets to device failed");
                UpdaterMessage(kTransferSendFailed);
                return false;
            }
            // After command 112 with data 4 and 2, the panel gets 5 s and then 3 s more.
            if (productType == 1 && command == 112 && data0 == 4 && data1 == 2) {
                WaitPumping(5000);
                WaitPumping(3000);
            }
        }
        SetProgressPos(100 * k / count);
    }
    SetStatusLine(kIdUpdateStatus, "Project packets sent successfully");
    return true;
}

}  // namespace framsey
