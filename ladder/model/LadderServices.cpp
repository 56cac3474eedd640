/*
 * Keeps one process-wide set of ladder model services in a function-local static, which
 * SetLadderModelServices replaces whole and LadderModelServices reads by reference. Each wrapper
 * calls its registered std::function only when one is set. With nothing registered, the wait
 * cursor does nothing and only font size 1 resolves.
 */
#include "ladder/model/LadderServices.h"

#include <cstring>

#include "app/TarvoApp.h"

namespace {

CLadderModelServices& Services()
{
    static CLadderModelServices services;
    return services;
}

}  // namespace

CLadderModelServices SetLadderModelServices(CLadderModelServices services)
{
    // Moving the old set out hands it back to the caller, who can later restore it by passing it
    // in again.
    CLadderModelServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

const CLadderModelServices& LadderModelServices() { return Services(); }

void ShowLadderWaitCursor(bool busy)
{
    if (Services().showWaitCursor)
        Services().showWaitCursor(busy);
}

bool GetCharSizeFont(int32_t charSize, CPanelFontInfo& font)
{
    if (Services().getCharSizeFont)
        return Services().getCharSizeFont(charSize, font);
    if (charSize != 1)
        return false;
    // Size 1 is the same 6 x 8 font in every panel family; a fixed-pitch face
    // keeps the character count that fits a cell.
    font = CPanelFontInfo{"DejaVu Sans Mono", 8, 6, 0, 400};
    return true;
}

plat::Color LadderColour(const char* settingName)
{
    // The index of the matching name in kColours is also the index into the app's colour array.
    const auto& names = CLadAttributeSettings::kColours;
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i].name, settingName) == 0)
            return theApp().m_ladAttributes.colours[i];
    return plat::RGB(0, 0, 0);
}
