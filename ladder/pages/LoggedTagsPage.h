#pragma once
// What the log-data-to-file and MQTT publish pages share: up to ten tags
// moved between a filtered list of the tags that may still be chosen and the
// list of chosen tags (each with its format byte), the buttons that move,
// order and remove them, the decimal places of floating-point tags, the
// event type and interval controls and the checks of OK that go with them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder/elements/CommElementsCommon.h"
#include "ladder/pages/LadInstructionPage.h"
#include "platform/ui/QvListCtrls.h"

class CTagFilterComboBox;
class CTagList;
class wxListCtrl;
class wxSizer;

/// A list of tags drawn on demand from the tags it is given, in their order
/// (or sorted by a clicked column); a row's item data is its tag's index.
class CLadLoggedTagListCtrl : public plat::ui::CSortListCtrl {
public:
    /// Shows the tags (the list keeps the pointer).
    void ShowTags(const std::vector<CTagList*>* tags);
    /// The tags of the selected rows, from the top.
    [[nodiscard]] std::vector<CTagList*> SelectedTags() const;
    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;

private:
    const std::vector<CTagList*>* m_pTags = nullptr;
};

/// The texts of the event types, in the order of their codes 0 to 3.
inline constexpr std::array<const char*, 4> kLoggedTagEventTypes{
    "On Rising Edge of Event Tag", "On Falling Edge of Event Tag", "On Both Edges of Event Tag",
    "At Regular Time Intervals (When Enable Tag is High)"};

class CLadLoggedTagsPage : public CLadInstructionPage {
public:
    static constexpr int kIdAvailable = 3800;
    static constexpr int kIdFilter = 3801;
    static constexpr int kIdAddTags = 3802;     ///< ">>"
    static constexpr int kIdRemoveTags = 3803;  ///< "<<"
    static constexpr int kIdSelected = 3804;
    static constexpr int kIdDecimals = 3805;
    static constexpr int kIdAddTag = 3806;
    static constexpr int kIdEditTag = 3807;
    static constexpr int kIdDeleteTags = 3808;
    static constexpr int kIdMoveUp = 3809;
    static constexpr int kIdMoveDown = 3810;
    static constexpr int kIdCount = 3811;

    /// ">>": the selected available tags join the chosen ones while fewer than ten are chosen.
    void OnAddTags();
    /// "<<", "Delete Tag(s)": asks, then gives the selected tags back.
    void OnDeleteTags();
    /// "Move Tag Up" / "Move Tag Down".
    void OnMoveTag(bool up);
    /// The filter changed: the available list is made again.
    void RefilterAvailable();
    void UpdateButtons();

    [[nodiscard]] CLadLoggedTagListCtrl* Available() const { return m_pAvailable; }
    [[nodiscard]] wxListCtrl* Selected() const { return m_pSelected; }
    [[nodiscard]] CTagFilterComboBox* Filter() const { return m_pFilter; }
    [[nodiscard]] const std::vector<CTagList*>& Candidates() const { return m_candidates; }
    [[nodiscard]] const std::vector<CTagList*>& FilteredCandidates() const { return m_filtered; }

    uint32_t m_nDecimalPlaces = 5;

protected:
    /// editButtons: "Add Tag" and "Edit Tag" are shown (they do nothing).
    CLadLoggedTagsPage(wxWindow* book, int dialogId, CLadLoggedTagListCtrl* available, bool editButtons);

    [[nodiscard]] virtual std::array<CLadLoggedTag, kMaxLoggedTags>* Slots() const = 0;
    [[nodiscard]] virtual uint8_t* SlotCount() const = 0;

    /// The "Select Tags" controls in a group of their own.
    [[nodiscard]] wxSizer* CreateTagSelection(const std::string& note);
    /// Fills both lists, the decimal places (from the first or the last
    /// floating-point tag chosen) and the filter; then the button rule.
    void InitTagSelection(bool lastFloatDecimals);
    /// The event type combo and the interval edit and unit combo.
    wxSizer* CreateIntervalRow(const char* typeLabel, int typeId, const char* intervalLabel, int intervalId, int unitId);
    void FillEventTypes(int typeId, int eventType);
    /// Interval edit and unit combo enabled only for the regular-interval type.
    void ApplyIntervalRule(int typeId, int intervalId, int unitId);
    /// The interval of the edit: 0 to 65535, else the message and false.
    bool ReadInterval(int intervalId, uint32_t& interval);
    /// The tags-present check with its message.
    bool CheckTagsChosen(const char* message);
    /// The decimal places edit (at most 255) into every floating-point slot.
    bool StoreDecimalPlaces();
    /// Unused slots hold tag 0 and format 0.
    void ClearUnusedSlots();

private:
    [[nodiscard]] size_t UsedSlots() const;
    [[nodiscard]] uint8_t FormatByteOf(const CTagList& tag) const;
    void SetSelectedRow(long row, const CLadLoggedTag& slot);
    void RefreshAvailable();
    [[nodiscard]] std::vector<long> SelectedRows() const;

    CLadLoggedTagListCtrl* m_pAvailable;
    wxListCtrl* m_pSelected = nullptr;
    CTagFilterComboBox* m_pFilter = nullptr;
    std::vector<CTagList*> m_candidates;
    std::vector<CTagList*> m_filtered;
};
