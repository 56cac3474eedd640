#pragma once
// The menu resources of the editor as data: the first frame menu (128), the
// frame menu while no document is active (355) and the menu of screen
// documents (379), plus the menus other subsystems register for their
// context menus. Texts come from the current program language.

#include <cstdint>
#include <optional>

#include "outside/loader/MenuModel.h"

inline constexpr uint32_t IDR_MAINFRAME = 128;
inline constexpr uint32_t IDR_NO_DOCUMENT_MENU = 355;
inline constexpr uint32_t IDR_SCREEN_MENU = 379;

/// The menu of a resource id in the current program language; nothing when
/// no menu has that id.
[[nodiscard]] std::optional<CMenuDef> LoadMenuResource(uint32_t resourceId);
/// Lets a subsystem add a menu resource of its own (context menus merged by
/// the frame). A later registration of the same id replaces the earlier one.
void RegisterMenuResource(uint32_t resourceId, CMenuDef menu);
