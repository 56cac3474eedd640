/*
 * Holds the small stored sub-records of screen objects: frame style, text style, multi-language
 * text and the object label that combines them, together with the colour-byte helpers they share.
 * Colours are stored as single panel palette bytes and read back through the palette. When
 * blinking is enabled, the text style uses the value 128 of a colour byte as a blink flag.
 * ObjectLabel writes its fields and the nested records in a fixed order and reads them back in the
 * same order. It reads into a copy, so a failed read leaves the label unchanged. Text is stored as
 * zero-terminated Windows-1252 and converted to and from UTF-8.
 */
#include "screens/model/SubRecords.h"

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "imagelib/QvMetaUtility.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "screens/model/ObjectAttribs.h"
#include "screens/model/PanelCharSizes.h"
#include "tags/LsbMsb.h"

namespace {

constexpr plat::Color kSubRecordBlack = 0x000000;
constexpr plat::Color kSubRecordLit = 0xF0F0F0;
constexpr plat::Color kSubRecordShaded = 0x505050;
constexpr plat::Color kSubRecordTextBack = 0xC0C0C0;

/// The stored form of a text: Windows-1252, ending before any 0 byte, which
/// would end the text early on reading.
std::string SubRecordStoredText(const std::string& text)
{
    std::string stored = plat::Utf8ToCp1252(text);
    // The stored text must not contain a zero byte, because a zero ends a text when it is read;
    // anything after the first zero is dropped.
    const size_t end = stored.find('\0');
    if (end != std::string::npos)
        stored.resize(end);
    return stored;
}

// The count is clamped so that GetStoredSize and Write store the same number of texts, never more
// than the slots available.
int32_t SubRecordStoredCount(int32_t count) { return std::clamp(count, 0, MultiLangText::kMaxLanguages); }

}  // namespace

plat::Color PaletteIndexToColor(uint8_t index) { return CQvMetaUtility::getPGIColor(index); }

uint8_t PanelColorIndexByte(plat::Color color)
{
    // The panel index is narrowed to one byte, the width of every stored colour field.
    return static_cast<uint8_t>(CTarvoApp::GetPanelColorIndex(color));
}

void SetBlinkBit(uint8_t flag, uint8_t& colorByte)
{
    if (flag != 0)
        colorByte = static_cast<uint8_t>(colorByte + 128);
}

void TakeBlinkBit(uint8_t& flag, uint8_t& colorByte)
{
    if (colorByte >= 128) {
        colorByte = static_cast<uint8_t>(colorByte - 128);
        flag = 1;
    } else {
        flag = 0;
    }
}

// ---- frame style ---------------------------------------------------------------------

void FrameStyle::Init()
{
    m_nStyle = FRAME_3D;
    m_crOutline = kSubRecordBlack;
    m_crTopLeft = kSubRecordLit;
    m_crBottomRight = kSubRecordShaded;
}

void FrameStyle::Copy(const FrameStyle& other)
{
    if (&other == this)
        return;
    m_nStyle = other.m_nStyle;
    m_crOutline = other.m_crOutline;
    m_crTopLeft = other.m_crTopLeft;
    m_crBottomRight = other.m_crBottomRight;
}

void FrameStyle::SetShown(int32_t requestedStyle)
{
    // A request to hide keeps the frame's shape (rectangular or round), and a request to show does
    // the same. Styles outside these pairs are left as they are.
    if (requestedStyle == FRAME_NONE_RECT || requestedStyle == FRAME_NONE_ROUND) {
        if (m_nStyle == FRAME_3D)
            m_nStyle = FRAME_NONE_RECT;
        else if (m_nStyle == FRAME_ROUND)
            m_nStyle = FRAME_NONE_ROUND;
    } else if (requestedStyle == FRAME_3D || requestedStyle == FRAME_ROUND) {
        if (m_nStyle == FRAME_NONE_RECT)
            m_nStyle = FRAME_3D;
        else if (m_nStyle == FRAME_NONE_ROUND)
            m_nStyle = FRAME_ROUND;
    }
}

bool FrameStyle::Write(plat::ByteStream& file) const
{
    // Four bytes are written: the style followed by the outline, top-left and bottom-right palette
    // indices, read back in the same order by Read.
    const std::array<uint8_t, kStoredSize> bytes{static_cast<uint8_t>(m_nStyle), PanelColorIndexByte(m_crOutline),
                                                 PanelColorIndexByte(m_crTopLeft),
                                                 PanelColorIndexByte(m_crBottomRight)};
    return file.Write(bytes.data(), bytes.size());
}

bool FrameStyle::Read(plat::ByteStream& file)
{
    std::array<uint8_t, kStoredSize> bytes{};
    if (!file.Read(bytes.data(), bytes.size()))
        return false;
    m_nStyle = bytes[0];
    m_crOutline = PaletteIndexToColor(bytes[1]);
    m_crTopLeft = PaletteIndexToColor(bytes[2]);
    m_crBottomRight = PaletteIndexToColor(bytes[3]);
    return true;
}

// ---- text style ----------------------------------------------------------------------

