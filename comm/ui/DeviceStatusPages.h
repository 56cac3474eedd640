#pragma once
// The "PLC" and "Panel" status pages: what the connected device reported
// about itself in its last status reply, and the network module's address
// texts. They read nothing from the device.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "comm/StatusIdRecord.h"
#include "platform/ui/IdDialog.h"

/// One label and its text on a status page.
struct CStatusLine {
    std::string label;
    std::string text;
};

/// The PLC page's lines from the status id and the network module's texts
/// (the module text "02" when no network module is programmed).
[[nodiscard]] std::vector<CStatusLine> PlcStatusLines(const StatusIdRecord& status, const std::string& moduleText,
                                                      const std::string& macText);
/// The Panel page's lines from the panel status record (sizes low byte first).
[[nodiscard]] std::vector<CStatusLine> PanelStatusLines(const StatusIdRecord& record);

/// Fills a page with its lines, label beside text; the texts take the ids
/// given (then 1000 on), inside a group box when a caption is given.
void StatusPageFill(wxPanel& page, const std::vector<CStatusLine>& lines, const std::vector<int>& textIds = {},
                    const std::string& groupCaption = {});

/// A page that a higher subsystem shows beside the PLC page, by its tab
/// label; an empty factory removes it.
using CStatusPageFactory = std::function<wxPanel*(wxWindow* sheet)>;
void RegisterPlcStatusPage(const std::string& label, CStatusPageFactory factory);

/// The panel's status record, kept beside the PLC's status id.
[[nodiscard]] StatusIdRecord& PanelStatusRecord();

class CLadPlcStatusPage : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 560;
    explicit CLadPlcStatusPage(wxWindow* sheet);
};

class CDisplayStatusID : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 279;
    explicit CDisplayStatusID(wxWindow* sheet);
};

/// The factories of the two pages.
[[nodiscard]] wxPanel* CreatePlcStatusPage(wxWindow* sheet);
[[nodiscard]] wxPanel* CreatePanelStatusPage(wxWindow* sheet);

/// The sheet that shows the status pages; PLC page only unless withPanel.
class CDeviceStatusSheet : public plat::ui::IdDialog {
public:
    static constexpr int kIdPages = 12320;
    CDeviceStatusSheet(wxWindow* parent, bool withPanel);
};
