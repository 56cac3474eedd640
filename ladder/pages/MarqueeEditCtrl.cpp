/*
 * Edits a marquee message in a rich-text control where each character carries a size, a colour and
 * a blink flag (shown as underline), and embedded data fields appear as display text paired, in
 * order, with binary records in m_fields. The key, char, clipboard and mouse handlers first ask
 * the Marquee* helpers what the caret or selection allows, then either refuse the input or let the
 * control act. Changes the control makes itself run under m_bUpdating so that OnTextChanged
 * ignores them, while other text changes re-encode the message through EncodeMessage. The size,
 * colour and blink combos either set pending attributes for the next typed character or restyle
 * the selection, and UpdateCombos shows the values at the caret.
 */
#include "ladder/pages/MarqueeEditCtrl.h"

#include <array>

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"

namespace {

// The %d is filled with kMarqueeMaxFields when InsertField refuses a further field.
const std::array<plat::StringEntry, 1> kMarqueeEditStrings{{
    {IDS_MARQUEE_MAX_FIELDS, "Maximum %d data variables can be added."},
}};

/// Line breaks inside a paragraph (Shift+Enter) are stored as this character.
constexpr wxChar kMarqueeLineBreakChar = 29;

// A single editor function shared by every control, because it is a function-local static; calling
// SetEmbedDataEditor on any control replaces it for all of them.
MarqueeEmbedDataEditor& MarqueeEmbedEditor()
{
    static MarqueeEmbedDataEditor editor;
    return editor;
}

// Keys that only move the caret: they pass without permission checks and, on key-up, refresh the
// combos.
bool MarqueeIsNavigationKey(int code)
{
    switch (code) {
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_END:
    case WXK_HOME:
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN:
        return true;
    default:
        return false;
    }
}

uint32_t MarqueeColourValue(const wxColour& colour)
{
    // Red goes in the low byte, green next and blue above it, so (255,128,0) gives 0x0080FF;
    // MarqueeWxColour unpacks the same layout and ignores the top byte.
    return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
           (static_cast<uint32_t>(colour.Blue()) << 16);
}

wxColour MarqueeWxColour(uint32_t value)
{
    return {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
            static_cast<unsigned char>((value >> 16) & 0xFF)};
}

bool MarqueeClipboardHasDelimiters()
{
    // If the clipboard cannot be opened the answer is false, so a paste is not refused for that
    // reason.
    if (!wxTheClipboard->Open())
        return false;
    wxTextDataObject data;
    const bool has = wxTheClipboard->IsSupported(wxDF_TEXT) && wxTheClipboard->GetData(data) &&
                     (data.GetText().Find('<') != wxNOT_FOUND || data.GetText().Find('>') != wxNOT_FOUND);
    wxTheClipboard->Close();
    return has;
}

/// Holds the control's own changes apart from the user's.
class MarqueeUpdating {
public:
    // The earlier value is saved and restored rather than reset to false, so a guard nested inside
    // another, or inside a preview that set the flag, leaves the flag set.
    explicit MarqueeUpdating(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~MarqueeUpdating() { m_flag = m_previous; }
    MarqueeUpdating(const MarqueeUpdating&) = delete;
    MarqueeUpdating& operator=(const MarqueeUpdating&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

}  // namespace

void RegisterMarqueeEditStrings()
{
    plat::StringTable::Instance().Register("ladder_pages_marquee", kMarqueeEditStrings);
}

CQmxProRichEditCtrl::CQmxProRichEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxRichTextCtrl(parent, id, wxString(), pos, size, wxRE_MULTILINE | wxWANTS_CHARS)
{
    Bind(wxEVT_KEY_DOWN, &CQmxProRichEditCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CQmxProRichEditCtrl::OnCharEvent, this);
    Bind(wxEVT_KEY_UP, &CQmxProRichEditCtrl::OnKeyUp, this);
    Bind(wxEVT_TEXT, &CQmxProRichEditCtrl::OnTextChanged, this);
    // Menu cut, copy, paste and clear go through the same permission checks as their keys.
    for (const int command : {wxID_CUT, wxID_COPY, wxID_PASTE, wxID_CLEAR})
        Bind(wxEVT_MENU, &CQmxProRichEditCtrl::OnClipboardCommand, this, command);
    // Undo, redo and dragged text would bring back or move a field's text
    // without its record, so that placeholders and records no longer pair.
    for (const int command : {wxID_UNDO, wxID_REDO})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, command);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, wxID_UNDO);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, wxID_REDO);
#if wxUSE_DRAG_AND_DROP
    // With no drop target, nothing can be dropped into the text.
    SetDropTarget(nullptr);
#endif
    Bind(wxEVT_MOTION, &CQmxProRichEditCtrl::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CQmxProRichEditCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CQmxProRichEditCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CQmxProRichEditCtrl::OnLeftUp, this);
    ResetContent();
}

