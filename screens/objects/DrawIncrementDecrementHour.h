#pragma once
// The increment/decrement hour button (kind 36): a framed text button with
// which the operator moves the panel's clock one hour forward or back. Its
// only tag is the common visibility tag.

#include <cstdint>
#include <memory>

#include "screens/model/ButtonRecords.h"
#include "screens/model/DrawObj.h"
#include "screens/model/SubRecords.h"
#include "screens/objects/SharedSlots.h"

class CDrawIncrementDecrementHour : public CDrawVisibilityObj {
public:
    static constexpr uint32_t kIncrement = 1;
    static constexpr uint32_t kDecrement = 0;

    CDrawIncrementDecrementHour();
    explicit CDrawIncrementDecrementHour(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    /// The "Increment Decrement Hour" sheet (kind 33).
    bool OnOpen(CScreenViewBase* view) override;
    void RefreshLanguage() override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    /// Releases the visibility tag only while it is defined.
    void RemoveTagUsages() override;

    void BuildReportLines();

    uint32_t m_nDirection = kIncrement;  ///< 1 increment, 0 decrement
    uint8_t m_nProtectionGroups = 0;     ///< bit n: user group n + 1 may operate it; 0 unprotected
    ObjectLabel m_label;
    FrameStyle m_frame;
    TextStyle m_textStyle{1, 0};
    MultiLangText m_text;

private:
    void Init();
    void CopyHourFieldsTo(CDrawIncrementDecrementHour& destination) const;
};

/// The kind's record read into and written from the object.
class CFQvIncDecHourRecord : public CFQvIncrementDecrementHour {
public:
    void FillFrom(const CDrawIncrementDecrementHour& button, CRecordOrigin origin);
    void ApplyTo(CDrawIncrementDecrementHour& button, CRecordOrigin origin) const;
};
