/*
 * Holds one ladder screen (main logic, interrupt logic or a numbered subroutine) as a list of
 * rungs and moves it between memory, the shared ladder elements file, the compiler and the PLC
 * header format. The file is a run of screen records in ascending screen number; a record header
 * gives no byte length, so finding one means parsing every record in front of it. Changes are
 * built in a memory copy of the whole file, which is written only when that succeeds. Compile
 * compiles rung copies, runs screen-wide For/Next and duplicate-coil checks and then stores the
 * screen; ProcessScreen runs the tag passes over every element.
 */
#include "ladder/model/LadderScreen.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <unordered_map>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderHosts.h"
#include "ladder/model/LadderModelStrings.h"
#include "ladder/model/LadderServices.h"
#include "platform/base/File.h"
#include "tags/TagDialogUtilities.h"

// When nonzero, Compile lists every rung it compiles successfully in m_changedRungNumbers, not
// only changed ones, outside download mode.
uint8_t g_bRecordAllCompiledRungs = 0;
// When nonzero, LoadSubroutineScreens stops after the first record read while the
// restricted-instruction flag is set.
uint8_t g_bStopAtFirstRestrictedInstruction = 0;
// Set by the caller of a register pass; if registration leaves it null, ProcessScreen answers
// false for that pass.
CDrawObjLad* g_pElementUnderCheck = nullptr;
// Compile sets it to the screen it starts on.
CLadderScreen* g_pScreenBeingCompiled = nullptr;

namespace {

// Interrupt screens always carry this name in the file and in the PLC header, whatever m_strName
// held.
constexpr const char* kInterruptName = "Interrupt Logic";

// Reads one record into a scratch screen just to find where it ends.
bool SkipRecord(plat::ByteStream& file, uint8_t& number)
{
    // The header holds a rung count, not a byte length, so a full parse is the only way to find
    // where a record ends.
    CLadderScreen scratch;
    if (!scratch.ReadRecord(file, nullptr))
        return false;
    number = scratch.m_nScreenNumber;
    return true;
}

enum class ScanResult { Found, End, Damaged };

// Walks the records from the file's position until one whose number the
// test accepts; start is where that record begins, and the file stands behind it.
template <typename Accept>
ScanResult FindRecord(plat::ByteStream& file, Accept accept, uint64_t& start, uint8_t& number)
{
    // Stops at the first accepted record; start is taken before each parse, so it marks the
    // accepted record's first byte.
    while (file.Remaining() > 0) {
        start = file.Tell();
        if (!SkipRecord(file, number))
            return ScanResult::Damaged;
        if (accept(number))
            return ScanResult::Found;
    }
    // End leaves the file at its end, which is where WriteInOrder appends.
    return ScanResult::End;
}

// Replaces the bytes from start up to the file's position by what write
// puts there, the rest of the file following unchanged; the file ends behind it.
template <typename Write>
bool ReplaceUpToPosition(plat::MemoryFile& file, uint64_t start, Write write)
{
    // The tail is copied out first because what write puts at start may be longer or shorter than
    // the bytes it replaces; when start equals the position nothing is replaced and write inserts.
    plat::MemoryFile tail;
    if (!plat::CopyFileTail(file, tail) || !tail.Seek(0) || !file.Seek(start))
        return false;
    if (!write(file) || !plat::CopyFileTail(tail, file))
        return false;
    // Truncation drops leftovers when the new content is shorter: a record shrinking from 120 to
    // 80 bytes would otherwise leave 40 stale bytes at the end.
    file.SetLength(file.Tell());
    return true;
}

// The ladder elements file read whole, in one go, so that the record parsers
// work in memory; false when it is missing, unreadable or empty.
bool ReadLadderFileBytes(const std::filesystem::path& name, std::vector<uint8_t>& bytes)
{
    // An empty name (no project) and an empty file count as nothing to read, the same as a missing
    // file.
    return !name.empty() && plat::ReadWholeFile(name, bytes) && !bytes.empty();
}

// The file's bytes; a missing file is empty. False when it exists but cannot be read.
bool ReadExistingFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& errorText)
{
    bytes.clear();
    std::error_code error;
    // A missing file is not an error, so Save can build the file from nothing; only a failing
    // existence check gives false.
    if (!std::filesystem::exists(path, error))
        return !error;
    return plat::ReadWholeFile(path, bytes, &errorText);
}

// The restricted-instruction message waits for the screen's title in its "%s".
// Plain substitution: the message holds rung labels and the title a
// subroutine name, neither of which may act as a format. A message already
// given its title (filled) keeps it, whatever the title holds.
void PutTitleIntoRestrictedMessage(const CLadderScreen& screen, std::string& filled)
{
    std::string& message = g_strRestrictedInstructionMessage;
    const size_t at = message.find("%s");
    // The equality check also covers a title that itself contains %s, which the next record's
    // title would otherwise replace again.
    if (message == filled || at == std::string::npos)
        return;
    std::string title;
    message.replace(at, 2, screen.GetTitle(title));
    filled = message;
}