void CQmxProRichEditCtrl::SetEmbedDataEditor(MarqueeEmbedDataEditor editor)
{
    MarqueeEmbedEditor() = std::move(editor);
}

void CQmxProRichEditCtrl::AttachOwner(wxWindow* owner, CTagDialogUtilities* tags, int32_t context)
{
    m_pOwner = owner;
    m_pTags = tags;
    m_nContext = context;
    ResetContent();
}

void CQmxProRichEditCtrl::ResetContent()
{
    // The guard keeps the Clear below from re-encoding or applying pending attributes.
    const MarqueeUpdating updating(m_bUpdating);
    // 0 means no pending attribute, and every kind of edit is allowed until UpdatePermissions
    // runs.
    m_nPendingSize = m_nPendingColour = m_nPendingBlink = 0;
    m_bMayType = m_bMayDelete = m_bMayBackspace = true;
    m_fields.Clear();
    // If the hand cursor is showing over a field, the saved text cursor is put back first.
    if (m_bFieldCursorShown) {
        SetTextCursor(m_previousCursor);
        SetCursor(m_previousCursor);
    }
    m_bFieldCursorShown = false;
    m_bTyped = true;
    // Default style: size 1, red, no blink, in a 7-point teletype face.
    wxRichTextAttr basic = AttributesOf(1, kMarqueeRed, false);
    basic.SetFontFamily(wxFONTFAMILY_TELETYPE);
    basic.SetFontFaceName(wxFont(wxFontInfo(7).Family(wxFONTFAMILY_TELETYPE)).GetFaceName());
    Clear();
    SetBasicStyle(basic);
    SetDefaultStyle(basic);
    m_lineProps.clear();
}

wxRichTextAttr CQmxProRichEditCtrl::AttributesOf(int32_t size, uint32_t colour, bool blink) const
{
    wxRichTextAttr attr;
    attr.SetFontSize(MarqueeSizeToPoints(size));
    attr.SetTextColour(MarqueeWxColour(colour));
    attr.SetFontUnderlined(blink);
    return attr;
}

std::string CQmxProRichEditCtrl::PlainText() const
{
    // Each control position maps to exactly one byte: character 29 and '\r' become '\n', and
    // anything outside ASCII becomes '?', so byte indices can serve as control positions in
    // Characters, AtLineEnd and the Marquee* helpers.
    const wxString text = GetRange(0, GetLastPosition());
    std::string plain;
    plain.reserve(text.length());
    for (const wxUniChar c : text) {
        const auto code = static_cast<uint32_t>(c.GetValue());
        plain += code == kMarqueeLineBreakChar || code == '\r' ? '\n' : code < 0x80 ? static_cast<char>(code) : '?';
    }
    return plain;
}

