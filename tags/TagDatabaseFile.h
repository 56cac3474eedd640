#pragma once
// The tag database file (".ptd"): every tag of a project in a little-endian
// binary layout. Version 2 is written; versions 0 to 2 are read.
//
// Version 2 head (17 bytes):
//   0 mfg 1 | 1 model 1 | 2 version | 3 mfg 2 | 4 model 2 | 5-6 highest ID |
//   7-8 internal | 9-10 PLC 1 | 11 address size 1 | 12-13 PLC 2 |
//   14 address size 2 | 15-16 expression
// then the records: internal, PLC 1, PLC 2, expression tags.
// Version 1 has no expression count (records at 15); version 0 has, after
// the first 3 bytes, highest ID, internal, PLC 1 counts, 1 byte and 22 bytes
// ignored (records at 32).

#include <cstdint>
#include <functional>
#include <string>

class CTagListArray;
struct CTagDriverContext;

inline constexpr uint8_t kTagFileVersion = 2;

/// Writes the list by atomic replace, in address order without reordering
/// the list. False (after message 2414, or the attribute message) when the
/// file cannot be written or a record cannot be encoded; the old file stays.
bool WriteTagDatabaseFile(const std::string& path, const CTagListArray& list);
/// Reads the file into the list. False (after message 2414) when the file is
/// missing, cut short or damaged; the list is then left as it was.
bool ReadTagDatabaseFile(const std::string& path, CTagListArray& list);
/// The same with the drivers and path of the context (another project's).
bool ReadTagDatabaseFileWithDrivers(const std::string& path, CTagListArray& list, const CTagDriverContext& context);

/// The progress of reading or writing the tag records, in percent; the
/// progress dialog registers itself. Without one nothing is shown.
struct CTagFileProgress {
    std::function<void()> begin;
    std::function<void(int percent)> step;
    std::function<void()> end;
};
void SetTagFileProgress(CTagFileProgress progress);
