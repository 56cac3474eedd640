/*
 * Shows a live PID loop monitor: a dialog with a loop chooser, two alternative side views (plain
 * monitor and autotune) and a scrolling trend graph. Run polls the loop's tag table through
 * m_comm, builds a CLadPIDSample and hands it to ProcessValues on the user-interface thread, which
 * updates both views and feeds the graph store. User edits travel the other way: a view packs
 * values into 5-byte write records through AddWrite or AddWriteFromEdit, and ApplyWrites stops
 * polling, writes them, then restarts polling if monitoring is on. The views and the graph all
 * point at the one settings object from PidGraphSettings(), so limits, tick count and curve
 * choices set in either view change what the graph draws.
 */
#include "online/ui/PidMonitorDlg.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "platform/base/File.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectLifecycle.h"
#include "comm/CommEnvironment.h"
#include "comm/ui/CommJobThread.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/DataTypes.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Curve colours shared by the graph lines and by the text of the matching check boxes and value
// edits, so a curve and its controls read alike.
constexpr plat::Color kPidColorSP = plat::RGB(255, 0, 0);
constexpr plat::Color kPidColorPV = plat::RGB(0, 0, 255);
constexpr plat::Color kPidColorCV = plat::RGB(0, 64, 0);

// Splits the platform colour into its red, green and blue parts so wx controls can use the same
// shades as the canvas.
wxColour PidWx(plat::Color color) { return wxColour(plat::GetRValue(color), plat::GetGValue(color), plat::GetBValue(color)); }

// Rounds to a whole number with no decimals, e.g. 12.6 becomes "13"; used for axis limits,
// tooltips and every current-value field.
std::string PidWhole(double value) { return FormatString("%.0f", value); }

}  // namespace

// ---- the graph -------------------------------------------------------------------------

CLadPIDMonitorGraphDlg::CLadPIDMonitorGraphDlg(wxWindow* parent, const wxSize& size, CLadPIDGraphSettings* settings)
    : CanvasPanel(parent, kTemplateId, wxDefaultPosition, size), m_pSettings(settings)
{
    // The white background matches the fill OnDraw paints over the whole client area.
    SetBackgroundColour(*wxWHITE);
    // The horizontal scrollbar is a child of the canvas and is laid along its bottom edge by the
    // size handler below.
    m_pScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    // On each resize the scrollbar is pinned to the full width at the bottom, using its best
    // height, and the plot is repainted for the new size.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize client = GetClientSize();
        const int height = m_pScroll->GetBestSize().GetHeight();
        m_pScroll->SetSize(0, client.GetHeight() - height, client.GetWidth(), height);
        Refresh();
        event.Skip();
    });
    // Both the final release and live dragging move the view, so the graph follows the thumb while
    // it is dragged.
    m_pScroll->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& event) { ScrollTo(event.GetPosition()); });
    m_pScroll->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& event) { ScrollTo(event.GetPosition()); });
    Bind(wxEVT_MOTION, &CLadPIDMonitorGraphDlg::OnMouseMove, this);
    // Sets the initial range from an empty store, so the bar starts with a range of 1.
    UpdateScrollBar();
}

// The store decides whether the sample changes what is shown; while frozen it may keep the sample
// without a visible change, and only a reported change costs a scrollbar update and a repaint.
void CLadPIDMonitorGraphDlg::AddSample(std::optional<CLadPIDSample> sample, bool frozen)
{
    if (m_store.AddSample(std::move(sample), frozen)) {
        UpdateScrollBar();
        Refresh();
    }
}

// Drops every sample, any position the user picked, the first-shown index and the tooltip boxes,
// so the next drawing starts from an empty graph.
void CLadPIDMonitorGraphDlg::Clear()
{
    m_store.Clear();
    m_userPosition.reset();
    m_nFirstShown = 0;
    m_tips.clear();
    UpdateScrollBar();
    Refresh();
}

void CLadPIDMonitorGraphDlg::UpdateScrollBar()
{
    // Example: LastNumber 100 and 10 ticks give page 11 and a total of 100 - 1 + 11 = 110, so the
    // thumb of 11 can reach position 99; an empty store still yields a range of at least 1.
    const int range = static_cast<int>(std::max<uint32_t>(m_store.LastNumber(), 1));
    // One page spans ticks + 1 samples because a graph of N ticks has N + 1 sample positions, one
    // at each end.
    const int page = m_pSettings->ticks + 1;
    const size_t first = PidGraphFirstShown(m_store.Samples().size(), m_pSettings->ticks, m_userPosition);
    m_pScroll->SetScrollbar(static_cast<int>(first), page, range - 1 + page, page);
}

void CLadPIDMonitorGraphDlg::ScrollTo(int position)
{
    // A negative position is clamped to 0 before the unsigned cast; OnDraw consumes and clears
    // this value.
    m_userPosition = static_cast<size_t>(std::max(position, 0));
    Refresh();
}

// Returns the rounded value of the first point whose 12-pixel box contains the mouse, or an empty
// string when none does; boxes come from the last OnDraw.
std::string CLadPIDMonitorGraphDlg::TipAt(int x, int y) const
{
    for (const TipPoint& tip : m_tips)
        if (x >= tip.left && x < tip.right && y >= tip.top && y < tip.bottom)
            return PidWhole(tip.value);
    return {};
}

void CLadPIDMonitorGraphDlg::OnMouseMove(wxMouseEvent& event)
{
    // An empty result removes the tooltip, so it disappears as soon as the mouse leaves every
    // point.
    const std::string tip = TipAt(event.GetX(), event.GetY());
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(plat::ui::ToWx(tip));
    // Skipped so other motion handling still runs.
    event.Skip();
}

