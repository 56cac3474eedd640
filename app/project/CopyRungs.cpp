/*
 * Runs the Copy Rungs command: rungs chosen from another project's single-file package are
 * appended to a logic screen of the open project, together with the tags they use. OnCopyRungs
 * saves the project, keeps a fresh CCopyContext in a static slot for the command's length, and
 * hands it to the registered dialog runner. After IDOK it collects the tags of rungs marked
 * m_bRemapOnWrite, merges them into the destination tag list, appends the rungs, saves the tags
 * and screens under a tag-ID remap, and reloads open windows. The program-wide tag list, project
 * path and PLC details list are exchanged with the source or destination side through
 * SwapProjectContext. CopySideScope does this swap and undoes it at scope exit.
 */
#include "app/project/CopyRungs.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"
#include "app/project/ProjectStrings.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "tags/Expression.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"
#include "tags/usage/TagUsage.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// A message ID of this file's own, registered with the others below.
constexpr uint32_t kCopyDriversFailed = 2364;

// Registered under "copyrungs" by RegisterCopyRungsStrings.
constexpr std::array<plat::StringEntry, 4> kCopyRungsStrings{{
    {IDS_COPY_SAVE_FAILED,
     "Unable to save the project; can not allow \"Copy Screen\" operation until project is saved."},
    {IDS_COPY_SOURCE_VERSION,
     "The version of selected source project is %d; It should be %d.  Please open the source project with this "
     "version of the program loader to convert it to the current version."},
    {IDS_SELECT_SOURCE_PROJECT, "Select Source Project"},
    {kCopyDriversFailed, "Error P02_6:  Unable to build Plc Details."},
}};

// The one context of the running command; GetCopyContext reads it, and it is reset when
// OnCopyRungs ends.
std::unique_ptr<CCopyContext>& CopyContextSlot()
{
    static std::unique_ptr<CCopyContext> context;
    return context;
}

// An empty runner makes the command end right after the project is saved.
CopyRungDialogRunner& CopyRungDialogSlot()
{
    static CopyRungDialogRunner runner;
    return runner;
}

/// One side of the context swapped in for the length of a scope.
class CopySideScope {
public:
    // The destructor calls the same exchange again to put back the open project's tags, path and
    // drivers.
    CopySideScope(CCopyContext& context, bool source) : m_context(context), m_bSource(source)
    {
        m_context.SwapProjectContext(m_bSource);
    }
    ~CopySideScope() { m_context.SwapProjectContext(m_bSource); }
    CopySideScope(const CopySideScope&) = delete;
    CopySideScope& operator=(const CopySideScope&) = delete;

private:
    CCopyContext& m_context;
    bool m_bSource;
};

/// The rung's text in the lists and messages: its screen, number and label.
std::string CopyRungLabel(const CLadderScreen& screen, int32_t number, const std::string& label)
{
    // The first rung of the main screen labelled "Start" shows as "Main :Rung-1-Start".
    if (screen.IsInterrupt())
        return FormatString("Interrupt :Rung-%d-%s", number, label.c_str());
    if (screen.IsSubroutine())
        return FormatString("%s:Rung-%d-%s", screen.m_strName.c_str(), number, label.c_str());
    return FormatString("Main :Rung-%d-%s", number, label.c_str());
}

std::string CopyRungData(const CLadderScreen& screen, int32_t number)
{
    // Screen 2, rung 5 gives "2:5". The 1-based numbers follow list order here, in MarkScreenRungs
    // and in AppendMarkedRungs, so the list entries and the rungs line up.
    return FormatString("%d:%d", static_cast<int>(screen.m_nScreenNumber), number);
}

/// A stored logic screen of the kind, an empty one when the file holds none;
/// null when the file is damaged.
std::unique_ptr<CLadderScreen> LoadCopyScreen(int32_t kind, const std::string& ladderFile)
{
    bool damaged = false;
    std::unique_ptr<CLadderScreen> screen = LadderLogic().LoadStoredScreen(kind, ladderFile, damaged);
    // A damaged file gives null; a file with no such screen gives an empty screen numbered with
    // the kind.
    if (damaged)
        return nullptr;
    if (screen == nullptr) {
        screen = std::make_unique<CLadderScreen>();
        screen->m_nScreenNumber = static_cast<uint8_t>(kind);
    }
    return screen;
}

