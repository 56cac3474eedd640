/*
 * Reads and writes the binary records of the button, switch and indicator object kinds, each a
 * fixed sequence of fields after the frame, common header and label. Every class pairs
 * GetStoredSize with a Write and a Read that walk the same field order, so a field added to one of
 * the three must be added to all of them. Write passes the computed size to WriteLead, which
 * records it and writes the frame and lead. Read consumes the fields in order and then normalises
 * some codes. ReadButtonRecord picks the variant alternative from the frame's kind, sets
 * m_storedLength to the frame's length before Read, and checks where the body ended.
 */
#include "screens/model/ButtonRecords.h"

#include <initializer_list>

#include "platform/base/File.h"
#include "screens/model/RecordNormalisers.h"

namespace {

// Applied to every action code after a successful read, so an in-memory action always comes from
// NormaliseCodeDefault2, while Write stores whatever the member holds.
uint8_t ButtonAction(uint8_t stored) { return static_cast<uint8_t>(NormaliseCodeDefault2(stored)); }
// Used for the four trigger text justifications and the two multi-state indicator justifications.
uint8_t ButtonJustify(uint8_t stored) { return static_cast<uint8_t>(ThreeStateToIndex(stored)); }
// Only a stored 1 stays 1; any other byte, for example 2 or 255, becomes 0.
uint8_t ButtonAlignment(uint8_t stored) { return stored == 1 ? 1 : 0; }
/// The second frame's style: 0, 2, 3 and 4 stay, anything else is 1.
uint8_t ButtonSplitStyle(uint8_t stored) { return static_cast<uint8_t>(NormaliseCodeDefault1(stored)); }

}  // namespace

// ---- shared parts ---------------------------------------------------------------------

CButtonStateTexts::CButtonStateTexts(const std::string& on, const std::string& off)
{
    // The defaults given here are what a new record writes until the texts are changed.
    m_onText.InitWithText(on);
    m_offText.InitWithText(off);
}

uint32_t CButtonStateTexts::GetStoredSize() const
{
    // Mirrors Write: two text styles of fixed size plus the two texts, whose sizes depend on their
    // contents.
    return 2 * TextStyle::kStoredSize + m_onText.GetStoredSize() + m_offText.GetStoredSize();
}

bool CButtonStateTexts::Write(plat::ByteStream& file) const
{
    // The && chain stops at the first failed write, leaving the stream partly written; the caller
    // only learns that it failed.
    return m_onStyle.Write(file) && m_onText.Write(file) && m_offStyle.Write(file) && m_offText.Write(file);
}

bool CButtonStateTexts::Read(plat::ByteStream& file)
{
    return m_onStyle.Read(file) && m_onText.Read(file) && m_offStyle.Read(file) && m_offText.Read(file);
}

CFQvButtonBase::CFQvButtonBase(uint8_t kind, const std::string& labelText) : CFQvDbObject(kind)
{
    m_label.InitWithText(labelText);
}

bool CFQvButtonBase::WriteLead(plat::ByteStream& file, uint32_t storedSize)
{
    // The size is stored in m_storedLength before the check. A size above kScreenShortRecordLimit
    // fails before any byte is written, because the comparison comes first in the chain.
    m_storedLength.SetValue(static_cast<int32_t>(storedSize));
    return storedSize <= kScreenShortRecordLimit && WriteFrame(file) && WriteCommonHeader(file) && m_label.Write(file);
}

// ---- push button, indicator button, switch, indicator light -------------------------------

uint32_t CFQvPushButton::GetStoredSize() const
{
    // The 6 counts the two-byte tag and the four single bytes (action, delay, protection,
    // reserved), matching the fields Write emits between the label and the frame.
    return kScreenFrameShortBytes + LeadBytes() + 6 + FrameStyle::kStoredSize + m_texts.GetStoredSize();
}

