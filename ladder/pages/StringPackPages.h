#pragma once
// The twin pages of String Pack (inputs, each a tag or a constant with its
// length and number formatting, into one string tag) and String Unpack (one
// string tag cut into up to 16 output tags), each with its modeless entry
// dialog in which one item is added or edited.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ladder/elements/StringPack.h"
#include "ladder/pages/EntryTable.h"
#include "ladder/pages/LadInstructionPage.h"

/// What the two pages share: the string tag, the item list and its buttons,
/// the entry dialog's life, deleting rows and the checks of OK.
class CLadStringItemsPage : public CLadInstructionPage {
public:
    static constexpr int kIdStringTag = 3540;
    static constexpr int kIdList = 3541;
    static constexpr int kIdAdd = 3542;
    static constexpr int kIdEdit = 3543;
    static constexpr int kIdDelete = 3544;

    ~CLadStringItemsPage() override;
    bool OnApply() override;

    /// Opens the entry dialog (or moves the open one) to the row, -1 new.
    void OpenEntry(int row, bool add);
    /// Asks, then removes the selected rows.
    void OnDelete();
    void RefreshRows();
    [[nodiscard]] CLadEntryTable& Table() { return *m_pTable; }
    [[nodiscard]] CLadEntryDlg* EntryDialog() const { return m_pEntry; }

protected:
    /// The texts in which the pages differ.
    struct Texts {
        const char* description;
        const char* tagLabel;    ///< "Output Tag"
        const char* tagCaption;  ///< "Output"
        std::array<const char*, 3> buttons;
        const char* deleteQuestion;
        const char* noItems;
        const char* totalTooLong;  ///< with the sum and the tag's characters
    };
    CLadStringItemsPage(wxWindow* book, int dialogId, const Texts& texts,
                        std::initializer_list<std::pair<const char*, int>> columns, int listWidth);

    void InitPage() override;
    [[nodiscard]] virtual uint32_t* StringTagField() const = 0;
    [[nodiscard]] virtual size_t ItemCount() const = 0;
    [[nodiscard]] virtual int ItemLength(size_t item) const = 0;
    [[nodiscard]] virtual std::vector<std::string> RowCells(int row) const = 0;
    /// Removes the rows, releasing the uses of their tags.
    virtual void RemoveRows(const std::vector<int>& rows) = 0;
    [[nodiscard]] virtual CLadEntryDlg* CreateEntry() = 0;
    /// Clears what the stored items do not use and resets the free slots.
    virtual void ClearUnused() = 0;

private:
    Texts m_texts;
    std::vector<std::pair<const char*, int>> m_columns;
    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadEntryTable> m_pTable;
    CLadEntryDlg* m_pEntry = nullptr;  // a window of its own; frees itself
};

class CLadStrPackPage;
class CLadStrUnPackPage;

class CLadStrPackTagEntryDlg : public CLadEntryDlg {
public:
    static constexpr int kDialogId = 870;
    static constexpr int kIdTag = 3560;
    static constexpr int kIdConstant = 3561;
    static constexpr int kIdCombo = 3562;
    static constexpr int kIdValue = 3563;
    static constexpr int kIdDataType = 3564;
    static constexpr int kIdLength = 3565;
    static constexpr int kIdDigits = 3566;
    static constexpr int kIdDecimal = 3567;
    static constexpr int kIdFill = 3568;

    CLadStrPackTagEntryDlg(CLadStrPackPage& page, CTagDialogUtilities* tags);
    bool OnInitDialog() override;
    void OnOK() override;
    /// Radios, data type and tag decide what can be edited.
    void ApplyRules();

    CStrPackInput m_entry;

protected:
    void LoadEntry(int index) override;

private:
    [[nodiscard]] int EffectiveDataType() const;
    CLadStrPackPage& m_page;
};

class CLadStrUnPackTagEntryDlg : public CLadEntryDlg {
public:
    static constexpr int kDialogId = 868;
    static constexpr int kIdCombo = 3580;
    static constexpr int kIdLength = 3581;

    CLadStrUnPackTagEntryDlg(CLadStrUnPackPage& page, CTagDialogUtilities* tags);
    bool OnInitDialog() override;
    void OnOK() override;

    CStrUnPackOutput m_entry;

protected:
    void LoadEntry(int index) override;

private:
    CLadStrUnPackPage& m_page;
};

class CLadStrPackPage : public CLadStringItemsPage {
public:
    static constexpr int kDialogId = 869;
    explicit CLadStrPackPage(wxWindow* book);
    [[nodiscard]] CLadDrawStrPack* Element() const;
    [[nodiscard]] CLadStrPackTagEntryDlg* Entry() const { return dynamic_cast<CLadStrPackTagEntryDlg*>(EntryDialog()); }

protected:
    [[nodiscard]] uint32_t* StringTagField() const override;
    [[nodiscard]] size_t ItemCount() const override;
    [[nodiscard]] int ItemLength(size_t item) const override;
    [[nodiscard]] std::vector<std::string> RowCells(int row) const override;
    void RemoveRows(const std::vector<int>& rows) override;
    [[nodiscard]] CLadEntryDlg* CreateEntry() override;
    void ClearUnused() override;
};

class CLadStrUnPackPage : public CLadStringItemsPage {
public:
    static constexpr int kDialogId = 867;
    explicit CLadStrUnPackPage(wxWindow* book);
    [[nodiscard]] CLadDrawStrUnPack* Element() const;
    [[nodiscard]] CLadStrUnPackTagEntryDlg* Entry() const
    {
        return dynamic_cast<CLadStrUnPackTagEntryDlg*>(EntryDialog());
    }

protected:
    [[nodiscard]] uint32_t* StringTagField() const override;
    [[nodiscard]] size_t ItemCount() const override;
    [[nodiscard]] int ItemLength(size_t item) const override;
    [[nodiscard]] std::vector<std::string> RowCells(int row) const override;
    void RemoveRows(const std::vector<int>& rows) override;
    [[nodiscard]] CLadEntryDlg* CreateEntry() override;
    void ClearUnused() override;
};

/// "Leading Zeros", "Leading spaces" or "Trailing spaces", as the list shows a fill.
[[nodiscard]] const char* StrPackFillText(int fill);