void CLadPIDMonitorGraphDlg::OnDraw(plat::Canvas& canvas)
{
    // Tooltip boxes are rebuilt on every paint so they match the points actually drawn at the
    // current size and scroll position.
    m_tips.clear();
    const CLadPIDGraphSettings& settings = *m_pSettings;
    const wxSize client = GetClientSize();
    const int width = client.GetWidth();
    // The plot height excludes the scrollbar but adds 6 pixels back, letting the time-label area
    // run slightly under the scrollbar's top edge.
    const int height = client.GetHeight() - m_pScroll->GetSize().GetHeight() + 6;
    canvas.FillSolidRect(plat::Rect(0, 0, width, client.GetHeight()), plat::RGB(255, 255, 255));
    canvas.FrameRect(plat::Rect(0, 0, width, client.GetHeight()),
                     plat::Brush::SolidColor(plat::RGB(160, 160, 160)));
    const int left = kMarginLeft;
    const int right = width - kMarginRight;
    const int top = kMarginTop;
    const int bottom = height - kMarginBottom;
    // When the margins leave no room, only the background and frame are drawn and no tooltip boxes
    // are recorded.
    if (right <= left || bottom <= top)
        return;

    plat::Font font;
    font.face = "MS SansSerif";
    font.height = -10;
    canvas.SetBkMode(plat::BkMode::Transparent);
    canvas.SetTextColor(plat::RGB(0, 0, 0));
    // The vertical captions use a copy of the label font that differs only in escapement.
    plat::Font upwards = font;
    upwards.escapement = 900;
    canvas.SelectFont(upwards);
    canvas.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    canvas.TextOut(2, (top + bottom) / 2, "Set Point (SP)&Process Variable (PV)");
    canvas.TextOut(width - 14, (top + bottom) / 2, "Control Variable (CV)");
    canvas.SelectFont(font);
    canvas.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    // The left axis shows the SP limits, which PV also uses; the right axis shows the CV limits.
    canvas.TextOut(left - 2, top, PidWhole(settings.maxSP));
    canvas.SetTextAlign(plat::TA_RIGHT | plat::TA_BOTTOM);
    canvas.TextOut(left - 2, bottom, PidWhole(settings.minSP));
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    canvas.TextOut(right + 2, top, PidWhole(settings.maxCV));
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    canvas.TextOut(right + 2, bottom, PidWhole(settings.minCV));
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // The legend at the bottom left names the three lines of each time label below the axis.
    plat::Rect legend(2, bottom + 4, left, height);
    canvas.DrawText("Min\nSec\nmSec", legend, plat::DT_LEFT | plat::DT_NOPREFIX);

    // Dotted grey frame on the left, bottom and right of the plot area; the top is left open.
    canvas.SelectPen({plat::PenStyle::Dot, 0, plat::RGB(175, 175, 175)});
    canvas.MoveTo(left, top);
    canvas.LineTo(left, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, top);
    canvas.SelectPen({plat::PenStyle::Solid, 0, plat::RGB(0, 0, 0)});
    // Five short ticks on each axis mark 0, 25, 50, 75 and 100 % of the height.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = bottom - (bottom - top) * quarter / 4;
        canvas.MoveTo(left - 3, y);
        canvas.LineTo(left, y);
        canvas.MoveTo(right, y);
        canvas.LineTo(right + 3, y);
    }
    // Clamped to at least 1 so the step division never divides by zero even if settings hold 0
    // ticks.
    const int ticks = std::max(settings.ticks, 1);
    const double step = static_cast<double>(right - left) / ticks;
    if (settings.showGrid) {
        canvas.SelectPen({plat::PenStyle::Dot, 0, plat::RGB(175, 175, 175)});
        for (int i = 0; i <= ticks; ++i) {
            // Each x is computed from its index and rounded, rather than accumulated, so rounding
            // error does not drift across the width.
            const int x = left + static_cast<int>(std::lround(i * step));
            canvas.MoveTo(x, top);
            canvas.LineTo(x, bottom);
        }
        // Seven horizontal grid lines divide the height into eighths, finer than the quarter ticks
        // on the axes.
        for (int i = 1; i < 8; ++i) {
            const int y = top + (bottom - top) * i / 8;
            canvas.MoveTo(left, y);
            canvas.LineTo(right, y);
        }
    }

    const std::vector<CLadPIDSample>& samples = m_store.Samples();
    // The first shown index is recomputed on every paint from the sample count, the tick count and
    // any position the user scrolled to.
    m_nFirstShown = PidGraphFirstShown(samples.size(), settings.ticks, m_userPosition);
    m_userPosition.reset();  // a position the user chose holds for one drawing
    // Example: 30 samples, first shown 25, 10 ticks gives min(30 - 25, 11) = 5 points; a first
    // index past the end gives 0.
    const size_t shown = std::min(samples.size() - std::min(m_nFirstShown, samples.size()), size_t(ticks) + 1);
    struct Curve {
        bool plot;
        size_t value;
        plat::Color color;
        double minimum, maximum;
    };
    // PV is scaled against the SP limits because both share the left axis; SP is listed last so
    // its line is painted over the others.
    const Curve curves[] = {{settings.plotPV, PID_VALUE_PV, kPidColorPV, settings.minSP, settings.maxSP},
                            {settings.plotCV, PID_VALUE_CV, kPidColorCV, settings.minCV, settings.maxCV},
                            {settings.plotSP, PID_VALUE_SP, kPidColorSP, settings.minSP, settings.maxSP}};
    for (const Curve& curve : curves) {
        if (!curve.plot)
            continue;
        canvas.SelectPen({plat::PenStyle::Solid, 1, curve.color});
        for (size_t i = 0; i < shown; ++i) {
            const CLadPIDSample& sample = samples[m_nFirstShown + i];
            // A sample without this value leaves a gap: neither a point nor a segment is drawn for
            // it.
            if (!sample.Has(curve.value))
                continue;
            const double value = sample.values[curve.value];
            const int x = left + static_cast<int>(std::lround(static_cast<double>(i) * step));
            const int y = PidGraphY(value, curve.minimum, curve.maximum, top, bottom);
            // A segment joins two points only when the previous sample also holds the value, so a
            // missing reading breaks the line rather than bridging it.
            if (i > 0 && samples[m_nFirstShown + i - 1].Has(curve.value)) {
                const double previous = samples[m_nFirstShown + i - 1].values[curve.value];
                canvas.MoveTo(left + static_cast<int>(std::lround(static_cast<double>(i - 1) * step)),
                              PidGraphY(previous, curve.minimum, curve.maximum, top, bottom));
                canvas.LineTo(x, y);
            }
            // Only values inside the curve's limits get a dot and a tooltip box; the box is 12 by
            // 12 pixels around the point.
            if (value >= curve.minimum && value <= curve.maximum) {
                canvas.FillSolidRect(plat::Rect(x - 1, y - 1, x + 1, y + 1), curve.color);
                m_tips.push_back({x - 6, y - 6, x + 6, y + 6, value});
            }
        }
    }

    // Time labels where they do not run into the one before.
    canvas.SelectFont(font);
    canvas.SelectPen({plat::PenStyle::Solid, 0, plat::RGB(0, 0, 0)});
    plat::Rect measure(0, 0, 200, 200);
    // Measures a three-line label of four wide digits once per paint to get a fixed label width
    // for the overlap test.
    canvas.DrawText("8888\n8888\n8888", measure, plat::DT_CALCRECT | plat::DT_NOPREFIX);
    const int labelWidth = measure.right - measure.left;
    // Starts at the smallest int so the first shown sample is always labelled.
    int lastRight = std::numeric_limits<int>::min();
    int lastMinute = -1;
    int lastSecond = -1;
    for (size_t i = 0; i < shown; ++i) {
        const CLadPIDSample& sample = samples[m_nFirstShown + i];
        const int x = left + static_cast<int>(std::lround(static_cast<double>(i) * step));
        // Example: label width 30 and step 20; the label at left ends at left + 15, the next at
        // left + 20 would start at left + 5 and is skipped, the one at left + 40 starts at left +
        // 25 and is drawn.
        if (x - labelWidth / 2 <= lastRight)
            continue;
        std::string label;
        // The minute line is filled only when the minute differs from the last drawn label, and
        // the second line when either differs, so repeated parts stay blank; the newline keeps
        // line positions fixed.
        if (sample.time.minute != lastMinute)
            label += FormatString("%02u", sample.time.minute);
        label += "\n";
        if (sample.time.minute != lastMinute || sample.time.second != lastSecond)
            label += FormatString("%02u", sample.time.second);
        // Milliseconds are shown only for sampling intervals under one second, where several
        // samples can share a second.
        if (settings.interval < 1000)
            label += "\n" + FormatString("%02u", sample.time.milliseconds);
        lastMinute = sample.time.minute;
        lastSecond = sample.time.second;
        plat::Rect box(x - labelWidth / 2, bottom + 4, x + labelWidth / 2, height);
        canvas.DrawText(label, box, plat::DT_CENTER | plat::DT_NOPREFIX);
        canvas.MoveTo(x, bottom);
        canvas.LineTo(x, bottom + 3);
        // Only drawn labels advance the overlap boundary and the minute/second memory.
        lastRight = x + labelWidth / 2;
    }
}

