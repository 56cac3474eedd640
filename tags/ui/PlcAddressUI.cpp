/*
 * Puts a PLC driver's own address entry window in place of a tag dialog's plain address box.
 * SetPlcAddressUI stores the address, data type and access mask, then RebindPlcAddressUI binds the
 * port's driver and, when it offers a set entry, hands it those stored values. BindPlcAddressUI
 * always releases the previous binding first, calls the driver's init entry, lays the returned
 * window over the placeholder's rectangle and collects the other entries and the window's edit and
 * combo children. The plain address box is shown exactly when binding fails.
 */
#include "tags/ui/PlcAddressUI.h"

#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/plcdriver/PlcDriverLibrary.h"
#include "tags/TagDialogUtilities.h"

int32_t PlcAddressAccessMask(int operandKind, int accessCode, int accessChoice)
{
    switch (accessChoice) {
    case 0: {
        bool readWrite = false;
        bool readOnly = false;
        bool writeOnly = false;
        CTagDialogUtilities::GetOperandAccessRules(operandKind, readWrite, readOnly, writeOnly);
        return (readWrite ? 4 : 0) + (writeOnly ? 2 : 0) + (readOnly ? 1 : 0);
    }
    case 1:
        return accessCode == 0 ? 4 : (accessCode == 1 ? 4 + 1 : (accessCode == 2 ? 2 : 0));
    default:
        return 4 + 2 + 1;
    }
}

CPlcAddressUI::CPlcAddressUI(wxWindow* parent, wxWindow* plainAddressBox, wxWindow* placeholder)
    : m_pParent(parent), m_pPlainAddressBox(plainAddressBox), m_pPlaceholder(placeholder)
{
}

CPlcAddressUI::~CPlcAddressUI()
{
    Release();
}

// An injected lookup takes precedence over the program's driver list; otherwise a missing details
// list, driver or module each give null, which callers treat as an absent entry.
void* CPlcAddressUI::Lookup(int32_t port, const char* name) const
{
    if (m_lookup)
        return m_lookup(port, name);
    if (!HasPlcDetailsList())
        return nullptr;
    const CPlcDetails* driver = GetPlcDetailsList().GetDriver(port);
    const CPlcDriverLibrary* module = driver != nullptr ? driver->GetModule() : nullptr;
    return module != nullptr ? module->Function<void*>(name) : nullptr;
}

void CPlcAddressUI::Release()
{
    // Exit runs before the pointers are cleared, and clearing m_fnExit means a later Release, such
    // as the destructor's, does not call it a second time; the window is only forgotten here, not
    // destroyed.
    if (m_fnExit != nullptr)
        m_fnExit();
    m_fnExit = nullptr;
    m_fnSet = nullptr;
    m_fnGet = nullptr;
    m_fnEnable = nullptr;
    m_fnDataType = nullptr;
    m_fnSetFocus = nullptr;
    m_pPlugInWindow = nullptr;
    m_pEdit = nullptr;
    m_pFirstCombo = nullptr;
    m_pSecondCombo = nullptr;
}

bool CPlcAddressUI::BindPlcAddressUI(int32_t port)
{
    if (m_pParent == nullptr || m_pPlaceholder == nullptr)
        return false;
    // The placeholder only marks the rectangle, so it is hidden even when binding fails; Release
    // comes before the port check so that moving to an unbound port still ends the previous
    // window.
    m_pPlaceholder->Hide();
    Release();
    if (port != 1 && port != 2)
        return false;
    auto init = reinterpret_cast<PlcAddressUiInitFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_INIT));
    if (init == nullptr)
        return false;
    auto* window = static_cast<wxWindow*>(init(m_pParent));
    if (window == nullptr)
        return false;
    m_pPlugInWindow = window;
    const wxRect rect = m_pPlaceholder->GetRect();
    window->SetSize(rect);
    if (m_pPlainAddressBox != nullptr)
        window->MoveAfterInTabOrder(m_pPlainAddressBox);
    window->Show();

    // Only init is required: each of these may stay null, and callers must test them before
    // calling.
    m_fnExit = reinterpret_cast<PlcAddressUiExitFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_EXIT));
    m_fnSet = reinterpret_cast<PlcAddressUiSetFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_SET));
    m_fnGet = reinterpret_cast<PlcAddressUiGetFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_GET));
    m_fnEnable = reinterpret_cast<PlcAddressUiEnableFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_ENABLE));
    m_fnDataType = reinterpret_cast<PlcAddressUiDataTypeFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_DATA_TYPE));
    m_fnSetFocus = reinterpret_cast<PlcAddressUiSetFocusFn>(Lookup(port, PLCDRV_EXPORT_ADDRESS_UI_SET_FOCUS));

    // Only direct children are scanned; the last text control found becomes m_pEdit, and the first
    // two combo boxes or choices, in child order, fill the two combo slots while any further ones
    // are ignored.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) {
            m_pEdit = edit;
        } else if (dynamic_cast<wxComboBox*>(child) != nullptr || dynamic_cast<wxChoice*>(child) != nullptr) {
            auto* items = dynamic_cast<wxItemContainer*>(child);
            if (m_pFirstCombo == nullptr)
                m_pFirstCombo = items;
            else if (m_pSecondCombo == nullptr)
                m_pSecondCombo = items;
        }
    }
    return true;
}

void CPlcAddressUI::RebindPlcAddressUI(int32_t port)
{
    // Freezing only when the old binding has an exit entry keeps the swap of windows from being
    // drawn half done; Thaw and Refresh redraw it once.
    const bool freeze = m_pParent != nullptr && m_fnExit != nullptr;
    if (freeze)
        m_pParent->Freeze();
    const bool bound = BindPlcAddressUI(port);
    if (m_pPlainAddressBox != nullptr)
        m_pPlainAddressBox->Show(!bound);
    if (freeze) {
        m_pParent->Thaw();
        m_pParent->Refresh();
    }
    // Set runs after the rebind with the stored values, so a new driver window starts with the
    // current address; when binding failed, Release has left m_fnSet null and nothing is sent.
    if (m_fnSet != nullptr)
        m_fnSet(m_strAddress.c_str(), m_nDataType, m_nAccessMask);
}

void CPlcAddressUI::SetPlcAddressUI(int32_t port, const std::string& address, int32_t dataType, int operandKind,
                                    int accessCode, int accessChoice)
{
    // The values are stored before rebinding because RebindPlcAddressUI reads them to fill the new
    // window.
    m_strAddress = address;
    m_nDataType = dataType;
    m_nAccessMask = PlcAddressAccessMask(operandKind, accessCode, accessChoice);
    RebindPlcAddressUI(port);
}
