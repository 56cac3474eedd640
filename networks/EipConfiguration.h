#pragma once
// The project's EtherNet/IP setup: the PLC as an adapter that other scanners
// read (device of side 0) and as a scanner of remote adapters (side 1). A
// device owns its connections, a connection up to three assemblies (input,
// output, configuration data), an assembly the field records that map its
// data onto tags or onto one block of PLC memory.
//
// Stored in the ".eth" component file, all numbers high byte first:
//   0 version (2) | 2 zeros (8)
//   then four tables, device, connection, assembly, field, each:
//   zeros (10) | count (2) | count records of 260, 52, 52 and 24 bytes
// The device files "e_device.dat", "econnect.dat", "easembly.dat" and
// "e__field.dat" are the records of one table each, without header or count.
//
// A slot (6 bytes): fixed value FF FF <value bits 31-16> <bits 15-0>;
// tag: <0x80 + bit | 0> <memory type> <word address (2)> <tag ID (2)>, with
// the address taken from the tag at the time of writing (zeros when missing).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "tags/usage/TagUsage.h"

class CCommInterface;
class CTagDialogUtilities;

/// One slot of a record: a fixed value or a tag.
struct CEIP_ValueOrTag {
    static constexpr uint32_t kFixed = 0;
    static constexpr uint32_t kTag = 1;
    static constexpr size_t kStoredSize = 6;

    uint32_t kind = kFixed;
    uint32_t tagId = 0;  ///< 0: no tag chosen
    uint32_t value = 0;

    /// A tag slot with a tag chosen: only these take part in tag bookkeeping.
    [[nodiscard]] bool HasTag() const { return kind == kTag && tagId != 0; }
    void Write(std::vector<uint8_t>& out) const;
    void Read(std::span<const uint8_t, kStoredSize> bytes);

    friend bool operator==(const CEIP_ValueOrTag&, const CEIP_ValueOrTag&) = default;
};

struct CEIP_Device {
    static constexpr size_t kSlotCount = 15;
    static constexpr size_t kIpAddressSize = 128;
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kStoredSize = 170 + CEIP_ValueOrTag::kStoredSize * kSlotCount;
    static constexpr uint32_t kAdapterSide = 0;  ///< this PLC as adapter
    static constexpr uint32_t kScannedSide = 1;  ///< a remote adapter the PLC scans
    static constexpr uint8_t kFlagSwapBytes = 0x01;
    static constexpr uint8_t kFlagSwapWords = 0x02;
    enum Slot : size_t {
        SLOT_NETWORK_PATH = 0,
        SLOT_VERIFY_VENDOR_ID,
        SLOT_VERIFY_PRODUCT_TYPE,
        SLOT_VERIFY_PRODUCT_CODE,
        SLOT_VERIFY_VERSION,
        SLOT_CHECK_COMPATIBILITY,
        SLOT_SERIAL_NUMBER,
        SLOT_PRODUCT_NAME,
        SLOT_EIP_ERROR,
        SLOT_TCP_CONNECTED,
        SLOT_NET_PATH,
        SLOT_VENDOR_ID,
        SLOT_PRODUCT_TYPE,
        SLOT_PRODUCT_CODE,
        SLOT_VERSION_NUMBER,
    };
    /// Slot names, in slot order.
    static const std::array<const char*, kSlotCount> kSlotNames;
    /// Operand kind of each slot: counts the slot's tag and restricts its type.
    static const std::array<uint8_t, kSlotCount> kSlotUsages;

    /// A new device: side 0 "Kestrin", side 1 "Device <n>", address "<n>.0.0.0".
    CEIP_Device(uint32_t deviceSide, int n);

    void WriteRecord(std::vector<uint8_t>& out) const;
    /// bytes holds exactly kStoredSize bytes.
    void ReadRecord(std::span<const uint8_t> bytes);
    [[nodiscard]] static size_t GetStoredSize() { return kStoredSize; }

