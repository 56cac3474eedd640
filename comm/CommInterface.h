#pragma once
// The one object through which the editor talks to a panel, a PLC or the
// simulator: it opens the connection the communication settings select,
// sends one request and takes its reply, and turns a failed exchange into
// the user's message. All work is synchronous on the calling thread; one
// object serves one thread at a time.

#include "comm/StatusIdRecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CSerialComm;
class CTextProgressCtrl;
class CLadderScreen;
class CTagList;

/// One tag of the panel's copy of the tag database.
struct PanelTagEntry {
    uint16_t id = 0;
    uint8_t access = 0;
    uint8_t dataType = 0;
    uint8_t valueSize = 0;
    uint8_t ioType = 3;  ///< 1, 2 PLC tag of panel port 1, 2; 3 internal; 4 expression
    std::string name;
    /// PLC tags: the parsed PLC address; expression tags: the stored expression.
    std::vector<uint8_t> addressOrExpression;
};

/// One image of a panel's image list; the title only when the list was read from image 1.
struct ImageListEntry {
    uint16_t number = 0;
    std::string title;
    bool operator==(const ImageListEntry&) const = default;
};

/// One record of the panel's screen file sent whole with code 48: an alarm
/// or message screen, or a screen the screen writer made.
struct PanelScreenRecord {
    uint16_t number = 0;
    std::vector<uint8_t> bytes;
};

/// One global object as the screen editor keeps it.
struct GlobalObjectRecord {
    uint8_t kind = 1;  ///< 1 goes into screen 3001; 2 FIFO and 3 downtime are sent one by one
    uint16_t id = 0;
    bool modified = false;  ///< changed since the last transfer (online state 2 sends only these)
    uint32_t storedSize = 0;
    std::vector<uint8_t> record;
};

/// The screens of a project file as the screen object model reads and writes
/// them: its index, and one screen's objects in the panel's screen-file format.
class CScreenImageSource {
public:
    struct Entry {
        uint16_t number = 0;
        std::string name;
    };
    virtual ~CScreenImageSource() = default;
    /// False when the project file cannot be opened.
    virtual bool ReadScreenFileIndex(const std::string& projectFile, std::vector<Entry>& index) = 0;
    /// The screen's bytes; false when they cannot be made.
    virtual bool WriteScreenImage(const Entry& screen, std::vector<uint8_t>& bytes) = 0;
};

/// What a flash-module request gives back.
struct FlashModuleReply {
    uint8_t flag = 0;
    uint16_t code = 0;
    std::vector<uint8_t> text;
};

/// What the read-status request tells of one flash module.
struct FlashModuleStatus {
    uint8_t flag = 0;
    uint16_t code = 0;  ///< 1: no module at the position
    /// Year - 2000, month, day, hour, minute, second of the programming.
    std::array<uint8_t, 6> timeStamp{};
    std::string contentName;  ///< empty: the module is blank
};

/// Where the commands write their status texts ("Stopping PLC..." and the like).
class CCommStatusWindow {
public:
    virtual ~CCommStatusWindow() = default;
    virtual void SetWindowText(const std::string& text) = 0;
};

class CCommInterface {
public:
    CCommInterface();
    explicit CCommInterface(CTextProgressCtrl* progress);
    virtual ~CCommInterface();
    CCommInterface(const CCommInterface&) = delete;
    CCommInterface& operator=(const CCommInterface&) = delete;

    /// Not connected, no progress control or status window, device checks on.
    void ResetState();
    /// True when connected (opens the connection the settings select).
    bool OpenConnection();
    void CloseConnection();
    void AbortTransfer();
    /// Aborts the running exchange and refuses every later one, silently,
    /// until ResumeAfterCancel: a Cancel that stops a job running on another
    /// thread at its next step.
    void CancelJob();
    void ResumeAfterCancel() { m_bJobCancelled = false; }
    [[nodiscard]] bool IsJobCancelled() const { return m_bJobCancelled; }

