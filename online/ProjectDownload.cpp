// The whole-project download: checking and compiling the program, then the
// fixed sequence of transfer steps that ends with the download-end command.

#include "comm/CommInterface.h"

#include <filesystem>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/CommEnvironment.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderScreen.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/TextProgressCtrl.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "plcconfig/CounterParameters.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/PwmModuleParams.h"
#include "plcconfig/ThermoParameters.h"
#include "tags/PlcMemoryType.h"

#include <cstdio>

namespace {

// CheckProgramLimits rejects a program with more subroutine screens than this.
constexpr size_t kDownloadMaxSubroutines = 64;

std::string DownloadText(const char* format, auto... values)
{
    // snprintf truncates anything longer than 511 characters.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void DownloadError(const std::string& text, uint32_t stringId = 0)
{
    CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR, stringId);
}

/// The ladder file of the project being transferred.
std::filesystem::path DownloadLadderPath() { return GetProjectFileName(TransferProjectPath(), PFK_LADDER); }

/// Main logic, interrupt logic, then the subroutines, as the file holds them.
std::vector<std::unique_ptr<CLadderScreen>> LoadProgramScreens()
{
    // Load results are ignored. The order of main, interrupt, then subroutines is the order
    // SendAllNetworks sends the networks in.
    const auto path = DownloadLadderPath();
    std::vector<std::unique_ptr<CLadderScreen>> screens;
    auto main = std::make_unique<CLadderScreen>();
    main->m_nScreenNumber = SCREEN_MAIN_LOGIC;
    (void)main->Load(path, nullptr);
    screens.push_back(std::move(main));
    auto interrupt = std::make_unique<CLadderScreen>();
    (void)interrupt->LoadInterruptLogic(path, nullptr);
    screens.push_back(std::move(interrupt));
    std::vector<std::unique_ptr<CLadderScreen>> subroutines;
    LoadSubroutineScreens(subroutines, path);
    for (auto& screen : subroutines)
        screens.push_back(std::move(screen));
    return screens;
}

/// The words of one memory type of the project's image, high byte first.
std::vector<uint16_t> DownloadImageWords(uint8_t type)
{
    const auto& buffer = PlcMemoryImage().Buffer(GetPlcMemoryTypeIndex(type));
    std::vector<uint16_t> words(buffer.size() / 2);
    // Byte pairs are combined high byte first (0x12, 0x34 gives 0x1234), and an odd trailing byte
    // is dropped.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint16_t>((buffer[2 * i] << 8) | buffer[2 * i + 1]);
    return words;
}

/// The progress control taken out of the layer while a job steps it by networks.
class NetworkProgressScope {
public:
    NetworkProgressScope(CCommInterface& comm, int steps) : m_comm(comm), m_progress(comm.ProgressCtrl())
    {
        // The destructor puts the control back, so the layer gets it again on every exit path,
        // including early returns from a failed send. The range is at least 0 to 1, even with no
        // screens.
        m_comm.SetProgressCtrl(nullptr);
        if (m_progress != nullptr) {
            m_progress->SetRange(0, std::max(steps, 1));
            m_progress->SetPos(0);
            m_progress->SetStep(1);
        }
    }
    ~NetworkProgressScope() { m_comm.SetProgressCtrl(m_progress); }
    NetworkProgressScope(const NetworkProgressScope&) = delete;
    NetworkProgressScope& operator=(const NetworkProgressScope&) = delete;
    void Step()
    {
        if (m_progress != nullptr)
            m_progress->StepIt();
    }

private:
    CCommInterface& m_comm;
    CTextProgressCtrl* m_progress;
};

bool WriteProjectMessageDatabase(CCommInterface& comm, const std::string& project)
{
    const std::string messages = GetProjectFileName(project, PFK_MESSAGE_DATABASE);
    // A project made before it had messages has no database file; the
    // PLC still takes the default one a new project would have written.
    std::error_code missing;
    // An exists() error counts as a missing file, so the default database is written. A failed
    // write stops the download.
    if (!std::filesystem::exists(messages, missing) && !WriteDefaultMessageDatabaseFile(messages))
        return false;
    return comm.WriteMessageDatabase(messages);
}

}  // namespace

