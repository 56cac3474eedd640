#pragma once
// The window of the publish page's topic tree: it shows the items of a
// CMqttTopicsTreeCtrl and hands the user's clicks, keys, drags, menus and
// label edits to it. The model owns the items and the selection; the window
// rebuilds its own items from them after every change.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/treectrl.h>

#include "networks/TopicTree.h"

class wxPopupWindow;

class CTopicTreeWindow : public wxTreeCtrl {
public:
    CTopicTreeWindow(wxWindow* parent, int id, CMqttTopicsTreeCtrl& model);
    ~CTopicTreeWindow() override;

    /// Rebuilds the items from the model and shows its selection.
    void Sync();
    /// Shows (or clears) the selected state of the model's selection.
    void SetSelectionHighlight(bool on, bool emptySelection);

    /// A drag of the selection from item, or, without an item, of the owner's tags with their text.
    void BeginDrag(TopicTreeItem* item, const std::string& text = {});
    /// Ends a drag at a point of the window; false when nothing was dropped.
    bool Drop(const wxPoint& point);
    [[nodiscard]] bool IsDragging() const { return m_pDragImage != nullptr; }
    [[nodiscard]] const std::string& DragText() const { return m_dragText; }
    /// The cursor a drag shows over a point: true for the hand, false for no entry.
    [[nodiscard]] bool DropAllowedAt(const wxPoint& point) const;

    /// Label editing of item; text and selection give a refused name back to the user.
    bool StartLabelEdit(TopicTreeItem* item, const std::string* text = nullptr);
    void OnMenuCommand(int id);
    void OnKeyDown(wxKeyEvent& event);

    [[nodiscard]] TopicTreeItem* ItemAt(const wxPoint& point, int* flags = nullptr) const;
    [[nodiscard]] wxTreeItemId IdOf(const TopicTreeItem* item) const;
    [[nodiscard]] TopicTreeItem* ItemOf(const wxTreeItemId& id) const;
    [[nodiscard]] CMqttTopicsTreeCtrl& Model() const { return m_model; }

private:
    void AddItems(const wxTreeItemId& parent, const TopicTreeItem* item);
    [[nodiscard]] bool InputLocked() const;
    void OnLButtonDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnRightClick(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void AutoScroll(const wxPoint& screenPoint);
    void UpdateBand(const wxPoint& point);
    void EndDragImage();
    void SetDropTarget(const TopicTreeItem* item);

    CMqttTopicsTreeCtrl& m_model;
    std::unordered_map<const TopicTreeItem*, wxTreeItemId> m_ids;
    bool m_bSyncing = false;
    TopicTreeItem* m_shiftAnchor = nullptr;
    TopicTreeItem* m_editing = nullptr;
    // A press on an item that may turn into a drag.
    TopicTreeItem* m_pressed = nullptr;
    wxPoint m_pressPoint;
    // The rubber band.
    bool m_bBand = false;
    wxPoint m_bandStart;
    TopicTreeItem* m_bandItem = nullptr;
    // The drag.
    wxPopupWindow* m_pDragImage = nullptr;
    TopicTreeItem* m_dragged = nullptr;
    std::string m_dragText;
    wxTreeItemId m_dropHighlight;
};
