#pragma once
// "Select Toolbars": one check box for each of the Standard, PLC and fifteen
// instruction toolbars. The frame fills the values and reads them after OK.

#include <array>
#include <cstdint>

#include "app/ui/ToolbarDefs.h"
#include "platform/ui/IdDialog.h"

class CLadToolbarSelectionDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 573;
    static constexpr int kIdResetToDefaults = 1004;
    /// The check box of each selectable toolbar, in toolbar order.
    static const std::array<int, kSelectableToolbarCount> kCheckBoxIds;

    explicit CLadToolbarSelectionDlg(wxWindow* parent = nullptr);

    void SetValues(const std::array<int32_t, kSelectableToolbarCount>& values) { m_values = values; }
    [[nodiscard]] const std::array<int32_t, kSelectableToolbarCount>& Values() const { return m_values; }

    /// "Reset to Defaults": only Standard and PLC Communication checked; the dialog stays open.
    void OnResetToDefaults();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    std::array<int32_t, kSelectableToolbarCount> m_values{};
};