// Every element of every row of the rungs (of the marked rungs only when
// asked); the visit returns false to stop the walk, which then gives false.
template <typename Visit>
bool VisitElements(const std::vector<std::unique_ptr<CRung>>& rungs, bool onlyMarked, Visit visit)
{
    for (const auto& rung : rungs) {
        if (onlyMarked && !rung->m_bRemapOnWrite)
            continue;
        // The walk goes rung, then row, then element within the row; the For/Next check and the
        // duplicate-coil numbering depend on this order.
        for (const auto& row : rung->m_rows)
            for (const auto& element : row->Elements())
                if (!visit(*rung, *element))
                    return false;
    }
    return true;
}

}  // namespace

std::filesystem::path LadderElementsFilePath(const std::filesystem::path& path)
{
    // A given path always wins over the project's file.
    if (!path.empty())
        return path;
    // Without a project there is no file; a bare ".lad" in the working folder is never meant.
    if (g_strProjectPath.empty())
        return {};
    // The project's ladder file, named by the file kind PFK_LADDER.
    return GetProjectFileName(g_strProjectPath, PFK_LADDER);
}

CLadderScreen::CLadderScreen() = default;

CLadderScreen::~CLadderScreen()
{
    // Label lookups of jump checks go through this pointer.
    if (g_pScreenBeingCompiled == this)
        g_pScreenBeingCompiled = nullptr;
    m_compileErrors.clear();
    DeleteRungs();
}

void CLadderScreen::DeleteRungs()
{
    // The selection is emptied along with the rungs; ReadRecord relies on this to start from an
    // empty screen.
    m_selectedRungs.clear();
    m_rungs.clear();
}

std::string CLadderScreen::GetTitle(std::string& title) const
{
    // Main and interrupt titles are fixed texts; any other number is a subroutine titled with
    // m_strName, e.g. "Subroutine Logic - Pump".
    if (m_nScreenNumber == SCREEN_MAIN_LOGIC)
        title = LoadFormattedString(IDS_LAD_MAIN_LOGIC);
    else if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC)
        title = LoadFormattedString(IDS_LAD_INTERRUPT_LOGIC);
    else
        title = LoadFormattedString(IDS_LAD_SUBROUTINE_LOGIC, m_strName.c_str());
    // The title is both stored in the caller's string and returned, so it can be used inside an
    // expression, as ProcessScreen does.
    return title;
}

bool CLadderScreen::WriteRecord(plat::ByteStream& file)
{
    // Extra height and rung count are written low byte first, and the count keeps only its low 16
    // bits; an extra height of 300 (0x12C) goes out as 2C 01 00 00.
    const auto height = static_cast<uint32_t>(m_nExtraHeight);
    const auto count = static_cast<uint16_t>(m_rungs.size());
    // The two flags are written as 0 or 1, whatever nonzero value they hold in memory.
    const std::array<uint8_t, kRecordHeaderSize> header{
        m_nFormat,
        m_nScreenNumber,
        static_cast<uint8_t>(m_nStored != 0 ? 1 : 0),
        static_cast<uint8_t>(m_bLabelsShown != 0 ? 1 : 0),
        static_cast<uint8_t>(height),
        static_cast<uint8_t>(height >> 8),
        static_cast<uint8_t>(height >> 16),
        static_cast<uint8_t>(height >> 24),
        static_cast<uint8_t>(count),
        static_cast<uint8_t>(count >> 8),
    };
    if (!file.Write(header.data(), header.size()))
        return false;
    // A failing rung stops the write; WriteInOrder then fails and Save never writes the image to
    // disk.
    for (auto& rung : m_rungs) {
        if (!rung->WriteRecord(file))
            return false;
    }
    // Main logic has no name field; ReadRecord mirrors this by reading a name only for other
    // numbers.
    if (m_nScreenNumber == SCREEN_MAIN_LOGIC)
        return true;
    // The interrupt's name is replaced by the fixed one before writing, so m_strName changes here
    // as well.
    if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC)
        m_strName = kInterruptName;
    // The name is written with its 0 terminator.
    return file.Write(m_strName.c_str(), m_strName.size() + 1);
}

