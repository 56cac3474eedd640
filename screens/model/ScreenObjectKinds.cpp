/*
 * Keeps a table, indexed by kind code, of how each screen object kind is made, read, written and
 * sized. The first call into the registry also fills in the built-in shape kinds.
 * ReadScreenObjectRecord copies a record's body out of the file, rebuilds the framed record in a
 * memory stream and hands it to the registered reader. A kind with no registration becomes a
 * CDrawRecordPlaceholder that keeps the bytes. Writing and sizing dispatch the same way:
 * placeholders replay their kept bytes, and other objects go through their kind's entry.
 */
#include "screens/model/ScreenObjectKinds.h"

#include <array>
#include <optional>

#include "app/TarvoCntrItem.h"
#include "app/AppMessages.h"
#include "screens/model/BasicShapes.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Passed to the tag utilities with a placeholder's visibility tag whenever its reference is added.
constexpr int32_t kKindsVisibilityUsage = 13;
/// A placeholder whose record gives no size is shown this big.
constexpr int32_t kKindsPlaceholderSide = 40;

using KindTable = std::array<std::optional<CScreenObjectKind>, kScreenKindLast + 1>;

// One slot per code from 0 to kScreenKindLast, where an empty optional means unregistered. It is a
// function-local static, so it exists before its first use from whichever file registers first.
KindTable& KindsTable()
{
    static KindTable table;
    return table;
}

bool& KindsBuiltInDone()
{
    static bool done = false;
    return done;
}

/// The kinds whose classes this library holds, registered before any lookup.
void KindsEnsureBuiltIn()
{
    if (KindsBuiltInDone())
        return;
    // Set before registering, because each RegisterScreenObjectKind call runs KindsEnsureBuiltIn
    // again; setting it afterwards would recurse without end.
    KindsBuiltInDone() = true;
    // Built-ins go in first, so a later registration of the same code from outside replaces them.
    RegisterScreenObjectKind<CDrawLine, CFQvLine>(SCREEN_KIND_LINE);
    RegisterScreenObjectKind<CDrawCircle, CFQvCircle>(SCREEN_KIND_CIRCLE);
    RegisterScreenObjectKind<CDrawRect, CFQvRect>(SCREEN_KIND_RECTANGLE);
}

// Signed little-endian 16 bits at offset at, so bytes FE FF give -2. The caller must first check
// that at + 1 is inside body.
int32_t KindsSigned16(const std::vector<uint8_t>& body, size_t at)
{
    return static_cast<int16_t>(body[at] | (body[at + 1] << 8));
}

/// The record's frame and body as one stream, standing after the frame.
plat::MemoryFile KindsRecordStream(uint8_t kind, bool longFrame, const std::vector<uint8_t>& body)
{
    // The frame form follows how the record was stored, not its length. For example, a 10-byte
    // body with the short form gives length 13, stored as 0D 00 kind.
    const uint32_t frameBytes = longFrame ? kScreenFrameLongBytes : kScreenFrameShortBytes;
    const uint32_t length = static_cast<uint32_t>(body.size()) + frameBytes;
    std::vector<uint8_t> bytes;
    if (longFrame)
        bytes = {0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                 static_cast<uint8_t>(length >> 16), kind};
    else
        bytes = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), kind};
    bytes.insert(bytes.end(), body.begin(), body.end());
    plat::MemoryFile stream(std::move(bytes));
    (void)stream.Seek(frameBytes);
    return stream;
}

