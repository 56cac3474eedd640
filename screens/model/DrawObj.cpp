/*
 * Implements the shared behaviour of every screen object: a name-keyed registry of creatable
 * classes for archive loading, the 16-byte position archive, repaint and modified notices sent
 * through the owning document, cloning and copying of the base fields, tag-change checks that show
 * a message on refusal, and the panel record rectangle with its group marker records. Most
 * operations reach the document through m_pDocument and leave it alone when that pointer is null.
 * The record rectangle converts between logical coordinates (y up) and panel pixels (y down)
 * relative to the screen's left and top. WriteRecordRect and ReadRecordRect therefore need the
 * same screenLeft and screenTop to round-trip a position.
 */
#include "screens/model/DrawObj.h"

#include <array>
#include <map>

#include "app/TarvoApp.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/ObjectAttribs.h"
#include "screens/model/ScreenModelStrings.h"
#include "screens/model/ScreenSettings.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Factory for the base class; each call returns a new object owned by the caller.
std::unique_ptr<CDrawObj> CreateDrawObj() { return std::make_unique<CDrawObj>(); }

// Static-lifetime entry that GetRuntimeClass returns by reference and that seeds the registry; the
// registry keeps its own copy.
constexpr CDrawObjRuntimeClass kDrawObjClass{"CDrawObj", 0, &CreateDrawObj};

std::map<std::string, CDrawObjRuntimeClass>& DrawObjClasses()
{
    // A function-local static is built on first use, so registrations from other files do not
    // depend on static initialisation order; the map starts with the CDrawObj entry.
    static std::map<std::string, CDrawObjRuntimeClass> classes{{kDrawObjClass.className, kDrawObjClass}};
    return classes;
}

}  // namespace

void RegisterDrawObjClass(const CDrawObjRuntimeClass& runtimeClass)
{
    // A later registration with the same name overwrites the earlier entry instead of being
    // ignored.
    DrawObjClasses().insert_or_assign(runtimeClass.className, runtimeClass);
}

const CDrawObjRuntimeClass* FindDrawObjClass(const std::string& className)
{
    const auto found = DrawObjClasses().find(className);
    // The pointer refers into the map and stays valid across later insertions, but re-registering
    // the same name changes the entry it points to.
    return found == DrawObjClasses().end() ? nullptr : &found->second;
}

// ---- construction ----------------------------------------------------------------

CDrawObj::CDrawObj() = default;

// No document is set here; Serialize loading, Clone and CopyBaseFieldsTo are what set m_pDocument.
CDrawObj::CDrawObj(const plat::Rect& position) : m_position(position) {}

std::unique_ptr<CDrawObj> CDrawObj::CDrawObjWithRect(const plat::Rect& position)
{
    return std::make_unique<CDrawObj>(position);
}

CDrawObj::~CDrawObj() { FreePrintLines(); }

const CDrawObjRuntimeClass& CDrawObj::GetRuntimeClass() const { return kDrawObjClass; }

bool CDrawObj::Serialize(CScreenArchive& archive)
{
    // Left, top, right, bottom, four bytes each, so one archive record is 16 bytes.
    std::array<CLsbMsbFourBytes, 4> fields;
    if (archive.storing) {
        // The cast keeps the two's-complement bits, so a negative coordinate comes back through
        // GetSignedValue on loading.
        fields[0].SetValue(static_cast<uint32_t>(m_position.left));
        fields[1].SetValue(static_cast<uint32_t>(m_position.top));
        fields[2].SetValue(static_cast<uint32_t>(m_position.right));
        fields[3].SetValue(static_cast<uint32_t>(m_position.bottom));
        // Stops at the first refused write; fields already written stay in the file.
        for (const CLsbMsbFourBytes& field : fields)
            if (!field.Write(archive.file))
                return false;
        return true;
    }
    // The document is taken before reading, so it stays set even when a read then fails.
    m_pDocument = archive.document;
    for (CLsbMsbFourBytes& field : fields)
        if (!field.Read(archive.file))
            return false;
    // The position changes only after all four fields were read; a short read leaves the old
    // position.
    m_position = {fields[0].GetSignedValue(), fields[1].GetSignedValue(), fields[2].GetSignedValue(),
                  fields[3].GetSignedValue()};
    return true;
}

// ---- look and properties ---------------------------------------------------------------

