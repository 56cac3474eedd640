#pragma once
// Tag access: the project tag list, the working copy of a dialog or an
// operation, lookups, reference counting, internal tag creation, the operand
// kinds with their accepted data types and access modes, the PLC driver calls
// for addresses, and online value reading.
//
// Every list operation takes bLocal: true for the object's local list, false
// for the project list. All of it runs on the user-interface thread, except
// ReadLocalTagValuesFromPlc of the online manager's own objects.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tags/TagAutoUtil.h"
#include "tags/TagList.h"

class CTagDeviceCommands;
class CPlcDetailsList;
class CPlcDriverLibrary;
struct CPlcDetailsRecord;

/// The project tag list, for the whole run. Owned by CProjectTagList, which
/// the start-up construction creates and installs.
[[nodiscard]] CTagListArray& GetProjectTagList();
/// Whether the project tag list has been created (windows may outlive it).
[[nodiscard]] bool HasProjectTagList();

/// Registered by the online manager: called before the project list's records
/// are deleted (a project closed or read, a dialog's result copied back), so
/// that it empties its monitor lists, which point at those records.
void SetProjectTagsReleasedHook(std::function<void()> hook);

/// Owner of the project tag list; installs it for GetProjectTagList() while
/// it lives (one at a time).
class CProjectTagList {
public:
    CProjectTagList();
    ~CProjectTagList();
    CProjectTagList(const CProjectTagList&) = delete;
    CProjectTagList& operator=(const CProjectTagList&) = delete;
    [[nodiscard]] CTagListArray& Tags() { return m_tags; }

private:
    CTagListArray m_tags;
    CProjectTagList* m_pPrevious;
};

/// Program-wide values the tag access reads and sets while a project is read
/// and while tags are edited.
struct CTagProgramState {
    /// The second default data type (the first is g_nDefaultDataType).
    int32_t nSecondDefaultDataType = 0;
    /// The project reader's strict mode, and the flag that it met a missing tag.
    bool bStrictProjectReading = false;
    bool bMissingTagFound = false;
    /// The version byte of the tag database file being read (0-2).
    uint8_t nTagFileVersion = 2;
};
[[nodiscard]] CTagProgramState& TagProgramState();

/// The global-object operand restriction: while a global object page is open
/// it names the operand kinds it restricts and the one data type it pairs with
/// each. The screen editor registers it; nothing is restricted without it.
struct CGlobalOperandRestriction {
    std::function<bool(int operandKind)> restricts;
    std::function<bool(int dataType, int operandKind)> pairs;
};
void SetGlobalOperandRestriction(CGlobalOperandRestriction restriction);

/// A data type combo's content.
struct CDataTypeComboItems {
    std::vector<std::pair<std::string, uint8_t>> items;  ///< symbolic name, type code
    bool enabled = true;
};

/// Status of ValidatePlcAddress.
enum PLC_ADDRESS_STATUS : int {
    PLC_ADDRESS_INVALID = 0,
    PLC_ADDRESS_WRONG_DATA_TYPE = 1,
    PLC_ADDRESS_VALID = 2,
    PLC_ADDRESS_EMPTY = 3,
    PLC_ADDRESS_WRONG_ACCESS = 4,
};

/// The panel model's allowed PLC identities: count 255 allows every driver;
/// otherwise count pairs (manufacturer code, model code).
struct CSupportedDriverList {
    int count = 255;
    std::vector<uint8_t> codes;
};

/// The PLC drivers and project path that address checks use: those of
/// another project read or copied from, given as parameters so that the open
/// project's own are never exchanged. Null drivers mean the application's.
struct CTagDriverContext {
    const CPlcDetailsList* pDrivers = nullptr;
    std::string strProjectPath;
};

class CTagDialogUtilities : public CTagAutoUtil {
public:
    CTagDialogUtilities();
    /// With a view list: the local list holds records of the project list
    /// that it does not own (the online manager's monitored tags).
    explicit CTagDialogUtilities(bool viewList);
    ~CTagDialogUtilities() override;

    [[nodiscard]] CTagListArray& LocalTags() { return m_localTags; }
    /// The online manager's monitoring: adds the project's record of the tag
    /// to a view list unless the list holds it already; false when it does,
    /// when the tag does not exist or when the list is not a view list.
    bool AddMonitoredTag(uint32_t tagId);
    [[nodiscard]] CTagListArray& List(bool bLocal) { return bLocal ? m_localTags : GetProjectTagList(); }
    [[nodiscard]] const CTagListArray& List(bool bLocal) const { return bLocal ? m_localTags : GetProjectTagList(); }

