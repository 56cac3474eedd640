#pragma once
// Resolving the text typed into a tag combo: an existing tag is bound, a new
// name is created through the tag entry dialog. The dialog is a service the
// GUI registers; without one a new tag is created only where no question
// needs asking.

#include <cstdint>
#include <functional>
#include <string>

class CTagList;

/// What the tag entry dialog is opened with.
struct CTagEntryRequest {
    std::string name;
    int operandKind = 0;
    /// The existing tag to edit, or null for a new one.
    const CTagList* existing = nullptr;
};

/// Shows the tag entry dialog on the values in tag (name, data type,
/// character count and proposed address filled in, or a copy of the
/// existing tag); false when the user cancels. The dialog writes the
/// confirmed values back into tag.
using CTagEntryDialog = std::function<bool(const CTagEntryRequest& request, CTagList& tag)>;
/// Installs the dialog; returns the previous one.
CTagEntryDialog SetTagEntryDialog(CTagEntryDialog dialog);

/// Longest tag name.
inline constexpr size_t kMaxTagNameChars = 40;
