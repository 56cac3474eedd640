// The ladder logic manager on a temporary ladder elements file: opening
// logic screens, subroutines added, renamed, deleted and renumbered with
// their Call elements, the passes over every screen and the ladder save.

#include <filesystem>
#include <fstream>

#include "EditorTestFixture.h"
#include "app/Globals.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"

namespace {

namespace fs = std::filesystem;

// Each test runs against the shared LadderLogic() instance and a ladder file in a temporary
// project folder.
class LadderLogicTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // No document of the fixture's own may stand for an open window.
        m_view.reset();
        m_doc.reset();
        // The process id in the folder name keeps separate test processes from sharing one folder.
        m_folder = fs::temp_directory_path() / ("lumbrel-ladlogic-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        g_strProjectPath = (m_folder / "proj.prj").string();
        g_strLastProjectName = "proj.prj";
        // LadderLogic() is shared, so windows and hooks left by an earlier test are dropped first.
        LadderLogic().CloseAll();
        LadderLogic().SetHooks({});
    }
    void TearDown() override
    {
        // Windows are closed before the folder they read from is removed.
        LadderLogic().CloseAll();
        LadderLogic().SetHooks({});
        g_strProjectPath.clear();
        g_strLastProjectName.clear();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(m_folder, ignored);
        EditorTest::TearDown();
    }

    /// Stores a screen of the kind with one Call element per number given.
    void StoreScreenWithCalls(int32_t kind, const std::string& name, const std::vector<uint32_t>& calls)
    {
        // A standalone document is built, so storing does not open a window.
        CLadderDoc doc;
        doc.m_screen.m_nScreenNumber = static_cast<uint8_t>(kind);
        doc.m_screen.m_strName = name;
        ASSERT_NE(doc.m_screen.InsertRung(0, true, true), nullptr);
        // The first element row of the new rung is the row below its shown header rows.
        const int32_t row = doc.m_screen.m_rungs[0]->m_nFirstRow + doc.m_screen.m_rungs[0]->m_nHeaderRowsShown;
        int32_t column = 1;
        for (const uint32_t number : calls) {
            std::unique_ptr<CDrawObjLad> element = CreateLadderElement(LAD_KIND_CALL_SUBROUTINE);
            ASSERT_NE(element, nullptr);
            static_cast<CLadDrawSubroutineElements&>(*element).m_nSubroutineNumber = number;
            element->m_rect = LadderPlacementRect(CellCentre(row, column), element->GetSize(), 840, 2000);
            element->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
            ASSERT_NE(doc.AddElement(std::move(element)), nullptr);
            // Each following Call is placed four columns to the right.
            column += 4;
        }
        // Save writes the screen into the ladder elements file, where Stored reads it back.
        ASSERT_TRUE(doc.m_screen.Save({}));
        doc.SetLadderModified(false);
    }
    /// The stored screen of the kind; null when the file holds none.
    static std::unique_ptr<CLadderScreen> Stored(int32_t kind)
    {
        auto screen = std::make_unique<CLadderScreen>();
        screen->m_nScreenNumber = static_cast<uint8_t>(kind);
        // A failed Load, such as a kind with no stored screen, gives null.
        if (!screen->Load({}, nullptr))
            return nullptr;
        return screen;
    }
    static std::vector<uint32_t> CallsOf(const CLadderScreen& screen)
    {
        std::vector<uint32_t> calls;
        // Call numbers are collected in rung, row and element order.
        for (const auto& rung : screen.m_rungs)
            for (const auto& row : rung->m_rows)
                for (const auto& e : row->Elements())
                    if (const auto* call = dynamic_cast<const CLadDrawSubroutineElements*>(e.get()))
                        calls.push_back(call->m_nSubroutineNumber);
        return calls;
    }

    fs::path m_folder;
};

