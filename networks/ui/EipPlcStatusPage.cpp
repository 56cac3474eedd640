/*
 * Builds the PLC's EtherNet/IP device-details page. The constructor creates it from its template
 * and fills it at once from the program's last status id record.
 */
#include "networks/ui/EipPlcStatusPage.h"

#include "comm/ui/DeviceStatusPages.h"
#include "networks/EipStatusDetails.h"

CEIP_PlcStatusPage::CEIP_PlcStatusPage(wxWindow* sheet)
{
    Create(sheet, kTemplateId);
    OnInitDialog();
}

bool CEIP_PlcStatusPage::OnInitDialog()
{
    std::vector<CStatusLine> lines;
    // Only each line's label and text go on to the common fill, in the order of the six field ids.
    for (const CEipStatusLine& line : EipDeviceDetailsLines(ProgramStatusIdRecord()))
        lines.push_back({line.label, line.text});
    StatusPageFill(*this, lines, {kIdVendor, kIdProductType, kIdVersion, kIdSerial, kIdProductCode, kIdProductName},
                   "Kestrin Device Details");
    return true;
}

void RegisterEipPlcStatusPage()
{
    RegisterPlcStatusPage("Device Details", [](wxWindow* sheet) { return new CEIP_PlcStatusPage(sheet); });
}
