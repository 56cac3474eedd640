#pragma once
// Menus as data: the program's menu definitions are trees of these items, the
// loader library edits them for the product, and the GUI turns them into
// real menus. Keeping them plain lets the product edits be tested headless.

#include <cstdint>
#include <string>
#include <vector>

/// One menu entry: a command, a separator, or a popup with its own items.
struct CMenuItem {
    enum class Kind { Command, Separator, Popup };

    Kind kind = Kind::Command;
    uint32_t id = 0;     ///< command id (commands only)
    std::string text;    ///< with '&' mnemonics and an optional "\t" accelerator
    std::vector<CMenuItem> items;  ///< popups only

    [[nodiscard]] static CMenuItem Command(uint32_t id, std::string text);
    [[nodiscard]] static CMenuItem Separator();
    [[nodiscard]] static CMenuItem Popup(std::string text, std::vector<CMenuItem> items);

    [[nodiscard]] bool IsCommand() const { return kind == Kind::Command; }
    [[nodiscard]] bool IsSeparator() const { return kind == Kind::Separator; }
    [[nodiscard]] bool IsPopup() const { return kind == Kind::Popup; }
};

/// A whole menu (a menu bar or a context menu): its top-level items.
struct CMenuDef {
    std::vector<CMenuItem> items;
};

/// Removes every command item with this id, at any depth; the number removed.
size_t RemoveMenuCommand(std::vector<CMenuItem>& items, uint32_t id);
/// True when a command item with this id exists at any depth.
[[nodiscard]] bool MenuHasCommand(const std::vector<CMenuItem>& items, uint32_t id);
/// The menu text without '&' mnemonics ("&&" stands for one '&') and without
/// the accelerator part after a tab.
[[nodiscard]] std::string MenuTextWithoutMnemonic(const std::string& text);