/// "%I%M%S" of now, which makes the unpacked source's names unique.
std::string CopyTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Six digits and the terminator fit; 02:05:09 gives "020509".
    char text[16] = {};
    std::strftime(text, sizeof text, "%I%M%S", &local);
    return text;
}

/// Closes the open window of a logic screen without asking and opens it again
/// on what the file now holds.
void ReloadLogicWindow(int32_t kind)
{
    CLadderLogic& logic = LadderLogic();
    CLadderDoc* doc = logic.FindLogicWindow(kind);
    if (doc == nullptr || !logic.Hooks().closeWindow)
        return;
    // Clearing the modified flag first means the close does not keep the window's old rungs;
    // nothing happens when no window is open or no close hook is set.
    doc->SetLadderModified(false);
    logic.Hooks().closeWindow(*doc);
    logic.OpenLogicWindow(kind, true);
}

}  // namespace

std::span<const plat::StringEntry> CopyRungsStrings() { return kCopyRungsStrings; }

void RegisterCopyRungsStrings() { plat::StringTable::Instance().Register("copyrungs", CopyRungsStrings()); }

// Data of the selected entries in list order; empty when none is selected.
std::vector<std::string> CCopyListItems::GetSelectedItemData() const
{
    std::vector<std::string> data;
    for (const Item& item : items)
        if (item.selected)
            data.push_back(item.data);
    return data;
}

// The order main, interrupt, then subroutines is the order in which rungs are listed, marked and
// appended; absent screens are left out.
std::vector<CLadderScreen*> CCopyProjectSide::Screens() const
{
    std::vector<CLadderScreen*> screens;
    if (pMainLogic)
        screens.push_back(pMainLogic.get());
    if (pInterruptLogic)
        screens.push_back(pInterruptLogic.get());
    for (const auto& screen : subroutines)
        screens.push_back(screen.get());
    return screens;
}

void SetCopyRungDialogRunner(CopyRungDialogRunner runner) { CopyRungDialogSlot() = std::move(runner); }

// ---- the copy context ------------------------------------------------------------------------

CCopyContext::CCopyContext() = default;

CCopyContext::~CCopyContext() { Clear(); }

void CCopyContext::ClearSideScreens(bool source)
{
    CCopyProjectSide& side = source ? m_source : m_destination;
    side.pMainLogic.reset();
    side.pInterruptLogic.reset();
    side.subroutines.clear();
}

void CCopyContext::ClearSource()
{
    // Runs first because it needs strProjectPath, which is cleared below.
    RemoveSourceFiles();
    ClearSideScreens(true);
    m_source.tags.DeleteAll();
    m_source.pDrivers.reset();
    m_source.strProjectPath.clear();
    m_strSourceFileName.clear();
    m_tagsToCopy.clear();
}

void CCopyContext::Clear()
{
    ClearSource();
    ClearSideScreens(false);
    m_destination.tags.DeleteAll();
    m_nDestinationScreen = 0;
}

// The flag makes a second call, or a call with nothing unpacked, do nothing.
void CCopyContext::RemoveSourceFiles()
{
    if (!m_bSourceUnpacked)
        return;
    CHarrowin::RemoveSingleFileFornmatTempFiles(m_source.strProjectPath);
    m_bSourceUnpacked = false;
}

void CCopyContext::SwapProjectContext(bool source)
{
    // The three copies through a scratch list exchange the side's tags with the program's list.
    CCopyProjectSide& side = source ? m_source : m_destination;
    CTagListArray held;
    CopyTagList(GetProjectTagList(), held);
    CopyTagList(side.tags, GetProjectTagList());
    CopyTagList(held, side.tags);
    std::swap(g_strProjectPath, side.strProjectPath);
    // The open project works with the program's own drivers.
    if (side.pDrivers) {
        // The program's previous list is kept in the side, so the next call puts it back.
        CPlcDetailsList* program = SetPlcDetailsList(side.pDrivers.release());
        side.pDrivers.reset(program);
    }
}

