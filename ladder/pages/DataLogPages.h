#pragma once
// The data log page: the log buffer's ID, size, options and control tags,
// and the list of up to six logged tags, each added or edited in the
// modeless entry dialog. The page and its dialog work on a copy of the
// element's data-log definition, which OK puts into the element.

#include <memory>

#include "ladder/elements/DataLogElements.h"
#include "ladder/pages/EntryTable.h"
#include "ladder/pages/LadInstructionPage.h"

class CLadDataLogPage;

class CLadDataLogEntryDlg : public CLadEntryDlg {
public:
    static constexpr int kDialogId = 827;
    static constexpr int kIdTag = 3720;
    static constexpr int kIdFieldName = 3721;
    static constexpr int kIdUseTagName = 3722;

    CLadDataLogEntryDlg(CLadDataLogPage& page, CTagDialogUtilities* tags);
    bool OnInitDialog() override;
    /// Add / Apply Changes.
    void OnOK() override;
    /// With "Use Tag Name as Field Name" the field name follows the combo.
    void ApplyFieldNameRule();

    CLadDataLogTag m_entry;

protected:
    void LoadEntry(int index) override;

private:
    CLadDataLogPage& m_page;
};

class CLadDataLogPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 825;
    static constexpr int kIdRecordsTag = 3700;
    static constexpr int kIdStatusTag = 3701;
    static constexpr int kIdClearTag = 3702;
    static constexpr int kIdIdLabel = 3703;
    static constexpr int kIdId = 3704;
    static constexpr int kIdMaxLabel = 3705;
    static constexpr int kIdMaxRecords = 3706;
    static constexpr int kIdDate = 3707;
    static constexpr int kIdTime = 3708;
    static constexpr int kIdStopWhenFull = 3709;
    static constexpr int kIdFifo = 3710;
    static constexpr int kIdTagsPresent = 3711;
    static constexpr int kIdList = 3712;

    explicit CLadDataLogPage(wxWindow* book);
    ~CLadDataLogPage() override;
    bool OnApply() override;

    [[nodiscard]] CLadDrawDataLog* Element() const;
    /// Opens the entry dialog (or moves the open one) to the row, -1 new.
    void OpenEntry(int row);
    /// Asks, then removes the selected rows.
    void OnDelete();
    void RefreshRows();
    [[nodiscard]] CLadEntryTable& Table() { return *m_pTable; }
    [[nodiscard]] CLadDataLogEntryDlg* Entry() const { return m_pEntry; }
    /// The window of the list's rows, which gets their mouse clicks.
    [[nodiscard]] wxWindow* ListRows() const;

    /// The logged tags being edited; OK puts them into the element.
    CLadDataLogInfo m_workingCopy;

protected:
    void InitPage() override;

private:
    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadEntryTable> m_pTable;
    CLadDataLogEntryDlg* m_pEntry = nullptr;  // a window of its own; frees itself
};
