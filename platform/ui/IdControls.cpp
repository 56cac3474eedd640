/*
 * Finds the controls of a dialog or page by numeric id and reads or writes them by what kind of
 * control they turn out to be. Each function starts with FindItem's recursive search and then
 * tries dynamic_casts in a fixed order, so the first type that matches decides. Text functions go
 * through the spin value, entry text, choice selection or label; the integer functions format or
 * parse that text; the check functions translate between wx check states and the BST_ values; the
 * selection functions accept any wx item container. The last three reach into the GTK widgets
 * behind a wxListBox.
 */
#include "platform/ui/IdControls.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include "platform/ui/WxString.h"

namespace plat::ui {
namespace {

// Depth-first in child order, so the first match wins when an id appears more than once; a
// top-level child and everything under it are skipped.
wxWindow* FindIn(const wxWindow& parent, int id)
{
    for (wxWindow* child : parent.GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (child->GetId() == id)
            return child;
        if (wxWindow* found = FindIn(*child, id))
            return found;
    }
    return nullptr;
}

// Only space and tab count as blanks; other whitespace makes the number invalid.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

wxWindow* FindItem(const wxWindow& parent, int id)
{
    return FindIn(parent, id);
}

std::string GetItemText(const wxWindow& parent, int id)
{
    wxWindow* item = FindItem(parent, id);
    if (item == nullptr)
        return {};
    // Tried before the text-entry case so a spin control yields its numeric value.
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(item))
        return std::to_string(spin->GetValue());
    if (auto* entry = dynamic_cast<wxTextEntry*>(item))
        return FromWx(entry->GetValue());
    // A choice with no selection gives an empty string.
    if (auto* choice = dynamic_cast<wxChoice*>(item))
        return FromWx(choice->GetStringSelection());
    return FromWx(item->GetLabel());
}

bool SetItemText(const wxWindow& parent, int id, std::string_view text)
{
    wxWindow* item = FindItem(parent, id);
    if (item == nullptr)
        return false;
    // The same cast order as GetItemText, so text written here reads back through the same path.
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(item))
        spin->SetValue(ToWx(text));
    else if (auto* entry = dynamic_cast<wxTextEntry*>(item))
        entry->SetValue(ToWx(text));
    else if (auto* choice = dynamic_cast<wxChoice*>(item))
        choice->SetStringSelection(ToWx(text));
    else
        item->SetLabel(ToWx(text));
    return true;
}

int ParseItemInt(std::string_view text, bool isSigned, bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    // Blanks are trimmed only around the whole text: "- 5" fails because a blank follows the sign.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // One sign at most is removed here; std::from_chars for an unsigned type rejects any further
    // sign, so "--5" fails.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-' && !isSigned)
            return 0;
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Empty digits ("+" alone), trailing characters and values too large for 64 bits all give 0
    // with ok false.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;

    int value = 0;
    if (isSigned) {
        // The negative limit is 2^31, so "-2147483648" is accepted while "2147483648" is not.
        const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()};
        if (magnitude > limit)
            return 0;
        // Negated in 64 bits so a magnitude of 2^31 does not overflow before the cast down to int.
        value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    } else {
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return 0;
        // "4294967295" read as unsigned comes back as -1, the same 32 bits.
        value = static_cast<int>(static_cast<uint32_t>(magnitude));
    }
    if (ok != nullptr)
        *ok = true;
    return value;
}

int GetItemInt(const wxWindow& parent, int id, bool* ok, bool isSigned)
{
    // Checked separately so a missing control sets ok to false even though GetItemText would
    // return an empty string for it.
    if (FindItem(parent, id) == nullptr) {
        if (ok != nullptr)
            *ok = false;
        return 0;
    }
    return ParseItemInt(GetItemText(parent, id), isSigned, ok);
}

bool SetItemInt(const wxWindow& parent, int id, int value, bool isSigned)
{
    // The unsigned form mirrors ParseItemInt: -1 is written as "4294967295".
    const std::string text = isSigned ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value));
    return SetItemText(parent, id, text);
}

bool CheckItem(const wxWindow& parent, int id, int state)
{
    wxWindow* item = FindItem(parent, id);
    // A missing id gives a null item, which no cast matches, so the call returns false.
    if (auto* box = dynamic_cast<wxCheckBox*>(item)) {
        // Any state other than BST_UNCHECKED and BST_INDETERMINATE counts as checked; a two-state
        // box also takes BST_INDETERMINATE as checked.
        if (box->Is3State())
            box->Set3StateValue(state == BST_INDETERMINATE ? wxCHK_UNDETERMINED
                                : state == BST_UNCHECKED   ? wxCHK_UNCHECKED
                                                           : wxCHK_CHECKED);
        else
            box->SetValue(state != BST_UNCHECKED);
        return true;
    }
    if (auto* radio = dynamic_cast<wxRadioButton*>(item)) {
        radio->SetValue(state != BST_UNCHECKED);
        return true;
    }
    if (auto* toggle = dynamic_cast<wxToggleButton*>(item)) {
        toggle->SetValue(state != BST_UNCHECKED);
        return true;
    }
    return false;
}

