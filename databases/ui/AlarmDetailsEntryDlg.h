#pragma once
// "Alarm Details": one alarm's tag, condition and limits, flags, marquee
// message, texts per language, character size, colours and alignment.
// Owned by the Alarm Database dialog it is modeless and works on that
// dialog's lists; standalone it is modal on its own copies of the project's
// tags and alarms and writes them back when the alarm is applied.

#include <cstdint>
#include <string>

#include "databases/AlarmDatabase.h"
#include "platform/ui/IdDialog.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagControls.h"

class CAlarmDatabaseDlg;

class CAlarmDetailsEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 370;
    static constexpr int kIdNumber = 1676;
    static constexpr int kIdNumberSpin = 1677;
    static constexpr int kIdTag = 1647;
    static constexpr int kIdOn = 1012;
    static constexpr int kIdOff = 1013;
    static constexpr int kIdRange = 1889;
    static constexpr int kIdLow = 1678;
    static constexpr int kIdHigh = 1679;
    static constexpr int kIdLog = 1161;
    static constexpr int kIdPrint = 1162;
    static constexpr int kIdDisplay = 1163;
    static constexpr int kIdSendMessage = 1164;
    static constexpr int kIdGroup = 1806;
    static constexpr int kIdUnit = 1807;
    static constexpr int kIdLanguage = 1680;
    static constexpr int kIdLanguageSpin = 1011;
    static constexpr int kIdText = 1681;
    static constexpr int kIdCharSize = 1686;
    static constexpr int kIdTextColour = 1004;
    static constexpr int kIdBackColour = 1687;
    static constexpr int kIdHorizontal = 2238;
    static constexpr int kIdVertical = 1030;
    static constexpr int kIdApply = 1682;
    static constexpr int kIdClose = 2;
    static constexpr int kIdHelp = wxID_HELP;
    static constexpr int kIdLimitsGroup2 = 1890;

    /// With an owner: modeless on the owner's lists; without: on copies of the project's.
    explicit CAlarmDetailsEntryDlg(CAlarmDatabaseDlg* owner, wxWindow* parent = nullptr);
    ~CAlarmDetailsEntryDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    void LoadAlarm();
    void UpdateLimitControls(bool fromControls);
    /// False (after its message) when a limit text is refused; force checks
    /// also while validation is not allowed (the alarm is being applied).
    bool ValidateLimits(bool force = false);
    void OnApply();
    void StoreAlarm(long& row, int& how);
    void RestoreTagReference();
    /// The owner goes: its lists are no longer used.
    void DetachFromOwner();
    /// The number edit changed (owned only).
    void OnNumberChanged();
    /// The tag control reported a changed tag.
    void OnTagChanged() { UpdateLimitControls(true); }
    /// Close and Escape; false when the user keeps the dialog.
    bool OnClose();
    void OnRangeChanged();
    void OnLanguageEdited();
    void OnLanguageSpin(int direction);

    [[nodiscard]] CAlarmDatabaseList& Alarm() { return m_alarm; }
    [[nodiscard]] CTagControl& TagControl() { return m_tagControl; }
    [[nodiscard]] CAlarmDatabaseListArray& AlarmList() { return *m_pAlarms; }
    [[nodiscard]] CTagDialogUtilities& Access() { return *m_pAccess; }
    [[nodiscard]] bool IsReady() const { return m_bReady; }

    uint32_t m_nRequestedNumber = 0;
    bool m_bInsertMode = false;
    bool m_bValidationAllowed = true;
    bool m_bFocusTag = true;

private:
    void BuildControls();
    void BindHandlers();
    void ReadColours();
    void LiveChange();
    void SetNumberSpin(uint32_t shownNumber);
    int ShowAlarmMessage(const std::string& text, long type);

    CAlarmDatabaseDlg* m_pOwner = nullptr;
    CTagControl m_tagControl;
    CAlarmDatabaseList m_alarm;
    CAlarmDatabaseList m_saved;
    CTagDialogUtilities m_ownAccess;
    CAlarmDatabaseListArray m_ownAlarms;
    CTagDialogUtilities* m_pAccess = nullptr;
    CAlarmDatabaseListArray* m_pAlarms = nullptr;
    uint32_t m_nCountedTag = 0;
    bool m_bReady = false;
    std::string m_strText;
};

/// Standalone use: the details of one alarm (stored number) on copies of the
/// project's lists; the project's lists are replaced when it is applied.
int RunAlarmDetailsStandalone(wxWindow* parent, uint32_t number);