bool CFQvPushButton::Write(plat::ByteStream& file)
{
    // The reserved fourth byte is always written as 0, whatever was read.
    return WriteLead(file, GetStoredSize()) && m_tagId.Write(file) &&
           WriteRecordBytes(file, {m_nActionCode, m_nDelayTime, m_nProtectionGroups, 0}) && m_frame.Write(file) &&
           m_texts.Write(file);
}

bool CFQvPushButton::Read(plat::ByteStream& file)
{
    // Receives the reserved byte so the stream stays aligned; its value is dropped.
    uint8_t reserved = 0;
    if (!ReadLead(file) || !m_tagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nActionCode, &m_nDelayTime, &m_nProtectionGroups, &reserved}) ||
        !m_frame.Read(file) || !m_texts.Read(file))
        return false;
    // Normalisation runs only after every field has been read. A failed read leaves the raw action
    // byte in the member.
    m_nActionCode = ButtonAction(m_nActionCode);
    return true;
}

uint32_t CFQvIndicatorButton::GetStoredSize() const
{
    // 8 is two two-byte tags plus the same four single bytes as the push button.
    return kScreenFrameShortBytes + LeadBytes() + 8 + FrameStyle::kStoredSize + m_texts.GetStoredSize();
}

bool CFQvIndicatorButton::Write(plat::ByteStream& file)
{
    return WriteLead(file, GetStoredSize()) && m_buttonTagId.Write(file) && m_indicatorTagId.Write(file) &&
           WriteRecordBytes(file, {m_nActionCode, m_nDelayTime, m_nProtectionGroups, 0}) && m_frame.Write(file) &&
           m_texts.Write(file);
}

bool CFQvIndicatorButton::Read(plat::ByteStream& file)
{
    uint8_t reserved = 0;
    if (!ReadLead(file) || !m_buttonTagId.Read(file) || !m_indicatorTagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nActionCode, &m_nDelayTime, &m_nProtectionGroups, &reserved}) ||
        !m_frame.Read(file) || !m_texts.Read(file))
        return false;
    m_nActionCode = ButtonAction(m_nActionCode);
    return true;
}

uint32_t CFQvSwitches::GetStoredSize() const
{
    // Like the push button, with one more byte for the switch style stored between the frame and
    // the texts.
    return kScreenFrameShortBytes + LeadBytes() + 6 + FrameStyle::kStoredSize + 1 + m_texts.GetStoredSize();
}

bool CFQvSwitches::Write(plat::ByteStream& file)
{
    // m_nSetting occupies the slot where the push button stores its delay.
    return WriteLead(file, GetStoredSize()) && m_tagId.Write(file) &&
           WriteRecordBytes(file, {m_nActionCode, m_nSetting, m_nProtectionGroups, 0}) && m_frame.Write(file) &&
           file.WriteByte(m_nSwitchStyle) && m_texts.Write(file);
}

bool CFQvSwitches::Read(plat::ByteStream& file)
{
    uint8_t reserved = 0;
    if (!ReadLead(file) || !m_tagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nActionCode, &m_nSetting, &m_nProtectionGroups, &reserved}) ||
        !m_frame.Read(file) || !file.ReadByte(m_nSwitchStyle) || !m_texts.Read(file))
        return false;
    m_nActionCode = ButtonAction(m_nActionCode);
    return true;
}

uint32_t CFQvIndicatorLight::GetStoredSize() const
{
    // The 2 is the tag alone; this kind has no action, delay or protection bytes.
    return kScreenFrameShortBytes + LeadBytes() + 2 + FrameStyle::kStoredSize + m_texts.GetStoredSize();
}

bool CFQvIndicatorLight::Write(plat::ByteStream& file)
{
    return WriteLead(file, GetStoredSize()) && m_tagId.Write(file) && m_frame.Write(file) && m_texts.Write(file);
}

bool CFQvIndicatorLight::Read(plat::ByteStream& file)
{
    return ReadLead(file) && m_tagId.Read(file) && m_frame.Read(file) && m_texts.Read(file);
}

// ---- trigger text ---------------------------------------------------------------------

