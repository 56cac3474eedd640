/*
 * Shared helpers for the communication and logging ladder elements. RegisterCommElementStrings
 * puts their caption and error texts into the string table under one owner;
 * CheckProjectInstructionCount loads the count error from there. The drawing helpers place text in
 * bands measured from the element's rectangle, and DrawOperandLines builds on DrawElementBandText.
 * Names are stored as CP1252 bytes ending in a zero byte. Logged tags become ten-byte rung-image
 * entries whose type code and word size come from LoggedTagCodeOf.
 */
#include "ladder/elements/CommElementsCommon.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/Rung.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Sixteen id and text pairs; IDS_LAD_COUNT_ERROR is the text CheckProjectInstructionCount loads
// for its quoted-column message.
const std::array<plat::StringEntry, 16> kCommElementStrings{{
    {IDS_LAD_CAPTION_CLEAR_LOG_TAG, "Clear Log Buffer Tag"},
    {IDS_LAD_CAPTION_LOG_STATUS_TAG, "Log Buffer Status Tag"},
    {IDS_LAD_CAPTION_RECORDS_LOGGED_TAG, "No. of Records Logged Tag"},
    {IDS_LAD_DUPLICATE_DATA_LOG_ID,
     "Rung %d: Duplicate Data Log ID Error: Element '%s' in row %d, col %c has duplicate Data Log ID:%d"},
    {IDS_LAD_COUNT_ERROR, "Rung %d: %s Count Error: PLC supports upto %d %s elements. Current Project has %d %s "
                          "elements. ( row: %d and column: \"%c\" )"},
    {IDS_LAD_CAPTION_DESTINATION, "Destination"},
    {IDS_LAD_CAPTION_SOURCE, "Source"},
    {IDS_LAD_CAPTION_CONTROL, "Control"},
    {IDS_LAD_CAPTION_CHARACTER_COUNT, "Character Count"},
    {IDS_LAD_CAPTION_CONTROL_TAG, "Control Tag"},
    {IDS_LAD_CAPTION_SLAVE_ID, "Slave ID"},
    {IDS_LAD_CAPTION_MODBUS_COMMAND, "Modbus Command"},
    {IDS_LAD_CAPTION_MODBUS_ADDR, "Modbus Addr"},
    {IDS_LAD_CAPTION_DATA_LENGTH, "Data Length"},
    {IDS_LAD_CAPTION_PLC, "PLC"},
    {IDS_LAD_CAPTION_ERROR, "Error"},
}};

}  // namespace

void RegisterCommElementStrings()
{
    plat::StringTable::Instance().Register("ladder_comm_elements", kCommElementStrings);
}

