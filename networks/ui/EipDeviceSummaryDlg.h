#pragma once
// The device dialog's "Summary" tab: one compact grid per implicit
// connection of the edited device, stacked and scrolled vertically. A
// remote device's grid edits instances, RPIs, the multicast and status
// header flags; the edits go to the connection through the device dialog.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/textctrl.h>

#include "networks/EipConfiguration.h"
#include "networks/ui/EipDeviceDlg.h"
#include "platform/ui/IdControls.h"

class wxScrollBar;
class wxStaticText;

/// A grid cell: one line in the vertical middle; read-only cells take the
/// button face colour.
class CVertCenterEdit : public wxTextCtrl {
public:
    CVertCenterEdit(wxWindow* parent, int id, bool readOnly);
    void SetReadOnly(bool readOnly);
};

class CEIP_Connect_SummaryDlg : public plat::ui::IdControls<wxPanel> {
public:
    static constexpr int kAdapterDialogId = 1222, kRemoteDialogId = 1223, kIdCaption = 4146;
    struct RemoteRow {
        int instance, hex, size, rpi;
    };
    /// Input, output, configuration.
    static constexpr RemoteRow kRemoteRows[3] = {{1000, 1004, 1002, 1001}, {1008, 1005, 1039, 1009},
                                                 {1003, 1006, 1013, 1014}};
    static constexpr int kIdUnicast = 1012, kIdMulticast = 1015, kIdBroadcast = 1312, kIdStatusHeader = 1161;
    struct AdapterRow {
        int instance, hex, size, classId, attribute;
    };
    /// The rows' own labels ("Input", "Output", "Config"), hidden with their rows.
    static constexpr int kRowLabelIds[3] = {1101, 1102, 1103};
    static constexpr AdapterRow kAdapterRows[2] = {{1000, 1007, 1002, 1039, 1003}, {1001, 1036, 1008, 1014, 1005}};

    CEIP_Connect_SummaryDlg(bool adapterVariant, wxWindow* parent);

    void SetConnection(const CEIP_Connection* connection, const std::string& label);
    /// WM_EIP_GET_ASSEMBLY or WM_EIP_SET_ASSEMBLY for the kind's scratch record.
    void RequestAssembly(int message, uint8_t kind);
    /// A cell edited or a button clicked (the id of the control).
    void OnCommand(int id);

    [[nodiscard]] const CEIP_Connection* GetConnection() const { return m_pConnection; }
    [[nodiscard]] const CEIP_Assembly& Scratch(uint8_t kind) const { return m_scratch[kind]; }
    [[nodiscard]] std::string CaptionText() const;
    [[nodiscard]] bool IsAdapterVariant() const { return m_bAdapter; }

private:
    void BuildRemoteGrid();
    void BuildAdapterGrid();
    void FillRemoteGrid();
    void FillAdapterGrid();
    void ShowRow(std::initializer_list<int> ids, bool show);

    bool m_bAdapter;
    const CEIP_Connection* m_pConnection = nullptr;
    bool m_bLoading = true;
    std::array<CEIP_Assembly, 3> m_scratch;
    std::vector<CVertCenterEdit*> m_cells;
    wxStaticText* m_pCaption = nullptr;
};

class CEIP_DeviceSummaryDlg : public CEIP_SummaryTab {
public:
    static constexpr int kDialogId = 1222;
    static constexpr int kGap = 6;

    CEIP_DeviceSummaryDlg(CEIP_Configuration* copy, CTagDialogUtilities* tags, CEIP_MFCTabCtrl* parent);

    /// Rebuilds the stack of grids.
    void RefreshSummary() override;
    /// The scroll bar's codes (wxEVT_SCROLL_* event types) and thumb.
    void OnVScroll(wxEventType code, int thumb);
    void OnMouseWheel(int rotation);
    void OnSize();

    [[nodiscard]] const std::vector<CEIP_Connect_SummaryDlg*>& Summaries() const { return m_summaries; }
    [[nodiscard]] wxScrollBar* ScrollBar() const { return m_pScrollBar; }
    [[nodiscard]] int ScrollPosition() const { return m_nPosition; }
    [[nodiscard]] int ScrollRange() const { return m_nRange; }
    [[nodiscard]] int ScrollPage() const { return m_nPage; }

private:
    void ScrollTo(int position);
    void PlaceSummaries();

    CEIP_Configuration* m_pCopy;
    std::vector<CEIP_Connect_SummaryDlg*> m_summaries;
    wxScrollBar* m_pScrollBar = nullptr;
    wxSize m_summarySize;
    int m_nPosition = 0;
    int m_nRange = 0;
    int m_nPage = 0;
};

