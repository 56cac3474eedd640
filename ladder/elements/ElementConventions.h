#pragma once
// What every instruction element shares beyond the element base: the
// services the elements ask of the editor above them, the property-sheet
// request, the shared constant encoder of the rung image, the operand type
// byte, the fixed-order field helpers of stored and PLC records, the compile
// error of an element's own rule, and the cell symbols of the one-cell
// outputs.
//
// Rung-image record frame (every multi-byte value high byte first):
//   0       length of the whole record (at most 255)
//   1       opcode
//   2 ...   parameters: sub-operation, operand type bytes, placeholders, constants
//   then    row byte, column byte
//   then    2-byte tag IDs of the tag operands, zero padding
// Stored class parts follow the 23-byte base record, low byte first.
//
// DecodeFromPlc receives the record from the byte its class names (the
// opcode, the length byte or a parameter byte) to the record's end as its
// length byte gives it; a span too short for the fields is refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ladder/model/DrawObjLad.h"
#include "platform/gfx/Color.h"
#include "tags/ValueTypeUtilities.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat

/// What an element asks the common property sheet to show.
struct CLadderSheetRequest {
    int32_t sheetKind = 0;
    std::string caption;                ///< "<display name> Instruction"
    CDrawObjLad* element = nullptr;     ///< edited in place by the pages
    CLadderViewBase* view = nullptr;
    uint32_t* tagId = nullptr;          ///< contacts and coils: the copy the page edits
};

/// The editor's answers to the elements; registered at start-up. Until then
/// the neutral answers hold: no sheet opens, no subroutine exists, no screen
/// is being compiled, the PLC restricts nothing.
struct CLadderElementServices {
    /// Runs the common property sheet modally; true when it ended with OK.
    std::function<bool(CLadderSheetRequest& request)> runPropertySheet;
    /// Invalidates the whole view window, background erased.
    std::function<void(CLadderViewBase* view)> invalidateView;
    /// The ladder logic manager's subroutine name of a number.
    std::function<std::string(uint32_t number)> getSubroutineName;
    /// Whether the number stands in the manager's list of subroutines.
    std::function<bool(uint32_t number)> isSubroutineNumber;
    /// The number of the first rung of the screen being compiled whose label
    /// equals the text ignoring case (0 when none); nothing outside a compilation.
    std::function<std::optional<int32_t>(const std::string& label)> getRungNumberOfLabel;
    /// The selected PLC device code letter; 0 when none is selected.
    std::function<char()> getPlcDeviceCode;
    /// The display name of a screen-object kind.
    std::function<std::string(int objectKind)> getObjectTypeName;
};

/// Replaces the registered services; returns the previous ones.
CLadderElementServices SetLadderElementServices(CLadderElementServices services);
[[nodiscard]] const CLadderElementServices& LadderElementServices();

/// The display name of a screen-object kind: the registered answer, else the
/// names the instruction pages offer ("Buttons", "Numeric Entry", ...).
[[nodiscard]] std::string GetObjectTypeName(int objectKind);

/// Opens the element's sheet. With a backup the element is restored when the
/// sheet ends any other way than OK. On OK the view is invalidated; returns
/// whether the sheet ended with OK.
bool OpenElementSheet(CDrawObjLad& element, int32_t sheetKind, const std::string& caption, CLadderViewBase* view,
                      bool withBackup, uint32_t* tagId = nullptr);

// ---- rung-image fields --------------------------------------------------------------

/// Inserts the constant's four bytes at the position, most significant first;
/// a negative SIGNED_INT_16 is sign-extended. Advances the position by 4.
void EncodeConstantForPlc(LadderCode& code, int dataType, size_t& insertPosition, const ValueImage& image);
/// The value image of a 4-byte constant field (the encoder's inverse).
[[nodiscard]] ValueImage DecodeConstantFromPlc(std::span<const uint8_t> field, int dataType);
/// Low nibble: the data type's PLC code; high nibble: the display format's.
[[nodiscard]] uint8_t OperandTypeByte(int dataType, int displayFormat);
/// Appends the low 16 bits, high byte first.
void AppendWordHighFirst(LadderCode& code, uint32_t value);
[[nodiscard]] uint16_t WordHighFirst(std::span<const uint8_t> bytes, size_t offset);
/// The text of a timer time base code ("0.001s" to "1.0s"); empty for another code.
[[nodiscard]] const char* TimeBaseText(int code);
/// Largest record the length byte can carry.
inline constexpr size_t kMaxPlcRecordLength = 255;

