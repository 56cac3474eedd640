#pragma once
// "Device Details" beside the PLC status page: the EtherNet/IP identity of
// the PLC from its last status id reply.

#include "platform/ui/IdDialog.h"

class CEIP_PlcStatusPage : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 897;
    static constexpr int kIdVendor = 1312, kIdProductType = 1390, kIdVersion = 1392, kIdSerial = 1393,
                         kIdProductCode = 1391, kIdProductName = 1389;

    explicit CEIP_PlcStatusPage(wxWindow* sheet);
    bool OnInitDialog();
};

/// Shows the page beside the PLC status page.
void RegisterEipPlcStatusPage();
