#pragma once
// The screen view's Grid Settings and Custom Zoom dialogs: each only
// collects the user's choice; the view acts on it.

#include "platform/ui/IdDialog.h"

class CGrid : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 180;
    static constexpr int kIdShowGrid = 1138;
    static constexpr int kIdSnapToGrid = 1137;
    static constexpr int kIdHorizontal = 1139;
    static constexpr int kIdVertical = 1001;
    static constexpr int kIdTouchPadSize = 1004;
    static constexpr int kMinSize = 3;
    static constexpr int kMaxSize = 100;

    explicit CGrid(wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTouchPadSize();

    int m_nHorizontalSize = 0;
    int m_nVerticalSize = 0;
    bool m_bSnapToGrid = false;
    bool m_bShowGrid = false;
};

class CCustomZoom : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 341;
    static constexpr int kIdFirstLevel = 124;  ///< "100 %"; level n is kIdFirstLevel + n
    static constexpr int kLevels = 8;
    static constexpr int kIdCurrentLevel = 1667;

    explicit CCustomZoom(wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    /// A double click on a level's button chooses it at once.
    void OnDoubleClickLevel(int level);

    int m_nZoomLevel = 0;  ///< 0 to 7: (level + 1) x 100 %
};
