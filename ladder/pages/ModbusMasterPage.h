#pragma once
// The Modbus master page: slave ID, command, address offset and data length
// (each a tag or a constant), the PLC tag that receives or supplies the
// data (one of four overlaid combos, by the command's object type), the
// control and error tags, the time-out, the byte order of register
// commands, and the serial RS422 port or the Ethernet slave's IP address.
//
// Source choices, the command constant and the communications kind go into
// the element as the user changes them; the rest is stored by OK.

#include <array>
#include <cstdint>

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawModbusMasterElements;

// Messages of the page, by string id.
inline constexpr uint32_t IDS_LAD_MODBUS_SLAVE_ID_INVALID = 61764;
inline constexpr uint32_t IDS_LAD_MODBUS_COMMAND_INVALID = 61765;
inline constexpr uint32_t IDS_LAD_MODBUS_ADDRESS_INVALID = 61766;
inline constexpr uint32_t IDS_LAD_MODBUS_DATA_LENGTH_INVALID = 61767;
inline constexpr uint32_t IDS_LAD_MODBUS_TIMEOUT_INVALID = 61774;

/// Registers the texts above (owner "ladder_pages_modbus").
void RegisterModbusMasterPageStrings();

class CLadModbusMasterPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 795;
    /// Per parameter (slave ID, command, address, data length) from
    /// kIdParamFirst + 10 * parameter: "Tag Name", the constant radio, the
    /// tag combo, the constant's control (edit, or the command combo).
    static constexpr int kIdParamFirst = 5200;
    static constexpr int kOffTag = 0, kOffConstant = 1, kOffCombo = 2, kOffValue = 3;
    static constexpr int kIdSlaveRange = 5204;
    static constexpr int kIdOffsetRange = 5224;
    static constexpr int kIdAddressDisplay = 5225;
    static constexpr int kIdCountRange = 5234;
    static constexpr int kIdControl = 5240;
    static constexpr int kIdError = 5241;
    /// The overlaid PLC tag combos, in local-tag order.
    static constexpr int kIdRegisterDestination = 5242;
    static constexpr int kIdBitSource = 5243;
    static constexpr int kIdBitDestination = 5244;
    static constexpr int kIdRegisterSource = 5245;
    static constexpr int kIdTimeout = 5250;
    static constexpr int kIdByteOrderGroup = 5251;
    static constexpr int kIdLowHigh = 5252;
    static constexpr int kIdHighLow = 5253;
    static constexpr int kIdCommunications = 5260;
    static constexpr int kIdIpLabel = 5261;
    static constexpr int kIdIp = 5262;
    static constexpr int kIdPortLabel = 5263;
    static constexpr int kIdPort = 5264;

    enum Param : size_t { kSlaveId = 0, kCommand = 1, kAddress = 2, kDataLength = 3 };
    [[nodiscard]] static int ParamId(size_t param, int offset) { return kIdParamFirst + 10 * static_cast<int>(param) + offset; }

    explicit CLadModbusMasterPage(wxWindow* book);

    bool OnApply() override;

    /// A source radio of the parameter was clicked (tag: "Tag Name").
    void OnSourceClicked(size_t param, bool tag);
    void OnCommandSelected();
    void OnOffsetChanged();
    void OnCommunicationsSelected();

    /// The page's current row of the command table.
    [[nodiscard]] int CurrentRow() const { return m_nCommandRow; }
    /// The id of the PLC tag combo the current row shows.
    [[nodiscard]] int LocalComboId() const;

protected:
    void InitPage() override;

private:
    [[nodiscard]] CLadDrawModbusMasterElements* Element() const;
    /// The local-tag slot (0 to 3) of the current row.
    [[nodiscard]] size_t LocalSlot() const;
    /// Steps 1 and 2 of the command rule: the selected command becomes the
    /// element's constant and the current row; false when none is selected.
    bool StoreSelectedCommand();
    /// The command rule.
    void ApplyCommandRule();
    void ApplyCountRule();
    void ApplyPortRule();
    void ApplyByteOrderEnabling();
    void UpdateAddressDisplay();
    void ShowCurrentRow();
    /// Enables the controls of a parameter's two sources to match its source.
    void EnableSourceControls(size_t param);

    int m_nCommandRow = 0;
    /// Register destination, bit source, bit destination, register source.
    std::array<uint32_t, 4> m_localTags{};
    CTagControl* m_pTagControl = nullptr;
};
