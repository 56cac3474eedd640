#pragma once
// The child frame of screen windows: its client is a splitter that the user
// may split into at most two rows and two columns, every pane a view of the
// same screen document.

#include <functional>

#include <wx/splitter.h>

#include "app/ui/panes/QvChildFrames.h"

class CSplitFrame : public CChildFrame {
public:
    /// Makes one view of the frame's document with the given parent (the
    /// screen editor registers it); without one the panes stay empty panels.
    using ViewFactory = std::function<wxWindow*(wxWindow* parent)>;
    static void SetViewFactory(ViewFactory factory);

    /// The class library's id of the first splitter pane (0xE900).
    static constexpr uint32_t kFirstPaneId = 0xE900;
    static constexpr int kMaxRows = 2;
    static constexpr int kMaxColumns = 2;
    static constexpr int kMinPaneSize = 10;

    CSplitFrame() = default;
    bool Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title);

    /// Splits into two rows (false when already split); each row keeps its columns.
    bool SplitRows();
    /// Splits every row into two columns (false when already split).
    bool SplitColumns();
    [[nodiscard]] int GetRowCount() const;
    [[nodiscard]] int GetColumnCount() const;
    /// The view of a pane, or null outside the panes.
    [[nodiscard]] wxWindow* GetPane(int row, int column) const;
    [[nodiscard]] wxSplitterWindow* GetSplitter() const { return m_pRows; }

private:
    wxSplitterWindow* NewColumnSplitter(wxWindow* parent);
    wxWindow* NewView(wxWindow* parent);

    wxSplitterWindow* m_pRows = nullptr;
};