    /// The one request/reply call of every command. True on success; a
    /// failure has shown its message (except the answers the caller handles).
    bool SendCommand(uint8_t code, bool multiFrame, std::span<const uint8_t> request, std::span<uint8_t> reply,
                     uint32_t& replyLength);
    /// Once, without the breakpoint retry and the special cases.
    bool SendCommandNoRetry(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                            std::span<uint8_t> reply, uint32_t& replyLength);
    /// The user message for a failed exchange (message code 0: none named).
    void ReportCommError(int result, uint8_t code);

    /// Code 18: the status id into the program-wide StatusIdRecord. In
    /// record-to-file mode it records the request and leaves the record alone.
    bool ReadPlcStatusId(CCommStatusWindow* statusWindow = nullptr);
    /// The status id without a window; validPlcDevice tells whether the device is a PLC.
    bool ReadAndCheckPlcStatusId(bool& validPlcDevice);
    /// Device and firmware checks before a panel image operation; a failure has shown its message.
    bool CheckPanelDevice();
    /// In mode 5 the boot revision must be 'D' or later.
    bool CheckBootRevision();

    // ---- PLC control and program commands (each true on success; a failed
    // exchange has shown its message)
    bool RebootPlc();
    /// Phase 0 at the start, 2 at the end of a program download.
    bool SendDownloadPhase(uint8_t phase);
    /// Clears program a and attributes b; the registers as the ladder option says.
    bool ClearPlcMemory(uint8_t program, uint8_t attributes);
    bool ClearPlcMemoryEx(uint8_t program, uint8_t attributes, uint8_t registers);
    /// Clears program and attributes and ends the download phase.
    bool ClearPlcProgram();
    bool StopPlc();
    bool StartPlc();
    bool SendNetworkHeader(bool insert, uint16_t network, std::span<const uint8_t> header);
    bool SendRung(bool insert, uint16_t network, uint16_t rung, std::span<const uint8_t> image);
    /// The raw count reply: bytes 0-1 the network count, network k's rungs at bytes 2k + 1, 2k + 2.
    bool ReadNetworkCounts(std::vector<uint8_t>& counts);
    bool ReadNetworkHeader(uint16_t network, std::vector<uint8_t>& header);
    bool ReadRung(uint16_t network, uint16_t rung, std::vector<uint8_t>& image);
    /// The second block of a ladder system attribute file (the I/O configuration).
    bool WriteSystemAttributes(const std::string& attributeFilePath);
    bool ReadIoConfiguration(std::vector<uint8_t>& configuration);
    bool WriteMemoryTypeImage(uint8_t type, std::span<const uint8_t> image);
    /// Fails with a message when the reply is longer than the type's image (imageSize).
    bool ReadMemoryTypeImage(uint8_t type, size_t imageSize, std::vector<uint8_t>& image);
    /// Records: 16-bit count n, memory type, 16-bit start word, n 16-bit values.
    bool WriteConfigurationSettings(const std::vector<std::vector<uint8_t>>& records);
    bool ReadConfigurationSettings(std::vector<std::vector<uint8_t>>& records);
    bool SendInitialValueSync(bool configurationChanged, bool tagsChanged);
    bool WriteNetworkAttributes(std::span<const uint8_t> text, uint8_t deviceType);
    bool ReadNetworkAttributes(uint8_t deviceType, std::vector<uint8_t>& text);
    /// The map block: its byte 2 the entry count, the entries from byte 3.
    bool WriteNetworkMapEntries(std::span<const uint8_t> mapBlock, uint8_t deviceType);
    bool ReadNetworkMapEntries(uint8_t deviceType, std::vector<uint8_t>& text);
    bool WriteSignature(const std::array<uint8_t, 7>& signature);
    bool ReadSignature(std::array<uint8_t, 7>& signature);
    /// One-byte module codes; a failed or malformed reply shows its message.
    bool ReadDetectedModules(std::vector<uint8_t>& modules);
    bool ClearErrorLog();
    bool ReadErrorLog(std::vector<uint8_t>& log);
    bool ReadRegisterRange(uint8_t type, uint16_t start, uint8_t count, std::vector<uint8_t>& reply);
    /// "00-1A-..." from the reply bytes.
    bool ReadMacAddress(std::string& text);
    bool CopyRamToFlash();
    /// Code 61 between StopIfRunning and AskRestartPlc.
    bool CopyFlashToRam();
    /// A running PLC is stopped on the user's word (wasRunning set); true
    /// when nothing had to be stopped or the stop succeeded.
    bool StopIfRunning(bool& wasRunning, CCommStatusWindow* statusWindow = nullptr);
    /// "Do you want to restart the PLC?"; Yes starts it.
    void AskRestartPlc();
    bool BeginFirmwareUpdate();
    bool EndFirmwareUpdate();
    bool BeginFirmwareUpdate2();
    bool EndFirmwareUpdate2();
    struct MemoryTestResult {
        uint8_t status = 0;
        uint32_t value = 0;
        uint8_t byte5 = 0;
        uint8_t byte6 = 0;
    };
    bool RunMemoryTest(uint8_t test, MemoryTestResult& result);
    /// Code 59: sub-command, 3 + text length, position, text. The reply must
    /// echo the sub-command; its flag, code and text come back.
    bool FlashModuleRequest(uint8_t subCommand, uint8_t position, std::span<const uint8_t> text,
                            FlashModuleReply& reply);
    bool ReadFlashModuleStatus(uint8_t position, FlashModuleStatus& status);
    /// Time stamp (year - 2000, month, day, hour, minute, second) and the
    /// project path; without a time stamp the local time.
    bool StartFlashModuleProgramming(uint8_t position, const std::string& projectPath, FlashModuleReply& reply,
                                     const std::array<uint8_t, 6>* timeStamp = nullptr);
    bool FinishFlashModuleProgramming(uint8_t position, FlashModuleReply& reply);
    /// The message database file (.qmx), its length and CRC put in.
    bool WriteMessageDatabase(const std::string& path);
    /// Writes the PLC's message database into the file at path (replaced atomically).
    bool ReadMessageDatabase(const std::string& path);
    /// The tag database (.ptd), ladder system attribute (.lsa) and attribute
    /// (.atr) files; a missing file counts as empty.
    bool WriteProjectDataFiles(const std::string& ptdPath, const std::string& lsaPath, const std::string& atrPath);
    /// The three files' bytes as the PLC keeps them.
    bool ReadProjectDataFiles(std::vector<uint8_t>& ptd, std::vector<uint8_t>& lsa, std::vector<uint8_t>& atr);