bool CCopyContext::InitProjectDriverAttributes(bool source)
{
    CPlcDetailsList* drivers = nullptr;
    std::string path;
    if (source) {
        drivers = m_source.pDrivers.get();
        path = m_source.strProjectPath;
    } else if (HasPlcDetailsList()) {
        drivers = &GetPlcDetailsList();
        path = g_strProjectPath;
    }
    // The source uses its own drivers and unpacked path, and the destination uses the program's
    // list and the current path. Without drivers or a path the result is false.
    return drivers != nullptr && !path.empty() && drivers->InitializeGlobalAttributeValues(path);
}

bool CCopyContext::LoadProjectTagsForCopy(bool source)
{
    // The program's note of its tag file's version stays the open project's.
    const uint8_t version = TagProgramState().nTagFileVersion;
    bool read = false;
    {
        CopySideScope scope(*this, source);
        read = CTagDialogUtilities().LoadProjectTagDatabase();
    }
    TagProgramState().nTagFileVersion = version;
    return read;
}

CopySourceResult CCopyContext::OpenSourceProject(const std::string& projectFile, const PasswordPrompt& askPassword)
{
    // An empty name, or the open project's own file compared without case, is ignored. Otherwise
    // the previous source is cleared and its files removed first.
    if (projectFile.empty() || app_text::EqualNoCase(projectFile, theApp().m_strSingleFilePath))
        return CopySourceResult::Ignored;
    ClearSource();
    const std::filesystem::path file(projectFile);
    // Stem "Press" at 02:05:09 gives the temp folder plus "Press020509" plus the loader's
    // extension.
    const std::string base =
        g_strTempFolder + file.stem().string() + CopyTimeText() + GetProgramLoader().ExtWithDot(false);
    // The project library has said why the file does not open.
    if (!CHarrowin::CreateProjectFilesFromSingleFileFormat(projectFile, base)) {
        // m_bSourceUnpacked is not yet set, so the partial files are removed here by name.
        CHarrowin::RemoveSingleFileFornmatTempFiles(base);
        return CopySourceResult::NotUnpacked;
    }
    m_source.strProjectPath = base;
    m_bSourceUnpacked = true;

    std::vector<uint8_t> head;
    CProjectAttributes attributes;
    if (!plat::ReadWholeFile(base, head)) {
        // Every failure from here on goes through ClearSource, which removes the unpacked files
        // because the flag is set.
        ClearSource();
        return CopySourceResult::Unreadable;
    }
    plat::MemoryFile headFile(std::move(head));
    if (!attributes.Read(headFile)) {
        ClearSource();
        return CopySourceResult::Unreadable;
    }
    // The stored version is narrowed to one byte before it is compared.
    const int stored = static_cast<uint8_t>(attributes.m_nProgramVersion);
    const int program = GetProgramLoader().GetAppVersion();
    if (stored != program) {
        theApp().AppMessageBoxFormat(IDS_COPY_SOURCE_VERSION, plat::MB_ICONINFORMATION, stored, program);
        ClearSource();
        return CopySourceResult::OtherVersion;
    }
    // The source's protection is read into a scratch record: the open
    // project's PLC system attributes and device stay as they are.
    std::string password;
    // A protected source with no prompt, or a refused prompt, is not opened.
    if (IsProjectProtected(base, password) && !(askPassword && askPassword(password))) {
        ClearSource();
        return CopySourceResult::PasswordRefused;
    }
    // The source's drivers come from the program's driver folder, or an empty folder when the
    // program has none.
    auto drivers = std::make_unique<CPlcDetailsList>(HasPlcDetailsList() ? GetPlcDetailsList().DriverFolder()
                                                                          : std::string());
    if (!drivers->LoadDriversFromProject(base)) {
        theApp().AppMessageBoxById(kCopyDriversFailed, plat::MB_ICONSTOP);
        ClearSource();
        return CopySourceResult::NoDrivers;
    }
    // The drivers and path must be stored before InitProjectDriverAttributes(true), which reads
    // them; its result is not checked.
    m_source.pDrivers = std::move(drivers);
    m_strSourceFileName = file.filename().string();
    InitProjectDriverAttributes(true);
    if (!LoadProjectTagsForCopy(true)) {
        ClearSource();
        return CopySourceResult::NoTags;
    }
    return CopySourceResult::Loaded;
}

