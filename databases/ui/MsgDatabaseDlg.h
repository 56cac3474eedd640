#pragma once
// "Message Database": the list of the panel messages with add, edit, delete,
// copy, paste and the default attributes; "Message Details", its modeless
// companion that edits one message or the attributes of several; and the
// paste dialog that asks where and how copied messages go.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "databases/MessageDatabase.h"
#include "platform/ui/IdDialog.h"

class wxListCtrl;
class wxListEvent;
class wxImageList;
class CMsgDetailsEntryDlg;

class CMsgDatabaseDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 372;
    static constexpr int kIdList = 1683;
    static constexpr int kIdCount = 1688;
    static constexpr int kIdLanguage = 1689;
    static constexpr int kIdAddEdit = 1673;
    static constexpr int kIdDelete = 7;
    static constexpr int kIdSetDefault = 1842;
    static constexpr int kIdToDefault = 1171;
    static constexpr int kMenuAddEdit = 3711;
    static constexpr int kMenuDelete = 3712;
    static constexpr int kMenuCopy = 3713;
    static constexpr int kMenuPaste = 3714;
    static constexpr size_t kMaxMessages = 999;

    explicit CMsgDatabaseDlg(wxWindow* parent = nullptr);
    ~CMsgDatabaseDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnAddEdit();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnSetDefault();
    void OnChangeToDefault();
    /// What a change of the list's selection does.
    void OnSelectionChanged();
    /// The context menu's items as they would be enabled.
    struct MenuState {
        bool deleteEnabled = false;
        bool copyEnabled = false;
        bool pasteEnabled = false;
    };
    [[nodiscard]] MenuState ContextMenuState() const;

    /// Writes the row of a message (a row beyond the last is appended).
    void SetRow(long row, const CMessageDatabaseList& message);
    void RebuildRows();
    [[nodiscard]] std::vector<long> SelectedRows() const;
    /// Selects only the rows given (none when empty), then runs the selection rule.
    void SelectRows(const std::vector<long>& rows);
    [[nodiscard]] long RowOfNumber(uint32_t messageNumber) const;
    [[nodiscard]] wxListCtrl* List() const;
    void Redraw();

    CMessageDatabaseListArray messages;
    CMsgDetailsEntryDlg* detailsDialog = nullptr;
    wxWindow* previewWindow = nullptr;
    int* selectedIndex = nullptr;
    bool modified = false;

    /// The list's nine column widths, kept for the program's run.
    static std::array<uint16_t, 9>& ColumnWidths();

private:
    int ColourImage(uint32_t colour);
    void UpdateButtons();
    void ShowContextMenu();

    wxImageList* m_pImages = nullptr;
    std::map<uint32_t, int> m_colourImages;
    bool m_bSelecting = false;
};

class CMsgDetailsEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 373;
    static constexpr int kIdText = 1681;
    static constexpr int kIdLanguageEdit = 1680;
    static constexpr int kIdLanguageSpin = 1011;
    static constexpr int kIdNumberEdit = 1684;
    static constexpr int kIdNumberSpin = 1685;
    static constexpr int kIdCharSize = 1686;
    static constexpr int kIdTextBlink = 1161;
    static constexpr int kIdBackgroundBlink = 1164;
    static constexpr int kIdPrint = 1162;
    static constexpr int kIdTextColour = 1004;
    static constexpr int kIdBackgroundColour = 1687;
    static constexpr int kIdApply = 1682;
    static constexpr int kIdClose = 2;

    explicit CMsgDetailsEntryDlg(CMsgDatabaseDlg& owner);

    bool OnInitDialog() override;
    /// The Close button.
    void OnCancel() override;
    void Load();
    void OnApply();
    void OnTextChanged();
    void OnLanguageEdited();
    void OnLanguageSpin(int step);
    void OnNumberEdited();
    /// A step of the number spin (wraps between 1 and 999).
    void OnNumberSpin(int step);
    void OnCharSize();
    void OnCheck(int id);

    CMsgDatabaseDlg& owner;
    CMessageDatabaseList working{false};
    CMessageDatabaseList reference{false};
    std::array<std::string, kMessageLanguageCount> texts;
    uint32_t targetNumber = 2001;
    std::vector<long> selectedRows;
    bool initialised = false;
    bool focusText = true;
    bool addMode = false;

private:
    void ReadControls();
    void SetNumberControl(int number);
};

class CMsgPasteDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 495;
    static constexpr int kIdPrompt = 1885;
    static constexpr int kIdStart = 1693;
    static constexpr int kIdConfirm = 1886;
    static constexpr int kIdOverwrite = 1887;
    static constexpr int kIdKeep = 1888;

    explicit CMsgPasteDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    uint32_t startNumber = 1;
    /// 1 confirm before overwriting, 2 overwrite without confirmation, 3 do not overwrite.
    int mode = 1;
};

/// How a test runs the paste dialog in place of the modal loop.
using CMsgPasteRunner = std::function<int(CMsgPasteDlg&)>;
CMsgPasteRunner SetMsgPasteRunner(CMsgPasteRunner runner);

/// A language typed into a message dialog's language edit: the text edit's
/// text is kept for the language shown, the typed one (up to one past the
/// count, at most 9) shown; any other number is refused with its message.
void SelectLanguageText(std::span<std::string> texts, wxWindow* textEdit, wxWindow* languageEdit,
                        int32_t& languageCount, int32_t& currentLanguage, wxWindow* redraw = nullptr);
/// A step of the language spin, raising the count when it goes past it.
void StepLanguageText(std::span<std::string> texts, wxWindow* textEdit, wxWindow* languageEdit,
                      int32_t& languageCount, int32_t& currentLanguage, int step, wxWindow* redraw = nullptr);

/// The Setup menu's "Message Database..." command: the dialog on a copy of
/// the panel message database, copied back after OK with changes; true then.
bool RunMessageDatabaseCommand(wxWindow* parent);
