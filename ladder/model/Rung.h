#pragma once
// The rung, a band of whole rows across the ladder page (header rows for its
// label and comment, then its element rows), and the row of elements kept in
// column order. Both prepare themselves for compiling (line normalisation,
// neighbour links, junction nodes), check their power-flow network and turn
// it into instruction records with a pseudo-code listing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat
class CDrawLineLad;
class CDrawObjLad;
class CJointNode;
class CLadderDocBase;
class CLadderScreen;
class CLadderViewBase;
class CRowRung;

/// Text modes of the fitted-text primitive; each selects a colour pair.
enum LADDER_TEXT_MODE : int32_t {
    LAD_TEXT_TAG_NAME = 0,
    LAD_TEXT_TAG_ADDRESS = 1,
    LAD_TEXT_VALUE = 2,
    LAD_TEXT_BOX = 3,
    LAD_TEXT_FORCED_ON = 4,
    LAD_TEXT_FORCED_OFF = 5,
};

/// Set when an element of a kind the selected PLC model does not allow was
/// read or cloned; the application clears it before it reads ladder screens.
extern uint8_t g_bRestrictedInstruction;
/// The last restricted-instruction message; its "%s" is left for the screen title.
extern std::string g_strRestrictedInstructionMessage;

/// The element factory and the PLC model's restriction check live with the
/// instruction elements, which build on this library; they install
/// themselves here. Without a factory only lines (kind 42) are created.
using LadderElementCreator = std::unique_ptr<CDrawObjLad> (*)(int32_t kind);
using LadderRestrictionCheck = bool (*)(int32_t kind, int32_t command);
void SetLadderElementCreator(LadderElementCreator creator);
void SetLadderRestrictionCheck(LadderRestrictionCheck check);
[[nodiscard]] std::unique_ptr<CDrawObjLad> CreateLadderElementOfKind(int32_t kind);
[[nodiscard]] bool IsLadderKindRestricted(int32_t kind);

/// Number of temporaries 2..11 a rung hands out before it reuses finished ones.
inline constexpr int32_t kRungTempPoolSize = 10;

class CRung {
public:
    CRung();
    /// A rung with last - first + 1 empty rows numbered from 1.
    CRung(int32_t firstRow, int32_t lastRow, int32_t rungNumber, int32_t top, CLadderDocBase* document);
    virtual ~CRung();
    CRung(const CRung&) = delete;
    CRung& operator=(const CRung&) = delete;

    /// A copy of everything but the pasted flag and the compile state; with
    /// a destination that one is filled. Returns misplaced for the screen
    /// kind are dropped.
    [[nodiscard]] virtual std::unique_ptr<CRung> Clone(int32_t screenKind) const;
    void CloneInto(CRung& destination, int32_t screenKind) const;

    void Reset();
    bool SetChanged(bool changed)
    {
        m_bChanged = changed;
        return changed;
    }
    [[nodiscard]] bool IsChanged() const { return m_bChanged; }
    void SetHeaderShown(bool shown) { m_nHeaderRowsShown = shown ? m_nHeaderRowCount : 0; }
    /// Top of the first element row: the rung's top below its header rows.
    [[nodiscard]] int32_t GetElementAreaTop() const;
    /// y1 >= y2.
    [[nodiscard]] bool OverlapsY(int32_t y1, int32_t y2) const;
    plat::Rect GetBoundaryRect(plat::Rect& rect, int32_t y) const;
    [[nodiscard]] CRowRung* FindRow(int32_t rowNumber) const;
    /// Places the element at a page row and column. The element moves in
    /// only when the row exists; otherwise it stays with the caller and the
    /// result is null.
    CDrawObjLad* AddElement(std::unique_ptr<CDrawObjLad>& element, int32_t pageRow, int32_t column);
    bool InsertRows(int32_t pageRow, int32_t count);
    /// Refuses (with a message) the only row, a row with elements and a row
    /// another row's element reaches into (unless ignoreNeighbours).
    bool DeleteRow(int32_t pageRow, bool ignoreNeighbours);
    /// Modes 1 and 3 move down (3 also renumbers the rung one higher), all others up.
    bool MoveByRows(int32_t count, int32_t mode, bool withHeader, bool bottomOnly);
    /// Gives the rung its number and the screen's document, clears its
    /// selection and moves it by whole rows so that it starts at the row;
    /// newRung sets the flag of a rung put back or pasted.
    void MoveToRow(int32_t firstRow, int32_t rungNumber, bool newRung, CLadderScreen* screen);
    void AttachElements(CLadderDocBase* document, bool renumber);
    void SetRowOwners();
    void NormalizeLines();
    bool VerifyElements(int& errorCounter, CCompileErrorList& errors);
    bool CheckRows(int& errorCounter, CCompileErrorList& errors);
    /// The elements of a row at a column, and the wide element whose right end touches the excluded one.
    [[nodiscard]] std::vector<CDrawObjLad*> FindElementsAt(int32_t rowNumber, int32_t column,
                                                           const CDrawObjLad* exclude) const;
    int32_t FindLowestUsedRow();
    void DeleteAllRows();
    [[nodiscard]] int32_t PageWidth() const;
    [[nodiscard]] int32_t PageHeight() const;

