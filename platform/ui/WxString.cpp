#include "platform/ui/WxString.h"

#include "platform/base/Encoding.h"

namespace plat::ui {

wxString ToWx(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    if (!text.empty())
        return text;
    // Invalid UTF-8: wx refuses the whole text; repair it through UTF-16.
    const std::string repaired = Utf16ToUtf8(Utf8ToUtf16(utf8));
    return wxString::FromUTF8(repaired.data(), repaired.size());
}

std::string FromWx(const wxString& text)
{
    return text.utf8_string();
}

}  // namespace plat::ui
