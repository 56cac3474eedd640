/*
 * Reads and writes the dialog's choices as integers under one profile section, falling back to the
 * same values the members start with, and checks the tag count and increment against their limits.
 * bAddressFixed is neither loaded nor saved, so the caller sets it.
 */
#include "tags/DuplicateTagsChoice.h"

#include "platform/base/Settings.h"

void CDuplicateTagsChoice::Load(const plat::AppProfile& profile)
{
    bChangeAddress = profile.GetProfileInt(kSection, "ChangeAddress", 0) != 0;
    nFormat = profile.GetProfileInt(kSection, "Format", DUPLICATE_FORMAT_DECIMAL);
    // A negative stored value becomes a large unsigned one, which IsInRange then rejects.
    nTotalTags = static_cast<uint32_t>(profile.GetProfileInt(kSection, "TotalTags", 1));
    nIncrement = static_cast<uint32_t>(profile.GetProfileInt(kSection, "Increment", 1));
}

void CDuplicateTagsChoice::Save(plat::AppProfile& profile) const
{
    profile.WriteProfileInt(kSection, "ChangeAddress", bChangeAddress ? 1 : 0);
    profile.WriteProfileInt(kSection, "Format", nFormat);
    profile.WriteProfileInt(kSection, "TotalTags", static_cast<int32_t>(nTotalTags));
    profile.WriteProfileInt(kSection, "Increment", static_cast<int32_t>(nIncrement));
}

bool CDuplicateTagsChoice::IsInRange() const
{
    return nTotalTags >= 1 && nTotalTags <= kMaxTotalTags && nIncrement >= 1 && nIncrement <= kMaxIncrement;
}
