/*
 * Turns tag, alarm and message records into the rows of text cells the exporters write, and
 * supplies the matching column titles. Each row builder fills a vector sized by the column
 * constants and leaves unused cells empty, so a cell's index equals its title's index. The alarm
 * builder, and the message builder when asked, first set the record's shown language through
 * ExportLanguageOf, which changes the record passed in. Yes/no cells come from the string table,
 * while the tag retentive cell uses fixed literals.
 */
#include "databases/ImportExportLayouts.h"

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "databases/AlarmDatabase.h"
#include "databases/DatabaseStrings.h"
#include "databases/EditingLanguage.h"
#include "databases/MessageDatabase.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Any nonzero flag counts as yes; the wording comes from the loaded string table, not from a
// literal.
std::string YesNo(uint8_t flag)
{
    return plat::StringTable::Instance().Load(flag != 0 ? IDS_MSG_YES : IDS_MSG_NO);
}

void AppendLanguageTitles(std::vector<std::string>& titles)
{
    // Nine titles numbered 1 to 9; the alarm and message rows put the language texts at the same
    // positions.
    for (int language = 1; language <= 9; ++language)
        titles.push_back("MESSAGE LANGUAGE " + std::to_string(language));
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// The colour is written as its panel palette index in decimal, not as the colour value itself.
std::string PaletteIndexText(uint32_t colour) { return Decimal(CTarvoApp::GetPanelColorIndex(colour)); }

}  // namespace

int ExportLanguageOf(int languageCount)
{
    const int editing = CurrentEditingLanguage();
    // Example: editing language 3 with a record of 2 languages gives 1; with 4 languages it gives
    // 3.
    return languageCount >= editing ? editing : 1;
}

std::vector<std::string> TagExportTitles()
{
    return {"TAG NAME",       "TAG DATATYPE",   "ADDRESS/EXP",  "# OF CHARACTERS",
            "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"};
}

std::vector<std::string> MessageExportTitles()
{
    std::vector<std::string> titles{"MESSAGE #", "PRINT", "CHAR SIZE", "TEXT COLOR",
                                    "BLINK",     "BKG COLOR", "BLINK", "MAX LANGUAGES DEFINED"};
    AppendLanguageTitles(titles);
    return titles;
}

std::vector<std::string> AlarmExportTitles()
{
    std::vector<std::string> titles{"ALARM #", "TAG NAME", "ALARM STATE", "LOW LIMIT", "HIGH LIMIT", "DISPLAY",
                                    "LOG",     "PRINT",    "SEND TO MARQUEE/SLAVE", "GROUP NO", "UNIT NO.",
                                    "MAX LANGUAGES DEFINED"};
    AppendLanguageTitles(titles);
    // Titles 21 to 27; the two empty strings title columns 26 and 27, which AlarmExportRow cannot
    // fill since its row holds only 26 cells.
    for (const char* title : {"CHAR SIZE", "TEXT COLOR", "BKG COLOR", "Horizontal", "Vertical", "", ""})
        titles.emplace_back(title);
    return titles;
}

std::vector<std::string> TagExportRow(const CTagList& tag, const CTagDialogUtilities& access)
{
    std::vector<std::string> row(kTagExportColumnCount);
    const bool expression = tag.m_nIoType == TAG_IO_EXPRESSION;
    row[0] = tag.m_strName;
    row[1] = GetDataTypeDisplayName(tag.m_nDataType);
    // Expression tags export their expression tokens as plain text in the address column; other
    // tags export their address string.
    row[2] = expression ? ExpressionToPlainText(tag.m_expressionTokens) : tag.m_strAddress;
    if (tag.m_nDataType == ASCII_STRING)
        row[3] = Decimal(tag.m_nCharCount);
    // The initial value and retentive cells stay empty unless the tag has an initial value; string
    // tags export the stored text, others their value bytes formatted for the data type.
    if (tag.m_bHasInitialValue != 0) {
        row[4] = tag.m_nDataType == ASCII_STRING ? tag.m_strInitialText
                                                 : CValueTypeUtilities(tag.m_nDataType).BytesToText(tag.m_initialValue);
        row[5] = tag.m_bRetentive != 0 ? "YES" : "NO";
    }
    // Any other IO type leaves the column empty.
    switch (tag.m_nIoType) {
    case TAG_IO_PLC1: row[6] = "PLC1"; break;
    case TAG_IO_PLC2: row[6] = "PLC2"; break;
    case TAG_IO_INTERNAL: row[6] = "INTERNAL"; break;
    case TAG_IO_EXPRESSION: row[6] = "EXPRESSION"; break;
    default: break;
    }
    // The write tag cell is filled only for expression tags with a base tag that is still found,
    // written as its name in double brackets, e.g. [[Pump1]].
    if (expression && tag.m_bNoBaseTag == 0)
        if (const CTagList* writeTag = access.GetTagById(tag.m_nBaseTagId, false); writeTag != nullptr)
            row[7] = "[[" + writeTag->m_strName + "]]";
    return row;
}