bool CCommInterface::CheckProgramLimits()
{
    std::vector<std::unique_ptr<CLadderScreen>> subroutines;
    LoadSubroutineScreens(subroutines, DownloadLadderPath());
    // The limit is checked before the project is saved or compiled, so an oversized program stops
    // with nothing else done.
    if (subroutines.size() > kDownloadMaxSubroutines) {
        DownloadError(DownloadText("PLC program has %d Subrouines and exceeded the Maximum Subroutines limit of "
                                   "%d.\nPlease remove some Subrouties and try again.",
                                   static_cast<int>(subroutines.size()), static_cast<int>(kDownloadMaxSubroutines)));
        return false;
    }
    const auto& services = ProjectTransferServices();
    if (services.saveLadderProject && !services.saveLadderProject())
        return false;
    auto screens = LoadProgramScreens();
    // The registry is reset and every screen's elements are registered before the first screen is
    // compiled.
    ClearInstructionIdRegistry();
    for (auto& screen : screens)
        screen->RegisterElements();
    bool compiled = true;
    for (auto& screen : screens) {
        // Compilation stops at the first screen that fails. EtherNet/IP is verified only when all
        // screens compiled and the service exists.
        if (!screen->Compile(true, true, true)) {
            compiled = false;
            break;
        }
    }
    if (compiled && services.verifyEtherNetIp) {
        CCompileErrorList errors;
        if (!services.verifyEtherNetIp(errors)) {
            if (services.showCompileErrors)
                services.showCompileErrors(errors);
            compiled = false;
        }
    }
    // Reset on every path after compiling, whether it passed or failed.
    g_pScreenBeingCompiled = nullptr;
    return compiled;
}

