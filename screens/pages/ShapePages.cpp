/*
 * The "General" pages for rectangles, circles, lines and polylines, and the runner that opens the
 * common property sheet for a shape. CFilledShapePage builds two colour pickers and a "Filled" box
 * and reaches the shape only through the virtual Fields(), so a subclass such as CRectanglePage
 * supplies the field pointers; each change is written through them and repainted at once.
 * CLinePage keeps a pending colour and style: a line takes them at once, a polyline only in OnOK.
 * RegisterShapePages registers the pages and installs ShapePagesRunSheet, which builds the sheet,
 * hands the pages it finds their object and view, and reports whether the sheet closed with OK.
 */
#include "screens/pages/ShapePages.h"

#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/vlbox.h>

#include "app/sheets/ColourPicker.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/BasicShapes.h"
#include "screens/pages/ObjectKindPages.h"

/// The six line styles, each drawn as a line across its entry.
class CLineStyleList : public wxVListBox {
public:
    // The height fits the six entries of 22 pixels each that OnMeasureItem reports, so the whole
    // list shows without scrolling.
    CLineStyleList(wxWindow* parent, int id) : wxVListBox(parent, id, wxDefaultPosition, wxSize(200, 6 * 22))
    {
        SetItemCount(6);
    }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        plat::Pen pen;
        // Entry n stands for line style n + 1, so entry 0 is style 1; when PenForStyle fails, the
        // entry is left blank.
        if (!CDrawLine::PenForStyle(static_cast<int32_t>(n) + 1, 0, pen))
            return;
        // The dash pattern cycles by n % 3, and the two overrides below finish the set: entries 0
        // to 5 get solid, long dash, dot, solid, long dash and short dash.
        static constexpr wxPenStyle kStyles[] = {wxPENSTYLE_SOLID, wxPENSTYLE_LONG_DASH, wxPENSTYLE_DOT};
        wxPenStyle style = kStyles[n % 3];
        if (n == 4)
            style = wxPENSTYLE_LONG_DASH;
        if (n == 5)
            style = wxPENSTYLE_SHORT_DASH;
        // The selected entry's line is drawn white and the others black, at the width PenForStyle
        // put into the pen.
        dc.SetPen(wxPen(IsSelected(n) ? *wxWHITE : *wxBLACK, pen.width, style));
        const int y = rect.y + rect.height / 2;
        // The line runs through the entry's vertical middle, inset 6 pixels from each side.
        dc.DrawLine(rect.x + 6, y, rect.x + rect.width - 6, y);
    }
    wxCoord OnMeasureItem(size_t) const override { return 22; }
};

namespace {

// Creates a colour button on the page that already shows the shape's current colour.
CColourPicker* ShapePagesPicker(wxWindow* page, int id, uint32_t colour)
{
    auto* picker = new CColourPicker(page, id);
    picker->SetColour(colour);
    return picker;
}

}  // namespace

// ---- rectangle and circle ----------------------------------------------------------------

CFilledShapePage::CFilledShapePage(wxWindow* book, int dialogId, CIds ids)
    : CCircleSheetPage(book, dialogId, "General"), m_ids(ids)
{
}

