#pragma once
// The timer and counter page: the register whose five member tags the page
// has created and lists, the action, the timer's time base and the preset
// (a constant on the page or the register's preset member).

#include <vector>

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawTimerCounter;
class wxListCtrl;

class CLadTimerCounterPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 541;
    static constexpr int kIdRegisterLabel = 2100;
    static constexpr int kIdRegister = 2101;
    static constexpr int kIdActionGroup = 2102;
    static constexpr int kIdDelayedOn = 2103;
    static constexpr int kIdDelayedOff = 2104;
    static constexpr int kIdRetentive = 2105;
    static constexpr int kIdTimeBaseGroup = 2106;
    static constexpr int kIdTimeBaseFirst = 2107;  ///< four radios, 1 ms to 1 s
    static constexpr int kIdConstantPreset = 2111;
    static constexpr int kIdPreset = 2112;
    static constexpr int kIdMemberList = 2113;

    explicit CLadTimerCounterPage(wxWindow* book);

    bool OnSetActive() override;
    bool OnApply() override;
    [[nodiscard]] uint32_t GetOperandTagId(int operandIndex) const override;
    bool AcceptCreateObject(int operandIndex, int objectKind) override;

    void OnActionClicked();
    void OnConstantPresetClicked();

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    [[nodiscard]] CLadDrawTimerCounter* Element() const;
    /// The register's members, created where missing and listed; empty when
    /// the register is no usable base tag (reported by the creation).
    std::vector<CTagList*> RefreshMemberList();
    void RepaintMemberList();

    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadTagComboSet> m_pComboSet;
};
