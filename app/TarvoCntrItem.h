#pragma once
// The embedded-object item of a screen object. Its stored record is kept
// byte for byte, so a project that holds one loses nothing when it is read
// and saved here; nothing is embedded or run on this system. The item keeps
// the owning object's position and extent in step with the extent the
// object reports, and draws a placeholder frame with its name.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}

class CTarvoCntrItem;

/// What the item reads and writes of its owning screen object.
class CDrawOleObjLink {
public:
    virtual ~CDrawOleObjLink() = default;
    /// Position in document coordinates (y grows upwards: bottom < top).
    plat::Rect m_position;
    /// Width and height in HIMETRIC units, 0 x 0 before the first update.
    plat::Size m_extent;
    CTarvoCntrItem* m_pClientItem = nullptr;
    /// Redraws the object at its current position.
    virtual void Invalidate() {}
};

/// The view's conversions between document and client coordinates.
class CCntrItemView {
public:
    virtual ~CCntrItemView() = default;
    [[nodiscard]] virtual plat::Rect DocToClient(const plat::Rect& rect) const = 0;
    [[nodiscard]] virtual plat::Rect ClientToDoc(const plat::Rect& rect) const = 0;
};

class CTarvoCntrItem {
public:
    /// Notifications of a change.
    enum : int { OLE_CHANGED = 0, OLE_SAVED = 1, OLE_CLOSED = 2, OLE_RENAMED = 3, OLE_CHANGED_STATE = 4,
                 OLE_CHANGED_ASPECT = 5 };
    /// Item states.
    enum : int { kEmptyState = 0, kLoadedState = 1, kOpenState = 2, kActiveState = 3, kActiveUIState = 4 };
    static constexpr const char* kClassName = "CTarvoCntrItem";
    static constexpr uint16_t kSchema = 0;

    explicit CTarvoCntrItem(CDrawOleObjLink* owner = nullptr);
    /// Clears the owner's pointer back to the item.
    ~CTarvoCntrItem();
    CTarvoCntrItem(const CTarvoCntrItem&) = delete;
    CTarvoCntrItem& operator=(const CTarvoCntrItem&) = delete;

    /// The item's stored record, as read (kept unchanged).
    bool Load(std::span<const uint8_t> record);
    [[nodiscard]] const std::vector<uint8_t>& Record() const { return m_arrRecord; }
    /// A copy for a cloned object: the same record, another owner.
    [[nodiscard]] std::vector<uint8_t> CloneRecord() const { return m_arrRecord; }

    /// Takes the extent the object reports into the owner; false when it
    /// is unknown or unchanged.
    bool UpdateExtent();
    void OnChange(int notification, uint32_t parameter);
    /// The owner's position in the view's client coordinates.
    [[nodiscard]] plat::Rect OnGetItemPosition(const CCntrItemView& view);
    /// The in-place window moved: the owner follows.
    bool OnChangeItemPosition(const CCntrItemView& view, const plat::Rect& clientRect);

    /// Draws the placeholder: a frame over the rectangle with the item's name.
    void DrawPlaceholder(plat::Canvas& canvas, const plat::Rect& rect) const;

    CDrawOleObjLink* m_pDrawObj = nullptr;
    /// The extent the object reports (width and height in HIMETRIC); 0 x 0
    /// when it cannot be read.
    plat::Size m_sizeItemExtent;
    int m_nItemState = kLoadedState;
    /// The name shown in the placeholder.
    std::string m_strName = "Embedded object";

private:
    std::vector<uint8_t> m_arrRecord;
};

/// A light frame over the rectangle with the name centred in it: how the
/// editor shows an object whose content it keeps but cannot draw.
void DrawLabelledPlaceholder(plat::Canvas& canvas, const plat::Rect& rect, const std::string& name);

/// MulDiv as the platform rounds it: a * b / c to the nearest, halves away from 0.
[[nodiscard]] int32_t CntrItemMulDiv(int32_t a, int32_t b, int32_t c);