bool CLadderScreen::ReadRecord(plat::ByteStream& file, CLadderDocBase* document)
{
    // Rungs from an earlier read are dropped first, so one screen object can read record after
    // record, as SkipRecord and ReadInterruptScreen do.
    DeleteRungs();
    std::array<uint8_t, kRecordHeaderSize> header{};
    if (!file.Read(header.data(), header.size()))
        return false;
    m_nFormat = header[0];
    m_nScreenNumber = header[1];
    m_nStored = header[2] != 0 ? 1 : 0;
    m_bLabelsShown = header[3] != 0 ? 1 : 0;
    m_nExtraHeight = static_cast<int32_t>(uint32_t{header[4]} | uint32_t{header[5]} << 8 |
                                          uint32_t{header[6]} << 16 | uint32_t{header[7]} << 24);
    // The count is low byte first: bytes 03 00 give three rungs.
    const unsigned count = header[8] | unsigned{header[9]} << 8;
    m_rungs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto rung = std::make_unique<CRung>();
        // A rung that fails to parse ends the read at once; callers treat the record as damaged.
        if (!rung->ReadRecord(file, document))
            return false;
        m_rungs.push_back(std::move(rung));
    }
    if (m_nScreenNumber != SCREEN_MAIN_LOGIC) {
        m_strName.clear();
        uint8_t byte = 0;
        // A name without its 0 byte ends at the end of the file.
        while (file.Remaining() > 0 && file.ReadByte(byte) && byte != 0)
            m_strName.push_back(static_cast<char>(byte));
    }
    UpdateExtraHeight();
    return true;
}

namespace {

// The number stands in a record's header: only the records in front of the
// screen's own are parsed, to find where they end. Found leaves the file at
// the start of that record.
ScanResult SeekToRecordNumber(plat::ByteStream& file, uint8_t wanted)
{
    while (file.Remaining() > 0) {
        const uint64_t start = file.Tell();
        // Only the format and screen-number bytes are peeked, and the position is restored, so a
        // match leaves the file at the record's first byte for ReadRecord.
        std::array<uint8_t, 2> head{};
        if (!file.Read(head.data(), head.size()) || !file.Seek(start))
            return ScanResult::Damaged;
        if (head[1] == wanted)
            return ScanResult::Found;
        // A record that does not match is parsed whole only to step past it; if the parse fails,
        // the start of the next record is unknown.
        uint8_t number = 0;
        if (!SkipRecord(file, number))
            return ScanResult::Damaged;
    }
    return ScanResult::End;
}

}  // namespace

bool CLadderScreen::SeekToScreen(plat::ByteStream& file)
{
    // Only an exact number match counts; End and Damaged both give false.
    return SeekToRecordNumber(file, m_nScreenNumber) == ScanResult::Found;
}

bool CLadderScreen::WriteInOrder(plat::MemoryFile& file)
{
    // The scan starts from the file's first record, whatever the position was before.
    if (!file.Seek(0))
        return false;
    uint64_t start = 0;
    uint8_t number = 0;
    // Records stand in ascending screen number, so the first record numbered at least ours is
    // either our old record or the one ours goes in front of.
    const auto notBefore = [this](uint8_t n) { return n >= m_nScreenNumber; };
    switch (FindRecord(file, notBefore, start, number)) {
    case ScanResult::Damaged:
        return false;  // nothing behind a record that cannot be parsed is touched
    case ScanResult::End:
        // Every record was parsed and the file stands at its end, so the screen is appended.
        return WriteRecord(file);
    case ScanResult::Found:
        break;
    }
    // A greater number keeps its record behind this one; the same number's record is dropped.
    if (number > m_nScreenNumber && !file.Seek(start))
        return false;
    return ReplaceUpToPosition(file, start, [this](plat::ByteStream& out) { return WriteRecord(out); });
}

bool CLadderScreen::Load(const std::filesystem::path& path, CLadderDocBase* document)
{
    // The document is kept for Save, which clears its modified state, and for rungs decoded from a
    // PLC image.
    m_pDocument = document;
    CLadderWaitCursor wait;
    const std::filesystem::path name = LadderElementsFilePath(path);
    std::vector<uint8_t> bytes;
    if (!ReadLadderFileBytes(name, bytes))
        return false;
    plat::MemoryFile file(std::move(bytes));
    const ScanResult found = SeekToRecordNumber(file, m_nScreenNumber);
    // No message is shown here, unlike for a damaged file.
    if (found == ScanResult::End)
        return false;  // a screen not stored yet
    if (found == ScanResult::Damaged || !ReadRecord(file, document)) {
        // Rungs read before the failure are dropped, so a half-read screen is never left behind.
        DeleteRungs();
        theApp().AppMessageBox("The ladder elements file \"" + name.string() + "\" is damaged; the screen cannot be opened.",
                               plat::MB_ICONERROR);
        return false;
    }
    // The loaded contents match the file, so the document is marked unmodified.
    if (document != nullptr)
        document->SetLadderModified(false);
    return true;
}

bool CLadderScreen::LoadInterruptLogic(const std::filesystem::path& path, CLadderDocBase* document)
{
    // The screen number picks the record, so it is set before Load searches the file.
    m_nScreenNumber = SCREEN_INTERRUPT_LOGIC;
    return Load(path, document);
}

