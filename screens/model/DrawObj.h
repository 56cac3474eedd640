#pragma once
// CDrawObj: the base of every object an operator screen holds (the basic
// shapes and every object kind). The screen view draws, selects, moves,
// resizes and edits objects through its virtual operations; the file records
// turn them into panel records and back.
//
// Geometry (see ScreenSettings.h): the position is left, top, right, bottom
// in logical coordinates, y upwards, so a normalised position has
// top > bottom; the stored position need not be normalised.
//
// Handles, clockwise from the top-left corner:
//   1 ---- 2 ---- 3
//   |             |
//   8             4
//   |             |
//   7 ---- 6 ---- 5

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "screens/model/ScreenHosts.h"
#include "tags/LsbMsb.h"
#include "tags/usage/TagUsage.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat
class CPrintUtil;
struct CPrintPageData;
class CDrawObj;

/// Object kind codes: one per class, one byte in the screen file records.
/// 1 and 2 are the group marker records, 0 the end of a screen; 8 and 17 are
/// not used by objects; 59 exists only in the editor.
enum ScreenObjectKind : int32_t {
    SCREEN_KIND_END_OF_SCREEN = 0,
    SCREEN_KIND_GROUP_BEGIN = 1,
    SCREEN_KIND_GROUP_END = 2,
    SCREEN_KIND_LINE = 3,
    SCREEN_KIND_CIRCLE = 4,
    SCREEN_KIND_RECTANGLE = 5,
    SCREEN_KIND_ARC = 6,
    SCREEN_KIND_PIE = 7,
    SCREEN_KIND_STATIC_BITMAP = 9,
    SCREEN_KIND_PUSH_BUTTON = 10,
    SCREEN_KIND_INDICATOR_BUTTON = 11,
    SCREEN_KIND_RADIO_BUTTON = 12,
    SCREEN_KIND_SWITCHES = 13,
    SCREEN_KIND_STEP_SWITCH = 14,
    SCREEN_KIND_TRI_STATE_SWITCH = 15,
    SCREEN_KIND_NUMERIC_ENTRY = 16,
    SCREEN_KIND_OLD_RECIPE = 17,
    SCREEN_KIND_THUMBWHEEL = 18,
    SCREEN_KIND_INDICATOR_LIGHT = 19,
    SCREEN_KIND_NUMERIC_DISPLAY = 20,
    SCREEN_KIND_STATIC_TEXT = 21,
    SCREEN_KIND_TRIGGER_TEXT = 22,
    SCREEN_KIND_LOOKUP_TEXT = 23,
    SCREEN_KIND_ASCII_TEXT = 24,
    SCREEN_KIND_ANALOG_CLOCK = 25,
    SCREEN_KIND_DIGITAL_CLOCK = 26,
    SCREEN_KIND_METER = 27,
    SCREEN_KIND_BAR_GRAPH = 28,
    SCREEN_KIND_LINE_GRAPH = 29,
    SCREEN_KIND_PID_FACEPLATE = 30,
    SCREEN_KIND_DYNAMIC_BITMAP = 31,
    SCREEN_KIND_CHANGE_SCREEN = 32,
    SCREEN_KIND_ALARM_HISTORY = 33,
    SCREEN_KIND_TEXT_ENTRY = 34,
    SCREEN_KIND_ADJUST_CONTRAST = 35,
    SCREEN_KIND_INC_DEC_HOUR = 36,
    SCREEN_KIND_ACTIVATE_SCREEN_SAVER = 37,
    SCREEN_KIND_SELECT_LANGUAGE = 38,
    SCREEN_KIND_MULTI_STATE_INDICATOR = 39,
    SCREEN_KIND_MULTI_STATE_BITMAP = 40,
    SCREEN_KIND_RECIPE = 41,
    SCREEN_KIND_BITMAP_BUTTON = 42,
    SCREEN_KIND_MULTI_FUNCTION = 43,
    SCREEN_KIND_REPORT = 44,
    SCREEN_KIND_FRAME = 45,
    SCREEN_KIND_RESTRICTED_MATH_LOGIC = 46,
    SCREEN_KIND_TABLE_VIEW = 47,
    SCREEN_KIND_FREQUENCY_CHART = 48,
    SCREEN_KIND_STATISTICS = 49,
    SCREEN_KIND_ALARM_LIST = 50,
    SCREEN_KIND_SCREEN_LIST_SELECTOR = 51,
    SCREEN_KIND_CONTROL_LIST_SELECTOR = 52,
    SCREEN_KIND_PRLS = 53,
    SCREEN_KIND_MONITOR_RUNG = 54,
    SCREEN_KIND_MONITOR_ELEMENT = 55,
    SCREEN_KIND_DOWNTIME = 56,
    SCREEN_KIND_MULTIPLE_PRLS = 57,
    SCREEN_KIND_XY_GRAPH = 58,
    SCREEN_KIND_POLYLINE = 59,
};

