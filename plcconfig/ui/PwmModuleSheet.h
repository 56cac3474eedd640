#pragma once
// The sheet "PWM Module" of a pulse-output IO module: one page per output
// channel with its output mode and the values the mode uses, stored in the
// module's output registers. The sheet works on its own copy of the
// parameters, which the caller copies back after OK.

#include <cstdint>
#include <string>

#include "platform/ui/IdSheet.h"
#include "plcconfig/PwmChannelRows.h"
#include "plcconfig/PwmModuleParams.h"

class wxCheckBox;
class CPWMModuleSheet;

/// One output channel (dialog 805).
class CPWMModuleOutputChannelPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 805;
    static constexpr int kIdModePto = 1001, kIdModePwm = 1002, kIdModePls = 1003;
    static constexpr int kIdConfigGroup = 1004, kIdConfigAddress = 1005, kIdModeBits = 1006, kIdPinText = 1007;
    static constexpr int kIdDirectionOn = 1008, kIdDirectionOff = 1009;
    /// Per parameter row, from these ids on: its label, its edit (none for
    /// the direction row, which has the On/Off radios), its "OR%d" and
    /// "Base + %d" texts.
    static constexpr int kIdFirstLabel = 1010, kIdFirstEdit = 1020, kIdFirstAddress = 1030, kIdFirstBase = 1040;

    /// channel: 1 or 2.
    CPWMModuleOutputChannelPage(wxWindow* book, CPWMModuleSheet& sheet, int32_t channel);

    bool OnInitDialog() override;
    /// Checks the values of the chosen mode (the message and the focus on
    /// the edit at fault refuse), then stores the channel into the sheet's
    /// parameters.
    bool OnApply() override;
    /// A mode radio: pin and bits texts and the enabling follow; the values
    /// typed stay.
    void OnModeClicked();

    [[nodiscard]] int32_t Channel() const { return m_nChannel; }
    [[nodiscard]] int32_t SelectedMode() const;
    [[nodiscard]] static int EditId(int32_t row) { return kIdFirstEdit + row; }

private:
    void ShowMode();

    CPWMModuleSheet& m_sheet;
    int32_t m_nChannel;
};

class CPWMModuleSheet : public plat::ui::IdSheet {
public:
    static constexpr int kIdCreateTag = 3910;
    static constexpr uint32_t kHelpTopic = 17105;

    /// singleChannel: the one-channel module (catalogue id 32), one page.
    CPWMModuleSheet(const std::string& caption, bool singleChannel, wxWindow* parent);

    bool OnInitDialog() override;
    void OnHelp() override;

    [[nodiscard]] bool IsSingleChannel() const { return m_bSingleChannel; }
    /// The page of channel 1 or 2; null when there is none.
    [[nodiscard]] CPWMModuleOutputChannelPage* ChannelPage(int32_t channel) const;
    [[nodiscard]] wxCheckBox* CreateTagBox() const { return m_pCreateTag; }

    /// Set by the caller before the sheet runs and read after OK.
    CPWMModuleParams m_params;
    int32_t m_nOutputStart = 0;
    int32_t m_nInputStart = 0;
    int32_t m_nPosition = 0;  ///< 0-based
    /// The "Create Tag" box at OK: the caller creates the channel tags.
    bool m_bCreateTag = false;

private:
    bool m_bSingleChannel;
    CPWMModuleOutputChannelPage* m_pages[2] = {nullptr, nullptr};
    wxCheckBox* m_pCreateTag = nullptr;
};
