#pragma once
// "PID Monitor": one PID loop's setpoint, process and control variables as
// numbers and as a scrolling graph, its parameters, and writes of new values
// and of the loop mode. The poll runs on the dialog's own worker thread
// (CQvThreadNew, period the graph interval) over its own connection; every
// other exchange stops the worker first.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "comm/CommInterface.h"
#include "online/PidMonitor.h"
#include "online/QvThreadNew.h"
#include "platform/ui/CanvasPanel.h"
#include "platform/ui/IdDialog.h"
#include "plcconfig/LadPID.h"

class wxScrollBar;
class wxTextCtrl;
class CLadPIDMonitorDlg;

/// The graph: SP and PV on the left scale, CV on the right, one point per poll.
class CLadPIDMonitorGraphDlg : public plat::ui::CanvasPanel {
public:
    static constexpr int kTemplateId = 792;
    static constexpr int kMarginLeft = 38;
    static constexpr int kMarginRight = 30;
    static constexpr int kMarginTop = 7;
    static constexpr int kMarginBottom = 50;

    CLadPIDMonitorGraphDlg(wxWindow* parent, const wxSize& size, CLadPIDGraphSettings* settings);

    /// A new sample (or none when the freeze ends); redraws when not frozen.
    void AddSample(std::optional<CLadPIDSample> sample, bool frozen);
    void Clear();
    [[nodiscard]] const CLadPIDSampleStore& Store() const { return m_store; }
    /// The first sample shown by the last drawing (0-based).
    [[nodiscard]] size_t FirstShown() const { return m_nFirstShown; }
    /// A scroll to the position (the scroll bar's handler), marked as the user's.
    void ScrollTo(int position);
    /// The value shown at a point of the graph, as its tooltip reads.
    [[nodiscard]] std::string TipAt(int x, int y) const;

protected:
    void OnDraw(plat::Canvas& canvas) override;

private:
    struct TipPoint {
        int left, top, right, bottom;
        double value;
    };
    void UpdateScrollBar();
    void OnMouseMove(wxMouseEvent& event);

    CLadPIDGraphSettings* m_pSettings;
    CLadPIDSampleStore m_store;
    wxScrollBar* m_pScroll = nullptr;
    std::optional<size_t> m_userPosition;
    size_t m_nFirstShown = 0;
    std::vector<TipPoint> m_tips;
};

/// The monitor view (template 830): plot choices and values, graph parameters, PID parameters and mode.
class CLadPIDMonitorChildDlg : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 830;
    static constexpr int kIdPlotSP = 3812;
    static constexpr int kIdPlotPV = 3813;
    static constexpr int kIdPlotCV = 1163;
    static constexpr int kIdCurrentSP = 1002;
    static constexpr int kIdCurrentPV = 1003;
    static constexpr int kIdCurrentCV = 1004;
    static constexpr int kIdNewSP = 1010;
    static constexpr int kIdNewPV = 1011;
    static constexpr int kIdNewCV = 1012;
    static constexpr int kIdMinSP = 1001;
    static constexpr int kIdMaxSP = 3820;
    static constexpr int kIdMinCV = 3821;
    static constexpr int kIdMaxCV = 1009;
    static constexpr int kIdInterval = 1000;
    static constexpr int kIdTicks = 1013;
    static constexpr int kIdGrid = 3827;
    static constexpr int kIdCurrentSampleRate = 3790;
    static constexpr int kIdNewSampleRate = 3791;
    static constexpr int kIdCurrentGain = 1005;
    static constexpr int kIdNewGain = 1006;
    static constexpr int kIdCurrentIntegral = 1042;
    static constexpr int kIdNewIntegral = 1043;
    static constexpr int kIdCurrentDerivative = 1007;
    static constexpr int kIdNewDerivative = 1008;
    static constexpr int kIdAuto = 3814;
    static constexpr int kIdManual = 3815;

    CLadPIDMonitorChildDlg(wxWindow* parent, CLadPIDMonitorDlg& monitor, CLadPIDGraphSettings* settings);

    /// Checks the interval and ticks; stores every graph setting. False (said) keeps the settings.
    bool ValidateGraphSettings();
    /// The graph settings into the edits.
    void ShowGraphSettings();
    /// Locks or unlocks the graph parameters.
    void LockGraphSettings(bool lock);
    /// "Auto" or "Manual"; the new-CV edit read-only in auto mode.
    void SetMode(bool autoMode);
    void EmptyCurrentValues();
    void ShowSample(const CLadPIDSample& sample);
    /// "Apply New Values" while this view is shown.
    bool ApplyNewValues();
    [[nodiscard]] bool IsAutoMode() const;

private:
    void OnModeClicked(bool autoMode);

    CLadPIDMonitorDlg& m_monitor;
    CLadPIDGraphSettings* m_pSettings;
};

