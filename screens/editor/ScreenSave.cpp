#include "screens/editor/ScreenSave.h"

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/AppMessages.h"
#include "app/project/OverlapGrouping.h"
#include "app/project/ProjectStrings.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenSaveChecks.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/AnnotationFile.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenInfoEntry.h"
#include "screens/model/ScreenObjectIO.h"

namespace {

constexpr const char* kAnnotationsOpenFailed = "Error M02_6:  Unable to open annotations file (*.pan).";
constexpr const char* kTempAnnotationsFailed = "Error M04_1:  Unable to create temporary project file.";
constexpr const char* kTooManyLineGraphs = "Error J10_4:  Total number of line graphs must be between 0 and 255.";
constexpr const char* kStaticOnTop =
    "Error S01_1:  Morlaven Editor has detected that one or more static objects \n(Line, Arc, Circle, Pie, Static "
    "Bitmap and Static Text) are \non top of dynamic objects.  Static objects cannot be on top of \ndynamic "
    "objects. Editor will rearrange these static objects so that they \nare below the dynamic objects).";
constexpr int32_t kFatalSaveOpen = 4;
constexpr int32_t kFatalLoadOpen = 5;

ScreenSendJob& SendJob()
{
    static ScreenSendJob job;
    return job;
}

void SayFileError(const plat::File& file) { theApp().AppMessageBox(file.LastErrorText(), plat::MB_OK | plat::MB_ICONSTOP); }

/// Opens the project file and indexes its screens. A file that does not
/// open takes the fatal path with the code; a damaged chain of blocks is
/// said by the index (writing behind it would lose screens).
bool OpenProjectScreens(plat::File& project, CScreenFileIndex& index, int32_t fatalCode)
{
    if (!project.Open(g_strProjectPath, plat::File::Mode::ReadWrite)) {
        SayFileError(project);
        theApp().OnFatalError(fatalCode);
        return false;
    }
    return index.LoadScreens(project);
}

/// A document object as the grouping sees it; it remembers its list node.
class CGroupedObject final : public COverlapObject {
public:
    explicit CGroupedObject(CScreenDocBase::ObjectList::iterator node) : m_node(node) {}
    [[nodiscard]] plat::Rect GetObjectRect() const override { return (*m_node)->m_position; }
    [[nodiscard]] int32_t GetObjectKind() const override { return (*m_node)->m_nKind; }
    void SetGroupStart(uint8_t flag) override { (*m_node)->m_bGroupStart = flag; }
    void SetGroupEnd(uint8_t flag) override { (*m_node)->m_bGroupEnd = flag; }
    CScreenDocBase::ObjectList::iterator m_node;
};

/// Marks the groups of overlapping objects and moves them, in their new order, to the end of the list.
void GroupDocumentObjects(CTarvoDoc& document)
{
    CScreenDocBase::ObjectList& objects = document.MutableObjects();
    std::vector<std::unique_ptr<CGroupedObject>> held;
    std::list<COverlapObject*> order;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        held.push_back(std::make_unique<CGroupedObject>(it));
        order.push_back(held.back().get());
    }
    GroupOverlappingObjects(order);
    // Splicing every node to the end in the grouping's order rebuilds the list in that order.
    for (COverlapObject* object : order)
        objects.splice(objects.end(), objects, static_cast<CGroupedObject*>(object)->m_node);
}

/// The annotation files of one save: the old file and the new one being written.
struct CAnnotationCopy {
    plat::File source;
    /// Stands in for a file the project does not have yet.
    plat::MemoryFile freshSource;
    std::optional<plat::AtomicFileWriter> target;
    std::optional<CTextLineFile> sourceLines;
    std::optional<CTextLineFile> targetLines;
};

/// A project that never stored a screen has no annotation file yet; it
/// reads as the file's empty header line, so the first save starts it.
[[nodiscard]] bool AnnotationFileMissing(const std::string& path)
{
    std::error_code error;
    return !std::filesystem::exists(path, error) && !error;
}

[[nodiscard]] plat::MemoryFile FreshAnnotationFile()
{
    return plat::MemoryFile(std::vector<uint8_t>{'\r', '\n'});
}

/// Opens the annotation file and its replacement; a failure is said and turns annotations off.
bool OpenAnnotationCopy(CAnnotationCopy& copy, CScreenFileIndex& index)
{
    CTarvoApp& app = theApp();
    const std::string path = GetProjectFileName(g_strProjectPath, PFK_ANNOTATIONS);
    const bool fresh = AnnotationFileMissing(path);
    if (fresh) {
        copy.freshSource = FreshAnnotationFile();
    } else if (!copy.source.Open(path, plat::File::Mode::ReadWrite)) {
        SayFileError(copy.source);
        app.AppMessageBox(kAnnotationsOpenFailed, plat::MB_OK | plat::MB_ICONSTOP);
        SetAnnotationsEnabled(false);
        return false;
    }
    copy.target.emplace(path);
    if (!copy.target->Open()) {
        SayFileError(copy.target->Stream());
        app.AppMessageBox(kTempAnnotationsFailed, plat::MB_OK | plat::MB_ICONSTOP);
        SetAnnotationsEnabled(false);
        return false;
    }
    if (fresh)
        copy.sourceLines.emplace(copy.freshSource);
    else
        copy.sourceLines.emplace(copy.source);
    copy.targetLines.emplace(copy.target->Stream());
    return index.ReadAnnotationLines(*copy.sourceLines);
}