bool CLadderScreen::Save(const std::filesystem::path& path)
{
    const std::filesystem::path name = LadderElementsFilePath(path);
    std::vector<uint8_t> old;
    std::string errorText;
    // An empty name skips the read: the image starts empty, and the later open fails with the
    // create message.
    if (!name.empty() && !ReadExistingFile(name, old, errorText)) {
        theApp().AppMessageBox(errorText, plat::MB_ICONERROR);
        return false;  // an unreadable file is not overwritten
    }
    // The whole new file is assembled in memory first; the file on disk is touched only after that
    // succeeds.
    plat::MemoryFile image(std::move(old));
    if (!WriteInOrder(image)) {
        theApp().AppMessageBox("The ladder elements file \"" + name.string() +
                                   "\" is damaged or the screen could not be stored; the file was not changed.",
                               plat::MB_ICONERROR);
        return false;
    }
    // Any failure to open, write or commit shows a message and returns before the document's
    // modified state is cleared.
    plat::AtomicFileWriter writer(name);
    if (name.empty() || !writer.Open()) {
        theApp().AppMessageBox("Unable to create ladder elements file!", plat::MB_ICONERROR);
        return false;
    }
    if (!writer.Stream().Write(image.Bytes()) || !writer.Commit()) {
        theApp().AppMessageBox(writer.ErrorText(), plat::MB_ICONERROR);
        return false;
    }
    if (m_pDocument != nullptr)
        m_pDocument->SetLadderModified(false);
    return true;
}

// ---- compiling ------------------------------------------------------------------------

bool CLadderScreen::Compile(bool downloadMode, bool quiet, bool showResult)
{
    // This screen's old error records are removed first, so the list shows only this run.
    RemoveScreenCompileErrors(m_nScreenNumber);
    g_pScreenBeingCompiled = this;
    // A screen without rungs has none of its earlier errors left either.
    m_compileErrors.clear();
    // An empty screen returns before Save, so nothing is stored for it.
    if (m_rungs.empty())
        return true;

    const CLadderModelServices& services = LadderModelServices();
    std::string pseudoCode;
    {
        // The listing scope and the wait cursor last only for the rung loop and the screen-wide
        // checks; error records and views are updated after they end.
        const CPseudoCodeListingScope listing;
        CLadderWaitCursor wait;
        m_compileErrors.clear();
        for (auto& rung : m_rungs) {
            // The compiler rebuilds lines and junctions, so it works on a copy.
            std::unique_ptr<CRung> copy = rung->Clone(m_nScreenNumber);
            copy->SetRowOwners();
            std::string rungCode;
            if (copy->Compile(rungCode, m_compileErrors)) {
                // On success the compiled code goes to this screen's rung and to the rung of the
                // same number in another window of this screen, and both lose their changed mark;
                // a rung that fails keeps its old code and its changed mark.
                if (services.findRungInOtherWindow) {
                    if (CRung* other = services.findRungInOtherWindow(m_nScreenNumber, m_pDocument,
                                                                      rung->m_nRungNumber)) {
                        other->m_code = copy->m_code;
                        other->SetChanged(false);
                    }
                }
                rung->m_code = copy->m_code;
                // In download mode no rung numbers are collected; otherwise changed rungs are, or
                // every compiled rung when g_bRecordAllCompiledRungs is set.
                if (!downloadMode && (rung->IsChanged() || g_bRecordAllCompiledRungs != 0))
                    m_changedRungNumbers.push_back(rung->m_nRungNumber);
                rung->SetChanged(false);
            }
            copy.reset();
            // rungCode is appended whether or not the rung compiled, so the listing shown with the
            // errors covers every rung.
            pseudoCode += rungCode;
        }
        // Both checks walk the screen's own rungs, not the copies, after all rungs have been
        // compiled.
        CheckForNextPairs(m_compileErrors);
        CheckDuplicateCoils(m_compileErrors);
    }

    int errorCount = 0;
    int warningCount = 0;
    // Anything that is not IsError counts as a warning; row, column and kind are cut to one byte
    // for the record, so row 300 would be stored as 44.
    for (const auto& item : m_compileErrors) {
        if (item->IsError())
            ++errorCount;
        else
            ++warningCount;
        AddCompileErrorRecord(m_nScreenNumber, static_cast<uint32_t>(item->m_nRungNumber),
                              static_cast<uint8_t>(item->m_nRow), static_cast<uint8_t>(item->m_nColumn),
                              static_cast<uint8_t>(item->m_nKind), item->m_strMessage);
    }

    // A screen with a document updates that document's views; one without asks the services to
    // update every ladder view.
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews(0, nullptr);
    else if (services.updateAllLadderViews)
        services.updateAllLadderViews();

    // Errors or warnings are shown even when quiet; the "No errors found" box appears only outside
    // download and quiet mode.
    if (showResult) {
        if (errorCount + warningCount > 0) {
            if (services.showCompileErrors)
                services.showCompileErrors(*this, pseudoCode);
        } else if (!downloadMode && !quiet) {
            theApp().AppMessageBox("No errors found");
        }
    }
    // The screen is stored in the project's file after every compile, errors or not; a failed
    // store makes the compile fail even without errors.
    if (!Save({}))
        return false;
    return errorCount == 0;
}