/// Cursors an object asks for over its handles; the view maps them to its own.
enum class ScreenCursor {
    SizeNWSE,  ///< handles 1 and 5
    SizeNS,    ///< handles 2 and 6
    SizeNESW,  ///< handles 3 and 7
    SizeWE,    ///< handles 4 and 8
    Arrow,
};

/// Tracker states of DrawTracker.
enum ScreenTrackerState : int32_t {
    SCREEN_TRACKER_NORMAL = 0,
    SCREEN_TRACKER_SELECTED = 1,
    SCREEN_TRACKER_ACTIVE = 2,
};

/// One line of an object's printed report.
struct CPrintStringInfo {
    std::string text;
    int32_t heading = 0;  ///< 1 for a heading line ("Object Type: ", "Coordinates:")
};

/// The archive of a screen object: the position alone, as four 32-bit
/// little-endian integers; a loaded object belongs to the archive's document.
struct CScreenArchive {
    plat::ByteStream& file;
    bool storing = true;
    CScreenDocBase* document = nullptr;
};

/// A dynamically creatable class: what archive loading needs to make an
/// object by its class name.
struct CDrawObjRuntimeClass {
    const char* className;
    uint32_t schema;
    std::unique_ptr<CDrawObj> (*create)();
};
/// Registers a class for archive loading (the base registers CDrawObj); a
/// second class of the same name replaces the first.
void RegisterDrawObjClass(const CDrawObjRuntimeClass& runtimeClass);
/// The class of that name, or null.
[[nodiscard]] const CDrawObjRuntimeClass* FindDrawObjClass(const std::string& className);

/// The annotation fields of the common property sheet.
struct CObjectAnnotation {
    std::string name;
    std::string description;
};

/// A check of one tag field against a change of a tag's data type or access.
struct CTagCheckRequest {
    uint32_t checkedTagId = 0;  ///< the tag that changes
    int32_t usageCode = 0;      ///< the field's operand kind
    std::string caption;        ///< the field's caption
    uint32_t fieldTagId = 0;    ///< the tag the field holds
    int32_t newDataType = 0;
    uint32_t access = 0;        ///< the access to check (mode 0)
    int32_t mode = 0;           ///< 0 access check, nonzero data-type change
    std::string screenName;
};

class CDrawObj {
public:
    CDrawObj();
    /// The position from a rectangle; no document.
    explicit CDrawObj(const plat::Rect& position);
    static std::unique_ptr<CDrawObj> CDrawObjWithRect(const plat::Rect& position);
    CDrawObj(const CDrawObj&) = delete;
    CDrawObj& operator=(const CDrawObj&) = delete;