std::string FormatIpAddress(const CIpAddress& address)
{
    return FormatString("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

void DrawElementBandText(const CDrawObjLad& element, plat::Canvas& dc, int left, int right, int top, int height,
                         int32_t mode, const std::string& text, int hAlign)
{
    // Only a positive height gives a bounded band, so a negative height also takes the path to the
    // bottom edge.
    if (height > 0) {
        DrawElementBand(element, dc, mode, text, left, right, top, top + height, hAlign);
        return;
    }
    // A band of no height runs to the element's bottom edge.
    const plat::Rect& r = element.m_rect;
    // Left and right are added to the element's left edge and top is subtracted from its top edge.
    // The band ends one unit past the element's bottom.
    CRung::DrawFittedText(mode, plat::Rect(r.left + left, r.top - top, r.left + right, r.bottom + 1), text, 1, dc,
                          hAlign, 0);
}

void DrawOperandLines(const CDrawObjLad& element, plat::Canvas& dc, uint32_t tagId, int left, int right,
                      int firstLine, int hAlign, int32_t valueFormat)
{
    std::string name = "???", address = "???", value;
    if (const CTagList* tag = FindProjectTag(tagId)) {
        name = tag->m_strName;
        if (!tag->m_strAddress.empty())
            address = tag->m_strAddress;
        // A negative value format leaves the value line empty.
        if (valueFormat >= 0)
            value = tag->GetOnlineValueText(static_cast<uint32_t>(valueFormat));
    }
    const std::string texts[3] = {name, address, value};
    // Each line is 8 units high at 8*(firstLine+k), and k also selects mode 0, 1 or 2. With
    // firstLine 2 the lines sit at 16, 24 and 32.
    for (int k = 0; k < 3; ++k)
        DrawElementBandText(element, dc, left, right, 8 * (firstLine + k), 8, k, texts[k], hAlign);
}

bool WriteZeroTerminatedName(plat::ByteStream& file, const std::string& name)
{
    // The name is converted from UTF-8 to CP1252 first; an empty name writes only the zero byte.
    const std::string bytes = plat::Utf8ToCp1252(name);
    return file.Write(bytes.data(), bytes.size()) && file.WriteByte(0);
}

bool ReadZeroTerminatedName(plat::ByteStream& file, std::string& name)
{
    std::string bytes;
    uint8_t c = 0;
    // Reading stops at the zero byte, which is not kept, or at the end of the stream. Ending
    // without a zero still succeeds; only a failed read returns false.
    while (file.Remaining() > 0) {
        if (!file.ReadByte(c))
            return false;
        if (c == 0)
            break;
        bytes.push_back(static_cast<char>(c));
    }
    name = plat::Cp1252ToUtf8(bytes);
    return true;
}

void RestrictSerialRecordOnGaldoroJr(uint8_t communications)
{
    // If the device-code callback is unset, the restriction never applies.
    const auto& deviceCode = LadderElementServices().getPlcDeviceCode;
    // Only sets the flag and never clears it. It needs the RS422 code, a callback, and the panel's
    // check on the device code cut to one byte.
    if (communications == kCommSerialRs422 && deviceCode &&
        GetPanel().IsGaldoroJrPLCDevice(static_cast<uint8_t>(deviceCode())))
        g_bRestrictedInstruction = 1;
}

bool CheckProjectInstructionCount(const CDrawObjLad& element, size_t count, size_t limit, bool quoteColumn,
                                  CCompileErrorList& errors)
{
    // A count equal to the limit passes. With a limit of 8, a ninth element produces the error.
    if (count <= limit)
        return true;
    const std::string name = element.GetName();
    const int rung = element.GetRungNumber();
    // With quoteColumn, the string-table text quotes the column letter; otherwise the inline text
    // leaves it bare. Both insert the element name three times.
    const std::string message =
        quoteColumn
            ? LoadFormattedString(IDS_LAD_COUNT_ERROR, rung, name.c_str(), static_cast<int>(limit), name.c_str(),
                                  static_cast<int>(count), name.c_str(), element.m_nRow, element.GetColumnLetter())
            : FormatString("Rung %d: %s Count Error: PLC supports upto %d %s elements. Current Project has %d %s "
                           "elements. ( row: %d and column: %c )",
                           rung, name.c_str(), static_cast<int>(limit), name.c_str(), static_cast<int>(count),
                           name.c_str(), element.m_nRow, element.GetColumnLetter());
    // The error item records the rung, row and column as COMPILE_ERROR, and the check reports
    // false.
    errors.push_back(std::make_unique<CCompileErrorItem>(element.GetRungNumber(), element.m_nRow, element.m_nColumn,
                                                         message, COMPILE_ERROR));
    return false;
}

const char* LogTimeUnitName(int code)
{
    constexpr std::array<const char*, 6> kNames{"MilliSecond", "10 MilliSeconds", "100 MilliSeconds",
                                                "Second",      "Minute",          "Hour"};
    // Codes outside 0 to 5, such as -1 or 6, give "Minute".
    return code >= 0 && code < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(code)] : "Minute";
}

CLoggedTagCode LoggedTagCodeOf(uint32_t tagId)
{
    const CTagList* tag = FindProjectTag(tagId);
    // A missing tag gets the defaults: type code 1 and 1 word.
    if (tag == nullptr)
        return {};
    CLoggedTagCode code;
    // UNSIGNED_INT_16 and any other unlisted type fall to code 1.
    switch (tag->m_nDataType) {
    case DISCRETE: code.typeCode = 0; break;
    case UNSIGNED_INT_32: code.typeCode = 2; break;
    case SIGNED_INT_16: code.typeCode = 3; break;
    case SIGNED_INT_32: code.typeCode = 4; break;
    case FLOATING_PT_32: code.typeCode = 5; break;
    case ASCII_STRING: code.typeCode = 6; break;
    default: code.typeCode = 1; break;
    }
    // The byte size is rounded up to 16-bit words and capped at 255: 4 bytes give 2 words, 5 bytes
    // give 3.
    code.words = static_cast<uint8_t>(std::min<uint32_t>((tag->GetByteSize() + 1) / 2, 0xFF));
    return code;
}

void AppendLoggedTagEntry(LadderCode& code, const CLadLoggedTag& tag)
{
    const CLoggedTagCode type = LoggedTagCodeOf(tag.tagId);
    // Offsets: FF FF at 0-1, ID at 2-3, type code at 4, words at 5, decimal places as a word at
    // 6-7, ID again at 8-9.
    code.insert(code.end(), 2, 0xFF);
    AppendWordHighFirst(code, tag.tagId);
    code.push_back(type.typeCode);
    code.push_back(type.words);
    AppendWordHighFirst(code, tag.decimalPlaces);
    AppendWordHighFirst(code, tag.tagId);
}

CLadLoggedTag DecodeLoggedTagEntry(std::span<const uint8_t> entry)
{
    // Byte 7 is the low byte of the decimal-places word, and the ID comes from offset 8. There is
    // no length check here, so the entry must hold at least ten bytes.
    return {WordHighFirst(entry, 8), entry[7]};
}