    uint32_t reserved = 0;
    uint8_t number = 0;
    uint8_t flags = kFlagSwapBytes;
    uint32_t side;
    std::string ipAddress;  ///< at most 127 characters in the file
    std::string name;       ///< at most 31 characters in the file
    uint32_t timeoutMs = 3000;
    uint32_t port = 44818;
    std::array<CEIP_ValueOrTag, kSlotCount> items{};
};

struct CEIP_Connection {
    static constexpr size_t kSlotCount = 7;
    static constexpr size_t kStoredSize = 10 + CEIP_ValueOrTag::kStoredSize * kSlotCount;
    enum Slot : size_t {
        SLOT_EIP_STATUS = 0,
        SLOT_EIP_EXT_STATUS,
        SLOT_EIP_ERROR_STATUS,
        SLOT_ENABLE_EXPLICIT,
        SLOT_DISABLE_SCAN,
        SLOT_CLAIM_OUTPUT_OWNERSHIP,
        SLOT_READY_OWNERSHIP_OUTPUTS,
    };
    static const std::array<const char*, kSlotCount> kSlotNames;
    static const std::array<uint8_t, kSlotCount> kSlotUsages;
    /// The "EIP Error Status" string tag holds at least this many characters.
    static constexpr int32_t kErrorStatusLength = 40;

    CEIP_Connection();

    void WriteRecord(std::vector<uint8_t>& out) const;
    void ReadRecord(std::span<const uint8_t> bytes);
    [[nodiscard]] static size_t GetStoredSize() { return kStoredSize; }
    [[nodiscard]] bool IsExplicit() const { return explicitMessage != 0; }

    uint32_t reserved = 0;
    uint8_t number = 0;  ///< 1-16, kept once given
    uint8_t deviceNumber = 0;
    uint8_t outputRunProgram = 1;
    uint8_t inputRunProgram = 1;
    uint8_t explicitMessage = 0;  ///< 0 implicit (I/O), else explicit message
    std::array<CEIP_ValueOrTag, kSlotCount> items{};
};

struct CEIP_Assembly {
    static constexpr size_t kSlotCount = 4;
    static constexpr size_t kStoredSize = 28 + CEIP_ValueOrTag::kStoredSize * kSlotCount;
    static constexpr uint8_t kInput = 0;
    static constexpr uint8_t kOutput = 1;
    static constexpr uint8_t kConfiguration = 2;
    static constexpr uint8_t kBlockMode = 0;
    static constexpr uint8_t kTagListMode = 1;
    static constexpr uint32_t kNoSize = 65535;
    /// The slots count their tags as device slots 0 to 3 do.
    static const std::array<uint8_t, kSlotCount> kSlotUsages;

    CEIP_Assembly();
    CEIP_Assembly(uint8_t assemblyKind, uint32_t assemblyInstance);

    void WriteRecord(std::vector<uint8_t>& out) const;
    void ReadRecord(std::span<const uint8_t> bytes);
    [[nodiscard]] static size_t GetStoredSize() { return kStoredSize; }

    uint32_t reserved = 0;
    uint8_t number = 0;  ///< 1-48, kept once given
    uint8_t connectionNumber = 0;
    uint32_t classId = 4;
    uint32_t pathInstance = 0;
    uint32_t attributeId = 3;
    uint32_t rpiMs = 100;
    uint32_t instance = 0;  ///< 1-255; its low byte in the file
    uint8_t serviceId = 0;
    uint8_t multicast = 0;
    uint8_t includeStatusHeader = 0;
    uint8_t kind = kInput;
    uint8_t dataMode = kBlockMode;
    uint8_t useAttributeId = 0;
    std::array<CEIP_ValueOrTag, kSlotCount> items{};
    uint32_t sizeWords = 0;  ///< as the assembly dialog last computed it; not stored
};

struct CEIP_Field {
    static constexpr size_t kStoredSize = 24;

    void WriteRecord(std::vector<uint8_t>& out) const;
    void ReadRecord(std::span<const uint8_t> bytes);
    [[nodiscard]] static size_t GetStoredSize() { return kStoredSize; }
    /// The tag's address, type and size, when the tag is in the project tag
    /// list; a field whose tag is gone keeps what it had.
    void RefreshFromTag();