    // ---- virtual operations, in their slot order ------------------------------
    [[nodiscard]] virtual const CDrawObjRuntimeClass& GetRuntimeClass() const;
    virtual ~CDrawObj();
    /// Storing writes the position (16 bytes); loading takes the archive's
    /// document and reads them. False on a short read or a refused write.
    virtual bool Serialize(CScreenArchive& archive);
    virtual void AssertValid() const {}
    virtual void Dump(std::string& out) const {}
    [[nodiscard]] virtual bool IsTagCompatible(uint32_t tagId) const { return false; }
    /// How many usages an object made for one dropped tag adds to its count.
    [[nodiscard]] virtual int32_t GetNewTagUseCount() const { return 0; }
    virtual void PrintDetails(plat::Canvas& dc, CPrintUtil* printState, bool drawOnly, CPrintPageData* pageData,
                              bool& pageFull)
    {
    }
    virtual void ToggleState(CScreenViewBase* view) {}
    [[nodiscard]] virtual int GetHandleCount() const { return 8; }
    /// Any number other than 1 to 8 gives handle 1.
    [[nodiscard]] virtual plat::Point GetHandle(int handle) const;
    [[nodiscard]] virtual ScreenCursor GetHandleCursor(int handle) const;
    /// Repaints and marks the document modified; the base keeps no colour.
    virtual void SetLineColor(plat::Color color);
    virtual void SetFillColor(plat::Color color);
    virtual void Draw(plat::Canvas& dc) {}
    /// Selected and active objects invert a 7 x 7 square on each handle.
    virtual void DrawTracker(plat::Canvas& dc, int32_t state);
    /// The bounded move: a rectangle that breaks the panel bounds or the
    /// kind's minimum size is ignored. The view may be null.
    virtual void MoveTo(const plat::Rect& position, CScreenViewBase* view);
    /// Not selected: 1 inside the object, else 0. Selected: the number of the
    /// handle under the point, else 0.
    [[nodiscard]] virtual int HitTest(plat::Point point, const CScreenViewBase* view, bool selected) const;
    [[nodiscard]] virtual bool Intersects(const plat::Rect& rect) const;
    /// The grid-snapped resize by one handle, then the bounded move.
    virtual void MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view);
    /// Opens the properties; true when the changes were accepted.
    virtual bool OnOpen(CScreenViewBase* view);
    virtual void OnEditProperties() {}
    /// A new object of the class with the same position, its document set to
    /// the one given (may be null). CloneIntoDocument adds it there.
    [[nodiscard]] virtual std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const;
    /// Takes the object out of its document and destroys it; an object
    /// without a document is its holder's to destroy.
    virtual void Remove();
    /// Brings the current language of each multi-language text into range.
    virtual void RefreshLanguage() {}
    virtual void ReservedHook(int32_t first, int32_t second) {}
    /// Without a destination: a new object of the class with every property
    /// (null in the base). With one: copies every property into it (inPlace:
    /// it is the object restored from its working copy) and returns null.
    virtual std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) { return nullptr; }
    /// The length of the object's panel file record.
    [[nodiscard]] virtual uint32_t GetStoredSize() const { return 0; }
    virtual bool CheckGeometry(int32_t first, int32_t second) { return true; }
    virtual void AddTagUsages() {}
    virtual void RemoveTagUsages() {}
    virtual void ResolveTagUsages() {}
    /// Passes every tag ID field through RemapTagIdForCopy.
    virtual void RemapTagIds() {}
    virtual void ListTagReferences(CTagUsageList& references, const std::string& screenName) {}
    /// One field against a tag change; message 2318 when a data type is refused.
    virtual bool CheckTagTypeChange(const CTagCheckRequest& request);
    /// Every tag field through CheckTagTypeChangeById; true in the base.
    virtual bool CanChangeTagType(const CTagCheckRequest& request) { return true; }
    virtual void SaveAsDefaults() {}
    virtual void ApplyDefaults() {}
    /// The one kind that writes its own panel record writes it here.
    virtual bool WriteExtra(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop) { return true; }
    virtual bool ReadExtra(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop) { return true; }

    // ---- shared operations -----------------------------------------------------
    /// Asks the document to repaint the object's area in every view.
    void Invalidate();
    /// Kinds resized against the minimum cell size of the grid (touch objects).
    [[nodiscard]] bool UsesMinCellSize() const;
    [[nodiscard]] static bool UsesMinCellSize(int32_t kind);
    /// The position from a rectangle in panel pixels.
    void SetPositionFromPanelRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    /// 4 units right and 4 down, then clamped into the panel screen (pasting).
    void OffsetAndClamp();
    /// The position, 2 units wider on each side along an axis without extent.
    [[nodiscard]] plat::Rect GetSelectionRect() const;
    /// The rectangle in panel pixels through the record fields (low byte
    /// first, normalised on writing); false when the file refused.
    bool WriteRecordRect(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop);
    bool ReadRecordRect(plat::ByteStream& file, int32_t screenLeft, int32_t screenTop);
    /// The record fields as left, top, right, bottom in panel pixels.
    [[nodiscard]] plat::Rect GetRecordRect() const;
    /// Whether the record rectangle, normalised, leaves px 0..319, py 0..239.
    [[nodiscard]] bool IsRecordRectOutsideSmallScreen() const;
    void CopyAnnotationToSheet(CObjectAnnotation& sheet) const;
    void CopyAnnotationFromSheet(const CObjectAnnotation& sheet);
    /// Loads the field's caption and checks the field with it.
    bool CheckTagTypeChangeById(uint32_t fieldTagId, int32_t usageCode, uint32_t captionStringId,
                                const CTagCheckRequest& change);
    /// Message 2318 with the caption, the kind's name and the screen; false.
    bool ReportTagTypeChangeBlocked(uint32_t captionStringId, const std::string& screenName);
    void FreePrintLines();
    /// Clone into the document, which owns the copy; returns it.
    CDrawObj* CloneIntoDocument(CScreenDocBase& document) const;

    // ---- fields ----------------------------------------------------------------
    std::vector<CPrintStringInfo> m_printLines;
    CPrintUtil* m_pPrintContext = nullptr;  ///< not owned; set while printing
    std::string m_strPrintTitle;
    uint8_t m_bGroupStart = 0;      ///< a group-start marker precedes the record
    uint8_t m_bGroupEnd = 0;        ///< a group-end marker follows the record
    uint8_t m_bPicturePrinted = 0;
    uint8_t m_bCreatedInEditor = 1;
    plat::Rect m_position;
    CScreenDocBase* m_pDocument = nullptr;  ///< not owned
    int32_t m_nKind = 0;
    int32_t m_nObjectId = 0;
    uint8_t m_bVisibilityTagUsed = 0;
    uint32_t m_nVisibilityTagId = 0;
    uint8_t m_nVisibleWhen = 1;
    std::string m_strObjectName;
    std::string m_strObjectDescription;
    CLsbMsb m_recordLeft{CLsbMsb::LowByteFirst};
    CLsbMsb m_recordTop{CLsbMsb::LowByteFirst};
    CLsbMsb m_recordRight{CLsbMsb::LowByteFirst};
    CLsbMsb m_recordBottom{CLsbMsb::LowByteFirst};
    /// The screen a copy in the copy buffer came from; 0 in ordinary objects.
    uint32_t m_nSourceScreenNumber = 0;
    /// The area of the overlapping group the object belongs to, with its flags.
    plat::Rect m_groupRect;
    /// An image-based bitmap object has been placed by its tool.
    uint8_t m_bPlaced = 0;