CFQvTriggerText::CFQvTriggerText() : CFQvButtonBase(22, "TRIGGER TEXT")
{
    // Replaces the texts left empty by the base constructor; the label is set there.
    m_onText.InitWithText("TRIGGER TEXT ON");
    m_offText.InitWithText("TRIGGER TEXT OFF");
}

uint32_t CFQvTriggerText::GetStoredSize() const
{
    // Each state adds its text style and two justification bytes, hence 2 *
    // (TextStyle::kStoredSize + 2).
    return kScreenFrameShortBytes + LeadBytes() + 2 + FrameStyle::kStoredSize + 2 * (TextStyle::kStoredSize + 2) +
           m_onText.GetStoredSize() + m_offText.GetStoredSize();
}

bool CFQvTriggerText::Write(plat::ByteStream& file)
{
    // Each state's justification bytes sit between its style and its text, unlike
    // CButtonStateTexts, which stores style and text back to back.
    return WriteLead(file, GetStoredSize()) && m_tagId.Write(file) && m_frame.Write(file) && m_onStyle.Write(file) &&
           WriteRecordBytes(file, {m_nOnHorzJustify, m_nOnVertJustify}) && m_onText.Write(file) &&
           m_offStyle.Write(file) && WriteRecordBytes(file, {m_nOffHorzJustify, m_nOffVertJustify}) &&
           m_offText.Write(file);
}

bool CFQvTriggerText::Read(plat::ByteStream& file)
{
    if (!ReadLead(file) || !m_tagId.Read(file) || !m_frame.Read(file) || !m_onStyle.Read(file) ||
        !ReadRecordBytes(file, {&m_nOnHorzJustify, &m_nOnVertJustify}) || !m_onText.Read(file) ||
        !m_offStyle.Read(file) || !ReadRecordBytes(file, {&m_nOffHorzJustify, &m_nOffVertJustify}) ||
        !m_offText.Read(file))
        return false;
    // All four justifications are normalised in place, and only once every field has been read.
    for (uint8_t* justify : {&m_nOnHorzJustify, &m_nOnVertJustify, &m_nOffHorzJustify, &m_nOffVertJustify})
        *justify = ButtonJustify(*justify);
    return true;
}

// ---- screen action buttons (32, 35, 36, 37, 38) ------------------------------------------

CFQvScreenActionButton::CFQvScreenActionButton(uint8_t kind, const std::string& labelText, const std::string& text)
    : CFQvButtonBase(kind, labelText)
{
    m_text.InitWithText(text);
}

uint32_t CFQvScreenActionButton::SettingBytes() const
{
    // Kind 32 stores a two-byte word, kinds 36 and 38 a single byte, and kinds 35 and 37 store no
    // setting.
    switch (m_nKind) {
    case 32: return 2;
    case 36:
    case 38: return 1;
    default: return 0;
    }
}

uint32_t CFQvScreenActionButton::GetStoredSize() const
{
    // For kind 37 this is frame, lead, frame style, no setting, text style, text and the 2
    // protection and reserved bytes. Kind 35 drops the text and adds 1 only when the trailing byte
    // is flagged.
    return kScreenFrameShortBytes + LeadBytes() + FrameStyle::kStoredSize + SettingBytes() + TextStyle::kStoredSize +
           (HasText() ? m_text.GetStoredSize() : 0) + 2 + (m_nKind == 35 && m_bHasTrailingByte != 0 ? 1 : 0);
}

bool CFQvScreenActionButton::Write(plat::ByteStream& file)
{
    if (!WriteLead(file, GetStoredSize()) || !m_frame.Write(file))
        return false;
    // The word is written through CLsbMsb, so its byte order follows LowByteFirst.
    if (SettingBytes() == 2 && !m_setting.Write(file))
        return false;
    // Only the low byte of the setting is written for the one-byte kinds.
    if (SettingBytes() == 1 && !file.WriteByte(static_cast<uint8_t>(m_setting.GetValue())))
        return false;
    if (!m_textStyle.Write(file) || (HasText() && !m_text.Write(file)) ||
        !WriteRecordBytes(file, {m_nProtectionGroups, 0}))
        return false;
    // Kinds other than 35, and a kind 35 without the flag, end after the protection and reserved
    // bytes.
    return m_nKind != 35 || m_bHasTrailingByte == 0 || file.WriteByte(m_nTrailingByte);
}

