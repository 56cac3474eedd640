/*
 * Reads a screen's objects from its block in the project file, and writes a list of objects as a
 * new block. The reader checks the whole block and reads the header, plus the screen's annotation
 * block when it can. It then walks the framed records, turning group begin and end markers into
 * flags on the objects around them, and hands the objects over only after every record has been
 * read. The writer takes a header already sized by SetScreenHeaderForObjects and checks what it
 * emits against it.
 */
#include "screens/model/ScreenObjectIO.h"

#include "platform/base/File.h"
#include "screens/model/AnnotationFile.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenObjectKinds.h"
#include "screens/model/SubRecords.h"

namespace {

/// The group marks of the overlap markers, as the records come.
enum class ScreenIoGroupState { None, Pending, Armed };

/// Where a read stops and the document or list stays as it was.
bool ScreenIoRefuse(plat::ByteStream& file, const CScreenBlockProblem& problem, const CScreenNameIDOffSet& entry)
{
    ReportScreenBlockProblem(file, problem, entry.DisplayText());
    return false;
}

/// Skips to the screen's block of the annotation file and reads its three lines.
bool ScreenIoReadAnnotationBlock(CTextLineFile& file, const CAnnotationScreenIDOffSet& entry,
                                 CAnnotationBlockHeader& annotation)
{
    if (!file.Rewind())
        return false;
    std::string line;
    for (uint32_t k = 1; k < entry.m_nFirstLine; ++k)
        if (!file.ReadLine(line))
            return false;
    return annotation.ReadAnnotationBlockHeader(file);
}

bool ScreenIoRefreshesLanguage(int32_t kind)
{
    return !(kind >= SCREEN_KIND_LINE && kind <= SCREEN_KIND_PIE) && kind != SCREEN_KIND_BITMAP_BUTTON &&
           kind != SCREEN_KIND_FRAME;
}

}  // namespace

bool ReadScreenObjects(plat::ByteStream& screenFile, const CScreenNameIDOffSet& entry, CTextLineFile* annotationFile,
                       const CAnnotationScreenIDOffSet* annotationEntry, CScreenDocBase* document,
                       CScreenViewBase* view, bool intoDocument, CScreenDocBase::ObjectList* objects,
                       CScreenInfoEntry* header, CAnnotationBlockHeader* annotation, bool forCopy)
{
    // Each destination needs its target: a document when intoDocument is set, and a list
    // otherwise.
    if ((intoDocument && document == nullptr) || (!intoDocument && objects == nullptr))
        return false;
    // Every length and kind of the block is checked before any object is built.
    if (!CScreenFileIndex::CheckScreen(screenFile, entry))
        return false;
    CScreenInfoEntry localHeader;
    CScreenInfoEntry& screen = header != nullptr ? *header : localHeader;
    // Any header failure is reported as a read failure at the block's offset.
    if (!screenFile.Seek(entry.m_nOffset) || !screen.ReadHeader(screenFile))
        return ScreenIoRefuse(screenFile, {ScreenBlockError::ReadFailed, entry.m_nOffset}, entry);

    CAnnotationBlockHeader localAnnotation;
    CAnnotationBlockHeader& screenAnnotation = annotation != nullptr ? *annotation : localAnnotation;
    // Without the screen's annotation block no object line can be placed.
    const bool annotated = AnnotationsEnabled() && annotationFile != nullptr && annotationEntry != nullptr &&
                           ScreenIoReadAnnotationBlock(*annotationFile, *annotationEntry, screenAnnotation);
    const CRecordOrigin origin = ScreenRecordOrigin(forCopy);

    CScreenDocBase::ObjectList read;
    ScreenIoGroupState group = ScreenIoGroupState::None;
    bool previousWasStart = false;
    // Marks the object just read as a group's first once a begin marker has been followed by
    // another record. Trace for Begin, A, B, End: Begin sets Pending, the next pass arms it, A is
    // read and becomes the group start, and the state returns to None; End then marks B as the
    // group end.
    const auto groupStep = [&] {
        if (group != ScreenIoGroupState::Armed || read.empty())
            return;
        read.back()->m_bGroupStart = 1;
        read.back()->m_groupRect = {};
        group = ScreenIoGroupState::None;
    };
    for (uint64_t left = screen.ObjectBytes(); left > 0;) {
        if (previousWasStart && group == ScreenIoGroupState::Pending)
            group = ScreenIoGroupState::Armed;
        previousWasStart = false;
        CScreenRecordFrame frame;
        if (const CScreenBlockProblem problem = ReadScreenRecordFrame(screenFile, left, frame); problem)
            return ScreenIoRefuse(screenFile, problem, entry);
        left -= frame.length;
        if (frame.kind == kScreenKindGroupBegin) {
            group = ScreenIoGroupState::Pending;
            previousWasStart = true;
            continue;
        }
        if (frame.kind == kScreenKindGroupEnd) {
            if (!read.empty())
                read.back()->m_bGroupEnd = 1;
            groupStep();
            continue;
        }
        std::unique_ptr<CDrawObj> object;
        if (const CScreenBlockProblem problem = ReadScreenObjectRecord(screenFile, frame, origin, object); problem)
            return ScreenIoRefuse(screenFile, problem, entry);
        // Numbers are taken only when loading into a document with a view, one per object in read
        // order.
        if (intoDocument && view != nullptr)
            object->m_nObjectId = view->TakeObjectId();
        // Lines are read only for kinds that have them; failed reads are ignored and the object is
        // kept.
        if (annotated && HasAnnotationLines(frame.kind)) {
            (void)ReadAnnotationLine(*annotationFile, object->m_strObjectName);
            (void)ReadAnnotationLine(*annotationFile, object->m_strObjectDescription);
        }
        // The document brings an added object's texts to the current language itself.
        if (!intoDocument && ScreenIoRefreshesLanguage(object->m_nKind))
            object->RefreshLanguage();
        read.push_back(std::move(object));
        groupStep();
    }

    // Each object goes through Add, which refreshes its language, sets its document and marks the
    // document modified.
    if (intoDocument) {
        if (view != nullptr)
            view->m_nStoredScreenLength = screen.m_nBlockLength;
        document->m_crBackground = PaletteIndexToColor(screen.m_nBackgroundColor);
        if (annotated)
            document->m_strScreenDescription = screenAnnotation.m_strDescription;
        for (auto& object : read)
            document->Add(std::move(object));
        return true;
    }
    for (auto& object : read)
        objects->push_back(std::move(object));
    // The copy's header is resized for the whole list, earlier entries included; its result is
    // ignored.
    if (forCopy)
        (void)SetScreenHeaderForObjects(screen, *objects);
    return true;
}

