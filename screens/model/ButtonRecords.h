#pragma once
// The file records of the touch and indicator kinds: push button (10),
// indicator button (11), radio buttons (12), switch (13), step switch (14),
// tri-state switch (15), indicator light (19), trigger text (22), change
// screen (32), adjust contrast (35), increment/decrement hour (36), activate
// screen saver (37), select language (38) and multi-state indicator (39).
// Every body starts with the common header and an ObjectLabel. Write() emits
// the frame from GetStoredSize(); Read() takes the body after the frame and
// expects m_storedLength to hold the frame's length.
//
// "On/Off texts" below: TextStyle On, MultiLangText On, TextStyle Off,
// MultiLangText Off. Codes read from a file are normalised as the objects
// know them (an unknown action is a toggle, an unknown justification centred).

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "databases/MsgObjDBList.h"
#include "screens/model/ObjectRecords.h"

/// The button's actuator type, as stored.
enum ButtonActionCode : uint8_t {
    MOMENTARY_ON = 0,
    MOMENTARY_OFF = 1,
    TOGGLE_ON_OFF = 2,
    SET_ON = 3,
    SET_OFF = 4,
    TIMED_ON = 5,
    TIMED_OFF = 6,
};

/// The two per-language text sets many record classes carry beside their
/// own texts; built empty and left alone by the readers and writers.
class CFQvOnOffText {
public:
    std::array<std::string, MultiLangText::kMaxLanguages> m_strOnTexts;
    std::array<std::string, MultiLangText::kMaxLanguages> m_strOffTexts;
};

/// On/Off texts in their stored order.
struct CButtonStateTexts {
    CButtonStateTexts(const std::string& on, const std::string& off);
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file);

    TextStyle m_onStyle{1, 0};
    MultiLangText m_onText;
    TextStyle m_offStyle{1, 0};
    MultiLangText m_offText;
};

/// What every kind here shares: the common header and the label.
class CFQvButtonBase : public CFQvDbObject, public CFQvOnOffText {
public:
    CFQvButtonBase(uint8_t kind, const std::string& labelText);
    /// Header and label, frame not counted.
    [[nodiscard]] uint32_t LeadBytes() const { return kCommonHeaderSize + m_label.GetStoredSize(); }
    bool WriteLead(plat::ByteStream& file, uint32_t storedSize);
    bool ReadLead(plat::ByteStream& file) { return ReadCommonHeader(file) && m_label.Read(file); }

    ObjectLabel m_label;
};

/// Kind 10: tag, action, delay, protection, reserved, frame, On/Off texts.
class CFQvPushButton : public CFQvButtonBase {
public:
    CFQvPushButton() : CFQvButtonBase(10, "PUSH") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    uint8_t m_nActionCode = TOGGLE_ON_OFF;
    uint8_t m_nDelayTime = 0;
    uint8_t m_nProtectionGroups = 0;
    FrameStyle m_frame;
    CButtonStateTexts m_texts{"On", "Off"};
};

/// Kind 11: the push button with an indicator tag after the button's tag.
class CFQvIndicatorButton : public CFQvButtonBase {
public:
    CFQvIndicatorButton() : CFQvButtonBase(11, "INDICATOR") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_buttonTagId{CLsbMsb::LowByteFirst};
    CLsbMsb m_indicatorTagId{CLsbMsb::LowByteFirst};
    uint8_t m_nActionCode = TOGGLE_ON_OFF;
    uint8_t m_nDelayTime = 0;
    uint8_t m_nProtectionGroups = 0;
    FrameStyle m_frame;
    CButtonStateTexts m_texts{"On", "Off"};
};

/// Kind 13: tag, action, setting, protection, reserved, frame, switch style, On/Off texts.
class CFQvSwitches : public CFQvButtonBase {
public:
    CFQvSwitches() : CFQvButtonBase(13, "SWITCH") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    uint8_t m_nActionCode = TOGGLE_ON_OFF;
    uint8_t m_nSetting = 3;  ///< the byte of the push button's delay; the editor always stores 3
    uint8_t m_nProtectionGroups = 0;
    FrameStyle m_frame;
    uint8_t m_nSwitchStyle = 0;  ///< 0 throw horizontal .. 6 toggle vertical
    CButtonStateTexts m_texts{"On", "Off"};
};