// ---- the rung lists ----------------------------------------------------------------------------

void ListScreenRungs(const CLadderScreen& screen, CCopyListBox& list)
{
    int32_t number = 1;
    for (const auto& rung : screen.m_rungs) {
        list.AddItem(CopyRungLabel(screen, number, rung->m_strLabel), CopyRungData(screen, number));
        ++number;
    }
}

bool CCopyContext::LoadCopyLadderScreens()
{
    // Source screens come from the unpacked project's ladder file.
    const std::string sourceFile = GetProjectFileName(m_source.strProjectPath, PFK_LADDER);
    m_source.pMainLogic = LoadCopyScreen(SCREEN_MAIN_LOGIC, sourceFile);
    m_source.pInterruptLogic = LoadCopyScreen(SCREEN_INTERRUPT_LOGIC, sourceFile);
    if (!m_source.pMainLogic || !m_source.pInterruptLogic)
        return false;
    // An online edit's project mode would make the reader take the screens for the PLC's.
    const int32_t mode = theApp().m_nProjectMode;
    // The mode is restored right after the subroutines are read.
    if (mode == PROJECT_MODE_ONLINE_EDIT)
        theApp().m_nProjectMode = PROJECT_MODE_ON_DISK;
    LoadSubroutineScreens(m_source.subroutines, sourceFile);
    theApp().m_nProjectMode = mode;

    // Destination screens are read from an empty file name rather than the source's ladder file.
    m_destination.pMainLogic = LoadCopyScreen(SCREEN_MAIN_LOGIC, {});
    m_destination.pInterruptLogic = LoadCopyScreen(SCREEN_INTERRUPT_LOGIC, {});
    if (!m_destination.pMainLogic || !m_destination.pInterruptLogic)
        return false;
    LoadSubroutineScreens(m_destination.subroutines, LadderElementsFilePath({}));
    return true;
}

bool CCopyContext::FillCopyRungLists(CCopyListBox& rungList, CCopyListBox& screenList)
{
    // Both lists are emptied first, so a failed load leaves them empty.
    rungList.ResetContent();
    screenList.ResetContent();
    if (!LoadCopyLadderScreens())
        return false;
    for (const CLadderScreen* screen : m_source.Screens())
        ListScreenRungs(*screen, rungList);
    for (const CLadderScreen* screen : m_destination.Screens()) {
        std::string title;
        screen->GetTitle(title);
        // Each destination entry carries its screen number as decimal text.
        screenList.AddItem(title, std::to_string(screen->m_nScreenNumber));
    }
    return true;
}

bool CCopyContext::MarkSelectedRungs(const CCopyListBox& rungList)
{
    if (rungList.GetSelectedItemData().empty()) {
        theApp().AppMessageBox("Please select atleast one rung for copying.");
        return false;
    }
    for (CLadderScreen* screen : m_source.Screens())
        MarkScreenRungs(*screen, rungList, 0);
    return true;
}

int CCopyContext::MarkScreenRungs(CLadderScreen& screen, const CCopyListBox& rungList, int value)
{
    const std::vector<std::string> selected = rungList.GetSelectedItemData();
    int32_t number = 1;
    for (const auto& rung : screen.m_rungs) {
        const std::string data = CopyRungData(screen, number++);
        // Each rung's flag is set true or false, with the "screen:rung" text compared without
        // case.
        rung->m_bRemapOnWrite = std::any_of(selected.begin(), selected.end(), [&data](const std::string& item) {
            return app_text::EqualNoCase(item, data);
        });
    }
    return value;
}