void TextStyle::Init(uint8_t blinkEnabled, uint8_t coloursFirst)
{
    m_nCharSize = 0;
    m_crText = kSubRecordBlack;
    m_crBack = kSubRecordTextBack;
    m_bBlinkEnabled = blinkEnabled;
    m_bTextBlink = 0;
    m_bBackBlink = 0;
    m_bColoursFirst = coloursFirst;
}

void TextStyle::Copy(const TextStyle& other)
{
    // m_bColoursFirst is not copied, because it is the layout the receiving object expects rather
    // than part of the style's value.
    m_nCharSize = other.m_nCharSize;
    m_crText = other.m_crText;
    m_crBack = other.m_crBack;
    m_bBlinkEnabled = other.m_bBlinkEnabled;
    m_bTextBlink = other.m_bTextBlink;
    m_bBackBlink = other.m_bBackBlink;
}

bool TextStyle::Write(plat::ByteStream& file) const
{
    uint8_t text = PanelColorIndexByte(m_crText);
    uint8_t back = PanelColorIndexByte(m_crBack);
    if (m_bBlinkEnabled != 0) {
        SetBlinkBit(m_bTextBlink, text);
        SetBlinkBit(m_bBackBlink, back);
    }
    const auto size = static_cast<uint8_t>(m_nCharSize);
    // With coloursFirst the order is text, back, size; otherwise it is size, text, back. Read must
    // be given the same setting to decode the bytes correctly.
    const std::array<uint8_t, kStoredSize> bytes =
        m_bColoursFirst != 0 ? std::array<uint8_t, kStoredSize>{text, back, size}
                             : std::array<uint8_t, kStoredSize>{size, text, back};
    return file.Write(bytes.data(), bytes.size());
}

bool TextStyle::Read(plat::ByteStream& file)
{
    std::array<uint8_t, kStoredSize> bytes{};
    if (!file.Read(bytes.data(), bytes.size()))
        return false;
    uint8_t size = bytes[0], text = bytes[1], back = bytes[2];
    if (m_bColoursFirst != 0) {
        text = bytes[0];
        back = bytes[1];
        size = bytes[2];
    }
    // The blink bits are stripped before the palette lookup, so a byte such as 130 with blinking
    // enabled becomes colour index 2 with the blink flag set.
    if (m_bBlinkEnabled != 0) {
        TakeBlinkBit(m_bTextBlink, text);
        TakeBlinkBit(m_bBackBlink, back);
    }
    m_nCharSize = size;
    m_crText = PaletteIndexToColor(text);
    m_crBack = PaletteIndexToColor(back);
    return true;
}

// ---- multi-language text -------------------------------------------------------------

void MultiLangText::InitFromStringId(uint32_t stringId)
{
    InitWithText(stringId == 0 ? std::string() : plat::StringTable::Instance().Load(stringId));
}

void MultiLangText::InitWithText(const std::string& text)
{
    m_nLanguageCount = 1;
    // Every language slot receives the same text, while the count and the current language (which
    // is 1-based) are both set to 1.
    m_strTexts.fill(text);
    m_nCurrentLanguage = 1;
}

void MultiLangText::Copy(const MultiLangText& other)
{
    m_nLanguageCount = other.m_nLanguageCount;
    m_strTexts = other.m_strTexts;
    m_nCurrentLanguage = other.m_nCurrentLanguage;
}

uint32_t MultiLangText::GetStoredSize() const
{
    // One count byte, plus each stored text and its terminator. For example, the texts "Hi" and
    // "Pump" give 1 + 3 + 5 = 9, matching the bytes Write produces.
    uint32_t size = 1;
    for (int32_t i = 0; i < SubRecordStoredCount(m_nLanguageCount); ++i)
        size += static_cast<uint32_t>(SubRecordStoredText(m_strTexts[static_cast<size_t>(i)]).size()) + 1;
    return size;
}

bool MultiLangText::Write(plat::ByteStream& file) const
{
    const int32_t count = SubRecordStoredCount(m_nLanguageCount);
    if (!file.WriteByte(static_cast<uint8_t>(count)))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const std::string stored = SubRecordStoredText(m_strTexts[static_cast<size_t>(i)]);
        if (!file.Write(stored.data(), stored.size()) || !file.WriteByte(0))
            return false;
    }
    return true;
}

bool MultiLangText::Read(plat::ByteStream& file)
{
    uint8_t count = 0;
    // A count above the slot total is rejected before any text is read.
    if (!file.ReadByte(count) || count > kMaxLanguages)
        return false;
    // The texts are read into a copy, so a failed read leaves the object unchanged; slots beyond
    // the new count keep their earlier texts.
    std::array<std::string, kMaxLanguages> texts = m_strTexts;
    for (size_t i = 0; i < count; ++i) {
        std::string stored;
        if (!plat::ReadZeroEndedBytes(file, stored))
            return false;
        texts[i] = plat::Cp1252ToUtf8(stored);
    }
    m_nLanguageCount = count;
    m_strTexts = std::move(texts);
    NormalizeCurrentLanguage();
    return true;
}

