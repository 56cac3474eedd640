/*
 * Builds a nested splitter layout: an outer splitter holds the rows, each row is a splitter that
 * holds the columns, and every leaf pane comes from the registered view factory. Create makes the
 * outer splitter with a single row. SplitRows adds a second row with the first row's column count,
 * and SplitColumns splits each existing row. Counts are read from the outer splitter and the first
 * row only, so both rows have to stay in step.
 */
#include "app/ui/SplitFrame.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/ui/Commands.h"

namespace {

CSplitFrame::ViewFactory& Factory()
{
    // A function-local static shared by all frames, used for every new pane.
    static CSplitFrame::ViewFactory factory;
    return factory;
}

constexpr long kSplitterStyle = wxSP_3D | wxSP_LIVE_UPDATE;

}  // namespace

void CSplitFrame::SetViewFactory(ViewFactory factory) { Factory() = std::move(factory); }

wxWindow* CSplitFrame::NewView(wxWindow* parent)
{
    wxWindow* view = Factory() ? Factory()(parent) : nullptr;
    // With no factory, or one that returns null, the pane is an empty panel, so NewView never
    // returns null.
    return view != nullptr ? view : new wxPanel(parent);
}

wxSplitterWindow* CSplitFrame::NewColumnSplitter(wxWindow* parent)
{
    auto* columns = new wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kSplitterStyle);
    columns->SetMinimumPaneSize(kMinPaneSize);
    columns->Initialize(NewView(columns));
    return columns;
}

bool CSplitFrame::Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title)
{
    if (!CChildFrame::Create(parent, id, title))
        return false;
    m_pRows = new wxSplitterWindow(this, CommandToWindowId(kFirstPaneId), wxDefaultPosition, wxDefaultSize,
                                   kSplitterStyle);
    m_pRows->SetMinimumPaneSize(kMinPaneSize);
    m_pRows->Initialize(NewColumnSplitter(m_pRows));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pRows, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

bool CSplitFrame::SplitRows()
{
    if (m_pRows == nullptr || m_pRows->IsSplit())
        return false;
    // Window1 of the outer splitter is the column splitter made in Create, which is what the
    // static_cast relies on.
    auto* top = static_cast<wxSplitterWindow*>(m_pRows->GetWindow1());
    auto* bottom = NewColumnSplitter(m_pRows);
    // The new row copies the first row's column split so both rows keep the same column count.
    if (top->IsSplit())
        bottom->SplitVertically(bottom->GetWindow1(), NewView(bottom));
    return m_pRows->SplitHorizontally(top, bottom);
}

bool CSplitFrame::SplitColumns()
{
    // Only the first row's split is checked, which holds because SplitRows and this method keep
    // both rows in step.
    if (m_pRows == nullptr || GetColumnCount() == kMaxColumns)
        return false;
    // When the rows are not split, Window2 is null and the cast pointer skips it.
    for (wxWindow* row : {m_pRows->GetWindow1(), m_pRows->GetWindow2()})
        if (auto* columns = static_cast<wxSplitterWindow*>(row))
            columns->SplitVertically(columns->GetWindow1(), NewView(columns));
    return true;
}

int CSplitFrame::GetRowCount() const { return m_pRows != nullptr && m_pRows->IsSplit() ? 2 : 1; }

int CSplitFrame::GetColumnCount() const
{
    if (m_pRows == nullptr)
        return 1;
    const auto* columns = static_cast<const wxSplitterWindow*>(m_pRows->GetWindow1());
    return columns != nullptr && columns->IsSplit() ? 2 : 1;
}

wxWindow* CSplitFrame::GetPane(int row, int column) const
{
    // For example, with one row and two columns, GetPane(0, 1) is the right view of the first row
    // and GetPane(1, 0) is null.
    if (m_pRows == nullptr || row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return nullptr;
    const auto* columns = static_cast<const wxSplitterWindow*>(row == 0 ? m_pRows->GetWindow1() : m_pRows->GetWindow2());
    return column == 0 ? columns->GetWindow1() : columns->GetWindow2();
}