bool CFQvScreenActionButton::Read(plat::ByteStream& file)
{
    if (!ReadLead(file) || !m_frame.Read(file))
        return false;
    // SettingBytes depends only on m_nKind, fixed by the constructor, so the layout is known
    // before any byte is read.
    if (SettingBytes() == 2 && !m_setting.Read(file))
        return false;
    if (SettingBytes() == 1) {
        uint8_t setting = 0;
        if (!file.ReadByte(setting))
            return false;
        // Kind 36 stores the byte through NonZero; kind 38 keeps the byte as read.
        m_setting.SetValue(m_nKind == 36 ? static_cast<int32_t>(NonZero(setting)) : setting);
    }
    uint8_t reserved = 0;
    if (!m_textStyle.Read(file) || (HasText() && !m_text.Read(file)) ||
        !ReadRecordBytes(file, {&m_nProtectionGroups, &reserved}))
        return false;
    // Only kind 35 can carry the extra byte, so every other kind is done here.
    if (m_nKind != 35)
        return true;
    // Only a record with exactly one byte left holds the extra byte.
    const uint32_t fields = kScreenFrameShortBytes + LeadBytes() + FrameStyle::kStoredSize + TextStyle::kStoredSize + 2;
    // With fields at 40, a stored length of 41 sets the flag; 40 or 42 clears it, and the surplus
    // in the latter case is left for the caller to skip.
    m_bHasTrailingByte = static_cast<uint8_t>(m_storedLength.GetValue() == fields + 1);
    // Cleared so a record without the byte does not keep a value from an earlier read.
    m_nTrailingByte = 0;
    return m_bHasTrailingByte == 0 || file.ReadByte(m_nTrailingByte);
}

// ---- tri-state switch and radio buttons ----------------------------------------------------

CFQvTriStateSwitch::CFQvTriStateSwitch() : CFQvButtonBase(15, "TRI-STATE") {}

uint32_t CFQvTriStateSwitch::GetStoredSize() const
{
    // The 7 is two two-byte bit tags plus protection, alignment and split style. Each text style
    // is preceded by the three split-frame colours, hence 2 * (3 + TextStyle::kStoredSize).
    uint32_t size = kScreenFrameShortBytes + LeadBytes() + 7 + FrameStyle::kStoredSize + 2 * (3 + TextStyle::kStoredSize);
    for (const MultiLangText& text : m_texts)
        size += 1 + text.GetStoredSize();
    return size;
}

bool CFQvTriStateSwitch::Write(plat::ByteStream& file)
{
    const auto& c = m_buttonFrame.m_colors;
    // The same three colours are written before both text styles, so the two stored copies always
    // match.
    if (!WriteLead(file, GetStoredSize()) || !m_firstBitTagId.Write(file) || !m_secondBitTagId.Write(file) ||
        !WriteRecordBytes(file, {m_nProtectionGroups, m_bAlignment, m_buttonFrame.m_nStyle}) || !m_frame.Write(file) ||
        !WriteRecordBytes(file, {c[0], c[1], c[2]}) || !m_styleA.Write(file) ||
        !WriteRecordBytes(file, {c[0], c[1], c[2]}) || !m_styleB.Write(file))
        return false;
    for (const MultiLangText& text : m_texts)
        if (!file.WriteByte(0) || !text.Write(file))
            return false;
    return true;
}