TEST_F(LadderLogicTest, OpeningALogicScreenGivesItARungAndStoresIt)
{
    CLadderLogic& logic = LadderLogic();
    EXPECT_FALSE(logic.IsLogicOpen(SCREEN_MAIN_LOGIC));
    // ShowLogic creates the missing main logic with one rung and leaves it unmodified.
    ASSERT_TRUE(logic.ShowLogic(SCREEN_MAIN_LOGIC));
    CLadderDoc* doc = logic.FindLogicWindow(SCREEN_MAIN_LOGIC);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_screen.m_rungs.size(), 1u);
    EXPECT_FALSE(doc->IsLadderModified());
    ASSERT_NE(Stored(SCREEN_MAIN_LOGIC), nullptr) << "the new screen is saved at once";
    ASSERT_TRUE(logic.ShowLogic(SCREEN_MAIN_LOGIC));
    EXPECT_EQ(CLadderDoc::OpenDocuments().size(), 1u) << "shown again, not opened twice";
    EXPECT_EQ(logic.GetLogicWindowTitle(SCREEN_MAIN_LOGIC), "proj.prj - Main Logic - ");

    // A window that cannot be made is reported.
    CLadderLogicHooks hooks;
    // When the openWindow hook refuses, OpenLogicWindow returns false.
    hooks.openWindow = [](std::unique_ptr<CLadderDoc>, const std::string&, bool) { return false; };
    logic.SetHooks(hooks);
    EXPECT_FALSE(logic.OpenLogicWindow(SCREEN_INTERRUPT_LOGIC, true));
}

TEST_F(LadderLogicTest, SubroutinesAreAddedRenamedAndDeleted)
{
    CLadderLogic& logic = LadderLogic();
    std::vector<std::pair<std::string, int32_t>> items;
    CLadderLogicHooks hooks;
    // The hooks log each list change; "-" marks a removal.
    hooks.setSubroutineItem = [&](const std::string& name, int32_t number) { items.emplace_back(name, number); };
    hooks.removeSubroutineItem = [&](int32_t number, bool) { items.emplace_back("-", number); };
    logic.SetHooks(hooks);

    logic.UpdateNextSubroutineNumber();
    // With no subroutine stored, numbering starts at 3.
    EXPECT_EQ(logic.m_nNextSubroutineNumber, 3) << "no subroutines yet";
    // Each new subroutine takes the next number, 3 and then 4, and is stored at once.
    EXPECT_EQ(logic.AddNewSubroutine("Motor", false), 3);
    EXPECT_EQ(logic.AddNewSubroutine("Pump", false), 4);
    EXPECT_EQ(g_fullDownloadReasons[1], 1);
    EXPECT_EQ(logic.GetLastSubroutineNumber(), 4);
    ASSERT_NE(Stored(4), nullptr);

    logic.RenameSubroutine(4, "Valve");
    EXPECT_EQ(Stored(4)->m_strName, "Valve");
    // Deleting 3 removes only its stored screen and reports the removal through the hook.
    logic.DeleteSubroutineLogic(3);
    EXPECT_EQ(Stored(3), nullptr);
    EXPECT_NE(Stored(4), nullptr);
    EXPECT_EQ(items.back(), (std::pair<std::string, int32_t>{"-", 3}));

    // The list comes back from the file, the next number above the highest.
    logic.m_arrSubroutineNames.clear();
    logic.m_arrSubroutineNumbers.clear();
    logic.UpdateNextSubroutineNumber();
    EXPECT_EQ(logic.m_arrSubroutineNumbers, std::vector<int32_t>{4});
    EXPECT_EQ(logic.m_arrSubroutineNames, std::vector<std::string>{"Valve"});
    EXPECT_EQ(logic.m_nNextSubroutineNumber, 5);

    // An open subroutine closes without a question when it is deleted.
    ASSERT_TRUE(logic.ShowLogic(4));
    // Even modified, the open subroutine is deleted without a save question.
    logic.FindLogicWindow(4)->SetLadderModified(true);
    logic.DeleteSubroutineLogic(4);
    EXPECT_FALSE(logic.IsLogicOpen(4));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(Stored(4), nullptr);
}