    // Lists and lookups.
    void LoadProjectTags();
    void SaveProjectTags();
    [[nodiscard]] CTagList* GetTagById(uint32_t tagId, bool bLocal) const;
    [[nodiscard]] CTagList* FindTagByName(const std::string& name, bool bLocal) const;
    [[nodiscard]] CTagList* GetTagByName(const std::string& name, bool bLocal) const { return FindTagByName(name, bLocal); }
    bool GetTagCopyByName(std::string name, CTagList& destination, bool bLocal) const;
    [[nodiscard]] uint8_t GetTagDataType(uint32_t tagId, int operandKind, bool bLocal) const;
    [[nodiscard]] uint8_t GetTagAccess(uint32_t tagId, int operandKind, bool bLocal) const;
    /// Highest tag ID, 0 for an empty list; reports an ID of 0x10000 or more.
    uint32_t GetMaxTagId(bool bLocal) const;
    void CountTagsByIoType(bool bLocal, uint32_t& plc1, uint32_t& plc2, uint32_t& internal, uint32_t& expression) const;
    [[nodiscard]] bool CheckTagMemoryLimit(uint32_t extraSize, bool bLocal) const;

    // Reference counting.
    int AddTagReference(uint32_t* tagId, int operandKind, bool bLocal);
    void AddTagReferenceOnLoad(uint32_t* tagId, int operandKind, bool createWhenZero, bool bLocal);
    CTagList* ReleaseTag(uint32_t tagId, bool bLocal);
    /// The selection of a tag combo, from its text: releases the previous tag
    /// and counts the named one; 0 when the text is empty or names no tag.
    uint32_t SelectTagFromCombo(const std::string& comboText, int operandKind, uint32_t previousTagId);
    /// The ID of the local tag named exactly by the trimmed text, else 0.
    [[nodiscard]] uint32_t GetTagIdFromCombo(const std::string& comboText) const;
    void AddExpressionTagReferences(bool bLocal);
    uint32_t CreateInternalTag(uint32_t tagId, int operandKind, bool bLocal);

    // Operand kinds.
    static uint32_t GetOperandDataTypes(int operandKind, std::vector<uint8_t>* dataTypes);
    static uint32_t GetAllowedDataTypes(int operandKind, std::vector<uint8_t>* dataTypes);
    [[nodiscard]] static bool IsDataTypeAllowed(int operandKind, int dataType);
    [[nodiscard]] static uint8_t GetDefaultDataType(int operandKind);
    static void GetOperandAccessRules(int operandKind, bool& readWrite, bool& readOnly, bool& writeOnly);
    [[nodiscard]] static bool IsTagAccessAllowed(uint32_t access, int operandKind);
    static uint8_t GetAccessText(int operandKind, std::string* text);
    [[nodiscard]] static std::string GetAccessName(uint32_t access) { return ::GetAccessName(access); }
    [[nodiscard]] static uint32_t GetValueClass(int dataType);
    [[nodiscard]] static bool IsIoTypeChoiceOpen(int operandKind);

    // Data type and tag combos, as content.
    [[nodiscard]] static CDataTypeComboItems GetDataTypeComboItems(int operandKind);
    /// Index of the item a data type combo selects for the type.
    [[nodiscard]] static int SelectDataTypeInCombo(const CDataTypeComboItems& combo, int dataType);
    /// 0 when the text is empty or no type's symbolic name.
    [[nodiscard]] static uint8_t GetDataTypeFromCombo(const std::string& comboText);
    /// Whether a tag combo of the kind offers the tag. comboAllows is the
    /// combo's own filter, asked for every tag but the selected one.
    [[nodiscard]] bool IsTagAcceptedForCombo(const CTagList* tag, uint32_t selectedTagId, int operandKind,
                                             const std::function<bool(const CTagList&)>& comboAllows = {}) const;
    /// The local tags a tag combo of the kind lists, in list order, and the
    /// index of the selected tag among them (-1 when it is not listed).
    [[nodiscard]] std::vector<CTagList*> GetTagComboEntries(uint32_t selectedTagId, int operandKind, int& selection,
                                                            const std::function<bool(const CTagList&)>& comboAllows = {}) const;
    /// Resolves the text of a tag combo into a local tag (TagComboResolve.h):
    /// 0 refused type or access, 1 existing tag, 2 refused or cancelled,
    /// 3 new tag created, 4 empty text (reference cleared).
    int ResolveTagFromCombo(const std::string& comboText, uint32_t* currentTagId, int operandKind, bool edit,
                            int32_t newStringLength = 2);