// ---- the copy --------------------------------------------------------------------------------------

bool CCopyContext::CollectMarkedRungTags()
{
    // The IDs are gathered with the source side swapped in and used after the scope has put the
    // open project back.
    std::vector<uint32_t> used;
    {
        CopySideScope scope(*this, true);
        for (CLadderScreen* screen : m_source.Screens()) {
            std::string title;
            // Screen 3 titled "Main" gives the location "3 - Main".
            const std::string location = std::to_string(screen->m_nScreenNumber) + " - " + screen->GetTitle(title);
            CTagUsageList usages;
            for (const auto& rung : screen->m_rungs) {
                if (!rung->m_bRemapOnWrite)
                    continue;
                for (const auto& row : rung->m_rows)
                    for (const auto& element : row->Elements())
                        element->ListTagReferences(usages, location);
            }
            for (const auto& usage : usages)
                used.push_back(usage->m_tagId);
        }
    }
    for (const uint32_t id : used) {
        // ID 0 and IDs already in the list are skipped.
        if (id == 0 || std::any_of(m_tagsToCopy.begin(), m_tagsToCopy.end(),
                                   [id](const CCopyTagEntry& entry) { return entry.nSourceTagId == id; }))
            continue;
        const CTagList* tag = m_source.tags.FindById(id);
        const std::string name = tag != nullptr ? tag->m_strName : std::string();
        // The name is stored after a two-digit length: "Pump" gives "04Pump", and a tag not found
        // gives "00". The destination ID stays 0 until TransferCopiedTags.
        m_tagsToCopy.push_back({id, 0, FormatString("%02d%s", static_cast<int>(name.size()), name.c_str())});
    }
    return true;
}

std::string CCopyContext::TransferCopiedTags()
{
    // No tags to copy gives an empty log.
    if (m_tagsToCopy.empty())
        return {};
    CTagDialogUtilities source;
    CTagDialogUtilities target;
    CopyTagList(m_source.tags, source.LocalTags());
    CopyTagList(m_destination.tags, target.LocalTags());
    CTagMergeContext merge;
    merge.pSource = &source;
    merge.pTarget = &target;
    for (const CCopyTagEntry& entry : m_tagsToCopy)
        merge.items.push_back({entry.nSourceTagId, entry.nDestinationTagId});
    target.MergeProjectTags(merge);
    // Results are read back by position, so the merge must keep the items' order and count.
    for (size_t i = 0; i < m_tagsToCopy.size(); ++i)
        m_tagsToCopy[i].nDestinationTagId = merge.items[i].nTargetTagId;
    CopyTagList(target.LocalTags(), m_destination.tags);

    std::vector<std::string> failed;
    std::vector<std::string> changed;
    for (const CCopyTagEntry& entry : m_tagsToCopy) {
        // Drops the two-digit length prefix.
        const std::string name = entry.strName.size() >= 2 ? entry.strName.substr(2) : std::string();
        const CTagList* arrived =
            entry.nDestinationTagId != 0 ? m_destination.tags.FindById(entry.nDestinationTagId) : nullptr;
        // A tag without a destination ID, or not found under it, is reported as not copied; one
        // that arrived under another name is reported as renamed.
        if (arrived == nullptr) {
            failed.push_back(FormatString("Unable to copy tag '%s' - Please add appropriate tag.", name.c_str()));
        } else if (!app_text::EqualNoCase(name, arrived->m_strName)) {
            changed.push_back(FormatString("Tag Name '%s' changed to '%s'", name.c_str(), arrived->m_strName.c_str()));
        }
    }
    std::string log;
    int line = 1;
    // Failures come before renames, numbered as one list: "  1. Unable to copy tag ...".
    for (const std::vector<std::string>* lines : {&failed, &changed})
        for (const std::string& text : *lines)
            log += FormatString("%3d. %s\r\n", line++, text.c_str());
    return log;
}

CLadderScreen* CCopyContext::FindDestinationScreen() const
{
    for (CLadderScreen* screen : m_destination.Screens())
        if (screen->m_nScreenNumber == m_nDestinationScreen)
            return screen;
    // Null when m_nDestinationScreen names no destination screen.
    return nullptr;
}