    uint32_t number = 0;  ///< running over the whole configuration, from 1
    uint8_t assemblyNumber = 0;
    uint8_t bitOffset = 0;
    uint32_t wordOffset = 0;  ///< in 16-bit words of the assembly data
    uint8_t bitFlag = 0;      ///< 0x80 + bit of a register bit tag, else 0
    uint8_t dataType = 0;
    uint8_t memoryType = 0;
    uint32_t wordAddress = 0;
    uint32_t size = 0;   ///< tag list: bytes of the tag; block: bits
    uint32_t tagId = 0;  ///< 0 in block mode
};

template <class T>
using CEIP_List = std::vector<std::unique_ptr<T>>;

/// Connection number -> the assembly numbers the explicit-message
/// instructions of the ladder program use; filled by the registration pass
/// and emptied at its start.
extern std::map<uint8_t, std::set<uint8_t>>& theExplicitAssemblyUse;

struct CEIP_Totals {
    int32_t devices = 0;
    int32_t connections = 0;
    int32_t assemblies = 0;
    int32_t fields = 0;
};

/// Where the device operations put and fetch the PLC's files: the device
/// file client on a connection, or a test's stand-in.
class IEipDeviceFiles {
public:
    virtual ~IEipDeviceFiles() = default;
    virtual bool SelectDrive(char driveLetter) = 0;
    virtual bool CopyFileToDevice(const std::string& deviceFileName, const std::string& localPath) = 0;
    /// False when the device has no such file (the local file is then untouched).
    virtual bool CopyFileFromDevice(const std::string& deviceFileName, const std::string& localPath) = 0;
};

/// The device file client on a connection, as the setups' device files.
[[nodiscard]] std::unique_ptr<IEipDeviceFiles> MakePlcDeviceFiles(CCommInterface& comm);

class CEIP_Configuration {
public:
    static constexpr int32_t kMaxConnections = 16;
    static constexpr int32_t kMaxAssemblies = 48;
    static constexpr int32_t kMaxFields = 2048;
    static constexpr uint16_t kFileVersion = 1;
    static constexpr size_t kFileHeaderSize = 10;
    static constexpr size_t kTableHeaderSize = 10;
    /// The device files of the four tables, in table order.
    static const std::array<const char*, 4> kDeviceFileNames;
    static constexpr const char* kImportFileName = "IMPMSG.DAT";

    CEIP_Configuration() = default;
    ~CEIP_Configuration();
    CEIP_Configuration(const CEIP_Configuration&) = delete;
    CEIP_Configuration& operator=(const CEIP_Configuration&) = delete;

    // ---- containers ---------------------------------------------------------------------
    void Clear();
    /// A copy of the source device with its connections, assemblies and
    /// fields, numbers included, inserted at the position (-1 appends).
    CEIP_Device* CopyDevice(const CEIP_Configuration& source, const CEIP_Device* sourceDevice, int position);
    /// Deletes the device with everything it owns; its former index, -1 for null.
    int DeleteDevice(const CEIP_Device* device);
    void DeleteConnectionChildren(const CEIP_Connection* connection);
    void DeleteAssemblyFields(const CEIP_Assembly* assembly);
    /// The owner's list; an owner without one gets an empty list.
    CEIP_List<CEIP_Connection>& ConnectionsOf(const CEIP_Device* device) { return connections[device]; }
    CEIP_List<CEIP_Assembly>& AssembliesOf(const CEIP_Connection* connection) { return assemblies[connection]; }
    CEIP_List<CEIP_Field>& FieldsOf(const CEIP_Assembly* assembly) { return fields[assembly]; }
    [[nodiscard]] bool HasFieldList(const CEIP_Assembly* assembly) const { return fields.contains(assembly); }

