/*
 * Opens, finds, saves and closes ladder documents by screen kind, keeps the subroutine numbers and
 * names as two lists paired by position, and runs passes over every screen of the project. Each
 * operation uses the screen of an open document when one exists, and otherwise a copy read from
 * the stored elements file. The host's windowing code acts through the optional m_hooks. When
 * there is no openWindow hook, a new document is kept in m_windowlessDocuments until it is deleted
 * or CloseAll runs. Renumbering reads all closed subroutine screens before it deletes or rewrites
 * any of them.
 */
#include "ladder/editor/LadderLogic.h"

#include <algorithm>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "platform/base/File.h"

// Starts all zero. AddSubroutine sets entry 1 and ResetOnlineEditState clears every entry.
std::array<uint8_t, kFullDownloadReasonCount> g_fullDownloadReasons{};

namespace {

// Calls visit with a reference to each element of each row of each rung, in rung order and then
// row order.
template <class Visit>
void LogicForEachElement(CLadderScreen& screen, Visit visit)
{
    for (const auto& rung : screen.m_rungs)
        for (const auto& row : rung->m_rows)
            for (const auto& element : row->Elements())
                visit(*element);
}

// Keeps the order of OpenDocuments and may find more than one document of a kind.
std::vector<CLadderDoc*> LogicDocumentsOfKind(int32_t kind)
{
    std::vector<CLadderDoc*> found;
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        if (doc->m_screen.GetKind() == kind)
            found.push_back(doc);
    return found;
}

// Maps by position: with from {a, b} and to {x, y}, b gives y. It gives -1 when the number is not
// in from or when to has no entry at that position.
int32_t LogicMapped(int32_t number, const std::vector<int32_t>& from, const std::vector<int32_t>& to)
{
    const auto it = std::find(from.begin(), from.end(), number);
    if (it == from.end())
        return -1;
    const auto index = static_cast<size_t>(it - from.begin());
    return index < to.size() ? to[index] : -1;
}

}  // namespace

// A function-local static, built on the first call and shared by every caller.
CLadderLogic& LadderLogic()
{
    static CLadderLogic logic;
    return logic;
}

CLadderLogic::CLadderLogic() = default;

CLadderLogic::~CLadderLogic() = default;

// ---- windows ---------------------------------------------------------------------------------

CLadderDoc* CLadderLogic::FindLogicWindow(int32_t kind) const
{
    // The first open document of the kind, or null when there is none.
    const std::vector<CLadderDoc*> found = LogicDocumentsOfKind(kind);
    return found.empty() ? nullptr : found.front();
}

bool CLadderLogic::ActivateLogicWindow(int32_t kind)
{
    CLadderDoc* doc = FindLogicWindow(kind);
    if (doc == nullptr)
        return false;
    // Still true without the hook, because the window exists.
    if (m_hooks.activateWindow)
        m_hooks.activateWindow(*doc);
    return true;
}

std::string CLadderLogic::GetLogicWindowTitle(int32_t kind) const
{
    // A throwaway screen that only supplies GetTitle; subroutine kinds take their name from the
    // list. Without the device hook the title ends in " - " followed by nothing.
    CLadderScreen screen;
    screen.m_nScreenNumber = static_cast<uint8_t>(kind);
    if (kind >= kFirstSubroutine)
        screen.m_strName = GetSubroutineName(kind);
    std::string title;
    screen.GetTitle(title);
    const std::string device = m_hooks.plcDeviceName ? m_hooks.plcDeviceName() : std::string();
    return g_strLastProjectName + " - " + title + " - " + device;
}

