#include "ladder/elements/LadderElementsStrings.h"

#include <array>

#include "platform/base/StringTable.h"

namespace {

const std::array<plat::StringEntry, 6> kStrings{{
    {IDS_LAD_NETWORK_NOT_DEFINED, "Rung %d: Error %d : Network \" is not defined in element \"%s\" present at row: "
                                  "%d and column: \"%c\"!"},
    {IDS_LAD_LABEL_NOT_DEFINED,
     "Rung %d: Error %d : Label is not defined in element \"%s\" present at row: %d and column: \"%c\"!"},
    {IDS_LAD_CAPTION_ELEMENT, "Element"},
    {IDS_LAD_CAPTION_FOR_LOOP_TAG, "For Loop Tag"},
}};

}  // namespace

void RegisterLadderElementsStrings() { plat::StringTable::Instance().Register("ladder_elements", kStrings); }

std::string LoadLadderElementText(uint32_t id) { return plat::StringTable::Instance().Load(id); }
