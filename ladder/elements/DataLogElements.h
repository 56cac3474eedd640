#pragma once
// The logging boxes: Data Log (kind 69, opcode 58), which defines one data
// log of the PLC with up to six logged tags, and Log Data to File (kind 70,
// opcode 59), which appends a record of up to ten tags to a CSV file on the
// PLC's removable drive.
//
// Data Log, stored class part (low byte first): 0 ID | 1 options | 2, 4, 6
//   clear, status and records tag IDs | 8 max records | 10 logged tag count
//   11 entry count (2) | per entry: tag ID (2), field name, zero byte. The
//   length field leaves out the entry count and the zero bytes.
//   Rung image (28 + 18 N rounded up to 4): 2 ID | 3 options | 4 00 | 5 clear
//   tag | 7-8 00 | 9 status tag | 11-12 00 | 13 records tag | 15 00 | 16 max
//   records | 18 N | 19 00 | 20 + 16 i entries: PLC type code, tag ID, 00,
//   words, 11-byte field name | row | column | 00 00 when N is odd | clear,
//   status, records tag IDs | N entry tag IDs.
// Log Data to File, stored: 0 00 | 1 tag-based name | 2 interval from a tag
//   3 name tag ID (2) or fixed name and zero byte | interval tag or value (2)
//   event, status, file size tag IDs | time base, log type, date, time,
//   month, day, hour, count | per logged tag: tag ID (2), decimal places.
//   Rung image (a multiple of 4): 2 options word | 4 time base | 5 N | 6 FF FF
//   or 00 FF (constant interval), interval tag or value | 10 FF FF, event
//   14 FF FF, status | 18 FF FF, file size | 22 FF FF and name tag ID, or 00,
//   80 + P and the fixed name in P bytes | per logged tag FF FF, tag ID, type
//   code, words, decimal places (2), tag ID | row | column | name, event,
//   status, file size and interval tag IDs | zero padding.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ladder/elements/CommElementsCommon.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetDataLog = 82;
inline constexpr int32_t kSheetDataLogToFile = 83;
inline constexpr uint8_t kOpcodeDataLog = 58;
inline constexpr uint8_t kOpcodeDataLogToFile = 59;
inline constexpr size_t kMaxDataLogTags = 6;
inline constexpr size_t kMaxDataLogFieldName = 11;
inline constexpr size_t kMaxDataLogInstructions = 4;
inline constexpr size_t kMaxLogToFileInstructions = 8;

/// One logged tag of a data log.
class CLadDataLogTag {
public:
    CLadDataLogTag() = default;
    CLadDataLogTag(uint32_t tagId, std::string fieldName) : m_nTagId(tagId), m_strFieldName(std::move(fieldName)) {}
    virtual ~CLadDataLogTag() = default;

    uint32_t m_nTagId = 0;
    std::string m_strFieldName;  ///< the log's column name, at most 11 characters
};

/// The logged tags of a data log, in log order; copies are deep.
class CLadDataLogInfo {
public:
    CLadDataLogInfo() = default;
    CLadDataLogInfo(const CLadDataLogInfo& other) { *this = other; }
    CLadDataLogInfo& operator=(const CLadDataLogInfo& other);
    virtual ~CLadDataLogInfo() = default;

    /// The stored bytes the element's length field counts: per entry the
    /// field name's length and 2.
    [[nodiscard]] uint32_t GetStoredSize() const;
    [[nodiscard]] bool WriteRecord(plat::ByteStream& file) const;
    /// Refuses more entries than a data log holds or than the bytes present carry.
    [[nodiscard]] bool ReadRecord(plat::ByteStream& file);
    /// The 16 bytes of each entry.
    void EncodeForPlc(LadderCode& code) const;
    /// Count entries from their 16-byte blocks and the trailing tag IDs.
    void DecodeFromPlc(std::span<const uint8_t> entries, std::span<const uint8_t> tagIds, size_t count);
    [[nodiscard]] std::vector<uint32_t> GetTagIds() const;

    std::vector<std::unique_ptr<CLadDataLogTag>> m_tags;
};

class CLadDrawDataLog : public CDrawObjLad {
public:
    /// The kind is always Data Log, whatever is given.
    explicit CLadDrawDataLog(int32_t kind = 69);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override
    {
        return kLadderBaseRecordSize + 11 + m_definition.GetStoredSize();
    }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void RegisterInProject() override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    uint32_t m_nClearTagId = 0;
    uint32_t m_nStatusTagId = 0;
    uint32_t m_nRecordsTagId = 0;
    uint8_t m_nDataLogId = 1;
    uint8_t m_nOptions = 1;  ///< 1 log date, 2 log time, 4 stop when full
    uint32_t m_nMaxRecords = 1;
    uint8_t m_nLoggedTagCount = 1;
    CLadDataLogInfo m_definition;
    std::array<int32_t, 3> m_nOperandKinds{2, 97, 97};  ///< clear, status, records; not stored

private:
    [[nodiscard]] std::array<uint32_t, 3> ControlTagIds() const { return {m_nClearTagId, m_nStatusTagId, m_nRecordsTagId}; }
};

class CLadDrawDataLogToFile : public CDrawObjLad {
public:
    /// The kind is always Log Data to File, whatever is given.
    explicit CLadDrawDataLogToFile(int32_t kind = 70);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void RegisterInProject() override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// Bit 0 log date, 1 log time, 4-7 log type, 8 month, 9 day, 10 hour.
    [[nodiscard]] uint16_t GetOptionsWord() const;
    void SetOptionsWord(uint16_t word);

    uint32_t m_nFileNameTagId = 0;   ///< a string tag holds the base name; 0 = fixed
    std::string m_strFixedFileName;  ///< the base name when fixed
    uint8_t m_nTimeBase = 3;         ///< 3 Second, 4 Minute, 5 Hour
    uint32_t m_nIntervalValue = 0;
    uint32_t m_nIntervalTagId = 0;
    uint8_t m_nLogType = 0;  ///< 0-2 rising, falling, both edges; 3 regular intervals
    uint32_t m_nEventTagId = 0;
    uint32_t m_nStatusTagId = 0;
    uint32_t m_nFileSizeTagId = 0;
    bool m_bLogDate = false;
    bool m_bLogTime = false;
    bool m_bAppendMonth = false;
    bool m_bAppendDay = false;
    bool m_bAppendHour = false;
    uint8_t m_nLoggedTagCount = 0;
    std::array<CLadLoggedTag, kMaxLoggedTags> m_loggedTags{};

private:
    /// File name, interval, event, status and file size tags, then the logged tags.
    [[nodiscard]] std::vector<uint32_t> OperandTagIds() const;
    [[nodiscard]] int OperandKindAt(size_t index) const;
    [[nodiscard]] std::string CaptionAt(size_t index) const;
};
