#pragma once
// "Auto Configure PLC Hardware": the modules the connected PLC detects in its
// base set beside the page's configuration, position by position, with the
// rack size; the user takes either and a preview column shows the result.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/IdDialog.h"
#include "plcconfig/RemoteIOModule.h"

class CLadSystemAttr;

class CLadRemoteIOMapDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 834;
    static constexpr int kRowCount = 8;  ///< the rack, then M1 ... M7
    static constexpr int kIdCurrent = 3000, kIdDetected = 3010, kIdCombo = 3020, kIdUseCurrent = 3030,
                         kIdUseDetected = 3040, kIdFinal = 3050, kIdAllCurrent = 3060, kIdAllDetected = 3061;

    /// modules: the page's modules, one per position 0 ... 6.
    CLadRemoteIOMapDlg(wxWindow* parent, CLadRemoteIOModuleList& modules, CLadSystemAttr& attributes,
                       std::vector<uint8_t> detected);

    /// Reads the detected modules (with the progress text) and runs the
    /// dialog; true when it ended with OK and changed something.
    static bool AutoConfigureFromPLC(wxWindow* parent, CLadRemoteIOModuleList& modules, CLadSystemAttr& attributes);
    /// The family text and candidate serial ids of a detected code; false
    /// (text "Not Configured [0x%X]") for a code the editor does not know.
    static bool GetCandidates(uint8_t code, std::vector<int32_t>& serials, std::string& text);
    /// Base size index of a number of detected codes.
    [[nodiscard]] static int32_t DetectedBaseSize(size_t codes);

    bool OnInitDialog() override;
    void OnOK() override;
    /// After any radio, combo or select-all change.
    void OnChoiceChanged();
    void OnSelectAll(bool current);

    /// The single candidate, the combo's chosen one, or 0.
    [[nodiscard]] int32_t GetChosenSerial(int position) const;
    /// The merge of the choices into the list (see the dialog's help).
    void BuildFinal(CLadRemoteIOModuleList& list, std::string& messages, int32_t& base, bool& changed) const;

    [[nodiscard]] int32_t DetectedBase() const { return m_nDetectedBase; }

private:
    [[nodiscard]] bool UseCurrent(int row) const;
    [[nodiscard]] int32_t EffectiveBase() const;
    [[nodiscard]] bool RowAgrees(int position) const;
    void UpdateEnabling();
    void UpdatePreview();
    [[nodiscard]] std::string ModuleText(const CLadRemoteIOModule& module, int position, int positions) const;

    CLadRemoteIOModuleList& m_modules;
    CLadSystemAttr& m_attributes;
    std::vector<uint8_t> m_detected;
    int32_t m_nDetectedBase = 0;
    bool m_bFilling = false;
};

/// Where the detected module codes come from; the device by default. Tests
/// install their own (returns the previous one).
using CDetectedModulesReader = std::function<bool(std::vector<uint8_t>& codes)>;
CDetectedModulesReader SetDetectedModulesReader(CDetectedModulesReader reader);
/// How the dialog is run: modally unless a test installs its own runner.
using CIOMapDialogRunner = std::function<int(CLadRemoteIOMapDlg& dialog)>;
CIOMapDialogRunner SetIOMapDialogRunner(CIOMapDialogRunner runner);