std::vector<std::string> AlarmExportRow(CAlarmDatabaseList& alarm, const CTagDialogUtilities& access)
{
    alarm.currentLanguage = ExportLanguageOf(alarm.languageCount);
    std::vector<std::string> row(kAlarmExportCellCount);
    row[0] = Decimal(alarm.ShownNumber());
    // When the tag is not found, cells 1 to 4 stay empty.
    if (const CTagList* tag = access.GetTagById(alarm.tagId, false); tag != nullptr) {
        row[1] = tag->m_strName;
        if (tag->m_nDataType == DISCRETE) {
            row[2] = YesNo(alarm.state);
        } else {
            const CValueTypeUtilities values(tag->m_nDataType);
            if (alarm.rangeOption >= ALARM_IN_RANGE && alarm.rangeOption <= ALARM_LESS_THAN)
                row[2] = alarm.GetRangeOptionText();
            row[3] = values.BytesToText(alarm.lowLimit);
            // Range options ordered before ALARM_EQUAL get a high limit cell too; non-discrete
            // tags always get the low limit.
            if (alarm.rangeOption < ALARM_EQUAL)
                row[4] = values.BytesToText(alarm.highLimit);
        }
    }
    row[5] = YesNo(alarm.display);
    row[6] = YesNo(alarm.log);
    row[7] = YesNo(alarm.print);
    row[8] = YesNo(alarm.sendMessage);
    row[9] = Decimal(alarm.group);
    row[10] = Decimal(alarm.unit);
    row[11] = Decimal(alarm.languageCount);
    // Texts fill cells 12 onward, matching the language titles; cell 21 starts the display
    // attributes.
    for (size_t i = 0; i < alarm.texts.size(); ++i)
        row[12 + i] = alarm.texts[i];
    row[21] = AlarmCharSizeName(alarm.charSize);
    row[22] = PaletteIndexText(alarm.textColour);
    row[23] = PaletteIndexText(alarm.backgroundColour);
    // Alignment values other than 0 or 1 are exported as 2, e.g. 5 becomes 2; the vertical cell
    // below follows the same rule.
    row[24] = AlarmHorizontalText(alarm.horizontalAlignment == 0 || alarm.horizontalAlignment == 1
                                      ? alarm.horizontalAlignment
                                      : 2);
    row[25] = AlarmVerticalText(alarm.verticalAlignment == 0 || alarm.verticalAlignment == 1 ? alarm.verticalAlignment
                                                                                              : 2);
    return row;
}

std::vector<std::string> MessageExportRow(CMessageDatabaseList& message, bool setLanguage)
{
    if (setLanguage)
        message.shownLanguage = ExportLanguageOf(message.languageCount);
    std::vector<std::string> row(kMessageExportColumnCount);
    // Numbers are shown relative to kFirstPanelMessageNumber, e.g. 2005 exports as 5; the signed
    // cast makes 1999 export as -1 instead of wrapping.
    row[0] = Decimal(static_cast<int64_t>(message.messageNumber) - kFirstPanelMessageNumber);
    row[1] = YesNo(message.printMessage);
    row[2] = AlarmCharSizeName(message.charSize);
    row[3] = PaletteIndexText(message.textColour);
    row[4] = YesNo(message.textBlink);
    row[5] = PaletteIndexText(message.backgroundColour);
    row[6] = YesNo(message.backgroundBlink);
    row[7] = Decimal(message.languageCount);
    // At most nine language texts are written, into cells 8 to 16.
    for (size_t i = 0; i < message.languages.size() && i < 9; ++i)
        row[8 + i] = message.languages[i].text;
    return row;
}