void CDrawObj::SetLineColor(plat::Color)
{
    // Without a document nothing is repainted and nothing is marked modified.
    Invalidate();
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

void CDrawObj::SetFillColor(plat::Color color) { SetLineColor(color); }

void CDrawObj::DrawTracker(plat::Canvas& dc, int32_t state)
{
    // The normal state draws nothing.
    if (state != SCREEN_TRACKER_SELECTED && state != SCREEN_TRACKER_ACTIVE)
        return;
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const plat::Point p = GetHandle(handle);
        // Right and bottom are exclusive, so p - 3 to p + 4 gives a 7 x 7 square centred on the
        // handle.
        dc.InvertRect(plat::Rect(p.x - 3, p.y - 3, p.x + 4, p.y + 4));
    }
}

bool CDrawObj::OnOpen(CScreenViewBase*)
{
    // The base reports acceptance whatever the property edit did.
    OnEditProperties();
    return true;
}

std::unique_ptr<CDrawObj> CDrawObj::Clone(CScreenDocBase* document) const
{
    // The base copies only the position; other fields keep their defaults.
    auto copy = std::make_unique<CDrawObj>(m_position);
    // The copy names the document but is not added to it; CloneIntoDocument does that.
    copy->m_pDocument = document;
    return copy;
}

// Ownership moves to the document; the result is whatever Add returns.
CDrawObj* CDrawObj::CloneIntoDocument(CScreenDocBase& document) const { return document.Add(Clone(&document)); }

void CDrawObj::Remove()
{
    // The document owns the object: nothing of it may be touched afterwards.
    if (m_pDocument != nullptr)
        m_pDocument->Destroy(this);
}

void CDrawObj::Invalidate()
{
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews(nullptr, 1, this);
}

void CDrawObj::InvalidateArea(CScreenViewBase* view)
{
    // A given view repaints only itself; a null view falls back to every view of the document.
    if (view != nullptr)
        view->InvalObj(this);
    else
        Invalidate();
}

void CDrawObj::CopyBaseFieldsTo(CDrawObj& destination) const
{
    // The print state (m_printLines, m_pPrintContext, m_strPrintTitle, m_bPicturePrinted) is not
    // copied; the document pointer is copied as is.
    destination.m_position = m_position;
    destination.m_pDocument = m_pDocument;
    destination.m_nKind = m_nKind;
    destination.m_nObjectId = m_nObjectId;
    destination.m_bCreatedInEditor = m_bCreatedInEditor;
    destination.m_bGroupStart = m_bGroupStart;
    destination.m_bGroupEnd = m_bGroupEnd;
    destination.m_bVisibilityTagUsed = m_bVisibilityTagUsed;
    destination.m_nVisibilityTagId = m_nVisibilityTagId;
    destination.m_nVisibleWhen = m_nVisibleWhen;
    destination.m_strObjectName = m_strObjectName;
    destination.m_strObjectDescription = m_strObjectDescription;
    destination.m_recordLeft = m_recordLeft;
    destination.m_recordTop = m_recordTop;
    destination.m_recordRight = m_recordRight;
    destination.m_recordBottom = m_recordBottom;
    destination.m_nSourceScreenNumber = m_nSourceScreenNumber;
    destination.m_groupRect = m_groupRect;
    destination.m_bPlaced = m_bPlaced;
}

void CDrawObj::CopyAnnotationToSheet(CObjectAnnotation& sheet) const
{
    sheet.name = m_strObjectName;
    sheet.description = m_strObjectDescription;
}

void CDrawObj::CopyAnnotationFromSheet(const CObjectAnnotation& sheet)
{
    m_strObjectName = sheet.name;
    m_strObjectDescription = sheet.description;
}

void CDrawObj::FreePrintLines() { m_printLines.clear(); }

bool HasDefaultAttributeSource() { return ObjectAttribs().HasSource(); }

// ---- tags ------------------------------------------------------------------------

bool CDrawObj::CheckTagTypeChange(const CTagCheckRequest& request)
{
    // A field holding another tag is not affected by the change and passes.
    if (request.fieldTagId != request.checkedTagId)
        return true;
    // Mode 0 checks access only and shows no message on refusal.
    if (request.mode == 0)
        return CTagDialogUtilities::IsTagAccessAllowed(request.access, request.usageCode);
    // An allowed data type passes silently; a refused one shows a message naming the caption, the
    // kind and the screen.
    if (CTagDialogUtilities::IsDataTypeAllowed(request.usageCode, request.newDataType))
        return true;
    const std::string kindName = theApp().GetObjectTypeName(m_nKind);
    theApp().AppMessageBoxFormat(IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED, plat::MB_ICONINFORMATION,
                                 request.caption.c_str(), kindName.c_str(), request.screenName.c_str());
    return false;
}

