#pragma once
// One PID loop's page of the PID setup: the loop's tags, options, initial
// parameters and limits, autotune settings and the optional control output,
// with the PLC register of each parameter word beside it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"
#include "plcconfig/LadPID.h"
#include "tags/ui/TagControls.h"

class CLadPIDDlg;
class CTagComboSet;
class CTagDialogUtilities;

class CLadPIDLoopDlg : public plat::ui::IdPage {
public:
    static constexpr int kDialogId = 787;
    static constexpr int kIdTitle = 3792;
    static constexpr int kIdProcessWhenStopped = 3791;
    static constexpr int kIdDirectActing = 3817;
    static constexpr int kIdReverseActing = 3818;
    static constexpr int kIdPosition = 3819;
    static constexpr int kIdVelocity = 3820;
    static constexpr int kIdPIDMath = 4114;
    static constexpr int kIdPVTag = 3810;
    static constexpr int kIdCVTag = 1030;
    static constexpr int kIdBaseRegisterTag = 1031;
    static constexpr int kIdBaseDiscreteTag = 1032;
    static constexpr int kIdAuto = 3786;
    static constexpr int kIdManual = 3787;
    static constexpr int kIdAntiWindup = 3788;
    static constexpr int kIdPVSquareRoot = 3789;
    static constexpr int kIdSampleRate = 3790;
    static constexpr int kIdSetpoint = 1040;
    static constexpr int kIdGain = 1041;
    static constexpr int kIdIntegralTime = 1042;
    static constexpr int kIdDerivativeTime = 1043;
    static constexpr int kIdDeadband = 1009;
    static constexpr int kIdSetpointLow = 1010;
    static constexpr int kIdSetpointHigh = 1011;
    static constexpr int kIdCVLow = 1014;
    static constexpr int kIdCVHigh = 1015;
    static constexpr int kIdCVOffset = 1016;
    static constexpr int kIdAutotuneTimeout = 3919;
    static constexpr int kIdPIDTuning = 3921;
    static constexpr int kIdPITuning = 3922;
    static constexpr int kIdEnableControlOutput = 3793;
    static constexpr int kIdControlOutputTag = 1034;
    static constexpr int kIdControlOutputCaption = 3916;
    static constexpr int kIdCycleTime = 3917;
    static constexpr int kIdCycleTimeCaption = 3915;
    static constexpr int kIdMinOnTime = 3912;
    static constexpr int kIdMinOnCaption = 3914;
    static constexpr int kIdMinOffTime = 1044;
    static constexpr int kIdMinOffCaption = 3913;
    static constexpr int kIdPercentStep = 3923;
    static constexpr int kIdPercentStepCaption = 4123;
    static constexpr int kIdIONote = 3908;
    /// The register label of each parameter word 0 to 17.
    static constexpr std::array<int, 18> kRegisterLabelIds{3798, 3799, 3800, 3801, 3802, 3803, 3804, 3805, 3806,
                                                           3807, 3808, 3809, 3813, 3918, 3814, 4112, 4113, 3815};
    /// The label of each mode bit 0 to 5.
    static constexpr std::array<int, 6> kDiscreteLabelIds{3795, 3796, 3797, 3811, 3812, 3920};
    /// The tag combos in the order of the tag control.
    enum : int { kComboPV = 0, kComboCV = 1, kComboBaseDiscrete = 2, kComboBaseRegister = 3, kComboControlOutput = 4 };

    /// loopIndex: 0 to 7.
    CLadPIDLoopDlg(wxWindow* parent, int32_t loopIndex);
    ~CLadPIDLoopDlg() override;

    /// Fills the page from its record; the tag combos bind to the local tag
    /// copy of the owning setup dialog (none outside one).
    virtual void OnInitDialog();
    /// The page came to the front: prepares the member tag creation of its
    /// base tags and refills the tag combos.
    void OnPageActivated();
    /// True when every entry is valid, the record then holding them; false
    /// after a message, the offending control focused.
    bool Validate() override;

    void UpdateRegisterLabels();
    void UpdateControlOutput();
    /// Stores the edit's value in value; false after the message.
    bool CheckRange(int editId, std::string name, int32_t& value);
    void OnMathTypeChanged();
    void OnProcessWhenStoppedClicked();
    void OnEnableControlOutputClicked();
    /// A notification of the tag control for one of its combos.
    void OnTagNotified(int comboIndex, int result);

    [[nodiscard]] int32_t LoopIndex() const { return m_nLoopIndex; }
    [[nodiscard]] CTagControl& TagControl() { return m_tagControl; }
    [[nodiscard]] bool IsInitialized() const { return m_bInitialized; }

    /// The loop's working record: the stored one is assigned before the
    /// setup opens and read back after OK.
    CLadPID m_record;

private:
    void BuildControls();
    [[nodiscard]] CTagDialogUtilities* TagUtil() const;
    [[nodiscard]] CTagList* FindComboTag(int comboIndex) const;
    bool CheckTagNotEmpty(int comboId, const char* message);

    int32_t m_nLoopIndex;
    CTagControl m_tagControl;
    std::unique_ptr<CTagComboSet> m_pComboSet;
    std::array<uint32_t, 5> m_tagIds{};
    CLadPIDDlg* m_pOwner = nullptr;
    bool m_bInitialized = false;
};