    // ---- drawing --------------------------------------------------------------------
    /// The grey band and dotted cell grid of a selected rung.
    void DrawGrid(plat::Canvas& dc) const;
    void DrawRowMarker(plat::Canvas& dc, int32_t y, bool showText) const;
    void DrawBottomBoundary(plat::Canvas& dc, CLadderViewBase* view) const;
    /// The bottom boundary, then every row; drawing is the rows' dragging flag.
    void Draw(plat::Canvas& dc, CLadderViewBase* view, bool drawing) const;
    /// The label and comment in the header rows, while they are shown.
    void DrawHeader(plat::Canvas& dc) const;
    void DrawLabelComment(plat::Canvas& dc, const plat::Rect& rect) const;

    // ---- compiling ------------------------------------------------------------------
    /// Prepares the network, runs every check, generates the code and holds
    /// the rung to the PLC's size limit. Meant for a copy made for compiling.
    bool Compile(std::string& pseudoCode, CCompileErrorList& errors);
    /// Replaces every vertical line by a junction node.
    bool BuildJunctionNodes();
    /// Fills the rung's code and appends to the pseudo-code text; false after a reported error.
    bool GeneratePseudoCode(int& errorCounter, std::string& pseudoCode, CCompileErrorList& errors);
    /// Fills the temporary pool with 2..11 and starts it from the first entry.
    void ResetTempPool();
    int32_t AllocateTempAddress();
    bool FindNextStartElement(CDrawObjLad*& element, int& valueState) const;

    // ---- the rung record of the ladder elements file -----------------------------------
    bool WriteRecord(plat::ByteStream& file);
    /// Code that fails the stored-code checks is dropped and the rung marked
    /// for compiling. False when a row cannot be read; the rows read so far stay.
    bool ReadRecord(plat::ByteStream& file, CLadderDocBase* document);

    // ---- rung images -----------------------------------------------------------------
    /// A copy of the code with every operand's tag ID turned into its PLC
    /// address. False, with the message and an empty copy, for a tag that
    /// cannot be resolved, an unknown instruction or a malformed record.
    bool ResolveTagAddresses(std::vector<uint8_t>& resolved, std::string& message) const;
    /// The image the PLC executes. False (after a stop message) when the code
    /// cannot be resolved: such a rung is never sent.
    bool EncodeForPlc(std::vector<uint8_t>& image, std::string* failure = nullptr) const;
    /// Fills this rung from an image read back from a PLC; false (the rung
    /// left without rows) for an image whose lengths run past its end or
    /// whose records name no element.
    bool DecodeFromPlc(std::span<const uint8_t> image, int32_t rungNumber, int32_t rowsAbove);
    /// The records up to the trailer and checksum at the end of the span.
    bool DecodeCode(std::span<const uint8_t> code, int32_t rowsAbove);
    void AddConnectingLines();

    /// Draws one text fitted into a rectangle with a panel font and the
    /// ladder colours of the text mode. hAlign: 0 left, 2 right, else centred;
    /// vAlign: 0 top, 2 bottom, else middle.
    static void DrawFittedText(int32_t mode, plat::Rect rect, const std::string& text, int32_t charSize,
                               plat::Canvas& dc, int32_t hAlign, int32_t vAlign);

    bool m_bChanged = true;
    CLadderDocBase* m_pDocument = nullptr;  ///< not owned
    bool m_bBoundaryShown = true;
    int32_t m_nHeaderRowsShown = 0;  ///< label and comment rows shown above the element rows
    int32_t m_nHeaderRowCount = 0;
    int32_t m_nRungNumber = 0;
    int32_t m_nFirstRow = 0;
    int32_t m_nLastRow = 0;
    int32_t m_nColumnCount = 21;
    int32_t m_nTop = 0;  ///< logical y of the rung's top
    int32_t m_nBottom = 0;
    std::string m_strComment;
    std::string m_strLabel;
    bool m_bSelected = false;
    int32_t m_nLowestUsedY = 0;
    std::vector<uint8_t> m_code;
    std::vector<std::unique_ptr<CRowRung>> m_rows;
    bool m_bPasted = false;
    bool m_bRemapOnWrite = false;
    std::vector<int32_t> m_tempPool;
    int32_t m_nNextPoolIndex = 0;
    std::vector<CJointNode*> m_junctionNodes;  ///< not owned; the rows own them
    /// Junction nodes of a decoded rung that lines replaced in the rows.
    std::vector<std::unique_ptr<CDrawObjLad>> m_decodedJunctions;

private:
    /// Results of the walk's steps: a next element, nothing left, or failure.
    enum class Step { Next, Done, Failed };
    Step ContinueAfterJunction(CJointNode* junction, int& valueState, std::string& pseudoCode,
                               std::vector<CJointNode*>& waitList, CDrawObjLad*& next);
    Step ResumeFromWaitList(std::vector<CJointNode*>& waitList, std::string& pseudoCode, CDrawObjLad*& next);
    bool StoreIntoJunction(CJointNode& junction, std::string& pseudoCode, CCompileErrorList& errors);
    bool RemoveHorizontalLines(std::string& pseudoCode);
    bool CheckShortCircuits(int& errorCounter, CCompileErrorList& errors);
    void ShiftRows(size_t from, int32_t rows);
    [[nodiscard]] CJointNode* FindDecodedJunction(int32_t row, int32_t column) const;
    /// The row of a record's row byte; the last row when it names none.
    [[nodiscard]] CRowRung* RowForRecord(int32_t row) const;
    CDrawObjLad* PlaceDecoded(std::unique_ptr<CDrawObjLad> element, int32_t row, int32_t column, int32_t rowsAbove);
    CJointNode* AddPowerRailJunction(int32_t row, int32_t rowsAbove);
    CDrawLineLad* AddDecodedLine(const plat::Rect& ends, int32_t row, int32_t column);
};

