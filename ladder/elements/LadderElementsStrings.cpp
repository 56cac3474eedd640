/*
 * Supplies the English texts for the elements' string ids and registers them, together with the
 * comm elements' strings, in the shared string table under owner "ladder_elements".
 * LoadLadderElementText reads the same table, so it finds these texts only after registration has
 * run.
 */
#include "ladder/elements/LadderElementsStrings.h"

#include <array>

#include "ladder/elements/CommElementsCommon.h"
#include "platform/base/StringTable.h"

namespace {

// Each error format takes the rung, the error number, the element name, the row and the column
// letter, in that order, as Verify passes them.
const std::array<plat::StringEntry, 7> kStrings{{
    {IDS_LAD_NETWORK_NOT_DEFINED, "Rung %d: Error %d : Network \" is not defined in element \"%s\" present at row: "
                                  "%d and column: \"%c\"!"},
    {IDS_LAD_LABEL_NOT_DEFINED,
     "Rung %d: Error %d : Label is not defined in element \"%s\" present at row: %d and column: \"%c\"!"},
    {IDS_LAD_CAPTION_ELEMENT, "Element"},
    {IDS_LAD_CAPTION_FOR_LOOP_TAG, "For Loop Tag"},
    {IDS_LAD_CAPTION_LOW_LIMIT, "Low Limit"},
    {IDS_LAD_CAPTION_HIGH_LIMIT, "High Limit"},
    {IDS_LAD_CAPTION_INPUT_TAG, "Input Tag"},
}};

}  // namespace

void RegisterLadderElementsStrings()
{
    plat::StringTable::Instance().Register("ladder_elements", kStrings);
    RegisterCommElementStrings();
}

std::string LoadLadderElementText(uint32_t id) { return plat::StringTable::Instance().Load(id); }