// ---- the monitor view ------------------------------------------------------------------

namespace {

/// The graph parameters of a view checked and stored (with the setpoint
/// fields and the SP curve only where the view has them). Both views share
/// the control ids.
bool PidValidateGraphSettings(plat::ui::IdPage& view, CLadPIDGraphSettings& settings, bool withSP)
{
    // An edit that does not parse reads as 0, so an empty interval fails the 100 ms check and
    // empty ticks fail the 1 to 150 check.
    const auto number = [&view](int id) {
        bool ok = false;
        const int value = view.GetDlgItemInt(id, &ok, true);
        return ok ? value : 0;
    };
    const int interval = number(CLadPIDMonitorChildDlg::kIdInterval);
    // On a rejected field the user is told, focus moves to that edit, and nothing in settings has
    // been changed yet.
    if (interval < 100) {
        theApp().AppMessageBox("Interval should be equal to or greater than 100 mSec", plat::MB_OK);
        if (wxWindow* edit = view.FindWindow(CLadPIDMonitorChildDlg::kIdInterval))
            edit->SetFocus();
        return false;
    }
    const int ticks = number(CLadPIDMonitorChildDlg::kIdTicks);
    if (ticks < 1 || ticks > 150) {
        theApp().AppMessageBox(" No of Ticks value should be between 1 and 150", plat::MB_ICONERROR);
        if (wxWindow* edit = view.FindWindow(CLadPIDMonitorChildDlg::kIdTicks))
            edit->SetFocus();
        return false;
    }
    const auto checked = [&view](int id) { return view.IsDlgButtonChecked(id) == plat::ui::BST_CHECKED; };
    // Settings are written only after both interval and ticks pass, so a rejected entry leaves the
    // previous graph settings intact; the autotune view passes false and keeps the SP limits it
    // never shows.
    if (withSP) {
        settings.plotSP = checked(CLadPIDMonitorChildDlg::kIdPlotSP);
        settings.minSP = number(CLadPIDMonitorChildDlg::kIdMinSP);
        settings.maxSP = number(CLadPIDMonitorChildDlg::kIdMaxSP);
    }
    settings.plotPV = checked(CLadPIDMonitorChildDlg::kIdPlotPV);
    settings.plotCV = checked(CLadPIDMonitorChildDlg::kIdPlotCV);
    settings.showGrid = checked(CLadPIDMonitorChildDlg::kIdGrid);
    settings.minCV = number(CLadPIDMonitorChildDlg::kIdMinCV);
    settings.maxCV = number(CLadPIDMonitorChildDlg::kIdMaxCV);
    settings.interval = interval;
    settings.ticks = ticks;
    return true;
}

// Fills every shared control from settings, including the SP ones; the autotune view keeps hidden
// SP edits so these ids still resolve there.
void PidShowGraphSettings(plat::ui::IdPage& view, const CLadPIDGraphSettings& s)
{
    const auto check = [&view](int id, bool on) {
        view.CheckDlgButton(id, on ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    };
    check(CLadPIDMonitorChildDlg::kIdPlotSP, s.plotSP);
    check(CLadPIDMonitorChildDlg::kIdPlotPV, s.plotPV);
    check(CLadPIDMonitorChildDlg::kIdPlotCV, s.plotCV);
    check(CLadPIDMonitorChildDlg::kIdGrid, s.showGrid);
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdMinSP, PidWhole(s.minSP));
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdMaxSP, PidWhole(s.maxSP));
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdMinCV, PidWhole(s.minCV));
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdMaxCV, PidWhole(s.maxCV));
    view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdInterval, s.interval);
    view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdTicks, s.ticks);
}

// The plot check boxes are left out, so curves can still be switched on and off while monitoring
// runs.
void PidLockGraphSettings(plat::ui::IdPage& view, bool lock)
{
    for (const int id : {CLadPIDMonitorChildDlg::kIdMinSP, CLadPIDMonitorChildDlg::kIdMaxSP,
                         CLadPIDMonitorChildDlg::kIdMinCV, CLadPIDMonitorChildDlg::kIdMaxCV,
                         CLadPIDMonitorChildDlg::kIdInterval, CLadPIDMonitorChildDlg::kIdTicks,
                         CLadPIDMonitorChildDlg::kIdGrid})
        view.EnableDlgItem(id, !lock);
}

// Edits are 70 pixels wide; read-only ones show current values and writable ones take new values.
wxTextCtrl* PidEdit(wxWindow* parent, int id, bool readOnly, plat::Color color = plat::RGB(0, 0, 0))
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(70, -1), readOnly ? wxTE_READONLY : 0);
    edit->SetForegroundColour(PidWx(color));
    return edit;
}

