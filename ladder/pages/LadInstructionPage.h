#pragma once
// What every ladder instruction page shares: the element it edits (never
// owned), its tag controls (refilled when the page becomes active, asked to
// resolve a typed name when it is left, told to the page when an operand's
// tag changed), the caption operation, the tag-or-constant operands, the
// data type and display format combos, and the sheet runner through which
// an element's open operation shows the common property sheet.
//
// Fields a tag control stores go into the live element at once; the element
// restores itself from its backup when the sheet ends without OK.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sheets/CircleSheet.h"
#include "ladder/elements/ElementConventions.h"
#include "tags/ValueTypeUtilities.h"
#include "tags/ui/TagControls.h"

class CCircleSheet;
class wxSizer;
class wxStaticText;
class wxWindow;

/// Width of a data-type choice: its longest names ("UNSIGNED_INT_16", "FLOATING_PT_32") shown whole.
inline constexpr int kDataTypeChoiceWidth = 190;

/// Sets the control's text to the prefix, one blank and "Tag Name", or to
/// "Tag Name" alone for an empty prefix; a missing control is ignored.
void SetTagNameCaption(wxWindow* control, const std::string& prefix);

/// The value caption of a display-format combo selection: index 1 "(In
/// Hex)", index 2 "(In Octal)", otherwise "(In Decimal)".
[[nodiscard]] const char* FormatCaptionOfSelection(int selection);

/// The text of a constant in the data type; the display format is replaced
/// in place by the type's default when the type does not admit it.
[[nodiscard]] std::string FormatLadderConstant(const ValueImage& value, int dataType, int32_t& displayFormat);
/// Parses a constant text; false (image unchanged) for an empty, invalid or
/// out-of-range text. The format is normalised as above.
bool ParseLadderConstant(const std::string& text, int dataType, int32_t& displayFormat, ValueImage& value);

/// Shows a page message through the application message box.
void LadderPageMessage(const std::string& text, uint32_t icon);

/// Whether a screen object of the kind can be attached to a tag of the data
/// type; shows why not and answers false when it cannot.
bool ObjectKindAcceptsDataType(int dataType, int objectKind);

class CLadInstructionPage : public CCircleSheetPage {
public:
    CLadInstructionPage(wxWindow* book, int dialogId, std::string title);
    ~CLadInstructionPage() override;

    /// Set by the element's open operation before the sheet runs.
    virtual void SetRequest(const CLadderSheetRequest& request);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool ShowElementHelp() override;

    /// The tag of an operand, as the "Create Object" page names it by index.
    [[nodiscard]] virtual uint32_t GetOperandTagId(int operandIndex) const { return 0; }
    /// Whether the page accepts a screen object of the kind for the operand;
    /// shows why not.
    virtual bool AcceptCreateObject(int operandIndex, int objectKind) { return true; }

    CDrawObjLad* m_pElement = nullptr;
    CLadderViewBase* m_pView = nullptr;
    uint8_t m_bInitialized = 0;

protected:
    /// The page's fill steps, run once by OnInitDialog before the flag is set.
    virtual void InitPage() {}
    /// A tag control reported that the operand at the index got another tag.
    virtual void OnTagChanged(CTagControl& control, int index) {}

    /// A new tag control of the page, bound to the sheet's working tag list.
    CTagControl& AddTagControl(int count);
    [[nodiscard]] const std::vector<std::unique_ptr<CTagControl>>& TagControls() const { return m_tagControls; }

    // Controls, laid out top to bottom in the page's sizer.
    wxSizer& PageSizer() { return *m_pSizer; }
    wxStaticText* AddText(wxSizer& sizer, int id, const std::string& text);
    CTagComboBox* AddTagCombo(wxSizer& sizer, int id, int width = 200);

    // Data type and display format combos.
    void FillDataTypeChoice(int comboId, int dataType, int operandKind);
    [[nodiscard]] int GetDataTypeChoice(int comboId) const;
    void FillFormatChoice(int comboId, uint32_t displayFormat, int dataType);
    [[nodiscard]] uint32_t GetFormatChoice(int comboId, int dataType) const;

    /// Focuses a control (its page made active first).
    void FocusItem(int id) const;
    /// The text of a tag combo.
    [[nodiscard]] std::string ComboText(int id) const;

private:
    std::vector<std::unique_ptr<CTagControl>> m_tagControls;
    wxSizer* m_pSizer = nullptr;
};

/// Opens the common property sheet of an element's request; true on OK.
/// Registered as the elements' sheet service by RegisterLadderPages.
bool RunLadderPropertySheet(CLadderSheetRequest& request);

/// In place of the modal loop (tests): drives the built sheet and returns
/// the result it ended with. Returns the previous driver.
using CLadderSheetDriver = std::function<int(CCircleSheet& sheet)>;
CLadderSheetDriver SetLadderSheetDriver(CLadderSheetDriver driver);

/// Registers every page of this folder with the common property sheet and
/// the sheet service with the ladder elements (keeping their other services).
void RegisterLadderPages();

/// The tag combos of a tag control as the member-tag creation sees them.
class CLadTagComboSet : public CTagComboSet {
public:
    explicit CLadTagComboSet(CTagControl& control) : m_control(control) {}
    [[nodiscard]] bool HasCombo(int comboIndex) const override;
    [[nodiscard]] int GetSelection(int comboIndex) const override;
    [[nodiscard]] int GetItemCount(int comboIndex) const override;
    [[nodiscard]] std::string GetItemText(int comboIndex, int item) const override;
    [[nodiscard]] CTagList* GetItemTag(int comboIndex, int item) const override;
    [[nodiscard]] std::string GetEditText(int comboIndex) const override;
    [[nodiscard]] std::string GetCaption(int comboIndex) const override;
    void SetFocus(int comboIndex) override;
    void RefillAll() override { m_control.FillAllTagCombos(); }

private:
    [[nodiscard]] wxWindow* Combo(int comboIndex) const;
    CTagControl& m_control;
};

/// Greys rows of a report list: rows whose flag is set draw on RGB 192, 192, 192.
void SetListRowGrey(wxWindow* list, long row, bool grey);

/// One operand row of six grid cells: the label, "Tag Name" (id firstId),
/// the tag combo (firstId + 2), "Constant" (firstId + 1), the constant edit
/// (firstId + 3) and its number-base caption (firstId + 4).
void AddTagOrConstantRow(wxWindow* page, wxSizer* grid, const std::string& label, int firstId);

/// Selects the data type's entry of a data type combo; false when it has none.
bool SelectDataTypeChoice(wxWindow* combo, int dataType);

/// A report list control as the member-tag creation fills it.
class CLadMemberListView : public CMemberTagListView {
public:
    explicit CLadMemberListView(wxWindow* list) : m_pList(list) {}
    void DeleteAllItems() override;
    [[nodiscard]] int GetColumnCount() const override;
    void SetGridLines() override {}
    void AddColumn(const std::string& caption, int width) override;
    void AddRow(const std::string& name, const std::string& address) override;
    void AutoSizeColumns() override;

private:
    wxWindow* m_pList;
};
