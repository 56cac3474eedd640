#pragma once
// The client of a ladder child frame: a fixed 3 x 2 arrangement of a blank
// corner and the title strip, the "PLC" corner and the column ruler, the
// rung ruler and the ladder view. The rulers follow the view's scroll
// position and zoom; the rung ruler selects rungs and executes the rung
// commands of the ladder menus.

#include <cstdint>
#include <string>

#include <wx/panel.h>

#include "outside/loader/MenuModel.h"

class CLadderDoc;
class CLadderView;
class wxMenu;

class CRulerCornerView : public wxWindow {
public:
    CRulerCornerView(wxWindow* parent, int32_t type);
    void SetTitle(const std::string& title);

    int32_t m_nType = 0;
    std::string m_strTitle;

private:
    void OnPaint(wxPaintEvent& event);
};

class CRulerView : public wxWindow {
public:
    static constexpr int32_t kColumnRuler = 1;
    static constexpr int32_t kRungRuler = 0;
    /// The message by which the view forwards a rung command.
    static constexpr uint32_t kRungCommandMessage = 3025;

    CRulerView(wxWindow* parent, int32_t type, CLadderDoc& document);

    void UpdateRuler(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t mouseX, int32_t mouseY, int32_t width,
                     int32_t height, float zoom);
    /// The logical y of a ruler point (a screen point with the flag).
    void SetCurrentY(int32_t y, bool screenPoint);
    [[nodiscard]] bool IsRungCommandEnabled(uint32_t id, bool contextFlag) const;
    /// The "&rung" commands that apply at the current y.
    void AppendRungMenu(std::vector<CMenuItem>& popup, bool contextFlag) const;
    /// Message 3025: a rung command on the rung at the current y. False for
    /// an unknown id ("Invalid Command").
    bool OnRungCommand(uint32_t id);

    // The mouse, by ruler client point.
    void OnLButtonDownAt(plat::Point client, bool ctrl, bool shift);
    void OnLButtonDblClkAt(plat::Point client);
    /// The rung context menu at a client point, as it would be shown.
    [[nodiscard]] CMenuDef BuildContextMenu(plat::Point client);
    /// After the menu: the row marker that the click set goes again.
    void EndContextMenu();
    /// The tooltip title and text of a ruler point.
    void TipAt(plat::Point client, std::string& title, std::string& text);

    /// The letters and their left edges the column ruler draws.
    void DrawRuler(plat::Canvas& canvas, const plat::Size& client);

    int32_t m_nType = kColumnRuler;
    int32_t m_nCurrentY = -1;
    plat::Point m_lastTipPoint{0, 0};
    int32_t m_nScrollX = 0;
    int32_t m_nScrollY = 0;
    int32_t m_nWidth = 840;
    int32_t m_nHeight = 2000;
    float m_fZoom = 1.0f;
    CLadderView* m_pView = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    [[nodiscard]] bool IsOnline() const;
    void UpdateAllViews();

    CLadderDoc& m_document;
};

class CRulerSplitterWnd : public wxPanel {
public:
    static constexpr int kRulerHeight = 20;
    static constexpr int kRulerWidth = 40;

    CRulerSplitterWnd(wxWindow* parent, CLadderDoc& document);

    void ShowRulers(bool show);
    void SetRulerTitle(const std::string& title);
    void UpdateRulers(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t mouseX, int32_t mouseY, int32_t width,
                      int32_t height, float zoom);
    [[nodiscard]] bool RulersShown() const { return m_bShown; }

    [[nodiscard]] CLadderView* GetLadderView() const { return m_pView; }
    [[nodiscard]] CRulerView* GetColumnRuler() const { return m_pColumnRuler; }
    [[nodiscard]] CRulerView* GetRungRuler() const { return m_pRungRuler; }
    [[nodiscard]] CRulerCornerView* GetTitleStrip() const { return m_pTitle; }

private:
    void ApplyLayout();

    CRulerCornerView* m_pCorner = nullptr;
    CRulerCornerView* m_pTitle = nullptr;
    CRulerCornerView* m_pPlcCorner = nullptr;
    CRulerView* m_pColumnRuler = nullptr;
    CRulerView* m_pRungRuler = nullptr;
    CLadderView* m_pView = nullptr;
    bool m_bShown = false;
};