int IsItemChecked(const wxWindow& parent, int id)
{
    wxWindow* item = FindItem(parent, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(item)) {
        switch (box->Get3StateValue()) {
        case wxCHK_UNCHECKED:
            return BST_UNCHECKED;
        case wxCHK_CHECKED:
            return BST_CHECKED;
        case wxCHK_UNDETERMINED:
            return BST_INDETERMINATE;
        }
        // Reached only by a value outside wx's three check states.
        return BST_UNCHECKED;
    }
    if (auto* radio = dynamic_cast<wxRadioButton*>(item))
        return radio->GetValue() ? BST_CHECKED : BST_UNCHECKED;
    if (auto* toggle = dynamic_cast<wxToggleButton*>(item))
        return toggle->GetValue() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void CheckRadioItem(const wxWindow& parent, int firstId, int lastId, int checkId)
{
    // Check the new one first: GTK cannot uncheck the last checked button of a group.
    CheckItem(parent, checkId, BST_CHECKED);
    // The range is inclusive, and ids in it with no button are passed over, since CheckItem just
    // returns false for them.
    for (int id = firstId; id <= lastId; ++id)
        if (id != checkId)
            CheckItem(parent, id, BST_UNCHECKED);
}

int GetCheckedRadioItem(const wxWindow& parent, int firstId, int lastId)
{
    // The first checked id in ascending order wins.
    for (int id = firstId; id <= lastId; ++id)
        if (IsItemChecked(parent, id) == BST_CHECKED)
            return id;
    return 0;
}

bool EnableItem(const wxWindow& parent, int id, bool enable)
{
    wxWindow* item = FindItem(parent, id);
    if (item == nullptr)
        return false;
    item->Enable(enable);
    return true;
}

bool ShowItem(const wxWindow& parent, int id, bool show)
{
    wxWindow* item = FindItem(parent, id);
    if (item == nullptr)
        return false;
    item->Show(show);
    return true;
}

int GetItemSel(const wxWindow& parent, int id)
{
    // Any wx item container matches, and a missing id also gives -1 because the cast of null is
    // null.
    auto* items = dynamic_cast<wxItemContainerImmutable*>(FindItem(parent, id));
    return items == nullptr ? -1 : items->GetSelection();
}

bool SetItemSel(const wxWindow& parent, int id, int index)
{
    auto* items = dynamic_cast<wxItemContainerImmutable*>(FindItem(parent, id));
    // -1 is accepted and passed on; anything else must be an existing index.
    if (items == nullptr || index < -1 || index >= static_cast<int>(items->GetCount()))
        return false;
    items->SetSelection(index);
    return true;
}

int SelectItemString(const wxWindow& parent, int id, std::string_view text)
{
    auto* items = dynamic_cast<wxItemContainerImmutable*>(FindItem(parent, id));
    if (items == nullptr)
        return -1;
    const int index = items->FindString(ToWx(text));
    if (index != wxNOT_FOUND)
        items->SetSelection(index);
    // wxNOT_FOUND is converted explicitly, so the -1 contract does not depend on wx's value for
    // it.
    return index == wxNOT_FOUND ? -1 : index;
}

int GetItemCount(const wxWindow& parent, int id)
{
    auto* items = dynamic_cast<wxItemContainerImmutable*>(FindItem(parent, id));
    return items == nullptr ? 0 : static_cast<int>(items->GetCount());
}

void ShowListBoxHorizontalScrollBar(wxListBox& list)
{
    auto* widget = static_cast<GtkWidget*>(list.GetHandle());
    // Acts only when wx's handle for the list box is a GTK scrolled window.
    if (widget == nullptr || !GTK_IS_SCROLLED_WINDOW(widget))
        return;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget);
    // Overlay bars appear only under a moving pointer: nothing would tell
    // the user that a cut line goes on.
    gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
    GtkPolicyType vertical = GTK_POLICY_AUTOMATIC;
    // The vertical policy is read first so only the horizontal one changes.
    gtk_scrolled_window_get_policy(scrolled, nullptr, &vertical);
    gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, vertical);
}

bool ListBoxShowsHorizontalScrollBar(const wxListBox& list)
{
    auto* widget = static_cast<GtkWidget*>(list.GetHandle());
    if (widget == nullptr || !GTK_IS_SCROLLED_WINDOW(widget))
        return false;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget);
    GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(scrolled);
    // All four must hold: the bar exists, is mapped, has a real height and is not an overlay bar.
    return bar != nullptr && gtk_widget_get_mapped(bar) && gtk_widget_get_allocated_height(bar) > 1 &&
           !gtk_scrolled_window_get_overlay_scrolling(scrolled);
}

int GetListBoxScrollWidth(const wxListBox& list)
{
    if (list.m_treeview == nullptr)
        return 0;
    // The upper bound of the tree view's horizontal adjustment is the full width its lines can be
    // scrolled over.
    GtkAdjustment* adjustment = gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(list.m_treeview));
    return adjustment != nullptr ? static_cast<int>(gtk_adjustment_get_upper(adjustment)) : 0;
}

}  // namespace plat::ui
