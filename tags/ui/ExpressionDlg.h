#pragma once
// The Define Expression dialog of expression tags: a syntax-coloured edit
// (tag names red, keywords blue), the lists of tags and operators to insert
// by double click, the write tag, and the checks of its OK (CheckExpressionEditorOk).

#include <cstdint>
#include <string>
#include <vector>

#include <wx/richtext/richtextctrl.h>

#include "platform/ui/IdDialog.h"
#include "tags/ExpressionToken.h"

class CExpressionDlg;
class CTagDatabaseDialog;
class CTagDialogUtilities;

class CExpressionRichEditCtrl : public wxRichTextCtrl {
public:
    CExpressionRichEditCtrl(wxWindow* parent, int id);

    /// Fixed font, empty text, black insertion colour.
    void ResetControl();
    /// The colour of the text typed or inserted next.
    void SetInsertionColour(uint32_t colour);
    /// Inserts the text at the caret in the colour, then goes back to black.
    void InsertColoured(const std::string& text, uint32_t colour);
    /// Shows the coloured runs of a token list.
    void ShowTokens(const CExpressionTokenList& tokens);
    /// The text (line breaks as CR LF) and the colour of each of its bytes.
    void GetColouredText(std::string& text, std::vector<uint32_t>& colours) const;
    /// Widens the selection to whole tag names: for an empty selection the
    /// character before (backward) or after the caret.
    void ExtendSelectionToTagNames(bool backward);
    /// Whether a character may be typed.
    [[nodiscard]] bool IsAllowedChar(int code) const;

    uint8_t m_bAccumulatorAllowed = 1;
    CExpressionDlg* m_pOwner = nullptr;
    CTagDialogUtilities* m_pTagAccess = nullptr;
    uint8_t m_bOperatorPending = 0;
    uint32_t m_nDefinedTagId = 0;

private:
    [[nodiscard]] bool IsTagColourAt(long position) const;
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
};

class CExpressionDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 482;
    static constexpr int kIdWriteCheck = 2023, kIdWriteTag = 2022, kIdExpression = 1976, kIdTagList = 1971,
                         kIdOperatorList = 1970, kIdAddNewTag = 2042;
    static constexpr int kOperatorCount = 26;

    explicit CExpressionDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTagListDoubleClick();
    void OnOperatorDoubleClick(int index);
    void OnAddNewTag();

    [[nodiscard]] CExpressionRichEditCtrl* Editor() const { return m_pEditor; }
    /// The operator list's entries: list text and the text inserted (empty
    /// for the IF template).
    [[nodiscard]] static const std::vector<std::pair<std::string, std::string>>& OperatorEntries();

    CTagDatabaseDialog* m_pTagListView = nullptr;
    CExpressionTokenList m_tokens;
    uint8_t m_bDisplayMode = 1;
    std::string m_strExpression;
    uint32_t m_nWriteTagId = 0;
    std::string m_strWriteTagName;
    CTagDialogUtilities* m_pTagAccess = nullptr;
    uint32_t m_nDefinedTagId = 0;
    uint8_t m_bAccumulatorMode = 0;

private:
    CExpressionRichEditCtrl* m_pEditor = nullptr;
};
