#pragma once
// The modeless details window of the Tag Database dialog: one tag shown, or
// a blank new one, applied to the working list and the grid of its owner.
// Its rules live in CTagDetailsEntry (no window).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"
#include "tags/TagDetailsEntry.h"

class CTagDatabaseDialog;
class CPlcAddressUI;
class wxFlexGridSizer;

/// The rows both tag entry dialogs share: the character count with its spin
/// (2 to 126 in steps of 2) and the initial value; then the tag type radios,
/// Retentive and Define Expression, present for the rules but not shown.
void AddTagEntryValueRows(plat::ui::IdDialog& dialog, wxFlexGridSizer* grid, const char* countLabel, int countId,
                          int spinId, int initialCheckId, int initialValueId, std::function<void()> onInitialCheck);

class CTagDetailsEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 365;
    static constexpr int kIdName = 1669, kIdDataType = 1010, kIdAddress = 1672, kIdAddressLabel = 1974;
    static constexpr int kIdCharCount = 1670, kIdSpin = 1671, kIdInitialCheck = 1899, kIdInitialValue = 1000;
    static constexpr int kIdRetentive = 1895, kIdFrame = 4123, kIdSuggestion = 1004, kIdApply = 1673;
    static constexpr int kIdPlc1 = 1012, kIdPlc2 = 1013, kIdInternal = 1028, kIdExpression = 1972;
    static constexpr int kIdDefineExpression = 1967;
    static constexpr int kIdClose = 2;
    static constexpr uint32_t kHelpContext = 16216;

    explicit CTagDetailsEntryDlg(CTagDatabaseDialog& owner);
    ~CTagDetailsEntryDlg() override;

    bool OnInitDialog() override;
    /// Close: asks first when the shown tag has changes not applied.
    void OnCancel() override;
    /// Fills the controls from the owner's row (also on every row switch).
    void LoadTagDetails();
    /// Apply Changes.
    void ApplyTagDetails();
    void OnDataTypeChange();
    /// # of Characters changed (typed or stepped).
    void OnCharCountChange();
    void OnInitialValueCheck();
    void OnAddressSuggestion();
    /// The owner switched rows: true when the window shows another tag now.
    bool SwitchTo(const std::string& rowName, long row);

    [[nodiscard]] CTagDetailsEntry& Entry() { return m_entry; }

private:
    void ReadControls();
    void WriteControls();
    void RefreshEnabling();
    void FocusAfterRefusal();
    void ShowSuggestedAddress();

    CTagDatabaseDialog& m_owner;
    CTagDetailsEntry m_entry;
    std::unique_ptr<CPlcAddressUI> m_pAddressUI;
    bool m_bWritingControls = false;
};
