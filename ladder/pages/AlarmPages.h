#pragma once
// The alarm page (an input against four set points, one alarm tag each) and
// the change of value page (input, output, sample rate and the reserved
// tags after the input).

#include <memory>

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawAlarm;
class CLadDrawChangeValue;

class CLadAlarmPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 853;
    static constexpr int kIdDataType = 2200;
    static constexpr int kIdFormat = 2201;
    /// Per value operand (Input, High High, High, Low, Low Low) from
    /// kIdValueFirst + 10 * operand: "Tag Name", "Constant", combo, edit, caption.
    static constexpr int kIdValueFirst = 2210;
    static constexpr int kOffTag = 0, kOffConstant = 1, kOffCombo = 2, kOffEdit = 3, kOffCaption = 4;
    static constexpr int kIdAlarmFirst = 2260;  ///< four alarm tag combos

    explicit CLadAlarmPage(wxWindow* book);

    bool OnApply() override;
    [[nodiscard]] static int ValueId(size_t operand, int offset) { return kIdValueFirst + 10 * static_cast<int>(operand) + offset; }

    void ApplyRadioRule();
    void ApplyDataTypeRule(bool followInput);
    void UpdateCaptions();

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    [[nodiscard]] CLadDrawAlarm* Element() const;
    CTagControl* m_pTagControl = nullptr;
};

class CLadChangeValuePage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 856;
    static constexpr int kIdTimeBase = 2300;
    static constexpr int kIdRateTag = 2301;
    static constexpr int kIdRateConstant = 2302;
    static constexpr int kIdRateCombo = 2303;
    static constexpr int kIdRateEdit = 2304;
    static constexpr int kIdRateCaption = 2305;
    static constexpr int kIdInput = 2306;
    static constexpr int kIdOutput = 2307;
    static constexpr int kIdReservedList = 2308;

    explicit CLadChangeValuePage(wxWindow* book);

    bool OnSetActive() override;
    bool OnApply() override;
    void ApplyRadioRule();

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    [[nodiscard]] CLadDrawChangeValue* Element() const;
    /// The reserved tags after the input, created and listed; the output
    /// combo then offers the input's data type only. False when none came.
    bool RefreshReservedTags();

    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadTagComboSet> m_pComboSet;
    std::unique_ptr<CLadMemberListView> m_pListView;
};
