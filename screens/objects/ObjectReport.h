#pragma once
// The report lines screen objects build for the project documentation, and
// the clock text of the clock kinds.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

class CDrawObj;
class ObjectLabel;
class TextStyle;
class MultiLangText;

void AddPrintLine(CDrawObj& object, const std::string& text, int32_t heading = 0);
/// "caption Flag is Set to :TRUE" (or ":FALSE").
void AddPrintOnOffLine(CDrawObj& object, const std::string& caption, bool flag);
void AddPrintOnOffLineFromStringId(CDrawObj& object, uint32_t captionId, bool flag);
/// "Object Annotation:", the name and the description.
void PrintObjectAnnotation(CDrawObj& object);
/// "Object Type: " with the kind's name, then the rectangle and its size.
void PrintObjectHeader(CDrawObj& object);
/// "Visibility Tag:" with whether one is defined, and its state.
void PrintVisibilityTag(CDrawObj& object);
/// "Label Attributes:" with whether the label is shown, its place and text.
void PrintLabelAttributes(CDrawObj& object, const ObjectLabel& label);
/// The lines every labelled object starts with: annotation, header,
/// visibility tag and label.
void PrintCommonObjectLines(CDrawObj& object, const ObjectLabel& label);

/// "Password Protection:" with "None" for flags of 0, else the name of
/// each user group whose bit is set (bit n: group n + 1).
void PrintProtectionGroups(CDrawObj& object, uint8_t protectionFlags);
/// The caption's heading, then the text's character size, colours, blink
/// flags and first-language text.
void PrintTextStyle(CDrawObj& object, const TextStyle& style, const MultiLangText& text, const std::string& caption);

/// The report name of a frame style 0 to 4; "Invalid arguments!" and an
/// empty text for another code.
[[nodiscard]] std::string FrameStyleName(int32_t style);

/// The clock text: the date (display mode 0), the time (1) or the time, a
/// blank and the date (any other mode). dateFormat 0 day-MON-year,
/// 1 day/month/year, 2 month/day/year, else year/month/day; the year in
/// two digits. Without a fixed time the local time now.
[[nodiscard]] std::string FormatCurrentDateTime(int32_t dateFormat, int32_t displayMode, bool showSeconds,
                                                bool hours24, std::optional<std::tm> fixedTime = std::nullopt);