bool CCommInterface::DownloadProject(CCommStatusWindow* statusWindow, bool& memoryCleared, bool onlineEdit)
{
    // Stays false until the PLC memory clear succeeds, so a caller can tell whether a failed
    // download left the PLC wiped.
    memoryCleared = false;
    if (!CheckProgramLimits())
        return false;
    if (!ReadPlcStatusId(statusWindow))
        return false;
    if (!ValidateConnectedPlcDevice(statusWindow))
        return false;
    const StatusIdRecord& status = ProgramStatusIdRecord();
    const auto& services = ProjectTransferServices();
    // A project type of 0, either because the service is absent or because it returns 0, skips the
    // device match.
    const uint8_t projectType = services.projectDeviceType ? services.projectDeviceType() : 0;
    if (projectType != 0 && projectType != status.DeviceType()) {
        DownloadError("Selected PLC Device does not match connected PLC Device.");
        return false;
    }
    const bool simulator = CommMode() == static_cast<int32_t>(CommModeSetting::Simulator);
    if (!simulator) {
        const std::string firmware = GetFirmwareVersionText(status);
        const char letter = status.RevisionLetter();
        const uint8_t number = status.RevisionNumber();
        // The firmware checks are skipped for the simulator. Letters compare by character code, so
        // any lowercase revision letter is already past 'A' in the check below.
        const bool belowSmallA1 = letter < 'a' || (letter == 'a' && number < 1);
        if (services.hasSigned16ModuleTags && services.hasSigned16ModuleTags() && belowSmallA1) {
            DownloadError(DownloadText("Firmware %s does not allow Signed_16 datatype for IO module tags.",
                                       firmware.c_str()));
            return false;
        }
        // A.1.584 is rejected and A.1.585 or A.2.0 passes.
        const bool belowA1585 = letter < 'A' || (letter == 'A' && (number < 1 || (number == 1 && status.BuildNumber() < 585)));
        if (belowA1585) {
            DownloadError(DownloadText("Upgrade firmware to A.1.585 or higher.\nCurrent Firmware %s does not support "
                                       "extended IO.",
                                       firmware.c_str()));
            return false;
        }
    }
    // When bit 0 of status byte 27 is set, a real PLC is stopped only after the user agrees, and
    // the simulator is stopped without asking. Declining aborts before anything is written.
    if (status.bytes[27] & 1) {
        if (!simulator && CommMessageBox("PLC is running, do you want to stop it?",
                                         plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
            return false;
        if (!StopPlc()) {
            DownloadError("Unable to stop the PLC!");
            return false;
        }
    }
    // Phase 0 opens the download and phase 2 closes it. Between them, memory is cleared and each
    // block is written in a fixed order.
    if (!SendDownloadPhase(0))
        return false;
    // An online edit uses the extended clear with an extra argument of 0.
    if (!(onlineEdit ? ClearPlcMemoryEx(1, 1, 0) : ClearPlcMemory(1, 1)))
        return false;
    memoryCleared = true;
    const std::string project = TransferProjectPath();
    if (!WriteSystemAttributes(GetProjectFileName(project, PFK_SYSTEM_ATTRIBUTES)))
        return false;
    if (!SendAllNetworks(statusWindow))
        return false;
    SetStatusText(statusWindow, "Uploading Program Loader Data");
    if (!WriteProjectDataFiles(GetProjectFileName(project, PFK_TAG_DATABASE),
                               GetProjectFileName(project, PFK_SYSTEM_ATTRIBUTES),
                               GetProjectFileName(project, PFK_DRIVER_ATTRIBUTES)))
        return false;
    if (GetPanel().IsPLCDeviceSupportsMessages(status.DeviceType())) {
        SetStatusText(statusWindow, "Uploading Message Database");
        if (!WriteProjectMessageDatabase(*this, project))
            return false;
    }
    // The memory image is built after the data files are written and before the register blocks
    // that read from it are uploaded. An online edit skips that upload.
    BuildPlcMemoryImage();
    if (!onlineEdit && !UploadRegisterBlocks(statusWindow))
        return false;
    SetStatusText(statusWindow, "Writing Configuration Settings");
    std::vector<std::vector<uint8_t>> records;
    if (!BuildConfigurationSettings(records) || !WriteConfigurationSettings(records))
        return false;
    // The simulator has no fieldbus: it takes the attributes but not the map (code 44 is unknown to it).
    if (!simulator && GetPanel().IsNormalPLCDevice(status.DeviceType())) {
        SetStatusText(statusWindow, "Uploading DeviceNet/Profibus Related Information");
        if (!WriteDeviceNetwork(statusWindow))
            return false;
    }
    (void)SendNetworkFeatureSetup(statusWindow);
    // Online-edit marks are cleared before the closing phase, but the pending flag is reset only
    // after phase 2 succeeds.
    ClearOnlineEditMarks();
    if (!SendDownloadPhase(2))
        return false;
    OnlineEditMarks().pendingOnlineEdits = false;
    return true;
}

CCommInterface::ProjectWriteResult CCommInterface::WriteProjectAndRestart(CCommStatusWindow* statusWindow)
{
    bool cleared = false;
    if (!DownloadProject(statusWindow, cleared, false))
        return ProjectWriteResult::DownloadFailed;
    // Reboots after a successful download. The simulator restarts without asking, and a user who
    // declines the restart still gets Done.
    if (!RebootPlc())
        return ProjectWriteResult::RebootFailed;
    const bool simulator = CommMode() == static_cast<int32_t>(CommModeSetting::Simulator);
    if ((simulator ||
         CommMessageBox("Do you want to restart the PLC?", plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES) &&
        !StartPlc())
        return ProjectWriteResult::StartFailed;
    return ProjectWriteResult::Done;
}

bool RecordWholeProjectDownload(CCommInterface& comm)
{
    // Runs the download steps in the same order as DownloadProject, without prompts, status text
    // or device and firmware checks. It uses g_cPlcKind for the device type and always stops,
    // reboots and starts the PLC. Each chain stops at its first failing step.
    if (!comm.CheckProgramLimits())
        return false;
    const std::string project = TransferProjectPath();
    if (!comm.ReadPlcStatusId() || !comm.StopPlc() || !comm.SendDownloadPhase(0) || !comm.ClearPlcMemory(1, 1) ||
        !comm.WriteSystemAttributes(GetProjectFileName(project, PFK_SYSTEM_ATTRIBUTES)) ||
        !comm.SendAllNetworks(nullptr) ||
        !comm.WriteProjectDataFiles(GetProjectFileName(project, PFK_TAG_DATABASE),
                                    GetProjectFileName(project, PFK_SYSTEM_ATTRIBUTES),
                                    GetProjectFileName(project, PFK_DRIVER_ATTRIBUTES)))
        return false;
    if (GetPanel().IsPLCDeviceSupportsMessages(g_cPlcKind) && !WriteProjectMessageDatabase(comm, project))
        return false;
    BuildPlcMemoryImage();
    if (!comm.UploadRegisterBlocks(nullptr))
        return false;
    // The module and PID loop settings go as in Transfer to PLC: without
    // them a device loaded from the recording runs unconfigured.
    std::vector<std::vector<uint8_t>> records;
    if (!comm.BuildConfigurationSettings(records) || !comm.WriteConfigurationSettings(records))
        return false;
    if (GetPanel().IsNormalPLCDevice(g_cPlcKind) && !comm.WriteDeviceNetwork(nullptr))
        return false;
    (void)comm.SendNetworkFeatureSetup(nullptr);
    return comm.SendDownloadPhase(2) && comm.RebootPlc() && comm.StartPlc();
}

bool CCommInterface::SendAllNetworks(CCommStatusWindow* statusWindow)
{
    auto screens = LoadProgramScreens();
    // Each screen is sent with both insert flags set, and the progress bar steps once per screen.
    NetworkProgressScope progress(*this, static_cast<int>(screens.size()));
    for (auto& screen : screens) {
        if (!SendNetwork(*screen, statusWindow, true, true))
            return false;
        progress.Step();
    }
    return true;
}

bool CCommInterface::SendNetwork(CLadderScreen& screen, CCommStatusWindow* statusWindow, bool insertNetwork,
                                 bool insertRung)
{
    // The screen number is the network number, and the header goes out before any rung.
    const uint16_t network = screen.m_nScreenNumber;
    std::vector<uint8_t> header;
    screen.EncodeHeaderForPlc(header);
    if (!SendNetworkHeader(insertNetwork, network, header))
        return false;
    const auto& services = ProjectTransferServices();
    // Used only in the status text. Without the service it falls back to the larger of the network
    // number and the interrupt-logic screen number.
    const int lastSubroutine = services.lastSubroutineNumber ? services.lastSubroutineNumber()
                                                             : std::max<int>(network, SCREEN_INTERRUPT_LOGIC);
    std::string title;
    screen.GetTitle(title);
    const int rungCount = static_cast<int>(screen.m_rungs.size());
    // Rungs are numbered from 1. A rung's changed flag is cleared only after it is sent, and any
    // encode or send failure stops the network.
    for (int index = 0; index < rungCount; ++index) {
        CRung& rung = *screen.m_rungs[static_cast<size_t>(index)];
        std::vector<uint8_t> image;
        if (!rung.EncodeForPlc(image))
            return false;
        SetStatusText(statusWindow, DownloadText("Sending : Network ( %d / %d ) %s - Rung %d / %d ...", network,
                                                 lastSubroutine, title.c_str(), index + 1, rungCount));
        if (!SendRung(insertRung, network, static_cast<uint16_t>(index + 1), image))
            return false;
        rung.SetChanged(false);
    }
    return true;
}

bool CCommInterface::UploadRegisterBlocks(CCommStatusWindow* statusWindow)
{
    // O and OR are written as whole images and a failure aborts. S, R and SR send only nonzero
    // registers and their results are ignored, so the function returns true once O and OR succeed.
    for (const uint8_t type : {PLC_MEMORY_O, PLC_MEMORY_OR}) {
        SetStatusText(statusWindow, type == PLC_MEMORY_O ? "Uploading 'O' Registers" : "Uploading 'OR' Registers");
        if (!WriteMemoryTypeImage(type, PlcMemoryImage().Buffer(GetPlcMemoryTypeIndex(type))))
            return false;
    }
    const std::pair<uint8_t, const char*> groups[] = {{PLC_MEMORY_S, "Uploading 'S' Registers"},
                                                      {PLC_MEMORY_R, "Uploading 'R' Registers"},
                                                      {PLC_MEMORY_SR, "Uploading 'SR' Registers"}};
    for (const auto& [type, text] : groups) {
        SetStatusText(statusWindow, text);
        (void)WriteNonzeroRegisters(type, DownloadImageWords(type));
    }
    return true;
}

bool CCommInterface::BuildConfigurationSettings(std::vector<std::vector<uint8_t>>& records)
{
    records.clear();
    CLadSystemAttr& attributes = TransferSystemAttributes();
    const int32_t positions = CLadSystemAttr::GetBaseModuleCount(attributes.m_nBaseSizeIndex);
    for (const auto& module : attributes.m_remoteIOModules) {
        // The loop ends at the first module placed at or beyond the base's position count. Modules
        // listed after it are not examined.
        if (module->m_nPosition >= positions)
            break;
        // Modules without a parameter block or with an output start of 0 or less give no record.
        // Only counter, PWM and thermocouple modules add one.
        if (!module->HasParameterBlock() || module->m_nOutputStart <= 0)
            continue;
        switch (module->GetTypeCode()) {
        case IO_MODULE_TYPE_COUNTER:
            records.push_back(module->m_counterParams.BuildConfigRecord(module->m_nOutputStart));
            break;
        case IO_MODULE_TYPE_PWM:
            records.push_back(BuildPWMRegisterBlock(module->m_nOutputStart));
            break;
        case IO_MODULE_TYPE_THERMOCOUPLE:
            records.push_back(BuildThermoRegisterBlock(module->m_nOutputStart));
            break;
        default:
            break;
        }
    }
    // After the module records, every PID loop appends its register blocks. The function always
    // returns true.
    for (const auto& loop : attributes.m_pidLoops)
        loop.AppendRegisterBlocks(records);
    return true;
}

bool CCommInterface::WriteDeviceNetwork(CCommStatusWindow* statusWindow)
{
    CDeviceNetworkFileBlocks blocks;
    if (!ReadDeviceNetworkFileBlocks(TransferProjectPath(), blocks)) {
        DownloadError("Problem Reading Device Network File!");
        return false;
    }
    // The fieldbus record names the network; the map's count is only how many entries follow.
    const uint8_t deviceType = blocks.fieldbus[2];
    if (deviceType != DEVICE_NETWORK_DEVICENET && deviceType != DEVICE_NETWORK_PROFIBUS)
        return true;
    return WriteNetworkAttributes(blocks.fieldbus, deviceType) && WriteNetworkMapEntries(blocks.map, deviceType);
}

bool CCommInterface::SendNetworkFeatureSetup(CCommStatusWindow* statusWindow)
{
    static constexpr const char* kTexts[kNetworkFeatureCount] = {"Writing MQTT Setup", "Writing EtherNet/IP Setup",
                                                                 "Writing SparkPlug Configuration",
                                                                 "Writing MQTT Broker Certificates"};
    const auto& services = ProjectTransferServices();
    // A feature's text is shown even when it has no write function, and the first failing write
    // stops the setup. The signature is written last, and only when the service provides one.
    for (int feature = 0; feature < kNetworkFeatureCount; ++feature) {
        SetStatusText(statusWindow, kTexts[feature]);
        const auto& write = services.features[static_cast<size_t>(feature)].write;
        if (write && !write(*this))
            return false;
    }
    return !services.projectSignature || WriteSignature(services.projectSignature());
}