bool CDrawObj::CheckTagTypeChangeById(uint32_t fieldTagId, int32_t usageCode, uint32_t captionStringId,
                                      const CTagCheckRequest& change)
{
    // Works on a copy so the caller's request is unchanged; checkedTagId, newDataType, access,
    // mode and screenName come from it.
    CTagCheckRequest request = change;
    request.fieldTagId = fieldTagId;
    request.usageCode = usageCode;
    request.caption = plat::StringTable::Instance().Load(captionStringId);
    return CheckTagTypeChange(request);
}

bool CDrawObj::ReportTagTypeChangeBlocked(uint32_t captionStringId, const std::string& screenName)
{
    // Always shows the refusal message and returns false, so callers can return its result
    // directly.
    const std::string caption = plat::StringTable::Instance().Load(captionStringId);
    const std::string kindName = theApp().GetObjectTypeName(m_nKind);
    theApp().AppMessageBoxFormat(IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED, plat::MB_ICONINFORMATION, caption.c_str(),
                                 kindName.c_str(), screenName.c_str());
    return false;
}

void RemapTagIdForCopy(uint32_t& tagId) { RemapTagIdFromRemapList(tagId); }

// ---- records -------------------------------------------------------------------------

bool CDrawObj::WriteRecordRect(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop)
{
    // Normalised first, so top >= bottom; panel y runs down. Example: screenLeft -160, screenTop
    // 120, position (-150, 100, -50, 20) gives record (10, 20, 110, 100).
    const plat::Rect n = NormalizeLogicalRect(m_position);
    // The record fields are kept on the object so GetRecordRect and IsRecordRectOutsideSmallScreen
    // can read them afterwards.
    m_recordLeft.SetValue(n.left - screenLeft);
    m_recordTop.SetValue(screenTop - n.top);
    m_recordRight.SetValue(n.right - screenLeft);
    m_recordBottom.SetValue(screenTop - n.bottom);
    // The && chain stops at the first refused write.
    return m_recordLeft.Write(file) && m_recordTop.Write(file) && m_recordRight.Write(file) &&
           m_recordBottom.Write(file);
}

bool CDrawObj::ReadRecordRect(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop)
{
    // Fields read before a failure keep their new values, but the position is only replaced when
    // all four were read.
    if (!m_recordLeft.Read(file) || !m_recordTop.Read(file) || !m_recordRight.Read(file) ||
        !m_recordBottom.Read(file))
        return false;
    // Inverse of WriteRecordRect: x gets screenLeft added back, y is screenTop minus the pixel
    // row.
    m_position = {m_recordLeft.GetSignedValue() + screenLeft, screenTop - m_recordTop.GetSignedValue(),
                  m_recordRight.GetSignedValue() + screenLeft, screenTop - m_recordBottom.GetSignedValue()};
    return true;
}

plat::Rect CDrawObj::GetRecordRect() const
{
    return {m_recordLeft.GetSignedValue(), m_recordTop.GetSignedValue(), m_recordRight.GetSignedValue(),
            m_recordBottom.GetSignedValue()};
}

bool CDrawObj::IsRecordRectOutsideSmallScreen() const
{
    plat::Rect r = GetRecordRect();
    r.Normalize();
    // The small screen is 320 x 240 pixels, so 319 and 239 are its last column and row.
    return r.left < 0 || r.right > 319 || r.top < 0 || r.bottom > 239;
}

namespace {

bool WriteScreenMarkerRecord(plat::ByteStream& file, uint8_t kind)
{
    // The first two bytes hold the length 3, low byte first; the third holds the kind.
    const std::array<uint8_t, 3> record{3, 0, kind};
    return file.Write(record.data(), record.size());
}

}  // namespace

bool WriteGroupStartRecord(plat::ByteStream& file) { return WriteScreenMarkerRecord(file, SCREEN_KIND_GROUP_BEGIN); }

bool WriteGroupEndRecord(plat::ByteStream& file) { return WriteScreenMarkerRecord(file, SCREEN_KIND_GROUP_END); }
