#pragma once
// One message entry: a message of a message-showing screen object, of the
// send-to-marquee instruction or of the PLC message database.
//
// Entry record (inside an owner's record):
//   0 printMessage | 1 sendToMarquee | 2-3 group (bits 15-12) and unit
//   (bits 11-0), low byte first | 4 auxiliaryFlag | 5 charSize | 6 text
//   colour palette index + 128 when blinking | 7 background likewise
//   8 value in the value type's 1, 2 or 4 bytes, low byte first | the text block
// Device record (PLC message database), numbers high byte first:
//   0-1 record length | 2-5 messageNumber | 6-7 group and unit | 8 deviceFlags
//   9 the text block | zero bytes up to a multiple of four
// Text block: the language-1 text with its marquee prefix and suffix, then
// one zero byte (zero bytes inside an embedded command do not end it).
// Message database file (".qmx"): 0-3 total length (8 + the records), high
// byte first | 4-5 zero | 6-7 number of records - 1, high byte first | records.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "databases/MessageText.h"
#include "platform/gfx/Geometry.h"
#include "tags/usage/TagUsage.h"

namespace plat {
class ByteStream;
}

inline constexpr int32_t kMessageLanguageCount = 9;

class CMsgObjDBList {
public:
    explicit CMsgObjDBList(bool builtIn);
    /// As with builtIn false, then a Copy of source.
    explicit CMsgObjDBList(const CMsgObjDBList* source);
    /// Member-wise, ownerRect and marqueeText included.
    CMsgObjDBList(const CMsgObjDBList& other) = default;
    CMsgObjDBList& operator=(const CMsgObjDBList& other) = default;
    virtual ~CMsgObjDBList() = default;

    /// builtIn: the built-in defaults; else a Copy of DefaultMsgObjEntry.
    /// Then the texts empty, value 0, shownLanguage and languageCount 1.
    void Init(bool builtIn);
    /// Every field except ownerRect, padCount and marqueeText.
    void Copy(const CMsgObjDBList& source);
    /// The fields the entry dialogs edit; group and unit only while sendToMarquee.
    [[nodiscard]] bool IsSameAs(const CMsgObjDBList& other, uint32_t valueType) const;

    /// value for an index 0 to 9, else 0.
    [[nodiscard]] uint32_t GetValue(int32_t index) const;
    [[nodiscard]] std::string GetTextBlinkText() const;
    [[nodiscard]] std::string GetBackgroundBlinkText() const;
    [[nodiscard]] std::string GetPrintText() const;
    /// The literal "YES" or "NO" of sendToMarquee.
    [[nodiscard]] std::string GetMarqueeText() const;
    /// Display form of the text of language index 0 to 8; empty for any other.
    [[nodiscard]] std::string GetDisplayText(int32_t index, CTagDialogUtilities* tagAccess) const;

    void ConvertBitNumberToValue(uint32_t valueType);
    void ConvertValueToBitNumber(uint32_t valueType);

    // ---- records
    /// byValue false: the value written is the typed bit of the bit number.
    /// Refreshes the embedded addresses of the texts first.
    bool WriteRecord(uint32_t valueType, bool byValue, plat::ByteStream& file);
    bool ReadRecord(uint32_t valueType, bool byValue, plat::ByteStream& file);
    [[nodiscard]] uint32_t GetStoredSize(uint32_t valueType) const;
    bool WriteDeviceRecord(plat::ByteStream& file);
    bool ReadDeviceRecord(plat::ByteStream& file);
    /// 9 + the text block, padded to a multiple of four (sets padCount).
    uint32_t GetDeviceRecordSize();
    [[nodiscard]] uint32_t GetTextsSize() const;
    /// Reads one text of the block; false when the stream ends inside it.
    bool ReadTexts(plat::ByteStream& file);

    // ---- marquee codes
    /// The stored form of a text: the prefix of the marquee settings, the
    /// text, the suffix.
    [[nodiscard]] std::string ComposeMarqueeText(const std::string& text) const;
    /// Takes the prefix and suffix out of a stored text into the fields; returns the rest.
    std::string ParseMarqueeCodes(std::string text);
    /// Walks the language-1 text (kept in marqueeText): the code text.
    std::string BuildMarqueePreview(bool withCodes, std::vector<std::string>* lines, CMarqueePreviewTarget* control,
                                    CTagDialogUtilities* tagAccess, MessageCommandSlots* blocks, int32_t* count);
    void ShowMarqueePreview(CMarqueePreviewTarget& control);
    [[nodiscard]] std::string GetMarqueeCodeText(bool withCodes);