/// The "Graph Parameters" group of a view (the setpoint limits only where the view shows them).
wxSizer* PidGraphParameterBox(plat::ui::IdPage& view, CLadPIDMonitorDlg& monitor, CLadPIDGraphSettings& settings,
                              bool withSP)
{
    // Holds the limit, interval and tick edits in a two-pair-per-row grid, plus the grid-lines
    // check box.
    auto* graph = new wxStaticBoxSizer(wxVERTICAL, &view, "Graph Parameters");
    auto* graphGrid = new wxFlexGridSizer(4, 4, 6);
    std::vector<std::pair<const char*, int>> fields = {{"Minimum CV", CLadPIDMonitorChildDlg::kIdMinCV},
                                                       {"Maximum CV", CLadPIDMonitorChildDlg::kIdMaxCV},
                                                       {"Interval(mSec)", CLadPIDMonitorChildDlg::kIdInterval},
                                                       {"No of Ticks", CLadPIDMonitorChildDlg::kIdTicks}};
    // With setpoints the SP pair goes first, giving three rows of two label/edit pairs instead of
    // two.
    if (withSP)
        fields.insert(fields.begin(), {{"Minimum SP", CLadPIDMonitorChildDlg::kIdMinSP},
                                       {"Maximum SP", CLadPIDMonitorChildDlg::kIdMaxSP}});
    for (const auto& [label, id] : fields) {
        graphGrid->Add(new wxStaticText(graph->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        graphGrid->Add(PidEdit(graph->GetStaticBox(), id, false));
    }
    graph->Add(graphGrid, 0, wxALL, 4);
    auto* grid = new wxCheckBox(graph->GetStaticBox(), CLadPIDMonitorChildDlg::kIdGrid, "Show GridLines");
    // The lambda holds the view, monitor and settings by reference, so all three must outlive the
    // check box; toggling repaints the graph at once without a validation pass.
    grid->Bind(wxEVT_CHECKBOX, [&view, &monitor, &settings](wxCommandEvent&) {
        settings.showGrid = view.IsDlgButtonChecked(CLadPIDMonitorChildDlg::kIdGrid) == plat::ui::BST_CHECKED;
        if (monitor.Graph() != nullptr)
            monitor.Graph()->Refresh();
    });
    graph->Add(grid, 0, wxALL, 4);
    return graph;
}

}  // namespace

CLadPIDMonitorChildDlg::CLadPIDMonitorChildDlg(wxWindow* parent, CLadPIDMonitorDlg& monitor,
                                               CLadPIDGraphSettings* settings)
    : m_monitor(monitor), m_pSettings(settings)
{
    // Controls are created after Create so they have this page as a valid parent.
    Create(parent, kTemplateId);
    auto* plot = new wxStaticBoxSizer(wxVERTICAL, this, "Plot");
    // Three columns: the curve check box, the read-only current value and the writable new value.
    auto* plotGrid = new wxFlexGridSizer(3, 4, 6);
    plotGrid->Add(new wxStaticText(plot->GetStaticBox(), wxID_ANY, ""));
    plotGrid->Add(new wxStaticText(plot->GetStaticBox(), wxID_ANY, "Current"));
    plotGrid->Add(new wxStaticText(plot->GetStaticBox(), wxID_ANY, "New"));
    const struct {
        int check, current, edit;
        const char* label;
        plat::Color color;
    } curves[] = {{kIdPlotSP, kIdCurrentSP, kIdNewSP, "SetPoint", kPidColorSP},
                  {kIdPlotPV, kIdCurrentPV, kIdNewPV, "Process Variable (PV)", kPidColorPV},
                  {kIdPlotCV, kIdCurrentCV, kIdNewCV, "Control Variable (CV)", kPidColorCV}};
    for (const auto& curve : curves) {
        auto* check = new wxCheckBox(plot->GetStaticBox(), curve.check, curve.label);
        check->SetForegroundColour(PidWx(curve.color));
        // Every box re-reads all three check states, so whichever box changed, settings match the
        // page exactly before the graph repaints.
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_pSettings->plotSP = IsDlgButtonChecked(kIdPlotSP) == plat::ui::BST_CHECKED;
            m_pSettings->plotPV = IsDlgButtonChecked(kIdPlotPV) == plat::ui::BST_CHECKED;
            m_pSettings->plotCV = IsDlgButtonChecked(kIdPlotCV) == plat::ui::BST_CHECKED;
            if (m_monitor.Graph() != nullptr)
                m_monitor.Graph()->Refresh();
        });
        plotGrid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        plotGrid->Add(PidEdit(plot->GetStaticBox(), curve.current, true, curve.color));
        plotGrid->Add(PidEdit(plot->GetStaticBox(), curve.edit, false, curve.color));
    }
    plot->Add(plotGrid, 0, wxALL, 4);

    // Built with setpoint fields, since this view shows and edits SP.
    wxSizer* graph = PidGraphParameterBox(*this, m_monitor, *m_pSettings, true);

    auto* pid = new wxStaticBoxSizer(wxVERTICAL, this, "PID Parameters");
    auto* pidGrid = new wxFlexGridSizer(3, 4, 6);
    for (const auto& [label, current, edit] :
         {std::tuple{"Sample Rate", kIdCurrentSampleRate, kIdNewSampleRate},
          std::tuple{"Proportional Gain", kIdCurrentGain, kIdNewGain},
          std::tuple{"Integral", kIdCurrentIntegral, kIdNewIntegral},
          std::tuple{"Derivative", kIdCurrentDerivative, kIdNewDerivative}}) {
        pidGrid->Add(new wxStaticText(pid->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        pidGrid->Add(PidEdit(pid->GetStaticBox(), current, true));
        pidGrid->Add(PidEdit(pid->GetStaticBox(), edit, false));
    }
    pid->Add(pidGrid, 0, wxALL, 4);

    auto* mode = new wxStaticBoxSizer(wxHORIZONTAL, this, "Mode");
    auto* autoMode = new wxRadioButton(mode->GetStaticBox(), kIdAuto, "Auto", wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    auto* manual = new wxRadioButton(mode->GetStaticBox(), kIdManual, "Manual");
    autoMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeClicked(true); });
    manual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeClicked(false); });
    mode->Add(autoMode, 0, wxALL, 4);
    mode->Add(manual, 0, wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(plot, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(graph, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(pid, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(mode, 0, wxEXPAND);
    SetSizer(column);
    // PV is measured, not written, so its new-value edit is hidden.
    ShowDlgItem(kIdNewPV, false);
    // Called last so the edits created above exist when settings are copied into them.
    ShowGraphSettings();
}

void CLadPIDMonitorChildDlg::ShowGraphSettings() { PidShowGraphSettings(*this, *m_pSettings); }

bool CLadPIDMonitorChildDlg::ValidateGraphSettings() { return PidValidateGraphSettings(*this, *m_pSettings, true); }

void CLadPIDMonitorChildDlg::LockGraphSettings(bool lock) { PidLockGraphSettings(*this, lock); }

bool CLadPIDMonitorChildDlg::IsAutoMode() const { return IsDlgButtonChecked(kIdAuto) == plat::ui::BST_CHECKED; }

void CLadPIDMonitorChildDlg::SetMode(bool autoMode)
{
    // The new CV edit is writable only in Manual mode, matching the check ApplyNewValues makes
    // before writing CV.
    CheckRadioButton(kIdAuto, kIdManual, autoMode ? kIdAuto : kIdManual);
    if (auto* edit = FindCtrl<wxTextCtrl>(kIdNewCV))
        edit->SetEditable(!autoMode);
}

void CLadPIDMonitorChildDlg::EmptyCurrentValues()
{
    // Clears the read-only current-value fields; the new-value edits keep whatever the user typed.
    for (const int id : {kIdCurrentSP, kIdCurrentPV, kIdCurrentCV, kIdCurrentSampleRate, kIdCurrentGain,
                         kIdCurrentIntegral, kIdCurrentDerivative})
        SetDlgItemText(id, "");
}

void CLadPIDMonitorChildDlg::ShowSample(const CLadPIDSample& sample)
{
    const std::pair<size_t, int> fields[] = {
        {PID_VALUE_PV, kIdCurrentPV},       {PID_VALUE_CV, kIdCurrentCV},
        {PID_VALUE_SAMPLE_RATE, kIdCurrentSampleRate}, {PID_VALUE_SP, kIdCurrentSP},
        {PID_VALUE_GAIN, kIdCurrentGain},   {PID_VALUE_INTEGRAL, kIdCurrentIntegral},
        {PID_VALUE_DERIVATIVE, kIdCurrentDerivative}};
    // Only values present in the sample are updated; the others keep their last shown text.
    for (const auto& [value, id] : fields)
        if (sample.Has(value))
            SetDlgItemText(id, PidWhole(sample.values[value]));
    // A non-zero loop mode value means Auto.
    if (sample.Has(PID_VALUE_LOOP_MODE))
        SetMode(sample.values[PID_VALUE_LOOP_MODE] != 0);
}

// The click is written to the loop straight away; the CV edit is set for the new mode only once
// the write succeeds.
void CLadPIDMonitorChildDlg::OnModeClicked(bool autoMode)
{
    std::vector<uint8_t> records;
    m_monitor.AddWrite(PID_VALUE_LOOP_MODE, autoMode ? 1 : 0, records);
    if (m_monitor.ApplyWrites(records))
        SetMode(autoMode);
}

bool CLadPIDMonitorChildDlg::ApplyNewValues()
{
    std::vector<uint8_t> records;
    bool ok = true;
    // Text in the new CV edit while in Auto sets ok to false, so the loop below stops before
    // queuing any record and nothing is written.
    if (!GetDlgItemText(kIdNewCV).empty() && IsAutoMode()) {
        theApp().AppMessageBox("CV can only be changed in the Manual mode", plat::MB_ICONWARNING);
        ok = false;
    }
    const std::pair<size_t, int> edits[] = {{PID_VALUE_CV, kIdNewCV},          {PID_VALUE_SAMPLE_RATE, kIdNewSampleRate},
                                            {PID_VALUE_SP, kIdNewSP},          {PID_VALUE_GAIN, kIdNewGain},
                                            {PID_VALUE_INTEGRAL, kIdNewIntegral}, {PID_VALUE_DERIVATIVE, kIdNewDerivative}};
    for (const auto& [entry, id] : edits) {
        if (!ok)
            break;
        if (entry == PID_VALUE_CV && IsAutoMode())
            continue;
        // AddWriteFromEdit skips blank edits and returns false on the first invalid text, which
        // ends the loop with no write.
        ok = m_monitor.AddWriteFromEdit(entry, records, id, *this);
    }
    // The new-value edits are cleared only after every record was written; in Auto the CV edit is
    // left untouched as it was not sent.
    if (ok && m_monitor.ApplyWrites(records))
        for (const auto& [entry, id] : edits)
            if (entry != PID_VALUE_CV || !IsAutoMode())
                SetDlgItemText(id, "");
    // The graph is repainted whether or not the write happened.
    if (m_monitor.Graph() != nullptr)
        m_monitor.Graph()->Refresh();
    return ok;
}

// ---- the autotune view -----------------------------------------------------------------

CLadPIDAutoTuneMonitorChildDlg::CLadPIDAutoTuneMonitorChildDlg(wxWindow* parent, CLadPIDMonitorDlg& monitor,
                                                               CLadPIDGraphSettings* settings)
    : m_monitor(monitor), m_pSettings(settings)
{
    Create(parent, kTemplateId);
    auto* plot = new wxStaticBoxSizer(wxVERTICAL, this, "Plot");
    // Two columns here: the check box and the read-only current value, since the autotune view
    // takes no new PV or CV.
    auto* plotGrid = new wxFlexGridSizer(2, 4, 6);
    for (const auto& [check, current, label, color] :
         {std::tuple{kIdPlotCV, kIdCurrentCV, "Control Variable (CV)", kPidColorCV},
          std::tuple{kIdPlotPV, kIdCurrentPV, "Process Variable (PV)", kPidColorPV}}) {
        auto* box = new wxCheckBox(plot->GetStaticBox(), check, label);
        box->SetForegroundColour(PidWx(color));
        // Updates only PV and CV from their boxes; plotSP stays as the monitor view last set it.
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_pSettings->plotPV = IsDlgButtonChecked(kIdPlotPV) == plat::ui::BST_CHECKED;
            m_pSettings->plotCV = IsDlgButtonChecked(kIdPlotCV) == plat::ui::BST_CHECKED;
            if (m_monitor.Graph() != nullptr)
                m_monitor.Graph()->Refresh();
        });
        plotGrid->Add(box, 0, wxALIGN_CENTER_VERTICAL);
        plotGrid->Add(PidEdit(plot->GetStaticBox(), current, true, color));
    }
    plot->Add(plotGrid, 0, wxALL, 4);
    // The setpoint fields the graph settings share stay hidden here.
    for (const int id : {kIdMinSP, kIdMaxSP, kIdCurrentSP}) {
        // These edits exist only so the shared settings helpers and ShowSample find kIdMinSP,
        // kIdMaxSP and kIdCurrentSP on this page.
        wxTextCtrl* hidden = PidEdit(plot->GetStaticBox(), id, true, id == kIdCurrentSP ? kPidColorSP : 0);
        hidden->Hide();
    }

    // Built without setpoint fields, so validation here leaves the SP limits as they are.
    wxSizer* graph = PidGraphParameterBox(*this, m_monitor, *m_pSettings, false);

    auto* mode = new wxStaticBoxSizer(wxVERTICAL, this, "Mode");
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(new wxRadioButton(mode->GetStaticBox(), kIdAuto, "Auto", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                 0, wxALL, 4);
    modeRow->Add(new wxRadioButton(mode->GetStaticBox(), kIdManual, "Manual"), 0, wxALL, 4);
    mode->Add(modeRow);
    mode->Add(new wxStaticText(mode->GetStaticBox(), wxID_ANY, "Tuning can only be run in Manual Mode"), 0, wxALL, 4);
    auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, "Tuning Type");
    type->Add(new wxRadioButton(type->GetStaticBox(), kIdPid, "PID", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALL, 4);
    type->Add(new wxRadioButton(type->GetStaticBox(), kIdPi, "PI"), 0, wxALL, 4);
    // Each radio click writes its bit to the loop immediately; PID is written as 0 and PI as 1,
    // and a failed write is not reported back to the radio.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { WriteBit(PID_VALUE_LOOP_MODE, true); }, kIdAuto);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { WriteBit(PID_VALUE_LOOP_MODE, false); }, kIdManual);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { WriteBit(PID_VALUE_TUNING_TYPE, false); }, kIdPid);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { WriteBit(PID_VALUE_TUNING_TYPE, true); }, kIdPi);

    auto* tune = new wxStaticBoxSizer(wxVERTICAL, this, "Auto Tune Parameters");
    auto* tuneGrid = new wxFlexGridSizer(3, 4, 6);
    for (const auto& [label, current, edit] :
         {std::tuple{"Percentage Step Change ( in % )", kIdCurrentPercentStep, kIdNewPercentStep},
          std::tuple{"Timeout Time ( in sec )", kIdCurrentTimeout, kIdNewTimeout},
          std::tuple{"Proportional Gain", kIdCurrentGain, 0}, std::tuple{"Integral (Reset) Time", kIdCurrentIntegral, 0},
          std::tuple{"Derivative ( Rate ) Time", kIdCurrentDerivative, 0}}) {
        tuneGrid->Add(new wxStaticText(tune->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        tuneGrid->Add(PidEdit(tune->GetStaticBox(), current, true));
        // Rows for gain, integral and derivative have no new-value edit; the spacer keeps the
        // three-column grid aligned.
        if (edit != 0)
            tuneGrid->Add(PidEdit(tune->GetStaticBox(), edit, false));
        else
            tuneGrid->AddSpacer(1);
    }
    tune->Add(tuneGrid, 0, wxALL, 4);
    auto* startRow = new wxBoxSizer(wxHORIZONTAL);
    startRow->Add(new wxStaticText(tune->GetStaticBox(), wxID_ANY, "Start Auto Tune"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* start = new wxCheckBox(tune->GetStaticBox(), kIdStartAutotune, "On");
    // Start Auto Tune is written as 1 or 0 when toggled; the On/Off caption follows only a
    // successful write.
    start->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        const bool on = IsDlgButtonChecked(kIdStartAutotune) == plat::ui::BST_CHECKED;
        std::vector<uint8_t> records;
        m_monitor.AddWrite(PID_VALUE_START_AUTOTUNE, on ? 1 : 0, records);
        if (m_monitor.ApplyWrites(records))
            SetDlgItemText(kIdStartAutotune, on ? "On" : "Off");
    });
    startRow->Add(start, 0, wxALIGN_CENTER_VERTICAL);
    tune->Add(startRow, 0, wxALL, 4);
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    statusRow->Add(new wxStaticText(tune->GetStaticBox(), wxID_ANY, "Auto Tune Status"), 0, wxRIGHT, 8);
    statusRow->Add(new wxStaticText(tune->GetStaticBox(), kIdStatus, wxString(), wxDefaultPosition, wxSize(280, -1)));
    tune->Add(statusRow, 0, wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(plot, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(graph, 0, wxEXPAND | wxBOTTOM, 4);
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    modes->Add(mode, 1, wxEXPAND | wxRIGHT, 4);
    modes->Add(type, 0, wxEXPAND);
    column->Add(modes, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(tune, 0, wxEXPAND);
    SetSizer(column);
    // Called last so the graph edits created above exist when settings are copied in.
    ShowGraphSettings();
}

void CLadPIDAutoTuneMonitorChildDlg::ShowGraphSettings() { PidShowGraphSettings(*this, *m_pSettings); }

bool CLadPIDAutoTuneMonitorChildDlg::ValidateGraphSettings()
{
    return PidValidateGraphSettings(*this, *m_pSettings, false);
}

void CLadPIDAutoTuneMonitorChildDlg::LockGraphSettings(bool lock) { PidLockGraphSettings(*this, lock); }

// Puts the page in its idle state for a newly chosen loop: radios from the loop's stored flags,
// status 0, the start box checked and every current value blank.
void CLadPIDAutoTuneMonitorChildDlg::Reset(bool autoMode, bool pi)
{
    CheckRadioButton(kIdAuto, kIdManual, autoMode ? kIdAuto : kIdManual);
    CheckRadioButton(kIdPid, kIdPi, pi ? kIdPi : kIdPid);
    ShowStatus(0);
    CheckDlgButton(kIdStartAutotune, plat::ui::BST_CHECKED);
    SetDlgItemText(kIdStartAutotune, "On");
    for (const int id : {kIdCurrentPV, kIdCurrentCV, kIdCurrentSP, kIdCurrentGain, kIdCurrentIntegral,
                         kIdCurrentDerivative, kIdCurrentTimeout, kIdCurrentPercentStep})
        SetDlgItemText(id, "");
}

// The mode and tuning-type radios can be used only while the status is 0; any other status
// disables all four.
void CLadPIDAutoTuneMonitorChildDlg::ShowStatus(uint32_t status)
{
    SetDlgItemText(kIdStatus, PidAutotuneStatusText(status));
    for (const int id : {kIdAuto, kIdManual, kIdPid, kIdPi})
        EnableDlgItem(id, status == 0);
}

// Each control is updated only when the sample holds its value, so fields not read in a poll keep
// their last state.
void CLadPIDAutoTuneMonitorChildDlg::ShowSample(const CLadPIDSample& sample)
{
    if (sample.Has(PID_VALUE_AUTOTUNE_STATUS))
        ShowStatus(static_cast<uint32_t>(sample.values[PID_VALUE_AUTOTUNE_STATUS]));
    if (sample.Has(PID_VALUE_LOOP_MODE))
        CheckRadioButton(kIdAuto, kIdManual, sample.values[PID_VALUE_LOOP_MODE] != 0 ? kIdAuto : kIdManual);
    if (sample.Has(PID_VALUE_START_AUTOTUNE)) {
        const bool on = sample.values[PID_VALUE_START_AUTOTUNE] != 0;
        CheckDlgButton(kIdStartAutotune, on ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
        SetDlgItemText(kIdStartAutotune, on ? "On" : "Off");
    }
    if (sample.Has(PID_VALUE_TUNING_TYPE))
        CheckRadioButton(kIdPid, kIdPi, sample.values[PID_VALUE_TUNING_TYPE] != 0 ? kIdPi : kIdPid);
    const std::pair<size_t, int> fields[] = {
        {PID_VALUE_PV, kIdCurrentPV},           {PID_VALUE_CV, kIdCurrentCV},
        {PID_VALUE_SP, kIdCurrentSP},           {PID_VALUE_GAIN, kIdCurrentGain},
        {PID_VALUE_INTEGRAL, kIdCurrentIntegral}, {PID_VALUE_DERIVATIVE, kIdCurrentDerivative},
        {PID_VALUE_AUTOTUNE_TIMEOUT, kIdCurrentTimeout}, {PID_VALUE_PERCENT_STEP, kIdCurrentPercentStep}};
    for (const auto& [value, id] : fields)
        if (sample.Has(value))
            SetDlgItemText(id, PidWhole(sample.values[value]));
}

// Queues a single 0-or-1 record for the entry and writes it; the result is ignored.
void CLadPIDAutoTuneMonitorChildDlg::WriteBit(size_t entry, bool value)
{
    std::vector<uint8_t> records;
    m_monitor.AddWrite(entry, value ? 1 : 0, records);
    (void)m_monitor.ApplyWrites(records);
}

bool CLadPIDAutoTuneMonitorChildDlg::ApplyNewValues()
{
    // Graph settings are checked first, so an invalid interval or tick count also blocks the
    // autotune writes.
    if (!ValidateGraphSettings())
        return false;
    std::vector<uint8_t> records;
    const struct {
        size_t entry;
        int id;
        uint32_t low, high;
        const char* message;
    } fields[] = {{PID_VALUE_PERCENT_STEP, kIdNewPercentStep, 1, 99, "Percent Step Change should be between 1 and 99."},
                  {PID_VALUE_AUTOTUNE_TIMEOUT, kIdNewTimeout, 30, 65535, "Timeout Time should be between 30 and 65535."}};
    for (const auto& field : fields) {
        const size_t before = records.size();
        if (!m_monitor.AddWriteFromEdit(field.entry, records, field.id, *this))
            return false;
        // A blank edit adds no record, so there is nothing to range-check.
        if (records.size() == before)
            continue;
        // Reads the last two bytes just appended as a 16-bit value, high byte first; e.g. bytes
        // 0x01, 0x2C give 300, which passes the 30 to 65535 timeout check.
        const uint32_t value = (records[records.size() - 2] << 8) | records.back();
        // Out-of-range values stop everything before any write, with focus on the offending edit.
        if (value < field.low || value > field.high) {
            theApp().AppMessageBox(field.message, plat::MB_ICONWARNING);
            if (wxWindow* edit = FindWindow(field.id))
                edit->SetFocus();
            return false;
        }
    }
    // With both edits blank the records are empty and ApplyWrites returns true without talking to
    // the device.
    if (!m_monitor.ApplyWrites(records))
        return false;
    // The new-value edits are cleared only after the write succeeded.
    SetDlgItemText(kIdNewPercentStep, "");
    SetDlgItemText(kIdNewTimeout, "");
    return true;
}

// ---- the monitor dialog ----------------------------------------------------------------

CLadPIDMonitorDlg::CLadPIDMonitorDlg(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "PID Monitor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "PID Loop"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    top->Add(new wxChoice(this, kIdLoop, wxDefaultPosition, wxSize(80, -1)), 0, wxRIGHT, 16);
    auto* monitorRadio = new wxRadioButton(this, kIdPidMonitor, "PID Monitor", wxDefaultPosition, wxDefaultSize,
                                           wxRB_GROUP);
    top->Add(monitorRadio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(new wxRadioButton(this, kIdAutoTuneMonitor, "Auto Tune Monitor"), 0, wxALIGN_CENTER_VERTICAL);

    // Both views and the graph get a pointer to the same settings object, so a change made in one
    // view is seen by the graph and by the other view.
    m_pMonitorView = new CLadPIDMonitorChildDlg(this, *this, &PidGraphSettings());
    m_pAutoTuneView = new CLadPIDAutoTuneMonitorChildDlg(this, *this, &PidGraphSettings());
    m_pGraph = new CLadPIDMonitorGraphDlg(this, wxSize(560, 420), &PidGraphSettings());
    auto* views = new wxBoxSizer(wxVERTICAL);
    views->Add(m_pMonitorView);
    views->Add(m_pAutoTuneView);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(views, 0, wxRIGHT, 8);
    middle->Add(m_pGraph, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, caption] : {std::pair{kIdHelp, "Help"}, std::pair{kIdStart, "Start Monitoring"},
                                      std::pair{kIdApply, "Apply New Values"}, std::pair{kIdFreeze, "Freeze Graph"},
                                      std::pair{kIdExport, "Export To Excel"}, std::pair{int{plat::IDOK}, "Close"}})
        buttons->Add(new wxButton(this, id, caption), 0, wxRIGHT, 8);

    // The views column keeps its natural width while the graph takes the remaining space and grows
    // with the dialog.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 8);
    sizer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALL, 8);
    // Hidden before fitting, so the first size is computed for the monitor view.
    m_pAutoTuneView->Hide();
    SetSizerAndFit(sizer);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectLoop(); }, kIdLoop);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowView(false); }, kIdPidMonitor);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowView(true); }, kIdAutoTuneMonitor);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartMonitoring(); }, kIdStart);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApplyNewValues(); }, kIdApply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFreeze(); }, kIdFreeze);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kIdExport);
    // Help opens the context help page for this dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); },
         kIdHelp);
    // Close runs OnCancel so polling stops before the dialog ends.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, plat::IDOK);
}

