/*
 * Shows one area of a network's memory map as a grid of words and bits, and edits that map through
 * an entry dialog. The page, the diagram and the dialog all work on one CLadDeviceNetwork: the
 * dialog changes its m_mapEntries directly, and the diagram rebuilds its cells from it with
 * BuildNetworkMapCells. A double click on the diagram is hit-tested to an entry index, which the
 * page opens in the dialog. The dialog calls its redraw callback after each change, so the diagram
 * stays current while the dialog is open. A runner installed with SetNetworkMapEntryRunner
 * replaces the modal run of the dialog.
 */
#include "plcconfig/ui/NetworkMemoryMap.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/CanvasPanel.h"
#include "plcconfig/ui/DeviceNetworkSheet.h"
#include "tags/PlcMemoryType.h"

namespace {

// A function-local static, so the slot exists from its first use; while it is empty the dialog
// runs modally.
CNetworkMapEntryRunner& EntryRunnerSlot()
{
    static CNetworkMapEntryRunner runner;
    return runner;
}

// These texts are used as captions and are also compared with the entry dialog's direction text,
// so the two must stay identical.
const char* const kNetworkToPlc = "Network to PLC";
const char* const kPlcToNetwork = "PLC to Network";

// The colours of the grid lines, the heading rows, discrete cells and register cells.
const plat::Color kMapGridColour = plat::RGB(160, 160, 160);
const plat::Color kMapHeadColour = plat::RGB(224, 224, 224);
const plat::Color kMapDiscreteColour = plat::RGB(198, 224, 255);
const plat::Color kMapRegisterColour = plat::RGB(204, 236, 204);

// Bit 15 is the leftmost column: bit 15 starts at x 56 and bit 0 at 56 + 15 * 42 = 686.
int MapBitLeft(int bit) { return CLadNetworkMapDiagramDlg::kOffsetWidth + (15 - bit) * CLadNetworkMapDiagramDlg::kBitWidth; }

}  // namespace

std::filesystem::path MemoryMapExportPath() { return std::filesystem::path(plat::UserDocumentsFolder()) / "Memorymap.txt"; }

CNetworkMapEntryRunner SetNetworkMapEntryRunner(CNetworkMapEntryRunner runner)
{
    // The previous runner is returned, so that a caller can put it back afterwards.
    return std::exchange(EntryRunnerSlot(), std::move(runner));
}

// ---- the diagram -------------------------------------------------------------------------------

CLadNetworkMapDiagramDlg::CLadNetworkMapDiagramDlg(wxWindow* parent, const CLadDeviceNetwork& network,
                                                   std::function<void(int)> openEntry)
    : wxScrolledCanvas(parent, CLadNetworkMemoryMapPage::kIdDiagramFrame, wxDefaultPosition,
                       wxSize(kOffsetWidth + 16 * kBitWidth + 24, 14 * kRowHeight), wxBORDER_SUNKEN | wxVSCROLL),
      m_network(network), m_openEntry(std::move(openEntry))
{
    // The paint handler fills the whole client area itself, so no separate background erase is
    // needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Scrolling is vertical only and moves one row per step; the horizontal rate of 0 turns off
    // horizontal scrolling.
    SetScrollRate(0, kRowHeight);
    Bind(wxEVT_PAINT, &CLadNetworkMapDiagramDlg::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &CLadNetworkMapDiagramDlg::OnDoubleClick, this);
    // Cells and the virtual size are set before the first paint.
    Rebuild();
}

void CLadNetworkMapDiagramDlg::ShowArea(uint8_t direction)
{
    // Any non-zero direction is treated as 1.
    m_nDirection = direction ? 1 : 0;
    // The other area can have a different height, so the view returns to the top.
    Scroll(0, 0);
    Redraw();
}

void CLadNetworkMapDiagramDlg::Rebuild()
{
    m_cells = BuildNetworkMapCells(m_network, m_nDirection);
    SetVirtualSize(DiagramSize());
}

void CLadNetworkMapDiagramDlg::Redraw()
{
    Rebuild();
    Refresh();
}

wxSize CLadNetworkMapDiagramDlg::DiagramSize() const
{
    // A negative word count counts as zero. With 10 words the size is 56 + 672 + 1 = 729 by (2 +
    // 10) * 20 + 1 = 241; the extra pixel keeps the last grid line inside.
    const int words = std::max(0, m_network.AreaWords(m_nDirection));
    return {kOffsetWidth + 16 * kBitWidth + 1, (kHeaderRows + words) * kRowHeight + 1};
}