bool CheckForNextPairing(const std::vector<const CDrawObjLad*>& elementsInWalkOrder, CCompileErrorList& errors)
{
    // depth counts For elements not yet closed across the whole walk, so a For and its Next may
    // sit in different rungs, but nesting is refused.
    int depth = 0;
    const CDrawObjLad* openFor = nullptr;
    // The text names the element it is about; the item stands where the fault was met.
    const auto report = [&errors](const CDrawObjLad& about, uint32_t stringId, const CDrawObjLad& at) {
        errors.push_back(std::make_unique<CCompileErrorItem>(
            at.GetRungNumber(), at.m_nRow, at.m_nColumn,
            LoadFormattedString(stringId, about.GetRungNumber(), about.m_nRow, about.GetColumnLetter()),
            COMPILE_ERROR));
        // report returns false, so each fault ends the check at once and only the first fault is
        // listed.
        return false;
    };
    for (const CDrawObjLad* element : elementsInWalkOrder) {
        if (element == nullptr)
            continue;
        if (element->m_nKind == LAD_KIND_FOR) {
            // Example: For, For, Next — the second For makes depth 2, so the first For is reported
            // as having no Next, with the item placed at the second For.
            if (++depth == 1)
                openFor = element;
            else
                return report(*openFor, IDS_LAD_FOR_WITHOUT_NEXT, *element);
        } else if (element->m_nKind == LAD_KIND_NEXT && --depth < 0) {
            return report(*element, IDS_LAD_NEXT_WITHOUT_FOR, *element);
        }
    }
    // A For still open at the end is reported at its own place.
    return depth == 0 || report(*openFor, IDS_LAD_FOR_WITHOUT_NEXT, *openFor);
}

bool CLadderScreen::CheckForNextPairs(CCompileErrorList& errors)
{
    std::vector<const CDrawObjLad*> walk;
    // Collects the whole screen in rung, row and element order.
    VisitElements(m_rungs, false, [&walk](const CRung&, const CDrawObjLad& element) {
        walk.push_back(&element);
        return true;
    });
    return CheckForNextPairing(walk, errors);
}

void CLadderScreen::CheckDuplicateCoils(CCompileErrorList& errors)
{
    // The whole check is skipped unless compiler warnings are switched on in the ladder
    // attributes.
    if (!theApp().m_ladAttributes.bCompilerWarning)
        return;
    struct Coil {
        const CRung* rung;
        CDrawObjLad* element;
        const CTagList* tag;
        size_t walk;  ///< place in the walk, for the report order
    };
    CTagDialogUtilities access;
    std::vector<Coil> coils;
    VisitElements(m_rungs, false, [&](const CRung& rung, CDrawObjLad& element) {
        // Only coils with a tag id take part; walk numbers them in the order they are met.
        if (element.IsCoil() && element.GetCoilTagId() != 0) {
            coils.push_back({&rung, &element, access.GetTagById(element.GetCoilTagId(), false), coils.size()});
            // Every compilation reports its duplicates again.
            if (uint8_t* mark = element.DuplicateReportMark())
                *mark = 1;
        }
        return true;
    });

    // The coils that can still be reported, by address (case ignored), in
    // walk order and apart by kind: set and reset of one bit belong together,
    // so a set coil passes over the reset coils and the other way round.
    enum { kPlainCoil, kSetCoil, kResetCoil };
    const auto kindClass = [](const CDrawObjLad& element) {
        return element.m_nKind == LAD_KIND_SET_COIL     ? kSetCoil
               : element.m_nKind == LAD_KIND_RESET_COIL ? kResetCoil
                                                        : kPlainCoil;
    };
    // The key is the lowercased address; the three lists hold the plain, set and reset coils not
    // yet reported.
    std::unordered_map<std::string, std::array<std::vector<const Coil*>, 3>> pending;
    for (const Coil& b : coils) {
        const uint8_t* mark = b.element->DuplicateReportMark();
        // Coils without a found tag, an address or a report mark never enter the lists, so they
        // are never reported.
        if (b.tag != nullptr && mark != nullptr && !b.tag->m_strAddress.empty())
            pending[app_text::Lower(b.tag->m_strAddress)][kindClass(*b.element)].push_back(&b);
    }

    int warning = 1;
    // Only a coil whose tag has PLC1 I/O type reports duplicates; it can report coils of any kind
    // except the one it passes over.
    for (const Coil& a : coils) {
        if (a.tag == nullptr || a.tag->m_nIoType != TAG_IO_PLC1 || a.tag->m_strAddress.empty())
            continue;
        const auto found = pending.find(app_text::Lower(a.tag->m_strAddress));
        if (found == pending.end())
            continue;
        auto& lists = found->second;
        const int own = kindClass(*a.element);
        // A plain coil passes over no kind: -1 matches no list index.
        const int passedOver = own == kSetCoil ? kResetCoil : own == kResetCoil ? kSetCoil : -1;
        // Every other coil of the address not passed over is reported now, in
        // walk order; a itself stays for the coils after it.
        std::vector<const Coil*> reported;
        for (int k = 0; k < 3; ++k) {
            if (k == passedOver)
                continue;
            // Trace for plain coils A, B, C at one address: A reports B and C and keeps only
            // itself; B then finds A and reports it; C finds an empty list. Each coil is reported
            // once, and a lone coil never is.
            std::vector<const Coil*> kept;
            for (const Coil* b : lists[static_cast<size_t>(k)])
                (b == &a ? kept : reported).push_back(b);
            lists[static_cast<size_t>(k)] = std::move(kept);
        }
        // Each list is in walk order, but lists of different kinds are joined, so the batch is
        // sorted back into walk order.
        std::sort(reported.begin(), reported.end(), [](const Coil* x, const Coil* y) { return x->walk < y->walk; });
        for (const Coil* b : reported) {
            const std::string name = b->element->GetName();
            errors.push_back(std::make_unique<CCompileErrorItem>(
                b->rung->m_nRungNumber, b->element->m_nRow, b->element->m_nColumn,
                LoadFormattedString(IDS_LAD_DUPLICATE_COIL, b->rung->m_nRungNumber, warning,
                                    b->tag->m_strAddress.c_str(), name.c_str(), b->element->m_nRow,
                                    LadderColumnLetter(b->element->m_nColumn)),
                COMPILE_WARNING));
            // Warning numbers run on across all addresses of the screen, starting at 1.
            ++warning;
            *b->element->DuplicateReportMark() = 0;
        }
    }
}