TEST_F(LadderLogicTest, RenumberingFollowsIntoEveryCallElement)
{
    StoreScreenWithCalls(SCREEN_MAIN_LOGIC, "", {7, 8});
    StoreScreenWithCalls(SCREEN_INTERRUPT_LOGIC, "", {9});
    StoreScreenWithCalls(3, "Three", {});
    StoreScreenWithCalls(7, "Seven", {9});
    StoreScreenWithCalls(9, "Nine", {3});
    CLadderLogic& logic = LadderLogic();
    logic.UpdateNextSubroutineNumber();
    ASSERT_EQ(logic.m_arrSubroutineNumbers, (std::vector<int32_t>{3, 7, 9}));
    ASSERT_TRUE(logic.ShowLogic(7));  // one of them open in a window

    // The numbers are packed in list order: 3 stays 3, 7 becomes 4 and 9 becomes 5. Every Call
    // follows. Main's {7, 8} becomes {4, 0}, because 8 names no subroutine. The interrupt logic's
    // 9 and 7's 9 both become 5. The old 9, now 5, keeps its Call of 3.
    logic.RenumberSubroutines();
    EXPECT_EQ(logic.m_arrSubroutineNumbers, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(logic.m_nNextSubroutineNumber, 6);
    EXPECT_EQ(CallsOf(*Stored(SCREEN_MAIN_LOGIC)), (std::vector<uint32_t>{4, 0})) << "8 was no subroutine";
    EXPECT_EQ(CallsOf(*Stored(SCREEN_INTERRUPT_LOGIC)), std::vector<uint32_t>{5}) << "a closed interrupt logic too";
    ASSERT_NE(Stored(5), nullptr);
    EXPECT_EQ(Stored(5)->m_strName, "Nine");
    EXPECT_EQ(CallsOf(*Stored(5)), std::vector<uint32_t>{3});
    EXPECT_EQ(Stored(9), nullptr);

    // The window opened on 7 is found under 4. It is marked modified, and its Call of 9 now reads
    // 5.
    CLadderDoc* open = logic.FindLogicWindow(4);
    ASSERT_NE(open, nullptr) << "the open window took its new number";
    EXPECT_TRUE(open->IsLadderModified());
    EXPECT_EQ(CallsOf(open->m_screen), std::vector<uint32_t>{5});
}

TEST_F(LadderLogicTest, PassesFailOnAScreenThatCannotBeLoaded)
{
    CLadderLogic& logic = LadderLogic();
    StoreScreenWithCalls(SCREEN_MAIN_LOGIC, "", {});
    // Only main logic is stored, and the pass still succeeds.
    EXPECT_TRUE(logic.ProcessAllScreens({}, false, false, LAD_PASS_NO_ELEMENT_WORK, nullptr))
        << "a missing interrupt logic is nothing to visit";
    EXPECT_TRUE(logic.CollectElementRegistrations());

    const fs::path file = LadderElementsFilePath({});
    // The file size with main alone marks where the interrupt screen's record begins.
    const auto mainOnly = fs::file_size(file);
    StoreScreenWithCalls(SCREEN_INTERRUPT_LOGIC, "", {5});
    // The interrupt screen's header stays, its rung is cut short.
    fs::resize_file(file, mainOnly + CLadderScreen::kRecordHeaderSize + 4);
    EXPECT_FALSE(logic.ProcessAllScreens({}, false, false, LAD_PASS_NO_ELEMENT_WORK, nullptr));
    EXPECT_FALSE(m_dialogs->Messages().empty()) << "the damaged file is reported";
}

TEST_F(LadderLogicTest, SavingTheLadderReportsAScreenThatCannotBeWritten)
{
    CLadderLogic& logic = LadderLogic();
    int signatures = 0;
    CLadderLogicHooks hooks;
    hooks.updateSignature = [&](const std::string&) { ++signatures; };
    logic.SetHooks(hooks);
    ASSERT_TRUE(logic.ShowLogic(SCREEN_MAIN_LOGIC));
    logic.FindLogicWindow(SCREEN_MAIN_LOGIC)->SetLadderModified(true);
    // A working save calls the signature hook once and clears the window's modified flag.
    EXPECT_TRUE(logic.SaveLadderProject());
    EXPECT_EQ(signatures, 1);
    EXPECT_FALSE(logic.FindLogicWindow(SCREEN_MAIN_LOGIC)->IsLadderModified());

    // The project path now points into a folder that does not exist, so writing fails.
    g_strProjectPath = (m_folder / "missing" / "proj.prj").string();
    logic.FindLogicWindow(SCREEN_MAIN_LOGIC)->SetLadderModified(true);
    EXPECT_FALSE(logic.SaveLadderProject());
    EXPECT_EQ(signatures, 1) << "no new signature after a failed save";
    EXPECT_TRUE(logic.FindLogicWindow(SCREEN_MAIN_LOGIC)->IsLadderModified());
}

}  // namespace