int CLadNetworkMapDiagramDlg::EntryAt(wxPoint point) const
{
    // For y = 65 the row is 65 / 20 - 2 = 1, which is word 1. Points in the two heading rows give
    // a negative row.
    const int row = point.y / kRowHeight - kHeaderRows;
    if (point.y < 0 || row < 0 || point.x < kOffsetWidth)
        return -1;
    // For x = 187 the column is (187 - 56) / 42 = 3, which is bit 12. Points past the right edge
    // give a negative bit and count as no entry.
    const int bit = 15 - (point.x - kOffsetWidth) / kBitWidth;
    return bit < 0 ? -1 : FindNetworkMapCell(m_cells, row, bit);
}

void CLadNetworkMapDiagramDlg::Draw(plat::Canvas& canvas) const
{
    const wxSize size = DiagramSize();
    const int words = std::max(0, m_network.AreaWords(m_nDirection));
    // The whole diagram extent is cleared to white before anything is drawn on it.
    canvas.FillSolidRect(plat::Rect(0, 0, size.x, size.y), plat::RGB(255, 255, 255));
    canvas.SetBkMode(plat::BkMode::Transparent);
    plat::Font font;
    font.height = -11;
    canvas.SelectFont(font);
    const auto text = [&canvas](const std::string& s, int l, int t, int r, int b) {
        canvas.DrawText(s, plat::Rect(l, t, r, b), plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    };
    // The title row, then the column headings.
    canvas.FillSolidRect(plat::Rect(0, 0, size.x, 2 * kRowHeight), kMapHeadColour);
    plat::Font bold = font;
    bold.weight = plat::FW_BOLD;
    canvas.SelectFont(bold);
    // The title spans the full width of the first row.
    text(m_nDirection == 0 ? kNetworkToPlc : kPlcToNetwork, 0, 0, size.x, kRowHeight);
    text("Offset", 0, kRowHeight, kOffsetWidth, 2 * kRowHeight);
    for (int bit = 15; bit >= 0; --bit)
        text(std::to_string(bit), MapBitLeft(bit), kRowHeight, MapBitLeft(bit) + kBitWidth, 2 * kRowHeight);
    canvas.SelectFont(font);
    for (int word = 0; word < words; ++word) {
        const int top = (kHeaderRows + word) * kRowHeight;
        text(std::to_string(word), 0, top, kOffsetWidth, top + kRowHeight);
    }
    canvas.SelectPen(plat::Pen{plat::PenStyle::Solid, 0, kMapGridColour});
    // Lines start below the title row (row 1), one for each row boundary down to the last word.
    for (int row = 1; row <= kHeaderRows + words; ++row) {
        canvas.MoveTo(0, row * kRowHeight);
        canvas.LineTo(size.x, row * kRowHeight);
    }
    // Seventeen lines bound the 16 bit columns. They start at the second row, so the title row is
    // not divided.
    for (int column = 0; column <= 16; ++column) {
        const int x = kOffsetWidth + column * kBitWidth;
        canvas.MoveTo(x, kRowHeight);
        canvas.LineTo(x, size.y);
    }
    // The left edge of the offset column, drawn from the heading row down.
    canvas.MoveTo(0, kRowHeight);
    canvas.LineTo(0, size.y);
    // Drawn over the grid: a register's word reads as one cell.
    for (const CNetworkMapCell& cell : m_cells) {
        // Cells made before another page changed the map wait for the next Redraw.
        if (cell.entry >= m_network.m_mapEntries.size())
            continue;
        const int top = (kHeaderRows + cell.word) * kRowHeight;
        // The higher-numbered lastBit lies on the left. A word-wide cell with firstBit 0 and
        // lastBit 15 spans x 56 to 686 + 42 = 728.
        const int left = MapBitLeft(cell.lastBit);
        const int right = MapBitLeft(cell.firstBit) + kBitWidth;
        const bool discrete = m_network.m_mapEntries[cell.entry]->IsDiscrete();
        // The one-pixel inset on the left and top leaves those grid lines visible around the fill.
        canvas.FillSolidRect(plat::Rect(left + 1, top + 1, right, top + kRowHeight),
                             discrete ? kMapDiscreteColour : kMapRegisterColour);
        text(cell.label, left, top, right, top + kRowHeight);
    }
}

void CLadNetworkMapDiagramDlg::OnPaint(wxPaintEvent& /*event*/)
{
    plat::ui::PaintWindowWithCanvas(*this, [this](plat::Canvas& canvas) {
        // The origin is the scroll offset. The viewport is shifted by it, so Draw can work in
        // unscrolled diagram coordinates.
        const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
        const wxSize client = GetClientSize();
        // The visible client area is cleared, including any part that lies past the diagram.
        canvas.FillSolidRect(plat::Rect(0, 0, client.x, client.y), plat::RGB(255, 255, 255));
        canvas.SetViewportOrg(-origin.x, -origin.y);
        Draw(canvas);
    });
}

void CLadNetworkMapDiagramDlg::OnDoubleClick(wxMouseEvent& event)
{
    // The click is converted to diagram coordinates before the hit test, so a scrolled view finds
    // the right word.
    const int entry = EntryAt(CalcUnscrolledPosition(event.GetPosition()));
    if (entry >= 0 && m_openEntry)
        m_openEntry(entry);
}

// ---- the page ----------------------------------------------------------------------------------

CLadNetworkMemoryMapPage::CLadNetworkMemoryMapPage(wxWindow* book, CLadDeviceNetwork& network) : m_network(network)
{
    // The page is created in two steps, on the book it belongs to.
    Create(book, kDialogId);
    SetPageTitle("Network Memory Map");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, kIdAreaLabel, "View memory area :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* area = new wxChoice(this, kIdArea);
    area->Append(kNetworkToPlc);
    area->Append(kPlcToNetwork);
    area->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAreaChanged(); });
    top->Add(area, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(top, 0, wxALL, 8);
    // The diagram reads the same network, and its double clicks go to OpenEntry.
    m_pDiagram = new CLadNetworkMapDiagramDlg(this, m_network, [this](int index) { OpenEntry(index); });
    sizer->Add(m_pDiagram, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(this, kIdAddMap, "Add Map");
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddMap(); });
    auto* clear = new wxButton(this, kIdClearMap, "Clear Map");
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearMap(); });
    buttons->Add(add, 0, wxRIGHT, 8);
    buttons->Add(clear);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizerAndFit(sizer);
}

bool CLadNetworkMemoryMapPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    // The first area, Network to PLC, is selected, which matches the diagram's starting direction
    // 0.
    SetDlgItemSel(kIdArea, 0);
    // When the pages are read-only, adding and clearing are off. A double click still opens the
    // dialog, which then disables its own fields.
    const bool readOnly = DeviceNetworkPagesReadOnly();
    EnableDlgItem(kIdAddMap, !readOnly);
    EnableDlgItem(kIdClearMap, !readOnly);
    return true;
}

bool CLadNetworkMemoryMapPage::OnSetActive()
{
    // An empty string means the areas are acceptable. Otherwise it holds the message to show.
    const std::string refusal = CheckMapPageAreas(m_network);
    // The controls are hidden when there is no network or when the areas are refused.
    const bool shown = refusal.empty() && m_network.m_nNetworkType != DEVICE_NETWORK_NONE;
    for (const int id : {kIdAreaLabel, kIdArea, kIdAddMap, kIdClearMap, kIdDiagramFrame})
        ShowDlgItem(id, shown);
    if (!refusal.empty()) {
        theApp().AppMessageBox(refusal, plat::MB_OK | plat::MB_ICONSTOP);
        // Back to the page the user came from, once this change has ended.
        if (plat::ui::IdSheet* sheet = GetSheet())
            CallAfter([sheet] { sheet->SetActivePage(0); });
        // A false return refuses the change to this page.
        return false;
    }
    // The diagram follows the choice and rebuilds from the map, which other pages may have
    // changed.
    m_pDiagram->ShowArea(GetDlgItemSel(kIdArea) == 1 ? 1 : 0);
    Layout();
    return true;
}

void CLadNetworkMemoryMapPage::OnAreaChanged() { m_pDiagram->ShowArea(GetDlgItemSel(kIdArea) == 1 ? 1 : 0); }

void CLadNetworkMemoryMapPage::OnAddMap() { RunEntryDialog(-1); }

