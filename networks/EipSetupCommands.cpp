// The two EtherNet/IP setup commands: a dialog edits a copy of the devices
// concerned, and only its OK commits the copy to the configuration.

#include "networks/EipConfiguration.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ladder/model/LadderServices.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Process-wide hooks installed by the caller: the two dialog editors, an optional pass run before
// the scanner dialog, and services run after a commit. Each stays empty until set, and an empty
// editor makes its command return false.
struct EipSetupHooks {
    EipSetupEditor adapter;
    EipSetupEditor scanner;
    std::function<void()> registrationPass;
    std::function<void()> refreshLadderViews;
    std::function<void()> afterCommit;
};

// A function-local static, so the hooks exist on first use, whichever setter or command runs
// first.
EipSetupHooks& EipHooks()
{
    static EipSetupHooks hooks;
    return hooks;
}

void EipAfterCommit()
{
    if (EipHooks().afterCommit)
        EipHooks().afterCommit();
}

// The wait cursor while a command copies and commits; the dialog between
// runs with the normal cursor.
class EipWaitCursor {
public:
    EipWaitCursor() { Show(true); }
    ~EipWaitCursor() { Show(false); }
    EipWaitCursor(const EipWaitCursor&) = delete;
    EipWaitCursor& operator=(const EipWaitCursor&) = delete;

private:
    // Without a showWaitCursor service the cursor is left untouched.
    static void Show(bool busy)
    {
        if (const auto& show = LadderModelServices().showWaitCursor)
            show(busy);
    }
};

// The devices of the side (adapter or not) go, the copy's devices come.
void EipCommitDevices(CEIP_Configuration& target, const CEIP_Configuration& copy, bool adapterSide, bool firstOnly)
{
    // References of the whole configuration are released before the change and added back at the
    // end, so the counts match exactly the devices that remain.
    target.ReleaseTagReferences();
    // Devices are collected first so that DeleteDevice does not alter the list being walked.
    std::vector<const CEIP_Device*> replaced;
    for (const auto& device : target.devices)
        if ((device->side == CEIP_Device::kAdapterSide) == adapterSide)
            replaced.push_back(device.get());
    for (const CEIP_Device* device : replaced)
        target.DeleteDevice(device);
    // With firstOnly set, only the copy's first device is taken over.
    for (const auto& device : copy.devices) {
        target.CopyDevice(copy, device.get(), -1);
        if (firstOnly)
            break;
    }
    target.Renumber();
    target.AddTagReferences();
    target.ReleaseKeptFile();
}

}  // namespace

// Returns the previous editor, so a caller can restore it later.
EipSetupEditor SetEipAdapterSetupEditor(EipSetupEditor editor) { return std::exchange(EipHooks().adapter, std::move(editor)); }

EipSetupEditor SetEipScannerSetupEditor(EipSetupEditor editor) { return std::exchange(EipHooks().scanner, std::move(editor)); }

void SetEipRegistrationPass(std::function<void()> pass) { EipHooks().registrationPass = std::move(pass); }

void SetEipSetupCommitServices(std::function<void()> refreshLadderViews, std::function<void()> afterCommit)
{
    EipHooks().refreshLadderViews = std::move(refreshLadderViews);
    EipHooks().afterCommit = std::move(afterCommit);
}

bool CEIP_Configuration::EditAdapterSetup()
{
    if (!EipHooks().adapter)
        return false;
    // The optional lets the wait cursor go off before the dialog (reset) and come back after OK
    // (emplace). On cancel, the early return leaves it off.
    std::optional<EipWaitCursor> wait(std::in_place);
    CTagDialogUtilities tags;
    tags.LoadProjectTags();
    CEIP_Configuration copy;
    const auto adapter = std::find_if(devices.begin(), devices.end(),
                                      [](const auto& d) { return d->side == CEIP_Device::kAdapterSide; });
    if (adapter != devices.end())
        copy.CopyDevice(*this, adapter->get(), -1);
    else
        copy.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kAdapterSide, 1));
    // The totals passed to the dialog are those of the whole configuration, including the adapter
    // being edited.
    CEipSetupRequest request{copy, CountTotals(), tags};
    wait.reset();
    if (!EipHooks().adapter(request))
        return false;
    wait.emplace();
    // The dialog may have created tags: they join the project first.
    tags.SaveProjectTags();
    EipCommitDevices(*this, copy, true, true);
    EipAfterCommit();
    return true;
}

bool CEIP_Configuration::EditScannerSetup()
{
    if (!EipHooks().scanner)
        return false;
    std::optional<EipWaitCursor> wait(std::in_place);
    if (EipHooks().registrationPass)
        EipHooks().registrationPass();
    CTagDialogUtilities tags;
    tags.LoadProjectTags();
    CEIP_Configuration copy;
    CEIP_Totals rest;
    // Adapter devices are not copied; only their totals go to the dialog as the rest. Each adapter
    // overwrites rest, so it holds the last one's totals.
    for (const auto& device : devices) {
        if (device->side == CEIP_Device::kAdapterSide)
            rest = CountDeviceTotals(device.get());
        else
            copy.CopyDevice(*this, device.get(), -1);
    }
    CEipSetupRequest request{copy, rest, tags};
    wait.reset();
    // The scanner dialog commits its working tag list itself on OK.
    if (!EipHooks().scanner(request))
        return false;
    wait.emplace();
    EipCommitDevices(*this, copy, false, false);
    // The purge runs only when the dialog reports a deleted explicit connection. Views refresh
    // only when the purge reports a change and a refresh service is set.
    if (request.explicitConnectionDeleted && PurgeUnusedExplicitAssemblies() && EipHooks().refreshLadderViews)
        EipHooks().refreshLadderViews();
    EipAfterCommit();
    return true;
}