std::vector<CHAR_PROP> CQmxProRichEditCtrl::Characters() const
{
    const std::string text = PlainText();
    std::vector<CHAR_PROP> chars;
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wxRichTextAttr attr;
        // GetStyle is not const, hence the cast; the style is read once per position and converted
        // back to size, packed colour and blink 1 or 0.
        const_cast<CQmxProRichEditCtrl*>(this)->GetStyle(static_cast<long>(i), attr);
        chars.push_back(CHAR_PROP{MarqueePointsToSize(attr.GetFontSize()), static_cast<uint8_t>(text[i]),
                                  MarqueeColourValue(attr.GetTextColour()), attr.GetFontUnderlined() ? 1 : 0});
    }
    return chars;
}

std::string CQmxProRichEditCtrl::EncodeMessage(bool lineStart)
{
    return EncodeMarqueeMessage(Characters(), m_fields, lineStart, &m_lineProps);
}

bool CQmxProRichEditCtrl::LoadMessage(std::string_view encoded, std::string* error)
{
    // The control is emptied first, so on a decode failure it returns false with nothing loaded.
    ResetContent();
    auto decoded = DecodeMarqueeMessage(encoded, m_pTags, error);
    if (!decoded)
        return false;
    const MarqueeUpdating updating(m_bUpdating);
    Freeze();
    const auto& text = decoded->m_text;
    WriteText(plat::ui::ToWx(MarqueePlainText(text)));
    // Consecutive characters with the same size, colour and blink are styled in one call: three
    // red characters followed by two green ones give the runs [0,3) and [3,5).
    for (size_t start = 0; start < text.size();) {
        size_t end = start + 1;
        const auto same = [&](const CHAR_PROP& a, const CHAR_PROP& b) {
            return a.m_nSize == b.m_nSize && a.m_nColour == b.m_nColour && a.m_nBlink == b.m_nBlink;
        };
        while (end < text.size() && same(text[end], text[start]))
            ++end;
        SetStyle(static_cast<long>(start), static_cast<long>(end),
                 AttributesOf(text[start].m_nSize, text[start].m_nColour, text[start].m_nBlink != 0));
        start = end;
    }
    // The field records are taken only after their display text is in place.
    m_fields = std::move(decoded->m_fields);
    SetInsertionPoint(0);
    Thaw();
    // Re-encoded once here because OnTextChanged was held off during loading.
    EncodeMessage(false);
    UpdateCombos();
    return true;
}

void CQmxProRichEditCtrl::BeginPreview()
{
    // Starts a rebuild made of AppendPiece calls that must end with EndPreview; the flag is set
    // directly rather than by a guard because it has to stay set across those calls, and the
    // frozen control redraws only at EndPreview.
    GetSelection(&m_nPreviewFrom, &m_nPreviewTo);
    ResetContent();
    m_bUpdating = true;
    Freeze();
}

void CQmxProRichEditCtrl::AppendPiece(const std::string& text, int32_t size, uint32_t colour, bool underline)
{
    // Only a piece that is exactly "\r\n" becomes "\n"; line breaks inside longer pieces are
    // written as given.
    const std::string piece = text == "\r\n" ? std::string("\n") : text;
    const long start = GetLastPosition();
    SetInsertionPointEnd();
    WriteText(plat::ui::ToWx(piece));
    SetStyle(start, GetLastPosition(), AttributesOf(size, colour, underline));
}

void CQmxProRichEditCtrl::EndPreview()
{
    Thaw();
    const long last = GetLastPosition();
    // The saved selection is clamped to the new text, so an old selection of 5 to 20 over a
    // 12-character text becomes 5 to 12.
    SetSelection(std::min(m_nPreviewFrom, last), std::min(m_nPreviewTo, last));
    m_bUpdating = false;
    EncodeMessage(false);
    UpdateCombos();
}

void CQmxProRichEditCtrl::UpdatePermissions()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    // With no selection the caret serves as both ends of the range.
    if (!HasSelection())
        from = to = GetInsertionPoint();
    const MarqueeEditPermissions permissions = MarqueeEditPermissionsAt(PlainText(), from, to);
    m_bMayType = permissions.m_bMayType;
    m_bMayDelete = permissions.m_bMayDelete;
    m_bMayBackspace = permissions.m_bMayBackspace;
}