void CLadNetworkMemoryMapPage::OnClearMap()
{
    // The map is emptied without asking for confirmation.
    m_network.m_mapEntries.clear();
    m_pDiagram->Redraw();
}

void CLadNetworkMemoryMapPage::OpenEntry(int index)
{
    // Indexes outside the map are ignored.
    if (index >= 0 && static_cast<size_t>(index) < m_network.m_mapEntries.size())
        RunEntryDialog(index);
}

void CLadNetworkMemoryMapPage::RunEntryDialog(int index)
{
    // The redraw callback lets the diagram follow each add, delete or read while the dialog is
    // still open.
    CLadNetworkMapEntryDlg dialog(plat::ui::TopModalDialogOr(this), m_network, index, [this] { m_pDiagram->Redraw(); });
    if (const CNetworkMapEntryRunner& runner = EntryRunnerSlot())
        runner(dialog);
    else
        dialog.DoModal();
    // A last redraw makes the diagram match the map however the dialog ended, including when a
    // runner ran it.
    m_pDiagram->Redraw();
}

// ---- the entry dialog --------------------------------------------------------------------------

CLadNetworkMapEntryDlg::CLadNetworkMapEntryDlg(wxWindow* parent, CLadDeviceNetwork& network, int editIndex,
                                               std::function<void()> redraw)
    : IdDialog(parent, kDialogId, "Add Map Entry"), m_network(network), m_nEditIndex(editIndex),
      m_redraw(std::move(redraw))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // There are four columns: a label, a field, a label, a field.
    auto* grid = new wxFlexGridSizer(4, 6, 10);
    const auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };
    // Computed fields are read-only and not bound. Each keystroke in an editable field recomputes
    // them.
    const auto edit = [this](int id, bool computed) {
        auto* field = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(80, -1),
                                     computed ? wxTE_READONLY : 0);
        if (!computed)
            field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnValuesChanged(); });
        return field;
    };
    auto* type = new wxChoice(this, kIdMemoryType);
    // The choice follows the order of g_PlcMemoryTypes, and SelectedMemoryType maps the index back
    // through that same table.
    for (const PLC_MEMORY_TYPE& memory : g_PlcMemoryTypes)
        type->Append(memory.name);
    type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMemoryTypeChanged(); });
    auto* direction = new wxChoice(this, kIdDirection);
    // This order is the reverse of the page's area choice. The value is read back by its text, not
    // its index, so the order does not affect it.
    direction->Append(kPlcToNetwork);
    direction->Append(kNetworkToPlc);
    direction->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnValuesChanged(); });
    auto* startBit = new wxChoice(this, kIdStartBit);
    // There are 16 start bits, and each item's index equals its bit number.
    for (int bit = 0; bit < 16; ++bit)
        startBit->Append(NetworkMapStartBitText(bit));
    startBit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnValuesChanged(); });
    for (wxWindow* item : std::initializer_list<wxWindow*>{
             label("Memory Type"), type, label("Direction"), direction,
             label("Start at"), edit(kIdStart, false), label("End at"), edit(kIdEnd, false),
             label("Total Bytes"), edit(kIdTotalBytes, true), label("Total Bits"), edit(kIdTotalBits, true),
             label("Network Offset"), edit(kIdOffset, false), label("Start Bit"), startBit,
             label("End Offset"), edit(kIdEndOffset, true), label("End Bit"), edit(kIdEndBit, true)})
        grid->Add(item, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Only Add, Delete, Read and Save are bound here; OK and Close are left to the base dialog.
    for (const auto& [id, text] : {std::pair{kIdAdd, "Add"}, std::pair{kIdDelete, "Delete"}, std::pair{kIdRead, "Read"},
                                   std::pair{kIdSave, "Save"}, std::pair{static_cast<int>(plat::IDOK), "OK"},
                                   std::pair{kIdClose, "Close"}})
        buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, 6);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { (void)OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRead(); }, kIdRead);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSave);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
}

int32_t CLadNetworkMapEntryDlg::SelectedMemoryType() const
{
    const int index = GetDlgItemSel(kIdMemoryType);
    // An index out of range, or no selection, gives code 0.
    return index >= 0 && index < kPlcMemoryTypeCount ? g_PlcMemoryTypes[static_cast<size_t>(index)].code : 0;
}