    // ---- tag and register values. A register address is 3 bytes: memory
    // type, word index high, low.
    /// Splits into messages of at most 50 addresses; the values of every
    /// reply (its count byte skipped) are appended.
    bool ReadTagValues(std::span<const uint8_t> addresses, std::vector<uint8_t>& values);
    /// 4-byte entries: address, value.
    bool ForceTagValues(std::span<const uint8_t> entries);
    /// 3- or 4-byte entries as the caller built them; no entries releases every forced point.
    bool ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries);
    /// 5-byte records: address, value high, low; at most 30 per message.
    bool WriteTagValues(std::span<const uint8_t> records);
    /// Every nonzero word of the type's image (16-bit words).
    bool WriteNonzeroRegisters(uint8_t type, std::span<const uint16_t> image);
    /// The low byte of SR9 to SR17.
    bool ReadPlcClock(std::array<uint8_t, 9>& clock);
    bool WritePlcClock(uint32_t first, uint32_t second, uint8_t last);

    // ---- panel data and image commands
    /// The project attributes at the head of the project file, its CRC put in.
    bool WriteProjectAttributes(const std::string& projectPath);
    /// The ladder system attribute file prepared the same way; no file: nothing sent.
    bool WritePanelColors(const std::string& lsaPath);
    /// Every screen of the index (only the given number when it is not 0).
    bool WriteScreen(CScreenImageSource& source, const std::string& projectFile, uint16_t screenNumber = 0);
    bool WriteAlarmScreens(const std::vector<PanelScreenRecord>& screens);
    bool WriteMessageScreens(const std::vector<PanelScreenRecord>& screens);
    /// Screen 3001 of the kind-1 objects, then each FIFO and downtime object;
    /// online state 2 sends only the modified ones.
    bool WriteGlobalObjects(const std::vector<GlobalObjectRecord>& objects, int onlineState);
    /// The bytes of screen 3001, empty when no object goes into it.
    [[nodiscard]] static std::vector<uint8_t> WriteGlobalObjectFile(const std::vector<GlobalObjectRecord>& objects,
                                                                    int onlineState);
    bool WriteGlobalObjectRecords(const std::vector<GlobalObjectRecord>& objects, int onlineState);
    bool ReadImageList(uint16_t first, uint16_t last, std::vector<ImageListEntry>& list);
    /// 1-999, 1001-1999, 2001-2999 or 3001-3999 by index 0 to 3 (else 1-999).
    bool ReadImageListByRange(int rangeIndex, std::vector<ImageListEntry>& list);
    bool DisplayScreen(uint16_t screen);
    bool DeleteScreen(uint16_t screen);
    bool DeleteImages(uint16_t first, uint16_t last);
    bool ClearAlarmData(bool history);
    /// The alarm history records; count the number the library found in the reply.
    bool ReadAlarmHistory(std::vector<uint8_t>& data, uint32_t& count);
    bool ReadAlarmCount(std::vector<uint8_t>& data, uint32_t& count);
    /// Code 102 when variant > 0, else 87.
    bool ReadLineGraphData(uint16_t number, uint8_t selector, std::vector<uint8_t>& data, int variant);
    bool ReadFifoData(uint16_t number, uint8_t selector, std::vector<uint8_t>& data);
    bool ReadDowntimeData(uint16_t number, std::vector<uint8_t>& data);
    /// The header fields of the first packet of a panel tag database.
    struct TagBlockFields {
        uint16_t highestTagId = 0;
        uint16_t internalCount = 0;
        uint16_t plc1Count = 0;
        uint8_t plc1AddressLength = 0;
        uint16_t plc2Count = 0;
        uint8_t plc2AddressLength = 0;
        uint16_t expressionCount = 0;
        uint32_t expressionBytes = 0;
        uint32_t valueBytes = 0;
        uint32_t nameBytes = 0;
    };
    /// One code-97 packet: kind bit 0 first, bit 1 last; records is the record count.
    bool WriteTagBlock(const TagBlockFields& fields, uint8_t records, std::span<const uint8_t> data, uint8_t kind,
                       uint32_t done, uint32_t total);
    /// Code 88: the 2-byte total length, then the records (nothing sent without any).
    bool WriteTagInitialValueRecords(const std::vector<std::vector<uint8_t>>& records);

    /// Code 89: the panel's initial values into the project's tags. Defined in online/.
    bool ReadTagInitialValues();
    /// The initial-value records of every project tag. Defined in online/.
    bool WriteTagInitialValueRecords();
    /// The project's tags and the address lengths of its PLC drivers. Defined in online/.
    bool WriteTagDatabase();
    /// Reads the tags' current values into their online values. Defined in online/.
    bool ReadTagListValues(const std::vector<CTagList*>& tags);

    // ---- files sent whole
    /// A firmware image; the upload word says whether the device is a rack PLC.
    bool SendFirmwareImage(const std::string& path);
    /// The panel driver of the port's PLC driver, from the program folder.
    bool UploadPlcDriver(int32_t port);
    bool UploadAnalogFirmware(const std::string& path);

    /// The panel's tag database in code-97 packets below 204 bytes, then the
    /// initial-value records with code 88. Address lengths 0 for a port without a driver.
    bool WriteTagDatabase(std::span<const PanelTagEntry> tags, uint8_t plc1AddressLength, uint8_t plc2AddressLength,
                          const std::vector<std::vector<uint8_t>>& initialValueRecords);

    // ---- project transfer. Defined in online/, beside the ladder, tag and
    // PLC configuration code they drive; a caller links the online library.
    /// The whole-project download; memoryCleared is set once the PLC lost its program.
    bool DownloadProject(CCommStatusWindow* statusWindow, bool& memoryCleared, bool onlineEdit);
    /// How far the download step of Write Program To PLC went.
    enum class ProjectWriteResult { DownloadFailed, RebootFailed, StartFailed, Done };
    /// The download step of Write Program To PLC, also run without that dialog
    /// when going online: the whole-project download (which leaves the PLC
    /// stopped), the reboot, and the start, asked for unless in simulator mode.
    ProjectWriteResult WriteProjectAndRestart(CCommStatusWindow* statusWindow);
    /// Subroutine limit, compile of every screen, EtherNet/IP check.
    bool CheckProgramLimits();
    bool SendAllNetworks(CCommStatusWindow* statusWindow);
    bool SendNetwork(CLadderScreen& screen, CCommStatusWindow* statusWindow, bool insertNetwork, bool insertRung);
    bool UploadRegisterBlocks(CCommStatusWindow* statusWindow);
    bool BuildConfigurationSettings(std::vector<std::vector<uint8_t>>& records);
    bool WriteDeviceNetwork(CCommStatusWindow* statusWindow);
    bool SendNetworkFeatureSetup(CCommStatusWindow* statusWindow);
    /// 1 nothing to send, 2 a network failed to compile, 3 the stop declined,
    /// 5 the restart failed, 6 a rung transfer failed, 8 the whole download failed, 9 done.
    int DownloadOnlineEdits(CCommStatusWindow* statusWindow);
    bool SendModifiedRungs(CCommStatusWindow* statusWindow, int32_t network);
    /// Reads the PLC's project into the component files of the base path.
    bool ReadProjectFromPlc(const std::string& basePath, CCommStatusWindow* statusWindow);
    bool ReadProjectFiles(const std::string& basePath, CCommStatusWindow* statusWindow);
    bool ReadNetworks(const std::string& basePath, CCommStatusWindow* statusWindow);
    bool ReadRegistersFromPlc(const std::string& basePath, std::span<const uint8_t> ioConfiguration);
    bool ReadCounterRegisters(std::span<const uint8_t> ioConfiguration);
    bool ReadDeviceNetwork(const std::string& basePath);
    /// True when the user chose to take the PLC's values as initial values.
    bool CompareTagInitialValuesWithPlc(const std::string& basePath);
    bool CompareConfigurationWithPlc(const std::string& basePath);
    /// Code 50: lock (true) or unlock with the password (at most 16 characters).
    bool LockPanel(const std::string& password, bool lock);

    [[nodiscard]] CSerialComm& SerialComm() { return *m_pSerialComm; }
    [[nodiscard]] bool IsConnected() const { return m_bConnected; }
    void SetProgressCtrl(CTextProgressCtrl* progress) { m_pProgressCtrl = progress; }
    [[nodiscard]] CTextProgressCtrl* ProgressCtrl() const { return m_pProgressCtrl; }
    void SetStatusWindow(CCommStatusWindow* window) { m_pStatusWindow = window; }
    /// Uses this communication mode instead of the setting's (the simulator's
    /// version read), leaving the program-wide setting untouched.
    void SetCommModeOverride(std::optional<int32_t> mode) { m_commModeOverride = mode; }

    uint8_t m_bCheckDevice = 1;  ///< 0: the firmware revision checks are skipped

    /// The device type a recording is made for (no device answers then).
    uint8_t m_nRecordDeviceType = 0;

    /// The ladder option "Clear registers on program upload".
    bool m_bClearRegistersOnUpload = false;

private:
    /// One command with the reply taken into reply (capacity bytes at most).
    bool Request(uint8_t code, bool multiFrame, std::span<const uint8_t> request, std::vector<uint8_t>& reply,
                 size_t capacity = 65535);
    bool RequestOnly(uint8_t code, bool multiFrame, std::span<const uint8_t> request);
    void SetStatusText(CCommStatusWindow* window, const std::string& text) const;
    [[nodiscard]] int32_t CommMode() const;
    [[nodiscard]] bool RecordMode() const;

    std::unique_ptr<CSerialComm> m_pSerialComm;
    CTextProgressCtrl* m_pProgressCtrl = nullptr;
    bool m_bConnected = false;
    CCommStatusWindow* m_pStatusWindow = nullptr;
    std::optional<int32_t> m_commModeOverride;
    std::atomic<bool> m_bJobCancelled{false};
};
