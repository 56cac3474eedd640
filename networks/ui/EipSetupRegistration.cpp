/*
 * Wires the EtherNet/IP setup into the program. A project component's create, save, load, usage
 * and release hooks act on the global configuration and its file. The file also registers a
 * tag-usage producer, the setup editors and pages, and the ladder-model and transfer services that
 * verify the setup and send it to the device.
 */
#include "networks/ui/EipSetupRegistration.h"

#include <string>

#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectLifecycle.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/LadderServices.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipDeviceDlg.h"
#include "networks/ui/EipExplicitMsgPage.h"
#include "networks/ui/EipPlcStatusPage.h"
#include "networks/ui/EipScannersDlg.h"
#include "online/ProjectTransfer.h"
#include "tags/usage/TagUsageIndex.h"

void RegisterEipSetup()
{
    CProjectComponent setup;
    setup.strName = "EtherNet/IP Setup";
    setup.kinds = {PFK_ETHERNET_IP};
    // A limit passed has been shown by the save itself.
    const auto save = [] {
        std::string error;
        if (theEipConfiguration.SaveToFile({}, &error))
            return true;
        if (!error.empty())
            theApp().AppMessageBox("The EtherNet/IP setup cannot be saved:\n" + CEIP_Configuration::GetFilePath() +
                                       "\n" + error,
                                   plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    };
    setup.create = save;
    setup.save = save;
    // A project made before it had an EtherNet/IP setup has no file. A
    // damaged one is said, and kept as it is by the project's saves.
    setup.load = [] {
        std::string error;
        if (!theEipConfiguration.LoadFromFile(&error) && !error.empty())
            theApp().AppMessageBox("The EtherNet/IP setup of the project cannot be read:\n" +
                                       CEIP_Configuration::GetFilePath() + "\n" + error +
                                       "\nThe project opens without it; the file is kept as it is until the "
                                       "EtherNet/IP setup is changed.",
                                   plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return true;
    };
    setup.countTagUsage = [](bool) {
        theEipConfiguration.AddTagReferences();
        return true;
    };
    // The configuration is cleared before the kept file is released.
    setup.release = [] {
        theEipConfiguration.Clear();
        theEipConfiguration.ReleaseKeptFile();
    };
    ProjectComponents().Register(std::move(setup));

    // One producer lists the adapter's and the scanned devices' entries; each
    // entry's location names its source.
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER, [](CTagUsageList& entries) {
        theEipConfiguration.AddTagUsageEntries(entries);
    });

    // The setup dialogs, once registered, commit through these.
    SetEipAdapterSetupEditor(RunEipAdapterSetup);
    SetEipScannerSetupEditor(RunEipScannerSetup);
    RegisterEipExplicitMsgPage();
    RegisterEipPlcStatusPage();
    // The registration pass runs only for its effect; its result is discarded.
    SetEipRegistrationPass([] { (void)LadderLogic().CollectElementRegistrations(); });
    SetEipSetupCommitServices(
        [] {
            if (const auto& update = LadderModelServices().updateAllLadderViews)
                update();
        },
        [] {
            SetProjectModified();
            GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
        });

    // The current services are copied, changed and set back, so entries set by other registrations
    // are kept.
    CLadderModelServices ladder = LadderModelServices();
    ladder.verifyNetworkSetups = [](CCompileErrorList& errors) { return theEipConfiguration.Verify(errors); };
    SetLadderModelServices(std::move(ladder));

    CProjectTransferServices transfer = ProjectTransferServices();
    transfer.verifyEtherNetIp = [](CCompileErrorList& errors) { return theEipConfiguration.Verify(errors); };
    transfer.features[NETWORK_FEATURE_ETHERNET_IP].write = [](CCommInterface& comm) {
        return theEipConfiguration.SendToDevice(comm);
    };
    SetProjectTransferServices(std::move(transfer));
}
