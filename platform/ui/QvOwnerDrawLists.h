#pragma once
// Two further lists of the family: an owner-drawn list box with an optional
// icon per item and separator items (an empty text), and a list control
// that shows one progress bar per row in one column.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/vlbox.h>

namespace plat::ui {

class CQvListBoxHelper : public wxVListBox {
public:
    static constexpr int kImageItemHeight = 19;

    CQvListBoxHelper();
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    int AddString(const std::string& text);
    void DeleteString(int index);
    void ResetContent();
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_arrTexts.size()); }
    [[nodiscard]] const std::string& GetString(int index) const { return m_arrTexts[static_cast<size_t>(index)]; }

    /// The separator is hyphens, twice the length.
    void SetSeparatorLength(int length);
    /// The widest text sets the horizontal extent; the separator grows to
    /// the longest text's length + 10.
    void UpdateHorizontalExtent();

    wxImageList* m_pImageList = nullptr;
    std::string m_strSeparator;
    int m_nHorizontalExtent = 0;

protected:
    wxCoord OnMeasureItem(size_t item) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t item) const override;

private:
    std::vector<std::string> m_arrTexts;
};

class CListCtrlEx : public wxListCtrl {
public:
    static constexpr int kFirstBarId = 1024;

    struct ProgressBar {
        bool shown = false;
        int32_t position = 0;  ///< 0 to 100
    };

    CListCtrlEx() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    void InitProgressColumn(int column, int rowCount);
    void ShowProgress(int row);
    void HideProgress(int row);
    void SetProgressPos(int row, int position);
    /// The next layout of the bars rebuilds only that row's.
    void RepaintRow(int row);
    /// Rebuilds the bars (the requested row's only, after RepaintRow): a
    /// shown row gets its bar over the progress column, a hidden one none.
    void UpdateProgressBars();
    /// The bar window of a row, or null.
    [[nodiscard]] wxGauge* BarOf(int row) const;

    int32_t m_nProgressColumn = 0;
    std::vector<ProgressBar> m_arrProgress;
    bool m_bRepaintOneRow = false;
    int32_t m_nRowToRepaint = -1;

private:
    void RebuildBar(int row);
    void ScheduleBars();

    bool m_bBarsScheduled = false;
};

}  // namespace plat::ui
