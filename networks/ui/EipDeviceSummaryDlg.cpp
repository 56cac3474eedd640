/*
 * Builds and fills the device dialog's Summary tab. CEIP_DeviceSummaryDlg::RefreshSummary throws
 * away its grids and creates one CEIP_Connect_SummaryDlg for each implicit connection of its
 * device. It stacks them at one measured height and scrolls them with its own scroll bar, keeping
 * position, page and range itself. Each grid fills a per-kind scratch record by sending
 * WM_EIP_GET_ASSEMBLY up to the device dialog's frame. A remote grid's edits go back the same way
 * as WM_EIP_SET_ASSEMBLY. m_bLoading keeps the text events that filling raises from being taken as
 * user edits.
 */
#include "networks/ui/EipDeviceSummaryDlg.h"

#include <algorithm>
#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "platform/ui/WxString.h"

namespace {

// Leading blanks are skipped and parsing stops at the first non-digit, so "12ms" gives 12 and an
// empty or non-numeric cell gives 0.
int32_t EipSumNumber(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

// ---- the cells ----------------------------------------------------------------------------

CVertCenterEdit::CVertCenterEdit(wxWindow* parent, int id, bool readOnly)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(60, -1), wxTE_CENTRE)
{
    // The remote grid passes true for its hex and size cells; the adapter grid passes true for
    // every cell.
    SetReadOnly(readOnly);
}

void CVertCenterEdit::SetReadOnly(bool readOnly)
{
    SetEditable(!readOnly);
    // The colour, not only the editable flag, tells the user which cells take input.
    SetBackgroundColour(wxSystemSettings::GetColour(readOnly ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW));
}

// ---- one connection's grid ----------------------------------------------------------------

CEIP_Connect_SummaryDlg::CEIP_Connect_SummaryDlg(bool adapterVariant, wxWindow* parent) : m_bAdapter(adapterVariant)
{
    // The panel's id tells the two variants apart; the adapter caption below is also smaller than
    // the remote one.
    Create(parent, adapterVariant ? kAdapterDialogId : kRemoteDialogId, wxDefaultPosition, wxDefaultSize,
           wxTAB_TRAVERSAL | wxBORDER_THEME);
    // Its grid repaints everything itself.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    m_pCaption = new wxStaticText(this, kIdCaption, wxString(), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    wxFont font = m_pCaption->GetFont();
    font.SetPointSize(adapterVariant ? 13 : 16);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    m_pCaption->SetFont(font);
    // Sized for the font, not for the empty label it starts with.
    m_pCaption->SetMinSize(wxSize(-1, m_pCaption->GetTextExtent("Xy").y + 2));
    // Slot 0 is input, 1 output and 2 configuration; RequestAssembly also sets kind before every
    // request.
    for (uint8_t kind = 0; kind < 3; ++kind)
        m_scratch[kind].kind = kind;
    if (adapterVariant)
        BuildAdapterGrid();
    else
        BuildRemoteGrid();
    // The panel takes its sizer's minimum size, and RefreshSummary measures exactly this size on a
    // scratch grid.
    GetSizer()->SetSizeHints(this);
}

void CEIP_Connect_SummaryDlg::BuildRemoteGrid()
{
    // Six columns: row label, instance, hex, size, RPI, and an extra column for the row's buttons.
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    for (const char* heading : {"", "Assembly\nInstance", "( HEX )", "Size\n(16 bit words)", "RPI\n( in ms )", ""})
        grid->Add(new wxStaticText(this, wxID_ANY, heading, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                  0, wxALIGN_CENTER);
    static constexpr const char* kLabels[3] = {"Input", "Output", "Config"};
    for (size_t r = 0; r < 3; ++r) {
        const RemoteRow& row = kRemoteRows[r];
        grid->Add(new wxStaticText(this, kRowLabelIds[r], kLabels[r]), 0, wxALIGN_CENTER_VERTICAL);
        for (int id : {row.instance, row.hex, row.size, row.rpi}) {
            // Only the instance and RPI cells are editable, and only those two get a text handler
            // below.
            auto* cell = new CVertCenterEdit(this, id, id == row.hex || id == row.size);
            // Instance takes 3 characters and RPI or size 5; the hex cell has no limit but is
            // widened to fit text such as "( 0x3E7 )".
            if (id != row.hex)
                cell->SetMaxLength(id == row.instance ? 3 : 5);
            else
                cell->SetMinSize(wxSize(84, -1));
            m_cells.push_back(cell);
            grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
            if (id == row.instance || id == row.rpi)
                cell->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnCommand(id); });
        }
        // The input row gets the Unicast/Multicast radio pair and a Broadcast label, the output
        // row the status header box, and the configuration row an empty sizer so that each grid
        // row has all six cells.
        auto* extra = new wxBoxSizer(wxHORIZONTAL);
        if (r == 0) {
            extra->Add(new wxRadioButton(this, kIdUnicast, "Unicast", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                       wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            extra->Add(new wxRadioButton(this, kIdMulticast, "Multicast"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            extra->Add(new wxStaticText(this, kIdBroadcast, "Broadcast"), 0, wxALIGN_CENTER_VERTICAL);
            // Both radio buttons report by id, so OnCommand can match them to the input row.
            for (int id : {kIdUnicast, kIdMulticast})
                FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnCommand(id); });
        } else if (r == 1) {
            extra->Add(new wxCheckBox(this, kIdStatusHeader, "Include Status Header"), 0, wxALIGN_CENTER_VERTICAL);
            FindWindow(kIdStatusHeader)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCommand(kIdStatusHeader); });
        }
        grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pCaption, 0, wxEXPAND | wxALL, 4);
    top->Add(grid, 0, wxALL, 6);
    SetSizer(top);
}

