/*
 * A four-field address entry whose fields each accept up to three digits. A field is put back into
 * the 0 to 255 range when it loses focus. Reading converts each field on its own, so one bad field
 * only zeroes that octet.
 */
#include "ladder/pages/IpAddressCtrl.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "platform/ui/IdControls.h"
#include "platform/ui/WxString.h"

CLadIpAddressCtrl::CLadIpAddressCtrl(wxWindow* parent, int id) : wxPanel(parent, id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            row->Add(new wxStaticText(this, wxID_ANY, "."), 0, wxALIGN_BOTTOM | wxLEFT | wxRIGHT, 2);
        m_fields[i] = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(48, -1), 0,
                                     wxTextValidator(wxFILTER_DIGITS));
        m_fields[i]->SetMaxLength(3);
        // A value beyond an octet is put back into range when the field is left.
        m_fields[i]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // This reads the field through GetAddress's clamp and writes it back. For example,
            // "300" becomes "255" and text that fails to parse becomes "0". All four fields are
            // rewritten, not only the one being left.
            SetAddress(GetAddress());
            // Skip lets the default focus handling still run after the rewrite.
            event.Skip();
        });
        row->Add(m_fields[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    SetSizerAndFit(row);
}

void CLadIpAddressCtrl::SetAddress(const std::array<uint8_t, 4>& address)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->ChangeValue(wxString::Format("%u", static_cast<unsigned>(address[i])));
}

std::array<uint8_t, 4> CLadIpAddressCtrl::GetAddress() const
{
    std::array<uint8_t, 4> address{};
    for (size_t i = 0; i < m_fields.size(); ++i) {
        bool ok = false;
        const int value = plat::ui::ParseItemInt(plat::ui::FromWx(m_fields[i]->GetValue()), false, &ok);
        // A parse failure gives 0. A parsed value is clamped, so "999", the largest three-digit
        // entry, reads 255.
        address[i] = static_cast<uint8_t>(ok ? std::clamp(value, 0, 255) : 0);
    }
    return address;
}
