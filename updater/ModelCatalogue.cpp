/*
 * Lists the panel models and display codes a catalogue set offers, and answers lookups on them.
 * The constructor expands one set's rows into numbered entries. FindEntry first rewrites older
 * model codes, then maps a connected panel's model, display and colour depth onto one of those
 * entries, and GetEntry reads an entry back by its number. The family table behind ModelFamilyIs
 * drives IsFamily5Model, DisplayGroup and IsFirmwareCompatible.
 */
#include "updater/ModelCatalogue.h"

#include <array>
#include <cctype>

namespace framsey {

namespace {

// One family membership: subKind is 0 where a family is not split, and 1 or 2 for the halves of
// families 5 and 9.
struct ModelFamilyRow {
    int family;
    uint8_t modelCode;
    int subKind;
};

// Read row by row: the first row of a model code decides.
constexpr std::array<ModelFamilyRow, 33> kModelFamilies{{
    {0, 80, 0}, {0, 164, 0}, {0, 167, 0},
    {1, 94, 0},
    {2, 92, 0}, {2, 165, 0}, {2, 169, 0},
    {3, 177, 0}, {3, 176, 0}, {3, 181, 0}, {3, 186, 0},
    {5, 161, 1}, {5, 163, 1}, {5, 171, 1}, {5, 180, 1},
    {5, 160, 2}, {5, 162, 2}, {5, 170, 2}, {5, 179, 2},
    {6, 173, 0}, {6, 174, 0},
    {7, 182, 0}, {7, 183, 0},
    {8, 184, 0}, {8, 185, 0},
    {9, 188, 1}, {9, 190, 1},
    {9, 187, 2}, {9, 189, 2},
    {10, 193, 0},
    {11, 194, 0},
    {12, 195, 0},
    {13, 196, 1},
}};

// One row of the catalogue source: a model with the display codes it comes
// with, all of one colour depth.
struct CatalogueModel {
    uint8_t modelCode;
    std::vector<uint8_t> displayCodes;
    uint8_t colourDepth;
};

// Any set other than these four, 11 among them, gives no rows and so an empty catalogue.
std::vector<CatalogueModel> CatalogueModelsOf(int set)
{
    switch (set) {
    case 0:  // 57 entries
        return {{80, {1, 2, 3, 4}, 8},   {82, {1, 2, 3, 4}, 8},   {87, {1, 2, 3, 4}, 8},     {90, {1, 2, 3}, 8},
                {92, {1, 2, 3, 4}, 8},   {94, {1, 2, 3}, 8},      {160, {3, 4, 11}, 16},  {161, {3, 4, 17}, 16},
                {173, {3, 4, 12}, 16},   {177, {3, 4, 12}, 16},   {182, {3, 4, 12}, 16},  {184, {3, 4, 12}, 16},
                {187, {3, 4, 12, 20}, 16}, {188, {3, 4, 12, 20}, 16}, {193, {3, 4, 12}, 16}, {194, {3, 4, 12}, 16},
                {195, {3, 4, 12}, 16}};
    case 12:  // 34 entries
        // Models 162, 163 and 164 come back in later rows with more display codes, so 164 holds
        // entries at both 8 and 16 bits.
        return {{162, {3, 4, 11}, 16}, {163, {3, 4, 17}, 16}, {164, {1, 2, 3, 4}, 8}, {165, {1, 2, 3}, 8},
                {174, {3, 4, 12}, 16}, {176, {3, 4, 12}, 16}, {183, {3, 4, 12}, 16}, {185, {3, 4, 12}, 16},
                {189, {3, 4, 12}, 16}, {190, {3, 4, 12}, 16}, {162, {20}, 16}, {163, {20}, 16},
                {164, {12}, 16}};
    case 13:  // 19 entries
        return {{167, {1, 2, 3, 4}, 8}, {168, {1, 2, 3, 4}, 8}, {169, {1, 2, 3, 4}, 8}, {170, {3, 4, 11, 12}, 16},
                {171, {3, 4, 17}, 16}};
    case 14:  // 1 entry
        return {{181, {12}, 16}};
    default:
        return {};
    }
}

}  // namespace

bool ModelFamilyIs(uint8_t modelCode, int family, int subKind)
{
    // The first row with a matching code (and sub-kind, when one is asked for) decides, and a code
    // in no row gives false. Example: (161, 5, 1) meets {5, 161, 1} and is true, while (161, 5, 2)
    // finds no row and is false.
    for (const auto& row : kModelFamilies)
        if (row.modelCode == modelCode && (subKind == 0 || row.subKind == subKind))
            return row.family == family;
    return false;
}

bool IsFamily5Model(uint8_t modelCode)
{
    return ModelFamilyIs(modelCode, 5, 1) || ModelFamilyIs(modelCode, 5, 2);
}

CModelCatalogue::CModelCatalogue(int catalogueSet) : m_set(catalogueSet)
{
    for (const auto& model : CatalogueModelsOf(catalogueSet))
        for (const uint8_t display : model.displayCodes) {
            // The check comes before each insert, so at most kMaxEntries entries are made and each
            // position equals its index in m_entries, which GetEntry relies on.
            if (static_cast<int>(m_entries.size()) == kMaxEntries)
                return;
            CModelEntry entry;
            entry.position = static_cast<int>(m_entries.size());
            entry.modelCode = model.modelCode;
            entry.displayCode = display;
            entry.colourDepth = model.colourDepth;
            entry.modelName = "Model " + std::to_string(model.modelCode) + "/" + std::to_string(display);
            m_entries.push_back(std::move(entry));
        }
}

int CModelCatalogue::FindEntry(uint8_t displayCode, uint8_t modelCode, uint8_t colourDepth) const
{
    // On set 12 the codes 83, 84 and 86 are looked up as 164. The switch then maps 91, 178, 179
    // and 180 in every set, and 164 passes it unchanged.
    uint8_t model = modelCode;
    if (m_set == 12 && (model == 83 || model == 84 || model == 86))
        model = 164;
    switch (model) {
    case 91: model = 80; break;
    case 178: model = 164; break;
    case 179: model = 162; break;
    case 180: model = 163; break;
    default: break;
    }
    // A depth other than 8 or 16 matches either depth, so the first entry with the same model and
    // display group wins. Example on set 12: model 164, display 12 and depth 0 skip the 8-bit 164
    // entries (groups 7, 5, 3, 4) and return 33. With depth 8 the same lookup returns -1.
    const bool depthKnown = colourDepth == 8 || colourDepth == 16;
    for (const auto& entry : m_entries)
        if (entry.modelCode == model && DisplayGroup(model, displayCode) == DisplayGroup(model, entry.displayCode) &&
            (!depthKnown || colourDepth == entry.colourDepth))
            return entry.position;
    return -1;
}

bool CModelCatalogue::GetEntry(int position, uint8_t& modelCode, uint8_t& displayCode, uint8_t& colourDepth) const
{
    if (position < 0 || position >= Count())
        return false;
    const auto& entry = m_entries[static_cast<size_t>(position)];
    modelCode = entry.modelCode;
    displayCode = entry.displayCode;
    colourDepth = entry.colourDepth;
    return true;
}

int CModelCatalogue::DisplayGroup(uint8_t modelCode, uint8_t displayCode)
{
    // FindEntry passes both sides of its comparison through here, so a panel reporting display 17
    // on model 160 groups as 11 and finds the catalogue's 160/11 entry.
    switch (displayCode) {
    case 1:
    case 7: return 7;
    case 2:
    case 5:
    case 19: return 5;
    case 17: return IsFamily5Model(modelCode) ? 11 : 17;
    default: return displayCode;
    }
}

bool CModelCatalogue::IsFirmwareCompatible(uint8_t firmwareType, uint32_t firmwareSize, uint8_t modelCode,
                                           uint8_t displayCode, uint8_t colourDepth)
{
    // Size counts only for type 0, which needs at least 0x80000 bytes. Types 1 and 2 split
    // family-5 models by display group, and group 7 further by colour depth. So model 160 with
    // display 17 at 16 bits (group 11) suits type 1 and not type 2. Type 3 and unlisted types give
    // false.
    const int group = DisplayGroup(modelCode, displayCode);
    switch (firmwareType) {
    case 0:
        return (ModelFamilyIs(modelCode, 0, 0) || modelCode == 87 || modelCode == 90 || modelCode == 82 ||
                ModelFamilyIs(modelCode, 1, 0)) &&
               firmwareSize >= 0x80000;
    case 1:
        return IsFamily5Model(modelCode) &&
               (group == 11 || group == 12 || group == 20 || (group == 7 && colourDepth == 8));
    case 2:
        return IsFamily5Model(modelCode) &&
               (group == 3 || group == 4 || group == 5 || (group == 7 && colourDepth == 16));
    case 4:
        return ModelFamilyIs(modelCode, 8, 0);
    case 5:
        return ModelFamilyIs(modelCode, 9, 1) || ModelFamilyIs(modelCode, 9, 2) || modelCode == 196 ||
               ModelFamilyIs(modelCode, 10, 0) || ModelFamilyIs(modelCode, 11, 0) || ModelFamilyIs(modelCode, 12, 0);
    default:
        return false;
    }
}

int CModelCatalogue::CompareRevisions(char firstLetter, int firstNumber, char secondLetter, int secondNumber)
{
    // Example: ('b', 3) against ('B', 3) tie on letter and number, and lower case then ranks below
    // upper, giving -1. ('A', 10) against ('b', 2) returns 'A' - 'B' before the numbers are looked
    // at.
    const int first = std::toupper(static_cast<unsigned char>(firstLetter));
    const int second = std::toupper(static_cast<unsigned char>(secondLetter));
    if (first != second)
        return first - second;
    if (firstNumber != secondNumber)
        return firstNumber - secondNumber;
    const bool firstUpper = std::isupper(static_cast<unsigned char>(firstLetter)) != 0;
    const bool secondUpper = std::isupper(static_cast<unsigned char>(secondLetter)) != 0;
    if (firstUpper && !secondUpper)
        return 1;
    if (!firstUpper && secondUpper)
        return -1;
    return 0;
}

}  // namespace framsey