CLadPIDMonitorDlg::~CLadPIDMonitorDlg()
{
    // Stop is called so polling, whose Run reads m_comm and m_table, is not left running once the
    // dialog goes away.
    Stop();
}

bool CLadPIDMonitorDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // Lists loops as 1, 2, 3 … in project order and selects the first; an empty project leaves no
    // selection.
    if (auto* loops = FindCtrl<wxChoice>(kIdLoop)) {
        loops->Clear();
        for (size_t i = 0; i < ProjectSystemAttributes().m_pidLoops.size(); ++i)
            loops->Append(FormatString("%d", static_cast<int>(i + 1)));
        loops->SetSelection(loops->IsEmpty() ? wxNOT_FOUND : 0);
    }
    // The limits are read from the device before the views copy settings into their edits, so the
    // edits show the read values.
    ReadGraphLimits();
    m_pMonitorView->ShowGraphSettings();
    m_pAutoTuneView->ShowGraphSettings();
    CheckRadioButton(kIdPidMonitor, kIdAutoTuneMonitor, kIdPidMonitor);
    ShowView(false);
    // SelectLoop runs last, once the views are in place, so it can reset them for the chosen loop.
    SelectLoop();
    return result;
}

void CLadPIDMonitorDlg::OnCancel()
{
    Stop();
    // Cleared after Stop so a later SelectLoop would not restart polling.
    m_bMonitoring = false;
    EndDialog(plat::IDOK);
}