bool CQmxProRichEditCtrl::AtLineEnd(long position) const
{
    const std::string text = PlainText();
    // A position at or past the end counts as a line end, so callers index the text only when this
    // returns false.
    return position >= static_cast<long>(text.size()) || text[static_cast<size_t>(position)] == '\n';
}

void CQmxProRichEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Permissions are refreshed for the current caret or selection before any key is judged.
    UpdatePermissions();
    const int code = event.GetKeyCode();
    if (MarqueeIsNavigationKey(code) || code == WXK_ESCAPE || code == WXK_TAB) {
        event.Skip();
        return;
    }
    // Backspace and Delete go through when the selection covers whole fields, whose records are
    // removed first while the text still shows them, or when that key's permission allows; Skip
    // then lets the control delete the text.
    if (code == WXK_BACK || code == WXK_DELETE || code == WXK_NUMPAD_DELETE) {
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        const bool wholeFields = HasSelection() && MarqueeSelectionIsWholeFields(PlainText(), from, to);
        const bool allowed = code == WXK_BACK ? m_bMayBackspace : m_bMayDelete;
        if (!wholeFields && !allowed)
            return;
        m_bModified = true;
        if (wholeFields)
            RemoveSelectedFields();
        event.Skip();
        return;
    }
    // F7 inserts a field at the caret, and the key is not passed on.
    if (code == WXK_F7) {
        InsertField();
        m_bModified = true;
        return;
    }
    if (!m_bMayType)
        return;
    // Undo and redo keys are swallowed for the same reason the menu commands are.
    if (event.ControlDown() && (code == 'Z' || code == 'Y'))
        return;
    // Only plain Ctrl is handled here; the clipboard calls are made directly and the event is not
    // skipped, so the control does not run them a second time.
    if (event.GetModifiers() == wxMOD_CONTROL) {
        switch (code) {
        case 'V':
            if (MarqueeClipboardHasDelimiters())
                return;
            m_bModified = true;
            Paste();
            return;
        case 'X':
            m_bModified = true;
            Cut();
            return;
        case 'C':
            m_bModified = true;
            Copy();
            return;
        default:
            break;
        }
    }
    event.Skip();
}

void CQmxProRichEditCtrl::OnCharEvent(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const wxChar unicode = event.GetUnicodeKey();
    const bool lineBreak = code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == '\n';
    // Keys other than characters were filtered when they went down.
    if (!lineBreak && (unicode == WXK_NONE || code == WXK_BACK || code == WXK_DELETE || code == WXK_TAB ||
                       code == WXK_ESCAPE || event.ControlDown())) {
        event.Skip();
        return;
    }
    UpdatePermissions();
    // '<' and '>' are refused outright, as they are in pasted text.
    if (unicode == '<' || unicode == '>')
        return;
    // The display shows single-byte characters only.
    if (!lineBreak && (unicode < 32 || unicode >= 127))
        return;
    if (!m_bMayType)
        return;
    // m_bTyped tells OnTextChanged to give this character the pending attributes.
    m_bTyped = true;
    m_bModified = true;
    event.Skip();
}

void CQmxProRichEditCtrl::OnKeyUp(wxKeyEvent& event)
{
    // After caret movement without a selection, the combos show the attributes at the new caret.
    if (MarqueeIsNavigationKey(event.GetKeyCode()) && !HasSelection())
        UpdateCombos();
    event.Skip();
}