bool CLadNetworkMapEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_bReadOnly = DeviceNetworkPagesReadOnly();
    CLadNetworkMapData entry;
    // A new entry starts at address 1 with a count of 1.
    entry.m_nStartAddress = 1;
    entry.m_nCount = 1;
    // An index outside the map turns the dialog into add mode.
    if (m_nEditIndex >= 0 && static_cast<size_t>(m_nEditIndex) < m_network.m_mapEntries.size())
        entry = *m_network.m_mapEntries[static_cast<size_t>(m_nEditIndex)];
    else
        m_nEditIndex = -1;
    SetEditMode(m_nEditIndex);
    ShowEntry(entry);
    if (m_bReadOnly)
        for (const int id : {kIdMemoryType, kIdStart, kIdEnd, kIdDirection, kIdOffset, kIdStartBit, kIdAdd,
                             kIdDelete, kIdRead, kIdSave, static_cast<int>(plat::IDOK)})
            EnableDlgItem(id, false);
    // This is set after ShowEntry, whose recomputation clears the flag. An existing entry thus
    // counts as stored, so OK closes without applying it again.
    m_bStored = m_nEditIndex >= 0;
    return true;
}

void CLadNetworkMapEntryDlg::SetEditMode(int index)
{
    m_nEditIndex = index;
    const bool editing = index >= 0;
    SetTitle(editing ? "Edit Map Entry" : "Add Map Entry");
    SetDlgItemText(kIdAdd, editing ? "Apply" : "Add");
    ShowDlgItem(kIdDelete, editing);
    Layout();
}

void CLadNetworkMapEntryDlg::ShowEntry(const CLadNetworkMapData& entry)
{
    // An unknown type code selects the first memory type.
    SetDlgItemSel(kIdMemoryType, IsPlcMemoryTypeCode(static_cast<uint8_t>(entry.m_nMemoryType))
                                     ? GetPlcMemoryTypeIndex(static_cast<uint8_t>(entry.m_nMemoryType))
                                     : 0);
    SetDlgItemInt(kIdStart, entry.m_nStartAddress);
    SetDlgItemInt(kIdEnd, entry.EndAddress());
    SetDlgItemInt(kIdOffset, entry.m_nNetworkOffset);
    // Masking with 15 keeps the selection within the 16 start-bit items.
    SetDlgItemSel(kIdStartBit, entry.m_nStartBit & 15);
    // Any non-zero direction shows PLC to Network.
    SelectDlgItemString(kIdDirection, entry.m_nDirection ? kPlcToNetwork : kNetworkToPlc);
    // Applies the type's rules to the direction and start bit and fills the computed fields.
    OnMemoryTypeChanged();
}

CLadNetworkMapData CLadNetworkMapEntryDlg::EntryFromFields() const
{
    // Typed numbers far beyond any memory or area are held to a size the
    // end computation can take; the checks refuse them all the same.
    const auto bounded = [](int64_t value) {
        constexpr int64_t kLimit = 1'000'000;
        return static_cast<int32_t>(std::clamp(value, -kLimit, kLimit));
    };
    CLadNetworkMapData entry;
    entry.m_nMemoryType = SelectedMemoryType();
    entry.m_nStartAddress = bounded(GetDlgItemInt(kIdStart));
    // The count is derived from the end: start 5 and end 12 give 8. The 64-bit subtraction cannot
    // overflow before the clamp.
    entry.m_nCount = bounded(int64_t{GetDlgItemInt(kIdEnd)} - entry.m_nStartAddress + 1);
    entry.m_nNetworkOffset = bounded(GetDlgItemInt(kIdOffset));
    // No selection gives bit 0.
    entry.m_nStartBit = std::max(0, GetDlgItemSel(kIdStartBit));
    // The direction is read by text, so the order of the choice does not matter.
    entry.m_nDirection = GetDlgItemText(kIdDirection) == kPlcToNetwork ? 1 : 0;
    entry.ComputeEnd();
    return entry;
}