/// Whether code read from a file can be trusted: every record at least 4
/// bytes, a multiple of 4, inside the code, of a known instruction whose
/// operand positions lie inside it.
[[nodiscard]] bool IsStoredCodeSound(std::span<const uint8_t> code);
/// The row end marker of a row record: 3, 0 and '-'.
bool WriteRowEndMarker(plat::ByteStream& file);
/// The 16-bit byte sum that closes a rung image.
[[nodiscard]] uint16_t RungImageChecksum(std::span<const uint8_t> bytes);

class CRowRung {
public:
    CRowRung() = default;
    explicit CRowRung(int32_t rowNumber) : m_nRowNumber(rowNumber) {}
    virtual ~CRowRung();
    CRowRung(const CRowRung&) = delete;
    CRowRung& operator=(const CRowRung&) = delete;

    [[nodiscard]] virtual std::unique_ptr<CRowRung> Clone(int32_t screenKind) const;
    void CloneInto(CRowRung& destination, int32_t screenKind) const;

    /// Appends without ordering and makes this row the owner.
    CDrawObjLad* AddElement(std::unique_ptr<CDrawObjLad> element);
    /// Takes the element over and puts it in column order.
    CDrawObjLad* InsertElement(std::unique_ptr<CDrawObjLad> element, int32_t column);
    /// Takes the element out of the list; the caller gets it (null when it is not here).
    std::unique_ptr<CDrawObjLad> RemoveElement(const CDrawObjLad* element);
    void AttachElements(CLadderDocBase* document, CRung* rung, bool renumber);
    void SetOwner(CLadderDocBase* document, CRung* rung);
    void DeleteElements();
    void NormalizeLines();
    bool VerifyElements(int& errorCounter, CCompileErrorList& errors);
    /// One error per broken connection rule; true when the row broke none.
    bool CheckConnections(int& errorCounter, CCompileErrorList& errors);
    bool BuildJunctionNodes();
    /// Reads element records up to the row end marker; false on an unknown
    /// kind (after a message) or a failed record.
    bool ReadElements(plat::ByteStream& file, CLadderDocBase* document);
    bool WriteElements(plat::ByteStream& file, bool remapTagIds);
    [[nodiscard]] int32_t GetHeight() const;
    /// Without a view every element draws itself; with one, the selection as the view shows it.
    void Draw(plat::Canvas& dc, CLadderViewBase* view, bool dragging) const;
    [[nodiscard]] const std::vector<std::unique_ptr<CDrawObjLad>>& Elements() const { return m_elements; }

    CLadderDocBase* m_pDocument = nullptr;  ///< not owned
    CRung* m_pRung = nullptr;               ///< not owned
    int32_t m_nRowNumber = 0;

private:
    friend class CRung;
    friend void DeleteRowList(std::vector<std::unique_ptr<CRowRung>>& rows);
    std::vector<std::unique_ptr<CDrawObjLad>> m_elements;
};

/// Whether a return stands in a screen that is not a subroutine (kind 3 up).
[[nodiscard]] bool IsMisplacedReturn(int32_t screenKind, const CDrawObjLad& element);
[[nodiscard]] int32_t PlcOpcodeToElementKind(int32_t code);
/// Lines of at most maxChars characters: at line feeds, else at the last blank, else hard.
[[nodiscard]] std::vector<std::string> WrapText(const std::string& text, size_t maxChars);
/// Lines of a comment at the panel font's 105 characters per page width.
[[nodiscard]] int CountCommentLines(const std::string& text);
/// Label and comment rows of a rung with this comment: the label line plus
/// the wrapped "Comment: " lines (two lines when empty), 16 units a line.
[[nodiscard]] int32_t RungHeaderRowsFor(const std::string& comment);
void DeleteRowList(std::vector<std::unique_ptr<CRowRung>>& rows);