bool CFQvTriStateSwitch::Read(plat::ByteStream& file)
{
    auto& c = m_buttonFrame.m_colors;
    // Both colour copies are read into the same array, so the copy before the second text style is
    // the one kept.
    if (!ReadLead(file) || !m_firstBitTagId.Read(file) || !m_secondBitTagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nProtectionGroups, &m_bAlignment, &m_buttonFrame.m_nStyle}) ||
        !m_frame.Read(file) || !ReadRecordBytes(file, {&c[0], &c[1], &c[2]}) || !m_styleA.Read(file) ||
        !ReadRecordBytes(file, {&c[0], &c[1], &c[2]}) || !m_styleB.Read(file))
        return false;
    for (MultiLangText& text : m_texts) {
        uint8_t ignored = 0;
        // The byte before each text is skipped; Write always puts 0 there.
        if (!file.ReadByte(ignored) || !text.Read(file))
            return false;
    }
    m_bAlignment = ButtonAlignment(m_bAlignment);
    // Alignment and split style are normalised only after the last text has been read.
    m_buttonFrame.m_nStyle = ButtonSplitStyle(m_buttonFrame.m_nStyle);
    return true;
}

CFQvRadioButton::CFQvRadioButton() : CFQvButtonBase(12, "RADIO")
{
    // All eight slots get default texts, though only the first m_nButtonCount are stored.
    for (uint32_t i = 0; i < kMaxButtons; ++i) {
        m_onTexts[i].InitWithText("On");
        m_offTexts[i].InitWithText("Off");
    }
}

uint32_t CFQvRadioButton::GetStoredSize() const
{
    uint32_t size = kScreenFrameShortBytes + LeadBytes() + 6 + FrameStyle::kStoredSize + 2 * (3 + TextStyle::kStoredSize);
    // The loop is bounded by both the count and kMaxButtons, so an out-of-range count cannot index
    // past the arrays.
    for (uint32_t i = 0; i < m_nButtonCount && i < kMaxButtons; ++i)
        size += 1 + m_onTexts[i].GetStoredSize() + m_offTexts[i].GetStoredSize();
    return size;
}

bool CFQvRadioButton::Write(plat::ByteStream& file)
{
    const auto& c = m_buttonFrame.m_colors;
    // A count of 0 or above kMaxButtons fails before WriteLead, so nothing is written for it.
    if (m_nButtonCount == 0 || m_nButtonCount > kMaxButtons || !WriteLead(file, GetStoredSize()) ||
        !m_tagId.Write(file) ||
        !WriteRecordBytes(file, {m_nProtectionGroups, m_nButtonCount, m_bAlignment, m_buttonFrame.m_nStyle}) ||
        !m_frame.Write(file) || !WriteRecordBytes(file, {c[0], c[1], c[2]}) || !m_onStyle.Write(file) ||
        !WriteRecordBytes(file, {c[0], c[1], c[2]}) || !m_offStyle.Write(file))
        return false;
    for (uint32_t i = 0; i < m_nButtonCount; ++i)
        if (!file.WriteByte(0) || !m_onTexts[i].Write(file) || !m_offTexts[i].Write(file))
            return false;
    return true;
}

bool CFQvRadioButton::Read(plat::ByteStream& file)
{
    auto& c = m_buttonFrame.m_colors;
    // The count is checked right after its byte is read, before the loop that indexes the text
    // arrays. On refusal the bad count stays in m_nButtonCount.
    if (!ReadLead(file) || !m_tagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nProtectionGroups, &m_nButtonCount, &m_bAlignment, &m_buttonFrame.m_nStyle}) ||
        m_nButtonCount == 0 || m_nButtonCount > kMaxButtons || !m_frame.Read(file) ||
        !ReadRecordBytes(file, {&c[0], &c[1], &c[2]}) || !m_onStyle.Read(file) ||
        !ReadRecordBytes(file, {&c[0], &c[1], &c[2]}) || !m_offStyle.Read(file))
        return false;
    for (uint32_t i = 0; i < m_nButtonCount; ++i) {
        uint8_t ignored = 0;
        if (!file.ReadByte(ignored) || !m_onTexts[i].Read(file) || !m_offTexts[i].Read(file))
            return false;
    }
    m_bAlignment = ButtonAlignment(m_bAlignment);
    m_buttonFrame.m_nStyle = ButtonSplitStyle(m_buttonFrame.m_nStyle);
    return true;
}

// ---- step switch --------------------------------------------------------------------

