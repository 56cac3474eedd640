/*
 * ASCII and UTF-8 text helpers plus CSV field splitting and quoting. Lower only changes the bytes
 * 'A' to 'Z', so other bytes, including multibyte UTF-8, pass through unchanged; EqualNoCase and
 * EndsWithNoCase are built on it. CutToChars counts characters by UTF-8 lead bytes. SplitCsvLine
 * and QuoteCsvField read and write the quoting that doubles embedded quotes.
 */
#include "app/TextUtil.h"

namespace app_text {

std::string Trim(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks, or empty text, gives an empty string; "  ab \n" gives "ab".
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // Comparing sizes first skips building the lower-case copies when the lengths differ.
    return a.size() == b.size() && Lower(a) == Lower(b);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // "Report.CSV" ends with ".csv"; a suffix longer than the text is never matched.
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string CutToChars(std::string text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Cuts at the lead byte of the character after the last one kept: "héllo" with maxChars 2
        // gives "hé". A maxChars of 0 gives an empty string.
        if (chars == maxChars) {
            text.resize(i);
            break;
        }
        ++chars;
    }
    return text;
}

}  // namespace app_text

size_t SplitCsvLine(const std::string& text, std::vector<std::string>& fields)
{
    std::string field;
    bool quoted = false;
    // Trace of a,"b,""c""",d: "a"; then a quoted field where each "" adds one quote and the comma
    // is kept, giving b,"c"; then "d". That is three fields.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                // The closing quote ends the field; the separator after it goes with it.
                fields.push_back(std::move(field));
                field.clear();
                quoted = false;
                ++i;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // "a," adds one field. The count returned includes fields already in the array.
    if (!field.empty())
        fields.push_back(std::move(field));
    return fields.size();
}

std::string QuoteCsvField(const std::string& text)
{
    // Empty text gives no quotes at all, so it splits back as an empty field.
    if (text.empty())
        return {};
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}
