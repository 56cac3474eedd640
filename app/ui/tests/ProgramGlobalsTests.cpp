/*
 * Checks that ConstructProgramGlobals builds the program-wide objects in a fixed, recorded order
 * and overwrites the named globals with their start values. It also checks that the returned
 * holder bounds the accessors' lifetime, and that the shared string table registers every text id
 * without conflict. Both tests touch process-wide state: the globals, CSerialComm's static field
 * and the StringTable singleton. Each test therefore sets or clears that state before it checks
 * anything.
 */
#include "app/ui/ProgramGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/ui/AllStrings.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"

namespace {

TEST(ProgramGlobals, BuildsTheObjectsInTheirFixedOrder)
{
    // Stale values ensure the expectations below show that construction overwrote them rather than
    // leaving earlier values in place.
    g_strComPort = "stale";
    g_strDefaultUsbProjectFileName = "stale";
    g_strProjectPath = "stale";
    g_strProjectFileName = "stale";
    g_strInPlaceEditText = "stale";
    CSerialComm::m_enumAppType = 0;

    // The holder is kept alive until the reset at the end; while it lives, theApp() and
    // GetProgramLoader() resolve.
    auto globals = ConstructProgramGlobals();
    const std::vector<std::string> expected{
        "default USB project file name",
        "in-place edit text",
        "loader object",
        "panel object",
        "default panel type",
        "project path",
        "project tag list",
        "program folder and path strings",
        "communication port name",
        "project file name",
        "application object",
    };
    // ConstructionSteps lists the step names in the order they ran, so any reordering fails this
    // comparison.
    EXPECT_EQ(globals->ConstructionSteps(), expected);
    EXPECT_EQ(GetProgramLoader().GetPL(), 52);
    EXPECT_EQ(GetPanel().GetLoaderType(), 52);
    // The default panel type is not a fixed value; it must equal whatever the loader reports.
    EXPECT_EQ(g_nDefaultPanelType, GetProgramLoader().GetDefaultPanelType());
    EXPECT_EQ(g_strDefaultUsbProjectFileName, "kyx.plc");
    EXPECT_EQ(g_strComPort, "COM1");
    EXPECT_EQ(g_strProjectPath, "");
    EXPECT_EQ(g_strProjectFileName, "");
    EXPECT_EQ(g_strInPlaceEditText, "");
    // The application object's construction ran.
    EXPECT_EQ(CSerialComm::m_enumAppType, 6);
    EXPECT_EQ(theApp().m_strPlcVersion, "02");
    EXPECT_EQ(theApp().m_strPlcMacAddress, "FF-FF-FF-FF-FF-FF");
    EXPECT_TRUE(theApp().m_bSingleFileFormat);
    EXPECT_EQ(theApp().m_nEthernetPort, 49999);

    // Once the holder is released, both accessors must abort with this message; EXPECT_DEATH
    // checks this in a child process.
    globals.reset();
    EXPECT_DEATH((void)theApp(), "before the program-wide objects were built");
    EXPECT_DEATH((void)GetProgramLoader(), "before the program-wide objects were built");
}

TEST(ProgramGlobals, EveryTextIdHasOneText)
{
    // The singleton can still hold entries from earlier tests, so it is emptied first.
    plat::StringTable::Instance().Clear();
    RegisterAllStrings();
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
    EXPECT_EQ(plat::StringTable::Instance().Load(3346), "Problem with project file");
    EXPECT_EQ(plat::StringTable::Instance().Load(2967), "General");
    // Registering twice is harmless; a second text for an id is caught.
    RegisterAllStrings();
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
    // A second text for id 3346 under another registration name must produce exactly one clash
    // that names that id.
    const plat::StringEntry clash[] = {{3346, "Another text"}};
    plat::StringTable::Instance().Register("test", clash);
    ASSERT_EQ(plat::StringTable::Instance().Clashes().size(), 1u);
    EXPECT_EQ(plat::StringTable::Instance().Clashes()[0].id, 3346u);
}

}  // namespace
