#pragma once
// The frame (kind 45): a decorative 3-D border with a filled interior,
// placed behind other objects to group them. No tags, label, text or
// visibility.

#include <cstdint>
#include <memory>

#include "screens/model/DrawObj.h"
#include "screens/model/SubRecords.h"

class CDrawFrame : public CDrawObj {
public:
    static constexpr plat::Color kDefaultInteriorColor = 0xC0C0C0;

    CDrawFrame();
    explicit CDrawFrame(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    /// The "Frame" sheet (kind 39); Cancel restores the colours.
    bool OnOpen(CScreenViewBase* view) override;
    /// Position, kind, object id, frame and interior colour.
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return FrameStyle::kStoredSize + 12; }

    /// The object header and the "Frame Style" line.
    void BuildReportLines();

    FrameStyle m_frame;
    plat::Color m_crInterior = kDefaultInteriorColor;

private:
    void CopyFrameFieldsTo(CDrawFrame& destination) const;
};