uint32_t CFQvStepSwitch::GetStoredSize() const
{
    // The 4 counts protection, reserved, step count and alignment. Each position adds its two-byte
    // tag and its On/Off texts.
    uint32_t size = kScreenFrameShortBytes + LeadBytes() + 4 + FrameStyle::kStoredSize;
    for (uint32_t i = 0; i < m_nStepCount && i < kMaxPositions; ++i)
        size += 2 + m_positions[i].m_texts.GetStoredSize();
    return size;
}

bool CFQvStepSwitch::Write(plat::ByteStream& file)
{
    // The reserved second byte is always written as 0, and the count is checked before anything is
    // written.
    if (m_nStepCount == 0 || m_nStepCount > kMaxPositions || !WriteLead(file, GetStoredSize()) ||
        !WriteRecordBytes(file, {m_nProtectionGroups, 0, m_nStepCount, m_bAlignment}) || !m_frame.Write(file))
        return false;
    for (uint32_t i = 0; i < m_nStepCount; ++i)
        if (!m_positions[i].m_tagId.Write(file) || !m_positions[i].m_texts.Write(file))
            return false;
    return true;
}

bool CFQvStepSwitch::Read(plat::ByteStream& file)
{
    uint8_t reserved = 0;
    // As with the radio buttons, the step count is validated before any position is read, keeping
    // the indices below kMaxPositions.
    if (!ReadLead(file) || !ReadRecordBytes(file, {&m_nProtectionGroups, &reserved, &m_nStepCount, &m_bAlignment}) ||
        m_nStepCount == 0 || m_nStepCount > kMaxPositions || !m_frame.Read(file))
        return false;
    for (uint32_t i = 0; i < m_nStepCount; ++i)
        if (!m_positions[i].m_tagId.Read(file) || !m_positions[i].m_texts.Read(file))
            return false;
    // There is no split frame here, so only alignment needs normalising.
    m_bAlignment = ButtonAlignment(m_bAlignment);
    return true;
}

// ---- multi-state indicator ------------------------------------------------------------

uint32_t CFQvMultiStateIndicator::GetStoredSize() const
{
    // The 2 is the tag and the 7 the settings bytes. The stored value takes as many bytes as
    // ValueBytes gives for m_nDataType, and so does every message.
    uint32_t size = kScreenFrameShortBytes + LeadBytes() + FrameStyle::kStoredSize + 2 + 7 +
                    CFQvMultiStateBmp::ValueBytes(m_nDataType);
    for (const CMsgObjDBList& message : m_messages)
        size += message.GetStoredSize(m_nDataType);
    return size;
}

bool CFQvMultiStateIndicator::Write(plat::ByteStream& file)
{
    // The message count is stored in one byte, so more than 255 messages fail before writing. The
    // three uint32_t settings are cut to their low byte.
    if (m_messages.size() > 255 || !WriteLead(file, GetStoredSize()) || !m_frame.Write(file) || !m_tagId.Write(file) ||
        !WriteRecordBytes(file, {static_cast<uint8_t>(m_nMessageMode), static_cast<uint8_t>(m_nDisplayImages),
                                 static_cast<uint8_t>(m_nSettingB), static_cast<uint8_t>(m_messages.size()),
                                 m_nDataType, m_nHorzJustify, m_nVertJustify}) ||
        !WriteTypedRecordValue(file, m_nDataType, m_nValue))
        return false;
    for (CMsgObjDBList& message : m_messages)
        if (!message.WriteRecord(m_nDataType, m_nMessageMode != 0, file))
            return false;
    return true;
}