bool CLadderLogic::OpenLogicWindow(int32_t kind, bool visible)
{
    // m_nScreenNumber is a uint8_t, so kinds above 255 are refused, as are kinds below the main
    // logic.
    if (kind < SCREEN_MAIN_LOGIC || kind > 255)
        return false;
    auto doc = std::make_unique<CLadderDoc>();
    CLadderScreen& screen = doc->m_screen;
    screen.m_nScreenNumber = static_cast<uint8_t>(kind);
    if (kind >= kFirstSubroutine)
        screen.m_strName = GetSubroutineName(kind);
    screen.Load({}, doc.get());
    // A screen with no rungs gets one rung near the middle of the page and is saved at once, so
    // the next load finds that rung.
    if (screen.m_rungs.empty()) {
        screen.InsertRung(kLadderPageHeight / 2 - 10, true, true);
        screen.Save({});
    }
    // Cleared after the load and the first save, so the new window starts out unmodified.
    doc->SetLadderModified(false);
    if (m_hooks.rebuildSubroutineMenus)
        m_hooks.rebuildSubroutineMenus();
    const std::string title = GetLogicWindowTitle(kind);
    // The hook takes ownership of the document and its result is returned; without the hook the
    // document stays in m_windowlessDocuments.
    if (m_hooks.openWindow)
        return m_hooks.openWindow(std::move(doc), title, visible);
    m_windowlessDocuments.push_back(std::move(doc));
    return true;
}

// Short-circuits, so a window is opened only when no window of the kind can be activated.
bool CLadderLogic::ShowLogic(int32_t kind) { return ActivateLogicWindow(kind) || OpenLogicWindow(kind, true); }

void CLadderLogic::GoToElement(int32_t kind, int32_t rungNumber, int32_t rowColumn)
{
    // The row is in the low byte and the column in the next byte: 0x0302 gives row 2, column 3. A
    // zero kind, rung or row leaves nothing to go to.
    const int32_t row = rowColumn & 0xFF;
    if (kind == 0 || rungNumber == 0 || row == 0)
        return;
    ShowLogic(kind);
    // Looked up after ShowLogic; a window that failed to open yields null and nothing happens.
    if (CLadderDoc* doc = FindLogicWindow(kind))
        doc->m_screen.GoToElement(rungNumber, row, (rowColumn >> 8) & 0xFF, false);
}

void CLadderLogic::UpdateAllLadderViews()
{
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        doc->UpdateAllViews(0, nullptr);
}

// ---- subroutines -------------------------------------------------------------------------------

std::string CLadderLogic::GetSubroutineName(int32_t number) const
{
    // Walks only as far as the shorter list; an unknown number gives an empty name.
    for (size_t i = 0; i < m_arrSubroutineNumbers.size() && i < m_arrSubroutineNames.size(); ++i)
        if (m_arrSubroutineNumbers[i] == number)
            return m_arrSubroutineNames[i];
    return {};
}

void CLadderLogic::UpdateNextSubroutineNumber()
{
    std::vector<uint8_t> numbers;
    FillSubroutineLists(m_arrSubroutineNames, numbers);
    m_arrSubroutineNumbers.assign(numbers.begin(), numbers.end());
    // The next number is one past the largest stored number, or kFirstSubroutine when there is
    // none. Gaps are not reused: with kFirstSubroutine and kFirstSubroutine+3 stored, the next is
    // kFirstSubroutine+4.
    m_nNextSubroutineNumber = kFirstSubroutine;
    for (const int32_t number : m_arrSubroutineNumbers)
        m_nNextSubroutineNumber = std::max(m_nNextSubroutineNumber, number + 1);
}

int32_t CLadderLogic::AddSubroutine(int32_t number, const std::string& name, bool open)
{
    if (m_hooks.setSubroutineItem)
        m_hooks.setSubroutineItem(name, number);
    m_arrSubroutineNames.push_back(name);
    m_arrSubroutineNumbers.push_back(number);
    if (m_hooks.rebuildSubroutineMenus)
        m_hooks.rebuildSubroutineMenus();
    // A closed subroutine still gets an empty screen with its number and name saved. An open one
    // is shown, which saves its first rung.
    if (!open) {
        CLadderScreen screen;
        screen.m_nScreenNumber = static_cast<uint8_t>(number);
        screen.m_strName = name;
        screen.Save({});
    } else {
        ShowLogic(number);
    }
    // Marks entry 1 of the full-download reasons.
    g_fullDownloadReasons[1] = 1;
    return number;
}