// ---- stored fields ------------------------------------------------------------------

/// The low 16 bits, low byte first.
[[nodiscard]] bool WriteStoredWord(plat::ByteStream& file, uint32_t value);
[[nodiscard]] bool ReadStoredWord(plat::ByteStream& file, uint32_t& value);

// ---- tag operands -------------------------------------------------------------------

/// The project tag with the ID; null for ID 0 or a missing tag.
[[nodiscard]] const CTagList* FindProjectTag(uint32_t tagId);
/// The debug text of a one-operand element: the tag's name (empty for a
/// missing tag), or the given text for ID 0.
[[nodiscard]] std::string OperandDebugText(uint32_t tagId, const std::string& noTagText);
/// Command id of the operand menu item of the one-operand elements.
inline constexpr uint32_t ID_LADDER_OPERAND_MENU_1 = 454;
/// The one menu item (command 454) of a one-operand element whose tag exists.
bool AppendOperandMenuItem(CLadderMenu* menu, uint32_t tagId);
/// Counts a use of the operand's tag in the project list (ID 0: nothing).
void AddOperandTagUsage(uint32_t& tagId, int operandKind);
void ReleaseOperandTagUsage(uint32_t tagId);
void ResolveOperandTagUsage(uint32_t& tagId, int operandKind);

// ---- element rules ------------------------------------------------------------------

/// Files a compile error of the element's own rule: the message is built with
/// the counter's value as the error number, then the counter advances.
/// Returns false, so that Verify can return it.
bool AddElementRuleError(const CDrawObjLad& element, int& errorCounter, CCompileErrorList& errors,
                         const std::function<std::string(int errorNumber)>& message);

/// The element rule error in its usual words: "Rung %d: Error %d : In
/// element %s present at row: %d and column: %c.  " and the detail.
bool AddElementDetailError(const CDrawObjLad& element, int& errorCounter, CCompileErrorList& errors,
                           const std::string& detail);

/// Row and column of a decoded record: the row plus the decoder's row offset,
/// and the rectangle on the grid there.
void PlaceDecodedElement(CDrawObjLad& element, int32_t row, int32_t column, int32_t rowOffset);

// ---- one-cell symbols ---------------------------------------------------------------

/// The geometry of a one-cell symbol: thirds of the cell and its middle.
struct CCellSymbolGeometry {
    explicit CCellSymbolGeometry(const plat::Rect& rect);
    int L, T, R, B, W, H, A, C, M, Y1, Y2;
};

/// The cell erased in its fill colour, the rung line through it and, for a
/// coil, the two arcs, drawn with a one-unit pen in the symbol colour.
void DrawCellSymbolBase(plat::Canvas& dc, const CCellSymbolGeometry& g, plat::Color symbol, plat::Color fill,
                        bool coil);
/// An operand that is a tag or a constant beside the box: a tag's operand
/// block, or "-caption" inside the box with "CONST" and the value (10
/// characters at most, two decimals for F32) on that side.
void DrawTagOrConstantOperand(const CDrawObjLad& element, plat::Canvas& dc, int s1, int s2, bool isTag,
                              uint32_t tagId, const ValueImage& constant, int dataType, int displayFormat,
                              const std::string& caption, int side, int firstLine);
/// A text in the band between two heights of the cell (the lower one inside the band).
void DrawCellText(plat::Canvas& dc, const CCellSymbolGeometry& g, int32_t mode, const std::string& text,
                  int bandTop, int bandBottom, int hAlign);