    // Sorting.
    void SortTagList(const std::string& column, bool bLocal, bool ascending);
    /// The grouped order of SortTagList on a plain array: by IO type group
    /// (internal, PLC 1, PLC 2, expression; reversed when descending), each
    /// group sorted with SortTagArray.
    static void SortTagsInIoGroups(const std::string& column, bool ascending, std::vector<CTagList*>& tags);
    static void SortTagArray(const std::string& column, bool ascending, std::vector<CTagList*>& tags, int port);

    // PLC driver libraries and the Ethernet library.
    /// Makes the address checks and rebuilds of this object use another
    /// project's drivers and path; an empty context goes back to the open project's.
    void SetDriverContext(CTagDriverContext context) { m_driverContext = std::move(context); }
    /// The drivers the address checks use, or null when there are none.
    [[nodiscard]] const CPlcDetailsList* GetDrivers() const;
    /// The project path the drivers' attribute files belong to.
    [[nodiscard]] const std::string& GetDriverProjectPath() const;
    /// The PLC names of the drivers in the driver folder that the panel
    /// allows for the port; false (after message 2254) when there are none.
    static bool FillPlcDriverCombo(std::vector<std::string>& names, int port, const CSupportedDriverList& supported);
    [[nodiscard]] static bool IsSupportedDriver(uint8_t mfgCode, uint8_t modelCode, const CSupportedDriverList* list);
    int ValidatePlcAddress(std::string& address, uint8_t dataType, uint8_t* parsedAddress, uint8_t& access,
                           int operandKind, int checkMode, int port, bool withMessages);
    /// The text ValidatePlcAddress built for the last status 1.
    [[nodiscard]] const std::string& GetLastValidationText() const { return m_strValidationText; }
    std::string RebuildAddress(const uint8_t* parsedAddress, const CPlcDriverLibrary* module,
                               const CPlcDetailsRecord& details, bool discrete);
    static bool LoadNubrixDll();
    static bool FreeNubrixDll();
    [[nodiscard]] static std::string GetTempConfigFilePath();
    static bool InitNubrixWithConfigFile(const std::string& configFilePath);
    static bool InitNubrixFromConfigFile(bool useProject);
    static bool LaunchEthernetObject(int kind, const std::string& text);
    [[nodiscard]] static int GetEthernetObjectKind(uint32_t panelType, uint8_t mfgCode, uint8_t modelCode);
    [[nodiscard]] static int GetEthernetObjectKind(uint32_t panelType, const CPlcDetailsRecord& details);
    static bool LaunchEthernetObjectByType(uint32_t panelType, uint8_t mfgCode, uint8_t modelCode,
                                           const std::string& text);
    static bool LaunchEthernetObjectByDetails(uint32_t panelType, const CPlcDetailsRecord& details,
                                              const std::string& text);

    /// After new drivers were loaded: revalidates the project tags' addresses,
    /// turns those that fail into internal tags, saves the tag database and
    /// shows the log. False only when a driver's configuration could not be
    /// launched.
    static bool ConvertTagAddresses(const std::string& projectPath, const std::string& previousPlc1,
                                    const std::string& previousPlc2);

    // Project files. The tag database file's own reader and writer serve
    // unless another is registered.
    /// Sorts the project tag list by address, then writes it.
    static bool WriteTagDatabaseFile(const std::string& path);
    static bool ReadTagDatabaseFile(const std::string& path);
    bool LoadProjectTagDatabase();
    bool SaveProjectTagDatabase();

    // Online values.
    bool ReadLocalTagValuesFromPlc(CTagDeviceCommands* device);

private:
    CTagListArray m_localTags;
    std::string m_strValidationText;
    CTagDriverContext m_driverContext;
};

/// The group of an IO type in the tag database file and the address sort:
/// 0 internal (and unknown types), 1 PLC 1, 2 PLC 2, 3 expression.
[[nodiscard]] int GetTagIoGroup(int32_t ioType);

/// The tag database file's reader and writer (path, list). The file's own
/// (TagDatabaseFile.h) serve by default and wherever a half is left empty.
struct CTagDatabaseFileAccess {
    std::function<bool(const std::string& path, CTagListArray& list)> read;
    std::function<bool(const std::string& path, const CTagListArray& list)> write;
};
void SetTagDatabaseFileAccess(CTagDatabaseFileAccess access);
/// Shows a log text (the tag log dialog registers itself; without it the log
/// goes to the message box).
void SetTagLogViewer(std::function<void(const std::string& log)> viewer);
