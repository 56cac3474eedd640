/*
 * Implements an expression editor: a rich-text control whose text colour marks tag names, keywords
 * and other text, plus the Define Expression dialog around it. The dialog fills an operator list
 * and a tag list from the caller's tag access and inserts their entries into the editor in colour.
 * The editor filters typed keys and treats a run of tag-coloured characters as one unit when
 * deleting or typing over a selection. On OK, the text and its per-byte colours go to
 * CheckExpressionEditorOk, which returns tokens, an outcome and the write tag. The caller sets
 * m_pTagAccess, the two modes, the ids and m_tokens before running the dialog.
 */
#include "tags/ui/ExpressionDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionEditor.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagUiColours.h"

namespace {

// Drops each '\r' that is directly followed by '\n', so "A\r\nB" becomes "A\nB" for the control,
// while a lone '\r' is kept. GetColouredText turns each '\n' back into "\r\n".
std::string ExpressionLineBreaksToEdit(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

}  // namespace

// ---- the edit control ---------------------------------------------------------------

CExpressionRichEditCtrl::CExpressionRichEditCtrl(wxWindow* parent, int id)
    : wxRichTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(420, 140), wxRE_MULTILINE | wxWANTS_CHARS)
{
    Bind(wxEVT_KEY_DOWN, &CExpressionRichEditCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CExpressionRichEditCtrl::OnChar, this);
}

void CExpressionRichEditCtrl::ResetControl()
{
    // Clears the text and the pending-operator flag and resets the insertion colour, so the
    // control is empty before ShowTokens refills it.
    SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT));
    Clear();
    m_bOperatorPending = 0;
    SetInsertionColour(kExprOtherColour);
}

void CExpressionRichEditCtrl::SetInsertionColour(uint32_t colour)
{
    // Only the text colour goes into the default style, which applies to the next inserted text,
    // whether typed or written.
    wxRichTextAttr attr;
    attr.SetTextColour(TagColourToWx(colour));
    SetDefaultStyle(attr);
}

void CExpressionRichEditCtrl::InsertColoured(const std::string& text, uint32_t colour)
{
    // The colour is set back to "other" afterwards so that later typing is not coloured as a tag
    // or keyword.
    SetInsertionColour(colour);
    WriteText(plat::ui::ToWx(ExpressionLineBreaksToEdit(text)));
    SetInsertionColour(kExprOtherColour);
}

void CExpressionRichEditCtrl::ShowTokens(const CExpressionTokenList& tokens)
{
    // ExpressionToText gives coloured runs, and only the runs are used; each is written at the
    // insertion point in turn.
    std::vector<CExpressionTextRun> runs;
    std::string text;
    ExpressionToText(tokens, &runs, &text);
    for (const CExpressionTextRun& run : runs)
        InsertColoured(run.text, run.colour);
}

bool CExpressionRichEditCtrl::IsTagColourAt(long position) const
{
    // Out-of-range positions, including -1 before the start, count as not tag-coloured, which
    // stops the extension loops at the edges of the text.
    if (position < 0 || position >= GetLastPosition())
        return false;
    wxRichTextAttr attr;
    return const_cast<CExpressionRichEditCtrl*>(this)->GetStyle(position, attr) && attr.HasTextColour() &&
           TagColourFromWx(attr.GetTextColour()) == kExprTagColour;
}

void CExpressionRichEditCtrl::GetColouredText(std::string& text, std::vector<uint32_t>& colours) const
{
    // Produces one colour per byte, so text.size() equals colours.size(). A '\n' becomes "\r\n"
    // with two "other" colours. A character that converts to several bytes repeats its colour for
    // each byte. A character with no text colour counts as "other".
    text.clear();
    colours.clear();
    const wxString value = GetValue();
    for (size_t i = 0; i < value.length(); ++i) {
        wxRichTextAttr attr;
        uint32_t colour = kExprOtherColour;
        if (const_cast<CExpressionRichEditCtrl*>(this)->GetStyle(static_cast<long>(i), attr) && attr.HasTextColour())
            colour = TagColourFromWx(attr.GetTextColour());
        const wxUniChar c = value[i];
        const std::string bytes = c == '\n' ? std::string("\r\n") : plat::ui::FromWx(wxString(c));
        text += bytes;
        colours.insert(colours.end(), bytes.size(), c == '\n' ? kExprOtherColour : colour);
    }
}

