/*
 * Builds the ladder model's texts (screen titles, operand-check messages, For/Next pairing
 * messages and a tag type refusal), appends the instruction-kind texts from InstructionKindStrings
 * behind them, and registers them all under owner "ladder_model". The %d, %s and %c slots are
 * filled when the text is loaded by id, as LoadFormattedString does in the screen code.
 */
#include "ladder/model/LadderModelStrings.h"

#include <vector>

#include "ladder/model/InstructionKinds.h"
#include "platform/base/StringTable.h"

void RegisterLadderModelStrings()
{
    // Each entry pairs an id from LadderModelStrings.h with its text, and the slot order binds
    // every caller: the duplicate-coil text takes rung, warning number, address, element name,
    // row, then a column letter.
    std::vector<plat::StringEntry> entries = {
        {IDS_LAD_MAIN_LOGIC, "Main Logic"},
        {IDS_LAD_INTERRUPT_LOGIC, "Interrupt Logic"},
        {IDS_LAD_SUBROUTINE_LOGIC, "Subroutine Logic - %s"},
        {IDS_LAD_TAG_INTERNAL, "Rung %d: Error %d : Tag \"%s\" in element \"%s\" present at row: %d and column: "
                               "\"%c\" can not be internal!"},
        {IDS_LAD_TAG_PLC2, "Rung %d: Error %d : Tag \"%s\" in element \"%s\" present at row: %d and column: \"%c\" "
                           "can not be defined as PLC 2 tag!"},
        {IDS_LAD_TAG_NOT_FOUND,
         "Rung %d: Error %d : Tag  not found in element \"%s\" present at row: %d and column: \"%c\"!"},
        {IDS_LAD_TAG_NOT_DEFINED, "Rung %d: Error %d : Tag \"%s\" is not defined in element \"%s\" present at row: "
                                  "%d and column: \"%c\"!"},
        {IDS_LAD_DUPLICATE_COIL, "Rung %d: Duplicate Coil Warning %d : Address %s defined in element \"%s\" present "
                                 "at row: %d and column: \"%c\" is defined in multiple Coils"},
        {IDS_LAD_FOR_WITHOUT_NEXT, "Rung %d: For Statement in row %d, col %c has no corresponding Next Coil"},
        {IDS_LAD_NEXT_WITHOUT_FOR, "Rung %d: Next coil in row %d, col %c has no corresponding For Statement"},
        {IDS_TAG_TYPE_CHANGE_REFUSED, "Error J17_1: %s, for the %s in screen %s. So Editor is unable to change the "
                                      "data type. Please try with some other data type."},
    };
    const std::vector<plat::StringEntry> kinds = InstructionKindStrings();
    entries.insert(entries.end(), kinds.begin(), kinds.end());
    plat::StringTable::Instance().Register("ladder_model", entries);
}