/// Copies the lines in front of the screen's annotation block; a screen
/// without one gets its block at the end, after every line.
bool CopyAnnotationsBefore(CAnnotationCopy& copy, CScreenFileIndex& index, uint32_t number)
{
    if (const CAnnotationScreenIDOffSet* entry = index.FindAnnotation(number))
        return index.CopyAnnotationLinesBefore(entry->m_nFirstLine, *copy.sourceLines, *copy.targetLines);
    if (!copy.sourceLines->Rewind())
        return false;
    std::string line;
    bool any = false;
    while (copy.sourceLines->ReadLine(line)) {
        any = true;
        if (!copy.targetLines->WriteLine(line))
            return false;
    }
    // The file's first line comes before every block.
    return !copy.sourceLines->Failed() && (any || copy.targetLines->WriteLine({}));
}

}  // namespace

void SetScreenSendJob(ScreenSendJob job) { SendJob() = std::move(job); }

bool SaveScreen(CTarvoViewCore& view)
{
    CTarvoDoc& document = view.GetDocument();
    if (!document.IsModified())
        return true;
    CTarvoApp& app = theApp();
    plat::File project;
    CScreenFileIndex index;
    if (!OpenProjectScreens(project, index, kFatalSaveOpen))
        return false;

    std::optional<CAnnotationCopy> annotations;
    if (AnnotationsEnabled()) {
        annotations.emplace();
        if (!OpenAnnotationCopy(*annotations, index))
            annotations.reset();
    }

    plat::AtomicFileWriter writer(g_strProjectPath);
    if (!writer.Open()) {
        SayFileError(writer.Stream());
        app.AppMessageBoxById(IDS_UNABLE_TO_OPEN_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP);
        app.OnFatalError(kFatalSaveOpen);
        return false;
    }
    plat::File& target = writer.Stream();

    // A screen that has no block yet (a new one) is added after the last block.
    const CScreenNameIDOffSet* entry = index.FindScreen(document.m_nScreenNumber);
    if (annotations && !CopyAnnotationsBefore(*annotations, index, document.m_nScreenNumber)) {
        // The screen is still saved; only its descriptions are left as they were.
        app.AppMessageBoxById(IDS_ANNOTATIONS_CREATE_FAILED, plat::MB_OK | plat::MB_ICONSTOP);
        SetAnnotationsEnabled(false);
        annotations.reset();
    }
    if (entry != nullptr) {
        if (!SkipScreenRecord(entry->m_nOffset, project, target))
            return false;
    } else if (!project.Seek(0) || !CopyFileBytes(project, target, project.Length())) {
        return false;
    }

    CScreenDocBase::ObjectList& objects = document.MutableObjects();
    uint32_t lineGraphs = 0;
    for (const auto& object : objects)
        lineGraphs += object->m_nKind == SCREEN_KIND_LINE_GRAPH ? 1 : 0;
    if (lineGraphs > kMaxLineGraphs) {
        app.AppMessageBox(kTooManyLineGraphs, plat::MB_OK | plat::MB_ICONINFORMATION);
        return false;
    }

    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(document.m_nScreenNumber);
    header.m_strName = entry != nullptr ? entry->m_strName : document.m_strScreenName;
    header.m_nReserved = 0;
    header.m_nFormat = kScreenFormatCurrent;
    header.m_nBackgroundColor = static_cast<uint8_t>(CTarvoApp::GetPanelColorIndex(document.m_crBackground));
    if (!SetScreenHeaderForObjects(header, objects)) {
        app.AppMessageBox(kTooManyLineGraphs, plat::MB_OK | plat::MB_ICONINFORMATION);
        return false;
    }
    CAnnotationBlockHeader annotationHeader;
    annotationHeader.m_strLineCount = FormatString("%lu", static_cast<unsigned long>(GetObjectTableFigure(view)));
    annotationHeader.m_strScreenNumber = FormatString("%u", document.m_nScreenNumber);
    annotationHeader.m_strDescription = document.m_strDescription;

    const CRecordOrigin origin = ScreenRecordOrigin(false);
    if (!WriteScreenObjects(&index, &header, annotations ? &annotationHeader : nullptr, target,
                            annotations ? &*annotations->targetLines : nullptr, origin.x, origin.y, objects, false))
        return false;
    if (!::CopyFileTail(project, target))
        return false;
    project.Close();
    if (!writer.Commit()) {
        app.AppMessageBox(writer.ErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }

    if (annotations) {
        std::string line;
        bool copied = true;
        while (copied && annotations->sourceLines->ReadLine(line))
            copied = annotations->targetLines->WriteLine(line);
        annotations->source.Close();
        if (!copied || annotations->sourceLines->Failed() || !annotations->target->Commit()) {
            // The screen itself is saved; its descriptions are what failed.
            app.AppMessageBoxById(IDS_ANNOTATIONS_CREATE_FAILED, plat::MB_OK | plat::MB_ICONSTOP);
            SetAnnotationsEnabled(false);
        }
    }
    view.m_nStoredScreenLength = header.m_nBlockLength;
    document.SetModified(false);
    return true;
}

bool CheckOverlapsBeforeSave(CTarvoViewCore& view)
{
    CTarvoDoc& document = view.GetDocument();
    if (!document.IsModified())
        return true;
    bool passiveOverActive = false, activeOverlap = false;
    if (!CheckOverlaps(view, passiveOverActive, activeOverlap, true))
        return false;
    if (passiveOverActive)
        theApp().AppMessageBox(kStaticOnTop, plat::MB_OK | plat::MB_ICONINFORMATION);
    MovePassiveObjectsToBack(view);
    if (activeOverlap)
        GroupDocumentObjects(document);
    return true;
}

bool CheckBeforeSave(CTarvoViewCore& view)
{
    if (!view.GetDocument().IsModified())
        return true;
    if (CheckOverlapsBeforeSave(view) && CheckBitmapObjectSizes(view) && !IsScreenTooLarge(view))
        return true;
    // A transfer that saved the project first stops here.
    theApp().m_bTransferPermission = false;
    return false;
}

bool CheckAndSaveScreen(CTarvoViewCore& view) { return CheckBeforeSave(view) && SaveScreen(view); }

bool SaveScreenToProject(CTarvoViewCore& view)
{
    CTarvoApp& app = theApp();
    if (app.m_nProjectMode != PROJECT_MODE_ONLINE_EDIT && !CheckAndSaveScreen(view))
        return false;
    if (app.m_bSingleFileFormat)
        return CHarrowin::CreateSingleFormatFile(g_strProjectPath, app.m_strSingleFilePath);
    return true;
}

bool SendScreenToDevice(CTarvoViewCore& view)
{
    if (theApp().m_nProjectMode != PROJECT_MODE_ONLINE_EDIT)
        return true;
    if (!CheckBeforeSave(view))
        return false;
    return SendJob() && SendJob()(view, view.GetDocument().m_nScreenNumber);
}

bool OnSaveScreen(CTarvoViewCore& view)
{
    CTarvoDoc& document = view.GetDocument();
    if (document.IsAlarmPreview()) {
        if (ScreenDocHooks().settleAlarmPreview)
            ScreenDocHooks().settleAlarmPreview(true);
        document.SetModified(false);
        return true;
    }
    return SaveScreenToProject(view) && SendScreenToDevice(view);
}

bool LoadScreen(CTarvoViewCore& view)
{
    CTarvoDoc& document = view.GetDocument();
    CTarvoApp& app = theApp();
    plat::File project;
    CScreenFileIndex index;
    if (!OpenProjectScreens(project, index, kFatalLoadOpen))
        return false;
    plat::File annotationFile;
    plat::MemoryFile freshAnnotations;
    std::optional<CTextLineFile> annotationLines;
    if (AnnotationsEnabled()) {
        const std::string annotationPath = GetProjectFileName(g_strProjectPath, PFK_ANNOTATIONS);
        if (AnnotationFileMissing(annotationPath)) {
            freshAnnotations = FreshAnnotationFile();
            annotationLines.emplace(freshAnnotations);
        } else if (annotationFile.Open(annotationPath, plat::File::Mode::ReadWrite)) {
            annotationLines.emplace(annotationFile);
            (void)index.ReadAnnotationLines(*annotationLines);
        } else {
            SayFileError(annotationFile);
            app.AppMessageBox(kAnnotationsOpenFailed, plat::MB_OK | plat::MB_ICONSTOP);
            SetAnnotationsEnabled(false);
            annotationLines.reset();
        }
    }
    const CScreenNameIDOffSet* entry = index.FindScreen(document.m_nScreenNumber);
    // Not stored yet: the screen opens empty and its first save adds its block.
    if (entry == nullptr)
        return true;
    const CAnnotationScreenIDOffSet* annotation =
        annotationLines ? index.FindAnnotation(document.m_nScreenNumber) : nullptr;
    SetScreenFileFormat(entry->FormatByte());
    if (!ReadScreenObjects(project, *entry, annotationLines ? &*annotationLines : nullptr, annotation, &document,
                           &view, true, nullptr, nullptr, nullptr, false))
        return false;
    // The reader fills the base document's fields; the editor's document paints and saves its own.
    const CScreenDocBase& read = document;
    document.m_crBackground = read.m_crBackground;
    document.m_strDescription = read.m_strScreenDescription;
    if (document.m_strScreenName.empty())
        document.m_strScreenName = entry->m_strName;
    ClearNewFlags(view);
    document.SetModified(false);
    return true;
}

void ClearNewFlags(CTarvoViewCore& view)
{
    for (const auto& object : view.GetDocument().Objects())
        object->m_bCreatedInEditor = 0;
}
