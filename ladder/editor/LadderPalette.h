#pragma once
// What the instruction palette lists: the PLC instructions under their
// headings, or the IO modules of the module catalogue under their
// categories, narrowed by a filter text and grouped for the tasks pane. No
// window here; the pane shows the groups this builds.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CIOModuleCatalog;

/// One entry of a list while it is built: a heading (code -1) or an entry.
struct CPaletteRecord {
    static constexpr int32_t kHeading = -1;
    static constexpr size_t kNameSize = 100;

    int32_t code = kHeading;
    /// Zero-terminated; at most kNameSize - 1 characters of text.
    std::array<char, kNameSize> name{};

    /// Stores the text, cut to the field.
    void SetName(const std::string& text);
    [[nodiscard]] std::string Name() const;
    [[nodiscard]] bool IsHeading() const { return code == kHeading; }
};

/// The palette's two lists.
enum PALETTE_LIST : uint8_t {
    PALETTE_LIST_IO_MODULES = 0,
    PALETTE_LIST_INSTRUCTIONS = 1,
};

/// The command an IO module task carries; the module id travels as its value.
inline constexpr int32_t kPaletteAddModuleCommand = 2624;
/// IO modules with smaller ids are never listed.
inline constexpr int32_t kPaletteFirstListedModule = 37;

/// The instruction list as it stands in the static table: headings and
/// entries (low byte the kind, high 16 bits a command replacing the kind's own).
[[nodiscard]] std::vector<CPaletteRecord> BuildInstructionPaletteRecords();
/// The IO module list of a catalogue: a heading per category holding listed
/// modules, then its modules (code = module id, " [" put on a second line).
[[nodiscard]] std::vector<CPaletteRecord> BuildIoModulePaletteRecords(const CIOModuleCatalog& catalogue);
/// Instruction entries take the command of their kind (or their own) as
/// code and the kind's name when theirs is empty; entries whose kind the
/// factory does not know are dropped. IO module records stay as they are.
void PreparePaletteRecords(std::vector<CPaletteRecord>& records, uint8_t list);

/// One group of the tasks pane.
struct CPaletteGroup {
    int32_t key = -1;  ///< the heading's position in the list; -1 for the one alphabetical group
    std::string caption;
    std::vector<CPaletteRecord> records;
};

/// The filter as it is stored: trimmed of white space and lower-cased.
[[nodiscard]] std::string NormalizePaletteFilter(const std::string& filter);
/// The groups the pane shows for prepared records, in key order; groups
/// without records are left out.
[[nodiscard]] std::vector<CPaletteGroup> GroupPaletteRecords(const std::vector<CPaletteRecord>& records,
                                                             uint8_t list, bool alphabetical,
                                                             const std::string& normalizedFilter);
