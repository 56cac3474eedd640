/*
 * Keeps an embedded object's stored record byte for byte and keeps its owning screen object's
 * rectangle and extent in step with the extent the object reports. UpdateExtent does the work. On
 * the first known extent it sizes the owner's rectangle from HIMETRIC. After that it scales the
 * rectangle by the change in extent, but not while the item is active in place; then
 * OnChangeItemPosition moves the owner from the view's client rectangle instead. OnChange and
 * OnGetItemPosition both call UpdateExtent. The destructor unlinks the owner's back pointer.
 */
#include "app/TarvoCntrItem.h"

#include <cstdlib>

#include "platform/gfx/Canvas.h"

// Rounds the 64-bit product to nearest, halves away from zero: (-5, 1, 2) gives magnitude (5 + 1)
// / 2 = 3, so -3; (2540, 10, 254) gives 100. A zero divisor gives -1.
int32_t CntrItemMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

CTarvoCntrItem::CTarvoCntrItem(CDrawOleObjLink* owner) : m_pDrawObj(owner) {}

CTarvoCntrItem::~CTarvoCntrItem()
{
    if (m_pDrawObj != nullptr && m_pDrawObj->m_pClientItem == this)
        m_pDrawObj->m_pClientItem = nullptr;
}

bool CTarvoCntrItem::Load(std::span<const uint8_t> record)
{
    m_arrRecord.assign(record.begin(), record.end());
    return true;
}

bool CTarvoCntrItem::UpdateExtent()
{
    // A 0 x 0 reported extent means unknown, so the owner is left untouched.
    if (m_pDrawObj == nullptr || (m_sizeItemExtent.cx == 0 && m_sizeItemExtent.cy == 0))
        return false;
    const plat::Size size = m_sizeItemExtent;
    plat::Size& extent = m_pDrawObj->m_extent;
    // An unchanged extent returns false without a redraw.
    if (size == extent)
        return false;
    plat::Rect& position = m_pDrawObj->m_position;
    if (extent.cx == 0 && extent.cy == 0) {
        // HIMETRIC becomes hundredths of an inch.
        position.right = position.left + CntrItemMulDiv(size.cx, 10, 254);
        position.bottom = position.top - CntrItemMulDiv(size.cy, 10, 254);
    } else if (m_nItemState != kActiveState && m_nItemState != kActiveUIState) {
        // Scales by new over old extent: a width of 100 at extent 2540, now reported as 5080,
        // becomes 200.
        position.right = position.left + CntrItemMulDiv(position.Width(), size.cx, extent.cx);
        position.bottom = position.top + CntrItemMulDiv(position.Height(), size.cy, extent.cy);
    }
    extent = size;
    m_pDrawObj->Invalidate();
    return true;
}

void CTarvoCntrItem::OnChange(int notification, uint32_t)
{
    if (m_pDrawObj == nullptr)
        return;
    if (notification == OLE_CHANGED) {
        UpdateExtent();
        // Redraws even when UpdateExtent returned false; notifications other than these three are
        // ignored.
        m_pDrawObj->Invalidate();
    } else if (notification == OLE_CHANGED_STATE || notification == OLE_CHANGED_ASPECT) {
        m_pDrawObj->Invalidate();
    }
}

plat::Rect CTarvoCntrItem::OnGetItemPosition(const CCntrItemView& view)
{
    if (m_pDrawObj == nullptr)
        return {};
    const plat::Rect& position = m_pDrawObj->m_position;
    // A rectangle with no width or height has not been sized yet, so the reported extent is
    // applied before converting.
    if (position.left == position.right || position.top == position.bottom)
        UpdateExtent();
    return view.DocToClient(m_pDrawObj->m_position);
}

bool CTarvoCntrItem::OnChangeItemPosition(const CCntrItemView& view, const plat::Rect& clientRect)
{
    if (m_pDrawObj == nullptr)
        return false;
    const plat::Rect rect = view.ClientToDoc(clientRect);
    plat::Rect& position = m_pDrawObj->m_position;
    // Invalidating before and after the move redraws both the old and the new area; an unchanged
    // rectangle causes no redraw but still returns true.
    if (rect.left != position.left || rect.top != position.top || rect.right != position.right
        || rect.bottom != position.bottom) {
        m_pDrawObj->Invalidate();
        position = rect;
        // The extent is only copied when it is known (not 0 x 0).
        if (m_sizeItemExtent.cx != 0 || m_sizeItemExtent.cy != 0)
            m_pDrawObj->m_extent = m_sizeItemExtent;
        m_pDrawObj->Invalidate();
    }
    return true;
}

void CTarvoCntrItem::DrawPlaceholder(plat::Canvas& canvas, const plat::Rect& rect) const
{
    DrawLabelledPlaceholder(canvas, rect, m_strName);
}

void DrawLabelledPlaceholder(plat::Canvas& canvas, const plat::Rect& rect, const std::string& name)
{
    plat::Rect frame = rect;
    // Normalizing lets an inverted rectangle, such as one with bottom < top, still draw.
    frame.Normalize();
    // The saved state is restored at the end, so the fill, colours and background mode do not leak
    // to the caller.
    const int level = canvas.SaveState();
    canvas.FillSolidRect(frame, plat::RGB(0xF0, 0xF0, 0xF0));
    canvas.FrameRect(frame, plat::Brush::SolidColor(plat::RGB(0x80, 0x80, 0x80)));
    canvas.SetBkMode(plat::BkMode::Transparent);
    canvas.SetTextColor(plat::RGB(0x40, 0x40, 0x40));
    canvas.DrawText(name, frame, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
    canvas.RestoreState(level);
}
