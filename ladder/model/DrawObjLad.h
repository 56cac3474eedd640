#pragma once
// CDrawObjLad: the base of every element that can stand in a rung (the
// instruction elements, the connecting line, the junction node). It holds
// what every element has (kind, cell rectangle, row and column, owners,
// compiler links), defines the operations through which the editor, the rung
// model, the ladder elements file, the compiler and online monitoring work on
// any element, and stores the 23-byte base part of every element record.
//
// Stored base record (low byte first):
//   0  2  record length (the whole element record)
//   2  1  kind
//   3  4  left   = smaller x + W/2
//   7  4  top    = H/2 - larger y
//   11 4  right  = larger x + W/2
//   15 4  bottom = H/2 - smaller y
//   19 2  row
//   21 2  column

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderHosts.h"
#include "platform/gfx/Geometry.h"
#include "tags/usage/TagUsage.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat
class CRung;
class CRowRung;
class CTagDialogUtilities;

/// The instruction code of a rung: a byte string the elements append their
/// records to.
using LadderCode = std::vector<uint8_t>;

/// A menu as content: the items an element appends to a context menu.
struct CLadderMenuItem {
    uint32_t commandId = 0;
    std::string text;
};
using CLadderMenu = std::vector<CLadderMenuItem>;
/// Command id of the first operand menu item (4024 + operand index).
inline constexpr uint32_t ID_LADDER_OPERAND_MENU_FIRST = 4024;

/// The change of a tag's data type or access that the user asks for, as the
/// pass over all screens hands it to every element: eleven values, of which
/// the check reads four.
struct CTagTypeChange {
    std::array<int32_t, 11> values{};
    /// Cleared by the pass over the screens at the first element that refuses the change.
    uint8_t allowed = 1;
    [[nodiscard]] uint32_t TagId() const { return static_cast<uint32_t>(values[0]); }
    [[nodiscard]] int32_t NewDataType() const { return values[2]; }
    [[nodiscard]] int32_t NewAccess() const { return values[4]; }
    [[nodiscard]] bool IsDataTypeChange() const { return values[6] != 0; }
};

/// What the "Create Object" page of an instruction asks the view to create.
struct CCreateObjectRequest {
    uint8_t requested = 0;
    int32_t objectKind = 0;
    uint32_t tagId = 0;
    std::string targetScreen;
    int32_t operandIndex = 0;
    int32_t objectTypeIndex = 0;
};

/// Size of the stored base record.
inline constexpr uint32_t kLadderBaseRecordSize = 23;

class CDrawObjLad {
public:
    CDrawObjLad() = default;
    explicit CDrawObjLad(const plat::Rect& rect) : m_rect(rect) {}
    virtual ~CDrawObjLad() = default;
    CDrawObjLad(const CDrawObjLad&) = delete;
    CDrawObjLad& operator=(const CDrawObjLad&) = delete;

