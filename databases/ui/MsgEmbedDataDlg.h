#pragma once
// "Embedding Data  Value": creates or edits one embedded-data command of a
// message text (the tag shown, On/Off texts of a discrete tag, format,
// digits and justification of a numeric one). And the "Non-Printable Ascii
// Character Dialog", which picks one non-printable byte of a printer or
// slave string.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/IdDialog.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagControls.h"

class CMsgEmbedDataDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 396;
    static constexpr int kIdCommandCombo = 1794;
    static constexpr int kIdTagCombo = 1037;
    static constexpr int kIdOnText = 1813;
    static constexpr int kIdOffText = 1814;
    static constexpr int kIdFormatCombo = 1029;
    static constexpr int kIdJustifyCombo = 1240;
    static constexpr int kIdAutoCheck = 1762;
    static constexpr int kIdTotalEdit = 1242;
    static constexpr int kIdTotalSpin = 1244;
    static constexpr int kIdFractionEdit = 1243;
    static constexpr int kIdFractionSpin = 1245;
    static constexpr int kIdPreview = 1779;
    static constexpr int kIdTimeCombo = 1811;
    static constexpr int kIdDateCombo = 1812;
    static constexpr int kIdStringGroup = 1840;
    static constexpr int kIdStringEdit = 1706;
    static constexpr int kIdStringCover = 1000;
    static constexpr int kIdDelete = 1691;
    static constexpr int kIdHelp = 9;

    CMsgEmbedDataDlg(int32_t ownerKind, wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDelete();
    /// A choice in the command combo (index 0 Discrete, 1 Numeric, 2 String).
    void OnCommandChanged();
    void OnAutoCheck();
    void OnFormatChanged();
    void OnJustificationChanged();
    /// Typing in a digit edit (checked against its range) or a spin step.
    void OnTotalDigitsEdited();
    void OnFractionDigitsEdited();
    void OnSpin(int spinId, int step);

    /// The command being edited; null after Delete.
    std::unique_ptr<std::vector<uint8_t>> commandBlock;
    uint8_t commandKind = 2;
    static constexpr const char* kindNames[3] = {"Discrete", "Numeric", "String"};
    int32_t ownerKind = 39;
    uint32_t tagId = 0;
    uint8_t tagAddress[3] = {0, 0, 0};
    uint32_t displayFormat = 0;
    int justification = 1;
    int totalDigits = 0;
    int fractionalDigits = 0;
    /// Its own working tag list: the caller copies its list in before and back after OK.
    CTagDialogUtilities tagAccess;
    CTagControl tagControl;
    bool initialised = false;

private:
    void NewCommand(uint8_t kind);
    void ShowCommand(bool keepTag);
    void UpdateNumericLimits();
    void UpdatePreview();
    [[nodiscard]] uint8_t TagDataType() const;
    [[nodiscard]] int TagKind() const;
    void SetDigitControls();

    int m_totalMin = 1, m_totalMax = 1, m_fractionMax = 0;
};

class CNonAsciiCharDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 423;
    static constexpr int kIdEsc = 1801;
    static constexpr int kIdFf = 1802;
    static constexpr int kIdCr = 1803;
    static constexpr int kIdLf = 1804;
    static constexpr int kIdHexEdit = 1004;
    static constexpr int kIdDelete = 1691;

    explicit CNonAsciiCharDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
    void OnRadio(int id);

    uint8_t character = 0;
    std::string tokenText;
};

/// Makes the dialog the message editors' embedded-data editor and registers
/// the texts of the message dialogs. Called once at start-up.
void RegisterMessageDialogs();