void CEIP_Connect_SummaryDlg::BuildAdapterGrid()
{
    // Six columns again, but class and attribute IDs replace the RPI and extra columns.
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    for (const char* heading :
         {"", "Assembly\nInstance", "( HEX )", "Size\n(16 bit words)", "Class\nID", "Attribute\nID"})
        grid->Add(new wxStaticText(this, wxID_ANY, heading, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                  0, wxALIGN_CENTER);
    static constexpr const char* kLabels[2] = {"Input", "Output"};
    for (size_t r = 0; r < 2; ++r) {
        const AdapterRow& row = kAdapterRows[r];
        grid->Add(new wxStaticText(this, kRowLabelIds[r], kLabels[r]), 0, wxALIGN_CENTER_VERTICAL);
        for (int id : {row.instance, row.hex, row.size, row.classId, row.attribute}) {
            // Every adapter cell is read-only and no handler is bound, so this grid only displays.
            auto* cell = new CVertCenterEdit(this, id, true);
            if (id != row.hex)
                cell->SetMaxLength(id == row.instance ? 3 : 5);
            else
                cell->SetMinSize(wxSize(84, -1));
            m_cells.push_back(cell);
            grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pCaption, 0, wxEXPAND | wxALL, 4);
    top->Add(grid, 0, wxALL, 6);
    SetSizer(top);
}

std::string CEIP_Connect_SummaryDlg::CaptionText() const { return plat::ui::FromWx(m_pCaption->GetLabel()); }

// Must be called before the grid shows anything, as the scratch records are filled only here.
void CEIP_Connect_SummaryDlg::SetConnection(const CEIP_Connection* connection, const std::string& label)
{
    m_pConnection = connection;
    // Filling writes into the instance and RPI cells; without this flag each write would raise
    // OnCommand and send a SET for half-filled rows.
    m_bLoading = true;
    m_pCaption->SetLabel(plat::ui::ToWx(label));
    if (m_bAdapter)
        FillAdapterGrid();
    else
        FillRemoteGrid();
    m_bLoading = false;
    // Online editing disables every input after filling, so the values still show.
    if (EipSetupReadOnly())
        DisableNonStaticChildren(this);
    Layout();
}

// Kinds outside 0 to 2 and a grid with no connection send nothing.
void CEIP_Connect_SummaryDlg::RequestAssembly(int message, uint8_t kind)
{
    if (m_pConnection == nullptr || kind >= m_scratch.size())
        return;
    CEIP_Assembly& record = m_scratch[kind];
    // A GET starts from a default record, so fields the handler leaves alone read as defaults and
    // not as the previous connection's values.
    if (message == WM_EIP_GET_ASSEMBLY)
        record = CEIP_Assembly();
    record.kind = kind;
    // This grid, the summary page, the tab control, the device dialog's frame.
    wxWindow* page = GetParent();
    wxWindow* tabs = page != nullptr ? page->GetParent() : nullptr;
    SendEipMessage(tabs != nullptr ? tabs->GetParent() : nullptr, message,
                   reinterpret_cast<intptr_t>(m_pConnection), reinterpret_cast<intptr_t>(&record));
}

void CEIP_Connect_SummaryDlg::ShowRow(std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        ShowDlgItem(id, show);
}

void CEIP_Connect_SummaryDlg::FillRemoteGrid()
{
    for (uint8_t kind = 0; kind < 3; ++kind) {
        RequestAssembly(WM_EIP_GET_ASSEMBLY, kind);
        const CEIP_Assembly& record = m_scratch[kind];
        const RemoteRow& row = kRemoteRows[kind];
        // A row shows when its size is positive; the configuration row also shows with only an
        // instance, for example instance 100 with size 0 shows as size "0".
        const bool show = record.sizeWords > 0 || (kind == CEIP_Assembly::kConfiguration && record.instance > 0);
        // kNoSize is displayed as 0.
        const uint32_t size = record.sizeWords == CEIP_Assembly::kNoSize ? 0 : record.sizeWords;
        ShowRow({kRowLabelIds[kind], row.instance, row.hex, row.size}, show);
        // The configuration row never shows an RPI.
        ShowDlgItem(row.rpi, show && kind != CEIP_Assembly::kConfiguration);
        if (kind == CEIP_Assembly::kInput) {
            ShowRow({kIdUnicast, kIdMulticast, kIdBroadcast}, show);
            // The radio pair is grouped, so checking one clears the other.
            CheckDlgButton(record.multicast != 0 ? kIdMulticast : kIdUnicast, 1);
        } else if (kind == CEIP_Assembly::kOutput) {
            ShowDlgItem(kIdStatusHeader, show);
            CheckDlgButton(kIdStatusHeader, record.includeStatusHeader != 0 ? 1 : 0);
        }
        // Hidden rows keep their earlier text; only shown rows are rewritten.
        if (!show)
            continue;
        SetDlgItemText(row.instance, std::to_string(record.instance));
        SetDlgItemText(row.size, std::to_string(size));
        SetDlgItemText(row.rpi, std::to_string(record.rpiMs));
        // %02X pads to at least two digits: instance 100 gives "( 0x64 )", 300 gives "( 0x12C )".
        SetDlgItemText(row.hex, FormatString("( 0x%02X )", static_cast<unsigned>(record.instance)));
    }
}

void CEIP_Connect_SummaryDlg::FillAdapterGrid()
{
    for (uint8_t kind = 0; kind < 2; ++kind) {
        RequestAssembly(WM_EIP_GET_ASSEMBLY, kind);
        const CEIP_Assembly& record = m_scratch[kind];
        const AdapterRow& row = kAdapterRows[kind];
        // Adapter grids show only input and output, each when its size is non-zero.
        const bool show = record.sizeWords != 0;
        ShowRow({kRowLabelIds[kind], row.instance, row.hex, row.size, row.classId, row.attribute}, show);
        if (!show)
            continue;
        SetDlgItemText(row.instance, std::to_string(record.instance));
        SetDlgItemText(row.size, std::to_string(record.sizeWords == CEIP_Assembly::kNoSize ? 0 : record.sizeWords));
        SetDlgItemText(row.classId, std::to_string(record.classId));
        SetDlgItemText(row.attribute, std::to_string(record.attributeId));
        SetDlgItemText(row.hex, FormatString("( 0x%02X )", static_cast<unsigned>(record.instance)));
    }
}

void CEIP_Connect_SummaryDlg::OnCommand(int id)
{
    // The flag ignores events raised while filling; adapter grids send no edits.
    if (m_bLoading || m_bAdapter)
        return;
    for (uint8_t kind = 0; kind < 3; ++kind) {
        const RemoteRow& row = kRemoteRows[kind];
        // Finds the row that owns the changed control.
        const bool ofRow = id == row.instance || id == row.rpi ||
                           (kind == CEIP_Assembly::kInput && (id == kIdUnicast || id == kIdMulticast)) ||
                           (kind == CEIP_Assembly::kOutput && id == kIdStatusHeader);
        if (!ofRow)
            continue;
        CEIP_Assembly& record = m_scratch[kind];
        // The whole row is re-read into the record, not only the changed cell; other fields keep
        // what the last GET put there.
        record.instance = static_cast<uint32_t>(EipSumNumber(GetDlgItemText(row.instance)));
        // The configuration row has no RPI of its own.
        if (kind != CEIP_Assembly::kConfiguration)
            record.rpiMs = static_cast<uint32_t>(EipSumNumber(GetDlgItemText(row.rpi)));
        if (kind == CEIP_Assembly::kInput)
            record.multicast = IsDlgButtonChecked(kIdUnicast) == 0 ? 1 : 0;
        if (kind == CEIP_Assembly::kOutput)
            record.includeStatusHeader = IsDlgButtonChecked(kIdStatusHeader) != 0 ? 1 : 0;
        // Guards the hex update against being taken for a user edit.
        m_bLoading = true;
        SetDlgItemText(row.hex, FormatString("( 0x%02X )", static_cast<unsigned>(record.instance)));
        m_bLoading = false;
        // Sends the edited record to the device dialog; only the one matching row is handled.
        RequestAssembly(WM_EIP_SET_ASSEMBLY, kind);
        return;
    }
}

// ---- the summary page ---------------------------------------------------------------------

CEIP_DeviceSummaryDlg::CEIP_DeviceSummaryDlg(CEIP_Configuration* copy, CTagDialogUtilities* tags,
                                             CEIP_MFCTabCtrl* parent)
    : CEIP_SummaryTab(parent, copy->devices.empty() ? nullptr : copy->devices.front().get(), tags), m_pCopy(copy)
{
    // The device is the copy's first one, or null on an empty copy, in which case the page stays
    // empty.
    SetId(kDialogId);
    m_pScrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // The bar stays hidden until OnSize finds the grids taller than the page.
    m_pScrollBar->Hide();
    // All eight scroll events go to OnVScroll with their event type as the code.
    for (const auto& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                             wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP,
                             wxEVT_SCROLL_BOTTOM})
        m_pScrollBar->Bind(type, [this](wxScrollEvent& event) { OnVScroll(event.GetEventType(), event.GetPosition()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { OnMouseWheel(event.GetWheelRotation()); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        OnSize();
        event.Skip();
    });
    // Each time the tab is shown the grids are rebuilt, so they match the connection tabs' latest
    // edits.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            RefreshSummary();
        event.Skip();
    });
}

// Old grids are destroyed first; the vector holds only live panels afterwards.
void CEIP_DeviceSummaryDlg::RefreshSummary()
{
    // 1.
    for (CEIP_Connect_SummaryDlg* summary : m_summaries)
        summary->Destroy();
    m_summaries.clear();
    if (m_pDevice == nullptr)
        return;
    const bool adapter = m_pDevice->side == CEIP_Device::kAdapterSide;
    // 2. One grid's size, measured on a scratch one.
    {
        // All grids of one variant share one layout, so one scratch grid gives the height that
        // PlaceSummaries uses for every slot.
        auto* scratch = new CEIP_Connect_SummaryDlg(adapter, this);
        m_summarySize = scratch->GetSize();
        scratch->Destroy();
    }
    // 3.
    for (const auto& connection : m_pCopy->ConnectionsOf(m_pDevice)) {
        // Explicit connections get no grid.
        if (connection->IsExplicit())
            continue;
        auto* summary = new CEIP_Connect_SummaryDlg(adapter, this);
        summary->SetConnection(connection.get(), m_pCopy->GetConnectionLabel(m_pDevice, connection.get()));
        summary->SetSize(m_summarySize);
        summary->Show();
        m_summaries.push_back(summary);
    }
    // OnSize may reset the range and return early through ScrollTo, which places nothing when the
    // position is unchanged, so the grids are placed here too.
    OnSize();
    PlaceSummaries();
}

void CEIP_DeviceSummaryDlg::PlaceSummaries()
{
    // Slot i starts at kGap + i × (height + kGap) minus the scroll position; with height 120 and
    // position 50 the tops are -44, 82 and 208.
    for (size_t i = 0; i < m_summaries.size(); ++i)
        m_summaries[i]->Move(kGap, kGap + static_cast<int>(i) * (m_summarySize.y + kGap) - m_nPosition);
}

void CEIP_DeviceSummaryDlg::OnSize()
{
    // Total content height; three grids of 120 give 3 × 126 + 6 = 384.
    const int height = static_cast<int>(m_summaries.size()) * (m_summarySize.y + kGap) + kGap;
    const wxSize client = GetClientSize();
    // When everything fits, the bar hides and the view returns to the top.
    if (client.y >= height || m_summaries.empty()) {
        m_nRange = 0;
        m_nPage = 0;
        m_pScrollBar->Hide();
        ScrollTo(0);
        return;
    }
    const int oldPage = m_nPage;
    m_nRange = height;
    m_nPage = client.y;
    // When the page height changes and the view would run past the end, the position is scaled and
    // capped: old page 300, position 84, new page 350 gives min(98, 34) = 34.
    if (oldPage != 0 && oldPage != m_nPage && m_nPosition + m_nPage > m_nRange)
        m_nPosition = std::min(m_nPosition * m_nPage / oldPage, m_nRange - m_nPage);
    m_nPosition = std::clamp(m_nPosition, 0, m_nRange - m_nPage);
    // Falls back to 16 pixels when the system gives no scroll bar width.
    const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) > 0
                          ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)
                          : 16;
    // The bar lies over the client area's right edge.
    m_pScrollBar->SetSize(client.x - width, 0, width, client.y);
    m_pScrollBar->SetScrollbar(m_nPosition, m_nPage, m_nRange, m_nPage);
    m_pScrollBar->Show();
    PlaceSummaries();
}