protected:
    /// The base fields a copy carries: position, document, kind, object id,
    /// source screen, the flags and group area, the visibility fields, the
    /// annotation and the record rectangle.
    void CopyBaseFieldsTo(CDrawObj& destination) const;
    /// Invalidates through the view, else through the document's views.
    void InvalidateArea(CScreenViewBase* view);
    /// The minimum-size rule of the kind for a new rectangle (normalised
    /// width and height) against the old one.
    [[nodiscard]] bool MeetsMinimumSize(int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) const;
    /// Whether a normalised rectangle may be placed, given where the object is now.
    [[nodiscard]] bool IsWithinPanelBounds(const plat::Rect& normalised) const;
};

/// Shifts a rectangle left and up so that it reaches neither past the right
/// nor below the lower edge of the panel screen; the other edges stay.
void ClampRectToPanelScreen(plat::Rect& rect);
/// Whether SaveAsDefaults has stored an object's attributes since start-up.
[[nodiscard]] bool HasDefaultAttributeSource();
/// The group marker records: length 3 (low byte first) and kind 1 or 2.
bool WriteGroupStartRecord(plat::ByteStream& file);
bool WriteGroupEndRecord(plat::ByteStream& file);
/// While screens are copied or imported: the new ID of the first remap pair
/// whose old ID matches; otherwise the ID stays.
void RemapTagIdForCopy(uint32_t& tagId);
/// A copy of the rectangle with left <= right and top >= bottom (y up).
[[nodiscard]] plat::Rect NormalizeLogicalRect(const plat::Rect& rect);