    // ---- virtual operations, in their slot order ------------------------------------
    /// Loads the caption by string id and checks the operand with it.
    virtual bool ReportError(uint32_t captionStringId, uint32_t tagId, int& errorCounter, CCompileErrorList& errors);
    /// Marks the owning rung changed, so that it is compiled again.
    virtual void MarkRungChanged();
    [[nodiscard]] virtual int GetHandleCount() const { return 8; }
    /// Handles clockwise from the top-left corner; any other number gives handle 1.
    [[nodiscard]] virtual plat::Point GetHandle(int handle) const;
    [[nodiscard]] virtual LadderCursor GetHandleCursor(int handle) const;
    virtual void Draw(plat::Canvas& dc) {}
    /// The selection mark for states 1 and 2; returns 0 when nothing was drawn.
    virtual int DrawTracker(plat::Canvas& dc, int state);
    virtual void MoveTo(const plat::Rect& rect, CLadderViewBase* view);
    [[nodiscard]] virtual int HitTest(plat::Point point, const CLadderViewBase* view, bool selected) const { return 0; }
    /// Neighbouring cells that only share an edge do not intersect.
    [[nodiscard]] virtual bool Intersects(const plat::Rect& rect) const;
    virtual void MoveHandleTo(int handle, plat::Point point, CLadderViewBase* view);
    /// Opens the instruction's property sheet; true after OK.
    virtual bool OnOpen(CLadderViewBase* view) { return false; }
    /// A new element of the same class with every field copied; null in the base.
    [[nodiscard]] virtual std::unique_ptr<CDrawObjLad> CopyTo() const { return nullptr; }
    /// Overwrites an element of the same class with this one's fields.
    virtual void CopyInto(CDrawObjLad& destination) const { CopyBaseFieldsTo(destination); }
    virtual void AddTagUsages() {}
    virtual void RemoveTagUsages() {}
    virtual void ResolveTagUsages() {}
    virtual void RemapTagIds() {}
    [[nodiscard]] virtual std::string GetName() const { return GetInstructionName(m_nKind); }
    /// (0, 0) means one cell.
    [[nodiscard]] virtual plat::Size GetSize() const { return {0, 0}; }
    [[nodiscard]] virtual std::string GetDebugText() const;
    /// Writes the base record; false when the stream refused.
    virtual bool WriteRecord(plat::ByteStream& file);
    /// Reads the base record after its length and kind (the row reader read
    /// those and set the record length); false on a short read.
    virtual bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document);
    [[nodiscard]] virtual uint32_t GetStoredSize() const { return kLadderBaseRecordSize; }
    virtual void ListTagReferences(CTagUsageList& usages, const std::string& screenName) {}
    /// Whether an operand allows the tag type change; shows message 2318 on a refused data type.
    virtual bool CheckTagTypeChange(uint32_t operandTagId, int operandKind, const std::string& caption,
                                    CTagTypeChange change, const std::string& location);
    virtual bool CanChangeTagType(CTagTypeChange change, const std::string& location) { return true; }
    [[nodiscard]] virtual bool IsBlockInstruction() const { return m_nKind == LAD_KIND_CALL_SUBROUTINE; }
    [[nodiscard]] virtual bool IsOutputInstruction() const { return IsOutputInstructionKind(m_nKind); }
    virtual void EmitLoadCode(LadderCode& code) {}
    virtual void EmitAndCode(LadderCode& code) {}
    virtual void EmitOutputCode(LadderCode& code) {}
    virtual void EmitOrCode(LadderCode& code) {}
    virtual void EncodeForPlc(LadderCode& code) {}
    virtual void FillFormatCombo(CLadderComboContent& combo, uint32_t displayFormat, int dataType)
    {
        FillLadderFormatCombo(combo, displayFormat, dataType);
    }
    [[nodiscard]] virtual uint32_t GetFormatFromCombo(const CLadderComboContent& combo, int dataType) const
    {
        return GetLadderFormatFromCombo(combo, dataType);
    }
    [[nodiscard]] virtual uint8_t DataTypeToPlcCode(int dataType) const { return DataTypeToPlcCodeOf(dataType); }
    [[nodiscard]] virtual uint8_t DisplayFormatToPlcCode(int displayFormat) const
    {
        return DisplayFormatToPlcCodeOf(displayFormat);
    }
    /// Places the rectangle at the cell's top-left corner on the default page.
    virtual void SetPosition(int32_t row, int32_t column, int32_t unused = 0);
    /// Reads the element back from its record of an uploaded rung image (the
    /// record from its instruction code on); false when the record is too short.
    virtual bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) { return true; }
    /// Hands a tag ID above 0 to the online manager's monitored tags.
    virtual void AddMonitoredTag(uint32_t tagId);
    virtual void AddMonitoredTags() {}
    virtual bool Verify(int& errorCounter, CCompileErrorList& errors) { return true; }
    virtual void RegisterInProject() {}
    virtual void FillOperandCombo(CLadderComboContent& combo) {}
    virtual void FillTagTypeCombo(CLadderComboContent& combo) {}
    [[nodiscard]] virtual int GetTagTypeForIndex(int index) const { return 10; }
    virtual bool AppendTagMenuItems(CLadderMenu* menu) { return false; }
    virtual void OnOperandMenuCommand(int index) {}
    [[nodiscard]] virtual std::string GetTooltipText() const { return {}; }
    /// The tag a coil writes, and the mark the duplicate-coil check clears on
    /// a coil it has reported; only contacts and coils have them.
    [[nodiscard]] virtual uint32_t GetCoilTagId() const { return 0; }
    [[nodiscard]] virtual uint8_t* DuplicateReportMark() { return nullptr; }

    // ---- non-virtual members ---------------------------------------------------------
    [[nodiscard]] bool IsCoil() const { return IsCoilKind(m_nKind); }
    [[nodiscard]] bool IsComparison() const { return IsComparisonKind(m_nKind); }
    /// Opens the help of the element's kind, or says that the kind has none.
    bool ShowInstructionHelp();
    /// Asks the document to update all its views for the element.
    void Invalidate();
    /// Takes the element out of its owning row; the caller gets it.
    std::unique_ptr<CDrawObjLad> RemoveFromRow();
    [[nodiscard]] int32_t GetRungNumber() const;
    [[nodiscard]] char GetColumnLetter() const { return LadderColumnLetter(m_nColumn); }

    /// One usage entry for a tag ID other than 0.
    void AddTagCrossRefEntry(CTagUsageList& usages, uint32_t tagId, const std::string& screenName,
                             const std::string& itemText) const;
    /// Opens the tag cross reference of the operand at the index when its tag
    /// exists and has an address; false otherwise.
    bool ShowOperandCrossReference(int index, const uint32_t* tagIds, int count) const;
    /// Refills a format combo for the data type a tag combo now names,
    /// keeping the format it showed.
    void FillFormatComboForTag(CLadderComboContent& formatCombo, int tagDataType);

    // ---- shared drawing and operand checks -------------------------------------------
    /// One text line of the element in a part: 0 left of the box, 1 inside, 2
    /// right of it, other values the whole width.
    void DrawElementText(plat::Canvas& dc, int s1, int s2, int32_t mode, const std::string& text, int part,
                         int hAlign, int line) const;
    /// The cell, the data box between s1 and s2, the power-flow line and the titles.
    void DrawInstructionBox(plat::Canvas& dc, int s1, int s2, const std::string& title,
                            const std::string& subtitle) const;
    /// The caption inside the box and the tag's name, address and value beside it.
    void DrawOperandText(plat::Canvas& dc, int s1, int s2, uint32_t tagId, const std::string& caption, int part,
                         uint8_t captionBelow, int firstLine) const;
    /// The operand tag check: true when the operand is acceptable, false
    /// after the error was added.
    bool AddCompileError(const std::string& caption, uint32_t tagId, int& errorCounter,
                         CCompileErrorList& errors) const;
    /// Appends the element's line to the pseudo-code listing of the
    /// compilation: "(row,column) MNEMONIC" and the names of the tags given.
    void AppendPseudoCodeLine(const std::string& mnemonic, uint32_t tagId1 = 0, uint32_t tagId2 = 0,
                              uint32_t tagId3 = 0) const;
    /// Empty when either array is missing.
    std::string BuildTooltipText(std::string& text, const uint32_t* tagIds, const std::string* captions, int count,
                                 const std::string& title) const;

    // ---- fields ----------------------------------------------------------------------
    uint32_t m_nRecordLength = 0;
    int32_t m_nKind = LAD_KIND_NONE;
    plat::Rect m_rect;  ///< logical page coordinates, y up: top above bottom
    int32_t m_nRow = 0;
    int32_t m_nColumn = 0;
    uint32_t m_nElementNumber = 0;
    CLadderDocBase* m_pDocument = nullptr;  ///< not owned
    CRung* m_pRung = nullptr;               ///< not owned
    CRowRung* m_pRowObject = nullptr;       ///< not owned
    uint8_t m_bWorkFlag = 0;                ///< set by the compiler's graph walk
    CDrawObjLad* m_pLeft = nullptr;         ///< neighbour power flows from
    CDrawObjLad* m_pRight = nullptr;
    uint8_t m_bPageFlag = 0;                ///< belongs to the instruction property pages
    std::string m_strNote;
    bool m_bSelected = false;
    CCreateObjectRequest m_createObject;

