#pragma once
// The user-defined faults page (the fault code, fault found and reset tags
// and the table of up to eight faults) and the modeless entry dialog in
// which one fault is added or edited; a stored fault goes into the element
// at once and the dialog stays open for the next.

#include <array>
#include <memory>
#include <vector>

#include "ladder/elements/UserFaults.h"
#include "ladder/pages/EntryTable.h"
#include "ladder/pages/LadInstructionPage.h"

class CLadUserDefFaultsPage;

class CLadUserDefFaultEntryDlg : public CLadEntryDlg {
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

    void ApplyInput2Rule();
    void FollowInput1();

    CUserFaultEntry m_record;
    uint8_t m_bInitialized = 0;

protected:
    void LoadEntry(int index) override;

private:
    CLadUserDefFaultsPage& m_page;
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
    void OnEdit() { m_pTable->OpenSelected(); }
    /// Asks, then removes the selected faults.
    void OnDelete();
    void RefreshRows();
    void SelectRow(int row) { m_pTable->SelectRow(row); }
    [[nodiscard]] CLadEntryTable& Table() { return *m_pTable; }
    [[nodiscard]] CLadUserDefFaultEntryDlg* Entry() const { return m_pEntry; }

protected:
    void InitPage() override;

private:
    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadEntryTable> m_pTable;
    CLadUserDefFaultEntryDlg* m_pEntry = nullptr;  // a window of its own; frees itself
};

/// "Equal", "Not Equal", ... for conditions 1 to 6; empty otherwise.
[[nodiscard]] const char* UserFaultConditionText(int condition);
