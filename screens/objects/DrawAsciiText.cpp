/*
 * Implements the dynamic text object: a labelled, framed text box that shows sample text in the
 * editor. Besides the visibility tag it carries a trigger tag and a string tag. Draw lays out the
 * label, the box and two tag overlay strips. The tag methods add, release, resolve on load, remap,
 * list and check both tags alongside the visibility tag. SaveAsDefaults and ApplyDefaults move
 * frame, text style, label and justification through the shared object attributes, and
 * CFQvAsciiText writes and reads its record in one fixed field order.
 */
#include "screens/objects/DrawAsciiText.h"

#include "app/TarvoApp.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/ObjectAttribs.h"
#include "screens/model/PanelTextDrawing.h"
#include "screens/objects/ObjectKindStrings.h"
#include "screens/objects/SharedSlots.h"
#include "tags/TagDialogUtilities.h"

namespace {

std::unique_ptr<CDrawObj> CreateAsciiText() { return std::make_unique<CDrawAsciiText>(); }
constexpr CDrawObjRuntimeClass kAsciiTextClass{"CDrawAsciiText", 0, &CreateAsciiText};

void RegisterAsciiTextClass()
{
    // Class registration runs once, but the screen object strings are registered on every
    // construction.
    static const bool registered = (RegisterDrawObjClass(kAsciiTextClass), true);
    (void)registered;
    RegisterScreenObjectStrings();
}

// The height of each tag overlay strip, in logical units.
constexpr int32_t kOverlayBand = 10;

}  // namespace

CDrawAsciiText::CDrawAsciiText() { Init(); }

CDrawAsciiText::CDrawAsciiText(const plat::Rect& position) : CDrawObj(position) { Init(); }

void CDrawAsciiText::Init()
{
    RegisterAsciiTextClass();
    m_nKind = SCREEN_KIND_ASCII_TEXT;
    m_label.InitWithText("DYNAMIC TEXT");
    // The visibility tag starts unused, so RemoveTagUsages releases no visibility id.
    m_bVisibilityTagUsed = 0;
    m_nVisibilityTagId = 0;
    m_nVisibleWhen = 1;
}

const CDrawObjRuntimeClass& CDrawAsciiText::GetRuntimeClass() const { return kAsciiTextClass; }

bool CDrawAsciiText::IsTagCompatible(uint32_t access) const
{
    // A tag without string access is refused, and a message box is shown before false is returned.
    if (CTagDialogUtilities::IsTagAccessAllowed(access, kStringUsage))
        return true;
    theApp().AppMessageBox("I/O Type mismatch : selected object is not compatible with the currently selected tag!",
                           plat::MB_ICONINFORMATION);
    return false;
}

void CDrawAsciiText::Draw(plat::Canvas& dc)
{
    plat::Rect rect = NormalizeLogicalRect(m_position);
    m_frame.SetShown(m_label.m_frame.m_nStyle);
    // A false return from the label stops drawing: no box, text or overlays are drawn.
    if (!DrawObjectLabel(m_label, dc, rect))
        return;
    // The overlays are placed from this copy, so they do not follow what the text box call does to
    // rect.
    const plat::Rect object = rect;
    // Sample text goes into the box only when the framed box call returns true.
    if (DrawFramedTextBox(*this, rect, dc, m_textStyle.m_nCharSize + 1, m_textStyle.m_crText, m_textStyle.m_crBack, "",
                          m_frame.m_nStyle, false, true, false))
        DrawTextInRect(rect.left, rect.top, rect.right, rect.bottom, m_textStyle.m_nCharSize + 1, m_textStyle.m_crText,
                       m_textStyle.m_crBack, kSampleText, dc, m_nHorzJustify, m_nVertJustify, false, false);
    // With y up, the strips hang below the top edge. A top of 200 gives the trigger strip from 200
    // to 190 and the string strip from 190 to 180.
    DrawTagOverlay(this, object.left, object.top, object.right, object.top - kOverlayBand, m_nTriggerTagId, dc);
    DrawTagOverlay(this, object.left, object.top - kOverlayBand, object.right, object.top - 2 * kOverlayBand,
                   m_nStringTagId, dc);
}

bool CDrawAsciiText::OnOpen(CScreenViewBase* view)
{
    return RunObjectSheet(*this, view, 19, IDS_OBJ_DYNAMIC_TEXT, "Dynamic Text");
}

void CDrawAsciiText::RefreshLanguage() { RefreshLabelLanguage(m_label); }

void CDrawAsciiText::CopyAsciiTextFieldsTo(CDrawAsciiText& d) const
{
    CopyBaseFieldsTo(d);
    d.m_label.Copy(m_label);
    d.m_frame.Copy(m_frame);
    d.m_textStyle.Copy(m_textStyle);
    d.m_bActivatesWhen = m_bActivatesWhen;
    d.m_nHorzJustify = m_nHorzJustify;
    d.m_nVertJustify = m_nVertJustify;
    d.m_nTriggerTagId = m_nTriggerTagId;
    d.m_nStringTagId = m_nStringTagId;
}

std::unique_ptr<CDrawObj> CDrawAsciiText::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawAsciiText>(destination, [this](CDrawAsciiText& d) { CopyAsciiTextFieldsTo(d); });
}

uint32_t CDrawAsciiText::GetStoredSize() const
{
    return m_label.GetStoredSize() + 22 + FrameStyle::kStoredSize + TextStyle::kStoredSize;
}

// ---- tags -----------------------------------------------------------------------------------

