#pragma once
// The "Project Attributes" sheet: general panel behaviour, the serial
// printer, the user-group passwords, the system tags the panel writes to
// and reads from the PLC, the language names, the port roles and the alarm
// protection mask. It edits a copy of the application's project attributes
// and a working copy of the project tag list, and copies both back only on OK.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/project/ProjectAttributes.h"
#include "app/sheets/ProtectionPage.h"
#include "platform/ui/IdSheet.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagControls.h"

class CProjectAttributesSheet;

/// The base of the pages: the sheet's working copies.
class CProjectAttributesPageBase : public plat::ui::IdSheetPage {
public:
    CProjectAttributesPageBase(wxWindow* book, int dialogId, std::string title);
    [[nodiscard]] CProjectAttributesSheet* GetAttributesSheet() const;
    [[nodiscard]] CProjectAttributes& Attributes() const;
    [[nodiscard]] CTagDialogUtilities* Tags() const;
    /// The page's tag control, when it has tag combos.
    [[nodiscard]] virtual CTagControl* GetTagControl() { return nullptr; }
    bool OnSetActive() override;
    bool OnKillActive() override;
};

/// What ValidateSpinValue does with a typed number.
struct CSpinValueCheck {
    bool accepted = true;
    /// The edit's new text, when the check changes it.
    bool replaceText = false;
    std::string text;
    /// Message 2499 with the range.
    bool showRangeMessage = false;
};
/// The spin edits' rule: lower replaces a number below the range (above
/// 1000 an upper bound lets 0 through), a number above the range loses its
/// last character with message 2499.
[[nodiscard]] CSpinValueCheck CheckSpinValue(const std::string& text, int lower, int upper);

class CProjectAttributesPage1 : public CProjectAttributesPageBase {
public:
    static constexpr int kDialogId = 158;
    struct SpinField {
        int edit, spin, lower, upper, limit;
    };
    static constexpr std::array<SpinField, 5> kSpinFields{{{1279, 1280, 1, 999, 3},
                                                           {1281, 1282, 1, 60, 2},
                                                           {1283, 1284, 1, 99, 2},
                                                           {1285, 1286, 30, 1500, 4},
                                                           {1287, 1288, 1, 9, 2}}};
    static constexpr int kIdBeeperYes = 1289;
    static constexpr int kIdBeeperNo = 1293;
    static constexpr int kIdClockInternal = 1295;
    static constexpr int kIdClockExternal = 1294;
    static constexpr int kIdLargeKeypad = 1888;

    explicit CProjectAttributesPage1(wxWindow* book);
    bool OnInitDialog() override;
    void OnOK() override;
    /// The check of the edit of one of the five fields; false when it
    /// changed or refused the text.
    bool ValidateSpinValue(size_t field);

private:
    bool m_bInitialized = false;
};

class CProjectAttributesPage2 : public CProjectAttributesPageBase {
public:
    static constexpr int kDialogId = 167;
    static constexpr int kIdBaudRate = 1299;
    static constexpr int kIdParityNone = 1303, kIdParityEven = 1304, kIdParityOdd = 1305;
    static constexpr int kIdSevenBits = 1308, kIdEightBits = 1309;
    static constexpr int kIdOneStop = 1306, kIdTwoStop = 1307;
    static constexpr int kIdRequireCts = 1301, kIdControlRts = 1302, kIdRs485 = 1300;
    static constexpr int kIdBarCodeTag = 1310;

    explicit CProjectAttributesPage2(wxWindow* book);
    bool OnInitDialog() override;
    void OnOK() override;
    CTagControl* GetTagControl() override { return &m_tagControl; }

    CTagControl m_tagControl;
    uint32_t m_nBarCodeTag = 0;
};

class CProjectAttributesPage3 : public CProjectAttributesPageBase {
public:
    static constexpr int kDialogId = 160;
    static constexpr std::array<int, 8> kNameIds{1471, 1472, 1473, 1474, 1004, 1005, 1006, 1007};

    explicit CProjectAttributesPage3(wxWindow* book);
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    void OnOK() override;
    CTagControl* GetTagControl() override { return &m_rows.m_tagControl; }

    CPasswordRows m_rows{kNameIds};
};

/// One system-tag combo of the Panel to PLC and PLC to PLC pages.
struct CSystemTagCombo {
    int comboId;
    const char* label;
    CLsbMsb CProjectAttributes::*field;
    int operandKind;
    uint32_t captionId;
    bool plc2;  ///< shown only with two PLC drivers
};

