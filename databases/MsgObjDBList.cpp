/*
 * Holds one message database entry and stores the whole PLC message database in a project file. An
 * entry reads and writes two layouts. The value record holds the value in the tag's data type,
 * optionally converted from and to a bit number. The device record is padded to four bytes and is
 * what the database file uses. Both layouts keep only the first text, with the entry's marquee
 * settings folded into leading codes by ComposeMarqueeText and taken back out by
 * ParseMarqueeCodes. The database and a default entry are function-local statics shared by all
 * callers, and new entries start from the default's settings. When a file fails to read, its bytes
 * are kept along with a re-encoding of what was read, so a save before any change writes the
 * original bytes back.
 */
#include "databases/MsgObjDBList.h"

#include <algorithm>
#include <bit>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "databases/DatabaseStrings.h"
#include "imagelib/QvMetaUtility.h"
#include "ladder/model/DrawObjLad.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// The top bit of a palette byte. The low seven bits hold the colour index.
constexpr uint8_t kMsgBlinkBit = 128;

void MsgTakePaletteByte(uint8_t byte, uint32_t& colour, uint8_t& blink)
{
    // The reverse of MessagePaletteByte.
    blink = (byte & kMsgBlinkBit) != 0 ? 1 : 0;
    colour = CQvMetaUtility::getPGIColor(byte & 0x7F);
}

uint16_t MsgGroupUnitWord(uint16_t group, uint16_t unit)
{
    // Group goes in the top 4 bits and unit in the low 12. For example, group 2 and unit 5 give
    // 0x2005, and larger numbers are cut to fit.
    return static_cast<uint16_t>(((group & 0x0F) << 12) | (unit & 0x0FFF));
}

bool MsgWriteBe32(plat::ByteStream& file, uint32_t value)
{
    // Pairs with MsgReadBe32, which reads the value back as two 16-bit halves, high half first.
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(value >> 16), CLsbMsb::HighByteFirst) &&
           CLsbMsb::WriteValue(file, static_cast<int32_t>(value & 0xFFFF), CLsbMsb::HighByteFirst);
}

bool MsgReadBe32(plat::ByteStream& file, uint32_t& value)
{
    uint16_t high = 0;
    uint16_t low = 0;
    if (!CLsbMsb::ReadValue(file, high, CLsbMsb::HighByteFirst) || !CLsbMsb::ReadValue(file, low, CLsbMsb::HighByteFirst))
        return false;
    value = static_cast<uint32_t>(high) << 16 | low;
    return true;
}

bool MsgWriteBytes(plat::ByteStream& file, std::initializer_list<uint8_t> bytes)
{
    return file.Write(bytes.begin(), bytes.size());
}

/// Removes every occurrence of code from text.
void MsgEraseAll(std::string& text, std::string_view code)
{
    // Each search restarts from the beginning, so pieces joined by an erase are removed too. For
    // example, erasing "^L0" from "^^L0L0" leaves nothing.
    for (size_t at; (at = text.find(code)) != std::string::npos;)
        text.erase(at, code.size());
}

bool MsgContains(const std::string& text, std::string_view code)
{
    return text.find(code) != std::string::npos;
}

/// The number of the two characters at `at`; a text cut short gives what it holds.
uint32_t MsgTwoDigits(const std::string& text, size_t at)
{
    if (at >= text.size())
        return 0;
    // For example, "0512" gives 5 at 0 and 12 at 2. A negative result is taken as 0.
    return static_cast<uint32_t>(std::max(0, StringToInt(text.substr(at, 2))));
}

/// Bytes of a text block read raw: the zero byte ends it, except inside an
/// embedded command. False when the stream ends first.
bool MsgReadRawText(plat::ByteStream& file, std::string& text)
{
    text.clear();
    for (;;) {
        uint8_t byte = 0;
        if (!file.ReadByte(byte))
            return false;
        if (byte == 0)
            return true;
        text += static_cast<char>(byte);
        if (byte != kEmbeddedCommandByte)
            continue;
        // After a 27 byte, the length byte and L - 1 further bytes are copied whatever they hold,
        // so zeros inside a command do not end the text. For example, length 11 reads 10 more
        // bytes, giving the command's 12 bytes.
        uint8_t length = 0;
        if (!file.ReadByte(length))
            return false;
        text += static_cast<char>(length);
        // A length of 0 or 1 states no further bytes, so the scan goes on with the next byte.
        if (length < 2)
            continue;
        std::string rest(length - 1u, '\0');
        if (!file.Read(rest.data(), rest.size()))
            return false;
        text += rest;
    }
}

