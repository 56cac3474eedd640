#pragma once
// Command routing of the editor, free of any window: the loader library is
// asked first whether the product has a command; then the dynamic
// ladder-screen commands; then the handlers registered by the frame, the
// application and the other subsystems. A command that nobody handles is
// shown disabled, as the class library's menus do.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The state an update query asks for; the frame applies it to the menu
/// item or toolbar button.
struct CCmdUI {
    uint32_t id = 0;
    bool enabled = true;
    std::optional<bool> checked;
    std::optional<std::string> text;

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on) { checked = on; }
    void SetText(std::string newText) { text = std::move(newText); }
};

class CCommandRouter {
public:
    using CommandHandler = std::function<void(uint32_t id)>;
    using UpdateHandler = std::function<void(CCmdUI& ui)>;

    /// Registers the handler of a command (a later one replaces it). Without
    /// an update handler the item is enabled whenever it is handled.
    void Register(uint32_t id, CommandHandler onCommand, UpdateHandler onUpdate = {});
    /// The same handlers for every id of a range.
    void RegisterRange(uint32_t first, uint32_t last, CommandHandler onCommand, UpdateHandler onUpdate = {});
    void Unregister(uint32_t id);

    /// The subroutines' ladder screen numbers (command 4124 + n) and the
    /// opening of one; the ladder editor registers them.
    void SetLadderScreens(std::function<std::vector<int32_t>()> screens, std::function<void(int32_t)> open);

    /// Runs a command; false when nobody handles it.
    bool OnCommand(uint32_t id);
    /// Fills the update state of a command; false when nobody handles it
    /// (the item is then disabled).
    bool OnUpdate(CCmdUI& ui);
    [[nodiscard]] bool IsHandled(uint32_t id) const;

private:
    struct Entry {
        CommandHandler onCommand;
        UpdateHandler onUpdate;
    };
    [[nodiscard]] const Entry* Find(uint32_t id) const;
    [[nodiscard]] std::optional<int32_t> LadderScreenOf(uint32_t id) const;

    std::map<uint32_t, Entry> m_entries;
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, Entry>> m_ranges;
    std::function<std::vector<int32_t>()> m_ladderScreens;
    std::function<void(int32_t)> m_openLadderScreen;
};
