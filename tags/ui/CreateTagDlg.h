#pragma once
// The small dialogs of the tag tools: Create Tags for a counter module, a
// PWM module or the PID loops, the Created Tag Details report, and Duplicate
// Tags (how many copies of a tag and how their addresses advance).

#include <array>
#include <string>
#include <vector>

#include "platform/ui/IdDialog.h"
#include "tags/DuplicateTagsChoice.h"
#include "tags/ModuleTagCreation.h"

class CCreateTagDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 800;
    /// The help table's 54 cells, in pairs (display name, <varName>).
    static constexpr size_t kCellCount = 54;
    [[nodiscard]] static const std::array<int, kCellCount>& CellIds();
    static constexpr int kIdCaptionText = 1390, kIdPattern = 1391, kIdVarText = 1392, kIdExample = 1393,
                         kIdCaution = 1394;

    explicit CCreateTagDlg(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    /// "Create Tags": creates the tags of the mode, then closes with OK.
    void OnOK() override;

    std::vector<std::string> m_arrCreatedNames;
    std::vector<std::string> m_arrNotCreatedNames;
    /// 0 counter module, 1 PID loops, 2 PWM module.
    int m_nMode = CREATE_TAG_PID;
    /// What the caller's module or PID setup gives, by the mode.
    CCounterModuleTagSource m_counter;
    CPwmModuleTagSource m_pwm;
    std::vector<CPidLoopTagSource> m_pidLoops;

private:
    void FillCells(const std::vector<std::pair<std::string, std::string>>& rows);
};

class CreatedTagDetails : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 801;
    static constexpr int kIdReport = 1000;

    explicit CreatedTagDetails(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    /// "Save": writes the report to a chosen text file; the dialog stays open.
    void OnOK() override;

    std::vector<std::string> m_arrCreatedNames;
    std::vector<std::string> m_arrNotCreatedNames;
    std::string m_strReport;
};

/// After a Create Tags dialog that was not cancelled: the report of its names.
void ShowCreatedTagDetails(wxWindow* parent, const CCreateTagDlg& created);

class CDlgDuplicateTags : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 498;
    static constexpr int kIdChangeAddress = 1161, kIdTotalTags = 1000, kIdIncrement = 1002;
    static constexpr int kIdDecimal = 1012, kIdOctal = 1013, kIdHex = 1028;
    /// Help is the system's 57670, beyond wx's id range: wxID_HELP here.
    static constexpr uint32_t kHelpContext = 16215;

    explicit CDlgDuplicateTags(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnChangeAddress();
    /// "Duplicate": checks the two numbers, stores the choice in the profile and closes.
    void OnOK() override;

    /// Set by the caller before it runs the dialog; read after "Duplicate".
    CDuplicateTagsChoice m_choice;

private:
    void UpdateEnabling();
};