void CLadNetworkMapEntryDlg::OnMemoryTypeChanged()
{
    // With no selection, the first memory type's rules apply.
    const PLC_MEMORY_TYPE& type = g_PlcMemoryTypes[static_cast<size_t>(std::max(0, GetDlgItemSel(kIdMemoryType)))];
    // Inputs come only from the network; registers fill whole words.
    if (type.inputFlag)
        SelectDlgItemString(kIdDirection, kNetworkToPlc);
    EnableDlgItem(kIdDirection, !type.inputFlag && !m_bReadOnly);
    if (type.kind != PLC_MEMORY_KIND_DISCRETE)
        SetDlgItemSel(kIdStartBit, 0);
    EnableDlgItem(kIdStartBit, type.kind == PLC_MEMORY_KIND_DISCRETE && !m_bReadOnly);
    OnValuesChanged();
}

void CLadNetworkMapEntryDlg::OnValuesChanged()
{
    // Any edit marks the values as unstored, so OK will apply them.
    m_bStored = false;
    // Called while the fields are being built and filled.
    if (GetDlgItem(kIdEndBit) == nullptr || GetDlgItemSel(kIdMemoryType) < 0)
        return;
    const CLadNetworkMapData entry = EntryFromFields();
    // A count below 1, meaning the end lies before the start, leaves the totals blank; the end
    // offset and end bit are still shown.
    if (entry.m_nCount < 1) {
        SetDlgItemText(kIdTotalBytes, "");
        SetDlgItemText(kIdTotalBits, "");
    } else {
        SetDlgItemInt(kIdTotalBytes, entry.TotalBytes());
        SetDlgItemInt(kIdTotalBits, entry.TotalBits());
    }
    SetDlgItemInt(kIdEndOffset, entry.m_nEndOffset);
    SetDlgItemInt(kIdEndBit, entry.m_nEndBit);
}

bool CLadNetworkMapEntryDlg::OnAdd()
{
    if (m_bReadOnly)
        return false;
    const CLadNetworkMapData entry = EntryFromFields();
    if (const std::string refusal = ValidateMapEntry(m_network, entry, m_nEditIndex); !refusal.empty()) {
        theApp().AppMessageBox(refusal, plat::MB_OK | plat::MB_ICONSTOP);
        // A message starting with "The End at" puts the focus on the End field; any other message
        // puts it on Start.
        if (wxWindow* field = GetDlgItem(refusal.rfind("The End at", 0) == 0 ? kIdEnd : kIdStart))
            field->SetFocus();
        return false;
    }
    // Editing replaces the entry in place and keeps its position; adding appends it.
    if (m_nEditIndex >= 0)
        *m_network.m_mapEntries[static_cast<size_t>(m_nEditIndex)] = entry;
    else
        m_network.m_mapEntries.push_back(std::make_unique<CLadNetworkMapData>(entry));
    m_bStored = true;
    if (m_redraw)
        m_redraw();
    return true;
}

void CLadNetworkMapEntryDlg::OnOK()
{
    // OK first applies unstored values and stays open if they are refused. In read-only mode it
    // closes at once.
    if (!m_bReadOnly && !m_bStored && !OnAdd())
        return;
    EndDialog(plat::IDOK);
}

void CLadNetworkMapEntryDlg::OnDelete()
{
    if (m_bReadOnly || m_nEditIndex < 0)
        return;
    auto& entries = m_network.m_mapEntries;
    // The edit index no longer names an entry after the erase, so the dialog closes.
    entries.erase(entries.begin() + m_nEditIndex);
    if (m_redraw)
        m_redraw();
    EndDialog(plat::IDOK);
}

void CLadNetworkMapEntryDlg::OnRead()
{
    if (m_bReadOnly)
        return;
    std::string error;
    if (!ImportMemoryMap(MemoryMapExportPath(), m_network, &error)) {
        // On failure only the error is shown, and the edit mode and stored flag stay as they were.
        theApp().AppMessageBox(error, plat::MB_OK | plat::MB_ICONSTOP);
        return;
    }
    // The entry being edited went with the old map.
    if (m_nEditIndex >= 0)
        SetEditMode(-1);
    // The fields are not part of the newly read map, so OK will add them.
    m_bStored = false;
    if (m_redraw)
        m_redraw();
}

void CLadNetworkMapEntryDlg::OnSave()
{
    if (m_bReadOnly)
        return;
    std::string error;
    // Only a failure produces a message; a successful save gives no feedback.
    if (!ExportMemoryMap(MemoryMapExportPath(), m_network, &error))
        theApp().AppMessageBox(error, plat::MB_OK | plat::MB_ICONSTOP);
}
