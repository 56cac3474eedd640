#pragma once
// What the whole-project download, the online-edit download and reading a
// project back need of the project around them: its PLC system attributes,
// the owners of the network-feature setups and the ladder editor's
// online-edit marks. The application registers its own at start-up; until
// then default attributes serve and the feature owners have nothing to send.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CCommInterface;
#include "ladder/model/CompileErrors.h"
class CLadSystemAttr;
class CLadderDoc;

/// One network-feature setup (MQTT, EtherNet/IP, Sparkplug, broker certificates).
struct CNetworkFeatureOwner {
    /// Sends the setup through the connection; true on success.
    std::function<bool(CCommInterface&)> write;
    /// Reads the setup from the PLC into the component files of a base path.
    std::function<bool(CCommInterface&, const std::string& basePath)> read;
};

enum NETWORK_FEATURE : int {
    NETWORK_FEATURE_MQTT = 0,
    NETWORK_FEATURE_ETHERNET_IP = 1,
    NETWORK_FEATURE_SPARKPLUG = 2,
    NETWORK_FEATURE_MQTT_CERTIFICATES = 3,
    kNetworkFeatureCount = 4,
};

struct CProjectTransferServices {
    /// The project's PLC system attributes; default: a set of defaults kept here.
    std::function<CLadSystemAttr&()> systemAttributes;
    /// The device type the project is made for; 0 takes any valid PLC.
    std::function<uint8_t()> projectDeviceType;
    /// Saves the ladder system attributes and every open ladder screen.
    std::function<bool()> saveLadderProject;
    /// Checks the EtherNet/IP configuration into the list; true without errors.
    std::function<bool(CCompileErrorList&)> verifyEtherNetIp;
    /// Shows a compile-error list.
    std::function<void(const CCompileErrorList&)> showCompileErrors;
    /// The project has IO-module tags of type SIGNED_INT_16.
    std::function<bool()> hasSigned16ModuleTags;
    /// The project signature stored in the PLC after a download.
    std::function<std::array<uint8_t, 7>()> projectSignature;
    std::array<CNetworkFeatureOwner, kNetworkFeatureCount> features;
    /// The password dialog of a locked PLC; empty on Cancel.
    std::function<std::optional<std::string>()> askUnlockPassword;
    /// The editor's view mode (1 while reading for going online); default EditorViewMode().
    std::function<int()> editorOnlineState;
    /// The open ladder documents; default every CLadderDoc alive.
    std::function<std::vector<CLadderDoc*>()> openDocuments;
    /// The highest subroutine number in use; default from the ladder file.
    std::function<int()> lastSubroutineNumber;
};

/// Installs the services; members left empty keep their defaults.
void SetProjectTransferServices(CProjectTransferServices services);
[[nodiscard]] const CProjectTransferServices& ProjectTransferServices();
/// The open project's path, g_strProjectPath: the compiler stores the screens it compiles there.
[[nodiscard]] std::string TransferProjectPath();
[[nodiscard]] CLadSystemAttr& TransferSystemAttributes();
[[nodiscard]] std::vector<CLadderDoc*> TransferOpenDocuments();

/// The editor's view mode kept here while the application registers none: 2 online.
[[nodiscard]] int& EditorViewMode();

/// The program-wide online-edit marks the ladder editor keeps.
struct COnlineEditMarks {
    bool rungsCopiedFromOtherProject = false;
    bool subroutineAdded = false;
    bool subroutineRenamed = false;
    bool subroutineNameChanged = false;
    bool messageDatabaseModified = false;
    bool tagDatabaseModified = false;
    bool otherOnlineEdit = false;
    /// Further online edits, cleared after a rung transfer.
    bool furtherOnlineEdit = false;
    /// Set when an online-edit download decided; cleared by a whole download.
    bool pendingOnlineEdits = false;
};
[[nodiscard]] COnlineEditMarks& OnlineEditMarks();
/// The changed-rung lists and modified marks of every open document, the
/// changed marks of their rungs and the program-wide marks but the pending one.
void ClearOnlineEditMarks();

class CCommStatusWindow;
/// "Validating Device Type": the device of the last status id must be a PLC;
/// else string 61782 and false.
bool ValidateConnectedPlcDevice(CCommStatusWindow* statusWindow);
/// True when a value of the configuration records differs from the project's memory image.
[[nodiscard]] bool ConfigRecordsDifferFromImage(const std::vector<std::vector<uint8_t>>& records);

/// Zeroes the memory image, then writes every tag's initial value, the
/// module parameter sets and the PID loop values into it.
void BuildPlcMemoryImage();

/// The whole-project download as a recording (the connection in record
/// mode): the program check, then every step from the status request to the
/// start command, for the project's PLC kind. False at the first step that fails.
bool RecordWholeProjectDownload(CCommInterface& comm);

/// The three blocks of a ".net" file, each with its length field.
struct CDeviceNetworkFileBlocks {
    std::vector<uint8_t> ethernet;
    std::vector<uint8_t> fieldbus;
    std::vector<uint8_t> map;
};
/// False when the file cannot be read or a block is cut short; a missing
/// file gives three "no network" blocks.
bool ReadDeviceNetworkFileBlocks(const std::string& projectPath, CDeviceNetworkFileBlocks& blocks);
/// Writes a ".net" file from what the PLC answered (see the read-back).
bool WriteDeviceNetworkFileFromPlc(const std::string& basePath, const std::vector<uint8_t>& ethernet,
                                   const std::vector<uint8_t>& deviceNet, const std::vector<uint8_t>& profibus,
                                   const std::vector<uint8_t>& deviceNetMap, const std::vector<uint8_t>& profibusMap);

/// The project signature last read from the PLC.
[[nodiscard]] std::array<uint8_t, 7>& PlcProjectSignature();

/// One network's state in an online-edit download.
struct NetworkEditState {
    int32_t networkNumber = 0;
    int32_t changedRungCount = 0;
    uint8_t modified = 0;
    uint8_t read = 0;  ///< its document is open and compiled
};

/// What an online-edit download does.
struct COnlineEditDecision {
    enum Kind { NothingToSend, RungTransfer, WholeDownload } kind = NothingToSend;
    std::string reason;  ///< of a whole download
};
/// The decision table: the networks' states and the program-wide marks.
[[nodiscard]] COnlineEditDecision DecideOnlineEdit(const std::vector<NetworkEditState>& networks,
                                                   const COnlineEditMarks& marks);
