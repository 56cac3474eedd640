#pragma once
// A drop-down list whose items carry check boxes: a click on an item of the
// open list toggles its check and keeps the list open, and the closed combo
// shows the texts of the checked items. CTagFilterComboBox builds a filter
// of tag lists on it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/combo.h>
#include <wx/vlbox.h>

#include "app/CheckComboItems.h"

class CTagList;

class CQvCheckComboBox : public wxComboCtrl {
public:
    CQvCheckComboBox();
    ~CQvCheckComboBox() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    int AddString(const std::string& text, int32_t data);
    void ResetContent();
    [[nodiscard]] int GetCount() const { return m_items.GetCount(); }
    [[nodiscard]] std::string GetItemText(int index) const;

    void SetCheck(int index, uint32_t check);
    [[nodiscard]] uint32_t GetCheck(int index) const { return m_items.GetCheck(index); }
    void SetCheckAll(uint32_t check);
    /// Toggles one item as a click in the list does, then reports the
    /// selection change to the combo and its parent.
    void ToggleItem(int index);
    [[nodiscard]] std::vector<int32_t> GetCheckedData() const { return m_items.GetCheckedData(); }
    void RemoveItemByData(int32_t data);
    /// The summary of the checked items, as the closed combo shows it.
    [[nodiscard]] const std::string& GetSummaryText();

    [[nodiscard]] CCheckComboItems& Items() { return m_items; }

    int32_t m_nToggledItem = -1;
    std::string m_strText;
    bool m_bTextValid = false;
    bool m_bDropWidthDirty = true;

protected:
    /// The selection changed by a toggle (m_nToggledItem holds the item).
    virtual void OnSelChange() {}
    void RefreshSummary();

    CCheckComboItems m_items;

private:
    class CheckListPopup;
    void OnKeyDown(wxKeyEvent& event);

    CheckListPopup* m_pPopup = nullptr;
};

class CTagFilterComboBox : public CQvCheckComboBox {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void InitFilterItems();
    void AddUsedInProjectItems(bool checkOrAlone);
    void RemoveDisallowedDataTypes(int operandKind);
    void RemoveMemoryTypeItem(int memoryType) { RemoveItemByData(kFilterMemoryTypeBase + memoryType); }
    void RemoveDataTypeItem(int32_t dataType);
    [[nodiscard]] bool TagMatchesFilter(const CTagList* tag, const std::vector<int32_t>* checkedData = nullptr) const;
    void FilterTags(const std::vector<CTagList*>* input, std::vector<CTagList*>* output) const;
    void FilterTagsWithText(const std::string& text);

    std::vector<CTagList*>* m_pInputTags = nullptr;
    std::vector<CTagList*>* m_pOutputTags = nullptr;
    std::string m_strSearchText;

protected:
    void OnSelChange() override;
};
