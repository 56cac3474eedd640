#pragma once
// The user-defined faults page (the fault code, fault found and reset tags
// and the table of up to eight faults) and the modeless entry dialog in
// which one fault is added or edited; a stored fault goes into the element
// at once and the dialog stays open for the next.

#include <array>
#include <memory>
#include <vector>

#include "ladder/elements/UserFaults.h"
#include "ladder/pages/LadInstructionPage.h"
#include "platform/ui/IdDialog.h"

class CLadUserDefFaultsPage;

class CLadUserDefFaultEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 858;
    static constexpr int kIdInput1 = 2520;
    static constexpr int kIdDataType = 2521;
    static constexpr int kIdCondition = 2522;
    static constexpr int kIdInput2Tag = 2523;
    static constexpr int kIdInput2Constant = 2524;
    static constexpr int kIdInput2Combo = 2525;
    static constexpr int kIdInput2Edit = 2526;
    static constexpr int kIdBaseCaption = 2527;
    static constexpr int kIdFormat = 2528;

    CLadUserDefFaultEntryDlg(CLadUserDefFaultsPage& page, CTagDialogUtilities* tags);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    /// Loads the fault at the index, or a new fault for -1.
    void LoadFault(int index);
    void ApplyInput2Rule();
    void FollowInput1();
    /// Undoes the picks and lets go of the loaded fault, whose slot is about to change.
    void ReleaseFault();

    int m_nIndex = -1;
    CUserFaultEntry m_record;
    uint8_t m_bInitialized = 0;

private:
    /// Gives back the uses the tag picks made since the fault was loaded.
    void UndoPicks();

    CLadUserDefFaultsPage& m_page;
    CTagDialogUtilities* m_pTags;
    CTagControl m_tagControl;
    std::array<uint32_t, 2> m_loadedTagIds{};
    bool m_bLoading = false;
};

class CLadUserDefFaultsPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 857;
    static constexpr int kIdFaultCode = 2500;
    static constexpr int kIdFaultFound = 2501;
    static constexpr int kIdReset = 2502;
    static constexpr int kIdStopProgram = 2503;
    static constexpr int kIdFaultList = 2504;
    static constexpr int kIdAdd = 2505;
    static constexpr int kIdEdit = 2506;
    static constexpr int kIdDelete = 2507;

    explicit CLadUserDefFaultsPage(wxWindow* book);
    ~CLadUserDefFaultsPage() override;

    bool OnApply() override;

    [[nodiscard]] CLadDrawUserDefFaults* Element() const;
    /// Opens the entry dialog (or moves the open one) to the fault, -1 new.
    void OpenEntry(int index);
    void OnAdd() { OpenEntry(-1); }
    void OnEdit();
    /// Asks, then removes the selected faults.
    void OnDelete();
    void OnListClick(int row);
    void UpdateButtons();
    /// Refills one row, or every row for -1.
    void RefreshRows(int row = -1);
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void SelectRow(int row);
    /// The dialog tells the page that it is gone.
    void OnEntryClosed() { m_pEntry = nullptr; }
    [[nodiscard]] CLadUserDefFaultEntryDlg* Entry() const { return m_pEntry; }

protected:
    void InitPage() override;

private:
    CTagControl* m_pTagControl = nullptr;
    CLadUserDefFaultEntryDlg* m_pEntry = nullptr;  // a window of its own; frees itself
};

/// "Equal", "Not Equal", ... for conditions 1 to 6; empty otherwise.
[[nodiscard]] const char* UserFaultConditionText(int condition);
