#pragma once
// The panel models a package can be made for, by catalogue set, and the
// fixed model families with the firmware compatibility and revision rules.

#include <cstdint>
#include <string>
#include <vector>

namespace framsey {

struct CModelEntry {
    int position = 0;
    uint8_t modelCode = 0;
    uint8_t displayCode = 0;
    std::string modelName;
    uint8_t colourDepth = 8;  ///< bits: 8 or 16
};

class CModelCatalogue {
public:
    static constexpr int kMaxEntries = 60;

    /// The entries of one catalogue set (0, 12, 13 or 14; 11 and others hold none).
    explicit CModelCatalogue(int catalogueSet);

    /// The position of the entry for the connected panel, or -1.
    [[nodiscard]] int FindEntry(uint8_t displayCode, uint8_t modelCode, uint8_t colourDepth) const;
    /// False for a position outside the entries.
    bool GetEntry(int position, uint8_t& modelCode, uint8_t& displayCode, uint8_t& colourDepth) const;
    [[nodiscard]] int Count() const { return static_cast<int>(m_entries.size()); }
    [[nodiscard]] const std::vector<CModelEntry>& Entries() const { return m_entries; }

    /// Display codes that show alike: 1 and 7 give 7; 2, 5 and 19 give 5; 17
    /// gives 11 on a family-5 model; any other code itself.
    [[nodiscard]] static int DisplayGroup(uint8_t modelCode, uint8_t displayCode);
    /// Whether firmware of this type and size suits the panel.
    [[nodiscard]] static bool IsFirmwareCompatible(uint8_t firmwareType, uint32_t firmwareSize, uint8_t modelCode,
                                                   uint8_t displayCode, uint8_t colourDepth);
    /// Letters compared upper-cased, then the numbers, then upper before
    /// lower case; negative, 0 or positive.
    [[nodiscard]] static int CompareRevisions(char firstLetter, int firstNumber, char secondLetter, int secondNumber);

private:
    int m_set;
    std::vector<CModelEntry> m_entries;
};

/// The first family row with this model code (and this sub-kind, unless 0)
/// belongs to the family.
[[nodiscard]] bool ModelFamilyIs(uint8_t modelCode, int family, int subKind);
/// Family 5 with either sub-kind.
[[nodiscard]] bool IsFamily5Model(uint8_t modelCode);

}  // namespace framsey