/// Kind 19: tag, frame, On/Off texts.
class CFQvIndicatorLight : public CFQvButtonBase {
public:
    CFQvIndicatorLight() : CFQvButtonBase(19, "INDLIGHT") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    FrameStyle m_frame;
    CButtonStateTexts m_texts{"On", "Off"};
};

/// Kind 22: tag, frame, then per state a text style, two justifications and a text.
class CFQvTriggerText : public CFQvButtonBase {
public:
    CFQvTriggerText();
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    FrameStyle m_frame;
    TextStyle m_onStyle{1, 0};
    uint8_t m_nOnHorzJustify = 1;
    uint8_t m_nOnVertJustify = 1;
    MultiLangText m_onText;
    TextStyle m_offStyle{1, 0};
    uint8_t m_nOffHorzJustify = 1;
    uint8_t m_nOffVertJustify = 1;
    MultiLangText m_offText;
};

/// Kinds 32, 35, 36, 37 and 38: frame, the kind's own byte or word, a
/// text style, a text (not kind 35), protection, reserved.
class CFQvScreenActionButton : public CFQvButtonBase {
public:
    CFQvScreenActionButton(uint8_t kind, const std::string& labelText, const std::string& text);
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    FrameStyle m_frame;
    TextStyle m_textStyle{1, 0};
    MultiLangText m_text;
    uint8_t m_nProtectionGroups = 0;

protected:
    [[nodiscard]] bool HasText() const { return m_nKind != 35; }
    [[nodiscard]] uint32_t SettingBytes() const;
    CLsbMsb m_setting{CLsbMsb::LowByteFirst};  ///< screen ID (32), direction (36), language (38)
    uint8_t m_bHasTrailingByte = 0;            ///< kind 35: the extra byte was stored
    uint8_t m_nTrailingByte = 0;
};

/// Kind 32: the screen the button opens.
class CFQvChangeScreen : public CFQvScreenActionButton {
public:
    CFQvChangeScreen() : CFQvScreenActionButton(32, "CHANGE SCR", "Screen") {}
    [[nodiscard]] uint16_t GetScreenId() const { return m_setting.GetValue(); }
    void SetScreenId(uint16_t id) { m_setting.SetValue(id); }
};

/// Kind 35: no text; the older records lack the trailing byte.
class CFQvAdjustContrast : public CFQvScreenActionButton {
public:
    CFQvAdjustContrast() : CFQvScreenActionButton(35, "ADJUST CONTRAST", "") { m_bHasTrailingByte = 1; }
    [[nodiscard]] bool HasTrailingByte() const { return m_bHasTrailingByte != 0; }
    [[nodiscard]] uint8_t GetTrailingByte() const { return m_nTrailingByte; }
};

/// Kind 36: 1 increments the hour, 0 decrements it.
class CFQvIncrementDecrementHour : public CFQvScreenActionButton {
public:
    CFQvIncrementDecrementHour() : CFQvScreenActionButton(36, "INCREMENT_DECREMENT_HOUR", "Inc Hour") {}
    [[nodiscard]] uint8_t GetIncrement() const { return static_cast<uint8_t>(m_setting.GetValue()); }
    void SetIncrement(uint8_t flag) { m_setting.SetValue(flag != 0 ? 1 : 0); }
};

/// Kind 37.
class CFQvActivateScreenSaver : public CFQvScreenActionButton {
public:
    CFQvActivateScreenSaver() : CFQvScreenActionButton(37, "ACTIVATE SCREEN SAVER", "Screen Saver") {}
};

/// Kind 38: the language the button selects.
class CFQvSelectLanguage : public CFQvScreenActionButton {
public:
    CFQvSelectLanguage() : CFQvScreenActionButton(38, "SELECT LANGUAGE", "Language") {}
    [[nodiscard]] uint32_t GetLanguage() const { return m_setting.GetValue(); }
    void SetLanguage(uint8_t language) { m_setting.SetValue(language); }
};

/// The second frame of the radio buttons and the tri-state switch: its
/// style in the settings block, its colours twice, once before each text style.
struct CButtonSplitFrame {
    uint8_t m_nStyle = 1;
    std::array<uint8_t, 3> m_colors{};  ///< outline, top/left, bottom/right (palette)
};

