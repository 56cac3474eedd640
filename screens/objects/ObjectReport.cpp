/*
 * Builds the lines of an object's print report and formats the current date and time. Every helper
 * ends in AddPrintLine, which appends a text and a heading flag to the object's m_printLines, so a
 * report is simply the order of the calls; heading 1 marks section titles such as "Coordinates:".
 * PrintCommonObjectLines fixes the order annotation, header, visibility, label. FrameStyleName and
 * FormatCurrentDateTime return strings instead of appending them.
 */
#include "screens/objects/ObjectReport.h"

#include <array>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/DrawObj.h"
#include "screens/model/SubRecords.h"
#include "screens/objects/ObjectKindStrings.h"

void AddPrintLine(CDrawObj& object, const std::string& text, int32_t heading)
{
    object.m_printLines.push_back(CPrintStringInfo{text, heading});
}

void AddPrintOnOffLine(CDrawObj& object, const std::string& caption, bool flag)
{
    // The state text follows the caption after one space, for example "Show Label Flag is Set to
    // :TRUE".
    const std::string state = plat::StringTable::Instance().Load(flag ? IDS_OBJ_FLAG_TRUE : IDS_OBJ_FLAG_FALSE);
    AddPrintLine(object, caption + " " + state);
}

void AddPrintOnOffLineFromStringId(CDrawObj& object, uint32_t captionId, bool flag)
{
    AddPrintOnOffLine(object, plat::StringTable::Instance().Load(captionId), flag);
}

void PrintObjectAnnotation(CDrawObj& object)
{
    AddPrintLine(object, "Object Annotation:", 1);
    AddPrintLine(object, "Object Name: " + object.m_strObjectName);
    AddPrintLine(object, "Object Description: " + object.m_strObjectDescription);
}

void PrintObjectHeader(CDrawObj& object)
{
    AddPrintLine(object, "Object Type: " + theApp().GetObjectTypeName(object.m_nKind), 1);
    // Width is right minus left and height is top minus bottom, so the normalized rectangle has
    // top above bottom: left 10, top 90, right 50, bottom 30 prints width 40 and height 60.
    const plat::Rect r = NormalizeLogicalRect(object.m_position);
    AddPrintLine(object, "Coordinates:", 1);
    AddPrintLine(object, FormatString("Left: %d, Top: %d, Right: %d, Bottom: %d", r.left, r.top, r.right, r.bottom));
    AddPrintLine(object, FormatString("Width: %d, Height: %d", r.right - r.left, r.top - r.bottom));
}

void PrintVisibilityTag(CDrawObj& object)
{
    AddPrintLine(object, "Visibility Tag:", 1);
    if (object.m_bVisibilityTagUsed == 0) {
        AddPrintLine(object, "Not Defined");
        return;
    }
    AddPrintLine(object, FormatString("Tag Defined: %u", object.m_nVisibilityTagId));
    AddPrintOnOffLine(object, "Object Visible When Bit is", object.m_nVisibleWhen != 0);
}

void PrintLabelAttributes(CDrawObj& object, const ObjectLabel& label)
{
    AddPrintLine(object, "Label Attributes:", 1);
    AddPrintOnOffLine(object, "Show Label", label.m_bShown != 0);
    if (label.m_bShown == 0)
        return;
    // Position 1 prints Above; any other value prints Below.
    AddPrintLine(object, label.m_nPosition == 1 ? "Label Position: Above" : "Label Position: Below");
    // Only the first language's text is printed.
    AddPrintLine(object, "Label Text: " + label.m_text.m_strTexts[0]);
}

void PrintCommonObjectLines(CDrawObj& object, const ObjectLabel& label)
{
    PrintObjectAnnotation(object);
    PrintObjectHeader(object);
    PrintVisibilityTag(object);
    PrintLabelAttributes(object, label);
}

