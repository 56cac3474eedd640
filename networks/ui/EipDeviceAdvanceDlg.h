#pragma once
// The remote device's "Advanced Details" tab: the identity the adapter is
// verified against (each value fixed or from a tag) and the tags that receive
// the identity read from the adapter. Its checks write straight into the edit
// copy's device record, so it has no apply step of its own.

#include <cstdint>
#include <set>
#include <string>

#include "networks/ui/EipTabCtrl.h"

class wxStaticBox;

class CEIP_DeviceAdvanceDlg : public CEIP_TabDlgCommon {
public:
    static constexpr int kDialogId = 1217;
    static constexpr int kIdVerifyAdapter = 1161, kIdReadInformation = 1162, kIdVerifyGroup = 1389,
                         kIdReadGroup = 1312;
    struct Row {
        size_t slot;
        int fixedRadio, edit, tagRadio, combo;
        const char* label;
    };
    /// The verification rows: vendor ID, product type, product code, version.
    static const Row kRows[4];
    struct ReadCombo {
        size_t slot;
        int combo;
        const char* label;
    };
    static const ReadCombo kReadCombos[6];

    CEIP_DeviceAdvanceDlg(CEIP_Device* device, CTagDialogUtilities* tags, CEIP_MFCTabCtrl* parent);

    std::string ValidateTab(wxWindow*& focus, std::set<uint8_t>& usedInstances) override;
    void UpdateControls();

protected:
    void LoadControls() override;

private:
    /// The row's fixed value from the edit; empty when valid.
    std::string ReadFixedValue(size_t row);

    wxStaticBox* m_pVerifyGroup = nullptr;
    wxStaticBox* m_pReadGroup = nullptr;
};