void CQmxProRichEditCtrl::OnClipboardCommand(wxCommandEvent& event)
{
    UpdatePermissions();
    // Clear follows the Delete rules; cut, copy and paste need typing permission, and paste is
    // refused when the clipboard text holds '<' or '>'. Skip lets the control carry out the
    // command.
    if (event.GetId() == wxID_CLEAR) {
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        const bool wholeFields = HasSelection() && MarqueeSelectionIsWholeFields(PlainText(), from, to);
        if (!wholeFields && !m_bMayDelete)
            return;
        if (wholeFields)
            RemoveSelectedFields();
    } else if (!m_bMayType || (event.GetId() == wxID_PASTE && MarqueeClipboardHasDelimiters())) {
        return;
    }
    m_bModified = true;
    event.Skip();
}

void CQmxProRichEditCtrl::RemoveSelectedFields()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    const std::string text = PlainText();
    // first is the number of fields before from, and count the number of fields between from and
    // to.
    const int32_t first = MarqueeFieldIndexAt(text, from);
    const int32_t count = MarqueeFieldsIn(text, from, to);
    // Indices at or past kMarqueeMaxFields are not read from the records.
    for (int32_t i = first; i < first + count && i < kMarqueeMaxFields; ++i)
        ReleaseFieldTag(m_fields.m_records[static_cast<size_t>(i)]);
    m_fields.Remove(first, count);
}

void CQmxProRichEditCtrl::ReleaseFieldTag(const std::vector<uint8_t>& record)
{
    // Tag id 0 means the record holds no tag, so nothing is released.
    if (const uint32_t tagId = MarqueeFieldTagId(record); tagId != 0 && m_pTags != nullptr)
        m_pTags->ReleaseTag(tagId, true);
}

void CQmxProRichEditCtrl::OnTextChanged(wxCommandEvent& event)
{
    // Skipped first so that other handlers see the event whatever happens below.
    event.Skip();
    if (m_bUpdating)
        return;
    EncodeMessage(false);
    if (!m_bTyped)
        return;
    m_bTyped = false;
    const long caret = GetInsertionPoint();
    // Pending attributes apply only to a character just typed at a line end with no selection, and
    // never to a line break: typing 'A' at the end of "AB" with pending size 2 restyles the
    // character at caret - 1.
    if (HasSelection() || caret == 0 || !AtLineEnd(caret) || PlainText()[static_cast<size_t>(caret - 1)] == '\n')
        return;
    // The guard keeps the SetStyle calls below from re-entering this handler.
    const MarqueeUpdating updating(m_bUpdating);
    if (m_nPendingBlink != 0)
        SetCharAttributes(caret - 1, caret, kBlink, m_nPendingBlink);
    if (m_nPendingSize != 0)
        SetCharAttributes(caret - 1, caret, kSize, m_nPendingSize);
    if (m_nPendingColour != 0)
        SetCharAttributes(caret - 1, caret, kColour, m_nPendingColour);
    // The caret is put back where it was before the restyling.
    SetInsertionPoint(caret);
    EncodeMessage(false);
}

// Only the chosen attribute is set, so the others keep their values; for blink, 1 means off and
// any other value on.
void CQmxProRichEditCtrl::SetCharAttributes(long from, long to, int kind, int value)
{
    wxRichTextAttr attr;
    switch (kind) {
    case kColour:
        attr.SetTextColour(MarqueeWxColour(MarqueeColourOfIndex(value)));
        break;
    case kSize:
        attr.SetFontSize(MarqueeSizeToPoints(value));
        break;
    default:
        attr.SetFontUnderlined(value != 1);
        break;
    }
    SetStyle(from, to, attr);
}

bool CQmxProRichEditCtrl::ApplyAttribute(int kind, int value)
{
    if (kind == kInsertField)
        return InsertField();
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    // Needs a selection that the helpers allow to be restyled.
    if (!HasSelection() || !MarqueeMayChangeAttributes(PlainText(), from, to))
        return false;
    {
        const MarqueeUpdating updating(m_bUpdating);
        Freeze();
        if (kind == kSize)
            value = std::clamp(value, 1, kMarqueeMaxSize);
        SetCharAttributes(from, to, kind, value);
        // The selection is restored so the user can go on changing the same characters.
        SetSelection(from, to);
        Thaw();
    }
    m_bModified = true;
    EncodeMessage(false);
    return true;
}