bool SetScreenHeaderForObjects(CScreenInfoEntry& header, const CScreenDocBase::ObjectList& objects)
{
    uint64_t records = 0;
    uint32_t lineGraphs = 0;
    for (const auto& object : objects) {
        // Each group marker is a 3-byte record, counted even when its object itself is not stored.
        records += 3u * (object->m_bGroupStart != 0) + 3u * (object->m_bGroupEnd != 0);
        if (!IsStoredScreenObject(*object))
            continue;
        records += ScreenObjectStoredSize(*object);
        if (object->m_nKind == SCREEN_KIND_LINE_GRAPH)
            ++lineGraphs;
    }
    // The count is stored in one header byte.
    if (lineGraphs > 255)
        return false;
    header.m_nLineGraphCount = static_cast<uint8_t>(lineGraphs);
    // Example: a name "Main", one line graph and 40 record bytes give 10 + 3 + 4 + 40 + 4 = 61.
    const uint64_t length = header.HeaderBytes() + records + kScreenBlockTailBytes;
    if (length > kScreenLongRecordLimit)
        return false;
    header.m_nBlockLength = static_cast<uint32_t>(length);
    return true;
}

bool WriteScreenObjects(const CScreenFileIndex* index, const CScreenInfoEntry* header,
                        CAnnotationBlockHeader* annotationHeader, plat::ByteStream& file, CTextLineFile* annotationFile,
                        int32_t originX, int32_t originY, CScreenDocBase::ObjectList& objects, bool remapTags)
{
    if (index == nullptr || header == nullptr)
        return false;
    // The block's start is passed to the slot writer and the end-record writer.
    const uint64_t blockStart = file.Tell();
    if (!index->WriteScreenHeader(file, *header))
        return false;
    if (annotationHeader != nullptr && annotationFile != nullptr &&
        !index->WriteAnnotationHeader(*annotationFile, *annotationHeader))
        return false;
    const bool annotated = AnnotationsEnabled() && annotationFile != nullptr;
    const CRecordOrigin origin{originX, originY};
    uint32_t lineGraphs = 0;
    for (const auto& held : objects) {
        CDrawObj& object = *held;
        if (object.m_bGroupStart != 0 && !WriteGroupStartRecord(file))
            return false;
        if (IsStoredScreenObject(object)) {
            // The nth line graph written fills slot n, counting from 1.
            if (object.m_nKind == SCREEN_KIND_LINE_GRAPH) {
                // A slot past the header's count would overwrite the screen's name.
                if (++lineGraphs > header->m_nLineGraphCount || !index->WriteLineGraphSlot(file, blockStart, lineGraphs))
                    return false;
            }
            // Remapping changes the object in the caller's list before its record is written.
            if (remapTags && object.m_nKind != SCREEN_KIND_STATIC_BITMAP)
                object.RemapTagIds();
            // An object's annotation lines go out before its record.
            if (annotated && HasAnnotationLines(static_cast<uint32_t>(object.m_nKind)) &&
                (!WriteAnnotationLine(*annotationFile, object.m_strObjectName) ||
                 !WriteAnnotationLine(*annotationFile, object.m_strObjectDescription)))
                return false;
            if (!WriteScreenObjectRecord(file, object, origin))
                return false;
        }
        // The end marker follows the object's record, and is written even for an object that is
        // not stored.
        if (object.m_bGroupEnd != 0 && !WriteGroupEndRecord(file))
            return false;
    }
    // The end writer is given the header's block length to compare with what was written.
    return index->WriteEndRecordAndChecksum(file, blockStart, header->m_nBlockLength);
}