/// Where a kept record puts its object, in logical coordinates.
plat::Rect KindsPlaceholderPosition(uint8_t kind, bool longFrame, const std::vector<uint8_t>& body,
                                    CRecordOrigin origin)
{
    // A 40 x 40 square hanging down from the origin, since logical y grows upward.
    const plat::Rect fallback{origin.x, origin.y, origin.x + kKindsPlaceholderSide, origin.y - kKindsPlaceholderSide};
    if (kind == SCREEN_KIND_ARC || kind == SCREEN_KIND_PIE) {
        // Centre, start and end angle, radius.
        if (body.size() < 10)
            return fallback;
        // Stored y grows downward, so origin (0,100) with stored centre (10,20) gives (10,80). The
        // angles at offsets 4 and 6 are not needed for the square of side 2r.
        const int32_t cx = KindsSigned16(body, 0) + origin.x, cy = origin.y - KindsSigned16(body, 2);
        const int32_t r = KindsSigned16(body, 8);
        return {cx - r, cy + r, cx + r, cy - r};
    }
    if (kind == SCREEN_KIND_STATIC_BITMAP) {
        // The corner is stored; the size is the image's.
        CFQvStaticBitmap bitmap;
        // The bitmap reader is told the record's stored length before it reads, as the template
        // registration does.
        bitmap.m_nStoredLength32 = static_cast<uint32_t>(body.size()) +
                                   (longFrame ? kScreenFrameLongBytes : kScreenFrameShortBytes);
        plat::MemoryFile record = KindsRecordStream(kind, longFrame, body);
        // Only a full read knows the image size; on failure only the stored corner is used.
        if (bitmap.Read(record, 0))
            return bitmap.GetLogicalPosition(origin);
        if (body.size() < 4)
            return fallback;
        const int32_t x = KindsSigned16(body, 0) + origin.x, y = origin.y - KindsSigned16(body, 2);
        return {x, y, x + kKindsPlaceholderSide, y - kKindsPlaceholderSide};
    }
    // The other kinds keep their position fields at the body's start.
    if (body.size() < CFQvDbObject::kPositionSize)
        return fallback;
    CFQvDbObject record(kind);
    plat::MemoryFile position(std::vector<uint8_t>(body.begin(), body.begin() + CFQvDbObject::kPositionSize));
    if (!record.ReadPosition(position))
        return fallback;
    const plat::Rect logical = record.GetLogicalPosition(origin);
    // A line's rectangle holds its endpoints in order, so only the other kinds are normalized.
    return kind == SCREEN_KIND_LINE ? logical : NormalizeLogicalRect(logical);
}

// Uses the kind's display name, else text such as "Object kind 30" for an unknown kind or an empty
// name.
std::string KindsDisplayName(uint32_t kind)
{
    const CScreenKindInfo* info = FindScreenKindInfo(kind);
    if (info != nullptr && info->displayName[0] != '\0')
        return info->displayName;
    return FormatString("Object kind %u", static_cast<unsigned>(kind));
}

}  // namespace

// ---- the registry ------------------------------------------------------------------------

void RegisterScreenObjectKind(CScreenObjectKind entry)
{
    // Unreadable codes and entries lacking create, read or write are dropped silently; storedSize
    // may be empty.
    if (!IsReadableScreenObjectKind(entry.kind) || !entry.create || !entry.read || !entry.write)
        return;
    // Built-ins run first so that they cannot later overwrite this entry.
    KindsEnsureBuiltIn();
    KindsTable()[entry.kind] = std::move(entry);
}

void UnregisterScreenObjectKind(uint8_t kind)
{
    KindsEnsureBuiltIn();
    // Out-of-range codes are ignored. Built-ins have already run, so dropping one stays dropped.
    if (kind <= kScreenKindLast)
        KindsTable()[kind].reset();
}

const CScreenObjectKind* FindScreenObjectKind(uint32_t kind)
{
    KindsEnsureBuiltIn();
    // Codes above the table, including ones too large for a byte, give null.
    if (kind > kScreenKindLast || !KindsTable()[kind])
        return nullptr;
    return &*KindsTable()[kind];
}

// Only the listed kinds return false; every other code, readable or not, returns true.
bool HasAnnotationLines(uint32_t kind)
{
    switch (kind) {
    case SCREEN_KIND_LINE:
    case SCREEN_KIND_CIRCLE:
    case SCREEN_KIND_RECTANGLE:
    case SCREEN_KIND_ARC:
    case SCREEN_KIND_PIE:
    case SCREEN_KIND_STATIC_BITMAP:
    case SCREEN_KIND_FRAME: return false;
    default: return true;
    }
}

// ---- the placeholder ---------------------------------------------------------------------

CDrawRecordPlaceholder::CDrawRecordPlaceholder(uint8_t recordKind, bool longFrame, std::vector<uint8_t> body,
                                               CRecordOrigin origin)
    : CDrawObj(KindsPlaceholderPosition(recordKind, longFrame, body, origin)),
      m_nRecordKind(recordKind),
      m_bLongFrame(longFrame),
      m_body(std::move(body))
{
    // The old recipe code is reported as the recipe kind, while m_nRecordKind keeps the stored
    // code so the write reproduces it.
    m_nKind = recordKind == SCREEN_KIND_OLD_RECIPE ? int32_t{SCREEN_KIND_RECIPE} : int32_t{recordKind};
    m_bCreatedInEditor = 0;
    if (HasCommonHeader()) {
        // The common header's visibility fields, at body offsets 8 to 11: used flag, 16-bit
        // little-endian tag id, and visible-when flag.
        m_bVisibilityTagUsed = m_body[8] != 0 ? 1 : 0;
        m_nVisibilityTagId = static_cast<uint32_t>(m_body[9] | (m_body[10] << 8));
        m_nVisibleWhen = m_body[11] != 0 ? 1 : 0;
    }
}

