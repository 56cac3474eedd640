#pragma once
// wxString appears only in GUI code; everything below it speaks UTF-8
// std::string. These two functions are the one crossing point.

#include <string>
#include <string_view>

#include <wx/string.h>

namespace plat::ui {

/// UTF-8 text to wxString. Invalid sequences become U+FFFD instead of the
/// empty string wx itself would give, so no typed or stored text vanishes.
[[nodiscard]] wxString ToWx(std::string_view utf8);
/// wxString to UTF-8 text.
[[nodiscard]] std::string FromWx(const wxString& text);

}  // namespace plat::ui
