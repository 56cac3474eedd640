/*
 * Keeps a screen document's objects as owning pointers in drawing order, and maps a view's points
 * between logical and device space through the panel mapping and a whole zoom.
 */
#include "screens/model/ScreenHosts.h"

#include <algorithm>

#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"

CScreenDocBase::CScreenDocBase() = default;

CScreenDocBase::~CScreenDocBase() = default;

CDrawObj* CScreenDocBase::Add(std::unique_ptr<CDrawObj> object)
{
    object->RefreshLanguage();
    object->m_pDocument = this;
    m_objects.push_back(std::move(object));
    SetModified();
    return m_objects.back().get();
}

void CScreenDocBase::Destroy(CDrawObj* object)
{
    const auto held = std::find_if(m_objects.begin(), m_objects.end(),
                                   [object](const std::unique_ptr<CDrawObj>& item) { return item.get() == object; });
    if (held != m_objects.end())
        m_objects.erase(held);
}

plat::Point CScreenViewBase::DocToClient(plat::Point logical) const
{
    const int32_t zoom = GetZoom();
    const plat::Point panel = LogicalToPanel(logical);
    return {panel.x * zoom, panel.y * zoom};
}

plat::Point CScreenViewBase::ClientToDoc(plat::Point device) const
{
    // A zoom below 1 counts as 1; the division truncates, so device (5, -5) at zoom 2 gives panel
    // (2, -2).
    const int32_t zoom = GetZoom() > 0 ? GetZoom() : 1;
    return PanelToLogical({device.x / zoom, device.y / zoom});
}
