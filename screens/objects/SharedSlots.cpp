/*
 * Shared slot bodies for screen object kinds: bookkeeping of the visibility tag, cross-reference
 * entries, the property-sheet run and the drawing of labelled text buttons. Each visibility helper
 * reads the object's flag m_bVisibilityTagUsed and its ID m_nVisibilityTagId, and most act only
 * when the flag is set; the release checks only the ID. Each helper that touches the tag list
 * builds its own local CTagDialogUtilities, so no tag state is kept between calls.
 * ListTagReferenceFromStringId loads its caption from the string table and then hands off to
 * ListTagReference, which builds the entry text from the object's rectangle.
 */
#include "screens/objects/SharedSlots.h"

#include <memory>

#include "app/AppMessages.h"
#include "platform/base/StringTable.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/DrawObj.h"
#include "screens/model/PanelTextDrawing.h"
#include "screens/model/SubRecords.h"
#include "tags/TagDialogUtilities.h"

void AddVisibilityTagUsage(CDrawObj& object)
{
    // A flag of 0 adds no use even when an ID is stored; a dynamic text's visibility count stays 0
    // until its flag is set.
    if (object.m_bVisibilityTagUsed == 0)
        return;
    CTagDialogUtilities tags;
    tags.AddTagReference(&object.m_nVisibilityTagId, kVisibilityUsageCode, false);
}

void ReleaseVisibilityTag(const CDrawObj& object)
{
    // Only the ID is checked here, so an ID of 0 returns before any tag utilities are built.
    if (object.m_nVisibilityTagId == 0)
        return;
    CTagDialogUtilities tags;
    tags.ReleaseTag(object.m_nVisibilityTagId, false);
}

void ResolveVisibilityTagUsage(CDrawObj& object)
{
    CTagDialogUtilities tags;
    // The flag goes in as a bool, so the load-time count and the clearing both depend on it.
    tags.AddTagReferenceOnLoad(&object.m_nVisibilityTagId, kVisibilityUsageCode, object.m_bVisibilityTagUsed != 0,
                               false);
}

void RemapVisibilityTagId(CDrawObj& object)
{
    // With the flag off, a stored ID is left unmapped in the copy.
    if (object.m_bVisibilityTagUsed != 0)
        RemapTagIdForCopy(object.m_nVisibilityTagId);
}

void ListVisibilityTagReference(const CDrawObj& object, CTagUsageList& references, const std::string& location)
{
    if (object.m_bVisibilityTagUsed != 0)
        ListTagReferenceFromStringId(object, references, object.m_nVisibilityTagId, location, 2852);
}

bool CanChangeVisibilityTagType(CDrawObj& object, const CTagCheckRequest& change)
{
    // A tag the object does not use for visibility can change type freely.
    if (object.m_bVisibilityTagUsed == 0)
        return true;
    return object.CheckTagTypeChangeById(object.m_nVisibilityTagId, kVisibilityUsageCode, 2852, change);
}

void ReleaseControlListTags(uint32_t destinationTagId, uint32_t initialStateTagId, uint32_t visibilityTagId)
{
    CTagDialogUtilities tags;
    // Each ID is released on its own and zeros are skipped; an ID given twice is released twice.
    for (const uint32_t id : {destinationTagId, initialStateTagId, visibilityTagId})
        if (id != 0)
            tags.ReleaseTag(id, false);
}

void RefreshLabelLanguage(ObjectLabel& label) { label.m_text.NormalizeCurrentLanguage(); }

void ListTagReference(const CDrawObj& object, CTagUsageList& references, uint32_t tagId, const std::string& location,
                      const std::string& caption)
{
    // An unset tag adds no entry, so an object whose IDs are all 0 lists nothing.
    if (tagId == 0)
        return;
    const plat::Rect& r = object.m_position;
    auto entry = std::make_unique<CTagUsageEntry>();
    entry->m_tagId = tagId;
    entry->m_imageKey = object.m_nKind;
    // For example, caption "Trigger Text" and rectangle (0, 40, 100, 0) give "Trigger Text
    // Rect(l=0,t=40,r=100,b=0)".
    entry->m_item = caption + " " + FormatString("Rect(l=%d,t=%d,r=%d,b=%d)", r.left, r.top, r.right, r.bottom);
    entry->SetLocation(location);
    // The list takes ownership of the entry.
    references.push_back(std::move(entry));
}

void ListTagReferenceFromStringId(const CDrawObj& object, CTagUsageList& references, uint32_t tagId,
                                  const std::string& location, uint32_t captionId)
{
    ListTagReference(object, references, tagId, location, plat::StringTable::Instance().Load(captionId));
}

bool RunObjectSheet(CDrawObj& object, CScreenViewBase* view, int32_t sheetKind, uint32_t captionId,
                    const char* caption)
{
    const bool accepted = OpenShapeProperties(object, view, sheetKind, captionId, caption);
    // The language refresh runs only after OK, so after Cancel the restored object is left as it
    // was.
    if (accepted)
        object.RefreshLanguage();
    // The repaint runs on both results: through the view when there is one, otherwise the object
    // invalidates itself.
    if (view != nullptr)
        view->InvalObj(&object);
    else
        object.Invalidate();
    return accepted;
}

void DrawLabelledTextButton(const CDrawObj& object, ObjectLabel& label, FrameStyle& frame,
                            const TextStyle& style, std::string_view text, plat::Canvas& dc)
{
    // The corners are normalised before the label and the box are drawn.
    plat::Rect rect = NormalizeLogicalRect(object.m_position);
    frame.SetShown(label.m_frame.m_nStyle);
    // When the label drawing reports false, the framed box is not drawn.
    if (!DrawObjectLabel(label, dc, rect))
        return;
    // The box uses one size step above the style's stored character size.
    DrawFramedTextBox(object, rect, dc, style.m_nCharSize + 1, style.m_crText, style.m_crBack, text, frame.m_nStyle,
                      true, true, false);
}
