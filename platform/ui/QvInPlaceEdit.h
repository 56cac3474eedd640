#pragma once
// Editing one cell of a list at a time. CEditListCtrl edits one fixed column
// with an edit box; CQvListCtrl lets the derived list choose per cell whether
// and how it is edited (edit box, drop-down list, IP address) and validate
// the text. The editors are small windows over the cell (control id 9000)
// that report back to the list: Enter commits, Escape cancels, and focus
// moving to another window than the list cancels too.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/textctrl.h>

#include "platform/ui/QvListCtrls.h"

namespace plat::ui {

/// Sent to a list's parent after a cell took a new text: GetInt() the row,
/// GetExtraLong() the column. The system's message number for it is below.
wxDECLARE_EVENT(EVT_QV_LIST_CELL_CHANGED, wxCommandEvent);
inline constexpr int kListCellChangedMessage = 37768;  // WM_APP + 5000

/// The part every in-place editor shares: where it edits and how it ends.
class CInPlaceCtrlHelper {
public:
    /// The program-wide text of the last committed edit (the application
    /// gives its own); every helper empties it when made and when gone.
    static void SetProgramEditText(std::string* text);
    [[nodiscard]] static std::string& ProgramEditText();

    /// owner: the list (the editor window itself lies in its rows window) or
    /// another parent window.
    CInPlaceCtrlHelper(wxWindow* self, wxWindow* owner);
    /// The window an editor for owner is made in, and a rectangle of the
    /// owner's client area in that window's coordinates.
    [[nodiscard]] static wxWindow* EditorParentOf(wxWindow* owner);
    [[nodiscard]] static wxRect EditorRectIn(wxWindow* owner, const wxRect& rect);
    virtual ~CInPlaceCtrlHelper();

    /// Ends the edit once: the list (or, for another parent, the command id)
    /// hears of it; a list that rejects the text gets the editor back.
    void EndEdit(bool cancelled);
    [[nodiscard]] bool IsCancelled() const { return m_bCancelled; }

    long m_nRow = -1;
    int m_nColumn = -1;
    int m_nCommandId = -1;
    bool m_bCancelled = false;

protected:
    /// Takes the owner's font and the focus; Enter and Escape end the edit.
    void InitEditor();
    /// InitEditor for an edit box, which shows the text all selected.
    void StartTextEditor(wxTextCtrl& editor, const std::string& text);
    /// Enter, Escape and Delete; true when handled.
    bool HandleEditorKey(int keyCode);
    void OnEditorKillFocus(wxFocusEvent& event);
    [[nodiscard]] virtual std::string EditorText() const = 0;
    /// Whether a loss of focus to that window cancels the edit.
    [[nodiscard]] virtual bool FocusLossCancels(const wxWindow* gainer) const;
    /// Whether a loss of focus to that window (null: none of ours, such as
    /// an open drop-down) ends the edit at all.
    [[nodiscard]] virtual bool FocusLossEnds(const wxWindow* gainer) const { (void)gainer; return true; }
    void GiveFocusToParent();

    wxWindow* m_pSelf;
    wxWindow* m_pOwner;
    bool m_bEnding = false;
    bool m_bClosed = false;
};

/// Edit options of CQvListCtrl and CInPlaceEdit.
enum : uint32_t {
    kEditDigitsOnly = 1,
    kEditLeadingMinus = 2,
    kEditUpperCase = 4,
};

class CInPlaceEdit : public wxTextCtrl, public CInPlaceCtrlHelper {
public:
    /// style: the wx text style (alignment); options: the edit options.
    CInPlaceEdit(long style, const wxRect& rect, wxWindow* list, const std::string& text, uint32_t options = 0,
                 int maxLength = 0);

    bool m_bAllowLeadingMinus = false;

private:
    std::string EditorText() const override;
    void OnChar(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);

    uint32_t m_nOptions = 0;
};

class CInPlaceCombo : public wxChoice, public CInPlaceCtrlHelper {
public:
    CInPlaceCombo(long style, const wxRect& rect, wxWindow* list, const std::vector<std::string>& choices,
                  const std::string& currentText);

private:
    std::string EditorText() const override;
    bool FocusLossEnds(const wxWindow* gainer) const override { return gainer != nullptr; }
};

class CInPlaceIPAddress : public wxTextCtrl, public CInPlaceCtrlHelper {
public:
    CInPlaceIPAddress(long style, const wxRect& rect, wxWindow* list, const std::string& text);

private:
    std::string EditorText() const override;
    bool FocusLossCancels(const wxWindow*) const override { return false; }
    void OnChar(wxKeyEvent& event);
};

/// A list whose one editable column (255: any) is edited with an edit box.
class CEditListCtrl : public CSortListCtrl {
public:
    CEditListCtrl();

    /// A double-click at a point of the rows window, after the default
    /// handling: edits the cell of the focused row, else focuses the row.
    void OnCellDoubleClick(const wxPoint& point);
    /// The derived list applies a new text; true lets the cell show it.
    virtual bool ApplyCellText(long row, int column, const std::string& text) = 0;

    /// Opens the edit box over a cell; null when the cell cannot be edited.
    CInPlaceEdit* EditSubItem(long row, int column);
    /// The row under a point of the rows window, and its column; -1 none.
    long HitTestEx(const wxPoint& point, int& column) const;

    uint8_t m_nEditableColumn = 255;

protected:
    bool OnEndInPlaceEdit(long row, int column, const std::string* text) override;
    void OnListCreated() override;

private:
    void OnDoubleClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

/// A list whose derived class decides per cell how it is edited.
class CQvListCtrl : public CSortListCtrl {
public:
    /// Edit kinds.
    enum : uint8_t { kEditNone = 0, kEditBox = 1, kEditDropDown = 2, kEditIpAddress = 3 };

    CQvListCtrl();

    /// A double-click at a point of the rows window, after the default handling.
    void OnCellDoubleClick(const wxPoint& point);
    /// The edit kind of a cell; with column -1 (from the keyboard) it picks
    /// the column. May set the edit options, maximum length and choices.
    virtual uint8_t GetCellEditKind(long row, int& column) = 0;
    virtual bool ValidateCellText(long row, int column, const std::string& text) = 0;
    virtual void OnCellTextChanged(long row, int column, const std::string& text);

    /// Opens the editor of the current edit kind; null when there is none.
    wxWindow* EditSubItem(long row, int column);
    /// F2: the column chosen by GetCellEditKind, edit boxes only.
    bool EditCellByKey(long row);
    long HitTestEx(const wxPoint& point, int& column) const;
    void ResetEditState();

    uint32_t m_nEditOptions = 0;
    int32_t m_nMaxTextLength = 0;
    std::vector<std::string> m_arrChoices;
    uint8_t m_nEditKind = kEditNone;

protected:
    bool OnEndInPlaceEdit(long row, int column, const std::string* text) override;
    void OnListCreated() override;

private:
    void OnDoubleClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnScrollCancels(wxEvent& event);
};

}  // namespace plat::ui
