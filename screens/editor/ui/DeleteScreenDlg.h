#pragma once
// Delete Screen: the user picks the screens of the caller's index to
// delete; the caller deletes them.

#include <cstdint>
#include <vector>

#include "platform/ui/IdDialog.h"

class CScreenFileIndex;

class CDeleteScreen : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 176;
    static constexpr int kIdScreenList = 1279;

    explicit CDeleteScreen(wxWindow* parent);

    /// Sorts the index's screens and lists them; false when the project file cannot be opened.
    bool OnInitDialog() override;
    void OnOK() override;

    CScreenFileIndex* m_pScreenIndex = nullptr;  ///< the caller's, its screen list filled
    std::vector<uint32_t> m_screenNumbers;       ///< the chosen screens in list order, after OK
    size_t m_nCount = 0;
};