// ---- the PLC image ----------------------------------------------------------------------

size_t CLadderScreen::EncodeHeaderForPlc(std::vector<uint8_t>& buffer) const
{
    std::string name;
    if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC) {
        name = kInterruptName;
    } else if (m_nScreenNumber != SCREEN_MAIN_LOGIC) {
        // The name stored in the file is the one the PLC gets; a screen not
        // stored yet keeps its own.
        name = m_strName;
        // Navigator redraw is off while FillSubroutineLists refills the navigator's subroutine
        // entries, and is switched back on after.
        const CLadderModelServices& services = LadderModelServices();
        if (services.setNavigatorRedraw)
            services.setNavigatorRedraw(false);
        std::vector<std::string> names;
        std::vector<uint8_t> numbers;
        FillSubroutineLists(names, numbers);
        if (services.setNavigatorRedraw)
            services.setNavigatorRedraw(true);
        // A later match wins; with no match, m_strName stays.
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == m_nScreenNumber)
                name = names[i];
    }
    const size_t nameLength = name.size() + 1;
    // Padding makes the total a multiple of 4: for "Pump", 5 bytes with its 0, 5 + 13 = 18,
    // padding 2, total 20.
    const size_t padding = (4 - (nameLength + 13) % 4) % 4;
    const size_t total = nameLength + 13 + padding;
    auto put16 = [&buffer](size_t value) {
        buffer.push_back(static_cast<uint8_t>(value >> 8));
        buffer.push_back(static_cast<uint8_t>(value));
    };
    buffer.clear();
    // Layout: total, 2, 1, length of everything after the first four bytes, name length with its
    // 0, name, 0, the value 1 in two bytes, 0, padding, checksum; two-byte values are high byte
    // first.
    put16(total);
    buffer.push_back(2);
    buffer.push_back(1);
    // padding + nameLength + 9 equals total - 4: for "Pump", 2 + 5 + 9 = 16.
    put16(padding + nameLength + 9);
    put16(nameLength);
    buffer.insert(buffer.end(), name.begin(), name.end());
    buffer.push_back(0);
    put16(1);
    buffer.push_back(0);
    buffer.insert(buffer.end(), padding, 0);
    // The checksum is the 16-bit wrapping sum of every byte before it, padding included.
    uint16_t sum = 0;
    for (const uint8_t byte : buffer)
        sum = static_cast<uint16_t>(sum + byte);
    put16(sum);
    // The returned total equals the buffer's size.
    return total;
}