bool CCopyContext::InsertMarkedRungs()
{
    // Cleared first, so the check after each Clone sees only instructions met in this copy.
    g_bRestrictedInstruction = 0;
    CLadderScreen* destination = FindDestinationScreen();
    if (destination == nullptr)
        return false;
    for (CLadderScreen* source : m_source.Screens())
        if (!AppendMarkedRungs(*source, *destination))
            return false;
    return true;
}

bool CCopyContext::AppendMarkedRungs(CLadderScreen& source, CLadderScreen& destination)
{
    // Example: the destination's last rung is number 7 ending on row 40, and a copied rung spans
    // rows 5 to 8. It becomes rung 8 at row 41, and the next one starts at row 45.
    int32_t nextRow = destination.m_rungs.empty() ? 1 : destination.m_rungs.back()->m_nLastRow + 1;
    int32_t nextNumber = destination.m_rungs.empty() ? 1 : destination.m_rungs.back()->m_nRungNumber + 1;
    // The source is switched to the destination's label setting before cloning.
    if ((source.m_bLabelsShown != 0) != (destination.m_bLabelsShown != 0))
        source.ShowLabelsAndComments(destination.m_bLabelsShown != 0);
    int32_t number = 0;
    for (const auto& rung : source.m_rungs) {
        ++number;
        if (!rung->m_bRemapOnWrite)
            continue;
        std::unique_ptr<CRung> copy = rung->Clone(destination.m_nScreenNumber);
        // A restricted instruction stops the copy with a message, and the command then ends
        // without saving.
        if (g_bRestrictedInstruction != 0) {
            theApp().AppMessageBox("Warning: Restricted instruction is present in '" +
                                   CopyRungLabel(source, number, rung->m_strLabel) +
                                   "'. They cannot be copied to the ROD Az Project");
            return false;
        }
        const int32_t rows = copy->m_nLastRow - copy->m_nFirstRow + 1;
        destination.GrowForRows(rows);
        copy->MoveToRow(nextRow, nextNumber, true, &destination);
        copy->SetChanged(true);
        // Its compiled code names the source's tag IDs: the next compilation makes it afresh.
        copy->m_code.clear();
        destination.m_rungs.push_back(std::move(copy));
        ++nextNumber;
        nextRow += rows;
    }
    return true;
}

bool CCopyContext::SaveCopyLadderScreens()
{
    const std::string file = GetProjectFileName(m_destination.strProjectPath, PFK_LADDER);
    // While this object lives, saved rungs have their source tag IDs replaced by the destination
    // IDs.
    const CCopyTagRenumbering renumbering(*this);
    for (CLadderScreen* screen : m_destination.Screens()) {
        // A screen never stored and still empty stays unstored.
        if (screen->m_rungs.empty() && screen->m_nScreenNumber != m_nDestinationScreen)
            continue;
        if (!screen->Save(file))
            return false;
    }
    return true;
}

bool CCopyContext::SaveCopyTagDatabase()
{
    // The destination tags are swapped into the program's list, renumbered, and saved before the
    // scope puts the program's list back.
    const CopySideScope scope(*this, false);
    {
        const CCopyTagRenumbering renumbering(*this);
        RenumberExpressionTagIds(GetProjectTagList());
    }
    return CTagDialogUtilities().SaveProjectTagDatabase();
}

CCopyTagRenumbering::CCopyTagRenumbering(const CCopyContext& context)
{
    CTagIdRemapList& remap = GetTagIdRemapList();
    // The previous flag and pairs are kept so the destructor restores them, which allows nesting.
    m_bWasActive = remap.active;
    m_previous = remap.pairs;
    remap.pairs.clear();
    for (const CCopyTagEntry& entry : context.m_tagsToCopy)
        remap.pairs.emplace_back(entry.nSourceTagId, entry.nDestinationTagId);
    remap.active = true;
}