void CExpressionRichEditCtrl::ExtendSelectionToTagNames(bool backward)
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from < 0 || to < 0)
        from = to = GetInsertionPoint();
    // With no selection, the character before the caret (Backspace) or at the caret (Delete) is
    // checked. If it is not tag-coloured, the key deletes normally; otherwise that single
    // character becomes the selection.
    if (from == to) {
        const long probe = backward ? from - 1 : from;
        if (!IsTagColourAt(probe))
            return;
        from = to = probe;
        ++to;
    }
    // Each edge grows while the characters on both sides of it are tag-coloured. In "A+TANK1" with
    // the caret at the end, Backspace probes 6; from falls to 2 and to stays at 7, selecting
    // "TANK1". Adjacent tag names with nothing between them form one run.
    while (from > 0 && IsTagColourAt(from) && IsTagColourAt(from - 1))
        --from;
    while (to < GetLastPosition() && IsTagColourAt(to - 1) && IsTagColourAt(to))
        ++to;
    SetSelection(from, to);
}

bool CExpressionRichEditCtrl::IsAllowedChar(int code) const
{
    // '?' passes only when m_bAccumulatorAllowed is set. Otherwise only hex digits in either case,
    // the listed symbols and code 136 pass, so letters beyond A–F cannot be typed.
    if (code == '?')
        return m_bAccumulatorAllowed != 0;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'F') || (code >= 'a' && code <= 'f'))
        return true;
    static const std::string symbols = " !$%&()*+-./<=>^~|#";
    return symbols.find(static_cast<char>(code)) != std::string::npos || code == 136;
}

void CExpressionRichEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Returning without Skip stops the control's own paste and undo from running on these keys.
    if (event.ControlDown() && (key == 'V' || key == 'Z'))
        return;  // no paste and no undo from the keyboard
    // The selection is widened before the event is passed on, so the default deletion removes
    // whole tag names.
    if (key == WXK_BACK || key == WXK_DELETE)
        ExtendSelectionToTagNames(key == WXK_BACK);
    event.Skip();
}

void CExpressionRichEditCtrl::OnChar(wxKeyEvent& event)
{
    // Uses the Unicode key when there is one and falls back to the key code otherwise.
    const int code = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
    if (code == WXK_RETURN || code == '\n') {
        if (event.ControlDown())
            event.Skip();  // Ctrl+Enter starts a new line; Enter alone does nothing
        return;
    }
    // Keys with no character, the editing keys and control codes pass through unchanged. Codes 22
    // and 26 are excluded here, reach IsAllowedChar, are refused there and so are dropped.
    if (event.GetUnicodeKey() == WXK_NONE || code == WXK_BACK || code == WXK_DELETE || code == WXK_TAB ||
        (code < 32 && code != 22 && code != 26)) {
        event.Skip();  // caret keys, deleting, copying
        return;
    }
    if (!IsAllowedChar(code))
        return;
    // Typing over a selection first widens it to whole tag names so a tag is replaced entirely.
    // The typed character then gets the "other" colour.
    if (HasSelection())
        ExtendSelectionToTagNames(false);
    SetInsertionColour(kExprOtherColour);
    event.Skip();
}

// ---- the dialog ------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& CExpressionDlg::OperatorEntries()
{
    // Built once. Each entry's index is its row in the operator list box, which
    // OnOperatorDoubleClick relies on. Entry 0 has no insert text and is expanded there, and the
    // accumulator is last so that OnInitDialog can leave it off.
    static const std::vector<std::pair<std::string, std::string>> entries = [] {
        std::vector<std::pair<std::string, std::string>> list{
            {"IF-THEN-ELSE-ENDIF", ""}, {"$ [ Hex value delimiter ]", "$"}, {"# [ Octal value delimiter ]", "#"}};
        for (const int32_t code : {EXPR_LEFT_PAREN, EXPR_RIGHT_PAREN, EXPR_BIT_NOT, EXPR_LOGICAL_NOT})
            list.emplace_back(GetExprOperatorListText(code), GetExprPlainText(code));
        list.emplace_back("- [ Negative/Subtract ]", "-");
        list.emplace_back("+ [ Positive/Add ]", "+");
        // Adds every code from modulus to logical OR except add and subtract, which already have
        // their own entries above.
        for (int32_t code = EXPR_MODULUS; code <= EXPR_LOGICAL_OR; ++code)
            if (code != EXPR_ADD && code != EXPR_SUBTRACT)
                list.emplace_back(GetExprOperatorListText(code), GetExprPlainText(code));
        list.emplace_back(GetExprOperatorListText(EXPR_ACCUMULATOR), GetExprPlainText(EXPR_ACCUMULATOR));
        return list;
    }();
    return entries;
}