int32_t CLadderLogic::AddNewSubroutine(const std::string& name, bool open)
{
    return AddSubroutine(TakeNextSubroutineNumber(), name, open);
}

void CLadderLogic::RenameSubroutine(int32_t number, const std::string& name)
{
    // With the window open, only the in-memory screen is renamed and marked modified, so the new
    // name reaches the file with the document's next save. A closed screen is renamed in storage
    // directly.
    if (CLadderDoc* doc = FindLogicWindow(number)) {
        if (m_hooks.setSubroutineItem)
            m_hooks.setSubroutineItem(name, number);
        doc->m_screen.m_strName = name;
        if (m_hooks.setWindowTitle)
            m_hooks.setWindowTitle(*doc, GetLogicWindowTitle(number));
        doc->SetLadderModified(true);
        doc->UpdateAllViews(0, nullptr);
        return;
    }
    if (m_hooks.setSubroutineItem)
        m_hooks.setSubroutineItem(name, number);
    ::RenameSubroutine(static_cast<uint8_t>(number), name);
}

void CLadderLogic::DeleteSubroutineLogic(int32_t number)
{
    // Documents are marked unmodified before closing, so none is offered for saving, and any
    // windowless copy is dropped too.
    if (m_hooks.removeSubroutineItem)
        m_hooks.removeSubroutineItem(number, false);
    for (CLadderDoc* doc : LogicDocumentsOfKind(number)) {
        doc->SetLadderModified(false);
        if (m_hooks.closeWindow)
            m_hooks.closeWindow(*doc);
        std::erase_if(m_windowlessDocuments, [doc](const auto& kept) { return kept.get() == doc; });
    }
    DeleteScreenFromFile(static_cast<uint8_t>(number));
    // Walks backwards so that erasing an entry does not shift entries still to be checked; every
    // entry with the number is removed, and the name at the same position with it.
    for (size_t i = m_arrSubroutineNumbers.size(); i-- > 0;)
        if (m_arrSubroutineNumbers[i] == number) {
            m_arrSubroutineNumbers.erase(m_arrSubroutineNumbers.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < m_arrSubroutineNames.size())
                m_arrSubroutineNames.erase(m_arrSubroutineNames.begin() + static_cast<std::ptrdiff_t>(i));
        }
    if (m_hooks.rebuildSubroutineMenus)
        m_hooks.rebuildSubroutineMenus();
}

void CLadderLogic::RemapSubroutineNumbers(CLadderScreen& screen, const std::vector<int32_t>& oldNumbers,
                                          const std::vector<int32_t>& newNumbers)
{
    // The screen's own number changes only when its kind is in oldNumbers and maps to a positive
    // number.
    if (const int32_t kind = LogicMapped(screen.GetKind(), oldNumbers, newNumbers); kind > 0)
        screen.m_nScreenNumber = static_cast<uint8_t>(kind);
    LogicForEachElement(screen, [&](CDrawObjLad& element) {
        auto* call = dynamic_cast<CLadDrawSubroutineElements*>(&element);
        // Both the dynamic type and the call kind must match. A call whose number is not in
        // oldNumbers is set to 0.
        if (call == nullptr || element.m_nKind != LAD_KIND_CALL_SUBROUTINE)
            return;
        const int32_t mapped = LogicMapped(static_cast<int32_t>(call->m_nSubroutineNumber), oldNumbers, newNumbers);
        call->m_nSubroutineNumber = mapped > 0 ? static_cast<uint32_t>(mapped) : 0;
    });
}