CCopyTagRenumbering::~CCopyTagRenumbering()
{
    CTagIdRemapList& remap = GetTagIdRemapList();
    remap.active = m_bWasActive;
    remap.pairs = std::move(m_previous);
}

// ---- the application's command ---------------------------------------------------------------------

CCopyContext* CTarvoApp::GetCopyContext() const { return CopyContextSlot().get(); }

void CTarvoApp::SwapCopyTagLists(bool source)
{
    // Without a running command this does nothing.
    if (CCopyContext* context = GetCopyContext())
        context->SwapProjectContext(source);
}

bool CTarvoApp::CollectMarkedRungTags()
{
    CCopyContext* context = GetCopyContext();
    // False without a running command.
    return context != nullptr && context->CollectMarkedRungTags();
}

void CTarvoApp::ReopenMainLogic()
{
    if (!LadderLogic().IsLogicOpen(SCREEN_MAIN_LOGIC))
        return;
    // Modified windows are saved before the main logic window is reopened on the file.
    LadderLogic().SaveAllModified(true);
    ReloadLogicWindow(SCREEN_MAIN_LOGIC);
}

void CTarvoApp::OnCopyRungs()
{
    // The open project must be saved first; otherwise the command stops with a message.
    if (!SaveWholeProject()) {
        AppMessageBoxById(IDS_COPY_SAVE_FAILED, plat::MB_ICONINFORMATION);
        return;
    }
    std::unique_ptr<CCopyContext>& slot = CopyContextSlot();
    // Any earlier context is destroyed before the new one is made.
    slot.reset();
    slot = std::make_unique<CCopyContext>();
    CCopyContext& context = *slot;
    // However the command ends, the context goes and the open project's
    // drivers take their own attribute values again: the source's drivers may
    // be the same libraries.
    struct CopyEnd {
        ~CopyEnd()
        {
            CopyContextSlot()->InitProjectDriverAttributes(false);
            CopyContextSlot().reset();
        }
    } end;
    // With no project open, the destination path stays empty.
    if (g_bProjectOpen)
        context.m_destination.strProjectPath = g_strProjectPath;
    const CopyRungDialogRunner& runner = CopyRungDialogSlot();
    // No runner, or a result other than IDOK, ends the command; CopyEnd still runs.
    if (!runner || runner(context) != plat::IDOK)
        return;
    // The open project's tags as they stand (just saved) receive the copied
    // ones, and are written with the open project's driver attributes.
    CopyTagList(GetProjectTagList(), context.m_destination.tags);
    context.InitProjectDriverAttributes(false);

    if (!context.CollectMarkedRungTags())
        return;
    const std::string log = context.TransferCopiedTags();
    if (!log.empty())
        ShowTagLog("Copy Rungs - Log", log);
    {
        // The wait cursor lasts only while rungs are inserted.
        const CLadderWaitCursor wait;
        if (!context.InsertMarkedRungs()) {
            // The unpacked source files are removed on failure and on success alike.
            context.RemoveSourceFiles();
            return;
        }
    }
    context.RemoveSourceFiles();
    // The tag database is saved before the screens; a failure ends the command without the reloads
    // below.
    if (!context.SaveCopyTagDatabase() || !context.SaveCopyLadderScreens())
        return;

    // Tags and windows are reloaded only when the destination is the open project.
    if (g_bProjectOpen && app_text::EqualNoCase(context.m_destination.strProjectPath, g_strProjectPath)) {
        DeleteAllTags(GetProjectTagList());
        CTagDialogUtilities().LoadProjectTagDatabase();
        ReopenMainLogic();
        // A window of the destination screen would write its old rungs over the copied ones.
        if (context.m_nDestinationScreen != SCREEN_MAIN_LOGIC)
            ReloadLogicWindow(context.m_nDestinationScreen);
    }
    g_fullDownloadReasons[0] = 1;
    // The working files changed: the project file takes them at the next save.
    SetProjectModified();
    RefreshTagListPane(GetProjectTagList());
    // The tag-usage index is refreshed for the screen that received the rungs.
    GetTagUsageIndex().UpdateSource(context.m_nDestinationScreen);
}