bool CDrawRecordPlaceholder::HasCommonHeader() const
{
    // Without the header, the visibility fields keep their base defaults and no tag is reported.
    return m_nRecordKind >= SCREEN_KIND_PUSH_BUTTON && m_nRecordKind != SCREEN_KIND_FRAME &&
           m_body.size() >= CFQvDbObject::kCommonHeaderSize;
}

uint32_t CDrawRecordPlaceholder::GetStoredSize() const
{
    // The length as it will be written back, in the same frame form as read.
    return static_cast<uint32_t>(m_body.size()) + (m_bLongFrame ? kScreenFrameLongBytes : kScreenFrameShortBytes);
}

bool CDrawRecordPlaceholder::WriteRecord(plat::ByteStream& file) const
{
    const uint32_t length = GetStoredSize();
    // Nothing fits above the 24-bit long-form limit.
    if (length > kScreenLongRecordLimit)
        return false;
    if (m_bLongFrame) {
        // The long form is written directly even for a short length, so a record stored long stays
        // long; WriteScreenRecordFrame would choose the short form.
        const uint8_t frame[] = {0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length >> 16), m_nRecordKind};
        if (!file.Write(frame, sizeof frame))
            return false;
    } else if (!WriteScreenRecordFrame(file, length, m_nRecordKind)) {
        return false;
    }
    return file.Write(m_body.data(), m_body.size());
}

void CDrawRecordPlaceholder::Draw(plat::Canvas& dc)
{
    // The label uses m_nKind, so an old recipe record is named as a recipe.
    DrawLabelledPlaceholder(dc, m_position, KindsDisplayName(m_nKind));
}

std::unique_ptr<CDrawObj> CDrawRecordPlaceholder::CopyTo(CDrawObj* destination, bool inPlace)
{
    if (destination == nullptr) {
        // With no destination, a new placeholder is returned. With a placeholder destination, it
        // is filled in place and null is returned.
        auto copy = std::make_unique<CDrawRecordPlaceholder>(m_nRecordKind, m_bLongFrame, m_body, CRecordOrigin{});
        CopyBaseFieldsTo(*copy);
        return copy;
    }
    // A destination of another class is left untouched.
    if (auto* kept = dynamic_cast<CDrawRecordPlaceholder*>(destination)) {
        CopyBaseFieldsTo(*kept);
        kept->m_nRecordKind = m_nRecordKind;
        kept->m_bLongFrame = m_bLongFrame;
        kept->m_body = m_body;
    }
    (void)inPlace;
    return nullptr;
}

std::unique_ptr<CDrawObj> CDrawRecordPlaceholder::Clone(CScreenDocBase* document) const
{
    auto copy = std::make_unique<CDrawRecordPlaceholder>(m_nRecordKind, m_bLongFrame, m_body, CRecordOrigin{});
    CopyBaseFieldsTo(*copy);
    // Only a clone is tied to a document.
    copy->m_pDocument = document;
    return copy;
}

uint32_t CDrawRecordPlaceholder::UsedVisibilityTag() const
{
    // A result of 0 means no tag, whether there is no header or the flag is off.
    return HasCommonHeader() && m_bVisibilityTagUsed != 0 ? m_nVisibilityTagId : 0;
}

void CDrawRecordPlaceholder::AddTagUsages()
{
    uint32_t tagId = UsedVisibilityTag();
    // Tag 0 is never handed to the tag utilities.
    if (tagId != 0)
        CTagDialogUtilities().AddTagReference(&tagId, kKindsVisibilityUsage, false);
}

void CDrawRecordPlaceholder::RemoveTagUsages()
{
    if (const uint32_t tagId = UsedVisibilityTag(); tagId != 0)
        CTagDialogUtilities().ReleaseTag(tagId, false);
}

void CDrawRecordPlaceholder::ResolveTagUsages()
{
    uint32_t tagId = UsedVisibilityTag();
    if (tagId != 0)
        CTagDialogUtilities().AddTagReferenceOnLoad(&tagId, kKindsVisibilityUsage, true, false);
}

void CDrawRecordPlaceholder::RemapTagIds()
{
    if (!HasCommonHeader())
        return;
    // The new id is also written into body bytes 9 and 10, because WriteRecord saves the body
    // rather than the fields. Only the low 16 bits fit there.
    RemapTagIdForCopy(m_nVisibilityTagId);
    m_body[9] = static_cast<uint8_t>(m_nVisibilityTagId);
    m_body[10] = static_cast<uint8_t>(m_nVisibilityTagId >> 8);
}