void PrintProtectionGroups(CDrawObj& object, uint8_t protectionFlags)
{
    AddPrintLine(object, "Password Protection:", 1);
    if (protectionFlags == 0) {
        AddPrintLine(object, "None");
        return;
    }
    // The default group names are strings 2960 to 2967.
    constexpr uint32_t kFirstGroupNameId = 2960;
    // Bit n selects group n + 1 and string 2960 + n: flags 0x05 print Group 1 and Group 3, with
    // strings 2960 and 2962.
    for (uint32_t group = 0; group < 8; ++group)
        if ((protectionFlags & (1u << group)) != 0)
            AddPrintLine(object, FormatString("Group %u: ", group + 1) +
                                     plat::StringTable::Instance().Load(kFirstGroupNameId + group));
}

void PrintTextStyle(CDrawObj& object, const TextStyle& style, const MultiLangText& text, const std::string& caption)
{
    AddPrintLine(object, caption + ":", 1);
    // The size is printed one higher than stored: a stored 1 prints as "Character Size: 2".
    AddPrintLine(object, FormatString("Character Size: %d", style.m_nCharSize + 1));
    AddPrintLine(object, FormatString("Text Colour: %u, Background Colour: %u", unsigned(PanelColorIndexByte(style.m_crText)),
                                      unsigned(PanelColorIndexByte(style.m_crBack))));
    AddPrintOnOffLine(object, "Text Blink", style.m_bTextBlink != 0);
    AddPrintOnOffLine(object, "Background Blink", style.m_bBackBlink != 0);
    AddPrintLine(object, caption + ": " + text.m_strTexts[0]);
}

std::string FrameStyleName(int32_t style)
{
    static constexpr std::array<const char*, 5> kNames{"FRAME_PLAIN", "FRAME_3D", "FRAME_ROUND", "FRAME_NONE_RECT",
                                                       "FRAME_NONE_ROUND"};
    // Styles outside 0 to 4 are reported and give an empty name.
    if (style < 0 || style >= static_cast<int32_t>(kNames.size())) {
        ReportInvalidShapeArguments();
        return {};
    }
    return kNames[static_cast<size_t>(style)];
}

std::string FormatCurrentDateTime(int32_t dateFormat, int32_t displayMode, bool showSeconds, bool hours24,
                                  std::optional<std::tm> fixedTime)
{
    std::tm t{};
    // A given time is used as is, which pins the output; otherwise the local time comes from
    // localtime_r.
    if (fixedTime) {
        t = *fixedTime;
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &t);
    }
    int hour = t.tm_hour;
    // In 12-hour form, hour 0 becomes 12 and 13 becomes 1. AM or PM is chosen from the unreduced
    // tm_hour, so 13:05 prints "01:05 PM".
    if (!hours24) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    std::string time = FormatString("%02d:%02d", hour, t.tm_min);
    if (showSeconds)
        time += FormatString(":%02d", t.tm_sec);
    if (!hours24)
        time += t.tm_hour < 12 ? " AM" : " PM";

    static constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // tm_mon counts from 0, so month adds 1; the year is reduced to its last two digits.
    const int day = t.tm_mday, month = t.tm_mon + 1, year = (t.tm_year + 1900) % 100;
    std::string date;
    // Format 0 is day-MON-year, 1 is day/month/year, 2 is month/day/year, and any other value is
    // year/month/day, each field two digits.
    switch (dateFormat) {
    case 0:
        date = FormatString("%02d-%s-%02d", day, kMonths[static_cast<size_t>(t.tm_mon % 12)], year);
        break;
    case 1:
        date = FormatString("%02d/%02d/%02d", day, month, year);
        break;
    case 2:
        date = FormatString("%02d/%02d/%02d", month, day, year);
        break;
    default:
        date = FormatString("%02d/%02d/%02d", year, month, day);
        break;
    }
    // Display mode 0 gives the date only, 1 the time only, and any other value the time, a space
    // and the date.
    if (displayMode == 0)
        return date;
    if (displayMode == 1)
        return time;
    return time + " " + date;
}
