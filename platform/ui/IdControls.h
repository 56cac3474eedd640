#pragma once
// Controls found by the numeric ids the system's dialogs and pages give
// them. The free functions work over any window; IdControls<Base> adds them
// as members with the names the dialog code is written against, so dialogs
// (IdDialog) and property pages (IdPage) share one implementation.

#include <string>
#include <string_view>

#include <wx/window.h>

class wxListBox;

namespace plat::ui {

/// Check states of CheckItem / IsItemChecked (three-state check boxes use 2).
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

/// The descendant window with this id, or null. Child top-level windows
/// (other dialogs) are not searched, nor is the parent itself.
[[nodiscard]] wxWindow* FindItem(const wxWindow& parent, int id);

/// Text of a control: the value of a text entry or spin control, the
/// selected string of a choice, else the label. Empty when there is no such control.
[[nodiscard]] std::string GetItemText(const wxWindow& parent, int id);
/// Sets the text the same way (a choice selects the matching string).
/// False when there is no such control.
bool SetItemText(const wxWindow& parent, int id, std::string_view text);

/// Reads a decimal number the way the system's dialogs do: blanks around it
/// are ignored, an optional sign (only when isSigned), then digits only.
/// Gives 0 and ok = false for anything else or a value outside 32 bits. An
/// unsigned value above INT32_MAX comes back with the same bits.
[[nodiscard]] int ParseItemInt(std::string_view text, bool isSigned, bool* ok = nullptr);
/// ParseItemInt of the control's text; ok is false as well when there is no such control.
[[nodiscard]] int GetItemInt(const wxWindow& parent, int id, bool* ok = nullptr, bool isSigned = true);
/// Sets the control's text to the decimal value (as unsigned when !isSigned).
bool SetItemInt(const wxWindow& parent, int id, int value, bool isSigned = true);

/// Check boxes (two or three state), radio buttons and toggle buttons.
bool CheckItem(const wxWindow& parent, int id, int state);
/// BST_UNCHECKED also when there is no such button.
[[nodiscard]] int IsItemChecked(const wxWindow& parent, int id);
/// Checks the radio button checkId and unchecks the other ones of the id range.
void CheckRadioItem(const wxWindow& parent, int firstId, int lastId, int checkId);
/// The checked radio button of the id range, or 0 when none is.
[[nodiscard]] int GetCheckedRadioItem(const wxWindow& parent, int firstId, int lastId);

bool EnableItem(const wxWindow& parent, int id, bool enable);
bool ShowItem(const wxWindow& parent, int id, bool show);

/// Selection of a combo box, choice, list box or radio box: index or -1.
[[nodiscard]] int GetItemSel(const wxWindow& parent, int id);
/// Selects an index (-1 clears); false when the control or index is not there.
bool SetItemSel(const wxWindow& parent, int id, int index);
/// Selects the string (ignoring case); its index, or -1 when not found.
int SelectItemString(const wxWindow& parent, int id, std::string_view text);
/// Number of entries of such a control, 0 when there is none.
[[nodiscard]] int GetItemCount(const wxWindow& parent, int id);

/// The list box shows a horizontal scroll bar whenever a line is wider than
/// the box, not only while the pointer moves over it.
void ShowListBoxHorizontalScrollBar(wxListBox& list);
/// The bar is there for the user to see and take.
[[nodiscard]] bool ListBoxShowsHorizontalScrollBar(const wxListBox& list);
/// The width the list box's lines can be scrolled over (the box's own width
/// when nothing is wider).
[[nodiscard]] int GetListBoxScrollWidth(const wxListBox& list);

/// The id helpers as members of a window class.
template <class Base>
class IdControls : public Base {
public:
    using Base::Base;

    [[nodiscard]] wxWindow* GetDlgItem(int id) const { return FindItem(*this, id); }
    /// The control of this id when it is a T, else null.
    template <class T>
    [[nodiscard]] T* FindCtrl(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }

    [[nodiscard]] std::string GetDlgItemText(int id) const { return GetItemText(*this, id); }
    bool SetDlgItemText(int id, std::string_view text) const { return SetItemText(*this, id, text); }
    [[nodiscard]] int GetDlgItemInt(int id, bool* ok = nullptr, bool isSigned = true) const
    {
        return GetItemInt(*this, id, ok, isSigned);
    }
    bool SetDlgItemInt(int id, int value, bool isSigned = true) const { return SetItemInt(*this, id, value, isSigned); }

    bool CheckDlgButton(int id, int state) const { return CheckItem(*this, id, state); }
    [[nodiscard]] int IsDlgButtonChecked(int id) const { return IsItemChecked(*this, id); }
    void CheckRadioButton(int firstId, int lastId, int checkId) const
    {
        CheckRadioItem(*this, firstId, lastId, checkId);
    }
    [[nodiscard]] int GetCheckedRadioButton(int firstId, int lastId) const
    {
        return GetCheckedRadioItem(*this, firstId, lastId);
    }

    bool EnableDlgItem(int id, bool enable = true) const { return EnableItem(*this, id, enable); }
    bool ShowDlgItem(int id, bool show = true) const { return ShowItem(*this, id, show); }

    [[nodiscard]] int GetDlgItemSel(int id) const { return GetItemSel(*this, id); }
    bool SetDlgItemSel(int id, int index) const { return SetItemSel(*this, id, index); }
    int SelectDlgItemString(int id, std::string_view text) const { return SelectItemString(*this, id, text); }
    [[nodiscard]] int GetDlgItemCount(int id) const { return GetItemCount(*this, id); }
};

}  // namespace plat::ui