protected:
    /// The base fields a copy takes: element number, rectangle, kind, record
    /// length, row, column, document, rung and row object.
    void CopyBaseFieldsTo(CDrawObjLad& destination) const;
    [[nodiscard]] int32_t PageWidth() const { return m_pDocument ? m_pDocument->PageWidth() : kLadderPageWidth; }
    [[nodiscard]] int32_t PageHeight() const { return m_pDocument ? m_pDocument->PageHeight() : kLadderPageHeight; }
    /// The rectangle with its sides replaced as the handle controls them.
    [[nodiscard]] plat::Rect RectWithHandleAt(int handle, plat::Point point) const;
    /// Invalidates the element's area through the view, else the document's views.
    void InvalidateArea(CLadderViewBase* view);
};

/// The pseudo-code listing of the current compilation, in mnemonic form.
extern std::string g_strPseudoCodeListing;

/// A compilation while it runs: the outermost one starts the listing afresh,
/// so that the rungs of a screen compile share one listing and nothing of an
/// earlier compilation stays in it.
class CPseudoCodeListingScope {
public:
    CPseudoCodeListingScope();
    ~CPseudoCodeListingScope();
    CPseudoCodeListingScope(const CPseudoCodeListingScope&) = delete;
    CPseudoCodeListingScope& operator=(const CPseudoCodeListingScope&) = delete;
};

/// Empties a list of elements, deleting each.
void DeleteLadderObjects(std::vector<std::unique_ptr<CDrawObjLad>>& list);

/// Routes a tag ID through a running tag replace, else through the
/// application's old-to-new remap list; 0 always stays 0.
void RemapTagId(uint32_t& tagId, bool cannotReplace);

/// Whether count consecutive registers from the tag's address lie inside
/// PLC 1's memory, as its driver says.
bool IsTagWithinPlcLimit(const CTagDialogUtilities& access, uint32_t tagId, uint32_t count);

/// For each tag ID other than 0 whose tag exists, a menu item (4024 + index)
/// with the tag's name followed by "..."; true when one was appended.
bool AppendTagMenuItems(CLadderMenu* menu, const uint32_t* tagIds, int count);

/// "\n<caption>: <name>[ [value]]" for an existing tag, else empty.
[[nodiscard]] std::string FormatOperandTooltipLine(uint32_t tagId, const std::string& caption);
