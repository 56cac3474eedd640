#pragma once
// The PLC driver's own address entry window: a tag entry dialog shows it in
// place of its plain address edit when the driver of the tag's port offers
// one. The binding finds the driver's entry points by name, places the
// window over a placeholder control, hands it the address, data type and
// allowed access, and lets it go again when the port changes.
//
// Every missing piece (no port, no driver, no init entry, no window) leaves
// the binding unbound and the plain address edit visible, silently.

#include <cstdint>
#include <functional>
#include <string>

#include "outside/plcdriver/PlcDriverApi.h"

class wxWindow;
class wxTextEntry;
class wxItemContainer;

/// The entry points besides init, exit and set, as the dialogs call them.
typedef int32_t (*PlcAddressUiGetFn)(char* address, int32_t size);
typedef void (*PlcAddressUiEnableFn)(int32_t enable);
typedef void (*PlcAddressUiDataTypeFn)(int32_t dataType);
typedef void (*PlcAddressUiSetFocusFn)(void);

/// The access mask of the set entry: the sum of read/write (4), write only
/// (2) and read only (1) allowed. Choice 0 takes the operand kind's rules,
/// 1 the access code (0 R/W, 1 read only, 2 write only), 2 allows all.
[[nodiscard]] int32_t PlcAddressAccessMask(int operandKind, int accessCode, int accessChoice);

class CPlcAddressUI {
public:
    /// Finds an entry point of the port's driver library (null when absent).
    using EntryLookup = std::function<void*(int32_t port, const char* name)>;

    CPlcAddressUI(wxWindow* parent, wxWindow* plainAddressBox, wxWindow* placeholder);
    /// Calls the exit entry of a bound window.
    ~CPlcAddressUI();
    CPlcAddressUI(const CPlcAddressUI&) = delete;
    CPlcAddressUI& operator=(const CPlcAddressUI&) = delete;

    /// Looks the entry points up somewhere else than the program's drivers.
    void SetEntryLookup(EntryLookup lookup) { m_lookup = std::move(lookup); }

    bool BindPlcAddressUI(int32_t port);
    void RebindPlcAddressUI(int32_t port);
    void SetPlcAddressUI(int32_t port, const std::string& address, int32_t dataType, int operandKind, int accessCode,
                         int accessChoice);
    /// Calls the exit entry and forgets the window (the dialog closes).
    void Release();

    [[nodiscard]] bool IsBound() const { return m_pPlugInWindow != nullptr; }

    // The binding, as the dialogs use it.
    wxTextEntry* m_pEdit = nullptr;
    wxItemContainer* m_pFirstCombo = nullptr;
    wxItemContainer* m_pSecondCombo = nullptr;
    PlcAddressUiExitFn m_fnExit = nullptr;
    PlcAddressUiSetFn m_fnSet = nullptr;
    PlcAddressUiGetFn m_fnGet = nullptr;
    PlcAddressUiEnableFn m_fnEnable = nullptr;
    PlcAddressUiDataTypeFn m_fnDataType = nullptr;
    PlcAddressUiSetFocusFn m_fnSetFocus = nullptr;
    wxWindow* m_pPlugInWindow = nullptr;
    wxWindow* m_pParent;
    wxWindow* m_pPlainAddressBox;
    wxWindow* m_pPlaceholder;
    std::string m_strAddress;
    int32_t m_nDataType = 0;
    int32_t m_nAccessMask = 0;

private:
    [[nodiscard]] void* Lookup(int32_t port, const char* name) const;

    EntryLookup m_lookup;
};