void CEIP_DeviceSummaryDlg::ScrollTo(int position)
{
    // Positions run from 0 to range − page, and never below 0.
    const int last = std::max(0, m_nRange - m_nPage);
    position = std::clamp(position, 0, last);
    if (position == m_nPosition)
        return;
    m_nPosition = position;
    if (m_pScrollBar->IsShown())
        m_pScrollBar->SetThumbPosition(m_nPosition);
    PlaceSummaries();
}

// Line steps are one twentieth of the scroll span, but never under 5 pixels: a span of 84 gives 5,
// a span of 400 gives 20.
void CEIP_DeviceSummaryDlg::OnVScroll(wxEventType code, int thumb)
{
    const int last = std::max(0, m_nRange - m_nPage);
    const int step = last / 20 >= 6 ? last / 20 : 5;
    int position = m_nPosition;
    // Line and page moves are cut at either end; thumb events take the thumb directly and ScrollTo
    // clamps them; unknown codes leave the position as it is.
    if (code == wxEVT_SCROLL_LINEUP)
        position -= std::min(step, m_nPosition);
    else if (code == wxEVT_SCROLL_LINEDOWN)
        position += std::min(step, last - m_nPosition);
    else if (code == wxEVT_SCROLL_PAGEUP)
        position -= std::min(m_nPage, m_nPosition);
    else if (code == wxEVT_SCROLL_PAGEDOWN)
        position += std::min(m_nPage, last - m_nPosition);
    else if (code == wxEVT_SCROLL_THUMBTRACK || code == wxEVT_SCROLL_THUMBRELEASE)
        position = thumb;
    else if (code == wxEVT_SCROLL_TOP)
        position = 0;
    else if (code == wxEVT_SCROLL_BOTTOM)
        position = last;
    ScrollTo(position);
}

// Each wheel event moves one line step whatever its rotation size; zero rotation does nothing.
void CEIP_DeviceSummaryDlg::OnMouseWheel(int rotation)
{
    if (rotation > 0)
        OnVScroll(wxEVT_SCROLL_LINEUP, 0);
    else if (rotation < 0)
        OnVScroll(wxEVT_SCROLL_LINEDOWN, 0);
}
