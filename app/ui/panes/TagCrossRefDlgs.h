#pragma once
// The two modal tag cross reference dialogs. Each collects the usage
// entries of the whole project afresh when it opens. "Tag Cross Reference"
// shows every use of one tag and replaces it by another in chosen or all
// uses; "Tag Cross Reference By Ladder Logic" lists the tags used in the
// chosen logics and setups, optionally only those common to all of them.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/panes/TagPanes.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvOwnerDrawLists.h"

class CTagFilterComboBox;

/// Column widths and the rectangle of the Tag Cross Reference dialog, kept while the program runs.
struct CTagCrossRefRunSettings {
    std::vector<uint16_t> columnWidths;
    wxRect rect;
};
[[nodiscard]] CTagCrossRefRunSettings& TagCrossRefRunSettings();

class CTagCrossReferenceDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 348;
    static constexpr int kIdTagCombo = 1647, kIdReplaceCombo = 1038, kIdFilterCombo = 1030, kIdFilterEdit = 1000,
                         kIdList = 1653, kIdAddress = 1648, kIdDataType = 1649, kIdAccess = 1650, kIdAlarms = 1654,
                         kIdPlc1 = 1588, kIdPlc2 = 1589, kIdReplaceCheck = 1161, kIdReplaceSelected = 1012,
                         kIdReplaceAll = 1013, kIdReplaceButton = 1004, kIdHelp = 4086;
    static constexpr uint32_t kHelpContext = 16202;

    explicit CTagCrossReferenceDlg(wxWindow* parent);
    ~CTagCrossReferenceDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    /// Shows the uses of the tag combo's tag.
    void OnSelectTag();
    void OnFilterChanged();
    void OnReplaceCheck();
    void UpdateReplaceButton();
    void OnReplaceTag();

    /// The tag to open on (set by the caller).
    std::string m_strInitialTagName;
    CTagUsageList m_entries;
    std::vector<CTagList*> m_arrAllTags;
    std::vector<CTagList*> m_arrFilteredTags;
    CTagCrossListCtrl* m_pList = nullptr;
    wxComboBox* m_pcmbTag = nullptr;
    wxComboBox* m_pcmbReplace = nullptr;
    CTagFilterComboBox* m_pcmbFilter = nullptr;
    wxTextCtrl* m_pFilterEdit = nullptr;
    wxCheckBox* m_pReplaceCheck = nullptr;
    wxRadioButton* m_pReplaceSelected = nullptr;
    wxRadioButton* m_pReplaceAll = nullptr;
    wxButton* m_pReplaceButton = nullptr;
    CTagList* m_pSearchTag = nullptr;
    bool m_bAutoComplete = true;

private:
    void FillTagCombo();
    void FillReplaceCombo();
    [[nodiscard]] CTagList* ComboTag(const wxComboBox& combo) const;
};

/// The by-logic dialog's list of logics and setups: each line with the icon
/// of the command kept as its item data; an empty line is a separator.
class CTagCrossListBox : public plat::ui::CQvListBoxHelper {
public:
    int AddString(const std::string& text, int32_t command);
    [[nodiscard]] int32_t GetItemData(int index) const;
    /// The selected lines in order.
    [[nodiscard]] std::vector<int> GetSelections() const;

protected:
    wxCoord OnMeasureItem(size_t item) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const override;

private:
    std::vector<int32_t> m_arrCommands;
};

class CTagCrossReferenceByScreenNameDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 824;
    static constexpr int kIdList = 2082, kIdLogicList = 2081, kIdFilterCombo = 1029, kIdCommonCheck = 1161,
                         kIdHelp = 57670;
    static constexpr uint32_t kHelpContext = 16217;

    explicit CTagCrossReferenceByScreenNameDlg(wxWindow* parent);

    bool OnInitDialog() override;
    /// Rebuilds the list from the chosen logics and setups.
    void BuildList();

    CTagUsageList m_entries;
    CTagCrossListBox* m_pLogics = nullptr;
    wxCheckBox* m_pCommonCheck = nullptr;
    CTagFilterComboBox* m_pcmbFilter = nullptr;
    class CTagCrossListCtrl1* m_pList = nullptr;
};

/// The by-logic list: columns 2 instruction, 3 tag name, 4 data type, 5 address, 6 location.
class CTagCrossListCtrl1 : public CTagCrossListCtrl {
public:
    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;
};