void MultiLangText::NormalizeCurrentLanguage()
{
    const int32_t active = g_nActiveEditingLanguage;
    // The language currently being edited is used only when this object stores it; otherwise the
    // first language is used.
    m_nCurrentLanguage = active >= 1 && active <= m_nLanguageCount ? active : 1;
}

std::string MultiLangText::GetCurrentText(bool normalise)
{
    if (normalise)
        NormalizeCurrentLanguage();
    // The check is against the slot total, not the stored count, so an unnormalised index can
    // return a text stored earlier in an unused slot.
    if (m_nCurrentLanguage < 1 || m_nCurrentLanguage > kMaxLanguages)
        return {};
    return m_strTexts[static_cast<size_t>(m_nCurrentLanguage - 1)];
}

// ---- object label --------------------------------------------------------------------

ObjectLabel::ObjectLabel(uint32_t stringId)
{
    // A string id of 0 gives an empty text and skips the string table lookup.
    InitWithText(stringId == 0 ? std::string() : plat::StringTable::Instance().Load(stringId));
}

void ObjectLabel::InitWithText(const std::string& text)
{
    m_bShown = 0;
    m_frame.Init();
    m_nPosition = 1;
    m_textStyle.Init(0, 0);
    // These defaults apply whenever the text is set, so SetTextFromStringId resets every other
    // field of the label as well.
    m_nReservedByte = 1;
    m_crReserved1 = kSubRecordBlack;
    m_crReserved2 = kSubRecordLit;
    m_nTextHeight = 0;
    m_text.InitWithText(text);
}

void ObjectLabel::SetTextFromStringId(uint32_t stringId)
{
    InitWithText(stringId == 0 ? std::string() : plat::StringTable::Instance().Load(stringId));
}

void ObjectLabel::Copy(const ObjectLabel& other)
{
    if (&other == this)
        return;
    m_bShown = other.m_bShown;
    m_frame.Copy(other.m_frame);
    m_nPosition = other.m_nPosition;
    m_textStyle.Copy(other.m_textStyle);
    m_nReservedByte = other.m_nReservedByte;
    m_crReserved1 = other.m_crReserved1;
    m_crReserved2 = other.m_crReserved2;
    m_nTextHeight = other.m_nTextHeight;
    m_text.Copy(other.m_text);
}

bool ObjectLabel::Write(plat::ByteStream& file) const
{
    // The text height is written as two bytes, low byte first.
    const CLsbMsb height(CLsbMsb::LowByteFirst, m_nTextHeight);
    // The field order here must match Read exactly: shown, frame, position, text style, reserved
    // byte, two colour bytes, height, text.
    return file.WriteByte(static_cast<uint8_t>(m_bShown)) && m_frame.Write(file) &&
           file.WriteByte(static_cast<uint8_t>(m_nPosition)) && m_textStyle.Write(file) &&
           file.WriteByte(m_nReservedByte) && file.WriteByte(PanelColorIndexByte(m_crReserved1)) &&
           file.WriteByte(PanelColorIndexByte(m_crReserved2)) && height.Write(file) && m_text.Write(file);
}

bool ObjectLabel::Read(plat::ByteStream& file)
{
    // Read into a copy, so that a broken label leaves this one as it was.
    ObjectLabel read;
    read.Copy(*this);
    // Copy leaves out the text style's layout flag, so it is set here to make the nested read
    // decode the bytes in this label's order.
    read.m_textStyle.m_bColoursFirst = m_textStyle.m_bColoursFirst;
    uint8_t shown = 0, position = 0, colour1 = 0, colour2 = 0;
    CLsbMsb height(CLsbMsb::LowByteFirst);
    if (!file.ReadByte(shown) || !read.m_frame.Read(file) || !file.ReadByte(position) ||
        !read.m_textStyle.Read(file) || !file.ReadByte(read.m_nReservedByte) || !file.ReadByte(colour1) ||
        !file.ReadByte(colour2) || !height.Read(file) || !read.m_text.Read(file))
        return false;
    read.m_bShown = shown;
    read.m_nPosition = position;
    read.m_crReserved1 = PaletteIndexToColor(colour1);
    read.m_crReserved2 = PaletteIndexToColor(colour2);
    read.m_nTextHeight = height.GetValue();
    Copy(read);
    return true;
}

plat::Size ObjectLabel::GetExtent() const
{
    if (m_bShown == 0)
        return {0, 0};
    // A label with no rectangular frame has no border; every other frame style adds 4 pixels.
    const int32_t border = m_frame.m_nStyle == FrameStyle::FRAME_NONE_RECT ? 0 : 4;
    const int32_t line = GetCharSizeLineHeight(m_textStyle.m_nCharSize + 1);
    // The width covers only the borders and 2 pixels, not the text. With a 4-pixel border and a
    // line height of 16, the extent is {10, 25}.
    return {2 * border + 2, border + line + 5};
}

CObjectAttribs& ObjectAttribs()
{
    // A single instance is created on the first call and then shared by every caller.
    static CObjectAttribs attributes;
    return attributes;
}