CExpressionDlg::CExpressionDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Define Expression", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* operators = new wxBoxSizer(wxVERTICAL);
    operators->Add(new wxStaticText(this, wxID_ANY, "Double click to embed an operator in the expression"));
    auto* operatorList = new wxListBox(this, kIdOperatorList, wxDefaultPosition, wxSize(260, 180));
    operatorList->Bind(wxEVT_LISTBOX_DCLICK,
                       [this](wxCommandEvent& event) { OnOperatorDoubleClick(event.GetSelection()); });
    operators->Add(operatorList, 1, wxEXPAND);
    lists->Add(operators, 1, wxEXPAND | wxRIGHT, 8);
    auto* tags = new wxBoxSizer(wxVERTICAL);
    tags->Add(new wxStaticText(this, wxID_ANY, "Double click to embed a tag in the expression"));
    auto* tagList = new wxListBox(this, kIdTagList, wxDefaultPosition, wxSize(220, 180));
    tagList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnTagListDoubleClick(); });
    tags->Add(tagList, 1, wxEXPAND);
    auto* addNew = new wxButton(this, kIdAddNewTag, "Add New\n   Tag...");
    addNew->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddNewTag(); });
    tags->Add(addNew, 0, wxTOP, 4);
    lists->Add(tags, 1, wxEXPAND);
    sizer->Add(lists, 1, wxEXPAND | wxALL, 8);

    auto* label = new wxBoxSizer(wxHORIZONTAL);
    label->Add(new wxStaticText(this, wxID_ANY, "Expression"));
    label->AddStretchSpacer();
    label->Add(new wxStaticText(this, wxID_ANY, "( Press Ctrl+Enter to move to new line )"));
    sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_pEditor = new CExpressionRichEditCtrl(this, kIdExpression);
    // Gives the editor a pointer back to this dialog.
    m_pEditor->m_pOwner = this;
    sizer->Add(m_pEditor, 1, wxEXPAND | wxALL, 8);

    auto* write = new wxBoxSizer(wxHORIZONTAL);
    write->Add(new wxCheckBox(this, kIdWriteCheck, "Write Evaluated Expression Value to :"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    write->Add(new wxComboBox(this, kIdWriteTag, wxString(), wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                              wxCB_READONLY | wxCB_DROPDOWN));
    sizer->Add(write, 0, wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, wxID_HELP, "Help"), 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

bool CExpressionDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The accumulator is left out only for a display expression not in accumulator mode. The loop
    // then stops one entry short, omitting the last one.
    const bool withAccumulator = !(m_bDisplayMode != 0 && m_bAccumulatorMode == 0);
    if (auto* list = FindCtrl<wxListBox>(kIdOperatorList)) {
        list->Clear();
        const auto& entries = OperatorEntries();
        for (size_t i = 0; i < entries.size() && (withAccumulator || i + 1 < entries.size()); ++i)
            list->Append(plat::ui::ToWx(entries[i].first));
    }
    if (auto* list = FindCtrl<wxListBox>(kIdTagList)) {
        list->Clear();
        if (m_pTagAccess != nullptr)
            for (const std::string& name : GetExpressionReadTagNames(m_pTagAccess->LocalTags(), m_nDefinedTagId))
                list->Append(plat::ui::ToWx(name));
    }
    // This holds in exactly the same cases as withAccumulator, so writing a value is offered
    // whenever the accumulator is listed.
    const bool writeEnabled = m_bAccumulatorMode != 0 || m_bDisplayMode == 0;
    EnableDlgItem(kIdWriteCheck, writeEnabled);
    EnableDlgItem(kIdWriteTag, writeEnabled);
    const uint32_t title =
        m_bAccumulatorMode == 0 && m_bDisplayMode != 0 ? IDS_DEFINE_DISPLAY_EXPRESSION : IDS_DEFINE_WRITE_EXPRESSION;
    // Falls back to "Define Expression" when the string id is not found.
    SetTitle(plat::ui::ToWx(plat::StringTable::Instance().Find(title).value_or("Define Expression")));
    // The reset must come before ShowTokens, which appends to whatever text is already present.
    m_pEditor->ResetControl();
    m_pEditor->m_pTagAccess = m_pTagAccess;
    m_pEditor->m_nDefinedTagId = m_nDefinedTagId;
    // The write combo is filled only when writing is enabled. It preselects the tag whose id is
    // m_nWriteTagId, if that tag exists.
    if (auto* combo = FindCtrl<wxComboBox>(kIdWriteTag); combo != nullptr && writeEnabled && m_pTagAccess != nullptr) {
        combo->Clear();
        for (const std::string& name : GetExpressionWriteTagNames(m_pTagAccess->LocalTags()))
            combo->Append(plat::ui::ToWx(name));
        if (const CTagList* tag = m_pTagAccess->GetTagById(m_nWriteTagId, true))
            combo->SetStringSelection(plat::ui::ToWx(tag->m_strName));
    }
    if (!withAccumulator)
        m_pEditor->m_bAccumulatorAllowed = 0;
    m_pEditor->ShowTokens(m_tokens);
    return true;
}

void CExpressionDlg::OnTagListDoubleClick()
{
    auto* list = FindCtrl<wxListBox>(kIdTagList);
    if (list == nullptr || list->GetSelection() == wxNOT_FOUND)
        return;
    // The name is inserted in the tag colour, so it later deletes as one unit and GetColouredText
    // reports it as a tag.
    m_pEditor->InsertColoured(plat::ui::FromWx(list->GetStringSelection()), kExprTagColour);
    m_pEditor->SetFocus();
}

void CExpressionDlg::OnOperatorDoubleClick(int index)
{
    const auto& entries = OperatorEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return;
    if (index == 0) {
        // Writes the keywords in keyword colour with "()" between them, giving
        // "IF()THEN()ELSE()ENDIF".
        for (const auto& [text, colour] :
             {std::pair{"IF", kExprKeywordColour}, std::pair{"()", kExprOtherColour}, std::pair{"THEN", kExprKeywordColour},
              std::pair{"()", kExprOtherColour}, std::pair{"ELSE", kExprKeywordColour}, std::pair{"()", kExprOtherColour},
              std::pair{"ENDIF", kExprKeywordColour}})
            m_pEditor->InsertColoured(text, colour);
    } else {
        m_pEditor->InsertColoured(entries[static_cast<size_t>(index)].second, kExprOtherColour);
    }
    m_pEditor->SetFocus();
}

void CExpressionDlg::OnAddNewTag()
{
    if (m_pTagAccess == nullptr)
        return;
    // No new tag can be added once the highest tag id reaches kMaxTagId.
    if (m_pTagAccess->GetMaxTagId(true) >= kMaxTagId) {
        TagsMessageBoxById(IDS_TAG_INDEX_LIMIT, plat::MB_ICONINFORMATION);
        return;
    }
    // Comparing the count before and after the add dialog shows whether a tag was really added. If
    // it was, the new tag is taken as the last entry of LocalTags.
    const size_t before = m_pTagAccess->LocalTags().size();
    CAddNewTagDlg dialog(this);
    dialog.m_pTagUtil = m_pTagAccess;
    if (dialog.DoModal() != plat::IDOK || m_pTagAccess->LocalTags().size() == before)
        return;
    CTagList* tag = m_pTagAccess->LocalTags()[m_pTagAccess->LocalTags().size() - 1];
    // Writable tags join the write combo. Readable tags that are not strings join the read list,
    // and the tag list view also shows the new tag when it is set.
    if (tag->m_nAccess == TAG_ACCESS_READ_WRITE || tag->m_nAccess == TAG_ACCESS_WRITE_ONLY)
        if (auto* combo = FindCtrl<wxComboBox>(kIdWriteTag))
            combo->Append(plat::ui::ToWx(tag->m_strName));
    if (tag->m_nDataType != ASCII_STRING && tag->m_nAccess != TAG_ACCESS_WRITE_ONLY)
        if (auto* list = FindCtrl<wxListBox>(kIdTagList))
            list->Append(plat::ui::ToWx(tag->m_strName));
    if (m_pTagListView != nullptr)
        m_pTagListView->View().AddTagToView(tag, -1, true);
}

void CExpressionDlg::OnOK()
{
    // Without tag access, OK does nothing and the dialog stays open.
    if (m_pTagAccess == nullptr)
        return;
    CExpressionEditorInput input;
    m_pEditor->GetColouredText(input.strText, input.colours);
    input.bDisplayMode = m_bDisplayMode != 0;
    input.bAccumulatorMode = m_bAccumulatorMode != 0;
    input.nDefinedTagId = m_nDefinedTagId;
    if (auto* combo = FindCtrl<wxComboBox>(kIdWriteTag)) {
        input.strWriteTagText = plat::ui::FromWx(combo->GetValue());
        input.bWriteTagSelected = combo->GetSelection() != wxNOT_FOUND;
    }
    m_pEditor->m_nDefinedTagId = m_nDefinedTagId;
    // m_tokens takes the result's tokens even when the check fails. On failure, the outcome
    // decides whether the write combo or the editor gets focus, and the dialog stays open.
    CExpressionEditorResult result = CheckExpressionEditorOk(*m_pTagAccess, input, m_nWriteTagId);
    m_tokens = std::move(result.tokens);
    if (result.nOutcome != EXPR_EDITOR_ACCEPTED) {
        if (wxWindow* control = GetDlgItem(result.nOutcome == EXPR_EDITOR_FOCUS_WRITE_TAG ? kIdWriteTag : kIdExpression))
            control->SetFocus();
        return;
    }
    // Only an accepted expression updates the text and the write tag's id and name, which the
    // caller reads after OK.
    m_strExpression = result.strText;
    m_nWriteTagId = result.nWriteTagId;
    m_strWriteTagName = result.strWriteTagName;
    EndDialog(plat::IDOK);
}