void CQmxProRichEditCtrl::ReplaceWith(long from, long to, const std::string& text)
{
    const std::vector<CHAR_PROP> chars = Characters();
    // The new text takes the attributes of what it replaces, else those before it.
    CHAR_PROP look;
    // At an insertion point after a line break, or at the start of the text, the default CHAR_PROP
    // look is used.
    if (from < static_cast<long>(chars.size()) && from < to)
        look = chars[static_cast<size_t>(from)];
    else if (from > 0 && chars[static_cast<size_t>(from - 1)].m_nChar != '\n')
        look = chars[static_cast<size_t>(from - 1)];
    const MarqueeUpdating updating(m_bUpdating);
    Freeze();
    if (to > from)
        Remove(from, to);
    SetInsertionPoint(from);
    if (!text.empty()) {
        WriteText(plat::ui::ToWx(text));
        SetStyle(from, from + static_cast<long>(text.size()), AttributesOf(look.m_nSize, look.m_nColour, look.m_nBlink));
    }
    SetInsertionPoint(from + static_cast<long>(text.size()));
    Thaw();
    m_bModified = true;
    EncodeMessage(false);
}

bool CQmxProRichEditCtrl::InsertField()
{
    // A field can be inserted only at a bare caret that is not inside another field, and only
    // while fewer than kMarqueeMaxFields exist.
    if (HasSelection())
        return false;
    const long caret = GetInsertionPoint();
    const std::string text = PlainText();
    if (MarqueeFieldAt(text, caret))
        return false;
    if (m_fields.m_nCount >= kMarqueeMaxFields) {
        theApp().AppMessageBoxFormat(IDS_MARQUEE_MAX_FIELDS, plat::MB_OK | plat::MB_ICONINFORMATION, kMarqueeMaxFields);
        return false;
    }
    const auto& editor = MarqueeEmbedEditor();
    if (!editor)
        return false;
    // The record index is the number of fields before the caret, so records stay in the order
    // their text appears.
    const int32_t index = MarqueeFieldIndexAt(text, caret);
    // The owner window is disabled while the editor runs and enabled again afterwards.
    if (m_pOwner)
        m_pOwner->Disable();
    const MarqueeEmbedDataResult result = editor(m_nContext, {}, m_pTags);
    if (m_pOwner)
        m_pOwner->Enable();
    // A cancelled edit or an empty record inserts nothing.
    if (!result.m_bOk || result.m_record.empty())
        return false;
    const std::string display = EmbeddedCommandToDisplayText(result.m_record, m_pTags);
    // The record is inserted before the display text, so the encoding done by ReplaceWith sees
    // both.
    m_fields.Insert(index, result.m_record);
    ReplaceWith(caret, caret, display);
    return true;
}

void CQmxProRichEditCtrl::EditFieldAt(long position)
{
    const std::string text = PlainText();
    const auto field = MarqueeFieldAt(text, position);
    const auto& editor = MarqueeEmbedEditor();
    if (!field || !editor)
        return;
    const long end = field->m_nStart + field->m_nLength;
    SetSelection(field->m_nStart, end);
    // The selected text must match the plain text of the field; otherwise nothing is edited.
    if (plat::ui::FromWx(GetStringSelection()) != text.substr(static_cast<size_t>(field->m_nStart),
                                                               static_cast<size_t>(field->m_nLength)))
        return;
    const int32_t index = MarqueeFieldIndexAt(text, field->m_nStart);
    if (index >= kMarqueeMaxFields)
        return;
    auto& slot = m_fields.m_records[static_cast<size_t>(index)];
    if (m_pOwner)
        m_pOwner->Disable();
    const MarqueeEmbedDataResult result = editor(m_nContext, slot, m_pTags);
    if (m_pOwner)
        m_pOwner->Enable();
    if (!result.m_bOk)
        return;
    // A non-empty record replaces the field and its display text; OK with an empty record deletes
    // the field, releasing its tag, its record and its text.
    if (!result.m_record.empty()) {
        slot = result.m_record;
        ReplaceWith(field->m_nStart, end, EmbeddedCommandToDisplayText(slot, m_pTags));
        return;
    }
    ReleaseFieldTag(slot);
    m_fields.Remove(index);
    ReplaceWith(field->m_nStart, end, std::string());
}

