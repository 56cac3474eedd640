#include "databases/MessageRegistration.h"

#include "app/ProjectFiles.h"
#include "app/project/ProjectComponents.h"
#include "databases/DatabaseStrings.h"
#include "databases/MessageDatabase.h"
#include "databases/MsgObjDBList.h"
#include "tags/usage/TagUsageIndex.h"

void RegisterMessageDatabases()
{
    RegisterDatabaseStrings();

    CProjectComponent messages;
    messages.strName = "Message Database";
    messages.kinds = {PFK_MESSAGE_DATABASE};
    messages.create = [] { return WriteMessageDatabaseFile(); };
    messages.save = [] { return WriteMessageDatabaseFile(); };
    // A damaged file is said and the project opens with what it held: the
    // file itself is kept until the messages change.
    messages.load = [] {
        (void)ReadMessageDatabaseFile();
        return true;
    };
    messages.release = [] {
        PlcMessageDatabase().clear();
        MessageDatabase().clear();
        ForgetDamagedMessageDatabaseFile();
    };
    ProjectComponents().Register(std::move(messages));

    // The tags the messages embed count as uses and show in the cross reference.
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_MESSAGE_DATABASE);
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_MESSAGE_DATABASE, [](CTagUsageList& entries) {
        for (const auto& entry : PlcMessageDatabase())
            AddMessageDatabaseTagUsageEntries(*entry, entries);
    });
}
