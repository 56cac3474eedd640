#pragma once
// Reading a screen's objects from its block in the project file, and
// writing them into a new block: the two ends of the object stream of
// ScreenBlock.h, through the kind registry of ScreenObjectKinds.h.
//
// Both are operations of the application object; they are free functions
// here because the application object lies below the screen model.
//
// The reader checks the whole block first (lengths, kinds, end record,
// check byte) and builds every object before it hands any over, so a
// damaged screen is said and leaves the document and the list untouched.

#include <cstdint>
#include <string>

#include "screens/model/ScreenHosts.h"

namespace plat {
class ByteStream;
}
class CAnnotationBlockHeader;
class CAnnotationScreenIDOffSet;
class CScreenFileIndex;
class CScreenInfoEntry;
class CScreenNameIDOffSet;
class CTextLineFile;

/// The screen's objects, from its block in the screen file:
/// - annotationFile, annotationEntry: the annotation file and the screen's
///   block in it, used while annotations are enabled (either may be null);
/// - intoDocument: the objects go to the document (which takes the
///   background colour and description) and get their numbers from the view
///   (which takes the block length); otherwise they are appended to objects;
/// - header, annotation: receive the screen's header and annotation when
///   given (loading for copying passes its own);
/// - forCopy: positions are read with the copying origin (-1000, 1000), and
///   the header's block length becomes the length of a block holding the
///   listed objects.
/// False, after the damage is said, when the block is damaged or a record
/// cannot be read; nothing is then added anywhere.
bool ReadScreenObjects(plat::ByteStream& screenFile, const CScreenNameIDOffSet& entry, CTextLineFile* annotationFile,
                       const CAnnotationScreenIDOffSet* annotationEntry, CScreenDocBase* document,
                       CScreenViewBase* view, bool intoDocument, CScreenDocBase::ObjectList* objects,
                       CScreenInfoEntry* header, CAnnotationBlockHeader* annotation, bool forCopy);

/// Writes one screen block at the file's position: the header, the objects'
/// records in list order with their group markers, the end record and the
/// check byte; the line-graph slots of the header are filled as the line
/// graphs are written. The annotation header goes to the annotation file
/// when both are given; the objects' annotation lines while annotations
/// are enabled. Tag IDs are remapped first when asked (not the static
/// bitmap's). The header comes filled by the caller (SetScreenHeaderForObjects).
/// False, writing nothing, without an index or a header; false as well when
/// the file refuses a write or the bytes written do not make up the
/// header's block length or line-graph count.
bool WriteScreenObjects(const CScreenFileIndex* index, const CScreenInfoEntry* header,
                        CAnnotationBlockHeader* annotationHeader, plat::ByteStream& file, CTextLineFile* annotationFile,
                        int32_t originX, int32_t originY, CScreenDocBase::ObjectList& objects, bool remapTags);

/// Sets the header's line-graph count and block length for a block that
/// holds these objects (the stored ones, their group markers, the header
/// with its name, the end record and the check byte). False when the
/// screen has more than 255 line graphs or the block would pass 16 MB.
bool SetScreenHeaderForObjects(CScreenInfoEntry& header, const CScreenDocBase::ObjectList& objects);
