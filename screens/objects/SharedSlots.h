#pragma once
// Slot bodies that many screen object kinds share, and the editing pattern
// of their property sheets. Intersects needs no body here: the base's
// normalised intersection is the shared one.
//
// Counting and releasing a visibility tag need not be symmetric: the
// release ignores the flag, since an ID of 0 is ignored by the tag list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screens/model/DrawObj.h"
#include "tags/usage/TagUsage.h"

class CScreenViewBase;
class FrameStyle;
class ObjectLabel;
class TextStyle;
struct CTagCheckRequest;

/// Usage code of a visibility tag.
inline constexpr int32_t kVisibilityUsageCode = 13;

/// One use of the visibility tag when the object's flag is set.
void AddVisibilityTagUsage(CDrawObj& object);
/// Releases the visibility tag whatever the flag.
void ReleaseVisibilityTag(const CDrawObj& object);
/// The visibility tag counted as when a project is read; a tag the flag
/// switches off is cleared.
void ResolveVisibilityTagUsage(CDrawObj& object);
/// The visibility tag through the copy remap when the flag is set.
void RemapVisibilityTagId(CDrawObj& object);
/// The "Visibility" cross-reference line when the flag is set.
void ListVisibilityTagReference(const CDrawObj& object, CTagUsageList& references, const std::string& location);
/// False when the flag is set and the tag's change is refused for the visibility use.
bool CanChangeVisibilityTagType(CDrawObj& object, const CTagCheckRequest& change);
/// Releases a control list's destination, initial state and visibility tags.
void ReleaseControlListTags(uint32_t destinationTagId, uint32_t initialStateTagId, uint32_t visibilityTagId);
/// Brings the label's text to the current language.
void RefreshLabelLanguage(ObjectLabel& label);

/// The drawing of the framed text-button kinds: the frame takes the shown
/// or hidden form of the label's frame, the label is drawn, then the
/// framed box with the text in the style's size and colours.
void DrawLabelledTextButton(const CDrawObj& object, ObjectLabel& label, FrameStyle& frame,
                            const TextStyle& style, std::string_view text, plat::Canvas& dc);

/// One cross-reference entry with the caption and the object's rectangle
/// as "Rect(l=%d,t=%d,r=%d,b=%d)"; a tag ID of 0 adds nothing.
void ListTagReference(const CDrawObj& object, CTagUsageList& references, uint32_t tagId, const std::string& location,
                      const std::string& caption);
void ListTagReferenceFromStringId(const CDrawObj& object, CTagUsageList& references, uint32_t tagId,
                                  const std::string& location, uint32_t captionId);

/// The property sheet of a kind: a working copy, the sheet (no Apply
/// button) whose pages write into the object, and on any result but OK
/// the object restored from the copy. On OK the label texts are brought to
/// the current language. The view is repainted either way. True on OK;
/// false without a sheet to run.
bool RunObjectSheet(CDrawObj& object, CScreenViewBase* view, int32_t sheetKind, uint32_t captionId,
                    const char* caption);

/// The tag slots of the kinds whose only tag is the visibility tag.
class CDrawVisibilityObj : public CDrawObj {
public:
    using CDrawObj::CDrawObj;
    void AddTagUsages() override { AddVisibilityTagUsage(*this); }
    /// Releases the visibility tag whatever the flag.
    void RemoveTagUsages() override { ReleaseVisibilityTag(*this); }
    void ResolveTagUsages() override { ResolveVisibilityTagUsage(*this); }
    void RemapTagIds() override { RemapVisibilityTagId(*this); }
    void ListTagReferences(CTagUsageList& references, const std::string& screenName) override
    {
        ListVisibilityTagReference(*this, references, screenName);
    }
    bool CanChangeTagType(const CTagCheckRequest& request) override { return CanChangeVisibilityTagType(*this, request); }
};

/// The CopyTo of a kind: copyFields(Kind&) fills a destination of the kind
/// (null returned) or, without one, a new default object that is returned.
/// A destination of another kind is left alone.
template <typename Kind, typename CopyFields>
std::unique_ptr<CDrawObj> CopyIntoKind(CDrawObj* destination, CopyFields copyFields)
{
    if (auto* target = dynamic_cast<Kind*>(destination)) {
        copyFields(*target);
        return nullptr;
    }
    if (destination != nullptr)
        return nullptr;
    auto copy = std::make_unique<Kind>();
    copyFields(*copy);
    return copy;
}