namespace {

TEST_F(LadderLogicTest, RenumberingInListOrderKeepsEveryStoredScreen)
{
    // Subroutine 5 first in the list: it becomes 3 while the stored 3 becomes 4.
    StoreScreenWithCalls(5, "Five", {3});
    StoreScreenWithCalls(3, "Three", {5});
    CLadderLogic& logic = LadderLogic();
    // The list is set directly, so 5 comes before 3.
    logic.m_arrSubroutineNumbers = {5, 3};
    logic.m_arrSubroutineNames = {"Five", "Three"};
    // 5 becomes 3 while the stored 3 becomes 4, and neither stored screen is lost. Five's Call of
    // 3 becomes 4. Three's Call of 5 becomes 3. Nothing stays stored under 5.
    logic.RenumberSubroutines();
    ASSERT_NE(Stored(3), nullptr);
    ASSERT_NE(Stored(4), nullptr);
    EXPECT_EQ(Stored(3)->m_strName, "Five");
    EXPECT_EQ(CallsOf(*Stored(3)), std::vector<uint32_t>{4});
    EXPECT_EQ(Stored(4)->m_strName, "Three");
    EXPECT_EQ(CallsOf(*Stored(4)), std::vector<uint32_t>{3});
    EXPECT_EQ(Stored(5), nullptr);
}

}  // namespace

namespace {

TEST_F(LadderLogicTest, ScreenHeaderOfAnUploadedProgram)
{
    CLadderScreen sent;
    sent.m_nScreenNumber = 5;
    sent.m_strName = "Motor";
    std::vector<uint8_t> header;
    // The encoded header is read straight back, which checks that the kind and name survive.
    sent.EncodeHeaderForPlc(header);
    CLadderScreen read;
    ASSERT_TRUE(CLadderLogic::SetScreenFromPlcHeader(read, header, 5));
    EXPECT_EQ(read.GetKind(), 5);
    EXPECT_EQ(read.m_strName, "Motor");
    // The format is taken from byte 3 of the header.
    EXPECT_EQ(read.m_nFormat, header[3]);

    // A name length past the bytes present is refused, nothing read past them.
    std::vector<uint8_t> cut(header.begin(), header.begin() + 10);
    CLadderScreen refused;
    refused.m_strName = "Kept";
    EXPECT_FALSE(CLadderLogic::SetScreenFromPlcHeader(refused, cut, 6));
    // A refused header leaves the screen as it was: name kept, kind still main logic.
    EXPECT_EQ(refused.m_strName, "Kept");
    EXPECT_EQ(refused.GetKind(), SCREEN_MAIN_LOGIC);
    // A length of 0 or 1 means no name.
    header[6] = 0;
    header[7] = 1;
    ASSERT_TRUE(CLadderLogic::SetScreenFromPlcHeader(read, header, 7));
    EXPECT_EQ(read.m_strName, "");
}

}  // namespace

