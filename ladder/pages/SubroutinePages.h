#pragma once
// The subroutine call page (which subroutine a call runs; a new name makes
// a new subroutine) and the dialog in which a subroutine is added, renamed
// or deleted.

#include <cstdint>
#include <string>
#include <vector>

#include "ladder/pages/LadInstructionPage.h"
#include "platform/ui/IdDialog.h"

/// The ladder program's subroutines as the pages see them: two parallel
/// lists of names and numbers (3 and up) in program order, and what the
/// ladder logic manager does on a change. The manager registers its own;
/// without one the pages work on a program-wide list of their own.
class CLadSubroutineProgram {
public:
    virtual ~CLadSubroutineProgram() = default;
    virtual std::vector<std::string>& Names() { return m_names; }
    virtual std::vector<int32_t>& Numbers() { return m_numbers; }
    /// A new subroutine under the next free number (not opened); its number.
    virtual int32_t AddNewSubroutine(const std::string& name);
    /// The windows and screen records take the name (the lists are updated by the caller).
    virtual void RenameSubroutine(int32_t number, const std::string& name) {}
    /// Closes the window and deletes the logic screen of the subroutine.
    virtual void DeleteSubroutineLogic(int32_t number) {}
    /// The bookkeeping before an add and after a delete.
    virtual void UpdateBookkeeping() {}
    /// The subroutine menus follow the list.
    virtual void RebuildMenus() {}
    /// The program-wide change flags the online transfer reads: 0 added, 1 renamed, 2 deleted.
    virtual void MarkChanged(int change) {}
    /// The tag cross reference follows a renamed (newName set) or deleted subroutine.
    virtual void UpdateCrossReference(int32_t number, const std::string* newName) {}

private:
    std::vector<std::string> m_names;
    std::vector<int32_t> m_numbers;
};

class CLadderLogic;

/// The ladder logic manager's subroutines.
class CLadderLogicSubroutines : public CLadSubroutineProgram {
public:
    explicit CLadderLogicSubroutines(CLadderLogic& logic);
    std::vector<std::string>& Names() override;
    std::vector<int32_t>& Numbers() override;
    int32_t AddNewSubroutine(const std::string& name) override;
    void RenameSubroutine(int32_t number, const std::string& name) override;
    void DeleteSubroutineLogic(int32_t number) override;
    void RebuildMenus() override;
    /// The full-download reasons of online editing: added, renamed, renumbered.
    void MarkChanged(int change) override;
    void UpdateCrossReference(int32_t number, const std::string* newName) override;

private:
    CLadderLogic& m_logic;
};

/// Installs the program's subroutines (null: the pages' own list).
void SetLadSubroutineProgram(CLadSubroutineProgram* program);
[[nodiscard]] CLadSubroutineProgram& LadSubroutineProgram();

class CLadSubroutinePage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 713;
    static constexpr int kIdName = 2900;

    explicit CLadSubroutinePage(wxWindow* book);

    bool OnApply() override;

protected:
    void InitPage() override;

private:
    /// The logic screen that holds the instruction (1 main, 2 interrupt, 3 and up subroutines).
    [[nodiscard]] int32_t OwnScreenNumber() const;
};

class CLadSubroutineRenameDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 717;
    static constexpr int kIdGroup = 2910;
    static constexpr int kIdSelectLabel = 2911;
    static constexpr int kIdSelect = 2912;
    static constexpr int kIdNameLabel = 2913;
    static constexpr int kIdName = 2914;

    /// Mode 0 adds, 1 renames, 2 deletes.
    explicit CLadSubroutineRenameDlg(int mode, wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void UpdateActionButton();

    int m_nMode;
    /// The position among the subroutines selected at first.
    int m_nPreselect = 0;
};