class CSystemTagsPage : public CProjectAttributesPageBase {
public:
    CSystemTagsPage(wxWindow* book, int dialogId, std::string title, const CSystemTagCombo* combos, size_t count);
    bool OnInitDialog() override;
    void OnOK() override;
    CTagControl* GetTagControl() override { return &m_tagControl; }

    CTagControl m_tagControl;

protected:
    [[nodiscard]] bool IsShownCombo(size_t index) const;

private:
    const CSystemTagCombo* m_pCombos;
    size_t m_nCount;
    std::array<uint32_t, 11> m_tagIds{};
};

class CProjectAttributesPage5 : public CSystemTagsPage {
public:
    static constexpr int kDialogId = 165;
    static constexpr int kIdPlc2Group = 2239;
    static constexpr int kIdPlc2CodeLabel = 2240;
    static constexpr int kIdPlc2FlagLabel = 2241;
    static const std::array<CSystemTagCombo, 11> kCombos;
    explicit CProjectAttributesPage5(wxWindow* book);
    bool OnInitDialog() override;
};

class CProjectAttributesPage6 : public CSystemTagsPage {
public:
    static constexpr int kDialogId = 286;
    static const std::array<CSystemTagCombo, 8> kCombos;
    explicit CProjectAttributesPage6(wxWindow* book);
};

class CProjectAttributesPage7 : public CProjectAttributesPageBase {
public:
    static constexpr int kDialogId = 287;
    static constexpr std::array<int, 9> kNameIds{1465, 1012, 1466, 1467, 1011, 1010, 1468, 1469, 1470};
    static constexpr int kIdSystemLanguageLabel = 1953;
    static constexpr int kFirstSystemLanguageCombo = 1944;

    explicit CProjectAttributesPage7(wxWindow* book);
    bool OnInitDialog() override;
    void OnOK() override;
};

class CProjectAttributesPage8 : public CProjectAttributesPageBase {
public:
    static constexpr int kDialogId = 472;
    /// Computer interface, PLC 1, PLC 2, printer, slave, bar-code reader.
    static constexpr std::array<int, 6> kRoleIds{1945, 1030, 1031, 1032, 1033, 1034};
    static constexpr int kIdPlc2Label = 2242;

    explicit CProjectAttributesPage8(wxWindow* book);
    bool OnInitDialog() override;
    bool OnApply() override;
};

class CProjectAttributesSheet : public plat::ui::IdSheet {
public:
    static constexpr uint32_t kAlarmProtectionTextId = 2872;

    CProjectAttributesSheet(const std::string& caption, wxWindow* parent = nullptr, int firstPage = 0);

    /// Loads the working copies and adds the pages.
    void AddPages();
    /// Runs the sheet; on OK commits the working copies (CompleteModal).
    int DoModalAndApply();
    /// After the sheet closed with the result: on IDOK marks the attributes
    /// changed, replaces the project tag list by the working copy and copies
    /// the working attributes (with the page's alarm mask) to the application.
    int CompleteModal(int result);
    void EnableTagNotifications(uint8_t enable);

    bool OnInitDialog() override;
    void OnCancelStarting() override { EnableTagNotifications(0); }
    void OnActivateApp(bool active) override { EnableTagNotifications(active ? 1 : 0); }

    CTagDialogUtilities m_TagUtil;
    CProjectAttributes m_attributes;
    /// The project's panel type (the large key pad needs a 640 by 480 panel).
    uint32_t m_nPanelType;
    CProjectAttributesPage1* m_pPage1 = nullptr;
    CProjectAttributesPage2* m_pPage2 = nullptr;
    CProjectAttributesPage3* m_pPage3 = nullptr;
    CProjectAttributesPage5* m_pPage5 = nullptr;
    CProjectAttributesPage6* m_pPage6 = nullptr;
    CProjectAttributesPage7* m_pPage7 = nullptr;
    CProjectAttributesPage8* m_pPage8 = nullptr;
    CProtectionPage* m_pProtectionPage = nullptr;
};

/// The "Project Attributes" command's sheet on the project's attributes
/// (ApplicationProjectAttributes) for the panel type: caption "Project
/// Attributes", run, FinishProjectAttributesCommand, result.
int RunProjectAttributesSheet(wxWindow* parent, uint32_t panelType);

/// Sends the project's attributes to the PLC while the project is edited
/// online; true when the PLC took them. The device jobs register it.
void SetProjectAttributesTransfer(std::function<bool()> transfer);
/// The part of the "Project Attributes" command after the sheet closed with
/// the result: after OK, while edited online, the attributes go to the PLC
/// and the changed mark is cleared once they arrived. Offline the mark stays
/// for the save or transfer that follows.
void FinishProjectAttributesCommand(int result);

/// The sheets' texts (owner "sheets").
void RegisterProjectAttributesStrings();
