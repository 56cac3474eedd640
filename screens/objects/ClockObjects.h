#pragma once
// The two clock kinds. The analog clock (25) is a still dial (hands at
// fixed places) that the panel keeps at its time; the digital clock (26)
// is a framed text box with the PC's time, date, or both. Each has an
// object label and the common visibility tag.

#include <cstdint>
#include <memory>
#include <string>

#include "screens/model/DrawObj.h"
#include "screens/model/SubRecords.h"
#include "screens/objects/SharedSlots.h"

class CDrawAnalogClock : public CDrawVisibilityObj {
public:
    CDrawAnalogClock();
    explicit CDrawAnalogClock(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    /// The "Analog Clock" sheet (kind 20).
    bool OnOpen(CScreenViewBase* view) override;
    void RefreshLanguage() override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    /// Releases the visibility tag only while it is defined.
    void RemoveTagUsages() override;

    /// The dial inside a normalised rectangle (y up).
    void DrawDial(plat::Canvas& dc, const plat::Rect& rect) const;
    void BuildReportLines();

    uint8_t m_bShowSeconds = 1;
    plat::Color m_crFace = 0xC0C0C0;
    plat::Color m_crHand = 0;
    plat::Color m_crSecondHand = 0x404040;
    plat::Color m_crMarker = 0;
    ObjectLabel m_label;
    FrameStyle m_frame;

private:
    void Init();
    void CopyClockFieldsTo(CDrawAnalogClock& destination) const;
};

class CDrawDigitalClock : public CDrawVisibilityObj {
public:
    enum DisplayMode : int32_t { DISPLAY_DATE = 0, DISPLAY_TIME = 1, DISPLAY_TIME_AND_DATE = 2 };

    CDrawDigitalClock();
    explicit CDrawDigitalClock(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    /// The "Digital Clock" sheet (kind 21).
    bool OnOpen(CScreenViewBase* view) override;
    void RefreshLanguage() override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;

    /// The clock's text for the local time now.
    [[nodiscard]] std::string CurrentText() const;
    void BuildReportLines();

    int32_t m_nDisplayMode = DISPLAY_TIME;
    uint8_t m_b24Hour = 1;
    uint8_t m_bShowSeconds = 1;
    int32_t m_nDateFormat = 1;  ///< 1 dd-MON-yy, 2 dd/mm/yy, 3 mm/dd/yy, 4 yy/mm/dd
    ObjectLabel m_label;
    FrameStyle m_frame;
    TextStyle m_textStyle{1, 1};

private:
    void Init();
    void CopyClockFieldsTo(CDrawDigitalClock& destination) const;
};