/// Kind 15: two bit tags, protection, alignment, the split frame, two text
/// styles, then three times (0 byte, text): Off, first, second.
class CFQvTriStateSwitch : public CFQvButtonBase {
public:
    CFQvTriStateSwitch();
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_firstBitTagId{CLsbMsb::LowByteFirst};
    CLsbMsb m_secondBitTagId{CLsbMsb::LowByteFirst};
    uint8_t m_nProtectionGroups = 0;
    uint8_t m_bAlignment = 0;  ///< 1 vertical
    CButtonSplitFrame m_buttonFrame;
    FrameStyle m_frame;
    TextStyle m_styleA{1, 0};
    TextStyle m_styleB{1, 0};
    std::array<MultiLangText, 3> m_texts;  ///< Off, first, second
};

/// Kind 12: up to eight buttons with an On and an Off text each.
class CFQvRadioButton : public CFQvButtonBase {
public:
    static constexpr uint32_t kMaxButtons = 8;
    CFQvRadioButton();
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    /// A count of 0 or above 8 is refused.
    bool Read(plat::ByteStream& file);

    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    uint8_t m_nProtectionGroups = 0;
    uint8_t m_nButtonCount = 1;
    uint8_t m_bAlignment = 0;
    CButtonSplitFrame m_buttonFrame;
    FrameStyle m_frame;
    TextStyle m_onStyle{1, 0};
    TextStyle m_offStyle{1, 0};
    std::array<MultiLangText, kMaxButtons> m_onTexts;
    std::array<MultiLangText, kMaxButtons> m_offTexts;
    std::array<uint8_t, kMaxButtons> m_buttonDefaults{};  ///< per button, not stored
};

/// One position of a step switch.
struct CStepSwitchPosition {
    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    CButtonStateTexts m_texts{"On", "Off"};
    uint8_t m_nDefault = 0;  ///< not stored
};

/// Kind 14: up to four positions, each with its own tag.
class CFQvStepSwitch : public CFQvButtonBase {
public:
    static constexpr uint32_t kMaxPositions = 4;
    CFQvStepSwitch() : CFQvButtonBase(14, "STEP SWITCH") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    /// A count of 0 or above 4 is refused.
    bool Read(plat::ByteStream& file);

    uint8_t m_nProtectionGroups = 0;
    uint8_t m_nStepCount = 1;
    uint8_t m_bAlignment = 0;
    FrameStyle m_frame;
    std::array<CStepSwitchPosition, kMaxPositions> m_positions;
};

/// Kind 39: a state tag, display settings, a value of the state data type
/// and the messages of the states.
class CFQvMultiStateIndicator : public CFQvButtonBase {
public:
    CFQvMultiStateIndicator() : CFQvButtonBase(39, "MULTI STATE INDICATOR") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    FrameStyle m_frame;
    CLsbMsb m_tagId{CLsbMsb::LowByteFirst};
    uint32_t m_nMessageMode = 0;  ///< bits are represented in; passed to every message read
    uint32_t m_nDisplayImages = 0;
    uint32_t m_nSettingB = 0;
    uint8_t m_nDataType = 0;
    uint8_t m_nHorzJustify = 1;
    uint8_t m_nVertJustify = 1;
    uint32_t m_nValue = 0;  ///< raw bytes of the data type, unused bytes 0
    std::vector<CMsgObjDBList> m_messages;
};

using ButtonRecord = std::variant<CFQvPushButton, CFQvIndicatorButton, CFQvRadioButton, CFQvSwitches, CFQvStepSwitch,
                                  CFQvTriStateSwitch, CFQvIndicatorLight, CFQvTriggerText, CFQvChangeScreen,
                                  CFQvAdjustContrast, CFQvIncrementDecrementHour, CFQvActivateScreenSaver,
                                  CFQvSelectLanguage, CFQvMultiStateIndicator>;

/// Whether a kind's record is one of these.
[[nodiscard]] bool IsButtonRecordKind(uint8_t kind);
/// Reads the body of a record whose frame was just read: empty on success
/// with the stream at the record's end (a longer record's extra bytes are
/// skipped); else a sentence naming the kind and the fault.
[[nodiscard]] std::string ReadButtonRecord(plat::ByteStream& file, const CScreenRecordFrame& frame,
                                           ButtonRecord& record);
/// Writes any of the records, frame included.
bool WriteButtonRecord(plat::ByteStream& file, ButtonRecord& record);
