#pragma once
// The choices of the Duplicate Tags dialog: how many copies of a tag to make
// and whether and how their addresses advance, kept in the application
// profile between runs.

#include <cstdint>

namespace plat {
class AppProfile;
}

/// Number bases of the advancing address digits.
enum DUPLICATE_TAGS_FORMAT : int32_t { DUPLICATE_FORMAT_DECIMAL = 0, DUPLICATE_FORMAT_OCTAL = 1, DUPLICATE_FORMAT_HEX = 2 };

struct CDuplicateTagsChoice {
    static constexpr const char* kSection = "Duplicate Tags";
    static constexpr uint32_t kMaxTotalTags = 1000;
    static constexpr uint32_t kMaxIncrement = 100;

    bool bChangeAddress = false;
    /// Set by the caller for an internal tag: its address cannot change.
    bool bAddressFixed = false;
    uint32_t nTotalTags = 1;
    int32_t nFormat = DUPLICATE_FORMAT_DECIMAL;
    uint32_t nIncrement = 1;

    /// "ChangeAddress", "Format", "TotalTags", "Increment"; defaults where never stored.
    void Load(const plat::AppProfile& profile);
    /// Writes the four values in that order.
    void Save(plat::AppProfile& profile) const;
    /// Total tags 1-1000 and increment 1-100.
    [[nodiscard]] bool IsInRange() const;
    /// The change-address check box.
    [[nodiscard]] bool IsChangeAddressEnabled() const { return !bAddressFixed; }
    /// The increment edit and the format radios.
    [[nodiscard]] bool AreAddressStepsEnabled() const { return bChangeAddress && !bAddressFixed; }
};
