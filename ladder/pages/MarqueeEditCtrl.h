#pragma once
// The marquee message editor: a rich-text control that shows a message as
// the marquee display will (size as character height, colour, blink as
// underline, fields as "<...>"), lets the user type and format it while
// its embedded data fields are inserted, edited and removed only as a
// whole, keeps one record per field, encodes the stored form and the
// preview's line properties, and keeps its owner's size, colour and blink
// combos in step with the caret.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/cursor.h>
#include <wx/richtext/richtextctrl.h>

#include "ladder/pages/MarqueeMessage.h"

class wxChoice;
class CTagDialogUtilities;

/// What the embedded-data dialog gives back: OK with the new record, or OK
/// with no record when the user deleted the field.
struct MarqueeEmbedDataResult {
    bool m_bOk = false;
    std::vector<uint8_t> m_record;
};
/// The embedded-data dialog of the message database, which registers it:
/// (context code, the record to start from (empty for a new field), the
/// sheet's working tag list) -> the result.
using MarqueeEmbedDataEditor =
    std::function<MarqueeEmbedDataResult(int32_t, const std::vector<uint8_t>&, CTagDialogUtilities*)>;

inline constexpr uint32_t IDS_MARQUEE_MAX_FIELDS = 61790;
void RegisterMarqueeEditStrings();

class CQmxProRichEditCtrl : public wxRichTextCtrl, public CMarqueePreviewTarget {
public:
    /// ApplyAttribute kinds.
    static constexpr int kColour = 0;
    static constexpr int kSize = 1;
    static constexpr int kBlink = 2;
    static constexpr int kInsertField = 3;

    CQmxProRichEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);

    static void SetEmbedDataEditor(MarqueeEmbedDataEditor editor);

    /// Stores the owner (disabled while a field's dialog is open), the
    /// sheet's working tag list and the dialog's context code, and resets.
    void AttachOwner(wxWindow* owner, CTagDialogUtilities* tags, int32_t context);
    /// Empties the text and the field slots; new text is size 1, red, not blinking.
    void ResetContent();
    /// kColour (2 yellow, 3 green, else red), kSize (1..5), kBlink (1 off,
    /// else on) on the selection, or kInsertField at the caret. False when
    /// the change would split a field or was not made.
    bool ApplyAttribute(int kind, int value);
    /// The stored form (with the line-start option) or the preview's form;
    /// rebuilds the line properties.
    std::string EncodeMessage(bool lineStart);
    [[nodiscard]] const std::vector<LINE1_PROP>& LineProperties() const { return m_lineProps; }
    /// Shows a stored message. A bad stored form leaves the control empty
    /// and gives false with the reason.
    bool LoadMessage(std::string_view encoded, std::string* error = nullptr);

    /// Where a message entry shows its text (CMsgObjDBList::ShowMarqueePreview):
    /// emptied and reset, each piece appended with its attributes (a line end
    /// as a line feed), the fields taken into the control's slots.
    void BeginPreview() override;
    void AppendPiece(const std::string& text, int32_t size, uint32_t colour, bool underline) override;
    void EndPreview() override;
    [[nodiscard]] CTagDialogUtilities* PreviewTagAccess() override { return m_pTags; }
    [[nodiscard]] MessageCommandSlots* PreviewBlocks() override { return &m_fields.m_records; }
    [[nodiscard]] int32_t* PreviewCount() override { return &m_fields.m_nCount; }

    /// What a click on a field does: selects it and opens its dialog.
    void EditFieldAt(long position);

    void OnSizeChanged();
    void OnColourChanged();
    void OnBlinkChanged();

    /// The characters with their attributes, in text order.
    [[nodiscard]] std::vector<CHAR_PROP> Characters() const;
    /// The plain text, one position per character, '\n' between lines.
    [[nodiscard]] std::string PlainText() const;
    [[nodiscard]] const MarqueeFieldSlots& Fields() const { return m_fields; }
    [[nodiscard]] bool IsMessageModified() const { return m_bModified; }

    std::vector<LINE1_PROP> m_lineProps;
    bool m_bTyped = false;
    int m_nPendingSize = 0;
    int m_nPendingColour = 0;
    int m_nPendingBlink = 0;
    bool m_bModified = false;
    MarqueeFieldSlots m_fields;
    int32_t m_nContext = 0;
    wxWindow* m_pOwner = nullptr;
    CTagDialogUtilities* m_pTags = nullptr;
    bool m_bFieldCursorShown = false;
    wxCursor m_handCursor{wxCURSOR_HAND};
    wxCursor m_previousCursor{wxCURSOR_IBEAM};
    bool m_bMayType = true;
    bool m_bMayDelete = true;
    bool m_bMayBackspace = true;
    wxChoice* m_pSizeCombo = nullptr;
    wxChoice* m_pColourCombo = nullptr;
    wxChoice* m_pBlinkCombo = nullptr;

private:
    void UpdatePermissions();
    void OnKeyDown(wxKeyEvent& event);
    void OnCharEvent(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnClipboardCommand(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    /// Delete or Backspace over whole fields: their records go (and their tag uses).
    void RemoveSelectedFields();
    bool InsertField();
    /// Shows the attributes at the caret in the combos.
    void UpdateCombos();
    void ComboChanged(wxChoice* combo, int kind, int& pending);
    /// Attributes for characters from..to, keeping the others of each.
    void SetCharAttributes(long from, long to, int kind, int value);
    void ReplaceWith(long from, long to, const std::string& text);
    [[nodiscard]] bool AtLineEnd(long position) const;
    [[nodiscard]] wxRichTextAttr AttributesOf(int32_t size, uint32_t colour, bool blink) const;
    void ReleaseFieldTag(const std::vector<uint8_t>& record);

    /// True while the control changes itself: its own changes are no typing.
    bool m_bUpdating = false;
    /// The selection kept while a preview is shown.
    long m_nPreviewFrom = 0;
    long m_nPreviewTo = 0;
};
