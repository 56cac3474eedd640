/*
 * Dispatches command ids and answers enable, check and text queries for them. An id is resolved in
 * a fixed order: for update queries only, the loader's OnUpdateCmd comes first; then a
 * ladder-screen id that matches a screen the registered callback reports; then an exact
 * registration; then the most recently added range that covers the id. Exact registrations live in
 * a map and ranges in a vector, and the ladder-screen callbacks are set separately and may be
 * absent.
 */
#include "app/ui/CommandRouter.h"

#include "app/ui/Commands.h"
#include "outside/loader/ProgramLoader.h"

void CCommandRouter::Register(uint32_t id, CommandHandler onCommand, UpdateHandler onUpdate)
{
    // Assigning through operator[] overwrites any earlier registration of the same id.
    m_entries[id] = Entry{std::move(onCommand), std::move(onUpdate)};
}

void CCommandRouter::RegisterRange(uint32_t first, uint32_t last, CommandHandler onCommand, UpdateHandler onUpdate)
{
    // Ranges are only ever appended, and Unregister erases from the map alone. A range added later
    // shadows an overlapping earlier one.
    m_ranges.push_back({{first, last}, Entry{std::move(onCommand), std::move(onUpdate)}});
}

void CCommandRouter::Unregister(uint32_t id) { m_entries.erase(id); }

void CCommandRouter::SetLadderScreens(std::function<std::vector<int32_t>()> screens,
                                      std::function<void(int32_t)> open)
{
    m_ladderScreens = std::move(screens);
    m_openLadderScreen = std::move(open);
}

const CCommandRouter::Entry* CCommandRouter::Find(uint32_t id) const
{
    if (const auto it = m_entries.find(id); it != m_entries.end())
        return &it->second;
    // The range registered last wins, as a later registration of one id does.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        if (id >= it->first.first && id <= it->first.second)
            return &it->second;
    return nullptr;
}

std::optional<int32_t> CCommandRouter::LadderScreenOf(uint32_t id) const
{
    // The id is no ladder command when no screens callback is set or when it lies outside
    // 4124..5124. The screen list is fetched on every call, so added or removed subroutines take
    // effect at once.
    if (!m_ladderScreens || id < ID_LADDER_SCREEN_FIRST || id > ID_LADDER_SCREEN_LAST)
        return std::nullopt;
    for (int32_t screen : m_ladderScreens())
        if (static_cast<int64_t>(ID_LADDER_SCREEN_FIRST) + screen == id)
            return screen;
    return std::nullopt;
}

bool CCommandRouter::IsHandled(uint32_t id) const { return Find(id) != nullptr || LadderScreenOf(id).has_value(); }

bool CCommandRouter::OnCommand(uint32_t id)
{
    // A ladder-screen id counts as run even when no open callback is set.
    if (const auto screen = LadderScreenOf(id)) {
        if (m_openLadderScreen)
            m_openLadderScreen(*screen);
        return true;
    }
    const Entry* entry = Find(id);
    if (entry == nullptr || !entry->onCommand)
        return false;
    // A copy: the handler may register or unregister commands.
    const CommandHandler handler = entry->onCommand;
    handler(id);
    return true;
}

bool CCommandRouter::OnUpdate(CCmdUI& ui)
{
    // The product comes first: what it lacks is disabled even when a
    // handler would enable it.
    if (GetProgramLoader().OnUpdateCmd(ui.id, -1, &ui)) {
        const bool handled = IsHandled(ui.id);
        if (handled) {
            // The handler may still set check or text, but the Enable(false) below overrides
            // whatever it enabled.
            if (const Entry* entry = Find(ui.id); entry != nullptr && entry->onUpdate)
                entry->onUpdate(ui);
        }
        ui.Enable(false);
        return handled;
    }
    if (LadderScreenOf(ui.id)) {
        ui.Enable(true);
        return true;
    }
    const Entry* entry = Find(ui.id);
    if (entry == nullptr) {
        ui.Enable(false);
        return false;
    }
    // The item is enabled before the handler runs, so an update handler that leaves Enable alone
    // keeps the item enabled.
    ui.Enable(true);
    if (entry->onUpdate)
        entry->onUpdate(ui);
    return true;
}