void CDrawAsciiText::AddTagUsages()
{
    AddVisibilityTagUsage(*this);
    CTagDialogUtilities tags;
    tags.AddTagReference(&m_nTriggerTagId, kTriggerUsage, false);
    tags.AddTagReference(&m_nStringTagId, kStringUsage, false);
}

void CDrawAsciiText::RemoveTagUsages()
{
    // The visibility id is released only while that tag is marked used; otherwise 0 is passed.
    ReleaseControlListTags(m_nTriggerTagId, m_nStringTagId, m_bVisibilityTagUsed != 0 ? m_nVisibilityTagId : 0);
}

void CDrawAsciiText::ResolveTagUsages()
{
    CTagDialogUtilities tags;
    // The load variant serves the object's own two tags, and the visibility tag is resolved after
    // them.
    tags.AddTagReferenceOnLoad(&m_nTriggerTagId, kTriggerUsage, true, false);
    tags.AddTagReferenceOnLoad(&m_nStringTagId, kStringUsage, true, false);
    ResolveVisibilityTagUsage(*this);
}

void CDrawAsciiText::RemapTagIds()
{
    RemapVisibilityTagId(*this);
    RemapTagIdForCopy(m_nTriggerTagId);
    RemapTagIdForCopy(m_nStringTagId);
}

void CDrawAsciiText::ListTagReferences(CTagUsageList& references, const std::string& screenName)
{
    ListVisibilityTagReference(*this, references, screenName);
    ListTagReferenceFromStringId(*this, references, m_nTriggerTagId, screenName, IDS_OBJ_TRIGGER_TEXT);
    ListTagReferenceFromStringId(*this, references, m_nStringTagId, screenName, IDS_OBJ_STRING_TEXT);
}

bool CDrawAsciiText::CanChangeTagType(const CTagCheckRequest& request)
{
    // The && chain stops at the first check that fails, so later checks, and anything they show,
    // are skipped.
    return CanChangeVisibilityTagType(*this, request) &&
           CheckTagTypeChangeById(m_nTriggerTagId, kTriggerUsage, IDS_OBJ_TRIGGER_TEXT, request) &&
           CheckTagTypeChangeById(m_nStringTagId, kStringUsage, IDS_OBJ_STRING_TEXT, request);
}

// ---- defaults -------------------------------------------------------------------------------

void CDrawAsciiText::SaveAsDefaults()
{
    CObjectAttribs& a = ObjectAttribs();
    a.m_bLabelShown = m_label.m_bShown;
    a.m_labelFrame.Copy(m_label.m_frame);
    a.m_labelTextStyle.Copy(m_label.m_textStyle);
    a.m_nLabelPosition = m_label.m_nPosition;
    a.m_frame.Copy(m_frame);
    a.m_textStyle1.Copy(m_textStyle);
    // Justification goes into the two kind-specific slots, which the kKindPart1 bit marks in the
    // source mask.
    a.m_nExtra1 = m_nHorzJustify;
    a.m_nExtra2 = m_nVertJustify;
    a.SetSource(m_nKind, CObjectAttribs::kFrame | CObjectAttribs::kTextStyle1 | CObjectAttribs::kKindPart1 |
                             CObjectAttribs::kTitleLabel);
}

void CDrawAsciiText::ApplyDefaults()
{
    const CObjectAttribs& a = ObjectAttribs();
    // Defaults saved by another kind are ignored entirely.
    if (!a.IsFromKind(SCREEN_KIND_ASCII_TEXT))
        return;
    if ((a.m_nMask & CObjectAttribs::kTitleLabel) != 0) {
        m_label.m_bShown = a.m_bLabelShown;
        m_label.m_frame.Copy(a.m_labelFrame);
        m_label.m_textStyle.Copy(a.m_labelTextStyle);
        m_label.m_nPosition = a.m_nLabelPosition;
    }
    if ((a.m_nMask & CObjectAttribs::kFrame) != 0)
        m_frame.Copy(a.m_frame);
    if ((a.m_nMask & CObjectAttribs::kTextStyle1) != 0)
        m_textStyle.Copy(a.m_textStyle1);
    // Justification is copied whenever the kind matches, without testing any mask bit.
    m_nHorzJustify = a.m_nExtra1;
    m_nVertJustify = a.m_nExtra2;
}

// ---- record ---------------------------------------------------------------------------------

uint32_t CFQvAsciiText::GetStoredSize() const
{
    return kScreenFrameShortBytes + LeadBytes() + 5 + FrameStyle::kStoredSize + TextStyle::kStoredSize + 2;
}

bool CFQvAsciiText::Write(plat::ByteStream& file)
{
    // The chain stops at the first failed write. Read must take the fields in this same order,
    // with the lead carrying GetStoredSize.
    return WriteLead(file, GetStoredSize()) && m_triggerTagId.Write(file) && file.WriteByte(m_nTriggerState) &&
           m_stringTagId.Write(file) && m_frame.Write(file) && m_textStyle.Write(file) &&
           WriteRecordBytes(file, {m_nHorzJustify, m_nVertJustify});
}

bool CFQvAsciiText::Read(plat::ByteStream& file)
{
    // Reading stops at the first failure, leaving the later fields as they were.
    return ReadLead(file) && m_triggerTagId.Read(file) && file.ReadByte(m_nTriggerState) && m_stringTagId.Read(file) &&
           m_frame.Read(file) && m_textStyle.Read(file) && ReadRecordBytes(file, {&m_nHorzJustify, &m_nVertJustify});
}
