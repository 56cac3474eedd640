/*
 * Holds the panel message database, the default message and the message clipboard as
 * function-local statics, created on first use. Init and Copy set a message up, and Copy checks
 * each language's stored field display texts against the field bytes. GetPanelRecordSize and
 * BuildPanelRecord walk the same clamped languages and fields, so the computed size matches the
 * bytes written; GetPanelScreenRecord sizes its buffer first and then fills it. List helpers
 * deep-copy lists, insert by number and turn a whole list into screens.
 */
#include "databases/MessageDatabase.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "comm/CommInterface.h"
#include "databases/DatabaseStrings.h"
#include "tags/DataTypes.h"
#include "tags/ValueTypeUtilities.h"

namespace {

/// Languages the record carries: languageCount, at most nine.
int32_t PanelLanguagesWritten(int32_t languageCount)
{
    // Clamping keeps a negative or too-large count from indexing past the languages array; the
    // size and the builder must use this same limit.
    return std::clamp(languageCount, 0, kMessageLanguageCount);
}

int32_t PanelFieldsOf(const CMessageLanguageRecord& language)
{
    return std::clamp(language.fieldCount, 0, kMessageFieldCount);
}

}  // namespace

void CMessageLanguageRecord::Clear()
{
    *this = CMessageLanguageRecord{};
}

CMessageDatabaseListArray& MessageDatabase()
{
    static CMessageDatabaseListArray database;
    return database;
}

CMessageDatabaseList& DefaultMessageDatabaseEntry()
{
    // Built with the built-in attributes, so Init never makes it copy itself.
    static CMessageDatabaseList entry(true);
    return entry;
}

CMessageDatabaseListArray& MessageClipboard()
{
    static CMessageDatabaseListArray clipboard;
    return clipboard;
}

CMessageDatabaseList::CMessageDatabaseList(bool builtIn)
{
    Init(builtIn);
}

CMessageDatabaseList::CMessageDatabaseList(const CMessageDatabaseList* source)
{
    // A null source leaves the member defaults, with one language shown.
    if (source != nullptr)
        (void)Copy(*source);
}

void CMessageDatabaseList::Init(bool builtIn)
{
    // The other path copies every member of the default entry, messageNumber included, before the
    // counts and languages are reset below; the check on the default entry keeps it from copying
    // itself.
    if (builtIn) {
        printMessage = 0;
        trailerFlag = 0;
        textBlink = 0;
        backgroundBlink = 0;
        charSize = 0;
        textColour = 0;
        backgroundColour = 0xC0C0C0;
    } else if (this != &DefaultMessageDatabaseEntry()) {
        (void)Copy(DefaultMessageDatabaseEntry());
    }
    languageCount = 1;
    shownLanguage = 1;
    // Clearing after the copy means a new message never inherits the default's texts or fields.
    for (CMessageLanguageRecord& language : languages)
        language.Clear();
}

bool CMessageDatabaseList::Copy(const CMessageDatabaseList& source)
{
    // The guard skips self-assignment; validation still runs, and a failing language is cleared
    // and reported in a message box.
    if (&source != this)
        *this = source;
    bool valid = true;
    for (CMessageLanguageRecord& language : languages)
        valid = ValidateLanguage(language);
    return valid;
}

std::string CMessageDatabaseList::GetFieldDisplayText(const std::array<uint8_t, kMessageFieldSize>& field)
{
    const CValueTypeUtilities values(SIGNED_INT_8);
    std::string text;
    // Byte 2 is read as a signed 8-bit value and bytes 3 to 6 are passed as the formatting
    // arguments; bytes 0 and 1 are not used here.
    values.FormatValueForDisplay(text, static_cast<int8_t>(field[2]), field[3], field[4], field[5], field[6]);
    return text;
}

bool CMessageDatabaseList::ValidateLanguage(CMessageLanguageRecord& language)
{
    // A language without fields has nothing to check; otherwise the first field whose stored
    // display text differs from the text rebuilt from its bytes clears the whole language, text
    // included.
    if (language.fieldCount < 1)
        return true;
    for (int32_t i = 0; i < PanelFieldsOf(language); ++i) {
        const auto k = static_cast<size_t>(i);
        if (language.fieldDisplayTexts[k] != GetFieldDisplayText(language.fields[k])) {
            theApp().AppMessageBoxById(IDS_MSG_BAD_MESSAGE_DATA, plat::MB_OK | plat::MB_ICONINFORMATION);
            language.Clear();
            return false;
        }
    }
    return true;
}

bool CMessageDatabaseList::IsSameAs(const CMessageDatabaseList& other) const
{
    if (messageNumber != other.messageNumber || textColour != other.textColour ||
        backgroundColour != other.backgroundColour || charSize != other.charSize ||
        printMessage != other.printMessage || trailerFlag != other.trailerFlag || textBlink != other.textBlink ||
        backgroundBlink != other.backgroundBlink || languageCount != other.languageCount ||
        shownLanguage != other.shownLanguage)
        return false;
    // Only the language texts are compared, so messages differing only in segments or fields count
    // as the same.
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].text != other.languages[i].text)
            return false;
    return true;
}

