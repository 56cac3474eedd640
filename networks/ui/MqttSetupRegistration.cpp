/*
 * Hooks the MQTT settings into the project: an editor callback that runs the setup sheet on a
 * working copy, a project component that writes, reads and resets the settings file over the
 * project's life, and two transfer writers that send the settings and the certificates to the
 * device.
 */
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectLifecycle.h"
#include "networks/CertificateFileSet.h"
#include "networks/MqttConfiguration.h"
#include "networks/ui/MqttSetupSheet.h"
#include "online/ProjectTransfer.h"

void RegisterMqttSetup()
{
    // The settings file follows at the next save, which the close asks for.
    SetMqttSetupEditor([](CMqttConfiguration& workingCopy) {
        // A cancelled sheet returns false and leaves the project unmodified.
        if (!RunMqttSetupSheet(workingCopy))
            return false;
        SetProjectModified();
        return true;
    });

    CProjectComponent settings;
    settings.strName = "MQTT Settings";
    settings.kinds = {PFK_MQTT};
    // Shared by create and save: a failure is reported with the file's path and returns false.
    const auto save = [] {
        std::string error;
        if (GetMqttConfiguration().SaveSettingsFile({}, &error))
            return true;
        theApp().AppMessageBox("The MQTT settings cannot be saved:\n" + CMqttConfiguration::GetSettingsFilePath() +
                                   "\n" + error,
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    };
    settings.create = save;
    settings.save = save;
    // A project made before it had MQTT settings has no file: the defaults
    // serve. A damaged one is said, and the project opens with what it held.
    settings.load = [] {
        std::string error;
        if (!GetMqttConfiguration().LoadSettingsFile(&error) && !error.empty())
            theApp().AppMessageBox("The MQTT settings of the project cannot be read completely:\n" +
                                       CMqttConfiguration::GetSettingsFilePath() + "\n" + error +
                                       "\nThe settings read before the damage are kept.",
                                   plat::MB_OK | plat::MB_ICONEXCLAMATION);
        // Always true, so a missing or damaged file never stops the project from opening.
        return true;
    };
    // Closing the project resets to defaults, so the next project starts from them.
    settings.release = [] { GetMqttConfiguration().ResetToDefaults(); };
    ProjectComponents().Register(std::move(settings));

    // A copy of the services is changed and installed back, so the other features' writers stay as
    // they were.
    CProjectTransferServices transfer = ProjectTransferServices();
    transfer.features[NETWORK_FEATURE_MQTT].write = [](CCommInterface& comm) {
        return GetMqttConfiguration().SendSettingsFile(comm);
    };
    transfer.features[NETWORK_FEATURE_MQTT_CERTIFICATES].write = [](CCommInterface& comm) {
        return CCertificateFileSet().SendToDevice(comm);
    };
    SetProjectTransferServices(std::move(transfer));
}
