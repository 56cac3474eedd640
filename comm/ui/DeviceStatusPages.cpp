/*
 * Builds the Status sheet. Each page turns a raw status-id record into label and value lines and
 * lays them out as a two-column grid of static texts. PLC lines read 32-bit counts most
 * significant byte first, and panel lines least significant byte first, from fixed offsets in the
 * record. The sheet always opens with the PLC page, then adds any pages registered by label, then
 * the panel page when asked for. Each page reads its record only once, when it is built.
 */
#include "comm/ui/DeviceStatusPages.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/TarvoApp.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"

namespace {

// Most significant byte first: bytes 00 01 86 A0 starting at at give 0x000186A0, which is 100000.
uint32_t StatusPageHigh32(const StatusIdRecord& r, size_t at)
{
    return static_cast<uint32_t>(r.bytes[at]) << 24 | static_cast<uint32_t>(r.bytes[at + 1]) << 16 |
           static_cast<uint32_t>(r.bytes[at + 2]) << 8 | r.bytes[at + 3];
}

// Least significant byte first: bytes A0 86 01 00 starting at at give the same 100000.
uint32_t StatusPageLow32(const StatusIdRecord& r, size_t at)
{
    return static_cast<uint32_t>(r.bytes[at + 3]) << 24 | static_cast<uint32_t>(r.bytes[at + 2]) << 16 |
           static_cast<uint32_t>(r.bytes[at + 1]) << 8 | r.bytes[at];
}

// A letter followed by a number; for example, bytes 'B' and 3 give "B.3".
std::string StatusPageRevision(const StatusIdRecord& r, size_t at)
{
    char text[16];
    std::snprintf(text, sizeof text, "%c.%d", static_cast<char>(r.bytes[at]), r.bytes[at + 1]);
    return text;
}

std::string StatusPageChar(uint8_t byte) { return std::string(1, static_cast<char>(byte)); }

std::string StatusPageAddress(const std::string& module, size_t first)
{
    char text[24];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<uint8_t>(module[first]),
                  static_cast<uint8_t>(module[first + 1]), static_cast<uint8_t>(module[first + 2]),
                  static_cast<uint8_t>(module[first + 3]));
    return text;
}

// A function-local static registry of extra sheet pages, kept in registration order.
std::vector<std::pair<std::string, CStatusPageFactory>>& ExtraPlcStatusPages()
{
    static std::vector<std::pair<std::string, CStatusPageFactory>> pages;
    return pages;
}

}  // namespace

void StatusPageFill(wxPanel& page, const std::vector<CStatusLine>& lines, const std::vector<int>& textIds,
                    const std::string& groupCaption)
{
    wxBusyCursor wait;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* parent = &page;
    wxSizer* holder = sizer;
    // With a caption, the lines go inside a titled box and the texts become children of its static
    // box.
    if (!groupCaption.empty()) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, &page, plat::ui::ToWx(groupCaption));
        sizer->Add(group, 0, wxEXPAND | wxALL, 8);
        parent = group->GetStaticBox();
        holder = group;
    }
    auto* grid = new wxFlexGridSizer(2, 4, 16);
    int id = 1000;
    for (size_t i = 0; i < lines.size(); ++i) {
        grid->Add(new wxStaticText(parent, wxID_ANY, plat::ui::ToWx(lines[i].label)));
        // Each value text takes the caller's id for its line if one is given, otherwise the next
        // of 1000, 1001 and so on. Labels get no id.
        grid->Add(new wxStaticText(parent, i < textIds.size() ? textIds[i] : id++, plat::ui::ToWx(lines[i].text)));
    }
    // The border is 12 without the box and 4 inside it.
    holder->Add(grid, 0, wxALL, groupCaption.empty() ? 12 : 4);
    page.SetSizerAndFit(sizer);
}

void RegisterPlcStatusPage(const std::string& label, CStatusPageFactory factory)
{
    auto& pages = ExtraPlcStatusPages();
    // Each label is stored at most once. Registering it again replaces the old entry and moves it
    // to the end, and an empty factory only removes it.
    std::erase_if(pages, [&label](const auto& page) { return page.first == label; });
    if (factory)
        pages.emplace_back(label, std::move(factory));
}