    // ---- lookups and counts -------------------------------------------------------------
    /// (device, connection) of the first connection with the number; nulls for 0 or none.
    std::pair<CEIP_Device*, CEIP_Connection*> FindConnectionByNumber(uint8_t number);
    std::pair<CEIP_Connection*, CEIP_Assembly*> FindAssemblyByNumber(uint8_t number);
    /// Adds the fields of an assembly that has a field list and answers true;
    /// otherwise whether it is a configuration assembly (which counts too).
    bool CountAssemblyFields(const CEIP_Assembly* assembly, int32_t& fieldCount) const;
    [[nodiscard]] CEIP_Totals CountDeviceTotals(const CEIP_Device* device) const;
    [[nodiscard]] CEIP_Totals CountTotals() const;
    /// Data size in words, from the last field: 0 without fields.
    [[nodiscard]] int32_t GetAssemblyDataWords(const CEIP_Assembly* assembly) const;
    /// "Implicit Msg %d", "Explicit Msg %d" or "I/O Block %d" (adapter);
    /// index gets the connection's list position. Empty when not in the list.
    std::string GetConnectionLabel(const CEIP_Device* device, const CEIP_Connection* connection, int* index = nullptr);
    /// "<device name> - <label>"; a null device is looked up by the
    /// connection's number and given back.
    std::string GetConnectionDisplayName(CEIP_Device*& device, const CEIP_Connection* connection);
    [[nodiscard]] static std::string GetDirectionName(int scannerSide, uint8_t kind);
    /// False only for an explicit connection with assemblies that an
    /// explicit-message instruction uses.
    bool IsConnectionDeletable(const CEIP_Connection* connection);
    /// The first limit passed, as its message; empty when all hold.
    [[nodiscard]] static std::string CheckLimits(int32_t connectionCount, int32_t assemblyCount, int32_t fieldCount);

    // ---- maintenance --------------------------------------------------------------------
    /// Gives numbers to devices, to new connections and assemblies and to
    /// every field; drops input and output assemblies without fields.
    void Renumber();
    /// Removes the assemblies of explicit connections that no explicit-
    /// message instruction uses; true when any went.
    bool PurgeUnusedExplicitAssemblies();

    // ---- files and device transfer ------------------------------------------------------
    /// The ".eth" file of the project path (empty: the open project).
    [[nodiscard]] static std::string GetFilePath(const std::string& projectPath = {});
    /// Writes the configuration (renumbered) to the ".eth" file by atomic
    /// replace; false with errorText when the file cannot be written. A
    /// limit passed is shown (errorText stays empty) and nothing written.
    /// While the project's file could not be read, it is kept as it is.
    bool SaveToFile(const std::string& projectPath = {}, std::string* errorText = nullptr);
    /// Replaces the configuration by the open project's file. False with
    /// an empty configuration when it is missing (errorText stays empty),
    /// unreadable or damaged (errorText says why; the file is then kept
    /// by later saves until the setup is committed again).
    bool LoadFromFile(std::string* errorText = nullptr);
    /// The file's bytes (renumbering first), and reading them.
    [[nodiscard]] std::vector<uint8_t> FileBytes();
    bool ReadFileBytes(std::span<const uint8_t> bytes, std::string* errorText = nullptr);
    /// Sends the open project's ".eth" file to drive 'R' as the four table files.
    bool SendToDevice(CCommInterface& comm) const;
    bool SendToDevice(IEipDeviceFiles& device) const;
    /// Rebuilds the ".eth" file of the project path from the PLC: its
    /// "IMPMSG.DAT" when it has one, else the four table files.
    static bool ReadFromDevice(IEipDeviceFiles& device, const std::string& projectPath);
    /// The damaged file of the open project that saves leave alone.
    [[nodiscard]] bool IsFileKept() const { return m_bKeepUnreadableFile; }
    /// The setup was committed: the next save writes the file again.
    void ReleaseKeptFile() { m_bKeepUnreadableFile = false; }