void CLadderLogic::RenumberSubroutines()
{
    // New numbers are dense from kFirstSubroutine in list order: numbers kFirstSubroutine, +4 and
    // +7 become kFirstSubroutine, +1 and +2.
    const std::vector<int32_t> oldNumbers = m_arrSubroutineNumbers;
    m_nNextSubroutineNumber = kFirstSubroutine;
    std::vector<int32_t> newNumbers;
    for (size_t i = 0; i < oldNumbers.size(); ++i)
        newNumbers.push_back(TakeNextSubroutineNumber());

    // The closed subroutine screens are all read before any is written back,
    // so that a new number never overwrites a stored screen not yet renumbered.
    std::vector<std::unique_ptr<CLadderScreen>> closed;
    for (const int32_t number : oldNumbers) {
        // An open screen is left to the document loop below; a stored screen that cannot be read
        // is skipped.
        if (IsLogicOpen(number))
            continue;
        bool damaged = false;
        if (auto screen = LoadStoredScreen(number, {}, damaged))
            closed.push_back(std::move(screen));
    }
    // Every open document, the main and interrupt logic included, is remapped and marked modified
    // but not saved here.
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments()) {
        RemapSubroutineNumbers(doc->m_screen, oldNumbers, newNumbers);
        doc->SetLadderModified(true);
        if (m_hooks.setWindowTitle)
            m_hooks.setWindowTitle(*doc, GetLogicWindowTitle(doc->m_screen.GetKind()));
        doc->UpdateAllViews(0, nullptr);
    }
    // The main logic and the interrupt logic may call subroutines as well.
    for (const int32_t kind : {static_cast<int32_t>(SCREEN_MAIN_LOGIC), static_cast<int32_t>(SCREEN_INTERRUPT_LOGIC)}) {
        if (IsLogicOpen(kind))
            continue;
        bool damaged = false;
        // Closed main and interrupt screens keep their kind, so they can be saved at once without
        // overwriting another stored screen.
        if (auto screen = LoadStoredScreen(kind, {}, damaged)) {
            RemapSubroutineNumbers(*screen, oldNumbers, newNumbers);
            screen->Save({});
        }
    }
    // All old stored copies go before any renumbered screen is written, since a new number can
    // equal another screen's old number.
    for (const auto& screen : closed)
        DeleteScreenFromFile(screen->GetKind());
    for (const auto& screen : closed) {
        RemapSubroutineNumbers(*screen, oldNumbers, newNumbers);
        screen->Save({});
    }
    // The names keep their positions, so they still pair with the new numbers.
    m_arrSubroutineNumbers = newNumbers;
    if (m_hooks.renumberSubroutineItems)
        m_hooks.renumberSubroutineItems(oldNumbers, newNumbers);
    if (m_hooks.rebuildSubroutineMenus)
        m_hooks.rebuildSubroutineMenus();
}

void CLadderLogic::FillSubroutineMenu(std::vector<std::pair<uint32_t, std::string>>& items) const
{
    items.clear();
    // Each menu id is kSubroutineMenuFirst plus the subroutine number.
    for (size_t i = 0; i < m_arrSubroutineNumbers.size() && i < m_arrSubroutineNames.size(); ++i)
        items.emplace_back(kSubroutineMenuFirst + static_cast<uint32_t>(m_arrSubroutineNumbers[i]),
                           m_arrSubroutineNames[i]);
}

// ---- saving ------------------------------------------------------------------------------------

bool CLadderLogic::SaveLogic(int32_t kind)
{
    CLadderDoc* doc = FindLogicWindow(kind);
    // No window of the kind means there is nothing to save, which counts as success.
    return doc == nullptr || doc->SaveModified();
}

bool CLadderLogic::SaveAllScreens()
{
    // Stops at the first screen that fails to save; the later screens are not saved and no
    // modified flag changes.
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        if (!doc->m_screen.Save({}))
            return false;
    return true;
}

bool CLadderLogic::SaveAllModified(bool keepFlags)
{
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments()) {
        // With keepFlags false the flags are cleared first, so SaveModified finds no document
        // modified.
        if (!keepFlags)
            doc->SetLadderModified(false);
        if (!doc->SaveModified())
            return false;
    }
    return true;
}

