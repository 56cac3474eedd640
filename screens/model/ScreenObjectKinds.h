#pragma once
// The kind registry of the screen file: for each object kind, how an object
// of its class is made, how its record is read into it and written from it,
// and how long that record is. The object classes of most kinds live above
// this library (screens/objects); each registers its kind with one line,
//
//     RegisterScreenObjectKind<CDrawArc, CFQvArc>(SCREEN_KIND_ARC);
//
// over its record class's FillFrom/ApplyTo pair. A readable kind that nobody
// registered is read into a CDrawRecordPlaceholder, which keeps the record's
// bytes and writes them back unchanged, so that a screen loses nothing
// while its kinds are being built.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/File.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenRecordFrame.h"

/// How the screen file stores the objects of one kind.
struct CScreenObjectKind {
    uint8_t kind = 0;
    /// A new object of the kind's class, built with its defaults.
    std::function<std::unique_ptr<CDrawObj>()> create;
    /// Reads the record into the object. The stream holds exactly the
    /// record (frame included, frame.start 0) and stands after the frame;
    /// false when the record is shorter than the kind's fields.
    std::function<bool(plat::ByteStream& record, const CScreenRecordFrame& frame, CRecordOrigin origin,
                       CDrawObj& object)>
        read;
    /// Writes the object's whole record, frame included.
    std::function<bool(plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin)> write;
    /// The length of the record write() stores, frame included.
    std::function<uint32_t(const CDrawObj& object)> storedSize;
};

/// Registers a kind, replacing an earlier registration of the same code.
/// Only the readable codes (3 to 58 but 8) are taken.
void RegisterScreenObjectKind(CScreenObjectKind entry);
/// Drops a kind's registration (its records are then kept as placeholders).
void UnregisterScreenObjectKind(uint8_t kind);
/// The registration of a kind; null when the kind is not registered. The
/// kinds whose classes live in this library are always registered.
[[nodiscard]] const CScreenObjectKind* FindScreenObjectKind(uint32_t kind);

/// The one-line registration of a kind whose record class has the pair
/// FillFrom(const Object&, CRecordOrigin) / ApplyTo(Object&, CRecordOrigin)
/// beside Read(file) (or Read(file, recordStart)) and Write(file). The
/// record is told its kind and stored length first, so that the kinds that
/// share a record class, and the readers of optional trailing fields, see
/// the record as stored.
template <class Object, class Record>
void RegisterScreenObjectKind(uint8_t kind)
{
    CScreenObjectKind entry;
    entry.kind = kind;
    entry.create = [] { return std::make_unique<Object>(); };
    entry.read = [](plat::ByteStream& file, const CScreenRecordFrame& frame, CRecordOrigin origin, CDrawObj& object) {
        auto* target = dynamic_cast<Object*>(&object);
        if (target == nullptr)
            return false;
        Record record;
        record.m_nKind = frame.kind;
        record.m_storedLength.SetValue(static_cast<int32_t>(std::min<uint32_t>(frame.length, kScreenShortRecordLimit)));
        bool read = false;
        if constexpr (requires { record.m_nStoredLength32; })
            record.m_nStoredLength32 = frame.length;
        if constexpr (requires { record.Read(file, frame.start); })
            read = record.Read(file, frame.start);
        else
            read = record.Read(file);
        if (!read)
            return false;
        record.ApplyTo(*target, origin);
        return true;
    };
    entry.write = [](plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin) {
        auto* source = dynamic_cast<Object*>(&object);
        if (source == nullptr)
            return false;
        Record record;
        record.m_nKind = static_cast<uint8_t>(object.m_nKind);
        record.FillFrom(*source, origin);
        return record.Write(file);
    };
    entry.storedSize = [](const CDrawObj& object) { return object.GetStoredSize(); };
    RegisterScreenObjectKind(std::move(entry));
}

/// The object a readable kind without a registered class is read into: its
/// record is kept byte for byte (frame form, kind byte and body) and
/// written back unchanged. It sits where the record says, is drawn as a
/// labelled frame, and keeps the visibility tag of the common header in
/// the tag bookkeeping, which is all of the record that is understood.
class CDrawRecordPlaceholder : public CDrawObj {
public:
    /// body: the record after its frame; longFrame: the record was stored
    /// with the 6-byte frame.
    CDrawRecordPlaceholder(uint8_t recordKind, bool longFrame, std::vector<uint8_t> body, CRecordOrigin origin);

    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    /// The visibility tag is remapped in the kept bytes too.
    void RemapTagIds() override;
    void ListTagReferences(CTagUsageList& references, const std::string& location) override;

    /// The record as it was read: frame, kind byte, body.
    [[nodiscard]] bool WriteRecord(plat::ByteStream& file) const;
    [[nodiscard]] uint8_t RecordKind() const { return m_nRecordKind; }
    [[nodiscard]] const std::vector<uint8_t>& Body() const { return m_body; }
    /// The records of kinds 10 to 58 but 45 begin with the common header
    /// (position, visibility fields).
    [[nodiscard]] bool HasCommonHeader() const;

private:
    /// The visibility tag in use, or 0.
    [[nodiscard]] uint32_t UsedVisibilityTag() const;

    uint8_t m_nRecordKind = 0;
    bool m_bLongFrame = false;
    std::vector<uint8_t> m_body;
};

/// Reads the body of a record whose frame was just read (the stream stands
/// after the frame) into a new object: the registered kind's, else a
/// placeholder. The record's bytes are taken first, so no kind reader reads
/// past its record; a longer record's extra bytes (a later version's) are
/// passed over. Problems, at the record's offset: UnknownKind for a code no
/// reader accepts, Truncated when the file ends inside the record,
/// BadRecordLength when the record is shorter than its kind's fields. On
/// success the stream stands at the record's end and the object carries its
/// kind (17 read as 41).
[[nodiscard]] CScreenBlockProblem ReadScreenObjectRecord(plat::ByteStream& file, const CScreenRecordFrame& frame,
                                                         CRecordOrigin origin, std::unique_ptr<CDrawObj>& object);
/// Whether the object has a record in the screen file: a placeholder, or an
/// object of a registered kind.
[[nodiscard]] bool IsStoredScreenObject(const CDrawObj& object);
/// The length of the object's record (0 for an object that is not stored).
[[nodiscard]] uint32_t ScreenObjectStoredSize(const CDrawObj& object);
/// Writes the object's whole record; false for an object that is not stored
/// or a refused write.
[[nodiscard]] bool WriteScreenObjectRecord(plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin);
/// The kinds whose objects have two lines (name, description) in the
/// annotation file: all but the shapes (3 to 7), the static bitmap and the frame.
[[nodiscard]] bool HasAnnotationLines(uint32_t kind);