uint32_t MsgPaddedSize(uint32_t size)
{
    // Rounds up to a multiple of four. For example, 13 gives 16 and 16 stays 16.
    return (size + 3) / 4 * 4;
}

}  // namespace

std::string MessageYesNoText(uint8_t flag)
{
    return plat::StringTable::Instance().Load(flag != 0 ? IDS_MSG_YES : IDS_MSG_NO);
}

uint8_t MessagePaletteByte(uint32_t colour, uint8_t blink)
{
    // The colour index plus 128 when blinking. MsgTakePaletteByte reads the low seven bits back as
    // the index.
    return static_cast<uint8_t>(CTarvoApp::GetPanelColorIndex(colour) + (blink != 0 ? kMsgBlinkBit : 0));
}

CMsgObjDBList& DefaultMsgObjEntry()
{
    // Built with the built-in settings on first use. Init(false) copies it, so any change to it
    // reaches entries created afterwards.
    static CMsgObjDBList entry(true);
    return entry;
}

CMsgObjDBListArray& PlcMessageDatabase()
{
    static CMsgObjDBListArray database;
    return database;
}

CMsgObjDBList::CMsgObjDBList(bool builtIn)
{
    Init(builtIn);
}

CMsgObjDBList::CMsgObjDBList(const CMsgObjDBList* source)
{
    // Starts from the default's settings, then takes the source's fields through Copy.
    Init(false);
    if (source != nullptr)
        Copy(*source);
}

void CMsgObjDBList::Init(bool builtIn)
{
    // Only the built-in default sets its fields directly. Other entries take the default's, and
    // the default itself keeps its fields if initialised with false.
    if (builtIn) {
        textColour = 0;
        backgroundColour = 0xC0C0C0;
        charSize = 0;
        printMessage = 0;
        sendToMarquee = 1;
        textBlink = 0;
        backgroundBlink = 0;
        groupNumber = 0;
        unitNumber = 0;
        auxiliaryFlag = 1;
        messageNumber = 0;
        deviceFlags = 0;
        addressMode = 0;
        positionMode = 0;
        startLine = 0;
        startColumn = 0;
        displayMode = 0;
        markerFlag = 1;
        hoursMarker = 0;
        clearMode = 0;
    } else if (this != &DefaultMsgObjEntry()) {
        Copy(DefaultMsgObjEntry());
    }
    // Texts, value and language fields are reset either way, so even a copy of the default starts
    // with empty texts.
    for (std::string& text : texts)
        text.clear();
    value = 0;
    shownLanguage = 1;
    languageCount = 1;
}

void CMsgObjDBList::Copy(const CMsgObjDBList& source)
{
    if (&source == this)
        return;
    // The owner rectangle, pad count and marquee text belong to this object and survive the copy.
    // Every other field is assigned from source.
    const plat::Rect rect = ownerRect;
    const uint8_t pad = padCount;
    std::string marquee = std::move(marqueeText);
    *this = source;
    ownerRect = rect;
    padCount = pad;
    marqueeText = std::move(marquee);
}

bool CMsgObjDBList::IsSameAs(const CMsgObjDBList& other, uint32_t valueType) const
{
    const CValueTypeUtilities values(valueType);
    // The values are compared as the given value type, not bit for bit.
    if (values.CompareValues(static_cast<int32_t>(value), static_cast<int32_t>(other.value)) != 0)
        return false;
    // The auxiliary flag, the address, position, clear and display modes, the start line and
    // column, the markers, the owner rectangle and the marquee text are not compared.
    if (textColour != other.textColour || backgroundColour != other.backgroundColour || charSize != other.charSize ||
        printMessage != other.printMessage || sendToMarquee != other.sendToMarquee || textBlink != other.textBlink ||
        backgroundBlink != other.backgroundBlink || languageCount != other.languageCount ||
        shownLanguage != other.shownLanguage || messageNumber != other.messageNumber ||
        deviceFlags != other.deviceFlags || texts != other.texts)
        return false;
    // Group and unit count only when the entry is sent to the marquee.
    return sendToMarquee == 0 || (groupNumber == other.groupNumber && unitNumber == other.unitNumber);
}