bool CLadderLogic::SaveLadderProject()
{
    // Order matters: system attributes first, then every screen. The modified flags are cleared
    // and the signature updated only when all of these succeed.
    if (m_hooks.saveSystemAttributes && !m_hooks.saveSystemAttributes())
        return false;
    if (!SaveAllScreens())
        return false;
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        doc->SetLadderModified(false);
    if (m_hooks.updateSignature)
        m_hooks.updateSignature(g_strProjectPath);
    return true;
}

void CLadderLogic::ClearAllUndo()
{
    // Clears the element copy list and the rung clipboard, and the undo lists only of documents
    // that have a view.
    LadderCopyList().Clear();
    ClearRungClipboard();
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        if (doc->m_pView != nullptr)
            doc->m_pView->UndoLists().Clear();
}

void CLadderLogic::ResetOnlineEditState()
{
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments()) {
        // Clears what each screen recorded as changed, then every full-download reason.
        doc->m_screen.m_changedRungNumbers.clear();
        doc->m_screen.m_bStructureChanged = 0;
        for (const auto& rung : doc->m_screen.m_rungs)
            rung->SetChanged(false);
    }
    g_fullDownloadReasons.fill(0);
}

void CLadderLogic::CloseAll()
{
    // Walks a copy of the list, so closing a window does not disturb the loop even if it changes
    // the live list.
    for (CLadderDoc* doc : std::vector<CLadderDoc*>(CLadderDoc::OpenDocuments())) {
        doc->SetLadderModified(false);
        if (m_hooks.closeWindow)
            m_hooks.closeWindow(*doc);
    }
    m_windowlessDocuments.clear();
    m_arrSubroutineNames.clear();
    m_arrSubroutineNumbers.clear();
    m_nNextSubroutineNumber = kFirstSubroutine;
}

// ---- passes ------------------------------------------------------------------------------------

std::vector<int32_t> CLadderLogic::ScreenKinds() const
{
    // Main logic, interrupt logic, then the subroutines in list order.
    std::vector<int32_t> kinds{SCREEN_MAIN_LOGIC, SCREEN_INTERRUPT_LOGIC};
    kinds.insert(kinds.end(), m_arrSubroutineNumbers.begin(), m_arrSubroutineNumbers.end());
    return kinds;
}

std::unique_ptr<CLadderScreen> CLadderLogic::LoadStoredScreen(int32_t kind, const std::string& path,
                                                              bool& damaged) const
{
    // A missing, unreadable or empty file gives null with damaged false, the same as a kind that
    // is not stored.
    damaged = false;
    const std::filesystem::path file = LadderElementsFilePath(path);
    std::vector<uint8_t> bytes;
    std::string errorText;
    if (file.empty() || !plat::ReadWholeFile(file, bytes, &errorText) || bytes.empty())
        return nullptr;
    // Every record is read in order: one that cannot be read, in front of the
    // screen or the screen itself, leaves the screen unknown.
    plat::MemoryFile records(std::move(bytes));
    while (records.Remaining() > 0) {
        auto screen = std::make_unique<CLadderScreen>();
        if (!screen->ReadRecord(records, nullptr)) {
            damaged = true;
            theApp().AppMessageBox("The ladder elements file \"" + file.string() +
                                       "\" is damaged; the screen cannot be opened.",
                                   plat::MB_ICONERROR);
            return nullptr;
        }
        // The first record of the kind is returned; the records after it are not read.
        if (screen->GetKind() == kind)
            return screen;
    }
    return nullptr;  // not stored yet: nothing to visit
}

