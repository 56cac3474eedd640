#pragma once
// IIoT (MQTT) Publish (kind 83, opcode 72): publishes up to ten tags to one
// topic of the project's MQTT configuration, on an edge of the event tag or
// at regular intervals while the enable tag is on.
//
// Stored class part (20 + 3 n bytes, low byte first): 0 00 | 1 interval from
//   a tag | 2 interval tag or interval | 4 event tag | 6 status tag
//   8 reserved | 10 topic ID | 12 time unit | 13 publish type | 14 log date
//   15 log time | 16-18 option flags | 19 n | per field: tag ID, decimal places.
// Rung image (a multiple of 4, high byte first): 2 options word | 4 time unit
//   5 n | 6 FF or 00 (constant interval), FF | 8 interval tag or value
//   10 FF FF, event tag | 14 FF FF, status tag | 18 FF FF FF FF, where the
//   address resolution puts the topic's area code and file offset | 22 + 10 i
//   per field FF FF, tag ID, type code, words, 00, decimal places, tag ID
//   then row, column, event, status and interval tag IDs, reserved, topic ID.

#include <array>
#include <string>

#include "ladder/elements/CommElementsCommon.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetMqttPublish = 96;
inline constexpr uint8_t kOpcodeMqttPublish = 72;
inline constexpr size_t kMaxPublishInstructions = 8;

class CLadDrawMqttPublish : public CDrawObjLad {
public:
    /// The kind is always IIoT (MQTT) Publish, whatever is given.
    explicit CLadDrawMqttPublish(int32_t kind = 83);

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
    [[nodiscard]] uint32_t GetStoredSize() const override
    {
        return kLadderBaseRecordSize + 20 + 3 * static_cast<uint32_t>(FieldCount());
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

    /// Bit 0 log date, 1 log time, 4-7 publish type, 8-10 the option flags.
    [[nodiscard]] uint16_t GetOptionsWord() const;
    void SetOptionsWord(uint16_t word);
    [[nodiscard]] static const char* GetTimeUnitName(int code) { return LogTimeUnitName(code); }

    uint32_t m_nReserved = 0;
    uint32_t m_nTopicId = 0;  ///< a topic of the MQTT configuration; 0 none
    uint8_t m_nTimeUnit = 4;
    uint32_t m_nInterval = 0;
    uint32_t m_nIntervalTagId = 0;
    uint8_t m_nPublishType = 0;  ///< 0-2 rising, falling, both edges; 3 regular intervals
    uint32_t m_nEventTagId = 0;
    uint32_t m_nStatusTagId = 0;
    bool m_bLogDate = false;
    bool m_bLogTime = false;
    std::array<bool, 3> m_bOptionFlags{};  ///< bits 8, 9, 10 of the options word
    uint8_t m_nFieldCount = 0;
    std::array<CLadLoggedTag, kMaxLoggedTags> m_fields{};

private:
    [[nodiscard]] size_t FieldCount() const { return std::min<size_t>(m_nFieldCount, kMaxLoggedTags); }
    /// Interval, event and status tags, then the field tags.
    [[nodiscard]] std::vector<uint32_t> OperandTagIds() const;
    [[nodiscard]] int OperandKindAt(size_t index) const;
    [[nodiscard]] std::string CaptionAt(size_t index) const;
};