uint32_t CMsgObjDBList::GetValue(int32_t index) const
{
    // Every index from 0 to 9 gives the same single value, and others give 0.
    return index >= 0 && index <= 9 ? value : 0;
}

std::string CMsgObjDBList::GetTextBlinkText() const { return MessageYesNoText(textBlink); }
std::string CMsgObjDBList::GetBackgroundBlinkText() const { return MessageYesNoText(backgroundBlink); }
std::string CMsgObjDBList::GetPrintText() const { return MessageYesNoText(printMessage); }
// Unlike the other yes/no texts, this one is fixed rather than loaded from the string table.
std::string CMsgObjDBList::GetMarqueeText() const { return sendToMarquee != 0 ? "YES" : "NO"; }

std::string CMsgObjDBList::GetDisplayText(int32_t index, CTagDialogUtilities* tagAccess) const
{
    // An index outside the language range gives an empty text rather than reading past the array.
    if (index < 0 || index >= kMessageLanguageCount)
        return {};
    return MessageTextToDisplayText(texts[static_cast<size_t>(index)], tagAccess);
}

uint32_t BitNumberToTypedValue(uint32_t valueType, uint32_t bitNumber)
{
    // Turns bit number n (counted from 1) into the value with only bit n - 1 set, laid out as the
    // type. For example, 3 gives 4, and numbers above 32 wrap, so 33 gives 1.
    if (bitNumber == 0)
        return 0;
    const uint32_t bit = 1u << ((bitNumber - 1) % 32);
    const CValueTypeUtilities values(valueType);
    const CValueTypeUtilities raw(UNSIGNED_INT_32);
    ValueImage image{};
    raw.ValueToBytes(static_cast<int32_t>(bit), image);
    // Only the bytes the type keeps.
    for (uint32_t k = values.GetFileValueSize(); k < image.size(); ++k)
        image[k] = 0;
    int32_t typed = 0;
    values.BytesToValue(&typed, image);
    return static_cast<uint32_t>(typed);
}

void CMsgObjDBList::ConvertBitNumberToValue(uint32_t valueType)
{
    value = BitNumberToTypedValue(valueType, value);
}

uint32_t TypedValueToBitNumber(uint32_t valueType, uint32_t typedValue)
{
    // Gives the number, counted from 1, of the lowest set bit in the value's 32-bit image. For
    // example, 8 gives 4. A nonzero value whose image comes out zero gives 33.
    if (typedValue == 0)
        return 0;
    ValueImage image{};
    CValueTypeUtilities(valueType).ValueToBytes(static_cast<int32_t>(typedValue), image);
    int32_t raw = 0;
    CValueTypeUtilities(UNSIGNED_INT_32).BytesToValue(&raw, image);
    const auto bits = static_cast<uint32_t>(raw);
    return bits == 0 ? 33 : static_cast<uint32_t>(std::countr_zero(bits)) + 1;
}

void CMsgObjDBList::ConvertValueToBitNumber(uint32_t valueType) { value = TypedValueToBitNumber(valueType, value); }

// ---- marquee codes --------------------------------------------------------------------

std::string CMsgObjDBList::ComposeMarqueeText(const std::string& text) const
{
    std::string prefix;
    std::string suffix;
    // clearMode 1 to 4 becomes "^E0" to "^E3", and 0 adds nothing.
    if (clearMode >= 1 && clearMode <= 4)
        prefix += "^E" + std::to_string(clearMode - 1);
    // The largest size code present picks the "^L" code; "^K3" and "^K4" both give "^L3".
    if (MsgContains(text, "^K4") || MsgContains(text, "^K3"))
        prefix += "^L3";
    else if (MsgContains(text, "^K2"))
        prefix += "^L2";
    else if (MsgContains(text, "^K1"))
        prefix += "^L1";
    else if (MsgContains(text, "^K0"))
        prefix += "^L0";
    if (positionMode == 0) {
        prefix += "^C1";
    } else if (positionMode == 2) {
        prefix += hoursMarker != 0 ? "^C0^H" : "^C0^M";
        prefix += FormatString("%02u%02u", startLine, startColumn);
    }
    // Modes 3 and 4 also end the text with "^N", which ParseMarqueeCodes strips again.
    switch (displayMode) {
    case 1:
        prefix += "^B1";
        break;
    case 2:
        prefix += "^B0";
        break;
    case 3:
        prefix += "^D1";
        suffix = "^N";
        break;
    case 4:
        prefix += "^D0";
        suffix = "^N";
        break;
    default:
        break;
    }
    // For example, clearMode 2, a text holding "^K2", positionMode 0 and displayMode 1 put
    // "^E1^L2^C1^B1" before the text.
    return prefix + text + suffix;
}