void CDrawRecordPlaceholder::ListTagReferences(CTagUsageList& references, const std::string& location)
{
    const uint32_t tagId = UsedVisibilityTag();
    if (tagId == 0)
        return;
    const plat::Rect r = m_position;
    auto entry = std::make_unique<CTagUsageEntry>();
    entry->m_tagId = tagId;
    // For example, an unnamed kind 30 at (0,40)-(40,0) lists "Object kind 30 - Visibility Tag -
    // Rect(l=0,t=40,r=40,b=0)".
    entry->m_item = KindsDisplayName(m_nKind) + " - Visibility Tag - " +
                    FormatString("Rect(l=%d,t=%d,r=%d,b=%d)", r.left, r.top, r.right, r.bottom);
    entry->SetLocation(location);
    references.push_back(std::move(entry));
}

// ---- records to objects and back -----------------------------------------------------------

CScreenBlockProblem ReadScreenObjectRecord(plat::ByteStream& file, const CScreenRecordFrame& frame,
                                           CRecordOrigin origin, std::unique_ptr<CDrawObj>& object)
{
    // Cleared first, so every failure leaves object null.
    object.reset();
    // Every problem is reported at the record's first byte.
    const auto problem = [&frame](ScreenBlockError error) { return CScreenBlockProblem{error, frame.start}; };
    if (!IsReadableScreenObjectKind(frame.kind))
        return problem(ScreenBlockError::UnknownKind);
    // Checking length against frameBytes keeps BodyBytes from wrapping; the remaining-bytes check
    // comes before the allocation.
    if (frame.length < frame.frameBytes || file.Remaining() < frame.BodyBytes())
        return problem(ScreenBlockError::Truncated);
    // The whole body is taken first, so the file ends at the record's end whatever the reader
    // consumes, and any trailing bytes are passed over.
    std::vector<uint8_t> body(frame.BodyBytes());
    if (!file.Read(body.data(), body.size()))
        return problem(ScreenBlockError::Truncated);
    const bool longFrame = frame.frameBytes == kScreenFrameLongBytes;

    std::unique_ptr<CDrawObj> made;
    if (const CScreenObjectKind* kind = FindScreenObjectKind(frame.kind)) {
        made = kind->create();
        plat::MemoryFile record = KindsRecordStream(frame.kind, longFrame, body);
        // The reader sees the rebuilt record starting at offset 0.
        CScreenRecordFrame local = frame;
        local.start = 0;
        // The stream ends with the record: a reader that wants more fields fails.
        if (made == nullptr || !kind->read(record, local, origin, *made))
            return problem(ScreenBlockError::BadRecordLength);
        // Set after the read, so no reader's value survives. The old recipe code is mapped as in
        // the placeholder.
        made->m_nKind = frame.kind == SCREEN_KIND_OLD_RECIPE ? int32_t{SCREEN_KIND_RECIPE} : int32_t{frame.kind};
    } else {
        made = std::make_unique<CDrawRecordPlaceholder>(frame.kind, longFrame, std::move(body), origin);
    }
    made->m_bCreatedInEditor = 0;
    object = std::move(made);
    return {};
}

bool IsStoredScreenObject(const CDrawObj& object)
{
    // Placeholders are checked first, because their m_nKind may name a registered kind whose class
    // they are not.
    return dynamic_cast<const CDrawRecordPlaceholder*>(&object) != nullptr ||
           FindScreenObjectKind(static_cast<uint32_t>(object.m_nKind)) != nullptr;
}

uint32_t ScreenObjectStoredSize(const CDrawObj& object)
{
    // Placeholders first: their m_nKind may be registered, yet only their kept bytes give the
    // stored record.
    if (const auto* kept = dynamic_cast<const CDrawRecordPlaceholder*>(&object))
        return kept->GetStoredSize();
    const CScreenObjectKind* kind = FindScreenObjectKind(static_cast<uint32_t>(object.m_nKind));
    if (kind == nullptr)
        return 0;
    // If a kind has no storedSize, the object's own GetStoredSize is used.
    return kind->storedSize ? kind->storedSize(object) : object.GetStoredSize();
}

bool WriteScreenObjectRecord(plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin)
{
    if (const auto* kept = dynamic_cast<const CDrawRecordPlaceholder*>(&object))
        return kept->WriteRecord(file);
    const CScreenObjectKind* kind = FindScreenObjectKind(static_cast<uint32_t>(object.m_nKind));
    // An object of an unregistered kind is not written and gives false.
    return kind != nullptr && kind->write(file, object, origin);
}
