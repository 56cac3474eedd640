#pragma once
// The panel message database: the project's numbered panel messages, kept in
// memory only (no component file) and sent to the panel one message screen
// each, in the panel record:
//   0-2 record size, low byte first | 3-4 messageNumber, low byte first
//   5 2 | 6 1 | 7 charSize | 8 text colour palette index + 128 when blinking
//   9 background likewise | 10 languageCount | 11 per language: each field's
//   segment and its 7 bytes, then the text and a zero byte
//   size-3 printMessage | size-2 trailerFlag | size-1 checksum (the record's
//   bytes sum to 0 modulo 256)

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "databases/MsgObjDBList.h"

struct PanelScreenRecord;

inline constexpr int32_t kMessageFieldCount = 4;
inline constexpr size_t kMessageFieldSize = 7;
inline constexpr uint32_t kFirstPanelMessageNumber = 2000;

/// One language of a panel message: up to four fields, each behind its segment.
struct CMessageLanguageRecord {
    std::array<std::string, kMessageFieldCount> fieldDisplayTexts;
    std::array<std::array<uint8_t, kMessageFieldSize>, kMessageFieldCount> fields{};
    std::array<std::string, kMessageFieldCount> segments;
    std::string text;
    int32_t fieldCount = 0;

    void Clear();
    friend bool operator==(const CMessageLanguageRecord&, const CMessageLanguageRecord&) = default;
};

class CMessageDatabaseList {
public:
    explicit CMessageDatabaseList(bool builtIn);
    explicit CMessageDatabaseList(const CMessageDatabaseList* source);
    CMessageDatabaseList(const CMessageDatabaseList& other) = default;
    CMessageDatabaseList& operator=(const CMessageDatabaseList& other) = default;
    virtual ~CMessageDatabaseList() = default;

    /// builtIn: the built-in attributes (messageNumber kept); else a Copy of
    /// DefaultMessageDatabaseEntry. Then one language, every record empty.
    void Init(bool builtIn);
    /// Copies everything and checks each language; the ninth check's result.
    bool Copy(const CMessageDatabaseList& source);
    /// True when no field's display text disagrees with its bytes; otherwise
    /// message 2309 and the record emptied.
    static bool ValidateLanguage(CMessageLanguageRecord& language);
    [[nodiscard]] static std::string GetFieldDisplayText(const std::array<uint8_t, kMessageFieldSize>& field);
    /// Number, attributes, counts and the nine texts; segments and fields not.
    [[nodiscard]] bool IsSameAs(const CMessageDatabaseList& other) const;

    [[nodiscard]] std::string GetPrintText() const;
    [[nodiscard]] std::string GetTextBlinkText() const;
    [[nodiscard]] std::string GetBackgroundBlinkText() const;

    [[nodiscard]] uint32_t GetPanelRecordSize() const;
    /// Fills the buffer, which holds GetPanelRecordSize bytes.
    void BuildPanelRecord(std::span<uint8_t> buffer) const;
    /// The record of a message screen: the screen number is the low 16 bits of messageNumber.
    [[nodiscard]] PanelScreenRecord GetPanelScreenRecord() const;

    uint32_t messageNumber = 0;
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0xC0C0C0;
    int32_t charSize = 0;
    uint8_t printMessage = 0;
    uint8_t trailerFlag = 0;
    uint8_t textBlink = 0;
    uint8_t backgroundBlink = 0;
    int32_t languageCount = 1;
    int32_t shownLanguage = 1;
    std::array<CMessageLanguageRecord, kMessageLanguageCount> languages;
};

using CMessageDatabaseListArray = std::vector<std::unique_ptr<CMessageDatabaseList>>;

/// The project's messages, sorted by message number.
[[nodiscard]] CMessageDatabaseListArray& MessageDatabase();
/// The message whose attributes new messages take.
[[nodiscard]] CMessageDatabaseList& DefaultMessageDatabaseEntry();
/// Copies made by the message database dialog's Copy command.
[[nodiscard]] CMessageDatabaseListArray& MessageClipboard();

void CopyMessageDatabaseList(const CMessageDatabaseListArray& source, CMessageDatabaseListArray& destination);
/// Puts a message into the list at its place by number.
void InsertMessageSorted(CMessageDatabaseListArray& list, std::unique_ptr<CMessageDatabaseList> message);
/// The message screens of a list, in its order.
[[nodiscard]] std::vector<PanelScreenRecord> BuildMessageScreens(const CMessageDatabaseListArray& list);
