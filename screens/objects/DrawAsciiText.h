#pragma once
// The dynamic text (kind 24): a framed field in which the panel shows a
// string tag's text, optionally only while a trigger tag is in a given
// state. The editor shows the sample text "Dynamic Text" in its place.

#include <cstdint>
#include <memory>
#include <string>

#include "screens/model/ButtonRecords.h"
#include "screens/model/DrawObj.h"
#include "screens/model/SubRecords.h"

class CDrawAsciiText : public CDrawObj {
public:
    static constexpr int32_t kTriggerUsage = 12;
    static constexpr int32_t kStringUsage = 28;
    static constexpr const char* kSampleText = "Dynamic Text";

    CDrawAsciiText();
    explicit CDrawAsciiText(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    /// Whether a tag of the access (0 read/write, 1 read-only, 2 write-only)
    /// may be the string tag; a refused one is said.
    [[nodiscard]] bool IsTagCompatible(uint32_t access) const override;
    void Draw(plat::Canvas& dc) override;
    /// The "Dynamic Text" sheet (kind 19).
    bool OnOpen(CScreenViewBase* view) override;
    void RefreshLanguage() override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    /// Trigger and string tag always (an ID of 0 finds no tag), the
    /// visibility tag while it is defined.
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    void ListTagReferences(CTagUsageList& references, const std::string& screenName) override;
    bool CanChangeTagType(const CTagCheckRequest& request) override;
    void SaveAsDefaults() override;
    void ApplyDefaults() override;

    uint32_t m_nTriggerTagId = 0;
    uint32_t m_nStringTagId = 0;
    uint8_t m_bActivatesWhen = 0;  ///< 1 while the trigger is TRUE, 0 while FALSE
    int32_t m_nHorzJustify = 1;    ///< 0 left, 1 centre, 2 right
    int32_t m_nVertJustify = 1;    ///< 0 top, 1 centre, 2 bottom
    ObjectLabel m_label;
    FrameStyle m_frame;
    TextStyle m_textStyle{1, 0};

private:
    void Init();
    void CopyAsciiTextFieldsTo(CDrawAsciiText& destination) const;
};

/// Kind 24: header, label, trigger tag (2), trigger state (1, the inverse
/// of the activates-when flag), string tag (2), frame, text style, the
/// horizontal and the vertical justification (1 each).
class CFQvAsciiText : public CFQvButtonBase {
public:
    CFQvAsciiText() : CFQvButtonBase(24, "DYNAMIC TEXT") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    void FillFrom(const CDrawAsciiText& text, CRecordOrigin origin);
    void ApplyTo(CDrawAsciiText& text, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    CLsbMsb m_triggerTagId{CLsbMsb::LowByteFirst};
    uint8_t m_nTriggerState = 1;
    CLsbMsb m_stringTagId{CLsbMsb::LowByteFirst};
    FrameStyle m_frame;
    TextStyle m_textStyle{1, 0};
    uint8_t m_nHorzJustify = 1;
    uint8_t m_nVertJustify = 1;
};