/// The autotune view (template 831): status, mode, tuning type, step change and timeout, the start bit.
class CLadPIDAutoTuneMonitorChildDlg : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 831;
    static constexpr int kIdPlotCV = 1163;
    static constexpr int kIdCurrentCV = 1004;
    static constexpr int kIdPlotPV = 3813;
    static constexpr int kIdCurrentPV = 1003;
    static constexpr int kIdCurrentSP = 1002;
    static constexpr int kIdMinSP = 1001;
    static constexpr int kIdMaxSP = 3820;
    static constexpr int kIdMinCV = 3821;
    static constexpr int kIdMaxCV = 1009;
    static constexpr int kIdInterval = 1000;
    static constexpr int kIdTicks = 1013;
    static constexpr int kIdGrid = 3827;
    static constexpr int kIdAuto = 3814;
    static constexpr int kIdManual = 3815;
    static constexpr int kIdPid = 4119;
    static constexpr int kIdPi = 4120;
    static constexpr int kIdCurrentPercentStep = 4121;
    static constexpr int kIdNewPercentStep = 4123;
    static constexpr int kIdCurrentTimeout = 3919;
    static constexpr int kIdNewTimeout = 3923;
    static constexpr int kIdCurrentGain = 1005;
    static constexpr int kIdCurrentIntegral = 1042;
    static constexpr int kIdCurrentDerivative = 1007;
    static constexpr int kIdStartAutotune = 4122;
    static constexpr int kIdStatus = 4118;

    CLadPIDAutoTuneMonitorChildDlg(wxWindow* parent, CLadPIDMonitorDlg& monitor, CLadPIDGraphSettings* settings);

    /// A loop was selected: its mode and tuning type, status 0, "On", no values.
    void Reset(bool autoMode, bool pi);
    void ShowSample(const CLadPIDSample& sample);
    void ShowStatus(uint32_t status);
    bool ValidateGraphSettings();
    void ShowGraphSettings();
    void LockGraphSettings(bool lock);
    /// "Apply New Values" while this view is shown.
    bool ApplyNewValues();

private:
    void WriteBit(size_t entry, bool value);

    CLadPIDMonitorDlg& m_monitor;
    CLadPIDGraphSettings* m_pSettings;
};

class CLadPIDMonitorDlg : public plat::ui::IdDialog, public CQvThreadNew {
public:
    static constexpr int kTemplateId = 793;
    static constexpr int kIdFreeze = 3826;
    static constexpr int kIdApply = 3816;
    static constexpr int kIdLoop = 1030;
    static constexpr int kIdStart = 3811;
    static constexpr int kIdPidMonitor = 4116;
    static constexpr int kIdAutoTuneMonitor = 4117;
    static constexpr int kIdExport = 1750;
    static constexpr int kIdHelp = 478;
    static constexpr int kIdViewFrame = 4115;
    static constexpr int kIdGraphFrame = 1312;
    static constexpr uint32_t kHelpContext = 16123;

    explicit CLadPIDMonitorDlg(wxWindow* parent);
    ~CLadPIDMonitorDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    /// The loop chosen in the combo becomes the monitored one.
    void SelectLoop();
    /// The setpoint and CV limits of the selected loop into the graph settings.
    void ReadGraphLimits();
    /// "Start Monitoring" / "End Monitoring".
    void OnStartMonitoring();
    /// "Freeze Graph" / "Unfreeze Graph".
    void OnFreeze();
    /// "Apply New Values".
    void OnApplyNewValues();
    /// The export button ("Export To Excel").
    void OnExport();
    /// A poll reply processed on the user-interface thread.
    void ProcessValues(const CLadPIDSample& sample);

    /// 5-byte record of a table entry.
    void AddWrite(size_t entry, uint16_t value, std::vector<uint8_t>& records) const;
    /// The trimmed edit's value as a record; empty adds nothing. False (said, focus on the edit) when invalid.
    bool AddWriteFromEdit(size_t entry, std::vector<uint8_t>& records, int editId, wxWindow& page);
    /// Sends the records with the worker stopped; true on success.
    bool ApplyWrites(const std::vector<uint8_t>& records);

    [[nodiscard]] bool IsMonitoring() const { return m_bMonitoring; }
    [[nodiscard]] bool IsFrozen() const { return m_bFreeze; }
    [[nodiscard]] const PidAddressTable& AddressTable() const { return m_table; }
    [[nodiscard]] const CLadPID& Loop() const { return m_loop; }
    [[nodiscard]] CLadPIDMonitorGraphDlg* Graph() const { return m_pGraph; }
    [[nodiscard]] CLadPIDMonitorChildDlg* MonitorView() const { return m_pMonitorView; }
    [[nodiscard]] CLadPIDAutoTuneMonitorChildDlg* AutoTuneView() const { return m_pAutoTuneView; }
    [[nodiscard]] bool IsAutoTuneShown() const;
    /// Reads the PLC's autotune data of the loop and writes it into the next
    /// numbered CSV file in the project folder.
    void ExportAutoTuneData(size_t loopIndex);
    /// The file's text; nothing is written when the header counts no entries.
    bool WriteAutoTuneCsv(const std::string& path, const CLadPIDAutoTuneRead& read);
    /// The path the last export wrote.
    [[nodiscard]] const std::string& LastAutoTuneFile() const { return m_strLastAutoTuneFile; }
    [[nodiscard]] CCommInterface& Comm() { return m_comm; }

protected:
    /// The poll, on the worker thread.
    bool Run() override;

private:
    void ShowView(bool autotune);

    CLadPIDMonitorGraphDlg* m_pGraph = nullptr;
    CLadPIDMonitorChildDlg* m_pMonitorView = nullptr;
    CLadPIDAutoTuneMonitorChildDlg* m_pAutoTuneView = nullptr;
    std::string m_strLastAutoTuneFile;
    bool m_bMonitoring = false;
    PidAddressTable m_table;
    CCommInterface m_comm;
    bool m_bFreeze = false;
    CLadPID m_loop;
    /// A failed poll's message is on its way to the user; later ones are not stacked behind it.
    std::atomic<bool> m_bPollMessagePending{false};
};

/// "PID Monitor..." (PLC menu).
void RunPidMonitorDialog(wxWindow* parent);