// The autotune view's visibility is the single record of which view is active.
bool CLadPIDMonitorDlg::IsAutoTuneShown() const { return m_pAutoTuneView->IsShown(); }

void CLadPIDMonitorDlg::ShowView(bool autotune)
{
    m_pMonitorView->Show(!autotune);
    m_pAutoTuneView->Show(autotune);
    SetDlgItemText(kIdExport, autotune ? "Export AutoTune Data" : "Export To Excel");
    // The Excel export of the samples is not in this build; the autotune data waits for a status that has it.
    EnableDlgItem(kIdExport, false);
    // The size the dialog opens with for the view is its minimum size.
    SetMinSize(wxDefaultSize);
    Fit();
    // The fitted size becomes the new minimum, so the user can enlarge the dialog but not shrink
    // it below the current view.
    SetMinSize(GetSize());
    Layout();
}

// Reads the SP and CV limits of the selected loop into the shared settings; any failure, including
// a short reply, leaves the previous limits unchanged.
void CLadPIDMonitorDlg::ReadGraphLimits()
{
    auto* loops = FindCtrl<wxChoice>(kIdLoop);
    const auto& pidLoops = ProjectSystemAttributes().m_pidLoops;
    const int index = loops != nullptr ? loops->GetSelection() : wxNOT_FOUND;
    if (index < 0 || static_cast<size_t>(index) >= pidLoops.size())
        return;
    const std::vector<uint8_t> addresses = PidLimitAddresses(pidLoops[static_cast<size_t>(index)]);
    if (addresses.empty())
        return;
    std::vector<uint8_t> values;
    if (!RunCommJobAndWait(*this, [this, &addresses, &values] { return m_comm.ReadTagValues(addresses, values); }) ||
        values.size() < 8)
        return;
    // Reply bytes are taken in high/low pairs; e.g. 0x03, 0xE8 gives 1000. The size check above
    // guarantees four words.
    const auto word = [&values](size_t i) { return static_cast<double>((values[2 * i] << 8) | values[2 * i + 1]); };
    CLadPIDGraphSettings& settings = PidGraphSettings();
    settings.minSP = word(0);
    settings.maxSP = word(1);
    settings.minCV = word(2);
    settings.maxCV = word(3);
}