bool CLadderScreen::DecodeHeaderFromPlc(std::span<const uint8_t> header, uint8_t index)
{
    // Total (2), 2, 1, the name part's length (2), the name's length with its 0 (2), the name.
    if (header.size() < 8)
        return false;
    // Read high byte first, as EncodeHeaderForPlc writes them.
    const size_t total = size_t{header[0]} << 8 | header[1];
    const size_t nameLength = size_t{header[6]} << 8 | header[7];
    // nameLength counts the 0 byte, so the name spans bytes 8 to 6 + nameLength and byte 7 +
    // nameLength must be 0; nameLength 5 needs at least 13 bytes with byte 12 zero. The checksum
    // and the fields behind the name are not read.
    if (total != header.size() || nameLength == 0 || 8 + nameLength > header.size() || header[7 + nameLength] != 0)
        return false;
    // The screen number comes from the caller's index, not from the header.
    m_nScreenNumber = index;
    m_strName.assign(header.begin() + 8, header.begin() + static_cast<std::ptrdiff_t>(7 + nameLength));
    // Main logic keeps no name, matching its file record, which stores none.
    if (index == SCREEN_MAIN_LOGIC)
        m_strName.clear();
    return true;
}

bool CLadderScreen::AddRungFromPlcImage(std::span<const uint8_t> image, int32_t rungNumber, int32_t& rowNumber)
{
    auto rung = std::make_unique<CRung>();
    rung->m_pDocument = m_pDocument;
    if (!rung->DecodeFromPlc(image, rungNumber, rowNumber))
        return false;
    // rowNumber moves on by the rung's row count so the next rung starts below it: rows 4 to 6
    // advance it by 3.
    rowNumber += rung->m_nLastRow - rung->m_nFirstRow + 1;
    const int32_t height = m_pDocument != nullptr ? m_pDocument->PageHeight() : kLadderPageHeight;
    // y grows upward from the page centre, so the page bottom is -H/2; with H 2000, a rung ending
    // at -1120 sets extra height 120.
    const int32_t standardBottom = -height / 2;
    // This assigns rather than takes a maximum, so the last rung reaching below the page decides.
    if (rung->m_nBottom < standardBottom)
        m_nExtraHeight = standardBottom - rung->m_nBottom;
    m_rungs.push_back(std::move(rung));
    return true;
}

// ---- passes over the elements ------------------------------------------------------------

void CLadderScreen::RegisterElements()
{
    VisitElements(m_rungs, false, [](const CRung&, CDrawObjLad& element) {
        element.RegisterInProject();
        return true;
    });
}

bool CLadderScreen::ProcessScreen(bool skipResolve, bool withReferences, int32_t mode, CLadderPassArgument* argument,
                                  bool onlyMarkedRungs)
{
    std::string title;
    // Location text such as "3 - Subroutine Logic - Pump" tags every listed reference and refusal
    // with its screen.
    const std::string location = std::to_string(m_nScreenNumber) + " - " + GetTitle(title);

    switch (mode) {
    case LAD_PASS_NOTHING:
        return true;
    case LAD_PASS_REGISTER: {
        // False when an element under check was named before the pass and registration cleared the
        // pointer.
        const bool lookingForOne = g_pElementUnderCheck != nullptr;
        RegisterElements();
        return !(lookingForOne && g_pElementUnderCheck == nullptr);
    }
    case LAD_PASS_TAG_TYPE_CHANGE: {
        if (argument == nullptr || argument->typeChange == nullptr)
            return false;
        // The walk stops at the first element that refuses the new type and marks the change as
        // not allowed; true means every element accepted it.
        CTagTypeChange& change = *argument->typeChange;
        return VisitElements(m_rungs, onlyMarkedRungs, [&](const CRung&, CDrawObjLad& element) {
            if (element.CanChangeTagType(change, location))
                return true;
            change.allowed = 0;
            return false;
        });
    }
    default:
        break;
    }

    // With references, the register-and-list pass registers first, then resolves and lists in the
    // same walk.
    if (mode == LAD_PASS_REGISTER_AND_LIST && withReferences)
        RegisterElements();
    // The cross-reference list is filled only in these two modes and only when an argument is
    // given.
    CTagUsageList* references = (mode == LAD_PASS_CROSS_REFERENCE || mode == LAD_PASS_REGISTER_AND_LIST) &&
                                        argument != nullptr
                                    ? argument->crossReference
                                    : nullptr;
    VisitElements(m_rungs, onlyMarkedRungs, [&](const CRung&, CDrawObjLad& element) {
        // For each element the first matching case wins: resolve and list references, remove
        // usages, do nothing, remap ids, or else resolve unless skipResolve is set.
        if (withReferences || mode == LAD_PASS_CROSS_REFERENCE) {
            element.ResolveTagUsages();
            if (references != nullptr)
                element.ListTagReferences(*references, location);
        } else if (mode == LAD_PASS_REMOVE_USAGES) {
            element.RemoveTagUsages();
        } else if (mode == LAD_PASS_NO_ELEMENT_WORK) {
        } else if (mode == LAD_PASS_REMAP_TAG_IDS) {
            element.RemapTagIds();
        } else if (!skipResolve) {
            element.ResolveTagUsages();
        }
        return true;
    });
    // Remapped IDs live only in memory until the screen is stored.
    if (mode == LAD_PASS_REMAP_TAG_IDS)
        return Save({});
    return true;
}

