/*
 * Ties the Sparkplug configuration, held in the global theSparkPlugConfiguration, into the
 * project. It is registered as a component with create, save, load, usage and release hooks, as a
 * tag-usage producer, as the setup editor and as the Sparkplug write of the download. Create and
 * save share one writer that reports any failure in a message box. Each hook acts on the global,
 * so the sheet edits a working copy that the editor hook receives.
 */
#include "networks/ui/SparkPlugSetupRegistration.h"

#include <string>

#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectLifecycle.h"
#include "networks/SparkPlugConfiguration.h"
#include "networks/ui/SparkPlugSheet.h"
#include "online/ProjectTransfer.h"
#include "tags/usage/TagUsageIndex.h"

void RegisterSparkPlugSetup()
{
    CProjectComponent settings;
    settings.strName = "Sparkplug Settings";
    settings.kinds = {PFK_SPARKPLUG};
    // Returns false after the message so that the caller learns the write failed.
    const auto save = [] {
        std::string error;
        if (theSparkPlugConfiguration.WriteFile({}, &error))
            return true;
        theApp().AppMessageBox("The Sparkplug settings cannot be saved:\n" + CSparkPlugConfiguration::GetFilePath() +
                                   "\n" + error,
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    };
    settings.create = save;
    settings.save = save;
    // A project made before it had Sparkplug settings has no file: the
    // defaults serve. A damaged one is said, and opens with what it held.
    settings.load = [] {
        std::string error;
        // A failed read with empty error text passes silently, while one with text is reported.
        // Load returns true either way, so the project still opens.
        if (!theSparkPlugConfiguration.ReadFile(&error) && !error.empty())
            theApp().AppMessageBox("The Sparkplug settings of the project cannot be read completely:\n" +
                                       CSparkPlugConfiguration::GetFilePath() + "\n" + error +
                                       "\nThe settings read before the damage are kept.",
                                   plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return true;
    };
    settings.countTagUsage = [](bool) {
        theSparkPlugConfiguration.AddTagReferences();
        return true;
    };
    settings.release = [] { theSparkPlugConfiguration.Reset(); };
    ProjectComponents().Register(std::move(settings));

    // Earlier producers for the source are dropped first, so calling this again leaves exactly
    // one.
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_SPARKPLUG);
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_SPARKPLUG, [](CTagUsageList& entries) {
        theSparkPlugConfiguration.AddTagUsageEntries(entries);
    });

    // The settings file follows at the next save, which the close asks for.
    SetSparkPlugSetupEditor([](CSparkPlugConfiguration& workingCopy) {
        // A cancelled sheet returns false without marking the project modified.
        if (!RunSparkPlugSetupSheet(workingCopy))
            return false;
        SetProjectModified();
        return true;
    });

    // Copies the current services and replaces only the Sparkplug write, so the entries for other
    // features are kept when the services are stored back.
    CProjectTransferServices transfer = ProjectTransferServices();
    transfer.features[NETWORK_FEATURE_SPARKPLUG].write = [](CCommInterface& comm) {
        return CSparkPlugConfiguration::SendToDevice(comm);
    };
    SetProjectTransferServices(std::move(transfer));
}