void CLadPIDMonitorDlg::SelectLoop()
{
    // Polling stops and the table, graph and freeze state are reset before the new loop is read,
    // so no sample from the old loop reaches the new graph.
    Stop();
    m_table.clear();
    m_pGraph->Clear();
    m_bFreeze = false;
    SetDlgItemText(kIdFreeze, "Freeze Graph");
    auto* loops = FindCtrl<wxChoice>(kIdLoop);
    const auto& pidLoops = ProjectSystemAttributes().m_pidLoops;
    const int index = loops != nullptr ? loops->GetSelection() : wxNOT_FOUND;
    if (index < 0 || static_cast<size_t>(index) >= pidLoops.size())
        return;
    m_loop = pidLoops[static_cast<size_t>(index)];
    // Only loops of math type 2 can use the autotune view; for others the monitor view is forced
    // and the autotune radio is disabled.
    const bool type2 = m_loop.m_nPIDMathType == CLadPID::kMathType2;
    if (!type2) {
        CheckRadioButton(kIdPidMonitor, kIdAutoTuneMonitor, kIdPidMonitor);
        ShowView(false);
    }
    EnableDlgItem(kIdAutoTuneMonitor, type2);
    // An empty table means the loop cannot be polled; OnStartMonitoring then refuses to start.
    m_table = BuildPidAddressTable(m_loop);
    if (m_table.empty())
        theApp().AppMessageBox(FormatString("PID Loop #%d: its PV, CV, base register or base discrete tag is missing "
                                            "from the project; the loop cannot be monitored.",
                                            index + 1),
                               plat::MB_ICONWARNING);
    m_pMonitorView->SetMode(m_loop.m_bAutoMode != 0);
    m_pMonitorView->EmptyCurrentValues();
    m_pAutoTuneView->Reset(m_loop.m_bAutoMode != 0, m_loop.m_bPITuning != 0);
    // Polling resumes for the new loop only if monitoring was already on and the loop has a table.
    if (m_bMonitoring && !m_table.empty())
        Start();
}