    // ---- verification and tag references ------------------------------------------------
    /// Appends its findings to the error list; true when there were none.
    bool Verify(CCompileErrorList& errors);
    /// The "EIP Error Status" tag's length message, or empty.
    [[nodiscard]] static std::string CheckErrorStatusTag(const CEIP_Connection* connection,
                                                         const CTagDialogUtilities& access, bool bLocal);
    /// The assembly's first data error, or empty. access may be null.
    std::string ValidateAssemblyData(const CEIP_Assembly* assembly, const CEIP_Connection* connection,
                                     CTagDialogUtilities* access);
    void AddTagReferences();
    void ReleaseTagReferences();
    void AddTagUsageEntries(CTagUsageList& entries);
    void RemapTagIds();

    // ---- the setup commands -------------------------------------------------------------
    /// "EtherNet/IP Adapter Setup..." and "EtherNet/IP Scanner Setup...":
    /// the registered dialog edits a copy that is committed on OK. False when
    /// cancelled or no dialog is registered.
    bool EditAdapterSetup();
    bool EditScannerSetup();

    CEIP_List<CEIP_Device> devices;
    std::map<const CEIP_Device*, CEIP_List<CEIP_Connection>> connections;
    std::map<const CEIP_Connection*, CEIP_List<CEIP_Assembly>> assemblies;
    std::map<const CEIP_Assembly*, CEIP_List<CEIP_Field>> fields;

    /// The 10-byte file header, version 1; reading it gives the version,
    /// false for fewer than 10 bytes.
    static void WriteFileHeader(std::vector<uint8_t>& out);
    static bool ReadFileHeader(std::span<const uint8_t> bytes, uint16_t& version);
    /// The records of the four tables after the header, each table's by its
    /// own number (a later record replacing an earlier one), the fields in
    /// file order; false, errorText naming the table, when the bytes end first.
    static bool ReadTables(std::span<const uint8_t> bytes, std::map<uint8_t, std::unique_ptr<CEIP_Device>>& deviceMap,
                           std::map<uint8_t, std::unique_ptr<CEIP_Connection>>& connectionMap,
                           std::map<uint8_t, std::unique_ptr<CEIP_Assembly>>& assemblyMap,
                           CEIP_List<CEIP_Field>& fieldList, std::string* errorText = nullptr);

private:
    /// Visits every slot and field with a tag in traversal order.
    template <class Visit>
    void ForEachTagReference(Visit&& visit);
    void LinkRecords(std::map<uint8_t, std::unique_ptr<CEIP_Device>>& deviceMap,
                     std::map<uint8_t, std::unique_ptr<CEIP_Connection>>& connectionMap,
                     std::map<uint8_t, std::unique_ptr<CEIP_Assembly>>& assemblyMap,
                     CEIP_List<CEIP_Field>& fieldList);
    /// One or two data blocks of the first layout become the adapter with
    /// one connection; other files convert to nothing.
    bool ConvertFirstVersion(std::span<const uint8_t> bytes);

    bool m_bKeepUnreadableFile = false;
};

/// What the setup dialogs are given: the working copy to edit (with the
/// devices concerned), the totals of the rest of the configuration, and
/// the tag access object whose working list they may add tags to (the
/// adapter command commits it; the scanner dialog commits it itself on OK).
/// True on OK; the scanner dialog also tells whether it deleted an
/// explicit-message connection.
struct CEipSetupRequest {
    CEIP_Configuration& workingCopy;
    CEIP_Totals totals;
    CTagDialogUtilities& tags;
    bool explicitConnectionDeleted = false;
};
using EipSetupEditor = std::function<bool(CEipSetupRequest& request)>;
/// Registered by the dialogs' owner; each returns the previous editor.
EipSetupEditor SetEipAdapterSetupEditor(EipSetupEditor editor);
EipSetupEditor SetEipScannerSetupEditor(EipSetupEditor editor);
/// Runs the ladder program's registration pass, so that
/// theExplicitAssemblyUse is current; registered by the ladder editor.
void SetEipRegistrationPass(std::function<void()> pass);
/// After a commit: the ladder views are brought up to date (purged
/// assemblies); the project is marked modified and its cross-reference
/// entries of the setup are rebuilt.
void SetEipSetupCommitServices(std::function<void()> refreshLadderViews, std::function<void()> afterCommit);

/// The open project's configuration.
extern CEIP_Configuration theEipConfiguration;