bool CLadderLogic::ProcessAllScreens(const std::string& path, bool skipResolve, bool withRegistration, int32_t mode,
                                     CLadderPassArgument* argument)
{
    // Open documents are processed in memory, and closed kinds from the stored file at path. The
    // first failure ends the pass.
    for (const int32_t kind : ScreenKinds()) {
        const std::vector<CLadderDoc*> open = LogicDocumentsOfKind(kind);
        if (!open.empty()) {
            for (CLadderDoc* doc : open)
                if (!doc->m_screen.ProcessScreen(skipResolve, withRegistration, mode, argument, false))
                    return false;
            continue;
        }
        bool damaged = false;
        std::unique_ptr<CLadderScreen> screen = LoadStoredScreen(kind, path, damaged);
        // A screen that is stored but cannot be read fails the pass: what it
        // holds was not visited.
        if (damaged)
            return false;
        if (screen != nullptr && !screen->ProcessScreen(skipResolve, withRegistration, mode, argument, false))
            return false;
    }
    return true;
}

bool CLadderLogic::CollectElementRegistrations()
{
    // The registry is cleared first, so it holds only what this pass registers.
    ClearInstructionIdRegistry();
    return ProcessAllScreens({}, false, false, LAD_PASS_REGISTER, nullptr);
}

bool CLadderLogic::VerifyAllScreens()
{
    CLadderWaitCursor wait;
    // Keeps the copies read from storage alive for as long as their pointers are used in screens.
    std::vector<std::unique_ptr<CLadderScreen>> loaded;
    std::vector<CLadderScreen*> screens;
    for (const int32_t kind : ScreenKinds()) {
        if (CLadderDoc* doc = FindLogicWindow(kind)) {
            screens.push_back(&doc->m_screen);
            continue;
        }
        bool damaged = false;
        if (auto screen = LoadStoredScreen(kind, {}, damaged)) {
            screens.push_back(screen.get());
            loaded.push_back(std::move(screen));
        }
    }
    // Every screen registers its elements before any screen compiles, so each compile sees the
    // registrations of all screens.
    ClearInstructionIdRegistry();
    for (CLadderScreen* screen : screens)
        screen->RegisterElements();
    bool failed = false;
    for (CLadderScreen* screen : screens)
        if (!screen->Compile(false, true, false))
            failed = true;
    // The network setups' items have no place in a screen: a holder lists them last.
    CLadderScreen networkSetups;
    if (const auto& verify = LadderModelServices().verifyNetworkSetups;
        verify && !verify(networkSetups.m_compileErrors)) {
        failed = true;
        // The holder joins the list only when network verification fails.
        screens.push_back(&networkSetups);
    }
    if (!failed) {
        theApp().AppMessageBox("No errors found", plat::MB_OK);
        return true;
    }
    // On failure the error service receives every gathered screen, including those that compiled
    // cleanly.
    if (const auto& show = LadderModelServices().showScreensCompileErrors)
        show(screens);
    return false;
}

bool CLadderLogic::SetScreenFromPlcHeader(CLadderScreen& screen, std::span<const uint8_t> header, int32_t kind)
{
    constexpr size_t kNameOffset = 8;
    // A header shorter than 8 bytes returns false and leaves the screen unchanged; the check also
    // covers the reads of bytes 3, 6 and 7.
    if (header.size() < kNameOffset)
        return false;
    // Bytes 6 and 7 hold, big-endian, the name length plus one. For example 0x00 0x05 gives a
    // count of 4, so the name is bytes 8 to 11 and the header needs at least 12 bytes.
    const int32_t stored = (static_cast<int32_t>(header[6]) << 8) | header[7];
    const int32_t count = stored - 1;
    if (count > 0 && kNameOffset + static_cast<size_t>(count) > header.size())
        return false;
    screen.m_nScreenNumber = static_cast<uint8_t>(kind);
    screen.m_nFormat = header[3];
    // A stored value of 0 or 1 gives an empty name.
    screen.m_strName = count > 0 ? std::string(reinterpret_cast<const char*>(header.data() + kNameOffset),
                                               static_cast<size_t>(count))
                                 : std::string();
    return true;
}