void CQmxProRichEditCtrl::OnMouseMove(wxMouseEvent& event)
{
#if wxUSE_DRAG_AND_DROP
    // Drag is cancelled on every move so that selected text can never be dragged.
    SetPreDrag(false);
#endif
    long position = 0;
    const bool onText = HitTest(event.GetPosition(), &position) == wxTE_HT_ON_TEXT;
    const bool onField = onText && MarqueeFieldAt(PlainText(), position).has_value();
    // The control sets its text cursor on every move, so the hand goes in its place.
    if (onField != m_bFieldCursorShown) {
        if (onField)
            m_previousCursor = GetTextCursor();
        SetTextCursor(onField ? m_handCursor : m_previousCursor);
        SetCursor(GetTextCursor());
        m_bFieldCursorShown = onField;
    }
    event.Skip();
}

void CQmxProRichEditCtrl::OnLeftDown(wxMouseEvent& event)
{
    long position = 0;
    // Single and double clicks on a field open its editor before the control handles the click.
    if (HitTest(event.GetPosition(), &position) == wxTE_HT_ON_TEXT && MarqueeFieldAt(PlainText(), position))
        EditFieldAt(position);
    event.Skip();
}

void CQmxProRichEditCtrl::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // CallAfter runs the update once the control has set the selection for this click.
    CallAfter([this] { UpdateCombos(); });
}

void CQmxProRichEditCtrl::UpdateCombos()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    const long caret = HasSelection() ? from : GetInsertionPoint();
    int size = m_nPendingSize;
    int colour = m_nPendingColour;
    int blink = m_nPendingBlink;
    // At a line end the combos show the pending values, which the next typed character will get;
    // elsewhere they show the style of the character at the caret.
    if (!AtLineEnd(caret)) {
        wxRichTextAttr attr;
        GetStyle(caret, attr);
        size = MarqueePointsToSize(attr.GetFontSize());
        colour = MarqueeIndexOfColour(MarqueeColourValue(attr.GetTextColour()));
        blink = attr.GetFontUnderlined() ? 2 : 1;
    }
    // Values are 1-based, so size 2 selects combo entry 1; 0 or a value past the list leaves the
    // combo unchanged.
    const auto show = [](wxChoice* combo, int value) {
        if (combo != nullptr && value > 0 && value <= static_cast<int>(combo->GetCount()))
            combo->SetSelection(value - 1);
    };
    show(m_pSizeCombo, size);
    show(m_pColourCombo, colour);
    show(m_pBlinkCombo, blink);
}

void CQmxProRichEditCtrl::ComboChanged(wxChoice* combo, int kind, int& pending)
{
    if (combo == nullptr || combo->GetSelection() == wxNOT_FOUND)
        return;
    // The 1-based value becomes pending when nothing is selected and restyles the selection
    // otherwise.
    const int value = combo->GetSelection() + 1;
    if (!HasSelection())
        pending = value;
    else
        ApplyAttribute(kind, value);
}

void CQmxProRichEditCtrl::OnSizeChanged()
{
    ComboChanged(m_pSizeCombo, kSize, m_nPendingSize);
}

void CQmxProRichEditCtrl::OnColourChanged()
{
    ComboChanged(m_pColourCombo, kColour, m_nPendingColour);
}

void CQmxProRichEditCtrl::OnBlinkChanged()
{
    ComboChanged(m_pBlinkCombo, kBlink, m_nPendingBlink);
}
