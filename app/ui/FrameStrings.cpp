/*
 * Holds the frame's texts as a fixed array of id and text pairs and hands it out as a read-only
 * span, so the program's string table can look up each id.
 */
#include "app/ui/FrameStrings.h"

#include <array>

namespace {

// The array size must match the number of entries listed.
constexpr std::array<plat::StringEntry, 10> kFrameStrings{{
    {IDS_SYMBOL_OUT_OF_MEMORY, "Error M09_1:  System out of memory to run Symbol Factory."},
    {IDS_SYMBOL_INVALID_EXE, "Error M09_2:  Invalid Symbol Factory.exe file."},
    {IDS_SYMBOL_NOT_FOUND, "Error M09_3:  Unable to find Symbol Factory application."},
    {IDS_REPLACE_MESSAGE_NUMBER, "Replace : Message Number -"},
    {IDS_SELECT_LANGUAGE_CAPTION, "Select Program Loader Language"},
    {IDS_SELECT_LANGUAGE_LABEL, "Select Language :"},
    {IDS_IDLE_MESSAGE, "Ready"},
    {IDS_INDICATOR_CAPS, "CAP"},
    {IDS_INDICATOR_NUM, "NUM"},
    {IDS_INDICATOR_SCRL, "SCRL"},
}};

}  // namespace

std::span<const plat::StringEntry> FrameStrings() { return kFrameStrings; }