    // ---- tag usage of the embedded commands
    void AddTagUsages();
    void RemoveTagUsages();
    void ResolveTagUsages();
    void RemapTagIds();
    /// A cross-reference line for one tag: tag ID, caption, owner caption, owner rectangle.
    using TagReferenceLister =
        std::function<void(uint32_t, const std::string&, const std::string&, const plat::Rect&)>;
    void ListTagReferences(const std::string& ownerCaption, const TagReferenceLister& list) const;
    /// The owner's check of one tag (tag ID, caption, owner caption); false refuses.
    using TagTypeChangeCheck = std::function<bool(uint32_t, const std::string&, const std::string&)>;
    [[nodiscard]] bool CheckTagTypeChange(const std::string& ownerCaption, const TagTypeChangeCheck& check) const;

    // Fields, in this order.
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0xC0C0C0;
    int32_t charSize = 0;
    uint8_t printMessage = 0;
    uint8_t sendToMarquee = 1;
    std::array<std::string, kMessageLanguageCount> texts;
    int32_t shownLanguage = 1;
    int32_t languageCount = 1;
    uint8_t textBlink = 0;
    uint8_t backgroundBlink = 0;
    uint32_t value = 0;
    uint16_t groupNumber = 0;
    uint16_t unitNumber = 0;
    uint8_t auxiliaryFlag = 1;
    plat::Rect ownerRect;
    uint32_t messageNumber = 0;
    uint8_t deviceFlags = 0;
    uint8_t padCount = 0;
    uint32_t addressMode = 0;
    uint32_t positionMode = 0;
    uint32_t startLine = 0;
    uint32_t startColumn = 0;
    uint32_t displayMode = 0;
    uint8_t markerFlag = 1;
    uint8_t hoursMarker = 0;
    uint32_t clearMode = 0;
    std::string marqueeText;

private:
    /// The text block's texts with their embedded addresses refreshed (which
    /// also replace the entry's texts).
    [[nodiscard]] std::string RefreshedTextBlock();
    template <typename Visit>
    void ForEachEmbeddedTag(Visit&& visit) const;
};

/// An owning, ordered list of entries: an owner's message table.
using CMsgObjDBListArray = std::vector<std::unique_ptr<CMsgObjDBList>>;

/// The default entry whose attributes new entries copy.
[[nodiscard]] CMsgObjDBList& DefaultMsgObjEntry();
/// The PLC message database.
[[nodiscard]] CMsgObjDBListArray& PlcMessageDatabase();

/// Replaces the destination's entries by copies of the source's, in order.
void CopyMsgObjDBList(const CMsgObjDBListArray& source, CMsgObjDBListArray& destination);

/// The string-table "YES" or "NO" of a flag, as message lists show it.
[[nodiscard]] std::string MessageYesNoText(uint8_t flag);
/// The panel palette index of a colour, plus 128 when it blinks.
[[nodiscard]] uint8_t MessagePaletteByte(uint32_t colour, uint8_t blink);

/// 0 for n = 0; else bit n - 1 (modulo 32) as a value of the type.
[[nodiscard]] uint32_t BitNumberToTypedValue(uint32_t valueType, uint32_t bitNumber);
/// The inverse: 0 stays 0, else 1 + the lowest set bit of the raw value (33 when none).
[[nodiscard]] uint32_t TypedValueToBitNumber(uint32_t valueType, uint32_t typedValue);

/// One usage entry per embedded tag of the entry's texts, located as
/// "Message Database #Default" or "Message Database #%d".
void AddMessageDatabaseTagUsageEntries(const CMsgObjDBList& entry, CTagUsageList& entries);

// ---- the message database file
/// Writes the PLC message database; an empty list first gets the default
/// message at its head. False on a file error (nothing replaced).
bool WritePlcMessageDatabase(plat::ByteStream& file, CMsgObjDBListArray& database);
/// Reads records while the position is below the total length. False with
/// the reason when the header or a record is cut or the lengths disagree;
/// the records read completely stay in the list.
bool ReadPlcMessageDatabase(plat::ByteStream& file, CMsgObjDBListArray& database, std::string* error = nullptr);

/// The project's file (component kind 3) by atomic replace; message 2416 on failure.
bool WriteMessageDatabaseFile(const std::string& projectPath = {});
/// Reads the project's file into PlcMessageDatabase; a missing file leaves
/// it empty. Message 2416 when it cannot be opened, the damage when it is
/// broken: a damaged file is saved back unchanged until the messages change.
bool ReadMessageDatabaseFile(const std::string& projectPath = {});
/// Forgets a damaged file read (the project closes).
void ForgetDamagedMessageDatabaseFile();