std::string CMessageDatabaseList::GetPrintText() const { return MessageYesNoText(printMessage); }
std::string CMessageDatabaseList::GetTextBlinkText() const { return MessageYesNoText(textBlink); }
std::string CMessageDatabaseList::GetBackgroundBlinkText() const { return MessageYesNoText(backgroundBlink); }

uint32_t CMessageDatabaseList::GetPanelRecordSize() const
{
    // 14 bytes are the 11 header bytes plus printMessage, trailerFlag and checksum. Example: one
    // language, no fields, text "Hi" gives 14 + 2 + 1 = 17.
    uint32_t size = 14;
    for (int32_t l = 0; l < PanelLanguagesWritten(languageCount); ++l) {
        const CMessageLanguageRecord& language = languages[static_cast<size_t>(l)];
        for (int32_t f = 0; f < PanelFieldsOf(language); ++f)
            size += static_cast<uint32_t>(language.segments[static_cast<size_t>(f)].size() + kMessageFieldSize);
        size += static_cast<uint32_t>(language.text.size() + 1);
    }
    return size;
}

void CMessageDatabaseList::BuildPanelRecord(std::span<uint8_t> buffer) const
{
    const uint32_t size = GetPanelRecordSize();
    // A buffer smaller than the record is left untouched.
    if (buffer.size() < size)
        return;
    // Zeroing first also supplies the bytes later written explicitly, such as each text's
    // terminator.
    std::fill(buffer.begin(), buffer.begin() + size, uint8_t{0});
    // Example: size 17 gives bytes 17, 0, 0.
    buffer[0] = static_cast<uint8_t>(size & 0xFF);
    buffer[1] = static_cast<uint8_t>((size >> 8) & 0xFF);
    buffer[2] = static_cast<uint8_t>((size >> 16) & 0xFF);
    buffer[3] = static_cast<uint8_t>(messageNumber & 0xFF);
    buffer[4] = static_cast<uint8_t>((messageNumber >> 8) & 0xFF);
    buffer[5] = 2;
    buffer[6] = 1;
    buffer[7] = static_cast<uint8_t>(charSize & 0xFF);
    buffer[8] = MessagePaletteByte(textColour, textBlink);
    buffer[9] = MessagePaletteByte(backgroundColour, backgroundBlink);
    buffer[10] = static_cast<uint8_t>(languageCount & 0xFF);
    size_t at = 11;
    const auto put = [&](std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
        at += bytes.size();
    };
    for (int32_t l = 0; l < PanelLanguagesWritten(languageCount); ++l) {
        const CMessageLanguageRecord& language = languages[static_cast<size_t>(l)];
        for (int32_t f = 0; f < PanelFieldsOf(language); ++f) {
            const auto k = static_cast<size_t>(f);
            put(language.segments[k]);
            std::copy(language.fields[k].begin(), language.fields[k].end(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(at));
            at += kMessageFieldSize;
        }
        put(language.text);
        buffer[at++] = 0;
    }
    // The trailer sits at fixed offsets from the end, after the last language's zero byte.
    buffer[size - 3] = printMessage;
    buffer[size - 2] = trailerFlag;
    uint8_t sum = 0;
    // Sums every byte but the last; e.g. a sum of 0x37 gives 0xC9, so the record totals 0x100,
    // which is 0 modulo 256, and a sum of 0 gives 0 because 0x100 truncates to 0.
    for (uint32_t i = 0; i + 1 < size; ++i)
        sum = static_cast<uint8_t>(sum + buffer[i]);
    buffer[size - 1] = static_cast<uint8_t>(0x100 - sum);
}

PanelScreenRecord CMessageDatabaseList::GetPanelScreenRecord() const
{
    PanelScreenRecord record;
    record.number = static_cast<uint16_t>(messageNumber & 0xFFFF);
    // Resizing first lets BuildPanelRecord pass its size check and fill the whole buffer.
    record.bytes.resize(GetPanelRecordSize());
    BuildPanelRecord(record.bytes);
    return record;
}

void CopyMessageDatabaseList(const CMessageDatabaseListArray& source, CMessageDatabaseListArray& destination)
{
    // Copying a list onto itself would clear it before reading it, so the list is left unchanged.
    if (&source == &destination)
        return;
    destination.clear();
    destination.reserve(source.size());
    for (const auto& message : source) {
        // Each message is deep-copied through the pointer constructor, which also validates its
        // languages.
        auto copy = std::make_unique<CMessageDatabaseList>(message.get());
        CheckAllocation(copy.get());
        destination.push_back(std::move(copy));
    }
}

void InsertMessageSorted(CMessageDatabaseListArray& list, std::unique_ptr<CMessageDatabaseList> message)
{
    // upper_bound needs the list sorted by number and places the new message after any with the
    // same number; e.g. with 2001, 2003, 2003 a new 2003 goes to index 3.
    const auto at = std::upper_bound(list.begin(), list.end(), message->messageNumber,
                                     [](uint32_t number, const auto& other) { return number < other->messageNumber; });
    list.insert(at, std::move(message));
}

std::vector<PanelScreenRecord> BuildMessageScreens(const CMessageDatabaseListArray& list)
{
    std::vector<PanelScreenRecord> screens;
    screens.reserve(list.size());
    for (const auto& message : list)
        screens.push_back(message->GetPanelScreenRecord());
    return screens;
}