// ---- the screens of the file ----------------------------------------------------------------

bool ReadInterruptScreen(CLadderScreen& screen, const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadLadderFileBytes(LadderElementsFilePath(path), bytes))
        return false;
    plat::MemoryFile file(std::move(bytes));
    // Records are read in turn into the same screen, so it ends holding the interrupt record or,
    // on false, the last record read.
    while (file.Remaining() > 0) {
        if (!screen.ReadRecord(file, nullptr))
            return false;
        if (screen.IsInterrupt())
            return true;
    }
    return false;
}

void LoadSubroutineScreens(std::vector<std::unique_ptr<CLadderScreen>>& screens, const std::filesystem::path& path)
{
    // The vector is emptied first; a failing read returns with the screens read so far.
    screens.clear();
    std::vector<uint8_t> bytes;
    if (!ReadLadderFileBytes(LadderElementsFilePath(path), bytes))
        return;
    plat::MemoryFile file(std::move(bytes));
    std::string filledMessage;
    while (file.Remaining() > 0) {
        auto screen = std::make_unique<CLadderScreen>();
        if (!screen->ReadRecord(file, nullptr))
            return;  // nothing past a damaged record is read
        // The restricted-instruction message takes the title of the first screen read while the
        // flag is set; with the stop flag set, reading ends there.
        if (g_bRestrictedInstruction != 0) {
            PutTitleIntoRestrictedMessage(*screen, filledMessage);
            if (g_bStopAtFirstRestrictedInstruction != 0)
                return;
        }
        // Only subroutine screens are kept; main and interrupt records are read and dropped.
        if (screen->IsSubroutine())
            screens.push_back(std::move(screen));
    }
}

void FillSubroutineLists(std::vector<std::string>& names, std::vector<uint8_t>& numbers)
{
    names.clear();
    numbers.clear();
    const CLadderModelServices& services = LadderModelServices();
    // The navigator's subroutine list is emptied and refilled in file order, alongside the two
    // parallel lists.
    if (services.clearNavigatorSubroutines)
        services.clearNavigatorSubroutines();
    std::vector<std::unique_ptr<CLadderScreen>> screens;
    // Always reads the project's file.
    LoadSubroutineScreens(screens, {});
    for (const auto& screen : screens) {
        numbers.push_back(screen->m_nScreenNumber);
        names.push_back(screen->m_strName);
        if (services.addNavigatorSubroutine)
            services.addNavigatorSubroutine(screen->m_nScreenNumber, screen->m_strName);
    }
}

void RenameSubroutine(uint8_t number, const std::string& name)
{
    // Main and interrupt screens are never renamed.
    if (number < SCREEN_FIRST_SUBROUTINE)
        return;
    CLadderScreen screen;
    screen.m_nScreenNumber = number;
    {
        std::vector<uint8_t> bytes;
        if (!ReadLadderFileBytes(LadderElementsFilePath({}), bytes))
            return;
        plat::MemoryFile file(std::move(bytes));
        // A record that is not found or cannot be read ends the rename without a message.
        if (!screen.SeekToScreen(file) || !screen.ReadRecord(file, nullptr))
            return;
    }
    screen.m_strName = name;
    // Save puts the record back in place of the one with the same number; the navigator is renamed
    // only after that succeeds.
    if (!screen.Save({}))
        return;
    if (const auto& rename = LadderModelServices().renameNavigatorSubroutine)
        rename(number, name);
}

void DeleteScreenFromFile(uint8_t number)
{
    const std::filesystem::path path = LadderElementsFilePath({});
    if (path.empty())
        return;
    CLadderWaitCursor wait;
    std::vector<uint8_t> bytes;
    std::string errorText;
    // A missing, unreadable or empty file ends the delete silently.
    if (!ReadExistingFile(path, bytes, errorText) || bytes.empty())
        return;
    plat::MemoryFile file(std::move(bytes));
    uint64_t start = 0;
    uint8_t found = 0;
    const auto same = [number](uint8_t n) { return n == number; };
    // Only a record with exactly this number is removed; if none is found or a record before it is
    // damaged, the file is left untouched.
    if (FindRecord(file, same, start, found) != ScanResult::Found)
        return;
    // A writer that writes nothing turns the replacement into removal of the record's bytes.
    if (!ReplaceUpToPosition(file, start, [](plat::ByteStream&) { return true; }))
        return;
    // Only a failure of this last step is reported to the user.
    if (!plat::AtomicReplace(path, file.Bytes(), &errorText))
        theApp().AppMessageBox(errorText, plat::MB_ICONERROR);
}