bool CFilledShapePage::OnInitDialog()
{
    // Fields() is read once here only for the starting values; a missing field shows colour 0 or
    // an unchecked box. The handlers call Fields() again on each change.
    const CFields f = Fields();
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    grid->Add(new wxStaticText(this, wxID_ANY, "Color"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_lineColour = ShapePagesPicker(this, m_ids.lineColour, f.line != nullptr ? *f.line : 0));
    grid->Add(new wxStaticText(this, wxID_ANY, "Fill Color"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fillColour = ShapePagesPicker(this, m_ids.fillColour, f.fill != nullptr ? *f.fill : 0));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    sizer->Add(m_filled = new wxCheckBox(this, m_ids.filled, "Filled"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    m_filled->SetValue(f.filled != nullptr && *f.filled != 0);
    SetSizer(sizer);
    // One handler serves both pickers and sorts them by event id. This page binds only
    // UM_COLOUR_SELENDOK, so only a final choice writes a colour here.
    Bind(UM_COLOUR_SELENDOK, [this](wxCommandEvent& event) {
        if (event.GetId() == m_ids.lineColour)
            OnLineColour(static_cast<uint32_t>(event.GetInt()));
        else if (event.GetId() == m_ids.fillColour)
            OnFillColour(static_cast<uint32_t>(event.GetInt()));
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFilled(); }, m_ids.filled);
    return CCircleSheetPage::OnInitDialog();
}

// Without a shape Fields().object is null, and RepaintScreenObject then does nothing.
void CFilledShapePage::Repaint() { RepaintScreenObject(Fields().object, m_pView); }

void CFilledShapePage::OnLineColour(uint32_t colour)
{
    // With no shape the field is null, and nothing is written or repainted.
    if (plat::Color* line = Fields().line) {
        *line = colour;
        Repaint();
    }
}

void CFilledShapePage::OnFillColour(uint32_t colour)
{
    if (plat::Color* fill = Fields().fill) {
        *fill = colour;
        Repaint();
    }
}

void CFilledShapePage::OnFilled()
{
    // The flag is flipped from the shape's own value, not read from the box. The box is then set
    // to match, e.g. filled 1 becomes 0 and the box is unchecked, so a direct call and a click
    // both leave the two in step.
    int32_t* filled = Fields().filled;
    if (filled == nullptr)
        return;
    *filled = *filled != 0 ? 0 : 1;
    if (m_filled != nullptr)
        m_filled->SetValue(*filled != 0);
    Repaint();
}

CRectanglePage::CRectanglePage(wxWindow* book)
    : CFilledShapePage(book, 0, {kIdLineColor, kIdFillColor, kIdFilled})
{
}

// Without an object every pointer is null, which turns the colour and filled handlers into no-ops.
CFilledShapePage::CFields CRectanglePage::Fields() const
{
    if (m_pObject == nullptr)
        return {};
    return {m_pObject, &m_pObject->m_crLine, &m_pObject->m_crFill, &m_pObject->m_bFilled};
}

// ---- line and polyline ----------------------------------------------------------------------

CLinePage::CLinePage(wxWindow* book) : CCircleSheetPage(book, 0, "General") {}

bool CLinePage::OnInitDialog()
{
    // The pending values come from the line, else from the polyline, else colour 0 and style 1.
    m_crPending = m_pLine != nullptr ? m_pLine->m_crLine : m_pPoly != nullptr ? m_pPoly->m_crLine : 0;
    m_nPendingStyle = m_pLine != nullptr ? m_pLine->m_nLineStyle : m_pPoly != nullptr ? m_pPoly->m_nLineStyle : 1;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxFlexGridSizer(2, 8, 12);
    row->Add(new wxStaticText(this, wxID_ANY, "Color"), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_colour = ShapePagesPicker(this, kIdColor, m_crPending));
    sizer->Add(row, 0, wxALL, 12);
    sizer->Add(m_styles = new CLineStyleList(this, kIdStyles), 0, wxLEFT | wxRIGHT, 12);
    // A stored style outside 1 to 6 leaves the list with no selection.
    if (m_nPendingStyle >= 1 && m_nPendingStyle <= 6)
        m_styles->SetSelection(m_nPendingStyle - 1);
    m_horzVert = new wxCheckBox(this, kIdHorzVert, "Draw Horizontal / Vertical");
    m_horzVert->SetValue(m_pLine != nullptr && m_pLine->m_bHorzVert != 0);
    // Only a line has the horizontal/vertical setting, so the box stays hidden for a polyline.
    m_horzVert->Show(m_pLine != nullptr);
    sizer->Add(m_horzVert, 0, wxALL, 12);
    // Wrapped to the list's width, which the sheet is sized by.
    auto* note = new wxStaticText(this, wxID_ANY, kNote);
    note->Wrap(m_styles->GetSize().GetWidth());
    sizer->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(sizer);
    Bind(UM_COLOUR_SELENDOK, [this](wxCommandEvent& event) { OnColour(static_cast<uint32_t>(event.GetInt())); },
         kIdColor);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { OnStyleSelected(event.GetSelection()); }, kIdStyles);
    return CCircleSheetPage::OnInitDialog();
}

void CLinePage::Repaint() { RepaintScreenObject(m_pLine, m_pView); }

void CLinePage::OnColour(uint32_t colour)
{
    m_crPending = colour;
    if (m_pLine != nullptr) {
        m_pLine->m_crLine = colour;
        Repaint();
    }
}

void CLinePage::OnStyleSelected(int index)
{
    // Anything outside entries 0 to 5, such as -1 when nothing is selected, is ignored.
    if (index < 0 || index > 5)
        return;
    m_nPendingStyle = index + 1;
    // Keeps the list in step when this is called directly rather than from a click.
    if (m_styles != nullptr && m_styles->GetSelection() != index)
        m_styles->SetSelection(index);
    // A polyline keeps the style pending until OnOK; only a line is changed and repainted here.
    if (m_pLine != nullptr) {
        m_pLine->m_nLineStyle = m_nPendingStyle;
        Repaint();
    }
}

void CLinePage::OnOK()
{
    // The line's colour and style were already written as they changed; only the
    // horizontal/vertical box is taken here.
    if (m_pLine != nullptr && m_horzVert != nullptr)
        m_pLine->m_bHorzVert = m_horzVert->GetValue() ? 1 : 0;
    if (m_pPoly != nullptr) {
        m_pPoly->m_crLine = m_crPending;
        m_pPoly->SetLineStyle(m_nPendingStyle);
        RepaintScreenObject(m_pPoly, m_pView);
    }
}

// ---- registration and the runner -----------------------------------------------------------

namespace {

bool ShapePagesRunSheet(const CShapeSheetRequest& request)
{
    // The sheet is parented to the application's top window when an application exists.
    CCircleSheet sheet(request.captionId, wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, 0,
                       request.sheetKind, 0);
    if (auto* page = sheet.FindPage<CRectanglePage>()) {
        page->m_pObject = dynamic_cast<CDrawRect*>(&request.object);
        page->m_pView = request.view;
    }
    if (auto* page = sheet.FindPage<CLinePage>()) {
        // Each dynamic_cast gives null when the object is not of that kind, so the page sees only
        // the shape it can edit.
        page->m_pLine = dynamic_cast<CDrawLine*>(&request.object);
        page->m_pPoly = dynamic_cast<CDrawPoly*>(&request.object);
        page->m_pView = request.view;
    }
    FillObjectKindPages(sheet, request.object, request.view);
    // True only when the sheet closes with IDOK.
    return sheet.RunModal() == plat::IDOK;
}

}  // namespace

void RegisterShapePages()
{
    RegisterCirclePage<CRectanglePage>("CRectanglePage");
    RegisterCirclePage<CCirclePage>("CCirclePage");
    RegisterCirclePage<CLinePage>("CLinePage");
    RegisterObjectKindPages();
    SetShapeSheetRunner(&ShapePagesRunSheet);
}