std::vector<CStatusLine> PlcStatusLines(const StatusIdRecord& s, const std::string& moduleText,
                                        const std::string& macText)
{
    std::vector<CStatusLine> lines = {
        {"Hardware", StatusPageChar(s.bytes[1])},
        {"Boot Software", StatusPageRevision(s, 2)},
        {"Exec Software", GetFirmwareVersionText(s)},
        {"Exec Flash", std::to_string(StatusPageHigh32(s, 6))},
        {"User Memory", std::to_string(StatusPageHigh32(s, 10))},
        {"Free Memory", std::to_string(StatusPageHigh32(s, 14))},
        {"User Program", std::to_string(StatusPageHigh32(s, 18))},
        {"System Memory", std::to_string(StatusPageHigh32(s, 22))},
        {"", (s.bytes[27] & 1) != 0 ? "Status = Running" : "Status = Stopped"},
    };
    // A non-zero byte 28 means an analog board is present; its revision comes from bytes 29 and
    // 30.
    if (s.bytes[28] != 0)
        lines.push_back({"Analog Board", "Installed\tSoftware Exec " + StatusPageRevision(s, 29)});
    else
        lines.push_back({"Analog Board", "Not installed"});
    if (moduleText.size() == 2) {
        lines.push_back({"", "Ethernet:\tNot Programmed"});
    } else if (moduleText.size() >= 15) {
        // Characters 3 to 14 (from 1) are the address, the mask and the gateway.
        lines.push_back({"Ethernet Info", "IP Address:\t" + StatusPageAddress(moduleText, 2)});
        lines.push_back({"", "Subnet Mask:\t" + StatusPageAddress(moduleText, 6)});
        lines.push_back({"", "Gateway:\t" + StatusPageAddress(moduleText, 10)});
        lines.push_back({"", "MAC Address:\t" + macText});
    } else {
        // Too short to hold the addresses: shown as not programmed rather than read past its end.
        lines.push_back({"", "Ethernet:\tNot Programmed"});
    }
    return lines;
}

std::vector<CStatusLine> PanelStatusLines(const StatusIdRecord& r)
{
    // Counts are read least significant byte first, unlike the PLC lines, and system and driver
    // memory sit at offsets 34 and 38.
    return {
        {"Hardware", StatusPageChar(r.bytes[1])},
        {"Boot Software", StatusPageRevision(r, 2)},
        {"Exec Software", StatusPageRevision(r, 4)},
        {"Exec Flash", std::to_string(StatusPageLow32(r, 6))},
        {"User Memory Flash", std::to_string(StatusPageLow32(r, 10))},
        {"User Memory", std::to_string(StatusPageLow32(r, 14))},
        {"Free Memory", std::to_string(StatusPageLow32(r, 18))},
        {"User Program", std::to_string(StatusPageLow32(r, 22))},
        {"System Memory", std::to_string(StatusPageLow32(r, 34))},
        {"Driver Memory", std::to_string(StatusPageLow32(r, 38))},
        {"PLC Driver Code Revision", StatusPageChar(r.bytes[28])},
    };
}

// One shared record. A panel page shows what the record holds when the page is built, so later
// changes reach only pages built afterwards.
StatusIdRecord& PanelStatusRecord()
{
    static StatusIdRecord record;
    return record;
}

CLadPlcStatusPage::CLadPlcStatusPage(wxWindow* sheet)
{
    Create(sheet, kTemplateId);
    // Filled once, at construction, from the application's stored version and MAC texts.
    StatusPageFill(*this, PlcStatusLines(ProgramStatusIdRecord(), theApp().m_strPlcVersion,
                                         theApp().m_strPlcMacAddress));
}

CDisplayStatusID::CDisplayStatusID(wxWindow* sheet)
{
    Create(sheet, kTemplateId);
    StatusPageFill(*this, PanelStatusLines(PanelStatusRecord()));
}

wxPanel* CreatePlcStatusPage(wxWindow* sheet) { return new CLadPlcStatusPage(sheet); }
wxPanel* CreatePanelStatusPage(wxWindow* sheet) { return new CDisplayStatusID(sheet); }

CDeviceStatusSheet::CDeviceStatusSheet(wxWindow* parent, bool withPanel)
    : IdDialog(parent, wxID_ANY, "Status")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* pages = new wxNotebook(this, kIdPages);
    pages->AddPage(CreatePlcStatusPage(pages), "PLC");
    // Registered pages come after the PLC page in registration order, and the panel page comes
    // last when withPanel is true.
    for (const auto& [label, factory] : ExtraPlcStatusPages())
        pages->AddPage(factory(pages), plat::ui::ToWx(label));
    if (withPanel)
        pages->AddPage(CreatePanelStatusPage(pages), "Panel");
    sizer->Add(pages, 1, wxEXPAND | wxALL, 8);
    sizer->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
}