std::string CMsgObjDBList::ParseMarqueeCodes(std::string text)
{
    // Parsing always clears markerFlag. Only the built-in default's Init sets it to 1.
    markerFlag = 0;
    // "^H" anywhere sets hoursMarker, which then decides which position prefix is looked for
    // below.
    hoursMarker = MsgContains(text, "^H") ? 1 : 0;
    // The "^L" codes are dropped outright, since composing derives them again from the "^K" codes.
    for (const char* code : {"^L0", "^L1", "^L2", "^L3"})
        MsgEraseAll(text, code);
    clearMode = 0;
    // The lowest "^E" code present sets clearMode, and only that code is erased.
    for (uint32_t mode = 1; mode <= 4; ++mode) {
        const std::string code = "^E" + std::to_string(mode - 1);
        if (MsgContains(text, code)) {
            clearMode = mode;
            MsgEraseAll(text, code);
            break;
        }
    }
    // A text starting with neither position prefix reads as positionMode 1, the mode that
    // composing adds nothing for.
    positionMode = 1;
    if (text.starts_with("^C1")) {
        positionMode = 0;
        MsgEraseAll(text, "^C1");
    } else if (text.starts_with(hoursMarker != 0 ? "^C0^H" : "^C0^M")) {
        positionMode = 2;
        MsgEraseAll(text, "^C0^H");
        MsgEraseAll(text, "^C0^M");
        startLine = MsgTwoDigits(text, 0);
        startColumn = MsgTwoDigits(text, 2);
        text.erase(0, std::min<size_t>(4, text.size()));
    }
    // "^B" codes are found anywhere in the text, "^D" codes only at its start.
    displayMode = 0;
    if (MsgContains(text, "^B1")) {
        displayMode = 1;
        MsgEraseAll(text, "^B1");
    } else if (MsgContains(text, "^B0")) {
        displayMode = 2;
        MsgEraseAll(text, "^B0");
    } else if (text.starts_with("^D1")) {
        displayMode = 3;
        text.erase(0, 3);
    } else if (text.starts_with("^D0")) {
        displayMode = 4;
        text.erase(0, 3);
    }
    // Only the line end that composing adds: those between the lines stay.
    if ((displayMode == 3 || displayMode == 4) && text.ends_with("^N"))
        text.erase(text.size() - 2);
    return text;
}

std::string CMsgObjDBList::BuildMarqueePreview(bool withCodes, std::vector<std::string>* lines,
                                               CMarqueePreviewTarget* control, CTagDialogUtilities* tagAccess,
                                               MessageCommandSlots* blocks, int32_t* count)
{
    // Keeps the first text as the marquee text before walking it. Other languages' texts are not
    // walked.
    marqueeText = texts[0];
    return WalkMarqueeText(marqueeText, withCodes, lines, control, tagAccess, blocks, count);
}

void CMsgObjDBList::ShowMarqueePreview(CMarqueePreviewTarget& control)
{
    (void)BuildMarqueePreview(false, nullptr, &control, control.PreviewTagAccess(), control.PreviewBlocks(),
                              control.PreviewCount());
}