void CLadPIDMonitorDlg::OnStartMonitoring()
{
    // Starting needs a table and valid graph settings from the visible view; either failure
    // returns before the monitoring flag flips.
    if (!m_bMonitoring) {
        if (m_table.empty())
            return;
        m_pGraph->Clear();
        if (!(IsAutoTuneShown() ? m_pAutoTuneView->ValidateGraphSettings() : m_pMonitorView->ValidateGraphSettings()))
            return;
        // The poll period is the validated interval from the shared settings.
        SetPeriod(static_cast<uint32_t>(PidGraphSettings().interval));
        Start();
    } else {
        Stop();
    }
    m_bMonitoring = !m_bMonitoring;
    SetDlgItemText(kIdStart, m_bMonitoring ? "End Monitoring" : "Start Monitoring");
    // Graph limits, interval and ticks are locked in both views while monitoring so the running
    // period and scale stay fixed.
    m_pMonitorView->LockGraphSettings(m_bMonitoring);
    m_pAutoTuneView->LockGraphSettings(m_bMonitoring);
    // While monitoring, Enter applies new values; otherwise it closes the dialog.
    if (auto* button = FindCtrl<wxButton>(m_bMonitoring ? kIdApply : plat::IDOK))
        button->SetDefault();
}

void CLadPIDMonitorDlg::OnFreeze()
{
    m_bFreeze = !m_bFreeze;
    SetDlgItemText(kIdFreeze, m_bFreeze ? "Unfreeze Graph" : "Freeze Graph");
    // On unfreeze the store gets a call with no sample and frozen off, so the graph can catch up
    // on samples kept while frozen and repaint if anything changed.
    if (!m_bFreeze)
        m_pGraph->AddSample(std::nullopt, false);
}

void CLadPIDMonitorDlg::OnApplyNewValues()
{
    // Only the visible view applies its new values.
    if (IsAutoTuneShown())
        m_pAutoTuneView->ApplyNewValues();
    else
        m_pMonitorView->ApplyNewValues();
}

void CLadPIDMonitorDlg::OnExport()
{
    // The Excel export of the samples waits for the Excel writer; its button stays disabled.
    if (!IsAutoTuneShown())
        return;
    // Polling is stopped for the export read and resumed afterwards only if monitoring is on.
    Stop();
    auto* loops = FindCtrl<wxChoice>(kIdLoop);
    if (loops != nullptr && loops->GetSelection() >= 0)
        ExportAutoTuneData(static_cast<size_t>(loops->GetSelection()));
    if (m_bMonitoring)
        Start();
}

void CLadPIDMonitorDlg::ExportAutoTuneData(size_t loopIndex)
{
    CLadPIDAutoTuneRead read;
    (void)RunCommJobAndWait(*this, [this, &read, loopIndex] {
        read = ReadAutoTuneData(m_comm, loopIndex);
        return read.done;
    });
    if (!read.done) {
        theApp().AppMessageBox(read.message, plat::MB_ICONERROR);
        return;
    }
    // The next free file number for this loop in the project folder keeps earlier exports from
    // being overwritten.
    const std::string path =
        AutoTuneFilePath(g_strProjectFolder, loopIndex, NextAutoTuneFileNumber(g_strProjectFolder, loopIndex));
    if (!WriteAutoTuneCsv(path, read))
        return;
    m_strLastAutoTuneFile = path;
    theApp().AppMessageBox(
        FormatString("%d AutoTune Data Written to\n", static_cast<int>(read.header.numEntries)) + path,
        plat::MB_ICONINFORMATION);
}

bool CLadPIDMonitorDlg::WriteAutoTuneCsv(const std::string& path, const CLadPIDAutoTuneRead& read)
{
    // A header with no entries produces an empty file rather than calling the CSV builder.
    const std::string text = read.header.numEntries == 0 ? std::string() : AutoTuneCsvText(read.header, read.values);
    return plat::AtomicReplace(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CLadPIDMonitorDlg::Run()
{
    // A failed poll's message goes to the user-interface thread; the worker polls on.
    SetThreadCommMessageSink([this](const std::string& text, uint32_t type, uint32_t) {
        // exchange(true) lets only one message box wait at a time; further failures are dropped
        // until the user closes it.
        if (m_bPollMessagePending.exchange(true))
            return;
        CallAfter([this, text, type] {
            theApp().AppMessageBox(text, type);
            m_bPollMessagePending = false;
        });
    });
    // The sink is cleared as soon as the read finishes, so it covers only this poll's
    // communication.
    std::vector<uint8_t> reply;
    const bool ok = m_comm.ReadTagValues(m_table, reply);
    SetThreadCommMessageSink({});
    if (ok) {
        // The sample is built on the polling thread and copied into the lambda, so the
        // user-interface thread never shares the reply buffer.
        const CLadPIDSample sample = ProcessPidValues(reply, PidLocalTime());
        CallAfter([this, sample] { ProcessValues(sample); });
    }
    // True even when the read failed, so polling carries on.
    return true;
}

void CLadPIDMonitorDlg::ProcessValues(const CLadPIDSample& sample)
{
    // Both views are updated even when one is hidden, so switching views shows current values at
    // once.
    m_pMonitorView->ShowSample(sample);
    m_pAutoTuneView->ShowSample(sample);
    m_pGraph->AddSample(sample, m_bFreeze);
    // Export is enabled only in the autotune view, and only when this sample's status reports data
    // to export.
    if (IsAutoTuneShown())
        EnableDlgItem(kIdExport, sample.Has(PID_VALUE_AUTOTUNE_STATUS) &&
                                     PidAutotuneHasData(static_cast<uint32_t>(sample.values[PID_VALUE_AUTOTUNE_STATUS])));
}

void CLadPIDMonitorDlg::AddWrite(size_t entry, uint16_t value, std::vector<uint8_t>& records) const
{
    AddPidWrite(m_table, entry, value, records);
}

// Returns true with no record for a missing edit or blank text, false after an error message for
// invalid text, and true after queuing a record for a valid number.
bool CLadPIDMonitorDlg::AddWriteFromEdit(size_t entry, std::vector<uint8_t>& records, int editId, wxWindow& page)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(page.FindWindow(editId));
    if (edit == nullptr)
        return true;
    std::string text = plat::ui::FromWx(edit->GetValue());
    // Spaces and tabs are trimmed at both ends; text made only of them ends up empty and is
    // skipped.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    if (text.empty())
        return true;
    const CValueTypeUtilities values(UNSIGNED_INT_16);
    // The text must be a valid unsigned 16-bit value before stoul runs, so the cast to uint16_t
    // does not truncate.
    if (!values.IsValidValueText(text)) {
        theApp().AppMessageBoxFormat(2357, plat::MB_ICONERROR);
        edit->SetFocus();
        return false;
    }
    AddWrite(entry, static_cast<uint16_t>(std::stoul(text)), records);
    return true;
}

bool CLadPIDMonitorDlg::ApplyWrites(const std::vector<uint8_t>& records)
{
    // Each write record is 5 bytes; no complete record means nothing to write and counts as
    // success.
    const size_t count = records.size() / 5;
    if (count == 0)
        return true;
    // Polling is stopped for the write and resumed only if monitoring is on, whatever the write's
    // outcome.
    Stop();
    bool ok = false;
    {
        // A single record is a mode change, so the progress caption says so; the progress dialog
        // is closed before polling resumes.
        plat::ui::CQvProgressDlg progress(this, count == 1 ? "Applying mode.." : "Applying new values..", true);
        ok = RunCommJobAndWait(*this, [this, &records] { return m_comm.WriteTagValues(records); });
        progress.Close();
    }
    if (m_bMonitoring)
        Start();
    return ok;
}

void RunPidMonitorDialog(wxWindow* parent)
{
    // The dialog lives on the stack for the modal run; its destructor stops polling on return.
    CLadPIDMonitorDlg dialog(parent);
    dialog.DoModal();
}