bool CFQvMultiStateIndicator::Read(plat::ByteStream& file)
{
    // Read into locals because the matching members are uint32_t while the record stores one byte
    // each.
    uint8_t mode = 0, images = 0, settingB = 0, count = 0;
    if (!ReadLead(file) || !m_frame.Read(file) || !m_tagId.Read(file) ||
        !ReadRecordBytes(file, {&mode, &images, &settingB, &count, &m_nDataType, &m_nHorzJustify, &m_nVertJustify}) ||
        !ReadTypedRecordValue(file, m_nDataType, m_nValue))
        return false;
    m_nMessageMode = mode;
    m_nDisplayImages = images;
    m_nSettingB = settingB;
    m_nHorzJustify = ButtonJustify(m_nHorzJustify);
    m_nVertJustify = ButtonJustify(m_nVertJustify);
    // Earlier messages are dropped first. If a message read fails midway, m_messages keeps those
    // read before it.
    m_messages.clear();
    for (uint32_t i = 0; i < count; ++i) {
        CMsgObjDBList message(true);
        // Each message is read with the record's data type and with the message mode turned into a
        // flag.
        if (!message.ReadRecord(m_nDataType, m_nMessageMode != 0, file))
            return false;
        m_messages.push_back(std::move(message));
    }
    return true;
}

// ---- by kind ------------------------------------------------------------------------

namespace {

bool ButtonMakeRecord(uint8_t kind, ButtonRecord& record)
{
    // Each kind gets a default-constructed record of its class. For an unknown kind, emplace is
    // not called and the variant keeps its previous alternative.
    switch (kind) {
    case 10: record.emplace<CFQvPushButton>(); return true;
    case 11: record.emplace<CFQvIndicatorButton>(); return true;
    case 12: record.emplace<CFQvRadioButton>(); return true;
    case 13: record.emplace<CFQvSwitches>(); return true;
    case 14: record.emplace<CFQvStepSwitch>(); return true;
    case 15: record.emplace<CFQvTriStateSwitch>(); return true;
    case 19: record.emplace<CFQvIndicatorLight>(); return true;
    case 22: record.emplace<CFQvTriggerText>(); return true;
    case 32: record.emplace<CFQvChangeScreen>(); return true;
    case 35: record.emplace<CFQvAdjustContrast>(); return true;
    case 36: record.emplace<CFQvIncrementDecrementHour>(); return true;
    case 37: record.emplace<CFQvActivateScreenSaver>(); return true;
    case 38: record.emplace<CFQvSelectLanguage>(); return true;
    case 39: record.emplace<CFQvMultiStateIndicator>(); return true;
    default: return false;
    }
}

}  // namespace

bool IsButtonRecordKind(uint8_t kind)
{
    // A throwaway variant is built only to ask ButtonMakeRecord whether the kind is known.
    ButtonRecord probe;
    return ButtonMakeRecord(kind, probe);
}

std::string ReadButtonRecord(plat::ByteStream& file, const CScreenRecordFrame& frame, ButtonRecord& record)
{
    // The record's previous contents are replaced by a fresh default record of the frame's kind.
    if (!ButtonMakeRecord(frame.kind, record))
        return ObjectRecordErrorText(frame.kind, "is not a button, switch or indicator record");
    const bool read = std::visit(
        [&](auto& r) {
            // Set before Read because kind 35 uses the stored length to decide whether its
            // trailing byte is present.
            r.m_storedLength.SetValue(static_cast<int32_t>(frame.length));
            return r.Read(file);
        },
        record);
    if (!read)
        return ObjectRecordErrorText(frame.kind, "is damaged: it ends early or holds a count it cannot have");
    // Measured from frame.start: with frame.length 40, consuming 42 bytes is an overrun, while
    // consuming 38 passes and the seek below skips the remaining 2.
    const uint64_t consumed = file.Tell() - frame.start;
    if (consumed > frame.length)
        return ObjectRecordErrorText(frame.kind, "is damaged: its fields run past its stored length");
    // Seeking to the frame's end skips any unread surplus, so the next record starts in the right
    // place.
    if (!file.Seek(frame.End()))
        return ObjectRecordErrorText(frame.kind, "is damaged: it ends early");
    return {};
}

bool WriteButtonRecord(plat::ByteStream& file, ButtonRecord& record)
{
    // Each alternative's Write computes its own size and writes the frame, so no length is passed
    // in.
    return std::visit([&](auto& r) { return r.Write(file); }, record);
}