std::string CMsgObjDBList::GetMarqueeCodeText(bool withCodes)
{
    // Walks with no target, lines or blocks, building only the code text.
    return BuildMarqueePreview(withCodes, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- records --------------------------------------------------------------------------

uint32_t CMsgObjDBList::GetTextsSize() const
{
    // The composed first text plus its ending zero byte. For example, "HELLO" with positionMode 0
    // and no other settings composes to "^C1HELLO" and gives 9.
    return static_cast<uint32_t>(ComposeMarqueeText(texts[0]).size() + 1);
}

uint32_t CMsgObjDBList::GetStoredSize(uint32_t valueType) const
{
    // 8 head bytes, then the value as the type stores it, then the text block, matching what
    // WriteRecord writes.
    return 8 + CValueTypeUtilities(valueType).GetFileValueSize() + GetTextsSize();
}

std::string CMsgObjDBList::RefreshedTextBlock()
{
    // Rewrites the first text with its tags' current addresses and keeps the change in the entry.
    // It then composes the marquee codes and ends the block with a zero byte.
    std::array<uint32_t, kMaxEmbeddedCommands> tagIds{};
    std::string refreshed;
    (void)GetMessageEmbeddedTags(texts[0], tagIds, nullptr, &refreshed);
    texts[0] = refreshed;
    std::string block = ComposeMarqueeText(texts[0]);
    block += '\0';
    return block;
}

bool CMsgObjDBList::WriteRecord(uint32_t valueType, bool byValue, plat::ByteStream& file)
{
    // When not by value, the stored bit number becomes the typed value, and the entry keeps the
    // converted value after the write.
    if (!byValue)
        value = BitNumberToTypedValue(valueType, value);
    const CValueTypeUtilities values(valueType);
    ValueImage image{};
    values.ValueToBytes(static_cast<int32_t>(value), image);
    const std::string block = RefreshedTextBlock();
    // Writes the print and marquee flags, the group/unit word low byte first, the auxiliary flag,
    // the character size and the text and background palette bytes. The value and the text block
    // follow.
    return MsgWriteBytes(file, {printMessage, sendToMarquee}) &&
           CLsbMsb::WriteValue(file, MsgGroupUnitWord(groupNumber, unitNumber), CLsbMsb::LowByteFirst) &&
           MsgWriteBytes(file, {auxiliaryFlag, static_cast<uint8_t>(charSize & 0xFF),
                                MessagePaletteByte(textColour, textBlink), MessagePaletteByte(backgroundColour, backgroundBlink)}) &&
           values.WriteValueToFile(&file, image) == values.GetFileValueSize() && file.Write(block.data(), block.size());
}

bool CMsgObjDBList::ReadRecord(uint32_t valueType, bool byValue, plat::ByteStream& file)
{
    uint8_t head[8] = {};
    if (!file.Read(head, sizeof head))
        return false;
    // Nonzero flag bytes are normalised to 1.
    printMessage = head[0] != 0 ? 1 : 0;
    sendToMarquee = head[1] != 0 ? 1 : 0;
    const auto word = static_cast<uint16_t>(head[2] | head[3] << 8);
    groupNumber = static_cast<uint16_t>(word >> 12);
    unitNumber = static_cast<uint16_t>(word & 0x0FFF);
    auxiliaryFlag = head[4] != 0 ? 1 : 0;
    charSize = static_cast<int8_t>(head[5]);
    MsgTakePaletteByte(head[6], textColour, textBlink);
    MsgTakePaletteByte(head[7], backgroundColour, backgroundBlink);
    const CValueTypeUtilities values(valueType);
    ValueImage image{};
    if (values.ReadValueFromFile(&file, image) != values.GetFileValueSize())
        return false;
    int32_t read = 0;
    values.BytesToValue(&read, image);
    value = static_cast<uint32_t>(read);
    // When not by value, the typed value is turned back into a bit number, mirroring WriteRecord.
    if (!byValue)
        ConvertValueToBitNumber(valueType);
    shownLanguage = 1;
    return ReadTexts(file);
}

bool CMsgObjDBList::ReadTexts(plat::ByteStream& file)
{
    // Only the first language is read, and the other texts keep what they held.
    languageCount = 1;
    std::string text;
    if (!MsgReadRawText(file, text))
        return false;
    texts[0] = ParseMarqueeCodes(std::move(text));
    return true;
}

uint32_t CMsgObjDBList::GetDeviceRecordSize()
{
    // 9 head bytes (length, message number, group/unit word, device flags) plus the text block,
    // padded to four. This also sets padCount, which WriteDeviceRecord relies on. For example, a
    // 10-byte block gives 19, padded by 1 to 20.
    const uint32_t size = 9 + GetTextsSize();
    padCount = static_cast<uint8_t>(MsgPaddedSize(size) - size);
    return size + padCount;
}

bool CMsgObjDBList::WriteDeviceRecord(plat::ByteStream& file)
{
    // Sizing first fixes padCount for this composition. The block built next refreshes only
    // address bytes in place, so its length matches.
    const uint32_t size = GetDeviceRecordSize();
    const std::string block = RefreshedTextBlock();
    const std::string pad(padCount, '\0');
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(size), CLsbMsb::HighByteFirst) &&
           MsgWriteBe32(file, messageNumber) &&
           CLsbMsb::WriteValue(file, MsgGroupUnitWord(groupNumber, unitNumber), CLsbMsb::HighByteFirst) &&
           file.WriteByte(deviceFlags) && file.Write(block.data(), block.size()) && file.Write(pad.data(), pad.size());
}

bool CMsgObjDBList::ReadDeviceRecord(plat::ByteStream& file)
{
    const uint64_t start = file.Tell();
    uint16_t length = 0;
    uint16_t word = 0;
    if (!CLsbMsb::ReadValue(file, length, CLsbMsb::HighByteFirst) || !MsgReadBe32(file, messageNumber) ||
        !CLsbMsb::ReadValue(file, word, CLsbMsb::HighByteFirst) || !file.ReadByte(deviceFlags))
        return false;
    groupNumber = static_cast<uint16_t>(word >> 12);
    unitNumber = static_cast<uint16_t>(word & 0x0FFF);
    // addressMode is derived: 2 with a unit, else 1 with a group, else 0.
    addressMode = unitNumber != 0 ? 2 : groupNumber != 0 ? 1 : 0;
    if (!ReadTexts(file))
        return false;
    (void)GetDeviceRecordSize();
    // The padding of the bytes as they stand: a text whose codes compose
    // back to another length must not shift the records behind it.
    const auto consumed = static_cast<uint32_t>(file.Tell() - start);
    const uint32_t padded = MsgPaddedSize(consumed);
    // The stated length must equal the bytes read rounded up to four, after which the stream moves
    // past the padding. For example, 18 bytes read need a stated 20, and the seek skips 2 pad
    // bytes.
    if (length != padded || !file.Seek(start + padded))
        return false;
    return true;
}

// ---- tag usage ------------------------------------------------------------------------

template <typename Visit>
void CMsgObjDBList::ForEachEmbeddedTag(Visit&& visit) const
{
    // Visits every language's text, up to four tag commands each, giving ID and tag kind in text
    // order.
    for (const std::string& text : texts) {
        std::array<uint32_t, kMaxEmbeddedCommands> tagIds{};
        std::array<int, kMaxEmbeddedCommands> kinds{};
        const int32_t count = GetMessageEmbeddedTags(text, tagIds, &kinds);
        for (int32_t i = 0; i < count; ++i)
            visit(tagIds[static_cast<size_t>(i)], kinds[static_cast<size_t>(i)]);
    }
}

void CMsgObjDBList::AddTagUsages()
{
    CTagDialogUtilities access;
    // Adds one reference per embedded tag. RemoveTagUsages releases the same set, so the two
    // balance while the texts stay unchanged between them.
    ForEachEmbeddedTag([&](uint32_t tagId, int kind) { access.AddTagReference(&tagId, kind, false); });
}

void CMsgObjDBList::RemoveTagUsages()
{
    CTagDialogUtilities access;
    ForEachEmbeddedTag([&](uint32_t tagId, int) { access.ReleaseTag(tagId, false); });
}

void CMsgObjDBList::ResolveTagUsages()
{
    CTagDialogUtilities access;
    ForEachEmbeddedTag([&](uint32_t tagId, int kind) { access.AddTagReferenceOnLoad(&tagId, kind, false, false); });
}

void CMsgObjDBList::RemapTagIds()
{
    for (std::string& text : texts) {
        std::array<uint32_t, kMaxEmbeddedCommands> tagIds{};
        const int32_t count = GetMessageEmbeddedTags(text, tagIds);
        // Texts without tag commands are left untouched.
        if (count == 0)
            continue;
        // Each ID is remapped in place, then written back into the same commands in the same
        // order.
        for (int32_t i = 0; i < count; ++i)
            RemapTagId(tagIds[static_cast<size_t>(i)], false);
        WriteEmbeddedTagIds(text, tagIds);
    }
}

void CMsgObjDBList::ListTagReferences(const std::string& ownerCaption, const TagReferenceLister& list) const
{
    if (!list)
        return;
    const std::string caption = plat::StringTable::Instance().Load(IDS_MSG_EMBED_DATA);
    // Each embedded tag is reported with the owner's rectangle, once per occurrence.
    ForEachEmbeddedTag([&](uint32_t tagId, int) { list(tagId, caption, ownerCaption, ownerRect); });
}

bool CMsgObjDBList::CheckTagTypeChange(const std::string& ownerCaption, const TagTypeChangeCheck& check) const
{
    if (!check)
        return true;
    const std::string caption = plat::StringTable::Instance().Load(IDS_MSG_EMBED_TAG);
    bool allowed = true;
    // After the first refusal no further checks are asked, though the walk goes on to the end.
    ForEachEmbeddedTag([&](uint32_t tagId, int) {
        if (allowed && !check(tagId, caption, ownerCaption))
            allowed = false;
    });
    return allowed;
}

void AddMessageDatabaseTagUsageEntries(const CMsgObjDBList& entry, CTagUsageList& entries)
{
    // Message number 0 is labelled Default; for example, 12 gives "Message Database #12".
    const std::string location = entry.messageNumber == 0
                                     ? std::string("Message Database #Default")
                                     : FormatString("Message Database #%u", entry.messageNumber);
    // Adds one usage entry per embedded tag, up to four per text, with every language's text
    // counted.
    for (const std::string& text : entry.texts) {
        std::array<uint32_t, kMaxEmbeddedCommands> tagIds{};
        const int32_t count = GetMessageEmbeddedTags(text, tagIds);
        for (int32_t i = 0; i < count; ++i) {
            auto usage = std::make_unique<CTagUsageEntry>();
            usage->m_tagId = tagIds[static_cast<size_t>(i)];
            usage->m_sourceId = TAG_USAGE_SOURCE_MESSAGE_DATABASE;
            usage->SetLocation(location);
            entries.push_back(std::move(usage));
        }
    }
}

void CopyMsgObjDBList(const CMsgObjDBListArray& source, CMsgObjDBListArray& destination)
{
    if (&source == &destination)
        return;
    destination.clear();
    destination.reserve(source.size());
    for (const auto& entry : source) {
        // Each copy starts from the default's settings and takes the source's fields except the
        // owner rectangle, pad count and marquee text.
        auto copy = std::make_unique<CMsgObjDBList>(entry.get());
        CheckAllocation(copy.get());
        destination.push_back(std::move(copy));
    }
}

// ---- the message database file ----------------------------------------------------------

bool WritePlcMessageDatabase(plat::ByteStream& file, CMsgObjDBListArray& database)
{
    // An empty database gains one entry numbered 0, so the file always holds at least one record.
    // The entry stays in the database afterwards.
    if (database.empty()) {
        auto entry = std::make_unique<CMsgObjDBList>(false);
        entry->groupNumber = 0;
        entry->unitNumber = 0;
        entry->messageNumber = 0;
        database.insert(database.begin(), std::move(entry));
    }
    // The total counts the 8-byte header and every padded record. Sizing each record here also
    // sets the pad count its write uses.
    uint32_t total = 8;
    for (const auto& entry : database)
        total += entry->GetDeviceRecordSize();
    // The header holds the 4-byte total, two zero bytes, then the number of entries less one.
    if (!MsgWriteBe32(file, total) || !MsgWriteBytes(file, {0, 0}) ||
        !CLsbMsb::WriteValue(file, static_cast<int32_t>(database.size() - 1), CLsbMsb::HighByteFirst))
        return false;
    for (const auto& entry : database)
        if (!entry->WriteDeviceRecord(file))
            return false;
    return true;
}

bool ReadPlcMessageDatabase(plat::ByteStream& file, CMsgObjDBListArray& database, std::string* error)
{
    // Stores the reason when asked, and returns false for the caller to return.
    const auto fail = [error](std::string text) {
        if (error != nullptr)
            *error = std::move(text);
        return false;
    };
    // The database is cleared first, so after a failure it holds only the records read before the
    // damaged one.
    database.clear();
    const uint64_t start = file.Tell();
    uint32_t total = 0;
    uint8_t count[4] = {};
    // The four bytes after the total are read but not checked. The stated total alone decides how
    // far records are read.
    if (!MsgReadBe32(file, total) || !file.Read(count, sizeof count))
        return fail("The header is cut short.");
    if (total < 8)
        return fail(FormatString("The header gives a length of %u bytes.", total));
    // For example, a total of 32 with two 12-byte records ends the loop at byte 32.
    while (file.Tell() < start + total) {
        const uint64_t at = file.Tell();
        auto entry = std::make_unique<CMsgObjDBList>(false);
        // A record ending beyond the stated total counts as damaged even if it reads whole.
        if (!entry->ReadDeviceRecord(file) || file.Tell() > start + total)
            return fail(FormatString("The message record at byte %llu is damaged or cut short (the header gives "
                                     "%u bytes, the file holds %llu).",
                                     static_cast<unsigned long long>(at), total,
                                     static_cast<unsigned long long>(file.Length() - start)));
        database.push_back(std::move(entry));
    }
    return true;
}

namespace {

/// A damaged file as it was read, and what was read of it: saved again
/// unchanged while the messages are not changed, so the damage loses nothing.
struct MsgDamagedDatabaseFile {
    // The file's bytes exactly as read.
    std::vector<uint8_t> bytes;
    // What writing the records read before the damage produces. Saving compares against it to tell
    // whether the messages changed.
    std::vector<uint8_t> readBack;
};

MsgDamagedDatabaseFile& MsgDamagedFile()
{
    static MsgDamagedDatabaseFile damaged;
    return damaged;
}

}  // namespace

void ForgetDamagedMessageDatabaseFile()
{
    MsgDamagedFile() = {};
}

bool WriteMessageDatabaseFile(const std::string& projectPath)
{
    // An empty path means the current project's path.
    const std::string path = GetProjectFileName(projectPath.empty() ? g_strProjectPath : projectPath,
                                                PFK_MESSAGE_DATABASE);
    plat::MemoryFile bytes;
    bool written = WritePlcMessageDatabase(bytes, PlcMessageDatabase());
    const MsgDamagedDatabaseFile& damaged = MsgDamagedFile();
    // When the database encodes to the same bytes as the read-back, nothing has changed since the
    // damaged read, so the original bytes are written instead.
    if (written && !damaged.bytes.empty() && bytes.Bytes() == damaged.readBack)
        written = plat::AtomicReplace(path, damaged.bytes);
    else if (written)
        written = plat::AtomicReplace(path, bytes.Bytes());
    if (!written) {
        theApp().AppMessageBoxById(IDS_MSG_DATABASE_FILE, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    return true;
}

bool ReadMessageDatabaseFile(const std::string& projectPath)
{
    const std::string path = GetProjectFileName(projectPath.empty() ? g_strProjectPath : projectPath,
                                                PFK_MESSAGE_DATABASE);
    // Clears the database and any kept damaged file first, so no earlier project's state is left
    // after a failed read.
    PlcMessageDatabase().clear();
    ForgetDamagedMessageDatabaseFile();
    std::error_code missing;
    // A missing file is not an error, and the project starts with an empty database.
    if (!std::filesystem::exists(path, missing))
        return true;
    std::vector<uint8_t> content;
    if (!plat::ReadWholeFile(path, content)) {
        theApp().AppMessageBoxById(IDS_MSG_DATABASE_FILE, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    plat::MemoryFile file(content);
    std::string error;
    if (!ReadPlcMessageDatabase(file, PlcMessageDatabase(), &error)) {
        // Keeps the file's bytes, then encodes a copy of what was read. The copy is needed because
        // writing an empty database adds an entry to the database it is given.
        MsgDamagedDatabaseFile& damaged = MsgDamagedFile();
        damaged.bytes = std::move(content);
        CMsgObjDBListArray copy;
        CopyMsgObjDBList(PlcMessageDatabase(), copy);
        plat::MemoryFile readBack;
        // If this encoding fails, readBack stays empty, so a later save writes the current
        // database rather than the original bytes.
        if (WritePlcMessageDatabase(readBack, copy))
            damaged.readBack = readBack.TakeBytes();
        theApp().AppMessageBox(plat::StringTable::Instance().Load(IDS_MSG_DATABASE_FILE) + "\n" + path + "\n" + error +
                                   "\nThe messages read before the damage are kept; the file is saved unchanged "
                                   "until the messages are changed.",
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    return true;
}