namespace {

TEST_F(LadderLogicTest, SyntaxCheckOfAllLogicListsEveryScreenItCompiled)
{
    CLadderLogic& logic = LadderLogic();
    ASSERT_TRUE(logic.ShowLogic(SCREEN_MAIN_LOGIC));
    // A check with no errors ends with a "No errors found" message.
    EXPECT_TRUE(logic.VerifyAllScreens()) << "an empty rung has nothing to refuse";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "No errors found");

    // A Call of no subroutine is an error of the stored interrupt logic.
    StoreScreenWithCalls(SCREEN_INTERRUPT_LOGIC, "", {0});
    std::vector<std::pair<uint8_t, size_t>> shown;
    CLadderModelServices services = LadderModelServices();
    // The replacement records each listed screen's kind and error count.
    services.showScreensCompileErrors = [&](const std::vector<CLadderScreen*>& screens) {
        for (const CLadderScreen* screen : screens)
            shown.emplace_back(screen->GetKind(), screen->m_compileErrors.size());
    };
    SetLadderModelServices(services);
    m_dialogs->Clear();
    EXPECT_FALSE(logic.VerifyAllScreens());
    // When errors are listed, the "No errors found" message is not shown.
    EXPECT_EQ(m_dialogs->Messages().size(), 0u) << "no \"No errors found\"";
    ASSERT_EQ(shown.size(), 2u) << "the open main logic and the stored interrupt logic";
    EXPECT_EQ(shown[0], std::make_pair(uint8_t{SCREEN_MAIN_LOGIC}, size_t{0}));
    // The open main logic comes first with no errors, and the stored interrupt logic follows.
    EXPECT_EQ(shown[1].first, SCREEN_INTERRUPT_LOGIC);
    EXPECT_GT(shown[1].second, 0u) << "the Call of no subroutine";
}

}  // namespace

namespace {

// The network setups' findings join the list of the syntax check, after the
// screens, even when the ladder program has none.
TEST_F(LadderLogicTest, SyntaxCheckOfAllLogicListsTheNetworkSetupsFindings)
{
    CLadderLogic& logic = LadderLogic();
    ASSERT_TRUE(logic.ShowLogic(SCREEN_MAIN_LOGIC));
    std::vector<std::string> shown;
    CLadderModelServices services = LadderModelServices();
    // A copy of the original services is kept and put back at the end, since they outlast this
    // test.
    const CLadderModelServices saved = services;
    services.showScreensCompileErrors = [&](const std::vector<CLadderScreen*>& screens) {
        for (const CLadderScreen* screen : screens)
            for (const auto& item : screen->m_compileErrors)
                shown.push_back(item->m_strMessage);
    };
    bool findings = true;
    // While findings is true, the hook adds one error and reports failure. Otherwise it reports
    // success.
    services.verifyNetworkSetups = [&findings](CCompileErrorList& errors) {
        if (findings)
            errors.push_back(std::make_unique<CCompileErrorItem>(0, 0, 0, "EtherNet/IP Error : x", COMPILE_ERROR));
        return !findings;
    };
    SetLadderModelServices(services);
    m_dialogs->Clear();
    // Main logic has no errors, yet the network finding is still listed, and no dialog is shown.
    EXPECT_FALSE(logic.VerifyAllScreens());
    EXPECT_EQ(shown, std::vector<std::string>{"EtherNet/IP Error : x"});
    EXPECT_TRUE(m_dialogs->Messages().empty());

    findings = false;
    shown.clear();
    // With no findings at all, the check passes and nothing is listed.
    EXPECT_TRUE(logic.VerifyAllScreens());
    EXPECT_TRUE(shown.empty());
    SetLadderModelServices(saved);
}

}  // namespace
