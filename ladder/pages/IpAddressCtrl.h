#pragma once
// An IP address entry of four fields of 0 to 255 separated by dots, as the
// pages that address a device over Ethernet show it.

#include <array>
#include <cstdint>

#include <wx/panel.h>

class wxTextCtrl;

class CLadIpAddressCtrl : public wxPanel {
public:
    CLadIpAddressCtrl(wxWindow* parent, int id);

    /// First octet first.
    void SetAddress(const std::array<uint8_t, 4>& address);
    /// A field left empty reads 0, one above 255 reads 255.
    [[nodiscard]] std::array<uint8_t, 4> GetAddress() const;
    /// The field of an octet (0 to 3).
    [[nodiscard]] wxTextCtrl* Field(size_t octet) const { return m_fields[octet]; }

private:
    std::array<wxTextCtrl*, 4> m_fields{};
};
