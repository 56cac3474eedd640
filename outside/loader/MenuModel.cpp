/*
 * Builds and edits menu trees. The factories set the kind and only the fields that kind uses; the
 * search and the removal both recurse into popups, and the text helper turns an item label into
 * its plain form.
 */
#include "outside/loader/MenuModel.h"

#include <algorithm>

CMenuItem CMenuItem::Command(uint32_t id, std::string text)
{
    CMenuItem item;
    item.kind = Kind::Command;
    item.id = id;
    item.text = std::move(text);
    return item;
}

CMenuItem CMenuItem::Separator()
{
    CMenuItem item;
    item.kind = Kind::Separator;
    return item;
}

CMenuItem CMenuItem::Popup(std::string text, std::vector<CMenuItem> items)
{
    CMenuItem item;
    item.kind = Kind::Popup;
    item.text = std::move(text);
    item.items = std::move(items);
    return item;
}

// Depth first: popups are pruned before this level, and remove_if keeps the survivors in order.
// Only command items match, so a popup emptied here stays in place until TidyMenuItems drops it.
size_t RemoveMenuCommand(std::vector<CMenuItem>& items, uint32_t id)
{
    size_t removed = 0;
    for (CMenuItem& item : items)
        if (item.IsPopup())
            removed += RemoveMenuCommand(item.items, id);
    const auto end = std::remove_if(items.begin(), items.end(),
                                    [id](const CMenuItem& item) { return item.IsCommand() && item.id == id; });
    removed += static_cast<size_t>(items.end() - end);
    items.erase(end, items.end());
    return removed;
}

bool MenuHasCommand(const std::vector<CMenuItem>& items, uint32_t id)
{
    return std::any_of(items.begin(), items.end(), [id](const CMenuItem& item) {
        return (item.IsCommand() && item.id == id) || (item.IsPopup() && MenuHasCommand(item.items, id));
    });
}

// For example, "Save &As\tCtrl+S" gives "Save As" and "A&&B" gives "A&B"; a lone trailing '&' is
// dropped.
std::string MenuTextWithoutMnemonic(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            break;
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                result += text[++i];
            continue;
        }
        result += text[i];
    }
    return result;
}
